#pragma once
#include "ledger/ledger.h"
#include "receipts/receipts.h"
#include "services/renovation_fees.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

class Db;

// Collecting a renovation's fees on receipts. The unsaved rows above the entry row are gathered
// into receipts: rows printed on one receipt type form one group (cut into receipts by the line
// limit), rows of a layout not printed one group per layout, rows of a receipt type not printed
// one group per picked receipt. Every receipt is stored with its fee rows in one transaction.

struct ReceiptGroup {
    QString entry;           // 票据类型 of its rows
    bool print = false;
    bool generated = false;  // a layout's generated number ("<自动生成>")
    QString book, number;    // of a receipt type not printed: the picked receipt
    QList<int> rows;         // grid rows, in grid order
    QString rowList() const; // "2,3,5"
};

struct CollectionPlan {
    QList<ReceiptGroup> groups;  // in the order of their first rows
    QString refusal;             // a row that stops the run before anything is printed or written
};
// Groups the rows and checks them: a row not printed needs its receipt number ("请输入票据编号"),
// every row a receipt entry and amounts CheckFeeRowAmounts accepts.
CollectionPlan PlanCollection(const FeeGrid& grid);

// Why a picked receipt of the groups not printed can no longer be recorded (issued or voided
// since it was listed); empty when all are free.
QString CheckPickedReceiptsFree(Db& db, const QList<ReceiptGroup>& groups);

// The rows of a printed group cut into receipts of at most `limit` rows, in order.
QList<QList<int>> CutIntoReceipts(const QList<int>& rows, int limit);

// The fee rows of a receipt as the print screens take them.
std::vector<ReceiptLine> FeeReceiptLines(const FeeGrid& grid, const QList<int>& rows);
std::vector<CallerReceiptLine> FeeCallerLines(const FeeGrid& grid, const QList<int>& rows);

// Stores the fee rows of one receipt in 装修收款 (装修收款保存) through the ledger under that
// book and number; returns their new IDs in order. Runs in the caller's transaction.
std::vector<qint64> InsertFeeRows(Db& db, const ledger::Actor& actor, qint64 renovationId, const FeeGrid& grid,
                                  const QList<int>& rows, const QString& book, const QString& number, bool printed);

// What the receipts not printed were recorded as.
struct RecordedFees {
    QMap<int, QString> numbers;  // grid row -> the number of its receipt
    QMap<int, qint64> ids;       // grid row -> 装修收款.ID
};
// Records every group not printed (a receipt type: the picked receipt issued, while still free;
// a layout: a new number under its 编号字) with its lines, and stores the groups' fee rows, all
// in one transaction. A receipt taken meanwhile undoes everything: LedgerError naming it.
RecordedFees RecordUnprintedGroups(Db& db, const ledger::Actor& actor, const FeeGrid& grid,
                                   const QList<ReceiptGroup>& groups, const QString& payer, qint64 renovationId);

// 票据消耗: a group of a receipt type not printed recorded on its picked receipt, adding to what
// the receipt holds: a free receipt is issued with the group's total, a receipt the department
// issued before keeps its lines and amount and takes these on top; dated `date`, the payer
// `payer`; the group's fee rows stored. One transaction; LedgerError when the receipt was
// voided or changed meanwhile, or the date is closed.
RecordedFees ConsumeReceipt(Db& db, const ledger::Actor& actor, const FeeGrid& grid, const ReceiptGroup& group,
                            const QString& payer, const QDate& date, qint64 renovationId);

// The store step of a printed numbered receipt, inside the print screen's transaction: the
// printed receipt's lines and issue, then the fee rows.
std::vector<qint64> StoreNumberedPrint(Db& db, const ledger::Actor& actor, const FeeGrid& grid, const QList<int>& rows,
                                       const PrintResult& printed, const QString& payer, qint64 renovationId);
