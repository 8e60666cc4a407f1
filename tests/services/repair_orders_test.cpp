/*
 * Tests the repair order service directly on the database, without a form. Orders are created by
 * SaveRepairOrder or, where a state is needed that the service would not produce, inserted by
 * storeRow. From there the tests follow an order through change, dispatch and void, each of which
 * succeeds only while the order is still in the state it expects. The list and the equipment
 * picker are then checked for what they show and what they leave out.
 */
#include "common/clock.h"
#include "common/db.h"
#include "services/repair_orders.h"
#include "services_fixture.h"

namespace {
class RepairOrders : public ServicesTest {
protected:
    // A request that passes the checks, with only the requester open to change. It leaves the
    // source unset, which the save test relies on.
    RepairOrderInput order(const QString& requester = "张三") const {
        RepairOrderInput in;
        in.requester = requester;
        in.householdId = zhang_;
        in.roomId = room101_;
        in.address = "长江路9号101室";
        in.content = "厨房水管漏水";
        in.requestTime = "2024-05-21 09:30";
        in.appointmentTime = "2024-05-22 14:00";
        in.receptionist = "测试员";
        in.officeCode = "01";
        return in;
    }
    // A stored order as another program would have left it.
    void storeRow(const QString& number, QVariant serial, const QString& dept, const QString& requestTime,
                  const QString& extra = {}) {
        // The optional extra has the form column=value and is cut at its first equals sign:
        // 撤消时间='2024-01-02 00:00:00' gives the column name and a quoted SQL value. One further
        // column is possible this way. A serial passed as an empty QVariant is stored as NULL.
        db().exec("INSERT INTO PG派工单 (编号, 流水号, 部门编号, 报修人, 报修内容, 报修时间" +
                      (extra.isEmpty() ? QString() : ", " + extra.section('=', 0, 0)) +
                      ") VALUES (?, ?, ?, '李四', '灯不亮', ?" + (extra.isEmpty() ? QString() : ", " + extra.section('=', 1)) + ")",
                  {number, serial, dept, requestTime});
    }
    // Returns just the order numbers, in list order, as seen from department D01. With
    // everyDepartment set, the department no longer limits the list.
    QStringList listed(const RepairListQuery& q, bool everyDepartment = false) {
        QStringList out;
        for (const RepairOrderRow& r : ListRepairOrders(db(), q, "D01", everyDepartment, Today())) out << r.number;
        return out;
    }
};
}  // namespace

TEST_F(RepairOrders, NumbersRunOverTheWholeTableAndSkipTakenOnes) {
    EXPECT_EQ(SaveRepairOrder(db(), order(), "D01", "东城物业部").number, "00000001");
    // Another department's voided order holds the highest serial; 00000042 is taken by a row
    // without one.
    storeRow("00000041", 41, "D02", "2024-01-01 00:00:00", "撤消时间='2024-01-02 00:00:00'");
    storeRow("00000042", QVariant(), "D01", "2024-01-01 00:00:00");
    // The highest serial is 41, which suggests 00000042. That number is taken, so the order moves
    // on to 43, and the serial is stored as 43 as well to keep the two in step.
    const RepairOrderRow r = SaveRepairOrder(db(), order(), "D01", "东城物业部");
    EXPECT_EQ(r.number, "00000043");
    EXPECT_EQ(db().scalar("SELECT 流水号 FROM PG派工单 WHERE ID = ?", {r.id}).toInt(), 43);
    // The number is unique in the database too.
    EXPECT_THROW(storeRow("00000043", 99, "D01", "2024-01-01 00:00:00"), DbError);
}

