/*
 * Shows the succession of households in one room as a read-out grid, one row for each entry, with
 * the current household shaded. The room key and caption arrive with the request, either at
 * construction or later through takeRequest, and Form_Activate then reads the rows for that key
 * and rebuilds the grid. Nothing is written to the database here.
 */
#include "households/succession_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/screens_requests.h"
#include "households/ownership_changes.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frm业户变更情况::frm业户变更情况(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm业户变更情况"));
    setWindowTitle(QStringLiteral("业户变更情况"));
    resize(TwipsToPixels(13000), TwipsToPixels(5600));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    Label1->setFont(big);
    outer->addWidget(Label1);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<注记日期   |<业户姓名（名称） |<户籍（国籍）  |<联系电话        |"
                                                "<职业情况           |<购房日期   |<进户日期   |<开始收费日期|<迁出日期   |"
                                                "<备注%1")
                                     .arg(QString(49, u' ')));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setRows(1);
    outer->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    if (const auto* r = RequestAs<ChangeHistoryRequest>(request)) {
        sId_ = r->roomId;
        Label1->setText(r->caption);
    }
    // Registered after the request is read, so the first load already has its room key.
    OnScreenActivate(this, [this] { Form_Activate(); });
}

void frm业户变更情况::takeRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<ChangeHistoryRequest>(request)) {
        sId_ = r->roomId;
        Label1->setText(r->caption);
    }
    // Reloads even when the request is of another kind, then for the room already set.
    Form_Activate();
}

void frm业户变更情况::Form_Activate() {
    // Override cursors stack, so this needs exactly one restore, made at the end on the error path
    // as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QList<SuccessionRow> rows = LoadSuccession(db_, sId_);
        MSFlexGrid1->setVisible(false);
        // Dropping to the header first discards the old rows. The loop below sets the shade for
        // current households but never clears it, so reused rows could keep it.
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setRows(int(rows.size()) + 1);
        const QColor shade(232, 255, 232);
        int r = 1;
        for (const SuccessionRow& h : rows) {
            MSFlexGrid1->setRowHeight(r, 300);
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            for (int c = 0; c < 10; ++c) {
                // Column 0 holds the running number, so cells 0 to 9 go to columns 1 to 10.
                MSFlexGrid1->setTextMatrix(r, c + 1, h.cells[c]);
                if (h.current) MSFlexGrid1->setCellBackColor(r, c + 1, shade);
            }
            // Comes after the cells are filled, since the widths depend on this row's text.
            GridWidenToRow(*MSFlexGrid1, r, this, 1, 10);
            ++r;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // Outside the try, so the grid reappears after a DbError too.
    MSFlexGrid1->setVisible(true);
    QApplication::restoreOverrideCursor();
}

void frm业户变更情况::Command1_Click() { close(); }
