#include "apartment_fixture.h"
#include "collection/front_desk.h"
#include "ledger/ledger.h"

// W = (80 + 100) x 1 + (120 + 50) x 1.5 = 435; a room's share is area x coefficient x 1000 / 435
// at six decimals, its amount share x 0.6 at the precision.
TEST_F(ApartmentTest, LiftIsSharedByAreaTimesSegmentCoefficient) {
    const SharingRun lift = RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), LoadSharingItems(db()));
    ASSERT_TRUE(lift.problem.isEmpty()) << lift.problem.toStdString();
    EXPECT_EQ(lift.number, "DT01-202405-00000001");
    EXPECT_EQ(lift.fee, "600.00");
    EXPECT_EQ(lift.area, "435");
    // One line per room of the nature with a segment; 102's first current household pays;
    // 302 (no segment) and the shop 303 share nothing; the vacant 301 has a line.
    EXPECT_EQ(lines(SharingKind::ApartmentLift, lift.number),
              QStringList({"建国路88弄 101|张一|110.34", "建国路88弄 102|李二|137.93", "建国路88弄 201|王三|248.28",
                           "建国路88弄 301||103.45"}));
    const QList<SharingDetailRow> d = LoadSharingDetails(db(), SharingKind::ApartmentLift, lift.number);
    EXPECT_EQ(d[2].segment, "2");
    EXPECT_EQ(d[2].coefficient, "1.5");
    EXPECT_EQ(d[2].quantity, "413.793103");
    EXPECT_EQ(d[2].item, "03 电费");
    EXPECT_EQ(d[2].subject, "510103 代收电费收入");
    EXPECT_FALSE(d[3].householdId);
    // The shares add up to the bill.
    EXPECT_EQ(money("SELECT SUM(分摊金额) FROM 公寓电梯电费分摊记录明细 WHERE 记录编号 = ?", {lift.number}), Money::Yuan(600));
    const std::optional<SharingHeader> h = LoadSharingHeader(db(), SharingKind::ApartmentLift, lift.number);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->area, "435");
    EXPECT_EQ(h->precision, "分");
    EXPECT_EQ(text("SELECT L_ID || '|' || 地址 || '|' || 分摊人 || '|' || 分摊日期 FROM 公寓电梯电费分摊记录"),
              QString("%1|建国路88弄|1001|2024-05-31").arg(building_));
    // 角 and 元: the lines still add up to the bill, the largest remainders taking the units.
    const SharingRun jiao = RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6", 1), {});
    QStringList amounts;
    for (const SharingDetailRow& r : LoadSharingDetails(db(), SharingKind::ApartmentLift, jiao.number)) amounts << r.amount.toString(2);
    EXPECT_EQ(amounts, QStringList({"110.30", "137.90", "248.30", "103.50"}));
    const SharingRun yuan = RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6", 0), {});
    amounts.clear();
    for (const SharingDetailRow& r : LoadSharingDetails(db(), SharingKind::ApartmentLift, yuan.number)) amounts << r.amount.toString(2);
    EXPECT_EQ(amounts, QStringList({"110.00", "138.00", "248.00", "104.00"}));
    EXPECT_EQ(yuan.number, "DT01-202405-00000003");
    EXPECT_EQ(text("SELECT 精度 FROM 公寓电梯电费分摊记录 WHERE 编号 = ?", {yuan.number}), "元");
}

TEST_F(ApartmentTest, LiftIsRefusedForASegmentWithoutCoefficientAndForNoArea) {
    const qint64 room = MakeRoom(db(), {.building = building_, .room = "304", .nature = "01", .area = 30});
    db().exec("UPDATE 室表 SET 段 = '9', 层次 = 3 WHERE S_ID = ?", {room});
    EXPECT_EQ(RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), {}).problem,
              "以下段号未设置电梯电费分摊系数：9\n请先在公寓电梯电费分摊段号设置中设置这些段的分摊系数，再进行分摊");
    // A coefficient of 0 is a setting: the room shares nothing.
    AddLiftSegment(db(), "01", "9", "0", {});
    const SharingRun run0 = RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), {});
    ASSERT_TRUE(run0.problem.isEmpty());
    EXPECT_EQ(lines(SharingKind::ApartmentLift, run0.number).last(), "建国路88弄 304||0.00");
    // No building, or a house nature without rooms, or nothing but coefficients of 0.
    SharingRunInput in = run(SharingKind::ApartmentLift, "1000", "0.6");
    in.buildings.clear();
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "符合条件的分摊面积为0，请核对！");
    in = run(SharingKind::ApartmentLift, "1000", "0.6");
    in.natureCode = "09";
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "符合条件的分摊面积为0，请核对！");
    db().exec("UPDATE 公寓电梯分摊段号设置 SET 分摊系数 = 0");
    EXPECT_EQ(RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), {}).problem, "符合条件的分摊面积为0，请核对！");
    EXPECT_EQ(count("公寓电梯电费分摊记录"), 1);
}

