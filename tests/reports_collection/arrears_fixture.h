#pragma once
#include "support/db_fixture.h"

// A small estate around the cut-off day 2018-06-15 (month 201806), for checking the arrears,
// overpayment and collection statistics against sums worked out by hand.
//
// Office 01 东城管理处 (D01), building 长江路1号 (older address 长江路1号), room 101 (80 m²) with
// 张三 (新进户) and the moved-out 李四 (迁出), room 102 (60 m²) with 王五 (说明 empty).
// Office 02 北城管理处 (D02), building 黄河路2号, room 201 (90 m²) with 赵六. Items 01 物业费,
// 02 水费 (09 旧项目 ended); natures 01 住宅, 02 商铺.
// 张三 has two current standards of 物业费: his own 100 and his sub-tenant 501's 30.
//
// Receivables (item 01 unless said; "collected" is ZJ_SKRQ, "written off" ZJ_JZRQ and ZJ_TZRQ):
//   张三  r1  201512 100 open, parking space A-12       r2  201603 100 collected 2018-06-16
//         r3  201707 100 collected 2018-06-15 10:00       r4  201801 100 written off 2018-06-16
//         r5  201802 100 written off 2018-06-15           r6  201803 100 entered late 2018-06-15
//         r7  201804 100 entered late 2018-06-14          r8  201806  50 open
//         r9  201807 100 open                             r10 201808 100 collected 2018-06-01, receipt SJ01/00000010
//                                                             (issued and collected that day, office 01)
//         r11 201901 100 collected 2018-06-15             r12 201902 100 collected 2018-06-16
//         r13 202103 100 collected 2018-05-01, written off 2018-06-15
//         r14 202104 100 collected 2018-05-01, settled 2018-05-20, refunded 2018-06-10
//         r15 201805 100 collected 2018-05-02, written off 2018-05-03
//         r16 201805 水费 25 collected 2018-06-05         r17 201806 20 of sub-tenant 501, collected 2018-06-03
//   李四  r20 201705  80 open                             r21 201706 80 collected 2018-06-01, refunded 2018-06-30 15:00
//   王五  r30 201806 水费 40 open, nature 02              r31 201805 水费 30 collected 2018-05-10, refunded 2018-06-05
//         r32 201801 水费 -40 open (a correction), nature 02
//   赵六  r40 201901 60 collected 2018-06-01              r41 201902 -60 collected 2018-06-01
struct ArrearsEstate {
    qint64 zhang = 0, li = 0, wang = 0, zhao = 0;
    qint64 building = 0, northBuilding = 0;
    static constexpr qint64 kTenant = 501;
};
ArrearsEstate BuildArrearsEstate(Db& db);
