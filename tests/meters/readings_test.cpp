#include "meters/readings.h"
#include "meters/tou_bill.h"
#include "meters_fixture.h"
#include "common/xlsx.h"
#include "meters/reading_import.h"
#include "support/builders.h"
#include "support/zip_parts.h"
#include <utility>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QRegularExpression>
#include <functional>

namespace {
ReadingRow HouseholdRow(const QString& prev, const QString& cur, const QString& prevValley, const QString& curValley,
                        const QString& multiplier, const QString& price, const QString& valleyPrice,
                        const QString& subsidy, const QString& rate) {
    using namespace HouseholdCol;
    ReadingRow r = EmptyHouseholdRow();
    r[PrevNormal] = prev;
    r[CurNormal] = cur;
    r[PrevValley] = prevValley;
    r[CurValley] = curValley;
    r[Multiplier] = multiplier;
    r[Price] = price;
    r[ValleyPrice] = valleyPrice;
    r[Subsidy] = subsidy;
    r[Rate] = rate;
    RecomputeHouseholdUse(r);
    return r;
}
}  // namespace

TEST(ReadingArithmetic, HouseholdAmountIsWorkedOutExactlyAndRoundedOnce) {
    using namespace HouseholdCol;
    struct Case {
        const char* cur;
        int decimals;
        const char *normal, *total, *amount, *surcharge;
    };
    // 100 → cur, valley 20 → 30, multiplier 2, prices 0.6 / 0.3, subsidy 5, rate 0.1.
    // Rounded to the precision chosen, always shown as an amount with two decimals.
    const Case cases[] = {{"150", 1, "50", "60", "68.00", "6.80"},
                          {"150", 2, "50", "60", "68.00", "6.80"},
                          {"150", 0, "50", "60", "68.00", "7.00"},
                          {"0", 1, "", "10", "8.00", "0.80"},
                          {"90", 1, "-10", "0", "-4.00", "-0.40"}};
    for (const Case& c : cases) {
        ReadingRow r = HouseholdRow("100", c.cur, "20", "30", "2", "0.6", "0.3", "5", "0.1");
        RecomputeHouseholdAmount(r, c.decimals);
        EXPECT_EQ(r[NormalUse], c.normal) << c.cur;
        EXPECT_EQ(r[TotalUse], c.total) << c.cur;
        EXPECT_EQ(r[Amount], c.amount) << c.cur << " " << c.decimals;
        EXPECT_EQ(r[Surcharge], c.surcharge) << c.cur << " " << c.decimals;
    }
    // One rounding: 10 x 1.004 = 10.04 and 1 x 0.03 give 10.07, 10.1 at 角 (not 10.0 + 0.03).
    ReadingRow r = HouseholdRow("0", "10", "0", "1", "1", "1.004", "0.03", "", "");
    EXPECT_EQ(HouseholdAmount(r, 1), Money::FromRaw(101000));
    // A price with more than four decimals is used at four; readings with decimals are exact.
    r = HouseholdRow("100.1", "150.3", "", "", "1", "0.61255", "", "", "");
    EXPECT_EQ(r[NormalUse], "50.2");
    EXPECT_EQ(HouseholdAmount(r, 2), Money::FromRaw(307500));  // 50.2 x 0.6126 = 30.75252
}

TEST(ReadingArithmetic, NonHouseholdTotalAppliesTheMultiplierAndKeepsATypedConsumption) {
    using namespace MeterCol;
    ReadingRow r = EmptyMeterRow();
    r[PrevNormal] = "100";
    r[CurNormal] = "110";
    r[PrevValley] = "50";
    r[CurValley] = "55";
    r[Multiplier] = "2";
    RecomputeMeterUse(r, CurNormal);
    EXPECT_EQ(QStringList({r[NormalUse], r[ValleyUse], r[TotalUse]}), QStringList({"10", "5", "30"}));
    r[NormalUse] = "12";
    RecomputeMeterUse(r, NormalUse);
    EXPECT_EQ(r[TotalUse], "34");
    r[CurValley] = "";
    RecomputeMeterUse(r, CurValley);
    EXPECT_EQ(QStringList({r[NormalUse], r[ValleyUse], r[TotalUse]}), QStringList({"10", "", "20"}));
}

