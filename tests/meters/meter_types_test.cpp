#include "meters/meter_attribute_form.h"
#include "meters/meter_type_form.h"
#include "meters/meter_types.h"
#include "meters_fixture.h"
#include "support/keys.h"
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
QByteArray PngBytes(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

using MeterTypes = MeterTest;

TEST_F(MeterTypes, AttributeCodesRunOverAllTypesAndAreNeverGivenAgain) {
    // The fixture gave 0001 and 0002 to 电表.
    db().exec("INSERT INTO 表具类型列表 (表具类型) VALUES ('水表')");
    EXPECT_EQ(AddMeterAttribute(db(), "水表", "户表", true).code, "0003");
    // A code taken outside the serials is passed over.
    db().exec("INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0004', '旧', 0, NULL, '水表')");
    const MeterAttribute last = AddMeterAttribute(db(), "水表", " 公共 表 ", false);
    EXPECT_EQ(last.code, "0005");
    EXPECT_EQ(text("SELECT 属性 FROM 表具属性设置 WHERE 编号 = '0005'"), " 公共 表 ");
    // Deleting the highest does not give its code again.
    EXPECT_TRUE(DeleteMeterAttribute(db(), "0005").isEmpty());
    EXPECT_EQ(AddMeterAttribute(db(), "水表", "新", false).code, "0006");
    db().exec("UPDATE 表具属性流水号 SET 最大流水号 = 9999");
    EXPECT_EQ(AddMeterAttribute(db(), "水表", "五位", false).code, "10000");
}

TEST_F(MeterTypes, TypesAndAttributesInUseKeepTheirNamesAndStay) {
    const qint64 electricity = db().scalar("SELECT ID FROM 表具类型列表 WHERE 表具类型 = '电表'").toLongLong();
    const qint64 water = AddMeterType(db(), "水表", std::nullopt).id;
    ASSERT_NE(water, 0);
    // 电表 has attributes: it can neither be renamed nor deleted.
    EXPECT_FALSE(UpdateMeterType(db(), electricity, "电能表", std::nullopt).problem.isEmpty());
    EXPECT_FALSE(DeleteMeterType(db(), electricity).isEmpty());
    EXPECT_EQ(count("表具类型列表 WHERE 表具类型 = '电表'"), 1);
    // A name is never given twice, by adding or renaming.
    EXPECT_EQ(AddMeterType(db(), "电表", std::nullopt).problem, "计量器具类型【电表】已存在");
    EXPECT_EQ(UpdateMeterType(db(), water, "电表", std::nullopt).problem, "计量器具类型【电表】已存在");
    // A type nothing names may change its name and its picture, and go.
    EXPECT_TRUE(UpdateMeterType(db(), water, "自来水表", PngBytes(4)).problem.isEmpty());
    EXPECT_EQ(*LoadMeterTypePicture(db(), water), PngBytes(4));
    EXPECT_TRUE(DeleteMeterType(db(), water).isEmpty());
    EXPECT_EQ(count("表具类型列表"), 1);

    // An attribute a meter names stays; once free it can go.
    addMeter("Z1", {}, "0001");
    EXPECT_FALSE(DeleteMeterAttribute(db(), "0001").isEmpty());
    EXPECT_TRUE(DeleteMeterAttribute(db(), "0002").isEmpty());
    EXPECT_EQ(count("表具属性设置"), 1);
}

TEST_F(MeterTypes, PicturesAreCheckedBeforeTheyAreTaken) {
    const QString good = tempPath("good.png"), large = tempPath("large.jpg"), text = tempPath("text.jpg");
    WriteFile(good, PngBytes(8));
    WriteFile(large, QByteArray(kMaxMeterPictureBytes + 1, 'x'));
    WriteFile(text, "not a picture");
    EXPECT_EQ(ReadMeterPictureFile(good).bytes, PngBytes(8));
    EXPECT_EQ(ReadMeterPictureFile(large).problem, kMeterPictureTooLargeText);
    EXPECT_EQ(ReadMeterPictureFile(text).problem, kMeterPictureUnreadableText);
    EXPECT_EQ(ReadMeterPictureFile(tempPath("missing.jpg")).problem, kMeterPictureUnreadableText);
}

TEST_F(MeterTypes, TypeScreenAddsWithAPictureAndRefusesATakenName) {
    const QString good = tempPath("good.png"), bad = tempPath("bad.jpg");
    WriteFile(good, PngBytes(16));
    WriteFile(bad, "nonsense");
    frm表具类型设置 f(db());
    ASSERT_EQ(f.List1->count(), 1);
    EXPECT_EQ(f.Text1[0]->text(), "电表");
    EXPECT_TRUE(f.Command2->isEnabled());

    f.Command1->click();
    EXPECT_EQ(f.Command1->text(), "取消");
    TypeText(f.Text1[0], " 水表 ");
    ui.openFiles = {good, bad};
    f.Command4->click();
    f.Command4->click();  // a file that is no picture leaves the picture shown
    EXPECT_EQ(ui.lastText(), kMeterPictureUnreadableText);
    f.Command2->click();
    EXPECT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List1->currentItem()->text(), "水表");
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(db().scalar("SELECT 图片 FROM 表具类型列表 WHERE 表具类型 = '水表'").toByteArray(), PngBytes(16));

    // Adding 电表 again chooses the existing entry.
    f.Command1->click();
    TypeText(f.Text1[0], "电表");
    f.Command2->click();
    EXPECT_EQ(ui.lastText(), "计量器具类型【电表】已存在");
    EXPECT_EQ(f.List1->currentItem()->text(), "电表");
    EXPECT_EQ(f.Command1->text(), "新增");
    EXPECT_EQ(count("表具类型列表"), 2);

    // Deleting the type in use is refused; deleting the new one chooses the last.
    ui.defaultAnswer = MsgResult::Yes;
    f.Command3->click();
    EXPECT_EQ(count("表具类型列表"), 2);
    f.List1->setCurrentRow(1);
    f.Command3->click();
    EXPECT_EQ(f.List1->count(), 1);
    EXPECT_EQ(f.Text1[0]->text(), "电表");
}

