#pragma once
#include "common/money.h"
#include "reports/frame/report_rows.h"
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class FlexGrid;
class QWidget;

// The common frame of the statistics screens. Every report is built the same way:
//
//  1. The run value. When the user starts a run, the screen copies every choice into one
//     value: ReportRun (offices, items, natures, payment methods, cashier, dates, option,
//     the user's department) extended by the report's own fields. The run, the grid, a
//     drill-down, the printout and the export read that value, never the boxes as they
//     stand later, so a detail always agrees with the row it opens.
//  2. Conditions. A choice of codes is a ReportFilter, a date range a ReportRange; both
//     write their SQL with the values bound (column names come from the report's own
//     text). Codes are the entries' own codes kept with the entries (report_lists.h),
//     never cut from the shown text. "All" means no condition at all, so rows with an
//     empty or unlisted code count too; a range always holds its whole last day.
//  3. The run goes off the window's thread on a connection of its own (ReportRunner in
//     report_runner.h): progress bar, a stop button, the screen's buttons off, no second
//     run and no close while it runs. The work is a plain function of (Db&, run value,
//     ReportProgress&) returning a result value; tests call it directly.
//  4. The result is a ReportTable: the grid's header, the rows as shown and the rows that
//     stand out. ShowReportTable hands the rows to a FlexGrid without copying them (the
//     grid reads them as it draws), so large results stay one pass.
//  5. Printing goes through the paged grid printer (PrintReportGrid), the export through
//     the streaming xlsx dialogs of common/grid_export.h, both from the grid the run filled.
//
// Amounts are Money throughout; they become text only in the table.

// A code chosen in a list, with the text the list shows for it.
struct ReportCode {
    QString code;
    QString name;
    QString text() const { return name.isEmpty() ? code : code + u' ' + name; }
    bool operator==(const ReportCode&) const = default;
};

// A choice of codes: every code (no condition) or the listed ones.
struct ReportFilter {
    bool all = true;
    QStringList codes;

    static ReportFilter All() { return {}; }
    static ReportFilter Of(QStringList codes) { return {false, std::move(codes)}; }
    // "expr IN (?, ?)" with the codes bound into `params`; "1 = 1" for all and "1 = 0"
    // for an empty list. `expr` is the report's own SQL text.
    QString sql(const QString& expr, QVariantList& params) const;
    bool matches(const QString& code) const { return all || codes.contains(code); }
    bool isNone() const { return !all && codes.isEmpty(); }
};

// "expr IN (?, ?)" with the keys bound as numbers; "1 = 0" for none.
QString ReportKeysSql(const QString& expr, const QList<qint64>& keys, QVariantList& params);

// Collection or issue days from `from` to `to`, both whole days included.
struct ReportRange {
    QDate from, to;

    bool valid() const { return from.isValid() && to.isValid(); }
    // "expr >= ? AND expr < ?" (the day after `to`): stored dates and date-times ("YYYY-MM-DD"
    // with or without a time) of the last day are inside.
    QString sql(const QString& expr, QVariantList& params) const;
    // The same rule on a stored value (text or date) as the query compares it
    // (StoredDateAsCompared); Null or blank is outside.
    bool contains(const QVariant& stored) const;
    // `prefix` + from + `joiner` + to, the dates as "yyyy年MM月dd日" ("日期范围:" … "至" …).
    QString text(const QString& prefix = QStringLiteral("日期范围:"), const QString& joiner = QStringLiteral("至")) const;
};

// The choices common to the collection reports, taken when a run starts.
struct ReportRun {
    QList<ReportCode> offices;       // in list order
    ReportFilter items = ReportFilter::All();
    ReportFilter natures = ReportFilter::All();
    ReportFilter methods = ReportFilter::All();  // "选择全部": no condition
    QString cashier;                 // empty: anyone
    ReportRange dates;
    int option = 0;                  // the screen's counting option
    QString deptCode;                // the user's department at the start of the run

    QStringList officeCodes() const;
    QString officeNames(const QString& separator = QStringLiteral("、")) const;
};

// A row that stands out: a subtotal or total row, coloured over columns first..last.
struct ReportMark {
    int row = 0;  // 0-based data row
    QColor back;
    int firstCol = 0, lastCol = -1;  // -1: to the last column
    bool bold = false;
};

// A table's marks, kept in a few bytes each (a detail of 600,000 rows marks every row
// twice); a mark reads back as it was made, its colour as RGB.
class ReportMarks {
public:
    qsizetype size() const { return marks_.size(); }
    bool isEmpty() const { return marks_.isEmpty(); }
    ReportMark operator[](qsizetype i) const;
    ReportMark value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : ReportMark{}; }
    int row(qsizetype i) const { return marks_[i].row; }
    void append(const ReportMark& m);
    ReportMarks& operator<<(const ReportMark& m) {
        append(m);
        return *this;
    }

private:
    struct Packed {
        qint32 row;
        QRgb back;
        qint16 firstCol, lastCol;
        bool bold, coloured;
    };
    QList<Packed> marks_;
};

// A report's result as its grid shows it.
struct ReportTable {
    using Mark = ReportMark;
    QString format;                  // the grid's format string (header and alignments)
    ReportRows rows;                 // the data rows, each as many cells as columns
    ReportMarks marks;
    QList<int> mergeCols;            // columns whose equal neighbours merge
    QList<int> hiddenCols;           // width 0 (texts kept)

    // Appends a row (padded to the header's columns when shorter) and returns its index.
    int add(QStringList texts);
    void mark(int row, const QColor& back, int firstCol = 1, int lastCol = -1, bool bold = false);
    int columnCount() const;
};

// Shows the table in the grid: header from the format, data rows read from the table as
// the grid draws them (the grid keeps the table alive), marks, merges and hidden columns;
// columns widen to their texts (a sample of a large table) and never narrow. `form` gives
// the font the widths are measured in.
void ShowReportTable(FlexGrid& grid, std::shared_ptr<const ReportTable> table, const QWidget* form = nullptr);

// Prints the grid as a paged report through the preview (RunWideGridPrint): landscape or
// shrunk to the page where it is wide; a grid without data rows prints nothing. False when
// nothing was printed.
bool PrintReportGrid(FlexGrid& grid, const QString& title, const QString& subtitle, bool withSignatures = false,
                     int omittedColumns = 0);

// Money as the reports show it: two decimals ("#0.00"); an amount never shown as empty.
inline QString ReportAmount(Money m) { return m.toString(2); }
// The cell of ReportAmount(m), put in as its fen where m is whole fen (no text made).
inline void AppendReportAmount(ReportRows& rows, Money m) {
    if (m.raw() % 100 == 0) rows.appendAmount(m.raw() / 100);
    else rows.appendText(ReportAmount(m));
}
// A count written as a plain number ("12").
inline QString ReportCount(qint64 n) { return QString::number(n); }
// part / whole as "#0.00%" (hundredfold, two decimals, halves away from zero), worked out
// exactly; "-" when the whole is zero.
QString ReportPercent(Money part, Money whole);
QString ReportPercent(qint64 part, qint64 whole);
// n / d rounded half away from zero, exact (d not 0).
qint64 ReportRoundedQuotient(__int128 n, __int128 d);
// A stored date or date-time as "YYYY-MM-DD"; empty when Null or unreadable.
QString ReportDay(const QVariant& stored);
