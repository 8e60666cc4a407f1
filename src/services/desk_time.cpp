#include "services/desk_time.h"
#include "common/values.h"
#include <QRegularExpression>

std::optional<QDateTime> ParseDeskTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QDateTime();
    static const QRegularExpression form(QStringLiteral(R"(^(\S+?)(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d = ParseDate(m.captured(1));
    if (!d.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(2).isEmpty()) {
        time = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(d, time);
}

QString DeskEntryText(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); }
QString DeskStoredText(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

namespace {
QDateTime DeskStoredValue(const QVariant& stored) {
    if (stored.isNull()) return {};
    if (stored.metaType().id() == QMetaType::QDateTime) return stored.toDateTime();
    const auto t = ParseDeskTime(stored.toString());
    return t ? *t : QDateTime();
}
}

QString DeskListText(const QVariant& stored) {
    const QDateTime t = DeskStoredValue(stored);
    return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

QString DeskEntryTextOf(const QVariant& stored) { return DeskEntryText(DeskStoredValue(stored)); }

QVariant DeskTimeValue(const QString& text, const QString& caption, QString* error) {
    const auto t = ParseDeskTime(text);
    if (!t) {
        if (error) *error = caption + QStringLiteral("“") + text.trimmed() + QStringLiteral("”不是有效的日期时间");
        return TextOrNull(QString());
    }
    return TextOrNull(DeskStoredText(*t));
}
