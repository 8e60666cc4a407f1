/*
 * Checks a cashier's collection and turns it into one ledger posting. Collect handles requests
 * that need no printing: it runs CheckCollection, makes a number for a generated layout, and
 * posts. SaveAfterPrint takes over once a print screen has returned a book and number, and
 * SaveOtherItemsReceipt saves a receipt that pays no receivables. The three meet in CollectPost,
 * which builds header, lines, postings and payment from the request and calls ledger::IssueAndPost
 * inside the caller's transaction. A refusal by the ledger arrives as an exception and is reworded
 * for the cashier.
 */
#include "receipts/receipts.h"
#include "ledger/states.h"
#include "common/clock.h"
#include "ledger/left_values.h"
#include "ledger/receipts.h"
#include "ledger/withholding.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/values.h"
#include <QSet>
#include <QSqlQuery>
#include <map>
#include <algorithm>

namespace {

// A column and key of the parking link "DJ_ID=<key>" / "CW_ID=<key>"; the column comes
// from this fixed list, never from the text itself.
bool CollectParseParkingLink(const QString& link, QString& column, qint64& key) {
    // The part before the first equals sign is the column and the whole rest is the key, so "dj_id
    // = 42" gives DJ_ID and 42, while "DJ_ID=4=2" fails because "4=2" is not a number. key can be
    // overwritten even when the parse fails, so callers must test the return value before using
    // it.
    const QString col = link.section(u'=', 0, 0).trimmed().toUpper();
    bool ok = false;
    key = link.section(u'=', 1).trimmed().toLongLong(&ok);
    if (!ok || key <= 0) return false;
    if (col == QLatin1String("DJ_ID")) column = QStringLiteral("DJ_ID");
    else if (col == QLatin1String("CW_ID")) column = QStringLiteral("CW_ID");
    else return false;
    return true;
}

// An empty return means the link is usable. A household needs a positive zhId and a parking link
// must parse; other kinds pass untested. col and key are discarded here, and CollectIssueOf parses
// the same text again when it fills the receipt.
QString CollectLinkRefusal(const PayerLink& link) {
    QString col;
    qint64 key = 0;
    if (link.kind == PayerLink::Kind::Household && link.zhId <= 0) return QStringLiteral("请确定缴费的业主");
    if (link.kind == PayerLink::Kind::Parking && !CollectParseParkingLink(link.parkingLink, col, key))
        return QStringLiteral("请确定缴费的车主或车位产权人");
    return {};
}

// The kind decides where the ids sit: ticked rows for a collection without a receipt, otherwise
// the ids merged into the receivable lines, where one line can stand for several. Order and
// duplicates are kept.
std::vector<qint64> CollectTickedIds(const CollectRequest& req) {
    std::vector<qint64> ids;
    if (req.kind == ReceiptKind::NoRecord) {
        for (const TickedReceivable& t : req.ticked) ids.push_back(t.zjId);
    } else {
        for (const ReceiptLine& l : req.lines.lines)
            if (l.fromReceivables) ids.insert(ids.end(), l.zjIds.begin(), l.zjIds.end());
    }
    return ids;
}

// The receivables among `ids` that are no longer open, or are the bank's to collect: the
// open ones read in one statement.
std::vector<qint64> CollectClosedReceivables(Db& db, const std::vector<qint64>& ids) {
    // The query returns the rows that can still be collected, so a deleted id is reported just
    // like a paid one. With ids 5, 6, 7 and rows 5 and 7 returned, the result is 6.
    QSet<qint64> open;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE ") + KeyListIn(db.dialect(), QStringLiteral("ZJ_ID")) +
                              QStringLiteral(" AND ") + ledger::states::OpenReceivable() + QStringLiteral(" AND ") +
                              ledger::states::OutsideWithholding(),
                          {KeyListValue(db.dialect(), QList<qint64>(ids.begin(), ids.end()))});
    while (q.next()) open.insert(q.value(0).toLongLong());
    std::vector<qint64> closed;
    for (qint64 id : ids)
        if (!open.contains(id)) closed.push_back(id);
    return closed;
}

