#include "common/flex_grid.h"
#include "common/register.h"
#include "support/wait.h"
#include "common/screens.h"
#include "common/xlsx.h"
#include "ledger_fixture.h"
#include "property/room_entry.h"
#include "reports/frame/register.h"
#include "reports/ledgers/room_ledger.h"
#include "reports/ledgers/room_ledger_form.h"
#include "standards/graded_tree_widget.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/pdf_words.h"
#include "support/widgets.h"
#include <QStatusBar>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class RoomLedgerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        estate = BuildLedgerEstate(db());
    }
    std::vector<QStringList> ledger(qint64 room) { return LoadRoomLedger(db(), room, LoadNatures(db())); }
    LedgerEstate estate;
};

QAction* ActionNamed(QWidget* w, const QString& prefix) {
    for (QAction* a : w->actions())
        if (a->text().startsWith(prefix)) return a;
    return nullptr;
}
}  // namespace

TEST_F(RoomLedgerTest, NatureChangesBesideHouseholdChangesEachInItsOwnOrder) {
    EXPECT_EQ(ledger(estate.r101), (std::vector<QStringList>{
                                       {"1", "2023-01-01", "01 住宅", "2023-02-01", "新进户", "张三"},
                                       {"2", "2024-03-01", "03 车库", "", "", ""},
                                       {"3", "2024-06-30 18:00:00", "03 车库", "", "", ""},
                                       {"4", "2024-06-30 18:00:00", "02 商铺", "", "", ""}}));
    // Without 新住户 the note names the household; an unknown nature leaves its cell empty.
    AddNatureRow(db(), estate.r104, "2024-01-01", "09");
    EXPECT_EQ(ledger(estate.r104), (std::vector<QStringList>{{"1", "2024-01-01", "", "2023-01-01", "新进户", "王五"},
                                                             {"2", "", "", "2024-05-01", "迁出", "王五迁出"}}));
    EXPECT_EQ(ledger(estate.r102), (std::vector<QStringList>{{"", "", "", "", "", ""}}));
}

TEST_F(RoomLedgerTest, TheScreenShowsExportsAndPrintsTheChosenRoom) {
    RegisterCommonScreens();
    LoginAs("1001", "D01");
    frm楼室台帐 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(f.Grid2->rows(), 3);

    // By keyboard: down to the first building, which reads its rooms, then to room 101.
    f.TreeView1->setFocus();
    f.TreeView1->setCurrentItem(f.TreeView1->topLevelItem(0));
    f.TreeView1->expandItem(f.TreeView1->topLevelItem(0));
    PressKey(f.TreeView1, Qt::Key_Down);
    QTreeWidgetItem* building = FindNodeByKey(f.TreeView1, QStringLiteral("L%1*01").arg(estate.b1));
    ASSERT_EQ(f.TreeView1->currentItem(), building);
    ASSERT_EQ(building->childCount(), 4);
    EXPECT_EQ(building->child(0)->text(0), "101室 ");

    // Export with a building chosen: refused.
    f.Command1->click();
    EXPECT_EQ(ui.lastText(), "请选择门牌！");
    PressKey(f.TreeView1, Qt::Key_Down);
    ASSERT_EQ(f.Grid2->rows(), 2 + 4);
    EXPECT_EQ(f.Grid2->textMatrix(2, 5), "张三");
    EXPECT_EQ(f.Grid2->textMatrix(5, 2), "02 商铺");
    EXPECT_EQ(f.StatusBar1->currentMessage(), "计算完成！");  // the room's ledger is done, not ending

    // The sheet "台帐表": written whole, beside the workbook's other sheets.
    const QString book = tempPath("台帐.xlsx");
    XlsxSheet other(QStringLiteral("其它"));
    other.setText(0, 0, "保留");
    WriteWorkbook(book, {other});
    ui.saveFiles = {book};
    f.Command1->click();
    XlsxSheet sheet = ReadSheet(book, "台帐表");
    EXPECT_EQ(sheet.text(1, 0), "楼室台帐");
    EXPECT_EQ(sheet.text(2, 0), "【长江路1号】　 101室 ");
    EXPECT_EQ(sheet.text(3, 1), "房屋性质变更");
    EXPECT_EQ(sheet.text(4, 5), "住户");
    EXPECT_EQ(sheet.text(5, 5), "张三");
    EXPECT_EQ(sheet.text(8, 2), "02 商铺");
    EXPECT_EQ(sheet.rowCount(), 9);
    EXPECT_EQ(ReadSheet(book, "其它").text(0, 0), "保留");

    // A shorter ledger replaces the sheet: nothing of the longer one stays.
    PressKey(f.TreeView1, Qt::Key_Down);
    PressKey(f.TreeView1, Qt::Key_Down);
    PressKey(f.TreeView1, Qt::Key_Down);
    ASSERT_EQ(NodeKey(f.TreeView1->currentItem()), QStringLiteral("S%1").arg(estate.r104));
    ui.saveFiles = {book};
    f.Command1->click();
    sheet = ReadSheet(book, "台帐表");
    EXPECT_EQ(sheet.text(6, 5), "王五迁出");
    EXPECT_EQ(sheet.rowCount(), 7);

    // A workbook that cannot be written: said, and no file is left behind.
    const QString nowhere = tempPath("无此文件夹/台帐.xlsx");
    ui.saveFiles = {nowhere};
    ui.clear();
    f.Command1->click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.lastText(), "输出失败");
    EXPECT_FALSE(QFile::exists(nowhere));

    // The paged grid report leaves the household column out.
    f.Command3D2->click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("长江路1号 104室")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("迁出")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("王五迁出")) << printed.toStdString();

    // Back up to the building by the arrow key: no room's ledger stays under it.
    for (int i = 0; i < 4; ++i) QTest::keyClick(f.TreeView1, Qt::Key_Up);
    ASSERT_EQ(f.TreeView1->currentItem(), building);
    EXPECT_EQ(f.Grid2->rows(), 3);
    EXPECT_TRUE(f.Grid2->textMatrix(2, 5).isEmpty());
}

