/*
 * Fills and pages the voucher sheet, gathers and confirms income and transfer proposals, and shows
 * a stored voucher picked in the list. Gathering puts a proposal in income_ or transfer_ and its
 * lines in sheets_; confirming saves the held proposal, and afterConfirmation turns it into a list
 * row. A click on a list row drops the proposals and lays the stored lines into the same sheets_.
 * The paging code works from sheets_, sheetNo_ and voucherNo_ alone, so these must be set for
 * whichever kind of voucher is on show, before showFirstSheet runs.
 */
#include "accounting/voucher_form.h"
#include "common/forms.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor kSheetReceiptColour(240, 240, 200);

// An amount that is absent gives an empty box, while a zero amount gives "0.00".
QString SheetAmount(const std::optional<Money>& m) { return m ? m->toString(2) : QString(); }

}  // namespace

// ---- The sheet on show ------------------------------------------------------------------

void frm收入凭证::showSheet(int n, bool emptyDebitTotal) {
    // Sheets are numbered from 1, and Command1_Click pages on from the number kept here. Boxes 0
    // to kLinesPerSheet - 1 take the lines, and index 7 of Text4 and Text5 takes the sheet's
    // totals. Text2 and Text3 have seven boxes, so kLinesPerSheet must not exceed 7.
    sheetNo_ = n;
    const VoucherSheets::Sheet& s = sheets_.sheet(n);
    for (int j = 0; j < kLinesPerSheet; ++j) {
        // A sheet that is not full has empty slots; their boxes are blanked so that nothing
        // remains from the sheet shown before.
        const std::optional<VoucherLine>& l = s[size_t(j)];
        Text1[j]->setText(l ? l->summary : QString());
        Text2[j]->setText(l ? l->code : QString());
        Text3[j]->setText(l ? l->name : QString());
        Text4[j]->setText(l ? SheetAmount(l->debit) : QString());
        Text5[j]->setText(l ? SheetAmount(l->credit) : QString());
    }
    Text5[7]->setText(sheets_.creditSum(n).toString(2));
    Text4[7]->setText(emptyDebitTotal ? QString() : sheets_.debitSum(n).toString(2));
}

// Empties the store as well as the boxes, so a caller that wants to keep lines in sheets_ has to
// assign them after this call. Sheet number 0 means none on show, and paging is disabled to match.
void frm收入凭证::showEmptySheet() {
    sheets_.reset();
    sheetNo_ = 0;
    for (int j = 0; j < kLinesPerSheet; ++j) {
        Text1[j]->clear();
        Text2[j]->clear();
        Text3[j]->clear();
        Text4[j]->setText(QStringLiteral("0.00"));
        Text5[j]->setText(QStringLiteral("0.00"));
    }
    Text4[7]->setText(QStringLiteral("0.00"));
    Text5[7]->setText(QStringLiteral("0.00"));
    Label3->setText(QStringLiteral("第 0 张 共 0 张"));
    for (QPushButton* b : Command1) b->setEnabled(false);
}

// Expects sheets_ and voucherNo_ to be set already. For a proposal voucherNo_ is empty, so
// Label5[0] holds just the sheet suffix, which afterConfirmation relies on.
void frm收入凭证::showFirstSheet(bool emptyDebitTotal) {
    Label3->setText(QStringLiteral("第 1 张 共 %1 张").arg(sheets_.count()));
    showSheet(1, emptyDebitTotal);
    Label5[0]->setText(voucherNo_ + VoucherSheets::SheetSuffix(1));
    for (QPushButton* b : Command1) b->setEnabled(true);
}

// Steps stop at both ends: on sheet 3 of 3, ">" stays at 3, and on sheet 1, "<" stays at 1. A
// sheetNo_ of 0 counts as 1.
void frm收入凭证::Command1_Click(int i) {
    const int n = sheets_.count();
    int k = sheetNo_ < 1 ? 1 : sheetNo_;
    switch (i) {
    case 0: k = 1; break;
    case 1: if (k > 1) --k; break;
    case 2: if (n > k) ++k; break;
    case 3: k = n; break;
    }
    showSheet(k);
    Label3->setText(QStringLiteral("第 %1 张 共 %2 张").arg(k).arg(n));
    Label5[0]->setText(voucherNo_ + VoucherSheets::SheetSuffix(k));
}

