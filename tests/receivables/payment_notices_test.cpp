/*
 * Raises receivables in WYZJ, has BuildNotices gather them into payment notices in HBDD, and
 * checks the sums, months and links that result, then the listing, printing data and deletion of
 * notices. The two tables are tied by HBDJHM, which holds on a receivable the HB_ID of its notice.
 * A build takes open rows whose link is still empty, so the order of builds, payments and other
 * updates in a test decides what lands where. Deleting a notice clears the link or, when asked and
 * permitted, removes the receivable as well.
 */
#include "common/capitals.h"
#include "common/db.h"
#include "common/session.h"
#include "generation_fixture.h"
#include "receivables/payment_notices.h"
#include <QRegularExpression>
#include <QSqlQuery>

namespace {
// Tenants, blocks and the difference option keep the defaults of NoticeRequest, so a test sets
// only what it is about. The default items leave out 05, which tests use as the item not chosen.
NoticeRequest Notices(const QString& from, const QString& to, const QList<qint64>& payers,
                      const QStringList& items = {"01", "02"}) {
    NoticeRequest r;
    r.fromMonth = from;
    r.toMonth = to;
    r.itemCodes = items;
    r.payers = payers;
    return r;
}

// An empty list gives an empty string, which lets the case table write "no blocks" as "".
QString BlocksText(const QList<MonthBlock>& blocks) {
    QStringList out;
    for (const MonthBlock& b : blocks) out << b.first + u'-' + b.last;
    return out.join(u' ');
}
}

TEST(NoticeBlockMonths, CoverTheRangeInBlocksOfTheLength) {
    // The last block is cut at the end of the range: 202401 to 202405 in twos ends with
    // 202405-202405, and a length of 6 over two months gives one block of two. Blocks run across
    // the year end, so three months from 202311 end in 202401. A reversed range, or a length of
    // zero or less, gives no block at all.
    struct Case {
        const char* from;
        const char* to;
        int length;
        const char* blocks;
    } cases[] = {{"202401", "202405", 2, "202401-202402 202403-202404 202405-202405"},
                 {"202311", "202404", 3, "202311-202401 202402-202404"},
                 {"202401", "202402", 6, "202401-202402"},
                 {"202401", "202403", 1, "202401-202401 202402-202402 202403-202403"},
                 {"202403", "202401", 2, ""},
                 {"202401", "202403", 0, ""},
                 {"202401", "202403", -1, ""}};
    for (const Case& c : cases) EXPECT_EQ(BlocksText(NoticeBlocks(c.from, c.to, c.length)), c.blocks) << c.from << c.length;
}

class NoticeTest : public GenerationTest {
protected:
    // Gives one line per notice with household, first month, dash, last month, amount and item
    // list. A month notice has no last month, so its dash is followed by a blank, as in "h1
    // 202401- 120.50 01,02". Households appear as h1 and h2 because their keys are not fixed
    // values.
    QStringList notices() {
        QStringList out;
        QSqlQuery q = db().exec("SELECT ZH_ID, ZJ_CNY, ZJ_CNY1, JinE, LXTJ FROM HBDD ORDER BY ZH_ID, ZJ_CNY");
        while (q.next())
            out << QStringLiteral("%1 %2-%3 %4 %5")
                       .arg(q.value(0).toLongLong() == house1_ ? "h1" : q.value(0).toLongLong() == house2_ ? "h2" : "other",
                            q.value(1).toString(), q.value(2).toString(), Money::FromVariant(q.value(3)).toString(2),
                            q.value(4).toString());
        return out;
    }
};

