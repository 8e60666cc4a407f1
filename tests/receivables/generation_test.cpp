#include "common/capitals.h"
#include "support/builders.h"
#include "generation_fixture.h"
#include "common/schema.h"
#include "receivables/completeness.h"
#include "receivables/generation.h"
#include "receivables/missing_receivables.h"
#include "support/test_actor.h"
#include <QSqlQuery>
#include <latch>
#include <thread>

namespace {
GenerationRequest Request(const QString& from, const QString& to, const QList<qint64>& payers,
                          const QStringList& items = {"01", "02"}, const QStringList& natures = {"01", "02"}) {
    GenerationRequest r;
    r.officeCode = "01";
    r.fromMonth = from;
    r.toMonth = to;
    r.itemCodes = items;
    r.natureCodes = natures;
    r.payers = payers;
    r.userCode = "1001";
    return r;
}
}

TEST(GenerationMonths, RangeCrossesTheYearEnd) {
    EXPECT_EQ(MonthRange("202311", "202402"), QStringList({"202311", "202312", "202401", "202402"}));
    EXPECT_EQ(MonthRange("202403", "202403"), QStringList({"202403"}));
    EXPECT_TRUE(MonthRange("202402", "202401").isEmpty());
}

TEST_F(GenerationTest, WritesEachMonthOfTheRangeWithTheCurrentStandard) {
    addStandard(house1_, "01", "120.5");
    addStandard(house1_, "02", "-12.5");
    GenerationResult r = GenerateReceivables(db(), Request("202311", "202402", {house1_}));
    EXPECT_EQ(r.refusal, GenerationRefusal::None);
    EXPECT_EQ(r.rowsWritten, 8);
    EXPECT_EQ(rowsOf(house1_), QStringList({"01 202311 120.50", "01 202312 120.50", "01 202401 120.50", "01 202402 120.50",
                                            "02 202311 -12.50", "02 202312 -12.50", "02 202401 -12.50", "02 202402 -12.50"}));
    QSqlQuery q = db().exec("SELECT ZJ_CNY, ZJ_DX, FWXZ_DH, GYD, ZJ_BDRQ, 收款人ID, updatedate, ZJ_HM, HBDJHM, ZJ_SKRQ "
                            "FROM WYZJ WHERE ZJ_LX = '01' ORDER BY ZJ_CNY");
    QStringList late;
    while (q.next()) {
        EXPECT_EQ(q.value(1).toString(), AmountInChineseCapitals("120.50"));
        EXPECT_EQ(q.value(2).toString(), "01");
        EXPECT_EQ(q.value(3).toString(), "01");
        EXPECT_EQ(q.value(5).toString(), "1001");
        EXPECT_EQ(q.value(6).toString(), "2024-01-15 09:30:00");
        EXPECT_TRUE(q.value(7).isNull() && q.value(8).isNull() && q.value(9).isNull());
        late << q.value(4).toString();
    }
    // Months before the current one are marked as entered late.
    EXPECT_EQ(late, QStringList({"2024-01-15", "2024-01-15", "", ""}));
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_LX = '02' AND ZJ_CNY = '202401'"), AmountInChineseCapitals("-12.50"));
}

// A row of the payer and item whose month the upgrade left in no known form is no month to the
// guard of one row a month: the run raises the month and names that row, for the clerk to see
// whether it was the month charged twice.
TEST_F(GenerationTest, ARowOfNoKnownMonthIsNamedByTheRun) {
    addStandard(house1_, "01", "100");
    DropConformTriggers(db());  // the row as the upgrade left it
    const qint64 left = addReceivable(house1_, "01", "202403", "100");
    db().exec("UPDATE WYZJ SET ZJ_CNY = '2024年3月' WHERE ZJ_ID = ?", {left});
    addReceivable(house2_, "01", "202403", "100");
    const GenerationResult r = GenerateReceivables(db(), Request("202403", "202403", {house1_, house2_}, {"01"}));
    EXPECT_EQ(r.rowsWritten, 1);
    ASSERT_EQ(r.leftMonths.size(), 1);
    EXPECT_EQ(r.leftMonths[0].id, left);
    EXPECT_TRUE(r.leftMonths[0].label.endsWith("：年月“2024年3月”不是能识别的年月")) << r.leftMonths[0].label.toStdString();
    EXPECT_TRUE(LeftMonthsText(r.leftMonths).startsWith("以下应收的年月是升级数据库时未能整理的值")) << LeftMonthsText(r.leftMonths).toStdString();
}