class Readings : public MeterTest {
protected:
    void SetUp() override {
        MeterTest::SetUp();
        addMeter("M1", {}, "0001", "总表");
        addMeter("H1", "M1", "0002", "甲");
        addMeter("H2", "M1");
        addMeter("H3", "M1");
        link1_ = addLink(house1_, "H1", "0.5", [](MeterLinkSave& s) { s.initial = "1000"; });
        link2_ = addLink(house2_, "H2", "0.5", [](MeterLinkSave& s) {
            s.flow = 1;
            s.surcharge = true;
            s.surchargeRate = "0.1";
            s.surchargeItemCode = "12";
        });
        link3_ = addLink(house3_, "H3", "0.8", [](MeterLinkSave& s) { s.endDate = "2024-03-15"; });
    }
    QList<ReadingRow> load(const QString& month, int decimals = 1) {
        return LoadHouseholdReadings(db(), {"01", "电表", month, building_}, decimals);
    }
    ReadingSelection selection(const QString& month) { return {"01", "电表", month, building_}; }
    qint64 link1_ = 0, link2_ = 0, link3_ = 0;
};

TEST_F(Readings, HouseholdGridTakesPreviousReadingsAndPricesByRule) {
    using namespace HouseholdCol;
    db().exec("UPDATE 业主表 SET 说明 = '迁出' WHERE ZH_ID = ?", {house3_});
    // H1 read in January; February shows January's end reading as previous.
    db().exec("INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 耗量, 倍率, "
              "单价, 应收, 收费项目, 单据生成) VALUES (?, ?, '01', '202401', '电表', 'H1', 1000, 1100, 100, 1, 0.5, 50, '03', 1)",
              {link1_, house1_});
    QList<ReadingRow> rows = load("202402");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][Meter], "H1 【甲】");
    EXPECT_EQ(rows[0][PrevNormal], "1100");
    EXPECT_EQ(rows[0][PrevValley], "0");
    EXPECT_EQ(rows[0][Price], "0.5000");
    EXPECT_TRUE(rows[0][ReadingId].isEmpty());
    EXPECT_TRUE(rows[0][Billed].isEmpty());
    // Flow 1 without a bill of the month: no price; its surcharge settings come from the link.
    EXPECT_EQ(rows[1][Price], "");
    EXPECT_EQ(rows[1][Rate], "0.1");
    EXPECT_EQ(rows[1][SurchargeItemName], "电费附加费");
    // Ending in a later month: listed, marked; the moved-out household too.
    EXPECT_EQ(rows[2][Meter], "H3 【(表具已停用)】");
    EXPECT_EQ(rows[2][Household], "王三 *已中止*");
    EXPECT_EQ(load("202403").size(), 2);  // ended in March: not listed from March on
    // January's stored reading shows as stored, billed.
    rows = load("202401", 2);
    EXPECT_EQ(rows[0][Amount], "50.00");
    EXPECT_EQ(rows[0][Billed], "是");
    EXPECT_EQ(rows[0][PrevNormal], "1000");

    // A bill of February for M1 prices flow 1 and 2 links.
    db().exec("INSERT INTO 分时电表信息 (总表编号, 年月, 测算单价) VALUES ('M1', '202402', 0.6375)");
    EXPECT_EQ(load("202402")[1][Price], "0.6375");
}

