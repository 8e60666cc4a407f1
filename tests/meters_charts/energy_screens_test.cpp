/*
 * Drives the share, year-on-year and month-on-month energy screens through their widgets on a test
 * database and compares grids, chart shapes, PDF text and workbooks with fixed numbers. The
 * fixture pins the clock and adds readings before a form is built, since the default year and
 * month follow the clock. A test then chooses the office, which fills the meter tree or the level
 * list, sets ticks and months, and runs with Command3. Preview, printing and export then work from
 * the last run. The shared ui object hands out the prepared file choices and collects the
 * messages.
 */
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "energy_fixture.h"
#include "meters/energy_canvas.h"
#include "meters/energy_comparison_forms.h"
#include "meters/energy_share_form.h"
#include "support/keys.h"
#include "support/pdf_words.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {
using Shape = ChartCanvas::Shape;

// The iterator walks nested items as well as top-level ones, so a meter is found at whatever depth
// it hangs. A number not in the tree gives nullptr, and most callers use the result at once, so
// the office must have been chosen first.
QTreeWidgetItem* NodeOf(QTreeWidget* tree, const QString& number) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, frm能耗分析统计图表::kNumberRole).toString() == number) return *it;
    return nullptr;
}

// Returns the row's texts from column 0 on, including the running number, so one comparison covers
// the whole row and its column count.
QStringList GridRow(const FlexGrid* g, int r) {
    QStringList out;
    for (int c = 0; c < g->cols(); ++c) out << g->textMatrix(r, c);
    return out;
}

// The comparison yields 0 or 1, so adding it counts the shapes of that kind.
int CountShapes(const ChartCanvas& c, Shape::Kind kind) {
    int n = 0;
    for (const Shape& s : c.shapes()) n += s.kind == kind;
    return n;
}

void Tick(QListWidget* list, int row, bool on = true) { list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
}  // namespace

