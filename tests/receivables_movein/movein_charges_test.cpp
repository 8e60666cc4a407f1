/*
 * Tests the move-in charge functions directly, without opening the form. List items are expanded
 * into rows of cell text, the rows are checked, saved as WYZJ receivables, loaded again and
 * printed. Saving writes the new ZJ_ID back into the row, which is how a later save knows it as an
 * existing charge. Loaded rows also keep the values as read, and a save is refused when another
 * connection has changed the charge in between.
 */
#include "common/capitals.h"
#include "common/flex_grid.h"
#include "ledger/movein.h"
#include "movein_fixture.h"
#include "receivables/movein_charges_form.h"
#include "receivables/movein_printout.h"
#include "support/keys.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QPrinter>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// Takes the session's actor and pins the user code, so the ledger calls run as clerk 1002.
ledger::Actor Clerk() {
    ledger::Actor a = ledger::CurrentActor();
    a.userCode = QStringLiteral("1002");
    return a;
}
}

class MoveInCharges : public MoveInTest {
protected:
    // Gives three unsaved rows for the room's area of 85.5: 40 x 85.5 = 3420.00, the fixed 200.00,
    // and 35 x 3 = 105.00. Each call inserts the list DC01 again, so call it once per test.
    QList<MoveInChargeRow> expandList() {
        makeList();
        return ExpandMoveInList(LoadMoveInListItems(db(), "DC01"), "85.5", {}).rows;
    }
};

TEST(MoveInExpansion, PricingRulesAndRepeatedLists) {
    MoveInListItem area{.itemCode = "05", .itemName = "维修基金", .amount = Money::Yuan(2), .pricing = MoveInPricing::ByArea};
    MoveInListItem units{.itemCode = "31", .itemName = "垃圾清运", .amount = Money::Parse(u"35.5"),
                         .pricing = MoveInPricing::ByQuantity, .defaultQuantity = 3};
    MoveInListItem none = units;
    none.defaultQuantity.reset();
    MoveInListItem fixed{.itemCode = "11", .itemName = "清洁费", .amount = Money::Yuan(200)};
    const ExpandedMoveInList e = ExpandMoveInList({area, units, none, fixed}, "85.5", {});
    ASSERT_EQ(e.rows.size(), 4);
    EXPECT_EQ(e.rows[0].quantity, "85.5");
    EXPECT_EQ(e.rows[0].unitPrice, "2.00");
    // By area, the quantity is the area passed in: 85.5 x 2.00 = 171.00. The next row uses its
    // default quantity, 3 x 35.50 = 106.50.
    EXPECT_EQ(e.rows[0].amount, "171.00");
    EXPECT_EQ(e.rows[1].amount, "106.50");
    EXPECT_EQ(e.rows[2].quantity, "");  // no default quantity: the clerk types it
    EXPECT_EQ(e.rows[2].amount, "0.00");
    EXPECT_EQ(e.rows[3].quantity, "");
    EXPECT_EQ(e.rows[3].unitPrice, "");
    EXPECT_EQ(e.rows[3].amount, "200.00");
    EXPECT_EQ(ExpandMoveInList({area}, "0", {}).rows[0].amount, "0.00");
    // Needs decimal arithmetic: as a binary double 1.005 lies just below the half and would round
    // to 1.00.
    EXPECT_EQ(MoveInProductText("1.005", "1.00"), "1.01");  // rounded once, half away from zero
    EXPECT_EQ(MoveInTotalText(e.rows), "477.50");
    // The cells as typed: whole numbers, or no amount (the save names the cell).
    for (const auto& [quantity, price, product] : {std::tuple{"2.5台", "10", ""}, {"2", "1,000", ""}, {"1e1", "10", ""},
                                                   {"", "10", "0.00"}, {" 1.5 ", "10", "15.00"}})
        EXPECT_EQ(MoveInProductText(quantity, price), product) << quantity << " x " << price;
    QList<MoveInChargeRow> typed = e.rows;
    typed[3].amount = "1,200.00";  // not 1.00 more
    // An amount that cannot be read counts as nothing: 171.00 + 106.50 + 0.00 = 277.50.
    EXPECT_EQ(MoveInTotalText(typed), "277.50");
    // Items the grid holds already are not added again.
    const ExpandedMoveInList again = ExpandMoveInList({area, fixed}, "85.5", {"05"});
    ASSERT_EQ(again.rows.size(), 1);
    EXPECT_EQ(again.skipped, QStringList{"05 维修基金"});
}

