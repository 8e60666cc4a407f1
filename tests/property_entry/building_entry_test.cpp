#include "property_fixture.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/session.h"
#include "property/building_entry.h"
#include "property/building_entry_form.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/room_entry_form.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {
using BuildingEntryTest = PropertyEntryTest;

std::unique_ptr<frm门牌号数据输入> OpenFromBrowser(Db& db, const QString& office, qint64 current = 0) {
    return std::make_unique<frm门牌号数据输入>(
        db, ScreenRequest{.role = kRoleNewProperty, .request = BuildingEntryRequest{.office = office, .buildingId = current}});
}

void FillAddress(frm门牌号数据输入& f, const QString& road, const QString& lane, const QString& number) {
    f.txtDZ[0]->setText(road);
    f.txtDZ[1]->setText(lane);
    f.txtZ[1]->setText(QStringLiteral("弄"));
    f.txtDZ[2]->setText(number);
    f.txtZ[2]->setText(QStringLiteral("号"));
}
}

TEST_F(BuildingEntryTest, AddsBuildingsAndEditsThem) {
    auto f = OpenFromBrowser(db(), QStringLiteral("01"));
    EXPECT_EQ(f->List1->count(), 0);
    EXPECT_EQ(f->cobLYSX->count(), 2);  // the pick list without repeats
    EXPECT_EQ(f->windowTitle(), QStringLiteral("门牌号数据输入"));
    // No building yet: a save in editing mode has nothing to change.
    FillAddress(*f, QStringLiteral("建国路"), QStringLiteral("88"), QStringLiteral("1"));
    f->Command1_Click();
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("楼表")), 0);
    ui.clear();

    f->Command4_Click();
    EXPECT_EQ(f->Command4->text(), QStringLiteral("取消新增"));
    FillAddress(*f, QStringLiteral("建国路"), QStringLiteral("88"), QStringLiteral("1"));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("建国路88弄1号"));
    f->Text1[0]->setText(QStringLiteral("D-1"));
    f->Text1[5]->setText(QStringLiteral("2015/6/1"));
    f->Text1[7]->setText(QStringLiteral("18"));
    f->Text1[9]->setText(QStringLiteral("838.4"));
    f->Text1_11->setPlainText(QStringLiteral("一期"));
    f->Command1_Click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();

    ASSERT_EQ(count(QStringLiteral("楼表")), 1);
    qint64 id = value(QStringLiteral("SELECT L_ID FROM 楼表")).toLongLong();
    QSqlQuery q = db().exec(QStringLiteral("SELECT 管理处, 楼编号, 地址1, 字1, 地址2, 字2, 地址3, 字3, 开始日期, 层数, L_Symj, "
                                           "建筑面积, L_车位面积, 结构, 终止日期, 验收, 备注, CZY_ID, updatedate, 楼宇属性, 地址1_ENG FROM 楼表"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("D-1"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("建国路"));
    EXPECT_TRUE(q.value(3).isNull());  // empty boxes are stored as Null
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("弄"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("2015-06-01"));
    EXPECT_EQ(q.value(9).toInt(), 18);
    EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 838.4);
    for (int c : {11, 12, 13, 14, 15, 20}) EXPECT_TRUE(q.value(c).isNull()) << c;
    EXPECT_EQ(q.value(16).toString(), QStringLiteral("一期"));
    EXPECT_EQ(q.value(17).toString(), QStringLiteral("1002"));
    EXPECT_FALSE(q.value(18).toString().isEmpty());
    EXPECT_EQ(q.value(19).toString(), f->cobLYSX->itemText(0));

    // Saved without 连续新增: the new building is selected and loaded, editing mode.
    ASSERT_EQ(f->List1->count(), 1);
    EXPECT_EQ(f->List1->currentRow(), 0);
    EXPECT_EQ(f->List1->item(0)->text(), QStringLiteral("建国路88弄1号"));
    EXPECT_EQ(f->List1->item(0)->data(Qt::UserRole).toLongLong(), id);
    EXPECT_EQ(f->Command4->text(), QStringLiteral("新增门牌"));
    EXPECT_TRUE(f->Command5->isEnabled());

    // "新增门牌" keeps the fields as the pattern of a new building; the old row stays.
    f->Command4_Click();
    EXPECT_FALSE(f->Command5->isEnabled());
    EXPECT_EQ(f->txtDZ[0]->text(), QStringLiteral("建国路"));
    f->txtDZ[2]->setText(QStringLiteral("2"));
    f->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("楼表")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT 地址3 FROM 楼表 WHERE L_ID = ?"), {id}).toString(), QStringLiteral("1"));

    // Editing the selected building updates its row and its list text.
    f->List1->setCurrentRow(0);
    f->txtDZ[0]->setText(QStringLiteral("建国中路"));
    f->Text1[5]->clear();
    f->Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 地址1 FROM 楼表 WHERE L_ID = ?"), {id}).toString(), QStringLiteral("建国中路"));
    EXPECT_TRUE(value(QStringLiteral("SELECT 开始日期 FROM 楼表 WHERE L_ID = ?"), {id}).isNull());
    EXPECT_EQ(f->List1->item(0)->text(), QStringLiteral("建国中路88弄1号"));
    EXPECT_EQ(count(QStringLiteral("楼表")), 2);
}

