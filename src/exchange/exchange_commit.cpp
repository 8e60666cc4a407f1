/*
 * Checks, prints and saves the exchange of old receipts for one new receipt, with negative
 * receipts for red-letter entries. CheckExchangeCommit refuses a bad request and fills in row ids
 * in the caller's ExchangeCommit; SaveExchange then writes the negatives, the new receipt and the
 * marks on the old ones in one transaction. RunPrintedExchange puts both around the printer:
 * check, print the negatives, print the new receipt, save. As printing comes before saving, a
 * later failure goes to AbandonPrintedExchange, which tries to void what was printed, unless the
 * outcome of the commit is unknown.
 */
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "exchange/receipt_exchange.h"
#include "ledger/exchange.h"
#include "ledger/states.h"
#include <QSqlQuery>
#include <set>

// The free row of a book and number (not issued, voided or written off); 0 when there is none.
qint64 ExchangeFreeRow(Db& db, const QString& book, const QString& number) {
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND ") +
                         ledger::states::FreeReceiptNumber(),
                     {book, number})
        .toLongLong();
}

// Empty text means no objection. A row that does not exist also gives empty text, so this is no
// proof that the receipt is there; CommitStillOpen tests that.
QString ExchangeUncollectedText(Db& db, qint64 id, const QString& book, const QString& number) {
    if (!db.exists(QStringLiteral("SELECT 1 FROM 票据 t WHERE t.ID = ? AND ") + ledger::states::UncollectedReceipt(QStringLiteral("t")),
                   {id}))
        return {};
    return QStringLiteral("票据%1（票据簿%2）开出后尚未收款，不能换票，请先收款。").arg(number, book);
}

// Empty when the receipt cannot be read, so CommitIssue may still end up with a blank office.
QString ExchangeOfficeOf(Db& db, qint64 id, const QString& book, const QString& number) {
    const std::optional<ledger::Receipt> r = ledger::ReadReceipt(db, {id, book, number});
    return r ? ledger::OfficeOfReceipt(db, *r) : QString();
}

// A receipt that ReadReceipt does not return counts as not closed. CheckExchangeCommit still looks
// for the row itself further down, in CommitStillOpen.
bool ExchangeDateClosed(Db& db, const QString& deptCode, const QString& date, qint64 id, const QString& book,
                        const QString& number) {
    const std::optional<ledger::Receipt> r = ledger::ReadReceipt(db, {id, book, number});
    return r && ledger::ReceiptDateClosed(db, ExchangePeriods(deptCode).dates, date, *r);
}

QString ExchangeClosedText(const QString& date) { return QStringLiteral("换票日期 %1 已封帐，不能换票！").arg(date); }

QString ExchangeTakenText(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）不是该票据簿中未使用的票据（可能已被其他工作站使用或已作废），请重新选择。")
        .arg(number, book);
}

std::vector<ledger::ReceiptLineRow> ExchangeLineRows(const std::vector<ExchangeInvoiceLine>& lines) {
    return ReceiptLineRowsOf(ExchangeLinesResult(lines).lines);
}

ledger::ExchangeIssue ExchangeIssueOf(const ExchangeReceiptFields& f, const std::vector<ExchangeInvoiceLine>& lines) {
    ledger::ExchangeIssue x;
    ledger::ReceiptIssue& h = x.issue;
    const QString date = f.date.toString(QStringLiteral("yyyy-MM-dd"));
    // Issue and collection get the same day, and issuer and payee the same user: the receipt is
    // written with its collection already filled in.
    h.issueDate = date;
    h.collectDate = date;
    h.issuer = f.actor.userName;
    h.payee = f.actor.userName;
    h.method = f.method;
    h.payer = f.payer;
    h.taxNo = f.taxNo;
    h.address = f.address;
    h.account = f.account;
    h.office = f.office;
    h.noPrint = f.noPrint;
    h.printed = f.printed;
    // The header totals are summed from the lines, so the two cannot be given separately: lines of
    // 100 and 50 with tax 6 and 3 make amount 150 and tax 9.
    Money total, tax;
    for (const ExchangeInvoiceLine& l : lines) {
        total += l.金额;
        tax += l.税额;
    }
    h.amount = total;
    h.tax = tax;
    x.zhId = f.zhId;
    x.djId = f.djId;
    x.cwId = f.cwId;
    x.contract = f.contract;
    return x;
}

