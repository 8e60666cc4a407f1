#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/schema.h"
#include "common/xlsx.h"
#include "ledger/states.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/monthly/month_range.h"
#include "reports/monthly/month_range_rules.h"
#include "reports/monthly/monthly_detail.h"
#include "reports/monthly/monthly_grid.h"
#include "reports/monthly/monthly_ledger.h"
#include "reports/monthly/monthly_opening.h"
#include "reports/monthly/monthly_run.h"
#include "reports/monthly/monthly_workbook.h"
#include "settlement/opening_settlement.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {
// A small estate: offices 01 and 02; building L1 (office 01) with rooms 101 and 102, L2
// (office 02) with room 201, L3 (office 01) without rooms; one household a room. Report
// month 202403; the receivables (item 01, nature 01) are worked out by hand below.
class MonthlyEngineTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        MakeOffice(db(), {.code = "01", .name = "东城管理处"});
        MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 终止日期) VALUES ('01', '物业管理费', NULL), ('02', '水费', NULL), "
                  "('03', '电费', NULL), ('04', '停车费', NULL), ('05', '旧费', '2023-12-31')");
        l1 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "10", .numberWord = "号", .road = "长江路",
                                 .lane = "10", .houseNo = "3"});
        l2 = MakeBuilding(db(), {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号", .road = "黄河路"});
        l3 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "9", .numberWord = "号"});
        r1 = MakeRoom(db(), {.building = l1, .room = "101"});
        r2 = MakeRoom(db(), {.building = l1, .room = "102"});
        r3 = MakeRoom(db(), {.building = l2, .room = "201"});
        h1 = MakeHousehold(db(), {.room = r1});
        h2 = MakeHousehold(db(), {.room = r2, .name = "李四"});
        h3 = MakeHousehold(db(), {.room = r3, .name = "王五"});

        using S = ReceivableSpec;
        auto add = [&](ReceivableSpec s) {
            if (s.nature.isEmpty()) s.nature = "01";
            return MakeReceivable(db(), s);
        };
        // Office 01.
        add({.household = h1, .month = "202403", .amount = Money::Yuan(100), .state = S::Collected,
             .collectedOn = "2024-03-10", .income = Money::FromCents(9434)});  // a
        add({.household = h1, .month = "202402", .amount = Money::Yuan(100)});  // b
        add({.household = h1, .month = "202312", .amount = Money::Yuan(80), .state = S::Collected,
             .collectedOn = "2024-01-15", .income = Money::FromCents(7547)});  // c
        add({.household = h1, .month = "202405", .amount = Money::Yuan(100), .state = S::Collected,
             .collectedOn = "2024-03-20", .income = Money::FromCents(9434)});  // d: an advance
        e = add({.household = h1, .month = "202311", .amount = Money::Yuan(50), .state = S::Collected,
                 .collectedOn = "2023-12-05"});  // outside the month window
        add({.household = h2, .month = "202403", .amount = Money::Yuan(60)});  // f
        add({.household = h2, .month = "202201", .amount = Money::Yuan(30)});  // g
        add({.household = h2, .month = "202401", .amount = Money::Yuan(40), .state = S::Refunded,
             .collectedOn = "2024-01-05", .refundedOn = "2024-03-02", .income = Money::Yuan(40)});  // h
        add({.household = h1, .item = "03", .month = "202403", .amount = Money::Yuan(999)});  // another item
        add({.household = h1, .month = "202403", .amount = Money::Yuan(888), .nature = "02"});  // another nature
        add({.household = h1, .item = "05", .month = "202403", .amount = Money::Yuan(12)});  // an ended item
        // Office 02.
        add({.household = h3, .month = "202402", .amount = Money::Yuan(70), .lateEntry = "2024-03-08"});  // i
        add({.household = h3, .month = "202401", .amount = Money::Yuan(90), .state = S::Settled,
             .settledOn = "2024-01-20", .adjustedOn = "2024-03-05"});  // j: written off from March
        add({.household = h3, .month = "202403", .amount = Money::Yuan(55), .state = S::Collected,
             .collectedOn = "2024-02-25", .income = Money::FromCents(5189)});  // k: paid in advance
        add({.household = h3, .month = "202212", .amount = Money::Yuan(25), .paidOn = "2022-11-30", .state = S::Settled,
             .settledOn = "2022-12-01", .adjustedOn = "2023-06-01"});  // l: over-collected

        // An opening receivable of room 102: 300 collected in 2023, 100 in February, 50 in March,
        // 20 on no date.
        const qint64 qc = db().insertReturningId(
            "INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj, FWXZ_DH) VALUES (?, '01', 1000, '01') RETURNING QC_ID", {h2});
        for (const auto& [amount, date] : std::initializer_list<std::pair<int, const char*>>{
                 {300, "2023-05-01"}, {100, "2024-02-10"}, {50, "2024-03-15"}, {20, nullptr}})
            db().exec("INSERT INTO WYSZ (QC_ID, SZ_je, SZ_SZRQ) VALUES (?, ?, ?)",
                      {qc, amount, date ? QVariant(QString::fromUtf8(date)) : QVariant(QMetaType::fromType<QString>())});
        // A committee of office 01 without buildings, and one of office 02 that covers L1.
        db().exec("INSERT INTO YWH (GYD_DH, YWH_MC) VALUES ('01', '一号业委会'), ('02', '二号业委会')");
        db().exec("INSERT INTO YWH_FW (YWH_ID, L_ID) SELECT YWH_ID, ? FROM YWH WHERE YWH_MC = '二号业委会'", {l1});
    }

    MonthlyInputs Daily(MonthlyEditionKind edition, MonthlyGrouping g, const QStringList& offices = {"01", "02"}) {
        MonthlyInputs in;
        in.edition = edition;
        in.month = "202403";
        in.grouping = g;
        in.offices = offices;
        in.items = {"01"};
        in.itemNames = {"物业管理费"};
        in.natures = {"01"};
        return in;
    }

    MonthlyReport Run(const MonthlyInputs& in) {
        MonthlyRun run = RunMonthlyReport(db(), in);
        EXPECT_FALSE(run.problem) << (run.problem ? run.problem->text.toStdString() : std::string());
        return run.report ? *run.report : MonthlyReport{};
    }

    // The texts of a report row from grid column 2 to the last amount column.
    static QStringList Cells(const MonthlyReport& r, int row) {
        QStringList out;
        for (int c = 2; c < r.editionInfo().keyCol(); ++c) out << r.gridText(row, c);
        return out;
    }

    // The one household of a third office, 03 南城管理处.
    qint64 SouthHousehold() {
        MakeOffice(db(), {.code = "03", .name = "南城管理处", .dept = "D03"});
        const qint64 room = MakeRoom(db(), {.building = MakeBuilding(db(), {.office = "03", .street = "珠江路", .number = "5",
                                                                           .numberWord = "号"}),
                                            .room = "301"});
        return MakeHousehold(db(), {.room = room, .name = "赵六"});
    }

    static std::vector<std::pair<QString, QString>> Groups(const MonthlyReport& r) {
        std::vector<std::pair<QString, QString>> out;
        for (const MonthlyRow& row : r.rows) out.push_back({row.group.key, row.group.label});
        return out;
    }

    qint64 l1 = 0, l2 = 0, l3 = 0, r1 = 0, r2 = 0, r3 = 0, h1 = 0, h2 = 0, h3 = 0, e = 0;
};