// The rows refused, in words: those collected or gone, and those still open whose amount
// differs from the one the cashier saw (`seen`, by ZJ_ID), with both amounts.
QString CollectTakenText(Db& db, const std::vector<qint64>& ids, const std::map<qint64, Money>& seen = {}) {
    QStringList taken, changed;
    for (qint64 id : ids) {
        // The open state is selected as a column, not used as a filter, so a collected row still
        // yields its item and amount for the message. The left join keeps a receivable whose item
        // code has no SETUPSFXM row.
        QSqlQuery q = db.exec(QStringLiteral("SELECT s.XM, w.ZJ_CNY, w.ZJ_JE, CASE WHEN ") +
                                  ledger::states::OpenReceivable(QStringLiteral("w")) + QStringLiteral(" AND ") +
                                  ledger::states::OutsideWithholding(QStringLiteral("w")) +
                                  QStringLiteral(" THEN 1 ELSE 0 END "
                                                 "FROM WYZJ w LEFT JOIN SETUPSFXM s ON s.DH = w.ZJ_LX WHERE w.ZJ_ID = ?"),
                              {id});
        if (!q.next()) {
            taken << QString::number(id);
            continue;
        }
        const Money now = Money::FromVariant(q.value(2));
        const auto saw = seen.find(id);
        // A row counts as changed when it is still open and the amount seen differs: seen 100.00
        // and now 120.00 prints both. Everything else goes to the taken list, including rows for
        // which the caller passed no seen amount, as CollectRefusedText does.
        if (q.value(3).toInt() == 1 && saw != seen.end() && saw->second != now)
            changed << QStringLiteral("%1 %2 原金额 %3，现金额 %4")
                           .arg(q.value(0).toString(), q.value(1).toString(), saw->second.toString(), now.toString());
        else
            taken << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), now.toString());
    }
    QStringList parts;
    if (!changed.isEmpty())
        parts << QStringLiteral("以下应收的金额已被其他工作站修改，本次收款未保存，请重新选择业户后再收款：\n") +
                     changed.join(u'\n');
    if (!taken.isEmpty())
        parts << QStringLiteral("以下应收已由其他工作站收款或已不存在，本次收款未保存：\n") + taken.join(u'\n');
    return parts.join(u'\n');
}

// Why the rows cannot be collected: in a bank withholding batch, or taken.
QString CollectRefusedText(Db& db, const std::vector<qint64>& ids) {
    // CollectClosedReceivables reports withheld and paid rows together, so the withheld ones are
    // asked for first to give them their own explanation. If there are some, the text covers those
    // alone.
    if (const QList<ledger::RefusedRow> withheld = ledger::InWithholding(db, ids); !withheld.isEmpty())
        return ledger::WithheldText(withheld, QStringLiteral("收款"));
    return CollectTakenText(db, ids);
}

// Who acts at the cashier: the request's department and user, at its date.
ledger::Actor CollectActor(const CollectRequest& req) {
    // The request supplies the day and the clock the time of day. An invalid request date is
    // passed on as a null QDateTime.
    return ledger::Actor::At(req.userCode, req.userName.trimmed(), req.deptCode,
                             req.today.isValid() ? QDateTime(req.today, Now().time()) : QDateTime());
}

// The cashier tests the department's closed date on the collection (and issue) date; a
// receivable of an old month may be collected.
ledger::ClosedPeriods CollectPeriods(const CollectRequest& req) {
    return {ledger::PeriodTest::NotTested(QStringLiteral("cashier: arrears of any month may be collected")),
            ledger::PeriodTest::DeptDate(req.deptCode)};
}

QString CollectDateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// One posting per receivable of the lines (or of the ticked rows without a receipt), with
// the amount the cashier saw and its share of the line's net income.
std::vector<ledger::Posting> CollectPostingsOf(const CollectRequest& req) {
    std::vector<ledger::Posting> postings;
    // Other items pay no receivables; the empty list leaves the post with its receipt lines alone.
    if (req.otherItems) return postings;
    if (req.kind == ReceiptKind::NoRecord) {
        // Without a receipt line there is no net income to share out, so the share is zero.
        for (const TickedReceivable& t : req.ticked) postings.push_back({t.zjId, t.amount, Money()});
        return postings;
    }
    for (const ReceiptLine& l : req.lines.lines) {
        if (!l.fromReceivables) continue;
        const std::vector<Money> shares = IncomeShares(l);
        // zjIds, amounts and shares run in parallel. An id beyond the end of amounts is posted
        // with a zero seen amount, whereas shares is indexed unchecked, so IncomeShares must
        // return an entry for each id.
        for (size_t i = 0; i < l.zjIds.size(); ++i)
            postings.push_back({l.zjIds[i], i < l.amounts.size() ? l.amounts[i] : Money(), shares[i]});
    }
    return postings;
}