// Each test starts with the same date, chart seed and readings, so the expected figures can be
// written as constants. Rows a single test needs besides are inserted before its form is
// constructed.
class EnergyScreens : public EnergyTest {
protected:
    void SetUp() override {
        EnergyTest::SetUp();
        // The default selections depend on this date: the year box starts at 2024 and both month
        // boxes at 05.
        SetFixedClock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        // A fixed seed makes the chart's random choices repeat from run to run. The tests still
        // compare colours with the form's own palette and not with literal values.
        SeedChartRandom(1);
        addReadings();
    }
    void TearDown() override {
        // The fixed time lives outside the fixture object, so it is reset here or it would carry
        // over into later tests of the same program.
        SetFixedClock({});
        EnergyTest::TearDown();
    }
    template <class Form>
    void open(Form& f) {
        // Key events and focus checks need an active window, so the form is shown and activated
        // before a test presses anything.
        f.show();
        EXPECT_TRUE(ActivateWindow(&f));
    }
    static void Press(QPushButton* b) {
        FocusOn(b);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // The office box starts with no selection (index -1), so one Down lands on the first office. A
    // key press also counts as the user's choice, which setting the index from code would not.
    static void ChooseOffice(EnergyChartScreen& f) {
        FocusOn(f.Combo2);
        QTest::keyClick(f.Combo2, Qt::Key_Down);
    }
    // Both boxes are editable, so setCurrentText also enters values that are not in the list, such
    // as \"13\" or a bare \"3\".
    static void Months(EnergyChartScreen& f, const QString& from, const QString& to) {
        f.Combo4->setCurrentText(from);
        f.Combo5->setCurrentText(to);
    }
    // Ticks the meters and runs the share of March to May 2024.
    void runShare(frm能耗分析统计图表& f, const QStringList& meters, bool loadLoss) {
        // The office comes first because choosing it fills the tree; before that NodeOf would find
        // no meter to tick.
        ChooseOffice(f);
        for (const QString& m : meters) NodeOf(f.TreeView1, m)->setCheckState(0, Qt::Checked);
        f.Check1->setChecked(loadLoss);
        Months(f, "03", "05");
        Press(f.Command3);
    }
};

TEST_F(EnergyScreens, TheShareScreenTakesTickedMetersOfOneLevelAndDrawsTheirShares) {
    gUserName = QStringLiteral("李华");
    gDeptName = QStringLiteral("东城物业部");
    frm能耗分析统计图表 f(db());
    open(f);
    EXPECT_EQ(f.windowTitle(), "能耗分析统计图表");
    EXPECT_EQ(f.Combo1->currentText(), "电表");
    EXPECT_EQ(f.Combo2->currentIndex(), -1);
    EXPECT_EQ(f.Combo3->currentText(), "2024");
    EXPECT_EQ(f.Combo4->currentText(), "05");
    EXPECT_EQ(f.statusPanels[1]->text(), "李华");
    EXPECT_EQ(f.statusPanels[3]->text(), "东城物业部");
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
    EXPECT_EQ(f.MSFlexGrid1->cols(), 4);
    // Without an office the run ends silently, unlike the later refusals, which each leave a
    // message.
    Press(f.Command3);  // no office: nothing
    EXPECT_TRUE(ui.messages.isEmpty());

    ChooseOffice(f);
    QTreeWidgetItem* root = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "电表");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(NodeOf(f.TreeView1, "X1")->parent(), NodeOf(f.TreeView1, "S1"));
    EXPECT_EQ(NodeOf(f.TreeView1, "M1")->data(0, frm能耗分析统计图表::kPictureRole).toInt(), 2);
    EXPECT_EQ(NodeOf(f.TreeView1, "S1")->data(0, frm能耗分析统计图表::kPictureRole).toInt(), 3);
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), kEnergyNoMeterText);
    root->setCheckState(0, Qt::Checked);  // the root cannot be ticked
    EXPECT_EQ(root->checkState(0), Qt::Unchecked);
    // M1 and S1 sit on different levels, so ticking both is refused. Unticking S1 afterwards
    // leaves a valid choice, and the next refusal can come from the months alone.
    NodeOf(f.TreeView1, "M1")->setCheckState(0, Qt::Checked);
    NodeOf(f.TreeView1, "S1")->setCheckState(0, Qt::Checked);
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), kEnergyMixedLevelsText);
    EXPECT_EQ(ui.messages.last().title, "系统提示");
    NodeOf(f.TreeView1, "S1")->setCheckState(0, Qt::Unchecked);
    Months(f, "06", "03");
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "截至月份必须大于或等于开始月份!");
    EXPECT_TRUE(FocusComesTo(f.Combo4));
    // A refused run leaves the grid with its header row only.
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);

    // By keyboard: the load loss box, then M1 stays ticked and the months are typed.
    TabTo(f.Check1);
    PressKey(f.Check1, Qt::Key_Space);
    EXPECT_TRUE(f.Check1->isChecked());
    TabTo(f.TreeView1);
    // The first Space ticks M2 and the second unticks it again, so M1 is the one meter left for
    // the run, as 表具条件 confirms below.
    f.TreeView1->setCurrentItem(NodeOf(f.TreeView1, "M2"));
    PressKey(f.TreeView1, Qt::Key_Space);
    EXPECT_EQ(NodeOf(f.TreeView1, "M2")->checkState(0), Qt::Checked);
    PressKey(f.TreeView1, Qt::Key_Space);
    TabTo(f.Combo4);
    // The box still holds 06 from the refused run; with it selected, the typed 03 replaces it
    // instead of being added to it.
    f.Combo4->lineEdit()->selectAll();
    TypeText(f.Combo4, "03");
    TabTo(f.Combo5);
    f.Combo5->lineEdit()->selectAll();
    TypeText(f.Combo5, "05");
    TabTo(f.Command3);
    PressKey(f.Command3, Qt::Key_Return);
    EXPECT_EQ(f.表具条件(), QStringList({"M1"}));
    const FlexGrid* g = f.MSFlexGrid1;
    // Six rows are the header, three attributes, the load loss and the total. The shares are parts
    // of the total: 65 / 170 = 38.24% and 93 / 170 = 54.71%, which leaves 12 for the other
    // attributes. The total row has no share of its own.
    ASSERT_EQ(g->rows(), 6);
    EXPECT_EQ(g->textMatrix(0, 2), "03月至05月耗量    ");
    EXPECT_EQ(GridRow(g, 2), QStringList({"2", "【业户用】户表", "65", "38.24%"}));
    EXPECT_EQ(GridRow(g, 4), QStringList({"4", "负载损耗", "93", "54.71%"}));
    EXPECT_EQ(GridRow(g, 5), QStringList({"5", "合计", "170", ""}));
    // Each data row stores its palette index as row data, and that index must stay within 0 to
    // 190. The name and share cells take the colour, while the number column and the total row
    // keep none, which shows as an invalid colour.
    for (int r = 1; r <= 4; ++r) {
        const int k = g->rowData(r).toInt();
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 190);
        EXPECT_EQ(g->cellBackColor(r, 1), f.palette().colour(k));
        EXPECT_EQ(g->cellBackColor(r, 3), f.palette().colour(k));
        EXPECT_FALSE(g->cellBackColor(r, 0).isValid());
    }
    EXPECT_FALSE(g->cellBackColor(5, 1).isValid());
    // The pie: a slice for each row with a share above 0, in its row's colour.
    QSet<QRgb> colours;
    // Colours go into a set because just their presence matters: the number of polygons and their
    // order are left open.
    for (const Shape& s : f.Picture6->canvas().shapes())
        if (s.kind == Shape::Polygon) colours << s.colour.rgb();
    EXPECT_TRUE(colours.contains(f.palette().colour(g->rowData(2).toInt()).rgb()));
    EXPECT_TRUE(colours.contains(f.palette().colour(g->rowData(4).toInt()).rgb()));
    EXPECT_FALSE(f.Picture6->canvas().texts().contains("总表"));  // 0.00%: no slice
    EXPECT_TRUE(f.Picture6->canvas().texts().contains("54.71%"));
    ExpectPieLabelsReadable(f.Picture6->canvas());
}

