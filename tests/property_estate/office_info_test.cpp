#include "common/session.h"
#include "estate_fixture.h"
#include "property/office_info.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
class OfficeInfoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        AddOffice(db(), "02", "西城管理处", 1, "D02");
        AddOffice(db(), "01", "东城管理处");
        AddOffice(db(), "10", "十号管理处");
        AddOffice(db(), "09", "已撤销");
        db().exec("UPDATE 设置管理处 SET 终止日期 = '2023-12-31' WHERE GYD_DH = '09'");
        db().exec("UPDATE 设置管理处 SET GYD_DZ = '长江路1号', GYD_tel = '1234', 联系电话1 = '5678', 总建筑面积 = 12.345, "
                  "绿化面积 = 3000, 管理处基本情况 = '第一行\n第二行' WHERE GYD_DH = '01'");
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QString p = tempPath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};
}

TEST_F(OfficeInfoTest, ListsEveryCurrentOfficeInCodeOrder) {
    LoginAs("1001", "D01", "P01");  // the list does not depend on the department
    QStringList seen;
    for (const OfficeListEntry& o : LoadCurrentOffices(db())) seen << o.text();
    EXPECT_EQ(seen, (QStringList{"01 东城管理处", "02 西城管理处", "10 十号管理处"}));
}

TEST_F(OfficeInfoTest, BaseDataIsShownAndSavedBack) {
    OfficeBoxes boxes;
    ASSERT_TRUE(LoadOfficeBaseData(db(), "01", boxes));
    EXPECT_EQ(boxes[1], "长江路1号");
    EXPECT_EQ(boxes[2], "1234");
    EXPECT_EQ(boxes[5], "5678");
    EXPECT_EQ(boxes[7], "12.345");  // the stored places are shown, not rounded away
    EXPECT_EQ(boxes[8], "3000.00");
    EXPECT_EQ(boxes[9], "第一行\n第二行");
    EXPECT_TRUE(boxes[0].isEmpty());

    boxes[0] = "  赵六 ";
    boxes[2] = "   ";
    ASSERT_TRUE(SaveOfficeBaseData(db(), "01", boxes));
    QSqlQuery q = db().exec("SELECT GYD_FzrName, GYD_TEL, 联系电话1, 总建筑面积, 绿化面积, 传真 FROM 设置管理处 WHERE GYD_DH = '01'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "赵六");
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), "5678");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.345);  // a save without changes keeps the value
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 3000.0);

    // What is typed is stored as typed, not rounded to the shown places.
    boxes[7] = "12.3456";
    boxes[8] = "0.5";
    ASSERT_TRUE(SaveOfficeBaseData(db(), "01", boxes));
    q = db().exec("SELECT GYD_FzrName, GYD_TEL, 联系电话1, 总建筑面积, 绿化面积, 传真 FROM 设置管理处 WHERE GYD_DH = '01'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.5);
    ASSERT_TRUE(LoadOfficeBaseData(db(), "01", boxes));
    EXPECT_EQ(boxes[7], "12.3456");
    EXPECT_EQ(boxes[8], "0.50");
    EXPECT_TRUE(q.value(5).isNull());
}

TEST_F(OfficeInfoTest, BadAreaOrMissingOfficeWritesNothing) {
    OfficeBoxes boxes;
    LoadOfficeBaseData(db(), "01", boxes);
    boxes[0] = "新负责人";
    boxes[8] = "三千";
    try {
        SaveOfficeBaseData(db(), "01", boxes);
        FAIL() << "a text in an area box must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "绿化面积必须是数字");
    }
    EXPECT_EQ(count("设置管理处 WHERE GYD_DH = '01' AND GYD_FzrName IS NULL"), 1);
    for (const char* bad : {"1e309", "12,345.6", "-5"}) {
        boxes[8] = QString::fromUtf8(bad);
        EXPECT_THROW(SaveOfficeBaseData(db(), "01", boxes), std::invalid_argument) << bad;
    }
    EXPECT_EQ(count("设置管理处 WHERE GYD_DH = '01' AND GYD_FzrName IS NULL"), 1);

    OfficeBoxes none;
    EXPECT_FALSE(LoadOfficeBaseData(db(), "77", none));
    EXPECT_FALSE(SaveOfficeBaseData(db(), "77", boxes = OfficeBoxes{}));
}