// Statistics that count WYZJ empty (taken while a generation was uncommitted, or while the
// table was empty) are taken again once a generation has written more rows than they count.
TEST_F(GenerationTest, StatisticsThatCountFewerReceivablesThanAGenerationWroteAreTakenAgain) {
    if (!db().dialect().isPostgres()) GTEST_SKIP() << "statistics of the PostgreSQL planner";
    auto recorded = [this] {
        QSqlQuery q = db().exec("SELECT reltuples FROM pg_class WHERE oid = 'wyzj'::regclass");
        q.next();
        return q.value(0).toDouble();
    };
    addStandard(house1_, "01", "120.5");
    addStandard(house1_, "02", "-12.5");
    db().exec("ANALYZE WYZJ");
    ASSERT_EQ(recorded(), 0);
    ASSERT_EQ(GenerateReceivables(db(), Request("202311", "202402", {house1_})).rowsWritten, 8);
    EXPECT_EQ(recorded(), 8);
}

// PostgreSQL: an analyze of WYZJ from outside while a generation writes (autovacuum's, which
// skips a table it cannot lock at once, would count none of the run's uncommitted rows) leaves
// each later batch of the run planned with statistics that count the rows written before it.
TEST_F(GenerationTest, EachBatchIsPlannedWithStatisticsCountingTheRowsWrittenBeforeIt) {
    if (!db().dialect().isPostgres()) GTEST_SKIP() << "statistics of the PostgreSQL planner";
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    const qint64 house3 = addHousehold(addRoom(building_, "103"), "王五");
    addStandard(house3, "01", "60");
    auto autovacuum = openSecond();
    GenerationRequest r = Request("202401", "202412", {house1_, house2_, house3}, {"01"});
    r.chunkPayers = 1;
    QStringList low;  // batches planned with statistics below the rows written before them
    int before = 0;
    r.progress = [&](const GenerationProgress& p) {
        const double counted = autovacuum->scalar("SELECT reltuples FROM pg_class WHERE oid = 'wyzj'::regclass").toDouble();
        if (counted >= 0 && counted < before) low << QStringLiteral("%1 rows written, %2 counted").arg(before).arg(counted);
        before = p.rowsWritten;
        try {
            Transaction t(*autovacuum);
            autovacuum->exec("LOCK TABLE WYZJ IN SHARE UPDATE EXCLUSIVE MODE NOWAIT");
            autovacuum->exec("ANALYZE WYZJ");
            t.commit();
        } catch (const DbError&) {
        }
    };
    ASSERT_EQ(GenerateReceivables(db(), r).rowsWritten, 36);
    EXPECT_TRUE(low.isEmpty()) << low.join(", ").toStdString();
}

// PostgreSQL: the generation holds WYZJ's analyze lock from its start, before its first batch is
// written, so that an analyze from outside (autovacuum's) cannot count the table meanwhile.
TEST_F(GenerationTest, TheGenerationHoldsTheStatisticsOfReceivablesFromItsStart) {
    if (!db().dialect().isPostgres()) GTEST_SKIP() << "statistics of the PostgreSQL planner";
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    auto other = openSecond();
    GenerationRequest r = Request("202401", "202403", {house1_, house2_}, {"01"});
    r.chunkPayers = 1;
    QStringList held;
    r.progress = [&](const GenerationProgress& p) {
        bool free = true;
        try {
            Transaction t(*other);
            other->exec("LOCK TABLE WYZJ IN SHARE UPDATE EXCLUSIVE MODE NOWAIT");
            t.commit();
        } catch (const DbError&) {
            free = false;
        }
        held << QStringLiteral("%1 %2").arg(p.rowsWritten).arg(free ? "free" : "held");
    };
    ASSERT_EQ(GenerateReceivables(db(), r).rowsWritten, 6);
    EXPECT_EQ(held, QStringList({"3 held", "6 held"}));
}

