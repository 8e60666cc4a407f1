/*
 * Exercises the difference search and the run that writes its result, first through the functions
 * and then through the screens. FindDifferences compares, per household and month, the standard in
 * force with the sum of the item's rows; GenerateDifferences writes each gap as a WYZJ row marked
 * 差额, after which the month balances and drops out of the next search. The screen tests follow the
 * same path by calling the click handlers in a user's order: office, households, search, then
 * generate. The clock is fixed at 2024-12-05 wherever rows are written, since the current month
 * decides which rows count as late.
 */
#include "support/test_actor.h"
#include "checks_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "receivables/difference.h"
#include "receivables/adjustment_form.h"
#include "receivables/difference_form.h"
#include "receivables/ledger.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {
// Puts each row on one line as month, standard, raised sum and difference, the amounts with two
// decimals, so that a whole result can be compared in one expectation.
QStringList Differences(const DifferenceResult& r) {
    QStringList out;
    for (const DifferenceRow& d : r.rows)
        out << QStringLiteral("%1 %2 %3 %4").arg(d.month, d.standard.toString(2), d.raised.toString(2), d.difference.toString(2));
    return out;
}
}  // namespace

class DifferenceReceivables : public ChecksTest {};

TEST_F(DifferenceReceivables, ListsMonthsWhereTheRaisedSumDiffersFromTheStandardInForce) {
    const qint64 room = addRoom("101");
    const qint64 h = addHousehold(room, "甲");
    // A month takes the standard with the latest start in or before it: January and February 100,
    // March 60 although 50 also started in March, April still 60.
    addStandard(h, "01", "2024-01-01", "100", {}, 1);
    addStandard(h, "01", "2024-03-01", "50", {}, 1);
    addStandard(h, "01", "2024-03-15", "60", {}, 1);  // decides March
    addStandard(h, "01", "2024-06-01", "100.004");  // within a fen of 100
    addReceivable(h, "01", "202401", "80");                  // 100 - 80
    addReceivable(h, "01", "202402", "100", "2024-02-10");   // equal, collected
    addReceivable(h, "01", "202403", "50");                  // 60 - 50
    addReceivable(h, "01", "202403", "40", {}, 9);           // a sub-tenant's row counts: 60 - 90
    addReceivable(h, "01", "202404", "60");
    addReceivable(h, "01", "202406", "100");
    addReceivable(h, "06", "202405", "10");                  // another item
    // A household without any standard of the item, searched right after.
    const qint64 other = addHousehold(addRoom("102"), "乙");
    addReceivable(other, "01", "202401", "30");

    DifferenceResult r = FindDifferences(db(), {"01", "202401", "202406", {h, other}});
    // Months left out matter as much as those listed. April balances at 60, and June's 100.004
    // rounds to the 100.00 raised. May has a standard of 60 but no row of item 01, which is a
    // missing receivable and not a difference. The second household has a row but no standard to
    // compare it with.
    EXPECT_EQ(Differences(r), QStringList({"202401 100.00 80.00 20.00", "202403 60.00 90.00 -30.00"}));
    EXPECT_EQ(r.rows[0].addressAndName, "建国路88弄101室/甲");
    EXPECT_EQ(r.rows[0].natureCode, "01");
    EXPECT_EQ(r.itemCode, "01");

    // Across a year end four months are searched; a range backwards finds nothing.
    addReceivable(h, "01", "202501", "70");
    // November, December and February have a standard but no row, so of the four months only
    // January is listed.
    EXPECT_EQ(Differences(FindDifferences(db(), {"01", "202411", "202502", {h}})), QStringList({"202501 100.00 70.00 30.00"}));
    EXPECT_TRUE(FindDifferences(db(), {"01", "202405", "202403", {h}}).rows.isEmpty());
}

