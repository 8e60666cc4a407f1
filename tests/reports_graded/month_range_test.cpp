#include "reports/cut_text.h"
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "graded_fixture.h"
#include "reports/monthly/month_range_form.h"
#include "support/keys.h"
#include "support/pdf_words.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Offices 01 and 02; range 202411 to 202501 of item 01, nature 01.
//   p1 (新进户, 01): opening receivable 1,000.00, collected 50.00 in October, 100.00 in
//       December, 20.00 on no date; receivable a (202411, 100.00, paid 2024-12-05).
//   p2 (迁出, 01): b (202412, 200.00, open).
//   p3 (说明 empty, 01): c (202501, 50.00, paid in advance 2024-12-20).
//   p4 (新进户, 02): opening receivable 500.00 collected 200.00 in January; d (202301, 30.00).
// Around them: another item, another nature, a receivable without charge month.
class MonthRangeTest : public ReportEstateTest {
protected:
    void SetUp() override {
        ReportEstateTest::SetUp();
        p1 = household("101");
        p2 = household("102", "迁出");
        p3 = household("103", QString());
        p4 = household("201", "新进户", true);
        opening(p1, "01", "01", 1000, {{50, "2024-10-01"}, {100, "2024-12-05"}, {20, nullptr}});
        opening(p1, "02", "01", 300, {});
        opening(p2, "01", "02", 400, {});
        opening(p4, "01", "01", 500, {{200, "2025-01-10"}});
        using S = ReceivableSpec;
        receivable({.household = p1, .month = "202411", .amount = Money::Yuan(100), .state = S::Collected,
                    .collectedOn = "2024-12-05"});
        receivable({.household = p2, .month = "202412", .amount = Money::Yuan(200)});
        receivable({.household = p3, .month = "202501", .amount = Money::Yuan(50), .state = S::Collected,
                    .collectedOn = "2024-12-20"});
        receivable({.household = p4, .month = "202301", .amount = Money::Yuan(30)});
        receivable({.household = p1, .item = "02", .month = "202412", .amount = Money::Yuan(999)});
        receivable({.household = p1, .month = "202412", .amount = Money::Yuan(888), .nature = "02"});
        const qint64 z = receivable({.household = p1, .month = "202412", .amount = Money::Yuan(10)});
        db().exec("UPDATE WYZJ SET ZJ_CNY = NULL WHERE ZJ_ID = ?", {z});
    }
    void opening(qint64 household, const char* item, const char* nature, int amount,
                 std::initializer_list<std::pair<int, const char*>> collections) {
        const qint64 qc = db().insertReturningId(
            "INSERT INTO WYZQ (ZH_ID, QC_LX, QC_yszj, FWXZ_DH) VALUES (?, ?, ?, ?) RETURNING QC_ID", {household, item, amount, nature});
        for (const auto& [je, date] : collections)
            db().exec("INSERT INTO WYSZ (QC_ID, SZ_je, SZ_SZRQ) VALUES (?, ?, ?)",
                      {qc, je, date ? QVariant(QString::fromUtf8(date)) : QVariant(QMetaType::fromType<QString>())});
    }
    RangeRun run(QList<ReportCode> offices) const {
        RangeRun r;
        r.offices = std::move(offices);
        r.natures = {"01"};
        r.items = {"01"};
        r.first = "202411";
        r.last = "202501";
        return r;
    }
    qint64 p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};
}  // namespace

