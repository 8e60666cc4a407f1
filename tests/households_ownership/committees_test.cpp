#include "common/flex_grid.h"
#include "support/wait.h"
#include "households/committees.h"
#include "households/committees_form.h"
#include "households/fund_accounts.h"
#include "households/fund_accounts_form.h"
#include "households/register.h"
#include "ownership_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <thread>

namespace {
CommitteeFields Fields(const QString& name, const QString& code) {
    CommitteeFields f;
    f[0] = name;
    f[1] = code;
    return f;
}
}

class Committees : public OwnershipTest {
protected:
    void SetUp() override {
        OwnershipTest::SetUp();
        RegisterHouseholdScreens();
    }
    qint64 committee(const QString& name, const QString& code) {
        return InsertCommittee(db(), "01", Fields(name, code), "1001", "2024-06-30");
    }
};

TEST(CommitteeChecks, TheCodeHasSevenOrTenCharacters) {
    for (const char* ok : {"3101001", "3101001001", "ABC DEF"}) EXPECT_FALSE(CheckCommittee(Fields("", ok))) << ok;
    for (const char* bad : {"", "310100", "31010010", "310100100"})
        EXPECT_EQ(CheckCommittee(Fields("x", bad))->message, kCommitteeCodeText) << bad;
}

TEST_F(Committees, ABuildingBelongsToOneCommitteeWhoeverAssignsIt) {
    const qint64 a = committee("一号业委会", "3101001");
    const qint64 b = committee("二号业委会", "3101002");
    EXPECT_TRUE(AssignBuildings(db(), a, {b1}, "1001", "2024-06-30").isEmpty());
    EXPECT_TRUE(AssignBuildings(db(), a, {b1}, "1001", "2024-06-30").isEmpty());  // again: nothing new
    EXPECT_EQ(count("YWH_FW"), 1);

    // A second workstation cannot take the building into its committee.
    auto second = openSecond();
    const QList<RefusedBuilding> refused = AssignBuildings(*second, b, {b1, b2}, "1002", "2024-06-30");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].lId, b1);
    EXPECT_EQ(refused[0].committee, "一号业委会");
    EXPECT_EQ(LoadBuildingsInside(db(), "01", b).size(), 1);
    EXPECT_EQ(LoadBuildingsOutside(db(), "01", b).first().lId, b1);
    // The database keeps the rule too.
    EXPECT_THROW(db().exec("INSERT INTO YWH_FW (YWH_ID, L_ID) VALUES (?, ?)", {b, b1}), DbError);

    // Deleting a committee frees its buildings.
    DeleteCommittee(db(), "01", a);
    EXPECT_EQ(count("YWH_FW WHERE L_ID = ?", {b1}), 0);
    EXPECT_TRUE(AssignBuildings(db(), b, {b1}, "1001", "2024-06-30").isEmpty());
    ReleaseBuildings(db(), {b1, b2});
    EXPECT_EQ(count("YWH_FW"), 0);
    EXPECT_THROW(AssignBuildings(db(), a, {b1}, "1001", "2024-06-30"), ConcurrencyError);
}

TEST_F(Committees, AChangeOverAnotherWorkstationsChangeIsRefused) {
    const qint64 a = committee("一号业委会", "3101001");
    const CommitteeFields read = LoadCommittees(db(), "01").first().fields;
    CommitteeFields mine = read;
    mine[2] = "长江路1号";
    EXPECT_TRUE(UpdateCommittee(db(), "01", a, mine, read, "1001", "2024-06-30"));
    EXPECT_THROW(UpdateCommittee(db(), "01", a, mine, read, "1002", "2024-06-30"), ConcurrencyError);
    EXPECT_FALSE(UpdateCommittee(db(), "03", a, mine, mine, "1001", "2024-06-30"));  // not of that office
    DeleteCommittee(db(), "01", a);
    EXPECT_FALSE(UpdateCommittee(db(), "01", a, mine, mine, "1001", "2024-06-30"));
}

