#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "reports/monthly/monthly_form.h"
#include "reports/monthly/monthly_window.h"
#include "reports/frame/register.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Offices 01 (buildings 长江路10号 with rooms 101 and 102, and 长江路9号 without rooms) and 02
// (黄河路2号, room 201); items 物业管理费 and 水费 (daily) and 停车费; a garage of office 01 with
// one rented space; receivables of March 2024.
class MonthlyFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1004", "D00", "P04");
        gAllOffices = true;
        MakeOffice(db(), {.code = "01", .name = "东城管理处"});
        MakeOffice(db(), {.code = "02", .name = "西城管理处", .dept = "D02"});
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业管理费', '日常收费'), ('02', '水费', '代收费用'), "
                  "('04', '停车费', '停车收费')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('05', '旧费', '日常收费', '2023-12-31')");
        l1 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "10", .numberWord = "号"});
        l2 = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "9", .numberWord = "号"});
        const qint64 l3 = MakeBuilding(db(), {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号"});
        r1 = MakeRoom(db(), {.building = l1, .room = "101"});
        r2 = MakeRoom(db(), {.building = l1, .room = "102"});
        const qint64 r3 = MakeRoom(db(), {.building = l3, .room = "201"});
        const qint64 h1 = MakeHousehold(db(), {.room = r1});
        const qint64 h2 = MakeHousehold(db(), {.room = r2, .name = "李四"});
        const qint64 h3 = MakeHousehold(db(), {.room = r3, .name = "王五"});
        using S = ReceivableSpec;
        MakeReceivable(db(), {.household = h1, .month = "202403", .amount = Money::Yuan(100), .state = S::Collected,
                              .collectedOn = "2024-03-10", .nature = "01", .income = Money::FromCents(9434)});
        MakeReceivable(db(), {.household = h2, .month = "202403", .amount = Money::Yuan(60), .nature = "01"});
        MakeReceivable(db(), {.household = h2, .item = "02", .month = "202402", .amount = Money::Yuan(15), .nature = "01"});
        MakeReceivable(db(), {.household = h3, .month = "202402", .amount = Money::Yuan(50), .nature = "01"});
        db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'B', '地面停车场'), ('01', 'A', '地下车库'), "
                  "('02', 'A', '西城车库')");
        const qint64 rented = db().insertReturningId(
            "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车主姓名) VALUES ('01', 'A', '002', '张三') RETURNING 登记ID");
        MakeReceivable(db(), {.item = "04", .month = "202403", .amount = Money::Yuan(40), .registration = rented});
    }

    static void Tick(QListWidget* list, int row, bool on = true) { list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    static QStringList Entries(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    static bool Hidden(const QWidget* w) { return w->isHidden(); }
    // Every office, item and nature, month March 2024.
    static void ChooseAll(frm综合月报表& f) {
        f.Check3->click();
        f.Check6->click();
        f.Check7->click();
        f.Text1->setText("202403");
    }
    static QStringList Row(const FlexGrid& g, int row, int from, int to) {
        QStringList out;
        for (int c = from; c <= to; ++c) out << g.textMatrix(row, c);
        return out;
    }

    qint64 l1 = 0, l2 = 0, r1 = 0, r2 = 0;
};
}  // namespace

