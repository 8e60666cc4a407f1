/*
 * Loads the office, building and room tree, and writes the WYZJ_TZ adjustments of a room together
 * with the WYDJ row that carries one to a household. A new adjustment first turns the room's
 * current row of the item into history, then goes in as the current one. Callers run
 * CheckRoomAdjustment beforehand, because saving and correcting take the amounts without looking
 * at parse errors. Both run in one transaction, so the room row and the household row change
 * together. WYDJ.TZ_ID links back to the adjustment, and a correction finds the household row
 * through it.
 */
#include "standards/room_standards.h"
#include "ledger/ledger.h"
#include "standards/standard_guards.h"
#include "property/room_entry.h"
#include "common/offices.h"
#include "common/values.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include <QRegularExpression>

namespace {
QVariant RoomMoneyValue(Money m) { return QVariant::fromValue(m); }

// An amount box CheckRoomAdjustment passed: its whole text, empty counts zero.
Money RoomAmount(const QString& text) { return ParseAmount(text, {.emptyIsZero = true}).value; }

// COALESCE lets a NULL address part sort like an empty one, instead of leaving its place to the
// database's own NULL ordering.
QString NaturalKey(const QString& column) {
    return NaturalOrderSql(QStringLiteral("COALESCE(%1, '')").arg(column));
}

// The stamp of rows written by this screen: the date without a time of day.
QString StampDate() { return TodayText(); }
}

// ---- Tree ---------------------------------------------------------------------

QVector<TreeEntry> LoadAdjustmentOffices(Db& db) {
    QVector<TreeEntry> out;
    // The prefix tells the form which tree level a node belongs to; the form cuts off these three
    // characters to get the office code back.
    for (const OfficeEntry& o : LoadOffices(db, {OfficeFilter::Kind::Residential, false}))
        out.push_back({QStringLiteral("GYD") + o.code, o.name});
    return out;
}

QVector<TreeEntry> LoadBuildingTreeEntries(Db& db, const QString& officeCode) {
    QStringList order;
    // Four sort keys, 地址1 to 地址4: a later part counts only when the earlier ones are equal. L_ID
    // at the end of the statement keeps buildings with the same address in a fixed order.
    for (int i = 1; i <= 4; ++i) order << NaturalKey(QStringLiteral("地址%1").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4 FROM 楼表 "
                                         "WHERE 管理处 = ? ORDER BY ")
                              + order.join(QStringLiteral(", ")) + QStringLiteral(", L_ID"),
                          {officeCode});
    QVector<TreeEntry> out;
    while (q.next()) {
        BuildingAddress a;
        // Column 0 is L_ID and the pairs follow it, so for i = 2 地址3 is column 5 and 字3 is column
        // 6. A change to the SELECT list has to keep this pattern.
        for (int i = 0; i < 4; ++i) {
            if (q.value(1 + 2 * i).isNull()) continue;  // the pair is left out, 字 included
            a.地址[i] = q.value(1 + 2 * i).toString();
            a.字[i] = q.value(2 + 2 * i).toString();
        }
        out.push_back({QStringLiteral("L") + q.value(0).toString(), AddressText(a)});
    }
    return out;
}

QVector<TreeEntry> LoadRoomTreeEntries(Db& db, qint64 buildingId) {
    QVector<TreeEntry> out;
    for (const RoomListEntry& r : LoadBuildingRooms(db, buildingId))
        out.push_back({QStringLiteral("S") + QString::number(r.S_ID), r.text});
    return out;
}

// ---- Adjustments --------------------------------------------------------------

QVector<RoomAdjustment> ListRoomAdjustments(Db& db, qint64 roomId, const QString& itemCode) {
    // Histroy is not part of the condition, so retired adjustments are listed along with the
    // current one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT TZ_ID, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_SM, TZ_BZJETZS, TZ_ssjetzs, WENHAO, %1 "
                                         "FROM WYZJ_TZ WHERE S_ID = ? AND TZ_LX = ? ORDER BY TZ_TZRQ NULLS FIRST, TZ_ID")
                              .arg(RoomStandardVersionSql()),
                          {roomId, itemCode});
    QVector<RoomAdjustment> out;
    while (q.next()) {
        RoomAdjustment a;
        a.id = q.value(0).toLongLong();
        a.date = ShownDate(q.value(1));
        a.standard = Money::FromVariant(q.value(2));
        a.actual = Money::FromVariant(q.value(3));
        a.kind = q.value(4).toString();
        a.standardChange = Money::FromVariant(q.value(5));
        a.actualChange = Money::FromVariant(q.value(6));
        a.wenHao = q.value(7).toString();
        a.version = q.value(8).toString();
        out.push_back(a);
    }
    return out;
}

