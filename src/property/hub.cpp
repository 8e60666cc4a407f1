/*
 * Reads the building and room lists of the property hub and carries out its guarded changes. The
 * list loaders and the single-row loaders share one select and one row builder, so a refreshed row
 * has the same layout as a listed one. Deletes open a transaction, take the building or room row,
 * which yields the office code, check the user's rights on that office, look for dependent rows
 * and only then delete. A refusal is thrown before the commit is reached. Area totals follow the
 * same pattern without the dependants, and the default owner is written in one transaction with
 * its history rows.
 */
#include "property/hub.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "property/building_entry.h"
#include "property/room_entry.h"

namespace {
// Null stays an empty cell, so a value never entered can be told from a real 0.
QString HubNumberText(const QVariant& v) { return v.isNull() ? QString() : PlainNumberText(v.toDouble()); }
QString HubAreaText(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); }

// HubBuildingRowOf reads these columns by position, so a change of order here must be made there
// too. The trailing space lets callers append their WHERE.
QString HubBuildingSelect() {
    return QStringLiteral("SELECT 楼编号, ") + AddressSql(QStringLiteral("楼表"))
           + QStringLiteral(", 楼宇属性, 开始日期, 验收, 层数, 建筑面积, L_Symj, L_车位面积, 备注, L_ID FROM 楼表 ");
}

// The first cell is left blank and the last one carries L_ID, the key of the row.
HubRow HubBuildingRowOf(const QSqlQuery& q) {
    return {QString(),
            TextOf(q.value(0)),
            TextOf(q.value(1)),
            TextOf(q.value(2)),
            DateOnlyText(q.value(3)),
            TextOf(q.value(4)),
            HubNumberText(q.value(5)),
            HubNumberText(q.value(6)),
            HubNumberText(q.value(7)),
            HubNumberText(q.value(8)),
            TextOf(q.value(9)),
            q.value(10).toString()};
}

// Read by position in HubRoomRowOf, where S_ID at index 8 becomes the last cell of the row.
const QString kHubRoomSelect = QStringLiteral("SELECT 室, 字, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积, S_ID FROM 室表 ");

HubRow HubRoomRowOf(const QSqlQuery& q) {
    return {QString(),
            RoomListText(TextOf(q.value(0)), TextOf(q.value(1))),
            TextOf(q.value(2)),
            HubNumberText(q.value(3)),
            TextOf(q.value(4)),
            HubAreaText(q.value(5)),
            HubAreaText(q.value(6)),
            HubAreaText(q.value(7)),
            kDetailsMark,
            q.value(8).toString()};
}

// A kind of row that hangs on a building or a room: its table and key column come from
// this fixed list; `label` names it in a refusal.
struct Dependant {
    // Table and column names are pasted into the SQL text, since they cannot be bound as
    // parameters. They must therefore stay literals from the lists below; only the key is bound.
    const char* table;
    const char* column;
    const char* label;
    bool textKey = false;  // the key is stored as text
};

// 室表 must stay first: DeleteHubBuilding treats index 0 as the case of remaining rooms and gives it
// its own message.
const Dependant kBuildingDependants[] = {
    {"室表", "L_ID", "室数据"},
    {"YWH_FW", "L_ID", "业主委员会管辖记录"},
    {"WYYH", "L_ID", "楼宇分摊费用记录"},
    {"公寓水泵电费分摊记录", "L_ID", "公寓水泵电费分摊记录", true},
    {"公寓照明电费分摊记录", "L_ID", "公寓照明电费分摊记录", true},
    {"公寓电梯电费分摊记录", "L_ID", "公寓电梯电费分摊记录", true},
    {"商铺水费分摊记录", "L_ID", "商铺水费分摊记录", true},
    {"商铺照明电费分摊记录", "L_ID", "商铺照明电费分摊记录", true},
    {"商铺电梯电费分摊记录", "L_ID", "商铺电梯电费分摊记录", true},
};

