/*
 * Exchanges one issued receipt for one or more new ones, with an optional negative receipt that
 * cancels the old. CheckSwapCommit looks for reasons to refuse, and SaveSwap then writes the
 * negative receipt, the new receipts and the mark on the old one in a single transaction.
 * RunPrintedSwap puts printing between the two: it checks, prints the negative, prints each page,
 * and saves. Prints cannot be rolled back, so when a later step fails it voids the receipts
 * already issued. Pages count from 1, while pageTypes and targets run parallel to them from 0.
 */
#include "common/db.h"
#include "common/values.h"
#include "ledger/exchange.h"
#include "ledger/swap.h"
#include "receipts/swap_exchange.h"
#include <QSqlQuery>

namespace {

// Stands in a page's book field where no real book is chosen; CheckSwapCommit refuses it for types
// that need an existing number.
const QString kSwapGenerated = QStringLiteral("<自动生成>");

// The free row of a book and number (not issued, voided or written off); 0 when there is none.
qint64 SwapFreeRow(Db& db, const QString& book, const QString& number) {
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL "
                                    "AND 作废日期 IS NULL AND 核销日期 IS NULL"),
                     {book, number})
        .toLongLong();
}

QString SwapTakenText(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）不是该票据簿中未使用的票据（可能已被其他工作站使用或已作废），请重新选择。")
        .arg(number, book);
}

// A receipt counts as swapped as soon as either of its two 对应调换 columns is filled. Voiding, refund
// and internal exchange close it too.
bool SwapStillOpen(Db& db, const SwapOldReceipt& r) {
    return db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL "
                                    "AND 退票日期 IS NULL AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL "
                                    "AND 对应调换票据编号 IS NULL"),
                     {r.id});
}

std::vector<ledger::ReceiptLineRow> SwapLineRows(const std::vector<ExchangeInvoiceLine>& lines) {
    std::vector<ledger::ReceiptLineRow> out;
    for (const ExchangeInvoiceLine& l : lines) {
        ledger::ReceiptLineRow r;
        r.项目 = l.项目;
        r.摘要 = l.摘要;
        r.单位 = l.单位;
        r.数量 = l.数量;
        r.单价 = l.单价;
        r.金额 = l.金额;
        // The rate becomes a double only for storage; the tax is copied from the line, not worked
        // out again from it.
        r.税率 = l.rate.toDouble();
        r.税额 = l.税额;
        r.科目代号 = l.科目代号;
        r.收费项目代号 = l.收费项目代号;
        r.应税科目 = l.应税科目;
        r.非日常 = true;
        out.push_back(r);
    }
    return out;
}

// A receipt of the swap: the old receipt's keys and payment method, the exchange date, the
// clerk as issuer and payee, the totals of its lines.
ledger::ExchangeIssue SwapIssue(const SwapCommit& c, const QString& payer, const QString& taxNo, const QString& address,
                                const QString& account, const std::vector<ExchangeInvoiceLine>& lines, bool printed) {
    ledger::ExchangeIssue x;
    ledger::ReceiptIssue& h = x.issue;
    const QString date = c.date.toString(QStringLiteral("yyyy-MM-dd"));
    h.issueDate = date;
    h.collectDate = date;
    h.issuer = c.actor.userName;
    h.payee = c.actor.userName;
    h.method = c.old.method;
    h.payer = payer;
    h.taxNo = taxNo;
    h.address = address;
    h.account = account;
    h.office = c.old.office;
    h.noPrint = c.noPrint;
    h.printed = printed;
    // Summed from the same lines that SwapWrite stores, so the receipt row and its lines agree.
    Money total, tax;
    for (const ExchangeInvoiceLine& l : lines) {
        total += l.金额;
        tax += l.税额;
    }
    h.amount = total;
    h.tax = tax;
    x.zhId = c.old.zhId;
    x.djId = c.old.djId;
    x.cwId = c.old.cwId;
    x.contract = c.old.contract;
    return x;
}

// Issues the receipt row, then stores its lines under the same key. It opens no transaction of its
// own, so the caller must hold one to keep the two together.
void SwapWrite(Db& db, const SwapCommit& c, const ExchangeTarget& t, const ledger::ExchangeIssue& issue,
               const std::vector<ExchangeInvoiceLine>& lines) {
    const ledger::ReceiptKey key{t.id, t.book, t.number};
    ledger::IssueExchangeReceipt(db, c.actor, key, t.printed, issue, ExchangePeriods(c.actor.deptCode));
    ledger::WriteLines(db, c.actor, key, SwapLineRows(lines), false);
}

QString SwapTargetsText(const std::vector<ExchangeTarget>& printed) {
    QStringList out;
    for (const ExchangeTarget& t : printed) out << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
    return out.join(QStringLiteral("、"));
}

}  // namespace

