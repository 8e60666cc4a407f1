#pragma once

class Db;

// Each collected receivable that records no net income is given it, as the program's
// collections record it (schema/fill_wyzj_income.sql); the rows whose office names no rate for
// their item are listed in tv_income_unrated. In the caller's transaction.
void FillCollectedIncome(Db& db);
// The same once, by the upgrade of a database older than version 22, after the areas' files.
void SchemaFillCollectedIncome(Db& db, int versionBefore);