TEST_F(OfficeInfoTest, AttachmentsAreStoredOncePerNameAndOffice) {
    const QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray(5000, 'x');
    QString path = writeFile("图纸.pdf", pdf);
    AddAttachmentResult r = AddAttachment(db(), "01", path);
    ASSERT_EQ(r.outcome, AddAttachmentOutcome::Added);
    EXPECT_EQ(r.attachment.fileName, "图纸.pdf");
    EXPECT_EQ(r.attachment.key(), "Z" + QString::number(r.attachment.id));
    QByteArray stored;
    ASSERT_TRUE(ReadBlob(db(), {"设置管理处资料", "内容", "ID", r.attachment.id}, stored));
    EXPECT_EQ(stored, pdf);

    EXPECT_EQ(AddAttachment(db(), "01", path).outcome, AddAttachmentOutcome::Duplicate);
    EXPECT_EQ(AddAttachment(db(), "01", writeFile("图纸.PDF", "other")).outcome, AddAttachmentOutcome::Added);
    EXPECT_EQ(AddAttachment(db(), "02", path).outcome, AddAttachmentOutcome::Added);
    EXPECT_EQ(DuplicateAttachmentText("/home/u/图纸.pdf"), "/home/u/图纸.pdf已经添加。如果是不同的资料，请先重命名文件名。");
    EXPECT_EQ(AttachmentNameOf("C:\\资料\\图纸.pdf"), "图纸.pdf");

    QStringList names;
    for (const OfficeAttachment& a : LoadAttachments(db(), "01")) names << a.fileName;
    EXPECT_EQ(names, (QStringList{"图纸.pdf", "图纸.PDF"}));

    // A file that cannot be read stores nothing.
    EXPECT_EQ(AddAttachment(db(), "01", tempPath("没有.pdf")).outcome, AddAttachmentOutcome::Failed);
    EXPECT_EQ(ui.messages.last().title, "写图像数据出错!");
    EXPECT_EQ(count("设置管理处资料 WHERE 文件名 = '没有.pdf'"), 0);

    EXPECT_TRUE(DeleteAttachment(db(), r.attachment.id));
    EXPECT_FALSE(DeleteAttachment(db(), r.attachment.id));
    EXPECT_EQ(count("设置管理处资料 WHERE 管理处 = '01'"), 1);
}

TEST_F(OfficeInfoTest, OpenedAttachmentsAreDocumentsOrPicturesInPrivateCopies) {
    const QString temp = QDir(ProgramFolder()).filePath("Temp");
    qint64 evil = db().insertReturningId("INSERT INTO 设置管理处资料 (管理处, 文件名) VALUES ('01', ?) RETURNING ID",
                                         {QString("..\\..\\evil.txt")});
    ASSERT_TRUE(WriteBlobFromFile(db(), {"设置管理处资料", "内容", "ID", evil}, writeFile("a.bin", "evil content here")));
    QString path = WriteAttachmentToTemp(db(), evil);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), "evil.txt");
    EXPECT_TRUE(QFileInfo(path).absolutePath().startsWith(temp + "/att-")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOwner), QFile::Permissions());
    EXPECT_EQ(readFile(path), "evil content here");
    EXPECT_FALSE(QFile::exists(QDir(ProgramFolder()).filePath("evil.txt")));
    EXPECT_FALSE(QFile::exists(QDir(temp).filePath("evil.txt")));

    // Another office's attachment of the same name gets a copy of its own, short contents included.
    qint64 other = db().insertReturningId("INSERT INTO 设置管理处资料 (管理处, 文件名) VALUES ('02', 'evil.txt') RETURNING ID");
    ASSERT_TRUE(WriteBlobFromFile(db(), {"设置管理处资料", "内容", "ID", other}, writeFile("b.bin", "tiny")));
    const QString second = WriteAttachmentToTemp(db(), other);
    EXPECT_NE(second, path);
    EXPECT_EQ(readFile(second), "tiny");
    EXPECT_EQ(readFile(path), "evil content here");

    // Programs and names that clean away to nothing are not opened; nor attachments without content.
    for (const char* name : {"../..", "x.sh", "run.desktop", "x.pdf.exe"}) {
        qint64 id = db().insertReturningId("INSERT INTO 设置管理处资料 (管理处, 文件名) VALUES ('01', ?) RETURNING ID", {QString::fromUtf8(name)});
        ASSERT_TRUE(WriteBlobFromFile(db(), {"设置管理处资料", "内容", "ID", id}, writeFile("c.bin", "0123456789")));
        EXPECT_TRUE(WriteAttachmentToTemp(db(), id).isEmpty()) << name;
        EXPECT_TRUE(ui.lastText().startsWith("只能打开文档和图片类的附件")) << ui.lastText().toStdString();
    }
    qint64 empty = db().insertReturningId("INSERT INTO 设置管理处资料 (管理处, 文件名) VALUES ('01', 'x.txt') RETURNING ID");
    EXPECT_TRUE(WriteAttachmentToTemp(db(), empty).isEmpty());
    EXPECT_EQ(ui.lastText(), "附件“x.txt”没有内容（添加时是空文件）。");
}