TEST_F(Committees, ScreenByKeyboardAddsACommitteeAndItsBuildings) {
    const qint64 other = committee("一号业委会", "3101001");
    AssignBuildings(db(), other, {b2}, "1001", "2024-06-30");
    frm业主委员会设置 s(db());
    s.show();
    ASSERT_TRUE(ActivateWindow(&s));
    s.Command1_Click();
    EXPECT_EQ(ui.lastText(), "请首先选择管理处！");
    EXPECT_EQ(ui.messages.last().title, "业主委员会设置");

    s.Combo1->setCurrentIndex(s.Combo1->findData("01"));
    EXPECT_TRUE(FocusComesTo(s.Text1[0]));
    EXPECT_EQ(s.Text1[0]->text(), "一号业委会");
    PressOn(s.Command2, Qt::Key_Return);  // 新增
    EXPECT_EQ(s.Command2->text(), "取消新增");
    EXPECT_TRUE(FocusComesTo(s.Text1[0]));
    for (const QString& t : {QStringLiteral("二号业委会"), QStringLiteral("310100"), QStringLiteral("长江路"),
                             QStringLiteral("6612"), QStringLiteral("王主任"), QStringLiteral("6222")}) {
        TypeText(FocusedWidget(), t);
        PressKey(Qt::Key_Return);
    }
    EXPECT_TRUE(FocusComesTo(s.Text1[6]));
    EXPECT_EQ(s.Text1[6]->text(), "建行");  // an empty bank box offers 建行
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);  // 备注 left empty
    EXPECT_TRUE(FocusComesTo(s.Command1));
    PressKey(s.Command1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), kCommitteeCodeText);
    EXPECT_EQ(count("YWH"), 1);
    s.Text1[1]->setText("3101002");
    s.Command1_Click();
    ASSERT_EQ(count("YWH"), 2);
    EXPECT_EQ(s.Grid1->textMatrix(2, 1), "二号业委会");
    EXPECT_EQ(s.Grid1->textMatrix(2, 7), "建行");
    EXPECT_EQ(s.Command2->text(), "新增");
    EXPECT_EQ(db().scalar("SELECT ywh_khyh FROM YWH WHERE YWH_MC = '二号业委会'").toString(), "建行");
    EXPECT_TRUE(db().scalar("SELECT ywh_bz FROM YWH WHERE YWH_MC = '二号业委会'").isNull());

    // A stored bank name stays when the box is entered again.
    s.Grid1->setRow(1);
    s.Grid1_Click();
    s.Text1[6]->setText("工行");
    s.Command1_Click();
    s.Text1[6]->setFocus();
    EXPECT_EQ(s.Text1[6]->text(), "工行");

    // Tab 1: the new committee takes building 1; building 2 stays with the other one.
    s.SSTab1->setCurrentIndex(1);
    ASSERT_EQ(s.Combo2->count(), 2);
    s.Combo2->setCurrentIndex(1);
    EXPECT_EQ(s.List1[0]->count(), 2);
    EXPECT_EQ(s.List1[1]->count(), 0);
    s.Command4_Click(2);  // >>
    EXPECT_TRUE(ui.lastText().contains("一号业委会"));
    EXPECT_EQ(s.List1[1]->count(), 1);
    EXPECT_EQ(s.List1[0]->count(), 1);
    const qint64 mine = s.Combo2->currentData().toLongLong();
    EXPECT_EQ(db().scalar("SELECT YWH_ID FROM YWH_FW WHERE L_ID = ?", {b1}).toLongLong(), mine);
    EXPECT_EQ(db().scalar("SELECT YWH_ID FROM YWH_FW WHERE L_ID = ?", {b2}).toLongLong(), other);

    // Deleting asks first.
    s.SSTab1->setCurrentIndex(0);
    s.Grid1->setRow(2);
    ui.answers = {MsgResult::No};
    s.Command3_Click();
    EXPECT_EQ(count("YWH"), 2);
    s.Command3_Click();
    EXPECT_EQ(count("YWH"), 1);
    EXPECT_EQ(count("YWH_FW WHERE L_ID = ?", {b1}), 0);
    EXPECT_EQ(s.Grid1->rows(), 2);
}

