#pragma once
#include "common/attached_files.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

// Files attached to a renovation (its documents) and to a violation (pictures and documents):
// the checks before one is stored. Reading, limits and private copies are common's.

// Why a chosen file cannot be added (a listed attachment of the same name, a file that cannot
// be read or is not a regular file, one past the limit); empty when it may be added.
QString CheckNewAttachment(const QString& path, const QStringList& listedNames);
// The bytes of a file to store (ReadPickedFile); `refusal` says why it cannot be stored.
QByteArray ReadAttachmentFile(const QString& path, QString* refusal);

// The stored files of a renovation (装修附件情况) and of a violation (装修违章记录附件).
StoredFileRef RenovationFileRef(qint64 id);
StoredFileRef ViolationFileRef(qint64 id);
