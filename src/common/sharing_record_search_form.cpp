/*
 * A screen that lists sharing records for the office its caller handed over and a month typed by
 * the user. The constructor takes the request, builds the widgets and connects two buttons; no
 * search runs until 刷新 is clicked. That click collects the filters, calls SearchSharingRecords and
 * fills the grid and the total boxes in one pass. Label1 and Text1 share their indexes: 0 is the
 * count, 1 the amount total, 2 the office and 3 the month.
 */
#include "common/sharing_record_search_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/shared_dialogs_util.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

Frm搜索::Frm搜索(Db& db, const ScreenRequest& request, QWidget* parent)
    : QWidget(parent), db_(db) {
    // With another request type, or none, RequestAs gives null: the office and the item list stay
    // empty and the screen still opens.
    if (const auto* r = RequestAs<SharingSearchRequest>(request)) {
        office_ = r->office;
        items_ = r->items;
    }
    setWindowTitle(QStringLiteral("搜索结果"));
    const char* captions[4] = {"记录数", "金额合计", "管理处", "统计年月"};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // The month is the one box the user types in; the other three are filled by Cmd刷新_Click.
        if (i != 3) Text1[i]->setReadOnly(true);
    }
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Opt未分摊数据 = new QRadioButton(QStringLiteral("未分摊数据"), Frame1);
    Opt未分摊数据->setObjectName(QStringLiteral("Opt未分摊数据"));
    Opt已分摊数据 = new QRadioButton(QStringLiteral("已分摊数据"), Frame1);
    Opt已分摊数据->setObjectName(QStringLiteral("Opt已分摊数据"));
    Opt所有数据 = new QRadioButton(QStringLiteral("所有数据"), Frame1);
    Opt所有数据->setObjectName(QStringLiteral("Opt所有数据"));
    Check1 = new QCheckBox(QStringLiteral("包括室（单元）数据"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Matches the default state of SharingSearch and makes sure one of the three choices is set
    // before the first search.
    Opt未分摊数据->setChecked(true);
    Cmd刷新 = new QPushButton(QStringLiteral("刷新"), this);
    Cmd刷新->setObjectName(QStringLiteral("Cmd刷新"));
    cmd打印 = new QPushButton(QStringLiteral("打印"), this);
    cmd打印->setObjectName(QStringLiteral("cmd打印"));
    cmd退出 = new QPushButton(QStringLiteral("退出"), this);
    cmd退出->setObjectName(QStringLiteral("cmd退出"));
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Five columns; Cmd刷新_Click writes its cells in this same order, so a column added here needs
    // a cell there.
    Grid1->setFormatString(QStringLiteral(
        "^序   |<地址                              |<日期       |科目                   |>金额    "));
    QFont gridFont(QStringLiteral("宋体"));
    gridFont.setBold(false);
    Grid1->setFont(gridFont);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* frame = new QHBoxLayout(Frame1);
    frame->addWidget(Opt未分摊数据);
    frame->addWidget(Opt已分摊数据);
    frame->addWidget(Opt所有数据);
    frame->addWidget(Check1);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1[3]);
    top->addWidget(Text1[3]);
    top->addWidget(Frame1, 1);
    top->addWidget(Cmd刷新);
    top->addWidget(cmd打印);
    top->addWidget(cmd退出);
    auto* totals = new QHBoxLayout;
    // The boxes stand as office, count, amount total, which differs from their index order.
    for (int i : {2, 0, 1}) {
        totals->addWidget(Label1[i]);
        totals->addWidget(Text1[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(totals);
    layout->addWidget(Grid1, 1);
    layout->addWidget(StatusBar1);
    resize(820, 520);

    connect(Cmd刷新, &QPushButton::clicked, this, [this] { Cmd刷新_Click(); });
    connect(cmd退出, &QPushButton::clicked, this, [this] { cmd退出_Click(); });
}

void Frm搜索::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // showEvent comes again whenever the window is hidden and shown, so the flag keeps a window
    // the user has moved where it is.
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

void Frm搜索::Cmd刷新_Click() {
    // Override cursors stack up, so each way out has to restore exactly once. The catch branch
    // does so before the error is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SharingSearch s;
        s.officeCode = OfficeCodeOf(office_);
        s.month = Text1[3]->text().trimmed();
        s.state = Opt已分摊数据->isChecked() ? SharingState::Shared
                  : Opt所有数据->isChecked() ? SharingState::All
                                              : SharingState::NotShared;
        s.includeRooms = Check1->isChecked();
        const QList<SharingLine> lines = SearchSharingRecords(db_, s);
        // Row 0 is the header. Cutting the grid down to it first drops the rows of the previous
        // search before new ones are added.
        Grid1->setRows(1);
        Grid1->setRows(int(lines.size()) + 1);
        Money total;
        int n = 0;
        for (const SharingLine& l : lines) {
            ++n;
            const QString amount = l.amount.toString(2);
            const QString cells[] = {QString::number(n), SharingAddress(l), l.date, SharingItemName(items_, l.MX_ID),
                                     amount};
            for (int c = 0; c < 5; ++c) Grid1->setTextMatrix(n, c, cells[c]);
            // Adds the amount as shown, not as stored, so the total agrees with the visible
            // column: two lines of 1.004 show 1.00 each and total 2, not 2.008.
            total += Money::Parse(amount);
        }
        // A month that is not valid yields no lines, so the screen then shows a count of 0 rather
        // than an error.
        Text1[0]->setText(QString::number(n));
        Text1[1]->setText(PlainNumber(total));
        Text1[2]->setText(office_);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ShowError(e, QStringLiteral("cmd刷新_Click"));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void Frm搜索::cmd退出_Click() { CloseScreenWindow(this); }
