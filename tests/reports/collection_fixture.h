#pragma once
#include "reports/frame/report_frame.h"
#include "support/db_fixture.h"

// A small estate with a month of collections, for checking every collection report against
// sums worked out by hand. Offices 01 东城 and 02 北城 belong to department D01, 03 西城 to D02.
// January 2024, department D01 (amounts, tax):
//   SJ01/00000001  office 01, issued and collected 2024-01-10, 现金, 张明: 物业费 100 (6), 水费 50 (no tax)
//   SJ01/00000002  office 02, issued 2024-01-31, collected 2024-01-31 18:30, 银行卡, 李丽: 物业费 200 (0)
//   SJ01/00000003  office 01, pre-issued 2024-01-15 by 张明, not collected: 物业费 300 (18)
//   SJ01/00000004  office 01, issued 2023-12-20, collected 2024-01-05, 现金, 张明: 物业费 120 (7), for
//                  household 李四's 202311
//   SJ01/00000008  no office, collected 2024-01-20, 现金, 张明: 水费 30 (0)
//   SJ01/00000005  voided and SJ01/00000006 refunded (物业费 999 each); SJ09/00000007 of D02: 物业费 70
// Payments without receipt of office 01 (现金, 张明, collected 2024-01-12):
//   张三 物业费 202401-202403, 100 each, income 94.34 each; 李四 物业费 202406 (in advance) 80, no income;
//   the parking registration of 周杰 停车费 202401 150, income 150 (collected 2024-01-15)
// Other rows: 张三 水费 202312 40 collected 2023-12-28 and refunded 2024-01-20; 张三 an ended item 09
// 25 collected 2024-01-18 without receipt; 李四 物业费 202402 collected 2024-02-01 00:00:00; 王五
// (office 02) opening balance of 物业费 collected 2024-01-09, 60.
struct CollectionEstate {
    qint64 zhang = 0, li = 0, wang = 0, zhao = 0;  // households: 01 room 101, 01 room 102, 02, 03
};
CollectionEstate BuildCollectionEstate(Db& db);

// The receipt of a line with a tax left Null.
void SetLineTaxNull(Db& db, const QString& book, const QString& number, const QString& itemCode);

// The fixture's January 2024 as a run of the user of D01: the offices, the items 01 to 03,
// every payment method, the counting option.
template <class Run>
Run JanuaryRun(QList<ReportCode> offices, int option = 0) {
    Run run;
    run.offices = std::move(offices);
    run.items = ReportFilter::Of({"01", "02", "03"});
    run.dates = {QDate(2024, 1, 1), QDate(2024, 1, 31)};
    run.option = option;
    run.deptCode = "D01";
    return run;
}
