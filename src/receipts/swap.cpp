/*
 * Adds up and checks the new receipts of a swap while they are held as pages, then completes each
 * one in the database after its print. Amounts stay cell text and are parsed again for every
 * total. Both Finish functions wrap one transaction around a guarded UPDATE that must hit exactly
 * one row, and throw ExchangeTaken before the commit if it does not. FinishSwapReceipt writes
 * header and lines itself, while FinishSwapLayoutReceipt only adds the link and a flag to rows
 * already stored.
 */
#include "receipts/swap.h"
#include "common/db.h"
#include "common/values.h"
#include "receipts/exchange_postings.h"
#include <QSqlQuery>

namespace {
// Text that ParseAmount rejects counts as zero, like a blank cell, so it adds nothing to a total
// instead of stopping it.
Money SwapCellAmount(const QString& text) {
    const AmountResult r = ParseAmount(text, AmountRules{.leading = true, .emptyIsZero = true});
    return r.ok() ? r.value : Money();
}

QString SwapUsedText(const QString& number) {
    return QStringLiteral("票据编号【") + number + QStringLiteral("】已经被使用，请选择其他票据编号");
}

// Some print routes hand back no row ID; with 0 the row is found by book and number.
qint64 SwapRowId(Db& db, const PrintResult& p) {
    if (p.receiptId > 0) return p.receiptId;
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {p.book, p.number})
        .toLongLong();
}

// Keeps "no quantity" apart from 0: text without a leading number gives nullopt, which is stored
// as NULL.
std::optional<double> SwapQuantity(const QString& text) {
    if (LeadingNumberText(text).isEmpty()) return std::nullopt;
    return LeadingNumber(text);
}
}  // namespace

Money SwapLine::amount() const { return SwapCellAmount(cells[kSwapAmount]); }
Money SwapLine::tax() const { return SwapCellAmount(cells[kSwapTax]); }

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

// With printing on, the number comes from the print, so nothing is checked. Page p must not be in
// the list yet, or it would match itself.
SwapKeepCheck SwapPages::checkNew(const SwapPage& p, bool noPrint) const {
    using F = SwapKeepCheck::Field;
    if (!noPrint) return {};
    if (p.book.isEmpty()) return {QStringLiteral("请选择票据簿及票据编号"), F::Book};
    if (p.number.isEmpty()) return {QStringLiteral("请选择票据簿编号及票据编号"), F::Number};
    for (const SwapPage& k : pages)
        if (k.book == p.book && k.number == p.number) return {SwapUsedText(p.number), F::Number};
    return {};
}

// n counts from 1. Page n is left out of the comparison so that it may keep its own number:
// changing page 2 of 3 compares with pages 1 and 3.
SwapKeepCheck SwapPages::checkChange(int n, const SwapPage& p, bool noPrint) const {
    using F = SwapKeepCheck::Field;
    if (!noPrint) return {};
    if (p.book.isEmpty()) return {QStringLiteral("请选择新票据的票据簿编号"), F::Book};
    if (p.number.isEmpty()) return {QStringLiteral("请选择新票据的票据编号"), F::Number};
    for (int i = 1; i <= count(); ++i)
        if (i != n && page(i).book == p.book && page(i).number == p.number) return {SwapUsedText(p.number), F::Number};
    return {};
}

void FinishSwapReceipt(Db& db, const PrintResult& printed, const SwapPage& page, const QString& oldBook,
                       const QString& oldNumber, const QString& deptCode, const QString& userName) {
    Transaction t(db);
    const qint64 id = SwapRowId(db, printed);
    // The WHERE clause accepts only an issued, unvoided receipt with no link to an old one and no
    // lines. Running this twice for the same receipt therefore cannot double its lines.
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 金额 = ?, 税额 = ?, 收款日期 = ?, "
                           "预开 = 0, 收款人 = ?, 收款方式 = ?, 被换票入库单编号 = ?, 被换票票据编号 = ? "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL "
                           "AND 被换票入库单编号 IS NULL AND NOT EXISTS (SELECT 1 FROM 票据开票数据 l WHERE l.票据id = 票据.ID)"),
            {deptCode, TextOrNull(page.issueDate), page.payer, userName, QVariant::fromValue(page.amount()),
             QVariant::fromValue(page.tax()), TextOrNull(page.collectDate), userName, page.method, oldBook, oldNumber, id,
             printed.book, printed.number});
    if (db.lastAffected() != 1)
        throw ExchangeTaken(QStringLiteral("票据%1（票据簿%2）不是刚打印的新票据（可能已被其他工作站处理），没有写入。")
                                .arg(printed.number, printed.book));
    const QString insert = QStringLiteral(
        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, "
        "应税科目, 收费项目代号, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    for (const SwapLine& l : page.lines) {
        // The first row with an empty item ends the receipt; rows below it are not stored.
        if (l.cells[kSwapItem].isEmpty()) break;
        const std::optional<double> quantity = SwapQuantity(l.cells[kSwapQuantity]);
        const QString price = LeadingNumberText(l.cells[kSwapPrice]);
        db.exec(insert, {printed.number, printed.book, id, l.cells[kSwapItem], TextOrNull(l.cells[kSwapSummary]),
                         TextOrNull(l.cells[kSwapUnit]),
                         quantity ? QVariant(*quantity) : QVariant(QMetaType::fromType<double>()),
                         price.isEmpty() ? QVariant() : QVariant::fromValue(LeadingAmount(price)),
                         QVariant::fromValue(l.amount()), LeadingNumber(l.cells[kSwapRate]), QVariant::fromValue(l.tax()),
                         TextOrNull(l.cells[kSwapSubject]), TextOrNull(l.cells[kSwapTaxable]),
                         TextOrNull(l.cells[kSwapItemCode])});
    }
    t.commit();
}

// For receipts whose row the layout print has already filled in. The link is set only while it is
// still empty, so one new receipt cannot be tied to two old ones.
void FinishSwapLayoutReceipt(Db& db, const PrintResult& printed, const QString& oldBook, const QString& oldNumber) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 票据 SET 被换票入库单编号 = ?, 被换票票据编号 = ? WHERE 入库单编号 = ? AND 票据编号 = ? "
                           "AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 被换票入库单编号 IS NULL"),
            {oldBook, oldNumber, printed.book, printed.number});
    if (db.lastAffected() != 1)
        throw ExchangeTaken(QStringLiteral("票据%1（票据簿%2）已与其他原票据对应或不是已开票据，没有写入。")
                                .arg(printed.number, printed.book));
    db.exec(QStringLiteral("UPDATE 票据开票数据 SET 非日常 = 1 WHERE 票据编号 = ? AND 入库单编号 = ?"),
            {printed.number, printed.book});
    t.commit();
}
