/*
 * Lists, saves, deletes and batch-dates the parking receivables kept in WYZJ, and loads the two
 * trees of parking payers. A change to an existing row first compares the stored row with the one
 * the caller was shown, then goes through the ledger functions, all in one transaction. Refusals
 * come back as a message in the result, and the function returns before the commit. The row type
 * is filled in one place, ParkRowFrom, so listing, comparing and reading back see the same text
 * forms.
 */
#include "receivables/parking_adjustment.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
#include "receivables/ledger.h"

namespace {

// ParkRowFrom reads these 18 columns by position, 0 to 17, so a column added in the middle shifts
// the rest. The left joins keep receivables that have no house nature or no receipt. Callers
// append to the text, which is why it ends in a space, and ListParkingByHousehold cuts it at "
// FROM WYZJ".
const QString kParkSelect = QStringLiteral(
    "SELECT w.ZJ_ID, w.ZJ_CNY, w.ZJ_HM, w.ZJ_JE, w.ZJ_SKRQ, w.ZJ_DX, w.收款方式, f.FWXZ_XZ, w.ZJ_BZ, w.ZJ_JZRQ, "
    "w.ZJ_TZRQ, w.ZJ_TKRQ, w.ZJ_BDRQ, b.开票日期, w.票据入库单编号, w.发票号码, w.FWXZ_DH, w.备注 "
    "FROM WYZJ w LEFT JOIN FWXZK f ON f.FWXZ_DH = w.FWXZ_DH "
    "LEFT JOIN 票据 b ON b.入库单编号 = w.票据入库单编号 AND b.票据编号 = w.发票号码 ");

ParkingRow ParkRowFrom(const QSqlQuery& q) {
    ParkingRow r;
    auto t = [&](int i) { return TextOf(q.value(i)); };
    r.zjId = q.value(0).toLongLong();
    r.month = t(1);
    r.number = t(2);
    r.amount = AdjustmentAmountText(q.value(3));
    r.collected = t(4);
    r.capitals = t(5);
    r.method = t(6);
    r.natureName = t(7);
    r.mark = t(8);
    r.settled = t(9);
    r.adjusted = t(10);
    r.refunded = t(11);
    r.lateEntry = t(12);
    r.issued = t(13);
    r.book = t(14);
    r.receiptNo = t(15);
    r.natureCode = t(16);
    r.remark = t(17);
    return r;
}

// The remark must stay out of this comparison: ListParkingByHousehold overwrites it with the
// parking space and ListParkingByPayer empties it, so a listed row would look changed although
// nobody had touched it. Amounts are compared as the text AdjustmentAmountText makes of them.
bool ParkSameStored(const ParkingRow& a, const ParkingRow& b) {
    return a.zjId == b.zjId && a.month == b.month && a.number == b.number && a.amount == b.amount &&
           a.collected == b.collected && a.method == b.method && a.mark == b.mark && a.settled == b.settled &&
           a.adjusted == b.adjusted && a.refunded == b.refunded && a.lateEntry == b.lateEntry && a.book == b.book &&
           a.receiptNo == b.receiptNo;
}

// An empty result means the row is still as shown. `stored` must not be null; it is filled in
// either case, with a default row when the receivable is gone.
QString ParkCheckStored(Db& db, const ParkingRow& expected, ParkingRow* stored) {
    bool found = false;
    *stored = ReadParkingReceivable(db, expected.zjId, &found);
    if (!found) return kReceivableGoneText;
    if (!ParkSameStored(*stored, expected)) return kReceivableChangedText;
    return {};
}

}  // namespace

