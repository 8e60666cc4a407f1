#include "common/session.h"
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/xlsx.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/to_excel_form.h"
#include "ledger_fixture.h"
#include "reports/ledgers/collection_assessment.h"
#include "reports/ledgers/collection_assessment_form.h"
#include "reports/frame/register.h"
#include "reports/frame/report_runner.h"
#include "support/builders.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

TEST(CollectionAssessmentRules, AmountsAsTheGridsWriteThem) {
    EXPECT_EQ(AssessmentAmount(Money()), ".00");
    EXPECT_EQ(AssessmentAmount(Money::Parse(u"0.5")), ".50");
    EXPECT_EQ(AssessmentAmount(Money::Parse(u"-0.5")), "-.50");
    EXPECT_EQ(AssessmentAmount(Money::Parse(u"1234.5")), "1234.50");
    // A statistic month 01: the earlier years and January run; the total row leaves the
    // earlier years out, and a charge month after M is shown but left out of its row total.
    const AdvanceMatrix m = BuildAdvanceMatrix("202401", {{0, "202401", Money::Yuan(5)},
                                                         {0, "", std::nullopt},
                                                         {1, "202403", Money::Yuan(7)},
                                                         {1, "202401", Money::Yuan(9)},
                                                         {1, "", Money::Parse(u"0.5")}});
    EXPECT_EQ(QStringList({m.cells[2][1], m.cells[2][13], m.cells[2][14]}), (QStringList{"5.00", "0.00", "5.00"}));
    EXPECT_EQ(QStringList({m.cells[3][1], m.cells[3][3], m.cells[3][13], m.cells[3][14]}), (QStringList{"", "7.00", ".50", ".50"}));
    EXPECT_EQ(m.cells[4][14], "");
    EXPECT_EQ(QStringList({m.cells[15][1], m.cells[15][3], m.cells[15][13], m.cells[15][14]}),
              (QStringList{".00", "7.00", ".50", ".50"}));
    EXPECT_TRUE(m.skipped.isEmpty());
}

namespace {
class CollectionAssessmentTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Months as another program stored them before the database kept their form.
        DropConformTriggers(db());
        e = BuildLedgerEstate(db());
        for (const auto& [code, name, ended] : {std::tuple{"D01", "东城物业部", false}, {"D02", "西城物业部", false},
                                                {"D09", "旧部门", true}})
            db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 终止日期) VALUES (?, ?, ?)",
                      {code, name, ended ? QVariant("2020-01-01") : QVariant(QMetaType::fromType<QString>())});
        paid(e.zhang, "01", "202403", 100, "2024-02-15");
        paid(e.zhang, "01", "202401", 50, "2023-12-20");
        paid(e.zhang, "01", "202501", 30, "2024-12-31 23:59:00");  // late on 31 December
        paid(e.zhang, "02", "202406", 40, "2024-01-10");             // 02 is also named 物业费
        paid(e.zhang, "03", "202402", 20, "2024-02-01");
        paid(e.zhang, "01", "202312", 10, "2024-03-05");
        MakeReceivable(db(), {.household = e.zhang, .item = "01", .month = "202405", .amount = Money::Yuan(1)});
        paid(e.zhao, "01", "202404", 60, "2024-03-31");
        paid(e.zhao, "01", "2024051", 7, "2024-03-10");  // a charge month no column has
        paid(e.qian, "01", "202405", 999, "2024-02-02");  // another department's office
    }
    void paid(qint64 household, const char* item, const char* month, int amount, const char* day) {
        MakeReceivable(db(), {.household = household, .item = item, .month = month, .amount = Money::Yuan(amount),
                              .state = ReceivableSpec::Collected, .collectedOn = day});
    }
    AssessmentRun run(const QString& month, QList<ReportCode> items = {{"01", "物业费"}, {"02", "物业费"}}) const {
        return {"D01", month, std::move(items)};
    }
    AdvanceMatrix advance(const QString& month) { return BuildAdvanceMatrix(month, AdvanceSums(db(), run(month))); }
    LedgerEstate e;
};

QStringList Column(const AdvanceMatrix& m, int c) {
    QStringList out;
    for (int r = 2; r <= 15; ++r) out << m.cells[r][c];
    return out;
}
}  // namespace

