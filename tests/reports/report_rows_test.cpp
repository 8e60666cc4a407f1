#include "reports/frame/report_data.h"
#include "reports/frame/report_frame.h"
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Every cell reads back the text it was given, whatever form it has; amounts, counts and
// rates are kept as numbers only where their text is the one the number writes.
TEST(ReportRows, CellsReadBackTheirTextsAndKeepNumbersAsNumbers) {
    using K = ReportRows::Kind;
    struct Case {
        QString text;
        K kind;
        qint64 number;
    };
    const Case cases[] = {
        {"1234567.89", K::Amount, 123456789}, {"-0.05", K::Amount, -5},     {"0.00", K::Amount, 0},
        {"12", K::Count, 12},                 {"-3", K::Count, -3},         {"0", K::Count, 0},
        {"33.33%", K::Rate, 3333},            {"-1.50%", K::Rate, -150},    {"", K::Empty, 0},
        {"-0.00", K::Text, 0},                {"-0", K::Text, 0},           {"007", K::Text, 0},
        {"01.50", K::Text, 0},                {"1.5", K::Text, 0},          {"1.505", K::Text, 0},
        {".50", K::Text, 0},                  {"12%", K::Text, 0},          {" 12", K::Text, 0},
        {"12 ", K::Text, 0},                  {"1e5", K::Text, 0},          {"+5", K::Text, 0},
        {"-", K::Text, 0},                    {"%", K::Text, 0},            {"12.5.0", K::Text, 0},
        {"1234567890123456", K::Text, 0},     {"99999999999999999999.00", K::Text, 0},
        {"=SUM(A1:A2)", K::Text, 0},          {"物业管理费", K::Text, 0},   {"101室", K::Text, 0},
        // Numbers beyond 32 bits.
        {"21474836.47", K::Amount, 2147483647}, {"21474836.48", K::Amount, 2147483648LL},
        {"-21474836.49", K::Amount, -2147483649LL}, {"123456789012.34", K::Amount, 12345678901234LL},
        {"3000000000", K::Count, 3000000000LL}, {"-30000000.00%", K::Rate, -3000000000LL},
    };
    ReportTable t;
    t.format = QStringLiteral("^a|>b");
    for (const Case& c : cases) t.add({c.text, QStringLiteral("同一个")});
    ASSERT_EQ(t.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        EXPECT_EQ(t.rows.text(i, 0), cases[i].text);
        EXPECT_EQ(t.rows[i], (QStringList{cases[i].text, QStringLiteral("同一个")}));
        EXPECT_EQ(t.rows.kind(i, 0), cases[i].kind);
        EXPECT_EQ(t.rows.number(i, 0), cases[i].number);
        EXPECT_EQ(t.rows.text(i, 2), QString());  // beyond the row
    }
    // A short row is padded to the header's columns; rows iterate in order.
    t.add({QStringLiteral("x")});
    EXPECT_EQ(t.rows.back(), (QStringList{QStringLiteral("x"), QString()}));
    int n = 0;
    for (const QStringList& r : t.rows) {
        EXPECT_EQ(r.size(), 2);
        ++n;
    }
    EXPECT_EQ(n, int(t.rows.size()));
}

// A large table reads back every cell, whichever block of its storage the cell is in; a copy
// reads the same and grows on its own.
TEST(ReportRows, ALargeTableReadsBackEveryCell) {
    ReportTable t;
    t.format = QStringLiteral("<序|<业户|>金额");
    const auto row = [](int i) {
        return QStringList{QString::number(i + 1), QStringLiteral("户%1").arg(i % 700),
                           QStringLiteral("%1.%2").arg(qint64(i) * 1000003).arg(i % 90 + 10)};
    };
    for (int i = 0; i < 20000; ++i) t.add(row(i));
    ReportTable copy = t;
    copy.add({QStringLiteral("合计")});
    ASSERT_EQ(t.rows.size(), 20000u);
    ASSERT_EQ(copy.rows.size(), 20001u);
    for (int i = 0; i < 20000; i += 1237) {
        EXPECT_EQ(t.rows[size_t(i)], row(i));
        EXPECT_EQ(copy.rows[size_t(i)], row(i));
    }
    EXPECT_EQ(t.rows.back(), row(19999));
    EXPECT_EQ(copy.rows.text(20000, 0), QStringLiteral("合计"));
}

