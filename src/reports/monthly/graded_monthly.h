#pragma once
#include "common/ui_services.h"
#include "reports/monthly/monthly_report.h"
#include "reports/frame/report_frame.h"
#include <QHash>
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The graded monthly report (分等综合月报表): for one estate, one charge item and one report
// month, one row per graded fee item (分等收费标准明细) of the households that pay the item on a
// graded standard, and a total row. Every receivable goes through the column rules of the
// comprehensive monthly report (edition B, without tax); the total row takes each result
// whole, and each graded item of the household that is in force in the receivable's charge
// month takes its share of it. Sums are kept exact and brought to the fen once, at the end;
// the last item row then takes what the item rows lack of the total row in every amount and
// arrears column.

// The choices of a run, taken when it starts; the grid and the export read them from here.
struct GradedRun {
    ReportCode office;    // the estate
    ReportCode item;      // the charge item
    QString month;        // the report month box, "YYYYMM"
    QStringList natures;  // the ticked house natures
    bool allNatures = false;  // every nature ticked: no condition (rows without a nature count)
};

struct GradedMessage {
    QString text;
    QString title;  // empty: the program's title
    MsgIcon icon = MsgIcon::None;
};
// The title of boxes titled with the program's name.
QString GradedProgramTitle();
// The checks before the run, in order: estate, charge item, report month.
std::optional<GradedMessage> CheckGradedRun(const GradedRun& run);

// One graded item of one household.
struct GradedEntry {
    QString code;          // 项目编号
    qint64 share = 0;      // 比例 in millionths of a percent
    MonthlyMonth from = 0;   // 执行年月, the first month in force
    MonthlyMonth until = 0;  // 取消年月, the first month no longer in force; 0: no end
    int row = -1;          // the item row it adds to (the first of its code); -1: none
    bool inForce(MonthlyMonth chargeMonth) const {
        return chargeMonth >= from && (until == 0 || chargeMonth < until);
    }
};

// A row of the report: an item row or the total row.
struct GradedRow {
    QString code;   // 项目编号 of an item row; empty in the total row
    QString label;  // 项目编号 and 项目名称, or the charge item's text in the total row
    std::array<MonthlyCell, kMonthlyCols> cells{};
    const MonthlyCell& operator[](MonthlyCol c) const { return cells[int(c)]; }
};

struct GradedReport {
    enum class Outcome {
        NoItems,    // no graded item: "… 不是分等收费项目或没有设置分等收费标准"
        NoNature,   // the item rows stand without amounts: "请确定房屋性质!"
        NoLedger,   // the ledger query gave no row: the rows stay without amounts
        Done,
    };
    Outcome outcome = Outcome::NoItems;
    GradedRun run;
    std::vector<GradedRow> items;
    GradedRow total;
    qint64 receivables = 0;  // receivables counted
    qint64 skipped = 0;      // receivables of graded households without a valid charge month

    int rowCount() const { return int(items.size()) + (outcome == Outcome::NoItems ? 0 : 1); }
    const GradedRow& row(int i) const { return i < int(items.size()) ? items[size_t(i)] : total; }
    // The text of a data row (0-based; the total row last) in a grid column as the grid
    // shows it: number, label, the report columns [2] to [27], the hidden 项目编号.
    QString gridText(int row, int gridCol) const;
};

// The message a run ends with (nothing for a finished run without skipped receivables).
std::optional<GradedMessage> GradedOutcomeMessage(const GradedReport& report);

// The whole run after the checks (统计New over 查询语句's rows): graded items, item rows and
// total row, the statistic over the ledger (the month window of the engine, a receivable once
// per household whatever its current graded standard rows), rates, formats and the balancing
// of the last item row, whose rates follow its balanced amounts.
// A household's graded items are those of its graded standards for the item (current or
// history standard rows, households current or not) that began by the report month, rows
// equal in every column counted once; the item rows are the graded items of the estate and
// item whatever their month, by 项目编号. A share or first month missing is refused (DbError)
// with the item's code and name. The ledger and the standards are read in one statement.
GradedReport RunGradedReport(Db& db, const GradedRun& run, ReportProgress* progress = nullptr);

// ---- The statistic, apart from the database ---------------------------------------------------

// The exact sums of one row: each column in 10^-12 yuan (an amount times a share in
// millionths of a percent).
struct GradedSums {
    bool touched = false;  // a ledger row reached it
    std::array<__int128, kMonthlyCols> v{};
};

// Adds one receivable (a valid charge month) of a household with these entries: the rule
// results whole into the total, times each share into the rows of the entries in force.
void AddGradedReceivable(const LedgerRow& r, const ReportMonth& m, const GradedEntry* first, const GradedEntry* last,
                         GradedSums& total, std::vector<GradedSums>& rows);
// Completes a row from its sums (率计算 and the formats): derived amounts, amounts to the fen,
// rates and arrears; a row no ledger row reached keeps empty amounts, "—" rates and zero
// arrears.
void FinishGradedRow(const GradedSums& sums, GradedRow& row);
// The item rows add up to the total row: the last item row takes every difference of the
// amount and arrears columns, then its rates are worked out again from its amounts.
void BalanceGradedRows(std::vector<GradedRow>& items, const GradedRow& total);

// The grid layout: 29 columns and three header rows (groups, names, "[n]").
inline constexpr int kGradedCols = 29;
inline constexpr int kGradedKeyCol = 28;
QString GradedHeader(int headerRow, int gridCol);
// The report column of a grid column 2 .. 27.
MonthlyCol GradedColumnAt(int gridCol);