QStringList Texts(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}
}  // namespace

// The report of both offices, every cell worked out by hand from the receivables above.
TEST_F(MonthlyEngineTest, ReportByOfficeEqualsTheHandSums) {
    const MonthlyReport b = Run(Daily(MonthlyEditionKind::B, MonthlyGrouping::Office));
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.gridText(0, 0), "1");
    EXPECT_EQ(b.gridText(0, 1), "[01] 东城管理处");
    EXPECT_EQ(b.gridText(1, 28), "02");
    EXPECT_EQ(Cells(b, 0), Texts({"160.00", "0.00", "300.00", "810.00", "1110.00", "100.00", "-40.00", "50.00", "100.00",
                                  "210.00", "0.00", "100.00", "100.00", "230.00", "0.00", "62.50%", "33.33%", "28.40%",
                                  "29.73%", "200.00", "580.00", "780.00", "430.00", "0.00", "10.00", "60.00"}));
    EXPECT_EQ(Cells(b, 1), Texts({"55.00", "-20.00", "125.00", "0.00", "125.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                  "55.00", "0.00", "55.00", "0.00", "0.00", "100.00%", "44.00%", "—", "44.00%", "70.00",
                                  "0.00", "70.00", "55.00", "25.00", "0.00", "0.00"}));
    EXPECT_EQ(b.gridText(2, 1), "合计");
    EXPECT_EQ(Cells(b, 2), Texts({"215.00", "-20.00", "425.00", "810.00", "1235.00", "100.00", "-40.00", "50.00", "100.00",
                                  "210.00", "55.00", "100.00", "155.00", "230.00", "0.00", "72.09%", "36.47%", "28.40%",
                                  "31.17%", "270.00", "580.00", "850.00", "485.00", "25.00", "10.00", "60.00"}));

    // The VAT edition's collections count the net income; its rates and arrears compare the
    // whole amounts collected with the receivables, as the other edition's do.
    const MonthlyReport c = Run(Daily(MonthlyEditionKind::C, MonthlyGrouping::Office));
    EXPECT_EQ(Cells(c, 0), Texts({"160.00", "0.00", "300.00", "810.00", "1110.00", "94.34", "-40.00", "50.00", "100.00",
                                  "11.32", "215.66", "0.00", "100.00", "94.34", "15.85", "225.47", "0.00", "62.50%",
                                  "33.33%", "28.40%", "9.01%", "20.72%", "29.73%", "200.00", "580.00", "780.00", "414.15",
                                  "15.85", "430.00", "0.00", "10.00", "60.00"}));
    EXPECT_EQ(Cells(c, 1), Texts({"55.00", "-20.00", "125.00", "0.00", "125.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                  "0.00", "55.00", "0.00", "51.89", "3.11", "0.00", "0.00", "100.00%", "44.00%", "—",
                                  "44.00%", "0.00%", "44.00%", "70.00", "0.00", "70.00", "51.89", "3.11", "55.00", "25.00",
                                  "0.00", "0.00"}));
    EXPECT_EQ(Cells(c, 2), Texts({"215.00", "-20.00", "425.00", "810.00", "1235.00", "94.34", "-40.00", "50.00", "100.00",
                                  "11.32", "215.66", "55.00", "100.00", "146.23", "18.96", "225.47", "0.00", "72.09%",
                                  "36.47%", "28.40%", "12.55%", "18.62%", "31.17%", "270.00", "580.00", "850.00", "466.04",
                                  "18.96", "485.00", "25.00", "10.00", "60.00"}));
}

// The VAT edition's workbook: its note states the relations its figures follow. Office 02's
// advance k (55.00 whole, 51.89 net) is owed nothing: [25] is [4] less the whole amount, not
// A month stored with spaces around it is that month: a row of 2024 paid in 2023 is in the
// month window, and every cell of both editions is as with the months stored plain.
TEST_F(MonthlyEngineTest, AMonthWithSpacesAroundIsThatMonth) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    MakeReceivable(db(), {.household = h1, .month = "202404", .amount = Money::Yuan(35), .state = ReceivableSpec::Collected,
                          .collectedOn = "2023-12-20", .nature = "01", .income = Money::Yuan(35)});
    std::vector<QStringList> plain;
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        const MonthlyReport r = Run(Daily(edition, MonthlyGrouping::Office));
        for (int row = 0; row < 3; ++row) plain.push_back(Cells(r, row));
    }
    db().exec("UPDATE WYZJ SET ZJ_CNY = ' ' || ZJ_CNY");
    ASSERT_EQ(count("WYZJ WHERE ZJ_CNY = ' 202404' AND 有效收费年月 = '202404'"), 1);
    std::vector<QStringList> spaced;
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        const MonthlyReport r = Run(Daily(edition, MonthlyGrouping::Office));
        for (int row = 0; row < 3; ++row) spaced.push_back(Cells(r, row));
    }
    EXPECT_EQ(spaced, plain);
}

