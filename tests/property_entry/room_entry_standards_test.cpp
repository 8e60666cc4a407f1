/*
 * Checks the charge standards of a room, table WYZJ_TZ, through the room entry dialog and through
 * the functions that write them. The fixture sets a fixed clock, the charge items and one room
 * with an area of 101. Tests then insert standards directly with addStandard or enter them as a
 * user would with addItem, and compare the grid with the table. Locks, a deleted room and a race
 * between two workstations are tried on the writing functions themselves. The last two tests check
 * rounding and area sums without a database.
 */
#include "property_fixture.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/room_entry_form.h"
#include "property/room_entry_standards.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <memory>
#include <thread>

namespace {
class RoomStandardsTest : public PropertyEntryTest {
protected:
    void SetUp() override {
        PropertyEntryTest::SetUp();
        // A new standard takes its date from this clock, so 2024-06-18 can be expected as a
        // constant below.
        SetFixedClock(QDateTime(QDate(2024, 6, 18), QTime(10, 0)));
        addChargeItems();
        building = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("88"), QStringLiteral("弄"));
        room = addRoom(building, QStringLiteral("101"), QStringLiteral("01"), 101);
    }
    std::unique_ptr<frm室数据输入New> open(bool editAllowed = true) {
        return std::make_unique<frm室数据输入New>(
            db(), ScreenRequest{.role = kRoleFromBrowser,
                          .request = RoomEntryRequest{.office = QStringLiteral("01"), .buildingId = building, .roomId = room,
                                                      .editAllowed = editAllowed}});
    }
    // Inserts past the dialog's checks, so unknown items and history rows are possible. TZ_JE and
    // TZ_BZJETZS start equal, which makes it visible later that a change touches TZ_JE alone.
    qint64 addStandard(const QString& item, const char* amount, int history = 0) {
        return db().insertReturningId(
            QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_JE, TZ_BZJETZS, TZ_SM, TZ_TZRQ, Histroy) VALUES (?, ?, ?, ?, ?, ?, ?) "
                           "RETURNING TZ_ID"),
            {room, item, QVariant::fromValue(Money::Parse(QString::fromUtf8(amount))),
             QVariant::fromValue(Money::Parse(QString::fromUtf8(amount))), QStringLiteral("新增"), QStringLiteral("2023-01-01"),
             history});
    }
    // Adds an item the way a user does: 新增, "…", pick, amount, Enter.
    void addItem(frm室数据输入New& f, const QString& code, const QString& amount) {
        // The button toggles: while an empty row is open it reads 取消新增, and a click would drop
        // that row. A save leaves such a row open, so the next item goes straight into it without
        // a click.
        if (f.Command4->text() == QStringLiteral("新增")) f.Command4_Click();
        f.Command7_Click();
        for (int i = 0; i < f.List2->count(); ++i)
            if (f.List2->item(i)->text().startsWith(code + u' ')) f.List2->setCurrentRow(i);
        f.List2_Click();
        f.Text2->setText(amount);
        f.Text2_KeyPress(13);
    }
    Money amountOf(qint64 tz) {
        return Money::FromVariant(value(QStringLiteral("SELECT TZ_JE FROM WYZJ_TZ WHERE TZ_ID = ?"), {tz}));
    }
    qint64 building = 0, room = 0;
};
}

TEST_F(RoomStandardsTest, ListsTheCurrentStandardsOfOfferedItems) {
    addStandard(QStringLiteral("01"), "180.5");
    addStandard(QStringLiteral("02"), "20", 1);   // history
    addStandard(QStringLiteral("99"), "10");      // item unknown: not shown
    auto f = open();
    // Not offered are 06, whose end date has passed, 07 without a subject and 08, which is no
    // daily charge.
    QStringList offered;
    for (int i = 0; i < f->List2->count(); ++i) offered << f->List2->item(i)->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("01 物业管理费"), QStringLiteral("02 水费"), QStringLiteral("03 电费"),
                                    QStringLiteral("04 停车费"), QStringLiteral("05 公共维修基金")}));
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("收费项目"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("01 物业管理费"));
    EXPECT_EQ(g.textMatrix(1, 2), QStringLiteral("180.50"));
    EXPECT_EQ(g.textMatrix(1, 3), QStringLiteral("物业管理收入"));
    EXPECT_EQ(g.textMatrix(1, 4), QStringLiteral("5101"));
    // Hidden from the user, but column 6 carries the TZ_ID of the row.
    EXPECT_EQ(g.colWidth(5), 0);
    EXPECT_EQ(g.colWidth(6), 0);
    EXPECT_TRUE(f->Command4->isEnabled());
    EXPECT_FALSE(f->Command6->isEnabled());
}

