/*
 * Turns a report's choices into SQL conditions, shows and prints its finished table in a FlexGrid,
 * and formats percentages and stored days. The condition builders return text with `?` marks and
 * append the values to `params` in the same order, so a caller must join the pieces in the order
 * in which it called for them. A shown table is shared with the grid, which gets closures that
 * read its rows and marks.
 */
#include "reports/frame/report_frame.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "common/wide_grid_print.h"
#include <QPrinter>
#include <algorithm>
#include <numeric>

// `all` wins over the codes. An empty choice gives a condition that is never true, as `IN ()`
// would be no portable SQL; two codes give `expr IN (?, ?)`.
QString ReportFilter::sql(const QString& expr, QVariantList& params) const {
    if (all) return QStringLiteral("1 = 1");
    if (codes.isEmpty()) return QStringLiteral("1 = 0");
    QString marks;
    for (const QString& c : codes) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << c;
    }
    return expr + QStringLiteral(" IN (") + marks + u')';
}

// The same form for integer keys, without an "all" case: no keys means no rows.
QString ReportKeysSql(const QString& expr, const QList<qint64>& keys, QVariantList& params) {
    if (keys.isEmpty()) return QStringLiteral("1 = 0");
    QString marks;
    for (qint64 k : keys) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << k;
    }
    return expr + QStringLiteral(" IN (") + marks + u')';
}

QString ReportRange::sql(const QString& expr, QVariantList& params) const {
    // The upper bound is the day after `to`, exclusive, so that values with a time on the last day
    // still count: 1 to 31 March binds 1 March and 1 April.
    params << from.toString(Qt::ISODate) << to.addDays(1).toString(Qt::ISODate);
    return QStringLiteral("%1 >= ? AND %1 < ?").arg(expr);
}

// For values already read: both end days count, and a value that gives no valid date is outside
// every range.
bool ReportRange::contains(const QVariant& stored) const {
    const QDate d = StoredDateAsCompared(stored);
    return d.isValid() && d >= from && d <= to;
}

QString ReportRange::text(const QString& prefix, const QString& joiner) const {
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return prefix + from.toString(format) + joiner + to.toString(format);
}

QStringList ReportRun::officeCodes() const {
    QStringList out;
    for (const ReportCode& o : offices) out << o.code;
    return out;
}

QString ReportRun::officeNames(const QString& separator) const {
    QStringList out;
    for (const ReportCode& o : offices) out << o.name;
    return out.join(separator);
}

// Columns are separated by bars, so "a|b|c" has 3; an empty format has 0, not 1.
int ReportTable::columnCount() const { return int(format.count(u'|')) + (format.isEmpty() ? 0 : 1); }

// A short row is filled up with empty texts, a longer one is kept as it is. The index returned is
// the row number that mark() takes.
int ReportTable::add(QStringList texts) {
    const int cols = columnCount();
    while (texts.size() < cols) texts << QString();
    rows.push_back(texts);
    return int(rows.size()) - 1;
}

void ReportTable::mark(int row, const QColor& back, int firstCol, int lastCol, bool bold) {
    marks << Mark{row, back, firstCol, lastCol, bold};
}

ReportMark ReportMarks::operator[](qsizetype i) const {
    const Packed& p = marks_[i];
    return {p.row, p.coloured ? QColor::fromRgba(p.back) : QColor(), p.firstCol, p.lastCol, p.bold};
}

void ReportMarks::append(const ReportMark& m) {
    // The colour is packed as 32 bits, and 0 is also a real colour (fully transparent), hence the
    // separate flag for "no colour". Any negative last column becomes -1, meaning up to the last
    // column.
    marks_.append({m.row, m.back.isValid() ? m.back.rgba() : 0u, qint16(m.firstCol), qint16(std::max(-1, m.lastCol)), m.bold,
                   m.back.isValid()});
}

