#include "support/spreadsheet.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/to_excel_form.h"
#include "common/xlsx.h"
#include "meters/reading_form.h"
#include "meters/reading_import.h"
#include "meters/register.h"
#include "reading_bills_fixture.h"
#include "support/keys.h"
#include "support/main_window_size.h"
#include "support/ui_recorder.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

// Types `text` into the focused cell editor (replacing its selected text) and presses Enter.
void Enter(QWidget* editor, const QString& text = {}) {
    if (!text.isEmpty()) TypeText(editor, text);
    Key(editor, Qt::Key_Return);
}
}  // namespace

class ReadingScreen : public ReadingBills {
protected:
    void SetUp() override {
        ReadingBills::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 1, 31), QTime(10, 0)));
    }
    void TearDown() override {
        SetFixedClock({});
        ReadingBills::TearDown();
    }
    // Opens the screen on office 01, the building and January 2024, by keyboard.
    std::unique_ptr<frm耗量输入> open() {
        auto f = std::make_unique<frm耗量输入>(db());
        f->show();
        EXPECT_TRUE(ActivateWindow(f.get()));
        chooseJanuary(*f);
        return f;
    }
    // Types `reading` as the first household row's present reading, from the grid by keyboard.
    static void typeFirstPresentReading(frm耗量输入& f, const QString& reading) {
        FlexGrid* g = f.MSFlexGrid1;
        FocusOn(g);
        g->setCurrentIndex(g->model()->index(0, HouseholdCol::CurNormal));
        Key(g, Qt::Key_Return);
        Enter(f.Text2, reading);
    }
    static void chooseJanuary(frm耗量输入& f) {
        FocusOn(f.Combo1);
        Key(f.Combo1, Qt::Key_Down);
        Key(f.CbLou, Qt::Key_Down);
        f.Text1->selectAll();
        TypeText(f.Text1, "202401");
        Key(f.Text1, Qt::Key_Return);
    }
};

TEST_F(ReadingScreen, IsRegisteredForTheMenu) {
    RegisterMetersScreens();
    for (const char* name : {"frm表具设置", "frm业户对应表具设置", "frm耗量输入", "frm分时电表电费帐单输入"})
        EXPECT_EQ(KindOfScreen(name), ScreenKind::MdiChild) << name;
}

TEST_F(ReadingScreen, ClerkEntersSavesAndBillsAMonthByKeyboard) {
    using namespace HouseholdCol;
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(f->StatusPanel[1]->text().left(4), "记录数3");
    EXPECT_EQ(g->textMatrix(1, PrevNormal), "1000");
    EXPECT_EQ(g->textMatrix(2, Price), "0.6375");
    EXPECT_EQ(g->textMatrix(2, Subsidy), "300");
    // Row 1 from its present reading: Enter moves 6 → 7 → 8 → 9 (today offered) → 13 … 16 → next row's 6.
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    ASSERT_TRUE(f->Text2->isVisible());
    Enter(f->Text2, "1100");
    EXPECT_EQ(g->textMatrix(1, NormalUse), "100");
    EXPECT_EQ(g->textMatrix(1, Amount), "103.00");
    for (int i = 0; i < 2; ++i) Enter(f->Text2);  // 7, 8
    EXPECT_EQ(f->Text2->text(), "2024-01-31");
    Enter(f->Text2);  // 9: the offered date
    EXPECT_EQ(g->textMatrix(1, Date), "2024-01-31");
    for (int i = 0; i < 4; ++i) Enter(f->Text2);  // 13 … 16
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), CurNormal);
    // Row 2 with an off-peak reading and price; a letter is refused by the key filter.
    Enter(f->Text2, "200");
    Enter(f->Text2);
    TypeText(f->Text2, "4x0");
    EXPECT_EQ(ui.lastText(), "只能输入数字和小数点");
    EXPECT_EQ(f->Text2->text(), "40");
    Enter(f->Text2);
    f->Text2->selectAll();
    Enter(f->Text2, "2024-02-30");
    EXPECT_EQ(ui.lastText(), "输入的日期格式不正确,请重新输入!");
    f->Text2->selectAll();
    Enter(f->Text2, "2024/1/31");
    Enter(f->Text2);
    Enter(f->Text2);
    Enter(f->Text2, "0.3");
    EXPECT_EQ(g->textMatrix(2, Amount), "439.50");
    EXPECT_EQ(g->textMatrix(2, Surcharge), "44.00");
    Enter(f->Text2);
    // Row 3, the last: after 固定补额 the editor closes.
    Enter(f->Text2, "50");
    for (int i = 0; i < 2; ++i) Enter(f->Text2);
    Enter(f->Text2);
    for (int i = 0; i < 4; ++i) Enter(f->Text2);
    EXPECT_FALSE(f->Text2->isVisible());
    EXPECT_EQ(g->textMatrix(3, Amount), "391.90");

    // Billing before saving is refused.
    FocusOn(f->Command4);
    Key(f->Command4, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "第1行【H1 【】】的抄见数尚未存盘，请先存盘再生成应收帐！");
    FocusOn(f->Command1);
    Key(f->Command1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "抄表数据存盘完毕!");
    EXPECT_EQ(count("单元抄表信息"), 3);
    EXPECT_EQ(g->textMatrix(1, Billed), "否");
    FocusOn(f->Command4);
    Key(f->Command4, Qt::Key_Return);
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text, "请确认金额精度为【角】\n是否要继续？");
    EXPECT_EQ(ui.lastText(), "应收帐生成完毕!");
    EXPECT_EQ(g->textMatrix(1, Billed), "是");
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_LX = '03'"), Money::FromCents(10300 + 43950 + 39190));
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_LX = '12'"), Money::FromCents(1030 + 4400 + 3920));
    // A billed row takes no editor, and is not billed again.
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    EXPECT_FALSE(f->Text2->isVisible());
    Key(f->Command4, Qt::Key_Return);
    EXPECT_EQ(count("WYZJ"), 6);
}

