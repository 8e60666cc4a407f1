#include "collection/front_desk.h"
#include "ledger/ledger.h"
#include "sharing_fixture.h"
#include <QSqlQuery>

TEST_F(SharingRecords, ShopLiftIsSharedOverTwoBuildingsByArea) {
    const SharingRun run = RunSharing(db(), lift(), LoadSharingItems(db()));
    ASSERT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    EXPECT_EQ(run.number, "DT01-202405-00000001");
    EXPECT_EQ(run.fee, "500.00");
    EXPECT_EQ(run.area, "200.00");
    QStringList lines;
    for (const SharingDetailRow& d : LoadSharingDetails(db(), SharingKind::Lift, run.number))
        lines << d.room + u'|' + d.householdName + u'|' + d.area + u'|' + d.quantity + u'|' + d.price + u'|'
                     + d.amount.toString(2) + u'|' + d.item + u'|' + d.subject;
    EXPECT_EQ(lines, QStringList({"东方路1号 东-1|甲|30.00|150|0.5000|75.00|03 电费|510103 代收电费收入",
                                  "东方路1号 东-2||70.00|350|0.5000|175.00|03 电费|510103 代收电费收入",
                                  "东方路2号 西-1|丙|100.00|500|0.5000|250.00|03 电费|510103 代收电费收入"}));
    const std::optional<SharingHeader> h = LoadSharingHeader(db(), SharingKind::Lift, run.number);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->buildings, "东方路1号,东方路2号");
    EXPECT_EQ(text("SELECT L_ID FROM 商铺电梯电费分摊记录"), QString("%1,%2").arg(b1_).arg(b2_));
    // Serials run per table and office; the lighting kind starts at 1.
    EXPECT_EQ(RunSharing(db(), lift(), {}).number, "DT01-202405-00000002");
    SharingRunInput light = lift();
    light.kind = SharingKind::Lighting;
    light.month = "202406";
    EXPECT_EQ(RunSharing(db(), light, {}).number, "ZM01-202406-00000001");

    // The office's records of the year, by month; another office's and another year's are not listed.
    db().exec("INSERT INTO 商铺电梯电费分摊记录 (编号, 管理处, 年月, 地址) VALUES ('DT02-202405-00000001', '02', '202405', '别处'), "
              "('DT01-202305-00000001', '01', '202305', '去年')");
    QStringList records;
    for (const SharingRecordNode& n : LoadSharingRecords(db(), SharingKind::Lift, "01", "2024"))
        records << n.number + u'|' + n.month + u'|' + n.label;
    EXPECT_EQ(records, QStringList({"DT01-202405-00000001|202405|东方路1号,东方路2号", "DT01-202405-00000002|202405|东方路1号,东方路2号"}));
}

TEST_F(SharingRecords, InputsAreCheckedBeforeAnythingIsSaved) {
    struct Case {
        const char *month, *total, *price, *message;
    };
    const Case cases[] = {{"", "1000", "0.5", "请输入分摊年月"},         {"202413", "1000", "0.5", "非法月份数"},
                          {"2024 5", "1000", "0.5", "非法月份数"},         {"202305", "1000", "0.5", "只能分摊当年的电梯电费"},
                          {"202405", "abc", "0.5", "请输入总耗电量"},      {"202405", "1000", "0", "请输入电价"},
                          // read whole: no total or price from leading digits
                          {"202405", "1,000", "0.5", "请输入总耗电量"},    {"202405", "１０００", "0.5", "请输入总耗电量"},
                          {"202405", "1000", "０.５", "请输入电价"},       {"202405", "1000", "0.5元", "请输入电价"}};
    for (const Case& c : cases) {
        SharingRunInput in = lift();
        in.month = c.month;
        in.total = c.total;
        in.price = c.price;
        EXPECT_EQ(RunSharing(db(), in, {}).problem, c.message) << c.month;
    }
    SharingRunInput in = lift();
    in.natureCode = "09";
    EXPECT_EQ(RunSharing(db(), in, {}).problem, "符合条件的分摊面积为0，请核对！");
    in = lift();
    in.buildings.clear();
    EXPECT_FALSE(RunSharing(db(), in, {}).problem.isEmpty());
    EXPECT_EQ(count("商铺电梯电费分摊记录"), 0);
}

