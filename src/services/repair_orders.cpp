/*
 * Stores, changes, dispatches, voids and lists repair orders in the table PG派工单. Each write runs
 * in its own transaction and, for an existing order, tests the order's state in the UPDATE itself;
 * when no single row was changed, a follow-up query finds the reason and a ConcurrencyError
 * carries it. Except for voiding, a write ends by reading the row back, so callers show what was
 * stored. Rows are mapped by column position, which ties the column lists, the mapping and the
 * list's cells to one order.
 */
#include "services/repair_orders.h"
#include "common/db.h"
#include "common/values.h"
#include "households/rental_equipment.h"
#include "services/desk_time.h"
#include <QSqlQuery>

namespace {
// The positions here are the value indexes in RepairRowOf, 0 for ID to 24 for 撤消时间; a column added
// in the middle shifts the later indexes there.
const QString kRepairColumns = QStringLiteral(
    "ID, 编号, 报修来源, 报修人, 地址, 联系电话, 报修时间, 报修内容, 报修部位, 预约时间, 接待人, 派工日期, 维修完成, "
    "销单日期, 回访时间, 确认时间, 管理处, 派工人, 室ID, ZH_ID, 设备名称, 设备ID, 保修, 维修单位, 撤消时间");

RepairOrderRow RepairRowOf(const QSqlQuery& q) {
    RepairOrderRow r;
    r.id = q.value(0).toLongLong();
    r.number = TextOf(q.value(1));
    r.source = TextOf(q.value(2));
    r.requester = TextOf(q.value(3));
    r.address = TextOf(q.value(4));
    r.phone = TextOf(q.value(5));
    r.requestTime = DeskListText(q.value(6));
    r.content = TextOf(q.value(7));
    r.place = TextOf(q.value(8));
    r.appointmentTime = DeskListText(q.value(9));
    r.receptionist = TextOf(q.value(10));
    r.dispatchTime = DeskListText(q.value(11));
    // A Null counts as 0 and so reads as 否.
    r.completed = q.value(12).toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    r.closedTime = DeskListText(q.value(13));
    r.visitTime = DeskListText(q.value(14));
    r.confirmTime = DeskListText(q.value(15));
    r.officeCode = TextOf(q.value(16));
    r.dispatcher = TextOf(q.value(17));
    // A Null key becomes 0, the "none" that KeyOrNull turns back into Null on writing.
    r.roomId = q.value(18).toLongLong();
    r.householdId = q.value(19).toLongLong();
    r.equipmentName = TextOf(q.value(20));
    r.equipmentId = q.value(21).toLongLong();
    r.warranty = q.value(22).toInt() != 0;
    r.repairUnit = TextOf(q.value(23));
    r.voided = !q.value(24).isNull();
    return r;
}

QVariant KeyOrNull(qint64 key) { return key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<qint64>()); }

// The values of the columns an entry writes, in the order of kRepairEntryColumns.
const QString kRepairEntryColumns = QStringLiteral(
    "报修人, 地址, 联系电话, 报修内容, 报修时间, 预约时间, 接待人, 室ID, ZH_ID, 设备ID, 设备名称, 维修单位, 保修, 报修来源, 报修部位");
// Fifteen values in step with kRepairEntryColumns; the INSERT and the UPDATE bind them by
// position, so the two lists change together. The times are converted without an error pointer,
// since both callers have passed CheckRepairOrder by then.
QVariantList RepairEntryValues(const RepairOrderInput& in) {
    return {in.requester,
            TextOrNull(in.address),
            TextOrNull(in.phone),
            TextOrNull(in.content),
            DeskTimeValue(in.requestTime, {}, nullptr),
            DeskTimeValue(in.appointmentTime, {}, nullptr),
            in.receptionist,
            KeyOrNull(in.roomId),
            KeyOrNull(in.householdId),
            KeyOrNull(in.equipmentId),
            TextOrNull(in.equipmentName),
            TextOrNull(in.repairUnit),
            in.warranty ? 1 : 0,
            in.source,
            in.place};
}

RepairOrderRow RepairReread(Db& db, qint64 id) {
    const auto row = LoadRepairOrder(db, id);
    if (!row) throw ConcurrencyError(QStringLiteral("派工单已不存在。"));
    return *row;
}

