/*
 * Drives the room entry dialog frm室数据输入New by calling its click handlers and filling its boxes,
 * then compares the screen, the messages collected in ui and the stored rows. Opened from a
 * building it adds rooms to 室表; opened from the browser it edits one loaded room. The first 房屋性质
 * of a room also writes a row to WYXZ_GG, so several tests follow both tables together. Some tests
 * go past the dialog to InsertRoom and UpdateRoom, or change rows through a second connection to
 * act as another workstation.
 */
#include "property_fixture.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/db.h"
#include "property/building_entry_form.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/room_entry.h"
#include "property/room_entry_form.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

namespace {
class RoomEntryTest : public PropertyEntryTest {
protected:
    // The clock is fixed before a dialog exists because stored times are compared literally: 开始日期
    // with 2024-06-18 10:00:00 and GG_GGRQ with 2024-06-18.
    void SetUp() override {
        PropertyEntryTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 6, 18), QTime(10, 0)));
        building = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("88"), QStringLiteral("弄"));
    }
    // Opens the dialog without a room, so Command1_Click adds one until a row is chosen in List1.
    std::unique_ptr<frm室数据输入New> fromBuilding() {
        return std::make_unique<frm室数据输入New>(db(), ScreenRequest{
            .role = kRoleFromBuilding, .request = RoomEntryRequest{.office = QStringLiteral("01"), .buildingId = building}});
    }
    // Office, building and room are overwritten in the passed request; a caller sets only the
    // remaining fields, such as .address, which then leads the title in Text3.
    std::unique_ptr<frm室数据输入New> fromBrowser(qint64 room, RoomEntryRequest more = {}) {
        more.office = QStringLiteral("01");
        more.buildingId = building;
        more.roomId = room;
        return std::make_unique<frm室数据输入New>(db(), ScreenRequest{.role = kRoleFromBrowser, .request = more});
    }
    // The text given to count goes on past the table name, so a WHERE clause with its bound values
    // can be passed along.
    int historyRows(qint64 room) { return count(QStringLiteral("WYXZ_GG WHERE S_ID = ?"), {room}); }
    qint64 building = 0;
};

// Finds a list entry by the code before its first blank. The blank is part of the comparison, so
// "01" does not match an entry starting with "011", and "无" is not found by a code. A missing code
// gives -1, which as a current index means no selection.
int NatureIndex(QComboBox* c, const QString& code) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(code + u' ')) return i;
    return -1;
}
}

