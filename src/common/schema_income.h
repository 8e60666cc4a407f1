#pragma once

class Db;

// The upgrade of a database older than version 22: each collected receivable that records no
// net income is given it once (schema/fill_wyzj_income.sql), and the rows whose office names
// no rate for their item are listed in tv_income_unrated. Runs in the upgrade's transaction,
// after the areas' files.
void SchemaFillCollectedIncome(Db& db, int versionBefore);
