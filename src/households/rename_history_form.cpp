#include "households/rename_history_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/ui_services.h"
#include "households/register_form.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kRenameKeyCol = 7;
}

Frm更名处理::Frm更名处理(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("Frm更名处理"));
    setWindowTitle(QStringLiteral("更名处理"));
    resize(TwipsToPixels(11000), TwipsToPixels(5400));

    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<变更日期  |<业户姓名|<联系电话   |<工作单位      |<身份证             |<备注|"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setColWidth(kRenameKeyCol, 0);
    outer->addWidget(MSFlexGrid1, 1);
    Text1 = new QLineEdit(MSFlexGrid1->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Text1->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("排序"), this);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command3 = new QPushButton(QStringLiteral("删除"), this);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    int n = 1;
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
        b->setObjectName(QStringLiteral("Command%1").arg(n++));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int, int) {
        if (MSFlexGrid1->hasFocus()) MSFlexGrid1_Click();
    });
    for (QScrollBar* bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, Text1, &QWidget::hide);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    if (const auto* r = RequestAs<RenameHistoryRequest>(request)) {
        sId_ = r->roomId;
        zhId_ = r->householdId;
        Label1->setText(r->caption);
    }
    // A return from another screen lists again, unless cells were typed meanwhile.
    OnScreenActivate(this, [this] {
        if (!edited_) Form_Activate();
    });
}

void Frm更名处理::takeRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<RenameHistoryRequest>(request)) {
        sId_ = r->roomId;
        zhId_ = r->householdId;
        Label1->setText(r->caption);
    }
    Form_Activate();
}

void Frm更名处理::Form_Activate() {
    if (zhId_ == 0) return;
    Text1->hide();
    try {
        const QList<RenameHistoryRow> rows = LoadHouseholdChanges(db_, zhId_);
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setRows(int(rows.size()) + 2);
        int r = 1;
        for (const RenameHistoryRow& h : rows) {
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            QStringList asRead;
            for (int c = 0; c < kRenameCells; ++c) {
                MSFlexGrid1->setTextMatrix(r, c + 1, h.cells[c]);
                asRead << h.cells[c];
            }
            MSFlexGrid1->setTextMatrix(r, kRenameKeyCol, QString::number(h.id));
            MSFlexGrid1->setRowData(r, asRead);
            ++r;
        }
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        edited_ = false;
        GridAutoColWidth(*MSFlexGrid1, this);
        MSFlexGrid1->setColWidth(kRenameKeyCol, 0);
        openEditor(r, 1);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm更名处理::openEditor(int row, int col) {
    if (row < 1 || row >= MSFlexGrid1->rows() || col < 1 || col >= kRenameKeyCol) return;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    const QModelIndex index = MSFlexGrid1->model()->index(row - MSFlexGrid1->fixedRows(), col);
    MSFlexGrid1->scrollTo(index);
    Text1->setGeometry(MSFlexGrid1->visualRect(index));
    const QString cell = MSFlexGrid1->textMatrix(row, col);
    Text1->setText(col == 1 && cell.isEmpty() ? TodayText() : cell);
    Text1->show();
    Text1->raise();
    Text1->selectAll();
    Text1->setFocus();
}

void Frm更名处理::MSFlexGrid1_Click() { openEditor(MSFlexGrid1->row(), MSFlexGrid1->col()); }

bool Frm更名处理::eventFilter(QObject* o, QEvent* e) {
    if (o == Text1) {
        if (e->type() == QEvent::FocusIn) Text1->selectAll();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Text1_KeyPress(13);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                Text1->hide();
                MSFlexGrid1->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void Frm更名处理::Text1_KeyPress(int keyAscii) {
    if (keyAscii != 13 || !Text1->isVisible()) return;
    const int row = MSFlexGrid1->row(), col = MSFlexGrid1->col();
    if (col == 1 && !ParseDate(Text1->text(), kDatabaseDateRules).isValid()) {
        MsgBox(QStringLiteral("变更日期非法"), kAppTitle);
        Text1->setFocus();
        return;
    }
    if (MSFlexGrid1->textMatrix(row, col) != Text1->text()) edited_ = true;
    MSFlexGrid1->setTextMatrix(row, col, Text1->text());
    if (col == kRenameKeyCol - 1) {
        Command2_Click();
        return;
    }
    openEditor(row, col + 1);
}

RenameCells Frm更名处理::rowCells(int row) const {
    RenameCells cells;
    for (int c = 0; c < kRenameCells; ++c) cells[c] = MSFlexGrid1->textMatrix(row, c + 1);
    return cells;
}

void Frm更名处理::Command1_Click() { Form_Activate(); }

void Frm更名处理::Command2_Click() {
    const int row = MSFlexGrid1->row();
    if (zhId_ == 0 || row < 1 || row >= MSFlexGrid1->rows()) return;
    const RenameCells cells = rowCells(row);
    if (auto problem = CheckRenameRow(cells)) {
        MsgBox(problem->message, kAppTitle);
        openEditor(row, problem->box + 1);
        return;
    }
    try {
        const QString id = MSFlexGrid1->textMatrix(row, kRenameKeyCol);
        if (!id.isEmpty()) {
            const QStringList read = MSFlexGrid1->rowData(row).toStringList();
            RenameCells asRead;
            for (int c = 0; c < kRenameCells && c < read.size(); ++c) asRead[c] = read[c];
            SaveRenameRow(db_, id.toLongLong(), zhId_, cells, asRead);
        } else {
            const RenameAdded added = AddRename(db_, sId_, zhId_, cells);
            Update_WYZH(added);
            MSFlexGrid1->setTextMatrix(row, kRenameKeyCol, QString::number(added.id));
        }
        edited_ = false;
        close();
    } catch (const ChangeGoneError& e) {
        MsgBox(e.text(), kAppTitle);
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void Frm更名处理::Update_WYZH(const RenameAdded& added) {
    auto* reg = dynamic_cast<frm业主及使用人信息管理*>(FindOpenScreen(QStringLiteral("frm业主及使用人信息管理")));
    if (reg) reg->householdRenamed(zhId_, added.name, added.idCard, added.work, added.remark);
}

void Frm更名处理::Command3_Click() {
    const int row = MSFlexGrid1->row();
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    const QString id = MSFlexGrid1->textMatrix(row, kRenameKeyCol);
    if (id.isEmpty()) return;  // the entry row holds no record
    if (MsgBox(QStringLiteral("是否要删除[") + MSFlexGrid1->textMatrix(row, 2) + QStringLiteral("]?"), kAppTitle,
               MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteChange(db_, id.toLongLong());
        Text1->hide();
        MSFlexGrid1->removeItem(row);
        for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        close();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm更名处理::Command4_Click() { close(); }