TEST_F(RoomEntryTest, AddsRoomsOneAfterTheOther) {
    auto f = fromBuilding();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("室数据输入"));
    EXPECT_EQ(f->Combo1->itemText(0), QStringLiteral("无"));
    EXPECT_FALSE(f->Frame3->isEnabled());
    // Saving with neither room number nor door number is refused before anything is written.
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("请输入室编号或门牌号"));
    EXPECT_EQ(count(QStringLiteral("室表")), 0);

    f->Text1[0]->setText(QStringLiteral("101"));
    f->Text1[7]->setText(QStringLiteral("室"));
    // Text3 joins number and suffix as they are set. No address was given in the request, so it
    // shows "101室" alone.
    EXPECT_EQ(f->Text3->text(), QStringLiteral("101室"));
    f->Text1[2]->setText(QStringLiteral("12"));
    f->Text1[4]->setText(QStringLiteral("98.5"));
    f->Text1[3]->setText(QStringLiteral("三室两厅"));
    f->Combo1->setCurrentIndex(NatureIndex(f->Combo1, QStringLiteral("01")));
    f->Command1_Click();

    // ASSERT and not EXPECT: the reads below need exactly this one row.
    ASSERT_EQ(count(QStringLiteral("室表")), 1);
    QSqlQuery q = db().exec(QStringLiteral("SELECT S_ID, L_ID, 室, 字, 层次, 建筑面积, S_symj, 车位面积, 房屋性质, 房型, S_CYBH, "
                                           "分等收费标准, 段, 开始日期 FROM 室表"));
    ASSERT_TRUE(q.next());
    qint64 room = q.value(0).toLongLong();
    EXPECT_EQ(q.value(1).toLongLong(), building);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("101"));
    EXPECT_EQ(q.value(4).toInt(), 12);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 98.5);
    EXPECT_EQ(q.value(6).toDouble(), 0.0);  // an empty area is 0, not Null
    EXPECT_FALSE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("01"));
    // These three were left empty and are stored as Null, unlike the empty areas above, which
    // become 0.
    EXPECT_TRUE(q.value(10).isNull());
    EXPECT_TRUE(q.value(11).isNull());
    EXPECT_TRUE(q.value(12).isNull());
    EXPECT_EQ(q.value(13).toString(), QStringLiteral("2024-06-18 10:00:00"));
    // The nature chosen while adding counts as the first one, so the new room gets its history row
    // in the same save.
    ASSERT_EQ(historyRows(room), 1);
    QSqlQuery h = db().exec(QStringLiteral("SELECT FWXZ_DH, GG_GGRQ, GG_SM, CZY_DH FROM WYXZ_GG"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("2024-06-18"));
    EXPECT_EQ(h.value(2).toString(), QStringLiteral("新增室数据输入"));
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("1002"));

    // Ready for the next room: boxes empty, the lists keep their choices.
    for (QLineEdit* e : f->Text1) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(f->Text3->text().isEmpty());
    EXPECT_EQ(f->Combo1->currentIndex(), NatureIndex(f->Combo1, QStringLiteral("01")));
    ASSERT_EQ(f->List1->count(), 1);
    EXPECT_EQ(f->List1->item(0)->text(), QStringLiteral("101室"));
    // No row is loaded after adding, which is what makes the next save add another room instead of
    // overwriting 101.
    EXPECT_EQ(f->loadedRow, -1);

    // The same number again is refused; "无" leaves the nature Null and writes no history.
    f->Text1[0]->setText(QStringLiteral("101"));
    // Index 0 is the "无" entry. The suffix box was emptied by the save before, so the refusal
    // comes without 室 being typed again.
    f->Combo1->setCurrentIndex(0);
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), RoomTakenText(QStringLiteral("101")));
    EXPECT_EQ(count(QStringLiteral("室表 WHERE 室 = '101'")), 1);
    f->Text1[0]->setText(QStringLiteral("102"));
    f->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("室表 WHERE 房屋性质 IS NULL")), 1);
    // Still the single row of room 101; room 102 was saved without a nature and adds none.
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 1);
}

// A nature can be chosen here only while 房屋性质 is Null. The save that stores it writes one history
// row marked 第一次输入 and closes the list; later saves keep the nature and leave the history alone.
TEST_F(RoomEntryTest, FirstNatureOfALoadedRoomIsWrittenOnce) {
    qint64 room = addRoom(building, QStringLiteral("201"));
    // This nature goes in through the fixture and not the dialog, so the room has a nature but no
    // history row, as the last check expects.
    qint64 other = addRoom(building, QStringLiteral("202"), QStringLiteral("02"));
    auto f = fromBrowser(room, {.address = QStringLiteral("建国路88弄")});
    EXPECT_EQ(f->loadedRoom(), room);
    EXPECT_EQ(f->Text3->text(), QStringLiteral("建国路88弄201室"));
    EXPECT_TRUE(f->Combo1->isEnabled());
    EXPECT_TRUE(f->Frame3->isEnabled());

    f->Combo1->setCurrentIndex(NatureIndex(f->Combo1, QStringLiteral("03")));
    f->Text1[1]->setText(QStringLiteral("CY-201"));
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {room}).toString(), QStringLiteral("03"));
    EXPECT_EQ(value(QStringLiteral("SELECT S_CYBH FROM 室表 WHERE S_ID = ?"), {room}).toString(), QStringLiteral("CY-201"));
    ASSERT_EQ(historyRows(room), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT GG_SM FROM WYXZ_GG WHERE S_ID = ?"), {room}).toString(), QStringLiteral("第一次输入"));
    EXPECT_FALSE(f->Combo1->isEnabled());
    // The nature 03 is still selected on screen, but the stored one is no longer Null, so a
    // repeated save must not write a second row.
    f->Command1_Click();
    EXPECT_EQ(historyRows(room), 1);
    EXPECT_EQ(count(QStringLiteral("室表")), 2);

    // A room with a nature: the list is closed and a save keeps the nature.
    f->List1->setCurrentRow(1);
    EXPECT_EQ(f->loadedRoom(), other);
    EXPECT_FALSE(f->Combo1->isEnabled());
    EXPECT_EQ(f->Combo1->currentIndex(), NatureIndex(f->Combo1, QStringLiteral("02")));
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {other}).toString(), QStringLiteral("02"));
    EXPECT_EQ(historyRows(other), 0);
}