// Returns the first problem found, or an empty string when the swap may go on. It also changes c:
// the negative receipt's row ID is filled in and its number trimmed, so callers should go on with
// the same object.
QString CheckSwapCommit(Db& db, SwapCommit& c) {
    if (c.pages.count() == 0) return QStringLiteral("没有新票据");
    // The comparison is exact: an old receipt of 300.00 accepts pages of 100.00 and 200.00, but
    // not 100.00 and 199.99.
    if (c.pages.totalAmount() != c.old.amount) return QStringLiteral("所换票据金额合计不等于原票据金额，请核对");
    if (const QString problem = SwapAmountCheck(c.old.lines, c.pages); !problem.isEmpty()) return problem;
    // Numbers are checked only without printing; otherwise the print supplies them.
    if (c.noPrint) {
        for (int i = 1; i <= c.pages.count(); ++i) {
            const SwapPage& p = c.pages.page(i);
            const ExchangeType& type = c.pageTypes.at(size_t(i - 1));
            const QString incomplete = QStringLiteral("第%1份票据的编号不完整，请核对").arg(i);
            // This comes before the type is looked at, so even a page whose number is still to be
            // generated must hold some text in both fields.
            if (p.book.isEmpty() || p.number.trimmed().isEmpty()) return incomplete;
            if (type.cls == ExchangeTypeClass::GeneratedLayout) {
                if (type.code.isEmpty()) return QStringLiteral("该票据格式没有票据类别编号，不能生成票据编号");
                // There is no free row to look for yet; SaveSwap creates the number.
                continue;
            }
            // A layout on managed books takes its number in the layout print screen.
            if (type.cls == ExchangeTypeClass::ManagedLayout || p.book == kSwapGenerated) return incomplete;
            const qint64 id = SwapFreeRow(db, p.book, p.number.trimmed());
            if (id <= 0) return SwapTakenText(p.book, p.number);
        }
        if (c.redLetter) {
            if (c.red.number.trimmed().isEmpty()) return QStringLiteral("请选择负票编票据号");
            for (const SwapPage& p : c.pages.pages)
                if (p.book == c.red.book && p.number == c.red.number) return QStringLiteral("负票票据与新票据重复，请核对");
            const qint64 id = SwapFreeRow(db, c.red.book, c.red.number.trimmed());
            // A row ID chosen earlier must still be the row that book and number lead to. An ID of
            // 0 means none is known yet, and the row found is taken.
            if (id <= 0 || (c.red.id > 0 && c.red.id != id)) return SwapTakenText(c.red.book, c.red.number);
            c.red.id = id;
            c.red.number = c.red.number.trimmed();
        }
    }
    // Applies with and without printing. For a printed swap it is the last test before the first
    // form is issued.
    if (!SwapStillOpen(db, c.old))
        return QStringLiteral("票据%1（票据簿%2）已被其他工作站换票、作废或退票，请重新检索。").arg(c.old.number, c.old.book);
    return {};
}

// Expects one target per page, in page order. Database errors come back as a message in the
// outcome; other exceptions, such as the one at() throws for too few targets, pass through to the
// caller.
ExchangeOutcome SaveSwap(Db& db, const SwapCommit& c, const std::vector<ExchangeTarget>& targets,
                         const std::optional<ExchangeTarget>& red) {
    ExchangeOutcome out;
    try {
        Transaction t(db);
        if (c.redLetter && red) {
            // The negative receipt repeats the old payer's details with negated lines, and its
            // refund reason names the old book and number.
            const std::vector<ExchangeInvoiceLine> lines = NegatedLines(c.old.lines, c.settings);
            ledger::ExchangeIssue issue =
                SwapIssue(c, c.old.payer, c.old.taxNo, c.old.address, c.old.account, lines, red->printed);
            issue.refundReason = QStringLiteral("红冲 ") + c.old.book + u' ' + c.old.number;
            SwapWrite(db, c, *red, issue, lines);
        }
        for (int i = 1; i <= c.pages.count(); ++i) {
            const SwapPage& p = c.pages.page(i);
            ExchangeTarget target = targets.at(size_t(i - 1));
            const ExchangeType& type = c.pageTypes.at(size_t(i - 1));
            // The number is made inside the transaction, so it belongs to the same all-or-nothing
            // save as the receipt that uses it. Printed targets keep the number they were printed
            // with.
            if (!target.printed && type.cls == ExchangeTypeClass::GeneratedLayout) {
                const ledger::NewNumber g = ledger::CreateGeneratedNumber(db, c.actor, type.code);
                target = {type.code, g.number, g.id, false};
            }
            const std::vector<ExchangeInvoiceLine> lines = SwapInvoiceLines(p);
            SwapWrite(db, c, target, SwapIssue(c, p.payer, p.taxNo, p.address, p.account, lines, target.printed), lines);
            // Points the new receipt back to the old one; the old receipt gets its own mark after
            // the loop.
            ledger::ExchangeMark mark;
            mark.被换票入库单编号 = c.old.book;
            mark.被换票票据编号 = c.old.number;
            ledger::MarkExchanged(db, c.actor, {target.id, target.book, target.number}, mark);
        }
        // The old receipt is marked in one of two ways: with the negative receipt's book and
        // number, or, without one, with today's date.
        ledger::SwapMark mark;
        if (c.redLetter && red) {
            mark.redBook = red->book;
            mark.redNumber = red->number;
        } else {
            mark.date = c.actor.todayText();
        }
        ledger::MarkSwapped(db, c.actor, {c.old.id, c.old.book, c.old.number}, mark);
        t.commit();
        out.ok = true;
        out.message = QStringLiteral("更换票据完成");
    } catch (const DbError& e) {
        out = {};
        // Ledger and concurrency errors already explain themselves to the clerk, so their text
        // leads; other database errors get an introduction first.
        out.message = dynamic_cast<const ledger::LedgerError*>(&e) || dynamic_cast<const ConcurrencyError*>(&e)
                          ? e.text() + QStringLiteral("\n本次调换没有写入任何数据。")
                          : QStringLiteral("票据调换保存失败，没有写入任何数据：") + e.text();
    }
    return out;
}

