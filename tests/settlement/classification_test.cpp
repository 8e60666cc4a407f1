#include "settlement/opening_settlement.h"
#include "settlement/settlement.h"
#include <gtest/gtest.h>

namespace {
SettlementReceivable SettleRow(qint64 id, const QString& item, const QString& name, const QString& month, int yuan,
                               bool paid, bool settled = false) {
    SettlementReceivable r;
    r.zjId = id;
    r.itemCode = item;
    r.itemName = name;
    r.subject = QStringLiteral("5101") + item;
    r.month = month;
    r.amount = Money::Yuan(yuan);
    r.collectedOn = paid ? QStringLiteral("2024-01-10") : QString();
    r.settledBefore = settled;
    return r;
}

QStringList Words(const SettlementPlan& p) {
    QStringList out;
    for (SettlementAction a : p.actions) out << SettlementActionWord(a);
    return out;
}
}  // namespace

// The worked example: one item from March to October, settlement in May, adjustment in August,
// March and April unpaid, May and June paid, the rest unpaid.
TEST(SettlementClassification, ClassifiesEachMonthAgainstTheSettlementAndAdjustmentMonths) {
    std::vector<SettlementReceivable> rows;
    const bool paid[] = {false, false, true, true, false, false, false, false};
    for (int m = 3; m <= 10; ++m)
        rows.push_back(SettleRow(m, "01", "物业管理费", QStringLiteral("2024%1").arg(m, 2, 10, QChar(u'0')), 100, paid[m - 3]));
    const SettlementPlan p = ClassifySettlement(rows, "202405", "202408");
    EXPECT_EQ(Words(p), QStringList({"补收", "补收", "退款", "退款", "调整", "调整", "删除", "删除"}));
    EXPECT_EQ(p.arrearsTotal, Money::Yuan(200));
    EXPECT_EQ(p.refundTotal, Money::Yuan(200));

    // An adjustment month before the settlement month deletes every unpaid month from C on.
    EXPECT_EQ(Words(ClassifySettlement(rows, "202405", "202404")),
              QStringList({"补收", "补收", "退款", "退款", "删除", "删除", "删除", "删除"}));
}

TEST(SettlementClassification, EdgeRows) {
    struct Case {
        const char* name;
        SettlementReceivable row;
        const char* word;
    } cases[] = {
        {"paid before C stays", SettleRow(1, "01", "a", "202404", 10, true), "不变"},
        {"paid in C is refunded", SettleRow(2, "01", "a", "202405", 10, true), "退款"},
        {"unpaid in A is closed", SettleRow(3, "01", "a", "202408", 10, false), "调整"},
        {"unpaid after A is deleted", SettleRow(4, "01", "a", "202409", 10, false), "删除"},
        {"unpaid without month is collected", SettleRow(5, "01", "a", "", 10, false), "补收"},
        // A month stored with spaces around it is that month; a row without a valid month,
        // whatever its text, is before every C as an empty one is.
        {"paid in C with a space before is refunded", SettleRow(8, "01", "a", " 202405", 10, true), "退款"},
        {"unpaid in A with a space after is closed", SettleRow(9, "01", "a", "202408 ", 10, false), "调整"},
        {"unpaid after A with spaces around is deleted", SettleRow(10, "01", "a", "  202409  ", 10, false), "删除"},
        {"unpaid before C with a space before is collected", SettleRow(11, "01", "a", " 202404", 10, false), "补收"},
        {"unpaid of no month 13 is collected", SettleRow(12, "01", "a", "202413", 10, false), "补收"},
        {"paid of a text that is no month stays", SettleRow(13, "01", "a", "九月", 10, true), "不变"},
        {"unpaid of a month with a tab is collected", SettleRow(14, "01", "a", "\t202409", 10, false), "补收"},
        {"settled before stays OK although unpaid", SettleRow(6, "01", "a", "202403", 10, false, true), "OK"},
        {"settled before stays OK although paid later", SettleRow(7, "01", "a", "202407", 10, true, true), "OK"},
    };
    for (const Case& c : cases) {
        const SettlementPlan p = ClassifySettlement({c.row}, "202405", "202408");
        EXPECT_EQ(Words(p), QStringList{c.word}) << c.name;
        if (QString::fromUtf8(c.word) == "OK") EXPECT_TRUE(p.arrearsTotal.isZero() && p.refundTotal.isZero()) << c.name;
    }
}

