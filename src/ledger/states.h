#pragma once
#include <QString>

// The named states of the money rules, each written once. Readers and writers, in the ledger
// and outside it, use these instead of spelling the columns themselves (the CTest entry
// `ledger_states` fails on such a spelling elsewhere).
//
// Each state is a condition on one row of its table, for the table alias `a` ("w" gives
// "w.ZJ_SKRQ IS NULL ..."; empty gives the bare column names). A text column counts as
// "not set" when it is Null or an empty text wherever older programs may have left ''.
namespace ledger::states {

// ---- Receivables (WYZJ) ----------------------------------------------------------------

// Not collected: no collection date (a row on a receipt issued before payment included).
QString Uncollected(const QString& a = {});
// Not settled: no settlement date.
QString Unsettled(const QString& a = {});
// Not refunded: no refund date.
QString Unrefunded(const QString& a = {});
// Open: what the desk may collect, reprice or delete now: uncollected, on no receipt,
// unsettled and unrefunded.
QString OpenReceivable(const QString& a = {});
// Outside withholding: not unpaid in a bank withholding line (such a row is the bank's to
// collect until its batch is answered).
QString OutsideWithholding(const QString& a = {});
// What a household owes up to a month: uncollected, unsettled and unrefunded rows (a row on
// a receipt issued before payment, or in a withholding batch, is owed until paid) of months
// up to the month bound as the parameter `month` ("YYYYMM") - the condition holds one "?".
QString OwedUpTo(const QString& a = {});
// The same without a month bound.
QString Owed(const QString& a = {});

// ---- Receipts (票据) -------------------------------------------------------------------

// A free number: not issued, not voided, not written off.
QString FreeReceiptNumber(const QString& a = {});
// Issued and not voided.
QString IssuedReceipt(const QString& a = {});
// Issued before payment and not paid yet (not voided).
QString UncollectedReceipt(const QString& a = {});
// Taken by an exchange or a swap: exchanged internally, or swapped for another receipt.
QString ExchangedReceipt(const QString& a = {});

// ---- Receipt books (票据领用清单) --------------------------------------------------------

// A book in use: neither written off nor returned.
QString BookInUse(const QString& a = {});

}  // namespace ledger::states