QList<ParkingRow> ListParkingByHousehold(Db& db, qint64 householdId, const QString& itemCode) {
    QList<ParkingRow> rows;
    // Splits the shared select before its FROM to add three columns, which become 18 to 20, and
    // joins the registration that supplies them. The left join keeps receivables without a
    // registration.
    QSqlQuery r = db.exec(kParkSelect.left(kParkSelect.indexOf(QStringLiteral(" FROM WYZJ"))) +
                              QStringLiteral(", d.车库编号, d.车位编号, d.牌照号") +
                              kParkSelect.mid(kParkSelect.indexOf(QStringLiteral(" FROM WYZJ"))) +
                              QStringLiteral("LEFT JOIN 车位申请登记表 d ON d.登记ID = w.DJ_ID "
                                             "WHERE w.ZH_ID = ? AND w.ZJ_LX = ? ORDER BY ") +
                              ledger::states::ChargeMonthOrder(QStringLiteral("w")) +
                              QStringLiteral(", w.ZJ_SKRQ DESC NULLS LAST, w.ZJ_ID"),
                          {householdId, itemCode});
    while (r.next()) {
        ParkingRow row = ParkRowFrom(r);
        // Null parts are left out: garage 02 and space 15 without a plate give "车库:02 车位:15". The
        // result replaces the stored remark, so a row from this list cannot be used to write the
        // remark back.
        QString desc;
        if (!r.value(18).isNull()) desc += QStringLiteral("车库:") + TextOf(r.value(18));
        if (!r.value(19).isNull()) desc += QStringLiteral(" 车位:") + TextOf(r.value(19));
        if (!r.value(20).isNull()) desc += QStringLiteral(" 车牌:") + TextOf(r.value(20));
        row.remark = desc;
        rows << row;
    }
    return rows;
}

// payerId is matched with DJ_ID when `registration` is true and with CW_ID otherwise, so the flag
// must fit the kind of id. Through the inner join an item code unknown to SETUPSFXM gives an empty
// list.
QList<ParkingRow> ListParkingByPayer(Db& db, qint64 payerId, bool registration, const QString& itemCode) {
    QList<ParkingRow> rows;
    QSqlQuery q = db.exec(kParkSelect + QStringLiteral("INNER JOIN SETUPSFXM i ON i.DH = w.ZJ_LX WHERE w.ZJ_LX = ? AND ") +
                              (registration ? QStringLiteral("w.DJ_ID = ?") : QStringLiteral("w.CW_ID = ?")) +
                              QStringLiteral(" ORDER BY ") + ledger::states::ChargeMonthOrder(QStringLiteral("w")) +
                              QStringLiteral(", w.ZJ_ID"),
                          {itemCode, payerId});
    while (q.next()) {
        ParkingRow row = ParkRowFrom(q);
        row.remark.clear();
        rows << row;
    }
    return rows;
}

// Unlike the two lists, this returns the remark as stored. `found` may be null, but then a missing
// row shows only as a default one.
ParkingRow ReadParkingReceivable(Db& db, qint64 zjId, bool* found) {
    QSqlQuery q = db.exec(kParkSelect + QStringLiteral("WHERE w.ZJ_ID = ?"), {zjId});
    const bool ok = q.next();
    if (found) *found = ok;
    return ok ? ParkRowFrom(q) : ParkingRow{};
}