ledger::ReceiptIssue CollectIssueOf(const CollectRequest& req, bool markNoPrint, bool printed) {
    const ReceiptHeader& h = req.header;
    ledger::ReceiptIssue i;
    i.issueDate = CollectDateText(h.issueDate);
    i.issuer = h.issuer;
    // An empty payer is passed as an empty but non-null QString; Qt binds a null QString as SQL
    // NULL, which is a different value.
    i.payer = h.payer.isEmpty() ? QStringLiteral("") : h.payer;
    i.taxNo = h.taxNo;
    i.address = h.address;
    i.account = h.account;
    i.remark = h.remark;
    i.amount = req.lines.total;
    i.tax = req.lines.tax;
    if (!h.officeCode.isEmpty()) i.office = h.officeCode;
    if (h.link.kind == PayerLink::Kind::Household) {
        i.link = {ledger::ReceiptPayer::Kind::Household, h.link.zhId};
    } else if (h.link.kind == PayerLink::Kind::Parking) {
        // "DJ_ID=42" becomes a Registration link with key 42, and "CW_ID=42" an OwnedSpace link. A
        // text that does not parse leaves the link at its default; CollectLinkRefusal is what
        // turns such a request away beforehand.
        QString column;
        qint64 key = 0;
        if (CollectParseParkingLink(h.link.parkingLink, column, key))
            i.link = {column == QLatin1String("DJ_ID") ? ledger::ReceiptPayer::Kind::Registration
                                                       : ledger::ReceiptPayer::Kind::OwnedSpace,
                      key};
    }
    if (markNoPrint) i.noPrint = true;
    i.printed = printed;
    i.preIssue = h.preIssue;
    i.collectDate = CollectDateText(h.collectDate);
    i.payee = h.payee;
    i.method = h.method;
    return i;
}

// The receivables paid: no receipt ("不记录票据信息") pays them; a pre-issue links them only.
ledger::Payment CollectPaymentOf(const CollectRequest& req) {
    ledger::Payment p;
    p.preIssue = req.kind != ReceiptKind::NoRecord && req.header.preIssue;
    // A pre-issue leaves the payment date unset. header.preIssue is ignored for NoRecord, which
    // has no receipt to issue ahead, so that kind does get the collection date.
    if (!p.preIssue) p.date = CollectDateText(req.header.collectDate);
    p.method = req.header.method;
    p.payee = req.userName.trimmed();
    return p;
}

// The issue-and-post of the request on (book, number): issued here or (issue false) by a
// print screen already.
qint64 CollectPost(Db& db, const CollectRequest& req, const QString& book, const QString& number, qint64 id,
                   bool issue, bool markNoPrint, bool printed) {
    ledger::CollectionPost post;
    // For NoRecord the receipt's id, book and number stay at their defaults, even when the request
    // carries a book and number.
    if (req.kind != ReceiptKind::NoRecord) post.receipt = {id, book, number};
    post.issue = issue;
    post.header = CollectIssueOf(req, markNoPrint, printed);
    post.lines = ReceiptLineRowsOf(req.lines.lines);
    post.postings = CollectPostingsOf(req);
    post.payment = CollectPaymentOf(req);
    return ledger::IssueAndPost(db, CollectActor(req), post, CollectPeriods(req));
}

// The refusal of the ledger in the cashier's words.
CollectResult CollectRefused(Db& db, const CollectRequest& req, const ledger::LedgerError& e, const QString& book,
                             const QString& number) {
    // A closed period is tested before the rows are looked at. After that the table of the first
    // refused row picks the wording; a refusal without rows, or on another table, shows the
    // ledger's own text.
    CollectResult r;
    if (e.reason() == ledger::Refusal::ClosedPeriod) {
        r.message = QStringLiteral("该月已封帐,不能收款!");
        return r;
    }
    if (!e.rows().isEmpty() && e.rows().front().table == QLatin1String("WYZJ")) {
        for (qint64 id : e.ids()) r.takenReceivables.push_back(id);
        // The postings are rebuilt to recover the amounts the cashier saw, so that
        // CollectTakenText can tell a changed amount from a collected row. Its queries run after
        // the failed transaction, because the Transaction in the caller's try block is already
        // destroyed when the handler gets here.
        std::map<qint64, Money> seen;
        for (const ledger::Posting& p : CollectPostingsOf(req)) seen[p.zjId] = p.seenAmount;
        r.message = e.reason() == ledger::Refusal::Withheld || e.reason() == ledger::Refusal::LeftValue
                        ? e.text()
                        : CollectTakenText(db, r.takenReceivables, seen);
        return r;
    }
    if (!e.rows().isEmpty() && e.rows().front().table == QLatin1String("票据")) {
        r.message = QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本次收款未保存，请重新选择票据。").arg(number, book);
        return r;
    }
    r.message = e.text();
    return r;
}