TEST_F(ReadingScreen, PrecisionChangesRoundEachAmountOnceAndTheMonthSteps) {
    using namespace HouseholdCol;
    readAndSave();
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    EXPECT_EQ(g->textMatrix(3, Amount), "391.90");
    f->Option1[2]->click();
    EXPECT_EQ(g->textMatrix(3, Amount), "391.88");
    EXPECT_EQ(g->textMatrix(3, Surcharge), "39.19");
    f->Option1[0]->click();
    EXPECT_EQ(g->textMatrix(2, Amount), "440.00");  // 439.5 once, not 128 + 300 + 12
    EXPECT_EQ(g->textMatrix(2, Surcharge), "44.00");
    // Changed amounts must be saved before they are billed.
    f->Command4->click();
    EXPECT_TRUE(ui.lastText().endsWith("请先存盘再生成应收帐！"));

    // Stepping: back from January is December of the year before; a bad month is refused.
    f->Command7[0]->click();
    EXPECT_EQ(f->Text1->text(), "202312");
    EXPECT_EQ(g->rows(), 1);
    f->Command7[1]->click();
    EXPECT_EQ(f->Text1->text(), "202401");
    EXPECT_EQ(g->rows(), 4);
    f->Text1->setText("202413");
    f->Command7[1]->click();
    EXPECT_EQ(ui.lastText(), "日期输入格式错误,请重新输入! 格式[yyyymm]");
    EXPECT_EQ(f->Text1->text(), "202413");
}

TEST_F(ReadingScreen, NonHouseholdGridIsEnteredAndSavedByKeyboard) {
    using namespace MeterCol;
    auto f = open();
    FocusOn(f->Check2);
    Key(f->Check2, Qt::Key_Space);
    EXPECT_FALSE(f->Command4->isEnabled());
    EXPECT_EQ(f->CbLou->currentIndex(), -1);
    FlexGrid* g = f->MSFlexGrid2;
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->textMatrix(1, Meter), "M1");
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    Enter(f->Text3, "130");
    Enter(f->Text3);
    Enter(f->Text3, "20");
    EXPECT_EQ(f->Text3->text(), "2024-01-31");
    f->Text3->selectAll();
    TypeText(f->Text3, "2024/1/30");
    Enter(f->Text3);
    Enter(f->Text3);
    Enter(f->Text3);
    Enter(f->Text3, "");  // 倍率: the last row ends the editor
    EXPECT_FALSE(f->Text3->isVisible());
    EXPECT_EQ(g->textMatrix(1, TotalUse), "150");
    FocusOn(f->Command1);
    Key(f->Command1, Qt::Key_Return);
    EXPECT_EQ(count("单元抄表信息 WHERE 设置ID IS NULL AND 表具编号 = 'M1' AND 抄表日期 = '2024-01-30'"), 1);
    // Deletion acts on the grid shown.
    ui.defaultAnswer = MsgResult::Yes;
    f->Command5->click();
    EXPECT_EQ(count("单元抄表信息"), 0);
    EXPECT_TRUE(g->textMatrix(1, ReadingId).isEmpty());
}

