/*
 * Exports grids to xlsx files through two dialogs and the sheet builders, then reads the files
 * back as cells and, in places, as the CSV a spreadsheet program makes of them. In frmToExcel,
 * Config loads the source grid's columns into Grid1, where they can be ticked or unticked, and
 * To_Execl writes the ticked ones to the path in Text1[0]. The toolbar button 输出 runs the same
 * export with its messages and closes the dialog on success. The second dialog has no ticks and
 * writes hidden columns too. The fixture's ui object records messages and opened files and
 * supplies the file choices.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "common/xlsx.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include "support/keys.h"
#include <QCoreApplication>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QApplication>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A grid from rows of "|"-separated texts; the first `fixedRows` rows are headers.
std::unique_ptr<FlexGrid> MakeGrid(const QStringList& rows, int fixedRows = 1) {
    auto grid = std::make_unique<FlexGrid>();
    // The first row sets the column count, so later rows must not have more cells. split keeps
    // empty parts: 水费||0012 fills three columns with a blank one in the middle.
    grid->setCols(int(rows[0].split(u'|').size()));
    grid->setFixedRows(fixedRows);
    grid->setRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells = rows[r].split(u'|');
        for (int c = 0; c < cells.size(); ++c) grid->setTextMatrix(r, c, cells[c]);
    }
    // The header alignment is carried into the workbook, where a test expects centred heading
    // cells.
    for (int c = 0; c < grid->cols(); ++c) grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    return grid;
}

// Rows and columns count from 0. An unused cell reads as an empty string, so asking for one column
// more than was exported shows that nothing follows.
QStringList RowTexts(const XlsxSheet& s, int row, int cols) {
    QStringList out;
    for (int c = 0; c < cols; ++c) out << s.text(row, c);
    return out;
}

// Sorted, so that a comparison does not depend on the order in which the merges are stored.
QStringList MergeRefs(const XlsxSheet& s) {
    QStringList out;
    for (const XlsxRange& m : s.merges()) out << m.ref();
    out.sort();
    return out;
}

class GridExport : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        RegisterExportScreens();
    }
    void TearDown() override {
        SetFixedClock(QDateTime());
        UiTest::TearDown();
    }
};
}

TEST_F(GridExport, TickedColumnsGoBelowTheTitleBlock) {
    auto grid = MakeGrid({"项目|备注|金额", "物业费|月付|120.50", "水费||0012"});
    grid->setColWidth(0, 1200);
    grid->setColWidth(1, 2000);
    grid->setColWidth(2, 900);
    frmToExcel dlg;
    dlg.show();
    // Mind the order of arguments: Config takes the sheet name before the title, To_Execl the
    // title before the sheet name. Text1[1] holds the title and Text1[2] the sheet name.
    dlg.Config(grid.get(), QStringLiteral("收费"), QStringLiteral("收费汇总表"));
    EXPECT_EQ(dlg.Text1[1]->text(), QStringLiteral("收费汇总表"));
    EXPECT_EQ(dlg.Text1[2]->text(), QStringLiteral("收费"));
    EXPECT_TRUE(dlg.Text1[0]->text().isEmpty());
    EXPECT_TRUE(dlg.Check1->isChecked());
    dlg.Grid1_Click(1);
    dlg.Grid1_DblClick(1);   // unticks 备注
    // Row 1 of Grid1 holds the ticks: √ for a column to export, empty for one left out.
    EXPECT_EQ(dlg.Grid1->textMatrix(1, 1), QString());
    // Tag becomes the second line of the title block, between the title and the print date.
    dlg.Tag = QStringLiteral("东城管理处");
    QString path = tempPath(QStringLiteral("out.xlsx"));
    dlg.Text1[0]->setText(path);
    dlg.Toolbar1_ButtonClick(QStringLiteral("输出"));

    // The clerk is told where the workbook went.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("已输出到Excel文件：") + QDir::toNativeSeparators(path)});
    EXPECT_FALSE(dlg.isVisible());
    // The workbook is opened because Check1 was left ticked.
    EXPECT_EQ(ui.opened, QStringList{path});
    EXPECT_EQ(ReadSheetNames(path), QStringList{QStringLiteral("收费")});
    XlsxSheet s = ReadSheet(path, QStringLiteral("收费"));
    EXPECT_EQ(s.text(0, 0), QStringLiteral("收费汇总表"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("东城管理处"));
    EXPECT_EQ(s.text(2, 0), QStringLiteral("打印日期：2024年03月05日"));
    // Three title rows come first, so the header is in row 3 and the data starts in row 4. Without
    // 备注, 金额 moves up to column 1 and column 2 stays blank.
    EXPECT_EQ(RowTexts(s, 3, 3), QStringList({QStringLiteral("项目"), QStringLiteral("金额"), QString()}));
    // text gives the bare value of a number, 120.5; the second decimal comes from the cell's
    // number format and shows in the CSV below.
    EXPECT_EQ(RowTexts(s, 4, 2), QStringList({QStringLiteral("物业费"), QStringLiteral("120.5")}));
    // As a spreadsheet program reads it: the amount a number shown with its two decimals, the
    // code text with its zeros.
    const QString csv = SpreadsheetCsv(path);
    EXPECT_TRUE(csv.startsWith(QStringLiteral("\"收费汇总表\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"物业费\",120.50\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"0012\""))) << csv.toStdString();
    EXPECT_TRUE(s.isNumber(4, 1));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("0012"));
    // Three title rows, one header row and two data rows.
    EXPECT_EQ(s.rowCount(), 6);
    // Each title row is merged across the two exported columns, not across the three of the grid.
    EXPECT_EQ(MergeRefs(s), QStringList({"A1:B1", "A2:B2", "A3:B3"}));
    // The grid's widths arrive divided by 100: 1200 becomes 12 and 900 becomes 9. The 9 in column
    // 1 is that of 金额, since 备注 with its 2000 is left out.
    EXPECT_EQ(s.columnWidth(0).value_or(0), 12);
    EXPECT_EQ(s.columnWidth(1).value_or(0), 9);
    EXPECT_EQ(s.cell(0, 0)->format.fontSize, 14);
    EXPECT_EQ(s.cell(0, 0)->format.hAlign, XlsxHAlign::Center);
    EXPECT_EQ(s.cell(1, 0)->format.fontSize, 10);
    EXPECT_EQ(s.cell(2, 0)->format.hAlign, XlsxHAlign::Right);
    EXPECT_EQ(s.cell(3, 1)->format.hAlign, XlsxHAlign::Center);
    EXPECT_EQ(s.cell(5, 1)->format.fontSize, 10.5);
    EXPECT_TRUE(s.cell(5, 1)->format.border);
    EXPECT_EQ(s.cell(4, 0)->format.hAlign, XlsxHAlign::None);
}

TEST_F(GridExport, TwoRowHeadersAndHeaderlessColumns) {
    auto grid = MakeGrid({"地址|收费项目|收费项目|合计|", "地址2|名称|代码|合计|", "1号楼|物业费|01|100|x"}, 2);
    grid->setColWidth(4, 500);
    frmToExcel dlg;
    dlg.Config(grid.get(), QStringLiteral("表"), QStringLiteral("标题"));
    // Two header rows are folded into one name, the lower text in brackets. Where both are the
    // same, as with 合计, the text stands once.
    EXPECT_EQ(dlg.Grid1->textMatrix(0, 0), QStringLiteral("地址(地址2)"));
    EXPECT_EQ(dlg.Grid1->textMatrix(0, 1), QStringLiteral("收费项目(名称)"));
    EXPECT_EQ(dlg.Grid1->textMatrix(0, 2), QStringLiteral("收费项目(代码)"));
    EXPECT_EQ(dlg.Grid1->textMatrix(0, 3), QStringLiteral("合计"));
    // A column without a header is hidden and never exported.
    EXPECT_EQ(dlg.Grid1->textMatrix(1, 4), QString());
    EXPECT_EQ(dlg.Grid1->colWidth(4), 0);
    EXPECT_GT(dlg.Grid1->colWidth(1), 0);

    QString path = tempPath(QStringLiteral("two.xlsx"));
    dlg.Text1[0]->setText(path);
    dlg.Check1->setChecked(false);
    // Called directly, without the toolbar, so the result and LastError can be checked. With
    // Check1 off nothing may be opened.
    ASSERT_TRUE(dlg.To_Execl(grid.get(), QStringLiteral("标题"), QStringLiteral("表"))) << dlg.LastError().toStdString();
    EXPECT_TRUE(ui.opened.isEmpty());
    XlsxSheet s = ReadSheet(path, QStringLiteral("表"));
    // A merged area keeps its text in its first cell, so the second cell of 收费项目 and the lower one
    // of 合计 read empty.
    EXPECT_EQ(RowTexts(s, 3, 5), QStringList({"地址", "收费项目", "", "合计", ""}));
    EXPECT_EQ(RowTexts(s, 4, 5), QStringList({"地址2", "名称", "代码", "", ""}));
    EXPECT_EQ(RowTexts(s, 5, 4), QStringList({"1号楼", "物业费", "01", "100"}));
    // These references count from 1, so row 3 above is row 4 here. Equal headings merge sideways
    // (B4:C4) and downwards (D4:D5), and the titles span four columns because the headerless fifth
    // is gone.
    EXPECT_EQ(MergeRefs(s), QStringList({"A1:D1", "A2:D2", "A3:D3", "B4:C4", "D4:D5"}));
}

TEST_F(GridExport, ExportsIntoAnExistingWorkbookAndReplacesTheSheetOfTheSameName) {
    QString path = tempPath(QStringLiteral("book.xlsx"));
    // A foreign sheet with a text and a column width, both of which must survive the two exports
    // below.
    XlsxSheet other(QStringLiteral("其他"));
    other.setText(0, 0, QStringLiteral("保留"));
    other.setColumnWidth(0, 20);
    WriteWorkbook(path, {other});

    auto grid = MakeGrid({"楼|户数", "1号楼|12", "2号楼|8", "3号楼|5"});
    frmToExcel dlg;
    dlg.Config(grid.get(), QStringLiteral("统计"), QStringLiteral("户数统计"));
    dlg.Text1[0]->setText(path);
    dlg.Toolbar1_ButtonClick(QStringLiteral("输出"));
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("已输出到Excel文件："))) << ui.lastText().toStdString();

    grid->setRows(2);   // a shorter grid replaces the whole sheet
    grid->setTextMatrix(1, 1, QStringLiteral("13"));
    dlg.Tag = QStringLiteral("第二次");
    // The dialog keeps its path and texts from the first run, so this goes to the same file
    // without another Config.
    dlg.Toolbar1_ButtonClick(QStringLiteral("输出"));
    EXPECT_EQ(ui.texts().size(), 2);

    EXPECT_EQ(ReadSheetNames(path), QStringList({QStringLiteral("其他"), QStringLiteral("统计")}));
    XlsxSheet kept = ReadSheet(path, QStringLiteral("其他"));
    EXPECT_EQ(kept.text(0, 0), QStringLiteral("保留"));
    EXPECT_EQ(kept.columnWidth(0).value_or(0), 20);
    XlsxSheet s = ReadSheet(path, QStringLiteral("统计"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("第二次"));
    EXPECT_EQ(s.number(4, 1), 13);
    // Three title rows, the header and one data row. The first export had three data rows, so any
    // left over would raise the count.
    EXPECT_EQ(s.rowCount(), 5);
}

TEST_F(GridExport, FailuresShowTheirMessagesAndKeepTheDialogOpen) {
    auto grid = MakeGrid({"A|B", "1|2"});
    QString existing = tempPath(QStringLiteral("exists.xlsx"));
    // This sheet name differs from the "report" of a case below in its capital letter alone.
    WriteWorkbook(existing, {XlsxSheet(QStringLiteral("Report"))});
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept to show after the loop that no failed export changed the file by a single byte.
    QByteArray original = f.readAll();
    f.close();

    struct Case {
        QString path, title, sheet;
        bool untickAll;
        QStringList messages;
    };
    const QString noCols = tempPath(QStringLiteral("nocols.xlsx"));
    // A missing title and a missing sheet name give the same message. A blank path gives two, the
    // reason and then the failure. A sheet name that differs from an existing one in case is
    // refused, whereas an identical name is replaced. The last case has no ticked column left.
    const Case cases[] = {
        {existing, QString(), QStringLiteral("S"), false, {QStringLiteral("请输入标题内容")}},
        {existing, QStringLiteral("T"), QString(), false, {QStringLiteral("请输入标题内容")}},
        {QStringLiteral("  "), QStringLiteral("T"), QStringLiteral("S"), false,
         {QStringLiteral("请确定输出的文件名"), QStringLiteral("输出到Execl失败: ")}},
        {existing, QStringLiteral("T"), QStringLiteral("report"), false,
         {QStringLiteral("输出到Execl失败: 已有同名的工作表：Report")}},
        {existing, QStringLiteral("T"), QStringLiteral("a:b"), false,
         {QStringLiteral("输出到Execl失败: 工作表名称不能含有字符 : \\ / ? * [ ]：a:b")}},
        {noCols, QStringLiteral("T"), QStringLiteral("S"), true, {QStringLiteral("输出到Execl失败: 没有选择要输出的列")}},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        // A new dialog for each case, so no text or tick is carried over from the one before.
        frmToExcel dlg;
        dlg.show();
        dlg.Config(grid.get(), c.sheet, c.title);
        // Both columns start out ticked, so one double-click on each leaves nothing to export.
        if (c.untickAll)
            for (int col = 0; col < 2; ++col) dlg.Grid1_DblClick(col);
        dlg.Text1[0]->setText(c.path);
        dlg.Toolbar1_ButtonClick(QStringLiteral("输出"));
        EXPECT_EQ(ui.texts(), c.messages);
        EXPECT_TRUE(dlg.isVisible());
        // True for the blank path alone, where the second message reports the failure.
        if (c.messages.size() == 2) {
            EXPECT_EQ(ui.messages[0].title, kAppTitle);
            EXPECT_EQ(ui.messages[1].icon, MsgIcon::Information);
        }
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    // The export without columns has to fail before a file is created.
    EXPECT_FALSE(QFile::exists(noCols));
    EXPECT_TRUE(ui.opened.isEmpty());
}

TEST_F(GridExport, FileChoiceFillsThePathAndAnOldExtensionBecomesXlsx) {
    frmToExcel dlg;
    // One choice is queued, so the second Command1_Click below finds none, which counts as
    // cancelled.
    ui.saveFiles << tempPath(QStringLiteral("chosen.xls"));
    dlg.Command1_Click();
    EXPECT_EQ(dlg.Text1[0]->text(), tempPath(QStringLiteral("chosen.xls")));
    dlg.Command1_Click();   // cancelled: unchanged
    EXPECT_EQ(dlg.Text1[0]->text(), tempPath(QStringLiteral("chosen.xls")));

    auto grid = MakeGrid({"A", "1"});
    dlg.Config(grid.get(), QStringLiteral("S"), QStringLiteral("T"));
    // The box still holds .xls after the choice; the change to .xlsx takes place during the
    // export.
    ASSERT_TRUE(dlg.To_Execl(grid.get(), QStringLiteral("T"), QStringLiteral("S")));
    EXPECT_TRUE(QFile::exists(tempPath(QStringLiteral("chosen.xlsx"))));
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("chosen.xls"))));
    // A bare name goes into the program's folder.
    dlg.Text1[0]->setText(QStringLiteral("导出"));
    ASSERT_TRUE(dlg.To_Execl(grid.get(), QStringLiteral("T"), QStringLiteral("S")));
    EXPECT_TRUE(QFile::exists(QDir(ProgramFolder()).filePath(QStringLiteral("导出.xlsx"))));
}

TEST_F(GridExport, SecondDialogWritesEveryColumnWithItalicsAndColours) {
    auto grid = MakeGrid({"收费项目|金额|ID", "物业费|120.00|7", "水费|35.5|8"});
    // Zero width hides the column in the grid, but this dialog exports it all the same.
    grid->setColWidth(2, 0);
    grid->setCellFontItalic(1, 0, true);
    grid->setCellBackColor(2, 1, QColor(0xE0, 0xE0, 0xE0));
    // Black as a back colour counts as no colour: the exported cell is expected to have no
    // background.
    grid->setCellBackColor(1, 1, QColor(0, 0, 0));
    frm输出到Excel文件 dlg;
    dlg.show();
    EXPECT_EQ(dlg.Text1[1]->text(), QStringLiteral("Text1"));
    EXPECT_EQ(dlg.Text1[3]->text(), QStringLiteral("Text1"));
    EXPECT_TRUE(dlg.Text1[0]->text().isEmpty());
    dlg.SourceGrid = grid.get();
    QString path = tempPath(QStringLiteral("out2.xlsx"));
    dlg.Text1[0]->setText(path);
    // The boxes here are the path in 0, the title in 1, the sheet name in 2 and the line below the
    // title in 3.
    dlg.Text1[1]->setText(QStringLiteral("收费汇总"));
    dlg.Text1[3]->setText(QStringLiteral("统计日期：2024-03-01至2024-03-05"));
    dlg.Text1[2]->setText(QStringLiteral("收费汇总"));
    dlg.Command2_Click();

    // Unlike the first dialog, this one closes on success without a message.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ui.opened, QStringList{path});
    XlsxSheet s = ReadSheet(path, QStringLiteral("收费汇总"));
    EXPECT_EQ(s.text(0, 0), QStringLiteral("收费汇总"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("统计日期：2024-03-01至2024-03-05"));
    EXPECT_EQ(MergeRefs(s), QStringList({"A1:C1", "A2:C2"}));
    EXPECT_EQ(s.cell(0, 0)->format.fontSize, 18);
    EXPECT_EQ(s.cell(1, 0)->format.fontSize, 12);
    // There are two title rows here instead of three, so the header is in row 2 and the data
    // starts in row 3.
    EXPECT_EQ(RowTexts(s, 2, 3), QStringList({"收费项目", "金额", "ID"}));
    // 120.00 is stored as a number, so its bare value reads 120.
    EXPECT_EQ(RowTexts(s, 3, 3), QStringList({"物业费", "120", "7"}));
    const QString csv = SpreadsheetCsv(path);  // as a spreadsheet program reads it
    EXPECT_TRUE(csv.contains(QStringLiteral("\"收费项目\",\"金额\",\"ID\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"水费\",35.5,8"))) << csv.toStdString();
    EXPECT_EQ(RowTexts(s, 4, 3), QStringList({"水费", "35.5", "8"}));
    // Two title rows, the header and two data rows.
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_TRUE(s.cell(3, 0)->format.italic);
    EXPECT_FALSE(s.cell(4, 0)->format.italic);
    EXPECT_EQ(s.cell(4, 1)->format.background, QColor(0xE0, 0xE0, 0xE0));
    EXPECT_FALSE(s.cell(3, 1)->format.background.isValid());
    for (int r = 2; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(s.cell(r, c)->format.border);
            EXPECT_EQ(s.cell(r, c)->format.fontSize, 10.5);
        }
    // Widths follow the texts, the grid's hidden column included.
    EXPECT_GT(s.columnWidth(0).value_or(0), s.columnWidth(2).value_or(0));
    EXPECT_GT(s.columnWidth(2).value_or(0), 0);
}

TEST_F(GridExport, SecondDialogReplacesItsSheetAndReportsFailures) {
    auto grid = MakeGrid({"A|B", "1|2"});
    // The drill-down callers propose 详细信息.XLS in the program's folder.
    frm输出到Excel文件* dlg = ShowGridOutput(grid.get(), QStringLiteral("详细信息"), QStringLiteral("2024-03-05"),
                                            QStringLiteral("详细信息"),
                                            QDir(ProgramFolder()).filePath(QStringLiteral("详细信息.XLS")));
    // dlg is used from here on, so the test has to stop if no dialog came back.
    ASSERT_NE(dlg, nullptr);
    dlg->Check1->setChecked(false);
    ASSERT_TRUE(dlg->To_Execl(grid.get(), dlg->Text1[1]->text(), dlg->Text1[2]->text()));
    grid->setTextMatrix(1, 0, QStringLiteral("第二次"));
    // Same path and sheet name as before; the checks below expect one sheet holding the new text.
    ASSERT_TRUE(dlg->To_Execl(grid.get(), dlg->Text1[1]->text(), dlg->Text1[2]->text()));
    // An extension in capitals is changed to .xlsx as well.
    QString written = QDir(ProgramFolder()).filePath(QStringLiteral("详细信息.xlsx"));
    EXPECT_EQ(ReadSheetNames(written), QStringList{QStringLiteral("详细信息")});
    EXPECT_EQ(ReadSheet(written, QStringLiteral("详细信息")).text(3, 0), QStringLiteral("第二次"));

    dlg->Text1[2]->clear();
    dlg->Command2_Click();
    // An empty sheet name brings the general failure message alone, with no reason attached.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("输出到Execl失败")});
    EXPECT_EQ(ui.messages[0].title, kAppTitle);
    EXPECT_TRUE(dlg->isVisible());
    ui.messages.clear();
    dlg->Text1[0]->clear();
    dlg->Text1[2]->setText(QStringLiteral("S"));
    dlg->Command2_Click();
    // With the sheet name back and the path empty, the reason comes first and the general message
    // after it.
    EXPECT_EQ(ui.texts(), QStringList({QStringLiteral("请确定输出的文件名"), QStringLiteral("输出到Execl失败")}));
    dlg->Command3_Click();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(GridExport, CallersOpenTheDialogByApiAndByTheGridsMenu) {
    auto grid = MakeGrid({"A|B", "1|2"});
    frmToExcel* dlg = ShowGridExport(grid.get(), QStringLiteral("表一"), QStringLiteral("标题一"), QStringLiteral("说明"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("输出到Excel表"));
    EXPECT_EQ(dlg->Text1[2]->text(), QStringLiteral("表一"));
    EXPECT_EQ(dlg->Tag, QStringLiteral("说明"));
    EXPECT_EQ(dlg->SourceGrid, grid.get());

    auto other = MakeGrid({"X|Y|Z", "1|2|3"});
    // The callback supplies the sheet name, title and Tag for the export, in this order.
    InstallGridExportMenu(other.get(), [] {
        return GridExportRequest{QStringLiteral("表二"), QStringLiteral("标题二"), QStringLiteral("右键")};
    });
    ASSERT_EQ(other->actions().size(), 1);
    // With this policy Qt builds the context menu from the widget's own actions, so the single
    // action is the whole menu.
    EXPECT_EQ(other->contextMenuPolicy(), Qt::ActionsContextMenu);
    other->actions()[0]->trigger();
    // The open dialog now serves the other grid.
    EXPECT_EQ(FindOpenScreen(QStringLiteral("frmToExcel")), dlg);
    EXPECT_EQ(dlg->SourceGrid, other.get());
    EXPECT_EQ(dlg->Grid1->cols(), 3);
    EXPECT_EQ(dlg->Text1[1]->text(), QStringLiteral("标题二"));
    EXPECT_EQ(dlg->Tag, QStringLiteral("右键"));
    dlg->Toolbar1_ButtonClick(QStringLiteral("退出"));
    // The closed dialog is deleted by a posted event, which is delivered here by hand so the
    // lookup below no longer finds it. dlg must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindOpenScreen(QStringLiteral("frmToExcel")), nullptr);
}


// A long export shows its progress on the dialog's bar and writes every row of a grid that
// shows its caller's rows.
TEST_F(GridExport, LongExportsShowProgressAndWriteEveryRow) {
    FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<户名|>金额"));
    // The callback gets i from 0 to 2499, which become grid rows 1 to 2500 below the header.
    grid.setDataRows({2500, [](int i, int col) { return col == 0 ? QStringLiteral("户%1").arg(i) : QStringLiteral("%1.25").arg(i); }});
    // Adds an ordinary row after the supplied ones; it has index 2501 and takes the total.
    grid.setRows(grid.rows() + 1);
    grid.setTextMatrix(2501, 0, QStringLiteral("合计"));
    frmToExcel dlg;
    dlg.Config(&grid, QStringLiteral("明细"), QStringLiteral("明细表"));
    dlg.Check1->setChecked(false);
    QList<int> shown;
    // Connected after Config, so the list holds just the values set during the export.
    QObject::connect(dlg.ProgressBar1, &QProgressBar::valueChanged, &dlg, [&shown](int v) { shown << v; });
    const QString path = tempPath(QStringLiteral("long.xlsx"));
    dlg.Text1[0]->setText(path);
    ASSERT_TRUE(dlg.To_Execl(&grid, QStringLiteral("明细表"), QStringLiteral("明细"))) << dlg.LastError().toStdString();
    // The bar moves once per 1000 rows; the remaining 502 of the 2502 rows bring no further step.
    EXPECT_EQ(shown, (QList<int>{1000, 2000}));
    EXPECT_FALSE(dlg.ProgressBar1->isVisible());
    const XlsxSheet s = ReadSheet(path, QStringLiteral("明细"));
    // Three title rows plus the 2502 rows of the grid: header, 2500 data rows and the total.
    EXPECT_EQ(s.rowCount(), 3 + 2502);
    EXPECT_EQ(s.text(4, 0), QStringLiteral("户0"));
    // Sheet row 2503 is grid row 2500, made from i = 2499.
    EXPECT_EQ(s.number(2503, 1), 2499.25);
    EXPECT_EQ(s.text(2504, 0), QStringLiteral("合计"));
}

// By keyboard alone: Tab leaves the column grid for the path, then reaches 输出, and Enter on it
// writes the workbook.
TEST_F(GridExport, TheDialogIsWorkedByKeyboard) {
    auto grid = MakeGrid({"项目|金额", "物业费|120.50"});
    frmToExcel dlg;
    dlg.Config(grid.get(), QStringLiteral("收费"), QStringLiteral("收费汇总表"));
    dlg.Check1->setChecked(false);
    dlg.show();
    // Key presses and focus need an active window, so nothing below would mean much without it.
    ASSERT_TRUE(ActivateWindow(&dlg));
    dlg.Grid1->setFocus();
    // Space unticks the current column and ticks it again; 金额 is left unticked.
    ASSERT_EQ(dlg.Grid1->col(), 0);
    PressKey(dlg.Grid1, Qt::Key_Space);
    EXPECT_EQ(dlg.Grid1->textMatrix(1, 0), QString());
    PressKey(dlg.Grid1, Qt::Key_Space);
    EXPECT_EQ(dlg.Grid1->textMatrix(1, 0), QStringLiteral("√"));
    PressKey(dlg.Grid1, Qt::Key_Right);
    PressKey(dlg.Grid1, Qt::Key_Space);
    EXPECT_EQ(dlg.Grid1->textMatrix(1, 1), QString());
    // Presses Tab until the target has the focus, but at most 20 times, so a control that cannot
    // be reached fails the test instead of hanging it.
    auto tabTo = [](QWidget* target) {
        for (int i = 0; i < 20 && FocusedWidget() != target; ++i)
            PressKey(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    ASSERT_TRUE(tabTo(dlg.Text1[0]));
    const QString path = tempPath(QStringLiteral("keys.xlsx"));
    QTest::keyClicks(dlg.Text1[0], path);
    // An action cannot take the focus itself; widgetForAction gives the toolbar button that stands
    // for the first one, 输出.
    ASSERT_TRUE(tabTo(dlg.Toolbar1->widgetForAction(dlg.Toolbar1->actions().value(0))));
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("已输出到Excel文件"))) << ui.lastText().toStdString();
    const XlsxSheet sheet = ReadSheet(path, QStringLiteral("收费"));
    // Row 4 is the first data row, and the empty second text shows that the unticked 金额 was not
    // written.
    EXPECT_EQ(RowTexts(sheet, 4, 2), QStringList({QStringLiteral("物业费"), QString()}));
}

// Every amount of a grid goes into both dialogs' workbooks as a number shown with two
// decimals (".50" too), a rate as a number shown as a percentage with two decimals, other
// numbers as numbers; texts stay texts, a formula's look included; headers lose the blanks
// that only widen their columns.
TEST_F(GridExport, AmountsAndRatesAreNumbersWithTheirDecimalsAndTextsStayTexts) {
    auto grid = MakeGrid({"项目  |金额    |比例  |备注", "物业费|110.40|12.50%|=SUM(B2:B3)", "水费|.50|-3.00%|0012",
                          "合计|1234567.89|100|abc"});
    // row and col are those of the grid; value is compared only where number is true.
    struct Want {
        int row, col;
        bool number;
        double value;
        QString format;
    };
    // 12.50% becomes 0.125 with the format 0.00%, .50 becomes 0.5 with 0.00, and a plain 100
    // becomes a number without a format. 0012 keeps its zeros by staying text, and =SUM(B2:B3)
    // stays text too.
    const Want wants[] = {
        {1, 1, true, 110.4, "0.00"}, {1, 2, true, 0.125, "0.00%"},     {1, 3, false, 0, ""},
        {2, 1, true, 0.5, "0.00"},   {2, 2, true, -0.03, "0.00%"},     {2, 3, false, 0, ""},
        {3, 1, true, 1234567.89, "0.00"}, {3, 2, true, 100, ""},      {3, 0, false, 0, ""},
    };
    const QString first = tempPath(QStringLiteral("numbers1.xlsx")), second = tempPath(QStringLiteral("numbers2.xlsx"));
    WriteWorkbook(first, {BuildGridExportSheet(*grid, {0, 1, 2, 3}, QStringLiteral("表"), QStringLiteral("题"), QString(),
                                               QDate(2024, 3, 5))});
    WriteWorkbook(second, {BuildGridOutputSheet(*grid, QStringLiteral("表"), QStringLiteral("题"), QString())});
    // top is the sheet row of the header: 3 below the first builder's three title rows, 2 below
    // the second's two. Grid row 1 is therefore in sheet row 4 or 3.
    for (const auto& [path, top] : {std::pair{first, 3}, std::pair{second, 2}}) {
        SCOPED_TRACE(path.toStdString());
        const XlsxSheet s = ReadSheet(path, QStringLiteral("表"));
        EXPECT_EQ(RowTexts(s, top, 4), (QStringList{"项目", "金额", "比例", "备注"}));
        for (const Want& w : wants) {
            // Names the cell in a failure message: row 2, column 1 shows as 21.
            SCOPED_TRACE(w.row * 10 + w.col);
            EXPECT_EQ(s.isNumber(top + w.row, w.col), w.number);
            if (w.number) EXPECT_DOUBLE_EQ(s.number(top + w.row, w.col), w.value);
            EXPECT_EQ(s.cell(top + w.row, w.col)->format.numberFormat, w.format);
        }
        EXPECT_EQ(s.text(top + 1, 3), "=SUM(B2:B3)");
        // The text must be stored as a plain string, so that a spreadsheet program shows it and
        // does not calculate it.
        EXPECT_FALSE(s.cell(top + 1, 3)->formula);
        EXPECT_EQ(s.text(top + 2, 3), "0012");
    }
    // In this CSV texts stand in quotes and numbers do not, so it shows the type of a cell along
    // with its displayed decimals.
    const QString csv = SpreadsheetCsv(first);
    EXPECT_TRUE(csv.contains(QStringLiteral("\"物业费\",110.40,12.50%,\"=SUM(B2:B3)\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"水费\",0.50,-3.00%,\"0012\""))) << csv.toStdString();
}
