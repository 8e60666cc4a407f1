/*
 * Finds a stored receipt layout and draws it on paper. The loaders share one query that yields the
 * record together with its lines, texts and fields, or nullopt when no row matches. Both print
 * functions fit the printer's page to the sheet before they open the painter, because the page has
 * to be set before the job starts. Drawing turns millimetres into device dots by the resolution
 * passed in, and takes each field's value by its index.
 */
#include "receipt_layouts/layout_print.h"
#include "common/db.h"
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>

namespace {
// Tying the font to the device makes its metrics follow that device's resolution instead of the
// screen's. A size of 0 or less falls back to 9 points.
QFont LayoutPrintFont(const QString& family, double points, bool bold, QPaintDevice* device) {
    QFont f(family, -1, -1, false);
    f.setPointSizeF(points > 0 ? points : 9);
    f.setBold(bold);
    return QFont(f, device);
}
}

namespace {
// The first layout the statement finds (its columns as LoadReceiptLayout selects them).
std::optional<LoadedReceiptLayout> LayoutFoundBy(Db& db, const QString& where, const QVariantList& params) {
    // `where` goes into the SQL as it stands, so callers pass fixed conditions and bind their
    // values through `params`. When several rows match, the lowest ID wins.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 格式名称, 高, 宽, 编号字, 票据管理, 份数 FROM 票据自定义格式 WHERE ") + where +
                              QStringLiteral(" ORDER BY ID LIMIT 1"),
                          params);
    if (!q.next()) return std::nullopt;
    LoadedReceiptLayout out;
    out.record.id = q.value(0).toLongLong();
    out.record.格式名称 = q.value(1).toString();
    out.record.高 = q.value(2).toDouble();
    out.record.宽 = q.value(3).toDouble();
    out.record.编号字 = q.value(4).toString();
    out.record.票据管理 = q.value(5).toInt() != 0 ? 1 : 0;
    out.record.份数 = q.value(6).toInt();
    // Ends this statement before ReadLayoutElements works on the same Db.
    q.finish();
    out.elements = ReadLayoutElements(db, out.record.id);
    return out;
}
}  // namespace

std::optional<LoadedReceiptLayout> LoadReceiptLayout(Db& db, const QString& name, const QString& deptCode,
                                                     bool anyDepartment) {
    if (anyDepartment) return LayoutFoundBy(db, QStringLiteral("格式名称 = ?"), {name});
    return LayoutFoundBy(db, QStringLiteral("格式名称 = ? AND 部门编号 = ?"), {name, deptCode});
}

std::optional<LoadedReceiptLayout> LoadReceiptLayoutOfId(Db& db, qint64 id) {
    return LayoutFoundBy(db, QStringLiteral("ID = ?"), {id});
}

bool LayoutFieldRightAligned(const QString& fieldName) {
    return fieldName == QStringLiteral("数量") || fieldName == QStringLiteral("单价") || fieldName == QStringLiteral("金额") ||
           fieldName == QStringLiteral("合计金额");
}

namespace {
void PaintLayoutAt(QPainter& p, double dotsPerInch, const ReceiptLayoutElements& layout,
                   const std::function<QString(int)>& valueAt) {
    // At 600 dots per inch a millimetre is 600 / 25.4 = 23.62 dots, so a position of 10 mm lands
    // at dot 236.2.
    const double dots = dotsPerInch / 25.4;
    auto at = [dots](double mm) { return mm * dots; };
    p.save();
    for (const LayoutLine& l : layout.lines) {
        p.setPen(QPen(Qt::black, std::max(1, l.w)));
        p.drawLine(QPointF(at(l.x1), at(l.y1)), QPointF(at(l.x2), at(l.y2)));
    }
    p.setPen(Qt::black);
    for (const LayoutText& t : layout.texts) {
        const QFont f = LayoutPrintFont(t.字体, t.字号, t.粗体, p.device());
        p.setFont(f);
        // drawText wants the baseline, while the stored position is the top edge; adding the
        // ascent bridges the two.
        p.drawText(QPointF(at(t.l), at(t.t) + QFontMetricsF(f).ascent()), t.内容);
    }
    for (int i = 0; i < layout.fields.size(); ++i) {
        const LayoutField& field = layout.fields[i];
        const QString value = valueAt(i);
        if (value.isEmpty()) continue;
        const QFont f = LayoutPrintFont(field.字体, field.字号, field.粗体, p.device());
        p.setFont(f);
        const QFontMetricsF fm(f);
        double x = at(field.l);
        // A field at 100 mm with a width of 20 mm ends its value at 120 mm. A value wider than the
        // field runs out to the left.
        if (LayoutFieldRightAligned(field.内容)) x = at(field.l + field.w) - fm.horizontalAdvance(value);
        p.drawText(QPointF(x, at(field.t) + fm.ascent()), value);
    }
    p.restore();
}

// Sets the printer's page to the layout's sheet.
void SetUpLayoutPage(QPrinter& printer, const LoadedReceiptLayout& layout) {
    const double w = layout.record.宽 > 0 ? layout.record.宽 : 210, h = layout.record.高 > 0 ? layout.record.高 : 290;
    // A sheet wider than high is the landscape form of its portrait size.
    const bool wide = w > h;
    // QPageSize takes the portrait size and the orientation turns it: a sheet 241 wide and 140
    // high is passed as 140 x 241, landscape.
    printer.setPageLayout(QPageLayout(QPageSize(wide ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Millimeter),
                                      wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    // Positions count from the printable area.
    printer.setFullPage(false);
}
}

void PaintReceiptLayout(QPainter& p, double dotsPerInch, const ReceiptLayoutElements& layout, const LayoutValueOf& valueOf) {
    PaintLayoutAt(p, dotsPerInch, layout,
                  [&](int i) { return valueOf ? valueOf(layout.fields[i]) : QString(); });
}

void PrintReceiptLayout(QPrinter& printer, const LoadedReceiptLayout& layout, const LayoutValueOf& valueOf) {
    SetUpLayoutPage(printer, layout);
    QPainter p(&printer);
    PaintReceiptLayout(p, printer.resolution(), layout.elements, valueOf);
    p.end();
}

bool PrintReceiptLayout(QPrinter& printer, const LoadedReceiptLayout& layout, const QVector<QString>& values) {
    SetUpLayoutPage(printer, layout);
    QPainter p;
    if (!p.begin(&printer)) return false;
    // value() yields an empty string past the end, so a list shorter than the fields leaves the
    // rest blank.
    PaintLayoutAt(p, printer.resolution(), layout.elements, [&](int i) { return values.value(i); });
    return p.end();
}