TEST_F(NoticeTest, MonthNoticesSumEachHouseholdsOpenReceivables) {
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "02", "202401", "20.5");
    addReceivable(house1_, "01", "202402", "100");
    addReceivable(house1_, "02", "202402", "-100");  // February sums to 0: no notice
    qint64 paid = addReceivable(house1_, "01", "202403", "100");
    // A date in ZJ_SKRQ makes the row a collected one, so the build passes over it.
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-01' WHERE ZJ_ID = ?", {paid});
    addReceivable(house1_, "05", "202403", "300");   // item not chosen
    addReceivable(house2_, "01", "202403", "80");
    addReceivable(house2_, "01", "202403", "9", 41);  // a sub-tenant's row: the owner's notice sums it too
    NoticeBuildResult r = BuildNotices(db(), Notices("202401", "202403", {house1_, house2_}));
    EXPECT_EQ(r.notices, 2);
    // January of h1 is 100 + 20.50, March of h2 is 80 + 9. The item column holds the list that was
    // asked for, not the items found: h2 shows 01,02 with rows of item 01 only.
    EXPECT_EQ(notices(), QStringList({"h1 202401- 120.50 01,02", "h2 202403- 89.00 01,02"}));
    QSqlQuery q = db().exec("SELECT DZ, S_sh, S_CYBH, ZH_Name, DaXie, FWXZ_DH, HB_ID FROM HBDD WHERE ZH_ID = ?", {house1_});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "长江路号");
    EXPECT_EQ(q.value(1).toString(), "101");
    EXPECT_EQ(q.value(2).toString(), "CY101");
    EXPECT_EQ(q.value(3).toString(), "张三");
    EXPECT_EQ(q.value(4).toString(), AmountInChineseCapitals("120.50"));
    EXPECT_EQ(q.value(5).toString(), "01");
    const qint64 id = q.value(6).toLongLong();
    // Only one row was fetched, so the SELECT is still active; finishing it releases what it holds
    // before the build below writes through the same connection.
    q.finish();
    EXPECT_EQ(count("WYZJ WHERE HBDJHM = ?", {id}), 2);
    // Two rows of h1's January and two of h2's March. February's pair stays unlinked because it
    // got no notice, as do the paid row and the one of item 05.
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NOT NULL"), 4);
    EXPECT_EQ(count("WYZJ WHERE ZL_ID = 41 AND HBDJHM IS NOT NULL"), 1);
    // A second build finds nothing left to put on a notice.
    EXPECT_EQ(BuildNotices(db(), Notices("202401", "202403", {house1_, house2_})).notices, 0);
    EXPECT_EQ(count("HBDD"), 2);
}

// Many notices of one run go in together: each takes exactly its own payer's rows, whatever
// notices another run wrote before, and its amount is theirs.
TEST_F(NoticeTest, ManyNoticesEachTakeTheirOwnPayersRows) {
    addReceivable(house1_, "01", "202401", "7");
    BuildNotices(db(), Notices("202401", "202401", {house1_}));  // an earlier run's notice
    QList<qint64> payers;
    for (int i = 0; i < 40; ++i) {
        const qint64 h = addHousehold(addRoom(building_, QStringLiteral("%1").arg(2001 + i)), QStringLiteral("户%1").arg(i));
        addReceivable(h, "01", "202401", QStringLiteral("%1").arg(100 + i));
        // The amounts differ from payer to payer, so a notice that took a neighbour's rows would
        // show a wrong sum: i = 3 gives 103 + 3.25 = 106.25, i = 4 gives 104 + 4.25 = 108.25.
        addReceivable(h, "02", "202401", QStringLiteral("%1.25").arg(i));
        payers.prepend(h);  // the order of the payers does not matter
    }
    EXPECT_EQ(BuildNotices(db(), Notices("202401", "202401", payers)).notices, 40);
    // A run that matched notices to payers by position instead of by household would show up here,
    // since the payers are passed in reverse order of their creation.
    EXPECT_EQ(count("WYZJ w JOIN HBDD h ON h.HB_ID = w.HBDJHM WHERE w.ZH_ID <> h.ZH_ID"), 0);
    EXPECT_EQ(count("HBDD h WHERE h.JinE <> (SELECT SUM(ZJ_JE) FROM WYZJ w WHERE w.HBDJHM = h.HB_ID)"), 0);
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NULL"), 0);
    // Forty from this run and the one written before it.
    EXPECT_EQ(count("HBDD"), 41);
}

