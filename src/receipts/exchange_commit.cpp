/*
 * Exchanges issued receipts for one new receipt, with a negative receipt for each red-letter
 * entry. CheckExchangeCommit validates the request and completes its numbers and row ids;
 * SaveExchange then writes the negatives and the new receipt and marks the old ones in a single
 * transaction. RunPrintedExchange wraps the two for printed invoices: it checks, prints the
 * negatives, prints the new invoice and saves. Since printing comes before saving, a failure at
 * either step makes it try to void the receipts printed so far.
 */
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "receipts/exchange.h"
#include "receipts/exchange_postings.h"
#include <QSqlQuery>
#include <set>

namespace {
// The free row of a book and number (not issued, voided or written off); 0 when there is none.
qint64 CommitFreeRow(Db& db, const QString& book, const QString& number) {
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL "
                                    "AND 作废日期 IS NULL AND 核销日期 IS NULL"),
                     {book, number})
        .toLongLong();
}

// Id, book and number must match together, and the receipt must be issued and not voided, refunded
// or exchanged. An exchange is recognised by its date or by the book of the replacing receipt;
// either one closes the receipt.
bool CommitStillOpen(Db& db, const FoundReceipt& r) {
    return db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? "
                                    "AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 退票日期 IS NULL "
                                    "AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL"),
                     {r.id, r.book, r.number});
}

QString CommitTakenText(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）不是该票据簿中未使用的票据（可能已被其他工作站使用或已作废），请重新选择。")
        .arg(number, book);
}

ExchangeReceiptHeader CommitNewHeader(const ExchangeCommit& c) {
    ExchangeReceiptHeader h;
    h.payer = c.header.payer;
    h.address = c.header.address;
    h.taxNo = c.header.taxNo;
    h.account = c.header.account;
    h.date = c.date;
    // The first old receipt gives the new one its household, parking space, contract and office.
    if (!c.entries.empty()) {
        // With several old receipts the links of the others are not carried over, so the order of
        // entries matters. Payer, address, tax number and account come from the commit's own
        // header instead.
        const FoundReceipt& first = c.entries.front().receipt;
        h.zhId = first.zhId;
        h.djId = first.djId;
        h.cwId = first.cwId;
        h.contract = first.contract;
        h.office = first.office;
    }
    h.deptCode = c.deptCode;
    h.method = c.header.method;
    h.userName = c.userName;
    h.noPrint = c.noPrint;
    for (const ExchangeInvoiceLine& l : c.lines) {
        h.total += l.金额;
        h.tax += l.税额;
    }
    return h;
}

ExchangeReceiptHeader CommitNegativeHeader(const ExchangeCommit& c, const ExchangeEntry& e,
                                           const std::vector<ExchangeInvoiceLine>& lines) {
    ExchangeReceiptHeader h;
    // Payer details and links repeat the old receipt being reversed, while date, method and user
    // belong to the exchange. The lines arrive already negated, so the totals are plain sums.
    const FoundReceipt& r = e.receipt;
    h.payer = r.payer;
    h.address = r.address;
    h.taxNo = r.taxNo;
    h.account = r.account;
    h.date = c.date;
    h.zhId = r.zhId;
    h.djId = r.djId;
    h.cwId = r.cwId;
    h.contract = r.contract;
    h.office = r.office;
    h.deptCode = c.deptCode;
    h.method = c.header.method;
    h.userName = c.userName;
    h.noPrint = c.noPrint;
    for (const ExchangeInvoiceLine& l : lines) {
        h.total += l.金额;
        h.tax += l.税额;
    }
    h.refundReason = QStringLiteral("红冲 ") + r.book + u' ' + r.number;
    return h;
}

QString CommitTargetsText(const std::vector<ExchangeTarget>& printed) {
    QStringList out;
    for (const ExchangeTarget& t : printed) out << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
    return out.join(QStringLiteral("、"));
}
}  // namespace