// Rooms on floor 2 and up: 201, 301 (vacant) and 302; 100 kWh at 0.65, the bill 65.00 shared
// equally: 21.66 each and the two fen left to the first two (21.6 and 22 and 21 at 角 and 元),
// adding up to the bill.
TEST_F(ApartmentTest, PumpIsSharedEquallyFromThePumpFloorUp) {
    const struct {
        int decimals;
        const char *first, *last;
    } cases[] = {{2, "21.67", "21.66"}, {1, "21.70", "21.60"}, {0, "22.00", "21.00"}};
    for (const auto& c : cases) {
        const SharingRun r = RunSharing(db(), run(SharingKind::ApartmentPump, "100", "0.65", c.decimals), LoadSharingItems(db()));
        ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
        EXPECT_EQ(r.area, "3");
        EXPECT_EQ(lines(SharingKind::ApartmentPump, r.number),
                  QStringList({QString("建国路88弄 201|王三|%1").arg(c.first), QString("建国路88弄 301||%1").arg(c.first),
                               QString("建国路88弄 302|钱五|%1").arg(c.last)}));
        EXPECT_EQ(money("SELECT SUM(分摊金额) FROM 公寓水泵电费分摊记录明细 WHERE 记录编号 = ?", {r.number}), Money::Yuan(65));
    }
    EXPECT_EQ(text("SELECT MIN(编号) FROM 公寓水泵电费分摊记录"), "SB01-202405-00000001");
    EXPECT_EQ(db().scalar("SELECT MIN(分摊户数) FROM 公寓水泵电费分摊记录").toInt(), 3);
    EXPECT_NEAR(db().scalar("SELECT MIN(分摊电量) FROM 公寓水泵电费分摊记录明细").toDouble(), 100.0 / 3, 1e-9);
    // A price with more than four decimals: stored at four, the amount from the price typed.
    const SharingRun fine = RunSharing(db(), run(SharingKind::ApartmentPump, "100", "0.65005"), {});
    EXPECT_EQ(lines(SharingKind::ApartmentPump, fine.number).first(), "建国路88弄 201|王三|21.67");
    EXPECT_EQ(LoadSharingDetails(db(), SharingKind::ApartmentPump, fine.number).first().price, "0.6501");
    // Without a pump floor the run is refused after the inputs are checked.
    SharingRunInput in = run(SharingKind::ApartmentPump, "100", "0.65");
    in.pumpFloor.clear();
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "未设置开始使用水泵的楼层，请先设置这个参数");
    in.price = "0";
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "请输入电价");
    in = run(SharingKind::ApartmentPump, "100", "0.65");
    in.pumpFloor = "4";
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "符合条件的分摊面积为0，请核对！");
}