// Why an order of that key cannot change: gone, voided, dispatched or closed.
QString RepairRefusal(Db& db, const QString& where, const QVariant& key, const QString& label) {
    // `where` goes into the statement as it is, so callers pass a fixed clause with one
    // placeholder and leave the value to `key`.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 撤消时间, 派工日期, 销单日期 FROM PG派工单 WHERE ") + where, {key});
    if (!q.next()) return QStringLiteral("找不到%1，可能已被删除，请刷新列表。").arg(label);
    if (!q.value(0).isNull()) return QStringLiteral("%1已被作废（%2）。").arg(label, DeskListText(q.value(0)));
    if (!q.value(1).isNull()) return QStringLiteral("%1已经派工（%2），不能再修改或派工。").arg(label, DeskListText(q.value(1)));
    if (!q.value(2).isNull()) return QStringLiteral("%1已经销单，不能作废。").arg(label);
    // Reached when none of the three dates is set by the time of this query, although the UPDATE
    // did not change exactly one row.
    return QStringLiteral("%1已被其他工作站修改，请刷新列表。").arg(label);
}
}

// Same order as kRepairColumns, except that the row number takes place 0 and the id moves to the
// last, 24. 撤消时间 has no cell, and a key of 0 shows as an empty text.
QStringList RepairOrderRow::cells(int rowNumber) const {
    return {QString::number(rowNumber), number, source, requester, address, phone, requestTime, content, place,
            appointmentTime, receptionist, dispatchTime, completed, closedTime, visitTime, confirmTime, officeCode,
            dispatcher, roomId > 0 ? QString::number(roomId) : QString(),
            householdId > 0 ? QString::number(householdId) : QString(), equipmentName,
            equipmentId > 0 ? QString::number(equipmentId) : QString(), warranty ? QStringLiteral("1") : QStringLiteral("0"),
            repairUnit, QString::number(id)};
}

QString CheckRepairOrder(const RepairOrderInput& in) {
    if (in.requester.isEmpty()) return QStringLiteral("请输入报修人");
    if (in.content.isEmpty()) return QStringLiteral("请输入报修内容");
    QString error;
    DeskTimeValue(in.requestTime, QStringLiteral("报修时间"), &error);
    // The second time is looked at only when the first one passed, so the first message is not
    // overwritten.
    if (error.isEmpty()) DeskTimeValue(in.appointmentTime, QStringLiteral("预约时间"), &error);
    return error;
}

RepairOrderRow SaveRepairOrder(Db& db, const RepairOrderInput& in, const QString& deptCode, const QString& deptName) {
    if (const QString problem = CheckRepairOrder(in); !problem.isEmpty()) throw DbError(0, problem);
    Transaction t(db);
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM PG派工单");
    // Pads to eight digits: 123 becomes 00000123. A longer number is kept whole.
    spec.format = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')); };
    spec.taken = [](Db& d, const QString& number) { return d.exists(QStringLiteral("SELECT 1 FROM PG派工单 WHERE 编号 = ?"), {number}); };
    qint64 id = 0;
    // The callback inserts with the number it is handed and sets `id` each time it runs, so after
    // a repeated draw `id` belongs to the row that went in. The five leading values and the
    // fifteen of RepairEntryValues fill the twenty placeholders.
    InsertWithSerial(db, spec, [&](const SerialNumber& s) {
        QVariantList values{s.number, s.serial, deptCode, deptName, TextOrNull(in.officeCode)};
        values << RepairEntryValues(in);
        id = db.insertReturningId(QStringLiteral("INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, %1) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID")
                                      .arg(kRepairEntryColumns),
                                  values);
    });
    // Read back inside the transaction, so the caller gets the texts of this very write; a throw
    // here leaves before the commit.
    RepairOrderRow row = RepairReread(db, id);
    t.commit();
    return row;
}

RepairOrderRow UpdateRepairOrder(Db& db, const QString& number, const RepairOrderInput& in) {
    if (const QString problem = CheckRepairOrder(in); !problem.isEmpty()) throw DbError(0, problem);
    Transaction t(db);
    QStringList sets;
    // Turns the column list into "报修人 = ?", "地址 = ?" and so on, in the order of the values; the
    // number follows as the sixteenth for the WHERE. Office and department are no entry columns
    // and keep what SaveRepairOrder gave them.
    for (const QString& c : kRepairEntryColumns.split(QStringLiteral(", "))) sets << c + QStringLiteral(" = ?");
    QVariantList values = RepairEntryValues(in);
    values << number;
    // The state is tested in the WHERE itself, so no other workstation can dispatch or void the
    // order between a test and the write.
    db.exec(QStringLiteral("UPDATE PG派工单 SET %1 WHERE 编号 = ? AND 派工日期 IS NULL AND 撤消时间 IS NULL").arg(sets.join(u',')),
            values);
    if (db.lastAffected() != 1)
        throw ConcurrencyError(number.isEmpty() || !db.exists(QStringLiteral("SELECT 1 FROM PG派工单 WHERE 编号 = ?"), {number})
                                   ? QStringLiteral("没有任务单编号为“%1”的派工单，没有修改任何数据。").arg(number)
                                   : RepairRefusal(db, QStringLiteral("编号 = ?"), number,
                                                   QStringLiteral("任务单") + number));
    const qint64 id = db.scalar(QStringLiteral("SELECT ID FROM PG派工单 WHERE 编号 = ?"), {number}).toLongLong();
    RepairOrderRow row = RepairReread(db, id);
    t.commit();
    return row;
}