TEST_F(NoticeTest, BlockNoticesAndTheDifferenceOption) {
    // Blocks of three from 202311 are 202311-202401 and 202402-202402. The row of -5 marked 差额
    // lies in the first, so the difference run finds nothing for the second and writes one notice.
    for (const char* m : {"202311", "202312", "202401", "202402"}) addReceivable(house1_, "01", m, "50");
    qint64 diff = addReceivable(house1_, "01", "202312", "-5");
    db().exec("UPDATE WYZJ SET ZJ_BZ = '差额' WHERE ZJ_ID = ?", {diff});
    NoticeRequest only = Notices("202311", "202402", {house1_}, {"01"});
    only.differenceOnly = true;
    only.inBlocks = true;
    only.blockLength = 3;
    EXPECT_EQ(BuildNotices(db(), only).notices, 1);
    // A negative sum still makes a notice; it is a sum of zero that makes none.
    EXPECT_EQ(notices(), QStringList({"h1 202311-202401 -5.00 01"}));
    EXPECT_EQ(text("SELECT DaXie FROM HBDD"), AmountInChineseCapitals("-5.00"));
    NoticeRequest all = only;
    all.differenceOnly = false;
    EXPECT_EQ(BuildNotices(db(), all).notices, 2);
    // The -5 is already linked to the first notice and is not taken again, so the first block now
    // sums 3 x 50 = 150 and the second 50.
    EXPECT_EQ(notices(), QStringList({"h1 202311-202401 -5.00 01", "h1 202311-202401 150.00 01", "h1 202402-202402 50.00 01"}));
    all.blockLength = 0;
    // A length of zero is reported by its own flag, so the caller can tell it from a run that
    // found nothing to notice.
    EXPECT_TRUE(BuildNotices(db(), all).badBlockLength);
}

TEST_F(NoticeTest, TenantNoticesTakeOnlyTheSubTenantsRows) {
    addTenant(house1_, 51, "甲公司");
    addReceivable(house1_, "01", "202401", "200", 51);
    addReceivable(house1_, "01", "202401", "100");
    // With tenants set, the payers are sub-tenant keys (ZL_ID), not household keys, so 51 here
    // names 甲公司.
    NoticeRequest r = Notices("202401", "202401", {51});
    r.tenants = true;
    EXPECT_EQ(BuildNotices(db(), r).notices, 1);
    // The notice is filed under the household the sub-tenant belongs to; only the name printed on
    // it is the sub-tenant's.
    EXPECT_EQ(notices(), QStringList({"h1 202401- 200.00 01,02"}));
    EXPECT_EQ(text("SELECT ZH_Name FROM HBDD"), "甲公司");
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NOT NULL AND ZL_ID = 51"), 1);
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NULL AND ZL_ID IS NULL"), 1);
    // A household whose key equals the sub-tenant's gets nothing from the tenant build.
    EXPECT_EQ(count("HBDD WHERE ZH_ID = 51"), 0);
}

TEST_F(NoticeTest, MovedOutHouseholdsGetNoNotice) {
    // The household is asked for by key and owes an open amount, so its state 已退户 is the only
    // thing that keeps it off a notice.
    qint64 gone = addHousehold(room2_, "已搬走", {}, "已退户");
    addReceivable(gone, "01", "202401", "100");
    EXPECT_EQ(BuildNotices(db(), Notices("202401", "202401", {gone})).notices, 0);
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NULL"), 1);
}

