/*
 * Lets the cashier divide a receivable in a grid whose row 1 is the source and whose further rows
 * are new parts. A click lays the editor Text2 over the amount cell, typing copies its text into
 * the grid and refreshes the totals, and saving gathers the rows into a SplitRequest. The grid
 * holds the working state: hidden column 6 carries the receivable's id on the source row and is
 * empty on new parts, which is how deleting and saving tell them apart.
 */
#include "receivables/split_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "receivables/split.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sum of the amount texts of rows 1 to the last; texts that are not numbers count 0
// here (the save refuses them).
Money SplitFormSum(const FlexGrid* g) {
    Money sum;
    for (int r = 1; r < g->rows(); ++r) {
        bool ok = false;
        const Money m = SplitAmount(g->textMatrix(r, 3), &ok);
        if (ok) sum += m;
    }
    return sum;
}

QLineEdit* SplitFormReadOnly(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setText(QStringLiteral("0.00"));
    return e;
}

}  // namespace

frm应收金额调整::frm应收金额调整(Db& db, const SplitScreenRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db), req_(request) {
    setWindowTitle(QStringLiteral("应收金额调整"));
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<项目            |<收费年月|>金额    |<科目           ||"));
    // Columns 5 and 6 hold the item code and the receivable's id for the code alone, so they get
    // no width.
    MSFlexGrid1->setColWidth(5, 0);
    MSFlexGrid1->setColWidth(6, 0);
    // The grid's own editing stays off because amounts are edited through Text2.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setTextMatrix(1, 1, req_.itemName);
    MSFlexGrid1->setTextMatrix(1, 2, req_.month);
    MSFlexGrid1->setTextMatrix(1, 3, req_.amountText);
    MSFlexGrid1->setTextMatrix(1, 4, req_.subject);
    MSFlexGrid1->setTextMatrix(1, 5, req_.itemCode);
    MSFlexGrid1->setTextMatrix(1, 6, QString::number(req_.zjId));
    Text1 = SplitFormReadOnly(this);
    bool ok = false;
    Text1->setText(SplitAmount(req_.amountText, &ok).toString(2));
    Text3 = SplitFormReadOnly(this);
    Text4 = SplitFormReadOnly(this);
    // A child of the viewport, because visualRect gives cell positions in viewport coordinates.
    Text2 = new QLineEdit(MSFlexGrid1->viewport());
    Text2->setAlignment(Qt::AlignRight);
    Text2->hide();
    Command1 = new QPushButton(QStringLiteral("新增"), this);
    Command2 = new QPushButton(QStringLiteral("删除"), this);
    Command3 = new QPushButton(QStringLiteral("保存"), this);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setAutoDefault(true);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("拆分前金额"), this), 0, 0);
    totals->addWidget(Text1, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("拆分后金额"), this), 1, 0);
    totals->addWidget(Text3, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("拆分余额"), this), 1, 2);
    totals->addWidget(Text4, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(MSFlexGrid1, 1);
    main->addLayout(totals);
    main->addLayout(buttons);
    setFixedSize(560, 320);

    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    // textEdited fires for typing but not for setText, so loading a cell into the editor does not
    // write back to the grid.
    connect(Text2, &QLineEdit::textEdited, this, [this] { Text2_Change(); });
    Text2->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter in the cell editor ends the edit and goes back to the grid; it never reaches the
// dialog's default button.
bool frm应收金额调整::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Text2 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MSFlexGrid1->setTextMatrix(MSFlexGrid1->row(), 3, Text2->text());
            MSFlexGrid1->setFocus();
            Text2->hide();
            // Returning true consumes the key, so the dialog does not see it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frm应收金额调整::MSFlexGrid1_Click() {
    const int row = MSFlexGrid1->row();
    // Row 0 is the header and has no amount to edit.
    if (row < 1) return;
    MSFlexGrid1->setCol(3);
    // Grid rows count the header while model rows start at the first data row, so grid row 1 is
    // model row 0; the column number is the same in both.
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row - 1, 3));
    Text2->setGeometry(cell);
    Text2->setText(MSFlexGrid1->textMatrix(row, 3));
    Text2->show();
    Text2->setFocus();
    Text2->selectAll();
}