std::optional<EntryFailure> CheckRoomAdjustment(const RoomAdjustmentEntry& e, const QString& itemCode) {
    // The checks run in this order and the first refusal ends them, so the user sees one message
    // at a time.
    if (!ParseDate(e.date).isValid()) return EntryFailure{QStringLiteral("非法日期!"), EntryField::Date};
    if (!RoomAdjustmentKinds().contains(e.kind)) return EntryFailure{QStringLiteral("请确定调整说明"), EntryField::None};
    if (itemCode.trimmed().isEmpty()) return EntryFailure{QStringLiteral("请选择调整内容！"), EntryField::None};
    // With kKindNew there may be no earlier amount to differ from, so the two changes may stay
    // empty there and are stored as zero.
    if (e.kind != kKindNew && (e.standardChange.isEmpty() || e.actualChange.isEmpty()))
        return EntryFailure{QStringLiteral("请输入调整数"), EntryField::None};
    // Each amount is its whole text (empty counts zero), in whole fen.
    const std::tuple<const QString*, QString, EntryField> amounts[] = {
        {&e.standard, QStringLiteral("标准金额"), EntryField::Standard},
        {&e.actual, QStringLiteral("应收金额"), EntryField::Actual},
        {&e.standardChange, QStringLiteral("标准金额调整数"), EntryField::None},
        {&e.actualChange, QStringLiteral("应收金额调整数"), EntryField::None}};
    for (const auto& [text, box, field] : amounts) {
        const ledger::TypedAmount a = ledger::ParseTypedAmount(*text, {.emptyIsZero = true});
        // Asked before ok, so that an amount such as 1.234 gets the message about fractions of a
        // fen and not the one about a text that is no number.
        if (a.tooManyPlaces) return EntryFailure{ledger::FractionOfFenText(*text), EntryField::None};
        if (!a.ok) return EntryFailure{box + QStringLiteral("“%1”不是数字，请改正！").arg(*text), field};
    }
    // A cancellation has to state its amount: an empty box passed the loop above as zero but is
    // refused here, and so is 0.01.
    if (e.kind == kKindCancel) {
        // The actual amount must be a number as a whole, and not above 0.
        std::optional<Money> actual = e.actual.trimmed().isEmpty() ? std::nullopt : EntryAmount(e.actual);
        if (!actual || *actual > Money()) return EntryFailure{QStringLiteral("实收数应为零"), EntryField::None};
    }
    return std::nullopt;
}

std::optional<qint64> RoomHousehold(Db& db, qint64 roomId) {
    // The CASE ranks 新进户 before other values, and the lowest ZH_ID decides among equals. With
    // household 7 marked otherwise and household 9 marked 新进户, the result is 9.
    QVariant v = db.scalar(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE S_ID = ? AND 说明 IS NOT NULL AND 说明 <> '' "
                                          "AND 说明 <> '迁出' "
                                          "ORDER BY CASE WHEN 说明 = '新进户' THEN 0 ELSE 1 END, ZH_ID LIMIT 1"),
                           {roomId});
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

