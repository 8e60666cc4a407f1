/*
 * Reads and writes charge standards, kept as household rows in WYDJ that may point through TZ_ID
 * to room standards in WYZJ_TZ. Entry problems come back as an EntryFailure naming the field to
 * focus, while conflicts with other workstations are thrown. Changes that span several statements
 * take effect only at the commit of one Transaction, so an early return or an exception leaves
 * nothing behind. Where a save locks both room and household, the room comes first. The version
 * read by ListChangeRows comes back in the adjust and correct requests and is compared before
 * anything is written.
 */
#include "standards/household_standards.h"
#include "ledger/ledger.h"
#include "common/values.h"
#include "common/db.h"
#include "standards/standard_guards.h"
#include <QDate>
#include <array>

namespace {
QVariant HouseholdMoneyValue(Money m) { return QVariant::fromValue(m); }

QString MoneyText(const QVariant& v) { return v.isNull() ? QString() : Money::FromVariant(v).toString(2); }

// The stored date of a row as a date (invalid when NULL or no date).
QDate StoredAsDate(const QVariant& v) { return v.isNull() ? QDate() : ParseDate(v.toString().trimmed().left(10)); }

// Reads the count of the last statement, so it must directly follow the UPDATE or DELETE it
// checks. A count of 0 means the row is gone or no longer meets the WHERE condition.
void ExpectOneRow(Db& db) {
    if (db.lastAffected() != 1) throw ConcurrencyError(RowChangedText());
}

// Writes a room standard and gives its key. A current one replaces the room's current
// standard of the item, which becomes history: a room has one current row per item.
qint64 InsertRoomStandard(Db& db, qint64 roomId, const QString& itemCode, const QDate& date, Money standard,
                          Money actual, Money standardChange, Money actualChange, const QString& kind,
                          const QString& wenHao, const TypeBlock& type, int history = 0) {
    // A history row is only added: the lock and the update are skipped, so the room's current
    // standard stays current.
    if (history == 0) {
        // The lock comes first so that two saves for one room cannot both retire the old row and
        // each add a current one.
        LockRoomForStandards(db, roomId);
        // Runs before the insert; afterwards it would match the new row too and turn it into
        // history.
        db.exec(QStringLiteral("UPDATE WYZJ_TZ SET Histroy = 1 WHERE S_ID = ? AND TZ_LX = ? AND COALESCE(Histroy, 0) = 0"),
                {roomId, itemCode});
    }
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs, TZ_SM, WENHAO, "
                       "类型, 计算方式, Histroy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING TZ_ID"),
        {roomId, itemCode, StoredDate(date), HouseholdMoneyValue(standard), HouseholdMoneyValue(actual), HouseholdMoneyValue(standardChange), HouseholdMoneyValue(actualChange), kind, wenHao,
         type.type, type.type == QLatin1String("1") ? QVariant(type.basis) : NullText(), history});
}

// Only inserts: it does not retire the item's earlier row, so AdjustStandard does that itself and
// AddItemStandard first checks that there is none. The room standard must be written before,
// because its key goes into TZ_ID.
qint64 InsertHouseholdStandard(Db& db, qint64 householdId, const QString& itemCode, const QDate& date, Money standard,
                               Money actual, const QString& wenHao, qint64 roomStandardId, int history,
                               const TypeBlock& type) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, WenHao, TZ_ID, Histroy, 类型, 计算方式) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
        {householdId, itemCode, StoredDate(date), HouseholdMoneyValue(standard), HouseholdMoneyValue(actual), wenHao, roomStandardId, history, type.type,
         type.type == QLatin1String("1") ? QVariant(type.basis) : NullText()});
}