// less [15], and [15] takes [13] net.
TEST_F(MonthlyEngineTest, TheVatWorkbooksNoteSaysWhatItsFiguresAre) {
    auto report = std::make_shared<const MonthlyReport>(Run(Daily(MonthlyEditionKind::C, MonthlyGrouping::Office)));
    const MonthlyEdition& e = report->editionInfo();
    FlexGrid grid;
    MonthlyGridHeader(grid, e, MonthlyGroupingWordOf(QStringLiteral("按小区统计")), nullptr);
    ShowMonthlyReport(grid, report, nullptr);
    const QString path = tempPath("月报.xlsx");
    SaveSheetToWorkbook(path, MonthlyWorkbookSheet({MonthlyEditionKind::C, "东城物业", "202403", "物业管理费", "统01-2表", ""}, grid));
    const XlsxSheet s = ReadSheet(path, "202403实收");
    const int west = 9;  // office 02; column n holds [n]
    ASSERT_EQ(s.text(west, 1), "[02] 西城管理处");
    EXPECT_DOUBLE_EQ(s.number(west, 4), 125);
    EXPECT_DOUBLE_EQ(s.number(west, 13), 55);
    EXPECT_DOUBLE_EQ(s.number(west, 15), 51.89);
    EXPECT_DOUBLE_EQ(s.number(west, 25), 125 - 55);
    EXPECT_DOUBLE_EQ(s.number(west, 33), 0);  // [2] 55.00 collected ahead in full

    const QString note = s.text(8 + int(report->rows.size()) + 1, 0);
    for (const char* relation : {"[15]=上月[15]+[7]+[8]+[13]（不含税）", "[19]=([7]含税+[13])/[2]", "[20]=[15]含税/[4]",
                                 "[24]=([15]含税+[17]含税)/[6]", "[25]=[4]-[15]含税；", "[26]=[5]-[17]含税；",
                                 "[33]=[2]-[7]含税-[13]；", "其中[7]、[8]、[9]、[15]、[17]为不含税金额"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(relation))) << relation << "\n" << note.toStdString();
    EXPECT_FALSE(note.contains("[25]=[4]-[15]；")) << note.toStdString();
}

TEST_F(MonthlyEngineTest, GroupListOfEveryGrouping) {
    db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'A', '地下车库'), ('02', 'A', '西城车库')");
    using G = MonthlyGrouping;
    struct Case {
        G grouping;
        std::function<void(MonthlyInputs&)> change;
        std::vector<std::pair<QString, QString>> expected;
    } cases[] = {
        {G::Office, {}, {{"01", "[01] 东城管理处"}, {"02", "[02] 西城管理处"}}},
        {G::Nature, [](MonthlyInputs& i) { i.natures = {"02", "01"}; }, {{"01", "[01] 住宅"}, {"02", "[02] 商铺"}}},
        {G::Item, [](MonthlyInputs& i) { i.items = {"05", "03", "01"}; }, {{"01", "[01] 物业管理费"}, {"03", "[03] 电费"}}},
        {G::Committee, [](MonthlyInputs& i) { i.offices = {"01"}; }, {{"1", "一号业委会"}}},
        {G::Building, [&](MonthlyInputs& i) { i.units = {l1, l3}; },
         {{QString::number(l3), "长江路9号"}, {QString::number(l1), "长江路10号"}}},
        {G::Room, [&](MonthlyInputs& i) { i.units = {r2, r1}; },
         {{QString::number(r1), "长江路10号101"}, {QString::number(r2), "长江路10号102"}}},
        {G::Garage, [](MonthlyInputs& i) { i.scope = MonthlyScope::Parking; }, {{"1", "[01管理处] A 地下车库"}, {"2", "[02管理处] A 西城车库"}}},
    };
    for (const Case& c : cases) {
        MonthlyInputs in = Daily(MonthlyEditionKind::B, c.grouping);
        if (c.change) c.change(in);
        MonthlySqlContext ctx(db(), in);
        std::vector<std::pair<QString, QString>> got;
        for (const MonthlyGroup& g : LoadMonthlyGroups(ctx)) got.push_back({g.key, g.label});
        EXPECT_EQ(got, c.expected) << int(c.grouping);
    }
}

// Months of dates written by other programs ("2024/3/5", "2024-3-5 08:00", "20240305", a blank)
// are read as such, and a net income of four places is rounded row by row.
TEST_F(MonthlyEngineTest, DatesOfOtherWritersAndIncomeOfFourPlaces) {
    using S = ReceivableSpec;
    DropConformTriggers(db());  // dates of other forms, as an older database holds them
    for (const auto& [month, paid] : std::initializer_list<std::pair<const char*, const char*>>{
             {"202403", "2024/3/5"}, {"202402", "2024-3-5 08:00:00"}, {"202401", "20240305"}, {"202312", " "}})
        MakeReceivable(db(), {.household = h1, .item = "02", .month = month, .amount = Money::Yuan(10), .paidOn = paid,
                              .nature = "01", .office = "01"});
    for (int i = 0; i < 3; ++i)
        MakeReceivable(db(), {.household = h3, .item = "02", .month = "202403", .amount = Money::Yuan(100),
                              .state = S::Collected, .collectedOn = "2024-03-01", .nature = "01",
                              .income = Money::FromRaw(333333)});
    // A receivable without an amount counts as nothing.
    const qint64 none = MakeReceivable(db(), {.household = h1, .item = "02", .month = "202403", .paidOn = "2024-03-02",
                                              .nature = "01"});
    db().exec("UPDATE WYZJ SET ZJ_JE = NULL WHERE ZJ_ID = ?", {none});
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '02', 6)");
    // The rows of other writers record no net income: the upgrade gives them theirs, at the
    // item's rate, and a rate changed after leaves it.
    db().exec("UPDATE schema_version SET version = 21");
    EnsureSchema(db());
    db().exec("UPDATE 税控盘收费项目设置 SET 税率 = 13");
    MonthlyInputs in = Daily(MonthlyEditionKind::C, MonthlyGrouping::Office);
    in.items = {"02"};
    const MonthlyReport r = Run(in);
    const MonthlyRow& east = r.rows[0];
    EXPECT_EQ(east[MonthlyCol::当月应收].text(), "10.00");
    // 0.57 of each 10.00.
    EXPECT_EQ(east[MonthlyCol::当月税额].text(), "1.71");
    EXPECT_EQ(east[MonthlyCol::当年累计税额].text(), "1.71");
    EXPECT_EQ(east[MonthlyCol::旧欠应收].text(), "10.00");  // the blank date is no collection
    const MonthlyRow& west = r.rows[1];
    EXPECT_EQ(west[MonthlyCol::收当月].text(), "99.99");
    EXPECT_EQ(west[MonthlyCol::当月税额].text(), "200.01");
    EXPECT_EQ(west[MonthlyCol::实收合计].text(), "300.00");
}