// Writes the header, then its lines under the same key. It opens no transaction itself; the caller
// must hold one, or a failure in WriteLines could leave a header without lines.
void WriteExchangeReceipt(Db& db, const ledger::Actor& actor, const ExchangeTarget& t, const ledger::ExchangeIssue& issue,
                          const std::vector<ExchangeInvoiceLine>& lines) {
    const ledger::ReceiptKey key{t.id, t.book, t.number};
    ledger::IssueExchangeReceipt(db, actor, key, t.printed, issue, ExchangePeriods(actor.deptCode));
    ledger::WriteLines(db, actor, key, ExchangeLineRows(lines), false);
}

// Used when the commit's result is unknown. It lists the printed receipts and voids none, because
// the exchange may in fact be saved; the user has to look first.
QString PrintedSaveUnknownText(const QString& unknown, const std::vector<ExchangeTarget>& printed) {
    QStringList issued;
    for (const ExchangeTarget& t : printed) issued << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
    return unknown + QStringLiteral("\n本次已开具的发票：") + issued.join(QStringLiteral("、")) +
           QStringLiteral("。确实没有保存时，请在票据查询中将其作废，并在税控开票系统中也作废，然后重做。");
}

// Voids each printed receipt in a transaction of its own, so that one that fails does not undo
// those already voided. The reason given by the caller opens the message, and failures are listed
// by book and number for voiding by hand. With nothing printed, the message just asks for a new
// attempt.
QString AbandonPrintedExchange(Db& db, const ledger::Actor& actor, const std::vector<ExchangeTarget>& printed,
                               const QString& reason) {
    QStringList failed, issued;
    for (const ExchangeTarget& t : printed) {
        issued << QStringLiteral("票据簿%1 票据编号%2").arg(t.book, t.number);
        // Set after the commit, so a void whose commit throws is also listed as failed.
        bool voided = false;
        try {
            Transaction tx(db);
            ledger::VoidUnfinishedExchange(db, actor, {t.id, t.book, t.number});
            tx.commit();
            voided = true;
        } catch (const DbError&) {
        }
        if (!voided) failed << issued.last();
    }
    QString message = reason + QStringLiteral("\n本次换票没有完成，原票据没有作换票处理。");
    if (printed.empty()) {
        message += QStringLiteral("\n请核对后重新换票。");
    } else {
        message += QStringLiteral("\n已开具的发票（") + issued.join(QStringLiteral("、")) +
                   QStringLiteral("）已在本系统中作废，请在税控开票系统中也将其作废，然后重新换票。");
        if (!failed.isEmpty())
            message += QStringLiteral("\n以下发票未能在本系统中作废，请在票据查询中作废：") + failed.join(QStringLiteral("、"));
    }
    return message;
}

namespace {
// Id, book and number must all still match the row that was found earlier. Both exchange columns
// are tested because SaveExchange leaves 内换日期 unset for a red-letter entry and sets 对应调换票据入库单 for
// every entry; testing the date alone would let a red-letter receipt be exchanged twice.
bool CommitStillOpen(Db& db, const FoundReceipt& r) {
    return db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? "
                                    "AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 退票日期 IS NULL "
                                    "AND 内换日期 IS NULL AND 对应调换票据入库单 IS NULL"),
                     {r.id, r.book, r.number});
}