struct Amounts {
    Money standard, actual;
};
// The two entry amounts, or the refusal of one that is no number.
std::optional<EntryFailure> ReadAmounts(const StandardEntry& e, Amounts& out) {
    // Amounts are whole fen; a typed amount with more places is refused.
    if (ledger::ParseTypedAmount(e.standard).tooManyPlaces)
        return EntryFailure{ledger::FractionOfFenText(e.standard), EntryField::Standard};
    if (ledger::ParseTypedAmount(e.actual).tooManyPlaces)
        return EntryFailure{ledger::FractionOfFenText(e.actual), EntryField::Actual};
    // Checks stop at the first failure and out is set only when both amounts hold, so callers must
    // not use it after a refusal.
    std::optional<Money> s = EntryAmount(e.standard);
    if (!s) return EntryFailure{QStringLiteral("标准金额必须是数字"), EntryField::Standard};
    if (s->isNegative()) return EntryFailure{QStringLiteral("标准金额不能小于零"), EntryField::Standard};
    std::optional<Money> a = EntryAmount(e.actual);
    if (!a) return EntryFailure{QStringLiteral("实收金额必须是数字"), EntryField::Actual};
    if (a->isNegative()) return EntryFailure{QStringLiteral("实收金额不能小于零"), EntryField::Actual};
    out = {*s, *a};
    return std::nullopt;
}

const QString kBadDate = QStringLiteral("请输入合法调整日期");
const QString kChooseItem = QStringLiteral("请选择收费项目");
}

QString RowChangedText() { return QStringLiteral("数据已被其他工作站修改，本次保存已全部撤销，请刷新后重试。"); }

namespace {
QString ItemPresentText(const QString& itemText) { return itemText + QStringLiteral("已经存在，不能新增！"); }
}

// Blank text is zero but unreadable text is nullopt, so a caller can refuse it or choose its own
// fallback.
std::optional<Money> EntryAmount(const QString& text) {
    if (text.trimmed().isEmpty()) return Money();
    bool ok = false;
    Money m = Money::Parse(text, &ok);
    if (!ok) return std::nullopt;
    return m;
}

// Walks all the household's rows of the item in no particular order and keeps the best so far.
// With starts of 2024-01-10 and 2024-03-20, month 202402 yields the January amount and 202403 the
// March one.
Money AmountInForce(Db& db, qint64 householdId, const QString& itemCode, const QString& month) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT StDate, JE, ID FROM WYDJ WHERE ZH_ID = ? AND DH = ?"),
                          {householdId, itemCode});
    QDate best;
    qint64 bestId = -1;
    Money amount;
    while (q.next()) {
        QDate d = StoredAsDate(q.value(0));
        // Comparing six-digit year-month texts orders them as months, so the day plays no part
        // here. A row without a valid start date is never in force.
        if (!d.isValid() || d.toString(QStringLiteral("yyyyMM")) > month) continue;
        qint64 id = q.value(2).toLongLong();
        // Newest start date first; of equal dates the row written last.
        if (!best.isValid() || d > best || (d == best && id > bestId)) {
            best = d;
            bestId = id;
            amount = Money::FromVariant(q.value(1));
        }
    }
    return amount;
}

// ---- Household standards sheet --------------------------------------------

namespace {
// SheetRowOf reads these columns by position, so both must change together. The inner join drops
// rows whose item is not in SETUPSFXM; the left join keeps items without a matching subject. The
// text ends in its WHERE clause so that ListSheetRows can append a filter and an order.
const QString kSheetSelect = QStringLiteral(
    "SELECT W.ID, W.TZ_ID, W.DH, S.XM, W.StDate, W.BZ, W.JE, K.科目名称, K.科目代号, W.银行划转, W.Histroy "
    "FROM WYDJ W INNER JOIN SETUPSFXM S ON S.DH = W.DH LEFT JOIN 财务科目 K ON K.科目代号 = S.对应科目 "
    "WHERE W.ZH_ID = ?");

SheetRow SheetRowOf(const QSqlQuery& q) {
    SheetRow r;
    r.id = q.value(0).toLongLong();
    r.tzId = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
    r.itemText = q.value(2).toString().trimmed() + u' ' + q.value(3).toString();
    r.startDate = ShownDate(q.value(4));
    r.standard = MoneyText(q.value(5));
    r.actual = MoneyText(q.value(6));
    r.subjectName = q.value(7).toString();
    r.subjectCode = q.value(8).toString();
    r.bank = q.value(9).toInt() != 0;
    r.history = !q.value(10).isNull() && q.value(10).toInt() != 0;
    return r;
}
}