// A row closed by its settlement date alone is closed, as the closing rule reads it: paid ahead
// of a month not before its settlement, it is over-collected, and the month window admits it.
TEST_F(MonthlyEngineTest, ARowClosedByItsSettlementDateAloneIsOverCollected) {
    MakeReceivable(db(), {.household = h1, .month = "202312", .amount = Money::Yuan(25), .paidOn = "2023-10-01",
                          .state = ReceivableSpec::Settled, .settledOn = "2023-11-05", .nature = "01"});
    for (MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        const MonthlyReport r = Run(Daily(edition, MonthlyGrouping::Office, {"01"}));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][MonthlyCol::累计溢收].text(), "25.00");
    }
}

// Every row of a charge month from January on passes the window; of earlier months only those
// still open at January, or touched since (refund, adjustment, late entry, write-off).
TEST_F(MonthlyEngineTest, MonthWindowOfTheLedgerQuery) {
    using S = ReceivableSpec;
    const qint64 later = MakeReceivable(db(), {.household = h1, .month = "202406", .amount = Money::Yuan(10), .nature = "01"});
    const qint64 lateEntry = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                   .paidOn = "2022-12-01", .nature = "01", .lateEntry = "2024-02-01"});
    const qint64 refunded = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                  .state = S::Refunded, .collectedOn = "2022-12-01",
                                                  .refundedOn = "2024-01-03", .nature = "01"});
    const qint64 refundedEarlier = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                         .state = S::Refunded, .collectedOn = "2022-12-01",
                                                         .refundedOn = "2023-01-03", .nature = "01"});
    const qint64 adjusted = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                  .paidOn = "2022-12-01", .nature = "01", .adjustedOn = "2024-01-10"});
    const qint64 writtenOff = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                    .paidOn = "2022-10-01", .state = S::Settled, .settledOn = "2022-11-01",
                                                    .nature = "01", .adjustedOn = "2023-02-01"});
    const qint64 writtenOffRefunded = MakeReceivable(db(), {.household = h1, .month = "202211", .amount = Money::Yuan(10),
                                                            .state = S::Refunded, .collectedOn = "2022-10-01",
                                                            .refundedOn = "2023-03-01", .nature = "01",
                                                            .adjustedOn = "2023-02-01"});
    db().exec("UPDATE WYZJ SET ZJ_JZRQ = '2022-11-01' WHERE ZJ_ID = ?", {writtenOffRefunded});
    MonthlyInputs in = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office, {"01"});
    MonthlySqlContext ctx(db(), in);
    QSet<qint64> ids;
    ReadMonthlyLedger(ctx, MonthlyLedgerPass::Ledger, MonthlyLedgerRead::InOrder, [&](const LedgerRow& r) {
        EXPECT_EQ(r.key, "01");
        EXPECT_EQ(r.label, "[01] 东城管理处");
        ids.insert(r.id);
        return true;
    });
    EXPECT_EQ(ids.size(), 12);  // a, b, c, d, f, g, h and the five below
    for (qint64 id : {later, lateEntry, refunded, adjusted, writtenOff}) EXPECT_TRUE(ids.contains(id)) << id;
    EXPECT_FALSE(ids.contains(refundedEarlier));
    EXPECT_FALSE(ids.contains(writtenOffRefunded));
    EXPECT_FALSE(ids.contains(e));
}

TEST_F(MonthlyEngineTest, RoomsOfAnyNumberAndTheirOpeningArrears) {
    MonthlyInputs in = Daily(MonthlyEditionKind::B, MonthlyGrouping::Room, {"01"});
    in.units = {r2, r1};
    for (int i = 0; i < 1200; ++i) in.units << 1000000 + i;  // more than one insert of the unit table
    const MonthlyReport r = Run(in);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].group.label, "长江路10号101");
    EXPECT_EQ(r.rows[0][MonthlyCol::当年累计应收].text(), "200.00");
    EXPECT_EQ(r.rows[0][MonthlyCol::旧欠应收].text(), "80.00");
    EXPECT_EQ(r.rows[1][MonthlyCol::旧欠应收].text(), "730.00");
    EXPECT_EQ(r.rows[1][MonthlyCol::旧欠累计数].text(), "150.00");
    EXPECT_EQ(r.total[MonthlyCol::应收合计].text(), "1110.00");
}