RepairOrderRow DispatchRepairOrder(Db& db, qint64 id, const QDateTime& now) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE PG派工单 SET 派工日期 = ? WHERE ID = ? AND 派工日期 IS NULL AND 撤消时间 IS NULL"),
            {DeskStoredText(now), id});
    // A second dispatch of a live order finds 派工日期 set, changes no row and is refused with the
    // time of the first.
    if (db.lastAffected() != 1) throw ConcurrencyError(RepairRefusal(db, QStringLiteral("ID = ?"), id, QStringLiteral("该派工单")));
    RepairOrderRow row = RepairReread(db, id);
    t.commit();
    return row;
}

void VoidRepairOrder(Db& db, qint64 id, const QDateTime& now, const QString& userName) {
    Transaction t(db);
    // The row stays in the table and is only marked. 派工日期 is not tested, so a dispatched order can
    // still be voided until it is closed.
    db.exec(QStringLiteral("UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = ? WHERE ID = ? AND 撤消时间 IS NULL AND 销单日期 IS NULL"),
            {DeskStoredText(now), userName, id});
    if (db.lastAffected() != 1) throw ConcurrencyError(RepairRefusal(db, QStringLiteral("ID = ?"), id, QStringLiteral("该派工单")));
    t.commit();
}

std::optional<RepairOrderRow> LoadRepairOrder(Db& db, qint64 id) {
    // A voided order is found too, unlike in ListRepairOrders.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM PG派工单 WHERE ID = ?").arg(kRepairColumns), {id});
    if (!q.next()) return std::nullopt;
    return RepairRowOf(q);
}

QString CheckRepairListQuery(const RepairListQuery& q) {
    if (q.option == RepairListQuery::Option::Source && q.source.isEmpty()) return QStringLiteral("请选择报修来源");
    if (q.option == RepairListQuery::Option::Requester && q.requester.isEmpty()) return QStringLiteral("请输入报修人");
    return {};
}

QList<RepairOrderRow> ListRepairOrders(Db& db, const RepairListQuery& query, const QString& deptCode, bool everyDepartment,
                                       QDate today) {
    // A clause added below must push its parameters at the same time, as they are bound by
    // position.
    QString where = QStringLiteral("撤消时间 IS NULL");
    QVariantList params;
    if (!everyDepartment) {
        where += QStringLiteral(" AND 部门编号 = ?");
        params << deptCode;
    }
    // Ranges run from one day's start up to, not including, another's. With the same day as `from`
    // and `to`, the day added to `to` makes the whole of that day count.
    auto dayStart = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); };
    switch (query.option) {
    case RepairListQuery::Option::Default: {
        // The current month, plus older orders still not dispatched or with 是否销单 = 0. The outer
        // parentheses in the clause keep these ORs under the void and department filters.
        // addMonths carries December into January of the next year.
        const QDate first(today.year(), today.month(), 1);
        where += QStringLiteral(" AND ((报修时间 >= ? AND 报修时间 < ?) OR 派工日期 IS NULL OR 是否销单 = 0)");
        params << dayStart(first) << dayStart(first.addMonths(1));
        break;
    }
    case RepairListQuery::Option::DateRange:
        where += QStringLiteral(" AND 报修时间 >= ? AND 报修时间 < ?");
        params << dayStart(query.from) << dayStart(query.to.addDays(1));
        break;
    case RepairListQuery::Option::Source:
        where += QStringLiteral(" AND 报修来源 = ?");
        params << query.source;
        break;
    case RepairListQuery::Option::Requester:
        where += QStringLiteral(" AND 报修人 = ?");
        params << query.requester;
        break;
    case RepairListQuery::Option::None: break;
    }
    QList<RepairOrderRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM PG派工单 WHERE %2 ORDER BY 编号 NULLS FIRST, ID").arg(kRepairColumns, where),
                          params);
    while (q.next()) out << RepairRowOf(q);
    return out;
}

QString FlatEquipment::nodeText() const {
    return name + QStringLiteral(" <") + form + QStringLiteral("> [") + repairCount + u']';
}

QList<FlatEquipment> CurrentFlatEquipment(Db& db, qint64 householdId) {
    QList<FlatEquipment> out;
    for (const FlatItem& i : LoadPresentFlatItems(db, householdId)) out << FlatEquipment{i.id, i.名称, i.形式, i.维修次数, i.维修单位};
    return out;
}