QVector<SheetRow> ListSheetRows(Db& db, qint64 householdId, bool historyView) {
    QString sql = kSheetSelect + (historyView ? QStringLiteral(" ORDER BY W.DH NULLS FIRST, W.StDate NULLS FIRST, W.ID")
                                              : QStringLiteral(" AND W.Histroy = 0 ORDER BY W.DH NULLS FIRST, W.ID"));
    QVector<SheetRow> out;
    QSqlQuery q = db.exec(sql, {householdId});
    while (q.next()) out.push_back(SheetRowOf(q));
    return out;
}

// Builds the returned rows from the values it inserts instead of querying again. Empty rows have
// two meanings, told apart by roomHasStandards: false when the room has nothing to copy, true when
// the household already had current rows.
SeedResult SeedFromRoom(Db& db, qint64 householdId, qint64 roomId, const QString& startDate) try {
    SeedResult result;
    Transaction t(db);
    struct RoomStandard {
        qint64 tzId;
        QString item, name, subjectName, subjectCode;
        QVariant amount;
    };
    QVector<RoomStandard> standards;
    {
        // All rows are read into the vector, and the query ends with this block, before the
        // inserts start. MAX(TZ_ID) per item yields one standard even if the room holds several
        // current ones.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT T.TZ_ID, T.TZ_LX, S.XM, T.TZ_JE, K.科目名称, K.科目代号 FROM WYZJ_TZ T "
                           "INNER JOIN SETUPSFXM S ON S.DH = T.TZ_LX LEFT JOIN 财务科目 K ON K.科目代号 = S.对应科目 "
                           "WHERE T.TZ_ID IN (SELECT MAX(TZ_ID) FROM WYZJ_TZ WHERE S_ID = ? AND COALESCE(Histroy, 0) = 0 "
                           "GROUP BY TZ_LX) ORDER BY T.TZ_ID"),
            {roomId});
        while (q.next())
            standards.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString(),
                                 q.value(4).toString(), q.value(5).toString(), q.value(3)});
    }
    if (standards.isEmpty()) return result;
    result.roomHasStandards = true;
    // The lock must precede the check below; otherwise two workstations could both find no current
    // rows and both insert.
    LockHouseholdForStandards(db, householdId);
    // Another workstation may have seeded the household since it was listed.
    if (db.exists(QStringLiteral("SELECT 1 FROM WYDJ W INNER JOIN SETUPSFXM S ON S.DH = W.DH "
                                 "WHERE W.ZH_ID = ? AND W.Histroy = 0"),
                  {householdId}))
        return result;
    QDate d = ParseDate(startDate);
    QVariant stDate = d.isValid() ? QVariant(StoredDate(d)) : (startDate.trimmed().isEmpty() ? NullText() : QVariant(startDate.trimmed()));
    for (const RoomStandard& s : standards) {
        Money amount = Money::FromVariant(s.amount);
        qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO WYDJ (ZH_ID, StDate, DH, BZ, JE, TZ_ID, Histroy, 银行划转) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, 0) RETURNING ID"),
            {householdId, stDate, s.item, HouseholdMoneyValue(amount), HouseholdMoneyValue(amount), s.tzId});
        SheetRow r;
        r.id = id;
        r.tzId = s.tzId;
        r.itemText = s.item + u' ' + s.name;
        r.startDate = ShownDate(stDate);
        r.standard = r.actual = amount.toString(2);
        r.subjectName = s.subjectName;
        r.subjectCode = s.subjectCode;
        result.rows.push_back(r);
    }
    t.commit();
    return result;
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, RowChangedText());
    // Reached when the error was no unique violation; it passes on unchanged. The function's
    // locals, the transaction included, are already destroyed when the handler runs.
    throw;
}

// The Histroy condition makes a row that has become history count as changed elsewhere: no row
// matches and ExpectOneRow throws.
void SetBankWithholding(Db& db, qint64 standardId, bool on) {
    db.exec(QStringLiteral("UPDATE WYDJ SET 银行划转 = ? WHERE ID = ? AND Histroy = 0"), {on ? 1 : 0, standardId});
    ExpectOneRow(db);
}

