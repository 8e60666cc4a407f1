#pragma once
#include "ledger/ledger.h"
#include "common/money.h"
#include "common/offices.h"
#include <QList>
#include <QString>
#include <functional>

class Db;

// Difference receivables: months in which the receivables raised for a household and an
// item add up to something other than the standard in force, and the rows that close
// the gap (marked "差额").

inline const QString kDifferenceMark = QStringLiteral("差额");

struct DifferenceTreeHousehold {
    qint64 householdId = 0;
    QString text;  // 室 (with roomWord: 室 + 字) + " " + 姓名, or the room alone
};
struct DifferenceTreeBuilding {
    qint64 buildingId = 0;
    QString text;  // the building's address
    QList<DifferenceTreeHousehold> households;
};
// The office's buildings that have current households, with those households, in
// natural order of the address parts and the rooms; one entry per building. With
// `roomWord` a room is shown with its own word (字) after its number.
QList<DifferenceTreeBuilding> LoadDifferenceTree(Db& db, const QString& officeCode, bool roomWord = false);

struct DifferenceSearch {
    QString itemCode;
    QString firstMonth, lastMonth;  // YYYYMM; a first month after the last finds nothing
    QList<qint64> householdIds;     // in the order they are searched
    bool roomWord = false;          // the address ends in the room's own word (字), not "室"
};

struct DifferenceRow {
    QString addressAndName;  // address + 室 + "室" (or the room's 字) + "/" + 姓名
    QString month;
    Money standard;    // the standard in force, rounded to the fen
    Money raised;      // the sum raised, rounded to the fen
    Money difference;  // standard - raised, as shown
    qint64 householdId = 0;
    QString natureCode;  // the room's 房屋性质; empty when it has none
};

// What a search listed, with the item and months it searched: the generation uses them.
struct DifferenceResult {
    QString itemCode, firstMonth, lastMonth;
    QList<DifferenceRow> rows;
    QString officeCode;  // the office searched (set by the screen): its closed months are kept
};

// For each household and month that holds receivables of the item: the standard in force
// is the amount of the household's latest standard of the item (current, history or a
// sub-tenant's) that began in or before the month; the month is listed when that standard
// is not 0 and, both rounded to the fen, it differs from the sum raised.
DifferenceResult FindDifferences(Db& db, const DifferenceSearch& search,
                                 const std::function<void(int done, int total)>& progress = {});

// Writes one difference receivable per listed row, in one transaction. Each row's
// difference is worked out again against what is raised now, so a second run, or a run
// of another workstation, writes only what is still missing; below one fen nothing is
// written (the rounded standard less the rounded sum). Rows of months before the current month are dated today (ZJ_BDRQ), and that
// date must lie after the department's closed date; no row goes into a month the office
// has closed (ledger::LedgerError, nothing written). Returns the indexes of the rows written.
QList<int> GenerateDifferences(Db& db, const ledger::Actor& actor, const DifferenceResult& list);