TEST_F(DifferenceReceivables, WritesEachDifferenceOnceAsALateEntryOfToday) {
    SetFixedClock(QDateTime(QDate(2024, 12, 5), QTime(10, 0)));
    const qint64 h = addHousehold(addRoom("101"), "甲");
    addStandard(h, "01", "2024-01-01", "80");
    addReceivable(h, "01", "202411", "100");
    addReceivable(h, "01", "202412", "70.5");
    const DifferenceResult list = FindDifferences(db(), {"01", "202411", "202412", {h}});
    ASSERT_EQ(list.rows.size(), 2);
    std::unique_ptr<Db> second = openSecond();
    // Read before anything is written, so this list still holds both differences after the first
    // connection has raised them.
    const DifferenceResult stale = FindDifferences(*second, {"01", "202411", "202412", {h}});

    // The result gives the positions in the list of the rows that were written, here both.
    EXPECT_EQ(GenerateDifferences(db(), TestActor(), list), QList<int>({0, 1}));
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额' AND CZY_ID = '1001' AND interacted = 0 AND updatedate = '2024-12-05' "
                    "AND ZL_ID IS NULL AND FWXZ_DH = '01'"),
              2);
    EXPECT_EQ(amount("SELECT ZJ_JE FROM WYZJ WHERE ZJ_BZ = '差额' AND ZJ_CNY = '202411'"), Money::Yuan(-20));
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_BZ = '差额' AND ZJ_CNY = '202411'"), "负贰拾圆整");
    // November lies before the current month, so its row carries today's date in ZJ_BDRQ;
    // December's row leaves it null.
    EXPECT_EQ(text("SELECT ZJ_BDRQ FROM WYZJ WHERE ZJ_BZ = '差额' AND ZJ_CNY = '202411'"), "2024-12-05");
    EXPECT_TRUE(db().scalar("SELECT ZJ_BDRQ FROM WYZJ WHERE ZJ_BZ = '差额' AND ZJ_CNY = '202412'").isNull());
    EXPECT_EQ(amount("SELECT ZJ_JE FROM WYZJ WHERE ZJ_BZ = '差额' AND ZJ_CNY = '202412'"), Money::Parse(u"9.5"));
    const qint64 id = db().scalar("SELECT MAX(ZJ_ID) FROM WYZJ").toLongLong();
    EXPECT_EQ(text("SELECT ZJ_HM FROM WYZJ WHERE ZJ_ID = ?", {id}), ReceivableNumber(id));

    // A rerun and the other workstation's stale list write nothing more.
    EXPECT_TRUE(GenerateDifferences(db(), TestActor(), list).isEmpty());
    EXPECT_TRUE(GenerateDifferences(*second, TestActor(), stale).isEmpty());
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 2);
    // The new rows count towards the raised sum: 100 - 20 and 70.5 + 9.5 both give the standard of
    // 80.
    EXPECT_TRUE(FindDifferences(db(), {"01", "202411", "202412", {h}}).rows.isEmpty());
}

// ---- The screen ------------------------------------------------------------

// No difference goes into a month the office has closed, also the current month (the
// department's closed date only counts for late rows): the run writes nothing.
TEST_F(DifferenceReceivables, NoRowGoesIntoAMonthTheOfficeClosed) {
    SetFixedClock(QDateTime(QDate(2024, 12, 5), QTime(10, 0)));
    const qint64 h = addHousehold(addRoom("101"), "甲");
    addStandard(h, "01", "2024-01-01", "80");
    addReceivable(h, "01", "202412", "70.5");
    DifferenceResult list = FindDifferences(db(), {"01", "202412", "202412", {h}});
    ASSERT_EQ(list.rows.size(), 1);
    // The search is given item, months and households but no office, so the list gets here the
    // office whose month is closed next.
    list.officeCode = "01";
    // The month is closed only after the search, so the lock has to be found at the time of
    // writing, not in the list.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202412')");
    try {
        GenerateDifferences(db(), TestActor(), list);
        // Reaching this line means nothing was thrown. The exception is caught by hand because
        // EXPECT_THROW would check its type but not its reason.
        ADD_FAILURE() << "a difference was raised in a closed month";
    } catch (const ledger::LedgerError& e) {
        EXPECT_EQ(e.reason(), ledger::Refusal::ClosedPeriod);
    }
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 0);
}