// Updating or adding a room and writing its first history row succeed or fail as one. Dropping
// WYXZ_GG makes the second half fail, and the room must then be as it was.
TEST_F(RoomEntryTest, RoomAndFirstHistoryRowAreSavedTogether) {
    qint64 room = addRoom(building, QStringLiteral("301"));
    auto f = fromBrowser(room);
    // Both dialogs are opened before the table is dropped, so that only their saves meet the
    // failure.
    auto g = fromBuilding();
    db().exec(QStringLiteral("DROP TABLE WYXZ_GG"));  // the history row cannot be written

    f->Combo1->setCurrentIndex(NatureIndex(f->Combo1, QStringLiteral("01")));
    f->Text1[3]->setText(QStringLiteral("复式"));
    f->Command1_Click();
    EXPECT_FALSE(ui.messages.isEmpty());
    // Nature and room type are both still Null: the whole room update is undone, not just the
    // nature.
    EXPECT_TRUE(value(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {room}).isNull());
    EXPECT_TRUE(value(QStringLiteral("SELECT 房型 FROM 室表 WHERE S_ID = ?"), {room}).isNull());
    // The nature was not stored, so the list has to stay open for another try.
    EXPECT_TRUE(f->Combo1->isEnabled());

    g->Text1[0]->setText(QStringLiteral("302"));
    g->Combo1->setCurrentIndex(NatureIndex(g->Combo1, QStringLiteral("01")));
    g->Command1_Click();
    // The one room is 301 from the start of the test; 302 was not kept.
    EXPECT_EQ(count(QStringLiteral("室表")), 1);
    EXPECT_EQ(g->Text1[0]->text(), QStringLiteral("302"));  // nothing lost on screen
    EXPECT_EQ(g->List1->count(), 1);
}