TEST_F(RoomLedgerTest, TheRuledLedgerPagesWithTheirPrinterAndFont) {
    for (int i = 0; i < 70; ++i) AddNatureRow(db(), estate.r102, QStringLiteral("2000-01-%1").arg(i % 28 + 1, 2, 10, QChar('0')), "01");
    LoginAs("1001", "D01");
    frm楼室台帐 f(db());
    f.TreeView1->setCurrentItem(FindNodeByKey(f.TreeView1, QStringLiteral("L%1*01").arg(estate.b1)));
    f.TreeView1->setCurrentItem(FindNodeByKey(f.TreeView1, QStringLiteral("S%1").arg(estate.r102)));
    ASSERT_EQ(f.Grid2->rows(), 2 + 70);

    f.chooseFont = [](QFont& font) {
        font.setPointSizeF(12);
        return true;
    };
    ActionNamed(f.Grid2, "打印字体")->trigger();
    EXPECT_EQ(f.LedgerFontSize, "12");
    EXPECT_EQ(f.Grid2->font().pointSizeF(), 12);

    ActionNamed(f.Grid2, "台帐页打印")->trigger();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString pages = PdfText(ui.printedPdfs[0]);
    for (const char* word : {"长江路1号 102室", "房屋性质变更", "住户变更", "审核", "第1页", "第2页"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(word))) << word;
    // The upper headings are this grid's own: each once a page over its columns, none of a
    // larger ledger's beside the table.
    for (const char* word : {"产权变更", "合同变更", "使用权单位变更"}) EXPECT_FALSE(pages.contains(QString::fromUtf8(word))) << word;
    int natureHeads = 0, householdHeads = 0;
    for (const PdfWord& w : PdfWords(ui.printedPdfs[0]))
        if (w.page == 1) {
            natureHeads += w.text == "房屋性质变更";
            householdHeads += w.text == "住户变更";
        }
    EXPECT_EQ(natureHeads, 1);
    EXPECT_EQ(householdHeads, 1);
    QPrinter a4(QPrinter::HighResolution);
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageSize(QPageSize(QPageSize::A4));
    const int pageCount = (70 + LedgerRowsPerPage(a4, f.LedgerFontName, 12) - 1) / LedgerRowsPerPage(a4, f.LedgerFontName, 12);
    EXPECT_GE(pageCount, 2);
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), pageCount);

    // A printer chosen in the set-up takes the pages directly.
    ui.printerChoices = {"ledger_pages.pdf"};
    ActionNamed(f.Grid2, "打印设置")->trigger();
    ActionNamed(f.Grid2, "台帐页打印")->trigger();
    EXPECT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_EQ(PdfPageCount(QDir(ui.printFolder).filePath("ledger_pages.pdf")), pageCount);
}

// A change the program wrote keeps the household's key and names no occupant: the ledger
// shows the household's name. The expand arrow of a building opens its rooms.
TEST_F(RoomLedgerTest, AChangeWithoutANameShowsItsHouseholdAndTheArrowOpensTheRooms) {
    const qint64 liu = MakeHousehold(db(), {.room = estate.r102, .name = "刘伟", .moveIn = "2024-02-01"});
    db().exec("INSERT INTO 业主信息变更 (S_ID, ZH_ID, 说明, 变更日期) VALUES (?, ?, '新进户', '2024-02-01')",
              {estate.r102, liu});
    EXPECT_EQ(ledger(estate.r102), (std::vector<QStringList>{{"1", "", "", "2024-02-01", "新进户", "刘伟"}}));

    LoginAs("1001", "D01");
    frm楼室台帐 f(db());
    QTreeWidgetItem* building = FindNodeByKey(f.TreeView1, QStringLiteral("L%1*01").arg(estate.b1));
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->childCount(), 0);
    f.TreeView1->expandItem(building->parent());
    f.TreeView1->expandItem(building);
    EXPECT_EQ(building->childCount(), 4);
    EXPECT_NE(FindNodeByKey(f.TreeView1, QStringLiteral("S%1").arg(estate.r102)), nullptr);
}

TEST_F(RoomLedgerTest, TheMenuEntryOpensTheLedger) {
    LoginAs("1001", "D01");
    RegisterReportScreens();
    QWidget* w = ShowScreen("frm楼室台帐");
    ASSERT_NE(dynamic_cast<frm楼室台帐*>(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "楼室台帐");
    delete w;
}
