#pragma once
#include "common/money.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/frame/report_frame.h"
#include <QDate>

class Db;
class ReportProgress;

// The lists of the arrears and overpayment screen (欠收与溢收汇总): what one office's households
// still owed at a cut-off, per household and charge item with the runs of owed months; the
// same with a subtotal after each room; the months behind one row; and what was collected
// ahead of its month.

inline const QString kArrearsListFormat = QStringLiteral(
    "<序  |<地址                          |<姓名                        |>建筑面积|<收费项目 |<欠费年月范围    |>欠费月份数"
    "|>欠费金额|<说明  |明细|ZHID|XMDH");
inline const QString kOverpaymentListFormat =
    QStringLiteral("<序   |<地址                              |>建筑面积|<姓名    |<应收年月 |<收费项目        |>金额      ");
inline const QString kArrearsMonthsFormat = QStringLiteral("<序  |<收费项目                 |<应收年月        |>金额       |");
// The columns of an arrears row that the drill-down and the subtotals read.
enum ArrearsColumn { kArrearsAddress = 1, kArrearsAmount = 7, kArrearsNote = 8, kArrearsDetail = 9, kArrearsHousehold = 10,
                     kArrearsItem = 11 };

// The choices of one arrears run, taken when it starts.
struct ArrearsRun {
    ReportCode office;
    QList<qint64> buildings;
    QStringList items;                  // the ticked charge items' codes
    QList<ReportCode> itemList;         // every charge item of the list, for the items' names
    ReportFilter natures = ReportFilter::All();
    arrears_rules::ListMonths months;   // up to the statistic month, or a range
    QDate cutoff;                       // the collection cut-off day
    bool withoutLateEntries = false;    // 不含补生成应收款: leaves out rows entered late after the month
    QString monthText, cutoffText;      // as shown, for the printout
};

// The arrears list: a row per household and charge item (number, address, name, area, item,
// month runs, number of receivables, amount, the first row's parking space, the 明细 column,
// and the hidden keys), then "合计：" when there is a row.
struct ArrearsList {
    ReportTable table;
    int dataRows = 0;
    qint64 withoutMonth = 0;  // owed receivables of no valid charge month: in no month, left out
};
ArrearsList ListArrears(Db& db, const ArrearsRun& run, ReportProgress* progress = nullptr);

// The subtotal view: the list's data rows with a "小计" row after each room (a run of rows of
// one address) and "合计" at the end; every row numbered.
ReportTable ArrearsSubtotals(const ArrearsList& list);

// The owed months of one household and item under the run's own choices (the rule of its row):
// they add up to the row's amount.
ReportTable ArrearsMonths(Db& db, const ArrearsRun& run, qint64 household, const QString& item);

// The choices of one overpayment run.
struct OverpaymentRun {
    ReportCode office;
    QList<qint64> buildings;
    QStringList items;
    QList<ReportCode> itemList;
    ReportFilter natures = ReportFilter::All();
    QString month;                      // the statistic month
    QDate cutoff;
    QString monthText, cutoffText;
};
// A row per receivable overpaid at the cut-off, then "合计" with the total of the amounts shown.
ReportTable ListOverpayment(Db& db, const OverpaymentRun& run, ReportProgress* progress = nullptr);

// The checks of a run's typed month and day ("YYYYMM", a date): the statistic month must read
// as the first day of a month.
bool ArrearsMonthValid(const QString& text);