TEST_F(GenerationTest, WritesOnlyWhatIsStillMissing) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    addReceivable(house1_, "01", "202402", "55");   // a row of another kind, e.g. a split
    addReceivable(house1_, "02", "202401", "9");    // another item of the month
    addReceivable(house2_, "01", "202401", "30", 7); // a sub-tenant's row: not the owner's
    EXPECT_EQ(GenerateReceivables(db(), Request("202401", "202403", {house1_, house2_})).rowsWritten, 5);
    EXPECT_EQ(rowsOf(house1_), QStringList({"01 202401 100.00", "01 202402 55.00", "01 202403 100.00", "02 202401 9.00"}));
    EXPECT_EQ(rowsOf(house2_), QStringList({"01 202401 80.00", "01 202402 80.00", "01 202403 80.00"}));
    EXPECT_EQ(rowsOf(house2_, 7), QStringList({"01 202401 30.00"}));
    // A rerun finds everything written.
    EXPECT_EQ(GenerateReceivables(db(), Request("202401", "202403", {house1_, house2_})).rowsWritten, 0);
    EXPECT_EQ(count("WYZJ"), 8);
}

TEST_F(GenerationTest, ARunInBatchesSkipsMonthsPresentAtEitherEndOfTheRange) {
    addStandard(house1_, "01", "100.125");
    addStandard(house2_, "01", "100.125");
    addReceivable(house2_, "01", "202401", "7");
    addReceivable(house2_, "01", "202403", "8");
    addReceivable(house2_, "01", "202404", "9");  // after the range: no bearing on it
    GenerationRequest r = Request("202401", "202403", {house1_, house2_});
    r.chunkPayers = 1;
    const GenerationResult result = GenerateReceivables(db(), r);
    EXPECT_EQ(result.rowsWritten, 4);
    EXPECT_EQ(result.rowsSkipped, 2);
    // The amount is rounded once to fen in each batch, and so are its capitals.
    EXPECT_EQ(rowsOf(house1_), QStringList({"01 202401 100.13", "01 202402 100.13", "01 202403 100.13"}));
    EXPECT_EQ(rowsOf(house2_), QStringList({"01 202401 7.00", "01 202402 100.13", "01 202403 8.00", "01 202404 9.00"}));
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202402'", {house2_}),
              AmountInChineseCapitals("100.13"));
}

TEST_F(GenerationTest, StartOfChargingSkipsEarlierMonths) {
    qint64 late = addHousehold(addRoom(building_, "103"), "赵六", QString("2024-05-10"));
    // Written by another program without leading zeros: still May, not "20245-".
    qint64 short_ = addHousehold(addRoom(building_, "104"), "钱七", QString("2024-5-1"));
    addStandard(late, "01", "50");
    addStandard(short_, "01", "40");
    addStandard(house1_, "01", "60");
    GenerationRequest r = Request("202401", "202406", {late, short_, house1_});
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 10);
    EXPECT_EQ(rowsOf(late), QStringList({"01 202405 50.00", "01 202406 50.00"}));
    EXPECT_EQ(rowsOf(short_), QStringList({"01 202405 40.00", "01 202406 40.00"}));
    EXPECT_EQ(rowsOf(house1_).size(), 6);
}

