#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include "receivables/completeness.h"
#include <QList>
#include <QString>
#include <functional>

class Db;

struct MissingGenerationResult {
    int written = 0;  // rows inserted
    int present = 0;  // listed household-months that meanwhile hold a receivable
};

// Writes one open receivable per listed household-month that still has none of the
// list's item, with its receivable number; all in one transaction (the ledger's guard of
// one row per household, item and month). With `markLateEntries`, rows of months before
// the current month are dated today in ZJ_BDRQ. A month closed for the list's office refuses the
// whole run (ledger::LedgerError). `progress` is told each list row done.
MissingGenerationResult GenerateMissingReceivables(Db& db, const ledger::Actor& actor, const CompletenessResult& list,
                                                   bool markLateEntries,
                                                   const std::function<void(int done)>& progress = {});

// The name of the error file of the generation, in the program's folder.
inline const QString kCompletenessErrorFile = QStringLiteral("Command1_Click出错信息.txt");
// Writes the error file (UTF-8, CRLF lines, replacing an earlier one) and returns its path;
// an empty path when it could not be written.
QString WriteCompletenessErrorFile(const QString& caption, const QString& errorText);
