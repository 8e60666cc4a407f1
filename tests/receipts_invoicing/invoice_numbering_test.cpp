/*
 * Exercises the numbering rule of a management office, a prefix plus a running counter stored in
 * 设置管理处, against a real database. Each fixture test seeds offices through addOffice, acts through
 * the save, read or take functions, and then reads the row back through stored, so a correct
 * return value with a wrong stored row still fails. The last two tests run a second connection on
 * its own thread, because the rules they check, no shared number and no shared prefix, depend on
 * how two sessions wait for each other.
 */
#include "invoicing/invoice_numbering.h"
#include "support/db_fixture.h"
#include <chrono>
#include <thread>
#include <vector>

namespace {

class InvoiceNumberingTest : public DbTest {
protected:
    // Leaving out prefix or next stores NULL, which is how the tests describe an office whose
    // numbering was never set.
    void addOffice(const QString& code, const QVariant& prefix = {}, const QVariant& next = {})
    {
        db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 编号字, 起始编号) VALUES (?, ?, ?, ?)",
                  {code, "管理处" + code, prefix, next});
    }
    QVariantList stored(const QString& code)
    {
        QSqlQuery q = db().exec("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?", {code});
        // Moves to the single row of the code. The office must exist, as the result of next() is
        // not checked here.
        q.next();
        return {q.value(0), q.value(1)};
    }
};

TEST(InvoiceNumberText, PrefixThenAtLeastEightDigits)
{
    // The counter is padded to eight digits but never cut: 345 after prefix 12 gives 12 +
    // 00000345, while the nine digits of 123456789 follow prefix 7 unchanged.
    EXPECT_EQ(InvoiceExportNumber(888, 1), "88800000001");
    EXPECT_EQ(InvoiceExportNumber(12, 345), "1200000345");
    EXPECT_EQ(InvoiceExportNumber(7, 12345678), "712345678");
    EXPECT_EQ(InvoiceExportNumber(7, 123456789), "7123456789");
    EXPECT_EQ(InvoiceNumberPreview("888", "1"), "【说明】导出文件的编号将从88800000001开始");
    EXPECT_EQ(InvoiceNumberPreview("1", "100000000"), "【说明】导出文件的编号将从1100000000开始");
    EXPECT_EQ(InvoiceNumberPreview("", ""), "【说明】导出文件的编号将从开始");
}

TEST_F(InvoiceNumberingTest, PanelOpensWithDefaultsWhereNothingIsSet)
{
    addOffice("01");
    addOffice("02", 15, 42);
    // Office 01 holds NULLs and reads back as the defaults 888 and 1, while office 02 keeps its
    // stored 15 and 42.
    EXPECT_EQ(InvoiceNumberingTexts(ReadInvoiceNumbering(db(), "01")), std::make_pair(QString("888"), QString("1")));
    EXPECT_EQ(InvoiceNumberingTexts(ReadInvoiceNumbering(db(), "02")), std::make_pair(QString("15"), QString("42")));
}

TEST_F(InvoiceNumberingTest, SaveChecksEmptyTakenPrefixAndGoingBack)
{
    addOffice("01", 12, 100);
    addOffice("02", 34, 5);

    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "", "5"), "编号字和起始编号不能为空");
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "012", "5"), "编号字和起始编号只能是数字，且第一位不能为0");
    // Four digits are refused with the same message as a leading zero.
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "1234", "5"), "编号字和起始编号只能是数字，且第一位不能为0");
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "34", "500"), "[34]已经被其他项目使用，请设置另外的编号字");
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "12", "99"), "起始编号必须大于等于100");
    // None of the five refused saves above may have touched the row.
    EXPECT_EQ(stored("01"), (QVariantList{12, 100}));

    // The limit is inclusive: with the same prefix, the stored counter 100 may be saved again, but
    // 99 may not.
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "12", "100"), "");
    EXPECT_EQ(stored("01"), (QVariantList{12, 100}));
    // A new prefix takes any next number.
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "13", "1"), "");
    EXPECT_EQ(stored("01"), (QVariantList{13, 1}));
    EXPECT_EQ(SaveInvoiceNumbering(db(), "09", "99", "1"), "管理处[09]不存在，编号规则未保存");
    // The counter is a 32-bit column: a value it cannot hold (with the next) is refused.
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "13", "2147483647"), "起始编号不能大于2147483646");
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "13", "999999999999999"), "起始编号不能大于2147483646");
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "13", "2147483646"), "");
    // The take hands out 2147483646 and moves the counter to 2147483647, the last value the column
    // holds.
    ASSERT_TRUE(TakeInvoiceExportNumber(db(), "01"));
    EXPECT_FALSE(TakeInvoiceExportNumber(db(), "01"));  // used up: nothing wraps
}

