#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <deque>
#include <optional>

class Db;
class ReportProgress;

// The daily collection report (收款日报表): for one office and a range of days, every receipt
// line collected or issued in the range and every payment recorded without a receipt.

// The counting options of the report screens (统计范围 / 统计方式).
enum class CountingOption {
    AllOfDepartment = 0,  // 不分部门统计: every receipt of the office's department
    ByDepartment = 1,     // 按部门统计: receipts of the user's department that name no office
    ByOffice = 2,         // 按管理项目统计: receipts that name the office
};
QStringList CountingOptionTexts();

// The run: offices holds the one office; items, methods, cashier, option, dates and the
// user's department as chosen.
struct DailyCollectionRun : ReportRun {};

// One listed row. The amount and tax are what the row shows (two decimals); a row of a line
// without amount or tax shows an empty cell, which counts as 0.
struct DailyCollectionRow {
    enum Part { Collected, PreIssued, PreIssuedCollected, WithoutReceipt };
    Part part = Collected;
    QString book, number, payer, address, item, summary;
    std::optional<Money> amount, tax;
    QString issuedOn, issuer, collectedOn, cashier;
    qint64 order = 0;  // its place as read (a receipt's lines in the order they were written); 0 without receipt

    Money income() const;  // amount − tax as shown
};
// The rows of a run, kept where they were read (a hundred thousand households' month lists
// some 300,000).
using DailyCollectionRows = std::deque<DailyCollectionRow>;

// The rows, ordered by receipt book, receipt number and payer as text (payments without
// receipt, which have no book, first). A receipt line gives at most one row:
//  - collected in the range and not issued before it (issued in it or later, or never dated
//    as issued): its amount and tax;
//  - issued in the range and not collected yet or collected after it: number + "(预开)", its
//    tax as amount and tax (whatever the payment method; with a cashier, the issuer);
//  - collected in the range and issued before it: number + "(预开收款)", amount less tax,
//    tax 0.
// A receipt issued after it was collected (a bulk invoice of rows the bank collected earlier)
// is thus shown whole on its collection day and not on its issue day.
// Payments without receipt of one payer, item, day and cashier make one row ("不记录票据信息",
// the span of charge months in brackets; a row on a book and number that no receipt holds
// shows them). "All payment methods" sets no condition.
DailyCollectionRows ListDailyCollections(Db& db, const DailyCollectionRun& run,
                                        ReportProgress* progress = nullptr);

struct DailyCollectionTotals {
    Money amount, tax, income;  // sums of what the rows show
};
DailyCollectionTotals SumDailyCollections(const DailyCollectionRows& rows);

// The grid of the report: 14 columns (序 … 收款人, the last hidden), a row per listed row and,
// when there is any, the total row "合计".
ReportTable DailyCollectionTable(const DailyCollectionRows& rows);
inline const QString kDailyCollectionFormat = QStringLiteral(
    "^序  |<票据簿编号        |<票据号码         |<付款人            |<付款人地址            |<收费项目     "
    "|<摘    要                          |>金额         |>税额       |>收入         |<开票日期          |<开票人   "
    "|<收款日期         |<收款人   ");