// Both estates: their openings add up in each month row; every household counts, the one
// without 说明 too; the receivable without charge month is left out and told.
TEST_F(MonthRangeTest, EstateRunOfTwoEstatesByHand) {
    const RangeReport r = RunEstateRange(db(), run({{"01", "东城管理处"}, {"02", "西城管理处"}}));
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0], TextList({"1", "202411", "1450.00", "30.00", "0.00", "100.00", "1580.00", "0.00", "0.00", "0.00", "0.00",
                                   "0.00", "0.00", "0.00", "1580.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(r.rows[1], TextList({"2", "202412", "1450.00", "30.00", "100.00", "200.00", "1780.00", "100.00", "0.00", "100.00",
                                   "0.00", "50.00", "250.00", "0.00", "1580.00", "50.00", "11.24", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(r.rows[2], TextList({"3", "202501", "1380.00", "200.00", "0.00", "50.00", "1630.00", "200.00", "0.00", "0.00",
                                   "0.00", "0.00", "200.00", "50.00", "1380.00", "0.00", "15.34", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(r.rows[3], TextList({"4", "结余/合计", "1180.00", "200.00", "0.00", "350.00", "1380.00", "300.00", "0.00", "100.00",
                                   "0.00", "50.00", "450.00", "50.00", "1380.00", "0.00", "", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(r.receivables, 4);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(RangeSkippedMessage(r.skipped)->text, "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
}

// One estate: its own openings and receivables; a one-month range has its row and the closing row.
TEST_F(MonthRangeTest, OneEstateOneMonth) {
    RangeRun one = run({{"01", "东城管理处"}});
    one.first = one.last = "202412";
    const RangeReport r = RunEstateRange(db(), one);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0], TextList({"1", "202412", "950.00", "0.00", "100.00", "200.00", "1250.00", "100.00", "0.00", "100.00",
                                   "0.00", "50.00", "250.00", "0.00", "1050.00", "50.00", "16.00", "0.00", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(r.rows[1], TextList({"2", "结余/合计", "850.00", "0.00", "200.00", "200.00", "1050.00", "100.00", "0.00", "100.00",
                                   "0.00", "50.00", "250.00", "0.00", "1050.00", "50.00", "", "0.00", "0.00", "0.00", "0.00"}));
}

// The screen: months checked and put in order before the unit tab's own checks, the
// estate run chosen by keyboard, the print with the run's item, nature and months, all 21
// columns on the paper.
TEST_F(MonthRangeTest, TheScreenRunsAndPrintsTheEstateTab) {
    LoginAs();
    gAllOffices = true;
    SetFixedClock(QDateTime(QDate(2025, 1, 20), QTime(9, 0)));
    Frm月报表 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    EXPECT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List3->item(0)->text(), "01 物业管理费");
    EXPECT_EQ(f.txtNY[0]->text(), "202501");
    EXPECT_EQ(f.List2->currentRow(), 0);
    EXPECT_EQ(f.STab->currentIndex(), 0);

    f.txtNY[0]->clear();
    TypeText(f.txtNY[0], "202413");
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "非法年月设置");
    EXPECT_EQ(ui.messages.last().title, "月报表");
    EXPECT_TRUE(FocusComesTo(f.txtNY[0]));
    f.txtNY[0]->clear();
    TypeText(f.txtNY[0], "202501");
    f.txtNY[1]->clear();
    TypeText(f.txtNY[1], "202411");

    f.STab->setCurrentIndex(0);
    ui.clear();
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "请确定室号");
    EXPECT_EQ(f.txtNY[0]->text(), "202411");  // the range put in order
    EXPECT_EQ(f.txtNY[1]->text(), "202501");
    f.STab->setCurrentIndex(2);

    ui.clear();
    f.cmd统计->click();
    EXPECT_EQ(ui.lastText(), "请选定房屋性质");
    // The clerk chooses by keyboard: Space chooses the current entry of a list.
    f.List1->setFocus();
    PressKey(f.List1, Qt::Key_Space);
    PressKey(f.List1, Qt::Key_Down);
    PressKey(f.List1, Qt::Key_Space);
    TabTo(f.List2);
    PressKey(f.List2, Qt::Key_Space);
    TabTo(f.List3);
    PressKey(f.List3, Qt::Key_Space);
    EXPECT_TRUE(f.List3->item(0)->isSelected());
    ui.clear();
    TabTo(f.cmd统计);
    PressKey(f.cmd统计, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    const FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 4);
    EXPECT_EQ(g.textMatrix(0, 16), "收缴率");
    EXPECT_EQ(g.textMatrix(2, 16), "11.24");
    EXPECT_EQ(g.textMatrix(4, 1), "结余/合计");
    EXPECT_EQ(g.textMatrix(4, 2), "1180.00");
    EXPECT_TRUE(f.StatusPanel[1]->text().startsWith("统计完成!耗时"));

    // The print takes the run's item and months.
    f.txt标题->setText("东城、西城");
    QFont chosen(f.printFont());
    chosen.setPointSizeF(12);
    f.chooseFont = [&](QFont& font) {
        font = chosen;
        return true;
    };
    f.Command1->click();
    EXPECT_DOUBLE_EQ(f.printFont().pointSizeF(), 12);
    // The preview closed without printing says nothing of a print.
    const qsizetype jobs = ui.printJobNames.size();
    ui.cancelPrint = true;
    f.cmd打印->click();
    ui.cancelPrint = false;
    EXPECT_EQ(ui.printJobNames.size(), jobs + 1);
    EXPECT_EQ(f.StatusPanel[0]->text(), "");
    ui.printedPdfs.clear();
    f.cmd打印->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString text = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(text.contains("物业管理费月表报")) << text.toStdString();
    EXPECT_TRUE(text.contains("统计范围：东城、西城 统计性质：01 住宅 统计日期：202411 - 202501")) << text.toStdString();
    EXPECT_TRUE(text.contains("结余/合计"));
    EXPECT_TRUE(text.contains("补打调整"));  // every column on the page: the font shrinks to fit
    EXPECT_EQ(f.StatusPanel[0]->text(), "输出到打印机完成");

    // Another first month typed: the figures of the months before are cleared.
    f.txtNY[0]->setFocus();
    f.txtNY[0]->selectAll();
    TypeText(f.txtNY[0], "202401");
    EXPECT_EQ(g.rows(), 1);
    EXPECT_TRUE(f.StatusPanel[1]->text().isEmpty());
    gAllOffices = false;
    SetFixedClock({});
}

namespace {
// Columns fit the widest amount of the run, in whichever row it stands.
TEST_F(MonthRangeTest, ColumnsFitTheWidestAmountOfTheRun) {
    LoginAs();
    gAllOffices = true;
    SetFixedClock(QDateTime(QDate(2025, 1, 20), QTime(9, 0)));
    receivable({.household = p2, .month = "202411", .amount = Money::FromCents(123456789)});
    Frm月报表 f(db());
    f.show();
    f.txtNY[0]->setText("202411");
    f.txtNY[1]->setText("202501");
    f.STab->setCurrentIndex(2);
    f.List1->item(0)->setSelected(true);
    f.List1->item(1)->setSelected(true);
    f.List2->item(0)->setSelected(true);
    f.List3->item(0)->setSelected(true);
    f.cmd统计->click();
    const FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 4);
    bool big = false;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) big = big || g.textMatrix(r, c).startsWith("123");
    EXPECT_TRUE(big);
    EXPECT_EQ(CutTexts(g), QStringList{});
}
}  // namespace

namespace {
// The print names what the run covered: both items and both natures chosen.
TEST_F(MonthRangeTest, ThePrintNamesEveryItemAndNatureOfTheRun) {
    LoginAs();
    gAllOffices = true;
    SetFixedClock(QDateTime(QDate(2025, 1, 20), QTime(9, 0)));
    Frm月报表 f(db());
    f.show();
    f.txtNY[0]->setText("202411");
    f.txtNY[1]->setText("202501");
    f.STab->setCurrentIndex(2);
    f.List1->item(0)->setSelected(true);
    ASSERT_GE(f.List2->count(), 2);
    ASSERT_GE(f.List3->count(), 2);
    for (QListWidget* list : {f.List2, f.List3})
        for (int i = 0; i < 2; ++i) list->item(i)->setSelected(true);
    f.cmd统计->click();
    ui.printedPdfs.clear();
    f.cmd打印->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString text = PdfText(ui.printedPdfs[0]);
    const QString items = f.List3->item(0)->data(Qt::UserRole + 1).toString() + "、" +
                          f.List3->item(1)->data(Qt::UserRole + 1).toString() + "月表报";
    EXPECT_TRUE(text.contains(items)) << text.toStdString();
    EXPECT_TRUE(text.contains("统计性质：" + f.List2->item(0)->text() + "、" + f.List2->item(1)->text()))
        << text.toStdString();
}
}  // namespace

// The form's error box names the procedure and the error, and leaves no wait pointer behind.
TEST_F(MonthRangeTest, TheErrorBoxNamesTheProcedureAndRestoresThePointer) {
    LoginAs();
    Frm月报表 f(db());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    f.Err_Msg("按小区统计", "与数据库的连接已断开");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, "按小区统计出错\n错误为：与数据库的连接已断开");
    EXPECT_EQ(ui.messages[0].title, "Tenvara");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
// Thirty long-named items chosen: the title names the first items that fit over the table and
// how many there are, within the page; the PDF file the print dialog offers for the job can be
// written, its name ending as the title does.
TEST_F(MonthRangeTest, ManyItemsGiveATitleWithinThePageAndAFileNameThatCanBeWritten) {
    for (int i = 0; i < 30; ++i)
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES (?, ?)",
                  {QString::number(60 + i), QStringLiteral("第%1号楼公共区域专项维修费").arg(i + 1)});
    LoginAs();
    gAllOffices = true;
    SetFixedClock(QDateTime(QDate(2025, 1, 20), QTime(9, 0)));
    Frm月报表 f(db());
    f.show();
    f.txtNY[0]->setText("202411");
    f.txtNY[1]->setText("202501");
    f.STab->setCurrentIndex(2);
    f.List1->item(0)->setSelected(true);
    f.List2->item(0)->setSelected(true);
    ASSERT_GE(f.List3->count(), 31);
    for (int i = 0; i < f.List3->count(); ++i) f.List3->item(i)->setSelected(true);
    f.cmd统计->click();
    ui.printedPdfs.clear();
    ui.printJobNames.clear();
    f.cmd打印->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString pdf = ui.printedPdfs[0];
    const QString ending = QStringLiteral("等%1项月表报").arg(f.List3->count());
    const QString first = f.List3->item(0)->data(Qt::UserRole + 1).toString();
    std::optional<PdfWord> title;
    for (const PdfWord& w : PdfWords(pdf))
        if (w.page == 1 && w.text.endsWith(ending)) title = w;
    ASSERT_TRUE(title) << PdfText(pdf).toStdString();
    EXPECT_TRUE(title->text.startsWith(first + "、")) << title->text.toStdString();
    const QSizeF page = PdfPageSize(pdf);
    EXPECT_GE(title->xMin, 0) << title->text.toStdString();
    EXPECT_LE(title->xMax, page.width()) << title->text.toStdString();

    ASSERT_EQ(ui.printJobNames.size(), 1);
    const QString file = ui.printJobNames[0] + ".pdf";
    EXPECT_TRUE(file.startsWith(first + "、")) << file.toStdString();
    EXPECT_TRUE(file.endsWith("月表报.pdf")) << file.toStdString();
    QFile written(tempPath(file));
    EXPECT_TRUE(written.open(QIODevice::WriteOnly)) << written.errorString().toStdString();
    gAllOffices = false;
    SetFixedClock({});
}
}  // namespace