TEST_F(NoticeTest, WorkTableListsMatchingNoticesInAddressOrder) {
    // Has to be set before the work table is built, because it goes into the table's suffix
    // without its hyphen: P-01 gives _P01 followed by fourteen digits.
    gPostCode = "P-01";
    addReceivable(house2_, "01", "202401", "80");
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "202312", "100");
    addReceivable(shopHouse_, "01", "202401", "500");
    BuildNotices(db(), Notices("202312", "202401", {house1_, house2_, shopHouse_}));
    // The earlier January row is already linked, so this one gets a second January notice. That
    // notice carries the list 01, not the 01,02 asked for below, and so stays out of the work
    // table.
    addReceivable(house1_, "01", "202401", "7");
    BuildNotices(db(), Notices("202401", "202401", {house1_}, {"01"}));  // another item list
    NoticeWorkRequest w;
    w.fromMonth = "202401";
    w.toMonth = "202401";
    w.itemCodes = {"01", "02"};
    // The nature code is what drops shopHouse_: it is among the payers and has a January notice
    // with the same item list. The December notice falls to the month range.
    w.natureCodes = {"01"};
    w.payers = {house1_, house2_, shopHouse_};
    auto table = BuildNoticeWorkTable(db(), w);
    EXPECT_TRUE(QRegularExpression("^_P01\\d{14}$").match(gTempSuffix).hasMatch()) << gTempSuffix.toStdString();
    EXPECT_EQ(table->name(), "HB_单据" + gTempSuffix);
    QStringList rows;
    QSqlQuery q = db().exec("SELECT DZ, Cny, JinE, Name, CB, FWXZ_XZ, CNY1 FROM " + table->name() + " ORDER BY DZ");
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), Money::FromVariant(q.value(2)).toString(2),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString()}
                    .join(u' ');
    // Each line ends in a blank because CNY1 is empty for a month notice.
    EXPECT_EQ(rows, QStringList({"长江路号101室 202401 100.00 张三 CY101 住宅 ", "长江路号102室 202401 80.00 李四 CY102 住宅 "}));
    auto params = NoticeReportParams(db(), "01");
    // The parameters are read by position, so a shorter list must stop the test before the
    // indexing below. One without a value keeps its place as an empty string, while an unknown
    // office gives an empty list.
    ASSERT_EQ(params.size(), 6);
    EXPECT_EQ(params[0], std::make_pair(QString("GLC"), QString("东城管理处")));
    EXPECT_EQ(params[1].second, "长江路1号");
    EXPECT_EQ(params[3].second, "");
    EXPECT_TRUE(params[5].second.startsWith("打印日期:"));
    EXPECT_TRUE(NoticeReportParams(db(), "99").isEmpty());
}

TEST_F(NoticeTest, SingleDeletionFreesOrDeletesOnlyOpenReceivables) {
    qint64 open = addReceivable(house1_, "01", "202401", "100");
    qint64 paid = addReceivable(house1_, "02", "202401", "20");
    qint64 issued = addReceivable(house1_, "01", "202402", "100");
    // The notices are built while all three rows are open, since a payment date set earlier would
    // keep the paid row off. January's notice then holds open and paid, February's holds issued.
    BuildNotices(db(), Notices("202401", "202402", {house1_}));
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-01' WHERE ZJ_ID = ?", {paid});
    db().exec("UPDATE WYZJ SET 发票号码 = '00000009' WHERE ZJ_ID = ?", {issued});
    db().exec("INSERT INTO 单元抄表信息 (ZH_ID, 单据生成, 单据ID) VALUES (?, 1, ?)", {house1_, open});
    QList<NoticeRow> list = NoticesOfHousehold(db(), house1_);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].month, "202401");
    ASSERT_EQ(ReceivablesOfNotice(db(), list[0].id).size(), 2);

    // Closed January refuses the deletion with receivables, not the freeing.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    // The last argument asks for the receivables to be deleted along with the notice.
    EXPECT_EQ(DeleteNotice(db(), list[0].id, "01", true), NoticeDeleteOutcome::ClosedPeriod);
    EXPECT_EQ(count("HBDD"), 2);
    db().exec("DELETE FROM 封帐");

    EXPECT_EQ(DeleteNotice(db(), list[0].id, "01", true), NoticeDeleteOutcome::Deleted);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {open}), 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM IS NULL", {paid}), 1);  // kept, its link cleared
    // With its receivable gone the reading's mark falls from 1 back to 0, while 单据ID keeps the old
    // key.
    EXPECT_EQ(text("SELECT 单据生成 || '/' || 单据ID FROM 单元抄表信息"), QString("0/%1").arg(open));
    // The pre-issued receivable carries a receipt number: freed, never deleted.
    EXPECT_EQ(DeleteNotice(db(), list[1].id, "01", true), NoticeDeleteOutcome::Deleted);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM IS NULL", {issued}), 1);
    EXPECT_EQ(count("HBDD"), 0);
    // Deleting the same notice again is an outcome of its own, not an exception.
    EXPECT_EQ(DeleteNotice(db(), list[1].id, "01", true), NoticeDeleteOutcome::NotFound);
}