// A locked office blocks changes of the areas only. The test then unlocks it, deletes the room
// through another connection and checks that the dialog neither recreates it nor adds a new one in
// its place.
TEST_F(RoomEntryTest, LockedOfficeRefusesOnlyAreaChangesAndDeletedRoomWritesNothing) {
    qint64 room = addRoom(building, QStringLiteral("401"), {}, 80);
    lockOffice(QStringLiteral("01"));
    auto f = fromBrowser(room);
    EXPECT_FALSE(f->EditAllowed);
    EXPECT_TRUE(f->Text1[4]->isReadOnly());
    EXPECT_FALSE(f->Text1[0]->isReadOnly());
    // The lock covers the areas: other boxes are saved.
    f->Text1[3]->setText(QStringLiteral("复式"));
    // Emptied so that the next check sees only messages of this save, not those from opening the
    // dialog.
    ui.clear();
    f->Command1_Click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT 房型 FROM 室表")).toString(), QStringLiteral("复式"));
    // A changed area is refused (the box is read-only; the save checks it as well).
    f->Text1[4]->setText(QStringLiteral("81"));
    f->Text1[3]->setText(QStringLiteral("平层"));
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kPropertyLockedText);
    // The save is refused as a whole: 平层 was changed along with the area and is not stored either.
    EXPECT_EQ(value(QStringLiteral("SELECT 房型 FROM 室表")).toString(), QStringLiteral("复式"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT 建筑面积 FROM 室表")).toDouble(), 80.0);
    // A new room: without areas it is added, with an area refused.
    auto g = fromBuilding();
    g->Text1[0]->setText(QStringLiteral("402"));
    g->Text1[4]->setText(QStringLiteral("60"));
    g->Command1_Click();
    EXPECT_EQ(ui.lastText(), kPropertyLockedText);
    EXPECT_EQ(count(QStringLiteral("室表")), 1);
    // With the area gone, the same room 402 is accepted although the office is still locked.
    g->Text1[4]->clear();
    g->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("室表")), 2);
    // Room 402 is removed so that the counts below can reach 0 once 401 is gone.
    db().exec(QStringLiteral("DELETE FROM 室表 WHERE 室 = '402'"));

    // Unlocked first, because f still holds the changed area 81 and the save would otherwise be
    // refused for the lock and not for the missing room.
    lockOffice(QStringLiteral("01"), false);
    openSecond()->exec(QStringLiteral("DELETE FROM 室表 WHERE S_ID = ?"), {room});
    f->Combo1->setCurrentIndex(NatureIndex(f->Combo1, QStringLiteral("01")));
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kRoomDeletedText);
    EXPECT_EQ(count(QStringLiteral("室表")), 0);
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 0);

    // Choosing the vanished room again does not turn the dialog into adding.
    f->List1->setCurrentRow(-1);
    f->List1->setCurrentRow(0);
    EXPECT_TRUE(f->Text3->text().isEmpty());
    // Even a new number typed here must not be added as a room, since the dialog still stands on
    // the vanished one.
    f->Text1[0]->setText(QStringLiteral("401A"));
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kRoomDeletedText);
    EXPECT_EQ(count(QStringLiteral("室表")), 0);
}

// Covers the order of the list, the arrow buttons and the change from a loaded room to an empty
// form. Index 0 of Command3_Click steps forward; index 1 does nothing when no row is selected.
TEST_F(RoomEntryTest, NewDataButtonAndArrows) {
    qint64 a = addRoom(building, QStringLiteral("101"), {}, 80);
    addRoom(building, QStringLiteral("1001"));
    addRoom(building, QStringLiteral("102"));
    auto f = fromBuilding();
    ASSERT_EQ(f->List1->count(), 3);
    // 1001 was added second but comes last. Compared as plain text it would stand before 101.
    EXPECT_EQ(f->List1->item(2)->text(), QStringLiteral("1001室"));  // natural order
    f->Command3_Click(1);
    EXPECT_EQ(f->List1->currentRow(), -1);
    f->Command3_Click(0);  // nothing selected: the first room
    EXPECT_EQ(f->loadedRoom(), a);
    EXPECT_EQ(f->Text1[4]->text(), QStringLiteral("80"));
    // From row 0 the three calls lead to 1, then 2, and then stay at 2 without wrapping round.
    f->Command3_Click(0);
    f->Command3_Click(0);
    f->Command3_Click(0);  // on the last room
    EXPECT_EQ(f->List1->currentRow(), 2);

    f->List1->setCurrentRow(0);
    type(f->Text1[5], QStringLiteral("80"));
    type(f->Text1[6], QStringLiteral("12.5"));
    // The total follows the two part areas as they are typed: 80 + 12.5 = 92.5.
    EXPECT_EQ(f->Text1[4]->text(), QStringLiteral("92.5"));

    // Leaves the loaded room without saving it. The 92.5 on screen is dropped, and the last check
    // finds 80 still stored.
    f->Command9_Click();
    EXPECT_EQ(f->loadedRow, -1);
    EXPECT_FALSE(f->Frame3->isEnabled());
    f->Text1[0]->setText(QStringLiteral("103"));
    f->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("室表")), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT 建筑面积 FROM 室表 WHERE S_ID = ?"), {a}).toDouble(), 80.0);
}

