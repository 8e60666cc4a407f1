#include "common/twips_printer.h"
#include <QFontMetricsF>
#include <QPrinter>
#include <stdexcept>

TwipsPrinter::TwipsPrinter(QPrinter& printer)
    : printer_(printer), font_(kSongTi), scale_(printer.resolution() / 1440.0) {
    font_.setPointSizeF(10);
}

TwipsPrinter::~TwipsPrinter() { endDoc(); }

void TwipsPrinter::setFontName(const QString& name) { font_.setFamily(name); }
void TwipsPrinter::setFontSize(double points) {
    if (points > 0) font_.setPointSizeF(points);
}
void TwipsPrinter::setFontBold(bool bold) { font_.setBold(bold); }
void TwipsPrinter::setFontItalic(bool italic) { font_.setItalic(italic); }
void TwipsPrinter::setFont(const QString& name, double points, bool bold) {
    setFontName(name);
    setFontSize(points);
    setFontBold(bold);
}

double TwipsPrinter::textWidth(const QString& text) const {
    return QFontMetricsF(font_, &printer_).horizontalAdvance(text) / scale_;
}

double TwipsPrinter::textHeight(const QString& text) const {
    qsizetype lines = std::max<qsizetype>(1, text.count(u'\n') + 1);
    return QFontMetricsF(font_, &printer_).height() * double(lines) / scale_;
}

void TwipsPrinter::ensurePage() {
    if (!painter_.isActive()) {
        if (!painter_.begin(&printer_))
            throw std::runtime_error("打印机无法开始打印");
        pages_ = 1;
        pendingPage_ = false;
        return;
    }
    if (pendingPage_) {
        printer_.newPage();
        ++pages_;
        pendingPage_ = false;
    }
}

void TwipsPrinter::printText(double x, double y, const QString& text) {
    if (text.isEmpty()) return;
    ensurePage();
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    QFontMetricsF fm(font_, &printer_);
    if (zoom_ == 1) {
        painter_.drawText(QPointF(toDevice(x), toDevice(y) + fm.ascent()), text);
        return;
    }
    painter_.save();
    painter_.translate(toDevice(x), toDevice(y));
    painter_.scale(zoom_, zoom_);
    painter_.drawText(QPointF(0, fm.ascent()), text);
    painter_.restore();
}

void TwipsPrinter::line(double x1, double y1, double x2, double y2) {
    ensurePage();
    // About one screen pixel wide (15 twips), as thin as a printer's default line looks.
    painter_.setPen(QPen(Qt::black, std::max(1.0, toDevice(15))));
    painter_.drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
}

void TwipsPrinter::drawTwips(double x, double y, double scale, const std::function<void(QPainter&)>& draw) {
    ensurePage();
    painter_.save();
    painter_.translate(toDevice(x), toDevice(y));
    painter_.scale(scale_ * zoom_ * scale, scale_ * zoom_ * scale);
    draw(painter_);
    painter_.restore();
}

void TwipsPrinter::newPage() {
    if (painter_.isActive()) pendingPage_ = true;
}

bool TwipsPrinter::endDoc() {
    pendingPage_ = false;
    if (!painter_.isActive()) return false;
    painter_.end();
    return true;
}

double TwipsPrinter::printableWidth() const { return printer_.width() / (scale_ * zoom_); }
double TwipsPrinter::printableHeight() const { return printer_.height() / (scale_ * zoom_); }

double TwipsPrinter::fitWidth(double width) {
    zoom_ = 1;
    if (width <= printableWidth()) return 1;
    if (!painter_.isActive() && printer_.pageLayout().orientation() == QPageLayout::Portrait) {
        printer_.setPageOrientation(QPageLayout::Landscape);
        if (width <= printableWidth()) return 1;
    }
    zoom_ = printableWidth() / width;
    return zoom_;
}