// Validates every text before opening the transaction. The dates list stays parallel to rows, with
// a NULL entry for an empty cell, and both write loops rely on that. The message counts from 1, so
// index 0 is reported as row 1.
std::optional<EntryFailure> ChangeStartDates(Db& db, const QVector<StartDateEdit>& rows) {
    QVariantList dates;
    for (int i = 0; i < rows.size(); ++i) {
        const QString text = rows[i].dateText.trimmed();
        if (text.isEmpty()) {
            dates << NullText();
            continue;
        }
        QDate d = ParseDate(text);
        if (!d.isValid())
            return EntryFailure{QStringLiteral("第%1行的起始日期“%2”不是合法日期").arg(i + 1).arg(text), EntryField::Date};
        dates << StoredDate(d);
    }
    if (rows.isEmpty()) return std::nullopt;
    Transaction t(db);
    for (int i = 0; i < rows.size(); ++i) {
        db.exec(QStringLiteral("UPDATE WYDJ SET StDate = ? WHERE ID = ?"), {dates[i], rows[i].id});
        ExpectOneRow(db);
    }
    // The affected count is not checked here, so a row whose room standard is gone does not stop
    // the save. A tzId of 0 has nothing to update.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].tzId != 0)
            db.exec(QStringLiteral("UPDATE WYZJ_TZ SET TZ_TZRQ = ? WHERE TZ_ID = ?"), {dates[i], rows[i].tzId});
    t.commit();
    return std::nullopt;
}

// ---- Change screen ----------------------------------------------------------

QVector<ChangeRow> ListChangeRows(Db& db, qint64 householdId, bool historyView) {
    QString sql = QStringLiteral("SELECT ID, DH, StDate, BZ, JE, WenHao, 类型, 计算方式, Histroy, %1 FROM WYDJ "
                                 "WHERE ZL_ID IS NULL AND ZH_ID = ?")
                      .arg(HouseholdStandardVersionSql());
    if (!historyView) sql += QStringLiteral(" AND COALESCE(Histroy, 0) = 0");
    sql += QStringLiteral(" ORDER BY DH NULLS FIRST, StDate NULLS FIRST, ID");
    QVector<ChangeRow> out;
    QSqlQuery q = db.exec(sql, {householdId});
    while (q.next()) {
        ChangeRow r;
        r.id = q.value(0).toLongLong();
        r.itemCode = q.value(1).toString();
        r.startDate = ShownDate(q.value(2));
        r.standard = Money::FromVariant(q.value(3));
        r.actual = Money::FromVariant(q.value(4));
        r.wenHao = q.value(5).toString();
        r.typeText = ChargeTypeText(q.value(6));
        // CorrectStandard leaves an old basis in place when a row changes to another type, so the
        // column is read for unit price rows only.
        if (r.typeText == kChargeTypeTexts[1]) r.basis = q.value(7).toString();
        r.history = !q.value(8).isNull() && q.value(8).toInt() != 0;
        r.version = q.value(9).toString();
        out.push_back(r);
    }
    return out;
}