// Arrears of 100 and 50 in one item and a refund of 30 in another; lines group by item code,
// so two codes of one name make two groups; more groups than the screen's rows make more lines.
TEST(SettlementClassification, GroupsTotalsAndLines) {
    std::vector<SettlementReceivable> rows = {
        SettleRow(1, "01", "物业管理费", "202401", 100, false), SettleRow(2, "01", "物业管理费", "202402", 50, false),
        SettleRow(3, "02", "物业管理费", "202403", 20, false),  SettleRow(4, "06", "能耗费", "202406", 30, true)};
    const SettlementPlan p = ClassifySettlement(rows, "202405", "202408");
    ASSERT_EQ(p.arrears.size(), 2u);
    EXPECT_EQ(p.arrears[0].sum, Money::Yuan(150));
    EXPECT_EQ(p.arrears[1].itemCode, "02");
    EXPECT_EQ(p.net().toString(), "-140.00");
    const auto lines = SettlementReceiptLines(p, "长江路号", "101室 张三");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].summary, "结账补收长江路号101室 张三的物业管理费");
    EXPECT_EQ(PlainNumber(lines[0].amount), "150");
    const auto voucher = SettlementVoucherLines(p, "长江路号", "101室 张三");
    ASSERT_EQ(voucher.size(), 1u);
    EXPECT_EQ(voucher[0].summary, "结账处理退长江路号101室 张三的能耗费");
    EXPECT_EQ(voucher[0].amount, "30.00");

    std::vector<SettlementReceivable> many;
    for (int i = 1; i <= 9; ++i) {
        many.push_back(SettleRow(i, QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')), "a", "202401", i, false));
        many.push_back(SettleRow(100 + i, QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')), "a", "202406", i, true));
    }
    const SettlementPlan big = ClassifySettlement(many, "202405", "202408");
    EXPECT_EQ(SettlementReceiptLines(big, "", "").size(), 9u);
    EXPECT_EQ(SettlementVoucherLines(big, "", "").size(), 9u);
}

TEST(SettlementClassification, VoucherLinesToStore) {
    const VoucherLinesResult ok = StoredVoucherLines({{"退物业费", "510101", "物业管理费", "30.00"},
                                                      {"", "510106", "", "12.00"},  // no summary: not stored
                                                      {"退能耗费", "510105", "", ""}});  // empty amount: 0
    ASSERT_TRUE(ok.message.isEmpty());
    ASSERT_EQ(ok.lines.size(), 2u);
    EXPECT_EQ(ok.lines[1].amount, Money());
    for (const char* bad : {"12.345", "abc", "1e3"}) {
        const VoucherLinesResult r = StoredVoucherLines({{"退物业费", "510101", "", bad}});
        EXPECT_TRUE(r.message.startsWith("报销单第1行的借方金额")) << bad;
        EXPECT_TRUE(r.lines.empty());
    }
}

// The opening settlement runs only on a chosen household, two real dates and, when limited to
// one item, a chosen item; the first missing input is named.
TEST(OpeningSettlementInput, TheFirstMissingOrWrongInputIsNamed) {
    struct Case {
        const char* household;
        const char* settle;
        const char* adjust;
        bool oneItem, itemChosen;
        const char* message;
    } cases[] = {
        {"12", "2024-05-31", "2024-08-31", false, false, ""},
        {"12", " 2024-05-31 ", "2024-08-31 10:00:00", true, true, ""},
        {"12", "２０２４－０５－３１", "　2024/8/31\u200b", false, false, ""},
        {"", "", "", true, false, "请确定结帐的住户"},
        {"12", "2024-02-30", "2024-08-31", false, false, "结帐日期非法"},
        {"12", "", "2024-08-31", false, false, "结帐日期非法"},
        {"12", "2024-05-31", "八月", false, false, "调整日期非法"},
        {"12", "2024-05-31", "2024-08-31", true, false, "请选择项目"},
    };
    for (const Case& c : cases) {
        OpeningInput in{QString::fromUtf8(c.household), QString::fromUtf8(c.settle), QString::fromUtf8(c.adjust), c.oneItem,
                        c.itemChosen};
        const OpeningInputCheck check = CheckOpeningInput(in);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.settle << ' ' << c.adjust;
        if (check.message.isEmpty()) {
            EXPECT_EQ(check.settle, QDate(2024, 5, 31));
            EXPECT_EQ(check.adjust, QDate(2024, 8, 31));
        }
    }
}

// The marks follow the dates they were made with: a date typed anew asks for a new classification.
TEST(OpeningSettlementInput, ConfirmingNeedsTheDatesOfTheClassification) {
    OpeningSettlementView v;
    v.settleDate = QDate(2024, 5, 31);
    v.adjustDate = QDate(2024, 8, 31);
    EXPECT_TRUE(OpeningDatesUnchanged(v, "2024-05-31", " 2024-08-31"));
    EXPECT_FALSE(OpeningDatesUnchanged(v, "2024-06-01", "2024-08-31"));
    EXPECT_FALSE(OpeningDatesUnchanged(v, "2024-05-31", ""));
}