void frm收入凭证::fillAttachments(const std::vector<VoucherAttachment>& rows, bool withTotal, const QString& totalCaption) {
    FlexGrid& g = *MSFlexGrid3;
    g.setUpdatesEnabled(false);
    // Cutting the grid back to its header row first drops the previous voucher's rows, so no old
    // text, colour or row data carries over.
    g.setRows(1);
    g.setRows(int(rows.size()) + 1);
    Money amount, tax, income;
    for (int i = 0; i < int(rows.size()); ++i) {
        const VoucherAttachment& a = rows[size_t(i)];
        const int r = i + 1;
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, a.book);
        g.setTextMatrix(r, 2, a.number);
        g.setTextMatrix(r, 3, a.payer);
        g.setTextMatrix(r, 4, a.issueDate);
        g.setTextMatrix(r, 5, a.amount.toString(2));
        g.setTextMatrix(r, 6, a.tax.toString(2));
        // Net income is the amount less its tax: 106.00 with 6.00 tax shows 100.00. The income
        // total adds up the same differences.
        g.setTextMatrix(r, 7, (a.amount - a.tax).toString(2));
        g.setTextMatrix(r, 8, a.issuer);
        g.setTextMatrix(r, 9, a.payee);
        g.setTextMatrix(r, 10, a.collectDate);
        // An id of 0 stands for no id and is left blank.
        g.setTextMatrix(r, 11, a.id != 0 ? QString::number(a.id) : QString());
        g.setCellBackColor(r, 2, kSheetReceiptColour);
        amount += a.amount;
        tax += a.tax;
        income += a.amount - a.tax;
    }
    if (withTotal && !rows.empty()) {
        // The old row count is the index of the added row: three attachments make four rows with
        // the header, so the total goes to row 4. An empty list gets no total row.
        const int r = g.rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 4, totalCaption);
        g.setTextMatrix(r, 5, amount.toString(2));
        g.setTextMatrix(r, 6, tax.toString(2));
        g.setTextMatrix(r, 7, income.toString(2));
    }
    GridAutoColWidthAll(g, this);
    // Columns from 8 on (issuer, payee, collection date, id) keep their text but get width 0. This
    // has to follow the automatic sizing, which sets column widths itself.
    for (int c = 8; c < g.cols(); ++c) g.setColWidth(c, 0);
    g.setUpdatesEnabled(true);
}

// ---- Income voucher ---------------------------------------------------------------------

