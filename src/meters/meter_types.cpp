/*
 * Stores meter types and their attributes, and vets picture files before they are saved. Types are
 * referred to from other tables by name and attributes by code, so renaming a type and deleting
 * either one first search those tables and return a message instead of writing. The check and the
 * write share one transaction, committed only on success. Attribute codes come from a counter row
 * that is locked, read and raised in the same transaction as the insert.
 */
#include "meters/meter_types.h"
#include "common/db.h"
#include "common/values.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {
// No picture is bound as a Null that still carries the byte array type, so the parameter keeps its
// type either way.
QVariant PictureValue(const std::optional<QByteArray>& picture) {
    return picture ? QVariant(*picture) : QVariant(QMetaType::fromType<QByteArray>());
}

QString TypeNameOf(Db& db, qint64 typeId) {
    return TextOf(db.scalar(QStringLiteral("SELECT 表具类型 FROM 表具类型列表 WHERE ID = ?"), {typeId}));
}

// `exceptId` keeps a type from colliding with itself on an update; an add has no row yet and
// passes 0.
bool TypeNameTaken(Db& db, const QString& name, qint64 exceptId) {
    return db.exists(QStringLiteral("SELECT 1 FROM 表具类型列表 WHERE 表具类型 = ? AND ID <> ?"), {name, exceptId});
}

// Names the one counter row, shared by the attributes of all types, so codes are unique across
// types.
const QString kAttributeSerialName = QStringLiteral("表具属性");
}  // namespace

// ID breaks ties in the name order, so the list order is fixed.
QList<MeterType> LoadMeterTypes(Db& db, bool byName) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 表具类型 FROM 表具类型列表 ORDER BY ")
                          + (byName ? QStringLiteral("表具类型, ID") : QStringLiteral("ID")));
    QList<MeterType> out;
    while (q.next()) out << MeterType{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

std::optional<QByteArray> LoadMeterTypePicture(Db& db, qint64 typeId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 图片 FROM 表具类型列表 WHERE ID = ?"), {typeId});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toByteArray();
}

bool IsShowablePicture(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    // The reader keeps a pointer to this buffer, so the buffer is declared first and outlives it;
    // its data must be set before it is opened.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead only recognises the format, while read decodes the image, so a known header followed
    // by undecodable data is still refused.
    return reader.canRead() && !reader.read().isNull();
}

MeterPictureFile ReadMeterPictureFile(const QString& path) {
    MeterPictureFile out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.problem = kMeterPictureUnreadableText;
        return out;
    }
    // Checked before readAll so that an oversized file is never loaded; exactly 2097152 bytes
    // still passes.
    if (f.size() > kMaxMeterPictureBytes) {
        out.problem = kMeterPictureTooLargeText;
        return out;
    }
    out.bytes = f.readAll();
    if (!IsShowablePicture(out.bytes)) {
        // A result with a problem carries no bytes, so a refused picture can't be stored by
        // mistake.
        out.bytes.clear();
        out.problem = kMeterPictureUnreadableText;
    }
    return out;
}

QString MeterTypeExistsText(const QString& name) {
    return QStringLiteral("计量器具类型【") + name + QStringLiteral("】已存在");
}

// The name is bound four times, once for each SELECT of the union.
bool MeterTypeInUse(Db& db, const QString& name) {
    return db.exists(QStringLiteral("SELECT 1 FROM 表具属性设置 WHERE 表具种类 = ? UNION ALL "
                                    "SELECT 1 FROM 电表设置 WHERE 种类 = ? UNION ALL "
                                    "SELECT 1 FROM 单元表具设置 WHERE 表具种类 = ? UNION ALL "
                                    "SELECT 1 FROM 单元抄表信息 WHERE 表具种类 = ?"),
                     {name, name, name, name});
}

MeterTypeSave AddMeterType(Db& db, const QString& name, const std::optional<QByteArray>& picture) {
    Transaction t(db);
    if (TypeNameTaken(db, name, 0)) return {0, MeterTypeExistsText(name)};
    MeterTypeSave out;
    try {
        out.id = db.insertReturningId(QStringLiteral("INSERT INTO 表具类型列表 (表具类型, 图片) VALUES (?, ?) RETURNING ID"),
                                      {name, PictureValue(picture)});
    } catch (const DbError& e) {
        // Another workstation can insert the same name after the check above; the unique violation
        // then gives the same message, and other database errors go on to the caller.
        if (e.isUniqueViolation()) return {0, MeterTypeExistsText(name)};
        throw;
    }
    t.commit();
    return out;
}