RoomSaveResult SaveNewRoomAdjustment(Db& db, qint64 roomId, const QString& itemCode, const RoomAdjustmentEntry& e,
                                     bool carryToHousehold) try {
    RoomSaveResult out;
    // Dates and amounts are converted before the transaction starts, so it spans nothing but the
    // database work.
    const QDate date = ParseDate(e.date);
    const Money standard = RoomAmount(e.standard), actual = RoomAmount(e.actual);
    const RowStampValues stamp = RowStamp();
    Transaction t(db);
    // The new adjustment replaces the room's current standard of the item; 新增 starts an
    // item the room does not have yet.
    LockRoomForStandards(db, roomId);
    // Tested after the lock and before the first write, so a refusal can return without a commit
    // and leaves the rows as they were.
    if (e.kind == kKindNew &&
        db.exists(QStringLiteral("SELECT 1 FROM WYZJ_TZ WHERE S_ID = ? AND TZ_LX = ? AND COALESCE(Histroy, 0) = 0"),
                  {roomId, itemCode})) {
        out.failure = EntryFailure{QStringLiteral("该房间已有此项目的当前收费标准，不能新增，请选择其他调整说明"),
                                   EntryField::None};
        return out;
    }
    // A NULL Histroy counts as current here, as in the test above. No affected row is normal for
    // the first adjustment of an item, so the count is not checked.
    db.exec(QStringLiteral("UPDATE WYZJ_TZ SET Histroy = 1 WHERE S_ID = ? AND TZ_LX = ? AND COALESCE(Histroy, 0) = 0"),
            {roomId, itemCode});
    // The new key is needed at once: the household's row below stores it as its TZ_ID.
    out.roomStandardId = db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_SM, TZ_BZJETZS, TZ_ssjetzs, WENHAO, "
                       "CZY_ID, interacted, updatedate, Histroy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0) RETURNING TZ_ID"),
        {roomId, itemCode, StoredDate(date), RoomMoneyValue(standard), RoomMoneyValue(actual), e.kind, RoomMoneyValue(RoomAmount(e.standardChange)),
         RoomMoneyValue(RoomAmount(e.actualChange)), e.wenHao, stamp.CZY_ID, StampDate()});

    if (carryToHousehold) {
        std::optional<qint64> household = RoomHousehold(db, roomId);
        // A room without a household does not stop the save: the adjustment is still committed,
        // and the caller learns of it from the propagation case.
        if (!household) {
            out.propagation = PropagationCase::NoHousehold;
        } else {
            LockHouseholdForStandards(db, *household);
            // A zero actual amount puts the household's row straight into history, so it does not
            // become a current standard: 0.00 gives 1, 35.00 gives 0.
            int history = actual.isZero() ? 1 : 0;
            QVariant current = db.scalar(QStringLiteral("SELECT MIN(ID) FROM WYDJ WHERE ZH_ID = ? AND DH = ? AND Histroy = 0"),
                                         {*household, itemCode});
            if (!current.isNull()) {
                // The condition repeats Histroy = 0, so a row that was retired or removed since
                // the read affects nothing, and the exception gives up the room's adjustment too.
                db.exec(QStringLiteral("UPDATE WYDJ SET Histroy = 1 WHERE ID = ? AND Histroy = 0"), {current.toLongLong()});
                if (db.lastAffected() != 1) throw ConcurrencyError(RowChangedText());
                out.propagation = PropagationCase::A;
            } else {
                QSqlQuery q = db.exec(QStringLiteral("SELECT StDate FROM WYDJ WHERE ZH_ID = ? AND DH = ?"), {*household, itemCode});
                bool any = false;
                QString newest;
                while (q.next()) {
                    any = true;
                    // Ten characters hold yyyy-MM-dd and drop a time of day. As yyyyMMdd text the
                    // dates compare in calendar order; an unreadable date gives an empty key,
                    // which cannot become the newest.
                    QDate d = ParseDate(q.value(0).toString().trimmed().left(10));
                    QString key = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
                    if (key > newest) newest = key;
                }
                // With the newest old row at 20240501, an adjustment of 20240501 or later is case
                // C and one of 20240301 is case D, whose row goes in as history behind the later
                // one. If no old date was readable, newest is empty and case C applies.
                if (!any) out.propagation = PropagationCase::B;
                else if (date.toString(QStringLiteral("yyyyMMdd")) >= newest) out.propagation = PropagationCase::C;
                else {
                    out.propagation = PropagationCase::D;
                    history = 1;
                }
            }
            out.householdStandardId = db.insertReturningId(
                QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, WenHao, TZ_ID, CZY_ID, interacted, updatedate, "
                               "Histroy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?) RETURNING ID"),
                {*household, itemCode, StoredDate(date), RoomMoneyValue(standard), RoomMoneyValue(actual), e.wenHao, out.roomStandardId,
                 stamp.CZY_ID, StampDate(), history});
        }
    }
    t.commit();
    return out;
} catch (const DbError& failure) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(failure, RowChangedText());
    // Other database errors go on to the caller as they came.
    throw;
}