TEST_F(GenerationTest, TakesOnlyCurrentNonZeroStandardsOfChosenItemsAndNatures) {
    qint64 gone = addHousehold(room2_, "已搬走", {}, "已退户");
    addStandard(gone, "01", "70");
    addStandard(house1_, "01", "0");                  // zero standard
    addStandard(house1_, "02", "40", 1);              // history row
    addStandard(house1_, "02", "45", QVariant());     // current row with Histroy empty
    addStandard(house2_, "05", "300");                // item not chosen
    addStandard(shopHouse_, "01", "500");             // nature not chosen
    addStandard(house2_, "01", "90", 0, 21);          // a sub-tenant's standard: not the owner's
    GenerationRequest r = Request("202401", "202401", {gone, house1_, house2_, shopHouse_}, {"01", "02"}, {"01"});
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 1);
    EXPECT_EQ(rowsOf(house1_), QStringList({"02 202401 45.00"}));
    EXPECT_EQ(count("WYZJ"), 1);
}

TEST_F(GenerationTest, OneCurrentStandardOfAnItemIsWrittenOnce) {
    addStandard(house1_, "01", "100", 1, {}, "2023-01-01");
    addStandard(house1_, "01", "110", 0, {}, "2023-07-01");
    // The database keeps one current standard per household and item.
    EXPECT_THROW(addStandard(house1_, "01", "120", 0, {}, "2023-08-01"), DbError);
    EXPECT_EQ(GenerateReceivables(db(), Request("202401", "202402", {house1_})).rowsWritten, 2);
    EXPECT_EQ(rowsOf(house1_), QStringList({"01 202401 110.00", "01 202402 110.00"}));
}

TEST_F(GenerationTest, TenantModeChargesRunningSubTenantsOnTheirOwnKeys) {
    addTenant(house1_, 31, "甲公司");
    addTenant(house2_, 32, "乙公司", QString("2023-12-31"));
    addStandard(house1_, "01", "200", 0, 31);
    addStandard(house1_, "01", "100");   // the owner's own standard is not taken
    addStandard(house2_, "01", "300", 0, 32);
    addReceivable(house1_, "01", "202402", "100");  // the owner's own February: not the sub-tenant's
    GenerationRequest r = Request("202401", "202403", {31, 32});
    r.tenants = true;
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 3);
    EXPECT_EQ(rowsOf(house1_, 31), QStringList({"01 202401 200.00", "01 202402 200.00", "01 202403 200.00"}));
    EXPECT_EQ(count("WYZJ WHERE ZL_ID = 32"), 0);
    EXPECT_EQ(count("WYZJ WHERE ZL_ID IS NULL"), 1);
}

TEST_F(GenerationTest, EachSubTenantOfAHouseholdGetsItsOwnMonths) {
    addTenant(house1_, 41, "甲公司");
    addTenant(house1_, 42, "乙公司");
    addStandard(house1_, "01", "200", 0, 41);
    addStandard(house1_, "01", "150", 0, 42);
    addReceivable(house1_, "01", "202401", "200", 41);  // the first already has January
    GenerationRequest r = Request("202401", "202402", {41, 42});
    r.tenants = true;
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 3);
    EXPECT_EQ(rowsOf(house1_, 41), QStringList({"01 202401 200.00", "01 202402 200.00"}));
    EXPECT_EQ(rowsOf(house1_, 42), QStringList({"01 202401 150.00", "01 202402 150.00"}));
    // The owner's months are the owner's: a run in owner mode still writes them.
    addStandard(house1_, "01", "100");
    EXPECT_EQ(GenerateReceivables(db(), Request("202401", "202402", {house1_})).rowsWritten, 2);
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 0);
    EXPECT_EQ(count("WYZJ"), 6);
}