// Offices decide the groupings: one office allows all four and fills the door numbers, several
// choose the office grouping, none leaves the run off.
TEST_F(MonthlyFormTest, OfficesDecideTheGroupings) {
    frm综合月报表 f(db(), MonthlyEditionKind::B);
    f.show();
    EXPECT_EQ(f.windowTitle(), "综合月报表B");
    EXPECT_EQ(Entries(f.Combo1), (QStringList{"01 东城管理处", "02 西城管理处"}));
    EXPECT_TRUE(f.Option1[2]->isChecked());
    EXPECT_TRUE(f.Command5->isEnabled());
    EXPECT_TRUE(Hidden(f.Picture2));

    Tick(f.Combo1, 0);
    EXPECT_EQ(Entries(f.List2), (QStringList{"长江路9号", "长江路10号"}));
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 2);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(f.Option1[i]->isEnabled());
    EXPECT_TRUE(f.Check4->isEnabled());
    EXPECT_FALSE(f.Command5->isEnabled());  // 有选择统计 unticked
    EXPECT_TRUE(f.Option4[2]->isEnabledTo(f.Frame8));

    Tick(f.Combo1, 1);
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_FALSE(Hidden(f.Picture2));
    EXPECT_FALSE(f.Option1[2]->isEnabled());
    EXPECT_FALSE(f.Option4[2]->isEnabledTo(f.Frame8));
    EXPECT_EQ(f.List2->count(), 0);
    EXPECT_EQ(f.TreeView1->topLevelItemCount(), 2);

    Tick(f.Combo1, 1, false);
    EXPECT_EQ(f.List2->count(), 2);
    EXPECT_TRUE(f.Option1[3]->isEnabled());
    EXPECT_TRUE(f.Option1[0]->isChecked());

    Tick(f.Combo1, 0, false);
    EXPECT_EQ(f.TakeInputs().grouping, MonthlyGrouping::None);
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_FALSE(Hidden(f.Picture2));

    f.Check3->click();
    EXPECT_EQ(f.TakeInputs().offices, (QStringList{"01", "02"}));
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_FALSE(f.Option1[1]->isEnabled());
    EXPECT_TRUE(f.Command1->isEnabled());
    f.Option6[1]->click();
    EXPECT_EQ(f.TakeInputs().grouping, MonthlyGrouping::Nature);
    f.Check3->click();
    EXPECT_TRUE(f.TakeInputs().offices.isEmpty());
    EXPECT_FALSE(f.Command1->isEnabled());
}

