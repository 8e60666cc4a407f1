/*
 * Works the nature change screen through its own controls and handlers, then reads the history
 * table WYXZ_GG and the room's 房屋性质 to see what was saved. A usual pass runs from openOnRoom,
 * which walks the tree to a room, through fill, which sets the inputs, to To_Data_Grid3, which
 * saves. Messages and queued answers go through the shared ui recorder, so it is cleared before
 * its whole list of texts is compared. Two tests leave the screen aside and call NatureAtDate and
 * SaveNatureChange directly.
 */
#include "property_fixture.h"
#include "common/clock.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/nature_change_form.h"
#include "property/nature_history.h"
#include "support/builders.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {
class NatureChangeTest : public PropertyEntryTest {
protected:
    void SetUp() override {
        PropertyEntryTest::SetUp();
        building = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("88"), QStringLiteral("弄"));
        room = addRoom(building, QStringLiteral("101"), QStringLiteral("01"));
        bare = addRoom(building, QStringLiteral("102"));
    }
    qint64 addHistory(qint64 sId, const QString& code, const QString& date) {
        // Writes the row past the form's checks and leaves CZY_DH and UpdateDate unset, by which
        // the last test tells such a row from one written by a save.
        return db().insertReturningId(
            QStringLiteral("INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ, GG_SM) VALUES (?, ?, ?, '产业接管默认') RETURNING GG_ID"),
            {sId, code, date});
    }
    // The screen with office 01 chosen and a room shown.
    std::unique_ptr<frm房屋性质变更> openOnRoom(qint64 sId) {
        // The order matters: the office fills the tree with buildings, a click on a building reads
        // its rooms, and from then on a room's node can be found. Building 7 has the key ID7 and
        // room 7 the key 7S, so equal ids do not clash.
        auto f = std::make_unique<frm房屋性质变更>(db());
        f->Combo1->setCurrentIndex(f->Combo1->findData(QStringLiteral("01")));
        f->TreeView1_NodeClick(f->findNode(QStringLiteral("ID") + QString::number(building)));
        f->TreeView1_NodeClick(f->findNode(QString::number(sId) + u'S'));
        return f;
    }
    void fill(frm房屋性质变更& f, const QString& date, const QString& code, const QString& wenhao = {}, const QString& note = {}) {
        f.Text1[0]->setText(date);
        f.Text1[1]->setText(wenhao);
        f.Text1[2]->setText(note);
        // Cleared first, so a code that matches nothing leaves the list unset. The space after the
        // code lets 01 match "01 住宅" but no longer code; an empty code becomes a lone space, with
        // which no entry starts.
        f.Combo2->setCurrentIndex(-1);
        for (int i = 0; i < f.Combo2->count(); ++i)
            if (f.Combo2->itemText(i).startsWith(code + u' ')) f.Combo2->setCurrentIndex(i);
    }
    QString natureOf(qint64 sId) { return value(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {sId}).toString(); }
    qint64 building = 0, room = 0, bare = 0;
};
}

// The rows divide time into ranges that begin on the row's own day: 2020-06-30 still gives the 01
// of 2015, 2020-07-01 gives 02. Before the first row there is no history to go by, so the room's
// own 03 is returned.
TEST_F(NatureChangeTest, NatureAtADate) {
    db().exec(QStringLiteral("UPDATE 室表 SET 房屋性质 = '03' WHERE S_ID = ?"), {room});
    addHistory(room, QStringLiteral("01"), QStringLiteral("2015-06-01"));
    // The time of day does not count: asked for 2020-07-01, this row already applies although it
    // carries 14:30.
    addHistory(room, QStringLiteral("02"), QStringLiteral("2020-07-01 14:30:00"));
    addHistory(room, QStringLiteral("01"), QStringLiteral("2022-01-01"));
    addHistory(room, QStringLiteral("03"), QStringLiteral("2022-01-01"));  // same day, later row wins
    struct Case {
        QDate date;
        const char* nature;
    } cases[] = {
        {QDate(2015, 5, 31), "03"},  // before every row: the room's current nature
        {QDate(2015, 6, 1), "01"},   {QDate(2020, 6, 30), "01"}, {QDate(2020, 7, 1), "02"},
        {QDate(2021, 12, 31), "02"}, {QDate(2022, 1, 1), "03"},  {QDate(2030, 1, 1), "03"},
    };
    for (const Case& c : cases) EXPECT_EQ(NatureAtDate(db(), room, c.date), QString::fromUtf8(c.nature)) << c.date.toString().toStdString();
    // Without a history and without a current nature the answer is an empty string; once the room
    // has 02, that is returned though the history is still empty.
    EXPECT_TRUE(NatureAtDate(db(), bare, QDate(2024, 1, 1)).isEmpty());
    db().exec(QStringLiteral("UPDATE 室表 SET 房屋性质 = '02' WHERE S_ID = ?"), {bare});
    EXPECT_EQ(NatureAtDate(db(), bare, QDate(2024, 1, 1)), QStringLiteral("02"));
}

