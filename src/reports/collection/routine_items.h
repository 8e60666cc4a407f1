#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include <array>
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The routine items report (日常收费项目收款日报表): for chosen rooms of an office, the money
// collected in a range of days, one row per household, each amount spread over the charge
// month it paid, and one column per chosen charge item.

// The run: the rooms (every room of `buildings`, and `rooms`), the chosen items with their
// list texts (one column each), the natures (all: no condition), one method or all, one
// cashier or all, the days; the reference year is the year of the first day.
struct RoutineItemsRun : ReportRun {
    QList<qint64> buildings;
    QList<qint64> rooms;
    QList<ReportCode> itemColumns;  // code and list text, in list order
    int year() const { return dates.from.year(); }
};

// The column of a charge month seen from the reference year: 4 (收历年) before January of
// the year, 5 to 16 for its months, 17 to 28 for the next year's, 29 (收次年后) later; -1 for
// a month that is no "YYYYMM" (ledger::states::HasChargeMonth).
int SpreadColumn(const QString& chargeMonth, int year);
constexpr int kSpreadFirst = 4, kSpreadLast = 29, kSpreadTotal = 30, kSpreadItemsFrom = 31;

struct RoutineHousehold {
    qint64 household = 0, room = 0;
    QString roomText, name, invoice;
    // Columns 4 .. 29; a cell no amount went into stays empty.
    std::array<std::optional<Money>, kSpreadLast - kSpreadFirst + 1> months;
    std::vector<std::optional<Money>> items;  // one per item column
    Money total() const;                      // the months' sum (合计)
};

// The households of the rooms with collections in the run, by room and household. A collected
// receivable without a charge month adds to no cell, month nor item; `withoutMonth` counts them.
std::vector<RoutineHousehold> SpreadCollections(Db& db, const RoutineItemsRun& run, ReportProgress* progress = nullptr,
                                                qint64* withoutMonth = nullptr);

// The grid: the base header and one column per item, a row per household, the total row
// "总计：". `order` gives the households in the order to show (all of them by default).
ReportTable RoutineItemsTable(const std::vector<RoutineHousehold>& rows, const RoutineItemsRun& run,
                              const std::vector<size_t>& order = {});
inline const QString kRoutineItemsFormat = QStringLiteral(
    "序|<楼室号|<业主名|<发票号码|>收历年|>1月|>2月|>3月|>4月|>5月|>6月|>7月|>8月|>9月|>10月|>11月|>12月|"
    ">次年1月|>次年2月|>次年3月|>次年4月|>次年5月|>次年6月|>次年7月|>次年8月|>次年9月|>次年10月|>次年11月|>次年12月|"
    ">收次年后|>合计");
