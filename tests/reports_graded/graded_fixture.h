#pragma once
#include "reports/monthly/graded_monthly.h"
#include "support/builders.h"
#include "support/db_fixture.h"

// The estate of the graded and month-range report tests: offices 01 (东城, D01) and 02 (西城,
// D02, commercial); items 01 物业管理费 and 02 水费 (日常收费), 03 电费 (ended), 09 保洁费
// (分等收费); natures 01 住宅 and 02 商铺; building L1 of office 01 and L2 of office 02.
class ReportEstateTest : public DbTest {
protected:
    void SetUp() override;
    // A household in a new room of L1 (or L2), with 说明 `note` (a null text: NULL).
    qint64 household(const QString& room, const QString& note = QStringLiteral("新进户"), bool west = false);
    // A receivable of item 01, nature 01 unless said.
    qint64 receivable(ReceivableSpec s);

    qint64 l1 = 0, l2 = 0;
};

// Report month 202403 of item 01 in office 01. Graded standards:
//   G1: 21 服务费 60 % from 202301; 22 能耗费 40 % from 202301 until 202403; 23 绿化费 40 % from 202403
//   G2: 21 服务费 100 % from 202401
// Households: h1 on G1; h2 on G2; h3 moved out, on G2; h4 on G1 from May (after the report
// month); h5 on G2 only by a history row; h6 with two current rows on G2; h7 of office 02.
// Their receivables are listed in the .cpp and worked out by hand in the tests.
class GradedReportTest : public ReportEstateTest {
protected:
    void SetUp() override;
    GradedRun run(const QStringList& natures = {QStringLiteral("01")}) const;

    qint64 h1 = 0, h2 = 0, h3 = 0, h4 = 0, h5 = 0, h6 = 0, h7 = 0;
};

// The texts of a report row from grid column 2 to 27.
QStringList GradedCells(const GradedReport& r, int row);
QStringList TextList(std::initializer_list<const char*> texts);

// The hand-worked rows of GradedReportTest's report (items 21, 22, 23 and the total).
extern const std::initializer_list<const char*> kGraded21, kGraded22, kGraded23, kGradedTotal;