TEST_F(MeterTypes, AttributeScreenNumbersAndMarksHouseholdMeters) {
    frm表具属性设置 f(db());
    EXPECT_FALSE(f.Command1->isEnabled());
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    ASSERT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List1->item(1)->text(), "0002 户表[业户用]");
    f.Command1->click();
    EXPECT_EQ(f.Text1[0]->text(), "[自动生成]");
    f.Command2->click();
    EXPECT_EQ(ui.lastText(), "请输入属性");
    TypeText(f.Text1[1], "商铺表");
    f.Check1->setChecked(true);
    f.Command2->click();
    EXPECT_EQ(f.Text1[0]->text(), "0003");
    EXPECT_EQ(f.List1->currentItem()->text(), "0003 商铺表[业户用]");
    // Unticking 业户使用 stores 0 and drops the mark.
    f.Check1->setChecked(false);
    f.Command2->click();
    EXPECT_EQ(db().scalar("SELECT 业户表 FROM 表具属性设置 WHERE 编号 = '0003'").toInt(), 0);
    EXPECT_EQ(f.List1->currentItem()->text(), "0003 商铺表");
}

// A type renamed and not saved is not dropped by another type, Escape or 退出 without a
// question; saved from it, the new name is stored.
TEST_F(MeterTypes, TypeScreenAsksBeforeAnUnsavedNameIsDropped) {
    const QString question = "计量器具类型尚未保存，是否保存？";
    db().exec("INSERT INTO 表具类型列表 (表具类型) VALUES ('水表')");
    frm表具类型设置 f(db());
    f.show();
    ASSERT_EQ(f.List1->count(), 2);
    FocusOn(f.List1);
    QTest::keyClick(f.List1, Qt::Key_Down);  // 水表, in use nowhere
    ASSERT_EQ(f.Text1[0]->text(), "水表");
    FocusOn(f.Text1[0]);
    f.Text1[0]->selectAll();
    TypeText(f.Text1[0], "冷水表");
    ui.answers = {MsgResult::Cancel};
    FocusOn(f.List1);
    QTest::keyClick(f.List1, Qt::Key_Up);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f.List1->currentRow(), 1);
    EXPECT_EQ(f.Text1[0]->text(), "冷水表");
    ui.answers = {MsgResult::Cancel};
    QTest::keyClick(f.List1, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    ui.clear();
    ui.answers = {MsgResult::Yes};
    FocusOn(f.cmdExit);
    QTest::keyClick(f.cmdExit, Qt::Key_Space);  // 退出
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("表具类型列表 WHERE 表具类型 = '冷水表'"), 1);
}

// An attribute renamed and not saved is asked about before another entry, another type,
// 新增, Escape or 退出 drops it.
TEST_F(MeterTypes, AttributeScreenAsksBeforeAnUnsavedNameIsDropped) {
    const QString question = "表具属性尚未保存，是否保存？";
    frm表具属性设置 f(db());
    f.show();
    FocusOn(f.Combo1);
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.List1->count(), 2);
    FocusOn(f.List1);
    QTest::keyClick(f.List1, Qt::Key_Down);
    QTest::keyClick(f.List1, Qt::Key_Down);
    EXPECT_TRUE(ui.messages.isEmpty()) << "nothing typed";
    ASSERT_EQ(f.Text1[0]->text(), "0002");
    FocusOn(f.Text1[1]);
    f.Text1[1]->selectAll();
    TypeText(f.Text1[1], "公表");
    ui.answers = {MsgResult::Cancel, MsgResult::Cancel, MsgResult::Cancel};
    FocusOn(f.List1);
    QTest::keyClick(f.List1, Qt::Key_Up);
    f.Command1->click();  // 新增
    QTest::keyClick(f.List1, Qt::Key_Escape);
    EXPECT_EQ(ui.texts(), QStringList(3, question));
    EXPECT_EQ(f.List1->currentRow(), 1);
    EXPECT_EQ(f.Text1[1]->text(), "公表");
    EXPECT_TRUE(f.isVisible());

    ui.clear();
    ui.answers = {MsgResult::No};
    QTest::keyClick(f.List1, Qt::Key_Up);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f.Text1[0]->text(), "0001");
    FocusOn(f.Text1[1]);
    f.Text1[1]->selectAll();
    TypeText(f.Text1[1], "进线总表");
    ui.clear();
    ui.answers = {MsgResult::Yes};
    FocusOn(f.Command4);
    QTest::keyClick(f.Command4, Qt::Key_Space);  // 退出
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("表具属性设置 WHERE 编号 = '0001' AND 属性 = '进线总表'"), 1);
    EXPECT_EQ(count("表具属性设置 WHERE 属性 = '公表'"), 0);
}
