#include "common/attached_files.h"
#include "common/db.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
QString WriteAttachedTestFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(bytes);
    return path;
}
}

namespace {
// The resident memory's peak since the last reset (kB), and its reset to what is resident now.
qint64 PeakResidentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool ResetPeakResident() {
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
}

class AttachedFiles : public DbTest {
protected:
    // An office attachment row holding `bytes` under `name`.
    qint64 storeOffice(const QString& name, const QByteArray& bytes) {
        return db().insertReturningId("INSERT INTO 设置管理处资料 (管理处, 文件名, 内容) VALUES ('01', ?, ?) RETURNING ID", {name, bytes});
    }
    StoredFileRef officeRef(qint64 id) { return {"设置管理处资料", "文件名", "内容", id}; }
};

// Every road reads a picked file through one reader: a regular file (after links) within the
// limit, checked before a byte is read; what it refuses is said in Chinese.
TEST_F(AttachedFiles, PickedFilesAreRegularFilesWithinTheLimit) {
    const QString plain = WriteAttachedTestFile(tempPath("plan.pdf"), "%PDF-1.4 plan");
    ASSERT_TRUE(QFile::link(plain, tempPath("link.pdf")));
    ASSERT_TRUE(QFile::link("/dev/zero", tempPath("scan.pdf")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath("photo.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(tempPath("folder.pdf")));
    const QString atLimit = tempPath("limit.pdf"), pastLimit = tempPath("big.pdf");
    for (const auto& [path, size] : {std::pair{atLimit, kAttachmentLimitBytes}, std::pair{pastLimit, kAttachmentLimitBytes + 1}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
    }
    struct Case {
        QString path;
        qint64 bytes;    // read, when accepted
        QString refusal; // contained in the refusal
    };
    const QList<Case> cases = {
        {plain, 13, {}},
        {tempPath("link.pdf"), 13, {}},
        {atLimit, kAttachmentLimitBytes, {}},
        {pastLimit, 0, "附件“big.pdf”有20.0MB（20,971,521字节），超过了20.0MB（20,971,520字节）的上限"},
        {tempPath("scan.pdf"), 0, "：这不是普通文件（是设备、管道或指向它们的链接）。"},
        {tempPath("photo.jpg"), 0, "：这不是普通文件（是设备、管道或指向它们的链接）。"},
        {tempPath("folder.pdf"), 0, "：这是一个文件夹，不是文件。"},
        {tempPath("gone.pdf"), 0, "：文件不存在。"},
        {tempPath(QString(300, u'长') + ".pdf"), 0, "：文件名太长。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString refusal;
        const QByteArray bytes = ReadPickedFile(c.path, &refusal);
        EXPECT_EQ(PickedFileProblem(c.path), refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(bytes.size(), c.bytes);
        } else {
            EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
            EXPECT_TRUE(bytes.isEmpty());
        }
        // The office road (WriteBlobFromFile) stores what the reader gives, or shows its refusal.
        ui.clear();
        const qint64 id = storeOffice(QFileInfo(c.path).fileName().right(20) + ".stored", QByteArray());
        EXPECT_EQ(WriteBlobFromFile(db(), {"设置管理处资料", "内容", "ID", id}, c.path), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(ui.messages.isEmpty());
            EXPECT_EQ(db().scalar("SELECT length(内容) FROM 设置管理处资料 WHERE ID = ?", {id}).toLongLong(), c.bytes);
        } else {
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_EQ(ui.messages[0].title, "写图像数据出错!");
            EXPECT_EQ(ui.messages[0].text, refusal);
        }
    }
}

// A value of the largest size the program accepts opens in seconds (read in 2 KB pieces, each
// making the database load the whole value, it took minutes), and without copies of it held at
// once (PostgreSQL's hex text of the whole value took six times its size).
TEST_F(AttachedFiles, ValueOfTheLimitReadsWholeWithinThreeTimesItsSize) {
    QByteArray data(int(kAttachmentLimitBytes), '\0');
    for (qsizetype i = 0; i < data.size(); ++i) data[i] = char((i * 7 + i / 4096) % 251);
    const qint64 id = storeOffice("big.pdf", QByteArray());
    ASSERT_TRUE(WriteBlobFromFile(db(), {"设置管理处资料", "内容", "ID", id}, WriteAttachedTestFile(tempPath("big.pdf"), data)));
    QByteArray read;
    ASSERT_TRUE(ResetPeakResident());
    const qint64 before = PeakResidentKb();
    ASSERT_TRUE(ReadBlob(db(), {"设置管理处资料", "内容", "ID", id}, read));
    // the value and a few pieces of it, never its hex text whole
    EXPECT_LT(PeakResidentKb() - before, 3 * kAttachmentLimitBytes / 1024);
    EXPECT_TRUE(read == data);
    QString error;
    const QString copy = WriteStoredFileCopy(db(), officeRef(id), &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == data);
}

// A row past the limit (written by an older version, or straight into the table) is refused by
// its stored length, in words, before a byte of it is read.
TEST_F(AttachedFiles, StoredFilesPastTheLimitAreRefusedUnread) {
    constexpr qint64 size = 120 * 1024 * 1024;
    const qint64 id = db().insertReturningId(
        QStringLiteral("INSERT INTO 设置管理处资料 (管理处, 文件名, 内容) VALUES ('01', 'big.pdf', %1) RETURNING ID")
            .arg(isPostgres() ? QStringLiteral("convert_to(repeat('x', %1), 'UTF8')").arg(size)
                              : QStringLiteral("zeroblob(%1)").arg(size)));
    ASSERT_TRUE(ResetPeakResident());
    const qint64 before = PeakResidentKb();
    OpenStoredFile(db(), officeRef(id));
    EXPECT_EQ(ui.texts(), QStringList{"附件“big.pdf”有120.0MB，超过了20.0MB的上限，不能打开。"});
    EXPECT_TRUE(ui.opened.isEmpty());
    QByteArray bytes;
    try {
        ReadBlob(db(), {"设置管理处资料", "内容", "ID", id}, bytes);
        ADD_FAILURE() << "read";
    } catch (const BlobTooLarge& e) {
        EXPECT_EQ(e.text(), "存储的文件有120.0MB，超过了20.0MB的上限，不能打开。");
    }
    EXPECT_LT(PeakResidentKb() - before, 16 * 1024) << "the value was read";
    EXPECT_TRUE(bytes.isEmpty());
}

// A stored attachment opens only as a document or picture, from a private copy (a folder of its
// own, readable by the user alone, no execute bit), under a name that says what it is.
TEST_F(AttachedFiles, StoredFilesOpenOnlyAsDocumentsAndPicturesFromPrivateCopies) {
    for (const QString& name : {QString("x.sh"), QString("run.desktop"), QString("x.pdf.exe"), QString("photo\u202Egpj.exe"),
                                QString("../..")}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_TRUE(WriteStoredFileCopy(db(), officeRef(storeOffice(name, "#!/bin/sh\necho")), &error).isEmpty());
        EXPECT_TRUE(error.startsWith("只能打开文档和图片类的附件")) << error.toStdString();
    }
    const QString temp = QDir(ProgramFolder()).filePath("Temp");
    // A name that hides its true end behind a right-to-left mark, and one too long for the disk.
    const QList<std::pair<QString, QString>> opened = {
        {"a\u202Efdp.txt", "afdp.txt"},
        {"..\\..\\evil.pdf", "evil.pdf"},
        {QString(300, u'长') + ".pdf", QString(65, u'长') + ".pdf"},
    };
    for (const auto& [stored, shown] : opened) {
        SCOPED_TRACE(stored.toStdString());
        QString error;
        const QString copy = WriteStoredFileCopy(db(), officeRef(storeOffice(stored, "content")), &error);
        ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
        const QFileInfo info(copy);
        EXPECT_EQ(info.fileName(), shown);
        EXPECT_TRUE(info.absolutePath().startsWith(temp + "/att-")) << copy.toStdString();
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther),
                  QFile::Permissions());
        EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
    QString error;
    EXPECT_TRUE(WriteStoredFileCopy(db(), officeRef(9999), &error).isEmpty());
    EXPECT_EQ(error, "该附件已被删除。");
}

// The desktop has no program for the kind of file: the clerk learns so, and where the copy lies.
TEST_F(AttachedFiles, WithoutAProgramForItsKindTheClerkIsToldWhereTheCopyLies) {
    ui.programsOpen = false;
    OpenStoredFile(db(), officeRef(storeOffice("合同.pdf", "%PDF-1.4")));
    ASSERT_EQ(ui.texts().size(), 1);
    const QString text = ui.texts().first();
    const QString temp = QDir(ProgramFolder()).filePath("Temp");
    const QString prefix = "这台电脑上没有可以打开这类文件（.pdf）的程序。文件“合同.pdf”保存在文件夹“" + temp + "/att-";
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("”中，可以从那里用其他程序打开。")) << text.toStdString();
    const QString folder = text.mid(text.indexOf(temp)).section(u'”', 0, 0);
    QFile copy(QDir(folder).filePath("合同.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << folder.toStdString();
    EXPECT_EQ(copy.readAll(), "%PDF-1.4");
}
