/*
 * Puts one fixed estate into the given database and returns the ids the tests need to address it.
 * Rows go in from the outside inwards: offices and items, buildings, rooms, households, standards
 * and last the receivables, because later rows take codes or ids of earlier ones. Many dates and
 * months sit on the cut-off day or one step to either side of it, so a limit moved by a day
 * changes a sum. The tests compare with literal sums, so a changed amount or an added row here
 * means working those out again.
 */
#include "arrears_fixture.h"
#include "support/builders.h"

ArrearsEstate BuildArrearsEstate(Db& db) {
    ArrearsEstate e;
    // The departments differ, so a user of D01 without wider rights is offered only the first of
    // these two offices.
    MakeOffice(db, {"01", "东城管理处", "D01", 0});
    MakeOffice(db, {"02", "北城管理处", "D02", 2});
    db.exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
    db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业费', '日常收费'), ('02', '水费', '代收费用')");
    db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('09', '旧项目', '日常收费', '2016-01-01')");
    e.building = MakeBuilding(db, {.office = "01", .street = "长江路", .number = "1", .numberWord = "号", .road = "长江路",
                                   .houseNo = "1"});
    e.northBuilding = MakeBuilding(db, {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号"});
    const qint64 r101 = MakeRoom(db, {.building = e.building, .room = "101", .area = 80});
    const qint64 r102 = MakeRoom(db, {.building = e.building, .room = "102", .area = 60});
    const qint64 r201 = MakeRoom(db, {.building = e.northBuilding, .room = "201", .area = 90});
    e.zhang = MakeHousehold(db, {.room = r101, .name = "张三"});
    e.li = MakeHousehold(db, {.room = r101, .name = "李四", .note = "迁出"});
    e.wang = MakeHousehold(db, {.room = r102, .name = "王五", .note = ""});
    e.zhao = MakeHousehold(db, {.room = r201, .name = "赵六"});
    db.exec("UPDATE 业主表 SET 开始收费日期 = '2015-10-01' WHERE ZH_ID = ?", {e.zhang});
    db.exec("INSERT INTO 租赁户表 (ZH_ID, 租赁ID, 租赁人) VALUES (?, ?, '钱七')", {e.zhang, ArrearsEstate::kTenant});
    MakeStandard(db, {.household = e.zhang, .item = "01", .actual = Money::Yuan(100)});
    // Starts as history and turns current only in the UPDATE that also ties it to the sub-tenant,
    // so it never stands as a second current standard of the household itself.
    const qint64 tenantStandard = MakeStandard(db, {.household = e.zhang, .item = "01", .actual = Money::Yuan(30), .history = 1});
    db.exec("UPDATE WYDJ SET ZL_ID = ?, Histroy = 0 WHERE ID = ?", {ArrearsEstate::kTenant, tenantStandard});
    const qint64 space = db.insertReturningId(
        "INSERT INTO 车位申请登记表 (ZH_ID, 管理处, 车库编号, 车位编号) VALUES (?, '01', 'A', '12') RETURNING 登记ID", {e.zhang});

    using S = ReceivableSpec;
    auto zhang = [&](const QString& month, int yuan) {
        ReceivableSpec s;
        s.household = e.zhang;
        s.month = month;
        s.amount = Money::Yuan(yuan);
        s.nature = "01";
        return s;
    };
    // Settlement and adjustment share one day here. Without a paid day the receivable is closed
    // though nothing was collected.
    auto written = [&](ReceivableSpec s, const QString& on, const QString& paid = {}) {
        s.state = S::Settled;
        s.settledOn = on;
        s.adjustedOn = on;
        s.paidOn = paid;
        return s;
    };
    S r1 = zhang("201512", 100);
    r1.registration = space;
    MakeReceivable(db, r1);
    // Each assignment from zhang() replaces the whole spec, so no paid day, book or item carries
    // over from the row before.
    S r = zhang("201603", 100);
    r.paidOn = "2018-06-16";
    MakeReceivable(db, r);
    r = zhang("201707", 100);
    // As text this sorts after 2018-06-15, so a plain string comparison with the cut-off day would
    // keep the 100 owed.
    r.paidOn = "2018-06-15 10:00:00";
    MakeReceivable(db, r);
    MakeReceivable(db, written(zhang("201801", 100), "2018-06-16"));
    MakeReceivable(db, written(zhang("201802", 100), "2018-06-15"));
    r = zhang("201803", 100);
    // Entered on the cut-off day, the next row a day earlier. The arrears list counts both and
    // reaches 550; the item statistics leave this one out and show 450.
    r.lateEntry = "2018-06-15";
    MakeReceivable(db, r);
    r = zhang("201804", 100);
    r.lateEntry = "2018-06-14";
    MakeReceivable(db, r);
    MakeReceivable(db, zhang("201806", 50));
    MakeReceivable(db, zhang("201807", 100));
    r = zhang("201808", 100);
    r.paidOn = "2018-06-01";
    r.book = "SJ01";
    r.receiptNo = "00000010";
    MakeReceivable(db, r);
    ReceiptSpec receipt{.book = "SJ01", .number = "00000010", .state = ReceiptSpec::Issued, .office = "01",
                        .issuedOn = "2018-06-01", .collectedOn = "2018-06-01", .amount = Money::Yuan(100)};
    MakeReceiptLine(db, {.receipt = MakeReceipt(db, receipt), .amount = Money::Yuan(100), .itemCode = "01"});
    r = zhang("201901", 100);
    r.paidOn = "2018-06-15";
    MakeReceivable(db, r);
    r = zhang("201902", 100);
    r.paidOn = "2018-06-16";
    MakeReceivable(db, r);
    MakeReceivable(db, written(zhang("202103", 100), "2018-06-15", "2018-05-01"));
    // Not built with written(), because the adjustment day has to stay empty. The refund day is
    // added by UPDATE while the state remains Settled.
    r = zhang("202104", 100);
    r.state = S::Settled;
    r.settledOn = "2018-05-20";
    r.paidOn = "2018-05-01";
    const qint64 r14 = MakeReceivable(db, r);
    db.exec("UPDATE WYZJ SET ZJ_TKRQ = '2018-06-10' WHERE ZJ_ID = ?", {r14});
    MakeReceivable(db, written(zhang("201805", 100), "2018-05-03", "2018-05-02"));
    r = zhang("201805", 25);
    r.item = "02";
    r.paidOn = "2018-06-05";
    MakeReceivable(db, r);
    // Same month and item as r8, told apart by the tenant id. Being collected, it adds nothing to
    // the 50 still owed for that month.
    r = zhang("201806", 20);
    r.tenant = ArrearsEstate::kTenant;
    r.paidOn = "2018-06-03";
    MakeReceivable(db, r);

    MakeReceivable(db, {.household = e.li, .month = "201705", .amount = Money::Yuan(80), .nature = "01"});
    MakeReceivable(db, {.household = e.li, .month = "201706", .amount = Money::Yuan(80), .state = S::Refunded,
                        .collectedOn = "2018-06-01", .refundedOn = "2018-06-30 15:00:00", .nature = "01"});
    MakeReceivable(db, {.household = e.wang, .item = "02", .month = "201806", .amount = Money::Yuan(40), .nature = "02"});
    MakeReceivable(db, {.household = e.wang, .item = "02", .month = "201805", .amount = Money::Yuan(30), .state = S::Refunded,
                        .collectedOn = "2018-05-10", .refundedOn = "2018-06-05", .nature = "02"});
    // Cancels the 40 of 201806: the list still shows a row with two months, but an amount of 0.00.
    // Up to 201805 it stands alone as -40.00.
    MakeReceivable(db, {.household = e.wang, .item = "02", .month = "201801", .amount = Money::Yuan(-40), .nature = "02"});
    MakeReceivable(db, {.household = e.zhao, .month = "201901", .amount = Money::Yuan(60), .paidOn = "2018-06-01"});
    MakeReceivable(db, {.household = e.zhao, .month = "201902", .amount = Money::Yuan(-60), .paidOn = "2018-06-01"});
    return e;
}