// Opens the building dialog from the room dialog, saves a change there and returns to the same
// room with its lists filled once.
TEST_F(RoomEntryTest, DoorNumberButtonEditsTheBuildingAndComesBack) {
    qint64 room = addRoom(building, QStringLiteral("101"));
    db().exec(QStringLiteral("INSERT INTO 公寓电梯分摊段号设置 (管理处, 段号) VALUES ('01', '1-10层')"));
    auto f = fromBrowser(room);
    EXPECT_TRUE(f->Command8->isVisibleTo(f.get()));
    EXPECT_FALSE(f->Command9->isEnabled());
    // Set inside the callback, which runs while Command8_Click is waiting for the inner dialog;
    // without it the test would pass even if no dialog opened.
    bool seen = false;
    const ModalWatch doorNumbers = OnNextModal<frm门牌号数据输入>([&](frm门牌号数据输入* b) {
        seen = true;
        EXPECT_EQ(b->List1->count(), 1);
        EXPECT_EQ(b->roomKey, room);
        b->txtDZ[2]->setText(QStringLiteral("3"));
        b->txtZ[2]->setText(QStringLiteral("号"));
        b->Command1_Click();
    });
    f->Command8_Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(value(QStringLiteral("SELECT 地址3 FROM 楼表 WHERE L_ID = ?"), {building}).toString(), QStringLiteral("3"));
    // If the lists were filled a second time without being emptied, these counts would be 2 and 4.
    EXPECT_EQ(f->Combo2->count(), 1);  // "无" only, not repeated
    EXPECT_EQ(f->Combo3->count(), 2);
    EXPECT_EQ(f->loadedRoom(), room);
}

