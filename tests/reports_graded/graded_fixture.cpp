/*
 * Builds the small estate and ledger on which the graded report tests check their hand-worked
 * figures. Each SetUp runs its base first: the estate fixture adds offices, natures, items and two
 * buildings, then the graded fixture adds standards, seven households and thirteen receivables.
 * The helpers household and receivable fill in defaults, and l1 and l2 must be set before the
 * first household is made. The expected rows at the end follow from these amounts, so a changed
 * amount, month or standard means working them out again.
 */
#include "graded_fixture.h"

void ReportEstateTest::SetUp() {
    DbTest::SetUp();
    MakeOffice(db(), {.code = "01", .name = "东城管理处"});
    // Office 02 differs from 01 in both department and commercial value, so the form's estate list
    // is expected to hold office 01 alone.
    MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02", .commercial = 2});
    db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
    // 02 has no end date, 03 has a past one and 09 is of another 收费类别, so the form is expected to
    // offer just 01 and 02.
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('02', '水费', '日常收费', NULL), "
              "('01', '物业管理费', '日常收费', NULL), ('03', '电费', '日常收费', '2023-12-31'), ('09', '保洁费', '分等收费', NULL)");
    l1 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "10", .numberWord = "号"});
    l2 = MakeBuilding(db(), {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号"});
}

qint64 ReportEstateTest::household(const QString& room, const QString& note, bool west) {
    return MakeHousehold(db(), {.room = MakeRoom(db(), {.building = west ? l2 : l1, .room = room}), .note = note});
}

// Takes the spec by value, so filling in the nature changes the copy and not the caller's.
qint64 ReportEstateTest::receivable(ReceivableSpec s) {
    if (s.nature.isEmpty()) s.nature = "01";
    return MakeReceivable(db(), s);
}

void GradedReportTest::SetUp() {
    ReportEstateTest::SetUp();
    // Row g's month as another program stored it before the database kept its form.
    DropConformTriggers(db());
    // 22 ends in the month 23 begins, so G1's shares add up to 100 % on both sides: 60 + 40 of 22
    // up to 202402, 60 + 40 of 23 from 202403. NULL and 0 in 取消年月 both stand for no end.
    db().exec("INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 金额, 比例, 执行年月, 取消年月) VALUES "
              "('G1', '21', '服务费', 1.2, 60, 202301, NULL), ('G1', '22', '能耗费', 0.8, 40, 202301, 202403), "
              "('G1', '23', '绿化费', 0.8, 40, 202403, NULL), ('G2', '21', '服务费', 2, 100, 202401, 0)");
    h1 = household("101");
    h2 = household("102");
    // Moving out does not take a household off the report: h's 40.00 is part of the total's 旧欠应收
    // of 120.00.
    h3 = household("103", "迁出");
    h4 = household("104");
    h5 = household("105");
    h6 = household("106");
    h7 = household("201", "新进户", true);
    MakeStandard(db(), {.household = h1, .date = "2023-01-01", .grade = "G1"});
    MakeStandard(db(), {.household = h2, .date = "2024-01-01", .grade = "G2"});
    MakeStandard(db(), {.household = h3, .date = "2024-01-01", .grade = "G2"});
    MakeStandard(db(), {.household = h4, .date = "2024-05-01", .grade = "G1"});
    // The grade stands on the history row and the current row below has none, so j's 500.00 must
    // stay out of the total.
    MakeStandard(db(), {.household = h5, .date = "2023-01-01", .history = 1, .grade = "G2"});
    MakeStandard(db(), {.household = h5, .date = "2024-01-01"});
    MakeStandard(db(), {.household = h6, .date = "2024-01-01", .grade = "G2"});
    // A second current row for h6, differing in ZL_ID. k must still count once, as 60.00 in 当月应收,
    // where a plain join over both rows would give 120.00.
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, Histroy, 分等标准, ZL_ID) VALUES (?, '01', '2024-01-01', 0, 'G2', 5)", {h6});
    MakeStandard(db(), {.household = h7, .date = "2024-01-01", .grade = "G2"});
    // Item 02 is no graded item of office 01.
    MakeStandard(db(), {.household = h1, .item = "02", .date = "2023-01-01"});

    using S = ReceivableSpec;
    receivable({.household = h1, .month = "202403", .amount = Money::Yuan(100)});  // a
    receivable({.household = h1, .month = "202402", .amount = Money::Yuan(100), .state = S::Collected,
                .collectedOn = "2024-03-10"});                                     // b
    receivable({.household = h1, .month = "202312", .amount = Money::Yuan(80)});   // c
    // d joins only when nature 02 is chosen too: 60 % of 50.00 then lifts row 21 from 320.00 to
    // 350.00.
    receivable({.household = h1, .month = "202403", .amount = Money::Yuan(50), .nature = "02"});  // d: another nature
    // Collected in February for March, so the 200.00 counts under 预收转入 and not under 收当月.
    receivable({.household = h2, .month = "202403", .amount = Money::Yuan(200), .state = S::Collected,
                .collectedOn = "2024-02-20"});                                     // e: paid in advance
    receivable({.household = h2, .month = "202405", .amount = Money::Yuan(70), .state = S::Collected,
                .collectedOn = "2024-03-05"});                                     // f: an advance
    receivable({.household = h2, .month = "abc", .amount = Money::Yuan(10)});      // g: no charge month
    receivable({.household = h3, .month = "202301", .amount = Money::Yuan(40)});   // h: before G2
    receivable({.household = h4, .month = "202403", .amount = Money::Yuan(300)});  // i: G1 from May
    receivable({.household = h5, .month = "202403", .amount = Money::Yuan(500)});  // j: no current graded row
    receivable({.household = h6, .month = "202403", .amount = Money::Yuan(60)});   // k: two current rows
    receivable({.household = h7, .month = "202403", .amount = Money::Yuan(999)});  // office 02
    receivable({.household = h1, .item = "02", .month = "202403", .amount = Money::Yuan(33)});  // another item
}