TEST_F(Readings, SaveWritesZeroAndValleyOnlyReadingsOnceAndRefusesRowsBilledElsewhere) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    // H1: no consumption (present equals previous); H2: valley reading only; H3: not read.
    rows[0][CurNormal] = "1000";
    rows[0][Date] = "2024-01-31";
    RecomputeHouseholdUse(rows[0]);
    RecomputeHouseholdAmount(rows[0], 1);
    rows[1][CurValley] = "40";
    rows[1][ValleyPrice] = "0.3";
    RecomputeHouseholdUse(rows[1]);
    RecomputeHouseholdAmount(rows[1], 1);
    EXPECT_EQ(rows[1][Amount], "12.00");
    EXPECT_EQ(rows[1][Surcharge], "1.20");
    // A row with an amount needs a reading date.
    ReadingSaveResult r = SaveHouseholdReadings(db(), selection("202401"), rows, "张明");
    EXPECT_EQ(r.problem, kReadingDateProblemText);
    EXPECT_EQ(r.badRow, 1);
    EXPECT_EQ(count("单元抄表信息"), 0);
    rows[1][Date] = "2024/1/31";
    r = SaveHouseholdReadings(db(), selection("202401"), rows, "张明");
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(count("单元抄表信息"), 2);
    EXPECT_FALSE(rows[0][ReadingId].isEmpty());
    EXPECT_EQ(rows[0][Billed], "否");
    EXPECT_TRUE(rows[2][ReadingId].isEmpty());
    EXPECT_EQ(text("SELECT 抄表日期 || '|' || 抄表人 || '|' || 附加收费项目 FROM 单元抄表信息 WHERE 设置ID = ?", {link2_}),
              "2024-01-31|张明|12");
    EXPECT_TRUE(db().scalar("SELECT 耗量 FROM 单元抄表信息 WHERE 设置ID = ?", {link1_}).isNull());
    EXPECT_EQ(money("SELECT 附加金额 FROM 单元抄表信息 WHERE 设置ID = ?", {link2_}), Money::FromRaw(12000));

    // Saved again: updated, not added.
    rows[0][CurNormal] = "1010";
    RecomputeHouseholdUse(rows[0]);
    EXPECT_TRUE(SaveHouseholdReadings(db(), selection("202401"), rows, "李华").problem.isEmpty());
    EXPECT_EQ(count("单元抄表信息"), 2);
    EXPECT_EQ(db().scalar("SELECT 耗量 FROM 单元抄表信息 WHERE 设置ID = ?", {link1_}).toDouble(), 10.0);

    // Another workstation billed H2 meanwhile: the save is refused whole.
    db().exec("UPDATE 单元抄表信息 SET 单据生成 = 1 WHERE 设置ID = ?", {link2_});
    rows[0][CurNormal] = "1020";
    rows[1][CurValley] = "45";
    EXPECT_THROW(SaveHouseholdReadings(db(), selection("202401"), rows, "李华"), ConcurrencyError);
    EXPECT_EQ(db().scalar("SELECT 本月抄见数 FROM 单元抄表信息 WHERE 设置ID = ?", {link1_}).toDouble(), 1010.0);
    EXPECT_EQ(db().scalar("SELECT 本月谷时抄见数 FROM 单元抄表信息 WHERE 设置ID = ?", {link2_}).toDouble(), 40.0);
}

TEST_F(Readings, TwoWorkstationsSavingANewReadingKeepOne) {
    using namespace HouseholdCol;
    QList<ReadingRow> mine = load("202401");
    QList<ReadingRow> theirs = mine;
    for (QList<ReadingRow>* rows : {&mine, &theirs}) {
        (*rows)[0][CurNormal] = "1050";
        (*rows)[0][Date] = "2024-01-31";
        RecomputeHouseholdUse((*rows)[0]);
    }
    // Mine also reads the second meter, which nobody has saved: it is not written either.
    mine[1][CurNormal] = "2050";
    mine[1][Date] = "2024-01-31";
    RecomputeHouseholdUse(mine[1]);
    auto other = openSecond();
    EXPECT_TRUE(SaveHouseholdReadings(*other, selection("202401"), theirs, "王").problem.isEmpty());
    try {
        SaveHouseholdReadings(db(), selection("202401"), mine, "张");
        ADD_FAILURE() << "saved over another workstation's reading";
    } catch (const ConcurrencyError& e) {
        EXPECT_TRUE(e.text().startsWith("第1行")) << e.what();
    }
    EXPECT_EQ(count("单元抄表信息"), 1);
    EXPECT_TRUE(mine[0][ReadingId].isEmpty());
    EXPECT_TRUE(mine[1][ReadingId].isEmpty());
}

TEST_F(Readings, NonHouseholdGridListsTheOfficesOtherMetersWithTheirPreviousReadings) {
    using namespace MeterCol;
    addMeter("M0", {}, "0001");
    db().exec("UPDATE 电表设置 SET 初始数 = 500, 倍率 = 2, 安装日期 = '2024-02-10' WHERE 电表编号 = 'M0'");
    EXPECT_EQ(LoadMeterReadings(db(), selection("202401")).size(), 1);  // M0 installed later
    QList<ReadingRow> rows = LoadMeterReadings(db(), selection("202402"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][Meter], "M0");
    EXPECT_EQ(rows[0][PrevNormal], "500");
    EXPECT_EQ(rows[0][Multiplier], "2");
    EXPECT_EQ(rows[1][Meter], "M1 【总表】");
    EXPECT_EQ(rows[1][Attribute], "总表");
    rows[0][CurNormal] = "600";
    RecomputeMeterUse(rows[0], CurNormal);
    EXPECT_EQ(rows[0][TotalUse], "200");
    // Every row needs a date, also one without readings.
    rows[0][Date] = "2024-02-28";
    ReadingSaveResult r = SaveMeterReadings(db(), selection("202402"), rows, "张明");
    EXPECT_EQ(r.badRow, 1);
    rows[1][Date] = "2024-02-28";
    EXPECT_TRUE(SaveMeterReadings(db(), selection("202402"), rows, "张明").problem.isEmpty());
    EXPECT_EQ(count("单元抄表信息 WHERE 设置ID IS NULL"), 2);
    EXPECT_TRUE(db().scalar("SELECT 本月抄见数 FROM 单元抄表信息 WHERE 表具编号 = 'M1'").isNull());
    // March starts from February's end reading.
    EXPECT_EQ(LoadMeterReadings(db(), selection("202403"))[0][PrevNormal], "600");
    EXPECT_EQ(LoadMeterReadings(db(), selection("202402"))[0][ReadingId], rows[0][ReadingId]);
}