// A kind without a branch, including the empty one, passes. Limits are inclusive, so an amount
// equal to the current one passes the comparison. The text parameters serve the messages only; the
// comparisons use the Money values.
std::optional<EntryFailure> CheckAdjustmentRule(const QString& kind, Money newStandard, Money newActual,
                                                Money currentStandard, Money currentActual,
                                                const QString& currentStandardText, const QString& currentActualText) {
    const QString mismatch = QStringLiteral("标准金额与实收金额不一致");
    // With a current standard of 100, 120 and 120 pass, 120 and 110 fail as unequal, and 90 and 90
    // fail as too low.
    if (kind == QStringLiteral("增加")) {
        if (newStandard != newActual) return EntryFailure{mismatch, EntryField::None};
        if (newStandard < currentStandard)
            return EntryFailure{QStringLiteral("你选择增加调整，标准金额不能小于") + currentStandardText, EntryField::Standard};
    } else if (kind == QStringLiteral("减少")) {
        if (newStandard != newActual) return EntryFailure{mismatch, EntryField::None};
        if (newStandard > currentStandard)
            return EntryFailure{QStringLiteral("你选择减少调整，标准金额不能大于") + currentStandardText, EntryField::Standard};
    } else if (kind == kKindCancel) {
        if (newStandard != newActual) return EntryFailure{mismatch, EntryField::None};
        // The two amounts are known to be equal here, so testing the standard for zero covers the
        // actual amount too.
        if (!newStandard.isZero()) return EntryFailure{QStringLiteral("你选择取消调整，标准金额应该为0"), EntryField::Standard};
    } else if (kind == QStringLiteral("减免(增加)")) {
        // This and the three kinds below look at the actual amount alone: with 100 in force, a
        // larger reduction may bring it to 80 but not to 110.
        if (newActual > currentActual)
            return EntryFailure{QStringLiteral("你选择减免 (增加)调整，实收金额不能大于") + currentActualText, EntryField::Actual};
    } else if (kind == QStringLiteral("减免(减少)")) {
        if (newActual < currentActual)
            return EntryFailure{QStringLiteral("你选择减免 (减少)调整，实收金额不能小于") + currentActualText, EntryField::Actual};
    } else if (kind == QStringLiteral("超标(增加)")) {
        if (newActual < currentActual)
            return EntryFailure{QStringLiteral("你选择超标 (增加)调整，实收金额不能小于") + currentActualText, EntryField::Actual};
    } else if (kind == QStringLiteral("超标(减少)")) {
        if (newActual > currentActual)
            return EntryFailure{QStringLiteral("你选择超标 (减少)调整，实收金额不能大于") + currentActualText, EntryField::Actual};
    }
    return std::nullopt;
}

// Entry checks run before the transaction opens. The save then locks, confirms that the selected
// row is unchanged, retires it, and writes the room standard before the household row that needs
// its key.
WriteResult AdjustStandard(Db& db, const AdjustRequest& r) try {
    WriteResult out;
    QDate date = ParseDate(r.entry.date);
    if (!date.isValid()) {
        out.failure = EntryFailure{kBadDate, EntryField::Date};
        return out;
    }
    QDate rowDate = ParseDate(r.rowStartDate);
    // Only an earlier date is refused: the same day passes, and a row without a valid start date
    // is not compared.
    if (rowDate.isValid() && rowDate > date) {
        out.failure = EntryFailure{QStringLiteral("调整日期不应该小于") + r.rowStartDate + u'!', EntryField::Date};
        return out;
    }
    Amounts a;
    if ((out.failure = ReadAmounts(r.entry, a))) return out;
    // The current amounts come from the list's texts, not from a fresh read; one that is no number
    // counts as zero.
    Money curStandard = EntryAmount(r.rowStandardText).value_or(Money());
    Money curActual = EntryAmount(r.rowActualText).value_or(Money());
    if ((out.failure = CheckAdjustmentRule(r.kind, a.standard, a.actual, curStandard, curActual, r.rowStandardText,
                                           r.rowActualText)))
        return out;
    if (r.itemCode.trimmed().isEmpty()) {
        out.failure = EntryFailure{kChooseItem, EntryField::Item};
        return out;
    }
    Transaction t(db);
    // Room before household, as every standards save locks them, so two saves never wait on each other.
    LockRoomForStandards(db, r.roomId);
    LockHouseholdForStandards(db, r.householdId);
    // Checked under the locks, so a save that had to wait compares with what the other one left.
    ExpectRowVersion(db, StandardTable::HouseholdStandard, r.rowId, r.version);
    // Retiring comes before the insert so that the old and the new row are not both current. If
    // the row is already history, nothing matches and the save ends as a conflict.
    db.exec(QStringLiteral("UPDATE WYDJ SET Histroy = 1 WHERE ID = ? AND COALESCE(Histroy, 0) = 0"), {r.rowId});
    ExpectOneRow(db);
    // The change sizes are stored without sign: going from 100 to 80 or from 80 to 100 both give
    // 20, and the kind tells the direction.
    out.roomStandardId = InsertRoomStandard(db, r.roomId, r.itemCode, date, a.standard, a.actual,
                                            (curStandard - a.standard).abs(), (curActual - a.actual).abs(), r.kind,
                                            r.entry.wenHao, r.entry.type);
    // For a cancellation the new row starts as history, so it does not become the item's current
    // row.
    out.standardId = InsertHouseholdStandard(db, r.householdId, r.itemCode, date, a.standard, a.actual, r.entry.wenHao,
                                             out.roomStandardId, r.kind == kKindCancel ? 1 : 0, r.entry.type);
    t.commit();
    out.standard = a.standard;
    out.actual = a.actual;
    return out;
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, RowChangedText());
    throw;
}