// The receipt an exchange writes: the payer, keys and office of `from`, the totals of the lines.
ledger::ExchangeIssue CommitIssue(Db& db, const ExchangeCommit& c, const FoundReceipt& keys, const QString& payer,
                                  const QString& taxNo, const QString& address, const QString& account,
                                  const std::vector<ExchangeInvoiceLine>& lines) {
    ExchangeReceiptFields f;
    f.date = c.date;
    f.actor = c.actor;
    f.method = c.header.method;
    f.noPrint = c.noPrint;
    f.printed = !c.noPrint;
    f.payer = payer;
    f.taxNo = taxNo;
    f.address = address;
    f.account = account;
    f.zhId = keys.zhId;
    f.djId = keys.djId;
    f.cwId = keys.cwId;
    f.contract = keys.contract;
    // A blank office on the found receipt is looked up through the ledger; one that is present is
    // passed on unchanged.
    f.office = keys.office.trimmed().isEmpty() ? ExchangeOfficeOf(db, keys.id, keys.book, keys.number) : keys.office;
    return ExchangeIssueOf(f, lines);
}

void CommitWrite(Db& db, const ExchangeCommit& c, const ExchangeTarget& t, const ledger::ExchangeIssue& issue,
                 const std::vector<ExchangeInvoiceLine>& lines) {
    WriteExchangeReceipt(db, c.actor, t, issue, lines);
}
}  // namespace

// Returns the first problem, with the index of the entry concerned where there is one; an empty
// message means the exchange may go on. For an unprinted exchange it also changes `c`, trimming
// the new number and storing the ids of the free rows, so the same `c` must be handed to
// SaveExchange.
ExchangeCheck CheckExchangeCommit(Db& db, ExchangeCommit& c) {
    if (c.entries.empty() || c.lines.empty()) return {QStringLiteral("换票列表中没有票据")};
    if (const QString problem = ExchangeSettingsProblem(c.lines); !problem.isEmpty()) return {problem};
    // The exchange's date, on which the new receipt is issued and every old one marked: closed
    // for the department, or in a closed month of a receipt's office, nothing is printed.
    const QString date = c.date.toString(QStringLiteral("yyyy-MM-dd"));
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const FoundReceipt& r = c.entries[i].receipt;
        if (ExchangeDateClosed(db, c.actor.deptCode, date, r.id, r.book, r.number)) return {ExchangeClosedText(date), int(i)};
    }
    // A printed exchange skips this block: its books and numbers are not known until the printer
    // returns them.
    if (c.noPrint) {
        ExchangeTarget& t = c.newReceipt;
        // The number of a generated layout is created within SaveExchange, so the book is all that
        // is needed here.
        if (c.newType.cls == ExchangeTypeClass::GeneratedLayout) {
            if (t.book.isEmpty()) return {QStringLiteral("该票据格式没有票据类别编号，不能生成票据编号")};
        } else {
            if (t.number.trimmed().isEmpty()) return {QStringLiteral("请输入新发票的编号")};
            if (t.book.isEmpty()) return {QStringLiteral("请选择入库单")};
            const qint64 id = ExchangeFreeRow(db, t.book, t.number.trimmed());
            // An id chosen earlier must still be the free row of that number: 41 chosen and 57
            // found is refused. With no id chosen yet (0), the row found is taken.
            if (id <= 0 || (t.id > 0 && t.id != id)) return {ExchangeTakenText(t.book, t.number)};
            t.number = t.number.trimmed();
            t.id = id;
        }
        // Keyed by book and number together: two books may each supply a 001, but an equal pair
        // met again stops the check at the second entry.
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
            const qint64 id = ExchangeFreeRow(db, e.negBook, e.negNumber.trimmed());
            if (id <= 0 || (e.negId > 0 && e.negId != id)) return {ExchangeTakenText(e.negBook, e.negNumber), int(i)};
            e.negId = id;
        }
    }
    // This and the next test apply to printed exchanges too, and there they run before any paper
    // is used. All entries pass this one first, so an uncollected second receipt is reported ahead
    // of a first one that another workstation has changed.
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const FoundReceipt& r = c.entries[i].receipt;
        if (const QString unpaid = ExchangeUncollectedText(db, r.id, r.book, r.number); !unpaid.isEmpty())
            return {unpaid, int(i)};
    }
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (!CommitStillOpen(db, c.entries[i].receipt))
            return {QStringLiteral("票据%1（票据簿%2）已被其他工作站换票、作废或退票，请重新检索。")
                        .arg(c.entries[i].receipt.number, c.entries[i].receipt.book),
                    int(i)};
    return {};
}