TEST_F(BuildingEntryTest, ContinuousAddingEmptiesTheFields) {
    auto f = OpenFromBrowser(db(), QStringLiteral("01"));
    f->Command4_Click();
    f->Check1->setChecked(true);
    for (const char* n : {"1", "2"}) {
        FillAddress(*f, QStringLiteral("建国路"), QStringLiteral("88"), QString::fromUtf8(n));
        f->Text1[8]->setText(QStringLiteral("500"));
        f->Command1_Click();
        EXPECT_TRUE(f->txtDZ[0]->text().isEmpty());
        EXPECT_TRUE(f->Text1[8]->text().isEmpty());
        EXPECT_TRUE(f->Text2->text().isEmpty());
        EXPECT_EQ(f->Command4->text(), QStringLiteral("取消新增"));
        EXPECT_FALSE(f->Command5->isEnabled());
        f->cobLYSX->setCurrentIndex(0);
    }
    EXPECT_EQ(count(QStringLiteral("楼表")), 2);
    ASSERT_EQ(f->List1->count(), 2);
    EXPECT_EQ(f->List1->item(1)->text(), QStringLiteral("建国路88弄2号"));
}

TEST_F(BuildingEntryTest, InputChecksStopTheSave) {
    struct Case {
        const char* road;
        const char* word;
        const char* date;
        const char* attribute;
        const char* floors;
        const char* message;
        int focused;  // Text1 index, -1 none
    } cases[] = {
        {"", "号", "", "高层住宅", "", "至少填写一种地址栏和字号栏!", -1},
        {"建国路", "", "2015-13-01", "高层住宅", "", "非法接管日期", 5},
        {"建国路", "", "2015-02-30", "高层住宅", "", "非法接管日期", 5},
        {"建国路", "", "", "", "", "楼宇属性不能为空!", -1},
        {"建国路", "", "", "高层住宅", "6.5", "楼层数必须是整数!", 7},
    };
    for (const Case& c : cases) {
        auto f = OpenFromBrowser(db(), QStringLiteral("01"));
        f->show();
        f->Command4_Click();
        f->txtDZ[0]->setText(QString::fromUtf8(c.road));
        f->txtZ[0]->setText(QString::fromUtf8(c.word));
        f->txtDZ_ENG[0]->setText(QStringLiteral("Jianguo Road"));
        f->Text1[5]->setText(QString::fromUtf8(c.date));
        f->Text1[7]->setText(QString::fromUtf8(c.floors));
        f->cobLYSX->setEditText(QString::fromUtf8(c.attribute));
        ui.clear();
        f->Command1_Click();
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message));
        if (c.focused >= 0) {
            EXPECT_EQ(f->focusWidget(), f->Text1[c.focused]) << c.message;
        }
    }
    EXPECT_EQ(count(QStringLiteral("楼表")), 0);
}