// A reading too large for the row's arithmetic is refused in words naming the meter, in either
// grid: the editor stays on it, the screen goes on, and the rows typed before are kept, in this
// window and in another.
TEST_F(ReadingScreen, AHugeReadingIsRefusedNamingTheMeterAndTheRowsTypedAreKept) {
    const QString huge = "99999999999999999999";
    // Types the huge number into a cell (grid row from 1) and expects the refusal naming `meter`.
    const auto refused = [&](FlexGrid* grid, QLineEdit* editor, int row, int col, const QString& meter) {
        ui.clear();
        grid->setCurrentIndex(grid->model()->index(row - 1, col));
        Key(grid, Qt::Key_Return);
        ASSERT_TRUE(editor->isVisible());
        editor->selectAll();
        Enter(editor, huge);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("第%1行【%2】的%3“%4”超出范围，请重新输入！")
                                              .arg(row)
                                              .arg(meter, grid->textMatrix(0, col).trimmed(), huge)});
        EXPECT_TRUE(FocusComesTo(editor));
        EXPECT_NE(grid->textMatrix(row, col), huge);
    };
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, HouseholdCol::CurNormal));
    Key(g, Qt::Key_Return);
    Enter(f->Text2, "1100");
    // The present reading, and a previous one (without a present reading to subtract it from).
    for (const int col : {int(HouseholdCol::CurNormal), int(HouseholdCol::PrevValley)})
        refused(g, f->Text2, 2, col, "H2 【】");
    EXPECT_TRUE(g->textMatrix(2, HouseholdCol::Amount).isEmpty());
    Key(f->Text2, Qt::Key_Escape);

    // Another window on the non-household grid: its present valley reading, and its multiplier.
    auto other = open();
    FocusOn(other->Check2);
    Key(other->Check2, Qt::Key_Space);
    FlexGrid* m = other->MSFlexGrid2;
    ASSERT_EQ(m->rows(), 2);
    FocusOn(m);
    m->setCurrentIndex(m->model()->index(0, MeterCol::CurNormal));
    Key(m, Qt::Key_Return);
    Enter(other->Text3, "130");
    for (const int col : {int(MeterCol::CurValley), int(MeterCol::Multiplier)}) refused(m, other->Text3, 1, col, "M1");
    EXPECT_EQ(m->textMatrix(1, MeterCol::CurNormal), "130");
    EXPECT_EQ(m->textMatrix(1, MeterCol::Multiplier), "1");
    EXPECT_TRUE(other->hasUnsavedReadings());
    // The first window's typed row is still there, unsaved.
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::CurNormal), "1100");
    EXPECT_EQ(g->textMatrix(1, HouseholdCol::Amount), "103.00");
    EXPECT_TRUE(f->hasUnsavedReadings());
}

