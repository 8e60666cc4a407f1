#pragma once
#include "ledger/movein.h"
#include "receivables/movein_lists.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// The move-in charges of one household: its receivables of "进户收费" items, as the rows
// of the move-in screen, a list expanded into new rows, and the save.

// One row of the screen's grid: columns 1 .. 8 as shown and the key.
struct MoveInChargeRow {
    qint64 zjId = 0;  // 0: not saved yet
    QString item{};   // column 1: code, a blank, name
    QString quantity{}, unitPrice{}, amount{};  // columns 2 .. 4 as shown or typed
    QString subjectName{}, subjectCode{};       // columns 5, 6
    QString receiptType{};                      // column 7
    QString receiptNo{};                        // column 8
    bool open = true;  // an open receivable (ledger/states.h), or a row not saved yet: else read-only
    std::optional<ledger::MoveInCharge> asRead{};  // a saved row as read
};

// The household's move-in receivables in item order (an item without finance subject
// is not shown).
QList<MoveInChargeRow> LoadMoveInCharges(Db& db, qint64 zhId);

// Column 4 worked out from columns 2 and 3: price x quantity, rounded to fen ("0.00").
QString MoveInProductText(const QString& quantity, const QString& unitPrice);
// The total of column 4 over the rows, "0.00".
QString MoveInTotalText(const QList<MoveInChargeRow>& rows);

// A list's items as new rows, priced by their rule with the household's building area.
// Items whose charge item `present` already holds are left out (returned in `skipped`),
// so that choosing a list again adds nothing twice.
struct ExpandedMoveInList {
    QList<MoveInChargeRow> rows;
    QStringList skipped;  // the left-out items' texts
};
ExpandedMoveInList ExpandMoveInList(const QList<MoveInListItem>& items, const QString& areaText,
                                    const QStringList& presentItemCodes);
// The item code of a column-1 text: the text before its first blank.
QString MoveInItemCode(const QString& itemText);

// The first row (1-based) the save refuses and why, before anything is written: an item
// that is not a move-in item, a quantity or unit price that is no number, an amount that
// is missing, no amount or has more than two decimals.
struct MoveInRowProblem {
    int row = 0;
    int col = 0;
    QString message;
};
std::optional<MoveInRowProblem> CheckMoveInRows(const QList<MoveInChargeRow>& rows,
                                                const QList<MoveInItemChoice>& items);

// Saves the rows in one transaction through the ledger: a row without key is raised as an
// open receivable of the month of today, a saved row is rewritten where it is still open
// and as read; rows no longer open (collected, on a receipt, settled) are passed over. The
// office's closed months are tested.
// On success the rows get their keys and what is now stored. A LedgerError (another
// workstation changed, collected or deleted a row) undoes the whole save.
void SaveMoveInCharges(Db& db, const ledger::Actor& actor, const QString& office, qint64 zhId,
                       QList<MoveInChargeRow>& rows);
// Deletes one saved row that is still open and as read.
void DeleteMoveInCharge(Db& db, const ledger::Actor& actor, const QString& office, const MoveInChargeRow& row);