// Gives the screen two current households with the same data: October is 20 short of the standard
// of 100 and November balances, so each household ticked adds exactly one line. The third
// household has moved out and must not appear in the tree.
class DifferenceScreen : public ChecksTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the add helpers below write to the database it
        // prepares.
        ChecksTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 12, 5), QTime(10, 0)));
        a_ = addHousehold(addRoom("101"), "甲");
        b_ = addHousehold(addRoom("102"), "乙");
        addHousehold(addRoom("103"), "丙", "迁出");
        for (qint64 h : {a_, b_}) {
            addStandard(h, "01", "2024-01-01", "100");
            addReceivable(h, "01", "202410", "80");
            addReceivable(h, "01", "202411", "100");
        }
    }
    // Fills in the screen up to the point of searching: the first office, the item by its code,
    // and the months 202410 to 202411. The caller still has to tick households and call
    // SSCommand6_Click.
    void search(frm应收差额生成& f, const QString& item = QStringLiteral("01")) {
        f.Combo7->setCurrentIndex(0);
        f.Combo7_Click();
        // findData returns -1 for a code the box does not hold, which would clear the choice
        // instead of picking another item.
        f.Combo4->setCurrentIndex(f.Combo4->findData(item));
        f.Text2[0]->setText("202410");
        f.Text2[1]->setText("202411");
    }
    qint64 a_ = 0, b_ = 0;
};

TEST_F(DifferenceScreen, SearchesTheTickedHouseholdsAndGeneratesTheSearchedItem) {
    frm应收差额生成 f(db());
    EXPECT_EQ(f.Combo7->count(), 2);  // every office of the department
    EXPECT_FALSE(f.SSCommand1->isEnabled());
    search(f);
    ASSERT_EQ(f.TreeView2->topLevelItemCount(), 1);
    QTreeWidgetItem* building = f.TreeView2->topLevelItem(0);
    ASSERT_EQ(building->childCount(), 2);  // current households only
    EXPECT_EQ(building->child(0)->text(0), "101 甲");
    building->child(1)->setCheckState(0, Qt::Checked);  // 乙 alone

    f.SSCommand6_Click();
    FlexGrid& g = *f.Grid3;
    // The heading row counts, so two rows mean one difference.
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 1), "建国路88弄102室/乙");
    EXPECT_EQ(g.textMatrix(1, 2), "202410");
    EXPECT_EQ(g.textMatrix(1, 3), "100.00");
    EXPECT_EQ(g.textMatrix(1, 4), "80.00");
    EXPECT_EQ(g.textMatrix(1, 5), "20.00");
    EXPECT_EQ(f.StatusPanel[0]->text(), "搜索数据完成！共1条");
    EXPECT_TRUE(f.SSCommand1->isEnabled());

    // The item and months change after the search: the search's are written.
    f.Combo4->setCurrentIndex(f.Combo4->findData("06"));
    f.Text2[0]->setText("202412");
    // One answer is queued and the first question uses it up; the second click below finds none
    // waiting and goes ahead.
    ui.answers = {MsgResult::No};
    f.SSCommand1_Click();
    EXPECT_EQ(ui.lastText(), "新生成的差额单据年月如小于[202412]将作为[202412]的调整数据进行统计\n是否要继续？");
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 0);
    f.SSCommand1_Click();
    EXPECT_EQ(ui.lastText(), "差额应收生成成功，请核对！");
    // The row has item 01 and month 202410 from the search, although the boxes now show 06 and
    // 202412.
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额' AND ZJ_LX = '01' AND ZJ_CNY = '202410' AND ZH_ID = ?", {b_}), 1);
    EXPECT_EQ(g.textMatrix(1, 0), "√1");
    EXPECT_FALSE(f.SSCommand1->isEnabled());

    // Ticking the building ticks its households.
    building->setCheckState(0, Qt::Checked);
    EXPECT_EQ(building->child(0)->checkState(0), Qt::Checked);
    f.Combo4->setCurrentIndex(f.Combo4->findData("01"));
    f.Text2[0]->setText("202410");
    f.SSCommand6_Click();
    // Both households are ticked, yet only 甲 is listed: 乙's October now adds up to 80 + 20 = 100.
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 1), "建国路88弄101室/甲");
}