// A row in a bank withholding batch is the bank's: deleting its notice frees it, never deletes
// it, and a reading billed into it stays billed.
TEST_F(NoticeTest, DeletionKeepsAWithheldReceivable) {
    const qint64 withheld = addReceivable(house1_, "01", "202401", "100");
    const qint64 open = addReceivable(house1_, "02", "202401", "20");
    BuildNotices(db(), Notices("202401", "202401", {house1_}));
    // Set after the build, so that the row is already on the notice. The open row beside it shows
    // that this deletion does remove receivables where it may.
    db().exec("UPDATE WYZJ SET 扣缴清单ID = 7 WHERE ZJ_ID = ?", {withheld});
    db().exec("INSERT INTO 单元抄表信息 (ZH_ID, 单据生成, 单据ID) VALUES (?, 1, ?)", {house1_, withheld});
    const QList<NoticeRow> list = NoticesOfHousehold(db(), house1_);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(DeleteNotice(db(), list[0].id, "01", true), NoticeDeleteOutcome::Deleted);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {open}), 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM IS NULL AND 扣缴清单ID = 7", {withheld}), 1);
    // The mark is reset only along with a deleted receivable, and this one was kept.
    EXPECT_EQ(text("SELECT 单据生成 FROM 单元抄表信息"), "1");
}

TEST_F(NoticeTest, BatchDeletionByScopeRefusesAClosedMonthAnywhereInTheRange) {
    for (qint64 h : {house1_, house2_, shopHouse_})
        for (const char* m : {"202401", "202402", "202403"}) addReceivable(h, "01", m, "10");
    BuildNotices(db(), Notices("202401", "202403", {house1_, house2_, shopHouse_}));
    ASSERT_EQ(count("HBDD"), 9);
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    NoticeBatchScope s;
    s.officeCode = "01";
    s.fromMonth = "202401";
    s.toMonth = "202403";
    s.kind = NoticeBatchScope::Kind::Household;
    s.householdId = house1_;
    // One closed month refuses the whole batch, though February and March are open. It does so
    // even with false, where receivables would only be freed.
    EXPECT_EQ(DeleteNoticesInBatch(db(), s, false).outcome, NoticeDeleteOutcome::ClosedPeriod);
    EXPECT_EQ(count("HBDD"), 9);
    // The range still starts in closed January, yet the answer is BadMonths: the form of the
    // months is judged before the closing.
    s.toMonth = "2024";
    EXPECT_EQ(DeleteNoticesInBatch(db(), s, false).outcome, NoticeDeleteOutcome::BadMonths);

    s.fromMonth = "202402";
    s.toMonth = "202403";
    NoticeBatchResult r = DeleteNoticesInBatch(db(), s, false);
    EXPECT_EQ(r.notices, 2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND HBDJHM IS NULL", {house1_}), 2);
    // The kind alone decides which key counts. householdId is still house1_, whose February and
    // March notices are already gone, so the two found here are the shop's.
    s.kind = NoticeBatchScope::Kind::Building;
    s.buildingId = shopBuilding_;
    r = DeleteNoticesInBatch(db(), s, true);
    EXPECT_EQ(r.notices, 2);
    EXPECT_EQ(r.receivablesDeleted, 2);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {shopHouse_}), 1);
    s.kind = NoticeBatchScope::Kind::Office;
    r = DeleteNoticesInBatch(db(), s, false);
    EXPECT_EQ(r.notices, 2);  // house2's February and March
    // Of nine notices three pairs are gone; what remains is January, one for each household,
    // outside the range.
    EXPECT_EQ(count("HBDD"), 3);
    // No receivable may keep the key of a deleted notice, or a later build would pass it over as
    // already noticed.
    EXPECT_EQ(count("WYZJ WHERE HBDJHM IS NOT NULL AND HBDJHM NOT IN (SELECT HB_ID FROM HBDD)"), 0);
}

