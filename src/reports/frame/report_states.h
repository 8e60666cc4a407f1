#pragma once
#include <QString>
#include <functional>

// The states of receivables and receipts that the collection reports ask about, written
// once here. Each gives an SQL condition on the table alias passed in (the report's own
// text); values are bound by the caller.
namespace report_states {

// A receivable collected without a receipt's book or number (either none, empty or blank)
// that no receipt holds: a receipt of its key (a number and no book, a book and no number)
// holds it as it holds the rows of a whole key. A pre-issued row carries its book and number
// and is not one.
QString PaidWithoutReceiptNamed(const QString& wyzj);
// A book or number as the database's list of receipts that hold keeps it ('' for none, empty
// or blank): an expression of `column`.
QString HoldingKey(const QString& column);

// The rows collected on a receipt book and number that no receipt holds (a number typed by
// hand at the settlement or the adjustment, a gap in a book, a free, voided or refunded
// number, a receipt not collected yet, rows of another program): "FROM" the receivables
// (alias `wyzj`) over the database's list of such rows (alias `unheld`, whose ZJ_SKRQ is the
// row's collection date, for a bound on the days) "WHERE" they match, for the caller's
// " AND …" to follow. A receipt holds the rows of its book and number when it has a
// collection date and is neither voided nor refunded: the receipt road counts it, on its own
// collection day, and every row on it counts through it alone. The database keeps the list on
// every road that writes 票据 or WYZJ (schema/reports_collection*.sql); each row is read again
// here as it stands.
QString UnheldCollections(const QString& unheld, const QString& wyzj);
// A receivable collected on a book and number that a receipt holds (or without a book or a
// number, on the key of a receipt that holds it): what the receipt road counts. `days` gives a condition on the collection date of the list's alias `held`
// (held.ZJ_SKRQ), binding its values as it is called (twice), that bounds the rows no receipt
// holds at least as widely as the receivables' own bound does.
QString HeldByReceipt(const QString& wyzj, const std::function<QString()>& days);

// The office of a receipt (alias of 票据) as the ledger reads it: the office it names, or for
// a receipt that names none (blank, as older rows and other programs leave it) the lowest
// office of the payers of its receivables (ledger::OfficesOfReceipt's first), so that a
// receipt of rows of two offices counts once, under the lower; Null when neither is known.
// An expression, evaluated only for the receipts that name no office.
QString ReceiptOffice(const QString& receipt);

// A receipt that stands as money received: neither refunded nor voided.
QString ReceiptStands(const QString& receipt);

// Not a receipt of an exchange: an exchange or a swap moves no money, the receipts given up
// keep counting on their own collection days. Left out are the new invoice of an internal
// exchange (named by its old receipts' 对应调换票据入库单 and 对应调换票据编号, whichever of them
// carry a red letter; by 内换票据编号 alone where an exchanged receipt names no book), a swap's
// red-letter invoice (named the same way by the swapped receipt; one of no book by its number
// where the swapped receipt names no book either), the red-letter invoice of a
// receipt given up in either (its 退款原因 "红冲 <book> <number>" names a receipt that carries
// 对应调换票据编号), and a receipt issued in place of another (its own 被换票票据编号).
// One "?" for the department's code.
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