TEST_F(SharingRecords, ARecordIsBilledOnceAndThenKept) {
    const QString number = RunSharing(db(), lift(), LoadSharingItems(db())).number;
    // 甲 has an open receivable of the item and month; 丙 a collected one.
    const qint64 open = MakeReceivable(db(), {.household = shop1_, .item = "03", .month = "202405", .amount = Money::Yuan(10)});
    MakeReceivable(db(), {.household = shop3_, .item = "03", .month = "202405", .amount = Money::Yuan(20), .paidOn = "2024-05-20"});
    auto other = openSecond();
    const SharingBilling b = BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Lift, number, "02");
    ASSERT_TRUE(b.problem.isEmpty()) << b.problem.toStdString();
    EXPECT_EQ(b.billed, 2);
    EXPECT_EQ(b.vacant, QStringList({"东方路1号 东-2"}));
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {open}), Money::Yuan(85));
    EXPECT_EQ(text("SELECT 费用说明 FROM WYZJ WHERE ZJ_ID = ?", {open}), " [电梯电费分摊：金额75.00]");
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {open}), "捌拾伍圆整");
    EXPECT_EQ(text("SELECT CAST(ZJ_JE AS TEXT) || '|' || FWXZ_DH || '|' || 费用说明 FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL",
                   {shop3_})
                  .section('|', 1),
              "02|[电梯电费分摊：金额250.00]");
    EXPECT_EQ(count("商铺电梯电费分摊记录明细 WHERE ZJ_ID IS NOT NULL"), 2);
    // The cashier lists them.
    bool listed = false;
    for (const FrontDeskReceivable& r : HouseholdReceivables(db(), {shop3_}, ReceivableOrder::ByItem, false))
        listed = listed || (r.month == "202405" && r.amount == Money::Yuan(250));
    EXPECT_TRUE(listed);
    // A second run, here or on another workstation, writes nothing; the record can't be deleted.
    const int receivables = count("WYZJ");
    EXPECT_FALSE(BillSharingRecord(*other, ledger::CurrentActor(), SharingKind::Lift, number, "02").problem.isEmpty());
    EXPECT_FALSE(BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Lift, number, "02").problem.isEmpty());
    EXPECT_EQ(count("WYZJ"), receivables);
    EXPECT_FALSE(DeleteSharingRecord(db(), SharingKind::Lift, number).isEmpty());
    // A record not billed goes with its details.
    const QString second = RunSharing(db(), lift(), {}).number;
    EXPECT_TRUE(DeleteSharingRecord(db(), SharingKind::Lift, second).isEmpty());
    EXPECT_EQ(count("商铺电梯电费分摊记录明细 WHERE 记录编号 = ?", {second}), 0);
}