// Parking charges: the renters' and the owners' charges share the rows of an office or a
// garage; by parking space the owned spaces are groups of their own.
TEST_F(MonthlyEngineTest, ParkingByPayers) {
    db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'A', '地下车库')");
    const qint64 own = db().insertReturningId(
        "INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号) VALUES ('01', 'A', '001') RETURNING ID");
    db().exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号) VALUES ('01', 'A', '002')");
    const qint64 owned = db().insertReturningId(
        "INSERT INTO 车位产权 (车位ID, 产权人, 车牌号) VALUES (?, '李四', '沪B456') RETURNING ID", {own});
    const qint64 rented = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 地址, 车主姓名, 牌照号) "
        "VALUES ('01', 'A', '002', '长江路10号', '张三', '沪A123') RETURNING 登记ID");
    const qint64 loose = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号) VALUES ('01', 'A') RETURNING 登记ID");
    MakeReceivable(db(), {.item = "04", .month = "202403", .amount = Money::Yuan(40), .registration = rented});
    MakeReceivable(db(), {.item = "04", .month = "202403", .amount = Money::Yuan(30), .ownedSpace = owned});

    using G = MonthlyGrouping;
    using P = MonthlyPayers;
    struct Case {
        G grouping;
        P payers;
        std::vector<std::pair<QString, QString>> groups;  // key, 当月应收
    } cases[] = {
        {G::ParkingOffice, P::RentersAndOwners, {{"01", "70.00"}}},
        {G::ParkingOffice, P::Owners, {{"01", "30.00"}}},
        {G::ParkingOffice, P::Renters, {{"01", "40.00"}}},
        {G::Garage, P::RentersAndOwners, {{"1", "70.00"}}},
        {G::Space, P::RentersAndOwners,
         {{QString::number(loose), ""}, {QString::number(rented), "40.00"}, {QString::number(owned), "30.00"}}},
        {G::Space, P::Renters, {{QString::number(loose), ""}, {QString::number(rented), "40.00"}}},
    };
    for (const Case& c : cases) {
        MonthlyInputs in = Daily(MonthlyEditionKind::C, c.grouping, {"01"});
        in.scope = MonthlyScope::Parking;
        in.payers = c.payers;
        in.items = {"04"};
        in.garages = {"A"};
        const MonthlyReport r = Run(in);
        std::vector<std::pair<QString, QString>> got;
        for (const MonthlyRow& row : r.rows) got.push_back({row.group.key, row[MonthlyCol::当月应收].text()});
        EXPECT_EQ(got, c.groups) << int(c.grouping) << " " << int(c.payers);
        if (c.grouping == G::Space && c.payers == P::RentersAndOwners) {
            EXPECT_EQ(r.rows[0].group.label, QStringLiteral("[A] 非固定%1").arg(loose));
            EXPECT_EQ(r.rows[1].group.label, "[A] 002 长江路10号 张三 |沪A123");
            EXPECT_EQ(r.rows[2].group.label, "[A] 001 李四 |沪B456 [产权人]");
            EXPECT_TRUE(r.rows[2].group.ownerSpace);
            EXPECT_EQ(r.total[MonthlyCol::当月应收].text(), "70.00");
        }
    }
}

// Rows of a group the list lacks are never added to another group: a committee of another
// office that covers a building of the chosen office, an item no longer in force.
TEST_F(MonthlyEngineTest, GroupsTheListLacksGetRowsOfTheirOwn) {
    const MonthlyReport r = Run(Daily(MonthlyEditionKind::B, MonthlyGrouping::Committee, {"01"}));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].group.label, "一号业委会");
    EXPECT_EQ(r.rows[0][MonthlyCol::当月应收].text(), "");
    EXPECT_FALSE(r.rows[1].listed);
    EXPECT_EQ(r.rows[1].group.label, "二号业委会");
    EXPECT_EQ(r.rows[1][MonthlyCol::当月应收].text(), "160.00");
    EXPECT_EQ(r.rows[1][MonthlyCol::旧欠应收].text(), "810.00");
    EXPECT_EQ(r.total[MonthlyCol::旧欠应收].text(), "810.00");

    MonthlyInputs items = Daily(MonthlyEditionKind::B, MonthlyGrouping::Item, {"01"});
    items.items = {"01", "05"};
    const MonthlyReport i = Run(items);
    EXPECT_EQ(Groups(i), (std::vector<std::pair<QString, QString>>{{"01", "[01] 物业管理费"}, {"05", "[05] 旧费"}}));
    EXPECT_EQ(i.rows[1][MonthlyCol::当月应收].text(), "12.00");
}

// What was collected against the opening receivables by the month, and the receivables behind
// a cell of the opening columns.
TEST_F(MonthlyEngineTest, OpeningArrearsAndTheirDetail) {
    MonthlyInputs feb = Daily(MonthlyEditionKind::C, MonthlyGrouping::Office, {"01"});
    feb.month = "202402";
    const MonthlyReport r = Run(feb);
    EXPECT_EQ(r.rows[0][MonthlyCol::收旧欠].text(), "100.00");
    EXPECT_EQ(r.rows[0][MonthlyCol::旧欠累计数].text(), "175.47");  // c, collected in January, and 100
    EXPECT_EQ(r.rows[0][MonthlyCol::收欠费].text(), "100.00");

    // A second receivable, collected beyond its amount before the year.
    const qint64 qc = db().insertReturningId(
        "INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj, FWXZ_DH) VALUES (?, '02', 200, '01') RETURNING QC_ID", {h1});
    db().exec("INSERT INTO WYSZ (QC_ID, SZ_je, SZ_SZRQ) VALUES (?, 250, '2023-06-01')", {qc});
    MonthlyInputs in = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office, {"01"});
    in.items = {"01", "02"};
    MonthlySqlContext ctx(db(), in);
    const MonthlyGroup office{"01", "[01] 东城管理处"};
    auto detail = [&](MonthlyCol col) {
        QStringList out;
        for (const OpeningDetailRow& d : OpeningArrearsDetail(ctx, office, col))
            out << QStringLiteral("%1 %2 %3").arg(d.address, d.item, d.amount.toString(2));
        return out;
    };
    EXPECT_EQ(detail(MonthlyCol::旧欠应收), Texts({"长江路10弄3号101室 水费 -50.00", "长江路10弄3号102室 物业管理费 700.00"}));
    EXPECT_EQ(detail(MonthlyCol::收旧欠), Texts({"长江路10弄3号102室 物业管理费 50.00"}));
    EXPECT_EQ(detail(MonthlyCol::旧欠累计数), Texts({"长江路10弄3号102室 物业管理费 150.00"}));
    EXPECT_EQ(detail(MonthlyCol::账面累计实收), detail(MonthlyCol::旧欠累计数));
    EXPECT_TRUE(detail(MonthlyCol::当月应收).isEmpty());
    EXPECT_TRUE(OpeningArrearsDetail(ctx, {"02", ""}, MonthlyCol::旧欠应收).empty());
}