TEST_F(EnergyScreens, ThePreviewCopiesTheRunAndPrintsAndExportsIt) {
    frm能耗分析统计图表 f(db());
    open(f);
    Press(f.Command4);  // no run yet: nothing
    EXPECT_FALSE(f.previewPanel->isVisible());
    runShare(f, {"M1"}, true);
    Press(f.Command4);
    ASSERT_TRUE(f.previewPanel->isVisible());
    EXPECT_EQ(f.previewPanel->objectName(), "Picture7");
    EXPECT_NEAR(f.previewPanel->x() + f.previewPanel->width() / 2.0, f.width() / 2.0, 2);
    for (int r = 0; r < f.MSFlexGrid1->rows(); ++r) {
        EXPECT_EQ(GridRow(f.MSFlexGrid2, r), GridRow(f.MSFlexGrid1, r));
        EXPECT_EQ(f.MSFlexGrid2->cellBackColor(r, 2), f.MSFlexGrid1->cellBackColor(r, 2));
    }
    // Opening the preview leaves the source grid's current cell at its last row and last column, 3
    // of the columns 0 to 3.
    EXPECT_EQ(f.MSFlexGrid1->row(), f.MSFlexGrid1->rows() - 1);
    EXPECT_EQ(f.MSFlexGrid1->col(), 3);
    EXPECT_GT(CountShapes(f.previewChart->canvas(), Shape::Polygon), 0);
    EXPECT_EQ(f.previewChart->canvas().width(), 12300);
    ExpectPieLabelsReadable(f.previewChart->canvas());

    // Dragged by its surface, the panel follows the mouse; the preview button leaves it there.
    const QPoint before = f.previewPanel->pos();
    QTest::mousePress(f.previewPanel, Qt::RightButton, {}, QPoint(300, 8));
    QTest::mouseMove(f.previewPanel, QPoint(340, 28));
    QTest::mouseRelease(f.previewPanel, Qt::RightButton, {}, QPoint(340, 28));
    EXPECT_EQ(f.previewPanel->pos(), before + QPoint(40, 20));
    EXPECT_FALSE(f.拖动中);
    Press(f.Command4);
    EXPECT_EQ(f.previewPanel->pos(), before + QPoint(40, 20));

    // Printed on a page: the title, the chart's texts and the ruled grid.
    ui.printerChoices = {QStringLiteral("energy_share.pdf")};
    Press(f.Command5);
    const QString pdf = QDir(ui.printFolder).filePath("energy_share.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    for (const char* word : {"能耗分析统计饼图", "负载损耗", "合计", "54.71%", "170"}) EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    QFile::remove(pdf);
    Press(f.Command5);  // the printer dialog cancelled: nothing, and no message
    EXPECT_TRUE(ui.messages.isEmpty());

    // Exported into a folder whose name has a dot, the chosen name kept.
    const QString folder = tempPath("导出.v1");
    QDir().mkpath(folder);
    // The chosen name ends in .xls but the workbook is written as .xlsx. The ending has to be
    // replaced in the file name alone, as the dot in the folder name must survive.
    ui.saveFiles = {folder + "/能耗数据.xls"};
    Press(f.Command6);
    EXPECT_EQ(ui.lastText(), "能耗统计分析饼图数据导出成功！");
    EXPECT_EQ(f.exportOf().fileName, "能耗分析饼图数据2024年03至05月");
    const QString book = folder + "/能耗数据.xlsx";
    ASSERT_TRUE(QFile::exists(book));
    // Grid rows start three rows lower in the sheet: grid row 1 (总表) is at sheet row 4, and the
    // load loss in grid row 4 is at sheet row 7, with its background colour kept.
    const XlsxSheet s = ReadSheet(book, "Sheet1");
    EXPECT_EQ(s.text(0, 0), "能耗统计分析饼图数据");
    EXPECT_EQ(s.text(2, 0), " 分析年度: 2024年    月份: 03 至 05 月");
    EXPECT_EQ(s.text(4, 1), "总表");
    EXPECT_EQ(s.text(7, 3), "54.71%");
    EXPECT_EQ(s.cell(7, 1)->format.background, f.MSFlexGrid1->cellBackColor(4, 1));
    ASSERT_EQ(s.pictures().size(), 1);
    // The picture is placed below the data, at the grid's 6 rows plus 5. Its 820 pixels are the
    // preview canvas width of 12300 divided by 15.
    EXPECT_EQ(s.pictures()[0].row, 6 + 5);
    EXPECT_EQ(QImage::fromData(s.pictures()[0].png).width(), 820);
    // The buttons must be usable again after an export, and the same check is repeated after the
    // failed one, so both ways out have to restore them.
    for (QPushButton* b : {f.Command2, f.Command3, f.Command4}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(f.Label2->isVisible());

    Press(f.Command6);  // the dialog cancelled
    EXPECT_EQ(ui.lastText(), kEnergyExportCancelledText);
    ui.saveFiles = {tempPath("没有的文件夹/能耗数据.xlsx")};
    Press(f.Command6);  // a failure says what failed
    EXPECT_TRUE(ui.lastText().startsWith("导出失败：")) << ui.lastText().toStdString();
    for (QPushButton* b : {f.Command2, f.Command3, f.Command4}) EXPECT_TRUE(b->isEnabled());

    // Closed by its picture (or Esc); a run hides it too.
    QTest::mouseClick(f.Image1, Qt::LeftButton);
    EXPECT_FALSE(f.previewPanel->isVisible());
    Press(f.Command4);
    ASSERT_TRUE(f.previewPanel->isVisible());
    Press(f.Command3);
    EXPECT_FALSE(f.previewPanel->isVisible());
}

TEST_F(EnergyScreens, TheTreeKeepsMetersWhoseMasterIsMissingAndLevelsOfTwoDigits) {
    // Neither GONE nor N8 exists, so LOST and N9 must hang directly under the root instead of
    // vanishing. N10 and N11 continue the chain below N9 and bring in levels 10 and 11.
    db().exec("INSERT INTO 电表设置 (电表编号, 管理处, 种类, 类型, 对应总表, 状态, 属性) VALUES "
              "('LOST', '01', '电表', 2, 'GONE', 0, '0002'), ('N9', '01', '电表', 9, 'N8', 1, '0001'), "
              "('N10', '01', '电表', 10, 'N9', 1, '0002'), ('N11', '01', '电表', 11, 'N10', 1, '0002')");
    // This type sorts first and becomes the default. It has no meters here, so choosing the office
    // shows a bare root.
    db().exec("INSERT INTO 表具类型列表 (表具类型) VALUES ('水表')");
    reading("N11", "202404", 9);
    frm能耗分析统计图表 f(db());
    open(f);
    EXPECT_EQ(f.Combo1->currentText(), "水表");  // types by name: 水表 before 电表
    ChooseOffice(f);
    QTreeWidgetItem* root = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(root->childCount(), 0);
    // Another type shows only when the office is chosen again.
    FocusOn(f.Combo1);
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->text(0), "水表");
    // Called directly because the same office is to be chosen again, and a Down key would try to
    // move on to another one.
    f.Combo2_Click();
    // The tree has been filled anew, so the root is fetched again; the earlier pointer may refer
    // to a deleted item.
    root = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "电表");
    QTreeWidgetItem* lost = NodeOf(f.TreeView1, "LOST");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->parent(), root);
    EXPECT_EQ(lost->data(0, frm能耗分析统计图表::kPictureRole).toInt(), 4);
    EXPECT_EQ(NodeOf(f.TreeView1, "N9")->parent(), root);
    EXPECT_EQ(NodeOf(f.TreeView1, "N10")->parent(), NodeOf(f.TreeView1, "N9"));
    // The key is \"L\", the level and the number: level 10 and N10 give L10N10. The level needs
    // both digits, since by the first digit alone 10 and 11 would pass as one level and the
    // refusal below would not come.
    EXPECT_EQ(NodeOf(f.TreeView1, "N10")->data(0, frm能耗分析统计图表::kKeyRole).toString(), "L10N10");
    NodeOf(f.TreeView1, "N10")->setCheckState(0, Qt::Checked);
    NodeOf(f.TreeView1, "N11")->setCheckState(0, Qt::Checked);
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), kEnergyMixedLevelsText);
    NodeOf(f.TreeView1, "N11")->setCheckState(0, Qt::Unchecked);
    Months(f, "04", "04");
    Press(f.Command3);
    // The 9 is the reading of N11, the sub-meter below the ticked N10, so a ticked meter stands
    // for what hangs under it.
    EXPECT_EQ(GridRow(f.MSFlexGrid1, 2), QStringList({"2", "【业户用】户表", "9", "100.00%"}));
}