TEST_F(Readings, AStoredReadingIsDeletedOnlyWhileNotBilledSharedOrClosed) {
    const auto reading = [&](const QString& month, int billed, int shared) {
        return db().insertReturningId(
            "INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 本月抄见数, 单据生成, 分摊) "
            "VALUES (?, ?, '01', ?, '电表', 'H1', 1100, ?, ?) RETURNING ID",
            {link1_, house1_, month, billed, shared});
    };
    const qint64 billed = reading("202401", 1, 0), shared = reading("202402", 0, 1), closed = reading("202403", 0, 0),
                 open = reading("202404", 0, 0);
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202403')");
    EXPECT_EQ(DeleteReading(db(), billed), kReadingBilledText);
    EXPECT_EQ(DeleteReading(db(), shared), "该表具本月的差额已经分摊,不能删除!");
    EXPECT_EQ(DeleteReading(db(), closed), "账期【202403】已经封帐,不能删除该月份的抄表数据!");
    EXPECT_TRUE(DeleteReading(db(), open).isEmpty());
    EXPECT_EQ(count("单元抄表信息"), 3);
    // A reading whose receivable still exists stays, also with its mark reset.
    const qint64 receivable = MakeReceivable(db(), {.household = house1_, .item = "03", .month = "202401"});
    db().exec("UPDATE 单元抄表信息 SET 单据生成 = 0, 单据ID = ? WHERE ID = ?", {receivable, billed});
    EXPECT_EQ(DeleteReading(db(), billed), kReadingBilledText);
}

TEST_F(Readings, ImportLeavesBilledRowsAndNamesUnknownMeters) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    rows[0][Billed] = "是";
    XlsxSheet sheet("1月抄见数");
    sheet.setText(0, 0, "月份：202401");
    sheet.setText(3, 0, "序");
    const QStringList keys{rows[0][Meter], rows[1][Meter], "Z9 【】"};
    for (int i = 0; i < 3; ++i) {
        sheet.setValue(4 + i, 0, QString::number(i + 1));
        sheet.setText(4 + i, Meter, keys[i]);
        sheet.setValue(4 + i, CurNormal, "1200");
    }
    const QString path = tempPath("import.xlsx");
    WriteWorkbook(path, {XlsxSheet("说明"), sheet});
    const ReadingImport r = ImportReadings(path, "202401", true, 1, rows);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(ImportProblemLines(r), (QStringList{"第5行 " + keys[0] + "：已生成应收帐", "第7行 Z9 【】：列表中没有对应的表具"}));
    EXPECT_TRUE(rows[0][CurNormal].isEmpty());
    EXPECT_EQ(rows[1][CurNormal], "1200");
    EXPECT_EQ(rows[1][NormalUse], "1200");
    EXPECT_EQ(r.changedRows, QSet<int>({1}));

    // The import tells its progress; a stop leaves every row as it was.
    QList<ReadingRow> again = load("202401");
    const QList<ReadingRow> before = again;
    QList<std::pair<int, int>> told;
    const ReadingImport stopped = ImportReadings(path, "202401", true, 1, again, [&](int done, int total) {
        told << std::pair<int, int>{done, total};
        return false;
    });
    EXPECT_EQ(stopped.problem, kImportStoppedText);
    EXPECT_EQ(stopped.matched, 0);
    EXPECT_EQ(again, before);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), (std::pair<int, int>{0, 3 + int(before.size())}));
}