// The lighting example: rooms of 60.00, 45.50 and 38.25 m² share 100 kWh at 0.65 by area.
TEST_F(ApartmentTest, LightingIsSharedByArea) {
    const qint64 b2 = MakeBuilding(db(), {.street = "建国路", .number = "90", .numberWord = "弄"});
    for (auto [room, area] : {std::pair{"1", 60.0}, {"2", 45.5}, {"3", 38.25}})
        MakeRoom(db(), {.building = b2, .room = room, .nature = "01", .area = area});
    const struct {
        int decimals;
        QStringList amounts;
    } cases[] = {{2, {"27.13", "20.57", "17.30"}}, {1, {"27.10", "20.60", "17.30"}}, {0, {"27.00", "21.00", "17.00"}}};
    for (const auto& c : cases) {
        SharingRunInput in = run(SharingKind::ApartmentLighting, "100", "0.65", c.decimals);
        in.buildings = {b2};
        const SharingRun r = RunSharing(db(), in, {});
        ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
        EXPECT_EQ(r.area, "143.75");
        EXPECT_EQ(r.fee, "65.00");
        QStringList amounts;
        for (const SharingDetailRow& d : LoadSharingDetails(db(), SharingKind::ApartmentLighting, r.number))
            amounts << d.amount.toString(2);
        EXPECT_EQ(amounts, c.amounts);
    }
    EXPECT_NEAR(db().scalar("SELECT MAX(分摊电量) FROM 公寓照明电费分摊记录明细").toDouble(), 41.7391304347826, 1e-9);
    // Every room of the nature in the building shares, on every floor, with or without a segment.
    const SharingRun all = RunSharing(db(), run(SharingKind::ApartmentLighting, "100", "0.65"), {});
    EXPECT_EQ(all.area, "410.00");
    EXPECT_EQ(LoadSharingDetails(db(), SharingKind::ApartmentLighting, all.number).size(), 5);
}

TEST_F(ApartmentTest, NumbersRunPerOfficeAndTableAndSkipATakenNumber) {
    db().exec("INSERT INTO 公寓水泵电费分摊记录 (编号, 管理处, 流水号, 年月) VALUES ('SB01-202405-00000001', '09', 7, '202405')");
    const SharingRun pump = RunSharing(db(), run(SharingKind::ApartmentPump, "100", "0.65"), {});
    EXPECT_EQ(pump.number, "SB01-202405-00000002");
    EXPECT_EQ(db().scalar("SELECT 流水号 FROM 公寓水泵电费分摊记录 WHERE 编号 = ?", {pump.number}).toInt(), 2);
    db().exec("INSERT INTO 公寓照明电费分摊记录 (编号, 管理处, 流水号, 年月) VALUES ('ZM01-202401-123456789', '01', 123456789, '202401')");
    SharingRunInput in = run(SharingKind::ApartmentLighting, "100", "0.65");
    in.month = "202402";
    EXPECT_EQ(RunSharing(db(), in, {}).number, "ZM01-202402-123456790");
    EXPECT_EQ(RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), {}).number, "DT01-202405-00000001");
}

TEST_F(ApartmentTest, RecordsBecomeReceivablesTheCashierShows) {
    const QString lift = RunSharing(db(), run(SharingKind::ApartmentLift, "1000", "0.6"), LoadSharingItems(db())).number;
    const QString pump = RunSharing(db(), run(SharingKind::ApartmentPump, "100", "0.65"), LoadSharingItems(db())).number;
    // 张一 has an open receivable of the item and month, 王三 a collected one.
    const qint64 open = MakeReceivable(db(), {.household = house1_, .item = "03", .month = "202405", .amount = Money::Yuan(100)});
    const qint64 paid = MakeReceivable(db(), {.household = house3_, .item = "03", .month = "202405", .amount = Money::Yuan(20),
                                              .paidOn = "2024-05-20"});
    auto other = openSecond();
    const SharingBilling b = BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::ApartmentLift, lift, "01");
    ASSERT_TRUE(b.problem.isEmpty()) << b.problem.toStdString();
    EXPECT_EQ(b.billed, 3);
    EXPECT_EQ(b.vacant, QStringList({"建国路88弄 301"}));
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {open}), Money::FromCents(21034));
    EXPECT_EQ(text("SELECT ZJ_DX || '|' || 费用说明 FROM WYZJ WHERE ZJ_ID = ?", {open}), "贰佰壹拾圆叁角肆分| [电梯电费分摊：金额110.34]");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {paid}), Money::Yuan(20));
    const qint64 raised = db().scalar("SELECT ZJ_ID FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL", {house3_}).toLongLong();
    EXPECT_EQ(text("SELECT CAST(ZJ_JE AS TEXT) || '|' || FWXZ_DH || '|' || ZJ_CNY || '|' || ZJ_LX || '|' || 费用说明 FROM WYZJ "
                   "WHERE ZJ_ID = ?",
                   {raised})
                  .section('|', 1),
              "01|202405|03|[电梯电费分摊：金额248.28]");
    EXPECT_EQ(count("公寓电梯电费分摊记录明细 WHERE ZJ_ID IS NOT NULL"), 3);
    EXPECT_TRUE(LoadSharingHeader(db(), SharingKind::ApartmentLift, lift)->billed);
    // The pump of the same month and item goes onto the same open receivables.
    ASSERT_TRUE(BillSharingRecord(*other, ledger::CurrentActor(), SharingKind::ApartmentPump, pump, "01").problem.isEmpty());
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {raised}), Money::FromCents(24828 + 2167));
    EXPECT_EQ(text("SELECT 费用说明 FROM WYZJ WHERE ZJ_ID = ?", {raised}), "[电梯电费分摊：金额248.28] [水泵电费分摊：金额21.67]");
    EXPECT_EQ(db().scalar("SELECT ZJ_ID FROM 公寓水泵电费分摊记录明细 WHERE ZH_ID = ?", {house3_}).toLongLong(), raised);
    // The cashier lists the share.
    bool listed = false;
    for (const FrontDeskReceivable& r : HouseholdReceivables(db(), {house3_}, ReceivableOrder::ByItem, false))
        listed = listed || (r.ZJ_ID == raised && r.amount == Money::FromCents(26995));
    EXPECT_TRUE(listed);
    // Billed once: again, here or on the other workstation, writes nothing; no deletion.
    const int receivables = count("WYZJ");
    EXPECT_FALSE(BillSharingRecord(*other, ledger::CurrentActor(), SharingKind::ApartmentLift, lift, "01").problem.isEmpty());
    EXPECT_EQ(count("WYZJ"), receivables);
    EXPECT_FALSE(DeleteSharingRecord(db(), SharingKind::ApartmentLift, lift).isEmpty());
}

