#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// Repair orders (PG派工单): one repair request as a numbered dispatch order, listed,
// dispatched and voided at the service desk.

inline const QString kSourceHousehold = QStringLiteral("业户报修");
inline const QString kSourceInternal = QStringLiteral("内部报修");
inline const QString kPlacePrivate = QStringLiteral("自用部位");
inline const QString kPlacePublic = QStringLiteral("公共部位");

// What the entry frame holds.
struct RepairOrderInput {
    QString requester;         // 报修人
    qint64 householdId = 0;    // ZH_ID (0: none)
    QString address;           // 地址
    qint64 roomId = 0;         // 室ID (0: none)
    QString phone;             // 联系电话
    QString content;           // 报修内容
    QString requestTime, appointmentTime;  // the boxes' texts
    QString receptionist;      // 接待人
    QString source = kSourceHousehold;     // 报修来源
    QString place = kPlacePrivate;         // 报修部位
    bool warranty = false;     // 保修
    QString equipmentName;     // 设备名称
    qint64 equipmentId = 0;    // 设备ID (0: none)
    QString repairUnit;        // 维修单位
    QString officeCode;        // 管理处 of a new order (empty: not set)
};

// The first failed check of an order: "请输入报修人", "请输入报修内容", or a time that is no
// date and time; empty when the order may be stored.
QString CheckRepairOrder(const RepairOrderInput& in);

// One row of the repair order list, as its cells show it.
struct RepairOrderRow {
    qint64 id = 0;
    QString number, source, requester, address, phone, requestTime, content, place, appointmentTime,
        receptionist, dispatchTime, completed, closedTime, visitTime, confirmTime, officeCode, dispatcher;
    qint64 roomId = 0, householdId = 0, equipmentId = 0;
    QString equipmentName;
    bool warranty = false;
    QString repairUnit;
    bool voided = false;  // 撤消时间 set (a row voided on this screen)
    // The 25 cells of the list (position 0 is the caller's row number).
    QStringList cells(int rowNumber) const;
    bool dispatched() const { return !dispatchTime.isEmpty(); }
    bool closed() const { return !closedTime.isEmpty(); }
};

// Stores a new order in one transaction under the next number (the highest 流水号 of the whole
// table plus one, past numbers in use; drawn again when another workstation took it first)
// and returns it as stored. Throws DbError (an input CheckRepairOrder refuses: its message).
RepairOrderRow SaveRepairOrder(Db& db, const RepairOrderInput& in, const QString& deptCode, const QString& deptName);
// Writes the entry back into the undispatched, live order of that number and returns it as
// stored. Throws ConcurrencyError saying why when there is no such order.
RepairOrderRow UpdateRepairOrder(Db& db, const QString& number, const RepairOrderInput& in);
// Stamps the dispatch time of the live, undispatched order; ConcurrencyError when it is not.
RepairOrderRow DispatchRepairOrder(Db& db, qint64 id, const QDateTime& now);
// Voids the live, unclosed order; ConcurrencyError when it is not.
void VoidRepairOrder(Db& db, qint64 id, const QDateTime& now, const QString& userName);
std::optional<RepairOrderRow> LoadRepairOrder(Db& db, qint64 id);

// The query options of the list.
struct RepairListQuery {
    enum class Option { Default, DateRange, Source, Requester, None };
    Option option = Option::Default;
    QDate from, to;
    QString source;     // empty: none chosen
    QString requester;
};
// The first failed check of the options ("请选择报修来源", "请输入报修人"); empty when fine.
QString CheckRepairListQuery(const RepairListQuery& q);
// The live orders of the department (of every department when `everyDepartment`), in order
// of their number. `today` gives the month of the default option.
QList<RepairOrderRow> ListRepairOrders(Db& db, const RepairListQuery& q, const QString& deptCode, bool everyDepartment,
                                       QDate today);

// One item of a household's in-flat equipment for the equipment picker.
struct FlatEquipment {
    qint64 id = 0;
    QString name, form, repairCount, repairUnit;
    // "名称 <形式> [维修次数]"; a Null part adds nothing.
    QString nodeText() const;
};
// The household's items still in the flat (终止日期 Null), by 形式, 类别, 名称 and 开始日期, as
// the public rental area's flat equipment lists hold them.
QList<FlatEquipment> CurrentFlatEquipment(Db& db, qint64 householdId);