// The closing rules shared by the early date check and by the ledger calls that write or mark
// receipts, so that both judge a date alike. A change here affects all of them.
ledger::ClosedPeriods ExchangePeriods(const QString& deptCode) {
    return {ledger::PeriodTest::NotTested(QStringLiteral("an exchange writes receipts, which have no receivable month")),
            ledger::PeriodTest::DeptDateOrReceiptOffice(deptCode)};
}

// Writes one negative receipt and commits it at once, apart from SaveExchange; it therefore stays
// in the ledger even if the exchange is not saved afterwards. A database error comes back as the
// message, with `ok` unset.
NegativeReceiptOutcome NumberNegativeReceipt(Db& db, const ledger::Actor& actor, const ExchangeEntry& entry,
                                             const QDate& date, const ExchangeHeader& header) {
    NegativeReceiptOutcome out;
    if (entry.negBook.trimmed().isEmpty()) {
        out.message = QStringLiteral("请先选择票据%1的负票入库单。").arg(entry.receipt.number);
        return out;
    }
    try {
        Transaction t(db);
        const ledger::NewNumber n = ledger::WriteDirectNegativeReceipt(
            db, actor,
            {entry.negBook.trimmed(), entry.receipt.book, entry.receipt.number, entry.total,
             date.toString(QStringLiteral("yyyy-MM-dd")), header.payer, header.method},
            ExchangePeriods(actor.deptCode));
        t.commit();
        out.ok = true;
        out.number = n.number;
        out.id = n.id;
    } catch (const DbError& e) {
        out = {};
        out.message = e.text();
    }
    return out;
}

// Each pair in `negatives` joins an index into c.entries with the negative receipt for that entry.
// The loop follows these pairs and not the redLetter flags, so the caller must pass one for each
// red-letter entry. There must be at least one entry, as the first is read without a test;
// CheckExchangeCommit ensures that.
ExchangeOutcome SaveExchange(Db& db, const ExchangeCommit& c,
                             const std::vector<std::pair<size_t, ExchangeTarget>>& negatives) {
    ExchangeOutcome out;
    try {
        Transaction t(db);
        ExchangeTarget target = c.newReceipt;
        // Created inside the transaction, so the number belongs to the same unit of work as the
        // receipt that uses it. `c` is const, hence the local copy that the rest of the function
        // reads.
        if (c.noPrint && c.newType.cls == ExchangeTypeClass::GeneratedLayout) {
            const ledger::NewNumber g = ledger::CreateGeneratedNumber(db, c.actor, c.newReceipt.book);
            target = {c.newReceipt.book, g.number, g.id, false};
        }
        for (const auto& [entry, negative] : negatives) {
            const ExchangeEntry& e = c.entries.at(entry);
            const FoundReceipt& old = e.receipt;
            const std::vector<ExchangeInvoiceLine> lines = NegatedLines(e.lines, c.settings);
            // A negative receipt keeps the payer details of the receipt it reverses, while the new
            // receipt takes those of the header. The refund reason names the old one: book A01,
            // number 000123 gives "红冲 A01 000123".
            ledger::ExchangeIssue issue = CommitIssue(db, c, old, old.payer, old.taxNo, old.address, old.account, lines);
            issue.refundReason = QStringLiteral("红冲 ") + old.book + u' ' + old.number;
            CommitWrite(db, c, negative, issue, lines);
        }
        // The first old receipt gives the new one its household, parking space, contract and office.
        CommitWrite(db, c, target,
                    CommitIssue(db, c, c.entries.front().receipt, c.header.payer, c.header.taxNo, c.header.address,
                                c.header.account, c.lines),
                    c.lines);
        const QString date = c.date.toString(QStringLiteral("yyyy-MM-dd"));
        for (const ExchangeEntry& e : c.entries) {
            ledger::ExchangeMark mark;
            // An entry without red letter is closed by the exchange itself and gets the exchange
            // date and new number. A red-letter one is offset by its negative receipt and gets
            // just the reference to the new receipt set below.
            if (!e.redLetter) {
                mark.内换日期 = date;
                mark.内换票据编号 = target.number;
            }
            mark.对应调换票据入库单 = target.book;
            mark.对应调换票据编号 = target.number;
            mark.on = date;
            ledger::MarkExchanged(db, c.actor, {e.receipt.id, e.receipt.book, e.receipt.number}, mark,
                                  ExchangePeriods(c.actor.deptCode));
        }
        t.commit();
        out.ok = true;
        out.book = target.book;
        out.number = target.number;
        out.message = QStringLiteral("换票处理完成：新票据 票据簿%1 票据编号%2").arg(target.book, target.number);
    } catch (const DbError& e) {
        out = {};
        // Kept apart from a plain failure because RunPrintedExchange voids the printed receipts
        // after a failure, which would be wrong if the commit had gone through after all.
        out.unknown = dynamic_cast<const CommitUnknownError*>(&e) != nullptr;
        out.message = dynamic_cast<const ledger::LedgerError*>(&e) || dynamic_cast<const ConcurrencyError*>(&e)
                          ? e.text() + QStringLiteral("\n本次换票没有写入任何数据。")
                          : SaveFailedText(QStringLiteral("换票保存失败，没有写入任何数据："), e);
    }
    return out;
}