TEST_F(RepairOrders, ASaveStoresTheEntryAndTimesAsValues) {
    // An emptied address and an appointment of one blank must both end up as NULL, not as empty
    // text in the columns.
    RepairOrderInput in = order();
    in.address.clear();
    in.appointmentTime = " ";
    in.warranty = true;
    in.equipmentName = "热水器";
    in.equipmentId = 7;
    const RepairOrderRow r = SaveRepairOrder(db(), in, "D01", "东城物业部");
    QSqlQuery q = db().exec("SELECT 地址, 报修时间, 预约时间, 保修, 设备ID, 管理处, 部门名称, 室ID, ZH_ID, 报修来源 "
                            "FROM PG派工单 WHERE ID = ?", {r.id});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    // The entry has no seconds; the stored value gets :00.
    EXPECT_EQ(q.value(1).toString(), "2024-05-21 09:30:00");
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 7);
    EXPECT_EQ(q.value(5).toString(), "01");
    EXPECT_EQ(q.value(6).toString(), "东城物业部");
    EXPECT_EQ(q.value(7).toLongLong(), room101_);
    EXPECT_EQ(q.value(8).toLongLong(), zhang_);
    // No source was entered, so the save fills in 业户报修.
    EXPECT_EQ(q.value(9).toString(), "业户报修");
    // The returned row is made for display: slashes in the date and no seconds, unlike the stored
    // value.
    EXPECT_EQ(r.requestTime, "2024/05/21 09:30");
    EXPECT_EQ(r.cells(3).size(), 25);

    // The checks come first; a time that is no date and time stores nothing.
    in.requestTime = "昨天上午";
    EXPECT_EQ(CheckRepairOrder(in), "报修时间“昨天上午”不是有效的日期时间");
    // The save repeats the check itself, so a caller who skips CheckRepairOrder still stores
    // nothing.
    EXPECT_THROW(SaveRepairOrder(db(), in, "D01", "东城物业部"), DbError);
    RepairOrderInput empty;
    // The checks run in a fixed order, so an empty input names only the requester and, once that
    // is filled in, the content.
    EXPECT_EQ(CheckRepairOrder(empty), "请输入报修人");
    empty.requester = "王五";
    EXPECT_EQ(CheckRepairOrder(empty), "请输入报修内容");
    // Counts the one order saved at the start; none of the refused inputs may have added a row.
    EXPECT_EQ(count("PG派工单"), 1);
}

TEST_F(RepairOrders, UpdateDispatchAndVoidNameTheStateTheyExpect) {
    const RepairOrderRow r = SaveRepairOrder(db(), order(), "D01", "东城物业部");
    RepairOrderInput changed = order("张三丰");
    changed.officeCode = "02";  // another office chosen meanwhile: the stored one stays
    EXPECT_EQ(UpdateRepairOrder(db(), r.number, changed).requester, "张三丰");
    EXPECT_EQ(db().scalar("SELECT 管理处 FROM PG派工单 WHERE ID = ?", {r.id}).toString(), "01");
    try {
        // This is the placeholder text a form shows before an order has a number. It must be
        // recognised as no order and get its own message.
        UpdateRepairOrder(db(), "<保存时自动生成>", changed);
        ADD_FAILURE() << "an update of no order was not reported";
    } catch (const ConcurrencyError& e) {
        EXPECT_TRUE(e.text().contains("没有任务单编号")) << e.text().toStdString();
    }

    const RepairOrderRow dispatched = DispatchRepairOrder(db(), r.id, Now());
    EXPECT_EQ(dispatched.dispatchTime, "2024/05/21 10:00");
    // Dispatched on another workstation first: neither a second dispatch nor a change.
    EXPECT_THROW(DispatchRepairOrder(db(), r.id, Now()), ConcurrencyError);
    // Dispatch also ends editing: the change that was accepted above is now refused.
    EXPECT_THROW(UpdateRepairOrder(db(), r.number, changed), ConcurrencyError);

    VoidRepairOrder(db(), r.id, Now(), "测试员");
    EXPECT_EQ(db().scalar("SELECT 撤消人 FROM PG派工单 WHERE ID = ?", {r.id}).toString(), "测试员");
    EXPECT_THROW(VoidRepairOrder(db(), r.id, Now(), "测试员"), ConcurrencyError);
    // Option::None applies no filter of its own, and the voided order is still left out.
    EXPECT_TRUE(listed({.option = RepairListQuery::Option::None}).isEmpty());

    // A closed order cannot be voided.
    const RepairOrderRow closed = SaveRepairOrder(db(), order(), "D01", "东城物业部");
    // Closed straight in the table, as only the closing date matters for the refusal.
    db().exec("UPDATE PG派工单 SET 销单日期 = '2024-05-21 12:00:00' WHERE ID = ?", {closed.id});
    EXPECT_THROW(VoidRepairOrder(db(), closed.id, Now(), "测试员"), ConcurrencyError);
}

