// The fixed lists of bank withholding and the invoice grouping editor.
#include "collection/bank_codes.h"
#include "collection/bank_file.h"
#include "collection/withholding_invoicing.h"
#include <gtest/gtest.h>

TEST(BankCodes, OnlyTheExactNameFindsItsCode) {
    EXPECT_EQ(BankCodeTable().size(), 87);
    const char* cases[][2] = {
        {"中国工商银行", "102"}, {"中国邮政储蓄银行", "403"}, {"(香港地区)银行", "989"},
        {"星展银行（中国）有限公司", "509"},  // the first of its two entries
        {"镇银行有限责任公司", "320"}, {"农村商业银行 (江苏)", "314"},
        {"工商银行", ""}, {"中国工商银行 ", ""}, {"恒生银行（中国）有限公司", ""}, {"农村商业银行(江苏)", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BankCodeOf(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

TEST(BankCodes, ResultCodesAndBusinessTypes) {
    EXPECT_EQ(WithholdingReturnCodes().size(), 61);
    EXPECT_EQ(ReturnCodeReason("3008"), "3008 余额不足");
    EXPECT_EQ(ReturnCodeReason("3004"), "3004 无效卡号 ");
    EXPECT_EQ(ReturnCodeReason("9999"), "");
    EXPECT_EQ(CollectionBusinessTypes().size(), 38);
    EXPECT_EQ(CollectionBusinessTypes()[4], "10704 清洁费");
}

TEST(BankFiles, NamesAndFen) {
    EXPECT_EQ(BankFileName("898", QDate(2024, 12, 31), 12), "898_S0220241231_00012.xlsx");
    EXPECT_EQ(BankFileName("00898", QDate(2024, 1, 15), 3), "00898_S0220240115_00003.xlsx");
    EXPECT_EQ(BankReplyName("898_S0220241231_00012.xlsx"), "898_S0220241231_00012_rnt.xlsx");
    // A file named before by the office and month is still answered by its own name.
    EXPECT_EQ(BankReplyName("898_S0220240115_00003_01_202401.xlsx"), "898_S0220240115_00003_01_202401_rnt.xlsx");
    EXPECT_EQ(Fen(Money::Parse(u"123.45")), 12345);
    EXPECT_EQ(Fen(Money::Parse(u"0.10")), 10);
    EXPECT_EQ(Fen(Money::Parse(u"1234567890.99")), 123456789099LL);
    EXPECT_EQ(WithholdingBatchNumber("东城管理处", "202401", 1), " 东城管理处202401-01");
    EXPECT_EQ(WithholdingBatchNumber("东城管理处", "202401", 100), " 东城管理处202401-100");
    EXPECT_EQ(BatchSerial(" 东城管理处202401-07"), 7);
    EXPECT_EQ(CheckMerchantNumber("../x"), "商户编号只能由数字组成");
}

class GroupingEditor : public ::testing::Test {
protected:
    void SetUp() override {
        e.categories = {"0706 租赁业", "0799 其他服务业"};
        e.open({"01 物业管理费", "02 水费", "04 停车费"});
    }
    InvoiceGroupingEditor e;
};

TEST_F(GroupingEditor, BuildsGroupingsInNewMode) {
    e.clickCategory(0);
    EXPECT_EQ(e.text, "0706 租赁业 {}");
    e.addItem(0);
    EXPECT_EQ(e.text, "0706 租赁业  {01 物业管理费}");  // two blanks before the brace
    EXPECT_FALSE(e.groupingsEnabled);
    e.addItem(1);  // 04 停车费 is now second
    EXPECT_EQ(e.text, "0706 租赁业  {01 物业管理费,04 停车费}");
    e.clickCategory(1);  // another category keeps the items
    EXPECT_EQ(e.text, "0799 其他服务业 {01 物业管理费,04 停车费}");
    EXPECT_EQ(e.store(), "");
    EXPECT_EQ(e.groupings, QStringList{"0799 其他服务业 {01 物业管理费,04 停车费}"});
    EXPECT_EQ(e.groupingCategory, QList<int>{1});
    EXPECT_EQ(e.itemsLeft, QStringList{"02 水费"});
    EXPECT_EQ(e.modeCaption(), "新类别");
    const InvoiceGroupingText parsed = InvoiceGroupingText::Parse(e.groupings[0]);
    EXPECT_EQ(parsed.codes(), (QStringList{"01", "04"}));
}

TEST_F(GroupingEditor, UndoDeleteAndUnstoredItemsGoBack) {
    e.clickCategory(0);
    e.toggleMode();  // 撤销 with no item: nothing moves
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.itemsLeft.size(), 3);
    e.toggleMode();  // 新类别
    e.clickCategory(0);
    for (int i = 0; i < 3; ++i) e.addItem(0);
    ASSERT_EQ(e.store(), "");
    EXPECT_TRUE(e.itemsLeft.isEmpty());
    e.clickGrouping(0);
    e.remove();
    EXPECT_EQ(e.itemsLeft, (QStringList{"01 物业管理费", "02 水费", "04 停车费"}));
    EXPECT_TRUE(e.groupings.isEmpty());

    // Edit mode: an item added to a stored grouping and not stored goes back on a category click.
    e.toggleMode();
    e.clickCategory(0);
    e.addItem(0);
    ASSERT_EQ(e.store(), "");
    e.addItem(0);  // 02 水费 added, not stored
    e.clickCategory(1);
    EXPECT_TRUE(e.itemsLeft.contains("02 水费"));
    EXPECT_EQ(e.text, "");
    // 确定 with nothing chosen is refused.
    EXPECT_EQ(e.store(), "请选择要修改的开票类别");
}
