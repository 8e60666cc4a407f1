#include "services/attachment_files.h"
#include "common/db.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
QString AttachmentSizeText(qint64 bytes) { return QStringLiteral("%1MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1); }

QString AttachmentTooLarge(const QString& path, qint64 size) {
    return QStringLiteral("附件“%1”有%2，超过了%3的上限，请压缩或拆分后再添加。")
        .arg(AttachmentFileName(path), AttachmentSizeText(size), AttachmentSizeText(kAttachmentLimitBytes));
}

const QStringList& OpenableSuffixes() {
    static const QStringList list = {
        "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods", "odp", "rtf", "txt", "csv", "wps", "et",
        "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "dwg", "dxf"};
    return list;
}
}

QString AttachmentFileName(const QString& path) {
    const int cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString CheckNewAttachment(const QString& path, const QStringList& listedNames) {
    const QString name = AttachmentFileName(path);
    for (const QString& listed : listedNames)
        if (AttachmentFileName(listed) == name)
            return QDir::toNativeSeparators(path) + QStringLiteral("资料已经添加。如果是不同的资料，请改变文件名称");
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return QStringLiteral("无法读取附件“%1”，请检查文件是否存在。").arg(QDir::toNativeSeparators(path));
    if (info.size() > kAttachmentLimitBytes) return AttachmentTooLarge(path, info.size());
    return {};
}

QByteArray ReadAttachmentFile(const QString& path, QString* refusal) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *refusal = QStringLiteral("无法读取附件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return {};
    }
    if (f.size() > kAttachmentLimitBytes) {
        *refusal = AttachmentTooLarge(path, f.size());
        return {};
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) *refusal = QStringLiteral("无法读取附件“%1”：%2").arg(path, f.errorString());
    return bytes;
}

bool IsOpenableAttachment(const QString& fileName) {
    return OpenableSuffixes().contains(QFileInfo(fileName).suffix().toLower());
}

StoredFileRef RenovationFileRef(qint64 id) {
    return {QStringLiteral("装修附件情况"), QStringLiteral("文件名"), QStringLiteral("内容"), id};
}

StoredFileRef ViolationFileRef(qint64 id) {
    return {QStringLiteral("装修违章记录附件"), QStringLiteral("名称"), QStringLiteral("附件"), id};
}

QString WriteStoredFileCopy(Db& db, const StoredFileRef& file, QString* error) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(file.nameColumn, file.table), {file.id});
    if (!q.next()) {
        *error = QStringLiteral("该附件已被删除。");
        return {};
    }
    QString name = SafeFileName(TextOf(q.value(0)));
    if (!IsOpenableAttachment(name)) {
        *error = QStringLiteral("只能打开文档和图片类的附件（%1），附件“%2”不能直接打开。")
                     .arg(OpenableSuffixes().join(QStringLiteral("、")), TextOf(q.value(0)));
        return {};
    }
    QByteArray bytes;
    if (!ReadBlob(db, {file.table, file.contentColumn, QStringLiteral("ID"), file.id}, bytes)) {
        *error = QStringLiteral("附件“%1”没有内容（添加时是空文件）。").arg(name);
        return {};
    }
    const QString root = QDir(ProgramFolder()).filePath(QStringLiteral("Temp"));
    QDir().mkpath(root);
    // A folder of its own (readable by the user alone), kept so that the program opening the
    // copy finds it.
    QTemporaryDir folder(QDir(root).filePath(QStringLiteral("att-XXXXXX")));
    if (!folder.isValid()) {
        *error = QStringLiteral("无法在%1建立临时文件夹：%2").arg(QDir::toNativeSeparators(root), folder.errorString());
        return {};
    }
    folder.setAutoRemove(false);
    const QString path = folder.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        *error = QStringLiteral("无法写入附件的临时文件：") + f.errorString();
        return {};
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

void OpenStoredFile(Db& db, const StoredFileRef& file) {
    QString error;
    QString path;
    try {
        path = WriteStoredFileCopy(db, file, &error);
    } catch (const DbError& e) {
        error = e.text();
    }
    if (path.isEmpty()) {
        MsgBox(error, kAppTitle);
        return;
    }
    OpenWithRegisteredProgram(path);
}
