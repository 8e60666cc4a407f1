/*
 * Builds a worksheet in memory from zero-based rows and columns and hands it back in row order
 * through writeRows. Content has two sources: cells stored in cells_, and rows that a callback
 * fills on demand, so a long table need not be held as cells. autoFitColumns and writeRows read
 * both sources, while the single-cell getters see stored cells alone. Streamed cells name their
 * format by an index from addFormat, so a format has to be registered before a row can use it.
 * Around this sit helpers that decide whether a text can become a number, and checks that throw
 * XlsxError.
 */
#include "common/xlsx.h"
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <set>

// The message is kept twice: what() gives it as UTF-8 bytes, text_ as the QString for display.
XlsxError::XlsxError(const QString& text, bool tooLarge)
    : std::runtime_error(text.toStdString()), text_(text), tooLarge_(tooLarge) {}

// addFormat finds duplicates through this comparison, so a field left out here would let two
// different formats share one palette index.
bool XlsxFormat::operator==(const XlsxFormat& o) const {
    return bold == o.bold && italic == o.italic && fontSize == o.fontSize && background == o.background &&
           hAlign == o.hAlign && vAlign == o.vAlign && border == o.border && numberFormat == o.numberFormat &&
           fontName == o.fontName;
}

// The last two texts go in with a single arg call: a "%9" inside numberFormat is then not taken
// for the place of fontName. An invalid background gives an empty part.
QString XlsxFormat::key() const {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(int(bold))
        .arg(int(italic))
        .arg(fontSize)
        .arg(background.isValid() ? background.name() : QString())
        .arg(int(hAlign))
        .arg(int(vAlign))
        .arg(int(border))
        .arg(numberFormat, fontName);
}

QString XlsxCell::text() const {
    switch (kind) {
    case Kind::Text: return textValue;
    // Shortest digits that read back as the same double, so trailing zeros are lost: 1234.50 comes
    // out as "1234.5".
    case Kind::Number: return QString::number(numberValue, 'g', QLocale::FloatingPointShortest);
    case Kind::Empty: break;
    }
    return {};
}

// Sets the flag alone. A missing cell is created empty, and the value setters and clearValue leave
// the flag as it is.
void XlsxSheet::markFormula(int row, int col) { cellFor(row, col).formula = true; }

QString XlsxCellName(int row, int col) {
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 27 starts
    // with c = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A in front, so "AB". Column 25
    // gives "Z" and stops.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString XlsxRange::ref() const {
    QString a = XlsxCellName(firstRow, firstCol);
    if (firstRow == lastRow && firstCol == lastCol) return a;
    return a + u':' + XlsxCellName(lastRow, lastCol);
}

// Returns an empty string for a usable name, otherwise the message to show. The length counts
// UTF-16 units, so a character outside the basic plane takes two of the 31. Control characters get
// the same message as the forbidden ones.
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

// "a.XLS" becomes "a.xlsx", "report" and "report." both become "report.xlsx", and "data.csv" stays
// as it is. The given path is edited itself, so its directory part is kept as written.
QString XlsxPath(const QString& path) {
    QFileInfo fi(path);
    QString suffix = fi.suffix();
    if (suffix.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - suffix.size()) + QStringLiteral("xlsx");
    if (suffix.isEmpty()) return path.endsWith(u'.') ? path + QStringLiteral("xlsx") : path + QStringLiteral(".xlsx");
    return path;
}

namespace {
// What a sheet cannot hold, said with its limits.
QString OutsideSheetText(const QString& what) {
    return what + QStringLiteral("超出工作表的范围（最多 1048576 行、16384 列），未导出。");
}
}  // namespace

void XlsxSheet::insertPicture(int row, int col, const QByteArray& png) {
    // The message counts from 1; widening to qint64 first keeps INT_MAX + 1 from overflowing.
    if (row < 0 || col < 0 || row >= 1048576 || col >= 16384)
        throw XlsxError(OutsideSheetText(QStringLiteral("第 %1 行第 %2 列").arg(qint64(row) + 1).arg(qint64(col) + 1)));
    pictures_.append({row, col, png});
}

