/*
 * Stores the four exchange folders of an office as lines of a GBK file in the program's folder,
 * and decides which folders the exchange may work in. ReadInvoiceFolders also adopts a file under
 * the older naming by saving it again under the office's code. CheckExchangeFolder judges a path
 * twice, as written and with its links resolved. RemoveExchangeFiles repeats that check itself
 * before it deletes.
 */
#include "invoicing/invoice_folders.h"
#include "common/session.h"
#include "common/gbk_text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

QStringList InvoiceFolderCaptions()
{
    return {QStringLiteral("导出文件目录"), QStringLiteral("回写文件目录"), QStringLiteral("备份文件目录"),
            QStringLiteral("手动导出目录")};
}

QString InvoiceFoldersFile(const QString& officeCode)
{
    // No dot, slash or backslash fits this pattern, so the code cannot lead out of the program's
    // folder. Code "01" gives "01.Cfg".
    static const QRegularExpression codeRe(QStringLiteral("^[0-9A-Za-z_-]+$"));
    if (!codeRe.match(officeCode).hasMatch())
        return {};
    return QDir(ProgramFolder()).filePath(officeCode + QStringLiteral(".Cfg"));
}

namespace {
// The file earlier versions named after the office: its name up to the first blank.
QString InvoiceFoldersLegacyFile(const QString& officeName)
{
    const QString base = officeName.trimmed().section(QLatin1Char(' '), 0, 0);
    // The office name is free text, so a name with a separator or a leading dot gives no file. "A1
    // North" gives "A1.Cfg".
    if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) || base.startsWith(QLatin1Char('.')))
        return {};
    return QDir(ProgramFolder()).filePath(base + QStringLiteral(".Cfg"));
}
}

InvoiceFolders ReadInvoiceFolders(const QString& officeCode, const QString& officeName)
{
    InvoiceFolders folders;
    QString name = InvoiceFoldersFile(officeCode);
    bool legacy = false;
    // The office's own file has precedence; the older one is looked for only while that is
    // missing. An unusable code leaves the name empty and ends in empty folders.
    if (!name.isEmpty() && !QFileInfo::exists(name) && !officeName.isEmpty()) {
        const QString old = InvoiceFoldersLegacyFile(officeName);
        if (!old.isEmpty() && QFileInfo::exists(old)) {
            name = old;
            legacy = true;
        }
    }
    if (name.isEmpty())
        return folders;
    std::optional<QStringList> lines;
    // A file that cannot be read is treated like a missing one: lines stays unset and the folders
    // come back empty.
    try {
        lines = ReadGbkLines(name);
    } catch (const GbkFileError&) {
    }
    if (!lines)
        return folders;
    // Lines beyond the fourth are ignored, and a shorter file leaves the remaining folders empty.
    for (int i = 0; i < 4 && i < lines->size(); ++i)
        folders.paths[static_cast<size_t>(i)] = lines->at(i);
    // Saving also creates folders that are missing. Its message is dropped, since the folders just
    // read are valid either way; if no new file came about, the older one is read again next time.
    if (legacy)
        SaveInvoiceFolders(officeCode, folders);  // from now on under the office's code
    return folders;
}

QString SaveInvoiceFolders(const QString& officeCode, const InvoiceFolders& folders)
{
    const QString name = InvoiceFoldersFile(officeCode);
    if (name.isEmpty())
        return QStringLiteral("管理处代号[") + officeCode + QStringLiteral("]不能用作文件名，目录设置未保存");
    try {
        // The file is written before any folder is made, so a folder that cannot be created does
        // not lose the settings.
        WriteGbkLines(name, QStringList(folders.paths.begin(), folders.paths.end()));
    } catch (const GbkFileError& e) {
        switch (e.kind()) {
        case GbkFileError::Kind::LineBreak: return QStringLiteral("目录[") + e.line() + QStringLiteral("]不能包含换行");
        case GbkFileError::Kind::NotGbk: return QStringLiteral("目录[") + e.line() + QStringLiteral("]含有无法保存的字符");
        default: return QStringLiteral("无法写入文件") + name;
        }
    }
    QStringList failed;
    for (const QString& p : folders.paths) {
        // An empty slot keeps its line in the file but asks for no folder.
        if (p.isEmpty() || QFileInfo::exists(p))
            continue;
        if (!QDir().mkdir(p))
            failed << p;
    }
    if (!failed.isEmpty())
        return QStringLiteral("目录设置已保存，但以下目录无法创建：\n") + failed.join(QLatin1Char('\n'));
    return {};
}