TEST_F(RoomStandardsTest, AddsItemsOneAfterTheOther) {
    auto f = open();
    FlexGrid& g = *f->MSFlexGrid1;
    addItem(*f, QStringLiteral("01"), QStringLiteral("150.5"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);
    QSqlQuery q = db().exec(QStringLiteral("SELECT TZ_ID, S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_BZJETZS, TZ_SM, Histroy FROM WYZJ_TZ"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toLongLong(), room);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-06-18"));
    EXPECT_EQ(Money::FromVariant(q.value(4)), Money::Parse(u"150.5"));
    EXPECT_EQ(Money::FromVariant(q.value(5)), Money::Parse(u"150.5"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("新增"));
    EXPECT_EQ(q.value(7).toInt(), 0);
    // The new id has to come back into the hidden column, or the row could not be changed or
    // deleted until the dialog is opened again.
    EXPECT_EQ(g.textMatrix(1, 6), q.value(0).toString());
    // A further empty row follows with the editor on its item cell.
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 1);
    EXPECT_TRUE(f->Text2->isVisibleTo(f.get()));
    EXPECT_TRUE(f->Command7->isVisibleTo(f.get()));
    EXPECT_EQ(f->Command4->text(), QStringLiteral("取消新增"));

    addItem(*f, QStringLiteral("05"), QStringLiteral("30"));
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 2);
    f->Command4_Click();  // 取消新增 drops the empty row only
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(f->Command4->text(), QStringLiteral("新增"));

    // Amount 0, an empty amount or no item: "请输入数据"; an amount that is no number, whole,
    // is refused naming the cell. Nothing written.
    for (const char* amount : {"0", "", "abc", "1,500", "１５０", "1e3"}) {
        ui.clear();
        addItem(*f, QStringLiteral("02"), QString::fromUtf8(amount));
        // Empty and 0 count as missing input and get the general message. The others fail as
        // numbers and are quoted whole, so 1,500 is not cut to 1 and 1e3 is not read as 1000.
        const bool number = QByteArray(amount).isEmpty() || QByteArray(amount) == "0";
        EXPECT_EQ(ui.lastText(), number ? QStringLiteral("请输入数据")
                                        : QStringLiteral("标准金额“%1”不是数字，请改正！").arg(QString::fromUtf8(amount)));
        // Drops the row that the refused save left open, so the next round starts from 新增 again.
        f->Command4_Click();
    }
    f->Command4_Click();  // a row without item
    f->MSFlexGrid1->setCol(2);
    f->MSFlexGrid1_Click();
    f->Text2->setText(QStringLiteral("12"));
    ui.clear();
    f->Text2_KeyPress(13);
    EXPECT_EQ(ui.lastText(), QStringLiteral("请输入数据"));
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 2);
}