// The earlier statistic over the same ledger query: a group row per run of keys, filled by its
// own rules.
TEST_F(MonthlyEngineTest, EarlierStatisticOverTheLedgerQuery) {
    const MonthlyRun run = RunEarlierStatistic(db(), Daily(MonthlyEditionKind::B, MonthlyGrouping::Office));
    ASSERT_TRUE(run.report);
    const MonthlyReport& r = *run.report;
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].group.label, "[01] 东城管理处");
    EXPECT_EQ(Cells(r, 0), Texts({"160.00", "", "300.00", "110.00", "410.00", "100.00", "-40.00", "", "100.00", "160.00", "",
                                  "100.00", "100.00", "80.00", "", "62.50%", "33.33%", "72.73%", "43.90%", "200.00",
                                  "30.00", "230.00", "280.00", "", "", ""}));
    EXPECT_EQ(r.rows[1][MonthlyCol::当年累计应收].text(), "35.00");
    EXPECT_EQ(r.rows[1][MonthlyCol::当月调整].text(), "-20.00");
    EXPECT_EQ(r.rows[1][MonthlyCol::累计溢收].text(), "25.00");

    MonthlyInputs none = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office);
    none.offices.clear();
    EXPECT_EQ(RunEarlierStatistic(db(), none).problem->text, "请确定小区（项目）");
}

// A long run tells what it does and stops when asked; a stopped report has no total.
TEST_F(MonthlyEngineTest, ProgressAndStop) {
    db().exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH) "
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 2500) "
              "SELECT ?, '02', '202403', 1, '01' FROM n",
              {h1});
    MonthlyInputs in = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office);
    in.items = {"02"};
    QStringList texts;
    qint64 counted = 0;
    MonthlyProgress progress{[&](const QString& t) { texts << t; }, [&](qint64 n) {
                                 counted = n;
                                 return true;
                             }};
    MonthlyRun run = RunMonthlyReport(db(), in, progress);
    ASSERT_TRUE(run.report);
    EXPECT_EQ(texts.first(), "正在从数据库获得数据,稍等...");
    EXPECT_TRUE(texts.contains("正在统计,稍等..."));
    EXPECT_EQ(texts.last(), "统计完成");
    EXPECT_GE(counted, 1000);
    EXPECT_EQ(run.report->total[MonthlyCol::当月应收].text(), "2500.00");

    progress.rows = [](qint64) { return false; };
    run = RunMonthlyReport(db(), in, progress);
    ASSERT_TRUE(run.report);
    EXPECT_TRUE(run.report->stopped);
    EXPECT_EQ(run.report->total[MonthlyCol::当月应收].text(), "");
}

// The statistic adds the same cells whether the database hands over each receivable or the
// sums of receivables that agree, on either database.
TEST_F(MonthlyEngineTest, StatisticReadsRowsOrSumsAlike) {
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        const MonthlyInputs in = Daily(edition, MonthlyGrouping::Office);
        QList<QStringList> reports;
        for (const MonthlyLedgerRead read : {MonthlyLedgerRead::StatisticRows, MonthlyLedgerRead::StatisticSums}) {
            MonthlySqlContext ctx(db(), in);
            MonthlyReport r = NewMonthlyReport(edition, ctx.month, LoadMonthlyGroups(ctx));
            MonthlyStatistic statistic(r);
            ReadMonthlyLedger(ctx, MonthlyLedgerPass::Ledger, read, [&](const LedgerRow& row) {
                statistic.add(row);
                return true;
            });
            CompleteMonthlyRows(r);
            AddMonthlyTotal(r);
            reports << Cells(r, 0) + Cells(r, 1) + Cells(r, 2);
        }
        EXPECT_EQ(reports[0], reports[1]);
        EXPECT_EQ(reports[0].mid(0, 3), Texts({"160.00", "0.00", "300.00"}));
    }
}

// A cell's drill-down lists the receivables its column's rules count, each with what it
// added: in every grouping and drillable column of both editions the listing adds up to the
// cell (the opening arrears included).
TEST_F(MonthlyEngineTest, EveryDrillableCellListsRowsThatAddUpToIt) {
    db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'A', '地下车库')");
    const qint64 space = db().insertReturningId(
        "INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号) VALUES ('01', 'A', '001') RETURNING ID");
    const qint64 owned = db().insertReturningId("INSERT INTO 车位产权 (车位ID, 产权人) VALUES (?, '李四') RETURNING ID", {space});
    const qint64 rented = db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车主姓名) VALUES ('01', 'A', '002', '张三') RETURNING 登记ID");
    using S = ReceivableSpec;
    MakeReceivable(db(), {.item = "04", .month = "202403", .amount = Money::Yuan(40), .state = S::Collected,
                          .collectedOn = "2024-03-03", .registration = rented, .income = Money::FromRaw(377358)});
    MakeReceivable(db(), {.item = "04", .month = "202402", .amount = Money::Yuan(30), .ownedSpace = owned});

    using G = MonthlyGrouping;
    struct Case {
        G grouping;
        std::function<void(MonthlyInputs&)> change;
    } cases[] = {
        {G::Office, {}},
        {G::Nature, [](MonthlyInputs& i) { i.natures = {"01", "02"}; }},
        {G::Item, [](MonthlyInputs& i) { i.items = {"01", "03"}; }},
        {G::Committee, [](MonthlyInputs& i) { i.offices = {"01"}; }},
        {G::Building, [&](MonthlyInputs& i) { i.offices = {"01"}, i.units = {l1, l3}; }},
        {G::Room, [&](MonthlyInputs& i) { i.offices = {"01"}, i.units = {r1, r2}; }},
        {G::ParkingOffice, [](MonthlyInputs& i) { i.scope = MonthlyScope::Parking, i.items = {"04"}; }},
        {G::Garage, [](MonthlyInputs& i) { i.scope = MonthlyScope::Parking, i.items = {"04"}; }},
        {G::Space, [](MonthlyInputs& i) { i.scope = MonthlyScope::Parking, i.items = {"04"}, i.garages = {"A"}; }},
    };
    int cells = 0;
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        for (const Case& c : cases) {
            MonthlyInputs in = Daily(edition, c.grouping);
            if (c.change) c.change(in);
            const MonthlyReport r = Run(in);
            ASSERT_FALSE(r.rows.empty());
            for (const MonthlyRow& row : r.rows) {
                for (int gridCol = 2; gridCol < r.editionInfo().keyCol(); ++gridCol) {
                    const std::optional<MonthlyCol> col = MonthlyDrillColumn(r.editionInfo(), gridCol);
                    if (!col) continue;
                    const std::optional<MonthlyCellDetail> d =
                        ListMonthlyCell(db(), in, row.group, *col, MonthlyDetailOrder::ByItem);
                    ASSERT_TRUE(d);
                    EXPECT_EQ(d->total.toString(2), row.value(*col).toString(2))
                        << int(edition) << " grouping " << int(c.grouping) << " " << row.group.label.toStdString()
                        << " column " << gridCol;
                    if (!d->lines.empty()) ++cells;
                }
            }
        }
    }
    EXPECT_GT(cells, 100);
}

