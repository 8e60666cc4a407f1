#pragma once
#include "common/db.h"
#include "common/money.h"
#include <QString>
#include <vector>

// The named states of the money rules, each written once. Readers and writers, in the ledger
// and outside it, use these instead of spelling the columns themselves: the CTest entry
// `ledger_states` (scripts/check-ledger-states) fails on such a spelling anywhere else.
//
//   open receivable       what the desk may collect, reprice or delete now
//   uncollected           no collection date (a row on a receipt not yet paid included)
//   unsettled, unrefunded no settlement date, no refund date
//   outside withholding   not unpaid in a bank withholding line (such a row is the bank's)
//   owed (up to a month)  what a household owes: uncollected, unsettled, unrefunded
//   free receipt number   not issued, not voided, not written off
//   book in use           a book issued to a department, neither written off nor returned
//
// Each state is a condition on one row of its table, for the table alias `a` ("w" gives
// "w.ZJ_SKRQ IS NULL ..."; empty gives the bare column names). A date column that older
// programs may have left as an empty text counts as not set when it is Null or ''.
namespace ledger {

struct Receivable;
struct Receipt;

namespace states {

// ---- Receivables (WYZJ) ----------------------------------------------------------------

QString Uncollected(const QString& a = {});
QString Unsettled(const QString& a = {});
QString Unrefunded(const QString& a = {});
// Uncollected, on no receipt (发票号码), unsettled and unrefunded.
QString OpenReceivable(const QString& a = {});
QString OutsideWithholding(const QString& a = {});
// Collected by the bank: in a withholding line and collected (the line's confirmation
// collected it, and the line stays withheld).
QString CollectedByWithholding(const QString& a = {});
// Held by a withholding line, unpaid (the bank's to collect) or collected by the bank (its
// collection is the line's), and the contrary: in no line.
QString HeldByWithholding(const QString& a = {});
QString InNoWithholdingLine(const QString& a = {});
// Uncollected, unsettled and unrefunded: a row on a receipt issued before payment, or in a
// withholding batch, is owed until it is paid; a row a settlement wrote off is not.
QString Owed(const QString& a = {});
// Owed, of a valid charge month (ValidChargeMonth) up to the month bound as the condition's
// one parameter ("YYYYMM").
QString OwedUpTo(const QString& a = {});

// Closed by a settlement: a settlement closes a row by writing its settlement date
// (ZJ_JZRQ) and the day of the work (ZJ_TZRQ, the adjustment date); the row is closed, whatever
// its charge month, from its closing day: the adjustment date, or without one the settlement
// date. An adjustment date alone closes nothing. Every report that asks what is owed at a
// cut-off reads this one rule; the ledger's Owed is the same rule read today.
// The closing day as an expression (Null when not closed).
QString ClosingDay(const QString& a = {});
// Not closed by a cut-off: not settled, or closed on or after the day bound as the condition's
// one parameter (the day after the cut-off, "YYYY-MM-DD").
QString OpenAtCutoff(const QString& a = {});
// The same rule on months (YYYYMM, 0 for no date): the month the row closes (0: not closed),
// and whether it is closed in or before `month`.
int ClosingMonth(int settledMonth, int adjustedMonth);
bool ClosedByMonth(int settledMonth, int adjustedMonth, int month);
// What a report reads as closed in or by a month: the closing rule above, except a row the
// settlement closed as collected, collected by that month and of a charge month before its
// settlement month (a clearing settlement collects the unpaid months on its adjustment date
// and closes them; a row paid before its settlement is closed as paid): such a row stays
// collected for its month, neither written off nor owed after its collection. A row without
// a charge month has no exception.
struct ClosingMonths {
    int charge = 0, collected = 0, settled = 0, adjusted = 0;  // YYYYMM, 0 for none
};
bool WrittenOffByMonth(const ClosingMonths& row, int month);
bool WrittenOffInMonth(const ClosingMonths& row, int month);

// A refund of the opening settlement (应收账结帐处理), which pays back outside the program's
// vouchers: refunded without a voucher on the day its settlement was made (ZJ_TKRQ = ZJ_TZRQ).
QString OpeningSettlementRefund(const QString& a = {});
// A refund a settlement closed against its other rows, netting to 0.00 (SettleNetZero): paid,
// refunded without a voucher on its closing day (ClosingDay), and settled.
QString NettedRefund(const QString& a = {});

// The net income of a collected row (its amount less its tax), whichever road collected it:
// 收入 as its collection recorded it (every road records it through the ledger, at the rate of
// its day, and the upgrade gave an older database's rows theirs, ledger/income.h). A collected
// row that records none (Null, or 0 on a row of an amount: written outside the program) is
// taxed nothing: no tax of a past day is worked out from today's rates. An uncollected row keeps
// its 收入. An expression, not a condition.
QString NetIncome(const QString& a = {});

// A charge month (ZJ_CNY): six digits "YYYYMM" with a month 01 to 12, spaces around it
// allowed (another blank, a tab or an ideographic space, makes it none). A receivable without one (Null, empty, or no such month) belongs to no month:
// every report that sorts money by charge month leaves its amount out of its month columns
// and totals, and names how many it left out in NoChargeMonthText.
bool HasChargeMonth(QStringView chargeMonth);
// The row's valid charge month (有效收费年月): its ZJ_CNY without the spaces around it when
// HasChargeMonth, else Null. The database keeps it from ZJ_CNY whatever writes the row
// (schema/receivables_charge_month.*.sql), so a statement compares months ("YYYYMM") with it
// and a row without a valid month matches no comparison. A column, not a condition.
QString ValidChargeMonth(const QString& a = {});
// The same rule as a condition on the row: it has a valid charge month.
QString HasChargeMonthSql(const QString& a = {});
// The valid charge month of a month as stored, for a row read into memory: the text without
// the spaces around it when HasChargeMonth, else empty. A row without one counts as before
// every month (as an empty month always did): compared as texts, "" is below every month.
QString ValidChargeMonthOf(QStringView chargeMonth);
// Whether a row of the month stored as `chargeMonth` is due by `month` ("YYYYMM"): its valid
// charge month is not after it (a row without one is due).
bool DueBy(QStringView chargeMonth, const QString& month);
// The rows in the order of their charge months, for an ORDER BY: by the valid month, those
// without one first (before every month), then by ZJ_CNY as stored.
QString ChargeMonthOrder(const QString& a = {});
// A condition: the row's valid charge month lies from `from` to `to` ("YYYYMM"; an empty bound
// is none), its parameters appended to `params`. Beside the valid month it bounds ZJ_CNY as
// stored, so that an index on it takes only those months: below the text just above `to`, and
// from `from` on or from " " to below "0" (spaces around a month sort it below its digits, so
// every row of the months meets both). A bound that is no month bounds only the valid month, as given.
QString ChargeMonthIn(const QString& a, const QString& from, const QString& to, QVariantList& params);
// The same for one month: the row's valid charge month is `month` (none for an empty one).
QString ChargeMonthIs(const QString& a, const QString& month, QVariantList& params);
// The upper bound alone, beside a bound on the valid month up to `month`: ZJ_CNY as stored
// below the text just above it, its parameter appended; empty for a bound that is no month.
QString StoredChargeMonthBelow(const QString& a, const QString& month, QVariantList& params);
// The month a reader that must leave no row out sorts a row by: its valid charge month, or
// without one ZJ_CNY as stored (such a row falls where it always fell). An expression.
QString ChargeMonthOrStored(const QString& a = {});
QString NoChargeMonthText(qint64 receivables);

// The same states of a row read into the ledger's struct.
bool IsOpen(const Receivable& r);
bool IsOwed(const Receivable& r);
// On a receipt and not collected: issued before payment.
bool IsPreIssued(const Receivable& r);

// ---- Receipts (票据) -------------------------------------------------------------------

// Not issued, not voided, not written off.
QString FreeReceiptNumber(const QString& a = {});
// Issued and not voided.
QString IssuedReceipt(const QString& a = {});
// Issued, not voided and not paid yet: issued before payment.
QString UncollectedReceipt(const QString& a = {});
// Given up in an exchange or a swap.
QString ExchangedReceipt(const QString& a = {});

bool IsFree(const Receipt& r);

// ---- Receipt books (票据领用清单) --------------------------------------------------------

QString BookInUse(const QString& a = {});

}  // namespace states

// ---- The books a department may use, and their free numbers ------------------------------

struct BookFilter {
    enum class Kind { OneType, Quota, OrdinaryOfType, DetailedInvoices };
    Kind kind = Kind::OneType;
    QString typeCode;  // OneType / OrdinaryOfType
};
struct UsableBook {
    QString book;       // 入库单编号
    QString typeName;   // 票据类型.票据类型 (empty for OneType on a layout)
    Money faceValue;    // 面值 of quota types
    bool taxControl = false;
    QString text() const { return typeName.isEmpty() ? book : book + u' ' + typeName; }
};
// The books in use of a department: its own by book number, then those of each department
// that shares with it (one step only). A book on two open list rows shows twice.
std::vector<UsableBook> UsableBooks(Db& db, const QString& deptCode, const BookFilter& filter);

struct FreeNumber {
    qint64 id = 0;
    QString number;
};
// The free numbers of a book, in number order.
std::vector<FreeNumber> FreeNumbers(Db& db, const QString& book);

}  // namespace ledger