TEST_F(BuildingEntryTest, AreasAddUpAndStepThroughTheList) {
    qint64 a = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    qint64 b = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("2"));
    addBuilding(QStringLiteral("02"), QStringLiteral("长宁路"), QStringLiteral("5"));
    db().exec(QStringLiteral("UPDATE 楼表 SET 建筑面积 = 700, L_Symj = 650 WHERE L_ID = ?"), {b});
    auto f = OpenFromBrowser(db(), QStringLiteral("01"), b);
    ASSERT_EQ(f->List1->count(), 2);
    EXPECT_EQ(f->List1->currentRow(), 1);
    EXPECT_EQ(f->Text1[8]->text(), QStringLiteral("700"));  // a load does not add up the areas
    EXPECT_EQ(f->Text1[9]->text(), QStringLiteral("650"));

    f->Text1[9]->clear();
    f->Text1[10]->clear();
    type(f->Text1[9], QStringLiteral("80"));
    type(f->Text1[10], QStringLiteral("12.5"));
    EXPECT_EQ(f->Text1[8]->text(), QStringLiteral("92.5"));
    f->Text1[9]->clear();
    type(f->Text1[9], QStringLiteral("x"));
    EXPECT_EQ(f->Text1[8]->text(), QString());  // no area: no sum from a part read as 0

    f->Command3_Click(0);  // down on the last entry
    EXPECT_EQ(f->List1->currentRow(), 1);
    f->Command3_Click(1);
    EXPECT_EQ(f->List1->currentRow(), 0);
    EXPECT_EQ(f->txtDZ[1]->text(), QStringLiteral("1"));
    f->Command3_Click(1);  // up on the first entry
    EXPECT_EQ(f->List1->currentRow(), 0);
    EXPECT_EQ(f->List1->item(0)->data(Qt::UserRole).toLongLong(), a);
}

TEST_F(BuildingEntryTest, LockedOfficeRefusesOnlyAreaChanges) {
    qint64 id = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    lockOffice(QStringLiteral("01"));
    auto f = OpenFromBrowser(db(), QStringLiteral("01"), id);
    // The lock covers the areas; the address is saved.
    f->txtDZ[0]->setText(QStringLiteral("东方路"));
    ui.clear();
    f->Command1_Click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT 地址1 FROM 楼表")).toString(), QStringLiteral("东方路"));
    f->Text1[8]->setText(QStringLiteral("5000"));
    f->txtDZ[0]->setText(QStringLiteral("西方路"));
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kPropertyLockedText);
    EXPECT_EQ(value(QStringLiteral("SELECT 地址1 FROM 楼表")).toString(), QStringLiteral("东方路"));
    EXPECT_TRUE(value(QStringLiteral("SELECT 建筑面积 FROM 楼表")).isNull());
    // A new building with an area is refused, without one it is added.
    f->Command4_Click();
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kPropertyLockedText);
    EXPECT_EQ(count(QStringLiteral("楼表")), 1);
    EXPECT_EQ(f->List1->count(), 1);
    f->Text1[8]->clear();
    f->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("楼表")), 2);

    lockOffice(QStringLiteral("01"), false);  // the latest setting counts
    f->Command4_Click();
    f->Text1[8]->setText(QStringLiteral("5000"));
    f->Command1_Click();
    EXPECT_EQ(count(QStringLiteral("楼表")), 3);
}