RoomCorrectionResult CorrectRoomAdjustment(Db& db, qint64 roomStandardId, const RoomAdjustmentEntry& e,
                                           const QString& version) {
    RoomCorrectionResult out;
    // Converted once, so the room row and the household row get the same stored date.
    const QString date = StoredDate(ParseDate(e.date));
    const Money standard = RoomAmount(e.standard), actual = RoomAmount(e.actual);
    const RowStampValues stamp = RowStamp();
    Transaction t(db);
    // An adjustment deleted meanwhile has no version to compare, so the check is left out; the
    // update below then finds no row and roomStandardFound stays false.
    if (!version.isEmpty() && !CurrentRowVersion(db, StandardTable::RoomStandard, roomStandardId).isNull())
        ExpectRowVersion(db, StandardTable::RoomStandard, roomStandardId, version);
    // Histroy is not among the columns set here or below, so a correction leaves a retired row
    // retired and a current row current.
    db.exec(QStringLiteral("UPDATE WYZJ_TZ SET TZ_TZRQ = ?, TZ_JE = ?, TZ_sszj = ?, TZ_SM = ?, TZ_BZJETZS = ?, "
                           "TZ_ssjetzs = ?, WENHAO = ?, CZY_ID = ?, interacted = 0, updatedate = ? WHERE TZ_ID = ?"),
            {date, RoomMoneyValue(standard), RoomMoneyValue(actual), e.kind, RoomMoneyValue(RoomAmount(e.standardChange)), RoomMoneyValue(RoomAmount(e.actualChange)),
             e.wenHao, stamp.CZY_ID, StampDate(), roomStandardId});
    out.roomStandardFound = db.lastAffected() == 1;
    // When several household rows point at the adjustment, the one with the lowest ID is
    // corrected. None at all is no error, as the user may have declined to carry the adjustment
    // over.
    db.exec(QStringLiteral("UPDATE WYDJ SET StDate = ?, BZ = ?, JE = ?, WenHao = ?, CZY_ID = ?, interacted = 0, "
                           "updatedate = ? WHERE ID = (SELECT MIN(ID) FROM WYDJ WHERE TZ_ID = ?)"),
            {date, RoomMoneyValue(standard), RoomMoneyValue(actual), e.wenHao, stamp.CZY_ID, StampDate(), roomStandardId});
    out.householdStandardUpdated = db.lastAffected() == 1;
    t.commit();
    return out;
}

void DeleteRoomAdjustment(Db& db, qint64 roomStandardId) {
    // Nothing else is updated, so an adjustment that this one had retired stays history. If no row
    // was deleted, someone else removed it first, and that is reported as a conflict.
    db.exec(QStringLiteral("DELETE FROM WYZJ_TZ WHERE TZ_ID = ?"), {roomStandardId});
    if (db.lastAffected() != 1) throw ConcurrencyError(RowChangedText());
}

QVector<CurrentStandardLine> CurrentHouseholdStandards(Db& db, qint64 householdId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, BZ, JE FROM WYDJ WHERE ZH_ID = ? AND Histroy = 0 ORDER BY DH NULLS FIRST, StDate NULLS FIRST, ID"),
                          {householdId});
    QVector<CurrentStandardLine> out;
    while (q.next())
        out.push_back({q.value(0).toString(), Money::FromVariant(q.value(1)), Money::FromVariant(q.value(2))});
    return out;
}

AmountKeyOutcome RoomAmountKey(const QString& text, QChar key, bool backspace) {
    AmountKeyOutcome o;
    if (backspace || key.isDigit()) {
        // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
        // leaves 0 to 9.
        o.accept = backspace || key.unicode() < 128;
        return o;
    }
    if (key == u'.') {
        o.accept = !text.contains(u'.');
        return o;
    }
    // "12.5" with "-" becomes "-12.5", and "-12.5" with "+" becomes "+12.5". mid(1) relies on the
    // sign standing first, where this branch puts it. accept stays false, or the sign would be
    // typed a second time at the cursor.
    if (key == u'+' || key == u'-') {
        o.textChanged = true;
        o.text = (text.contains(u'+') || text.contains(u'-')) ? key + text.mid(1) : key + text;
        return o;
    }
    return o;
}
