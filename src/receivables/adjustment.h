#pragma once
#include "ledger/ledger.h"
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// What an adjustment screen says when the receivable it shows was deleted, or changed, by
// another workstation since it was listed.
extern const QString kReceivableGoneText;
extern const QString kReceivableChangedText;

class Db;

// Correction of single receivables (WYZJ rows) of a household and charge item:
// listing, saving, deleting and the batch changes of collection date and amount.

// One receivable as the adjustment list shows it; the texts are the stored values
// in their plain form (an amount of 120.50 reads "120.5"), empty for Null.
struct AdjustmentRow {
    qint64 zjId = 0;
    QString parking;  // 车库名 第车位编号(牌照号); empty without a registration
    QString month, number, amount, collected, capitals, method, voucher, natureName, mark;
    QString settled, adjusted, refunded, lateEntry, book, receiptNo;
    bool printed = false;  // HBDJHM set
    QString natureCode;
};

// The household's receivables of the item, month ascending, latest collection first.
QList<AdjustmentRow> ListAdjustmentReceivables(Db& db, qint64 householdId, const QString& itemCode);
// One receivable by its key; found is false when it is gone.
AdjustmentRow ReadAdjustmentReceivable(Db& db, qint64 zjId, bool* found);

// The closed-period tests of the adjustment screens are the ledger's (ledger::PeriodTest):
// the save refuses months its department closed after the month (DeptMonthAfter), the
// delete also the closed month itself (DeptMonthAtOrAfter); a date is closed on or before
// the department's closing date (DeptDate); the batch changes use the office's closed month
// (OfficeMonth).

// A date typed by a user ("2024-03-05", "2024/3/5", "２０２４－０３－０５", with or without a time)
// as "YYYY-MM-DD", read by the one description of the stored forms (common/stored_forms.h);
// empty when the text is not a real day.
QString AdjustmentDate(const QString& text);
// The same, telling an empty box ("", a box of blanks) from one that holds no date (nullopt).
std::optional<QString> TypedAdjustmentDate(const QString& text);

enum class AdjustField { None, Month, Amount, Collected, Settled, Adjusted, Refunded, LateEntry, Nature, Item, Number, Book, ReceiptNo };

// A stored amount as the adjustment lists show it: its plain number (120.50 reads "120.5"),
// empty for Null, and a text the upgrade left in the column of numbers as it stands ("50元"),
// so that the clerk sees the value to correct.
QString AdjustmentAmountText(const QVariant& stored);

// "YYYYMM" of a "YYYY-MM-DD" date; empty for a shorter text.
QString MonthOfDate(const QString& date);

// The checks both adjustment screens make of the typed values before anything else, in
// this order: the month, the amount, each date of `dates`, a refund only of a collected
// receivable. On a refusal `message` names it and `focus` the box to go back to. The month
// is read by the one description of the stored forms ("２０２４０３", "2024-03" are 202403).
struct EditsCheck {
    QString message;
    AdjustField focus = AdjustField::None;
    Money amount;   // the typed amount, when accepted
    QString month;  // the typed month "YYYYMM", when accepted
};
EditsCheck CheckReceivableEdits(const QString& month, const QString& amount,
                                std::initializer_list<std::pair<const QString*, AdjustField>> dates,
                                const QString& collected, const QString& refunded);

// The receivable's number (应收帐编号), the receipt book (票据簿编号) and the receipt's number
// (票据号码) typed into the editors, brought to their forms by the one description of the
// stored forms before anything tests or stores them: full width as half width, blanks at the
// ends and invisible characters removed, a book as the registered book it denotes ("ｆｐ０１" is
// FP01 where FP01 alone is registered; one no register holds is taken cleaned, as the database
// takes such a write). A box that still holds the value stored (`stored`; none when adding)
// keeps it as it is. `message` names the first box whose text has no such form (a number with
// a blank inside, a book two registered books match), `focus` that box; empty boxes stay empty.
struct ReceiptTexts {
    QString number, book, receiptNo;
};
struct ReceiptEditsCheck {
    ReceiptTexts texts;
    QString message;
    AdjustField focus = AdjustField::None;
};
ReceiptEditsCheck CheckReceiptEdits(Db& db, const ReceiptTexts& typed, const ReceiptTexts& stored = {});