TEST_F(SharingRecords, EstateEnergyIsSharedOverEveryRoomWithANature) {
    SharingRunInput in = lift();
    in.kind = SharingKind::Estate;
    in.category = "外景观用电";
    in.total = "300";
    in.price = "1";
    in.buildings.clear();
    const SharingRun run = RunSharing(db(), in, LoadSharingItems(db()));
    ASSERT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    EXPECT_EQ(run.number, "XQFT01-202405-00000001");
    EXPECT_EQ(run.area, "290.00");  // the four rooms with a nature; the fixture's rooms have none
    const QList<SharingDetailRow> details = LoadSharingDetails(db(), SharingKind::Estate, run.number);
    ASSERT_EQ(details.size(), 4);
    EXPECT_EQ(details[3].natureName, "住宅");
    // 300 x 90 / 290 = 93.103448; at 分 93.10.
    EXPECT_EQ(details[3].quantity, "93.103448");
    EXPECT_EQ(details[3].amount, Money::FromCents(9310));
    EXPECT_EQ(LoadSharingHeader(db(), SharingKind::Estate, run.number)->category, "外景观用电");
    // The lines are written in one statement with every value they had: the room's label,
    // key and nature, the item and price, amounts adding up to the bill.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 小区能耗分摊记录明细 WHERE 记录编号 = ? AND 性质 IS NOT NULL AND 室 IS NOT NULL "
                          "AND S_ID IS NOT NULL AND 项目 = ? AND 单价 = 1",
                          {run.number, details[3].item})
                  .toInt(),
              4);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(分摊金额) FROM 小区能耗分摊记录明细 WHERE 记录编号 = ?", {run.number})),
              Money::Yuan(300));

    // The run tells its progress; a stop before the lines are written saves nothing.
    QList<int> told;
    const SharingRun stopped = RunSharing(db(), in, LoadSharingItems(db()), [&](int done, int total) {
        EXPECT_EQ(total, 3);
        told << done;
        return done < 2;
    });
    EXPECT_EQ(stopped.problem, kSharingStoppedText);
    EXPECT_EQ(told, (QList<int>{1, 2}));
    EXPECT_EQ(count("小区能耗分摊记录"), 1);
    EXPECT_EQ(count("小区能耗分摊记录明细"), 4);
}

// A record whose lines do not add up to its bill (one made before they did) is not billed: the
// clerk is told to share again, and nothing is written.
TEST_F(SharingRecords, ARecordThatDoesNotAddUpIsNotBilled) {
    const QString number = RunSharing(db(), lift(), LoadSharingItems(db())).number;
    EXPECT_EQ(money("SELECT SUM(分摊金额) FROM 商铺电梯电费分摊记录明细 WHERE 记录编号 = ?", {number}), Money::Yuan(500));
    db().exec("UPDATE 商铺电梯电费分摊记录明细 SET 分摊金额 = 分摊金额 - 0.01 WHERE 记录编号 = ? AND 室 LIKE '%东-1'", {number});
    const int receivables = count("WYZJ");
    const SharingBilling b = BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Lift, number, "02");
    EXPECT_EQ(b.problem, QString("分摊记录【%1】的分摊金额合计 499.99 与分摊总金额 500.00 不符，未保存。请删除该分摊记录后重新分摊。").arg(number));
    EXPECT_EQ(count("WYZJ"), receivables);
    EXPECT_EQ(count("商铺电梯电费分摊记录 WHERE COALESCE(应收生成, 0) = 0"), 1);
}

// The office's closed month stops the billing of a record of that month, writing nothing.
TEST_F(SharingRecords, AClosedMonthStopsTheBilling) {
    const QString number = RunSharing(db(), lift(), LoadSharingItems(db())).number;
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202405')");
    const int receivables = count("WYZJ");
    try {
        BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Lift, number, "02");
        ADD_FAILURE() << "billed into a closed month";
    } catch (const ledger::LedgerError& e) {  // the screen shows its words
        EXPECT_EQ(e.reason(), ledger::Refusal::ClosedPeriod);
        EXPECT_EQ(e.text(), "月份 202405 已封帐，不能生成应收！");
    }
    EXPECT_EQ(count("WYZJ"), receivables);
    EXPECT_EQ(count("商铺电梯电费分摊记录 WHERE COALESCE(应收生成, 0) = 0"), 1);
}

