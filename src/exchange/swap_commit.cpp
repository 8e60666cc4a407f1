/*
 * Checks a swap, prints its receipts in print mode and writes the result to the ledger.
 * RunPrintedSwap calls CheckSwapCommit, prints the red-letter invoice and then the pages, and
 * hands the issued rows to SaveSwap. The pages, their types and their targets are matched by
 * position, so the three lists must keep the same order and length. Once printing has begun, a
 * failure abandons what was printed so far, except when the outcome of the save is unknown.
 */
#include "common/db.h"
#include "common/values.h"
#include "ledger/swap.h"
#include "exchange/swap_exchange.h"
#include <QSqlQuery>

namespace {

const QString kSwapGenerated = QStringLiteral("<自动生成>");

// Asks the database again instead of relying on the loaded copy, which may be out of date if
// another workstation has voided, returned or swapped the receipt in the meantime.
bool SwapStillOpen(Db& db, const SwapOldReceipt& r) {
    return db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL "
                                    "AND 退票日期 IS NULL AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL "
                                    "AND 对应调换票据编号 IS NULL"),
                     {r.id});
}

// A receipt of the swap: the old receipt's keys and payment method, the exchange date, the
// clerk as issuer and payee, the totals of its lines.
ledger::ExchangeIssue SwapIssue(Db& db, const SwapCommit& c, const QString& payer, const QString& taxNo, const QString& address,
                                const QString& account, const std::vector<ExchangeInvoiceLine>& lines, bool printed) {
    ExchangeReceiptFields f;
    f.date = c.date;
    f.actor = c.actor;
    f.method = c.old.method;
    f.noPrint = c.noPrint;
    f.printed = printed;
    f.payer = payer;
    f.taxNo = taxNo;
    f.address = address;
    f.account = account;
    f.zhId = c.old.zhId;
    f.djId = c.old.djId;
    f.cwId = c.old.cwId;
    f.contract = c.old.contract;
    // The office stored on the old receipt wins; only a blank one is looked up.
    f.office = c.old.office.trimmed().isEmpty() ? ExchangeOfficeOf(db, c.old.id, c.old.book, c.old.number) : c.old.office;
    return ExchangeIssueOf(f, lines);
}

}  // namespace

// Returns the first problem found. The commit is passed by reference because a red-letter number
// that passes is written back trimmed, together with the id of its free row.
QString CheckSwapCommit(Db& db, SwapCommit& c) {
    if (c.pages.count() == 0) return QStringLiteral("没有新票据");
    // This total also covers what the item check does not look at. With old item A at 100 and new
    // items A at 100 and B at 20, A matches, but 120 against 100 stops the swap here.
    if (c.pages.totalAmount() != c.old.amount) return QStringLiteral("所换票据金额合计不等于原票据金额，请核对");
    // Equal totals are not enough: old A 60 and B 40 against new A 50 and B 50 both give 100, and
    // only this check refuses them.
    if (const QString problem = SwapAmountCheck(c.old.lines, c.pages); !problem.isEmpty()) return problem;
    if (c.noPrint) {
        for (int i = 1; i <= c.pages.count(); ++i) {
            const SwapPage& p = c.pages.page(i);
            // Pages count from 1 and the types from 0, hence i - 1; at() throws if a page has no
            // type.
            const ExchangeType& type = c.pageTypes.at(size_t(i - 1));
            const QString incomplete = QStringLiteral("第%1份票据的编号不完整，请核对").arg(i);
            if (p.book.isEmpty() || p.number.trimmed().isEmpty()) return incomplete;
            // There is no row to look up for a generated layout, because SaveSwap creates its
            // number later. It does so from the type code, so the code must be present.
            if (type.cls == ExchangeTypeClass::GeneratedLayout) {
                if (type.code.isEmpty()) return QStringLiteral("该票据格式没有票据类别编号，不能生成票据编号");
                continue;
            }
            // A layout on managed books takes its number in the layout print screen.
            if (type.cls == ExchangeTypeClass::ManagedLayout || p.book == kSwapGenerated) return incomplete;
            const qint64 id = ExchangeFreeRow(db, p.book, p.number.trimmed());
            if (id <= 0) return ExchangeTakenText(p.book, p.number);
        }
        if (c.redLetter) {
            if (c.red.number.trimmed().isEmpty()) return QStringLiteral("请选择负票编票据号");
            // Neither receipt has been written at this point, so the free-row lookup would accept
            // the same number for both; the clash has to be found by comparing them directly.
            for (const SwapPage& p : c.pages.pages)
                if (p.book == c.red.book && p.number == c.red.number) return QStringLiteral("负票票据与新票据重复，请核对");
            const qint64 id = ExchangeFreeRow(db, c.red.book, c.red.number.trimmed());
            // A row id that is already set must be the one the lookup finds. An id of 0 accepts
            // whichever free row belongs to the number.
            if (id <= 0 || (c.red.id > 0 && c.red.id != id)) return ExchangeTakenText(c.red.book, c.red.number);
            c.red.id = id;
            c.red.number = c.red.number.trimmed();
        }
    }
    if (const QString unpaid = ExchangeUncollectedText(db, c.old.id, c.old.book, c.old.number); !unpaid.isEmpty())
        return unpaid;
    // The swap's date, on which the new receipts are issued and the old one closed.
    if (const QString date = c.date.toString(QStringLiteral("yyyy-MM-dd"));
        ExchangeDateClosed(db, c.actor.deptCode, date, c.old.id, c.old.book, c.old.number))
        return ExchangeClosedText(date);
    if (!SwapStillOpen(db, c.old))
        return QStringLiteral("票据%1（票据簿%2）已被其他工作站换票、作废或退票，请重新检索。").arg(c.old.number, c.old.book);
    return {};
}