// Works on its own copy with noPrint cleared, so the caller's commit stays as it was. The check
// comes before the first print job, so a refusal there leaves no receipt to void.
ExchangeOutcome RunPrintedExchange(Db& db, const ExchangeCommit& commit, const ExchangePrinter& print) {
    ExchangeCommit c = commit;
    c.noPrint = false;
    if (const ExchangeCheck check = CheckExchangeCommit(db, c); !check.message.isEmpty()) return {false, check.message, {}, {}};
    std::vector<ExchangeTarget> printed;
    // Holds `printed` by reference and so covers what has been issued up to the call: if the third
    // job fails, the first two are voided.
    auto abandon = [&](const QString& reason) {
        ExchangeOutcome out;
        out.message = AbandonPrintedExchange(db, c.actor, printed, reason);
        return out;
    };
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
        // No result, or one without book or number, counts as not issued and ends the whole
        // exchange.
        if (!r || r->book.isEmpty() || r->number.isEmpty())
            return abandon(QStringLiteral("票据%1（票据簿%2）的负票没有开具。").arg(e.receipt.number, e.receipt.book));
        const ExchangeTarget t{r->book, r->number, r->receiptId, true};
        printed.push_back(t);
        negatives.push_back({i, t});
    }
    // The new receipt is printed after all the negatives; if it fails, they are all abandoned.
    ExchangePrintJob job;
    job.caption = QStringLiteral("换票新发票打印");
    job.lines = c.lines;
    const std::optional<PrintResult> r = print(job);
    if (!r || r->book.isEmpty() || r->number.isEmpty()) return abandon(QStringLiteral("新票据没有开具。"));
    // The printer's book, number and id replace whatever the request held. The receipt joins
    // `printed` before the save, so that a failed save voids it as well.
    c.newReceipt = {r->book, r->number, r->receiptId, true};
    printed.push_back(c.newReceipt);
    ExchangeOutcome saved = SaveExchange(db, c, negatives);
    // An unknown result leaves the printed receipts alone and tells the user what to look up; a
    // definite failure voids them.
    if (saved.unknown) saved.message = PrintedSaveUnknownText(saved.message, printed);
    else if (!saved.ok) return abandon(saved.message);
    return saved;
}
