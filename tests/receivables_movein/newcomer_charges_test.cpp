/*
 * Follows the first payments of new households from the lists through saving to the reports. The
 * load functions return rows with the payment date both as shown and as read; SaveNewcomerPayments
 * takes the latter back and refuses the whole batch if a stored date has changed since.
 * LoadNewcomerReport groups and totals by office or by item, and PrintNewcomerReport puts the
 * result on paper. Expected totals are taken from SQL sums over the same tables.
 */
#include "newcomer_fixture.h"
#include "receivables/newcomer_charges.h"
#include "common/ui_services.h"

namespace {
// An empty field still leaves its place between two bars, so a missing date shows up as || and
// cannot be confused with a shifted field.
QStringList Shown(const QList<NewcomerRow>& rows) {
    QStringList out;
    for (const NewcomerRow& r : rows)
        out << r.address + u'|' + r.name + u'|' + r.nature + u'|' + r.moveIn + u'|' + r.paidOn + u'|' + r.amount;
    return out;
}
}  // namespace

TEST_F(NewcomerTest, ListsTakeTheOfficeByItsWholeCodeAndTheRangeWithItsLastDay) {
    // Unpaid: current households with an amount, in address order (8号 has no lane).
    EXPECT_EQ(Shown(LoadUnpaidNewcomers(db(), "01")),
              QStringList({"长江路8号101室|张三|01 住宅|2024-01-05||3000.00", "长江路100弄5号9室|王五|01 住宅|2024-03-01||800.00"}));
    EXPECT_EQ(Shown(LoadUnpaidNewcomers(db(), "011")), QStringList({"黄河路1号1室|孙七|01 住宅|||900.00"}));
    // 0 is the beginning of both 01 and 011, so a match by prefix would return households here.
    EXPECT_TRUE(LoadUnpaidNewcomers(db(), "0").isEmpty());
    // Paid on the last day of the range, in the afternoon.
    const QList<NewcomerRow> paid = LoadPaidNewcomers(db(), "01", QDate(2024, 3, 1), QDate(2024, 3, 10));
    EXPECT_EQ(Shown(paid), QStringList({"长江路100弄5号201室|李四|01 住宅||2024/03/10|1500.00"}));
    // The list shows the day alone, while paidAsRead keeps the stored text with its time. The save
    // compares against that text, so the shown form cannot be passed in its place.
    EXPECT_EQ(paid[0].paidAsRead, "2024-03-10 14:00:00");
    // A range whose end lies before its start gives an empty list, not an error.
    EXPECT_TRUE(LoadPaidNewcomers(db(), "01", QDate(2024, 3, 11), QDate(2024, 3, 1)).isEmpty());
    // An address without 号 is empty, and still listed.
    db().exec("UPDATE 楼表 SET 号 = NULL WHERE 路 = '长江路' AND 弄 = '100'");
    EXPECT_EQ(LoadUnpaidNewcomers(db(), "01").size(), 2);
    EXPECT_EQ(LoadUnpaidNewcomers(db(), "01")[1].address, "");
}

TEST_F(NewcomerTest, DatesAreSavedTogetherOrNotAtAll) {
    const struct {
        const char *typed, *stored;
        bool ok;
    } dates[] = {{"2024/03/15", "2024-03-15", true}, {"2024-3-5", "2024-03-05", true}, {"", "", true},
                 {"2024/02/30", "", false},          {"abc", "", false},            {"1600/01/01", "", false}};
    for (const auto& d : dates) {
        // No result means refused, whereas an empty text is accepted and stands for clearing the
        // date. 1600/01/01 is a real day and is refused all the same, so more than the calendar is
        // checked.
        const std::optional<QString> t = NewcomerDateText(d.typed);
        EXPECT_EQ(bool(t), d.ok) << d.typed;
        if (t) EXPECT_EQ(*t, d.stored);
    }
    const QList<NewcomerRow> rows = LoadUnpaidNewcomers(db(), "01");
    // Another workstation records 王五's payment first: nothing of this save is written.
    auto other = openSecond();
    // This comes after `rows` was loaded, so rows[1].paidAsRead is still empty while the table
    // already holds 2024-03-14.
    SaveNewcomerPayments(*other, {{wang, "王五", "", "2024/03/14"}}, "1005", "2024-03-14");
    // Caught by hand because the message matters too: it has to name the household in conflict,
    // which EXPECT_THROW could not check.
    try {
        SaveNewcomerPayments(db(), {{zh, "张三", rows[0].paidAsRead, "2024/03/15"}, {wang, "王五", rows[1].paidAsRead, "2024/03/15"}},
                             "1002", "2024-03-15");
        FAIL() << "saved over another workstation's date";
    } catch (const ConcurrencyError& e) {
        EXPECT_TRUE(e.text().contains("王五"));
    }
    // The first entry of the batch was still up to date, so its date would have been stored if
    // entries were saved one by one.
    EXPECT_TRUE(db().scalar("SELECT ZH_skrq FROM 业主表 WHERE ZH_ID = ?", {zh}).isNull());
    EXPECT_EQ(db().scalar("SELECT ZH_skrq FROM 业主表 WHERE ZH_ID = ?", {wang}).toString(), "2024-03-14");
    // Saved with the operator and today's date; a cleared date is Null again.
    EXPECT_EQ(SaveNewcomerPayments(db(), {{zh, "张三", "", "2024/03/15"}, {li, "李四", "2024-03-10 14:00:00", ""}}, "1002",
                                   "2024-03-15"),
              2);
    EXPECT_EQ(db().scalar("SELECT ZH_skrq || '|' || CZY_ID || '|' || updatedate || '|' || interacted FROM 业主表 WHERE ZH_ID = ?",
                          {zh})
                  .toString(),
              "2024-03-15|1002|2024-03-15|0");
    EXPECT_TRUE(db().scalar("SELECT ZH_skrq FROM 业主表 WHERE ZH_ID = ?", {li}).isNull());
}