TEST_F(NatureChangeTest, OfficesTreeAndEmptyHistory) {
    addBuilding(QStringLiteral("02"), QStringLiteral("长宁路"), QStringLiteral("300"), QStringLiteral("弄"));
    addRoom(building, QStringLiteral("103"), QStringLiteral("77"));  // nature missing from the catalogue
    auto f = std::make_unique<frm房屋性质变更>(db());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("房屋性质变更"));
    ASSERT_EQ(f->Combo1->count(), 1);  // the user's department only, commercial offices left out
    EXPECT_EQ(f->Combo1->itemText(0), QStringLiteral("01 东城管理处"));
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    EXPECT_FALSE(f->Frame1->isEnabled());
    EXPECT_EQ(f->Grid3->rows(), 1);
    EXPECT_EQ(f->Grid3->colWidth(5), 0);

    f->Combo1->setCurrentIndex(0);
    ASSERT_EQ(f->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* b = f->TreeView1->topLevelItem(0);
    EXPECT_EQ(b->text(0), QStringLiteral("建国路88弄"));
    f->TreeView1_NodeClick(b);
    EXPECT_FALSE(f->Frame1->isEnabled());
    ASSERT_EQ(b->childCount(), 3);
    EXPECT_EQ(b->child(0)->text(0), QStringLiteral("101室 [住宅]"));
    // A Null nature and the unknown code 77 get the same tree text.
    EXPECT_EQ(b->child(1)->text(0), QStringLiteral("102室 [未确定房屋性质]"));
    EXPECT_EQ(b->child(2)->text(0), QStringLiteral("103室 [未确定房屋性质]"));
    // Added past the form after the first click; the second click must keep the three children,
    // neither reading them again nor doubling them.
    addRoom(building, QStringLiteral("104"));
    f->TreeView1_NodeClick(b);  // rooms are read once
    EXPECT_EQ(b->childCount(), 3);

    f->TreeView1_NodeClick(b->child(1));
    EXPECT_TRUE(f->Frame1->isEnabled());
    // Choosing a room puts its id into Grid3Tag and a marked entry row under the header, hence two
    // rows without any history. Deleting stays off because no saved row is chosen.
    EXPECT_EQ(f->Grid3Tag, bare);
    ASSERT_EQ(f->Grid3->rows(), 2);
    EXPECT_EQ(f->Grid3->textMatrix(1, 0), QStringLiteral(">"));
    EXPECT_EQ(f->mode(), QStringLiteral("新增"));
    EXPECT_FALSE(f->Command2->isEnabled());

    // Set before the form is built, as the constructor already fills the office list. Two of the
    // fixture's three offices appear, so the flag lifts the department limit but not the
    // commercial one.
    gAllOffices = true;
    auto all = std::make_unique<frm房屋性质变更>(db());
    EXPECT_EQ(all->Combo1->count(), 2);
}

TEST_F(NatureChangeTest, SaveChecksAndMessages) {
    auto f = openOnRoom(room);
    // An empty box, a day that does not exist and a word end in the same message. Clearing inside
    // the loop makes the comparison prove that no second message follows.
    for (const char* date : {"", "2024-02-30", "明天"}) {
        fill(*f, QString::fromUtf8(date), QStringLiteral("02"));
        ui.clear();
        f->To_Data_Grid3();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("调整日期非法或未输入！")}) << date;
    }
    fill(*f, QStringLiteral("2024-03-01"), QString());
    ui.clear();
    f->To_Data_Grid3();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("请确定房屋性质")});
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 0);

    // A valid save warns first, also when the nature stays; No keeps the room's nature.
    fill(*f, QStringLiteral("2024-03-01"), QStringLiteral("01"));
    ui.clear();
    // Answers are taken in the order of the messages: Ok goes to the warning, No to the question
    // about the room.
    ui.answers = {MsgResult::Ok, MsgResult::No};
    f->To_Data_Grid3();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("性质改变将会引起收费项目改变,请勿忘作相应修改!"),
                                       QStringLiteral("是否要修改相应数据库数据")}));
    ASSERT_EQ(count(QStringLiteral("WYXZ_GG")), 1);
    QSqlQuery q = db().exec(QStringLiteral("SELECT GG_GGRQ, FWXZ_DH, WENHAO, GG_SM, CZY_DH, UpdateDate FROM WYXZ_GG"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("01"));
    for (int c : {2, 3}) EXPECT_TRUE(q.value(c).isNull()) << c;
    // The row carries who wrote it and when.
    EXPECT_EQ(q.value(4).toString(), gUserCode);
    EXPECT_FALSE(q.value(4).toString().isEmpty());
    EXPECT_FALSE(q.value(5).isNull());
    EXPECT_EQ(natureOf(room), QStringLiteral("01"));

    // Typing into the nature list does nothing; Enter in 说明 saves.
    fill(*f, QStringLiteral("2024-05-01"), QStringLiteral("01"));
    QTest::keyClicks(f->Combo2, QStringLiteral("0"));
    EXPECT_EQ(f->Combo2->currentText(), QStringLiteral("01 住宅"));
    QTest::keyClick(f->Text1[2], Qt::Key_Return);
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 2);
}