// What a listing shows: the place, month, item and amount of each receivable (edition C's
// net and tax columns take the net income and the tax; a net income never recorded is the
// amount less its tax at the item's rate), the amounts per date, and the opening receivables
// after the ledger's.
TEST_F(MonthlyEngineTest, ListingOfACell) {
    const MonthlyGroup east{"01", "[01] 东城管理处"};
    const auto shown = [&](const MonthlyInputs& in, MonthlyCol col) {
        const MonthlyCellDetail d = *ListMonthlyCell(db(), in, east, col, MonthlyDetailOrder::ByMonth);
        return MonthlyDetailTable(Edition(in.edition), d).rows;
    };
    const MonthlyInputs c = Daily(MonthlyEditionKind::C, MonthlyGrouping::Office);
    // 收当月 (net) and 当月税额: receivable a, 100.00 of which 94.34 net.
    EXPECT_EQ(shown(c, MonthlyCol::收当月),
              (std::vector<QStringList>{{"1", "长江路10号101室", "202403", "物业管理费", "94.34", "2024-03-10", "", "", "", ""},
                                        {"2", "合计", "合计", "合计", "94.34", "94.34", "0.00", "0.00", "0.00", "0.00"}}));
    EXPECT_EQ(shown(c, MonthlyCol::当月税额)[0][4], "5.66");
    // 收当年 of edition C: h was refunded in March (net 40 taken away); a receivable of the
    // year collected in March without a net income shows its amount (the item has no tax here).
    MakeReceivable(db(), {.household = h1, .month = "202402", .amount = Money::Yuan(20), .state = ReceivableSpec::Collected,
                          .collectedOn = "2024-03-01 10:30:00", .nature = "01"});
    const std::vector<QStringList> year = shown(c, MonthlyCol::收当年);
    ASSERT_EQ(year.size(), 3u);
    EXPECT_EQ(year[0][4], "20.00");
    EXPECT_EQ(year[0][5], "2024-03-01");
    EXPECT_EQ(year[1], (QStringList{"2", "长江路10号102室", "202401", "物业管理费", "-40.00", "2024-01-05", "", "", "", "2024-03-02"}));
    EXPECT_EQ(year[2], (QStringList{"3", "合计", "合计", "合计", "-20.00", "-20.00", "0.00", "0.00", "0.00", "-40.00"}));
    // Edition B shows the time of day a date carries, and the opening receivables of 收旧欠.
    const MonthlyInputs b = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office);
    EXPECT_EQ(shown(b, MonthlyCol::收当年)[0][5], "2024-03-01 10:30:00");
    const std::vector<QStringList> old = shown(b, MonthlyCol::收旧欠);
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0], (QStringList{"1", "长江路10弄3号102室", "期初", "物业管理费", "50.00", "", "", "", "", ""}));
    // The opening receivable's amount counts under no date.
    EXPECT_EQ(old[1], (QStringList{"2", "合计", "合计", "合计", "50.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

// A cell's listing by month shows months stored with spaces around them (by an older program)
// where those months stand.
TEST_F(MonthlyEngineTest, ListingOfACellByMonthPutsMonthsStoredWithSpacesInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const char* month : {" 202402", "202401  "})
        MakeReceivable(db(), {.household = h1, .month = QString::fromUtf8(month), .amount = Money::Yuan(7),
                              .state = ReceivableSpec::Collected, .collectedOn = "2024-03-05", .nature = "01"});
    const MonthlyInputs b = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office);
    const MonthlyCellDetail d = *ListMonthlyCell(db(), b, {"01", "[01] 东城管理处"}, MonthlyCol::收当年, MonthlyDetailOrder::ByMonth);
    QStringList months;
    for (const MonthlyDetailLine& l : d.lines)
        if (l.amount && *l.amount == Money::Yuan(7)) months << l.month;
    EXPECT_EQ(months, QStringList({"202401  ", " 202402"}));
}

// A household of its own office settled in June 2024 (202403 +100.00 and 202404 -150.00 netted,
// 50.00 paid back; 202402 +30.00 closed with a settlement date alone), 202405 +60.00 still open:
// the ledger, the arrears list, the item statistics, the monthly report and the month-range
// report all say it owes 60.00 at the end of the year, and 40.00 at the end of May.
TEST_F(MonthlyEngineTest, EveryReportReadsWhatASettlementClosedAsClosed) {
    using S = ReceivableSpec;
    const qint64 h = SouthHousehold();
    const auto add = [&](const char* month, int yuan, S::State state, const char* settled, const char* adjusted) {
        return MakeReceivable(db(), {.household = h, .month = month, .amount = Money::Yuan(yuan), .state = state,
                                     .settledOn = settled, .nature = "01", .adjustedOn = adjusted});
    };
    add("202403", 100, S::Settled, "2024-06-15", "2024-06-15");
    const qint64 credit = add("202404", -150, S::Settled, "2024-06-15", "2024-06-15");
    db().exec("UPDATE WYZJ SET 退款凭证编号 = '2024-D03-000001' WHERE ZJ_ID = ?", {credit});
    add("202402", 30, S::Settled, "2024-06-15", "");
    add("202405", 60, S::Open, "", "");

    for (const auto& [day, owed] : std::initializer_list<std::pair<QDate, const char*>>{{QDate(2024, 12, 31), "60.00"},
                                                                                      {QDate(2024, 5, 31), "40.00"}}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const auto sum = [&](const QString& condition, const QVariantList& params) {
            QVariantList ps{h};
            ps += params;
            return Money::FromVariant(db().scalar("SELECT SUM(w.ZJ_JE) FROM WYZJ w WHERE w.ZH_ID = ? AND " + condition, ps))
                .toString(2);
        };
        QVariantList params;
        const QString list = arrears_rules::OwedInList("w", day, {false, "202412", {}, {}}, false, {}, params);
        EXPECT_EQ(sum(list, params), owed);
        params.clear();
        const QString items = arrears_rules::OwedAtCutoff("w", day, params);
        EXPECT_EQ(sum(items, params), owed);
        // The monthly report of the cut-off's month, 欠收 of its office.
        MonthlyInputs in = Daily(MonthlyEditionKind::B, MonthlyGrouping::Office, {"03"});
        in.month = day.toString("yyyyMM");
        const MonthlyReport r = Run(in);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].value(MonthlyCol::欠收合计).toString(2), owed);
        // The month-range report's row of that month: this year's arrears and the month's own.
        RangeSums sums{};
        QSqlQuery q = db().exec("SELECT ZJ_CNY, ZJ_JE, ZJ_JZRQ, ZJ_TZRQ FROM WYZJ WHERE ZH_ID = ?", {h});
        while (q.next()) {
            LedgerRow row;
            row.cny = ParseMonthlyMonth(q.value(0).toString());
            row.je = Money::FromVariant(q.value(1));
            row.jz = MonthOfStoredDate(q.value(2).toString());
            row.tz = MonthOfStoredDate(q.value(3).toString());
            AddToRangeSums(sums, row, ParseMonthlyMonth(day.toString("yyyyMM")));
        }
        EXPECT_EQ((sums[size_t(RangeSum::当年欠)] + sums[size_t(RangeSum::当月应收)]).toString(2), owed);
    }
    // The ledger: owed today.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND " + ledger::states::Owed(), {h}))
                  .toString(2),
              "60.00");
}

