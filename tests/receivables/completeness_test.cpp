#include "support/test_actor.h"
#include "checks_fixture.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "receivables/completeness.h"
#include "receivables/completeness_form.h"
#include "receivables/difference.h"
#include "receivables/difference_form.h"
#include "receivables/ledger.h"
#include "receivables/missing_receivables.h"
#include "receivables/register_checks.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
QStringList Listed(const CompletenessResult& r) {
    QStringList out;
    for (const MissingReceivable& m : r.rows)
        out << QStringLiteral("%1 %2 %3").arg(m.name, m.month, PlainNumber(m.amount));
    return out;
}
}  // namespace

class Completeness : public ChecksTest {};

TEST_F(Completeness, ListsTheMonthsWhoseStandardInForceAsksForAnAmount) {
    const qint64 r1 = addRoom("101"), r2 = addRoom("102"), r3 = addRoom("103"), r4 = addRoom("104", QVariant());
    const qint64 r5 = addRoom("105");
    // From mid-March 100, from June nothing.
    const qint64 a = addHousehold(r1, "甲");
    addStandard(a, "01", "2024-03-15", "100", {}, 1);
    addStandard(a, "01", "2024-06-01", "0", "0");
    addStandard(a, "06", "2024-01-01", "20");
    // Two standards in March: the later one decides the whole month.
    const qint64 b = addHousehold(r2, "乙");
    addStandard(b, "01", "2024-03-01", "50", {}, 1);
    addStandard(b, "01", "2024-03-15", "60");
    // A history row counts like a current one.
    const qint64 c = addHousehold(r3, "丙");
    addStandard(c, "01", "2024-07-01", "30", {}, 1);
    // A moved-out household is searched; any receivable of the month, paid or a sub-tenant's, counts.
    const qint64 d = addHousehold(r4, "丁", "迁出");
    addStandard(d, "01", "2024-01-01", "40.5");
    for (const char* m : {"202401", "202402", "202403", "202404", "202405"}) addReceivable(d, "01", m, "40.5");
    addReceivable(d, "01", "202406", "40.5", "2024-06-20");
    addReceivable(d, "01", "202407", "40.5", {}, 77);
    addHousehold(r4, "戊");  // the current household of the room has no standard
    // A standard whose BZ is 0 asks for nothing.
    const qint64 e = addHousehold(r5, "己");
    addStandard(e, "01", "2024-01-01", "10", "0");

    CompletenessResult r = FindMissingReceivables(db(), {"01", "202401", "202408", {r1, r2, r3, r4, r5}});
    EXPECT_EQ(r.itemCode, "01");
    EXPECT_EQ(Listed(r), QStringList({"甲 202403 100", "甲 202404 100", "甲 202405 100", "乙 202403 60", "乙 202404 60",
                                      "乙 202405 60", "乙 202406 60", "乙 202407 60", "乙 202408 60", "丙 202407 30",
                                      "丙 202408 30", "丁 202408 40.5"}));
    EXPECT_EQ(r.rows[0].address, "建国路88弄1号101室");
    EXPECT_EQ(r.rows[0].natureCode, "01");
    EXPECT_EQ(r.rows.last().natureCode, "0");
    EXPECT_EQ(r.rows.last().householdId, d);

    // Across a year end: four months; a first month after the last finds nothing.
    CompletenessResult yearEnd = FindMissingReceivables(db(), {"01", "202411", "202502", {r2}});
    EXPECT_EQ(Listed(yearEnd), QStringList({"乙 202411 60", "乙 202412 60", "乙 202501 60", "乙 202502 60"}));
    EXPECT_TRUE(FindMissingReceivables(db(), {"01", "202405", "202403", {r1, r2}}).rows.isEmpty());
    EXPECT_TRUE(FindMissingReceivables(db(), {"01", "202401", "202412", {}}).rows.isEmpty());
}

// A receivable whose charge month is stored with spaces around it holds that month: the month
// is neither missing nor unraised, and a difference is reckoned on its amount.
TEST_F(Completeness, AMonthStoredWithSpacesAroundHoldsThatMonth) {
    const qint64 room = addRoom("101");
    const qint64 h = addHousehold(room, "甲");
    addStandard(h, "01", "2024-01-01", "100");
    addReceivable(h, "01", " 202403", "100");
    addReceivable(h, "01", "202404 ", "60");
    addReceivable(h, "01", " 202405 ", "70", "2024-05-10");
    EXPECT_TRUE(FindMissingReceivables(db(), {"01", "202403", "202405", {room}}).rows.isEmpty());
    const DifferenceResult found = FindDifferences(db(), {"01", "202403", "202405", {h}});
    QStringList listed;
    for (const DifferenceRow& d : found.rows) listed << d.month + u' ' + d.difference.toString(2);
    EXPECT_EQ(listed, QStringList({"202404 40.00", "202405 30.00"}));
    EXPECT_EQ(GenerateDifferences(db(), TestActor(), found), QList<int>({0, 1}));
    EXPECT_TRUE(FindDifferences(db(), {"01", "202403", "202405", {h}}).rows.isEmpty());
}

