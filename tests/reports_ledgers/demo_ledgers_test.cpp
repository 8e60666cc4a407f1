/*
 * Runs the ledger and assessment statistics over the demo estate, first by calling the
 * calculations directly and then by driving the screens with the keyboard. Expected figures come
 * from SQL over the same rows or from amounts fixed in the demo data. The second fixture builds on
 * the first: data is loaded, then the user, clock and screen registry are set, and only then does
 * a test open a form by name. A screen test tabs to a control, presses keys, and reads the grid,
 * the recorded messages or the printed PDF text.
 */
#include "common/clock.h"
#include "support/wait.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "reports/ledgers/collection_assessment.h"
#include "reports/ledgers/collection_assessment_form.h"
#include "reports/ledgers/property_summary.h"
#include "reports/ledgers/property_summary_form.h"
#include "reports/ledgers/reduction_statistics_form.h"
#include "reports/frame/register.h"
#include "reports/ledgers/resident_ledger_form.h"
#include "reports/ledgers/room_ledger_form.h"
#include "reports/ledgers/signoff_reductions.h"
#include "reports/ledgers/signoff_reductions_form.h"
#include "reports/ledgers/vacant_rooms.h"
#include "reports/ledgers/vacant_rooms_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

// The demo estate gives the ledgers and the assessment rows to show.
class DemoLedgers : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
    }
    // Yields the building ids of one office in ascending order; an office without buildings gives
    // an empty list.
    QList<qint64> buildings(const QString& office) {
        QList<qint64> out;
        QSqlQuery q = db().exec("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID", {office});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }
};

TEST_F(DemoLedgers, EveryStatisticShowsRowsOfTheDemoEstate) {
    qint64 rooms = 0, occupied = 0;
    for (const NatureGroup& g : SummarizeNatures(db(), buildings("01"), QDate(2025, 12, 31))) {
        rooms += g.rooms;
        occupied += g.occupiedRooms;
    }
    EXPECT_GT(occupied, 0);
    // Strictly more rooms than occupied ones means at least one is vacant, which the next check
    // needs to find.
    EXPECT_GT(rooms, occupied);
    EXPECT_FALSE(ListVacantRooms(db(), buildings("01")).empty());

    SignoffReductionRun signoff;
    signoff.offices = {"01", "02"};
    signoff.natures = LoadReductionNatures(db());
    signoff.dates = {QDate(2025, 5, 1), QDate(2025, 5, 31)};
    // Office 01 gives three reductions and a subtotal, office 02 two and a subtotal, and one total
    // row closes the table: eight rows.
    EXPECT_EQ(SignoffReductionTable(ListSignoffReductions(db(), signoff)).rows.size(), 3u + 1u + 2u + 1u + 1u);

    QList<ReportCode> items;
    for (const ReportItem& i : LoadEveryChargeItem(db())) items << ReportCode{i.code, i.name};
    // The assessment takes a department code, D01, where the statistics above take office codes
    // such as 01; 设置管理处 maps one to the other.
    const AssessmentRun run{"D01", "202512", items};
    EXPECT_FALSE(ActualSums(db(), run).empty());
    EXPECT_FALSE(AdvanceSums(db(), run).empty());
}