// Worked out by hand from the receivables of SetUp.
TEST_F(CollectionAssessmentTest, TheAdvanceMatrixByReceiptPeriodAndChargeMonth) {
    AdvanceMatrix m = advance("202412");
    EXPECT_EQ(Column(m, 1), (QStringList{"50.00", "", "", "", "", "", "", "", "", "", "", "", "", ".00"}));
    EXPECT_EQ(m.cells[4][3], "100.00");
    EXPECT_EQ(m.cells[5][4], "60.00");
    EXPECT_EQ(m.cells[3][6], "40.00");
    EXPECT_EQ(Column(m, 13), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                          "0.00", "0.00", "0.00", "30.00", "30.00"}));
    EXPECT_EQ(Column(m, 14), (QStringList{"50.00", "40.00", "100.00", "60.00", ".00", ".00", ".00", ".00", ".00", ".00",
                                          ".00", ".00", "30.00", "230.00"}));
    // 赵某's 7.00 of "2024051" has no valid charge month: in no cell, and counted.
    qint64 withoutMonth = -1;
    AdvanceSums(db(), run("202412"), nullptr, &withoutMonth);
    EXPECT_EQ(withoutMonth, 1);
    EXPECT_TRUE(m.skipped.isEmpty());

    // March: the later months stay empty; June's charge in January is shown, not in its row total.
    m = advance("202403");
    EXPECT_EQ(m.cells[3][6], "40.00");
    EXPECT_EQ(m.cells[3][14], ".00");
    EXPECT_EQ(m.cells[6][13], "");
    EXPECT_EQ(m.cells[14][13], "");
    EXPECT_EQ(m.cells[15][14], "100.00");
}

TEST_F(CollectionAssessmentTest, TheActualCollectionPerItemByPeriodOfTheChargeMonth) {
    const QList<ReportCode> items = {{"01", "物业费"}, {"02", "物业费"}, {"03", "水费"}};
    ReportTable t = BuildActualTable(run("202412", items), ActualSums(db(), run("202412", items)));
    ASSERT_EQ(t.rows.size(), 4u);
    // Every amount with its two decimals, as the totals show them.
    // 赵某's 7.00 of "2024051", no valid charge month, is in no period: left out, and counted.
    EXPECT_EQ(t.rows[0], (QStringList{"物业费", "200.00", "10.00", "160.00", "", "30.00"}));
    EXPECT_EQ(t.rows[1], (QStringList{"物业费", "40.00", "", "40.00", "", ""}));
    EXPECT_EQ(t.rows[2], (QStringList{"水费", "20.00", "", "20.00", "", ""}));
    EXPECT_EQ(t.rows[3], (QStringList{"合计", "260.00", "10.00", "220.00", ".00", "30.00"}));
    qint64 withoutMonth = -1;
    ActualSums(db(), run("202412", items), nullptr, &withoutMonth);
    EXPECT_EQ(withoutMonth, 1);
    ActualSums(db(), run("202403", {{"02", "物业费"}}), nullptr, &withoutMonth);
    EXPECT_EQ(withoutMonth, 0);  // another item's

    // January: a charge month after January falls in the rest of the year; items without
    // collections keep empty cells and count as nothing.
    t = BuildActualTable(run("202401", items), ActualSums(db(), run("202401", items)));
    EXPECT_EQ(t.rows[0], (QStringList{"物业费", "", "", "", "", ""}));
    EXPECT_EQ(t.rows[1], (QStringList{"物业费", "40.00", "", "", "40.00", ""}));
    EXPECT_EQ(t.rows[3], (QStringList{"合计", "40.00", ".00", ".00", "40.00", ".00"}));

    // Only the chosen items come back from the sums.
    const std::vector<ItemPeriodSum> sums = ActualSums(db(), run("202412", {{"02", "物业费"}}));
    ASSERT_FALSE(sums.empty());
    for (const ItemPeriodSum& s : sums) EXPECT_EQ(s.item, "02");
}

// Every kind of receivable without a valid charge month (a text that is no month, Null, empty)
// is left out of both tabs alike, and counted: 赵某's 7.00 collected in March.
TEST_F(CollectionAssessmentTest, EveryRowWithoutAValidMonthIsLeftOutOfBothTabsAndCounted) {
    const QList<ReportCode> items = {{"01", "物业费"}, {"02", "物业费"}, {"03", "水费"}};
    const auto cells = [](const AdvanceMatrix& m) {
        std::vector<QStringList> out;
        for (const auto& row : m.cells) out.emplace_back(std::begin(row), std::end(row));
        return out;
    };
    std::optional<std::pair<std::vector<QStringList>, std::vector<QStringList>>> first;
    for (const char* stored : {"'2024051'", "NULL", "''", "'202413'", "'2024'", "'2024 5'", "'abcdef'"}) {
        SCOPED_TRACE(stored);
        db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = %1 WHERE ZH_ID = ? AND ZJ_JE = 7").arg(QString::fromUtf8(stored)), {e.zhao});
        ASSERT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_JE = 7 AND 有效收费年月 IS NULL", {e.zhao}), 1);
        qint64 advanceLeft = -1, actualLeft = -1;
        const AdvanceMatrix m = BuildAdvanceMatrix("202412", AdvanceSums(db(), run("202412"), nullptr, &advanceLeft));
        const ReportTable t = BuildActualTable(run("202412", items), ActualSums(db(), run("202412", items), nullptr, &actualLeft));
        EXPECT_EQ(advanceLeft, 1);
        EXPECT_EQ(actualLeft, 1);
        EXPECT_TRUE(m.skipped.isEmpty());
        if (!first) first.emplace(cells(m), t.rows);
        EXPECT_EQ(cells(m), first->first);
        EXPECT_EQ(t.rows, first->second);
    }
}

