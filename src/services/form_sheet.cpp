#include "services/form_sheet.h"
#include "common/notice_painter.h"
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {
constexpr double kSheetTwipsPerMm = 1440.0 / 25.4;
constexpr double kSheetLineMargin = 90;  // added to every measured width
}

double SheetTextWidth(const QString& font, double size, const QString& text, bool bold) {
    return NoticeTextWidthMm(font, size, text, bold) * kSheetTwipsPerMm;
}

double SheetLineHeight(const QString& font, double size) {
    return NoticeTextHeightMm(font, size, QStringLiteral("的")) * kSheetTwipsPerMm;
}

QString FormSheet::text() const {
    QStringList out;
    for (const SheetText& t : texts)
        if (!t.text.isEmpty()) out << t.text;
    return out.join(u'\n');
}

SheetText& AddSheetText(FormSheet& s, const QString& text, double left, double top, const QString& font, double size,
                        bool bold, bool value) {
    SheetText& t = s.texts.emplace_back();
    t.text = text;
    t.left = left;
    t.top = top;
    t.font = font;
    t.size = size;
    t.bold = bold;
    t.value = value;
    return t;
}

QStringList CutIntoLines(const QString& text, double width, const QString& font, double size, int maxLines) {
    QStringList lines;
    if (maxLines <= 0) return lines;
    QString current;
    int i = 0;
    for (; i < text.size(); ++i) {
        const QString next = current + text[i];
        if (!current.isEmpty() && SheetTextWidth(font, size, next) + kSheetLineMargin > width) {
            lines << current;
            current = text[i];
            if (lines.size() == maxLines) break;
        } else {
            current = next;
        }
    }
    if (lines.size() < maxLines) {
        if (!current.isEmpty()) lines << current;
    } else if (i < text.size()) {
        // More than the lines hold: the last line says so.
        QString& last = lines.last();
        last.chop(1);
        last += QStringLiteral("…");
    }
    return lines;
}

QStringList WrapIntoLines(const QString& text, double width, const QString& font, double size, int maxLines) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(breaks);
    QStringList lines;
    for (int p = 0; p < paragraphs.size(); ++p) {
        if (text.isEmpty()) break;
        const int room = maxLines - int(lines.size());
        if (room <= 0) {
            bool more = false;
            for (int q = p; q < paragraphs.size(); ++q) more = more || !paragraphs[q].isEmpty();
            // Text is left over: the last line shown says so.
            if (more && !lines.isEmpty() && !lines.last().endsWith(QStringLiteral("…"))) {
                QString& last = lines.last();
                if (!last.isEmpty() && SheetTextWidth(font, size, last + QStringLiteral("…")) + kSheetLineMargin > width)
                    last.chop(1);
                last += QStringLiteral("…");
            }
            break;
        }
        const QStringList cut = CutIntoLines(paragraphs[p], width, font, size, room);
        if (cut.isEmpty()) lines << QString();  // an empty line keeps its place
        else lines << cut;
    }
    return lines;
}

void DrawFormSheet(QPainter& p, const FormSheet& sheet, bool screen) {
    const double scale = p.device()->logicalDpiX() / 1440.0;
    auto dev = [scale](double twips) { return twips * scale; };
    p.save();
    for (const SheetRule& r : sheet.rules) {
        double pen = 0;
        if (r.weight > 0) pen = screen ? r.weight : 3.0 * r.weight * p.device()->logicalDpiX() / 600.0;
        p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(dev(r.line.x1()), dev(r.line.y1())), QPointF(dev(r.line.x2()), dev(r.line.y2())));
    }
    for (const SheetText& t : sheet.texts) {
        if (t.text.isEmpty()) continue;
        const QString family = t.font.isEmpty() ? sheet.font : t.font;
        const double size = t.size > 0 ? t.size : sheet.size;
        QFont f = NoticeFont(family, size, t.bold);
        f.setItalic(t.italic);
        p.setFont(f);
        p.setPen(screen && t.value ? QColor(0, 0, 255) : QColor(Qt::black));
        double left = t.left;
        if (t.centred && t.width > 0) left += (t.width - SheetTextWidth(family, size, t.text, t.bold)) / 2;
        const QFontMetricsF fm(f, p.device());
        p.drawText(QPointF(dev(left), dev(t.top) + fm.ascent()), t.text);
    }
    p.restore();
}

bool PrintFormSheet(QPrinter& printer, const FormSheet& sheet) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    DrawFormSheet(p, sheet, false);
    return p.end();
}

FormSheetView::FormSheetView(QWidget* parent) : QWidget(parent) {
    // White paper, also inside a scroll area whose role it would inherit.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void FormSheetView::setFormSheet(const FormSheet& sheet) {
    sheet_ = sheet;
    setFixedSize(toPixels(sheet.width), toPixels(sheet.height));
    update();
}

int FormSheetView::toPixels(double twips) const { return int(twips * logicalDpiX() / 1440.0); }

void FormSheetView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawFormSheet(p, sheet_, true);
}
