/*
 * Reads rooms and their choice lists from the database and saves rooms with their checks. A save
 * runs in a fixed order: input check, transaction, taking the row, lock and duplicate checks,
 * write, history row, commit. Taking the row comes before the checks so that what they read still
 * holds when the write happens. Refusals are thrown as exceptions, and since they come before
 * commit() nothing of a refused save is kept. Number boxes travel as text and are parsed both for
 * checking and for writing.
 */
#include "property/room_entry.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "property/entry_values.h"
#include <QSqlRecord>

namespace {
// Null becomes an empty box, which keeps a missing number apart from a stored 0.
QString RoomNumberText(const QVariant& v) {
    if (v.isNull()) return {};
    return PlainNumberText(v.toDouble());
}

// The columns every save writes, in the order of Values().
const QString kRoomColumns = QStringLiteral("室, 字, 室_ENG, 字_ENG, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积, 分等收费标准, 段");

// Must stay in step with kRoomColumns, as values are bound by position. The fallbacks to 0 do not
// hide bad input, because both callers run ThrowOnRoomInput first.
QVariantList Values(const RoomSave& s) {
    const RoomFields& f = s.fields;
    return {TextOrNull(f.室), TextOrNull(f.字), TextOrNull(f.室_ENG), TextOrNull(f.字_ENG), TextOrNull(f.S_CYBH),
            ParseFloorText(f.层次).value_or(0), TextOrNull(f.房型), ParseAreaText(f.建筑面积).value_or(0),
            ParseAreaText(f.S_symj).value_or(0), ParseAreaText(f.车位面积).value_or(0), TextOrNull(s.graded),
            TextOrNull(s.segment)};
}

// Turns the first problem found into an exception. The box number is lost here, so a form that
// wants to set the focus calls CheckRoomInput itself.
void ThrowOnRoomInput(const RoomFields& f) {
    if (std::optional<RoomInputProblem> p = CheckRoomInput(f)) throw PropertyInputError(p->message);
}

}

// InsertRoom passes 0 as sId because its room has no S_ID yet, and UpdateRoom passes the room's
// own so that it does not collide with itself. Blanks are trimmed on both sides, so " 101 "
// collides with "101". An empty number is not checked, so several rooms may have none.
void CheckRoomNumberFree(Db& db, qint64 lId, qint64 sId, const RoomFields& f) {
    const QString number = f.室.trimmed();
    if (number.isEmpty()) return;
    if (db.exists(QStringLiteral("SELECT 1 FROM 室表 WHERE L_ID = ? AND S_ID <> ? AND trim(室) = ?"), {lId, sId, number}))
        throw PropertyInputError(RoomTakenText(number));
}

// Compares numbers and not texts, so 80 against 80.0 is no change, nor is an empty box against 0.
// This keeps a mere difference in writing from triggering the lock check.
bool RoomAreasDiffer(const RoomFields& stored, const RoomFields& typed) {
    auto area = [](const QString& t) { return ParseAreaText(t).value_or(0); };
    return area(stored.建筑面积) != area(typed.建筑面积) || area(stored.S_symj) != area(typed.S_symj)
           || area(stored.车位面积) != area(typed.车位面积);
}

std::optional<RoomInputProblem> CheckRoomInput(const RoomFields& f) {
    if (!ParseFloorText(f.层次)) return RoomInputProblem{FloorProblemText(QStringLiteral("层次")), 2};
    // The numbers 4, 5 and 6, like the 2 above, are indexes into the form's Text1. The first
    // failing box in this order is the one reported.
    const struct { const QString* text; const char* label; int box; } areas[] = {
        {&f.建筑面积, "建筑面积", 4}, {&f.S_symj, "使用面积", 5}, {&f.车位面积, "车位面积", 6}};
    for (const auto& a : areas)
        if (!ParseAreaText(*a.text)) return RoomInputProblem{AreaProblemText(QString::fromUtf8(a.label)), a.box};
    return std::nullopt;
}

QString RoomTakenText(const QString& roomText) {
    return QStringLiteral("本门牌已有室“") + roomText + QStringLiteral("”，不能重复输入！");
}