TEST_F(EnergyScreens, TheYearOnYearScreenComparesTheTickedAttributesWithEarlierYears) {
    db().exec("INSERT INTO 表具类型列表 (表具类型) VALUES ('水表')");
    frm能耗同比分析图表 f(db());
    open(f);
    EXPECT_EQ(f.Combo1->currentText(), "水表");  // types by name: 水表 before 电表
    EXPECT_EQ(f.List1->count(), 0);
    f.Check1->click();  // 全选 under an empty list stays unticked
    EXPECT_FALSE(f.Check1->isChecked());
    FocusOn(f.Combo1);
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.List1->count(), 3);
    EXPECT_EQ(f.List1->item(1)->text(), "0002 户表【业户用】");
    // Attributes follow the meter type and are there already, while the levels stay empty until an
    // office is chosen.
    EXPECT_EQ(f.List3->count(), 0);
    ASSERT_EQ(f.List2->count(), 4);
    EXPECT_EQ(f.List2->item(0)->text(), "2023 前一年度");
    EXPECT_EQ(f.List2->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.List2->item(1)->checkState(), Qt::Unchecked);
    f.Check1->click();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.List1->item(i)->checkState(), Qt::Checked);
    f.Check1->click();
    EXPECT_EQ(f.List1->item(0)->checkState(), Qt::Unchecked);

    ChooseOffice(f);
    ASSERT_EQ(f.List3->count(), 3);
    EXPECT_EQ(f.List3->item(1)->text(), "2 第2层级表具");
    EXPECT_EQ(f.List3->currentRow(), 0);
    // Each refusal is provoked with the other conditions met: first no attribute, then no earlier
    // year, then months in the wrong order. The default tick on 2023 is why the first press
    // complains about attributes alone.
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "请勾选表具属性!");
    Tick(f.List1, 1);
    Tick(f.List1, 2);
    Tick(f.List2, 0, false);
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "请勾选以前年度!");
    Tick(f.List2, 0);
    Months(f, "05", "03");
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "同比截至月份必须大于或等于同比开始月份!");
    EXPECT_TRUE(FocusComesTo(f.Combo4));
    EXPECT_FALSE(f.Label2->isVisible());

    Months(f, "03", "05");
    f.List3->setCurrentRow(1);
    Press(f.Command3);
    const FlexGrid* g = f.MSFlexGrid1;
    // Two attributes by two years give four rows below the header, the chosen year before the
    // earlier one. Three leading columns and the months March to May give six columns.
    ASSERT_EQ(g->rows(), 5);
    ASSERT_EQ(g->cols(), 6);
    EXPECT_EQ(g->textMatrix(0, 3), "03月能耗        ");
    EXPECT_EQ(GridRow(g, 1), QStringList({"1", "户表【业户用】", "2024", "70", "20", "15"}));
    EXPECT_EQ(GridRow(g, 2), QStringList({"2", "户表【业户用】", "2023", "8", "0", "2.5"}));
    EXPECT_EQ(GridRow(g, 4), QStringList({"4", "公共照明", "2023", "0", "0", "0"}));
    EXPECT_EQ(f.最大耗量(), 500);
    EXPECT_EQ(f.对比年度(), QStringList({"2024", "2023"}));
    for (int r = 1; r < 5; ++r) EXPECT_EQ(g->cellBackColor(r, 1), g->cellBackColor(r, 5));
    const ChartCanvas& chart = f.Picture6->canvas();
    // Twelve is four rows by three months, although several of the values are 0.
    EXPECT_EQ(CountShapes(chart, Shape::Box), 12);
    EXPECT_TRUE(chart.texts().contains("03月"));

    // Twelve months: the preview grid widens to 15 columns, the months right-aligned.
    Months(f, "01", "12");
    Press(f.Command3);
    Press(f.Command4);
    // Three leading columns and twelve months make 15, so column 14 is December. It has no reading
    // and shows 0, not an empty cell.
    EXPECT_EQ(f.MSFlexGrid2->cols(), 15);
    EXPECT_EQ(f.MSFlexGrid2->colAlignment(14), FlexGrid::RightCenter);
    EXPECT_EQ(f.MSFlexGrid2->fixedAlignment(14), FlexGrid::CenterCenter);
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(1, 14), "0");

    // A year chosen from the list gives its earlier years.
    FocusOn(f.Combo3);
    // Changing the year refills the earlier years but does not run the comparison, so the grid
    // still holds the figures for 2024 and 2023.
    QTest::keyClick(f.Combo3, Qt::Key_Down);
    EXPECT_EQ(f.Combo3->currentText(), "2025");
    EXPECT_EQ(f.List2->item(0)->text(), "2024 前一年度");
    EXPECT_EQ(f.List2->item(3)->text(), "2021 前四年度");

    const QString book = tempPath("同比.xlsx");
    ui.saveFiles = {book};
    Press(f.Command6);
    EXPECT_EQ(ui.lastText(), "能耗年度同比数据导出成功！");
    const XlsxSheet s = ReadSheet(book, "Sheet1");
    EXPECT_EQ(s.text(2, 0), " 同比月份: 01 至 12 月");
    EXPECT_EQ(f.exportOf().fileName, "能耗年度同比数据01至12月");
    EXPECT_TRUE(s.isNumber(5, 5));
    // The export shows the last run, not the year chosen since. Sheet row 5 is grid row 2, the
    // 2023 figures; column 5 is March with 8, and column 7 is May.
    EXPECT_EQ(s.number(5, 5), 8);
    EXPECT_EQ(s.number(5, 7), 3);  // May's 2.5 as a whole number
}

