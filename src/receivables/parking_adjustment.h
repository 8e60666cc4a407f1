#pragma once
#include "ledger/ledger.h"
#include "receivables/adjustment.h"
#include <QList>
#include <QString>

class Db;

// Correction of parking receivables (WYZJ rows of parking charge items) of one payer:
// a household, a registration without household, or an owned space.

struct ParkingRow {
    qint64 zjId = 0;
    QString month, number, amount, collected, capitals, method, natureName, mark;
    QString settled, adjusted, refunded, lateEntry, issued, book, receiptNo;
    QString remark;  // the list's 备注 column: the parking description, or the stored 备注 after a save
    QString natureCode;
};

// The household's receivables of the item, month ascending, latest collection first;
// `remark` is the parking description of each row's registration.
QList<ParkingRow> ListParkingByHousehold(Db& db, qint64 householdId, const QString& itemCode);
// The receivables of a registration (registration true) or an owned space, by month.
QList<ParkingRow> ListParkingByPayer(Db& db, qint64 payerId, bool registration, const QString& itemCode);
// One receivable with its stored 备注; found is false when it is gone.
ParkingRow ReadParkingReceivable(Db& db, qint64 zjId, bool* found);

// Who a new receivable is for: a household's registration, a registration alone, or an owned space.
struct ParkingPayer {
    qint64 householdId = 0, registrationId = 0, spaceId = 0;
    bool valid() const { return registrationId != 0 || spaceId != 0; }
};

struct ParkingEdits {
    QString month, number, amount, collected, settled, adjusted, refunded, lateEntry, issued;
    QString book, receiptNo, mark, method, remark;
};

struct ParkingSaveRequest {
    bool adding = false;
    ParkingPayer payer;
    QString itemCode;
    qint64 zjId = 0;
    ParkingRow expected;  // changing: the row as the screen read it
    ParkingEdits edits;
    QString userCode, userName, deptCode;
};

struct ParkingSaveResult {
    bool saved = false;
    bool silent = false;
    QString message, title;
    AdjustField focus = AdjustField::None;
    bool closedPeriod = false;
    QString capitals;  // recomputed once the editors passed the checks
    ParkingRow row;    // as stored, with its stored 备注
};

// Validates the editors, tests the closed periods against the stored and new values and
// writes the row in one transaction; the stored 房屋性质 and 备注 stay on a change.
ParkingSaveResult SaveParkingReceivable(Db& db, const ParkingSaveRequest& request);

struct ParkingDeleteResult {
    bool deleted = false;
    bool closedPeriod = false;
    QString message, title;
};
// Deletes an uncollected receivable without receipt of an open period, as the screen read it.
ParkingDeleteResult DeleteParkingReceivable(Db& db, const ledger::Actor& actor, const ParkingRow& expected);

struct ParkingBatchRow {
    qint64 zjId = 0;
    ParkingRow expected;
};
// Sets (or with an empty text removes, with collector and method) the collection date of
// every row without a receipt book number. All rows are tested first; a closed or changed
// row stops the change with nothing written. `changed` lists the rows written.
BatchResult BatchSetParkingCollectionDate(Db& db, const ledger::Actor& actor, const QString& officeCode, const QList<ParkingBatchRow>& rows,
                                          const QString& dateText, QList<qint64>* changed = nullptr);

// The payer trees.
struct ParkingHouseholdNode {
    qint64 buildingId = 0, roomId = 0, registrationId = 0, householdId = 0;
    QString buildingText, roomText, text;
};
QList<ParkingHouseholdNode> LoadParkingHouseholdTree(Db& db, const QString& officeCode, bool movedOut);

struct ParkingGarageNode {
    QString garageCode, garageText;
    QList<std::pair<qint64, QString>> registrations;  // 登记ID and text
    QList<std::pair<qint64, QString>> spaces;         // 车位产权.ID and text
};
QList<ParkingGarageNode> LoadParkingGarageTree(Db& db, const QString& officeCode);