// Changes c as it goes: the new number is trimmed and the ids of the free rows are filled in, so
// the save must use the same object. An empty message means it passed; the index returned with
// some messages is the entry at fault.
ExchangeCheck CheckExchangeCommit(Db& db, ExchangeCommit& c) {
    if (c.entries.empty() || c.lines.empty()) return {QStringLiteral("换票列表中没有票据")};
    if (const QString problem = ExchangeSettingsProblem(c.lines); !problem.isEmpty()) return {problem};
    if (c.noPrint) {
        ExchangeTarget& t = c.newReceipt;
        // SaveExchange makes the number for a generated layout, so just the book has to be known
        // here.
        if (c.newType.cls == ExchangeTypeClass::GeneratedLayout) {
            if (t.book.isEmpty()) return {QStringLiteral("该票据格式没有票据类别编号，不能生成票据编号")};
        } else {
            if (t.number.trimmed().isEmpty()) return {QStringLiteral("请输入新发票的编号")};
            if (t.book.isEmpty()) return {QStringLiteral("请选择入库单")};
            const qint64 id = CommitFreeRow(db, t.book, t.number.trimmed());
            // An id picked earlier must still be the free row of that number. An id of 0 accepts
            // whichever free row was found.
            if (id <= 0 || (t.id > 0 && t.id != id)) return {CommitTakenText(t.book, t.number)};
            t.number = t.number.trimmed();
            t.id = id;
        }
        // Book and number are compared as a pair: number 7 of book A and number 7 of book B can
        // both be used, but a second entry with A and 7 is refused.
        std::set<std::pair<QString, QString>> chosen;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            ExchangeEntry& e = c.entries[i];
            if (!e.redLetter) continue;
            if (e.negNumber.trimmed().isEmpty()) return {QStringLiteral("请输入对应的退票负票号码"), int(i)};
            if (e.negBook == t.book && e.negNumber == t.number)
                return {QStringLiteral("您所选择的负票与新票据的编号一致，请核对！"), int(i)};
            if (!chosen.insert({e.negBook, e.negNumber}).second)
                return {e.negBook + QStringLiteral(" 票据编号：") + e.negNumber + QStringLiteral("已经选择，不能重复选择"),
                        int(i)};
            const qint64 id = CommitFreeRow(db, e.negBook, e.negNumber.trimmed());
            if (id <= 0 || (e.negId > 0 && e.negId != id)) return {CommitTakenText(e.negBook, e.negNumber), int(i)};
            e.negId = id;
        }
    }
    // Runs for printed exchanges too, where the number tests above are skipped because the print
    // screen supplies the numbers.
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (!CommitStillOpen(db, c.entries[i].receipt))
            return {QStringLiteral("票据%1（票据簿%2）已被其他工作站换票、作废或退票，请重新检索。")
                        .arg(c.entries[i].receipt.number, c.entries[i].receipt.book),
                    int(i)};
    return {};
}

// Each pair holds an index into c.entries and the receipt that reverses that entry. The caller
// must supply the pairs; negId and negNumber of the entries are not read here.
ExchangeOutcome SaveExchange(Db& db, const ExchangeCommit& c,
                             const std::vector<std::pair<size_t, ExchangeTarget>>& negatives) {
    ExchangeOutcome out;
    try {
        Transaction t(db);
        // c is const, so a generated number goes into this copy, which the old receipts are then
        // linked to.
        ExchangeTarget target = c.newReceipt;
        if (c.noPrint && c.newType.cls == ExchangeTypeClass::GeneratedLayout) {
            const GeneratedNumber g = NextGeneratedReceiptNumber(db, c.newReceipt.book, c.deptCode);
            target = {c.newReceipt.book, g.number, g.id, false};
        }
        for (const auto& [entry, negative] : negatives) {
            const ExchangeEntry& e = c.entries.at(entry);
            // Negated again from the same lines and settings as the print job, so that the saved
            // lines agree with the printed ones.
            const std::vector<ExchangeInvoiceLine> lines = NegatedLines(e.lines, c.settings);
            WriteExchangeReceipt(db, negative, CommitNegativeHeader(c, e, lines), lines);
        }
        WriteExchangeReceipt(db, target, CommitNewHeader(c), c.lines);
        // Every old receipt is linked to the new one, but a red-letter entry is passed without an
        // exchange date, as its negative receipt reverses it.
        for (const ExchangeEntry& e : c.entries)
            MarkReceiptExchanged(db, e.receipt, target.book, target.number,
                                 e.redLetter ? std::nullopt : std::optional<QDate>(c.date));
        t.commit();
        out.ok = true;
        out.book = target.book;
        out.number = target.number;
        out.message = QStringLiteral("换票处理完成：新票据 票据簿%1 票据编号%2").arg(target.book, target.number);
    } catch (const ConcurrencyError& e) {
        out = {};
        out.message = e.text();
    } catch (const DbError& e) {
        out = {};
        out.message = QStringLiteral("换票保存失败，没有写入任何数据：") + e.text();
    }
    return out;
}