// Notices an older program stored with spaces around their months are those months to the
// household's list (in month order) and to the batch deletion of a range.
TEST_F(NoticeTest, NoticesOfMonthsStoredWithSpacesAroundAreThoseMonths) {
    for (const char* m : {"202401", "202402", "202403"}) addReceivable(house1_, "01", m, "10");
    BuildNotices(db(), Notices("202401", "202403", {house1_}));
    ASSERT_EQ(count("HBDD WHERE ZH_ID = ?", {house1_}), 3);
    // In plain character order ' 202403' comes before '202401' and below '202402', so both the
    // sorting and the range check have to ignore the blanks.
    db().exec("UPDATE HBDD SET ZJ_CNY = ' 202403' WHERE ZJ_CNY = '202403'");
    db().exec("UPDATE HBDD SET ZJ_CNY = '202402 ' WHERE ZJ_CNY = '202402'");
    QStringList months;
    for (const NoticeRow& n : NoticesOfHousehold(db(), house1_)) months << n.month.trimmed();
    EXPECT_EQ(months, QStringList({"202401", "202402", "202403"}));

    NoticeBatchScope s;
    s.officeCode = "01";
    s.fromMonth = "202402";
    s.toMonth = "202403";
    s.kind = NoticeBatchScope::Kind::Household;
    s.householdId = house1_;
    EXPECT_EQ(DeleteNoticesInBatch(db(), s, false).notices, 2);
    EXPECT_EQ(count("HBDD WHERE ZH_ID = ?", {house1_}), 1);
    // January lies outside the range and keeps both its notice and its link.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND HBDJHM IS NOT NULL", {house1_}), 1);
}

// A notice built after a settlement asks for what the household owes: the rows the settlement
// wrote off are neither summed nor put on the notice.
TEST_F(NoticeTest, ANoticeAfterASettlementLeavesTheWrittenOffRowsOut) {
    addReceivable(house1_, "01", "202401", "40");
    const qint64 writtenOff = addReceivable(house1_, "01", "202402", "100");
    // ZJ_SKRQ stays empty on this row, so a build that looked only for a missing collection date
    // would still take it and ask for 140.
    db().exec("UPDATE WYZJ SET ZJ_JZRQ = '2024-02-10', ZJ_TZRQ = '2024-02-10' WHERE ZJ_ID = ?", {writtenOff});
    EXPECT_EQ(BuildNotices(db(), Notices("202401", "202402", {house1_})).notices, 1);
    EXPECT_EQ(notices(), QStringList({"h1 202401- 40.00 01,02"}));
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND HBDJHM IS NULL", {writtenOff}), 1);
}

// A notice lists its rows in the order of their months: one stored with spaces around it (by an
// older program) where that month stands.
TEST_F(NoticeTest, ANoticesMonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const char* month : {" 202403", "202401  ", "202402"}) addReceivable(house1_, "01", month, "100");
    NoticeRequest r = Notices("202401", "202403", {house1_});
    // One block of three months puts all three rows on a single notice, where their order can be
    // seen.
    r.inBlocks = true;
    r.blockLength = 3;
    BuildNotices(db(), r);
    const QList<NoticeRow> list = NoticesOfHousehold(db(), house1_);
    ASSERT_EQ(list.size(), 1);
    QStringList months;
    for (const NoticeReceivable& n : ReceivablesOfNotice(db(), list[0].id)) months << n.month;
    // The months come back as stored, blanks included; only the ordering ignores them.
    EXPECT_EQ(months, QStringList({"202401  ", "202402", " 202403"}));
}

// A payer's open row whose charge month the upgrade left as no month ("2024-13") is on no
// notice of any month, and the build counts it for the screen's words; a collected one, one of
// an item not chosen or of another payer is not counted.
TEST_F(NoticeTest, AnOpenRowOfNoMonthIsCountedNotNoticed) {
    DropConformTriggers(db());  // as another program wrote it
    addReceivable(house1_, "01", "202401", "100");
    addReceivable(house1_, "01", "2024-13", "27.26");
    const qint64 paid = addReceivable(house1_, "02", "2024-13", "5");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-01' WHERE ZJ_ID = ?", {paid});
    addReceivable(house1_, "05", "2024-13", "7");
    addReceivable(house2_, "01", "2024-13", "9");
    const NoticeBuildResult r = BuildNotices(db(), Notices("202401", "202403", {house1_}));
    EXPECT_EQ(r.notices, 1);
    EXPECT_EQ(r.withoutMonth, 1);
    EXPECT_EQ(notices(), QStringList({"h1 202401- 100.00 01,02"}));
    // The row of house2_ is of item 01, so a build for item 02 alone has nothing to report.
    EXPECT_EQ(BuildNotices(db(), Notices("202401", "202403", {house2_}, {"02"})).withoutMonth, 0);
}