TEST_F(ReadingScreen, ListIsPrintedAndExportedAndTheExportImportsBack) {
    using namespace HouseholdCol;
    RegisterCommonScreens();
    auto f = open();
    f->MSFlexGrid1->setRows(1);
    f->Command2->click();
    EXPECT_EQ(ui.lastText(), "没有打印信息,不能设置打印!");
    EXPECT_TRUE(ui.printedPdfs.isEmpty());
    f->Refresh();
    f->Command2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs.first()).simplified();
    EXPECT_TRUE(printed.contains("抄见数一览表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("区域：01 东城管理处表具种类：电表月份：202401")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("应收生成")) << printed.toStdString();  // the whole width is on the paper

    // The export of the grid in front, written, then edited as a clerk would in a
    // spreadsheet: present readings typed, one date as a date, one row of another meter.
    f->Command3->click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Tag, "区域：01 东城管理处表具：电表月份：202401");
    const QString path = tempPath("抄见数.xlsx");
    dlg->Text1[0]->setText(path);
    dlg->Toolbar1_ButtonClick("输出");
    delete FindOpenScreen("frmToExcel");
    const QString csv = SpreadsheetCsv(path);  // as a spreadsheet program reads it
    EXPECT_TRUE(csv.contains("\"序\"")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"H1 【】\"")) << csv.toStdString();
    XlsxSheet sheet = ReadSheet(path, "抄见数输入");
    ASSERT_EQ(sheet.text(3, 0), "序");
    ASSERT_EQ(sheet.text(4, 1), "H1 【】");
    sheet.setValue(4, CurNormal, "1100");
    sheet.setValue(5, CurNormal, "200");
    sheet.setValue(5, CurValley, "40");
    sheet.setNumber(5, Date, QDate(1899, 12, 30).daysTo(QDate(2024, 1, 30)));
    sheet.format(5, Date).numberFormat = "yyyy-mm-dd";
    sheet.setValue(6, 0, "4");
    sheet.setValue(6, 1, "X9 【】");
    WriteWorkbook(path, {sheet});
    ui.openFiles = {path};
    f->Command6->click();
    // The rows not taken are listed in a box the clerk can scroll and save.
    EXPECT_EQ(ui.lastText(), "202401月份 电表 抄表数据导入完成：导入2行，以下1行未导入：");
    EXPECT_EQ(ui.messages.last().lines, QStringList{"第7行 X9 【】：列表中没有对应的表具"});
    FlexGrid* g = f->MSFlexGrid1;
    EXPECT_EQ(g->textMatrix(1, NormalUse), "100");
    EXPECT_EQ(g->textMatrix(1, Date), "2024-01-31");  // blank date cell: today
    EXPECT_EQ(g->textMatrix(1, Amount), "103.00");
    EXPECT_EQ(g->textMatrix(2, Date), "2024-01-30");
    EXPECT_EQ(g->textMatrix(2, Amount), "427.50");  // no off-peak price in a new month: 127.5 + 300
    EXPECT_TRUE(g->textMatrix(3, Amount).isEmpty());  // not read: untouched
    // A legacy workbook is refused with the way out.
    ui.openFiles = {tempPath("old.xls")};
    f->Command6->click();
    EXPECT_EQ(ui.lastText(), kLegacyWorkbookText);
    // A workbook of another month is refused whole.
    f->Text1->setText("202402");
    ui.openFiles = {path};
    f->Command6->click();
    EXPECT_EQ(ui.lastText(), kImportMonthProblemText);
}