ExchangeOutcome RunPrintedExchange(Db& db, const ExchangeCommit& commit, const ExchangePrinter& print) {
    ExchangeCommit c = commit;
    c.noPrint = false;
    // Checked before the first print, so a receipt that can no longer be exchanged costs no paper.
    if (const ExchangeCheck check = CheckExchangeCommit(db, c); !check.message.isEmpty()) return {false, check.message, {}, {}};
    std::vector<ExchangeTarget> printed;
    auto abandon = [&](const QString& reason) {
        QStringList failed;
        for (const ExchangeTarget& t : printed) {
            // Errors are caught per receipt, so one that cannot be voided does not stop the rest.
            // It stays false here and is listed for voiding by hand.
            bool voided = false;
            try {
                voided = VoidUnfinishedExchangeReceipt(db, t, c.userName, Today());
            } catch (const DbError&) {
            }
            if (!voided) failed << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
        }
        ExchangeOutcome out;
        out.message = reason + QStringLiteral("\n本次换票没有完成，原票据没有作换票处理。");
        if (printed.empty()) {
            out.message += QStringLiteral("\n请核对后重新换票。");
        } else {
            out.message += QStringLiteral("\n已开具的发票（") + CommitTargetsText(printed) +
                           QStringLiteral("）已在本系统中作废，请在税控开票系统中也将其作废，然后重新换票。");
            if (!failed.isEmpty())
                out.message += QStringLiteral("\n以下发票未能在本系统中作废，请在票据查询中作废：") + failed.join(QStringLiteral("、"));
        }
        return out;
    };
    // negatives remembers which entry each receipt reverses, for the save; printed is the flat
    // list that abandon voids.
    std::vector<std::pair<size_t, ExchangeTarget>> negatives;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const ExchangeEntry& e = c.entries[i];
        if (!e.redLetter) continue;
        ExchangePrintJob job;
        job.negative = true;
        job.entry = i;
        job.caption = QStringLiteral("换票负发票打印");
        job.lines = NegatedLines(e.lines, c.settings);
        const std::optional<PrintResult> r = print(job);
        // A result without a book or number counts as not issued. If the third of three negatives
        // fails, the first two are in printed and get voided.
        if (!r || r->book.isEmpty() || r->number.isEmpty())
            return abandon(QStringLiteral("票据%1（票据簿%2）的负票没有开具。").arg(e.receipt.number, e.receipt.book));
        const ExchangeTarget t{r->book, r->number, r->receiptId, true};
        printed.push_back(t);
        negatives.push_back({i, t});
    }
    ExchangePrintJob job;
    job.caption = QStringLiteral("换票新发票打印");
    job.lines = c.lines;
    const std::optional<PrintResult> r = print(job);
    if (!r || r->book.isEmpty() || r->number.isEmpty()) return abandon(QStringLiteral("新票据没有开具。"));
    c.newReceipt = {r->book, r->number, r->receiptId, true};
    // Added before the save, so that a failed save voids the new invoice along with the negatives.
    printed.push_back(c.newReceipt);
    const ExchangeOutcome saved = SaveExchange(db, c, negatives);
    if (!saved.ok) return abandon(saved.message);
    return saved;
}
