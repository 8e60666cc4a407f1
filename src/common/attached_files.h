#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class Db;

// Files attached to records (an office's documents, a renovation's documents, a violation's
// pictures): the one reader of a file the clerk picked, and the private copy through which a
// stored one is opened.

// The largest file an attachment may be.
inline constexpr qint64 kAttachmentLimitBytes = 20 * 1024 * 1024;
// The file name of a path (the text after its last "\" or "/").
QString AttachmentFileName(const QString& path);
// Why a picked file cannot be stored, in words for the clerk (not a regular file after its
// links are followed, not readable, past `limit`); empty when it can. Reads nothing.
QString PickedFileProblem(const QString& path, qint64 limit = kAttachmentLimitBytes);
// The bytes of a picked file: a regular file (after links) of at most `limit` bytes, checked
// before anything is read and never read past the limit. `refusal` says why not.
QByteArray ReadPickedFile(const QString& path, QString* refusal, qint64 limit = kAttachmentLimitBytes);
// The words for a refusal of a file of `size` bytes past `limit` (sizes written so that they differ).
QString AttachmentTooLargeText(const QString& path, qint64 size, qint64 limit = kAttachmentLimitBytes);
// The words for a stored file of `size` bytes past `limit` that is not read (named when `name`
// is given).
QString StoredFileTooLargeText(const QString& name, qint64 size, qint64 limit = kAttachmentLimitBytes);
// Whether a stored attachment may be opened: documents and pictures only.
bool IsOpenableAttachment(const QString& fileName);
QString OpenableAttachmentTypes();

// A stored file: its row (key column ID), and the columns of its name and content (from the
// program's own lists).
struct StoredFileRef {
    QString table, nameColumn, contentColumn;
    qint64 id = 0;
};
// Writes a stored file to a private copy (a folder of its own under the program's Temp folder,
// readable by the user alone, no execute bit) under its cleaned name, and returns the copy's
// path; empty with `error` set when it cannot (gone, not a document or picture, empty).
QString WriteStoredFileCopy(Db& db, const StoredFileRef& file, QString* error);
// Opens a private copy with the program registered for its type, or says why it cannot.
void OpenStoredFile(Db& db, const StoredFileRef& file);
