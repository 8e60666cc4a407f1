#include "property/entry_values.h"
#include "common/rights.h"
#include "common/values.h"
#include <QRegularExpression>

QString PlainNumberText(double value) {
    if (value == 0) return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString DateOnlyText(const QVariant& stored) {
    if (stored.isNull()) return {};
    return stored.toString().left(10);
}

void CheckPropertyEditable(Db& db, const QString& officeCode) {
    if (IsPropertyEditLocked(db, officeCode)) throw PropertyLockedError();
}

std::optional<QString> OfficeOfBuilding(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 管理处 FROM 楼表 WHERE L_ID = ?"), {lId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

std::optional<QString> OfficeOfRoom(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.管理处 FROM 室表 r LEFT JOIN 楼表 b ON b.L_ID = r.L_ID WHERE r.S_ID = ?"),
                          {sId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

void CheckRoomWritable(Db& db, qint64 sId) {
    std::optional<QString> office = OfficeOfRoom(db, sId);
    if (!office) throw ConcurrencyError(kRoomDeletedText);
    CheckPropertyEditable(db, *office);
}

