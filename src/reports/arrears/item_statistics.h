#pragma once
#include "reports/frame/report_frame.h"
#include <QColor>
#include <QDate>
#include <array>

class Db;
class ReportProgress;

// The four item statistics (项目欠费统计, 项目溢收统计, 项目欠费汇总统计, 项目溢收汇总统计): at a
// cut-off day, what was owed (or collected ahead of its month) per household and charge item,
// or per office and charge item, in four year columns.
enum class ItemStatistic { ArrearsDetail, OverpaymentDetail, ArrearsSummary, OverpaymentSummary };

inline bool IsDetail(ItemStatistic s) { return s == ItemStatistic::ArrearsDetail || s == ItemStatistic::OverpaymentDetail; }
inline bool IsArrears(ItemStatistic s) { return s == ItemStatistic::ArrearsDetail || s == ItemStatistic::ArrearsSummary; }

// The grid's format string of a statistic at a cut-off day (its year columns named by its year).
QString ItemStatisticsFormat(ItemStatistic s, const QDate& cutoff);

// The row colours the statistics paint with: the office bands alternate second, first,
// second …; the detail's rows alternate second, third, second … over their item columns.
struct ItemColours {
    QColor first = QColor(231, 249, 254);   // Label1(1)
    QColor second = Qt::white;              // Label1(2): the window background
    QColor third = QColor(254, 247, 231);   // Label1(3)
};

struct ItemStatisticsRun {
    ItemStatistic kind = ItemStatistic::ArrearsDetail;
    QDate cutoff;
    QList<ReportCode> offices;  // the ticked offices, with the text of their list entries
    QList<ReportCode> items;    // the ticked charge items, likewise
    ItemColours colours;
};

// The grid's rows: data rows, then the totals row ("合计" in columns 1 and 2; its amounts empty
// when there is no data row).
struct ItemStatisticsResult {
    ReportTable table;
    int dataRows = 0;
    // The arrears statistics: owed receivables of no valid charge month, in no year column.
    qint64 withoutMonth = 0;
};
ItemStatisticsResult RunItemStatistic(Db& db, const ItemStatisticsRun& run, ReportProgress* progress = nullptr);
