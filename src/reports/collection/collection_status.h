#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <QDate>
#include <optional>

class Db;
class ReportProgress;

// The collection status by household and month (应收帐销账情况): for one charge item and one
// period of a year, what each household of the chosen buildings was charged in each month and
// how much of it is collected, with the collection rates by amount and by households.

// The periods of the screen's list: 0 上半年, 1 下半年, 2 全年, 3 to 6 the quarters.
QStringList CollectionPeriods();
// The month numbers ("01" …) a period's columns show.
QStringList PeriodMonths(int period);
// The grid's header of a period.
QString CollectionStatusFormat(int period);

struct CollectionStatusRun {
    QList<qint64> buildings;       // the ticked buildings
    QString year;                  // as typed: the first part of every month key
    int period = 0;
    QString natureCode;            // empty: every nature
    QString itemCode;
    std::optional<QDate> cutoff;   // only collections up to this day (its whole day) count
    bool showDates = false;        // a fully collected month shows its latest collection date
};

// The rule of one receivable row: it is always due; it is collected when it has a collection
// date, and with a cut-off only when that date is not after the cut-off day.
struct StatusLedgerRow {
    QString month;        // "YYYYMM"
    Money amount;
    QVariant collectedOn; // Null while open
};
bool StatusCollected(const StatusLedgerRow& row, const std::optional<QDate>& cutoff);

struct CollectionStatusResult {
    ReportTable table;      // a row per household, then the four summary rows
    Money due, collected;   // over every household (应收合计, 实收合计)
    int households = 0;
};
// Households listed are those with a receivable of the item (and nature) in the year's months
// the period reads (the half year's for a half year, the whole year's otherwise).
CollectionStatusResult CollectionStatus(Db& db, const CollectionStatusRun& run, ReportProgress* progress = nullptr);