// Every write to a stored cell goes through here, so the sheet limits hold for all keys in cells_.
// A missing cell is created empty, and it then counts in rowCount and columnCount.
XlsxCell& XlsxSheet::cellFor(int row, int col) {
    if (row < 0 || col < 0 || row >= 1048576 || col >= 16384)
        throw XlsxError(OutsideSheetText(QStringLiteral("第 %1 行第 %2 列").arg(qint64(row) + 1).arg(qint64(col) + 1)));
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

namespace {
// A plain decimal number as a user types it ("-12", "1234.50", ".50", blanks around
// allowed): the value, when a number keeps it exactly as shown (no leading zeros, at most 15
// digits). `fraction` gets the number of its decimals.
bool XlsxPlainNumber(QStringView text, double* value, qsizetype* fraction = nullptr) {
    const QStringView t = text.trimmed();
    qsizetype i = 0, n = t.size();
    if (i < n && t[i] == u'-') ++i;
    const qsizetype intStart = i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
    const qsizetype intDigits = i - intStart;
    // "0" and "0.5" pass, but "007" stays text, because a number would lose its zeros.
    if (intDigits > 1 && t[intStart] == u'0') return false;
    qsizetype fracDigits = 0;
    if (i < n && t[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0) return false;
    }
    // Refuses what has no digits ("-") or has something left over ("1,234", "1e5"). Fifteen
    // significant digits is what a double can hold and give back unchanged.
    if (intDigits + fracDigits == 0 || i != n || intDigits + fracDigits > 15) return false;
    bool ok = false;
    // QStringView::toDouble reads ".50" and "-.50" as C does.
    *value = t.toDouble(&ok);
    if (fraction) *fraction = fracDigits;
    return ok;
}
}  // namespace

// Exactly two decimals select a format: "1234.50" is an Amount, "1234.5" a Number, "12.34%" a Rate
// of 0.1234. "12%" and "12.34 %" stay Text. *value may have been written even then, so look at the
// result before using it.
XlsxShown XlsxShownValue(const QString& text, double* value) {
    qsizetype fraction = 0;
    const QStringView t(text);
    if (t.endsWith(u'%')) {
        if (!XlsxPlainNumber(t.chopped(1), value, &fraction) || fraction != 2 || t.chopped(1).trimmed() != t.chopped(1))
            return XlsxShown::Text;
        *value /= 100;
        return XlsxShown::Rate;
    }
    if (!XlsxPlainNumber(t, value, &fraction)) return XlsxShown::Text;
    return fraction == 2 ? XlsxShown::Amount : XlsxShown::Number;
}

// Registers the three variants once, so that put needs no palette search per cell. The indexes
// belong to this sheet's palette and mean nothing in another one. If f already has one of the two
// number formats, addFormat returns the same index for both.
XlsxShownFormats::XlsxShownFormats(XlsxSheet& sheet, const XlsxFormat& f) : base(f) {
    plain = sheet.addFormat(f);
    XlsxFormat a = f;
    a.numberFormat = kXlsxAmountFormat;
    amount = sheet.addFormat(a);
    a.numberFormat = kXlsxRateFormat;
    rate = sheet.addFormat(a);
}

void XlsxShownFormats::put(XlsxRow& cells, int col, const QString& text) const {
    double v = 0;
    switch (XlsxShownValue(text, &v)) {
    case XlsxShown::Text: cells.setText(col, text, plain); break;
    case XlsxShown::Number: cells.setNumber(col, v, plain); break;
    case XlsxShown::Amount: cells.setNumber(col, v, amount); break;
    case XlsxShown::Rate: cells.setNumber(col, v, rate); break;
    }
}

// Rebuilds the format from base without the sheet; an index that is neither amount nor rate gives
// base.
XlsxFormat XlsxShownFormats::formatOf(int format) const {
    XlsxFormat f = base;
    if (format == amount) f.numberFormat = kXlsxAmountFormat;
    if (format == rate) f.numberFormat = kXlsxRateFormat;
    return f;
}

// The counterpart of XlsxShownFormats::put for stored cells. Only numberFormat is changed, so
// font, borders and the rest stay; Text and Number leave even that as the cell had it.
void XlsxPutShown(XlsxSheet& sheet, int row, int col, const QString& text) {
    double v = 0;
    switch (XlsxShownValue(text, &v)) {
    case XlsxShown::Text: sheet.setText(row, col, text); return;
    case XlsxShown::Number: sheet.setNumber(row, col, v); return;
    case XlsxShown::Amount: sheet.setNumber(row, col, v); sheet.format(row, col).numberFormat = kXlsxAmountFormat; return;
    case XlsxShown::Rate: sheet.setNumber(row, col, v); sheet.format(row, col).numberFormat = kXlsxRateFormat; return;
    }
}

// "12.50" is stored as the number 12.5 and "007" as text. The cell's format is not touched.
void XlsxSheet::setValue(int row, int col, const QString& text) {
    double v = 0;
    if (XlsxPlainNumber(text, &v)) setNumber(row, col, v);
    else setText(row, col, text);
}

// The setters of a row only append: columns may come in any order and more than once, and nothing
// is checked here. writeRows sorts them, drops columns outside the sheet and keeps the last one
// set.
void XlsxRow::setText(int col, const QString& text, int format) {
    cells_.push_back({col, XlsxCell::Kind::Text, text, 0, format});
}

void XlsxRow::setNumber(int col, double value, int format) {
    cells_.push_back({col, XlsxCell::Kind::Number, QString(), value, format});
}

void XlsxRow::setValue(int col, const QString& text, int format) {
    double v = 0;
    if (XlsxPlainNumber(text, &v)) setNumber(col, v, format);
    else setText(col, text, format);
}

// Carries a format without a value. In writeRows it also hides a value stored in the sheet at the
// same place.
void XlsxRow::setBlank(int col, int format) { cells_.push_back({col, XlsxCell::Kind::Empty, QString(), 0, format}); }

// The cell itself stays with its format, so rowCount does not shrink; where there is none, none is
// created.
void XlsxSheet::clearValue(int row, int col) {
    auto it = cells_.find({row, col});
    if (it == cells_.end()) return;
    it->second.kind = XlsxCell::Kind::Empty;
    it->second.textValue.clear();
    it->second.numberValue = 0;
}

// Even asking for a format creates the cell, so use cell() to look without changing the sheet.
XlsxFormat& XlsxSheet::format(int row, int col) { return cellFor(row, col).format; }

void XlsxSheet::mergeCells(const XlsxRange& r) {
    if (r.firstRow < 0 || r.firstCol < 0 || r.lastRow < r.firstRow || r.lastCol < r.firstCol)
        throw XlsxError(QStringLiteral("合并区域无效：%1,%2-%3,%4").arg(r.firstRow).arg(r.firstCol).arg(r.lastRow).arg(r.lastCol));
    if (r.firstRow == r.lastRow && r.firstCol == r.lastCol) return;   // one cell: nothing to merge
    // Every column is checked before anything is recorded, so a throw leaves the merges as they
    // were. With merges in rows 0-2 and 5-6, a new 3-4 looks at 0-2 and passes, while 2-4 meets it
    // and throws.
    for (int c = r.firstCol; c <= r.lastCol; ++c) {
        auto column = mergesByCol_.find(c);
        if (column == mergesByCol_.end()) continue;
        // Of the column's merges starting at or above the last row, only the lowest can reach down into it.
        auto below = column->second.upper_bound(r.lastRow);
        if (below == column->second.begin()) continue;
        const XlsxRange& m = merges_[std::prev(below)->second];
        if (m.intersects(r)) throw XlsxError(QStringLiteral("合并区域重叠：") + r.ref() + u' ' + m.ref());
    }
    // merges_.size() is the index r is about to get, so this has to come before the append. Since
    // merges do not overlap, a first row occurs once per column.
    for (int c = r.firstCol; c <= r.lastCol; ++c) mergesByCol_[c].emplace(r.firstRow, merges_.size());
    merges_.append(r);
}

// Same search as in mergeCells: the nearest merge starting at or above the row is the only one
// that can cover it. With rows 0-2 merged, row 1 finds it and row 3 gives nullopt.
std::optional<XlsxRange> XlsxSheet::mergeAt(int row, int col) const {
    auto column = mergesByCol_.find(col);
    if (column == mergesByCol_.end()) return std::nullopt;
    auto below = column->second.upper_bound(row);
    if (below == column->second.begin()) return std::nullopt;
    const XlsxRange& m = merges_[std::prev(below)->second];
    if (m.contains(row, col)) return m;
    return std::nullopt;
}

// Out-of-range widths are pulled to the nearest limit without an error; 255 characters is the most
// Excel allows.
void XlsxSheet::setColumnWidth(int col, double width) { colWidths_[col] = std::clamp(width, 0.0, 255.0); }

std::optional<double> XlsxSheet::columnWidth(int col) const {
    auto it = colWidths_.find(col);
    if (it == colWidths_.end()) return std::nullopt;
    return it->second;
}

// Clamped like the widths; 409 points is Excel's highest row.
void XlsxSheet::setRowHeight(int row, double points) { rowHeights_[row] = std::clamp(points, 0.0, 409.0); }

std::optional<double> XlsxSheet::rowHeight(int row) const {
    auto it = rowHeights_.find(row);
    if (it == rowHeights_.end()) return std::nullopt;
    return it->second;
}

namespace {
// Width of a text in character units of the default font: wide (East Asian)
// characters take two.
double TextUnits(QStringView text) {
    double units = 0;
    for (QChar ch : text) {
        // A surrogate pair is one character: its high half counts two and its low half nothing.
        if (ch.isLowSurrogate()) continue;
        units += (ch.unicode() >= 0x2E80 || ch.isHighSurrogate()) ? 2.0 : 1.0;
    }
    return units;
}

// The width Excel's auto-fit gives a text in a font of that size.
double FitWidth(const QString& t, double fontSize) {
    const double size = fontSize > 0 ? fontSize : 11.0;
    double longestLine = 0;
    for (QStringView line : QStringView(t).split(u'\n')) longestLine = std::max(longestLine, TextUnits(line));
    return longestLine * size / 11.0 + 1.0;
}

QString NumberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
}

// Columns without any text in the range keep their width. The fill callback runs here and again in
// writeRows, so it has to give the same content each time it is asked for a row.
void XlsxSheet::autoFitColumns(const XlsxRange& range) {
    std::map<int, double> widest;
    for (const auto& [pos, c] : cells_) {
        if (!range.contains(pos.first, pos.second)) continue;
        QString t = c.text();
        if (t.isEmpty()) continue;
        widest[pos.second] = std::max(widest[pos.second], FitWidth(t, c.format.fontSize));
    }
    if (streamCount_ > 0) {
        // Only the streamed rows inside the range are filled: range 0-9 with a stream starting at
        // 5 fills 5 to 9.
        const int first = std::max(range.firstRow, streamFirst_);
        const int last = std::min(range.lastRow, streamFirst_ + streamCount_ - 1);
        XlsxRow row;
        for (int r = first; r <= last; ++r) {
            row.clear();
            streamFill_(r, row);
            for (const XlsxRow::Cell& c : row.cells()) {
                if (c.col < range.firstCol || c.col > range.lastCol) continue;
                const QString t = c.kind == XlsxCell::Kind::Number ? NumberText(c.number) : c.text;
                if (t.isEmpty()) continue;
                // Follows the format choice of writeRows: the palette entry if the index is valid,
                // else the stored cell's format, else 0 for the default size.
                double size = 0;
                if (c.format >= 0 && c.format < palette_.size()) size = palette_[c.format].fontSize;
                else if (const XlsxCell* own = cell(r, c.col)) size = own->format.fontSize;
                widest[c.col] = std::max(widest[c.col], FitWidth(t, size));
            }
        }
    }
    // Rounded up to hundredths, so the column is not narrower than its text: 7.123 becomes 7.13.
    for (const auto& [col, w] : widest) setColumnWidth(col, std::ceil(w * 100.0) / 100.0);
}

// A second call replaces the first stream. The sum is made in qint64, so a large count cannot
// overflow past the check. columns feeds columnCount; it does not limit what the callback may set.
void XlsxSheet::setStreamedRows(int firstRow, int count, int columns, RowFill fill) {
    if (firstRow < 0 || count < 0 || firstRow + qint64(count) > 1048576 || columns < 0 || columns > 16384)
        throw XlsxError(OutsideSheetText(QStringLiteral("共 %1 行、%2 列").arg(qint64(firstRow) + count).arg(columns)));
    streamFirst_ = firstRow;
    // An empty function counts as no rows, so it is not called later. It has to be tested before
    // the move below empties fill.
    streamCount_ = fill ? count : 0;
    streamColumns_ = columns;
    streamFill_ = std::move(fill);
}

// Equal formats share one index. New ones go to the end, so indexes already handed out keep their
// meaning.
int XlsxSheet::addFormat(const XlsxFormat& f) {
    const qsizetype i = palette_.indexOf(f);
    if (i >= 0) return int(i);
    palette_ << f;
    return int(palette_.size() - 1);
}

// Visits each row that has stored cells, a height, a merge or a stream, in rising order and once.
// With cells in rows 0 and 7, a height on 3 and a stream over 5-6, the order is 0, 3, 5, 6, 7. A
// row with only a height or a merge comes with no cells. The pointers in the cells are good only
// during the visit, as the row buffer is reused.
void XlsxSheet::writeRows(const std::function<void(int row, const std::vector<XlsxOutCell>& cells)>& visit) const {
    static const XlsxFormat kDefaultFormat;
    std::set<int> extra;
    for (const auto& [row, h] : rowHeights_) extra.insert(row);
    for (const XlsxRange& m : merges_)
        for (int r = m.firstRow; r <= m.lastRow; ++r) extra.insert(r);
    const int streamEnd = streamFirst_ + streamCount_;
    auto cell = cells_.begin();
    auto more = extra.begin();
    std::vector<XlsxOutCell> own, out;
    XlsxRow streamed;
    for (int current = -1;;) {
        // INT_MAX stands for "no row left" and ends the loop when all three sources are used up.
        int next = INT_MAX;
        if (cell != cells_.end()) next = cell->first.first;
        while (more != extra.end() && *more <= current) ++more;
        if (more != extra.end()) next = std::min(next, *more);
        // Without a stream, streamEnd equals streamFirst_, so s cannot be below it and the stream
        // adds no row.
        if (const int s = std::max(current + 1, streamFirst_); s < streamEnd) next = std::min(next, s);
        if (next == INT_MAX) break;
        current = next;
        own.clear();
        // Relies on cells_ being sorted by row, then column: the iterator only moves forward, and
        // own comes out in column order.
        for (; cell != cells_.end() && cell->first.first == current; ++cell) {
            const XlsxCell& c = cell->second;
            own.push_back({cell->first.second, c.kind, &c.textValue, c.numberValue, -1, &c.format});
        }
        if (current < streamFirst_ || current >= streamEnd) {
            visit(current, own);
            continue;
        }
        streamed.clear();
        streamFill_(current, streamed);
        std::vector<const XlsxRow::Cell*> add;
        add.reserve(streamed.cells().size());
        for (const XlsxRow::Cell& c : streamed.cells())
            if (c.col >= 0 && c.col < 16384) add.push_back(&c);
        // The sort must be stable, as the check for the last one set needs cells of one column in
        // the order they were added.
        std::stable_sort(add.begin(), add.end(), [](const XlsxRow::Cell* a, const XlsxRow::Cell* b) { return a->col < b->col; });
        out.clear();
        auto o = own.begin();
        for (size_t k = 0; k < add.size(); ++k) {
            const XlsxRow::Cell& c = *add[k];
            if (k + 1 < add.size() && add[k + 1]->col == c.col) continue;  // the last one set wins
            for (; o != own.end() && o->col < c.col; ++o) out.push_back(*o);
            // A streamed cell replaces the stored one in its column but takes over that one's
            // format when its own index is not in the palette. The palette field stays -1 then,
            // and format alone tells the look.
            const XlsxFormat* kept = &kDefaultFormat;
            if (o != own.end() && o->col == c.col) {
                kept = o->format;
                ++o;
            }
            XlsxOutCell x{c.col, c.kind, &c.text, c.number, -1, kept};
            if (c.format >= 0 && c.format < palette_.size()) {
                x.palette = c.format;
                x.format = &palette_[c.format];
            }
            out.push_back(x);
        }
        // Stored cells to the right of the last streamed column.
        for (; o != own.end(); ++o) out.push_back(*o);
        visit(current, out);
    }
}

// Searches cells_ only and returns null if nothing is stored. text, isNumber and number build on
// it, so for a value that exists only in a streamed row they answer empty, false and 0.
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

// The last key has the highest row because cells_ sorts by row first. Heights, merges and pictures
// do not count.
int XlsxSheet::rowCount() const {
    int n = streamCount_ > 0 ? streamFirst_ + streamCount_ : 0;
    if (!cells_.empty()) n = std::max(n, cells_.rbegin()->first.first + 1);
    return n;
}

// The column is the second part of the key, so all cells have to be looked at. For the stream the
// declared column count is used, without filling a row.
int XlsxSheet::columnCount() const {
    int n = streamCount_ > 0 ? streamColumns_ : 0;
    for (const auto& [pos, c] : cells_) n = std::max(n, pos.second + 1);
    return n;
}