QString RoomListText(const QString& room, const QString& word) { return room + word; }

namespace {
// Expects S_ID, 室, 字 and 建筑面积 as columns 0 to 3. A query that uses it must put further columns
// after these.
RoomListEntry RoomListEntryOf(const QSqlQuery& q) {
    return RoomListEntry{q.value(0).toLongLong(), RoomListText(q.value(1).toString(), q.value(2).toString()),
                         q.value(3).toDouble()};
}
}  // namespace

// S_ID as the last sort key keeps rooms with equal numbers in a stable order.
QList<RoomListEntry> LoadBuildingRooms(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT S_ID, 室, 字, 建筑面积 FROM 室表 WHERE L_ID = ? ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(室, '')")) + QStringLiteral(", S_ID"),
                          {lId});
    QList<RoomListEntry> out;
    while (q.next()) out << RoomListEntryOf(q);
    return out;
}

QHash<qint64, QList<RoomListEntry>> LoadOfficeRooms(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT R.S_ID, R.室, R.字, R.建筑面积, R.L_ID FROM 楼表 L "
                                         "JOIN 室表 R ON R.L_ID = L.L_ID WHERE L.管理处 = ? ORDER BY R.L_ID, ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(R.室, '')")) + QStringLiteral(", R.S_ID"),
                          {officeCode});
    // Rows are appended in query order, so each building's list stays sorted. A building without
    // rooms has no entry, so use value() or contains() for the lookup.
    QHash<qint64, QList<RoomListEntry>> out;
    while (q.next()) out[q.value(4).toLongLong()] << RoomListEntryOf(q);
    return out;
}

std::optional<RoomRecord> LoadRoom(Db& db, qint64 sId) {
    // The column order differs from kRoomColumns, since 房屋性质 comes before the last two, and the
    // indexes below follow this text.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 室, 字, 室_ENG, 字_ENG, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积, "
                                         "房屋性质, 分等收费标准, 段 FROM 室表 WHERE S_ID = ?"),
                          {sId});
    if (!q.next()) return std::nullopt;
    RoomRecord r;
    RoomFields& f = r.fields;
    f.室 = q.value(0).toString();
    f.字 = q.value(1).toString();
    f.室_ENG = q.value(2).toString();
    f.字_ENG = q.value(3).toString();
    f.S_CYBH = q.value(4).toString();
    f.层次 = RoomNumberText(q.value(5));
    f.房型 = q.value(6).toString();
    f.建筑面积 = RoomNumberText(q.value(7));
    f.S_symj = RoomNumberText(q.value(8));
    f.车位面积 = RoomNumberText(q.value(9));
    r.房屋性质 = q.value(10).toString();
    r.分等收费标准 = q.value(11).toString();
    r.段 = q.value(12).toString();
    return r;
}

QList<NatureEntry> LoadNatures(Db& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH NULLS FIRST"));
    QList<NatureEntry> out;
    while (q.next()) out << NatureEntry{q.value(0).toString(), q.value(1).toString()};
    return out;
}

QList<RoomGradedStandard> LoadGradedStandards(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 代号, 名称, 对应项目, 对应项目编号, 金额, 精度 FROM 分等收费标准 "
                                         "WHERE 管理处 = ? ORDER BY ID"),
                          {officeCode});
    QList<RoomGradedStandard> out;
    while (q.next()) {
        RoomGradedStandard g;
        g.id = q.value(0).toLongLong();
        g.代号 = q.value(1).toString();
        g.名称 = q.value(2).toString();
        g.itemName = q.value(3).toString();
        g.itemCode = q.value(4).toString();
        g.perSquareMetre = Money::FromVariant(q.value(5));
        g.precision = q.value(6).isNull() ? QStringLiteral("0") : q.value(6).toString();
        out << g;
    }
    return out;
}

QStringList LoadLiftSegments(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 段号 FROM 公寓电梯分摊段号设置 WHERE 管理处 = ? ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(段号, '')")),
                          {officeCode});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Opens no transaction of its own. Both save functions call it inside theirs, so the room's nature