// The door-number chooser: door numbers from the list (all of them unless 有选择统计 is ticked),
// rooms from the tree, read when a door number is opened or ticked.
TEST_F(MonthlyFormTest, DoorNumbersAndRooms) {
    frm综合月报表 f(db(), MonthlyEditionKind::C);
    f.show();
    Tick(f.Combo1, 0);
    f.Option1[2]->click();
    EXPECT_EQ(f.TakeInputs().units, (QList<qint64>{l2, l1}));  // every door number counts
    f.Check4->click();
    ASSERT_TRUE(f.Command5->isEnabled());
    f.Image2_Click(0);
    f.Command5->click();
    EXPECT_TRUE(f.Frame2->isVisible());
    EXPECT_TRUE(f.List2->isVisible());
    EXPECT_EQ(f.frame2Tag, "2");
    Tick(f.List2, 1);
    f.Command6[1]->click();  // 取消 keeps the ticks, as 确定 does
    EXPECT_FALSE(f.Frame2->isVisible());
    EXPECT_EQ(f.TakeInputs().units, (QList<qint64>{l1}));
    f.Option1[2]->click();  // a grouping click: the next opening starts from clean
    f.Command5->click();
    EXPECT_TRUE(f.TakeInputs().units.isEmpty());

    f.Option1[3]->click();
    f.Command5->click();
    EXPECT_TRUE(f.TreeView1->isVisible());
    EXPECT_EQ(f.frame2Tag, "3");
    QTreeWidgetItem* door = f.TreeView1->topLevelItem(1);
    ASSERT_EQ(door->text(0), "长江路10号");
    EXPECT_EQ(door->childCount(), 0);
    door->setCheckState(0, Qt::Checked);  // as the user ticks it
    ASSERT_EQ(door->childCount(), 2);
    EXPECT_EQ(f.TakeInputs().units, (QList<qint64>{r1, r2}));
    EXPECT_EQ(f.command5Tag, "OK");
    door->child(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(door->checkState(0), Qt::Checked);  // a room leaves its door number alone
    EXPECT_EQ(f.TakeInputs().units, (QList<qint64>{r2}));

    f.Check8->click();  // every node, rooms read where missing
    EXPECT_EQ(f.TakeInputs().units, (QList<qint64>{r1, r2}));
    EXPECT_EQ(f.TreeView1->topLevelItem(0)->checkState(0), Qt::Checked);
    f.Check8->click();
    EXPECT_TRUE(f.TakeInputs().units.isEmpty());
    f.Command6[0]->click();

    // A second office closes the door-number groupings.
    Tick(f.Combo1, 1);
    EXPECT_FALSE(f.Command5->isEnabled());
}

// Items by category, natures, and the parking scope with its garages.
TEST_F(MonthlyFormTest, ItemsNaturesAndParking) {
    frm综合月报表 f(db(), MonthlyEditionKind::B);
    f.show();
    ASSERT_EQ(f.TreeView2->topLevelItemCount(), 3);  // 代收费用, 停车收费, 日常收费; the ended item is left out
    QTreeWidgetItem* daily = f.TreeView2->topLevelItem(2);
    EXPECT_EQ(daily->text(0), "日常收费");
    EXPECT_EQ(daily->childCount(), 1);
    EXPECT_EQ(daily->foreground(0).color(), QColor(0, 0, 255));
    daily->setCheckState(0, Qt::Checked);
    EXPECT_EQ(f.TakeInputs().items, (QStringList{"01"}));
    EXPECT_EQ(f.TakeInputs().itemNames, (QStringList{"物业管理费"}));
    f.Check6->click();
    EXPECT_EQ(f.TakeInputs().items, (QStringList{"02", "04", "01"}));
    daily->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(f.TakeInputs().items, (QStringList{"02", "04"}));

    EXPECT_TRUE(f.command5Tag.isEmpty());
    f.Check7->click();
    EXPECT_EQ(f.TakeInputs().natures, (QStringList{"01", "02"}));
    EXPECT_EQ(f.command5Tag, "OK");

    f.Option3[1]->click();
    EXPECT_FALSE(f.Frame1->isEnabled());
    EXPECT_TRUE(f.Frame8->isEnabled());
    Tick(f.Combo1, 0);
    f.Option4[2]->click();
    EXPECT_TRUE(f.Command9->isEnabled());
    EXPECT_EQ(Entries(f.List3), (QStringList{"A 地下车库", "B 地面停车场"}));
    f.Image2_Click(0);
    f.Command9->click();
    EXPECT_TRUE(f.List3->isVisible());
    EXPECT_TRUE(f.Check5->isVisible());
    EXPECT_EQ(f.Command9->text(), "选择确定");
    f.Check5->click();
    f.Command9->click();
    EXPECT_FALSE(f.List3->isVisible());
    const MonthlyInputs in = f.TakeInputs();
    EXPECT_EQ(in.scope, MonthlyScope::Parking);
    EXPECT_EQ(in.grouping, MonthlyGrouping::Space);
    EXPECT_EQ(in.garages, (QStringList{"A", "B"}));
    f.Option4[2]->click();  // loaded again: the ticks go
    EXPECT_TRUE(f.TakeInputs().garages.isEmpty());
    f.Option4[0]->click();
    EXPECT_FALSE(f.Command9->isEnabled());
}

// The run fills the grid under the grouping's header and closes it with the total; another
// month typed clears it down to the header, and a run refused by its checks says why.
TEST_F(MonthlyFormTest, RunAndARefusedRun) {
    for (const MonthlyEditionKind edition : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        SCOPED_TRACE(int(edition));
        frm综合月报表 f(db(), edition);
        f.show();
        FlexGrid& g = *f.MSFlexGrid1;
        EXPECT_EQ(g.rows(), 3);
        EXPECT_EQ(g.textMatrix(1, 1), "小区（项目）");
        ui.clear();
        f.Command1->click();
        EXPECT_EQ(ui.lastText(), "请确定小区（项目）");
        ChooseAll(f);
        f.Image1_Click(0);
        ui.clear();
        f.Command1->click();
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
        EXPECT_TRUE(Hidden(f.Picture6));
        const int key = f.edition().keyCol();
        ASSERT_EQ(g.rows(), 3 + 2 + 1);
        EXPECT_EQ(Row(g, 3, 0, 4), (QStringList{"1", "[01] 东城管理处", "160.00", "0.00", "175.00"}));
        EXPECT_EQ(g.textMatrix(3, key), "01");
        EXPECT_EQ(Row(g, 5, 0, 2), (QStringList{"3", "合计", "160.00"}));
        EXPECT_EQ(g.colWidth(key), 0);
        EXPECT_EQ(f.StatusPanel[1]->text(), "统计完成");

        f.Text1->setFocus();
        f.Text1->selectAll();
        TypeText(f.Text1, "2024");
        EXPECT_EQ(g.rows(), 3);
        EXPECT_EQ(g.textMatrix(1, 1), "小区（项目）");
        EXPECT_FALSE(f.lastRun().has_value());
        EXPECT_TRUE(f.StatusPanel[1]->text().isEmpty());
        ui.clear();
        f.Command1->click();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].text, edition == MonthlyEditionKind::C ? "统计年月非法！" : "统计年月非法");
        EXPECT_EQ(g.rows(), 3);
    }
}

