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

// The offices of a department, in text order of their codes.
QList<OfficeEntry> LoadDepartmentOffices(Db& db, const QString& deptCode);

struct DifferenceTreeHousehold {
    qint64 householdId = 0;
    QString text;  // 室 + " " + 姓名, or 室 alone
};
struct DifferenceTreeBuilding {
    qint64 buildingId = 0;
    QString text;  // the building's address
    QList<DifferenceTreeHousehold> households;
};
// The office's buildings that have current households, with those households, in
// natural order of the address parts and the rooms; one entry per building.
QList<DifferenceTreeBuilding> LoadDifferenceTree(Db& db, const QString& officeCode);

struct DifferenceSearch {
    QString itemCode;
    QString firstMonth, lastMonth;  // YYYYMM; a first month after the last finds nothing
    QList<qint64> householdIds;     // in the order they are searched
};

struct DifferenceRow {
    QString addressAndName;  // address + 室 + "室" + "/" + 姓名
    QString month;
    Money standard;    // the standard in force
    Money raised;      // the sum raised
    Money difference;  // standard - raised, rounded once to the fen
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
// is not 0 and differs from the sum raised by at least one fen.
DifferenceResult FindDifferences(Db& db, const DifferenceSearch& search,
                                 const std::function<void(int done, int total)>& progress = {});

// Writes one difference receivable per listed row, in one transaction. Each row's
// difference is worked out again against what is raised now, so a second run, or a run
// of another workstation, writes only what is still missing; below one fen nothing is
// written. Rows of months before the current month are dated today (ZJ_BDRQ), and that
// date must lie after the department's closed date; no row goes into a month the office
// has closed (ledger::LedgerError, nothing written). Returns the indexes of the rows written.
QList<int> GenerateDifferences(Db& db, const ledger::Actor& actor, const DifferenceResult& list);