// Checks the typed values first, outside the transaction, then adds or corrects the row through
// the ledger and reads it back. Callers should go by `saved`, since a refused result can already
// carry the capitals or a row.
ParkingSaveResult SaveParkingReceivable(Db& db, const ParkingSaveRequest& req) {
    ParkingSaveResult res;
    // A working copy, because the checks below replace typed texts with their normalised forms
    // while the request stays as it came.
    ParkingEdits e = req.edits;
    auto refuse = [&](const QString& text, AdjustField focus) {
        res.message = text;
        res.focus = focus;
        return res;
    };
    const EditsCheck check = CheckReceivableEdits(
        e.month, e.amount,
        {{&e.collected, AdjustField::Collected}, {&e.settled, AdjustField::Settled}, {&e.adjusted, AdjustField::Adjusted},
         {&e.refunded, AdjustField::Refunded}, {&e.lateEntry, AdjustField::LateEntry}, {&e.issued, AdjustField::None}},
        e.collected, e.refunded);
    if (!check.message.isEmpty()) return refuse(check.message, check.focus);
    const Money amount = check.amount;
    // A new row has no earlier receipt, so empty texts are passed for it; an edit passes those it
    // was shown.
    const ReceiptEditsCheck receipt =
        CheckReceiptEdits(db, {e.number, e.book, e.receiptNo},
                          req.adding ? ReceiptTexts{} : ReceiptTexts{req.expected.number, req.expected.book, req.expected.receiptNo});
    if (!receipt.message.isEmpty()) return refuse(receipt.message, receipt.focus);
    // The values in their forms from here on: every test and the write read these.
    e.month = check.month;
    e.number = receipt.texts.number;
    e.book = receipt.texts.book;
    e.receiptNo = receipt.texts.receiptNo;
    if (req.itemCode.isEmpty()) return refuse(QStringLiteral("请选择收费项目"), AdjustField::None);
    // Set before the remaining refusals, so a result refused from here on still carries the amount
    // in capitals.
    res.capitals = AmountInChineseCapitals(amount.toString(2));
    if (req.adding && !req.payer.valid()) return refuse(QStringLiteral("请选择车位"), AdjustField::None);
    // An edit without a row has nothing to save; it leaves with `silent` set and no message.
    if (!req.adding && req.zjId == 0) {
        res.silent = true;
        return res;
    }

    const QString collected = AdjustmentDate(e.collected);
    // Both the new and the shown month and collection date go in, because an edit can take a row
    // out of one period and into another. A new row has no earlier month, and its earlier date is
    // empty.
    const ClosedChange closed =
        ChangeInClosedPeriod(db, req.deptCode, e.month, req.adding ? std::nullopt : std::optional(req.expected.month), collected,
                             req.adding ? QString() : AdjustmentDate(req.expected.collected));
    if (!closed.message.isEmpty()) {
        res.message = closed.message;
        res.title = QStringLiteral("警告");
        res.closedPeriod = true;
        return res;
    }

    const ledger::Actor actor = ledger::Actor::At(req.userCode, req.userName, req.deptCode);
    // The ledger gets period tests of its own, so it can still refuse after the check above has
    // passed. The catch below gives that refusal the same title and flag.
    const ledger::ClosedPeriods periods{ledger::PeriodTest::DeptMonthAfter(req.deptCode),
                                        ledger::PeriodTest::DeptDate(req.deptCode)};
    // Shared by adding and editing, and writes only the fields listed here. On an edit the rest,
    // such as the remark and the payer, keep their stored values; the number is set separately in
    // that branch.
    auto apply = [&](ledger::Receivable& n) {
        n.month = e.month;
        n.amount = amount;
        n.collected = collected;
        n.settled = AdjustmentDate(e.settled);
        n.adjusted = AdjustmentDate(e.adjusted);
        n.refunded = AdjustmentDate(e.refunded);
        n.lateEntry = AdjustmentDate(e.lateEntry);
        n.book = e.book;
        n.receiptNo = e.receiptNo;
        n.mark = e.mark;
        // An empty method means no choice, and the one already on the row stays.
        if (!e.method.isEmpty()) n.method = e.method;
    };
    Transaction tx(db);
    qint64 zjId = req.zjId;
    try {
        if (req.adding) {
            ledger::Receivable n;
            n.householdId = req.payer.householdId;
            // An id of 0 means the payer has none of that kind, and the field is left unset.
            if (req.payer.registrationId) n.registrationId = req.payer.registrationId;
            if (req.payer.spaceId) n.ownedSpaceId = req.payer.spaceId;
            n.itemCode = req.itemCode;
            n.remark = e.remark;
            apply(n);
            zjId = ledger::InsertCorrected(db, actor, n, periods);
        } else {
            ParkingRow shown;
            // The comparison runs inside the transaction that also writes, and against the row the
            // user saw, so somebody else's edit is reported and not overwritten.
            const QString problem = ParkCheckStored(db, req.expected, &shown);
            if (!problem.isEmpty()) return refuse(problem, AdjustField::None);
            const std::optional<ledger::Receivable> stored = ledger::ReadReceivable(db, zjId);
            if (!stored) return refuse(kReceivableGoneText, AdjustField::None);
            // Starting from a copy of the stored record keeps every field the form does not edit.
            // Correct receives both versions, so *stored must stay unaltered.
            ledger::Receivable n = *stored;
            apply(n);
            n.number = e.number;
            ledger::Correct(db, actor, *stored, n, periods);
        }
    } catch (const ledger::LedgerError& err) {
        if (err.reason() == ledger::Refusal::ClosedPeriod) {
            res.message = QStringLiteral("该月已封帐,不能处理!");
            res.title = QStringLiteral("警告");
            res.closedPeriod = true;
            return res;
        }
        // These two reasons send the focus to the amount; the refusals after them point to no
        // field.
        if (err.reason() == ledger::Refusal::FractionOfFen || err.reason() == ledger::Refusal::Invariant)
            return refuse(err.text(), AdjustField::Amount);
        // A number typed by hand another collection used: the ledger's words name it.
        if (err.reason() == ledger::Refusal::Withheld || err.reason() == ledger::Refusal::Invalid)
            return refuse(err.text(), AdjustField::None);
        // Whatever reason is left, apart from Gone, is reported with the changed-row text.
        return refuse(err.reason() == ledger::Refusal::Gone ? kReceivableGoneText : kReceivableChangedText,
                      AdjustField::None);
    }
    bool found = false;
    // Read back before the commit, so the caller gets the row as stored and not as typed. If the
    // commit is then refused, res.row stays filled but `saved` is not set.
    res.row = ReadParkingReceivable(db, zjId, &found);
    if (!found) return refuse(kReceivableGoneText, AdjustField::None);
    try {
        tx.commit();  // the ledger tests the receipts the row stands on before it commits
    } catch (const ledger::LedgerError& err) {
        return refuse(err.text(), AdjustField::None);
    }
    res.saved = true;
    return res;
}

