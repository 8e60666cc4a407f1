#pragma once
#include "common/attached_files.h"
#include <QList>
#include <QString>
#include <array>

class Db;

// Base data of a management office as the ten boxes Text9(0) .. Text9(9) show it:
// 0 GYD_FzrName, 1 GYD_DZ, 2 GYD_TEL, 3 GYD_WXTEL, 4 传真, 5 联系电话1, 6 联系电话2,
// 7 总建筑面积, 8 绿化面积 (both "0.00"), 9 管理处基本情况.
constexpr int kOfficeBoxCount = 10;
using OfficeBoxes = std::array<QString, kOfficeBoxCount>;

struct OfficeListEntry {
    QString code, name;
    QString text() const { return code + u' ' + name; }
};
// Every current office (no end date), in the plain order of its code.
QList<OfficeListEntry> LoadCurrentOffices(Db& db);

// An area as its box shows it: "0.00", or more places where the stored value has them.
QString OfficeAreaText(double value);
// False when the office has no row.
bool LoadOfficeBaseData(Db& db, const QString& officeCode, OfficeBoxes& boxes);

// Writes the ten columns from the boxes: blanks trimmed, an empty box as Null, an
// area as typed (a plain number from 0, stored unrounded).
// Throws std::invalid_argument naming the area box that is not a number (nothing
// written) and returns false when the office has no row.
bool SaveOfficeBaseData(Db& db, const QString& officeCode, const OfficeBoxes& boxes);

struct OfficeAttachment {
    qint64 id = 0;
    QString fileName;
    QString key() const { return QStringLiteral("Z") + QString::number(id); }
};
QList<OfficeAttachment> LoadAttachments(Db& db, const QString& officeCode);

// The file name an attachment is stored under: the part of the path after its
// last folder separator.
QString AttachmentNameOf(const QString& path);

enum class AddAttachmentOutcome { Added, Duplicate, Failed };
struct AddAttachmentResult {
    AddAttachmentOutcome outcome = AddAttachmentOutcome::Failed;
    OfficeAttachment attachment;
};
// Stores the file as an attachment of the office in one transaction; a file
// that cannot be read stores nothing (its error box has been shown).
AddAttachmentResult AddAttachment(Db& db, const QString& officeCode, const QString& path);
// The text of the refusal of a file already attached.
QString DuplicateAttachmentText(const QString& path);

// Deletes the attachment row; false when there was none.
bool DeleteAttachment(Db& db, qint64 id);

// An office's stored attachment (设置管理处资料).
StoredFileRef OfficeFileRef(qint64 id);
// Writes the attachment to a private copy, as every stored attachment is opened
// (WriteStoredFileCopy: documents and pictures only). Returns the path, or empty
// after a message box saying why.
QString WriteAttachmentToTemp(Db& db, qint64 id);