// A record of many rooms: every household's line goes onto its open receivable of the month or
// a new one, the progress hears the lines before and after the writing, and a stop after the
// writing leaves nothing written.
TEST_F(SharingRecords, ALargeRecordIsBilledInStepsAndAStopWritesNothing) {
    const qint64 b3 = MakeBuilding(db(), {.street = "南京路", .number = "3", .numberWord = "号"});
    db().exec("INSERT INTO 室表 (L_ID, 室, 字, 建筑面积, 房屋性质) "
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 520) "
              "SELECT ?, CAST(1000 + i AS TEXT), '室', 10 + i % 7, '01' FROM n",
              {b3});
    db().exec("INSERT INTO 业主表 (S_ID, 姓名, 说明) SELECT S_ID, '户' || 室, '新进户' FROM 室表 WHERE L_ID = ?", {b3});
    QList<qint64> households;
    QSqlQuery q = db().exec("SELECT ZH_ID FROM 业主表 Y JOIN 室表 S ON S.S_ID = Y.S_ID WHERE S.L_ID = ? ORDER BY ZH_ID", {b3});
    while (q.next()) households << q.value(0).toLongLong();
    ASSERT_EQ(households.size(), 520);
    for (int i = 0; i < households.size(); i += 2)
        MakeReceivable(db(), {.household = households[i], .item = "03", .month = "202405", .amount = Money::Yuan(10)});
    SharingRunInput in = lift();
    in.kind = SharingKind::Estate;
    in.category = "公共用电";
    in.total = "10000";
    in.price = "0.77";
    in.buildings.clear();
    const SharingRun run = RunSharing(db(), in, LoadSharingItems(db()));
    ASSERT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    const QString receivables = "WYZJ WHERE ZJ_LX = '03' AND ZJ_CNY = '202405'";
    const Money before = money("SELECT SUM(ZJ_JE) FROM " + receivables);
    const qint64 lastBefore = db().scalar("SELECT MAX(ZJ_ID) FROM WYZJ").toLongLong();

    QList<QPair<int, int>> heard;
    SharingBilling b = BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Estate, run.number, "01", [&](int done, int total) {
        heard << qMakePair(done, total);
        return done == 0;
    });
    EXPECT_EQ(b.problem, kSharingStoppedText);
    EXPECT_EQ(heard, (QList<QPair<int, int>>{{0, 524}, {524, 524}}));
    EXPECT_EQ(count(receivables), 260);
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM " + receivables), before);
    EXPECT_EQ(count("小区能耗分摊记录明细 WHERE ZJ_ID IS NOT NULL"), 0);
    EXPECT_EQ(count("小区能耗分摊记录 WHERE COALESCE(应收生成, 0) = 0"), 1);

    heard.clear();
    b = BillSharingRecord(db(), ledger::CurrentActor(), SharingKind::Estate, run.number, "01", [&](int done, int total) {
        heard << qMakePair(done, total);
        return true;
    });
    ASSERT_TRUE(b.problem.isEmpty()) << b.problem.toStdString();
    EXPECT_EQ(heard, (QList<QPair<int, int>>{{0, 524}, {524, 524}}));
    EXPECT_EQ(b.billed, 522);
    EXPECT_EQ(b.vacant, QStringList({"东方路1号 东-2", "东方路2号 西-9"}));
    // One receivable a household, holding its line; the vacant rooms' lines stay unbilled.
    EXPECT_EQ(count(receivables), 522);
    const QString linked = "小区能耗分摊记录明细 d JOIN WYZJ w ON w.ZJ_ID = d.ZJ_ID AND w.ZH_ID = d.ZH_ID "
                           "AND w.ZJ_LX = '03' AND w.ZJ_CNY = '202405' WHERE ";
    EXPECT_EQ(count(linked + "w.ZJ_ID <= ? AND ROUND(w.ZJ_JE - d.分摊金额, 2) = 10", {lastBefore}), 260);
    EXPECT_EQ(count(linked + "w.ZJ_ID > ? AND ROUND(w.ZJ_JE - d.分摊金额, 2) = 0", {lastBefore}), 262);
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM " + receivables),
              before + money("SELECT SUM(分摊金额) FROM 小区能耗分摊记录明细 WHERE ZH_ID IS NOT NULL"));
}