// The statistics post of 西城 (1002, 主管) opens each screen as its menu entry does and uses it
// by keyboard on the demo estate; each figure is checked against the estate's own rows.
class DemoLedgerScreens : public DemoLedgers {
protected:
    // The screens must be registered before open() can find them by name. The clock is held at the
    // last day of 2025 so that dates taken from it do not depend on the day of the run.
    void SetUp() override {
        DemoLedgers::SetUp();
        LoginAs("1002", "D02", "P03");
        SetFixedClock(QDateTime(QDate(2025, 12, 31), QTime(9, 0)));
        RegisterCommonScreens();
        RegisterExportScreens();
        RegisterReportScreens();
    }
    // Returns null when the screen is missing, has another type or cannot become the active
    // window, which key presses depend on. It cannot assert itself, because gtest's ASSERT macros
    // need a function returning void, so callers check the pointer first.
    template <class Form>
    Form* open(const char* name) {
        auto* f = dynamic_cast<Form*>(ShowScreen(QString::fromUtf8(name)));
        if (!f) return nullptr;
        if (!ActivateWindow(f)) return nullptr;
        return f;
    }
    // Tabs to the tree, goes to its first node and ticks it with the space bar.
    static void TickFirstNode(QTreeWidget* tree) {
        TabTo(tree);
        // Home makes the first node current whatever was current before, so the space bar acts on
        // a known node.
        PressKey(tree, Qt::Key_Home);
        PressKey(tree, Qt::Key_Space);
    }
    // An empty key stands for no current item, so the search loops simply go on instead of
    // dereferencing null.
    static QString CurrentKey(QTreeWidget* tree) {
        return tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }
    // Takes a complete SELECT, not just a table and condition. A null result converts to 0.
    qint64 count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }
    // Going through Tab and Return also proves that the button is enabled and within the tab
    // order, which a direct click() would not.
    void press(QWidget* button) {
        TabTo(button);
        PressKey(button, Qt::Key_Return);
    }
};

TEST_F(DemoLedgerScreens, PropertySummaryAndVacantRooms) {
    const qint64 rooms = count("SELECT COUNT(*) FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = '02'");
    ASSERT_GT(rooms, 0);

    auto* summary = open<Frm房产汇总>("Frm房产汇总");
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->TreeView1->topLevelItemCount(), 1);  // 西城's own office
    TickFirstNode(summary->TreeView1);
    // Ticking the office must carry down to its buildings.
    EXPECT_EQ(summary->TreeView1->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    // Messages are cleared just before the button, so the check after it sees only what this run
    // raised.
    ui.clear();
    press(summary->Command2);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    FlexGrid& g = *summary->Grid1;
    // The last row is the total, with the number of rooms in column 2.
    EXPECT_EQ(g.textMatrix(g.rows() - 1, 2), QString::number(rooms));
    press(summary->Command3);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("统计范围:至2025/12/31"));
    summary->close();

    auto* vacant = open<frm空房情况统计>("frm空房情况统计");
    ASSERT_NE(vacant, nullptr);
    TabTo(vacant->Check1);
    PressKey(vacant->Check1, Qt::Key_Space);
    ui.clear();
    press(vacant->Command2);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // Every room of 西城 without a household both moved in and charged is listed, each once.
    const qint64 unoccupied = count("SELECT COUNT(*) FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = '02' "
                                    "AND NOT EXISTS (SELECT 1 FROM 业主表 y WHERE y.S_ID = s.S_ID AND y.说明 = '新进户' "
                                    "AND COALESCE(y.进户日期, '') <> '' AND COALESCE(y.开始收费日期, '') <> '')");
    // Without this, an estate with no vacant rooms would let an empty list pass.
    ASSERT_GT(unoccupied, 0);
    const FlexGrid& list = *vacant->MSFlexGrid1;
    ASSERT_EQ(list.rows() - 1, unoccupied);
    QSet<QString> addresses;
    for (int r = 1; r < list.rows(); ++r) addresses << list.textMatrix(r, 2);
    // A set drops duplicates, so its size matches the count only if no address is listed twice.
    EXPECT_EQ(addresses.size(), unoccupied);
    EXPECT_EQ(list.textMatrix(1, 1), "02 西城管理处");
    vacant->close();
}

