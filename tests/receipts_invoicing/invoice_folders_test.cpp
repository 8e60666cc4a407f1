/*
 * Checks where each office's four exchange folders are stored, which folders may be chosen and
 * which files may be deleted in them. The settings live in one small GBK text file per office in
 * the program's folder, a line per folder, and saving also creates the folders. Choices are tested
 * for clashes with each other and for forbidden places, with links followed to their target.
 * Messages are returned as text, where an empty string means the choice or the save went through.
 */
#include "common/session.h"
#include "invoicing/invoice_folders.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using InvoiceFoldersTest = UiTest;

QByteArray InvoiceFoldersReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(InvoiceFoldersTest, FileIsNamedFromTheOfficeCodeOnly)
{
    EXPECT_EQ(InvoiceFoldersFile("01"), QDir(ProgramFolder()).filePath("01.Cfg"));
    // An empty code, either kind of slash, and a code with a space and a name after it give no
    // file name at all, so nothing can be read or saved under them.
    for (const QString& bad : {QString(), QString("../x"), QString("a/b"), QString("a\\b"), QString("01 管理处")})
        EXPECT_EQ(InvoiceFoldersFile(bad), "") << bad.toStdString();
    InvoiceFolders f;
    EXPECT_NE(SaveInvoiceFolders("../evil", f), "");
    // The save must not only return a message but also leave no file above the program's folder.
    EXPECT_FALSE(QFile::exists(QDir(ProgramFolder()).filePath("../evil.Cfg")));
}

// A file earlier versions named after the office ("东城管理处.Cfg") is still read, and
// from then on kept under the office's code.
TEST_F(InvoiceFoldersTest, AFileNamedAfterTheOfficeIsReadAndRewrittenUnderItsCode)
{
    const QString old = QDir(ProgramFolder()).filePath("东城管理处.Cfg");
    {
        // The inner block closes the file, so its content is on disk before the first read.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QDir::tempPath().toUtf8() + "/tv_exp\r\n" + QDir::tempPath().toUtf8() + "/tv_res\r\n");
    }
    EXPECT_EQ(ReadInvoiceFolders("01").paths[0], "");  // without the name nothing is found
    // The office is now called "东城管理处 一期" while the file is named "东城管理处", so the part before the
    // space is what finds it.
    const InvoiceFolders back = ReadInvoiceFolders("01", "东城管理处 一期");
    EXPECT_EQ(back.paths[0], QDir::tempPath() + "/tv_exp");
    EXPECT_EQ(back.paths[1], QDir::tempPath() + "/tv_res");
    // Reading alone has already written the file under the code, which is why the next read
    // succeeds without a name.
    EXPECT_TRUE(QFile::exists(InvoiceFoldersFile("01")));
    EXPECT_EQ(ReadInvoiceFolders("01").paths[1], QDir::tempPath() + "/tv_res");
    // These two folders would lie directly in the system's temporary folder, outside the fixture's
    // own path, so they are removed here in case the rewrite made them.
    QDir(QDir::tempPath()).rmdir("tv_exp");
    QDir(QDir::tempPath()).rmdir("tv_res");
}

TEST_F(InvoiceFoldersTest, SavedFoldersReadBackWholeAndAreCreated)
{
    InvoiceFolders f;
    // The entries hold a comma, a leading space, an empty text and a repeat of the export folder
    // as the manual one. A reader that trimmed, split at commas or skipped empty lines would not
    // give them back.
    f.paths = {tempPath("导出,一"), tempPath(" 回写"), QString(), tempPath("导出,一")};
    EXPECT_EQ(SaveInvoiceFolders("01", f), "");
    EXPECT_TRUE(QFileInfo(tempPath("导出,一")).isDir());
    EXPECT_TRUE(QFileInfo(tempPath(" 回写")).isDir());

    // Four CR LF lines in GBK, the empty one included.
    const QByteArray bytes = InvoiceFoldersReadAll(InvoiceFoldersFile("01"));
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_TRUE(bytes.contains(QByteArray("\xb5\xbc\xb3\xf6,\xd2\xbb")));   // 导出,一 in GBK
    // Two line ends in a row are the empty third entry; dropping it would move the manual folder
    // up into the backup's place.
    EXPECT_TRUE(bytes.contains("\r\n\r\n"));

    const InvoiceFolders back = ReadInvoiceFolders("01");
    EXPECT_EQ(back.paths, f.paths);
    // An office without a file reads as four empty folders, not as an error.
    EXPECT_EQ(ReadInvoiceFolders("02").paths, (std::array<QString, 4>{}));
}