// Looks for the item twice: first in the codes the screen listed, which needs no database, then in
// WYDJ under the locks, because the list may be out of date.
WriteResult AddItemStandard(Db& db, const NewItemRequest& r) try {
    WriteResult out;
    QDate date = ParseDate(r.entry.date);
    if (!date.isValid()) {
        out.failure = EntryFailure{kBadDate, EntryField::Date};
        return out;
    }
    if (r.typeIsUnitPrice && r.entry.type.basis.isEmpty()) {
        out.failure = EntryFailure{QStringLiteral("计算方式未选择！"), EntryField::None};
        return out;
    }
    if (r.itemCode.trimmed().isEmpty()) {
        out.failure = EntryFailure{kChooseItem, EntryField::Item};
        return out;
    }
    const EntryFailure present{ItemPresentText(r.itemText), EntryField::None};
    for (const QString& c : r.listedCodes)
        if (c.trimmed() == r.itemCode.trimmed()) {
            out.failure = present;
            return out;
        }
    Amounts a;
    if ((out.failure = ReadAmounts(r.entry, a))) return out;
    Transaction t(db);
    LockRoomForStandards(db, r.roomId);
    LockHouseholdForStandards(db, r.householdId);
    // Another workstation may have added the item meanwhile.
    if (db.exists(QStringLiteral("SELECT 1 FROM WYDJ WHERE ZH_ID = ? AND DH = ? AND ZL_ID IS NULL "
                                 "AND COALESCE(Histroy, 0) = 0"),
                  {r.householdId, r.itemCode})) {
        out.failure = present;
        return out;
    }
    // There is no earlier standard, so the whole amounts are the change: a new 50 is recorded as a
    // change of 50.
    out.roomStandardId = InsertRoomStandard(db, r.roomId, r.itemCode, date, a.standard, a.actual, a.standard, a.actual,
                                            kKindNew, r.entry.wenHao, r.entry.type);
    out.standardId = InsertHouseholdStandard(db, r.householdId, r.itemCode, date, a.standard, a.actual, r.entry.wenHao,
                                             out.roomStandardId, 0, r.entry.type);
    t.commit();
    out.standard = a.standard;
    out.actual = a.actual;
    return out;
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, ItemPresentText(r.itemText));
    throw;
}