// Months before the household's start of charging are never missing (a start date
// stored without leading zeros included); a building without the older road and number
// gives the address of its parts with the room's own word.
TEST_F(Completeness, StartOfChargingHoldsAndEveryRowHasAnAddress) {
    const qint64 newer = MakeBuilding(db(), {.street = "长江路", .streetWord = "", .number = "2", .numberWord = "幢"});
    const qint64 shop = MakeRoom(db(), {.building = newer, .room = "A1", .word = "号", .nature = "01", .area = std::nullopt});
    const qint64 a = MakeHousehold(db(), {.room = shop, .name = "甲", .chargeFrom = "2024-5-1"});
    addStandard(a, "01", "2024-01-01", "100");
    const qint64 b = MakeHousehold(db(), {.room = addRoom("101"), .name = "乙", .chargeFrom = "2024-07-15 00:00:00"});
    addStandard(b, "01", "2024-01-01", "60");
    CompletenessResult r = FindMissingReceivables(db(), {"01", "202403", "202407", {shop, addRoom("102")}});
    EXPECT_EQ(Listed(r), QStringList({"甲 202405 100", "甲 202406 100", "甲 202407 100"}));
    EXPECT_EQ(r.rows[0].address, "长江路2幢A1号");
    r = FindMissingReceivables(db(), {"01", "202406", "202408", {db().scalar("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {b}).toLongLong()}});
    EXPECT_EQ(Listed(r), QStringList({"乙 202407 60", "乙 202408 60"}));
}

TEST(CompletenessAddress, IsBuiltFromTheStreetParts) {
    const QVariant none;
    struct Case { QVariant road, lane, branch, number, room; const char* text; };
    const Case cases[] = {
        {"建国路", "88", none, "1", "101", "建国路88弄1号101室"},
        {"建国路", "0", none, "1", "101", "建国路1号101室"},
        {"建国路", "88", "3", "1", "101", "建国路88弄3支弄1号101室"},
        {"建国路", "", "0", "1", "101", "建国路1号101室"},
        {"建国路", "88", none, none, "101", ""},
        {none, "88", none, "1", "101", ""},
        {"建国路", "88", none, "1", none, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreetAddress(c.road, c.lane, c.branch, c.number, c.room), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(Completeness, GeneratesWhatIsStillMissingOnceWithNumbersAndCapitals) {
    SetFixedClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    const qint64 room = addRoom("101");
    const qint64 h = addHousehold(room, "甲");
    addStandard(h, "01", "2024-05-01", "100.1234");
    const CompletenessResult list = FindMissingReceivables(db(), {"01", "202405", "202407", {room}});
    ASSERT_EQ(list.rows.size(), 3);

    // A second workstation found the same list before the first one generated.
    std::unique_ptr<Db> second = openSecond();
    const CompletenessResult stale = FindMissingReceivables(*second, {"01", "202405", "202406", {room}});

    MissingGenerationResult r = GenerateMissingReceivables(db(), TestActor(), list, true);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(count("WYZJ"), 3);
    EXPECT_EQ(text("SELECT ZJ_BDRQ FROM WYZJ WHERE ZJ_CNY = '202405'"), "2024-06-10");
    EXPECT_EQ(count("WYZJ WHERE ZJ_BDRQ IS NULL AND ZJ_CNY >= '202406'"), 2);
    EXPECT_EQ(count("WYZJ WHERE GYD IS NULL AND 收款人ID IS NULL AND ZJ_SKRQ IS NULL AND ZL_ID IS NULL AND ZJ_LX = '01' "
                    "AND FWXZ_DH = '01' AND ZH_ID = ?", {h}),
              3);
    // A standard of more places is raised rounded once to fen, its capitals of that amount.
    EXPECT_EQ(amount("SELECT ZJ_JE FROM WYZJ WHERE ZJ_CNY = '202406'"), Money::Parse(u"100.12"));
    EXPECT_EQ(text("SELECT ZJ_DX FROM WYZJ WHERE ZJ_CNY = '202406'"), "壹佰圆壹角贰分");
    const qint64 id = db().scalar("SELECT MIN(ZJ_ID) FROM WYZJ").toLongLong();
    EXPECT_EQ(text("SELECT ZJ_HM FROM WYZJ WHERE ZJ_ID = ?", {id}), ReceivableNumber(id));
    EXPECT_EQ(text("SELECT ZJ_HM FROM WYZJ WHERE ZJ_ID = ?", {id}).size(), 8);

    // Rerun, and the other workstation's stale list: nothing more.
    EXPECT_EQ(GenerateMissingReceivables(db(), TestActor(), list, true).present, 3);
    MissingGenerationResult other = GenerateMissingReceivables(*second, TestActor(), stale, false);
    EXPECT_EQ(other.written, 0);
    EXPECT_EQ(other.present, 2);
    EXPECT_EQ(count("WYZJ"), 3);
    EXPECT_TRUE(FindMissingReceivables(db(), {"01", "202405", "202407", {room}}).rows.isEmpty());
}

// The missing receivables of a month the office has closed are not raised: the run is
// refused and writes nothing.
TEST_F(Completeness, NoMissingReceivableGoesIntoAClosedMonth) {
    const qint64 room = addRoom("101");
    addStandard(addHousehold(room, "甲"), "01", "2024-01-01", "10");
    CompletenessResult list = FindMissingReceivables(db(), {"01", "202401", "202403", {room}});
    ASSERT_EQ(list.rows.size(), 3);
    list.officeCode = "01";
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202402')");
    EXPECT_THROW(GenerateMissingReceivables(db(), TestActor(), list, false), ledger::LedgerError);
    EXPECT_EQ(count("WYZJ"), 0);
}

TEST_F(Completeness, AFailedGenerationWritesNothing) {
    const qint64 r1 = addRoom("101"), r2 = addRoom("102");
    addStandard(addHousehold(r1, "甲"), "01", "2024-01-01", "10");
    addStandard(addHousehold(r2, "乙"), "01", "2024-01-01", "20");
    const CompletenessResult list = FindMissingReceivables(db(), {"01", "202401", "202402", {r1, r2}});
    ASSERT_EQ(list.rows.size(), 4);
    // The third row's insert fails.
    db().exec("CREATE UNIQUE INDEX ux_test_item_month ON WYZJ (ZJ_LX, ZJ_CNY)");
    EXPECT_THROW(GenerateMissingReceivables(db(), TestActor(), list, false), DbError);
    EXPECT_EQ(count("WYZJ"), 0);
}

// ---- The screen ------------------------------------------------------------

class CompletenessScreen : public ChecksTest {
protected:
    void SetUp() override {
        ChecksTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
        rooms_ = {addRoom("101"), addRoom("102"), addRoom("103")};
        const QString names[3] = {"甲", "乙", "丙"};
        for (int i = 0; i < 3; ++i) addStandard(addHousehold(rooms_[i], names[i]), "01", "2024-01-01", QString::number(100 + i));
        addReceivable(db().scalar("SELECT MIN(ZH_ID) FROM 业主表").toLongLong(), "01", "202405", "100");
    }
    void chooseOfficeAndItem(frm日常应收数据完整性核对& f) {
        f.Combo1->setCurrentIndex(0);
        f.Combo1_Click();
        f.Combo2->setCurrentIndex(f.Combo2->findData("01"));
        f.Text1[2]->setText("202405");
        f.Text1[3]->setText("202406");
    }
    // Every room ticked and searched: the fixture's five missing household-months.
    void searchAll(frm日常应收数据完整性核对& f) {
        chooseOfficeAndItem(f);
        f.Check2->setChecked(true);
        f.Check2_Click();
        f.Command3_Click();
        ASSERT_EQ(f.listCount(), 5);
    }
    QList<qint64> rooms_;
};

TEST_F(CompletenessScreen, SearchDeleteAndGenerate) {
    frm日常应收数据完整性核对 f(db());
    EXPECT_EQ(f.Combo1->count(), 1);  // only the office that is not a commercial property
    EXPECT_EQ(f.Text1[2]->text(), "202401");
    EXPECT_EQ(f.Text1[3]->text(), "202412");
    EXPECT_FALSE(f.Command1->isEnabled());
    chooseOfficeAndItem(f);
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* building = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(building->text(0), "建国路88弄");
    ASSERT_EQ(building->childCount(), 3);
    EXPECT_EQ(building->child(0)->text(0), "101室");
    building->setCheckState(0, Qt::Checked);  // the user's tick passes to the rooms
    EXPECT_EQ(building->child(2)->checkState(0), Qt::Checked);

    f.Command3_Click();
    FlexGrid& g = *f.Grid1;
    ASSERT_EQ(f.listCount(), 5);
    EXPECT_EQ(g.textMatrix(1, 1), "建国路88弄1号101室");
    EXPECT_EQ(g.textMatrix(1, 3), "202406");
    EXPECT_EQ(g.textMatrix(2, 4), "101.00");
    EXPECT_EQ(f.Text1[0]->text(), "506.00");
    EXPECT_EQ(f.Text1[1]->text(), "5");
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_EQ(f.StatusPanel[2]->text(), "岗位");  // the panel keeps its word
    EXPECT_EQ(f.StatusPanel[4]->text(), "重新搜索");

    // Delete row 2 after the question: renumbered, total lowered.
    g.setRow(2);
    ui.answers = {MsgResult::No};
    f.Grid1_KeyUp(Qt::Key_Delete);
    EXPECT_EQ(f.listCount(), 5);
    f.Grid1_KeyUp(Qt::Key_Delete);
    EXPECT_EQ(ui.lastText(), "是否要删除建国路88弄1号102室/乙[202405]单据？");
    EXPECT_EQ(f.listCount(), 4);
    EXPECT_EQ(g.textMatrix(2, 0), "2");
    EXPECT_EQ(g.textMatrix(2, 3), "202406");
    EXPECT_EQ(f.Text1[0]->text(), "405.00");
    EXPECT_EQ(f.Text1[1]->text(), "4");

    // Another item chosen after the search: the list's own item is generated.
    f.Combo2->setCurrentIndex(f.Combo2->findData("06"));
    f.Check1->setChecked(true);
    f.Command1_Click();
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '01'"), 5);
    EXPECT_EQ(count("WYZJ WHERE ZJ_CNY = '202405' AND ZJ_BDRQ = '2024-06-10'"), 1);
    EXPECT_EQ(count("WYZJ WHERE ZJ_HM IS NOT NULL"), 4);
    // The run is over and what it wrote leaves the list.
    EXPECT_EQ(f.StatusPanel[4]->text(), "应收生成完毕！记录数4");
    EXPECT_EQ(f.listCount(), 0);
    EXPECT_EQ(g.textMatrix(1, 1), "");
    EXPECT_EQ(f.Text1[0]->text(), "0.00");
    EXPECT_EQ(f.Text1[1]->text(), "0");

    // A new search lists only the deleted household-month.
    f.Combo2->setCurrentIndex(f.Combo2->findData("01"));
    f.Command3_Click();
    ASSERT_EQ(f.listCount(), 1);
    EXPECT_EQ(g.textMatrix(1, 2), "乙");
    EXPECT_EQ(g.textMatrix(1, 3), "202405");

    // Deleting the only row empties it; Delete on the empty list keeps the count at 0.
    g.setRow(1);
    f.Grid1_KeyUp(Qt::Key_Delete);
    EXPECT_EQ(f.listCount(), 0);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 2), "");
    f.Grid1_KeyUp(Qt::Key_Delete);
    EXPECT_EQ(f.listCount(), 0);
    EXPECT_EQ(f.Text1[1]->text(), "0");
}

TEST_F(CompletenessScreen, RefusesBadMonthsAndAnEmptyChoice) {
    frm日常应收数据完整性核对 f(db());
    chooseOfficeAndItem(f);
    for (const char* bad : {"20245", "2024051", "202413", "2024a5"}) {
        f.Text1[2]->setText(QString::fromUtf8(bad));
        f.Command3_Click();
        EXPECT_EQ(ui.lastText(), "请输入正确的年月范围") << bad;
    }
    f.Text1[2]->setText("202405");
    // A search lists rows; a search with no room ticked then empties the list, its count and total.
    f.Check2->setChecked(true);
    f.Check2_Click();
    f.Command3_Click();
    ASSERT_GT(f.listCount(), 0);
    f.Check2->setChecked(false);
    f.Check2_Click();
    f.Command3_Click();
    EXPECT_EQ(ui.messages.last().title, "警告");
    EXPECT_EQ(ui.lastText(), "请选择楼室！");
    EXPECT_EQ(f.listCount(), 0);
    EXPECT_EQ(f.Text1[0]->text(), "0.00");
    EXPECT_EQ(f.Text1[1]->text(), "0");
    EXPECT_FALSE(f.Command1->isEnabled());
    // 全选 ticks every node, unticking clears them.
    f.Check2->setChecked(true);
    f.Check2_Click();
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
    f.Check2->setChecked(false);
    f.Check2_Click();
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->child(1)->checkState(0), Qt::Unchecked);
    // Another office builds an unticked tree: 全选 is unticked with it.
    f.Check2->setChecked(true);
    f.Check2_Click();
    f.Combo1_Click();
    EXPECT_FALSE(f.Check2->isChecked());
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

// Rows another workstation wrote between the search and the run are named, not written again.
TEST_F(CompletenessScreen, RowsWrittenMeanwhileAreNamed) {
    frm日常应收数据完整性核对 f(db());
    searchAll(f);
    const qint64 second = db().scalar("SELECT ZH_ID FROM 业主表 WHERE 姓名 = '乙'").toLongLong();
    addReceivable(second, "01", "202405", "101");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), "有1条应收在生成前已由其他工作站生成，没有重复生成。");
    EXPECT_EQ(f.StatusPanel[4]->text(), "应收生成完毕！记录数4");
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202405'", {second}), 1);
}

TEST_F(CompletenessScreen, AFailureIsWrittenToTheErrorFileAndOpened) {
    frm日常应收数据完整性核对 f(db());
    searchAll(f);
    db().exec("CREATE UNIQUE INDEX ux_test_item_month ON WYZJ (ZJ_LX, ZJ_CNY)");
    QFile old(QDir(ProgramFolder()).filePath(kCompletenessErrorFile));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier text that is replaced\r\n");
    old.close();

    f.Command1_Click();
    EXPECT_TRUE(ui.lastText().startsWith("生成单据时出现问题："));
    EXPECT_TRUE(ui.lastText().endsWith("\n如您不能解决这一问题，请按[是]"));
    EXPECT_EQ(count("WYZJ"), 1);  // only the fixture's row
    EXPECT_FALSE(f.Command1->isEnabled());
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_EQ(ui.opened[0], QDir(ProgramFolder()).filePath("Command1_Click出错信息.txt"));
    QFile file(ui.opened[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "【日常应收数据完整性核对】");
    EXPECT_TRUE(lines[1].startsWith("生成单据时出现问题："));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], QString(43, u'-'));
    EXPECT_FALSE(lines[4].isEmpty());

    // Answering No writes no file.
    f.Command3_Click();
    QFile::remove(ui.opened[0]);
    ui.answers = {MsgResult::No};
    f.Command1_Click();
    EXPECT_FALSE(QFile::exists(ui.opened[0]));
    EXPECT_EQ(ui.opened.size(), 1);
}

TEST_F(CompletenessScreen, RightClickOffersTheExport) {
    RegisterCommonScreens();
    frm日常应收数据完整性核对 f(db());
    chooseOfficeAndItem(f);
    ui.answers = {MsgResult::No};
    f.Grid1_MouseUp(Qt::RightButton);
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    EXPECT_EQ(FindOpenScreen("frmToExcel"), nullptr);
    f.Grid1_MouseUp(Qt::RightButton);
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[2]->text(), "01 东城管理处日常应收数据完整性核对");
    EXPECT_EQ(dlg->Text1[1]->text(), "核对表");
    EXPECT_EQ(dlg->SourceGrid, f.Grid1);
    delete dlg;
    // The menu key on the grid asks the same, for a clerk at the keyboard.
    ui.clear();
    ui.answers = {MsgResult::Yes};
    QTest::keyClick(f.Grid1, Qt::Key_Menu);
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
    dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->SourceGrid, f.Grid1);
    delete dlg;
}

TEST_F(CompletenessScreen, TheMenuEntriesOpenBothScreens) {
    RegisterReceivableCheckScreens();
    QWidget* check = ShowScreen("frm日常应收数据完整性核对");
    QWidget* differences = ShowScreen("frm应收差额生成");
    ASSERT_NE(dynamic_cast<frm日常应收数据完整性核对*>(check), nullptr);
    ASSERT_NE(dynamic_cast<frm应收差额生成*>(differences), nullptr);
    EXPECT_EQ(check->windowTitle(), "日常应收数据完整性核对");
    EXPECT_EQ(differences->windowTitle(), "应收差额生成");
    delete check;
    delete differences;
}