// The rules for numbers and for unique rooms hold in the dialog and also in InsertRoom and
// UpdateRoom, which throw PropertyInputError instead of showing a message.
TEST_F(RoomEntryTest, NumbersAndDuplicatesAreRefusedWithAMessage) {
    qint64 room = addRoom(building, QStringLiteral("101"));
    auto f = fromBuilding();
    // Box 2 takes a whole number that fits an int: 3000000000 is above 2147483647, and 12.7 has a
    // fraction. The area boxes refuse a thousands comma, a negative value and plain text; 1e309 is
    // beyond the range of a double.
    struct Case { int box; const char* text; QString message; } cases[] = {
        {2, "3000000000", QStringLiteral("层次必须是整数！")},
        {2, "12.7", QStringLiteral("层次必须是整数！")},
        {4, "12,345.6", QStringLiteral("建筑面积必须是不小于0的数字！")},
        {4, "1e309", QStringLiteral("建筑面积必须是不小于0的数字！")},
        {5, "-3", QStringLiteral("使用面积必须是不小于0的数字！")},
        {6, "abc", QStringLiteral("车位面积必须是不小于0的数字！")},
    };
    for (const Case& c : cases) {
        // Each case starts from empty boxes, so only its own value can cause the message.
        for (QLineEdit* e : f->Text1) e->clear();
        f->Text1[0]->setText(QStringLiteral("301"));
        f->Text1[c.box]->setText(QString::fromUtf8(c.text));
        ui.clear();
        f->Command1_Click();
        EXPECT_EQ(ui.lastText(), c.message) << c.text;
        EXPECT_EQ(count(QStringLiteral("室表")), 1) << c.text;
        // The same text goes straight to the two save functions, to show that the refusal does not
        // depend on the dialog. The box number picks the matching field.
        RoomSave s;
        s.fields.室 = QStringLiteral("301");
        (c.box == 2 ? s.fields.层次 : c.box == 4 ? s.fields.建筑面积 : c.box == 5 ? s.fields.S_symj : s.fields.车位面积) =
            QString::fromUtf8(c.text);
        EXPECT_THROW(InsertRoom(db(), building, s), PropertyInputError) << c.text;
        EXPECT_THROW(UpdateRoom(db(), room, s), PropertyInputError) << c.text;
    }
    // No refused insert or update has touched the table: the only room is still 101.
    EXPECT_EQ(value(QStringLiteral("SELECT 室 FROM 室表")).toString(), QStringLiteral("101"));

    // Whole numbers and plain decimals are stored as typed.
    for (QLineEdit* e : f->Text1) e->clear();
    f->Text1[0]->setText(QStringLiteral("301"));
    // A floor may be negative, unlike an area.
    f->Text1[2]->setText(QStringLiteral("-1"));
    f->Text1[4]->setText(QStringLiteral("12345.6"));
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 层次 FROM 室表 WHERE 室 = '301'")).toInt(), -1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT 建筑面积 FROM 室表 WHERE 室 = '301'")).toDouble(), 12345.6);

    // A second "101" in the building, new or renamed, is refused; another building may have one.
    RoomSave dup;
    dup.fields.室 = QStringLiteral("101");
    // Caught by hand and not with EXPECT_THROW, because the text of the error is compared too.
    try {
        InsertRoom(db(), building, dup);
        ADD_FAILURE() << "a second 101 was saved";
    } catch (const PropertyInputError& e) {
        EXPECT_EQ(e.text(), RoomTakenText(QStringLiteral("101")));
    }
    qint64 r301 = value(QStringLiteral("SELECT S_ID FROM 室表 WHERE 室 = '301'")).toLongLong();
    // Renames 301 to 101, which is taken by the first room.
    EXPECT_THROW(UpdateRoom(db(), r301, dup), PropertyInputError);
    EXPECT_EQ(count(QStringLiteral("室表 WHERE 室 = '101'")), 1);
    qint64 other = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("90"));
    InsertRoom(db(), other, dup);
    EXPECT_EQ(count(QStringLiteral("室表 WHERE 室 = '101'")), 2);
    // Saving a room under its own number is fine.
    dup.fields.房型 = QStringLiteral("一室");
    // The search for a duplicate has to leave out the room being saved, or no room could be saved
    // with its number unchanged.
    UpdateRoom(db(), room, dup);
    EXPECT_EQ(value(QStringLiteral("SELECT 房型 FROM 室表 WHERE S_ID = ?"), {room}).toString(), QStringLiteral("一室"));
}

// A save compares the stored room with what was read when it was loaded and is refused if another
// workstation has changed it since, even in a field the user did not touch.
TEST_F(RoomEntryTest, ASaveOverAnotherWorkstationsChangeIsRefused) {
    qint64 room = addRoom(building, QStringLiteral("501"), {}, 70);
    auto f = fromBrowser(room);
    ASSERT_EQ(f->loadedRoom(), room);
    // Another workstation changes the room type meanwhile.
    openSecond()->exec(QStringLiteral("UPDATE 室表 SET 房型 = '两室' WHERE S_ID = ?"), {room});
    f->Text1[2]->setText(QStringLiteral("5"));
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kRoomChangedText);
    EXPECT_EQ(value(QStringLiteral("SELECT 房型 FROM 室表")).toString(), QStringLiteral("两室"));
    // toInt gives 0 for Null as well; the point is that the 5 was not stored.
    EXPECT_EQ(value(QStringLiteral("SELECT 层次 FROM 室表")).toInt(), 0);
    // Read again (the room chosen anew), the edit goes through and keeps theirs.
    f->List1_Click();
    EXPECT_EQ(f->Text1[3]->text(), QStringLiteral("两室"));
    f->Text1[2]->setText(QStringLiteral("5"));
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 层次 FROM 室表")).toInt(), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT 房型 FROM 室表")).toString(), QStringLiteral("两室"));
    // Two saves in a row from one screen are not taken for a foreign change.
    f->Text1[2]->setText(QStringLiteral("6"));
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 层次 FROM 室表")).toInt(), 6);
}