TEST_F(InvoiceNumberingTest, TakingANumberMovesTheCounterAtOnce)
{
    addOffice("01", 7, 12345678);
    addOffice("02");   // no rule yet
    addOffice("03", 5);   // prefix without a counter starts at 1

    auto first = TakeInvoiceExportNumber(db(), "01");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "712345678");
    EXPECT_EQ(TakeInvoiceExportNumber(db(), "01")->text(), "712345679");
    // Two takes from 12345678 leave 12345680, so the column holds the next number to give out, not
    // the last one given.
    EXPECT_EQ(stored("01"), (QVariantList{7, 12345680}));

    EXPECT_FALSE(TakeInvoiceExportNumber(db(), "02"));
    // A refused take must not start a counter as a side effect.
    EXPECT_TRUE(stored("02")[1].isNull());
    EXPECT_EQ(TakeInvoiceExportNumber(db(), "03")->text(), "500000001");
}

TEST_F(InvoiceNumberingTest, TwoWorkstationsNeverTakeTheSameNumber)
{
    addOffice("01", 3, 1);
    // Each workstation runs on its own thread with its own connection.
    const ConnectionSpec spec = db().spec();
    std::vector<QStringList> taken(2);
    std::vector<QString> errors(2);
    // Each worker writes to its own slot of taken and errors, so no lock is needed. DbError is
    // caught inside the thread because an exception leaving a std::thread ends the whole program.
    auto work = [&](int w) {
        try {
            auto conn = Db::Open(spec, QStringLiteral("invoice_numbering_ws%1").arg(w));
            for (int i = 0; i < 25; ++i)
                taken[static_cast<size_t>(w)] << TakeInvoiceExportNumber(*conn, "01")->text();
        } catch (const DbError& e) {
            errors[static_cast<size_t>(w)] = e.text();
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    QStringList all = taken[0] + taken[1];
    all.sort();
    QStringList expected;
    // Two times 25 takes must give exactly 1 to 50, without a gap or a repeat. The numbers all
    // have nine digits, so the text sort above equals numeric order.
    for (int n = 1; n <= 50; ++n)
        expected << InvoiceExportNumber(3, n);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(stored("01")[1].toLongLong(), 51);
}

TEST_F(InvoiceNumberingTest, TwoWorkstationsCannotSetOnePrefixForTwoOffices)
{
    addOffice("01");
    addOffice("02");
    const ConnectionSpec spec = db().spec();
    // A value no save returns, so a thread that never reached its save cannot pass.
    QString secondAnswer = "not run";
    Transaction first(db());
    EXPECT_EQ(SaveInvoiceNumbering(db(), "01", "5", "1"), "");
    // The second workstation sets the same prefix for office 02 while the
    // first one's save is not yet committed.
    std::thread second([&] {
        try {
            auto conn = Db::Open(spec, QStringLiteral("invoice_numbering_prefix_ws"));
            secondAnswer = SaveInvoiceNumbering(*conn, "02", "5", "1");
        } catch (const DbError& e) {
            secondAnswer = e.text();
        }
    });
    // Gives the second save time to start while prefix 5 is still uncommitted. It has to wait for
    // the commit and then find the prefix taken; had it gone ahead on what it could see, both
    // offices would hold 5.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.commit();
    second.join();
    EXPECT_EQ(secondAnswer, "[5]已经被其他项目使用，请设置另外的编号字");
    EXPECT_TRUE(stored("02")[0].isNull());
    EXPECT_EQ(stored("01")[0].toLongLong(), 5);
}

} // namespace
