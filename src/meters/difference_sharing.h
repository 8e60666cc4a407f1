#pragma once
#include "meters/reading_calc.h"
#include <QList>
#include <QString>
#include <QStringList>

class Db;
namespace ledger {
struct Actor;
}

// The master-meter difference sharing: the loss between a master meter's consumption of a
// month and its sub-meters' (差额) shared over the sub-meters' households (差额分摊), then
// added to their receivables. A master meter is a meter at the top of its tree in the
// register (类型 1); a meter's consumption is (present − previous normal-time reading) ×
// the reading's multiplier.

struct DifferenceScope {
    QString office, type, month;
};

struct MasterReading {
    QString number;       // 表具编号
    QString use;          // the month's consumption
    bool billed = false;  // the shares were billed (单据生成)
    qint64 readingId = 0;
};
// The month's readings of master meters whose consumption is not 0, by number.
QList<MasterReading> LoadMasterReadings(Db& db, const DifferenceScope& s);

// One sub-meter row of the sharing.
struct SubMeterShare {
    QString meter;          // 表具编号
    QString use;            // consumption of the month
    QString share;          // 分摊数, three decimals
    QString price;          // the reading's unit price, four decimals
    QString amount;         // 金额, at the precision
    bool billed = false;    // 单据生成
    qint64 householdId = 0; // 0: the reading has none
    qint64 shareId = 0;     // 差额分摊.ID; 0 while unsaved
};
struct SubMeterList {
    bool saved = false;  // the rows are the saved shares
    QList<SubMeterShare> rows;
};
// The saved shares of the master meter, or else its sub-meters' household readings of
// the month with a consumption, through their links in force that month; by meter number.
SubMeterList LoadSubMeters(Db& db, const DifferenceScope& s, const QString& master);

// The sub-meters' total consumption and the difference to the master's.
struct DifferenceTotals {
    QString subTotal, difference, coefficient, shareTotal;
};
DifferenceTotals TotalsOf(const QString& masterUse, const QList<SubMeterShare>& rows);

// Shares the difference: the coefficient shown (difference ÷ the sub-meters' total, or ÷
// their number when `equal`) at three decimals; the shares, at three decimals, are the
// difference in proportion to the consumptions (or equally), adding up to it (the largest
// remainders take what rounding leaves); each amount = share × unit price rounded once to
// `decimals`. The message when nothing can be shared ("<master> 没有分表抄见数，不能分摊").
QString ShareDifference(const QString& master, QList<SubMeterShare>& rows, DifferenceTotals& totals, bool equal,
                        int decimals);

// Saves the shares (rows with a consumption) and marks the master reading shared, in one
// transaction; refused when the master was shared meanwhile. New IDs go into the rows.
QString SaveShares(Db& db, const DifferenceScope& s, const QString& master, qint64 masterReadingId,
                   QList<SubMeterShare>& rows);
// Takes the saved shares back and clears the mark; refused when any share was billed.
QString UndoShares(Db& db, const DifferenceScope& s, const QString& master, qint64 masterReadingId);

// Adds each saved, unbilled share's amount to the household's open receivable of the link's
// item and month (a new one when the household's receivable of the month is collected),
// and its surcharge (amount × the link's rate, at `decimals`) to the surcharge receivable;
// one transaction. Refused whole (with the message) when a household has no receivable of
// the month yet. Shares without a household or link are left unbilled and named; the
// master reading is marked billed only when every share is billed.
struct ShareBilling {
    QString problem;
    QList<int> billed;       // rows (from 0) billed now, or found billed by another workstation
    QStringList unbilled;    // meters whose share could not be billed
    bool masterBilled = false;
};
ShareBilling BillShares(Db& db, const ledger::Actor& actor, const DifferenceScope& s, qint64 masterReadingId,
                        QList<SubMeterShare>& rows, int decimals);
inline const QString kShareReceivableMissingText =
    QStringLiteral("发现还有客户未生成本月对应项目的应收帐，请先在抄见数输入里生成单据");
