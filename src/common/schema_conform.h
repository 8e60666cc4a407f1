#pragma once
#include <QString>
#include <QStringList>

class Db;

// The program's one form of the values its rules read (dates, blanks, codes, books, numbers,
// amounts; each column's form is in common/stored_forms.h), brought about by an upgrade and by
// the first opening of a database copied from elsewhere, and kept by the database's triggers.

// The outcome of a value brought to form, in tv_conform_log and the record of the run.
inline const QString kConformDone = QStringLiteral("已整理");

// What one bringing to form did: each change and each value left as it stood is a row of
// tv_conform_log with this run's time.

struct ConformRun {
    QString time;  // NowText() of the run
    int changed = 0;
    int left = 0;
};

// Brings the stored values to form, in the caller's transaction, before the other steps of the
// upgrade read them. A value that cannot be brought (a date of no known form, a code that two
// registered codes match, a receipt's book and number that would become another's) is left and
// recorded as left; an amount of a closed period is brought to the fen like any other and its
// rule says that the period's total moved.
ConformRun ConformStoredValues(Db& db);
// The triggers that bring a later write to form, or refuse it in words (made again with every
// build of the schema, once its tables stand). SQLite's bring the forms that cost little and
// refuse the rest (full-width characters, dates of other shapes).
void ConformKeepForm(Db& db);
