#include "common/values.h"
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

Money LeadingAmount(const QString& text) {
    QString t = LeadingNumberText(text);
    if (t.endsWith(u'.')) t.chop(1);
    if (t.startsWith(u'+')) t.remove(0, 1);
    bool ok = false;
    Money m = Money::Parse(t, &ok);
    return ok ? m : Money();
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
    if (text.isEmpty()) return NullText();
    return text;
}

QString LikePattern(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'%';
    for (QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_') out += u'!';
        out += c;
    }
    out += u'%';
    return out;
}

QString TextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