// A master meter's reading whose difference was shared, or a reading that was billed, is not
// rewritten by the non-household save (the next month would start from the new value and the
// units between would never be shared); a save that leaves them as they are still goes through.
TEST_F(Readings, ASharedOrBilledReadingIsNotRewritten) {
    using namespace MeterCol;
    addMeter("M0", {}, "0001");
    QList<ReadingRow> rows = LoadMeterReadings(db(), selection("202402"));
    ASSERT_EQ(rows.size(), 2);
    // Figures apart, so that each reading is compared with its own.
    rows[0][CurNormal] = "550";
    rows[1][CurNormal] = "600";
    for (ReadingRow& r : rows) {
        r[Date] = "2024-02-28";
        RecomputeMeterUse(r, CurNormal);
    }
    ASSERT_TRUE(SaveMeterReadings(db(), selection("202402"), rows, "张明").problem.isEmpty());
    db().exec("UPDATE 单元抄表信息 SET 分摊 = 1 WHERE 表具编号 = 'M1'");
    EXPECT_TRUE(SaveMeterReadings(db(), selection("202402"), rows, "张明").problem.isEmpty());
    for (const auto& [shared, billed] : {std::pair{1, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(shared ? "shared" : "billed");
        db().exec("UPDATE 单元抄表信息 SET 分摊 = ?, 单据生成 = ? WHERE 表具编号 = 'M1'", {shared, billed});
        QList<ReadingRow> changed = rows;
        changed[0][CurNormal] = "650";  // M0, free to change
        changed[1][CurNormal] = "700";  // M1
        RecomputeMeterUse(changed[1], CurNormal);
        const ReadingSaveResult r = SaveMeterReadings(db(), selection("202402"), changed, "张明");
        EXPECT_EQ(r.badRow, 1);
        EXPECT_TRUE(r.problem.contains("不能修改")) << r.problem.toStdString();
        EXPECT_EQ(db().scalar("SELECT 本月抄见数 FROM 单元抄表信息 WHERE 表具编号 = 'M1'").toDouble(), 600);
        EXPECT_EQ(db().scalar("SELECT 本月抄见数 FROM 单元抄表信息 WHERE 表具编号 = 'M0'").toDouble(), 550);
    }
}

namespace {
// Rewrites the first sheet's XML of a workbook, as another spreadsheet program would have written it.
void ReadingsPatchSheet(const QString& path, const QRegularExpression& from, const QString& to) {
    QMap<QString, QByteArray> parts = ZipParts(path);
    QString sheet = QString::fromUtf8(parts.value("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(sheet.contains(from));
    parts["xl/worksheets/sheet1.xml"] = sheet.replace(from, to).toUtf8();
    ASSERT_TRUE(WriteZipParts(path, parts));
}

// A reading sheet as the screen's export lays it out: title, header, one row per key.
XlsxSheet ImportSheet(const QString& title) {
    XlsxSheet sheet("抄见数输入");
    sheet.setText(0, 0, title);
    sheet.setText(3, 0, "序");
    return sheet;
}
}

// Number cells are numbers: 100000 is not "1e+05" read as 1. The screen's own export
// written back in leaves every reading as it was.
TEST_F(Readings, ImportReadsNumberCellsAsTheNumbersTheyHold) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    XlsxSheet sheet = ImportSheet("月份：202401");
    const QStringList readings{"100000", "500000.25", "0.0005"};
    for (int i = 0; i < 3; ++i) {
        sheet.setValue(4 + i, 0, QString::number(i + 1));
        sheet.setText(4 + i, Meter, rows[i][Meter]);
        sheet.setValue(4 + i, CurNormal, readings[i]);
        sheet.setValue(4 + i, CurValley, "1200000");
        sheet.setText(4 + i, Date, "2024-01-28");
    }
    const QString path = tempPath("numbers.xlsx");
    WriteWorkbook(path, {sheet});
    ASSERT_TRUE(ReadSheet(path, "抄见数输入").isNumber(4, CurNormal));
    const ReadingImport r = ImportReadings(path, "202401", true, 1, rows);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(r.matched, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i][CurNormal], readings[i]);
        EXPECT_EQ(rows[i][CurValley], "1200000");
        EXPECT_EQ(rows[i][Date], "2024-01-28");
    }
    EXPECT_EQ(rows[0][NormalUse], "99000");  // from 1000
    EXPECT_EQ(ImportSummaryText(r, "202401", "电表", true), "202401月份 电表 抄表数据导入成功!");
}

// The screen's export of a large office, every shown column on every row (more cells than the
// reader keeps of any workbook), is imported: only the columns read are kept.
TEST(ReadingImportLarge, TheScreensExportOfALargeOfficeIsImported) {
    using namespace HouseholdCol;
    constexpr int kRows = 45000;
    QList<ReadingRow> rows;
    for (int i = 0; i < kRows; ++i) {
        ReadingRow r = HouseholdRow("1000", "", "", "", "1", "0.6", "", "", "");
        r[Meter] = QStringLiteral("电表%1").arg(i + 1, 6, 10, QChar(u'0'));
        r[Address] = QStringLiteral("一号楼%1室").arg(i + 1);
        r[Household] = QStringLiteral("业户%1").arg(i + 1);
        r[ItemName] = "电费";
        rows << r;
    }
    XlsxSheet sheet = ImportSheet("月份：202401");
    sheet.setStreamedRows(4, kRows, Billed + 1, [&](int row, XlsxRow& cells) {
        const int i = row - 4;
        for (int col = 0; col <= Billed; ++col) {
            if (col == No) cells.setNumber(col, i + 1);
            else if (col == CurNormal) cells.setNumber(col, 1010 + i % 90);
            else if (col == Date) cells.setText(col, "2024-01-28");
            else cells.setText(col, rows[i][col].isEmpty() ? QStringLiteral("0") : rows[i][col]);
        }
    });
    const QTemporaryDir dir;
    const QString path = dir.filePath("large.xlsx");
    WriteWorkbook(path, {sheet});
    const ReadingImport r = ImportReadings(path, "202401", true, 2, rows);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(r.matched, kRows);
    EXPECT_EQ(rows[kRows - 1][CurNormal], QString::number(1010 + (kRows - 1) % 90));
    EXPECT_EQ(rows[kRows - 1][Amount], "59.40");  // (1099 - 1000) x 0.6
}

// The import keeps at most a million cells of the columns it reads (for a grid of fewer than
// 29,688 rows): a sheet of a million such cells is read (and refused here only for its month),
// one of a cell more refused for its size.
TEST(ReadingImportLarge, AMillionCellsOfTheColumnsReadAreKeptAndNoMore) {
    using namespace HouseholdCol;
    const QTemporaryDir dir;
    const auto write = [&](const QString& path, int extra) {
        // Columns A, B, G, I and J of 200,000 rows, and `extra` cells of column A below them.
        const QList<QByteArray> read{"A", "B", "G", "I", "J"}, first{"A"};
        QByteArray rows;
        rows.reserve(200000 * 120);
        for (int r = 1; r <= 200000 + extra; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row r=\"" + n + "\">";
            for (const QByteArray& col : r > 200000 ? first : read) rows += "<c r=\"" + col + n + "\"><v>1</v></c>";
            rows += "</row>";
        }
        const QByteArray sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData>" + rows + "</sheetData></worksheet>";
        WriteWorkbook(path, {XlsxSheet("抄见数输入")});
        QMap<QString, QByteArray> parts = ZipParts(path);
        ASSERT_TRUE(parts.contains("xl/worksheets/sheet1.xml"));
        parts["xl/worksheets/sheet1.xml"] = sheet;
        ASSERT_TRUE(WriteZipParts(path, parts));
    };
    const QString under = dir.filePath("under.xlsx"), over = dir.filePath("over.xlsx");
    write(under, 0);
    write(over, 1);
    QList<ReadingRow> rows{EmptyHouseholdRow()};
    EXPECT_EQ(ImportReadings(under, "202401", true, 2, rows).problem, kImportMonthProblemText);
    EXPECT_EQ(ImportReadings(over, "202401", true, 2, rows).problem, XlsxTooLargeError(over).text());
}

// A reading below the grid's previous one (0.0005 after 1000) is not taken: the row is named and
// left for the reading screen, where the clerk confirms it; the other rows go in.
TEST_F(Readings, ImportLeavesAReadingBelowTheLastForTheReadingScreen) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    const QList<ReadingRow> before = rows;
    XlsxSheet sheet = ImportSheet("月份：202401");
    const QStringList readings{"0.0005", "500", "600"};
    for (int i = 0; i < 3; ++i) {
        sheet.setValue(4 + i, 0, QString::number(i + 1));
        sheet.setText(4 + i, Meter, rows[i][Meter]);
        sheet.setValue(4 + i, CurNormal, readings[i]);
        sheet.setText(4 + i, Date, "2024-01-28");
    }
    const QString path = tempPath("below.xlsx");
    WriteWorkbook(path, {sheet});
    const ReadingImport r = ImportReadings(path, "202401", true, 1, rows);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_EQ(r.matched, 2);
    EXPECT_EQ(ImportProblemLines(r),
              QStringList{"第5行 " + rows[0][Meter] + "：本月平时抄见数0.0005小于上次抄见数1000，请在抄表界面核对后输入"});
    EXPECT_EQ(rows[0], before[0]);
    EXPECT_FALSE(r.changedRows.contains(0));
    EXPECT_EQ(rows[1][CurNormal], "500");
}