TEST_F(NewcomerTest, ReportsGroupTheOfficesTheUserMaySeeAndTotalAsTheTablesDo) {
    const QList<OfficeEntry> mine = LoadOffices(db(), {OfficeFilter::Kind::Residential, true});
    ASSERT_EQ(mine.size(), 2);  // 01 and 011; 03 is another department's
    // Adds up the amounts without the report's code. The result is text with two decimals, the
    // form in which the report gives its total.
    const auto sum = [&](const QString& where) {
        return Money::FromVariant(db().scalar("SELECT SUM(H.ZH_yszf) FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID "
                                              "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 IN ('01', '011') AND H.ZH_yszf IS NOT NULL AND "
                                              + where))
            .toString(2);
    };
    NewcomerReport charged = LoadNewcomerReport(db(), {NewcomerReportKind::Charged, mine, {}, false, {}, {}});
    EXPECT_EQ(charged.total, sum("H.开始收费日期 IS NOT NULL"));
    EXPECT_EQ(charged.total, "5900.00");  // 张三, 李四, 钱九, 孙七
    EXPECT_EQ(charged.households, 4);
    EXPECT_EQ(charged.rows.first()[1], "管理处：01 东城管理处");
    // Row 0 is the office heading and rows 1 to 3 are its households, so the subtotal is row 4.
    // Its 5000.00 and the 900.00 of office 011 make the 5900.00 above.
    EXPECT_EQ(charged.rows[4], QStringList({"", "小计（3户）", "", "", "", "", "5000.00", ""}));
    EXPECT_EQ(charged.rows.last()[1], "合计（4户）");
    // By date: the range includes its last day.
    NewcomerReport owing =
        LoadNewcomerReport(db(), {NewcomerReportKind::Owing, mine, "01 东城管理处", true, QDate(2024, 3, 1), QDate(2024, 3, 1)});
    EXPECT_EQ(owing.total, "800.00");
    EXPECT_EQ(owing.rows[1][2], "王五");
    NewcomerReport items = LoadNewcomerReport(db(), {NewcomerReportKind::ByItem, {mine[0]}, "01 东城管理处", true,
                                                     QDate(2024, 2, 1), QDate(2024, 2, 1)});
    // The two households are named by id because they are the ones whose 开始收费日期 falls on the
    // single day asked for.
    EXPECT_EQ(items.total, Money::FromVariant(db().scalar("SELECT SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID "
                                                          "WHERE W.ZF_xm IS NOT NULL AND H.ZH_ID IN (?, ?)",
                                                          {zh, li}))
                               .toString(2));
    EXPECT_EQ(items.rows[1], QStringList({"1", "清洁费", "1", "1000.00"}));
    // The third column counts households, the fourth adds their amounts: two households paid
    // 3500.00 together.
    EXPECT_EQ(items.rows[2], QStringList({"2", "维修基金", "2", "3500.00"}));
    EXPECT_EQ(items.subtitle, "管理处：01 东城管理处    开始收费日期：2024-02-01 - 2024-02-01");

    RunPrintJob(charged.title, [&](QPrinter& p) { PrintNewcomerReport(p, charged); });
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    for (const char* word : {"新进户收费汇总", "长江路8号101室", "黄河路1号1室", "合计（4户）", "5900.00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word;
    // This household belongs to office 03, which LoadOffices left out, so it must not reach the
    // paper.
    EXPECT_FALSE(printed.contains("周八"));
}