// What keeps a room whatever is answered; 业主表 comes first (its own refusal).
const Dependant kRoomKeepers[] = {
    {"业主表", "S_ID", "业户"},
    {"ZHSZ", "S_ID", "维修基金账户"},
    {"新进户验收情况表", "S_ID", "新进户验收记录"},
    {"投诉信息", "S_ID", "投诉记录"},
    {"日常收费标准调整签报明细", "S_ID", "收费标准调整签报"},
    {"WYYH", "S_ID", "分摊费用记录"},
    {"公寓水泵电费分摊记录明细", "S_ID", "公寓水泵电费分摊明细"},
    {"公寓照明电费分摊记录明细", "S_ID", "公寓照明电费分摊明细"},
    {"公寓电梯电费分摊记录明细", "S_ID", "公寓电梯电费分摊明细"},
    {"商铺水费分摊记录明细", "S_ID", "商铺水费分摊明细"},
    {"商铺照明电费分摊记录明细", "S_ID", "商铺照明电费分摊明细"},
    {"商铺电梯电费分摊记录明细", "S_ID", "商铺电梯电费分摊明细"},
    {"小区能耗分摊记录明细", "S_ID", "小区能耗分摊明细"},
};

// The rows that the room delete removes when asked to: nature history, charge
// standards, household change history.
const Dependant kRoomLinked[] = {
    {"WYXZ_GG", "S_ID", "房屋性质变更记录"},
    {"WYZJ_TZ", "S_ID", "收费标准"},
    {"业主信息变更", "S_ID", "业户变更记录"},
};

// The first kind of row that hangs on the key, by the list's order (one statement); -1 for none.
template <size_t N>
int FirstDependant(Db& db, const Dependant (&list)[N], qint64 key) {
    // CASE stops at the first branch that holds, so the list order decides which kind is reported.
    // A building with both rooms and WYYH rows yields 0; with WYYH rows alone it yields 2.
    QString sql = QStringLiteral("SELECT CASE");
    QVariantList params;
    for (size_t i = 0; i < N; ++i) {
        sql += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ?) THEN %3")
                   .arg(QString::fromUtf8(list[i].table), QString::fromUtf8(list[i].column))
                   .arg(i);
        // The key is bound in the type its column is stored in, so the comparison is text with
        // text or number with number.
        params << (list[i].textKey ? QVariant(QString::number(key)) : QVariant(key));
    }
    sql += QStringLiteral(" ELSE -1 END");
    return db.scalar(sql, params).toInt();
}

// The caller's condition is appended as it stands and holds the one placeholder to bind. The inner
// COALESCE counts a missing room area as 0, and the outer one gives a building without rooms 0
// instead of null.
QString AreaTotalsSql(const QString& where) {
    auto sum = [](const char* column) {
        return QStringLiteral("(SELECT COALESCE(SUM(COALESCE(r.%1, 0)), 0) FROM 室表 r WHERE r.L_ID = 楼表.L_ID)")
            .arg(QString::fromUtf8(column));
    };
    return QStringLiteral("UPDATE 楼表 SET 建筑面积 = ") + sum("建筑面积") + QStringLiteral(", L_Symj = ") + sum("S_symj")
           + QStringLiteral(", L_车位面积 = ") + sum("车位面积") + QStringLiteral(" WHERE ") + where;
}
}  // namespace

QList<OfficeEntry> LoadHubOffices(Db& db) {
    return LoadOffices(db, {.kind = OfficeFilter::Kind::Residential, .everyOffice = IsSuperUser()});
}

QList<HubRow> LoadHubBuildingRows(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(HubBuildingSelect() + QStringLiteral("WHERE 管理处 = ? ORDER BY ") + BuildingOrderSql(), {officeCode});
    QList<HubRow> out;
    while (q.next()) out << HubBuildingRowOf(q);
    return out;
}

std::optional<HubRow> LoadHubBuildingRow(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(HubBuildingSelect() + QStringLiteral("WHERE L_ID = ?"), {lId});
    if (!q.next()) return std::nullopt;
    return HubBuildingRowOf(q);
}