void frm应收金额调整::Text2_Change() {
    // The text goes to the grid's current row, so that row must stay the one the editor was opened
    // on.
    MSFlexGrid1->setTextMatrix(MSFlexGrid1->row(), 3, Text2->text());
    showTotals();
}

void frm应收金额调整::showTotals() {
    bool ok = false;
    const Money sum = SplitFormSum(MSFlexGrid1);
    Text3->setText(sum.toString(2));
    // The balance is taken from the requested amount, not from row 1, which the cashier may edit:
    // with 100 split into 60 and 30 it shows 10.00, and it turns negative once the rows exceed
    // 100.
    Text4->setText((SplitAmount(req_.amountText, &ok) - sum).toString(2));
}

void frm应收金额调整::Command1_Click() {
    const int last = MSFlexGrid1->rows() - 1;
    MSFlexGrid1->setRows(last + 2);
    // Column 3 is left out so the cashier types the new amount, and column 6 so the row counts as
    // a new part and not as a second source.
    for (int c : {1, 2, 4, 5}) MSFlexGrid1->setTextMatrix(last + 1, c, MSFlexGrid1->textMatrix(last, c));
    MSFlexGrid1->setRow(last + 1);
    // Opens the editor on the new row at once; the totals need no refresh, since a blank amount
    // counts as zero.
    MSFlexGrid1_Click();
}

void frm应收金额调整::Command2_Click() {
    const int row = MSFlexGrid1->row();
    // The source row can never be removed: it is row 1 and carries an id.
    if (row > 1 && MSFlexGrid1->textMatrix(row, 6).isEmpty()) MSFlexGrid1->removeItem(row);
    showTotals();
    Text2->hide();
}

void frm应收金额调整::Command3_Click() {
    SplitRequest r;
    r.zjId = req_.zjId;
    bool ok = false;
    r.originalAmount = SplitAmount(req_.amountText, &ok);
    for (int row = 1; row < MSFlexGrid1->rows(); ++row) {
        // Parts are collected in grid order, which is also the order of the ids returned in
        // partIds.
        if (MSFlexGrid1->textMatrix(row, 6).isEmpty())
            r.partAmountTexts << MSFlexGrid1->textMatrix(row, 3);
        else
            r.sourceAmountText = MSFlexGrid1->textMatrix(row, 3);
    }
    r.householdId = req_.householdId;
    r.tenantId = req_.tenantId;
    r.registrationId = req_.registrationId;
    r.ownedSpaceId = req_.ownedSpaceId;
    r.officeCode = req_.officeCode;
    r.userCode = gUserCode;
    // The sums are checked before the question; the save checks them again.
    const Money sum = SplitFormSum(MSFlexGrid1);
    if (sum != r.originalAmount) {
        // A sum with more than two decimals is shown in full: 100.004 against 100 would otherwise
        // read as 100.00 and the mismatch would make no sense to the cashier.
        MsgBox(QStringLiteral("拆分后金额合计为：") + (sum.RoundTo(2) == sum ? sum.toString(2) : PlainNumber(sum)) +
                   QStringLiteral(" 与被拆分金额不符，请核对！"),
               QStringLiteral("提醒！"), MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("确认要保存修改数据？"), {}, MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    SplitResult res;
    // A database error or a refusal leaves the dialog open with the rows as typed, so the cashier
    // can correct them or try again.
    try {
        res = SplitReceivable(db_, r);
    } catch (const DbError& e) {
        ShowErrorDetails(e, QStringLiteral("提示"));
        return;
    }
    if (!res.done) {
        MsgBox(res.message, res.title, MsgIcon::Information);
        return;
    }
    // The outcome is optional; when the caller supplied one, it is filled before the dialog
    // closes.
    if (req_.outcome) {
        req_.outcome->saved = true;
        req_.outcome->partIds = res.partIds;
    }
    accept();
}
