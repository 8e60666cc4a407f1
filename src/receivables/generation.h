#pragma once
#include "ledger/ledger.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// Monthly generation of receivables: one open WYZJ row per payer, charge item and
// month of a range, its amount the payer's current actual standard (WYDJ.JE).
// A month that already holds a row of the household for the item is left as it is,
// so a rerun writes only what is still missing (and counts what it skipped). The whole
// run is one transaction; the ledger locks the payers, so two workstations (or another
// generator) that raise the same months at once never write a month twice.

struct GenerationProgress {
    int payersDone = 0;
    int payersTotal = 0;
    int rowsWritten = 0;
};

struct GenerationRequest {
    QString officeCode;             // the office whose buildings hold the payers
    QString fromMonth, toMonth;     // "YYYYMM", both included
    QStringList itemCodes;          // SETUPSFXM.DH
    QStringList natureCodes;        // FWXZK.FWXZ_DH of the rooms
    QList<qint64> payers;           // 业主表.ZH_ID, or 租赁户表.租赁ID in tenant mode
    bool tenants = false;
    QString userCode;               // written into 收款人ID
    QDate today;                    // invalid: the clock's today
    int chunkPayers = 500;          // payers per statement between progress reports (fewer
                                    // where the range holds many months and items)
    // Called after each chunk (inside the transaction); the screen repaints here.
    std::function<void(const GenerationProgress&)> progress;
};

enum class GenerationRefusal { None, InvalidMonths, ClosedPeriod, NoItems, NoNatures, NoPayers };

struct GenerationResult {
    GenerationRefusal refusal = GenerationRefusal::None;
    int rowsWritten = 0;
    int rowsSkipped = 0;  // rows of the range present already (raised before, or by another workstation)
    // The payers' rows of the items whose month the upgrade left in no known form: no month to
    // the guard of one row a month, so a month raised now may be one of them (ledger/left_values.h).
    QList<ledger::RefusedRow> leftMonths;
};
// The words that name them for the clerk; empty for none.
QString LeftMonthsText(const QList<ledger::RefusedRow>& leftMonths);

// The checks of a run, in the order the screen reports them: the months (both valid,
// the first not after the last), a closed period of the office for any month of the
// range, then the items, the natures and the payers.
GenerationRefusal CheckGeneration(Db& db, const GenerationRequest& request);

// Checks, then writes the missing receivables in one transaction. Throws DbError
// (nothing written) when the database fails.
GenerationResult GenerateReceivables(Db& db, const GenerationRequest& request);

// The months from `from` to `to`, both included; empty when either is invalid or
// `from` lies after `to`.
QStringList MonthRange(const QString& from, const QString& to);

// "?, ?, ?" for an IN list of n values (at least one place).
QString InPlaces(int n);
// Inserts `count` rows into a table (its name and columns as in "t (a, b)"): on PostgreSQL a
// few hundred to a statement, on SQLite one prepared row run per row; `fill(i, values)`
// appends the `columns` values of row i.
void InsertRowsInBatches(Db& db, const QString& tableAndColumns, int columns, int count,
                         const std::function<void(int, QVariantList&)>& fill);