TEST_F(NatureChangeTest, SaveCorrectDeleteAndRoomNature) {
    addHistory(room, QStringLiteral("01"), QStringLiteral("2015-06-01"));
    auto f = openOnRoom(room);
    FlexGrid& g = *f->Grid3;
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 3), QStringLiteral("01 住宅"));

    // Yes: the room's nature follows the history row in force today. A row dated
    // before the 2015 row leaves the room's nature (and its tree text) at 01.
    fill(*f, QStringLiteral("2010-01-01"), QStringLiteral("02"), QStringLiteral("东房〔2024〕3号"), QStringLiteral("住改商"));
    f->To_Data_Grid3();
    EXPECT_EQ(natureOf(room), QStringLiteral("01"));
    EXPECT_EQ(f->findNode(QString::number(room) + u'S')->text(0), QStringLiteral("101室 [住宅]"));
    // The saved row stays where it was entered, at row 2 below the later dated 2015 row, and a
    // fresh entry row follows at 3.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("02 商铺"));
    EXPECT_EQ(g.textMatrix(3, 0), QStringLiteral(">"));
    EXPECT_EQ(f->mode(), QStringLiteral("新增"));
    // Column 6 holds the GG_ID. The save has to fill it in, since a correction or a deletion needs
    // it to find the row.
    qint64 saved = g.textMatrix(2, 6).toLongLong();
    ASSERT_GT(saved, 0);

    // The new row is corrected at once, without choosing the room again.
    g.setRow(2);
    f->Grid3_Click();
    EXPECT_EQ(f->mode(), QStringLiteral("修改/删除"));
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("东房〔2024〕3号"));
    // The note is left out, so the correction must also clear the stored 住改商. Dated after the 2015
    // row, this row now decides the room's nature, which becomes 03.
    fill(*f, QStringLiteral("2024-04-01"), QStringLiteral("03"), QStringLiteral("东房〔2024〕3号"));
    f->To_Data_Grid3();
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 2);
    QSqlQuery q = db().exec(QStringLiteral("SELECT GG_GGRQ, FWXZ_DH, GG_SM FROM WYXZ_GG WHERE GG_ID = ?"), {saved});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-04-01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("03"));
    EXPECT_TRUE(q.value(2).isNull());

    // Deleting keeps the room's nature; deleting the only row leaves one empty row.
    g.setRow(1);
    f->Grid3_Click();
    // The first click uses up the No and the row stays. The second click finds no queued answer,
    // which counts as consent, and the row is deleted.
    ui.answers = {MsgResult::No};
    f->Command2_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("确定要删除第 1 行数据"));
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 2);
    f->Command2_Click();
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 1);
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 6), QString::number(saved));
    g.setRow(1);
    f->Grid3_Click();
    f->Command2_Click();
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 0);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(f->mode(), QStringLiteral("新增"));
    EXPECT_FALSE(f->Command2->isEnabled());
    // The history is empty by now, yet the room keeps the 03 set by the correction; deleting does
    // not bring back 01.
    EXPECT_EQ(natureOf(room), QStringLiteral("03"));
}

