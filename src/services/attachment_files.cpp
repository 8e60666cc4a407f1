/*
 * Checks a chosen file against the names already listed, reads its bytes, and names the table and
 * columns where renovation and violation files are stored.
 */
#include "services/attachment_files.h"
#include <QDir>

QString CheckNewAttachment(const QString& path, const QStringList& listedNames) {
    const QString name = AttachmentFileName(path);
    // Both sides are reduced by AttachmentFileName, so the same name in another folder also counts
    // as a duplicate.
    for (const QString& listed : listedNames)
        if (AttachmentFileName(listed) == name)
            return QDir::toNativeSeparators(path) + QStringLiteral("资料已经添加。如果是不同的资料，请改变文件名称");
    return PickedFileProblem(path);
}

QByteArray ReadAttachmentFile(const QString& path, QString* refusal) { return ReadPickedFile(path, refusal); }

StoredFileRef RenovationFileRef(qint64 id) {
    return {QStringLiteral("装修附件情况"), QStringLiteral("文件名"), QStringLiteral("内容"), id};
}

StoredFileRef ViolationFileRef(qint64 id) {
    return {QStringLiteral("装修违章记录附件"), QStringLiteral("名称"), QStringLiteral("附件"), id};
}