// A change of a receivable is refused when its month or its collection date, as typed or
// as stored (none when adding), lies in a closed period of the department (a stored row
// without a valid month lies in every one): the message and whether it was the month; an
// empty message when both are open.
struct ClosedChange {
    QString message;
    bool monthClosed = false;
};
ClosedChange ChangeInClosedPeriod(Db& db, const QString& deptCode, const QString& month, const std::optional<QString>& storedMonth,
                                  const QString& collected, const QString& storedCollected);

// What the editor panel holds. Empty texts are stored as Null.
struct ReceivableEdits {
    QString month, number, amount, collected, settled, adjusted, refunded, lateEntry, book, receiptNo;
    QString mark;        // ZJ_BZ
    QString natureCode;  // empty: no house nature chosen
    QString method;      // empty: no payment method chosen, the stored one stays
    bool printed = true; // false clears HBDJHM
};

struct SaveReceivableRequest {
    bool adding = false;
    qint64 householdId = 0;
    QString itemCode;          // the item list's own code; empty: no item chosen
    qint64 zjId = 0;           // changing: the receivable shown
    AdjustmentRow expected;    // changing: the row as the screen read it
    ReceivableEdits edits;
    QString userCode, deptCode;
    QString userName;          // written as 收款人 when a collection date is newly set
};

struct SaveReceivableResult {
    bool saved = false;
    bool silent = false;        // nothing to do (no household, no row)
    QString message, title;     // the refusal or error shown to the user
    AdjustField focus = AdjustField::None;
    bool closedPeriod = false;  // refused for a closed period: the screen leaves adding mode
    bool monthClosed = false;   // the month is closed: delete is refused too
    QString capitals;           // recomputed for the editor, also on a later refusal
    AdjustmentRow row;          // the row as stored
};

// Validates the editors in the screen's order, tests the closed periods against the
// stored and the new values, and writes the row in one transaction; a row changed by
// another workstation since it was read is refused.
SaveReceivableResult SaveAdjustmentReceivable(Db& db, const SaveReceivableRequest& request);

struct DeleteReceivableRequest {
    qint64 zjId = 0;
    AdjustmentRow expected;
    QString itemCode, deptCode;
};
struct DeleteReceivableResult {
    bool deleted = false;
    bool closedPeriod = false;
    QString message, title;
};
// Deletes the receivable after the closed-period and meter-sharing tests, releasing
// the meter readings made into it, in one transaction. A receivable on a receipt is
// refused (ReceivableOnReceiptText): the receipt is voided first.
QString ReceivableOnReceiptText(const AdjustmentRow& row);
DeleteReceivableResult DeleteAdjustmentReceivable(Db& db, const DeleteReceivableRequest& request);

// A ticked row of a batch change, with the values the screen shows for it.
struct BatchRow {
    qint64 zjId = 0;
    AdjustmentRow expected;
};
struct BatchResult {
    bool done = false;
    int stoppedAt = -1;  // index of the row that stopped the change, -1 when none did
    QString message, title;
    AdjustmentRow stoppedRow;
    QList<AdjustmentRow> rows;  // every row as stored afterwards, when done
    int skipped = 0;            // rows left as they were (message says how many)
};
// Sets (or with an empty date removes, with collector and method) the collection
// date of every row. All rows are tested first; a closed row stops the change with
// nothing written. Removing skips refunded rows and rows on a receipt, and the message
// of a run that is done then counts them.
BatchResult BatchSetCollectionDate(Db& db, const ledger::Actor& actor, const QString& officeCode,
                                   const QList<BatchRow>& rows, const QString& dateText);
// Sets the amount (and its capitals) of every row; a closed or collected row stops
// the change with nothing written. A text that is not a number, or has more than two
// decimals, is refused.
BatchResult BatchSetAmount(Db& db, const ledger::Actor& actor, const QString& officeCode, const QList<BatchRow>& rows,
                           const QString& amountText);

// The count and the amount total of ticked rows (empty amounts add nothing).
Money AdjustmentTotal(const QStringList& amounts);

// The payer tree of the adjustment screen: rooms with their households, building by building.
struct AdjustmentTreeRow {
    qint64 buildingId = 0, roomId = 0, householdId = 0;  // householdId 0: a room without one
    QString buildingText, roomText, householdText;
    QString natureText;  // the room's house nature: code, a blank and name; empty without one
};
// With movedOut false only current households ('新进户') and their rooms; with it, every room
// and every household, moved-out ones marked "已迁出". Latest move-in first within a room.
QList<AdjustmentTreeRow> LoadAdjustmentTree(Db& db, const QString& officeCode, bool movedOut);