// The tests after the comparison use the stored row, not the caller's copy. A row with a receipt
// book or a collection date is refused before the closed month is looked at, so that message comes
// first when both apply.
ParkingDeleteResult DeleteParkingReceivable(Db& db, const ledger::Actor& actor, const ParkingRow& expected) {
    const QString& deptCode = actor.deptCode;
    ParkingDeleteResult res;
    Transaction tx(db);
    ParkingRow stored;
    res.message = ParkCheckStored(db, expected, &stored);
    if (!res.message.isEmpty()) return res;
    if (!stored.book.isEmpty() || !stored.collected.isEmpty()) {
        res.message = QStringLiteral("已经进行过收款处理，不能删除该条记录！");
        return res;
    }
    // Deleting uses another month test than saving, which takes DeptMonthAfter. The same test goes
    // to Remove below, and the two have to stay alike.
    if (ledger::PeriodTest::DeptMonthAtOrAfter(deptCode).monthClosed(db, stored.month)) {
        res.message = QStringLiteral("该月已封帐,不能删除!");
        res.title = QStringLiteral("警告");
        res.closedPeriod = true;
        return res;
    }
    const std::optional<ledger::Receivable> row = ledger::ReadReceivable(db, stored.zjId);
    try {
        // Thrown so that a vanished row leaves by the same catch as the ledger's refusals. Only
        // Withheld keeps its own words there, so this case too ends with the changed-row text.
        if (!row) throw ledger::LedgerError(ledger::Refusal::Gone, kReceivableGoneText);
        ledger::Remove(db, actor, *row,
                       {ledger::PeriodTest::DeptMonthAtOrAfter(actor.deptCode), ledger::PeriodTest::DeptDate(actor.deptCode)});
    } catch (const ledger::LedgerError& e) {
        res.message = e.reason() == ledger::Refusal::Withheld ? e.text() : kReceivableChangedText;
        return res;
    }
    tx.commit();
    res.deleted = true;
    return res;
}