TEST_F(MoveInCharges, SavedRowsAreOpenReceivablesOfThisMonthAndASecondSaveAddsNothing) {
    QList<MoveInChargeRow> rows = expandList();
    SaveMoveInCharges(db(), Clerk(), "01", zh, rows);
    ASSERT_EQ(count("WYZJ WHERE ZH_ID = ?", {zh}), 3);
    // The save has filled in zjId through the list passed to it; before that the rows had no key.
    const qint64 byArea = rows[0].zjId, fixed = rows[1].zjId;
    // The month comes from the fixed clock, 2024-03-15.
    EXPECT_EQ(wyzj("ZJ_CNY", byArea).toString(), "202403");
    EXPECT_EQ(Money::FromVariant(wyzj("ZJ_JE", byArea)), Money::Yuan(3420));
    EXPECT_EQ(wyzj("ZJ_DX", byArea).toString(), AmountInChineseCapitals("3420.00"));
    EXPECT_EQ(wyzj("实耗数", byArea).toDouble(), 85.5);
    EXPECT_EQ(Money::FromVariant(wyzj("单价", byArea)), Money::Yuan(40));
    EXPECT_EQ(wyzj("票据类型", byArea).toString(), "收据");
    // A fixed price leaves quantity and unit price NULL, not zero.
    EXPECT_TRUE(wyzj("实耗数", fixed).isNull());
    EXPECT_TRUE(wyzj("单价", fixed).isNull());
    EXPECT_TRUE(wyzj("ZJ_HM", fixed).isNull());
    EXPECT_TRUE(wyzj("ZJ_SKRQ", fixed).isNull());

    // Saved again: the rows carry their keys; an amount changed writes its capitals.
    rows[1].amount = "250";
    SaveMoveInCharges(db(), Clerk(), "01", zh, rows);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {zh}), 3);
    EXPECT_EQ(wyzj("ZJ_DX", fixed).toString(), AmountInChineseCapitals("250.00"));
    EXPECT_EQ(LoadMoveInCharges(db(), zh).size(), 3);

    // They are open receivables of the household, which the cashier collects.
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL", {zh}), 3);
    {
        Transaction t(db());
        ledger::Payment paid;
        paid.date = "2024-03-15";
        paid.method = "现金";
        // Collects 250, the amount stored by the second save, not the 200 of the list.
        ledger::Collect(db(), Clerk(), {{fixed, Money::Yuan(250), Money::Yuan(250)}}, paid,
                        ledger::NotTested("test"));
        t.commit();
    }
    const QList<MoveInChargeRow> after = LoadMoveInCharges(db(), zh);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const MoveInChargeRow& r) { return !r.open; }), 1);
}

TEST_F(MoveInCharges, RowsTheSaveRefusesAndWhatItPassesOver) {
    QList<MoveInChargeRow> rows = expandList();
    const QList<MoveInItemChoice> items = LoadMoveInItemChoices(db());
    struct Case {
        int col;
        const char* text;
        const char* message;
    };
    // Each case spoils one cell of the second row, and the messages count rows from one. Item 13
    // is a move-in item but ended in 2020, so it is refused as a choice.
    const Case cases[] = {{1, "13 旧装修押金", "第2行：请选择进户收费项目"}, {2, "二", "第2行：数量必须是数字"},
                          {3, "x", "第2行：单价必须是数字"},          {4, "", "第2行：请输入金额"},
                          {4, "1.234", "第2行："}};
    for (const Case& c : cases) {
        QList<MoveInChargeRow> bad = rows;
        // Columns start at 1, hence the null in slot 0. The pointers lead into this round's copy,
        // so the array is built anew each time and the original rows stay intact.
        QString* cell[] = {nullptr, &bad[1].item, &bad[1].quantity, &bad[1].unitPrice, &bad[1].amount};
        *cell[c.col] = QString::fromUtf8(c.text);
        auto p = CheckMoveInRows(bad, items);
        ASSERT_TRUE(p) << c.text;
        EXPECT_TRUE(p->message.startsWith(QString::fromUtf8(c.message))) << p->message.toStdString();
        EXPECT_EQ(p->col, c.col);
    }
    // The unspoiled rows pass, so each refusal above is due to the one cell changed.
    EXPECT_FALSE(CheckMoveInRows(rows, items));

    // A collected row is neither checked nor written; the closed month of the office
    // refuses the whole save.
    SaveMoveInCharges(db(), Clerk(), "01", zh, rows);
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-15' WHERE ZJ_ID = ?", {rows[0].zjId});
    // Loading again is what turns the row's open flag off after the direct update.
    rows = LoadMoveInCharges(db(), zh);
    ASSERT_FALSE(rows[0].open);
    rows[0].amount = "bad";
    EXPECT_FALSE(CheckMoveInRows(rows, items));
    {
        Transaction t(db());  // the ledger itself refuses a collected row
        // Starts from the values as read, so the amount is the one difference and the expected and
        // stored charge still match.
        ledger::MoveInCharge next = *rows[0].asRead;
        next.amount = Money::Yuan(1);
        EXPECT_THROW(ledger::ReviseMoveInCharge(db(), Clerk(), rows[0].zjId, *rows[0].asRead, next,
                                                ledger::NotTested("test")),
                     ledger::LedgerError);
    }
    db().exec("INSERT INTO 封帐 (封帐年月, 管理处) VALUES ('202403', '01')");
    // An open row this time, so the refusal comes from the closed month and not from a collected
    // charge.
    rows[1].amount = "300";
    EXPECT_THROW(SaveMoveInCharges(db(), Clerk(), "01", zh, rows), ledger::LedgerError);
    EXPECT_NE(Money::FromVariant(wyzj("ZJ_JE", rows[1].zjId)), Money::Yuan(300));
}