// Needs one target per page, even for pages numbered here, whose entry is then replaced. Database
// errors are turned into an outcome; other exceptions, such as at() on a short list, pass through
// to the caller.
ExchangeOutcome SaveSwap(Db& db, const SwapCommit& c, const std::vector<ExchangeTarget>& targets,
                         const std::optional<ExchangeTarget>& red) {
    ExchangeOutcome out;
    try {
        Transaction t(db);
        if (c.redLetter && red) {
            const std::vector<ExchangeInvoiceLine> lines = NegatedLines(c.old.lines, c.settings);
            ledger::ExchangeIssue issue =
                SwapIssue(db, c, c.old.payer, c.old.taxNo, c.old.address, c.old.account, lines, red->printed);
            issue.refundReason = QStringLiteral("红冲 ") + c.old.book + u' ' + c.old.number;
            WriteExchangeReceipt(db, c.actor, *red, issue, lines);
        }
        for (int i = 1; i <= c.pages.count(); ++i) {
            const SwapPage& p = c.pages.page(i);
            ExchangeTarget target = targets.at(size_t(i - 1));
            const ExchangeType& type = c.pageTypes.at(size_t(i - 1));
            // A printed page keeps the number the printer returned, even on a generated layout.
            // Otherwise a number is created inside this transaction, and the type code serves as
            // the book.
            if (!target.printed && type.cls == ExchangeTypeClass::GeneratedLayout) {
                const ledger::NewNumber g = ledger::CreateGeneratedNumber(db, c.actor, type.code);
                target = {type.code, g.number, g.id, false};
            }
            const std::vector<ExchangeInvoiceLine> lines = SwapInvoiceLines(p);
            WriteExchangeReceipt(db, c.actor, target, SwapIssue(db, c, p.payer, p.taxNo, p.address, p.account, lines, target.printed), lines);
            ledger::ExchangeMark mark;
            mark.被换票入库单编号 = c.old.book;
            mark.被换票票据编号 = c.old.number;
            ledger::MarkExchanged(db, c.actor, {target.id, target.book, target.number}, mark, ExchangePeriods(c.actor.deptCode));
        }
        ledger::SwapMark mark;
        // With a red-letter invoice the old receipt is closed by naming that invoice; without one
        // it gets the actor's current day. The swap's own date is recorded in both cases.
        if (c.redLetter && red) {
            mark.redBook = red->book;
            mark.redNumber = red->number;
        } else {
            mark.date = c.actor.todayText();
        }
        mark.on = c.date.toString(QStringLiteral("yyyy-MM-dd"));
        ledger::MarkSwapped(db, c.actor, {c.old.id, c.old.book, c.old.number}, mark, ExchangePeriods(c.actor.deptCode));
        t.commit();
        out.ok = true;
        out.message = QStringLiteral("更换票据完成");
    } catch (const DbError& e) {
        out = {};
        // Tells the caller that the commit may have gone through, so a false ok alone does not
        // prove that nothing was stored.
        out.unknown = dynamic_cast<const CommitUnknownError*>(&e) != nullptr;
        out.message = dynamic_cast<const ledger::LedgerError*>(&e) || dynamic_cast<const ConcurrencyError*>(&e)
                          ? e.text() + QStringLiteral("\n本次调换没有写入任何数据。")
                          : SaveFailedText(QStringLiteral("票据调换保存失败，没有写入任何数据："), e);
    }
    return out;
}

ExchangeOutcome RunPrintedSwap(Db& db, const SwapCommit& commit, const SwapPrinter& print) {
    // Works on a copy, so the caller's commit stays unchanged. With noPrint off, the check skips
    // the book and number tests, since the printer supplies both.
    SwapCommit c = commit;
    c.noPrint = false;
    if (const QString problem = CheckSwapCommit(db, c); !problem.isEmpty()) return {false, problem, {}, {}};
    std::vector<ExchangeTarget> printed;
    // Captures the list by reference and so sees everything printed up to the moment of the call.
    // If page 3 fails after a red-letter invoice, that invoice and pages 1 and 2 are abandoned.
    auto abandon = [&](const QString& reason) {
        ExchangeOutcome out;
        out.message = AbandonPrintedExchange(db, c.actor, printed, reason);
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
        // A result lacking its book or its number counts as not issued, just like no result at
        // all.
        if (!r || r->book.isEmpty() || r->number.isEmpty()) return abandon(QStringLiteral("原票据的负票没有开具。"));
        red = ExchangeTarget{r->book, r->number, r->receiptId, true};
        // The invoice joins the list to abandon but not the targets, which must line up with the
        // pages.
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
        // The payment method is the old receipt's, not the page's, which matches what SwapIssue
        // stores.
        job.header = {p.payer, p.taxNo, p.address, p.account, p.remark, c.old.method};
        const std::optional<PrintResult> r = print(job);
        if (!r || r->book.isEmpty() || r->number.isEmpty())
            return abandon(QStringLiteral("第%1份新票据没有开具。").arg(i));
        targets.push_back({r->book, r->number, r->receiptId, true});
        printed.push_back(targets.back());
    }
    ExchangeOutcome saved = SaveSwap(db, c, targets, red);
    // Tested before ok, which is false here as well: abandoning would void receipts the ledger may
    // already hold.
    if (saved.unknown) saved.message = PrintedSaveUnknownText(saved.message, printed);
    else if (!saved.ok) return abandon(saved.message);
    return saved;
}
