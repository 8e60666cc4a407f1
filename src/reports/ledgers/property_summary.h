#pragma once
#include "common/money.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Db;
class ReportProgress;

// The property summary (房产汇总): rooms and building areas of chosen buildings per house
// nature as it stood at a cut-off date, with each nature's share and occupancy rate.
//
// At the cut-off day D:
//  - a room's nature is that of its latest nature history row (WYXZ_GG) dated on or before
//    D (the whole day; of rows of one date the last added); without one, or when that row
//    names no nature, the room's own 房屋性质, which may be Null;
//  - a room is occupied when, among its household changes '新进户' and '迁出' dated on or
//    before D (the whole day), those of the latest date include a '新进户' whose 进户日期 is
//    on or before D.
// Every room counts once, however many history or change rows share a date.

// One nature at D with the rooms that had it. Areas are exact at four decimals.
struct NatureGroup {
    bool hasNature = false;  // false: the rooms without any nature (Null)
    QString code;
    qint64 rooms = 0, occupiedRooms = 0;
    Money area, occupiedArea, usableArea, parkingArea;  // 建筑面积, of the occupied, s_symj, 车位面积
};
// One grouped query over the rooms of the buildings.
std::vector<NatureGroup> SummarizeNatures(Db& db, const QList<qint64>& buildings, const QDate& cutoff,
                                          ReportProgress* progress = nullptr);

// The three statistics of the screen (Option2's index).
enum class PropertySummaryKind { Area = 0, Units = 1, All = 2 };
enum class PropertyMeasure { Units, Area };

// One pass over the grid's data rows: rows 1..n are the natures `natureCodes` in the grid's
// order, row n+1 the rooms without nature. A group goes to the first row of its code (Null
// to row n+1), or to no row; every group counts in the grand total that the shares divide.
struct PropertyPass {
    struct Row {
        QString measure, share, occupied, rate, usable, parking;
        double bar = 0;  // share of the grand total, 0 to 1, for the chart
    };
    std::vector<Row> rows;  // n+1
    // The totals row adds the cells as shown; the rate is a number of percent without "%".
    QString totalMeasure, totalOccupied, totalRate, totalUsable, totalParking;
    bool grandIsZero = true;
};
PropertyPass ComputePropertyPass(const std::vector<NatureGroup>& groups, const QStringList& natureCodes,
                                 PropertyMeasure measure);

// A run of the screen, as the user started it.
struct PropertySummaryRun {
    QList<qint64> buildings;
    QDate cutoff;
    PropertySummaryKind kind = PropertySummaryKind::All;
    QStringList offices;  // the ticked offices' texts, for titles
};
// "房产汇总表[" + offices each followed by a blank + "]"; `bare` gives "房产汇总表" alone
// when no office is ticked.
QString PropertySummaryTitle(const QStringList& offices, bool bare);
// The print's subtitle. 全部 counts what stood up to the run's cut-off: "统计范围:至" and that
// day; the unit and area summaries give "统计日期:" and the day of printing. Days as "yyyy/MM/dd".
QString PropertySummaryPrintSubtitle(PropertySummaryKind kind, const QDate& cutoff, const QDate& printDay);

inline const QString kUndeterminedNature = QStringLiteral("未确定房屋性质");
inline const QString kPropertyGrid1Format = QStringLiteral(
    "<序|<房屋性质    |>单元数量   |>单元比例|>进户单元数|>单元进户率|>面    积  |>面积比例|>进户面积数   |>面积进户率  ");
inline const QString kPropertyAreaFormat =
    QStringLiteral("<序   |<房屋性质      |>数量       |>百分比   |>进户数   |>进户率 |<住房面积|<车位面积 ");
inline const QString kPropertyUnitsFormat =
    QStringLiteral("<序   |<房屋性质      |>数量       |>百分比   |>进户数   |>进户率 ");