// Works on a copy with noPrint off, so the caller's commit stays unchanged. The print callback
// runs before SaveSwap opens its transaction.
ExchangeOutcome RunPrintedSwap(Db& db, const SwapCommit& commit, const SwapPrinter& print) {
    SwapCommit c = commit;
    c.noPrint = false;
    if (const QString problem = CheckSwapCommit(db, c); !problem.isEmpty()) return {false, problem, {}, {}};
    std::vector<ExchangeTarget> printed;
    // Ends the swap after a failure and voids what has been issued so far. It sees the live
    // printed list: if page 3 fails after a negative and two pages, three receipts are voided.
    auto abandon = [&](const QString& reason) {
        QStringList failed;
        for (const ExchangeTarget& t : printed) {
            bool voided = false;
            try {
                // Each receipt is voided in its own transaction, so one failure does not keep the
                // others from being voided. A failed one is listed by name in the message.
                Transaction tx(db);
                ledger::VoidUnfinishedExchange(db, c.actor, {t.id, t.book, t.number});
                tx.commit();
                voided = true;
            } catch (const DbError&) {
            }
            if (!voided) failed << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
        }
        ExchangeOutcome out;
        out.message = reason + QStringLiteral("\n本次票据调换没有完成，原票据没有作调换处理。");
        if (printed.empty()) {
            out.message += QStringLiteral("\n请核对后重新调换。");
        } else {
            out.message += QStringLiteral("\n已开具的票据（") + SwapTargetsText(printed) +
                           QStringLiteral("）已在本系统中作废，请在税控开票系统中也将其作废，然后重新调换。");
            if (!failed.isEmpty())
                out.message += QStringLiteral("\n以下票据未能在本系统中作废，请在票据查询中作废：") + failed.join(QStringLiteral("、"));
        }
        return out;
    };
    std::optional<ExchangeTarget> red;
    if (c.redLetter) {
        SwapPrintJob job;
        job.negative = true;
        job.caption = QStringLiteral("票据调换负发票打印");
        job.type = c.oldType;
        job.lines = NegatedLines(c.old.lines, c.settings);
        job.header = {c.old.payer, c.old.taxNo, c.old.address, c.old.account, QString(), c.old.method};
        const std::optional<PrintResult> r = print(job);
        // A result without book or number counts as not issued, the same as no result.
        if (!r || r->book.isEmpty() || r->number.isEmpty()) return abandon(QStringLiteral("原票据的负票没有开具。"));
        red = ExchangeTarget{r->book, r->number, r->receiptId, true};
        // Recorded right after its print, so that a failure on any later page voids this receipt
        // as well.
        printed.push_back(*red);
    }
    std::vector<ExchangeTarget> targets;
    for (int i = 1; i <= c.pages.count(); ++i) {
        const SwapPage& p = c.pages.page(i);
        SwapPrintJob job;
        job.page = i;
        job.caption = QStringLiteral("票据调换新发票打印");
        job.type = c.pageTypes.at(size_t(i - 1));
        job.lines = SwapInvoiceLines(p);
        // The payer details come from the page, but the payment method stays that of the old
        // receipt.
        job.header = {p.payer, p.taxNo, p.address, p.account, p.remark, c.old.method};
        const std::optional<PrintResult> r = print(job);
        if (!r || r->book.isEmpty() || r->number.isEmpty())
            return abandon(QStringLiteral("第%1份新票据没有开具。").arg(i));
        targets.push_back({r->book, r->number, r->receiptId, true});
        printed.push_back(targets.back());
    }
    const ExchangeOutcome saved = SaveSwap(db, c, targets, red);
    // The forms are already issued at this point, so a failed save goes through the same voiding,
    // with the save's message as the reason.
    if (!saved.ok) return abandon(saved.message);
    return saved;
}