TEST_F(MoveInCharges, TwoWorkstationsOnOneHouseholdTheSecondIsToldAndNothingIsLost) {
    QList<MoveInChargeRow> rows = expandList();
    SaveMoveInCharges(db(), Clerk(), "01", zh, rows);
    auto second = openSecond();
    // Both connections read before either writes, so each holds the same starting values.
    QList<MoveInChargeRow> mine = LoadMoveInCharges(db(), zh);
    QList<MoveInChargeRow> theirs = LoadMoveInCharges(*second, zh);
    theirs[0].amount = "3500";
    SaveMoveInCharges(*second, Clerk(), "01", zh, theirs);
    mine[0].amount = "3300";
    // A row that the other workstation left alone; its receipt type shows whether part of a
    // refused save remains.
    mine[1].receiptType = "收据";
    EXPECT_THROW(SaveMoveInCharges(db(), Clerk(), "01", zh, mine), ledger::LedgerError);
    EXPECT_EQ(Money::FromVariant(wyzj("ZJ_JE", mine[0].zjId)), Money::Yuan(3500));
    EXPECT_EQ(wyzj("票据类型", mine[1].zjId).toString(), "发票");  // the whole save undone

    // Both choose the list for a new household: the second save is refused.
    const qint64 other = MakeHousehold(db(), {.room = room, .name = "李四", .note = "迁出"});
    QList<MoveInChargeRow> a = ExpandMoveInList(LoadMoveInListItems(db(), "DC01"), "85.5", {}).rows;
    QList<MoveInChargeRow> b = a;
    SaveMoveInCharges(db(), Clerk(), "01", other, a);
    // The rows of b were copied before a was saved and carry no keys, so this save tries to add
    // the same three charges a second time.
    EXPECT_THROW(SaveMoveInCharges(*second, Clerk(), "01", other, b), ConcurrencyError);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {other}), 3);

    // A row deleted elsewhere cannot be deleted or changed here.
    DeleteMoveInCharge(*second, Clerk(), "01", LoadMoveInCharges(*second, other)[0]);
    // The rows of a still carry the keys from their save, although one of those receivables is now
    // gone.
    EXPECT_THROW(DeleteMoveInCharge(db(), Clerk(), "01", a[0]), ledger::LedgerError);
    a[0].amount = "1";
    EXPECT_THROW(SaveMoveInCharges(db(), Clerk(), "01", other, a), ledger::LedgerError);
}

TEST_F(MoveInCharges, PrintoutReadsTheReceivablesTheScreenEdits) {
    QList<MoveInChargeRow> rows = expandList();
    SaveMoveInCharges(db(), Clerk(), "01", zh, rows);
    // A payment in the other table, which the printout must leave out; with it the total would be
    // 3824.00 instead of 3420 + 200 + 105 = 3725.00.
    db().exec("INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je) VALUES (?, '旧表中的收费', 99)", {zh});
    const MoveInPrintout p = LoadMoveInPrintout(db(), zh);
    EXPECT_EQ(p.address, "长江路8号101室");
    EXPECT_EQ(p.name, "张三");
    ASSERT_EQ(p.lines.size(), 3);
    EXPECT_EQ(p.total, "3725.00");
    // Counts the database's own catalog entries before printing, to compare them afterwards; the
    // catalog's name depends on the database in use.
    const int objects = count(isPostgres() ? "pg_class" : "sqlite_master");
    const QFont font;
    ASSERT_TRUE(RunPrintJob("进户收费", [&](QPrinter& printer) { PrintMoveInList(printer, p, font); }));
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString text = PdfText(ui.printedPdfs.first());
    for (const char* word : {"进户收费", "长江路8号101室", "张三", "维修基金", "3420.00", "3725.00", "叁仟柒佰贰拾伍圆整"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    // Checks the finished page as well as the loaded lines for the entry from WYZF.
    EXPECT_FALSE(text.contains("旧表中的收费"));
    EXPECT_EQ(count(isPostgres() ? "pg_class" : "sqlite_master"), objects);  // nothing created for it
}