TEST_F(GenerationTest, RefusesBadMonthsMissingChoicesAndClosedPeriods) {
    addStandard(house1_, "01", "100");
    struct Case {
        const char* from;
        const char* to;
        GenerationRefusal refusal;
    } cases[] = {{"20241", "202402", GenerationRefusal::InvalidMonths},
                 {"202401", "2024021", GenerationRefusal::InvalidMonths},
                 {"202413", "202413", GenerationRefusal::InvalidMonths},
                 {"2024a1", "202402", GenerationRefusal::InvalidMonths},
                 {"202403", "202402", GenerationRefusal::InvalidMonths},
                 {"202312", "202402", GenerationRefusal::ClosedPeriod},   // starts before the current month
                 {"202401", "202402", GenerationRefusal::ClosedPeriod},
                 {"202402", "202403", GenerationRefusal::None}};
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    for (const Case& c : cases) {
        GenerationRequest r = Request(c.from, c.to, {house1_});
        EXPECT_EQ(CheckGeneration(db(), r), c.refusal) << c.from << "-" << c.to;
    }
    EXPECT_EQ(GenerateReceivables(db(), Request("202312", "202402", {house1_})).refusal, GenerationRefusal::ClosedPeriod);
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_EQ(CheckGeneration(db(), Request("202402", "202402", {house1_}, {})), GenerationRefusal::NoItems);
    EXPECT_EQ(CheckGeneration(db(), Request("202402", "202402", {house1_}, {"01"}, {})), GenerationRefusal::NoNatures);
    EXPECT_EQ(CheckGeneration(db(), Request("202402", "202402", {}, {"01"}, {"01"})), GenerationRefusal::NoPayers);
}

TEST_F(GenerationTest, ReportsProgressPerChunkAndWritesNothingWhenTheRunFails) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    GenerationRequest r = Request("202401", "202403", {house1_, house2_});
    r.chunkPayers = 1;
    QList<int> seen;
    r.progress = [&](const GenerationProgress& p) {
        seen << p.rowsWritten;
        if (p.payersDone == 2) throw DbError(-1, "连接中断");
    };
    EXPECT_THROW(GenerateReceivables(db(), r), DbError);
    EXPECT_EQ(seen, QList<int>({3, 6}));
    EXPECT_EQ(count("WYZJ"), 0);
    r.progress = {};
    EXPECT_EQ(GenerateReceivables(db(), r).rowsWritten, 6);
}

TEST_F(GenerationTest, TwoWorkstationsGeneratingAtOnceWriteEachMonthOnce) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    addStandard(house2_, "02", "20");
    const GenerationRequest r = Request("202401", "202406", {house1_, house2_});
    std::latch firstWritten(1), secondStarted(1);
    int second = -1;
    std::thread other([&] {
        firstWritten.wait();
        auto conn = openSecond();
        secondStarted.count_down();
        second = GenerateReceivables(*conn, r).rowsWritten;  // waits for the first to commit
    });
    int first = 0;
    {
        Transaction outer(db());
        first = GenerateReceivables(db(), r).rowsWritten;
        firstWritten.count_down();
        secondStarted.wait();
        awaitAnotherWaiting();  // the other run waits for the payers this one holds
        outer.commit();
    }
    other.join();
    EXPECT_EQ(first, 18);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(count("WYZJ"), 18);
    EXPECT_EQ(count("(SELECT ZH_ID FROM WYZJ GROUP BY ZH_ID, ZJ_LX, ZJ_CNY HAVING COUNT(*) > 1) d"), 0);
}

TEST_F(GenerationTest, TheDatabaseRefusesASecondGeneratedRowOfAMonth) {
    addStandard(house1_, "01", "100");
    GenerateReceivables(db(), Request("202401", "202401", {house1_}));
    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .office = "01"}), DbError);
    // Rows of other kinds for the same month stay possible, and so do a sub-tenant's.
    MakeReceivable(db(), {.household = house1_, .amount = Money::Yuan(5), .mark = "差额"});
    MakeReceivable(db(), {.household = house1_, .tenant = 41, .office = "01"});
    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .tenant = 41, .office = "01"}), DbError);
    EXPECT_EQ(count("WYZJ"), 3);
}

