#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// What the large-owner screen (frm大业主收款处理) reads, and how it reconciles a receipt
// amount with the receivables it collects. The screen's state is LargeOwnerState
// (large_owner_state.h); the save is CollectLargeOwner (large_owner_save.cpp).

// ---- The receivables list --------------------------------------------------------------

// The list conditions of step 1. A condition counts only while its box is ticked.
struct LargeOwnerConditions {
    QString officeCode;
    bool byName = false;
    QString name;              // part of 业主表.姓名
    bool byNature = false;
    QString natureText;        // "FWXZ_DH FWXZ_XZ"
    QString itemText;          // "DH XM", required
    bool byCutoff = false;
    QString cutoffMonth;       // YYYYMM
    bool onlyDueTicked = false;  // 全部已到期的应收账: later months start unticked
};

// One listed receivable with its tick.
struct LargeOwnerRow {
    qint64 ZJ_ID = 0, ZH_ID = 0;
    QString address, name, itemName, month, subject, natureCode, itemCode;
    Money amount;
    bool due = false;     // the month is not after the current month
    bool ticked = false;
};

struct LargeOwnerList {
    QString refusal;            // the message of a condition that is missing; nothing listed
    QList<LargeOwnerRow> rows;  // by address, then month
    QString left;               // the rows left out, named: their amount a text the upgrade left
};
// The open receivables (no collection date, no receipt number) of one charge item over
// every household of the office, current and moved out, sub-tenants' rows included. A row
// whose amount the upgrade left as a text (ledger/left_values.h) is not listed but named.
LargeOwnerList ListLargeOwnerReceivables(Db& db, const LargeOwnerConditions& c, const QString& currentMonth);

// ---- Reconciling ----------------------------------------------------------------------------

// How a receipt amount that differs from the ticked total is reconciled (处理方式).
enum class ReconcileMode {
    AsListed = 1,       // 票据金额按清单金额: the ticked rows whole
    Proportional = 20,  // 平均处理: each ticked row corrected in proportion
    SingleRow = 21,     // 局部调整: the whole difference on one ticked row
    MonthMatch = 3,     // whole months of the list, earliest first, until the amount is reached
};

// One receivable taken into a collection (勾选应收).
struct TakenReceivable {
    qint64 ZJ_ID = 0, ZH_ID = 0;
    QString month, itemCode, natureCode;
    Money amount;       // collected on the row (the covered part of a cut row)
    Money tax, income;  // VAT in the collected amount, net income booked on the row
    Money correction;   // a corrected row: + or - on a balancing row; a cut row: the part left open
    bool partial = false;  // the row cut by month matching
    Money listed;       // the amount the clerk saw when listing
};

struct Reconciliation {
    bool ok = false;
    QString message;               // why it was refused
    QList<TakenReceivable> taken;
};

inline const QString kMonthMatchShortMessage =
    QStringLiteral("应收列表金额合计小于票据金额，\n可能列表条件中截止日期有误或\n您还没有生成应收账。\n暂时无法继续处理");
inline const QString kNothingTickedMessage = QStringLiteral("没有勾选任何应收账，请至少勾选一条应收账！");
inline const QString kZeroTickedTotalMessage = QStringLiteral("勾选应收合计金额为0，无法按比例修正，请选择其它处理方式");

// The index that takes a remainder: (n - 1) / 3, truncated.
int RemainderIndex(int n);
// The index that takes the VAT difference: (n - 1) / 2 rounded half to even.
int TaxDifferenceIndex(int n);

// Builds the collection for `mode` from the list (ticks count except in month
// matching), the receipt amount, its VAT and the rate at its stored precision.
Reconciliation Reconcile(ReconcileMode mode, const QList<LargeOwnerRow>& rows, Money receiptAmount, Money receiptTax,
                         Decimal rate);

// The steps of Reconcile, for the cases worked by hand.
// Proportional: each correction is the row's exact share of the receipt amount rounded
// once to fen, minus its amount; what rounding leaves goes to RemainderIndex.
void ProportionalCorrection(QList<TakenReceivable>& taken, Money receiptAmount);
void SingleRowCorrection(QList<TakenReceivable>& taken, Money receiptAmount);
// Month matching over the whole list; false (nothing taken) when the list is worth less.
// The walk stops as soon as the running sum reaches the amount.
bool MatchMonths(const QList<LargeOwnerRow>& rows, Money receiptAmount, QList<TakenReceivable>& taken);
// VAT and net income of each row; a difference to the receipt's VAT goes into the net
// income of the row at TaxDifferenceIndex.
void DistributeTax(QList<TakenReceivable>& taken, Money receiptTax, Decimal rate);

// ---- The receivables workbook ------------------------------------------------------------

inline const QString kLargeOwnerExportSheet = QStringLiteral("应收清单");
// Writes the list (every row, or the ticked ones) into the sheet "应收清单" of the
// workbook: a new workbook when the file does not exist, otherwise that sheet is
// replaced or added after the last one and every other sheet is kept. Throws XlsxError.
void ExportLargeOwnerList(const QString& path, const QList<LargeOwnerRow>& rows, bool tickedOnly);

// ---- The save -------------------------------------------------------------------------------

class LargeOwnerState;

// What the receipt panel holds when the collection is saved.
struct LargeOwnerReceipt {
    QString book, number;
    qint64 receiptId = 0;
    bool printed = false;   // issued through the invoice dialog
    QString officeCode;
    QString payer, taxNo, address, account, remark;  // Text5(0..4)
    QString method, issuer, payee;                   // Combo1, Combo6, Combo7
    QString collectDate, issueDate;                  // YYYY-MM-DD
    ledger::Actor actor;                             // the user (收款人 of the receivables), department, today
};
inline const QString kLargeOwnerClosedMessage = QStringLiteral("该月已封帐,不能收款!");
// The closed-period rules of a large-owner collection: the department's closed date.
ledger::ClosedPeriods LargeOwnerPeriods(const QString& deptCode);

// The checks of "收款确定" before the amounts are compared: a receipt line, the closed
// period, a payment method, a payer, amounts of whole fen. Empty when they pass.
QString CheckLargeOwnerCollection(Db& db, const LargeOwnerState& state, const LargeOwnerReceipt& r);

// Saves the reconciled collection in one transaction: the receipt line, the receipt and
// the receivables with their balancing rows. Every receivable must still be open at the
// amount listed and the number still free; the message when refused (nothing written).
QString SaveLargeOwnerCollection(Db& db, const LargeOwnerState& state, const Reconciliation& rec,
                                 const LargeOwnerReceipt& r);