// Overwrites the household row first, then settles its room standard: an existing one is updated,
// a missing one is created and linked.
WriteResult CorrectStandard(Db& db, const CorrectRequest& r) try {
    WriteResult out;
    QDate date = ParseDate(r.entry.date);
    if (!date.isValid()) {
        out.failure = EntryFailure{kBadDate, EntryField::Date};
        return out;
    }
    Amounts a;
    if ((out.failure = ReadAmounts(r.entry, a))) return out;
    Transaction t(db);
    ExpectRowVersion(db, StandardTable::HouseholdStandard, r.rowId, r.version);
    QSqlQuery q = db.exec(QStringLiteral("SELECT TZ_ID, Histroy FROM WYDJ WHERE ID = ?"), {r.rowId});
    // Catches a deleted row even when the request has no version to check, before any value is
    // read from the result.
    if (!q.next()) throw ConcurrencyError(RowChangedText());
    qint64 tzId = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
    // Passed on to a newly created room standard: correcting a history row must not retire the
    // room's current standard of the item.
    const int rowHistory = q.value(1).isNull() || q.value(1).toInt() == 0 ? 0 : 1;
    q.finish();
    const bool unitPrice = r.entry.type.type == QLatin1String("1");
    QString set = QStringLiteral("UPDATE WYDJ SET StDate = ?, BZ = ?, JE = ?, WenHao = ?, 类型 = ?");
    QVariantList params{StoredDate(date), HouseholdMoneyValue(a.standard), HouseholdMoneyValue(a.actual), r.entry.wenHao, r.entry.type.type};
    // Placeholder and value are added together and ahead of the row id, so the positions keep
    // matching.
    if (unitPrice) {
        set += QStringLiteral(", 计算方式 = ?");
        params << r.entry.type.basis;
    }
    db.exec(set + QStringLiteral(" WHERE ID = ?"), params << r.rowId);
    ExpectOneRow(db);

    // The room standard the row points to; a row without one (or whose room
    // standard is gone) gets a new one of kind 新增.
    std::optional<std::array<Money, 4>> room;
    if (tzId != 0) {
        QSqlQuery rq = db.exec(QStringLiteral("SELECT TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs FROM WYZJ_TZ WHERE TZ_ID = ?"),
                               {tzId});
        if (rq.next())
            room = std::array<Money, 4>{Money::FromVariant(rq.value(0)), Money::FromVariant(rq.value(1)),
                                        Money::FromVariant(rq.value(2)), Money::FromVariant(rq.value(3))};
    }
    if (!room) {
        // The household row has already been updated here, but returning before the commit keeps
        // that update from taking effect.
        if (r.itemCode.trimmed().isEmpty()) {
            out.failure = EntryFailure{kChooseItem, EntryField::Item};
            return out;
        }
        tzId = InsertRoomStandard(db, r.roomId, r.itemCode, date, a.standard, a.actual, a.standard, a.actual, kKindNew,
                                  r.entry.wenHao, r.entry.type, rowHistory);
        // Without this link the next correction would create yet another room standard.
        db.exec(QStringLiteral("UPDATE WYDJ SET TZ_ID = ? WHERE ID = ?"), {tzId, r.rowId});
    } else {
        const auto& [oldStandard, oldActual, oldStandardChange, oldActualChange] = *room;
        Money standardChange = (oldStandardChange - (oldStandard - a.standard)).abs();
        Money actualChange = (oldActualChange - (oldActual - a.actual)).abs();
        QString roomSet = QStringLiteral("UPDATE WYZJ_TZ SET TZ_TZRQ = ?, TZ_JE = ?, TZ_sszj = ?, TZ_BZJETZS = ?, "
                                         "TZ_ssjetzs = ?, WENHAO = ?, 类型 = ?");
        QVariantList roomParams{StoredDate(date), HouseholdMoneyValue(a.standard), HouseholdMoneyValue(a.actual), HouseholdMoneyValue(standardChange), HouseholdMoneyValue(actualChange),
                                r.entry.wenHao, r.entry.type.type};
        if (unitPrice) {
            roomSet += QStringLiteral(", 计算方式 = ?");
            roomParams << r.entry.type.basis;
        }
        db.exec(roomSet + QStringLiteral(" WHERE TZ_ID = ?"), roomParams << tzId);
    }
    t.commit();
    out.standardId = r.rowId;
    out.roomStandardId = tzId;
    out.standard = a.standard;
    out.actual = a.actual;
    return out;
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, RowChangedText());
    throw;
}

void DeleteStandard(Db& db, qint64 rowId) {
    Transaction t(db);
    QVariant tz = db.scalar(QStringLiteral("SELECT COALESCE(TZ_ID, 0) FROM WYDJ WHERE ID = ?"), {rowId});
    // COALESCE makes a missing link 0, so an invalid value means that the row itself is gone.
    if (!tz.isValid()) throw ConcurrencyError(RowChangedText());
    if (tz.toLongLong() != 0) db.exec(QStringLiteral("DELETE FROM WYZJ_TZ WHERE TZ_ID = ?"), {tz.toLongLong()});
    db.exec(QStringLiteral("DELETE FROM WYDJ WHERE ID = ?"), {rowId});
    // If another workstation deleted the row in between, this throws and the deletion of the room
    // standard is not committed either.
    ExpectOneRow(db);
    t.commit();
}