TEST_F(DemoLedgerScreens, RoomAndResidentLedgers) {
    // Room 101 of 长宁路300弄5号: its nature set on the take-over and changed once since.
    const qint64 building = count("SELECT L_ID FROM 楼表 WHERE 楼编号 = 'D02-01'");
    const qint64 room = count("SELECT S_ID FROM 室表 WHERE L_ID = ? AND 室 = '101'", {building});
    const qint64 moves = count("SELECT COUNT(*) FROM 业主信息变更 WHERE S_ID = ?", {room});

    auto* ledger = open<frm楼室台帐>("frm楼室台帐");
    ASSERT_NE(ledger, nullptr);
    TabTo(ledger->TreeView1);
    PressKey(ledger->TreeView1, Qt::Key_Home);
    PressKey(ledger->TreeView1, Qt::Key_Right);  // opens the office
    // Tree keys carry the node's kind: L, building id, * and office code for a building, S and
    // room id for a room.
    const QString buildingKey = QStringLiteral("L%1*02").arg(building), roomKey = QStringLiteral("S%1").arg(room);
    // The step limit makes a missing node fail at the assertion below instead of looping forever.
    for (int i = 0; i < 10 && CurrentKey(ledger->TreeView1) != buildingKey; ++i) PressKey(ledger->TreeView1, Qt::Key_Down);
    ASSERT_EQ(CurrentKey(ledger->TreeView1), buildingKey);
    PressKey(ledger->TreeView1, Qt::Key_Right);
    for (int i = 0; i < 40 && CurrentKey(ledger->TreeView1) != roomKey; ++i) PressKey(ledger->TreeView1, Qt::Key_Down);
    ASSERT_EQ(CurrentKey(ledger->TreeView1), roomKey);
    const FlexGrid& g = *ledger->Grid2;
    // Two heading rows, then at least two body rows: three changes give 5 rows, while none or one
    // still gives 4. The explicit qint64 is needed because max cannot deduce one type from int and
    // qint64.
    ASSERT_EQ(g.rows(), 2 + std::max<qint64>(2, moves));
    EXPECT_EQ((QStringList{g.textMatrix(2, 0), g.textMatrix(2, 1), g.textMatrix(2, 2)}), (QStringList{"1", "2016-03-01", "01 住宅"}));
    EXPECT_EQ((QStringList{g.textMatrix(3, 0), g.textMatrix(3, 1), g.textMatrix(3, 2)}), (QStringList{"2", "2022-03-01", "03 办公"}));
    ui.clear();
    press(ledger->Command3D2);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("2022-03-01"));
    ledger->close();

    const QString resident = db().scalar("SELECT MIN(y.姓名) FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                                         "WHERE l.管理处 = '02' AND y.说明 = '新进户'").toString();
    // An empty name would be found in any text, making the PDF check below meaningless.
    ASSERT_FALSE(resident.isEmpty());
    auto* residents = open<frm住户台帐>("frm住户台帐");
    ASSERT_NE(residents, nullptr);
    ASSERT_EQ(residents->TreeView1->topLevelItemCount(), 1);
    TabTo(residents->Check4);
    PressKey(residents->Check4, Qt::Key_Space);
    ui.clear();
    // The room ledger was already printed in this test, so the new documents are counted from the
    // present size.
    const qsizetype printed = ui.printedPdfs.size();
    press(residents->Command3);
    press(residents->Command1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(ui.printedPdfs.size(), printed + 2);
    const QString rooms = PdfText(ui.printedPdfs[printed]), summary = PdfText(ui.printedPdfs[printed + 1]);
    EXPECT_TRUE(rooms.contains("楼室信息") && rooms.contains("天山路")) << rooms.toStdString();
    EXPECT_TRUE(summary.contains("住户台帐") && summary.contains(resident)) << summary.toStdString();
    EXPECT_FALSE(summary.contains("建国路")) << summary.toStdString();  // 东城's buildings are not 西城's to list
    residents->close();
}

TEST_F(DemoLedgerScreens, SignoffAndReductionStatistics) {
    auto* signoff = open<frm签报情况统计>("frm签报情况统计");
    ASSERT_NE(signoff, nullptr);
    ASSERT_EQ(signoff->List1->count(), 1);
    TabTo(signoff->Check1);
    PressKey(signoff->Check1, Qt::Key_Space);
    TabTo(signoff->Check2);
    PressKey(signoff->Check2, Qt::Key_Space);
    TabTo(signoff->DTPicker1);
    TypeText(signoff->DTPicker1, "20250501");
    TabTo(signoff->DTPicker2);
    TypeText(signoff->DTPicker2, "20250531");
    // Confirms that the typed digits reached the date fields before the statistics rely on them.
    ASSERT_EQ(signoff->DTPicker1->date(), QDate(2025, 5, 1));
    ASSERT_EQ(signoff->DTPicker2->date(), QDate(2025, 5, 31));
    ui.clear();
    press(signoff->Command1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // 西城's two reductions of 315.00, their office's subtotal and the total.
    const FlexGrid& g = *signoff->MSFlexGrid1;
    ASSERT_EQ(g.rows(), 1 + 2 + 1 + 1);
    QStringList last;
    for (int c = 0; c < g.cols(); ++c) last << g.textMatrix(g.rows() - 1, c);
    // Two reductions of 315.00 make 630.00. The whole row is searched, so the check does not
    // depend on which column holds the amount.
    EXPECT_TRUE(last.contains("合计") && last.contains("630.00")) << last.join('|').toStdString();
    signoff->close();

    auto* reductions = open<frmrpt减免情况统计>("frmrpt减免情况统计");
    ASSERT_NE(reductions, nullptr);
    TabTo(reductions->Check2);
    PressKey(reductions->Check2, Qt::Key_Space);
    ASSERT_GT(reductions->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(reductions->TreeView1->topLevelItem(0)->checkState(0), Qt::Checked);
    for (QPushButton* b : {reductions->Command1, reductions->Command2, reductions->Command3}) press(b);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(reductions->MSFlexGrid1->rows(), 2);
    reductions->close();
}

TEST_F(DemoLedgerScreens, CollectionAssessmentOfTheYear) {
    auto* f = open<frm考核统计>("frm考核统计");
    ASSERT_NE(f, nullptr);
    TabTo(f->Combo1);
    for (int i = 0; i < 5 && f->Combo1->currentData().toString() != "D02"; ++i) PressKey(f->Combo1, Qt::Key_Down);
    ASSERT_EQ(f->Combo1->currentData().toString(), "D02");
    TabTo(f->Check3);
    // Ticks all charge items at once, which is why the SQL totals below need no condition on the
    // item.
    PressKey(f->Check3, Qt::Key_Space);
    TabTo(f->Text1);
    // Selects the month already in the box so that typing replaces it.
    PressKey(f->Text1, Qt::Key_A, Qt::ControlModifier);
    TypeText(f->Text1, "202512");
    ui.clear();
    press(f->Command1);
    // Silence also shows that no receivable was left out for lacking a valid charge month, since
    // that raises a warning.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    // Advance: what 西城 collected in each month of 2025 for a later charge month, the
    // December of the total row counting whole days.
    const QString dept2025 =
        "FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
        "JOIN 设置管理处 g ON g.GYD_DH = l.管理处 WHERE g.对应部门代号 = 'D02' "
        "AND w.ZJ_SKRQ >= '2025-01-01' AND w.ZJ_SKRQ < '2026-01-01'";
    // Both sides are compared as yyyymm text: a receipt of 2025-12-31 becomes 202512, so charge
    // month 202601 counts as advance and 202512 does not.
    const Money advance = Money::FromVariant(
        db().scalar("SELECT SUM(w.ZJ_JE) " + dept2025 + " AND w.ZJ_CNY > substr(w.ZJ_SKRQ, 1, 4) || substr(w.ZJ_SKRQ, 6, 2)"));
    // Row 15 is the total row and column 14 the row totals. Parsing compares amounts rather than
    // their spelling, as the grid writes half a yuan as .50.
    EXPECT_EQ(Money::Parse(f->MSFlexGrid2->textMatrix(15, 14)), advance);

    // Actual: everything 西城 collected in 2025, by item, adds up to the total row.
    TabTo(f->SSTab1->tabBar());
    PressKey(f->SSTab1->tabBar(), Qt::Key_Right);
    ASSERT_EQ(f->SSTab1->currentIndex(), 1);
    // The button runs the tab in front, so this press fills the actual collection and not the
    // advance matrix.
    press(f->Command1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    const Money collected = Money::FromVariant(db().scalar("SELECT SUM(w.ZJ_JE) " + dept2025));
    // Guards against two zero totals agreeing.
    ASSERT_FALSE(collected.isZero());
    const FlexGrid& g = *f->MSFlexGrid1;
    EXPECT_EQ(g.textMatrix(g.rows() - 1, 0), "合计");
    EXPECT_EQ(Money::Parse(g.textMatrix(g.rows() - 1, 1)), collected);
    f->close();
}