// A click on a summed cell offers its drill-down; the listing, of the run's month, adds up to
// the cell. The panel exports through the shared dialog and closes.
TEST_F(MonthlyFormTest, DrillDownIntoACell) {
    RegisterExportScreens();
    frm综合月报表 f(db(), MonthlyEditionKind::C);
    f.show();
    ChooseAll(f);
    f.Command1->click();
    FlexGrid& g = *f.MSFlexGrid1;
    ASSERT_EQ(g.rows(), 6);

    f.MSFlexGrid1_Click(3, 4);  // 当年累计应收: no drill-down
    EXPECT_EQ(f.highlightedRow(), 3);
    EXPECT_EQ(g.cellBackColor(3, 4), QColor(192, 192, 255));
    EXPECT_FALSE(f.Command10->isVisible());
    f.MSFlexGrid1_Click(4, 2);
    EXPECT_FALSE(g.cellBackColor(3, 4).isValid());
    EXPECT_TRUE(f.Command10->isVisible());
    f.MSFlexGrid1_Click(5, 2);  // the total row
    EXPECT_FALSE(f.Command10->isVisible());
    EXPECT_EQ(f.highlightedRow(), 4);

    f.MSFlexGrid1_Click(3, 7);  // 收当月 of office 01: net income
    f.Command10->click();
    ASSERT_TRUE(f.detailShown());
    FlexGrid& d = *f.MSFlexGrid2;
    ASSERT_EQ(d.rows(), 1 + 1 + 1);
    EXPECT_EQ(Row(d, 1, 1, 5), (QStringList{"长江路10号101室", "202403", "物业管理费", "94.34", "2024-03-10"}));
    EXPECT_EQ(d.textMatrix(2, 4), g.textMatrix(3, 7));
    EXPECT_FALSE(f.Frame7->isEnabled());
    // Edition C's panel follows the mouse held on its surface.
    const QPoint at = f.Picture1->pos();
    QTest::mousePress(f.Picture1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(f.Picture1, QPoint(25, 15));
    QTest::mouseRelease(f.Picture1, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(f.Picture1->pos(), at + QPoint(20, 10));

    f.Command11->click();
    auto* dlg = dynamic_cast<frm输出到Excel文件*>(FindOpenScreen("frm输出到Excel文件"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1[1]->text(), "详细信息");
    EXPECT_EQ(dlg->Text1[2]->text(), "详细信息");
    EXPECT_TRUE(dlg->Text1[0]->text().endsWith("详细信息.XLS"));
    delete dlg;
    f.Command12->click();
    EXPECT_FALSE(f.detailShown());
    EXPECT_TRUE(f.Frame7->isEnabled());

    // Enter on a cell opens it as the button does.
    g.setRow(3);
    g.setCol(2);
    g.setFocus();
    PressKey(&g, Qt::Key_Return);
    ASSERT_TRUE(f.detailShown());
    EXPECT_EQ(d.rows(), 1 + 2 + 1);
    EXPECT_EQ(d.textMatrix(3, 4), "160.00");

    // Another month typed closes the panel with the report; the focus stays in the month's box.
    FocusOn(f.Text1);
    f.Text1->selectAll();
    for (const QChar c : QStringLiteral("202402")) {
        ASSERT_EQ(f.focusWidget(), f.Text1) << "the focus left before " << QString(c).toStdString();
        TypeText(f.Text1, QString(c));
    }
    EXPECT_EQ(f.Text1->text(), "202402");
    EXPECT_FALSE(f.detailShown());
}

// The month's sheet of the workbook: refused without a file name, written into the file
// named, reported and left alone when it cannot be written.
TEST_F(MonthlyFormTest, WorkbookOfTheRun) {
    frm综合月报表 f(db(), MonthlyEditionKind::B);
    f.show();
    ChooseAll(f);
    f.Command1->click();
    f.Command13->click();
    EXPECT_TRUE(f.Frame3->isVisible());
    ui.clear();
    f.Command8->click();
    EXPECT_EQ(ui.lastText(), "请输入输出文件名");
    EXPECT_TRUE(f.Frame3->isVisible());

    ui.saveFiles = {tempPath("月报")};
    f.Command3->click();
    EXPECT_EQ(f.Text2->text(), tempPath("月报"));
    f.Text3[0]->setText("东城物业");
    f.Check1->setChecked(true);
    ui.clear();
    f.Command8->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_FALSE(f.Frame3->isVisible());
    const QString path = tempPath("月报.xlsx");
    EXPECT_EQ(ui.opened, QStringList{path});
    const XlsxSheet s = ReadSheet(path, "202403实收");
    EXPECT_EQ(s.text(0, 0), "东城物业");
    EXPECT_EQ(s.text(2, 0), "(收费类别：水费、停车费、物业管理费)");
    EXPECT_EQ(s.text(3, 2), "2024年03月");
    EXPECT_EQ(s.text(5, 1), "小区（项目）");
    EXPECT_EQ(s.text(8, 1), "[01] 东城管理处");
    EXPECT_EQ(s.text(10, 1), "合计");
    EXPECT_DOUBLE_EQ(s.number(10, 2), 160);

    // A file that is no workbook is reported and left as it was.
    const QString broken = tempPath("坏.xlsx");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no workbook");
    file.close();
    f.Command13->click();
    f.Text2->setText(broken);
    ui.clear();
    f.Command8->click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith("输出Excel失败")) << ui.lastText().toStdString();
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(f.Frame3->isVisible());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "no workbook");
}

// The fold-out panels, the report numbers, and the work tables dropped at closing.
TEST_F(MonthlyFormTest, PanelsNumbersAndClosing) {
    auto* f = new frm综合月报表(db(), MonthlyEditionKind::B);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    EXPECT_EQ(f->Text3[1]->text(), "统01-1表");
    EXPECT_EQ(f->Text3[2]->text(), "统01-2表");
    EXPECT_FALSE(QFile::exists(MonthlyNumbersPath()));
    EXPECT_EQ(f->Label1[0]->text(), "综合月报表");
    EXPECT_EQ(f->Text1->text().size(), 6);

    f->Image2_Click(0);
    EXPECT_TRUE(f->Frame7->isVisible());
    EXPECT_EQ(f->Picture4->y() + f->Picture4->height(), f->Frame7->y());
    f->Image1_Click(0);
    EXPECT_TRUE(f->Picture6->isVisible());
    EXPECT_FALSE(f->Frame7->isVisible());
    f->Image2_Click(0);
    EXPECT_FALSE(f->Picture6->isVisible());
    f->resize(f->width() + 50, f->height() + 30);
    QApplication::processEvents();
    EXPECT_FALSE(f->Frame7->isVisible());
    EXPECT_FALSE(f->Image2[1]->isVisible());

    f->Text3[1]->setText("统09-1表");
    f->Text3[2]->setText("");
    f->Command2->click();
    {
        frm综合月报表 again(db(), MonthlyEditionKind::C);
        EXPECT_EQ(again.Text3[1]->text(), "统09-1表");
        EXPECT_EQ(again.Text3[2]->text(), "");
        EXPECT_EQ(again.windowTitle(), "综合月报表B(营改增)");
        EXPECT_EQ(again.Label1[0]->text(), "综合月报表(营改增)");
    }

    gTempSuffix = "_P04";
    db().exec("CREATE TEMP TABLE Danju_P04 (a INTEGER)");
    db().exec("CREATE TABLE QCB_P04 (a INTEGER)");  // not a work table: stays
    ui.clear();
    f->Command4->click();
    QApplication::processEvents();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_THROW(db().exec("SELECT a FROM Danju_P04"), DbError);
    EXPECT_NO_THROW(db().exec("SELECT a FROM QCB_P04"));
}

// Both editions open from their menu entries and run on the demo estate by keyboard: offices,
// items and natures ticked, the month typed, the run started, a cell opened and closed.
class MonthlyDemoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        LoginAs("1004", "D00", "P04");
        gAllOffices = true;
    }
};

