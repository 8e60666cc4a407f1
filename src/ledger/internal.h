#pragma once
#include "ledger/receivables.h"
#include <QHash>

// The halves of the receipts' transitions that change only the receivables of a receipt:
// called by ledger/receipts.cpp together with the receipt's own change, never alone (a row
// reopened or paid without its receipt would leave the two apart). Not for use outside
// src/ledger/ (the CTest entry `ledger_states` fails on an include of this header there).
namespace ledger {

struct Receipt;

// Collects the pre-issued rows of a receipt (payment.book/number) at the amounts the receipt
// was issued with: all rows linked to it must still be unpaid. Returns their count. Throws
// Changed naming rows paid meanwhile, Invariant when the rows no longer add up to the receipt.
int CollectPreIssued(Db& db, const Actor& actor, const Payment& payment, const ClosedPeriods& periods);
// Opens again the rows of a receipt that is reopened, or voided: ZJ_SKRQ, 发票号码,
// 票据入库单编号, 收款方式, 收款方式ID, 收款人 and 收入 are cleared. Settled or refunded
// rows refuse (Changed). `dates` tests each row's collection date. Returns the count.
int ReopenOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                    const ClosedPeriods& periods);
int VoidOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                  const ClosedPeriods& periods);
// Sets the payment method of every row of a receipt (name and ID). Returns the count.
int ChangeMethodOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                          const QString& method, const ClosedPeriods& periods);

// Many rows of values handed to one statement as one JSON text (a statement of many "?" costs
// SQLite the square of them): `ValuesFromJson` is "SELECT … FROM …" of the columns `names`
// (PostgreSQL reads each as its `pgTypes`), its one "?" bound to `JsonRows(rows)` (objects for
// PostgreSQL, lists for SQLite, which reads a list by place faster). Money goes as each
// database keeps it (exact text for PostgreSQL, a double for SQLite).
QString ValuesFromJson(const Dialect& dialect, const QStringList& names, const QStringList& pgTypes);
QString JsonRows(const Dialect& dialect, const std::vector<QVariantList>& rows);
// The same values as a JSON list of lists ([[…], …]), read by place ('$[0]', e->>0).
QString JsonLists(const Dialect& dialect, const std::vector<QVariantList>& rows);

// What the open transaction touched, for the invariants tested before it commits
// (ledger/invariants.h): a receipt by book and number or by row, a bank line, a refund voucher.
void TouchReceipt(Db& db, const QString& book, const QString& number);
void TouchReceipt(Db& db, qint64 receiptId);
void TouchWithholdingLine(Db& db, qint64 lineId);
void TouchRefundVoucher(Db& db, const QString& number);
// A row refunded, or whose refund voucher link changed: it must name its voucher.
void TouchRefundedRow(Db& db, qint64 zjId);
// A receipt issued in the open transaction (a print screen's, whose receivables are posted next).
void NoteIssuedHere(Db& db, const QString& book, const QString& number);

// Refuses (ClosedPeriod) a change of an issued receipt whose issue or collection date falls in
// a closed period of `periods.dates` (the receipt's office for DeptDateOrReceiptOffice): the
// dates a void tests. `action` names the change ("作废", "再记入收费").
void RequireReceiptDatesOpen(Db& db, const ClosedPeriods& periods, const Receipt& r, const QString& action);

// Records what a collection writes beside its date on the collected rows among those `rows`
// names (a condition on WYZJ, its values in `params`), so that no road collects without them:
// the office (GYD), where the row has none, as its payer's (the household's building, the
// parking registration, the owned space); and the net income (收入), where none is recorded
// (Null, or 0 on a row of an amount), at the item's rate of the row's office today. A row of
// the shape the index of one generated row per payer, item and month guards keeps GYD empty
// where another row of its payer, item and month has that shape; its 收入 is recorded all the same.
void RecordCollectedIncome(Db& db, const QString& rows, const QVariantList& params);
// Its first half: the office alone.
void RecordCollectedOffice(Db& db, const QString& rows, const QVariantList& params);
// The rate (percent) of an item in an office, read once each: none is 0.
class ItemRates {
public:
    explicit ItemRates(Db& db) : db_(db) {}
    Money of(const QString& office, const QString& itemCode);

private:
    Db& db_;
    QHash<QString, Money> rates_;
};
// Writes each row's net income (收入): a few statements of their values, or for many rows one
// statement of them all (on SQLite through a work table of the transaction).
void WriteNetIncomes(Db& db, const std::vector<std::pair<qint64, Money>>& incomes);
// The office of the payer of the receivable `w` (an alias of WYZJ), and the row's own office
// where it records one, else its payer's: expressions, Null where none is found.
QString PayerOfficeSql(const QString& w);
QString OfficeOfRowSql(const QString& w);

// The guard of a text column read earlier: " AND <column> = ?" with `seen` added to `ps`, or
// for an empty text " AND (<column> IS NULL OR <column> = '')": Null and '' are the same text.
QString GuardText(const QString& column, const QString& seen, QVariantList& ps);
// The guard of a key column read earlier: " AND <column> IS NULL" for a Null `seen`, else
// " AND <column> = ?" with `seen` added to `ps`.
QString GuardKey(const QString& column, const QVariant& seen, QVariantList& ps);

}  // namespace ledger
