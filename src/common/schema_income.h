#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// Each collected receivable that records no net income is given it, as the program's
// collections record it (schema/fill_wyzj_income.sql); the rows whose office names no rate for
// their item are listed in tv_income_unrated, with the fill's time (NowText()). In the caller's
// transaction.
void FillCollectedIncome(Db& db);
// The same once, by the upgrade of a database older than version 22 and of one carried over
// from elsewhere (no schema version, `versionBefore` 0), after the areas' files.
void SchemaFillCollectedIncome(Db& db, int versionBefore, bool upgrade);

// A collected row given its net income whole (no tax): its office names no rate for its item.
struct UnratedIncome {
    qint64 id = 0;        // WYZJ.ZJ_ID
    QString office;       // the office whose rate was sought
    QString item;         // ZJ_LX
    QString collected;    // ZJ_SKRQ
    Money amount;         // ZJ_JE, recorded as its net income
    QString time;         // when the fill recorded it
};
// The rows of tv_income_unrated recorded at or after `since` ("YYYY-MM-DD HH:MM:SS"), by key.
QList<UnratedIncome> UnratedIncomeSince(Db& db, const QString& since);
// The words for them and a line each, for the start that upgraded; no lines: none.
struct UnratedIncomeNotice {
    QString text;
    QStringList lines;
};
UnratedIncomeNotice UnratedIncomeNamed(Db& db, const QString& since);