CollectResult CollectDbFailed(const DbError& e) {
    CollectResult r;
    r.message = SaveFailedText(QStringLiteral("收款保存失败，已全部撤销："), e);
    return r;
}
}

// screen stays empty for NoRecord, and SaveAfterPrint relies on that to refuse the kind.
// layoutSaves marks the two layout kinds, whose print screen writes the receipt itself, so the
// save after printing must not issue it again.
PrintRoute RouteForKind(ReceiptKind kind) {
    PrintRoute r;
    switch (kind) {
    case ReceiptKind::ManagedBook: r.screen = QStringLiteral("frm增值税发票打印"); break;
    case ReceiptKind::GeneratedLayout:
    case ReceiptKind::ManagedLayout:
        r.screen = QStringLiteral("frm自定义票据打印");
        r.layoutSaves = true;
        break;
    case ReceiptKind::PrintFile: r.screen = QStringLiteral("frm打印文件导出"); break;
    case ReceiptKind::NoRecord: break;
    }
    if (r.screen.isEmpty()) {
        r.refusal = QStringLiteral("“不记录票据信息”不打印票据，请勾选“无需打印票据”。");
        return r;
    }
    r.available = HasScreen(r.screen);
    if (!r.available)
        r.refusal = QStringLiteral("本程序尚未提供这种票据类型的打印界面（%1），请勾选“无需打印票据”记录收款。").arg(r.screen);
    return r;
}

// Returns the first refusal, or an empty text when the collection may go ahead, so the order of
// the tests decides which message the cashier sees. Passing reserves nothing: another workstation
// can take a row before the save, which is why Collect also handles refusals from the ledger.
QString CheckCollection(Db& db, const CollectRequest& req, std::vector<qint64>* taken) {
    const std::vector<qint64> ids = CollectTickedIds(req);
    if (!req.otherItems && ids.empty()) return QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!");
    // One named item with a non-zero amount is enough. 金额 is optional, so it is tested for a value
    // before it is read; a negative amount passes.
    if (req.otherItems && std::none_of(req.lines.lines.begin(), req.lines.lines.end(), [](const ReceiptLine& l) {
            return !l.项目.isEmpty() && l.金额 && !l.金额->isZero();
        }))
        return QStringLiteral("您没有输入金额");
    if (DeptDateLock(db, req.deptCode, req.header.collectDate.toString(QStringLiteral("yyyy-MM-dd"))))
        return QStringLiteral("该月已封帐,不能收款!");
    // A collection without a receipt has nothing to pre-issue: it always names its method.
    const bool preIssue = req.header.preIssue && !req.otherItems && req.kind != ReceiptKind::NoRecord;
    if (req.header.method.isEmpty() && !preIssue) return QStringLiteral("请选择收款方式!");
    if (req.kind != ReceiptKind::NoRecord) {
        if (const QString link = CollectLinkRefusal(req.header.link); !link.isEmpty()) return link;
    }
    if (req.noPrint) {
        // NoRecord needs no number and a generated layout gets one during the save, so those two
        // kinds may arrive without a book and number.
        if (req.kind != ReceiptKind::NoRecord && req.kind != ReceiptKind::GeneratedLayout &&
            (req.book.isEmpty() || req.number.isEmpty()))
            return QStringLiteral("请选择票据");
    } else {
        const PrintRoute route = RouteForKind(req.kind);
        if (!route.available) return route.refusal;
    }
    if (!req.otherItems && req.kind != ReceiptKind::NoRecord) {
        // The test at the top proves that at least one receivable was chosen; a single line can
        // still be left without one.
        for (const ReceiptLine& l : req.lines.lines)
            if (l.fromReceivables && l.zjIds.empty()) return QStringLiteral("您没有选择任何应收，不需要做收费！");
        if (!req.lines.refused.empty()) return QStringLiteral("票据记录与所选择收费项目不符，请核对");
    }
    if (!req.otherItems) {
        const std::vector<qint64> closed = CollectClosedReceivables(db, ids);
        // Assigned before the refusal, so the caller gets the ids along with the text, and an old
        // list is emptied when nothing is closed. A refusal from an earlier test leaves the list
        // as it was.
        if (taken) *taken = closed;
        if (!closed.empty()) return CollectRefusedText(db, closed);
        if (const QList<ledger::RefusedRow> left = ledger::LeftInReceivables(db, ids); !left.isEmpty())
            return ledger::LeftValuesText(left, QStringLiteral("收款"));
    }
    return {};
}

