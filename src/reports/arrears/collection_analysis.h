#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <array>

class Db;
class ReportProgress;

// The collection analysis (日常收费收款分析): the money collected in a range of days from each
// household, or each sub-tenant, of the chosen buildings for the chosen items, split by the age
// of the charge month against the end of the range (earlier years, this year up to the end
// month, the rest of this year, later years), with totals and a bar chart of the four shares.

inline const QString kCollectionAnalysisFormat = QStringLiteral(
    "<序|<地址  [住户]           |>历年欠    |>收当年    |>预收当年       |>预收明年    |>小计         ");

struct CollectionAnalysisRun {
    QList<qint64> buildings;
    QStringList items;
    bool tenants = false;        // a row per sub-tenant instead of per household
    bool receiptsOnly = true;    // only receivables a receipt holds (report_states::HeldByReceipt)
    ReportRange dates;           // collection days; the end's year and month set the classes
};

struct CollectionAnalysisResult {
    ReportTable table;           // a row per payer with money in a class, then the totals row
    std::array<Money, 4> totals; // the class totals as shown
    Money grand;
    int payers = 0;
    qint64 withoutMonth = 0;     // receivables of the range without a valid charge month: in no class
};
CollectionAnalysisResult AnalyseCollections(Db& db, const CollectionAnalysisRun& run, ReportProgress* progress = nullptr);

// The chart's bars (twips inside the 5130 x 2775 picture; baseline 2250, full height 1830):
// each class's share of the grand total. With no positive grand total every bar lies flat
// (height 30) and the percentage texts stay as they were (`percent` empty).
// A bar of the chart in twips: its top and height (a share of the full height, not cut to
// whole twips); with no positive grand total a flat bar of 30 whose top is the baseline.
struct AgeBar {
    double height = 30;
    double top = 2250;
    QString percent;
};
inline constexpr int kAgeChartBaseline = 2250, kAgeChartFullHeight = 1830;
std::array<AgeBar, 4> AgeBars(const std::array<Money, 4>& totals, Money grand);
