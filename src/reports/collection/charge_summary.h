#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include <vector>

class Db;
class QPrinter;
class FlexGrid;
class ReportProgress;

// The charge summary (收费汇总): per office, charge item and house nature, the receivables
// collected and refunded in a range of days and the collections of opening balances, with
// charge years from the range's first year on (收新租) apart from earlier ones (收旧欠).

struct ChargeSummaryRun : ReportRun {
    QString fromText, toText;       // the dates as typed (the printout's date line)
    QString comparisonYear;         // the first four characters of fromText
    QList<ReportItem> itemList;     // the current items as the screen lists them
    QList<ReportCode> natureList;   // the house natures as the screen lists them
};

// What a receivable row adds to its pair of item and nature (the rules of the statistic):
// a collection adds one document and its amount, a refund takes its amount off and adds no
// document (a refund is no receipt), a collection of an opening balance adds one document
// and its amount to the old arrears. The charge year of a receivable is the first four
// characters of its month, compared as text with the comparison year. A receivable without a
// charge month (ledger::states::HasChargeMonth) adds nothing and is counted apart.
struct ChargeFigures {
    qint64 documents = 0;
    qint64 withoutMonth = 0;  // 1: a receivable without a charge month, left out
    Money oldArrears, newCharges;
    Money total() const { return oldArrears + newCharges; }
    bool isEmpty() const { return documents == 0 && oldArrears.isZero() && newCharges.isZero(); }
    ChargeFigures& operator+=(const ChargeFigures& o);
};
enum class ChargeMovement { Collection, Refund, OpeningCollection };
ChargeFigures ChargeRule(ChargeMovement movement, const QString& chargeMonth, const QString& comparisonYear, Money amount);

// One row of an office's block.
struct ChargeSummaryEntry {
    QString itemCode, itemName;
    QString natureCode, natureText;
    ChargeFigures figures;
};
struct ChargeSummaryBlock {
    ReportCode office;
    int number = 0;  // the office's place among the ticked offices, from 1
    qint64 withoutMonth = 0;  // receivables moved in the range without a charge month, left out
    std::vector<ChargeSummaryEntry> entries;
    ChargeFigures total() const;
};

// The block of one office: a row per item and nature that has a document or an amount,
// items in the screen's order and natures in list order; money of an item that has ended or
// is unknown, and of a nature that is empty or not listed, keeps a row of its own ("其他"
// for an empty nature, the code for an unlisted one), so the office total holds every row.
// A receivable reaches the office through its payer (household, parking registration, owned
// space); an opening balance through its household.
ChargeSummaryBlock ChargeSummaryOf(Db& db, const ChargeSummaryRun& run, const ReportCode& office, int number);
// Every ticked office in order.
std::vector<ChargeSummaryBlock> SummarizeCharges(Db& db, const ChargeSummaryRun& run, ReportProgress* progress = nullptr);

// The grid: each block's rows with a "小计" row after each item and a "合计：" row, then the
// grand total row "总计：".
ReportTable ChargeSummaryTable(const std::vector<ChargeSummaryBlock>& blocks);
ChargeFigures ChargeSummaryTotal(const std::vector<ChargeSummaryBlock>& blocks);
qint64 ChargeSummaryWithoutMonth(const std::vector<ChargeSummaryBlock>& blocks);
inline const QString kChargeSummaryFormat = QStringLiteral(
    "<序  |<管理处           |<收款项目       |<房屋性质       |>单据张数|>收旧欠      |>收新租      |>小计         ");

// The ruled printout of the grid on the printer's paper: on every page the title "收费汇总",
// the date line and the header row; equal neighbouring cells of columns 0 to 2 merged (never
// over a page end); at the foot the print date, the signature line and "第j页 共m页". When
// the table is wider than the paper it first asks whether to change the print settings; Yes
// opens the printer set-up, says "重新按[打印]" and prints nothing. False when nothing was
// printed.
bool PrintChargeSummary(QPrinter& printer, const FlexGrid& grid, const QString& dateLine);
// The rows a page holds (at least one).
int ChargeSummaryRowsPerPage(QPrinter& printer, const FlexGrid& grid);
