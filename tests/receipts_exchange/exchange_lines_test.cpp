#include "exchange/receipt_exchange.h"
#include "invoicing/invoice_settings_files.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
StoredReceiptLine ExLine(const QString& item, const QString& price, const QString& amount, const QString& code,
                         const QString& summary = QStringLiteral("202612"), double quantity = 1) {
    StoredReceiptLine l;
    l.项目 = item;
    l.摘要 = summary;
    l.数量 = quantity;
    l.单价 = Money::Parse(price);
    l.金额 = Money::Parse(amount);
    l.收费项目代号 = code;
    return l;
}

std::vector<ItemTaxSetting> ExSettings() {
    ItemTaxSetting a;
    a.DH = "01";
    a.XM = "物业管理费";
    a.税率 = Money::Yuan(6);
    a.应税科目 = "22210101";
    a.SKDH = "3040801";
    a.SKXM = "物业服务";
    ItemTaxSetting b = a;
    b.DH = "02";
    b.XM = "水费";
    b.税率 = Money::Yuan(3);
    b.SKXM = "自来水";
    ItemTaxSetting none;
    none.DH = "05";
    none.XM = "停车费";
    return {a, b, none};
}

FoundReceipt ExFound(qint64 id, const QString& payer, const QString& date, const QString& method = QStringLiteral("现金")) {
    FoundReceipt r;
    r.id = id;
    r.book = "NB01";
    r.number = QStringLiteral("%1").arg(id, 8, 10, QChar(u'0'));
    r.payer = payer;
    r.issueDate = date;
    r.method = method;
    r.taxNo = payer + "税号";
    return r;
}
}  // namespace

// Like lines (same 项目, same unit price to two decimals) merge; the tax is worked out anew on
// the merged amount at the item's current rate.
TEST(ExchangeLines, GatherMergesLikeLines) {
    std::vector<ExchangeInvoiceLine> lines;
    GatherExchangeLines(lines, {ExLine("物业管理费", "1.234", "100.00", "01", "202611"), ExLine("水费", "2", "20", "02")},
                        ExSettings());
    GatherExchangeLines(lines, {ExLine("物业管理费", "1.2349", "50.50", "01", "202612"),
                                ExLine("物业管理费", "2.00", "30", "01"),   // another price: a line of its own
                                ExLine("物業管理費", "1.23", "1", "01")},    // another 项目 text: too
                        ExSettings());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].摘要, "202611 202612");
    EXPECT_EQ(lines[0].quantityText(), "2");
    EXPECT_EQ(PlainNumber(lines[0].金额), "150.5");
    EXPECT_EQ(lines[0].税额.toString(), "8.52");  // 150.50 x 0.06 / 1.06
    EXPECT_EQ(lines[0].SKXM, "物业服务");
    EXPECT_EQ(RateText(lines[1].rate), "0.03");
    EXPECT_EQ(lines[1].税额.toString(), "0.58");
    EXPECT_EQ(lines[2].单价.toString(), "2.00");
    EXPECT_TRUE(ExchangeSettingsProblem(lines).isEmpty());
}

// Every line needs its goods code, goods name and taxable account, not only the last one.
TEST(ExchangeLines, SettingsProblemNamesTheFirstLineWithout) {
    std::vector<ExchangeInvoiceLine> lines;
    GatherExchangeLines(lines, {ExLine("停车费", "10", "10", "05"), ExLine("物业管理费", "1", "1", "01")}, ExSettings());
    EXPECT_EQ(ExchangeSettingsProblem(lines), "未设置停车费05对应增值税税率或对应开票项目等信息，暂时不能换票");
    // An item the office has no settings for at all does not borrow another item's goods code.
    std::vector<ExchangeInvoiceLine> unknown;
    GatherExchangeLines(unknown, {ExLine("物业管理费", "1", "1", "01"), ExLine("杂费", "1", "1", "99")}, ExSettings());
    EXPECT_EQ(unknown[1].SKDH, "");
    EXPECT_EQ(unknown[1].税额.toString(), "0.00");
}

// A red-letter invoice negates the lines as issued: rate and tax kept, quantity kept (1 when
// there was none), never worked out again at today's rate.
TEST(ExchangeLines, NegatedLinesAsIssued) {
    StoredReceiptLine old = ExLine("物业管理费", "106", "106.00", "01");
    old.税率 = 0.05;
    old.税额 = Money::FromCents(505);
    StoredReceiptLine bare;
    bare.项目 = "水费";
    bare.收费项目代号 = "02";
    const std::vector<ExchangeInvoiceLine> neg = NegatedLines({old, bare}, ExSettings());
    ASSERT_EQ(neg.size(), 2u);
    EXPECT_EQ(neg[0].金额.toString(), "-106.00");
    EXPECT_EQ(neg[0].单价.toString(), "-106.00");
    EXPECT_EQ(RateText(neg[0].rate), "0.05");
    EXPECT_EQ(neg[0].税额.toString(), "-5.05");
    EXPECT_EQ(neg[0].quantityText(), "1");
    EXPECT_EQ(neg[0].SKDH, "3040801");
    EXPECT_EQ(neg[1].quantityText(), "1");
    EXPECT_EQ(neg[1].金额.toString(), "0.00");
    const LinesResult r = ExchangeLinesResult(neg);
    EXPECT_EQ(r.total.toString(), "-106.00");
    EXPECT_EQ(r.tax.toString(), "-5.05");
}