TEST_F(ApartmentTest, ARecordWithoutItemIsNotBilledAndAnUnbilledOneIsDeleted) {
    SharingRunInput in = run(SharingKind::ApartmentLighting, "100", "0.65");
    in.itemCode = "77";  // not a daily item in force: the lines carry no item
    const QString number = RunSharing(db(), in, LoadSharingItems(db())).number;
    EXPECT_EQ(LoadSharingDetails(db(), SharingKind::ApartmentLighting, number).first().item, "");
    EXPECT_EQ(BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::ApartmentLighting, number, "01").problem,
              "分摊记录的收费项目未设置，不能生成应收！请先设置收费项目，再重新分摊。");
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_FALSE(LoadSharingHeader(db(), SharingKind::ApartmentLighting, number)->billed);
    EXPECT_TRUE(DeleteSharingRecord(db(), SharingKind::ApartmentLighting, number).isEmpty());
    EXPECT_EQ(count("公寓照明电费分摊记录明细"), 0);
    EXPECT_FALSE(DeleteSharingRecord(db(), SharingKind::ApartmentLighting, number).isEmpty());
}

TEST_F(ApartmentTest, SegmentsAreKeptPerEstateInNaturalOrder) {
    AddLiftSegment(db(), "01", "10", "2", {});
    QStringList numbers;
    for (const LiftSegment& s : LoadApartmentLiftSegments(db(), "01")) numbers << s.number + u'=' + s.coefficient;
    EXPECT_EQ(numbers, QStringList({"1=1", "2=1.5", "10=2"}));
    // A number the estate has is refused by the database too (another workstation first).
    EXPECT_THROW(AddLiftSegment(*openSecond(), "01", "2", "1", {}), DuplicateRowError);
    EXPECT_NO_THROW(AddLiftSegment(db(), "02", "2", "1", {}));
    EXPECT_NO_THROW(AddLiftSegment(db(), "01", " 2", "1", {}));
    const struct {
        const char *number, *coefficient, *problem;
    } checks[] = {{"3", "", "数据不完整，请核对！"}, {"", "1", "数据不完整，请核对！"},
                  {"3", "1.2.3", "分摊系数必须是不超过六位小数的数字，请核对！"}, {"3", "-0.5", ""}};
    for (const auto& c : checks) EXPECT_EQ(CheckLiftSegment(c.number, c.coefficient), c.problem) << c.number;
    const qint64 gone = LoadApartmentLiftSegments(db(), "01").first().id;
    DeleteLiftSegment(db(), gone);
    EXPECT_THROW(UpdateLiftSegment(db(), gone, "1", {}), ConcurrencyError);
}