CollectResult Collect(Db& db, const CollectRequest& req) {
    CollectResult r;
    if (!req.noPrint) {
        r.message = QStringLiteral("需要打印的票据请先打印，打印完成后再保存。");
        return r;
    }
    if (const QString refusal = CheckCollection(db, req); !refusal.isEmpty()) {
        r.message = refusal;
        return r;
    }
    // These copies live outside the try block because a generated number replaces the requested
    // one and the catch block for ledger refusals still needs both for its message.
    QString book = req.book, number = req.number;
    try {
        Transaction t(db);
        qint64 receiptId = 0;
        if (req.kind == ReceiptKind::GeneratedLayout) {
            // The number is made first, so that every posting carries it.
            const ledger::NewNumber g = ledger::CreateGeneratedNumber(db, CollectActor(req), book);
            number = g.number;
            receiptId = g.id;
        }
        // The receipt is issued and marked as not to be printed, except for other items, where
        // that mark stays unset. Outside generated layouts receiptId is still 0 here.
        receiptId = CollectPost(db, req, book, number, receiptId, true, !req.otherItems, false);
        t.commit();
        r.ok = true;
        r.book = req.kind == ReceiptKind::NoRecord ? QString() : book;
        r.number = req.kind == ReceiptKind::NoRecord ? QString() : number;
        r.receiptId = receiptId;
        r.message = req.kind == ReceiptKind::NoRecord ? QStringLiteral("不记录票据信息收款处理完成！")
                                                      : QStringLiteral("收款记录处理完成！");
    } catch (const ledger::LedgerError& e) {
        return CollectRefused(db, req, e, book, number);
    } catch (const DbError& e) {
        return CollectDbFailed(e);
    }
    return r;
}

// Does not run CheckCollection: the paper already exists, so what remains is to post the
// collection or tell the cashier to void the receipt. The period and row tests requested through
// CollectPost still apply.
CollectResult SaveAfterPrint(Db& db, const CollectRequest& req, const PrintResult& printed) {
    CollectResult r;
    const PrintRoute route = RouteForKind(req.kind);
    if (route.screen.isEmpty()) {
        r.message = route.refusal;
        return r;
    }
    try {
        Transaction t(db);
        // Kinds 2 and 3: the print screen issued the receipt; only the postings are left.
        r.receiptId = CollectPost(db, req, printed.book, printed.number, printed.receiptId, !route.layoutSaves, false, true);
        // The layout kinds report 0, since this call issued no receipt for them; ManagedBook and
        // PrintFile report the id returned by the post.
        if (route.layoutSaves) r.receiptId = 0;
        t.commit();
        r.ok = true;
        r.book = printed.book;
        r.number = printed.number;
    } catch (const ledger::LedgerError& e) {
        // Replacing the whole result also drops a receiptId that was set before a failing commit.
        r = CollectRefused(db, req, e, printed.book, printed.number);
        r.message += QStringLiteral("\n如已经打印好发票，请把该票据做作废处理");
    } catch (const DbError& e) {
        r = CollectDbFailed(e);
        r.message += QStringLiteral("\n如已经打印好发票，请把该票据做作废处理");
    }
    return r;
}

CollectResult SaveOtherItemsReceipt(Db& db, const CollectRequest& req) {
    // The copy lets both flags be forced. otherItems makes CheckCollection skip the receivable
    // tests and CollectPostingsOf return nothing; noPrint takes the check past the print route.
    CollectRequest other = req;
    other.otherItems = true;
    other.noPrint = true;
    CollectResult r;
    if (other.header.method.isEmpty()) {
        r.message = QStringLiteral("请选择收款方式!");
        return r;
    }
    // CheckCollection lets a generated layout through without a number, but no number is made on
    // this path, so both parts are required whatever the kind.
    if (other.book.isEmpty() || other.number.isEmpty()) {
        r.message = QStringLiteral("请选择票据");
        return r;
    }
    if (const QString refusal = CheckCollection(db, other); !refusal.isEmpty()) {
        r.message = refusal;
        return r;
    }
    try {
        Transaction t(db);
        const qint64 id = CollectPost(db, other, other.book, other.number, 0, true, false, false);
        t.commit();
        r.ok = true;
        r.book = other.book;
        r.number = other.number;
        r.receiptId = id;
    } catch (const ledger::LedgerError& e) {
        return CollectRefused(db, other, e, other.book, other.number);
    } catch (const DbError& e) {
        return CollectDbFailed(e);
    }
    return r;
}