TEST_F(DifferenceScreen, RefusesAMissingItemBadMonthsAndAClosedPeriod) {
    frm应收差额生成 f(db());
    f.Combo7->setCurrentIndex(0);
    f.Combo7_Click();
    f.SSCommand6_Click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目");
    search(f);
    // An empty month, a thirteenth month and one digit too few are each refused before any search.
    for (const char* bad : {"", "202413", "20241"}) {
        f.Text2[1]->setText(QString::fromUtf8(bad));
        f.SSCommand6_Click();
        EXPECT_EQ(ui.lastText(), "非法年月") << bad;
    }
    f.Text2[1]->setText("202411");
    // Check2 selects all households: no box in the tree is ticked by hand, and the grid still gets
    // a line for each of the two.
    f.Check2->setChecked(true);
    f.Check2_Click();
    f.SSCommand6_Click();
    ASSERT_EQ(f.Grid3->rows(), 3);

    // The department is closed up to and including today. The rows found are for October, so they
    // would be entered late under today's date, which falls in the closed period.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-12-05')");
    f.SSCommand1_Click();
    EXPECT_EQ(ui.lastText(), "该月已封帐,不能收款!");
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 0);
}

// The adjustment screen's page "差额单据生成" refuses a month the office has closed with its own
// warning (OK, titled "警告"); nothing is written and the run may be tried again.
TEST_F(DifferenceScreen, TheAdjustmentPageWarnsOfAClosedMonthInItsOwnWords) {
    frm应收帐调整 screen(db());
    screen.TabStrip1->setCurrentIndex(1);
    screen.TabStrip1_Click();
    // The page is the same class as the separate screen, so the search helper works on it
    // unchanged.
    frm应收差额生成& page = *screen.Picture3;
    ASSERT_EQ(screen.pages->currentWidget(), &page);
    search(page);
    page.Check2->setChecked(true);
    page.Check2_Click();
    page.SSCommand6_Click();
    ASSERT_EQ(page.Grid3->rows(), 3);

    // The closed month is the current one, 202412, while both lines found are for 202410; the run
    // is refused all the same.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202412')");
    // Messages from the steps before are dropped, so the count of two below covers this click
    // alone.
    ui.clear();
    page.SSCommand1_Click();  // the question, then the refusal
    ASSERT_EQ(ui.messages.size(), 2);
    const RecordedMessage& m = ui.messages.last();
    EXPECT_EQ(m.text, "该月已封帐,不能生成差额单据!");
    EXPECT_EQ(m.title, "警告");
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 0);
    // A successful run disables this button; a refused one has to leave it usable.
    EXPECT_TRUE(page.SSCommand1->isEnabled());
}

