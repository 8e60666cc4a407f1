/*
 * Turns an edition's column layout and a run's grouping into the grid header, the grid's rows, a
 * plain table and two column lookups. The layout is read through one inverse map, from grid column
 * to report column, so the header, the table's format text and the lookups agree on positions. The
 * header is laid out for a grouping word, and a finished report is attached below it. Columns 0
 * and 1 are the number and the group; the key column follows the report columns.
 */
#include "reports/monthly/monthly_grid.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include <QFontMetrics>
#include <QWidget>

namespace {
struct MonthlyWordRow {
    MonthlyGrouping grouping;
    const char* word;
    int blanks;
};
// The first entry is the fallback of both lookups, so the office grouping must stay first. The
// words must differ, since one lookup goes by word alone: both office groupings share a caption,
// and only the suffix "_车位" tells their words apart.
const MonthlyWordRow kMonthlyWords[] = {
    {MonthlyGrouping::Office, "按小区统计", 11},      {MonthlyGrouping::Committee, "按街坊统计", 8},
    {MonthlyGrouping::Building, "按门牌统计", 25},    {MonthlyGrouping::Room, "按室号统计", 27},
    {MonthlyGrouping::ParkingOffice, "按小区统计_车位", 11}, {MonthlyGrouping::Garage, "按车库_车位", 19},
    {MonthlyGrouping::Space, "按车主_车位", 0},
};

MonthlyGroupingWord MonthlyWordOf(const MonthlyWordRow& r) {
    return {QString::fromUtf8(r.word), MonthlyGroupingCaption(r.grouping), r.blanks};
}

// The grid column's report column, for each grid column of the edition.
std::vector<std::optional<MonthlyCol>> MonthlyGridColumns(const MonthlyEdition& e) {
    std::vector<std::optional<MonthlyCol>> out(size_t(e.gridCols));
    // A negative gridCol means the edition does not show that report column; grid columns that
    // nothing maps to stay empty.
    for (int i = 0; i < kMonthlyCols; ++i)
        if (e.gridCol[i] >= 0) out[size_t(e.gridCol[i])] = MonthlyCol(i);
    return out;
}

// The columns whose ledger rows a drill-down lists.
const MonthlyCol kMonthlyDrillColumns[] = {
    MonthlyCol::当月应收,   MonthlyCol::当月调整,   MonthlyCol::旧欠应收,     MonthlyCol::收当月,
    MonthlyCol::收当年,     MonthlyCol::收旧欠,     MonthlyCol::预收,         MonthlyCol::当月税额,
    MonthlyCol::预收转入,   MonthlyCol::预收余额,   MonthlyCol::当年累计数,   MonthlyCol::当年累计税额,
    MonthlyCol::旧欠累计数, MonthlyCol::历年退款累计, MonthlyCol::账面累计实收, MonthlyCol::账面累计实收税额,
    MonthlyCol::累计溢收,
};
}  // namespace

MonthlyGroupingWord MonthlyGroupingWordOf(MonthlyScope scope, MonthlyGrouping grouping) {
    MonthlyInputs in;
    in.scope = scope;
    in.grouping = grouping;
    MonthlyGrouping g = in.effectiveGrouping();
    // The table has no row for these three, so they borrow an office word. effectiveGrouping has
    // already turned a grouping of the other scope into None: Garage with Daily becomes None and
    // then Office, while Nature with Parking becomes None and then ParkingOffice.
    if (g == MonthlyGrouping::Nature || g == MonthlyGrouping::Item || g == MonthlyGrouping::None)
        g = scope == MonthlyScope::Parking && g == MonthlyGrouping::None ? MonthlyGrouping::ParkingOffice : MonthlyGrouping::Office;
    for (const MonthlyWordRow& r : kMonthlyWords)
        if (r.grouping == g) return MonthlyWordOf(r);
    return MonthlyWordOf(kMonthlyWords[0]);
}

MonthlyGroupingWord MonthlyGroupingWordOf(const QString& word) {
    for (const MonthlyWordRow& r : kMonthlyWords)
        if (word == QString::fromUtf8(r.word)) return MonthlyWordOf(r);
    return MonthlyWordOf(kMonthlyWords[0]);
}

QString MonthlyGridFormat(const MonthlyEdition& e, const MonthlyGroupingWord& w) {
    QStringList fields = {QStringLiteral("序号"), w.caption + QString(w.blanks, u' ')};
    const auto cols = MonthlyGridColumns(e);
    // A grid column without a report column still gets an empty field, so that the later fields
    // keep their positions.
    for (int c = 2; c < e.keyCol(); ++c) fields << (cols[size_t(c)] ? e.groupHeader(*cols[size_t(c)]) : QString());
    fields << QString();
    return fields.join(u'|');
}

