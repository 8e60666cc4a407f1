#pragma once
#include <QString>

// The states of receivables and receipts that the collection reports ask about, written
// once here. Each gives an SQL condition on the table alias passed in (the report's own
// text); values are bound by the caller.
namespace report_states {

// A receivable collected without a receipt: it has a collection date and neither a receipt
// book nor a receipt number (a pre-issued row carries its number and is not one).
QString PaidWithoutReceipt(const QString& wyzj);
// A receivable collected on a number typed by hand (ledger::kTypedReceiptBook) that no
// receipt row holds: money received without a receipt row, like the above.
QString PaidOnTypedNumber(const QString& wyzj);

// A receipt that stands as money received: neither refunded nor voided.
QString ReceiptStands(const QString& receipt);

// Not a receipt of an exchange: neither a tax invoice issued for receipts the department
// exchanged internally (named by those receipts' 对应调换票据入库单 and 内换票据编号; by the
// number alone where the exchanged receipt names no book), nor a receipt issued in place of
// another (its own 被换票票据编号). One "?" for the department's code.
QString NotExchangeIssue(const QString& receipt);

// The roads from a receivable (alias w) to its office, by its payer: the building of its
// household's room (aliases y, s, l); for a row without household, its parking registration
// (alias d) or its owned space (aliases c, cs). A report selects once per road and joins
// the selections with UNION ALL, so every collected row reaches exactly one office.
struct PayerRoad {
    enum Kind { Household, Registration, OwnedSpace };
    Kind kind;
    QString joins;   // " JOIN … " after "FROM WYZJ w"
    QString office;  // the office code's expression
    QString only;    // the road's own condition ("1 = 1" for households)
};
const PayerRoad (&PayerRoads())[3];

}  // namespace report_states