TEST_F(RoomStandardsTest, ChangesAndDeletesSavedStandards) {
    qint64 a = addStandard(QStringLiteral("01"), "150");
    qint64 b = addStandard(QStringLiteral("02"), "20");
    qint64 c = addStandard(QStringLiteral("05"), "30");
    auto f = open();
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_EQ(g.rows(), 4);

    // The item of a saved row is locked and has no "…".
    g.setRow(1);
    g.setCol(1);
    f->MSFlexGrid1_Click();
    EXPECT_TRUE(f->Text2->isReadOnly());
    EXPECT_FALSE(f->Command7->isVisibleTo(f.get()));
    EXPECT_TRUE(f->Command6->isEnabled());

    g.setCol(4);  // right of the amount: the amount is edited
    f->MSFlexGrid1_Click();
    // A click on column 4 is led back to column 2, since the amount is what can be edited in a
    // saved row.
    EXPECT_EQ(g.col(), 2);
    EXPECT_FALSE(f->Text2->isReadOnly());
    f->Text2->setText(QStringLiteral("165.8"));
    f->Text2_KeyPress(13);
    EXPECT_EQ(amountOf(a), Money::Parse(u"165.8"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT TZ_BZJETZS, TZ_TZRQ, TZ_SM FROM WYZJ_TZ WHERE TZ_ID = ?"), {a});
    ASSERT_TRUE(q.next());
    // The change updates the row in place: TZ_JE becomes 165.8 while TZ_BZJETZS keeps 150 and the
    // date stays 2023-01-01.
    EXPECT_EQ(Money::FromVariant(q.value(0)), Money::Yuan(150));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2023-01-01"));
    // Ends the open SELECT, which on SQLite could otherwise hold a read lock against later writes,
    // such as the second connection's DELETE.
    q.finish();
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 3);

    // Deleting the second of three renumbers the last row.
    g.setRow(2);
    g.setCol(1);
    f->MSFlexGrid1_Click();
    // The first click takes the No; the second finds no queued answer, which counts as consent.
    ui.answers = {MsgResult::No};
    f->Command6_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("是否要删除02 水费收费标准?"));
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 3);
    f->Command6_Click();
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ WHERE TZ_ID = ?"), {b}), 0);
    // Four rows become three. The standard c moves from row 3 to row 2, and its hidden id must
    // move with it, or a later change would hit another row.
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(g.textMatrix(2, 6), QString::number(c));
    EXPECT_FALSE(f->Command6->isEnabled());

    // A standard deleted at another workstation: changing it says so.
    openSecond()->exec(QStringLiteral("DELETE FROM WYZJ_TZ WHERE TZ_ID = ?"), {c});
    g.setRow(2);
    g.setCol(2);
    f->MSFlexGrid1_Click();
    f->Text2->setText(QStringLiteral("35"));
    f->Text2_KeyPress(13);
    EXPECT_EQ(ui.lastText(), kStandardDeletedText);
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);

    // Deleting the only standard leaves the header only.
    auto h = open();
    ASSERT_EQ(h->MSFlexGrid1->rows(), 2);
    h->MSFlexGrid1->setRow(1);
    h->MSFlexGrid1->setCol(1);
    h->MSFlexGrid1_Click();
    h->Command6_Click();
    EXPECT_EQ(h->MSFlexGrid1->rows(), 1);
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 0);
}

TEST_F(RoomStandardsTest, ReadOnlyWithoutEditRight) {
    addStandard(QStringLiteral("01"), "150");
    // The right is refused by the request alone, with no lock in the database, and that must be
    // enough to disable the buttons and the cell editor.
    auto f = open(false);
    FlexGrid& g = *f->MSFlexGrid1;
    EXPECT_FALSE(f->Command4->isEnabled());
    EXPECT_FALSE(f->Command5->isEnabled());
    EXPECT_FALSE(f->Command6->isEnabled());
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(230, 230, 232));
    g.setRow(1);
    g.setCol(2);
    f->MSFlexGrid1_Click();
    EXPECT_FALSE(f->Text2->isVisibleTo(f.get()));
}

TEST_F(RoomStandardsTest, LockedOfficeOrDeletedRoomRefusesStandardSaves) {
    qint64 a = addStandard(QStringLiteral("01"), "150");
    lockOffice(QStringLiteral("01"));
    // Called without the dialog, because a lock can be set after a form was opened. The functions
    // have to refuse by themselves and before writing: one row with 150 remains.
    EXPECT_THROW(AddRoomStandard(db(), room, QStringLiteral("02"), Money::Yuan(20)), PropertyLockedError);
    EXPECT_THROW(ChangeRoomStandardAmount(db(), a, Money::Yuan(20)), PropertyLockedError);
    EXPECT_THROW(DeleteRoomStandard(db(), a), PropertyLockedError);
    EXPECT_THROW(AddGradedFirstStandard(db(), room, QStringLiteral("02"), Money::Yuan(20)), PropertyLockedError);
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);
    EXPECT_EQ(amountOf(a), Money::Yuan(150));

    // The dialog opened without "EditAllowed" takes the lock as its answer.
    auto f = std::make_unique<frm室数据输入New>(db(), ScreenRequest{
        .role = kRoleFromBrowser,
        .request = RoomEntryRequest{.office = QStringLiteral("01"), .buildingId = building, .roomId = room}});
    EXPECT_FALSE(f->EditAllowed);

    // Lifted first, so that the missing room is what stops the save; the error is then
    // ConcurrencyError and not PropertyLockedError.
    lockOffice(QStringLiteral("01"), false);
    db().exec(QStringLiteral("DELETE FROM 室表 WHERE S_ID = ?"), {room});
    EXPECT_THROW(AddRoomStandard(db(), room, QStringLiteral("02"), Money::Yuan(20)), ConcurrencyError);
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);
}

