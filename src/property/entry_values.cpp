#include "property/entry_values.h"
#include "common/rights.h"
#include <QRegularExpression>

QString LeadingNumberText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

double LeadingNumber(const QString& text) {
    QString t = LeadingNumberText(text);
    if (t.endsWith(u'.')) t.chop(1);
    return t.isEmpty() ? 0.0 : t.toDouble();
}

QString PlainNumberText(double value) {
    if (value == 0) return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

bool IsNumberText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(text).hasMatch();
}

bool IsWholeNumberText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
    return re.match(text).hasMatch();
}

QVariant TextOrNull(const QString& text) {
    if (text.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    return text;
}

QDate ParseEntryDate(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})\\s*$"));
    QRegularExpressionMatch m = sep.match(text);
    if (!m.hasMatch()) m = compact.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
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

Money LeadingAmount(const QString& text) {
    QString t = LeadingNumberText(text);
    if (t.endsWith(u'.')) t.chop(1);
    if (t.startsWith(u'+')) t.remove(0, 1);
    bool ok = false;
    Money m = Money::Parse(t, &ok);
    return ok ? m : Money();
}