GradedRun GradedReportTest::run(const QStringList& natures) const {
    return {{"01", "东城管理处"}, {"01", "物业管理费"}, "202403", natures};
}

// Leaves out the number and name in columns 0 and 1 and the key column at the end, which gives 26
// texts, as many as each expected list holds.
QStringList GradedCells(const GradedReport& r, int row) {
    QStringList out;
    for (int c = 2; c < kGradedKeyCol; ++c) out << r.gridText(row, c);
    return out;
}

QStringList TextList(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

// 21: h1's a, b, c at 60 %, h2's e and f and h6's k whole; h3's h is before G2 began.
const std::initializer_list<const char*> kGraded21 = {
    "320.00", "0.00", "380.00", "48.00", "428.00", "0.00", "60.00", "0.00", "70.00", "130.00", "200.00", "70.00", "260.00",
    "0.00", "0.00", "62.50%", "68.42%", "0.00%", "60.75%", "120.00", "48.00", "168.00", "330.00", "0.00", "60.00", "120.00"};
// 22: h1's b and c at 40 % (a's month is its end).
const std::initializer_list<const char*> kGraded22 = {
    "0.00", "0.00", "40.00", "32.00", "72.00", "0.00", "40.00", "0.00", "0.00", "40.00", "0.00", "0.00", "40.00",
    "0.00", "0.00", "—", "100.00%", "0.00%", "55.56%", "0.00", "32.00", "32.00", "40.00", "0.00", "40.00", "0.00"};
// 23: h1's a at 40 %, and the remainder of every column (h's 40.00 of 旧欠应收); its rates
// follow the balanced amounts (旧欠 0.00% where the statistic left "—").
const std::initializer_list<const char*> kGraded23 = {
    "40.00", "0.00", "40.00", "40.00", "80.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
    "0.00", "0.00", "0.00%", "0.00%", "0.00%", "0.00%", "40.00", "40.00", "80.00", "0.00", "0.00", "0.00", "40.00"};
// 当月应收 360.00 is a 100 + e 200 + k 60, and 旧欠应收 120.00 is c 80 + h 40. The rates come from the
// total's own amounts: 200 / 360 gives 55.56% and 300 / 580 gives 51.72%.
const std::initializer_list<const char*> kGradedTotal = {
    "360.00", "0.00", "460.00", "120.00", "580.00", "0.00", "100.00", "0.00", "70.00", "170.00", "200.00", "70.00",
    "300.00", "0.00", "0.00", "55.56%", "65.22%", "0.00%", "51.72%", "160.00", "120.00", "280.00", "370.00", "0.00",
    "100.00", "160.00"};
