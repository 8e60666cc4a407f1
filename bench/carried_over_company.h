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
// this program, and over rows picked by a hash of their key and the seed, every other form of a
// value the program reads:
//  - receivables (WYZJ): collection and entry dates as "YYYY/MM/DD" or "YYYY-M-D"; '' or a
//    blank where the program writes Null (the collection, refund, settlement and adjustment
//    dates, the receipt's book and number of an uncollected row); the book in lower case or
//    padded with blanks, the number padded; the office in lower case, padded or full-width; the
//    item code padded ('01 ') or full-width ('０１'); the month with a blank before or after
//    it; amount and income with three or four places that round to the same fen (20.01 as
//    20.005, 20.0149, 20.0059 or 20.014; a negative amount the mirror); the receivable
//    number and the transfer voucher's number '' or blank;
//  - receipts (票据): collection and issue dates in both other forms, voiding, refund and
//    exchange dates '' or blank, the book in lower case or padded, the number padded, the
//    office and the issuing department in lower case, padded or full-width; the exchange's
//    books and numbers and the four voucher marks '' or blank (the departments' register,
//    职能部门new, gets the offices' departments where it lacks them);
//  - receipt lines (票据开票数据): the book and number as the receipts', the item code padded or
//    full-width, the amount with three or four places;
//  - standards (WYDJ): the item code padded or full-width.
// Each column picks its rows with a hash of its own, so that the forms mix over the rows: a
// row's book may differ from its receipt's. About `perMille` of 1000 rows of a column get
// another form. Set-based, in one transaction, the indexes of the tables written made again
// afterwards; then the statistics are taken.
struct CarriedOverForms {
    int seed = 1;
    int perMille = 300;
};
void WriteCarriedOverCompany(Db& db, const CarriedOverForms& forms = {});