// A row with a cell that is no reading is named and changes nothing; the other rows go in.
TEST_F(Readings, ImportNamesEveryRowItCannotTake) {
    using namespace HouseholdCol;
    addMeter("H4", "M1");
    addMeter("H5", "M1");
    const qint64 house4 = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building_, .room = "104"})});
    const qint64 house5 = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building_, .room = "105"})});
    addLink(house4, "H4", "0.5");
    addLink(house5, "H5", "0.5");
    QList<ReadingRow> rows = load("202401");
    ASSERT_EQ(rows.size(), 5);
    const QList<ReadingRow> before = rows;
    XlsxSheet sheet = ImportSheet("202401");
    int r = 4;
    auto line = [&](const QString& key, const std::function<void(int)>& fill) {
        sheet.setValue(r, 0, QString::number(r - 3));
        sheet.setText(r, Meter, key);
        fill(r);
        ++r;
    };
    const QString digits400(400, u'9');
    line(rows[0][Meter], [&](int at) { sheet.setText(at, CurNormal, "abc"); });
    line(rows[1][Meter], [&](int at) { sheet.setText(at, CurNormal, "1,234"); });
    line(rows[2][Meter], [&](int at) { sheet.setText(at, CurValley, digits400); });
    line(rows[3][Meter], [&](int at) { sheet.setNumber(at, CurNormal, 1e300); });
    line(rows[4][Meter], [&](int at) { sheet.setNumber(at, CurNormal, -5); });
    const QString path = tempPath("faults.xlsx");
    WriteWorkbook(path, {sheet});
    ReadingImport out = ImportReadings(path, "202401", true, 1, rows);
    ASSERT_TRUE(out.problem.isEmpty());
    EXPECT_EQ(out.matched, 0);
    EXPECT_EQ(rows, before);
    EXPECT_EQ(ImportProblemLines(out),
              (QStringList{"第5行 " + rows[0][Meter] + "：本月平时抄见数“abc”不是有效的读数",
                           "第6行 " + rows[1][Meter] + "：本月平时抄见数“1,234”不是有效的读数",
                           "第7行 " + rows[2][Meter] + "：本月谷时抄见数“" + digits400.left(40) + "”不是有效的读数",
                           "第8行 " + rows[3][Meter] + "：本月平时抄见数“1e+300”超出读数的范围",
                           "第9行 " + rows[4][Meter] + "：本月平时抄见数“-5”小于0"}));
    EXPECT_EQ(ImportSummaryText(out, "202401", "电表", true), "202401月份 电表 抄表数据导入完成：导入0行，以下5行未导入：");

    // A formula never calculated, a key twice, and a row below the blank row.
    XlsxSheet second = ImportSheet("202401");
    auto put = [&](int at, const QString& key, const QString& reading) {
        second.setValue(at, 0, QString::number(at - 3));
        second.setText(at, Meter, key);
        second.setValue(at, CurNormal, reading);
    };
    put(4, rows[0][Meter], "1500");
    put(5, rows[1][Meter], "1600");
    put(6, rows[1][Meter], "1700");
    put(7, rows[2][Meter], "1");
    put(8, rows[4][Meter], "");
    put(10, rows[3][Meter], "1800");
    second.setText(12, Address, "一号楼");  // below the blank row, text in a column the import does not read
    second.setText(14, Surcharge, "备注");   // and beyond the date column
    const QString formulas = tempPath("formulas.xlsx");
    WriteWorkbook(formulas, {second});
    // The writer stores no formulas: the spreadsheet program's never-calculated one is put in by hand.
    ReadingsPatchSheet(formulas, QRegularExpression("<c r=\"G8\"[^>]*>.*?</c>"), "<c r=\"G8\"><f>G7+1</f></c>");
    rows = before;
    out = ImportReadings(formulas, "202401", true, 1, rows);
    EXPECT_EQ(out.matched, 2);  // H1, and H5 (an empty reading leaves the grid's and dates the row)
    EXPECT_EQ(rows[0][CurNormal], "1500");
    EXPECT_EQ(rows[4][CurNormal], before[4][CurNormal]);
    EXPECT_FALSE(rows[4][Date].isEmpty());
    for (int i : {1, 2, 3}) EXPECT_EQ(rows[i], before[i]) << i;
    EXPECT_EQ(ImportProblemLines(out),
              (QStringList{"第6行 " + rows[1][Meter] + "：表具在导入文件中出现多次",
                           "第7行 " + rows[1][Meter] + "：表具在导入文件中出现多次",
                           "第8行 " + rows[2][Meter] + "：本月平时抄见数是没有计算结果的公式",
                           "第11行 " + rows[3][Meter] + "：在空行之后",
                           "第13行 （没有表具）：在空行之后",
                           "第15行 （没有表具）：在空行之后"}));
}