void MonthlyGridHeader(FlexGrid& grid, const MonthlyEdition& e, const MonthlyGroupingWord& w, const QWidget* form) {
    grid.setUpdatesEnabled(false);
    grid.setRows(0);
    grid.setFixedRows(3);
    grid.setFixedCols(0);
    grid.setFormatString(MonthlyGridFormat(e, w));
    grid.setRows(3);
    grid.setFixedCols(2);
    const auto cols = MonthlyGridColumns(e);
    grid.setTextMatrix(1, 0, QStringLiteral("序号"));
    grid.setTextMatrix(1, 1, w.caption);
    for (int c = 2; c < e.keyCol(); ++c)
        if (cols[size_t(c)]) grid.setTextMatrix(1, c, e.nameHeader(*cols[size_t(c)]));
    // Edition B leaves the key column's number empty.
    const int lastNumber = e.vat ? e.keyCol() : e.keyCol() - 1;
    for (int c = 0; c <= lastNumber; ++c) grid.setTextMatrix(2, c, QStringLiteral("[%1]").arg(c));

    const QFontMetrics fm(form ? form->font() : grid.font());
    const auto widthOf = [&](const QString& text) { return std::nearbyint(PixelsToTwips(fm.horizontalAdvance(text)) + 90); };
    grid.setColWidth(0, widthOf(QStringLiteral("序号")));
    grid.setColWidth(1, widthOf(w.caption + QString(w.blanks, u' ')));
    const double amount = widthOf(QStringLiteral("累计回收率率"));
    for (int c = 2; c < e.keyCol(); ++c) grid.setColWidth(c, amount);
    grid.setColWidth(e.keyCol(), 0);
    for (int c = 0; c < e.gridCols; ++c) {
        grid.setFixedAlignment(c, FlexGrid::CenterCenter);
        grid.setColAlignment(c, c < 2 ? FlexGrid::LeftCenter : FlexGrid::General);
        grid.setMergeCol(c, false);
    }
    // Columns whose header is a single column.
    const QList<int> single = e.vat ? QList<int>{0, 1, 13, 14, 31, 32, 33} : QList<int>{0, 1, 12, 13, 20, 24, 25, 26, 27};
    // The loop above cleared every flag, so these are set after it. The numbers are literal grid
    // columns and must follow any change of the edition's layout.
    for (int c : single) grid.setMergeCol(c, true);
    grid.setMergeRow(0, true);
    grid.setUpdatesEnabled(true);
}

void ShowMonthlyReport(FlexGrid& grid, std::shared_ptr<const MonthlyReport> report, const QWidget* form) {
    const MonthlyReport* r = report.get();
    const int key = r->editionInfo().keyCol();
    grid.setUpdatesEnabled(false);
    // The lambda holds its own shared_ptr, which keeps the report alive for as long as the
    // callback exists. The extra row is the total: 3 groups give 4 data rows.
    grid.setDataRows({int(r->rows.size()) + 1, [report](int row, int col) { return report->gridText(row, col); }});
    GridAutoColWidthAll(grid, form);
    // Set again after the fitting, which could otherwise leave the keys visible.
    grid.setColWidth(key, 0);
    grid.setUpdatesEnabled(true);
}

ReportTable MonthlyReportTable(const MonthlyReport& report, const MonthlyGroupingWord& w) {
    const MonthlyEdition& e = report.editionInfo();
    ReportTable t;
    t.format = MonthlyGridFormat(e, w);
    t.rows.reserve(report.rows.size() + 1);
    // The bound is inclusive because the index rows.size() is the total row.
    for (int r = 0; r <= int(report.rows.size()); ++r) {
        QStringList texts;
        texts.reserve(e.gridCols);
        for (int c = 0; c < e.gridCols; ++c) texts << report.gridText(r, c);
        t.rows.push_back(std::move(texts));
    }
    t.hiddenCols << e.keyCol();
    return t;
}

std::optional<MonthlyCol> MonthlyColumnAt(const MonthlyEdition& e, int gridCol) {
    // The check comes before the cast: a negative column turned into size_t would index far
    // outside the vector.
    if (gridCol < 2 || gridCol >= e.keyCol()) return std::nullopt;
    return MonthlyGridColumns(e)[size_t(gridCol)];
}

std::optional<MonthlyCol> MonthlyDrillColumn(const MonthlyEdition& e, int gridCol) {
    const std::optional<MonthlyCol> c = MonthlyColumnAt(e, gridCol);
    if (!c) return std::nullopt;
    for (MonthlyCol d : kMonthlyDrillColumns)
        if (d == *c) return c;
    return std::nullopt;
}