TEST_F(EnergyScreens, TheMonthOnMonthScreenNeedsThreeMonthsAndDrawsLines) {
    frm能耗环比分析图表 f(db());
    open(f);
    EXPECT_EQ(f.previewPanel->objectName(), "Picture8");
    EXPECT_EQ(f.previewChart->objectName(), "Picture10");
    ChooseOffice(f);
    f.List2->setCurrentRow(1);
    Tick(f.List1, 1);
    Tick(f.List1, 2);
    Press(f.Command3);  // the default: start and end the current month
    EXPECT_EQ(ui.lastText(), "环比截至月份必须大于环比开始月份!");
    // March to April passes the order check but spans two months, one short of the three that a
    // line needs. Equal months, which the share screen accepts, are refused here even earlier.
    Months(f, "03", "04");
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "环比月份数必须是连续三个月及以上的能耗数据!");
    EXPECT_TRUE(FocusComesTo(f.Combo4));
    Months(f, "10", "13");
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), kEnergyMonthsOutOfYearText);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1);

    // The single digits are accepted and come back as 03 and 05 in the export name and the
    // condition line below.
    Months(f, "3", "5");  // typed months count by their value
    Press(f.Command3);
    const FlexGrid* g = f.MSFlexGrid1;
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(GridRow(g, 1), QStringList({"1", "户表【业户用】", "70", "20", "15"}));
    EXPECT_EQ(GridRow(g, 2), QStringList({"2", "公共照明", "0", "0", "12"}));
    EXPECT_EQ(f.最大耗量(), 500);
    EXPECT_EQ(f.属性条件(), QStringList({"0002", "0003"}));
    // The two rows hold six values, of which 70, 20, 15 and 12 are not zero; the four circles
    // match these.
    EXPECT_EQ(CountShapes(f.Picture6->canvas(), Shape::Circle), 4);
    EXPECT_FALSE(f.Label2->isVisible());
    EXPECT_EQ(f.exportOf().fileName, "能耗环比数据2024年03至05月");
    EXPECT_EQ(f.exportOf().spec.conditionLine, " 环比年度: 2024年   月份: 03 至 05 月");

    // Months without readings: said in words, and no line drawn.
    ui.clear();
    // The messages are cleared first so that the text checked next must come from this run. The
    // circles of the earlier run have to be gone from the canvas as well.
    Months(f, "7", "9");
    Press(f.Command3);
    EXPECT_EQ(ui.lastText(), "没有找到符合条件的能耗数据!");
    EXPECT_EQ(CountShapes(f.Picture6->canvas(), Shape::Circle), 0);
}