TEST_F(MonthlyDemoTest, BothEditionsRunOnTheDemoEstateByKeyboard) {
    RegisterReportScreens();
    for (const char* name : {"frm综合月报表B", "frm综合月报表C"}) {
        SCOPED_TRACE(name);
        auto* f = dynamic_cast<frm综合月报表*>(ShowScreen(QString::fromUtf8(name)));
        ASSERT_NE(f, nullptr);
        QApplication::setActiveWindow(f);
        f->activateWindow();
        // The choices stand open when the window opens.
        ASSERT_TRUE(f->Picture6->isVisible());
        f->Image1[1]->setFocus();
        for (QWidget* w : {static_cast<QWidget*>(f->Check3), static_cast<QWidget*>(f->Check6), static_cast<QWidget*>(f->Check7)}) {
            TabTo(w);
            PressKey(w, Qt::Key_Space);
        }
        TabTo(f->Image1[1]);
        PressKey(f->Image1[1], Qt::Key_Return);
        PressOn(f->Image2[0], Qt::Key_Return);
        TabTo(f->Text1);
        PressKey(f->Text1, Qt::Key_A, Qt::ControlModifier);
        TypeText(f->Text1, "202506");
        TabTo(f->Command1);
        ui.clear();
        PressKey(f->Command1, Qt::Key_Return);
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
        FlexGrid& g = *f->MSFlexGrid1;
        ASSERT_EQ(g.rows(), 3 + 2 + 1);
        EXPECT_EQ(g.textMatrix(5, 1), "合计");
        EXPECT_NE(g.textMatrix(5, 2), "0.00");

        TabTo(f->MSFlexGrid1);
        g.setRow(3);
        g.setCol(7);  // 收当月
        PressKey(f->MSFlexGrid1, Qt::Key_Return);
        ASSERT_TRUE(f->detailShown());
        EXPECT_GT(f->MSFlexGrid2->rows(), 2);
        EXPECT_EQ(f->MSFlexGrid2->textMatrix(f->MSFlexGrid2->rows() - 1, 4), g.textMatrix(3, 7));
        EXPECT_TRUE(FocusComesTo(f->Command12));
        PressKey(f->Command12, Qt::Key_Return);
        EXPECT_FALSE(f->detailShown());
        f->close();
        QApplication::processEvents();
    }
}