void frm收入凭证::收入凭证数据获取() {
    IncomeGathering g;
    g.deptCode = gDeptCode;
    g.cutoff = DTPicker1->date();
    const int i = ImageCombo1->currentIndex();
    if (i >= 0 && i < int(choices_.size())) {
        // Points into choices_, so that vector must not change while g is in use.
        g.choice = &choices_[size_t(i)];
        g.methods = ChosenPaymentMethods(choices_, i);
    }
    g.feeText = Text6->text();
    const QString problem = CheckIncomeGathering(g);
    if (!problem.isEmpty()) {
        MsgBox(problem, kAppTitle, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    IncomeProposal p;
    {
        BusyCursor busy;
        try {
            p = GatherIncomeVoucher(db_, g);
        } catch (const DbError& e) {
            // The wait cursor is lifted for the message and then pushed again, which leaves Qt's
            // cursor stack as deep as BusyCursor expects when it goes out of scope.
            QApplication::restoreOverrideCursor();
            MsgBox(e.text(), kAppTitle, MsgIcon::None, MsgButtons::Ok);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
    }
    // Reached only after a successful gathering; a refused or failed one leaves the earlier
    // proposal and sheet as they were. Dropping the other kind keeps at most one proposal pending.
    transfer_.reset();
    shownVoucher_ = 0;
    voucherNo_.clear();
    // showFirstSheet reads sheets_, so the lines go in before it is called.
    sheets_ = p.sheets;
    if (!p.unresolved.empty()) MsgBox(p.unresolvedText(), kAppTitle, MsgIcon::Information, MsgButtons::Ok);
    if (p.confirmable()) {
        Label6[0]->setText(QStringLiteral("总计：") + p.total.toString(2));
        creditTag_ = PlainNumber(p.total);
        showFirstSheet(true);
        Command3->setEnabled(true);
    } else {
        showEmptySheet();
        sheets_ = p.sheets;  // the fee line alone stays in the store
        Label6[0]->setText(QStringLiteral("总计：0.00"));
        creditTag_.clear();
        Command3->setEnabled(false);
    }
    Label6[1]->setText(QStringLiteral("借方总计：0.00"));
    debitTag_.clear();
    setVoucherButtons(false, false);
    std::vector<VoucherAttachment> rows;
    for (const IncomeAttachment& a : p.attachments) rows.push_back(a.row);
    fillAttachments(rows, true, QStringLiteral("金额"));
    // Must follow fillAttachments, which rebuilds the rows. Attachment r - 1 belongs to row r; the
    // header and the total row get no mark.
    for (int r = 1; r <= int(p.attachments.size()); ++r)
        MSFlexGrid3->setRowData(r, p.attachments[size_t(r - 1)].hadCollectionVoucher ? 1 : 0);
    Label5[5]->setText(QString::number(p.attachmentCount));
    // Moved last, because everything above still reads p.
    income_ = std::move(p);
}

// Does nothing once a saved voucher has 作废 enabled, or when no confirmable proposal is held, so a
// second click cannot save the same proposal again.
void frm收入凭证::收入凭证确定() {
    if (Command5->isEnabled() || !income_ || !income_->confirmable()) return;
    SavedVoucher saved;
    {
        BusyCursor busy;
        try {
            // The save works on the proposal still held in income_. If it throws, that proposal
            // stays in place and 确定 can be tried again.
            saved = WaitingForLocks(db_, {.words = kIncomeVoucherSaveWait, .window = this},
                                    [&] { return SaveIncomeVoucher(db_, ledger::CurrentActor(), *income_); });
        } catch (const DbError& e) {
            QApplication::restoreOverrideCursor();
            MsgBox(SaveFailedText(QStringLiteral("凭证保存失败，请重新保存\n"), e), kAppTitle);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
    }
    // Taken out of the member before the screen is updated, so the saved proposal is no longer
    // pending.
    const IncomeProposal p = std::move(*income_);
    income_.reset();
    const std::vector<VoucherLine> lines = p.sheets.lines();
    afterConfirmation(saved, p.method, Today().toString(QStringLiteral("yyyy-MM-dd")), p.total, std::nullopt, false,
                      lines.empty() ? QString() : lines.front().summary);
    Label5[3]->setText(p.method);
}

// ---- Transfer voucher -------------------------------------------------------------------

void frm收入凭证::转帐凭证数据获取() {
    TransferProposal p;
    try {
        p = GatherTransferVoucher(db_, gDeptCode, DTPicker2->date());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    // As with income, the pending state changes only after the gathering has succeeded.
    income_.reset();
    shownVoucher_ = 0;
    voucherNo_.clear();
    if (p.confirmable()) {
        sheets_ = p.sheets;
        Label6[0]->setText(QStringLiteral("贷方总计：") + p.total.toString(2));
        // A transfer voucher balances, so one total serves both the credit and the debit side.
        Label6[1]->setText(QStringLiteral("借方总计：") + p.total.toString(2));
        creditTag_ = debitTag_ = PlainNumber(p.total);
        showFirstSheet(false);
        Command3->setEnabled(true);
    } else {
        showEmptySheet();
        Label6[0]->setText(QStringLiteral("贷方总计：0.00"));
        Label6[1]->setText(QStringLiteral("借方总计：0.00"));
        creditTag_.clear();
        debitTag_.clear();
        Command3->setEnabled(false);
    }
    setVoucherButtons(false, false);
    transfer_ = std::move(p);
}

// Follows the same steps as the income confirmation, but lists the proposal's own date instead of
// today's and passes the total as debit too.
void frm收入凭证::转帐凭证确定() {
    if (Command5->isEnabled() || !transfer_ || !transfer_->confirmable()) return;
    SavedVoucher saved;
    {
        BusyCursor busy;
        try {
            saved = WaitingForLocks(db_, {.words = kTransferVoucherSaveWait, .window = this},
                                    [&] { return SaveTransferVoucher(db_, ledger::CurrentActor(), *transfer_); });
        } catch (const DbError& e) {
            QApplication::restoreOverrideCursor();
            MsgBox(SaveFailedText(QStringLiteral("凭证保存失败，请重新保存\n"), e), kAppTitle);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
    }
    const TransferProposal p = std::move(*transfer_);
    transfer_.reset();
    const std::vector<VoucherLine> lines = p.sheets.lines();
    afterConfirmation(saved, QStringLiteral(""), p.date.toString(QStringLiteral("yyyy-MM-dd")), p.total, p.total, true,
                      lines.empty() ? QString() : lines.front().summary);
}

// The saved voucher becomes the list's current row in the state "未提交".
void frm收入凭证::afterConfirmation(const SavedVoucher& saved, const QString& method, const QString& date,
                                   const Money& credit, const std::optional<Money>& debit, bool transfer,
                                   const QString& summary) {
    VoucherListRow v;
    v.id = saved.id;
    v.number = saved.number;
    v.date = date;
    v.summary = summary;
    v.method = method;
    v.debit = debit;
    v.credit = credit;
    v.state = kVoucherNotSubmitted;
    v.maker = gUserName.trimmed();
    v.transfer = transfer;
    filling_ = true;
    list_.push_back(v);
    // Taken after the push, the size is the new grid row, since row 1 is list_[0]. With three
    // vouchers listed, the new one is row 4 and the grid needs five rows.
    const int row = int(list_.size());
    MSFlexGrid1->setRows(row + 1);
    setListRow(row, v);
    GridAutoColWidthAll(*MSFlexGrid1, this);
    // The automatic sizing has just widened the last column, so it is hidden again.
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    MSFlexGrid1->setRow(row);
    filling_ = false;
    shownVoucher_ = saved.id;
    voucherNo_ = saved.number;
    // The label still holds the suffix of the sheet on show, because voucherNo_ was empty until
    // now. Putting the number in front gives the full caption, whichever sheet the user had paged
    // to.
    Label5[0]->setText(saved.number + Label5[0]->text());
    Label5[1]->setText(Today().toString(QStringLiteral("yyyy-MM-dd")));
    Label5[2]->setText(gDeptName.trimmed());
    Label5[4]->clear();
    Label4->setText(QStringLiteral("制单人：") + gUserName.trimmed());
    Command3->setEnabled(false);
    Command4->setEnabled(true);
    Command5->setEnabled(true);
}

// ---- A stored voucher -------------------------------------------------------------------

void frm收入凭证::MSFlexGrid1_Click() {
    BusyCursor busy;
    // Clears the attachments before anything is read; a transfer voucher has none filled in below,
    // so its grid stays at the header.
    MSFlexGrid3->setRows(1);
    const int row = MSFlexGrid1->row();
    if (list_.empty() || row < 1 || row > int(list_.size())) return;
    const VoucherListRow& v = list_[size_t(row - 1)];
    try {
        std::vector<VoucherLine> lines = ReadVoucherLines(db_, v.id);
        Money credit, debit;
        for (VoucherLine& l : lines) {
            // Stored lines get zero for a missing side, so a line with only a debit of 100 shows
            // 100.00 and 0.00. It also makes both sides safe to dereference in the sums.
            if (!l.credit) l.credit = Money();
            if (!l.debit) l.debit = Money();
            credit += *l.credit;
            debit += *l.debit;
        }
        // A pending proposal is given up only once the stored lines have been read.
        income_.reset();
        transfer_.reset();
        shownVoucher_ = v.id;
        voucherNo_ = v.number;
        if (!lines.empty()) {
            sheets_.lay(lines);
            Label6[0]->setText(QStringLiteral("贷方总计：") + credit.toString(2));
            Label6[1]->setText(QStringLiteral("借方总计：") + debit.toString(2));
            creditTag_ = PlainNumber(credit);
            debitTag_ = PlainNumber(debit);
            showFirstSheet(false);
        } else {
            showEmptySheet();
            Label6[0]->setText(QStringLiteral("贷方总计：0.00"));
            Label6[1]->setText(QStringLiteral("借方总计：0.00"));
            creditTag_ = debitTag_ = QStringLiteral("0");
            Label5[0]->setText(v.number);
        }
        Label5[1]->setText(v.date);
        Label5[2]->setText(gDeptName);
        Label5[3]->setText(v.method);
        Label5[4]->setText(v.submitted);
        Label4->setText(QStringLiteral("制单人：") + v.maker);
        // Stands for transfer vouchers; for the others the count worked out below replaces it.
        Label5[5]->setText(QString::number(CountVoucherReceipts(db_, v.number)));
        // Submitting and voiding are open only in the state "未提交".
        const bool open = v.state == kVoucherNotSubmitted;
        Command4->setEnabled(open);
        Command5->setEnabled(open);
        if (!v.transfer) {
            const std::vector<VoucherAttachment> rows = ReadVoucherAttachments(db_, v.id);
            // The receipts the voucher books; a voided one books none any more: its list's count.
            int count = CountBookedReceipts(db_, v.number);
            if (count == 0)
                for (const VoucherAttachment& a : rows) count += a.receiptCount();
            fillAttachments(rows, true, QStringLiteral("合计金额"));
            Label5[5]->setText(QString::number(count));
        }
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MsgBox(e.text(), kAppTitle, MsgIcon::None, MsgButtons::Ok);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // A stored voucher can be printed but not confirmed. The early return and the error path leave
    // these buttons untouched.
    Command3->setEnabled(false);
    Command6->setEnabled(true);
    Command8->setEnabled(true);
}
