#pragma once
#include "reports/frame/report_frame.h"

class Db;
class ReportProgress;

// The refund statistics (退款情况统计): the receivables of one office refunded within a range of
// days, optionally of one charge item; first those of the rooms' current households, then those
// of every other household (moved out, or without a standing in its room), and the total.

inline const QString kRefundStatisticsFormat = QStringLiteral(
    "<序|<地址|<住户|<退  户|<项  目|<年    月|<收  款  日  期|<退  款  日  期|>退  款  金  额");

struct RefundRun {
    ReportCode office;
    QString item;                  // empty: every item
    QList<ReportCode> itemList;    // the items of the list, whose entries name the rows' items
    ReportRange dates;             // refund days, the last one whole
};
ReportTable ListRefunds(Db& db, const RefundRun& run, ReportProgress* progress = nullptr);
