/*
 * Checks that a typed text is either read whole as a number or refused, and never read by its
 * leading digits. The same list of bad texts goes through saving a link, saving a meter and the
 * grid's cell arithmetic; two such texts go through saving readings. The save functions report a
 * refusal as a message naming the box or cell, and the tests then look at the tables to see that
 * nothing was stored. Valid texts follow, to show that the check does not turn away ordinary
 * input.
 */
#include "common/values.h"
#include "meters/meter_values.h"
#include "meters/reading_calc.h"
#include "meters/readings.h"
#include "meters_fixture.h"

namespace {
// Texts no box reads as a number: grouped, exponent, full-width, a second point, a letter.
const char16_t* const kNoNumbers[] = {u"12,345", u"１２３４５", u"1,5", u"1,000", u"1e3", u"1,500.00", u"０.６",
                                      u"1.5.2", u"12a"};
}  // namespace

using TypedNumbers = MeterTest;

TEST_F(TypedNumbers, LinkBoxesHoldANumberWholeOrTheSaveIsRefusedNamingTheBox) {
    addMeter("H1");
    const struct {
        // A pointer to member lets one loop spoil each box in turn and pair it with the caption
        // expected in the message.
        QString MeterLinkSave::*box;
        const char16_t* name;
    } boxes[] = {{&MeterLinkSave::initial, u"初始抄见数"},   {&MeterLinkSave::valleyInitial, u"谷时初始抄见数"},
                 {&MeterLinkSave::fixedPrice, u"固定单价"},   {&MeterLinkSave::subsidyAmount, u"分表固定补贴额"},
                 {&MeterLinkSave::surchargeRate, u"附加费费率"}, {&MeterLinkSave::multiplier, u"倍率"}};
    MeterLinkSave s = linkSave(house1_, "H1");
    s.subsidy = true;
    for (const auto& b : boxes)
        for (const char16_t* typed : kNoNumbers) {
            // A fresh copy per case leaves exactly one box wrong, so the message can name no
            // other.
            MeterLinkSave bad = s;
            bad.*b.box = QString::fromUtf16(typed);
            EXPECT_EQ(SaveLink(db(), bad), QString::fromUtf16(b.name) + "“" + QString::fromUtf16(typed) + "”不是数字，请改正！");
        }
    // Six boxes times nine texts make 54 refused saves, and none may leave a row.
    EXPECT_EQ(count("单元表具设置"), 0);
    // Spaces around a number are accepted, and an empty box is not an error: the off-peak initial
    // reading left blank is stored as 0.
    s.initial = " 12345 ";
    s.valleyInitial = "";
    s.fixedPrice = "1000";
    s.subsidyAmount = "1500.00";
    s.surchargeRate = "0.05";
    s.multiplier = "1.5";
    ASSERT_EQ(SaveLink(db(), s), "");
    // The cast prints a whole number as 12345 on PostgreSQL and as 12345.0 otherwise, hence the
    // two expected texts.
    EXPECT_EQ(text("SELECT CAST(起始抄见数 AS TEXT) || '|' || CAST(谷时起始抄见数 AS TEXT) || '|' || CAST(附加费费率 AS TEXT) "
                   "|| '|' || CAST(倍率 AS TEXT) FROM 单元表具设置"),
              db().dialect().isPostgres() ? "12345|0|0.05|1.5" : "12345.0|0.0|0.05|1.5");
    EXPECT_EQ(money("SELECT 固定单价 FROM 单元表具设置"), Money::Yuan(1000));
    EXPECT_EQ(money("SELECT 固定补贴金额 FROM 单元表具设置"), Money::Yuan(1500));
}

TEST_F(TypedNumbers, MeterBoxesHoldANumberWholeOrTheSaveIsRefusedNamingTheBox) {
    addMeter("A1");
    const struct {
        QString MeterSave::*box;
        const char16_t* name;
    } boxes[] = {{&MeterSave::initial, u"初始抄见数"},
                 {&MeterSave::valleyInitial, u"谷时初始抄见数"},
                 {&MeterSave::subsidy, u"分表固定补贴数"},
                 {&MeterSave::multiplier, u"倍率"}};
    MeterSave m;
    // A2 does not exist yet, so it suits the add; the loop switches to the existing A1 for the
    // update. Both paths must give the same refusal.
    m.number = "A2";
    m.attribute = "0002";
    m.multiplier = "1";
    for (const auto& b : boxes)
        for (const char16_t* typed : kNoNumbers) {
            MeterSave bad = m;
            bad.*b.box = QString::fromUtf16(typed);
            const QString refusal = QString::fromUtf16(b.name) + "“" + QString::fromUtf16(typed) + "”不是数字，请改正！";
            EXPECT_EQ(AddMeter(db(), "01", "电表", bad), refusal);
            bad.number = "A1";
            EXPECT_EQ(UpdateMeter(db(), bad, false), refusal);
        }
    // A1 is still the one meter, so the query below reads its row; a multiplier of 1 there shows
    // that no refused update got through.
    EXPECT_EQ(count("电表设置"), 1);
    EXPECT_EQ(text("SELECT CAST(倍率 AS TEXT) FROM 电表设置"), db().dialect().isPostgres() ? "1" : "1.0");
    m.initial = "12345";
    m.subsidy = "1500.5";
    m.multiplier = "2.5";
    ASSERT_EQ(AddMeter(db(), "01", "电表", m), "");
    EXPECT_EQ(db().scalar("SELECT 初始数 FROM 电表设置 WHERE 电表编号 = 'A2'").toDouble(), 12345);
    EXPECT_EQ(db().scalar("SELECT 固定补贴数 FROM 电表设置 WHERE 电表编号 = 'A2'").toDouble(), 1500.5);
    EXPECT_EQ(db().scalar("SELECT 倍率 FROM 电表设置 WHERE 电表编号 = 'A2'").toDouble(), 2.5);
}

