/*
 * Moves a management office's base data between its table row and ten text boxes, and keeps the
 * files attached to the office in a table of their own. Load and save both walk kBoxColumns by
 * index, so the box number is the only link between a field on screen and its column. Attachments
 * are told apart by file name within an office; adding one inserts the row first and then writes
 * the file's content into it, inside one transaction.
 */
#include "property/office_info.h"
#include "property/entry_values.h"
#include "common/values.h"
#include "common/attached_files.h"
#include "common/db.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <stdexcept>

namespace {

// Columns behind the boxes, in box order.
const char* const kBoxColumns[kOfficeBoxCount] = {"GYD_FzrName", "GYD_DZ", "GYD_TEL", "GYD_WXTEL", "传真",
                                                  "联系电话1",   "联系电话2", "总建筑面积", "绿化面积", "管理处基本情况"};
// Used in the error text for boxes 7 and 8, hence the index i - 7 in SaveOfficeBaseData.
const char* const kAreaLabels[2] = {"总建筑面积", "绿化面积"};
// These numbers are positions in kBoxColumns; reordering that array means changing them and
// kAreaLabels too.
bool IsAreaBox(int i) { return i == 7 || i == 8; }

const BlobRef ContentRef(qint64 id) {
    return BlobRef{QStringLiteral("设置管理处资料"), QStringLiteral("内容"), QStringLiteral("ID"), id};
}
}

QList<OfficeListEntry> LoadCurrentOffices(Db& db) {
    QList<OfficeListEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处 WHERE 终止日期 IS NULL ORDER BY GYD_DH NULLS FIRST"));
    while (q.next()) out << OfficeListEntry{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)).trimmed()};
    return out;
}

QString OfficeAreaText(double value) {
    // "0.00", with the further places the stored value has, so that a save of the
    // shown text stores the value unchanged.
    const QString plain = PlainNumberText(value);
    // "12.345" has three places and is returned as it is, while 12.5 becomes "12.50" and 12
    // becomes "12.00". A text with an exponent is not shown as such but formatted with two places.
    const int point = plain.indexOf(u'.');
    if (point >= 0 && plain.size() - point - 1 > 2 && !plain.contains(u'e')) return plain;
    return QString::number(value, 'f', 2);
}

bool LoadOfficeBaseData(Db& db, const QString& officeCode, OfficeBoxes& boxes) {
    // Emptied first, so an office without a row leaves no values of the previous one, and a Null
    // column simply stays an empty box.
    boxes = {};
    QStringList cols;
    for (const char* c : kBoxColumns) cols << QString::fromUtf8(c);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 设置管理处 WHERE GYD_DH = ?").arg(cols.join(QStringLiteral(", "))),
                          {officeCode});
    if (!q.next()) return false;
    for (int i = 0; i < kOfficeBoxCount; ++i) {
        QVariant v = q.value(i);
        if (v.isNull()) continue;
        boxes[size_t(i)] = IsAreaBox(i) ? OfficeAreaText(v.toDouble()) : v.toString();
    }
    return true;
}

bool SaveOfficeBaseData(Db& db, const QString& officeCode, const OfficeBoxes& boxes) {
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kOfficeBoxCount; ++i) {
        sets << QString::fromUtf8(kBoxColumns[i]) + QStringLiteral(" = ?");
        QString t = boxes[size_t(i)].trimmed();
        if (t.isEmpty()) {
            // An empty area is bound as a Null of type double and an empty text as a text Null, so
            // a cleared box does not turn into 0 or an empty string.
            params << (IsAreaBox(i) ? QVariant(QMetaType::fromType<double>()) : NullText());
        } else if (IsAreaBox(i)) {
            std::optional<double> v = ParseAreaText(t);
            // All boxes are converted before the statement runs, so one bad area stops the save
            // with none of the ten columns changed.
            if (!v)
                throw std::invalid_argument(
                    (QString::fromUtf8(kAreaLabels[i - 7]) + QStringLiteral("必须是数字")).toStdString());
            params << *v;
        } else {
            params << t;
        }
    }
    // The office code comes last because its placeholder stands in the WHERE clause, after the ten
    // assignments.
    params << officeCode;
    db.exec(QStringLiteral("UPDATE 设置管理处 SET %1 WHERE GYD_DH = ?").arg(sets.join(QStringLiteral(", "))), params);
    bool found = db.lastAffected() > 0;
    return found;
}

QList<OfficeAttachment> LoadAttachments(Db& db, const QString& officeCode) {
    QList<OfficeAttachment> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 管理处, 文件名 FROM 设置管理处资料 WHERE 管理处 = ? ORDER BY ID"),
                          {officeCode});
    while (q.next()) out << OfficeAttachment{q.value(0).toLongLong(), TextOf(q.value(2))};
    return out;
}

QString AttachmentNameOf(const QString& path) {
    QString p = path;
    // Both kinds of separator are accepted: "C:\docs\plan.pdf" and "docs/plan.pdf" each give
    // "plan.pdf". A path without a separator is returned whole.
    p.replace(u'\\', u'/');
    return p.section(u'/', -1);
}

QString DuplicateAttachmentText(const QString& path) {
    return path + QStringLiteral("已经添加。如果是不同的资料，请先重命名文件名。");
}

// The outcome starts as Failed and is changed only where another result is certain. Callers must
// go by it and not by the id, which is already set when reading the file fails.
AddAttachmentResult AddAttachment(Db& db, const QString& officeCode, const QString& path) {
    AddAttachmentResult r;
    r.attachment.fileName = AttachmentNameOf(path);
    // Only the name is compared, not folder or content, so two different files with the same name
    // count as duplicates within one office.
    if (db.exists(QStringLiteral("SELECT 1 FROM 设置管理处资料 WHERE 管理处 = ? AND 文件名 = ?"),
                  {officeCode, r.attachment.fileName})) {
        r.outcome = AddAttachmentOutcome::Duplicate;
        return r;
    }
    Transaction t(db);
    try {
        r.attachment.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 设置管理处资料 (管理处, 文件名) VALUES (?, ?) RETURNING ID"),
            {officeCode, r.attachment.fileName});
    } catch (const DbError& e) {
        // The check above ran before the transaction, so the same name can still arrive in
        // between; the unique violation is reported as a duplicate, and other database errors go
        // on to the caller.
        if (!e.isUniqueViolation()) throw;
        r.outcome = AddAttachmentOutcome::Duplicate;  // another workstation attached it first
        return r;
    }
    // The content is written into a row that must already exist, which is why the insert comes
    // first. Returning without the commit drops that row again, so no entry without content
    // remains.
    if (!WriteBlobFromFile(db, ContentRef(r.attachment.id), path)) return r;  // rolled back
    t.commit();
    r.outcome = AddAttachmentOutcome::Added;
    return r;
}

bool DeleteAttachment(Db& db, qint64 id) {
    db.exec(QStringLiteral("DELETE FROM 设置管理处资料 WHERE ID = ?"), {id});
    return db.lastAffected() > 0;
}

StoredFileRef OfficeFileRef(qint64 id) {
    return {QStringLiteral("设置管理处资料"), QStringLiteral("文件名"), QStringLiteral("内容"), id};
}

// An empty path is the sign of failure for the caller, who need not show a message because the
// reason has been displayed here.
QString WriteAttachmentToTemp(Db& db, qint64 id) {
    QString error;
    const QString path = WriteStoredFileCopy(db, OfficeFileRef(id), &error);
    if (path.isEmpty()) MsgBox(error, kAppTitle);
    return path;
}
