#include "common/xlsx.h"
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

XlsxError::XlsxError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

bool XlsxFormat::operator==(const XlsxFormat& o) const {
    return bold == o.bold && italic == o.italic && fontSize == o.fontSize && background == o.background &&
           hAlign == o.hAlign && vAlign == o.vAlign && border == o.border && numberFormat == o.numberFormat;
}

QString XlsxFormat::key() const {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(int(bold))
        .arg(int(italic))
        .arg(fontSize)
        .arg(background.isValid() ? background.name() : QString())
        .arg(int(hAlign))
        .arg(int(vAlign))
        .arg(int(border))
        .arg(numberFormat);
}

QString XlsxCell::text() const {
    switch (kind) {
    case Kind::Text: return textValue;
    case Kind::Number: return QString::number(numberValue, 'g', QLocale::FloatingPointShortest);
    case Kind::Empty: break;
    }
    return {};
}

QString XlsxCellName(int row, int col) {
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString XlsxRange::ref() const {
    QString a = XlsxCellName(firstRow, firstCol);
    if (firstRow == lastRow && firstCol == lastCol) return a;
    return a + u':' + XlsxCellName(lastRow, lastCol);
}

QString XlsxSheetNameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("工作表名称不能为空");
    if (name.size() > 31) return QStringLiteral("工作表名称不能超过31个字符：") + name;
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar ch : name)
        if (forbidden.contains(ch) || ch.unicode() < 0x20)
            return QStringLiteral("工作表名称不能含有字符 : \\ / ? * [ ]：") + name;
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("工作表名称不能以单引号开始或结束：") + name;
    return {};
}

QString XlsxPath(const QString& path) {
    QFileInfo fi(path);
    QString suffix = fi.suffix();
    if (suffix.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - suffix.size()) + QStringLiteral("xlsx");
    if (suffix.isEmpty()) return path.endsWith(u'.') ? path + QStringLiteral("xlsx") : path + QStringLiteral(".xlsx");
    return path;
}

XlsxCell& XlsxSheet::cellFor(int row, int col) {
    if (row < 0 || col < 0 || row >= 1048576 || col >= 16384)
        throw XlsxError(QStringLiteral("单元格超出工作表范围：%1,%2").arg(row).arg(col));
    return cells_[{row, col}];
}

void XlsxSheet::setText(int row, int col, const QString& text) {
    XlsxCell& c = cellFor(row, col);
    c.kind = XlsxCell::Kind::Text;
    c.textValue = text;
    c.numberValue = 0;
}

void XlsxSheet::setNumber(int row, int col, double value) {
    XlsxCell& c = cellFor(row, col);
    c.kind = XlsxCell::Kind::Number;
    c.numberValue = value;
    c.textValue.clear();
}

void XlsxSheet::setValue(int row, int col, const QString& text) {
    static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    QString t = text.trimmed();
    if (plainNumber.match(t).hasMatch()) {
        qsizetype digits = std::count_if(t.cbegin(), t.cend(), [](QChar ch) { return ch.isDigit(); });
        bool ok = false;
        double v = t.toDouble(&ok);
        if (ok && digits <= 15) {
            setNumber(row, col, v);
            return;
        }
    }
    setText(row, col, text);
}

void XlsxSheet::clearValue(int row, int col) {
    auto it = cells_.find({row, col});
    if (it == cells_.end()) return;
    it->second.kind = XlsxCell::Kind::Empty;
    it->second.textValue.clear();
    it->second.numberValue = 0;
}

XlsxFormat& XlsxSheet::format(int row, int col) { return cellFor(row, col).format; }

void XlsxSheet::mergeCells(const XlsxRange& r) {
    if (r.firstRow < 0 || r.firstCol < 0 || r.lastRow < r.firstRow || r.lastCol < r.firstCol)
        throw XlsxError(QStringLiteral("合并区域无效：%1,%2-%3,%4").arg(r.firstRow).arg(r.firstCol).arg(r.lastRow).arg(r.lastCol));
    if (r.firstRow == r.lastRow && r.firstCol == r.lastCol) return;   // one cell: nothing to merge
    for (const XlsxRange& m : merges_)
        if (m.intersects(r)) throw XlsxError(QStringLiteral("合并区域重叠：") + r.ref() + u' ' + m.ref());
    merges_.append(r);
}

std::optional<XlsxRange> XlsxSheet::mergeAt(int row, int col) const {
    for (const XlsxRange& m : merges_)
        if (m.contains(row, col)) return m;
    return std::nullopt;
}

void XlsxSheet::setColumnWidth(int col, double width) { colWidths_[col] = std::clamp(width, 0.0, 255.0); }

std::optional<double> XlsxSheet::columnWidth(int col) const {
    auto it = colWidths_.find(col);
    if (it == colWidths_.end()) return std::nullopt;
    return it->second;
}

void XlsxSheet::setRowHeight(int row, double points) { rowHeights_[row] = std::clamp(points, 0.0, 409.0); }

std::optional<double> XlsxSheet::rowHeight(int row) const {
    auto it = rowHeights_.find(row);
    if (it == rowHeights_.end()) return std::nullopt;
    return it->second;
}

namespace {
// Width of a text in character units of the default font: wide (East Asian)
// characters take two.
double TextUnits(const QString& text) {
    double units = 0;
    for (QChar ch : text) {
        if (ch.isLowSurrogate()) continue;
        units += (ch.unicode() >= 0x2E80 || ch.isHighSurrogate()) ? 2.0 : 1.0;
    }
    return units;
}
}

void XlsxSheet::autoFitColumns(const XlsxRange& range) {
    std::map<int, double> widest;
    for (const auto& [pos, c] : cells_) {
        if (!range.contains(pos.first, pos.second)) continue;
        QString t = c.text();
        if (t.isEmpty()) continue;
        double size = c.format.fontSize > 0 ? c.format.fontSize : 11.0;
        double longestLine = 0;
        for (const QString& line : t.split(u'\n')) longestLine = std::max(longestLine, TextUnits(line));
        double w = longestLine * size / 11.0 + 1.0;
        widest[pos.second] = std::max(widest[pos.second], w);
    }
    for (const auto& [col, w] : widest) setColumnWidth(col, std::ceil(w * 100.0) / 100.0);
}

const XlsxCell* XlsxSheet::cell(int row, int col) const {
    auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

QString XlsxSheet::text(int row, int col) const {
    const XlsxCell* c = cell(row, col);
    return c ? c->text() : QString();
}

bool XlsxSheet::isNumber(int row, int col) const {
    const XlsxCell* c = cell(row, col);
    return c && c->kind == XlsxCell::Kind::Number;
}

double XlsxSheet::number(int row, int col) const {
    const XlsxCell* c = cell(row, col);
    return c && c->kind == XlsxCell::Kind::Number ? c->numberValue : 0.0;
}

int XlsxSheet::rowCount() const {
    int n = 0;
    for (const auto& [pos, c] : cells_) n = std::max(n, pos.first + 1);
    return n;
}

int XlsxSheet::columnCount() const {
    int n = 0;
    for (const auto& [pos, c] : cells_) n = std::max(n, pos.second + 1);
    return n;
}
