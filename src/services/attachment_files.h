#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class Db;

// Files attached to records (a renovation's documents, a violation's pictures and documents):
// the checks before one is stored, and the private copy through which a stored one is opened.

// The largest file an attachment may be.
inline constexpr qint64 kAttachmentLimitBytes = 20 * 1024 * 1024;
// The file name of a path (the text after its last "\" or "/").
QString AttachmentFileName(const QString& path);
// Why a chosen file cannot be added (a listed attachment of the same name, a file that cannot
// be read, one past the limit); empty when it may be added.
QString CheckNewAttachment(const QString& path, const QStringList& listedNames);
// The bytes of a file to store; `refusal` names the file when it cannot be read or is past
// the limit.
QByteArray ReadAttachmentFile(const QString& path, QString* refusal);
// Whether an attachment may be opened: documents and pictures only.
bool IsOpenableAttachment(const QString& fileName);

// A stored file: its row, and the columns of its name and content (from the program's own lists).
struct StoredFileRef {
    QString table, nameColumn, contentColumn;
    qint64 id = 0;
};
// The stored files of a renovation (装修附件情况) and of a violation (装修违章记录附件).
StoredFileRef RenovationFileRef(qint64 id);
StoredFileRef ViolationFileRef(qint64 id);
// Writes a stored file to a private copy (a folder of its own under the program's Temp folder,
// readable by the user alone, no execute bit) under its cleaned name, and returns the copy's
// path; empty with `error` set when it cannot (gone, not a document or picture, empty).
QString WriteStoredFileCopy(Db& db, const StoredFileRef& file, QString* error);
// Opens a private copy with the program registered for its type, or says why it cannot.
void OpenStoredFile(Db& db, const StoredFileRef& file);