// A workbook that gives a reading cell twice is refused naming the cell (the last value was
// taken, and billed); the grid stays as it was.
TEST_F(Readings, ImportRefusesAWorkbookThatGivesACellTwice) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    const QList<ReadingRow> before = rows;
    XlsxSheet sheet = ImportSheet("月份：202401");
    sheet.setValue(4, 0, "1");
    sheet.setText(4, Meter, rows[0][Meter]);
    sheet.setNumber(4, CurNormal, 1201);
    const QString path = tempPath("twice.xlsx");
    WriteWorkbook(path, {sheet});
    ReadingsPatchSheet(path, QRegularExpression("(<c r=\"G5\"[^>]*>.*?</c>)"), "\\1<c r=\"G5\"><v>99999</v></c>");
    const ReadingImport r = ImportReadings(path, "202401", true, 1, rows);
    EXPECT_EQ(r.problem, "工作表“抄见数输入”无法读取：单元格G5重复出现");
    EXPECT_EQ(r.matched, 0);
    EXPECT_EQ(rows, before);
}

// A sheet without the "序" header row is still checked for its month: its data starts below
// the title row that names the month.
TEST_F(Readings, ImportChecksTheMonthAlsoWithoutAHeaderRow) {
    using namespace HouseholdCol;
    QList<ReadingRow> rows = load("202401");
    XlsxSheet sheet("Sheet1");
    sheet.setText(0, 0, "202312 抄表数据");
    sheet.setValue(1, 0, "1");
    sheet.setText(1, Meter, rows[0][Meter]);
    sheet.setValue(1, CurNormal, "1300");
    const QString path = tempPath("noheader.xlsx");
    WriteWorkbook(path, {sheet});
    const QList<ReadingRow> before = rows;
    EXPECT_EQ(ImportReadings(path, "202401", true, 1, rows).problem, kImportMonthProblemText);
    EXPECT_EQ(rows, before);
    sheet.setText(0, 0, "202401 抄表数据");
    WriteWorkbook(path, {sheet});
    const ReadingImport r = ImportReadings(path, "202401", true, 1, rows);
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(rows[0][CurNormal], "1300");
}