// Works in two passes: the first checks the rows and collects them, the second writes. With one
// commit at the end, a row refused in either pass means that none of the dates is kept.
BatchResult BatchSetParkingCollectionDate(Db& db, const ledger::Actor& actor, const QString& officeCode,
                                          const QList<ParkingBatchRow>& rows, const QString& dateText,
                                          QList<qint64>* changed) {
    BatchResult res;
    const std::optional<QString> typed = TypedAdjustmentDate(dateText);
    if (!typed) {
        res.message = QStringLiteral("请输入正确的收款日期");
        return res;
    }
    const QString date = *typed;
    Transaction tx(db);
    QList<ParkingRow> stored;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].expected.book.isEmpty()) continue;  // rows with a receipt stay as they are
        auto stop = [&](const QString& text, const QString& title) {
            // The index counts in the caller's list, skipped rows included: if row 0 has a receipt
            // and row 1 has changed, stoppedAt is 1.
            res.stoppedAt = i;
            res.message = text;
            res.title = title;
            return res;
        };
        ParkingRow s;
        const QString problem = ParkCheckStored(db, rows[i].expected, &s);
        if (!problem.isEmpty()) return stop(problem, {});
        const ledger::PeriodTest office = ledger::PeriodTest::OfficeMonth(officeCode);
        if (office.monthClosed(db, s.month))
            return stop(ledger::ClosedMonthText(s.month) + QStringLiteral("已封帐,单据不能做修改处理!"), QStringLiteral("警告"));
        // Moving a collection date from March to April alters both months, so either one being
        // closed stops the batch. The month the row is charged for was tested just before.
        for (const QString& m : {MonthOfDate(AdjustmentDate(s.collected)), MonthOfDate(date)})
            if (office.closed(db, m))
                return stop(m + QStringLiteral("已封帐,单据不能做修改处理!"), QStringLiteral("警告"));
        stored << s;
    }
    QList<qint64> written;
    for (const ParkingRow& s : stored) {
        try {
            // The collection date read in the first pass goes along with the new one.
            ledger::SetCollectionDate(db, actor, s.zjId, s.collected, date,
                                      {ledger::PeriodTest::OfficeMonth(officeCode), ledger::PeriodTest::OfficeMonth(officeCode)});
        } catch (const ledger::LedgerError& e) {
            res.message = e.reason() == ledger::Refusal::Withheld ? e.text() : kReceivableChangedText;
            return res;
        }
        written << s.zjId;
    }
    tx.commit();
    res.done = true;
    // Filled only after the commit, and left untouched on a refusal. If every row already has a
    // receipt, the batch still counts as done and the list is empty.
    if (changed) *changed = written;
    return res;
}

// Returns one node for each registration, so a household with two registrations appears twice and
// one with none not at all. movedOut lifts both filters below: it adds former households and
// cancelled registrations to the current ones.
QList<ParkingHouseholdNode> LoadParkingHouseholdTree(Db& db, const QString& officeCode, bool movedOut) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    const QString current = movedOut ? QString() : QStringLiteral("AND Z.说明 = '新进户' ");
    // A registration counts as live while its cancellation date is missing or still ahead; one
    // cancelled today is already left out.
    const QString live = movedOut ? QString() : QStringLiteral("AND (D.注销日期 IS NULL OR D.注销日期 = '' OR D.注销日期 > ?) ");
    // The values must follow the order of the question marks in the text: the office for C, today
    // for the filter on D when it is present, then the office for G and for L. That makes four
    // values, or three with movedOut.
    QVariantList params{officeCode};
    if (!movedOut) params << TodayText();
    params << officeCode << officeCode;
    // L_ID and S_ID follow the address and the room in the order, so rows of one building and one
    // room stay together even when two share the same text. Within a room the latest move-in comes
    // first.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT L.L_ID, %1, S.S_ID, S.室, D.登记ID, Z.ZH_ID, G.车库名, D.车位编号, D.车位名称, D.车主姓名, Z.说明 "
                       "FROM 楼表 L INNER JOIN 室表 S ON S.L_ID = L.L_ID INNER JOIN 业主表 Z ON Z.S_ID = S.S_ID %2"
                       "INNER JOIN 车位申请登记表 D ON D.ZH_ID = Z.ZH_ID "
                       "INNER JOIN 车位说明表 C ON C.车位编号 = D.车位编号 AND C.车库编号 = D.车库编号 AND C.管理处 = ? %3"
                       "INNER JOIN 车库名 G ON G.车库编号 = C.车库编号 AND G.管理处 = ? "
                       "WHERE L.管理处 = ? ORDER BY %4, L.L_ID, %5, S.S_ID, Z.进户日期 DESC NULLS LAST, D.登记ID")
            .arg(AddressSql(QStringLiteral("L")), current, live, order.join(u','),
                 NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
        params);
    QList<ParkingHouseholdNode> out;
    while (q.next()) {
        ParkingHouseholdNode n;
        n.buildingId = q.value(0).toLongLong();
        n.buildingText = TextOf(q.value(1));
        n.roomId = q.value(2).toLongLong();
        n.roomText = TextOf(q.value(3));
        n.registrationId = q.value(4).toLongLong();
        n.householdId = q.value(5).toLongLong();
        // Reads like "东库 车位：12<A12> [车主]", and for a household whose state is not 新进户 the owner is
        // followed by 已迁出 inside the brackets.
        n.text = TextOf(q.value(6)) + QStringLiteral(" 车位：") + TextOf(q.value(7)) + u'<' + TextOf(q.value(8)) +
                 QStringLiteral("> [") + TextOf(q.value(9)) +
                 (TextOf(q.value(10)) == QStringLiteral("新进户") ? QString() : QStringLiteral("已迁出")) + u']';
        out << n;
    }
    return out;
}

