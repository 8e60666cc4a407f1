#pragma once
#include <QString>

class Db;

// A company's database as an older version of this program left it (for 18: WYZJ without the
// valid charge month, with its index, triggers and statistics; for 18 and 20: the guard of
// generated rows on the month as stored, the older index of payments without a receipt, no lists
// of the receipts that hold rows and of the rows none holds, nor their triggers; on PostgreSQL
// the texts in the server's collation). The schema version is set to `version`.
void MakeCompanyOlder(Db& db, int version);

// Turns a generated company (bench/company_generator.h) into the copy that an older version or
// another server's copying tool leaves: the layout of version 18 without any schema version of
// this program, the departments' register, closed periods (202312) and renovation fees the
// generated company lacks, and over rows picked by a hash of their key and the seed, every form of
// the description (common/stored_forms.h) that the program's bringing brings back, in every
// described table that holds rows: days as "YYYY/MM/DD", "YYYY.MM.DD" and "YYYYMMDD", with CR LF,
// a tab, U+00A0, U+200B or in full width, Null as '', ' ', U+3000, 'NULL' or '0000-00-00'; months
// as "YYYY-MM", "YYYY/M", padded or in full width; codes padded, in full width, with CR LF or
// U+200B, in another case or without their leading zero, and every register's own codes padded
// as a server of fixed-width columns pads them; receipts' books and numbers so; amounts with
// three or four places that round to the same fen (0 keeps its form) and on SQLite as text in
// full-width digits; voucher marks '' or blank. Nothing changes the money once brought: the copy
// opened states the own company's figures to the fen.
// The rows come in runs of 32 keys (another program writes in batches); about `perMille` of 1000
// of a column's runs take another form, and of those one in `moneyOneIn` a form whose bringing
// could move money (recorded row by row); a table without a key is padded whole. Set-based, one UPDATE per table in one transaction, the indexes of
// the tables written made again afterwards; then the statistics are taken.
struct CarriedOverForms {
    int seed = 1;
    int perMille = 300;
    int moneyOneIn = 32;
};
void WriteCarriedOverCompany(Db& db, const CarriedOverForms& forms = {});
// On such a copy (of the same seed and share), the bare UPDATEs that bring the same values
// back, one per table in one transaction, as a DBA who knows each row's form would write them.
// Returns their seconds.
double BringCarriedOverCompanyBare(Db& db, const CarriedOverForms& forms = {});
