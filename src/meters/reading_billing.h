#pragma once
#include "meters/readings.h"
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class Db;
namespace ledger {
struct Actor;
}

// The receivables from a month's household readings: one receivable per billed
// reading (its stored amount), and each reading's surcharge added to the household's
// open receivable of the surcharge item and month (or a new one). One transaction.

// "账期【month】已经封帐,不能再生成该月份的单据!"
QString ReadingMonthClosedText(const QString& month);

struct ReadingBilling {
    QString problem;        // refused before anything was written
    QList<int> billed;      // rows (from 0) billed now; their cells show "是" and the receivable
    QList<int> billedElsewhere;  // rows another workstation billed first: they show "是" too
};

// A household reading below the meter's last one (a meter that rolled over, or a slip): its
// consumption and amount come out negative, so it is billed only once the clerk confirms it.
struct ReadingBelowLast {
    int row = 0;  // from 0
    QString meter, caption, previous, present;
    // "第3行【M1】平时抄见数：上次100，本次50"
    QString text() const;
};
// The rows still to bill (not "是", with a link) whose present normal or valley reading is
// below the previous one.
QList<ReadingBelowLast> ReadingsBelowLast(const QList<ReadingRow>& rows);
// The clerk's question before such rows are billed, naming each meter and both readings.
QString ReadingsBelowLastQuestion(const QList<ReadingBelowLast>& below);

// Bills the rows of the household grid loaded for `loaded` (its month, not the month box
// as it may read now). Rows showing "是", rows without a link and rows whose amount is 0
// are passed over. A row to bill whose reading is not saved, or changed since its save
// (`changedRows`, from 0), refuses the run with nothing written. A reading is claimed
// with a conditional update first, so a reading another workstation billed is passed
// over, and a month is never billed twice. A row below its last reading (ReadingsBelowLast)
// refuses the run unless it is among `confirmedBelowLast` (from 0). The bill is made from the
// stored reading, read in the run's transaction after its claim: a stored reading below the
// last one that no clerk confirmed (the confirmation is stored with the reading, and a save
// of the reading clears it), or one whose readings or amount differ from the row's (another
// workstation saved it since), refuses the run whole in words, the former naming the meter and
// both readings, the latter ending in "请重新显示". `progress` is told the row (from 0) done.
ReadingBilling BillReadings(Db& db, const ledger::Actor& actor, const ReadingSelection& loaded,
                            QList<ReadingRow>& rows, const QSet<int>& changedRows,
                            const std::function<void(int)>& progress = {}, const QSet<int>& confirmedBelowLast = {});