// Runs two more queries for each garage and returns a garage even when both of its lists are
// empty.
QList<ParkingGarageNode> LoadParkingGarageTree(Db& db, const QString& officeCode) {
    QList<ParkingGarageNode> out;
    QSqlQuery g = db.exec(QStringLiteral("SELECT 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? ORDER BY 车库编号"), {officeCode});
    while (g.next()) {
        ParkingGarageNode n;
        n.garageCode = TextOf(g.value(0));
        n.garageText = n.garageCode + u' ' + TextOf(g.value(1));
        // Takes registrations tied to no household and not yet settled. The household tree joins
        // on ZH_ID, so a registration never appears in both trees.
        QSqlQuery r = db.exec(
            QStringLiteral("SELECT D.登记ID, D.车位编号, D.车位名称, D.牌照号, D.车主姓名 FROM 车位申请登记表 D "
                           "INNER JOIN 车位说明表 C ON C.车位编号 = D.车位编号 AND C.车库编号 = D.车库编号 "
                           "WHERE D.ZH_ID IS NULL AND D.管理处 = ? AND C.管理处 = ? AND D.车库编号 = ? "
                           "AND D.结账日期 IS NULL ORDER BY D.车位编号, D.登记ID"),
            {officeCode, officeCode, n.garageCode});
        while (r.next())
            n.registrations.append({r.value(0).toLongLong(), QStringLiteral("车位：") + TextOf(r.value(1)) + u'<' +
                                                                 TextOf(r.value(2)) + QStringLiteral("> 车牌：") +
                                                                 TextOf(r.value(3)) + u' ' + TextOf(r.value(4))});
        // These ids come from 车位产权, not from the registrations, so the two lists of a node must
        // not be mixed. An ownership is listed only with a fee other than 0, no settlement date
        // and no household.
        QSqlQuery s = db.exec(
            QStringLiteral("SELECT P.ID, C.车位编号, C.车位名称, P.车牌号, P.产权人 FROM 车位产权 P "
                           "INNER JOIN 车位说明表 C ON C.ID = P.车位ID WHERE P.结账日期 IS NULL AND P.费用 IS NOT NULL "
                           "AND P.费用 <> 0 AND C.管理处 = ? AND C.车库编号 = ? AND P.ZH_ID IS NULL ORDER BY C.车位编号, P.ID"),
            {officeCode, n.garageCode});
        while (s.next())
            n.spaces.append({s.value(0).toLongLong(), QStringLiteral("车位：") + TextOf(s.value(1)) + u'<' +
                                                          TextOf(s.value(2)) + QStringLiteral("》 车牌：") +
                                                          TextOf(s.value(3)) + u' ' + TextOf(s.value(4))});
        out << n;
    }
    return out;
}