QString CheckInvoiceFolderChoice(const InvoiceFolders& folders, int slot, const QString& chosen)
{
    // The manual folder, slot 3, is exempt: it is neither checked here nor compared with in the
    // loop below.
    if (slot < 0 || slot > 2)
        return {};
    for (int i = 0; i < 3; ++i) {
        if (i != slot && folders.paths[static_cast<size_t>(i)] == chosen)
            return QStringLiteral("不能与其他两个目录中任何目录相同，请重新选择");
    }
    return {};
}

namespace {
// A root, the home folder, a system folder or the program's own folder.
bool InvoiceForbiddenFolder(const QString& clean)
{
    // Expects a cleaned path with forward slashes, because the comparisons go by text. The home
    // folder itself is refused, but not a folder inside it.
    if (QDir(clean).isRoot() || clean == QDir::cleanPath(QDir::homePath()))
        return true;
    // Matches a listed folder and whatever lies below it, but not a longer name: "/var/x" matches,
    // "/various" does not.
    static const QRegularExpression systemRe(
        QStringLiteral("^(/(bin|boot|dev|etc|lib|lib32|lib64|libx32|proc|root|run|sbin|sys|usr|var)(/.*)?"
                       "|[A-Za-z]:/(windows|program files|program files \\(x86\\)|programdata)(/.*)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (systemRe.match(clean).hasMatch())
        return true;
    // ProgramFolder() is compared both as given and with its links resolved, so either spelling is
    // recognised.
    return clean == QDir::cleanPath(ProgramFolder()) ||
           clean == QDir::cleanPath(QFileInfo(ProgramFolder()).canonicalFilePath());
}

// Where the folder really lies, every symbolic link resolved; a folder not made yet
// lies under its nearest existing parent. Empty when a link on the way leads nowhere.
QString InvoiceResolvedFolder(const QString& clean)
{
    QString existing = clean, rest;
    // Climbs to the nearest existing parent and collects the missing names in rest. For
    // "/data/a/b" with only "/data" present, rest grows from "b" to "a/b"; if "/data" links to
    // "/srv", the result is "/srv/a/b".
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink())
            return {};   // a link to nothing: where it would lead cannot be checked
        const QString parent = QFileInfo(existing).path();
        // The parent of a root is the root itself, so without this test a root that does not exist
        // would loop forever.
        if (parent == existing)
            return {};
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : QStringLiteral("/") + rest);
        existing = parent;
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return {};
    return QDir::cleanPath(rest.isEmpty() ? real : real + QLatin1Char('/') + rest);
}
} // namespace

QString CheckExchangeFolder(const QString& path)
{
    const QString bad = QStringLiteral("目录[") + path + QStringLiteral("]不能用作接口文件目录，请重新设置");
    if (path.trimmed().isEmpty())
        return QStringLiteral("接口文件目录为空，请先设置目录");
    const QFileInfo info(path);
    // A relative path would depend on the current directory of the process.
    if (!info.isAbsolute())
        return bad;
    // Cleaning removes ".." before the comparison, so "/data/../etc" is judged as "/etc".
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(info.absoluteFilePath()));
    if (InvoiceForbiddenFolder(clean))
        return bad;
    // A link to "/" or "/etc" is refused as "/" or "/etc" would be.
    const QString resolved = InvoiceResolvedFolder(clean);
    if (resolved.isEmpty() || InvoiceForbiddenFolder(resolved))
        return bad;
    return {};
}


bool RemoveExchangeFiles(const QString& folder, const QStringList& fileNames)
{
    if (!CheckExchangeFolder(folder).isEmpty())
        return false;
    // One failure does not stop the loop, so the remaining files are still removed. A name that is
    // not present counts as done.
    bool ok = true;
    const QDir dir(folder);
    // Files and links of those names; a link goes, never what it points to.
    const QStringList present = dir.entryList(QDir::Files | QDir::System);
    for (const QString& n : fileNames) {
        // A name with a separator could reach another folder; it is skipped without making the
        // result false.
        if (n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
            continue;
        // The file in any letter case: the result file is also read so.
        for (const QString& name : present) {
            if (name.compare(n, Qt::CaseInsensitive) == 0 && !QFile::remove(dir.filePath(name)))
                ok = false;
        }
    }
    return ok;
}

QString NextNewFolderName(const QString& parent)
{
    const QDir dir(parent);
    const QString base = QStringLiteral("新建文件夹");
    QString name = base;
    // The name is looked up, not reserved: the folder still has to be created by the caller.
    for (int i = 1; QFileInfo::exists(dir.filePath(name)); ++i)
        name = base + QString::number(i);
    return name;
}