// S_ID breaks ties between equal room numbers, so the order stays the same from one load to the
// next.
QList<HubRow> LoadHubRoomRows(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(kHubRoomSelect + QStringLiteral("WHERE L_ID = ? ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(室, '')")) + QStringLiteral(", S_ID"),
                          {lId});
    QList<HubRow> out;
    while (q.next()) out << HubRoomRowOf(q);
    return out;
}

std::optional<HubRow> LoadHubRoomRow(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(kHubRoomSelect + QStringLiteral("WHERE S_ID = ?"), {sId});
    if (!q.next()) return std::nullopt;
    return HubRoomRowOf(q);
}

std::optional<qint64> BuildingOfRoom(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID FROM 室表 WHERE S_ID = ?"), {sId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toLongLong();
}

QList<DetailLine> LoadDetailLines(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 名称, 大小, 备注 FROM 室详细 WHERE S_ID = ? ORDER BY ID"), {sId});
    QList<DetailLine> out;
    while (q.next()) out << DetailLine{q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

// The text opens with a line break, and each line is name, tab, size and a blank line; the remark
// is not shown. An empty list gives just the opening break.
QString DetailLinesText(const QList<DetailLine>& lines) {
    QString text = QStringLiteral("\n");
    for (const DetailLine& l : lines) text += l.名称 + u'\t' + l.大小 + QStringLiteral("\n\n");
    return text;
}

// Rights come from being a superuser, from gAllOffices, or from the office belonging to the user's
// department. Structure and area writes must also pass the editable check of the office; a plain
// change skips it.
void CheckHubWrite(Db& db, const QString& officeCode, HubWrite kind) {
    const bool mayKeep = IsSuperUser() || gAllOffices
                         || db.exists(QStringLiteral("SELECT 1 FROM 设置管理处 WHERE GYD_DH = ? AND 对应部门代号 = ?"),
                                      {officeCode, gDeptCode});
    if (!mayKeep) throw PropertyRightsError();
    if (kind != HubWrite::Change) CheckPropertyEditable(db, officeCode);
}

void DeleteHubBuilding(Db& db, qint64 lId) {
    Transaction t(db);
    // A room added by another workstation meanwhile queues behind the taken row.
    CheckHubWrite(db, TakeBuilding(db, lId), HubWrite::Structure);
    // Checked after the building row is taken and in the same transaction as the delete, so the
    // answer still holds when the row is removed.
    const int hit = FirstDependant(db, kBuildingDependants, lId);
    if (hit == 0) throw PropertyInputError(kRoomsLeftText);
    if (hit > 0)
        throw PropertyInputError(QStringLiteral("该楼还有") + QString::fromUtf8(kBuildingDependants[hit].label)
                                 + QStringLiteral(",不能删除楼数据"));
    db.exec(QStringLiteral("DELETE FROM 楼表 WHERE L_ID = ?"), {lId});
    t.commit();
}

// Returns the message instead of throwing, so it can be asked before a delete is attempted;
// DeleteHubRoom asks again inside its transaction. Index 0 is 业主表, whose message says that the
// room is occupied.
std::optional<QString> RoomDeleteRefusal(Db& db, qint64 sId, const QString& address, const QString& roomText) {
    const int hit = FirstDependant(db, kRoomKeepers, sId);
    if (hit < 0) return std::nullopt;
    if (hit == 0) return address + roomText + QStringLiteral("已进户,不能删除该记录");
    return address + roomText + QStringLiteral("还有") + QString::fromUtf8(kRoomKeepers[hit].label)
           + QStringLiteral(",不能删除该记录");
}

void DeleteHubRoom(Db& db, qint64 sId, bool withLinked, const QString& address, const QString& roomText) {
    Transaction t(db);
    CheckHubWrite(db, TakeRoom(db, sId), HubWrite::Structure);
    if (std::optional<QString> refusal = RoomDeleteRefusal(db, sId, address, roomText)) throw PropertyInputError(*refusal);
    // With withLinked the linked rows go along with the room. Without it, the first kind found
    // stops the delete and is named in the message. Rows of kRoomKeepers have already refused in
    // both cases.
    if (withLinked) {
        for (const Dependant& d : kRoomLinked)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE S_ID = ?").arg(QString::fromUtf8(d.table)), {sId});
    } else if (const int hit = FirstDependant(db, kRoomLinked, sId); hit >= 0) {
        throw PropertyInputError(address + roomText + QStringLiteral("还有") + QString::fromUtf8(kRoomLinked[hit].label)
                                 + QStringLiteral(",未删除该室"));
    }
    // Detail lines belong to the room alone, so they are removed without being asked about, and
    // before the room they refer to.
    db.exec(QStringLiteral("DELETE FROM 室详细 WHERE S_ID = ?"), {sId});
    db.exec(QStringLiteral("DELETE FROM 室表 WHERE S_ID = ?"), {sId});
    t.commit();
}

void TotalBuildingAreas(Db& db, qint64 lId) {
    Transaction t(db);
    // The office is looked up first because the rights check needs it; a building that is gone
    // ends here as a concurrency error.
    std::optional<QString> office = OfficeOfBuilding(db, lId);
    if (!office) throw ConcurrencyError(kBuildingDeletedText);
    CheckHubWrite(db, *office, HubWrite::Areas);
    db.exec(AreaTotalsSql(QStringLiteral("L_ID = ?")), {lId});
    t.commit();
}

void TotalOfficeAreas(Db& db, const QString& officeCode) {
    Transaction t(db);
    CheckHubWrite(db, officeCode, HubWrite::Areas);
    // One statement totals every building of the office, each from its own rooms.
    db.exec(AreaTotalsSql(QStringLiteral("管理处 = ?")), {officeCode});
    t.commit();
}

// Gives a room the default household and nature set for its building's office. Returns true when
// at least one of the two was written, false when the office has no defaults or they left nothing
// to write.
bool AddDefaultOwner(Db& db, qint64 sId) {
    Transaction t(db);
    TakeRoom(db, sId);
    // If an office has several default rows, the one with the lowest ID is used.
    QSqlQuery q = db.exec(QStringLiteral("SELECT d.姓名, d.FWXZDH FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID "
                                         "JOIN 产业接管默认数据 d ON d.GYD_DH = b.管理处 WHERE r.S_ID = ? ORDER BY d.ID LIMIT 1"),
                          {sId});
    if (!q.next()) return false;
    const QString name = TextOf(q.value(0)), nature = TextOf(q.value(1));
    bool wrote = false;
    // A household without a name is none: the register refuses one.
    if (!name.trimmed().isEmpty()
        && !db.exists(QStringLiteral("SELECT 1 FROM 业主表 WHERE S_ID = ? AND 说明 = '新进户'"), {sId})) {
        // The new key is returned because the history row below is copied from the household row
        // by that key.
        const qint64 zhId = db.insertReturningId(QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明, CZY_ID, updatedate) "
                                                                "VALUES (?, ?, '新进户', ?, ?) RETURNING ZH_ID"),
                                                 {sId, name, TextOrNull(gUserCode), NowText()});
        // Copying from the stored row keeps the history equal to the register; only the change
        // date and the takeover note are supplied here.
        db.exec(QStringLiteral("INSERT INTO 业主信息变更 (S_ID, ZH_ID, 姓名, 电话, 工作单位, 购房日期, 身份证, 变更日期, 说明, "
                               "CZY_ID, updatedate) SELECT S_ID, ZH_ID, 姓名, 电话, 工作单位, 购房日期, 身份证, ?, ?, CZY_ID, "
                               "updatedate FROM 业主表 WHERE ZH_ID = ?"),
                {TodayText(), kTakeoverNote, zhId});
        wrote = true;
    }
    // Independent of the household: a default nature replaces the room's present one even when a
    // current household kept the name from being written.
    if (!nature.isEmpty()) {
        db.exec(QStringLiteral("UPDATE 室表 SET 房屋性质 = ? WHERE S_ID = ?"), {nature, sId});
        AddFirstNatureRow(db, sId, nature, kTakeoverNote);
        wrote = true;
    }
    t.commit();
    return wrote;
}