TEST(FundAccountChecks, AccountNumberOwnerAndDates) {
    auto boxes = [](const QString& account, const QString& owner = QStringLiteral("张三"), int dateBox = -1,
                    const QString& date = {}) {
        FundBoxes b;
        b[0] = account;
        b[1] = owner;
        if (dateBox >= 0) b[dateBox] = date;
        return b;
    };
    const QString good = "310100100000000001";
    EXPECT_FALSE(CheckFundAccount(boxes(good), "3101001"));
    EXPECT_FALSE(CheckFundAccount(boxes(good), "3101001999"));  // ten characters: the first seven count
    EXPECT_EQ(CheckFundAccount(boxes(good.left(17)), "3101001")->message, "业主帐号是18位");
    EXPECT_EQ(CheckFundAccount(boxes(good), "")->message, "业主帐号前7位与业主委员会代号不符");
    EXPECT_EQ(CheckFundAccount(boxes(good), "3101002")->message, "业主帐号前7位与业主委员会代号不符");
    EXPECT_EQ(CheckFundAccount(boxes(good, ""), "3101001")->box, 1);
    EXPECT_EQ(CheckFundAccount(boxes(good, "张三", 6, "2024-02-30"), "3101001")->box, 6);
    EXPECT_EQ(CheckFundAccount(boxes(good, "张三", 3, "1.234"), "3101001")->box, 3);
}

TEST_F(Committees, FundAccountIsCreatedOnceThenUpdated) {
    db().exec("UPDATE 室表 SET 房屋性质 = '01' WHERE S_ID = ?", {r101});
    FundBoxes b;
    b[0] = "310100100000000001";
    b[1] = "张三";
    b[2] = "1200.5";
    b[5] = "2020-1-2";
    const SavedFundAccount created = SaveFundAccount(db(), 0, r101, b, {});
    ASSERT_NE(created.szId, 0);
    EXPECT_EQ(created.stored[2], "1200.50");
    EXPECT_EQ(created.stored[5], "2020-01-02");
    EXPECT_EQ(db().scalar("SELECT FWXZ_DH FROM ZHSZ WHERE SZ_ID = ?", {created.szId}).toString(), "01");
    EXPECT_TRUE(db().scalar("SELECT SZ_JFJJ FROM ZHSZ WHERE SZ_ID = ?", {created.szId}).isNull());

    b[1] = "张三丰";
    EXPECT_EQ(SaveFundAccount(db(), created.szId, r101, b, created.stored).szId, created.szId);
    EXPECT_EQ(count("ZHSZ"), 1);
    EXPECT_THROW(SaveFundAccount(db(), created.szId, r101, b, created.stored), ConcurrencyError);  // stale
    // A second account of the room (another workstation's list) is refused.
    EXPECT_THROW(SaveFundAccount(db(), 0, r101, b, {}), ConcurrencyError);
    // A room without house nature gets no account; a missing room gets one with an empty nature.
    EXPECT_EQ(SaveFundAccount(db(), 0, r102, b, {}).szId, 0);
    const qint64 orphan = SaveFundAccount(db(), 0, 99999, b, {}).szId;
    EXPECT_EQ(db().scalar("SELECT FWXZ_DH FROM ZHSZ WHERE SZ_ID = ?", {orphan}).toString(), "");
}

