/*
 * Packs report cells into small typed values and rebuilds their text on reading. Text passes
 * through RowsParse, which picks a number form only when that form writes back the identical
 * string; anything else is stored once in `texts_` and referred to by index. Kinds and values run
 * in parallel, one entry per cell, and `starts_` cuts them into rows, so startRow must come before
 * the first cell of each row.
 */
#include "reports/frame/report_rows.h"

namespace {
bool RowsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A text as the cell keeps it: "-12" a count, "-12.50" an amount in fen, "-12.50%" a rate in
// hundredths; only forms that read back as the same text ("-0", "007", "1.5" stay texts).
ReportRows::Kind RowsParse(const QString& text, qint64& value) {
    using K = ReportRows::Kind;
    if (text.isEmpty()) return K::Empty;
    const QStringView t(text);
    const bool negative = t[0] == u'-';
    qsizetype i = negative ? 1 : 0, end = t.size();
    const bool rate = t[end - 1] == u'%';
    if (rate) --end;
    const qsizetype start = i;
    qint64 whole = 0;
    while (i < end && RowsDigit(t[i])) {
        // Fifteen digits are the limit, so the value still fits 64 bits after the multiplication
        // by 100 below; longer numbers stay texts.
        if (i - start >= 15) return K::Text;
        whole = whole * 10 + (t[i++].unicode() - u'0');
    }
    const qsizetype digits = i - start;
    if (digits == 0 || digits > 15 || (digits > 1 && t[start] == u'0')) return K::Text;
    K kind;
    if (i == end) {
        if (rate) return K::Text;
        value = whole;
        kind = K::Count;
    } else if (t[i] == u'.' && end - i == 3 && RowsDigit(t[i + 1]) && RowsDigit(t[i + 2])) {
        // "12.50" becomes 12 * 100 + 5 * 10 + 0 = 1250, an Amount; "12.50%" gives the same 1250 as
        // a Rate.
        value = whole * 100 + (t[i + 1].unicode() - u'0') * 10 + (t[i + 2].unicode() - u'0');
        kind = rate ? K::Rate : K::Amount;
    } else {
        return K::Text;
    }
    if (negative) {
        if (value == 0) return K::Text;  // "-0.00" keeps its sign as a text
        value = -value;
    }
    return kind;
}

// The sign is written separately because the division drops it for small values: -5 gives "-0.05",
// while -5 / 100 is just 0.
QString RowsHundredths(qint64 v) {
    const qint64 a = v < 0 ? -v : v;
    QString out = v < 0 ? QStringLiteral("-") : QString();
    out += QString::number(a / 100);
    out += u'.';
    out += QChar(u'0' + int(a % 100 / 10));
    out += QChar(u'0' + int(a % 10));
    return out;
}
}  // namespace

void ReportRows::reserve(size_t) {}

void ReportRows::clear() {
    starts_.clear();
    kinds_.clear();
    values_.clear();
    wide_.clear();
    texts_.clear();
    textIndex_.clear();
    // Must be emptied together with `texts_`: a remembered text would otherwise supply an index
    // into the old table.
    lastTexts_.clear();
}

void ReportRows::push_back(const QStringList& texts) {
    startRow();
    for (const QString& text : texts) appendText(text);
}

void ReportRows::startRow() { starts_.push_back(std::uint32_t(kinds_.size())); }

// Values within 32 bits are stored in place. A larger one, such as 3000000000, goes to `wide_`;
// the cell then keeps its index there and the kWide bit in its kind, which kindAt and valueAt
// undo.
void ReportRows::appendValue(Kind kind, qint64 value) {
    if (value == qint32(value)) {
        kinds_.push_back(kind);
        values_.push_back(qint32(value));
    } else {
        kinds_.push_back(Kind(std::uint8_t(kind) | kWide));
        values_.push_back(qint32(wide_.size()));
        wide_.push_back(value);
    }
}

void ReportRows::appendText(const QString& text) {
    // The column is the number of cells already in the open row. Without a preceding startRow
    // there is no row to count from.
    const size_t col = kinds_.size() - starts_[starts_.size() - 1];
    if (col >= lastTexts_.size()) lastTexts_.resize(col + 1);
    LastText& last = lastTexts_[col];
    // The last text is held, so equal data means an equal text.
    if (!text.isEmpty() && text.constData() == last.text.constData() && text.size() == last.text.size()) {
        appendValue(last.kind, last.value);
        return;
    }
    qint64 value = 0;
    const Kind kind = RowsParse(text, value);
    if (kind == Kind::Text) {
        auto it = textIndex_.constFind(text);
        if (it == textIndex_.constEnd()) {
            it = textIndex_.insert(text, qint64(texts_.size()));
            texts_.push_back(text);
        }
        value = *it;
    }
    // Keeping a copy of the string holds its buffer, so the address compared above cannot be
    // reused by a different text.
    last = {text, kind, value};
    appendValue(kind, value);
}

void ReportRows::appendAmount(qint64 fen) { appendValue(Kind::Amount, fen); }

void ReportRows::appendCount(qint64 n) { appendValue(Kind::Count, n); }

// The row must exist; only the column is checked. A column past the row's end would otherwise read
// cells of the next row, since all rows share one sequence.
QString ReportRows::text(size_t row, int col) const {
    const size_t at = starts_[row] + size_t(col);
    if (col < 0 || at >= end(row)) return {};
    const qint64 v = valueAt(at);
    switch (kindAt(at)) {
    case Kind::Empty: return {};
    case Kind::Text: return texts_[size_t(v)];
    case Kind::Count: return QString::number(v);
    case Kind::Amount: return RowsHundredths(v);
    case Kind::Rate: return RowsHundredths(v) + u'%';
    }
    return {};
}

ReportRows::Kind ReportRows::kind(size_t row, int col) const {
    const size_t at = starts_[row] + size_t(col);
    return col < 0 || at >= end(row) ? Kind::Empty : kindAt(at);
}

// Text, empty and out-of-range cells all give 0, so a reader must ask kind() to tell them from a
// real zero.
qint64 ReportRows::number(size_t row, int col) const {
    const size_t at = starts_[row] + size_t(col);
    return col < 0 || at >= end(row) || kindAt(at) == Kind::Text ? 0 : valueAt(at);
}

QStringList ReportRows::operator[](size_t row) const {
    QStringList out;
    const int n = columnCount(row);
    out.reserve(n);
    for (int c = 0; c < n; ++c) out << text(row, c);
    return out;
}

ReportRows::operator std::vector<QStringList>() const {
    std::vector<QStringList> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

// Compares the rebuilt texts row by row, so rows of different lengths are unequal even if the
// extra cells are empty.
bool ReportRows::operator==(const std::vector<QStringList>& other) const {
    if (other.size() != size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}