// Half a fen: the cells are the standard and the sum, each rounded to the fen; their
// difference is written once and the month is never listed again.
TEST_F(DifferenceReceivables, AHalfFenIsMadeWholeOnceAndNeverListedAgain) {
    SetFixedClock(QDateTime(QDate(2024, 12, 5), QTime(10, 0)));
    const qint64 a = addHousehold(addRoom("101"), "甲");
    const qint64 b = addHousehold(addRoom("102"), "乙");
    // 100.005 is rounded to 100.01 before subtracting, which leaves 0.01 against the 100.00
    // raised.
    addStandard(a, "01", "2024-01-01", "100.005");
    addReceivable(a, "01", "202412", "100");
    // Here 99.995 is rounded to 100.00 and equals the standard. Subtracting first would give
    // 0.005, which could round up to a difference that is not there.
    addStandard(b, "01", "2024-01-01", "100");
    MakeReceivable(db(), {.household = b, .month = "202412", .amount = Money::Parse(u"99.995")});  // older data

    DifferenceResult list = FindDifferences(db(), {"01", "202412", "202412", {a, b}});
    EXPECT_EQ(Differences(list), QStringList({"202412 100.01 100.00 0.01"}));
    EXPECT_EQ(GenerateDifferences(db(), TestActor(), list), QList<int>({0}));
    EXPECT_EQ(amount("SELECT ZJ_JE FROM WYZJ WHERE ZJ_BZ = '差额'"), Money::Parse(u"0.01"));
    // The first run brought the sum to 100.01, so further rounds find nothing, and generating from
    // an empty list writes nothing.
    for (int run = 0; run < 2; ++run) {
        list = FindDifferences(db(), {"01", "202412", "202412", {a, b}});
        EXPECT_TRUE(list.rows.isEmpty()) << Differences(list).join(',').toStdString();
        EXPECT_TRUE(GenerateDifferences(db(), TestActor(), list).isEmpty());
    }
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 1);
}

// The adjustment screen's page: every office for a user of all offices, rooms with their
// own word, and a line taken off the list before the run is not written.
TEST_F(DifferenceScreen, ThePageRemovesALineBeforeTheRunAndShowsTheRoomsOwnWord) {
    db().exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('03', '西城管理处', 'D02', 0)");
    // The room's own word replaces the usual 室, so this room is shown as A1号.
    const qint64 shop = MakeRoom(db(), {.building = building_, .room = "A1", .word = "号", .nature = "01", .area = std::nullopt});
    const qint64 c = addHousehold(shop, "丁");
    addStandard(c, "01", "2024-01-01", "100");
    addReceivable(c, "01", "202410", "90");
    // Set before the page is built. The office box then offers the department's two offices and
    // also 03, which belongs to D02.
    gAllOffices = true;
    frm应收差额生成 page(db(), nullptr, true);
    EXPECT_EQ(page.Combo7->count(), 3);
    search(page);
    page.Check2->setChecked(true);
    page.Check2_Click();
    EXPECT_EQ(page.TreeView2->topLevelItem(0)->child(0)->text(0), "A1号 丁");  // natural order: A1 first
    page.SSCommand6_Click();
    FlexGrid& g = *page.Grid3;
    // One heading and one October line for each of the three households: 丁 is 10 short, 甲 and 乙
    // are 20 short.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(1, 1), "建国路88弄A1号/丁");
    EXPECT_EQ(g.textMatrix(2, 1), "建国路88弄101室/甲");

    // Delete on 甲's line: the question, then the line is gone and the lines renumbered.
    g.setRow(2);
    g.setFocus();
    // Refusing the question keeps the line. The answer is used up by the first key press, so the
    // second one removes it.
    ui.answers = {MsgResult::No};
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(ui.lastText(), "是否要取消 建国路88弄101室/甲 的 202410 差额单据打印？");
    EXPECT_EQ(g.rows(), 4);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(2, 0), "2");
    EXPECT_EQ(g.textMatrix(2, 1), "建国路88弄102室/乙");
    page.SSCommand1_Click();
    // Three differences were found and one was taken off, so rows are written for 丁 and 乙 only.
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额'"), 2);
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额' AND ZH_ID = ?", {a_}), 0);

    // Removing the last lines leaves one empty row; Delete then does nothing.
    for (int i = 0; i < 2; ++i) {
        g.setRow(1);
        QTest::keyClick(&g, Qt::Key_Delete);
    }
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 1), "");
    // An unchanged number of messages shows that Delete on the empty row does not even ask.
    const int asked = int(ui.messages.size());
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(int(ui.messages.size()), asked);
}
