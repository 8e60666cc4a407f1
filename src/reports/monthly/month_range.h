#pragma once
#include "common/money.h"
#include "common/ui_services.h"
#include "reports/monthly/month_range_rules.h"
#include "reports/frame/report_frame.h"
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The month-range report (月报表): for each month of a range, what was owed, collected, paid
// in advance, over-collected, refunded and adjusted, with a closing row "结余/合计". The
// estate, unit and building runs differ in their scope (and grid); each lays out its month
// rows with the opening balances of its scope, reads the receivables of its scope, and hands
// both to the one month statistic (RangeStatistic), which fills the rows and the closing row.
// No work table: the receivables are read once, summed by charge month and date months.

// The 21 columns of the three grids.
inline constexpr int kRangeCols = 21;
inline const QString kRangeFormat = QStringLiteral(
    "^序|^年月|>历年欠|>上年欠|>当年欠|>当月应收|>应收合计|>收历年|>收上年欠|>收当年|>收当月|>预收|>实收合计|>预收转入"
    "|>应收余额|>预收余额|>收缴率|>溢收|>退款|>结账调整|>补打调整");

// DateCheck: both month boxes hold a month ("YYYYMM", month 01 to 12). The second earlier
// than the first swaps them. The box at fault (0 or 1), or nothing when both hold a month.
std::optional<int> CheckRangeMonths(QString& first, QString& last);
// The months from first to last, both included.
std::vector<MonthlyMonth> RangeMonths(MonthlyMonth first, MonthlyMonth last);
MonthlyMonth NextRangeMonth(MonthlyMonth m);

// A month row as a run lays it out: its month and the opening amounts of columns 2 and 7.
struct RangeMonthRow {
    MonthlyMonth month = 0;
    Money arrears;    // column 2: opening receivables less their collections before the month
    Money collected;  // column 7: collections of opening receivables in the month
};

// The receivables of a run's scope, summed by charge month and the months of their dates.
struct RangeReceivables {
    std::vector<LedgerRow> rows;
    qint64 receivables = 0;  // read with a valid charge month
    qint64 skipped = 0;      // left out: no valid charge month
};
// One key of a receivable W for a grouping: its charge month and, of each of its five dates,
// what the date's month is read from, so that the rows of one month fall into one group
// whatever their day.
QString RangeMonthKeySql();
// The charge month and the months of the five dates (ZJ_SKRQ, ZJ_TKRQ, ZJ_BDRQ, ZJ_JZRQ,
// ZJ_TZRQ) of such a key; false when the charge month is no month.
bool RangeMonthsOfKey(const QString& key, LedgerRow& row);
// Reads "SELECT … FROM WYZJ W …" for `fromWhere` (the text after SELECT's columns: the
// scope's joins and conditions on alias W, the run's own text) with its values.
RangeReceivables ReadRangeReceivables(Db& db, const QString& fromWhere, const QVariantList& params,
                                      ReportProgress* progress = nullptr);

// The opening receivables (WYZQ) of one part of a scope with their collections (WYSZ).
struct RangeOpening {
    Money total;                              // the opening receivables
    std::map<MonthlyMonth, Money> collected;  // collections by month (undated ones in none)
    Money collectedBefore(MonthlyMonth m) const;
    Money collectedIn(MonthlyMonth m) const;
};
// The openings of a scope by its parts: `part` is the SQL of the part's key, `fromWhere` the
// joins and conditions after "FROM WYZQ Q …" on aliases Q, Y (业主表), S (室表), L (楼表).
std::map<QString, RangeOpening> ReadRangeOpenings(Db& db, const QString& part, const QString& fromWhere,
                                                  const QVariantList& params);
// Adds the openings of parts (in their order) into month rows: column 2 the opening less what
// was collected before the month, column 7 what was collected in it, each written to the fen.
void AddRangeOpenings(std::vector<RangeMonthRow>& months, const std::vector<RangeOpening>& parts);

// 小区统计 / 统计: the rows of the grid for the month rows (number, month, the 19 columns)
// and the closing row "结余/合计" (numbered after the last month row), as the grid shows
// them ("#0.00"; 收缴率 a percentage number without the sign, empty where 应收合计 is 0).
std::vector<QStringList> RangeStatistic(const std::vector<RangeMonthRow>& months, const std::vector<LedgerRow>& receivables,
                                        ReportProgress* progress = nullptr);

// ---- The estate run ----------------------------------------------------------------------

// The choices of an estate run, taken when it starts.
struct RangeRun {
    QList<ReportCode> offices;  // the chosen estates, in list order
    QStringList natures;        // the chosen house natures
    bool allNatures = false;    // every nature chosen: no condition (rows without a nature count)
    QStringList items;          // the chosen charge items
    QString first, last;        // the checked months, in order
    QStringList titleItems;     // the names of the chosen charge items (print title)
    QString natureText;         // the texts of the chosen house natures (print subtitle)
};
struct RangeMessage {
    RangeMessage(QString text, MsgIcon icon = MsgIcon::None, QString title = {})
        : text(std::move(text)), icon(icon), title(std::move(title)) {}
    QString text;
    MsgIcon icon = MsgIcon::None;
    QString title;  // empty: the program's name
};
// The checks of the estate run, in order: house natures, charge items, estates.
std::optional<RangeMessage> CheckEstateRange(const RangeRun& run);

struct RangeReport {
    RangeRun run;
    std::vector<QStringList> rows;  // month rows and the closing row
    qint64 receivables = 0;
    qint64 skipped = 0;  // receivables without a valid charge month, left out
};
// The scope of a run: its condition on the aliases S (室表) and L (楼表) with its values; the
// opening balances are summed by `part` (SQL of a key) and added in `partOrder` (every part
// found, by key, when empty).
struct RangeScopeSql {
    QString where;
    QVariantList params;
    QString part;
    QStringList partOrder;
};
// A run over a scope after its checks: month rows with the scope's opening balances, the
// receivables of its households (current or not, whatever their 说明) of the items and
// natures, and the statistic.
RangeReport RunRangeOver(Db& db, const RangeRun& run, const RangeScopeSql& scope, ReportProgress* progress = nullptr);
// 按小区统计 after the checks: month rows with the estates' opening balances, the receivables
// of the estates' households (current or not, whatever their 说明) of the items and natures,
// and the statistic.
RangeReport RunEstateRange(Db& db, const RangeRun& run, ReportProgress* progress = nullptr);
// The message after a run that left receivables out; nothing otherwise.
std::optional<RangeMessage> RangeSkippedMessage(qint64 skipped);

// The print's title: the chosen items' names and "月表报". Where that is more than `fits`
// takes, the first names it takes and the count of all ("物业管理费、水费等8项月表报"), at least
// the first name.
QString RangePrintTitle(const RangeRun& run, const std::function<bool(const QString&)>& fits = {});
QString RangePrintSubtitle(const RangeRun& run, const QString& printTitle);