TEST_F(NatureChangeTest, LockedOfficeKeepsHistoryButAsksNothingAndDeletedRoomWritesNothing) {
    // The edit lock covers the areas: the history is kept as usual, only the
    // question about the charge standards is not asked.
    qint64 row = addHistory(room, QStringLiteral("01"), QStringLiteral("2015-06-01"));
    MakeHousehold(db(), {.room = room, .name = QStringLiteral("李四")});
    lockOffice(QStringLiteral("01"));
    auto f = openOnRoom(room);
    EXPECT_FALSE(f->editPermission);
    fill(*f, QStringLiteral("2024-03-01"), QStringLiteral("02"));
    ui.clear();
    ui.answers = {MsgResult::Yes};
    f->To_Data_Grid3();
    EXPECT_FALSE(ui.texts().contains(kPropertyLockedText));
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("是否要调整收费标准？\n\n(性质变更可能引起收费标准调整)")));
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 2);
    EXPECT_EQ(natureOf(room), QStringLiteral("02"));
    f->Grid3->setRow(1);
    f->Grid3_Click();
    ui.answers = {MsgResult::Yes};
    f->Command2_Click();
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 1);
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG WHERE GG_ID = ?"), {row}), 0);

    lockOffice(QStringLiteral("01"), false);
    auto g = openOnRoom(room);
    // A second connection deletes the room while the form still shows it, so the save itself has
    // to notice. The count of 1 below is the row left from the first half.
    openSecond()->exec(QStringLiteral("DELETE FROM 室表 WHERE S_ID = ?"), {room});
    fill(*g, QStringLiteral("2024-03-01"), QStringLiteral("02"));
    g->To_Data_Grid3();
    EXPECT_EQ(ui.lastText(), kRoomDeletedText);
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG")), 1);
}

TEST_F(NatureChangeTest, HandsOverToStandardChangesForAHousehold) {
    // The household noted as 迁出 is made first, so simply taking the room's first household would
    // hand over the wrong id.
    MakeHousehold(db(), {.room = room, .name = QStringLiteral("王五"), .note = QStringLiteral("迁出")});
    qint64 household = MakeHousehold(db(), {.room = room, .name = QStringLiteral("李四")});
    const QString question = QStringLiteral("是否要调整收费标准？\n\n(性质变更可能引起收费标准调整)");
    auto f = openOnRoom(room);

    // Without the standard change screen there is nothing to hand over to.
    ASSERT_FALSE(HasScreen(kStandardChangeForm));
    // This save must run before the screen is registered below: the household exists, so the
    // absent screen alone keeps the question away.
    fill(*f, QStringLiteral("2024-03-01"), QStringLiteral("02"));
    f->To_Data_Grid3();
    EXPECT_FALSE(ui.texts().contains(question));

    StandardChangeRequest handed;
    RegisterScreen(kStandardChangeForm, ScreenKind::MdiChild, [&](const ScreenRequest& r) -> QWidget* {
        if (const auto* q = RequestAs<StandardChangeRequest>(r)) handed = *q;
        return new QWidget;
    });
    ui.clear();
    fill(*f, QStringLiteral("2024-04-01"), QStringLiteral("03"));
    f->To_Data_Grid3();
    EXPECT_EQ(ui.lastText(), question);
    EXPECT_EQ(handed.roomId, room);
    EXPECT_EQ(handed.householdId, household);
    delete FindOpenScreen(kStandardChangeForm);

    // A room without a household that stayed: no question.
    auto g = openOnRoom(bare);
    ui.clear();
    fill(*g, QStringLiteral("2024-04-01"), QStringLiteral("03"));
    g->To_Data_Grid3();
    EXPECT_FALSE(ui.texts().contains(question));
}

TEST_F(NatureChangeTest, RoomNatureFollowsTheRowInForceToday) {
    addHistory(room, QStringLiteral("01"), QStringLiteral("2015-06-01"));
    const QDate today = Today();
    NatureChange c;
    c.S_ID = room;
    c.code = QStringLiteral("03");
    c.date = today.addDays(30);  // not yet in force
    // Takes the place of a Yes to the form's question. The nature is then worked out from the
    // history and not copied from the code: the first save has code 03, but the room stays at 01.
    c.setRoomNature = true;
    SaveNatureChange(db(), c);
    EXPECT_EQ(natureOf(room), QStringLiteral("01"));
    c.code = QStringLiteral("02");
    c.date = today;  // in force from today
    qint64 id = SaveNatureChange(db(), c);
    EXPECT_EQ(natureOf(room), QStringLiteral("02"));
    // Correcting that row to a later day brings the 2015 row back into force.
    c.GG_ID = id;
    // With this row moved to tomorrow and the other one 30 days ahead, 2015-06-01 is the latest
    // date not after today, so 01 returns.
    c.date = today.addDays(1);
    SaveNatureChange(db(), c);
    EXPECT_EQ(natureOf(room), QStringLiteral("01"));
    EXPECT_EQ(count(QStringLiteral("WYXZ_GG WHERE CZY_DH IS NULL OR UpdateDate IS NULL")), 1);  // only the fixture's row
}
