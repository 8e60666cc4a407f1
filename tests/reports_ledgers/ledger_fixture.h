#pragma once
#include "support/db_fixture.h"

// A small estate for the property ledgers and the assessment statistics, with figures
// worked out by hand in the tests. Natures FWXZK 01 住宅, 02 商铺, 03 车库.
// Offices 01 and 02 are both named 东城管理处 (department D01); 03 西城管理处 is D02's.
//   长江路1号 (office 01):
//     101  100.25 m², nature now 02; history 2023-01-01 01, 2024-03-01 03, then on 2024-06-30
//          18:00 first 03 and then 02 (the later row holds); 张三 moved in 2023-02-01 (both dates)
//     102   50.5 m², no nature and no household: vacant
//     103   60 m², nature 01 (a change to 03 only from 2024-07-01); 李四 current without 进户日期
//     104   70 m², nature 01; 王五 moved in 2023-01-01 and out 2024-05-01
//   黄河路2号 (office 02):
//     201   80.125 m², nature 01; 赵六 moved in on 2024-06-30 at 10:00 (both the change and its 进户日期), recorded twice
//   珠江路3号 (office 03):
//     301   90 m², nature 01; 钱七 moved in 2020-01-01
// Charge items: 01 物业费 and 02 物业费 (one name, two codes), 03 水费.
struct LedgerEstate {
    qint64 b1 = 0, b2 = 0, b3 = 0;
    qint64 r101 = 0, r102 = 0, r103 = 0, r104 = 0, r201 = 0, r301 = 0;
    qint64 zhang = 0, li = 0, wang = 0, zhao = 0, qian = 0;
};
LedgerEstate BuildLedgerEstate(Db& db);

// A change of a room's household (业主信息变更).
void AddHouseholdChange(Db& db, qint64 room, const QString& kind, const QString& day, const QString& moveIn = {},
                        const QString& newName = {}, const QString& note = {});
// A row of a room's nature history (WYXZ_GG).
void AddNatureRow(Db& db, qint64 room, const QString& day, const QString& code);