// A month stored with spaces around it (by an older program) is that month to the generators:
// the monthly run skips it at either end of the range and in batches, the missing-receivables
// run skips it as the completeness check finds nothing missing, and the database refuses a
// second generated row of it in whatever form.
TEST_F(GenerationTest, AMonthStoredWithSpacesAroundIsPresentToTheGenerators) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    MakeReceivable(db(), {.household = house1_, .month = " 202401", .office = "01"});
    MakeReceivable(db(), {.household = house1_, .month = "202403 "});
    MakeReceivable(db(), {.household = house2_, .month = "  202404  ", .amount = Money::Yuan(80), .office = "01"});
    GenerationRequest r = Request("202401", "202404", {house1_, house2_}, {"01"});
    r.chunkPayers = 1;
    const GenerationResult result = GenerateReceivables(db(), r);
    EXPECT_EQ(result.rowsWritten, 5);
    EXPECT_EQ(result.rowsSkipped, 3);
    EXPECT_EQ(count("WYZJ"), 8);
    EXPECT_EQ(count("(SELECT ZH_ID FROM WYZJ GROUP BY ZH_ID, ZJ_LX, 有效收费年月 HAVING COUNT(*) > 1) d"), 0);

    EXPECT_TRUE(FindMissingReceivables(db(), {"01", "202401", "202404", {room1_, room2_}}).rows.isEmpty());
    CompletenessResult missing;
    missing.itemCode = "01";
    missing.officeCode = "01";
    missing.rows = {MissingReceivable{{}, "张三", "202403", Money::Yuan(100), house1_, "01"}};
    const MissingGenerationResult again = GenerateMissingReceivables(db(), TestActor(), missing, false);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.present, 1);

    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .month = "202401", .office = "01"}), DbError);
    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .month = " 202402 ", .office = "01"}), DbError);
    EXPECT_THROW(MakeReceivable(db(), {.household = house2_, .month = "202404", .office = "01"}), DbError);
    EXPECT_EQ(count("WYZJ"), 8);
}

// A database of the version before, whose guard of generated months compared the month as
// stored, may hold two generated rows of one payer, item and month, one stored with spaces
// around it. The upgrade goes through and keeps both; from then on the guard holds on the
// valid month of every other row and of every row written.
TEST_F(GenerationTest, AnUpgradeKeepsTwoGeneratedRowsOfAMonthAndGuardsEveryOther) {
    MakeReceivablesOlderThanTheValidMonth(db());
    MakeReceivable(db(), {.household = house1_, .month = "202403", .office = "01"});
    MakeReceivable(db(), {.household = house1_, .month = " 202403", .amount = Money::Yuan(90), .office = "01"});
    MakeReceivable(db(), {.household = house2_, .month = "202403 ", .office = "01"});
    MakeReceivable(db(), {.household = house2_, .month = "202403", .amount = Money::Yuan(90), .office = "01"});
    MakeReceivable(db(), {.household = house2_, .month = "202402", .office = "01"});
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(count("WYZJ WHERE 有效收费年月 = '202403'"), 4);

    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .month = "202403 ", .office = "01"}), DbError);
    EXPECT_THROW(MakeReceivable(db(), {.household = house2_, .month = " 202403", .office = "01"}), DbError);
    EXPECT_THROW(MakeReceivable(db(), {.household = house2_, .month = " 202402", .office = "01"}), DbError);
    MakeReceivable(db(), {.household = house1_, .month = "202404", .office = "01"});
    EXPECT_THROW(MakeReceivable(db(), {.household = house1_, .month = " 202404", .office = "01"}), DbError);
    EXPECT_EQ(count("WYZJ"), 6);
    addStandard(house1_, "01", "100");
    EXPECT_EQ(GenerateReceivables(db(), Request("202402", "202404", {house1_}, {"01"})).rowsWritten, 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 有效收费年月 = '202402'", {house1_}), 1);
}
