/*
 * Turns the text of entry boxes into numbers and back, and runs the row and lock checks around a
 * save. The parsers answer bad text with nullopt and leave the wording to the caller, while the
 * checks throw. TakeBuilding and TakeRoom write to the row before they read its office, so the
 * office comes from a row that is already held.
 */
#include "property/entry_values.h"
#include "common/rights.h"
#include "common/values.h"
#include <QRegularExpression>
#include <cmath>

QString PlainNumberText(double value) {
    // Negative zero equals 0 as well, so it is shown without a sign.
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 shows as 0.3.
    return QString::number(value, 'g', 15);
}

QString DateOnlyText(const QVariant& stored) {
    if (stored.isNull()) return {};
    return stored.toString().left(10);
}

std::optional<int> ParseFloorText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (!IsWholeNumberText(t)) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    // toInt refuses whole numbers outside the int range, such as 3000000000.
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> ParseAreaText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // common's exact reader of quantities (at most six decimals)
    bool ok = false;
    const double v = Decimal::Parse(t, &ok).toDouble();
    if (!ok || v < 0 || v >= 1e9) return std::nullopt;
    return v;
}

QString AreaSumText(const QString& residential, const QString& parking) {
    const std::optional<double> a = ParseAreaText(residential), b = ParseAreaText(parking);
    return a && b ? PlainNumberText(*a + *b) : QString();
}

QString FloorProblemText(const QString& label) { return label + QStringLiteral("必须是整数！"); }
QString AreaProblemText(const QString& label) { return label + QStringLiteral("必须是不小于0的数字！"); }

void CheckPropertyEditable(Db& db, const QString& officeCode) {
    if (IsPropertyEditLocked(db, officeCode)) throw PropertyLockedError();
}

std::optional<QString> OfficeOfBuilding(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 管理处 FROM 楼表 WHERE L_ID = ?"), {lId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

std::optional<QString> OfficeOfRoom(Db& db, qint64 sId) {
    // A room whose building row is missing still gives a row, with a NULL office read as empty
    // text; nullopt means that the room itself is gone.
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.管理处 FROM 室表 r LEFT JOIN 楼表 b ON b.L_ID = r.L_ID WHERE r.S_ID = ?"),
                          {sId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

QString TakeBuilding(Db& db, qint64 lId) {
    // Assigning L_ID to itself changes no value, yet counts as a write: it locks the row, and one
    // affected row proves that it still exists.
    db.exec(QStringLiteral("UPDATE 楼表 SET L_ID = L_ID WHERE L_ID = ?"), {lId});
    if (db.lastAffected() != 1) throw ConcurrencyError(kBuildingDeletedText);
    return OfficeOfBuilding(db, lId).value_or(QString());
}

QString TakeRoom(Db& db, qint64 sId) {
    db.exec(QStringLiteral("UPDATE 室表 SET L_ID = L_ID WHERE S_ID = ?"), {sId});
    if (db.lastAffected() != 1) throw ConcurrencyError(kRoomDeletedText);
    return OfficeOfRoom(db, sId).value_or(QString());
}

void CheckRoomWritable(Db& db, qint64 sId) {
    std::optional<QString> office = OfficeOfRoom(db, sId);
    if (!office) throw ConcurrencyError(kRoomDeletedText);
    CheckPropertyEditable(db, *office);
}