// New readings are written together, many a statement: each row gets the key of its own, a
// meter number with quotes, a backslash, a comma or braces is stored as it is, and a value the
// first rows share and later rows do not is stored on each row as its own.
TEST_F(Readings, ManyNewReadingsEachGetTheirOwnKey) {
    using namespace HouseholdCol;
    const auto meterOf = [](int i) { return i == 7 ? QString(R"(N"7\,{x})") : QString("N%1").arg(i); };
    for (int i = 0; i < 90; ++i) {
        const qint64 room = MakeRoom(db(), {.building = building_, .room = QString("N%1").arg(i)});
        const qint64 household = MakeHousehold(db(), {.room = room, .name = QString("乙%1").arg(i)});
        addMeter(meterOf(i), "M1");
        addLink(household, meterOf(i));
    }
    EXPECT_EQ(count("单元抄表信息"), 0);
    QList<ReadingRow> rows = load("202401");
    ASSERT_EQ(rows.size(), 93);
    for (int i = 0; i < rows.size(); ++i) {
        rows[i][CurNormal] = QString::number(2000 + i);
        rows[i][Date] = i < 60 ? "2024-01-31" : "2024-01-30";
        RecomputeHouseholdUse(rows[i]);
    }
    // Seven rows a statement on PostgreSQL: the last statement carries two.
    const auto restore = qScopeGuard([was = std::exchange(gReadingRowsAStatement, 7)] { gReadingRowsAStatement = was; });
    const ReadingSaveResult r = SaveHouseholdReadings(db(), selection("202401"), rows, "张明");
    ASSERT_TRUE(r.problem.isEmpty());
    EXPECT_EQ(r.written, 93);
    EXPECT_EQ(count("单元抄表信息 WHERE 表具编号 = ?", {meterOf(7)}), 1);
    for (const ReadingRow& row : rows) {
        QSqlQuery q = db().exec("SELECT 设置ID, 本月抄见数, 抄表日期 FROM 单元抄表信息 WHERE ID = ?", {row[ReadingId].toLongLong()});
        ASSERT_TRUE(q.next()) << row[Meter].toStdString();
        EXPECT_EQ(q.value(0).toLongLong(), row[LinkId].toLongLong());
        EXPECT_EQ(q.value(1).toDouble(), row[CurNormal].toDouble());
        EXPECT_EQ(q.value(2).toString(), row[Date]);
        EXPECT_EQ(row[Billed], kBilledNo);
    }
}