// Readings typed and not saved are not dropped without asking: neither by another month nor
// by leaving the screen. Saved from the question, the screen is left; with nothing unsaved it
// is left without a question.
TEST_F(ReadingScreen, UnsavedReadingsAreKeptUnlessTheClerkDropsThem) {
    using namespace HouseholdCol;
    const QString question = "抄表数据尚未保存，是否保存？";
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    typeFirstPresentReading(*f, "1100");
    for (int i = 0; i < 3; ++i) Enter(f->Text2);  // 7, 8 and the date offered
    Key(f->Text2, Qt::Key_Escape);
    ui.answers = {MsgResult::Cancel};
    FocusOn(f->Command7[0]);
    Key(f->Command7[0], Qt::Key_Return);  // a month back
    EXPECT_EQ(ui.lastText(), question);
    EXPECT_EQ(ui.messages.last().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(f->Text1->text(), "202401");
    EXPECT_EQ(g->textMatrix(1, CurNormal), "1100");
    ui.answers = {MsgResult::Cancel};
    FocusOn(f->Command8);
    Key(f->Command8, Qt::Key_Return);  // 退出
    EXPECT_EQ(ui.lastText(), question);
    EXPECT_TRUE(f->isVisible());
    ui.clear();
    ui.answers = {MsgResult::Yes};
    Key(f->Command8, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList({question, "抄表数据存盘完毕!"}));
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->hasUnsavedReadings());
    f->show();
    ui.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Dropped from the question, another month is loaded without the typed reading.
TEST_F(ReadingScreen, ReadingsDroppedFromTheQuestionAreNotSaved) {
    using namespace HouseholdCol;
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    const QString before = g->textMatrix(1, CurNormal);
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    Enter(f->Text2, "1100");
    Key(f->Text2, Qt::Key_Escape);
    ui.answers = {MsgResult::No};
    FocusOn(f->Command7[0]);
    Key(f->Command7[0], Qt::Key_Return);  // a month back, dropping the reading
    EXPECT_NE(f->Text1->text(), "202401");
    EXPECT_FALSE(f->hasUnsavedReadings());
    ui.clear();
    FocusOn(f->Command7[1]);
    Key(f->Command7[1], Qt::Key_Return);  // and forth again
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(f->Text1->text(), "202401");
    EXPECT_EQ(g->textMatrix(1, CurNormal), before);
}

// A reading below the last is billed only after the clerk's question naming the meter and both
// readings: 否 bills nothing, 是 bills the month.
TEST_F(ReadingScreen, AReadingBelowTheLastIsBilledOnlyAfterTheClerkConfirms) {
    using namespace HouseholdCol;
    readAndSave();
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    ASSERT_TRUE(f->Text2->isVisible());
    f->Text2->selectAll();
    Enter(f->Text2, "990");
    EXPECT_EQ(g->textMatrix(1, Amount), "-7.00");
    FocusOn(f->Command1);
    Key(f->Command1, Qt::Key_Return);
    ASSERT_EQ(ui.lastText(), "抄表数据存盘完毕!");
    const QString question = "以下表具的本次抄见数小于上次抄见数，耗量和应收金额为负数：\n"
                             "第1行【H1 【】】平时抄见数：上次1000，本次990\n确认按这些抄见数生成应收帐吗？";
    ui.clear();
    ui.answers = {MsgResult::Yes, MsgResult::No};
    FocusOn(f->Command4);
    Key(f->Command4, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), question);
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_TRUE(f->Command4->isEnabled());
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
    FocusOn(f->Command4);
    Key(f->Command4, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "应收帐生成完毕!");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house1_}), Money::FromCents(-700));
}

// Another workstation stored a reading of the same meter and month after this clerk's save: the
// clerk's 生成应收帐 bills nothing and says in words alone (no error number), naming the meter and
// the readings, to show the grid again.
TEST_F(ReadingScreen, AReadingAnotherWorkstationStoredSendsTheClerkToShowTheGridAgain) {
    using namespace HouseholdCol;
    const struct {
        const char* stored;
        const char* refusal;
    } cases[] = {
        {"900", "第1行【H1 【】】平时抄见数：上次1000，本次900。本次抄见数小于上次抄见数，须经确认后才能生成应收帐！"},
        {"1200", "第1行【H1 【】】存盘的抄见数（本次1200）或应收金额（203.00）与本窗口显示的（本次1100，103.00）不同，"
                 "已被其他工作站修改，请重新显示！"},
    };
    readAndSave();
    for (const auto& c : cases) {
        auto f = open();
        FlexGrid* g = f->MSFlexGrid1;
        ASSERT_EQ(g->textMatrix(1, CurNormal), "1100");
        storeH1Elsewhere(*openSecond(), c.stored);
        ui.clear();
        ui.answers = {MsgResult::Yes};
        PressOn(f->Command4);
        ASSERT_EQ(ui.messages.size(), 2);  // the precision's question, then the refusal
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.refusal) + "\n应收帐没有生成，请重新显示后再生成。");
        EXPECT_EQ(count("WYZJ"), 0);
        EXPECT_EQ(g->textMatrix(1, Billed), "否");
        readAndSave();  // this clerk's readings again
    }
}