MeterTypeSave UpdateMeterType(Db& db, qint64 typeId, const QString& name, const std::optional<QByteArray>& picture) {
    Transaction t(db);
    const QString old = TypeNameOf(db, typeId);
    // An unchanged name skips both checks, so the picture of a type in use can still be replaced.
    if (old != name) {
        if (TypeNameTaken(db, name, typeId)) return {typeId, MeterTypeExistsText(name)};
        if (MeterTypeInUse(db, old))
            return {typeId, QStringLiteral("计量器具类型【") + old
                                + QStringLiteral("】已有表具属性、表具或抄表数据使用，不能改名！")};
    }
    try {
        db.exec(QStringLiteral("UPDATE 表具类型列表 SET 表具类型 = ?, 图片 = ? WHERE ID = ?"),
                {name, PictureValue(picture), typeId});
    } catch (const DbError& e) {
        if (e.isUniqueViolation()) return {typeId, MeterTypeExistsText(name)};
        throw;
    }
    t.commit();
    return {typeId, {}};
}

QString DeleteMeterType(Db& db, qint64 typeId) {
    Transaction t(db);
    // The name has to be read before the row goes, because the usage check searches by name and
    // not by ID.
    const QString name = TypeNameOf(db, typeId);
    if (MeterTypeInUse(db, name))
        return QStringLiteral("计量器具类型【") + name + QStringLiteral("】已有表具属性、表具或抄表数据使用，不能删除！");
    db.exec(QStringLiteral("DELETE FROM 表具类型列表 WHERE ID = ?"), {typeId});
    t.commit();
    return {};
}

// Code "0012" with name "冷水" gives "0012 冷水", followed by the mark when it is a household
// attribute.
QString MeterAttribute::line() const {
    return code + u' ' + name + (household ? kHouseholdMark : QString());
}

QList<MeterAttribute> LoadMeterAttributes(Db& db, const QString& typeName) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 编号, 属性, 业户表 FROM 表具属性设置 WHERE 表具种类 = ? ORDER BY 编号"),
                          {typeName});
    QList<MeterAttribute> out;
    while (q.next())
        out << MeterAttribute{q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2)), q.value(3).toInt() != 0};
    return out;
}

MeterAttribute AddMeterAttribute(Db& db, const QString& typeName, const QString& name, bool household) {
    Transaction t(db);
    // The counter row is locked by the first write, so two workstations number one after the other.
    db.exec(QStringLiteral("INSERT INTO 表具属性流水号 (名称, 最大流水号) VALUES (?, 0) ON CONFLICT (名称) DO NOTHING"),
            {kAttributeSerialName});
    // Changes no value, but writes the row even when the insert found it already there, which
    // takes the lock until commit.
    db.exec(QStringLiteral("UPDATE 表具属性流水号 SET 最大流水号 = 最大流水号 WHERE 名称 = ?"), {kAttributeSerialName});
    SerialSpec spec;
    // Takes the higher of the stored serials and the counter. If serials 8 and 9 were deleted and
    // 7 is the highest left, the counter still says 9 and the next is 10.
    spec.maxSql = QStringLiteral("SELECT MAX(v) FROM (SELECT MAX(流水号) AS v FROM 表具属性设置 UNION ALL "
                                 "SELECT 最大流水号 FROM 表具属性流水号 WHERE 名称 = ?) s");
    spec.maxParams = {kAttributeSerialName};
    // Pads to four digits without cutting longer numbers: 12 becomes "0012", 12345 stays "12345".
    spec.format = [](qint64 n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    spec.taken = [](Db& d, const QString& code) {
        return d.exists(QStringLiteral("SELECT 1 FROM 表具属性设置 WHERE 编号 = ?"), {code});
    };
    MeterAttribute out{0, {}, name, household};
    const SerialNumber n = InsertWithSerial(db, spec, [&](const SerialNumber& s) {
        out.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES (?, ?, ?, ?, ?) RETURNING ID"),
            {s.number, name, household ? 1 : 0, s.serial, typeName});
    });
    out.code = n.number;
    // Remembers the serial past a later delete of the attribute; the condition means the counter
    // is never lowered.
    db.exec(QStringLiteral("UPDATE 表具属性流水号 SET 最大流水号 = ? WHERE 名称 = ? AND 最大流水号 < ?"),
            {n.serial, kAttributeSerialName, n.serial});
    t.commit();
    return out;
}

bool UpdateMeterAttribute(Db& db, const QString& code, const QString& name, bool household) {
    db.exec(QStringLiteral("UPDATE 表具属性设置 SET 属性 = ?, 业户表 = ? WHERE 编号 = ?"), {name, household ? 1 : 0, code});
    // No row changed means that no attribute has this code any more.
    return db.lastAffected() > 0;
}

QString DeleteMeterAttribute(Db& db, const QString& code) {
    Transaction t(db);
    // Meters and household links hold the attribute's code, so both are searched before the
    // delete.
    if (db.exists(QStringLiteral("SELECT 1 FROM 电表设置 WHERE 属性 = ? UNION ALL "
                                 "SELECT 1 FROM 单元表具设置 WHERE 表具属性编号 = ?"),
                  {code, code}))
        return QStringLiteral("表具属性【") + code + QStringLiteral("】已有表具或业户关联使用，不能删除！");
    db.exec(QStringLiteral("DELETE FROM 表具属性设置 WHERE 编号 = ?"), {code});
    t.commit();
    return {};
}