// The new invoice's payer, payment method and red-letter marks as receipts come and go.
TEST(ExchangeLines, CollectionAddAndRemove) {
    const auto settings = ExSettings();
    ExchangeCollection c;
    c.add(ExFound(1, "张三", "2026-12-05"), 0, false, {ExLine("物业管理费", "100", "200", "01")}, settings, "202612", false);
    EXPECT_EQ(c.header.payer, "张三");
    EXPECT_EQ(c.header.taxNo, "张三税号");
    EXPECT_EQ(c.header.method, "现金");
    EXPECT_FALSE(c.entries[0].redLetter);  // not a tax invoice
    EXPECT_EQ(c.refusal(ExFound(2, "张三", "2026-12-06", "转账")), "收款方式不一致，请核对");
    EXPECT_TRUE(c.asksPayer(ExFound(3, "李四", "2026-12-06")));
    c.add(ExFound(3, "李四", "2026-11-20"), 1, true, {ExLine("物业管理费", "100", "100", "01")}, settings, "202612", false);
    EXPECT_EQ(c.header.payer, "张三");  // No to the payer question
    EXPECT_TRUE(c.entries[1].redLetter);  // a tax invoice of an earlier month
    c.add(ExFound(4, "王┃五", "2026-12-01"), 1, true, {ExLine("水费", "10", "10", "02")}, settings, "202612", true);
    EXPECT_EQ(c.header.payer, "王┃五");  // kept as typed
    EXPECT_FALSE(c.entries[2].redLetter);  // this month's
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(PlainNumber(c.lines[0].金额), "300");
    EXPECT_EQ(c.total().toString(), "310.00");

    c.setRedLetter(1, false);
    EXPECT_FALSE(c.entries[1].redLetter);
    EXPECT_EQ(c.remove(0, settings).id, 1);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(PlainNumber(c.lines[0].金额), "100");
    EXPECT_EQ(c.header.payer, "王┃五");
    c.remove(0, settings);
    c.remove(0, settings);
    EXPECT_TRUE(c.lines.empty());
    EXPECT_EQ(c.header.payer, "");
    EXPECT_EQ(c.header.taxNo, "王┃五税号");  // the other fields stay
    c.add(ExFound(1, "张三", "2026-12-05"), 0, false, {ExLine("物业管理费", "1", "1", "01")}, settings, "202612", false);
    EXPECT_EQ(c.removeAll().size(), 1u);
    EXPECT_EQ(c.header.taxNo, "");
}


// What the screen asks before adding a receipt, taking a red-letter number and committing.
TEST(ExchangeLines, AddAndNumberChecks) {
    const auto settings = ExSettings();
    ExchangeCollection c;
    const FoundReceipt first = ExFound(1, "张三", "2026-11-05");
    EXPECT_EQ(c.addRefusal(first, false, true), "请确定税率标准设置");
    EXPECT_EQ(c.addRefusal(first, true, false), "请确定票据类型");
    EXPECT_EQ(c.addRefusal(first, true, true), "");
    c.add(first, 1, true, {ExLine("物业管理费", "100", "100", "01")}, settings, "202612", false);
    EXPECT_EQ(c.addRefusal(ExFound(2, "张三", "2026-11-06", "转账"), true, true), "收款方式不一致，请核对");
    c.add(ExFound(2, "张三", "2026-11-06"), 1, true, {ExLine("水费", "10", "10", "02")}, settings, "202612", false);

    // A red-letter number is taken once per book.
    c.entries[0].negBook = c.entries[1].negBook = "HB01";
    c.entries[0].negNumber = "00000007";
    EXPECT_EQ(c.negativeNumberRefusal(1, "00000007"), "HB01 票据编号：00000007已经选择，不能重复选择");
    EXPECT_EQ(c.negativeNumberRefusal(0, "00000007"), "");  // its own number again
    EXPECT_EQ(c.negativeNumberRefusal(1, "00000008"), "");
    c.entries[1].negBook = "HB02";
    EXPECT_EQ(c.negativeNumberRefusal(1, "00000007"), "");  // another book

    // Without printing, the new number is typed unless a generated layout numbers itself.
    ExchangeType invoice{"01 增值税发票", ExchangeTypeClass::Invoice, "01", "增值税发票"};
    ExchangeType generated{"收据格式", ExchangeTypeClass::GeneratedLayout, "SJ", "收据格式"};
    EXPECT_EQ(NewInvoiceNumberRefusal(true, &invoice, "  "), "请输入新发票的编号");
    EXPECT_EQ(NewInvoiceNumberRefusal(true, nullptr, ""), "请输入新发票的编号");
    EXPECT_EQ(NewInvoiceNumberRefusal(true, &invoice, "00001234"), "");
    EXPECT_EQ(NewInvoiceNumberRefusal(true, &generated, ""), "");
    EXPECT_EQ(NewInvoiceNumberRefusal(false, &invoice, ""), "");
}
