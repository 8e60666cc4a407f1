/*
 * Reads the text cells of swap lines as money, sums them per line, page and swap, checks whether a
 * page may be kept, and completes receipts that a print screen has issued. Totals are added up
 * afresh from the cells on each call, so no stored sum has to be kept in step with them. Both
 * finishing functions use the printed receipt's id, book and number as the ledger key and make
 * their ledger calls inside one transaction that commits last.
 */
#include "exchange/receipt_swap.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/exchange.h"
#include "exchange/receipt_exchange.h"
#include "exchange/swap_exchange.h"
#include <QSqlQuery>

// Rejected text and empty text both come back as zero, so a caller cannot tell an unreadable cell
// from a real 0.
Money SwapCellMoney(const QString& text) {
    const AmountResult r = ParseAmount(text, AmountRules{.emptyIsZero = true});
    return r.ok() ? r.value : Money();
}

namespace {

QString SwapUsedText(const QString& number) {
    return QStringLiteral("票据编号【") + number + QStringLiteral("】已经被使用，请选择其他票据编号");
}
}  // namespace

Money SwapLine::amount() const { return SwapCellMoney(cells[kSwapAmount]); }
Money SwapLine::tax() const { return SwapCellMoney(cells[kSwapTax]); }

Money SwapPage::amount() const {
    Money m;
    for (const SwapLine& l : lines) m += l.amount();
    return m;
}

Money SwapPage::tax() const {
    Money m;
    for (const SwapLine& l : lines) m += l.tax();
    return m;
}

Money SwapPages::totalAmount() const {
    Money m;
    for (const SwapPage& p : pages) m += p.amount();
    return m;
}

Money SwapPages::totalTax() const {
    Money m;
    for (const SwapPage& p : pages) m += p.tax();
    return m;
}

SwapKeepCheck SwapPages::checkNew(const SwapPage& p, bool noPrint) const {
    using F = SwapKeepCheck::Field;
    // Outside no-print mode the number comes from the printing, so there is nothing to compare yet
    // and the empty result lets the page through.
    if (!noPrint) return {};
    if (p.book.isEmpty()) return {QStringLiteral("请选择票据簿及票据编号"), F::Book};
    if (p.number.isEmpty()) return {QStringLiteral("请选择票据簿编号及票据编号"), F::Number};
    for (const SwapPage& k : pages)
        if (k.book == p.book && k.number == p.number) return {SwapUsedText(p.number), F::Number};
    return {};
}

SwapKeepCheck SwapPages::checkChange(int n, const SwapPage& p, bool noPrint) const {
    using F = SwapKeepCheck::Field;
    if (!noPrint) return {};
    if (p.book.isEmpty()) return {QStringLiteral("请选择新票据的票据簿编号"), F::Book};
    if (p.number.isEmpty()) return {QStringLiteral("请选择新票据的票据编号"), F::Number};
    // Page n is passed over, otherwise a page changed without touching its number would clash with
    // its own kept copy.
    for (int i = 1; i <= count(); ++i)
        if (i != n && page(i).book == p.book && page(i).number == p.number) return {SwapUsedText(p.number), F::Number};
    return {};
}

void FinishSwapReceipt(Db& db, const ledger::Actor& actor, const PrintResult& printed, const SwapPage& page,
                       const QString& oldBook, const QString& oldNumber) {
    const ledger::ReceiptKey key{printed.receiptId, printed.book, printed.number};
    std::vector<ledger::ReceiptLineRow> rows;
    for (const SwapLine& l : page.lines) {
        if (l.cells[kSwapItem].isEmpty()) break;
        ledger::ReceiptLineRow r;
        r.项目 = l.cells[kSwapItem];
        r.摘要 = l.cells[kSwapSummary];
        r.单位 = l.cells[kSwapUnit];
        // Text that is no number leaves the row's quantity untouched.
        if (const auto q = SwapQuantityOf(l.cells[kSwapQuantity])) r.数量 = q->toDouble();
        // A blank price is left untouched, while unreadable text is stored as 0.
        if (!l.cells[kSwapPrice].trimmed().isEmpty()) r.单价 = SwapCellMoney(l.cells[kSwapPrice]);
        r.金额 = l.amount();
        // The cell holds the rate as a fraction, so 6 % arrives here as 0.06.
        r.税率 = SwapCellMoney(l.cells[kSwapRate]).toDouble();
        r.税额 = l.tax();
        r.科目代号 = l.cells[kSwapSubject];
        r.应税科目 = l.cells[kSwapTaxable];
        r.收费项目代号 = l.cells[kSwapItemCode];
        r.非日常 = true;
        rows.push_back(r);
    }
    ledger::ExchangeIssue x;
    x.issue.issueDate = page.issueDate;
    x.issue.collectDate = page.collectDate;
    x.issue.issuer = actor.userName;
    x.issue.payee = actor.userName;
    x.issue.method = page.method;
    x.issue.payer = page.payer;
    x.issue.amount = page.amount();
    x.issue.tax = page.tax();
    Transaction t(db);
    ledger::IssueExchangeReceipt(db, actor, key, true, x, ExchangePeriods(actor.deptCode));
    ledger::WriteLines(db, actor, key, rows, false);
    ledger::ExchangeMark mark;
    // The key is the new receipt's and the mark names the old one, so the link runs from new to
    // old.
    mark.被换票入库单编号 = oldBook;
    mark.被换票票据编号 = oldNumber;
    ledger::MarkExchanged(db, actor, key, mark, ExchangePeriods(actor.deptCode));
    t.commit();
}

void FinishSwapLayoutReceipt(Db& db, const ledger::Actor& actor, const PrintResult& printed, const QString& oldBook,
                             const QString& oldNumber) {
    const ledger::ReceiptKey key{printed.receiptId, printed.book, printed.number};
    Transaction t(db);
    ledger::ExchangeMark mark;
    mark.被换票入库单编号 = oldBook;
    mark.被换票票据编号 = oldNumber;
    ledger::MarkExchanged(db, actor, key, mark, ExchangePeriods(actor.deptCode));
    // The lines were stored earlier by the layout print, so they are only flagged here, not
    // written again.
    ledger::MarkLinesNonDaily(db, actor, key);
    t.commit();
}