// and its history row are stored together or not at all.
void AddFirstNatureRow(Db& db, qint64 sId, const QString& natureCode, const QString& note) {
    db.exec(QStringLiteral("INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ, GG_SM, CZY_DH, UpdateDate) VALUES (?, ?, ?, ?, ?, ?)"),
            {sId, natureCode, TodayText(), note, TextOrNull(gUserCode), NowText()});
}

// Pass asRead to detect changes made by others since the room was shown. With null the save
// overwrites whatever is stored, though a deleted room is still refused.
bool UpdateRoom(Db& db, qint64 sId, const RoomSave& save, const RoomRecord* asRead) {
    ThrowOnRoomInput(save.fields);
    Transaction t(db);
    // Takes the row before reading it, so that a second workstation waits here.
    const QString office = TakeRoom(db, sId);
    std::optional<RoomRecord> stored = LoadRoom(db, sId);
    if (!stored) throw ConcurrencyError(kRoomDeletedText);
    // Compares the whole record, including the nature and the two choices, so a change to a field
    // the user did not touch also refuses the save.
    if (asRead && !(*stored == *asRead)) throw ConcurrencyError(kRoomChangedText);
    // Asked just for changed areas, so a number or a house type can still be corrected while the
    // office is locked.
    if (RoomAreasDiffer(stored->fields, save.fields)) CheckPropertyEditable(db, office);
    // The building is read from the stored room, as the caller gives just the S_ID.
    CheckRoomNumberFree(db, db.scalar(QStringLiteral("SELECT L_ID FROM 室表 WHERE S_ID = ?"), {sId}).toLongLong(), sId,
                        save.fields);
    QString sets;
    // Builds "室 = ?, 字 = ?, ..." from the shared column list. The 12 columns take the 12 entries
    // of Values(), and S_ID follows as the 13th value.
    for (const QString& c : kRoomColumns.split(QStringLiteral(", "))) {
        if (!sets.isEmpty()) sets += QStringLiteral(", ");
        sets += c + QStringLiteral(" = ?");
    }
    QVariantList values = Values(save);
    values << sId;
    db.exec(QStringLiteral("UPDATE 室表 SET ") + sets + QStringLiteral(" WHERE S_ID = ?"), values);
    if (db.lastAffected() != 1) throw ConcurrencyError(kRoomDeletedText);
    bool natureSet = false;
    if (!save.nature.isEmpty()) {
        // The IS NULL condition leaves a nature that is already stored untouched. The affected row
        // count then tells whether it was written, and with it whether the history row is due.
        db.exec(QStringLiteral("UPDATE 室表 SET 房屋性质 = ? WHERE S_ID = ? AND 房屋性质 IS NULL"), {save.nature, sId});
        if (db.lastAffected() == 1) {
            AddFirstNatureRow(db, sId, save.nature, QStringLiteral("第一次输入"));
            natureSet = true;
        }
    }
    t.commit();
    return natureSet;
}

qint64 InsertRoom(Db& db, qint64 lId, const RoomSave& save) {
    ThrowOnRoomInput(save.fields);
    Transaction t(db);
    // Two workstations adding the same number queue behind the taken row.
    const QString office = TakeBuilding(db, lId);
    // Compared with an empty room, whose areas count as 0: a new room without areas can be added
    // while the office is locked, one with 80 cannot.
    if (RoomAreasDiffer(RoomFields{}, save.fields)) CheckPropertyEditable(db, office);
    CheckRoomNumberFree(db, lId, 0, save.fields);
    QVariantList values = Values(save);
    // Follows the three extra columns of the INSERT. With the 12 of Values() this makes 15 values
    // for 15 placeholders, so a new column needs a change in both places.
    values << lId << NowText() << TextOrNull(save.nature);
    qint64 sId = db.insertReturningId(QStringLiteral("INSERT INTO 室表 (") + kRoomColumns
                                          + QStringLiteral(", L_ID, 开始日期, 房屋性质) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                           "?, ?, ?, ?, ?) RETURNING S_ID"),
                                      values);
    if (!save.nature.isEmpty()) AddFirstNatureRow(db, sId, save.nature, QStringLiteral("新增室数据输入"));
    t.commit();
    return sId;
}
