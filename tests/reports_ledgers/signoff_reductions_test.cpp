/*
 * Checks the statistic of reductions granted by sign-off documents, first as a table built from
 * the database, then through its screen. SetUp seeds documents and reductions on both sides of the
 * selection's edges, and june() supplies a matching selection. The table test passes that
 * selection through ListSignoffReductions and SignoffReductionTable; the screen test reaches the
 * same data by ticking lists and setting dates. A change to a seeded reduction can therefore move
 * the expected figures of both tests.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/to_excel_form.h"
#include "ledger_fixture.h"
#include "reports/frame/register.h"
#include "reports/ledgers/signoff_reductions.h"
#include "reports/ledgers/signoff_reductions_form.h"
#include "support/keys.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
class SignoffReductionsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        e = BuildLedgerEstate(db());
        // The third entry is a typed null, bound as NULL: LoadReductionNatures returns it as an
        // empty string, and it takes the third place in the screen's list.
        for (const QVariant& v : {QVariant("困难减免"), QVariant("空置减免"), QVariant(QMetaType::fromType<QString>())})
            db().exec("INSERT INTO 系统设置表 (名称, 值) VALUES ('减免性质', ?)", {v});
        const auto document = [this](const char* number, const QVariant& applied, const QVariant& nature) {
            db().exec("INSERT INTO 签报情况表 (文号字, 数据修改日期, 签报性质, 签报类型, 类型详细) VALUES (?, ?, ?, '减免', '困难户')",
                      {number, applied, nature});
        };
        const QVariant none(QMetaType::fromType<QString>());
        // Q1 is the one document that passes june() as it stands: Q2 has no 数据修改日期 and Q3 no 签报性质,
        // so their reductions stay out although the days lie in June.
        document("Q1", "2024-06-01", "困难减免");
        document("Q2", none, "困难减免");
        document("Q3", "2024-06-01", none);
        reduce("Q1", e.zhang, "物业费", "2024-06-10", 100, 80, 20);
        reduce("Q1", e.li, "物业费", "2024-06-30 18:00:00", 50, 40, 10);
        // This insert names neither 应收金额 nor 减免金额, which reduce() would fill. The detail row then
        // shows two empty cells, while its subtotal reads 0.00.
        db().exec("INSERT INTO 签报减免信息 (文号, ZH_ID, 项目名称, 减免日期, 减免开始日期, 减免结束日期, OLD应收金额) "
                  "VALUES ('Q1', ?, '水费', '2024-06-15', '2024-01-01', '2024-12-31', 30)",
                  {e.zhao});
        reduce("Q2", e.zhang, "物业费", "2024-06-10", 1, 1, 1);
        reduce("Q3", e.zhao, "物业费", "2024-06-20", 60, 0, 60);
        // The last two rows must leave no trace: either one let in would raise the expected totals
        // 180.00, 120.00 and 30.00 by 1 each.
        reduce("Q1", e.qian, "物业费", "2024-06-10", 1, 1, 1);
        reduce("Q1", e.zhang, "物业费", "2024-07-01", 1, 1, 1);
    }
    void reduce(const char* number, qint64 household, const char* item, const char* day, int before, int after, int reduced) {
        db().exec("INSERT INTO 签报减免信息 (文号, ZH_ID, 项目名称, 减免日期, 减免开始日期, 减免结束日期, OLD应收金额, 应收金额, "
                  "减免金额) VALUES (?, ?, ?, ?, '2024-01-01', '2024-12-31', ?, ?, ?)",
                  {number, household, item, day, before, after, reduced});
    }
    // Returned by value, so a test can alter its own copy, as the checks of withoutNature and of
    // the empty nature do.
    SignoffReductionRun june() const {
        SignoffReductionRun run;
        run.offices = {"01", "02"};
        run.natures = {"困难减免"};
        run.dates = {QDate(2024, 6, 1), QDate(2024, 6, 30)};
        return run;
    }
    LedgerEstate e;
};
}  // namespace

// Two offices named 东城管理处 stay two groups; the last day is whole; Null amounts count 0.
TEST_F(SignoffReductionsTest, ReductionsOfAppliedDocumentsByOfficeWithSubtotals) {
    const ReportTable t = SignoffReductionTable(ListSignoffReductions(db(), june()));
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.rows[0], (QStringList{"1", "东城管理处", "长江路1号101室 张三", "Q1", "减免", "困难户", "困难减免", "物业费",
                                      "2024-01-01", "2024-12-31", "100.00", "80.00", "20.00"}));
    EXPECT_EQ(t.rows[1][2], "长江路1号103室 李四");
    EXPECT_EQ(t.rows[2], (QStringList{"", "小计", "", "", "", "", "", "", "", "", "150.00", "120.00", "30.00"}));
    // The number is 4, not 3: the subtotal row above uses up a number though its own cell is
    // empty.
    EXPECT_EQ(t.rows[3].mid(0, 3), (QStringList{"4", "东城管理处", "黄河路2号201室 赵六"}));
    EXPECT_EQ(t.rows[3].mid(10), (QStringList{"30.00", "", ""}));
    EXPECT_EQ(t.rows[4].mid(1, 1) + t.rows[4].mid(10), (QStringList{"小计", "30.00", "0.00", "0.00"}));
    EXPECT_EQ(t.rows[5].mid(1, 1) + t.rows[5].mid(10), (QStringList{"合计", "180.00", "120.00", "30.00"}));
    EXPECT_EQ(t.marks.size(), 3);

    // Documents without a nature on request.
    SignoffReductionRun run = june();
    run.withoutNature = true;
    const ReportTable with = SignoffReductionTable(ListSignoffReductions(db(), run));
    ASSERT_EQ(with.rows.size(), 7u);
    EXPECT_EQ(with.rows[4][3], "Q3");
    // Q3 adds 60, 0 and 60 to the former totals: 180 + 60 = 240, 120 + 0 = 120, 30 + 60 = 90.
    EXPECT_EQ(with.rows[6].mid(10), (QStringList{"240.00", "120.00", "90.00"}));

    // A nature whose entry is empty finds documents with an empty nature only; no rows, no totals.
    run = june();
    run.natures = {""};
    EXPECT_TRUE(SignoffReductionTable(ListSignoffReductions(db(), run)).rows.empty());
    EXPECT_EQ(LoadReductionNatures(db()), (QStringList{"困难减免", "空置减免", ""}));
}

TEST_F(SignoffReductionsTest, TheScreenRefusesInOrderRunsAndExportsTheRunsDays) {
    RegisterCommonScreens();
    RegisterExportScreens();
    LoginAs("1001", "D01");
    SetFixedClock(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    frm签报情况统计 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.List1->count(), 2);
    ASSERT_EQ(f.List2->count(), 3);
    EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 6, 30));

    f.List2->item(0)->setCheckState(Qt::Checked);
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "您没有选择管理项目，无法进行统计！");
    // The refusal leaves the waiting text standing in the panel; a completed run replaces it.
    EXPECT_EQ(f.StatusPanel[4]->text(), "请稍候，正在进行统计！");
    TabTo(f.Check1);
    PressKey(f.Check1, Qt::Key_Space);
    EXPECT_EQ(f.List1->item(1)->checkState(), Qt::Checked);
    f.List2->item(0)->setCheckState(Qt::Unchecked);
    // Check3 ticked with no nature ticked does not count as a choice. It stays ticked for the run
    // below, which therefore brings in Q3 and ends with 7 rows instead of 6.
    f.Check3->setChecked(true);
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "您没有选择减免性质，无法进行统计！");
    f.List2->item(0)->setCheckState(Qt::Checked);
    // The end day is still 30 June, so 1 July as the first day reverses the range.
    f.DTPicker1->setDate(QDate(2024, 7, 1));
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "起始日期不能大于结束日期！");
    f.DTPicker1->setDate(QDate(2024, 6, 1));
    ui.clear();
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(f.MSFlexGrid1->rows(), 1 + 7);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(7, 1), "合计");
    EXPECT_TRUE(f.MSFlexGrid1->cellFontBold(7, 1));
    EXPECT_TRUE(f.MSFlexGrid1->mergeCol(1));
    EXPECT_EQ(f.StatusPanel[4]->text(), "统计完成！");

    f.Command2->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Tag, "减免日期：2024年06月01日至2024年06月30日");
    EXPECT_EQ(dlg->Text1[1]->text(), "签报情况统计");
    delete dlg;

    // Another end day by the arrow key: the reductions of the days before are cleared.
    f.DTPicker2->setFocus();
    // The arrow key steps the current section, so the day must be selected first: 30 becomes 29.
    f.DTPicker2->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(f.DTPicker2, Qt::Key_Down);
    ASSERT_EQ(f.DTPicker2->date(), QDate(2024, 6, 29));
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);  // one empty row, as the screen opens
    EXPECT_TRUE(f.MSFlexGrid1->textMatrix(1, 1).isEmpty());
    EXPECT_TRUE(f.StatusPanel[4]->text().isEmpty());
}

// ShowScreen finds the window by its name, so the report screens have to be registered before the
// call.
TEST_F(SignoffReductionsTest, TheMenuEntryOpensTheStatistic) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm签报情况统计");
    ASSERT_NE(dynamic_cast<frm签报情况统计*>(w), nullptr);
    delete w;
}
