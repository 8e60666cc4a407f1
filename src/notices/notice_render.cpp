#include "notices/notice_render.h"
#include "common/capitals.h"
#include "common/notice_painter.h"
#include "common/values.h"
#include "common/year_month.h"
#include "notices/notice_barcode.h"

namespace {

bool NoticeNumber(const QVariant& v, double* out) {
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()) {
        *out = v.value<Money>().toDouble();
        return true;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        *out = v.toDouble();
        return true;
    default:
        return false;
    }
}

QString NoticeValueText(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return PlainNumber(v.value<Money>());
    double d = 0;
    if (NoticeNumber(v, &d)) return QString::number(d, 'g', 15);
    return v.toString();
}

// A date of a value: a date text, or the first day of a month text.
QDate NoticeDateOf(const QVariant& v) {
    const QString s = v.toString().trimmed();
    if (YearMonth::IsValid(s)) return YearMonth::FirstDay(s);
    return ParseDate(s);
}

const NoticeDetail* FirstDetailOf(const NoticeDetails* details, const QString& itemId) {
    if (!details) return nullptr;
    for (const NoticeDetail& d : details->rows)
        if (d.收费项目ID == itemId) return &d;
    return nullptr;
}

std::optional<QString> ItemColumnText(const NoticeDetail& d, const QString& name) {
    auto f2 = [](double v) { return QString::number(v, 'f', 2); };
    if (name.startsWith(QStringLiteral("上月抄见数"))) return f2(d.上月抄见数);
    if (name.startsWith(QStringLiteral("本月抄见数"))) return f2(d.本月抄见数);
    if (name.startsWith(QStringLiteral("实耗数"))) return f2(d.实耗数);
    if (name.startsWith(QStringLiteral("单价"))) return d.单价.toString(4);
    if (name.startsWith(QStringLiteral("本月应收"))) return d.本月应收.toString(2);
    if (name.startsWith(QStringLiteral("单据年月"))) return d.单据年月;
    if (name.startsWith(QStringLiteral("倍率"))) return f2(d.倍率);
    if (name.startsWith(QStringLiteral("表具编号"))) return d.表具编号.trimmed();
    if (name.startsWith(QStringLiteral("抄表日期"))) return d.抄表日期.trimmed();
    return std::nullopt;
}

}  // namespace

QString NoticeShortDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QString> NoticeFieldText(const QVariant& value, const QString& code) {
    if (!kNoticeFormatCodes.contains(code) || code == QStringLiteral("XZ")) return std::nullopt;
    if (value.isNull()) return QString();
    if (code == QStringLiteral("T") || code == QStringLiteral("N")) {
        double d = 0;
        if (NoticeNumber(value, &d)) return u' ' + NoticeValueText(value);
        return value.toString();
    }
    if (code == QStringLiteral("YYYY") || code == QStringLiteral("MM") || code == QStringLiteral("DD")) {
        const QDate date = NoticeDateOf(value);
        if (!date.isValid()) return QString();
        return date.toString(code == QStringLiteral("YYYY") ? QStringLiteral("yyyy")
                             : code == QStringLiteral("MM") ? QStringLiteral("MM")
                                                            : QStringLiteral("dd"));
    }
    if (code == QStringLiteral("C")) {
        if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toString(2);
        double d = 0;
        if (!NoticeNumber(value, &d)) d = LeadingNumber(value.toString());
        return Money::FromDouble(d).toString(2);
    }
    const QString text = NoticeValueText(value);
    if (code == QStringLiteral("L4")) return text.left(4);
    return text.right(2);  // R2
}

void PrintSource(NoticePainter& t, int divisor, const NoticeDrawSource& s) {
    if (!s.layout) return;
    const double d = divisor > 0 ? divisor : 1;
    auto at = [&](const NoticeLayoutItem& e, const QString& text) { t.printAt(e.X1 / d, e.Y1 / d, text); };
    auto rightAt = [&](const NoticeLayoutItem& e, const QString& text) {
        t.printAt(e.X1 / d - t.textWidth(text), e.Y1 / d, text);
    };
    for (const NoticeLayoutItem& e : *s.layout) {
        if (e.Visible != -1) continue;
        if (!e.FontName.isEmpty()) {
            t.setFontName(e.FontName);
            t.setFontSize(e.FontSize / d);
        }
        switch (NoticeItemKind(e.Kind)) {
        case NoticeItemKind::NoticeField: {
            if (!s.record || !s.record->has(e.ItemName))
                throw NoticeDrawError(QStringLiteral("通知单没有字段“%1”").arg(e.ItemName));
            if (const auto text = NoticeFieldText(s.record->value(e.ItemName), e.Tag)) at(e, *text);
            break;
        }
        case NoticeItemKind::OfficeField: {
            const QVariantMap row = s.officeRow ? s.officeRow() : QVariantMap();
            const QString key = row.contains(e.ItemName) ? e.ItemName : e.ItemName.toLower();
            if (!row.contains(key)) throw NoticeDrawError(QStringLiteral("管理处没有字段“%1”").arg(e.ItemName));
            at(e, row.value(key).isNull() ? QString() : row.value(key).toString());
            break;
        }
        case NoticeItemKind::Line:
            t.line(e.X1 / d, e.Y1 / d, e.X2 / d, e.Y2 / d);
            break;
        case NoticeItemKind::FixedText:
            at(e, e.Tag);
            break;
        case NoticeItemKind::ItemColumn: {
            if (e.ItemName.startsWith(QStringLiteral("收费项目"))) {
                if (const auto name = s.itemName ? s.itemName(qint64(LeadingNumber(e.Tag))) : std::nullopt) at(e, *name);
                break;
            }
            const NoticeDetail* row = FirstDetailOf(s.details, e.Tag);
            if (e.ItemName.startsWith(QStringLiteral("备注"))) {
                if (row) at(e, row->备注);
                break;
            }
            if (e.Tag.isEmpty() || !row) break;
            if (const auto text = ItemColumnText(*row, e.ItemName)) rightAt(e, *text);
            break;
        }
        case NoticeItemKind::PrintDate:
            at(e, NoticeShortDate(s.today));
            break;
        case NoticeItemKind::Total:
            rightAt(e, s.details ? s.details->totalText() : QStringLiteral("0"));
            break;
        case NoticeItemKind::TotalInCapitals: {
            QString caps = AmountInChineseCapitals(s.details ? s.details->totalText() : QStringLiteral("0"));
            if (!caps.endsWith(QStringLiteral("整"))) caps += QStringLiteral("整");
            at(e, caps);
            break;
        }
        case NoticeItemKind::BarCode:
            if (!s.record || !s.record->has(QStringLiteral("通知单号码")))
                throw NoticeDrawError(QStringLiteral("通知单没有字段“通知单号码”"));
            BarPrint(t, divisor, s.record->value(QStringLiteral("通知单号码")).toString(), e.X1, e.Y1);
            break;
        default:
            break;
        }
    }
}