// An office without meter levels: both comparisons say so before they run, and draw nothing.
TEST_F(EnergyScreens, TheComparisonsSayWhenTheOfficeHasNoMeterLevels) {
    MakeOffice(db(), {QStringLiteral("02"), QStringLiteral("西城管理处")});
    // The level list is passed in because it is List3 on one screen and List2 on the other. An
    // ASSERT that fails here leaves just the lambda, not the whole test.
    const auto noLevels = [this](EnergyComparisonScreen& f, QListWidget* levels) {
        FocusOn(f.Combo2);
        // From no selection the first Down reaches office 01 and the second reaches 02, the one
        // without meters.
        QTest::keyClick(f.Combo2, Qt::Key_Down);
        QTest::keyClick(f.Combo2, Qt::Key_Down);
        ASSERT_EQ(f.Combo2->currentText().left(2), "02");
        EXPECT_EQ(levels->count(), 0);
        Tick(f.List1, 1);
        Months(f, "03", "05");
        ui.clear();
        Press(f.Command3);
        // The whole message list is compared, so a second message besides this one would fail the
        // test too.
        EXPECT_EQ(ui.texts(), QStringList{"没有找到符合条件的能耗数据!"});
        EXPECT_EQ(f.MSFlexGrid1->rows(), 1);
        EXPECT_EQ(CountShapes(f.Picture6->canvas(), Shape::Box), 0);
        EXPECT_EQ(CountShapes(f.Picture6->canvas(), Shape::Circle), 0);
        EXPECT_FALSE(f.Label2->isVisible());
    };
    {
        // The braces end this form's life before the other screen is built on the same database.
        frm能耗同比分析图表 f(db());
        open(f);
        noLevels(f, f.List3);
    }
    {
        frm能耗环比分析图表 f(db());
        open(f);
        noLevels(f, f.List2);
    }
}