// Another workstation's change that is not committed yet when this one saves: this save
// waits for it, then finds the account changed and writes nothing over it.
TEST_F(Committees, FundAccountSavedOverAnUncommittedChangeIsRefused) {
    db().exec("UPDATE 室表 SET 房屋性质 = '01' WHERE S_ID = ?", {r101});
    FundBoxes b;
    b[0] = "310100100000000001";
    b[1] = "张三";
    const SavedFundAccount created = SaveFundAccount(db(), 0, r101, b, {});
    ASSERT_NE(created.szId, 0);
    auto other = openSecond();
    QString refused;
    {
        Transaction t(*other);
        other->exec("UPDATE ZHSZ SET SZ_YZ = '李四' WHERE SZ_ID = ?", {created.szId});
        std::thread mine([&] {
            std::unique_ptr<Db> ws = openSecond();
            FundBoxes edited = created.stored;
            edited[2] = "500";
            try {
                SaveFundAccount(*ws, created.szId, r101, edited, created.stored);
            } catch (const ConcurrencyError& e) {
                refused = e.text();
            } catch (const DbError& e) {
                refused = QStringLiteral("database: ") + e.text();
            }
        });
        awaitAnotherWaiting();
        t.commit();
        mine.join();
    }
    EXPECT_TRUE(refused.contains(QStringLiteral("已被其他工作站修改"))) << refused.toStdString();
    EXPECT_EQ(db().scalar("SELECT SZ_YZ FROM ZHSZ WHERE SZ_ID = ?", {created.szId}).toString(), "李四");
    EXPECT_TRUE(db().scalar("SELECT SZ_WXJJ FROM ZHSZ WHERE SZ_ID = ?", {created.szId}).isNull());
}

TEST_F(Committees, FundAccountPanelFromTheCommitteesScreen) {
    db().exec("UPDATE 室表 SET 房屋性质 = '01' WHERE L_ID = ?", {b1});
    db().exec("UPDATE 楼表 SET 路 = '长江路', 弄 = '0', 号 = '8' WHERE L_ID = ?", {b1});
    const qint64 c = committee("一号业委会", "3101001");
    AssignBuildings(db(), c, {b1}, "1001", "2024-06-30");
    frm业主委员会设置 s(db());
    s.Combo1->setCurrentIndex(s.Combo1->findData("01"));
    s.SSTab1->setCurrentIndex(1);
    s.Combo2->setCurrentIndex(0);
    ASSERT_TRUE(s.Command5->isEnabled());
    s.Command5_Click();
    auto* list = dynamic_cast<frm业主开户数据*>(FindOpenScreen("frm业主开户数据"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Grid1->rows(), 4);  // rooms 101, 102, 201

    frm添加与修改 panel(db(), list->Grid1, list->committeeCode(), list);
    list->Grid1->setRow(1);
    panel.ShowCurrentRow();
    EXPECT_EQ(panel.Label1_2->text(), "长江路8号101室");
    EXPECT_EQ(panel.Text2[0]->text(), "3101001");
    EXPECT_EQ(panel.StatusBar1->currentMessage(), "7位");
    TypeText(panel.Text2[0], "12345678901x");  // the letter is not taken
    EXPECT_EQ(panel.Text2[0]->text(), "310100112345678901");
    panel.Text2[1]->setText("张三");
    panel.Text2[2]->setText("100");
    panel.Command1_Click();
    const QString key = list->Grid1->textMatrix(1, kFundColAccountKey);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(list->Grid1->textMatrix(1, 9), "100.00");
    panel.Text2[3]->setText("5");
    panel.Command1_Click();  // the same row: an update
    EXPECT_EQ(count("ZHSZ"), 1);
    EXPECT_EQ(db().scalar("SELECT SZ_JFJJ FROM ZHSZ WHERE SZ_ID = ?", {key}).toString().toDouble(), 5.0);

    panel.Command3_Click(1);  // up at row 1: nothing moves
    EXPECT_EQ(list->Grid1->row(), 1);
    panel.Command3_Click(0);
    EXPECT_EQ(list->Grid1->row(), 2);
    EXPECT_EQ(panel.Text2[0]->text(), "3101001");
    list->close();
}