TEST_F(RepairOrders, TheListFiltersByItsOptions) {
    storeRow("00000001", 1, "D01", "2024-05-01 00:00:00", "派工日期='2024-05-01 08:00:00'");  // this month
    storeRow("00000002", 2, "D01", "2024-06-01 00:00:00", "派工日期='2024-06-01 08:00:00'");  // next month
    storeRow("00000003", 3, "D01", "2024-03-10 08:00:00");                                     // not dispatched
    storeRow("00000004", 4, "D01", "2024-03-10 08:00:00", "派工日期='2024-03-11 08:00:00'");  // open (是否销单 Null)
    // Sets the flag to 0 explicitly, while orders 1 and 2 keep whatever an insert without it
    // leaves.
    db().exec("UPDATE PG派工单 SET 是否销单 = 0 WHERE 编号 = '00000004'");
    storeRow("00000005", 5, "D01", "2024-03-10 08:00:00", "派工日期='2024-03-11 08:00:00'");
    db().exec("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000005'");
    storeRow("00000006", 6, "D02", "2024-05-02 08:00:00");  // another department
    db().exec("UPDATE PG派工单 SET 报修人 = '王五', 报修来源 = '内部报修' WHERE 编号 = '00000003'");

    using O = RepairListQuery::Option;
    // Three kinds are listed: 00000001 dispatched this month, 00000003 not dispatched yet and
    // 00000004 not closed. Left out are 00000002, dispatched next month, 00000005, which is
    // closed, and 00000006 of another department.
    EXPECT_EQ(listed({.option = O::Default}), QStringList({"00000001", "00000003", "00000004"}));
    // A range's last day is whole; the next day's midnight belongs to the next day.
    EXPECT_EQ(listed({.option = O::DateRange, .from = {2024, 5, 1}, .to = {2024, 5, 31}}), QStringList({"00000001"}));
    // A range given backwards finds nothing; its ends are not swapped.
    EXPECT_TRUE(listed({.option = O::DateRange, .from = {2024, 5, 31}, .to = {2024, 5, 1}}).isEmpty());
    EXPECT_EQ(listed({.option = O::Source, .source = "内部报修"}), QStringList({"00000003"}));
    EXPECT_EQ(listed({.option = O::Requester, .requester = "王五"}), QStringList({"00000003"}));
    // The requester is matched whole, so 王 does not find 王五.
    EXPECT_TRUE(listed({.option = O::Requester, .requester = "王"}).isEmpty());
    // Without a filter and across departments all six rows appear, including the closed one and
    // that of D02.
    EXPECT_EQ(listed({.option = O::None}, true).size(), 6);
    EXPECT_EQ(CheckRepairListQuery({.option = O::Source}), "请选择报修来源");
    EXPECT_EQ(CheckRepairListQuery({.option = O::Requester}), "请输入报修人");
}

TEST_F(RepairOrders, TheEquipmentPickerOffersTheItemsStillInTheFlat) {
    db().exec("INSERT INTO 业主套内设备清单 (ZH_ID, 名称, 形式, 类别, 维修次数, 维修单位, 开始日期, 终止日期) VALUES "
              "(?, '空调<挂机>', '标配', '电器', 2, '美的售后', '2024-01-01', NULL), "
              "(?, '热水器', '租赁', '电器', NULL, NULL, '2024-01-01', NULL), "
              "(?, '冰箱', '标配', '电器', 1, NULL, '2023-01-01', '2024-01-01')",
              {zhang_, zhang_, zhang_});
    const QList<FlatEquipment> items = CurrentFlatEquipment(db(), zhang_);
    // The fridge has an end date already past and is dropped; an item with a NULL end date is
    // still in the flat.
    ASSERT_EQ(items.size(), 2);
    // The node text is name, form in angle brackets and repair count in square ones. This name has
    // angle brackets of its own, so it must be kept in its own field and not be cut out of the
    // text. A NULL count leaves the square brackets empty.
    EXPECT_EQ(items[0].nodeText(), "空调<挂机> <标配> [2]");
    EXPECT_EQ(items[0].name, "空调<挂机>");
    EXPECT_EQ(items[0].repairUnit, "美的售后");
    EXPECT_EQ(items[1].nodeText(), "热水器 <租赁> []");
}
