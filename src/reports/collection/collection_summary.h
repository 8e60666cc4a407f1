#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The collection summary (收款汇总表): the money collected in a range of days per office,
// charge category and charge item, from receipt lines and from payments without receipt,
// with a row's detail list.

// The run: the chosen offices in list order, the ticked items, the methods ("选择全部": no
// condition), the days, the counting option and the user's department.
struct CollectionSummaryRun : ReportRun {};

// One item row of an office: every source (receipt lines, payments without receipt) summed.
struct CollectionSummaryRow {
    ReportCode office;
    QString category, itemCode, itemName;
    // Where the money comes from: the receipts (0), or the payments without receipt of one
    // payer road (1 + the road); an item has one row per source.
    int source = 0;
    Money amount;
    std::optional<Money> income;  // none recorded: an empty cell, counted as 0
    Money tax() const { return amount.RoundTo(2) - income.value_or(Money()).RoundTo(2); }  // as the row shows it
};

// The item rows, office by office in the run's order, each office's rows by category and
// then item code as text. A receipt counts under one office however many chosen offices
// share its department (the first chosen office of the department takes the receipts that
// name no chosen office).
std::vector<CollectionSummaryRow> SummarizeCollections(Db& db, const CollectionSummaryRun& run,
                                                       ReportProgress* progress = nullptr);

// The grid: one row per item row, a "小计" row after each office that has rows, and the total
// row "合计" when there is any row. Column 8 (hidden) keys an item row: office code, a blank
// and the item code.
ReportTable CollectionSummaryTable(const std::vector<CollectionSummaryRow>& rows);
inline const QString kCollectionSummaryFormat = QStringLiteral(
    "^序    |<管理项目名称          |<项目类别                 |<收费项目                |>金额            "
    "|>税额          |>收入            |^明细 |管理处代号+收费项目代号");

struct CollectionSummaryTotals {
    Money amount, tax, income;  // tax: the sum of the rows' shown taxes
};
CollectionSummaryTotals SumCollectionRows(const std::vector<CollectionSummaryRow>& rows);

// One row of a detail list: a receipt line, or the payments without receipt of one payer,
// item, day and cashier.
struct CollectionDetailRow {
    QString book, number, payer, item, summary;
    std::optional<Money> amount, income;
    QString collectedOn, cashier, issuer, issuedOn;
    qint64 order = 0;
    Money tax() const { return amount.value_or(Money()).RoundTo(2) - income.value_or(Money()).RoundTo(2); }
};

// The detail of the item row of `office` and `itemCode` (and `source`, as the summary's rows
// have it; -1 every source) under the same run and the same rules as the summary, so its
// total equals the row. Payments without receipt come first
// (no book), then the receipt lines by book, number and payer.
std::vector<CollectionDetailRow> CollectionDetail(Db& db, const CollectionSummaryRun& run, const QString& office,
                                                  const QString& itemCode, int source = -1);
ReportTable CollectionDetailTable(const std::vector<CollectionDetailRow>& rows);
inline const QString kCollectionDetailFormat = QStringLiteral(
    "^序    |<票据簿编号|<票据号码  |<付款人                    |<收费项目          |<摘    要                              "
    "|>金额         |>税额         |>收入         |<收款日期        |<收款人    |<开票人    |<开票日期        |");