// Cells appended as values are the cells push_back makes of the texts the values write; a
// text is read as push_back reads it, and a text changed after it went in is read anew.
TEST(ReportRows, CellsAppendedAsValuesAreTheCellsOfTheirTexts) {
    ReportRows byText, byValue;
    QString changing = QStringLiteral("甲");
    const QString shared = QStringLiteral("物业管理费");
    const auto row = [&](const QStringList& texts, const std::function<void()>& values) {
        byText.push_back(texts);
        byValue.startRow();
        values();
    };
    row({"1", "0.00", "-0.05", "21474836.48", "12", "物业管理费", "物业管理费", "甲"}, [&] {
        byValue.appendCount(1);
        byValue.appendAmount(0);
        byValue.appendAmount(-5);
        byValue.appendAmount(2147483648LL);
        byValue.appendText(QStringLiteral("12"));  // a text that reads as a count
        byValue.appendText(shared);
        byValue.appendText(shared);
        byValue.appendText(changing);
    });
    changing[0] = u'乙';
    row({"3000000000", "123456789012.34", "", "12", "-0.00", "物业管理费", "007", "乙"}, [&] {
        byValue.appendCount(3000000000LL);
        byValue.appendAmount(12345678901234LL);
        byValue.appendText({});
        byValue.appendText(QStringLiteral("12"));
        byValue.appendText(QStringLiteral("-0.00"));
        byValue.appendText(shared);
        byValue.appendText(QStringLiteral("007"));
        byValue.appendText(changing);
    });
    ASSERT_EQ(byValue.size(), byText.size());
    for (size_t r = 0; r < byText.size(); ++r) {
        EXPECT_EQ(byValue[r], byText[r]);
        for (int c = 0; c < byText.columnCount(r); ++c) {
            SCOPED_TRACE(byText.text(r, c).toStdString());
            EXPECT_EQ(byValue.kind(r, c), byText.kind(r, c));
            EXPECT_EQ(byValue.number(r, c), byText.number(r, c));
        }
    }
    EXPECT_EQ(byValue.text(1, 7), QStringLiteral("乙"));
}

namespace {
struct ReceiptRow {
    QString book, number, payer;
    qint64 order = 0;
    int id = 0;  // the row's place as given
};
}  // namespace

// Rows come ordered from the database, then the payments without receipt: the list is the
// order of the texts' characters whichever order came in, and rows equal in every key keep
// the order they came in.
TEST(ReceiptOrder, RowsReadInOrderAreMergedAndRowsInAnotherOrderSorted) {
    struct Case {
        const char* name;
        std::vector<ReceiptRow> rows;
        std::vector<int> listed;
    };
    // U+FF01 comes before U+20000 in the database's byte order, after it in the order of the
    // texts' characters (UTF-16).
    const QString fullWidth = QStringLiteral("！"), extension = QString::fromUcs4(U"\U00020000");
    const Case cases[] = {
        {"already in order", {{"B1", "001", "甲", 1, 0}, {"B1", "001", "甲", 2, 1}, {"B1", "002", "乙", 3, 2}}, {0, 1, 2}},
        {"payments without receipt after the receipts",
         {{"", "00001", "张三", 5, 0}, {"B1", "001", "甲", 1, 1}, {"", "不记录票据信息", "李四", 0, 2},
          {"", "00001", "张三", 5, 3}, {"", "不记录票据信息", "周杰", 0, 4}},
         {0, 3, 4, 2, 1}},
        {"the database's byte order",
         {{"B1", "001", fullWidth, 1, 0}, {"B1", "001", extension, 2, 1}, {"B2", "001", "甲", 3, 2}},
         {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<ReceiptRow> in(c.rows.begin(), c.rows.end());
        std::vector<int> listed;
        for (const ReceiptRow& r : SortedByReceipt<std::deque<ReceiptRow>, std::deque<ReceiptRow>>(in)) listed.push_back(r.id);
        EXPECT_EQ(listed, c.listed);
        std::vector<ReceiptRow> again = c.rows;
        listed.clear();
        for (const ReceiptRow& r : SortedByReceipt(again)) listed.push_back(r.id);
        EXPECT_EQ(listed, c.listed);
    }
}