// A cell's text is a number whole or it is refused naming the row, meter and cell: a text the
// key filter never sees (pasted, or full-width from an input method) is not read by its
// leading digits nor as 0.
TEST_F(ReadingScreen, ACellThatIsNoNumberIsRefusedNamingTheCell) {
    using namespace HouseholdCol;
    auto f = open();
    FlexGrid* g = f->MSFlexGrid1;
    typeFirstPresentReading(*f, "1100");
    const QString amount = g->textMatrix(1, Amount);
    const struct { int col; const char16_t* typed; } cases[] = {
        {Multiplier, u"1,000"}, {Price, u"０.６"}, {Subsidy, u"1e3"}, {CurNormal, u"１２３４５"}, {Multiplier, u"1.5.2"}};
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        ui.clear();
        const QString before = g->textMatrix(1, c.col);
        g->setCurrentIndex(g->model()->index(0, c.col));
        Key(g, Qt::Key_Return);
        ASSERT_TRUE(f->Text2->isVisible());
        f->Text2->setText(typed);
        Key(f->Text2, Qt::Key_Return);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("第1行【%1】的%2“%3”不是数字，请改正！")
                                              .arg(g->textMatrix(1, Meter), g->textMatrix(0, c.col).trimmed(), typed)});
        EXPECT_TRUE(FocusComesTo(f->Text2));
        EXPECT_EQ(g->textMatrix(1, c.col), before);
        EXPECT_EQ(g->textMatrix(1, Amount), amount);
        Key(f->Text2, Qt::Key_Escape);
    }
}

// A run refused at its last row, after the rows before it were billed in its transaction, leaves
// no progress on the status line: it reads as before the run.
TEST_F(ReadingScreen, ARunRefusedPartWayLeavesTheStatusLineAsBefore) {
    using namespace HouseholdCol;
    readAndSave();
    auto f = open();
    ASSERT_EQ(f->MSFlexGrid1->rows(), 4);
    {
        auto other = openSecond();
        QList<ReadingRow> theirs = LoadHouseholdReadings(*other, selection(), 1);
        theirs[2][CurNormal] = "60";
        RecomputeHouseholdUse(theirs[2]);
        RecomputeHouseholdAmount(theirs[2], 1);
        ASSERT_TRUE(SaveHouseholdReadings(*other, selection(), theirs, "李华").problem.isEmpty());
    }
    const QString status = f->StatusPanel[1]->text();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    PressOn(f->Command4);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.lastText().startsWith("第3行【H3")) << ui.lastText().toStdString();
    EXPECT_EQ(count("WYZJ"), 0);
    EXPECT_EQ(f->StatusPanel[1]->text(), status);
}

// A key the cell's editor refuses shows its box as a real window; the clerk closes it with Enter
// and goes on typing: the first Enter after commits the cell and moves on.
TEST_F(ReadingScreen, AfterARefusedKeyTheFirstEnterCommitsTheCell) {
    using namespace HouseholdCol;
    struct RealBoxes : UiRecorder {
        MsgResult msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
            UiRecorder::msgBox(text, title, icon, buttons);
            QMessageBox box(QApplication::activeWindow());
            box.setText(text);
            box.exec();
            return MsgResult::Ok;
        }
    } boxes;
    auto* f = new frm耗量输入(db());  // a child window of the main window, as the menu opens it
    const auto window = ShowAtMainWindowSize(f);
    ASSERT_TRUE(ActivateWindow(window.get()));
    chooseJanuary(*f);
    FlexGrid* g = f->MSFlexGrid1;
    ASSERT_EQ(g->rows(), 4);
    FocusOn(g);
    g->setCurrentIndex(g->model()->index(0, CurNormal));
    Key(g, Qt::Key_Return);
    ASSERT_TRUE(FocusComesTo(f->Text2));
    TypeText(f->Text2, "11");
    {
        const ModalWatch refusal = OnNextModal<QMessageBox>([](QMessageBox* box) {
            ASSERT_TRUE(FocusComesTo(box->button(QMessageBox::Ok)));
            PressKey(Qt::Key_Return);
        });
        PressKey(Qt::Key_A);
        ASSERT_TRUE(refusal.handled());
    }
    EXPECT_EQ(boxes.lastText(), "只能输入数字和小数点");
    ASSERT_TRUE(FocusComesTo(f->Text2));
    PressKey(Qt::Key_0);
    PressKey(Qt::Key_0);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(g->textMatrix(1, CurNormal), "1100");
    EXPECT_EQ(g->col(), CurNormal + 1);
}