// The file as the tax-control program's own set-up writes it: GBK, CR LF, an empty line.
TEST_F(InvoiceFoldersTest, AFileAPeerWroteIsReadLineByLine)
{
    QFile f(InvoiceFoldersFile("01"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last line has no line end and must still be read as the fourth folder.
    f.write("D:\\\xcb\xb0\xbf\xd8\xb5\xbc\xb3\xf6\r\nD:\\\xcb\xb0\xbf\xd8\xbb\xd8\xd0\xb4,1\r\n\r\nE:\\\xca\xd6\xb6\xaf");
    f.close();
    const InvoiceFolders read = ReadInvoiceFolders("01");
    EXPECT_EQ(read.paths[0], "D:\\税控导出");
    EXPECT_EQ(read.paths[1], "D:\\税控回写,1");  // a folder's comma stays
    EXPECT_EQ(read.paths[2], "");
    EXPECT_EQ(read.paths[3], "E:\\手动");
}

TEST_F(InvoiceFoldersTest, ShortFileLeavesTheRestEmptyAndMissingParentIsReported)
{
    QFile file(InvoiceFoldersFile("03"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line fills the first folder; the missing three stay empty.
    file.write("/a/b\r\n");
    file.close();
    const InvoiceFolders back = ReadInvoiceFolders("03");
    EXPECT_EQ(back.paths, (std::array<QString, 4>{"/a/b", "", "", ""}));

    InvoiceFolders f;
    // The folder's parent does not exist either, so the folder cannot be made. The settings are
    // stored all the same, and the text returned is a warning about the folder, as the read below
    // confirms.
    f.paths[0] = tempPath("no/such/parent");
    const QString msg = SaveInvoiceFolders("03", f);
    EXPECT_TRUE(msg.startsWith("目录设置已保存，但以下目录无法创建")) << msg.toStdString();
    EXPECT_EQ(ReadInvoiceFolders("03").paths[0], f.paths[0]);
}

TEST_F(InvoiceFoldersTest, ExportResultAndBackupMustDiffer)
{
    InvoiceFolders f;
    f.paths = {"/x/exp", "/x/res", "/x/bak", ""};
    const QString clash = "不能与其他两个目录中任何目录相同，请重新选择";
    // The second argument is the position being chosen, and the text is compared with the other
    // two of positions 0 to 2. Choosing the export folder for the backup therefore clashes.
    EXPECT_EQ(CheckInvoiceFolderChoice(f, 2, "/x/exp"), clash);
    EXPECT_EQ(CheckInvoiceFolderChoice(f, 1, "/x/bak"), clash);
    EXPECT_EQ(CheckInvoiceFolderChoice(f, 0, "/x/exp"), "");   // its own text
    EXPECT_EQ(CheckInvoiceFolderChoice(f, 3, "/x/exp"), "");   // manual may equal any
    EXPECT_EQ(CheckInvoiceFolderChoice(f, 1, "/x/other"), "");
}

TEST_F(InvoiceFoldersTest, EmptyRootAndSystemFoldersAreRefused)
{
    for (const QString& bad : {QString(), QString("  "), QString("/"), QString("relative/dir"), QString("/etc"),
                               QString("/usr/lib/x"), QString("C:/Windows/System32"), QDir::homePath(),
                               ProgramFolder()})
        EXPECT_NE(CheckExchangeFolder(bad), "") << bad.toStdString();
    // The folder does not exist yet, and that is no reason to refuse it.
    EXPECT_EQ(CheckExchangeFolder(tempPath("exchange")), "");

    // A link is judged as the folder it leads to, also for a folder still to be made under it.
    ASSERT_TRUE(QDir().mkpath(tempPath("real")));
    const struct { const char* link; QString target; bool refused; } links[] = {
        {"to_etc", "/etc", true}, {"to_root", "/", true}, {"to_home", QDir::homePath(), true},
        {"to_program", ProgramFolder(), true}, {"to_real", tempPath("real"), false},
    };
    for (const auto& l : links) {
        ASSERT_TRUE(QFile::link(l.target, tempPath(l.link))) << l.link;
        EXPECT_EQ(CheckExchangeFolder(tempPath(l.link)) != "", l.refused) << l.link;
        // The verdict below a link is compared with the verdict below its target, not with that on
        // the target itself: a folder may be allowed inside a place that is refused as a whole.
        EXPECT_EQ(CheckExchangeFolder(tempPath(l.link) + "/new/inner") != "",
                  CheckExchangeFolder(l.target + "/new/inner") != "") << l.link;
    }
    // A link to nothing cannot be judged.
    ASSERT_TRUE(QFile::link(tempPath("missing"), tempPath("to_nowhere")));
    EXPECT_NE(CheckExchangeFolder(tempPath("to_nowhere")), "");
    EXPECT_NE(CheckExchangeFolder(tempPath("to_nowhere") + "/new"), "");
}

TEST_F(InvoiceFoldersTest, OnlyTheExchangesOwnFilesAreRemoved)
{
    const QString dir = tempPath("result");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString own = InvoiceResultFileName("712345678");
    // The exchange's own result file also when the outside program wrote ".TXT".
    for (const QString& n : {own, QString("712345678_开票结果.TXT"), QString("712345677_开票结果.txt"),
                             QString("notes.doc")}) {
        QFile f(QDir(dir).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The import file is not there, yet the call succeeds, so an absent file is no failure. The
    // entry with ".." must not be shortened to "notes.doc" and remove the file of that name here.
    EXPECT_TRUE(RemoveExchangeFiles(dir, {own, InvoiceImportFileName("712345678"), "../notes.doc"}));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
              (QStringList{"712345677_开票结果.txt", "notes.doc"}));
    EXPECT_EQ(InvoiceResultFilePath(dir, "712345678"), QDir(dir).filePath(own));   // none there: the expected name
    // An empty folder or the root is turned down before the names matter.
    EXPECT_FALSE(RemoveExchangeFiles("", {own}));
    EXPECT_FALSE(RemoveExchangeFiles("/", {own}));

    // A link of the exchange's name goes; the file it points to stays.
    const QString outside = tempPath("outside.txt");
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The name is free for the link because the earlier call removed the real file; creating a
    // link over an existing file would fail.
    ASSERT_TRUE(QFile::link(outside, QDir(dir).filePath(own)));
    EXPECT_TRUE(RemoveExchangeFiles(dir, {own}));
    EXPECT_FALSE(QFileInfo(QDir(dir).filePath(own)).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(InvoiceFoldersTest, NewFolderNamesCountUp)
{
    const QString parent = tempPath("p");
    ASSERT_TRUE(QDir().mkpath(parent));
    // The first name has no number and counting starts at 1 with the second, each time for the
    // first name not yet present in the parent.
    EXPECT_EQ(NextNewFolderName(parent), "新建文件夹");
    QDir(parent).mkdir("新建文件夹");
    EXPECT_EQ(NextNewFolderName(parent), "新建文件夹1");
    QDir(parent).mkdir("新建文件夹1");
    EXPECT_EQ(NextNewFolderName(parent), "新建文件夹2");
}

} // namespace