TEST_F(RoomStandardsTest, AnItemTheRoomHasIsRefusedInWords) {
    addStandard(QStringLiteral("01"), "150");
    auto f = open();
    // The list offers 01 even though the room has it, so the refusal comes at the save.
    addItem(*f, QStringLiteral("01"), QStringLiteral("20"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("01 物业管理费已经存在，不能新增！")});
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);
}

// Another workstation writes the room's standard of item 01 and commits once this
// one's save waits for it; this one's save ends in words, and the room keeps one standard.
TEST_F(RoomStandardsTest, AStandardAddedMeanwhileByAnotherWorkstationEndsInWords) {
    // Both saves are turned into text so that one loop can compare them: an id as digits, 0 for
    // nothing added, or the words of the caught error.
    const struct {
        std::function<QString(Db&)> save;
        QString outcome;
    } saves[] = {
        // the first standard from a graded standard is simply not added
        {[this](Db& d) { return QString::number(AddGradedFirstStandard(d, room, QStringLiteral("01"), Money::Yuan(30))); },
         QStringLiteral("0")},
        {[this](Db& d) { return QString::number(AddRoomStandard(d, room, QStringLiteral("01"), Money::Yuan(30))); },
         QStringLiteral("01 物业管理费已经存在，不能新增！")},
    };
    for (const auto& s : saves) {
        db().exec(QStringLiteral("DELETE FROM WYZJ_TZ"));
        QString outcome;
        {
            // The row for item 01 is written on the main connection and stays uncommitted, so the
            // other save cannot see it yet and has to wait.
            Transaction other(db());
            addStandard(QStringLiteral("01"), "150");
            std::thread workstation([&] {
                // The thread opens its own connection, since Qt wants a connection used in the
                // thread that created it. Errors are caught inside, because an exception leaving a
                // std::thread ends the program. outcome is read after the join, so it needs no
                // lock.
                auto d = openSecond(QStringLiteral("tv_room_race"));
                try {
                    outcome = s.save(*d);
                } catch (const DbError& e) {
                    outcome = e.text();
                }
            });
            // The commit must follow the start of the wait. Earlier, the save would find the
            // finished row at its first look and the clash itself would go untested.
            awaitAnotherWaiting();  // for the standard's key on PostgreSQL, the file on SQLite
            other.commit();
            workstation.join();
        }
        EXPECT_EQ(outcome, s.outcome);
        EXPECT_EQ(count(QStringLiteral("WYZJ_TZ WHERE Histroy = 0")), 1);
    }
}