TEST_F(BuildingEntryTest, FloorsAndAreasAreCheckedAndForeignChangesRefused) {
    qint64 id = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    std::optional<BuildingFields> read = LoadBuilding(db(), id);
    ASSERT_TRUE(read);
    BuildingFields f = *read;
    f.楼宇属性 = QStringLiteral("住宅");
    for (const char* bad : {"3000000000", "12.7"}) {
        f.层数 = QString::fromUtf8(bad);
        EXPECT_EQ(CheckBuildingInput(f)->message, QStringLiteral("楼层数必须是整数!")) << bad;
        EXPECT_THROW(SaveBuilding(db(), QStringLiteral("01"), id, f), PropertyInputError) << bad;
    }
    f.层数 = QStringLiteral("18");
    for (const char* bad : {"12,345.6", "1e309", "-1"}) {
        f.建筑面积 = QString::fromUtf8(bad);
        EXPECT_TRUE(CheckBuildingInput(f)) << bad;
        EXPECT_THROW(SaveBuilding(db(), QStringLiteral("01"), id, f), PropertyInputError) << bad;
    }
    f.建筑面积 = QStringLiteral("12345.6");
    // Another workstation renames the building after ours read it.
    openSecond()->exec(QStringLiteral("UPDATE 楼表 SET 地址1 = '东方路' WHERE L_ID = ?"), {id});
    EXPECT_THROW(SaveBuilding(db(), QStringLiteral("01"), id, f, &*read), ConcurrencyError);
    EXPECT_EQ(value(QStringLiteral("SELECT 地址1 FROM 楼表")).toString(), QStringLiteral("东方路"));
    EXPECT_TRUE(value(QStringLiteral("SELECT 层数 FROM 楼表")).isNull());
    read = LoadBuilding(db(), id);
    f = *read;
    f.层数 = QStringLiteral("18");
    f.楼宇属性 = QStringLiteral("住宅");
    SaveBuilding(db(), QStringLiteral("01"), id, f, &*read);
    EXPECT_EQ(value(QStringLiteral("SELECT 层数 FROM 楼表")).toInt(), 18);
    EXPECT_EQ(value(QStringLiteral("SELECT 地址1 FROM 楼表")).toString(), QStringLiteral("东方路"));
}

TEST_F(BuildingEntryTest, BuildingDeletedElsewhereIsNotWrittenAgain) {
    qint64 id = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    auto f = OpenFromBrowser(db(), QStringLiteral("01"), id);
    f->txtDZ[0]->setText(QStringLiteral("东方路"));
    openSecond()->exec(QStringLiteral("DELETE FROM 楼表 WHERE L_ID = ?"), {id});
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), kBuildingDeletedText);
    EXPECT_EQ(count(QStringLiteral("楼表")), 0);
    EXPECT_EQ(f->txtDZ[0]->text(), QStringLiteral("东方路"));  // the fields are kept
}

TEST_F(BuildingEntryTest, OpenedFromRoomEntryEditsOneBuilding) {
    qint64 id = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("2"));
    frm门牌号数据输入 f(db(), ScreenRequest{.role = kRoleEditDoorNumber,
                                     .request = BuildingEntryRequest{.office = QStringLiteral("01"), .buildingId = id}});
    f.show();
    EXPECT_FALSE(f.Command5->isVisible());
    EXPECT_FALSE(f.Command6->isVisible());
    EXPECT_FALSE(f.Check1->isVisible());
    EXPECT_FALSE(f.Command3[0]->isVisible());
    EXPECT_FALSE(f.Command4->isEnabled());
    ASSERT_EQ(f.List1->count(), 1);
    EXPECT_EQ(f.txtDZ[1]->text(), QStringLiteral("1"));
    f.txtZ[2]->setText(QStringLiteral("幢"));
    f.Command1_Click();
    EXPECT_EQ(value(QStringLiteral("SELECT 字3 FROM 楼表 WHERE L_ID = ?"), {id}).toString(), QStringLiteral("幢"));
    EXPECT_EQ(f.List1->item(0)->text(), QStringLiteral("建国路1号幢"));
    f.Command2_Click();
    EXPECT_TRUE(f.property("result").toMap().value(QStringLiteral("saved")).toBool());
}

TEST_F(BuildingEntryTest, RoomButtonOpensRoomEntryForTheBuilding) {
    qint64 id = addBuilding(QStringLiteral("01"), QStringLiteral("建国路"), QStringLiteral("1"));
    addRoom(id, QStringLiteral("101"), QStringLiteral("01"));
    auto f = OpenFromBrowser(db(), QStringLiteral("01"), id);
    bool seen = false;
    const ModalWatch roomEntry = OnNextModal<frm室数据输入New>([&](frm室数据输入New* room) {
        seen = true;
        EXPECT_EQ(room->officeCode, QStringLiteral("01"));
        EXPECT_EQ(room->buildingKey, id);
        EXPECT_EQ(room->List1->count(), 1);
        EXPECT_TRUE(room->Command9->isEnabled());
        EXPECT_FALSE(room->Command8->isVisible());
        room->Text1[0]->setText(QStringLiteral("102"));
        room->Command1_Click();
    });
    f->Command5_Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(count(QStringLiteral("室表 WHERE L_ID = ?"), {id}), 2);
}