// The grid's arithmetic reads a cell whole: "1,000" is no multiplier of 1, "０.６" no price of 0.
TEST(TypedCells, ACellIsItsWholeNumberOrNone) {
    using namespace HouseholdCol;
    for (const char16_t* typed : kNoNumbers) {
        const QString t = QString::fromUtf16(typed);
        // Zero digits marks a text that is no number, which keeps it distinct from a typed 0; as
        // money it becomes the zero amount.
        EXPECT_EQ(CellNumber(t).digits, 0) << t.toStdString();
        EXPECT_EQ(CellMoney(t), Money()) << t.toStdString();
    }
    EXPECT_EQ(PlainDecimal(CellNumber(" 12.5 ")), "12.5");
    // A stored number is shown as a number a cell reads back whole.
    for (const double stored : {0.00005, 1e15, 12.26, -0.000012})
        EXPECT_TRUE(IsNumberText(MeterNumberText(stored))) << MeterNumberText(stored).toStdString();
    // Qt's default number format would give 5e-05 here, and a cell refuses exponents, so a stored
    // value could not be saved again unchanged.
    EXPECT_EQ(MeterNumberText(0.00005), "0.00005");
    // Money counts in ten-thousandths of a yuan, so 0.6 is 6000 raw.
    EXPECT_EQ(CellMoney("0.6"), Money::FromRaw(6000));
    ReadingRow r = EmptyHouseholdRow();
    r[PrevNormal] = "0";
    r[CurNormal] = "60";
    r[Multiplier] = "1,000";
    r[Price] = "1";
    // Use is recomputed first because the amount is built on it. Had "1,000" been read as 1, 60 ×
    // 1 × 1 would give 60.00; unread, it gives 0.00.
    RecomputeHouseholdUse(r);
    RecomputeHouseholdAmount(r, 2);
    EXPECT_EQ(r[Amount], "0.00");
}

TEST_F(TypedNumbers, ReadingsSaveRefusesACellThatIsNoNumberNamingIt) {
    using namespace HouseholdCol;
    addMeter("H1");
    addLink(house1_, "H1");
    // M1 has no link to a household, so it turns up in the meter grid below, while the linked H1
    // fills the household grid.
    addMeter("M1", {}, "0001");
    const ReadingSelection s{"01", "电表", "202401", building_};
    const int cols[] = {PrevNormal, CurNormal, PrevValley, CurValley, NormalUse, ValleyUse, Multiplier, Price, ValleyPrice, Subsidy};
    for (int col : cols)
        for (const char16_t* typed : {u"1,000", u"０.６"}) {
            // Rows are loaded again for each case so that the previous bad cell does not carry
            // over and get reported first.
            QList<ReadingRow> rows = LoadHouseholdReadings(db(), s, 2);
            ASSERT_EQ(rows.size(), 1);
            rows[0][CurNormal] = "60";
            rows[0][Date] = "2024-01-31";
            // This comes after the valid reading and date: when the column under test is
            // CurNormal, the bad text must replace the 60.
            rows[0][col] = QString::fromUtf16(typed);
            const ReadingSaveResult r = SaveHouseholdReadings(db(), s, rows, "张明");
            EXPECT_EQ(r.problem, QStringLiteral("第1行【%1】的%2“%3”不是数字，请改正！")
                                     .arg(rows[0][Meter], ReadingCaption(kHouseholdGridFormat, col), QString::fromUtf16(typed)));
            // The column is returned beside the message, so a caller can find the offending cell
            // without parsing the text.
            EXPECT_EQ(r.badCol, col);
        }
    // The meter grid has its own column set, MeterCol, and its own save, so the rule is checked
    // there separately.
    QList<ReadingRow> meters = LoadMeterReadings(db(), {"01", "电表", "202401", 0});
    ASSERT_EQ(meters.size(), 1);
    meters[0][MeterCol::CurNormal] = "60";
    meters[0][MeterCol::Date] = "2024-01-31";
    meters[0][MeterCol::Multiplier] = "1,000";
    EXPECT_EQ(SaveMeterReadings(db(), {"01", "电表", "202401", 0}, meters, "张明").problem,
              "第1行【M1】的倍率“1,000”不是数字，请改正！");
    // Both grids save into this table; after 10 × 2 household refusals and one meter refusal it
    // must still be empty.
    EXPECT_EQ(count("单元抄表信息"), 0);
}