namespace {
// The header as the manager reads it: each group caption once over its columns, "序号" and the
// single-column captions once over their two rows; the column numbers row stays its own.
// A newcomer sees the choices when the window opens, also after it is resized; a run folds
// them away and a new size keeps them folded.
TEST_F(MonthlyFormTest, OpensWithTheChoicesShown) {
    frm综合月报表 f(db(), MonthlyEditionKind::B);
    f.show();
    EXPECT_TRUE(f.Picture6->isVisible());
    EXPECT_TRUE(f.Image1[1]->isVisible());
    EXPECT_FALSE(f.Image1[0]->isVisible());
    f.resize(f.width() + 40, f.height() + 20);
    QApplication::processEvents();
    EXPECT_TRUE(f.Picture6->isVisible());
    ui.clear();
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请确定小区（项目）");
    EXPECT_FALSE(f.Picture6->isVisible());
    f.resize(f.width() + 40, f.height() + 20);
    QApplication::processEvents();
    EXPECT_FALSE(f.Picture6->isVisible());
}

TEST_F(MonthlyFormTest, HeaderGroupsAreMergedCells) {
    for (MonthlyEditionKind kind : {MonthlyEditionKind::B, MonthlyEditionKind::C}) {
        frm综合月报表 f(db(), kind);
        f.show();
        const FlexGrid& g = *f.MSFlexGrid1;
        EXPECT_EQ(g.textMatrix(0, 2), "本期");
        EXPECT_EQ(g.mergedCell(0, 4), QRect(2, 0, 5, 1));
        EXPECT_EQ(g.mergedCell(1, 0), QRect(0, 0, 1, 2));
        EXPECT_EQ(g.mergedCell(0, 1), QRect(1, 0, 1, 2));
        EXPECT_EQ(g.mergedCell(2, 3), QRect(3, 2, 1, 1));
        int groups = 0;
        for (const QRect& m : g.mergedCells())
            if (m.top() == 0 && g.textMatrix(0, m.left()) == "本期") ++groups;
        EXPECT_EQ(groups, 1);
    }
}
}  // namespace

namespace {
// "All natures" is no condition: a receivable without a house nature counts when every nature
// is ticked, and only the ticked natures count when one is left out.
TEST_F(MonthlyFormTest, EveryNatureTickedCountsReceivablesWithoutANature) {
    const qint64 household = db().scalar("SELECT ZH_ID FROM 业主表 WHERE S_ID = ?", {r1}).toLongLong();
    MakeReceivable(db(), {.household = household, .month = "202403", .amount = Money::FromCents(2520)});
    frm综合月报表 f(db(), MonthlyEditionKind::B);
    f.show();
    ChooseAll(f);
    f.Command1->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(Row(*f.MSFlexGrid1, 3, 1, 2), (QStringList{"[01] 东城管理处", "185.20"}));
    Tick(f.List1, 1, false);
    f.Command1->click();
    EXPECT_EQ(Row(*f.MSFlexGrid1, 3, 1, 2), (QStringList{"[01] 东城管理处", "160.00"}));
}
}  // namespace
