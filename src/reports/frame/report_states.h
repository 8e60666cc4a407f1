#pragma once
#include <QString>

// The states of receivables and receipts that the collection reports ask about, written
// once here. Each gives an SQL condition on the table alias passed in (the report's own
// text); values are bound by the caller.
namespace report_states {

// A receivable collected without a receipt's book or number (either none or empty): it
// names no receipt, and no receipt holds it. A pre-issued row carries its book and number and
// is not one.
QString PaidWithoutReceiptNamed(const QString& wyzj);

// The receivables collected on a receipt book and number that no receipt row holds (a number
// typed by hand at the settlement or the adjustment, a row of another program): common table
// expressions, to follow "WITH RECURSIVE", that end in `name`, holding `columns` (of the
// receivable's alias w) of every such row of any day. Such a row is one of a book that no
// receipt has, or of a number below or above the numbers of its book's receipts; each is read
// by the index of receipt numbers, a book at a time, never by walking the rows collected in a
// period. A number between the lowest and the highest of its book's receipts is taken as a
// receipt's (a book's stock holds each of its numbers): one that no receipt holds there is
// not found. `bytes` is the dialect's collation by bytes (Dialect::byBytes).
QString CollectedOnUnheldNumbers(const QString& name, const QString& columns, const QString& bytes);

// The office of a receipt (alias of 票据) as the ledger reads it (ledger::OfficeOfReceipt):
// the office it names, or for a receipt that names none (blank, as older rows and other
// programs leave it) the office of the payers of its receivables; Null when neither is known.
// An expression, evaluated only for the receipts that name no office.
QString ReceiptOffice(const QString& receipt);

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