TEST_F(RoomStandardsTest, GradedStandardAddsTheFirstStandard) {
    db().exec(QStringLiteral("INSERT INTO 分等收费标准 (管理处, 代号, 名称, 对应项目, 对应项目编号, 金额, 精度) VALUES "
                             "('01', 'A1', '一级', '物业管理费', '01', 2.5, '角'), ('01', 'A2', '二级', '物业管理费', '01', 1.8, '分'), "
                             "('02', 'B1', '西城一级', '物业管理费', '01', 3, '元')"));
    auto f = open();
    // An empty entry, A1 and A2; B1 belongs to office 02 and is left out.
    ASSERT_EQ(f->Combo2->count(), 3);
    EXPECT_TRUE(f->Combo2->isEnabled());
    // An area, or a part of it, that is no number whole is refused: no standard from its
    // leading digits (the parts' sum is then empty, and no standard from that either).
    const QString area = f->Text1[4]->text(), residential = f->Text1[5]->text();
    for (const int box : {4, 5})
        for (const char16_t* typed : {u"1,500", u"１０１", u"1e3"}) {
            ui.clear();
            f->Text1[box]->setText(QString::fromUtf16(typed));
            f->Combo2->setCurrentIndex(1);
            EXPECT_EQ(ui.lastText(), box == 4 ? QStringLiteral("建筑面积必须是不小于0的数字！")
                                               : QStringLiteral("住房面积必须是不小于0的数字！"));
            EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 0);
            f->Combo2->setCurrentIndex(0);
        }
    // With the area back at 101, choosing A1 gives 101 times 2.5, which is 252.5 and already fits
    // the precision 角.
    f->Text1[4]->setText(area);
    f->Text1[5]->setText(residential);
    f->Combo2->setCurrentIndex(1);
    EXPECT_EQ(f->Label1_4->text(), QStringLiteral("收费项目：01 物业管理费 标准：2.5元/月.平方米 每月应收：252.5"));
    ASSERT_EQ(count(QStringLiteral("WYZJ_TZ WHERE S_ID = ?"), {room}), 1);
    QSqlQuery q = db().exec(QStringLiteral("SELECT TZ_LX, TZ_JE, TZ_BZJETZS, TZ_SM FROM WYZJ_TZ"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(Money::FromVariant(q.value(1)), Money::Parse(u"252.5"));
    EXPECT_EQ(f->MSFlexGrid1->rows(), 2);

    // A2 gives 101 times 1.8, shown as 181.80 with two places for 分. The room has its first
    // standard by now, so no second row is added.
    f->Combo2->setCurrentIndex(2);  // only the line changes now
    EXPECT_EQ(f->Label1_4->text(), QStringLiteral("收费项目：01 物业管理费 标准：1.8元/月.平方米 每月应收：181.80"));
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 1);

    // The graded standard is saved with the room; loading it again adds nothing.
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 分等收费标准 FROM 室表 WHERE S_ID = ?"), {room}).toString(), QStringLiteral("A2"));
    // With the table emptied, a standard added by merely loading the room would show up in the
    // count below.
    db().exec(QStringLiteral("DELETE FROM WYZJ_TZ"));
    auto again = open();
    EXPECT_FALSE(again->Combo2->isEnabled());
    EXPECT_EQ(again->Combo2->currentIndex(), 2);
    EXPECT_TRUE(again->Label1_4->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("WYZJ_TZ")), 0);
}

TEST(GradedAmount, RoundsToThePrecision) {
    // 101 times 2.55 is 257.55, which 角 rounds up to 257.6; 99.5 times 1.5 is 149.25, which 元
    // rounds down to 149, while 1.51 gives 150.245 and so 150. The precision "0" is none of the
    // three units and yields no amount.
    struct Case {
        double area;
        const char* perMetre;
        const char* precision;
        const char* expected;  // "" for none
    } cases[] = {
        {101, "2.5", "角", "252.5"}, {101, "2.55", "角", "257.6"}, {99.5, "1.5", "元", "149"},
        {99.5, "1.51", "元", "150"}, {88.88, "1.23", "分", "109.32"}, {100, "2", "0", ""},
        // exact products rounded once: 15.13497 and 9.994995
        {12.26, "1.2345", "分", "15.13"}, {10.005, "0.999", "分", "9.99"},
    };
    for (const Case& c : cases) {
        RoomGradedStandard g;
        g.perSquareMetre = Money::Parse(QString::fromUtf8(c.perMetre));
        g.precision = QString::fromUtf8(c.precision);
        // Rounding in two steps would fail here: 15.13497 taken to four places is 15.1350 and then
        // becomes 15.14, and 9.994995 would end at 10.00.
        std::optional<Money> m = GradedMonthlyAmount(c.area, g);
        QString text = m ? GradedAmountText(*m, g.precision) : QString();
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.area << c.perMetre << c.precision;
    }
}

// The 建筑面积 box follows its two parts read whole; while one is no area it shows nothing
// (the save refuses that box).
TEST(AreaSum, PartsAreReadWhole) {
    // 0.1 and 0.2 must give 0.3, not the 0.30000000000000004 of binary fractions. An empty part
    // adds nothing and blanks around a number are dropped, but a comma, wide digits, an exponent,
    // a minus sign or a trailing letter empties the sum even when the other part is a good number.
    const struct { const char16_t *residential, *parking, *sum; } cases[] = {
        {u"80.5", u"12", u"92.5"}, {u"", u" 12 ", u"12"},  {u"0.1", u"0.2", u"0.3"}, {u"1,500", u"12", u""},
        {u"１００", u"", u""},     {u"80", u"1e3", u""},   {u"80", u"-5", u""},    {u"80", u"12a", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaSumText(QString::fromUtf16(c.residential), QString::fromUtf16(c.parking)), QString::fromUtf16(c.sum))
            << QString::fromUtf16(c.residential).toStdString();
}