void ShowReportTable(FlexGrid& grid, std::shared_ptr<const ReportTable> table, const QWidget* form) {
    grid.setUpdatesEnabled(false);
    grid.setRows(grid.fixedRows());
    grid.setFormatString(table->format);
    const ReportTable* t = table.get();
    // The marks by row, those of a row in the order they were made (a later one paints over):
    // as they stand when made row by row, as a rule, otherwise through a list in that order.
    const ReportMarks& marks = t->marks;
    std::shared_ptr<std::vector<int>> byRow;
    // The list is only made when a row number falls: marks on rows 0, 2, 2, 5 need none, while 0,
    // 5, 2 give the order 0, 2, 1. The sort must be stable, or marks of one row could change their
    // painting order.
    for (qsizetype k = 1; k < marks.size() && !byRow; ++k)
        if (marks.row(k) < marks.row(k - 1)) byRow = std::make_shared<std::vector<int>>(size_t(marks.size()));
    if (byRow) {
        std::iota(byRow->begin(), byRow->end(), 0);
        std::stable_sort(byRow->begin(), byRow->end(), [&marks](int a, int b) { return marks.row(a) < marks.row(b); });
    }
    // The closures hold the shared pointer itself, so the table lives as long as they do; `t` and
    // `marks` are for use within this call only.
    FlexGridRows rows{int(t->rows.size()), [table](int i, int col) -> QString { return table->rows.text(size_t(i), col); }};
    if (!marks.isEmpty())
        rows.style = [table, byRow](int i, int col) {
            const ReportMarks& all = table->marks;
            const auto at = [&](qsizetype k) { return byRow ? qsizetype((*byRow)[size_t(k)]) : k; };
            // The first of the row's marks, then each of them.
            qsizetype lo = 0, hi = all.size();
            // Finds the first mark whose row is not below `i`: with rows 0, 2, 2, 5 and i = 2 it
            // ends at position 1, and the loop below reads positions 1 and 2.
            while (lo < hi) {
                const qsizetype mid = lo + (hi - lo) / 2;
                if (all.row(at(mid)) < i) lo = mid + 1;
                else hi = mid;
            }
            FlexGridCellStyle look;
            for (qsizetype k = lo; k < all.size() && all.row(at(k)) == i; ++k) {
                const ReportMark m = all[at(k)];
                if (col < m.firstCol || (m.lastCol >= 0 && col > m.lastCol)) continue;
                // The later mark's background replaces the earlier one, even when it has no
                // colour, whereas bold stays once any mark has set it.
                look.back = m.back;
                look.bold = look.bold || m.bold;
            }
            return look;
        };
    grid.setDataRows(std::move(rows));
    // Set for every column, not just the merged ones, so that a grid used before loses the merging
    // of its former table.
    for (int c = 0; c < grid.cols(); ++c) grid.setMergeCol(c, t->mergeCols.contains(c));
    if (!t->mergeCols.isEmpty()) grid.mergeEqualCells(true);
    GridAutoColWidthAll(grid, form);
    // Comes after the automatic widths, so that zero is the last width a hidden column is given.
    for (int c : t->hiddenCols) grid.setColWidth(c, 0);
    grid.setUpdatesEnabled(true);
}

bool PrintReportGrid(FlexGrid& grid, const QString& title, const QString& subtitle, bool withSignatures,
                     int omittedColumns) {
    // A grid with only its fixed rows is not printed, and the caller gets false.
    if (grid.rows() <= grid.fixedRows()) return false;
    return RunWideGridPrint(grid, title, subtitle, withSignatures, omittedColumns);
}

// Rounds halves away from zero: -5 / 2 becomes (2 * 5 + 2) / (2 * 2) = 3, then -3. The divisor
// must not be 0, which both callers below check, and the quotient must fit in 64 bits.
qint64 ReportRoundedQuotient(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    if (negative) n = -n;
    const __int128 q = (2 * n + d) / (2 * d);
    return negative ? -qint64(q) : qint64(q);
}

namespace {
// The sign is taken off first because -5 / 100 is 0 and would lose it: -5 gives "-0.05%", 1234
// gives "12.34%".
QString ReportHundredths(qint64 v) {
    const QString sign = v < 0 ? QStringLiteral("-") : QString();
    const qint64 a = v < 0 ? -v : v;
    return sign + QString::number(a / 100) + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0')) + u'%';
}
}  // namespace

// The factor 10000 yields hundredths of a percent: 1 of 3 gives 3333, shown as "33.33%". The
// product is formed in 128 bits so that large sums do not overflow. A zero whole gives "-".
QString ReportPercent(Money part, Money whole) {
    if (whole.isZero()) return QStringLiteral("-");
    return ReportHundredths(ReportRoundedQuotient(__int128(part.raw()) * 10000, whole.raw()));
}

QString ReportPercent(qint64 part, qint64 whole) {
    if (whole == 0) return QStringLiteral("-");
    return ReportHundredths(ReportRoundedQuotient(__int128(part) * 10000, whole));
}

QString ReportDay(const QVariant& stored) {
    // The program writes "YYYY-MM-DD[ HH:MM:SS]": taken as it stands; other forms are parsed.
    if (stored.metaType().id() == QMetaType::QString) {
        const QString t = stored.toString();
        // The length is tested first because t[4], t[7] and t[10] must lie within the text. After
        // the day only the end, a space or a T is accepted.
        if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-' && (t.size() == 10 || t[10] == u' ' || t[10] == u'T')) {
            bool digits = true;
            for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) digits = digits && t[i].isDigit();
            if (digits) return t.left(10);
        }
    }
    return ReadStoredDateText(stored);
}