TEST_F(CollectionAssessmentTest, TheScreenChecksRunsBothTabsAndExportsTheTabInFront) {
    RegisterCommonScreens();
    RegisterExportScreens();
    LoginAs("1001", "D01");
    SetFixedClock(QDateTime(QDate(2024, 12, 15), QTime(9, 0)));
    frm考核统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.Text1->text(), "202412");
    ASSERT_EQ(f.Combo1->count(), 1);  // the user's own department only
    EXPECT_EQ(f.Combo1->itemData(0).toString(), "D01");
    EXPECT_EQ(f.Combo2->count(), 3);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 1), "202401");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(14, 0), "202412");
    EXPECT_EQ(f.MSFlexGrid2->colWidth(15), 0);

    // Another year relabels the matrix when the month box is left.
    f.Text1->setFocus();
    f.Text1->selectAll();
    TypeText(f.Text1, "202303");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 12), "202312");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(3, 0), "202301");

    f.Text1->setText("20241");
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择考核统计部门！");
    f.Combo1->setCurrentIndex(0);
    for (const char* bad : {"20241", "202413", "2024011"}) {
        f.Text1->setText(bad);
        ui.clear();
        f.Command1->click();
        EXPECT_EQ(ui.lastText(), "年月非法") << bad;
        EXPECT_TRUE(FocusComesTo(f.Text1));
    }
    f.Text1->setText("202412");
    f.LabelAdvanceGrid();
    ui.clear();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择收费项目！");

    TabTo(f.Check3);
    PressKey(f.Check3, Qt::Key_Space);
    EXPECT_EQ(f.Combo2->item(2)->checkState(), Qt::Checked);
    f.Combo2->item(2)->setCheckState(Qt::Unchecked);
    ui.clear();
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(15, 14), "230.00");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(14, 13), "30.00");

    // The 实收 tab shows the same choices' figures at once, and 统计 there runs them again.
    f.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return !f.runner()->running(); }));
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1 + 3);
    ASSERT_TRUE(f.actualRun().has_value());
    EXPECT_EQ(f.actualRun()->month, "202412");
    EXPECT_EQ(ui.lastText(), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    ui.clear();
    f.Command1->click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 3);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 0), "合计");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(3, 1), "240.00");

    f.Command2->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "实收考核统计");
    EXPECT_EQ(dlg->Tag, "统计年月：202412");
    delete dlg;
    // In the workbook every amount is a number, those shown with two decimals shown so, ".00"
    // and ".50" too (as text, a spreadsheet's SUM left them out).
    const QString path = tempPath("考核.xlsx");
    WriteWorkbook(path, {BuildGridExportSheet(*f.MSFlexGrid1, {0, 1, 2, 3, 4, 5}, "考核", "实收考核统计", {}, QDate(2024, 12, 31))});
    const XlsxSheet sheet = ReadSheet(path, "考核");
    int leadingDots = 0;
    for (int r = 1; r < f.MSFlexGrid1->rows(); ++r)
        for (int c = 1; c <= 5; ++c) {
            const QString shown = f.MSFlexGrid1->textMatrix(r, c);
            if (shown.isEmpty()) continue;
            if (shown.startsWith(u'.') || shown.startsWith(QStringLiteral("-."))) ++leadingDots;
            EXPECT_TRUE(sheet.isNumber(r + 3, c)) << r << ' ' << c << ' ' << shown.toStdString();
            EXPECT_EQ(sheet.cell(r + 3, c)->format.numberFormat, "0.00") << r << ' ' << c << ' ' << shown.toStdString();
            EXPECT_EQ(sheet.number(r + 3, c), shown.toDouble()) << r << ' ' << c;
        }
    EXPECT_GT(leadingDots, 0);

    // Another year typed: neither tab keeps 2024's figures under 2023's labels.
    f.Text1->setFocus();
    f.Text1->selectAll();
    TypeText(f.Text1, "202312");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 12), "202312");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(15, 14), "");
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(14, 13), "");
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
}

// The departments offered follow the user's department and post: a clerk of 西城物业部 assesses
// only it; a post with the all-offices right every current department.
TEST_F(CollectionAssessmentTest, OnlyTheUsersDepartmentsAreOffered) {
    struct Case {
        const char* dept;
        bool all;
        QStringList codes;
    };
    for (const Case& c : {Case{"D02", false, {"D02"}}, Case{"D05", false, {}}, Case{"D00", true, {"D01", "D02"}}}) {
        SCOPED_TRACE(c.dept);
        LoginAs("1002", c.dept);
        gAllOffices = c.all;
        frm考核统计 f(db());
        QStringList codes;
        for (int i = 0; i < f.Combo1->count(); ++i) codes << f.Combo1->itemData(i).toString();
        EXPECT_EQ(codes, c.codes);
    }
    gAllOffices = false;
}

TEST_F(CollectionAssessmentTest, TheMenuEntryOpensTheAssessment) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm考核统计");
    ASSERT_NE(dynamic_cast<frm考核统计*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "考核统计");
    delete w;
}