// An opening settlement with clearing on 2024-08-10 collects the unpaid months (202312 50.00,
// 202403 100.00, 202404 200.00) on that day and closes them with 202402 (80.00, paid on
// 2024-01-10): August collected 350.00, wrote nothing off and leaves nothing owed, in the
// monthly report and in the month-range report alike.
TEST_F(MonthlyEngineTest, WhatAClearingSettlementCollectsIsCollectedNotWrittenOff) {
    using S = ReceivableSpec;
    const qint64 h = SouthHousehold();
    for (const auto& [month, yuan] : std::initializer_list<std::pair<const char*, int>>{{"202312", 50}, {"202403", 100}, {"202404", 200}})
        MakeReceivable(db(), {.household = h, .month = month, .amount = Money::Yuan(yuan), .nature = "01"});
    MakeReceivable(db(), {.household = h, .month = "202402", .amount = Money::Yuan(80), .state = S::Collected,
                          .collectedOn = "2024-01-10", .nature = "01"});
    const QDate day(2024, 8, 10);
    const OpeningSettlementView v = ClassifyOpeningSettlement(db(), h, {}, LoadOpeningItems(db()), day, day);
    const OpeningOutcome done =
        ExecuteOpeningSettlement(db(), v, {true, true, {"1001", "测试员", "D03", day, QDateTime(day, QTime(9, 0))}});
    ASSERT_TRUE(done.ok) << done.message.toStdString();

    for (MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        MonthlyInputs in = Daily(edition, MonthlyGrouping::Office, {"03"});
        in.month = "202408";
        const MonthlyReport r = Run(in);
        ASSERT_EQ(r.rows.size(), 1u);
        const MonthlyRow& row = r.rows[0];
        EXPECT_EQ(row[MonthlyCol::当月调整].text(), "0.00");
        EXPECT_EQ(row[MonthlyCol::收当年].text(), "300.00");
        EXPECT_EQ(row[MonthlyCol::收旧欠].text(), "50.00");
        EXPECT_EQ(row[MonthlyCol::欠收合计].text(), "0.00");
        EXPECT_EQ(row[MonthlyCol::累计回收率].text(), "100.00%");
    }

    RangeRun run;
    run.offices = {{"03", "南城管理处"}};
    run.natures = {"01"};
    run.items = {"01"};
    run.first = "202408";
    run.last = "202409";
    const RangeReport range = RunEstateRange(db(), run);
    ASSERT_EQ(range.rows.size(), 3u);
    EXPECT_EQ(range.rows[0], Texts({"1", "202408", "0.00", "50.00", "300.00", "0.00", "350.00", "0.00", "50.00", "300.00", "0.00",
                                    "0.00", "350.00", "0.00", "0.00", "0.00", "100.00", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(range.rows[1], Texts({"2", "202409", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                    "0.00", "0.00", "0.00", "0.00", "0.00", "", "0.00", "0.00", "0.00", "0.00"}));
    // The range of August alone closes at what September opens with.
    run.last = "202408";
    const RangeReport august = RunEstateRange(db(), run);
    ASSERT_EQ(august.rows.size(), 2u);
    for (int col : {2, 3, 4, 6, 14, 19}) EXPECT_EQ(august.rows[1][col], "0.00") << col;
}
