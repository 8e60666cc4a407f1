/*
 * Checks the ways in which renovation fees entered on a grid become stored receipts: recorded
 * without printing, stored with a numbered print, stored with a layout print, or added to a
 * receipt already in use. Each way has to keep three tables in step: the receipt in 票据, its lines
 * in 票据开票数据 and the fees in 装修收款. Most tests fill a FeeGrid through EnterFee, let PlanCollection
 * group its rows by receipt or build a group by hand, and then count rows in those tables. The
 * failure cases check that a refused or failed step leaves none of the three half written. The
 * last test covers copying grid rows into receipt line records, which needs no stored fees.
 */
#include "common/clock.h"
#include "common/db.h"
#include "ledger/invariants.h"
#include "ledger/ledger.h"
#include "receipt_layouts/layout_print_form.h"
#include "print_file/print_file_books.h"
#include "fee_entry.h"
#include "renovation_fixture.h"
#include "services/renovation_collection.h"
#include "support/test_actor.h"

namespace {
// The second and third values are stored with the receipt line as 收费项目代号 and 科目代号.
const RenovationChargeItem kCollectedFee{"装修管理费", "07", "510106", "装修管理收入"};
const RenovationChargeItem kCollectedDeposit{"装修押金", "13", "2241", "其他应付款"};

class FeeCollection : public RenovationTest {
protected:
    // Every test starts with one registration, whose id the fee rows carry as 装修ID.
    void SetUp() override {
        RenovationTest::SetUp();
        renovation_ = registerZhang();
    }
    // Looks a receipt up by book and number together, since a number alone is not unique: 00000001
    // occurs in both SJ01 and ZD01.
    qint64 receiptId(const QString& book, const QString& number) {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
    qint64 renovation_ = 0;
    // The two kinds of entry differ in where the number comes from. For type_ the book and number
    // are picked on the row unless it is printed; for layout_ the next number is taken from book
    // ZD01.
    const ReceiptEntryChoice type_{"01 收据", false, {}};
    const ReceiptEntryChoice layout_{"东城收款收据", true, "ZD01"};
};
}  // namespace

TEST_F(FeeCollection, ReceiptsNotPrintedAndTheirFeesAreOneTransaction) {
    // The rows alternate between the two receipts on purpose: rows 1 and 3 share SJ01 00000001,
    // rows 2 and 4 the layout. Grouping must therefore go by receipt and not by neighbouring rows,
    // giving 800 + 200.50 = 1000.50 and 5000 + 100 = 5100.
    FeeGrid g;
    EnterFee(g, kCollectedFee, "1", "800", type_, false, "00000001", receiptId("SJ01", "00000001"));
    EnterFee(g, kCollectedDeposit, "1", "5000", layout_, false);
    EnterFee(g, kCollectedDeposit, "1", "200.50", type_, false, "00000001", receiptId("SJ01", "00000001"));
    EnterFee(g, kCollectedFee, "1", "100", layout_, false);
    const CollectionPlan plan = PlanCollection(g);
    ASSERT_EQ(plan.groups.size(), 2);
    const RecordedFees recorded = RecordUnprintedGroups(db(), TestActor(), g, plan.groups, "美家装饰", renovation_);

    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001' AND 金额 = 1000.5 AND 付款人 = '美家装饰' "
                    "AND 开票日期 = '2024-05-21' AND 收款日期 = '2024-05-21' AND 收款方式 = '现金' AND 开票部门编号 = 'D01'"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'SJ01' AND 票据编号 = '00000001' AND 非日常 = 1"), 2);
    EXPECT_EQ(count("票据开票数据 WHERE 项目 = '装修管理费' AND 收费项目代号 = '07' AND 科目代号 = '510106' AND 金额 = 800"), 1);
    // The layout's receipt gets the first number of its book.
    EXPECT_EQ(recorded.numbers.value(2), "00000001");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01' AND 票据编号 = '00000001' AND 金额 = 5100 AND 开票日期 IS NOT NULL"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'ZD01' AND 单位 = '无'"), 2);
    // Each receipt adds up to its lines and to the fees stored on it.
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ? AND 票据打印 = 0 AND 处理结束 = 0", {renovation_}), 4);
    EXPECT_EQ(count("装修收款 WHERE 票据入库单编号 = 'SJ01' AND 票据编号 = '00000001'"), 2);
    EXPECT_EQ(db().scalar("SELECT SUM(金额) FROM 装修收款 WHERE 票据入库单编号 = 'ZD01'").toDouble(), 5100.0);
    EXPECT_EQ(recorded.ids.size(), 4);
}

// Two workstations record the same picked receipt for two renovations: the first wins, the
// second is told and stores nothing.
TEST_F(FeeCollection, TheSamePickedReceiptIsRecordedOnce) {
    // Both grids pick 00000002 while it is still free, so the conflict can only show when the
    // second one records.
    FeeGrid mine, theirs;
    EnterFee(mine, kCollectedDeposit, "1", "5000", type_, false, "00000002", receiptId("SJ01", "00000002"));
    EnterFee(theirs, kCollectedFee, "1", "300", type_, false, "00000002", receiptId("SJ01", "00000002"));
    // A second connection stands for the other workstation.
    auto second = openSecond();
    const qint64 other = second->insertReturningId("INSERT INTO 装修登记 (ZH_ID, 登记日期) VALUES (99, '2024-05-21') RETURNING ID");
    RecordUnprintedGroups(db(), TestActor(), mine, PlanCollection(mine).groups, "美家装饰", renovation_);
    try {
        RecordUnprintedGroups(*second, TestActor("D01", "1002", "李华"), theirs, PlanCollection(theirs).groups, "别家",
                              other);
        ADD_FAILURE() << "a receipt was recorded twice";
    } catch (const ledger::LedgerError& e) {
        EXPECT_TRUE(e.text().contains("00000002")) << e.text().toStdString();
    }
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ?", {other}), 0);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '00000002'"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '00000002' AND 付款人 = '美家装饰' AND 金额 = 5000"), 1);
    // The check made ahead of recording reports the same conflict once the receipt is taken.
    EXPECT_FALSE(CheckPickedReceiptsFree(db(), PlanCollection(theirs).groups).isEmpty());
}

TEST_F(FeeCollection, ANumberedPrintStoresItsFeesWithTheReceipt) {
    FeeGrid g;
    EnterFee(g, kCollectedDeposit, "1", "5000", type_, true);
    EnterFee(g, kCollectedFee, "1", "800", type_, true);
    // Both rows are printed with the same entry and fall into one group, so the first group holds
    // them all.
    const QList<int> rows = PlanCollection(g).groups.first().rows;
    const qint64 id = receiptId("SJ01", "00000003");
    std::vector<qint64> fees;
    // The callback stores the fees while the print is being completed, so that the printed number,
    // the receipt and its fees stand or fall together.
    const PrintCompletion c = CompleteSinglePrint(db(), id, "A123", [&](Db& d, const PrintResult& printed) {
        fees = StoreNumberedPrint(d, TestActor(), g, rows, printed, "美家装饰", renovation_);
    });
    ASSERT_TRUE(c.ok) << c.message.toStdString();
    EXPECT_EQ(fees.size(), 2u);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 实际票据编号 = 'A123' AND 金额 = 5800 AND 开票日期 IS NOT NULL", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 2);
    EXPECT_EQ(count("装修收款 WHERE 票据打印 = 1 AND 票据入库单编号 = 'SJ01' AND 票据编号 = '00000003'"), 2);

    // A fee that cannot be stored undoes the printed number's record too.
    const qint64 free = receiptId("SJ01", "00000002");
    // Only the amount is changed: quantity 1 and price 5000 no longer give it, and storing the row
    // throws. The exception has to pass out of the callback for the number A124 to be undone.
    g.row(1).amount = "4999";
    EXPECT_THROW(CompleteSinglePrint(db(), free, "A124", [&](Db& d, const PrintResult& printed) {
                     StoreNumberedPrint(d, TestActor(), g, rows, printed, "美家装饰", renovation_);
                 }),
                 DbError);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 实际票据编号 IS NULL AND 开票日期 IS NULL", {free}), 1);
    EXPECT_EQ(count("装修收款"), 2);
}

TEST_F(FeeCollection, ALayoutPrintStoresItsFeesWithTheReceipt) {
    FeeGrid g;
    EnterFee(g, kCollectedDeposit, "1", "5000", layout_, true);
    EnterFee(g, kCollectedFee, "1", "800", layout_, true);
    const QList<int> rows = PlanCollection(g).groups.first().rows;
    // Prints the given grid's rows through the form and returns the print result, which is empty
    // when nothing was printed. The fee ids come back through the pointer because the callback has
    // no return path of its own.
    auto print = [&](const FeeGrid& grid, std::vector<qint64>* ids) {
        ReceiptPrintRequest req;
        req.role = kRenovationPrintRole;
        CallerReceiptData data;
        data.layoutName = "东城收款收据";
        data.payer = "美家装饰";
        data.lines = FeeCallerLines(grid, rows);
        req.callerReceipt = data;
        // The callback refers to the grid and the rows by reference; this holds because the form
        // lives and prints inside this lambda.
        req.storeWithReceipt = [&, ids](Db& d, const PrintResult& p) {
            *ids = InsertFeeRows(d, TestActor(), renovation_, grid, rows, p.book, p.number, true);
        };
        frm自定义票据打印 f(db(), req);
        // Output goes to a PDF file in the temporary folder, so no printer is needed.
        f.printer().setOutputFormat(QPrinter::PdfFormat);
        f.printer().setOutputFileName(tempPath("layout.pdf"));
        f.show();
        // The answer has to be queued before the click, which asks its question while it runs.
        ui.answers = {MsgResult::Yes};
        f.Command1_Click();
        return *req.result;
    };
    std::vector<qint64> ids;
    const auto printed = print(g, &ids);
    ASSERT_TRUE(printed.has_value()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(printed->book, "ZD01");
    EXPECT_EQ(printed->number, "00000001");
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01' AND 票据编号 = '00000001' AND 金额 = 5800 AND 付款人 = '美家装饰'"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'ZD01' AND 收费项目代号 = '13' AND 科目代号 = '2241'"), 1);
    EXPECT_EQ(count("装修收款 WHERE 票据打印 = 1 AND 票据编号 = '00000001' AND 票据入库单编号 = 'ZD01'"), 2);

    // Fees that cannot be stored: the receipt is neither saved nor printed.
    FeeGrid wrong = g;
    // One unit at 800 does not make 801, so InsertFeeRows fails and the receipt must go with it.
    wrong.row(2).amount = "801";
    std::vector<qint64> none;
    EXPECT_FALSE(print(wrong, &none).has_value());
    EXPECT_TRUE(ui.texts().join("|").contains("票据保存失败，已全部撤销")) << ui.texts().join(" | ").toStdString();
    // Still the one receipt of the first print.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZD01'"), 1);
    EXPECT_EQ(count("装修收款"), 2);
}

// The fee list and the collection ask one question: the department's current machine for the type.
TEST_F(FeeCollection, ThePrintingMachineIsTheDepartmentsCurrentOneOnBothRoads) {
    EXPECT_EQ(FindPrintProgram(db(), "D01", "01 收据"), "打印程序");
    // The line limit is asked for with the bare code "01", the print program with the whole entry
    // text.
    EXPECT_EQ(PrintedReceiptLineLimit(db(), "D01", "01"), 5);
    db().exec("UPDATE 票据税控机 SET 行数 = NULL");
    // A machine without a line count gives 12, whereas no current machine at all gives -1 below;
    // callers can tell the two apart.
    EXPECT_EQ(PrintedReceiptLineLimit(db(), "D01", "01"), 12);
    EXPECT_EQ(FindPrintProgram(db(), "D02", "01 收据"), "");
    EXPECT_EQ(FindPrintProgram(db(), "D01", "东城收款收据"), "");
    // The machine's end date now lies before the test's day, so both questions must stop finding
    // it.
    db().exec("UPDATE 票据税控机 SET 终止日期 = '2024-01-01'");
    EXPECT_EQ(FindPrintProgram(db(), "D01", "01 收据"), "");
    EXPECT_EQ(PrintedReceiptLineLimit(db(), "D01", "01"), -1);
}

// A receipt used again for further fees: the first use issues the free receipt on the given
// date with the owner as payer; a second use adds its lines and raises the amount; a voided
// receipt or a closed date refuses and stores nothing.
TEST_F(FeeCollection, AReceiptConsumedTwiceAddsTheSecondFeesToItsAmount) {
    const qint64 id = receiptId("SJ01", "00000003");
    FeeGrid g;
    EnterFee(g, kCollectedFee, "1", "556.69", type_, false, "00000003", id);
    EnterFee(g, kCollectedDeposit, "1", "10.72", type_, false, "00000003", id);
    EnterFee(g, kCollectedDeposit, "1", "105.26", type_, false, "00000003", id);
    // The group is built by hand so that each row can be charged in a separate call; planning
    // would put all three into one group, as they share a receipt.
    ReceiptGroup group;
    group.entry = type_.text;
    group.book = "SJ01";
    group.number = "00000003";
    group.rows = {1};
    RecordedFees r = ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 10), renovation_);
    EXPECT_EQ(r.numbers.value(1), "00000003");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 金额 = 556.69 AND 付款人 = '张三' AND 开票日期 = '2024-05-10' AND 收款日期 = '2024-05-10' "
                    "AND 收款方式 = '现金'",
                    {id}),
              1);
    // Used again twice: the amounts add up exactly, whatever the database keeps numbers as.
    for (int row : {2, 3}) {
        group.rows = {row};
        r = ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 12), renovation_);
        EXPECT_EQ(r.ids.size(), 1);
    }
    // Compared as Money and not in SQL, where a sum kept as a binary fraction could miss an exact
    // 672.67.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {id})), Money::Parse(u"672.67"));
    // The uses on 2024-05-12 leave the issue date of the first use in place.
    EXPECT_EQ(count("票据 WHERE ID = ? AND 开票日期 = '2024-05-10'", {id}), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 非日常 = 1", {id}), 3);
    EXPECT_EQ(count("装修收款 WHERE 票据入库单编号 = 'SJ01' AND 票据编号 = '00000003'"), 3);
    EXPECT_TRUE(ledger::InvariantBreaches(db()).isEmpty()) << ledger::InvariantBreaches(db()).join("\n").toStdString();

    group.rows = {3};
    // Closed only after the three uses above, which would otherwise be refused. The closing date
    // itself counts as closed: a fee dated 2024-05-15 is turned down.
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-15')");
    EXPECT_THROW(ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 15), renovation_), ledger::LedgerError);
    db().exec("UPDATE 票据 SET 作废日期 = '2024-05-20' WHERE ID = ?", {id});
    EXPECT_THROW(ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 20), renovation_), ledger::LedgerError);
    // Neither refused attempt changed the amount or added a fee.
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {id})), Money::Parse(u"672.67"));
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ?", {renovation_}), 3);
}

// A receipt issued and collected on a day closed since keeps its amount as it could not be
// voided: a further fee on it is refused on an open day too, and nothing is stored.
TEST_F(FeeCollection, AReceiptOfAClosedDayTakesNoFurtherFee) {
    const qint64 id = receiptId("SJ01", "00000003");
    FeeGrid g;
    EnterFee(g, kCollectedFee, "1", "100", type_, false, "00000003", id);
    EnterFee(g, kCollectedFee, "1", "50", type_, false, "00000003", id);
    ReceiptGroup group;
    group.entry = type_.text;
    group.book = "SJ01";
    group.number = "00000003";
    group.rows = {1};
    // Issued while 2024-05-10 is still open; the closing that follows then covers the receipt's
    // own date.
    ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 10), renovation_);
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-05-15')");
    // The receivable month is left untested, as these fees have none, so a refusal to void can
    // come only from the department's closing date.
    const ledger::ClosedPeriods periods{ledger::PeriodTest::NotTested(QStringLiteral("fees: no receivable month")),
                                        ledger::PeriodTest::DeptDate(QStringLiteral("D01"))};
    // Turns a LedgerError into a value so that its reason and text can be examined. An action that
    // succeeds gives nullopt, which the ASSERT_TRUE calls report; other exceptions pass through.
    const auto refusal = [&](const std::function<void()>& act) -> std::optional<ledger::LedgerError> {
        try {
            act();
        } catch (const ledger::LedgerError& e) {
            return e;
        }
        return std::nullopt;
    };
    const std::optional<ledger::LedgerError> voided = refusal([&] {
        Transaction t(db());
        ledger::VoidIssued(db(), TestActor(), *ledger::ReadReceipt(db(), {id, {}, {}}), "2024-05-20", "填错", periods);
        t.commit();
    });
    ASSERT_TRUE(voided);
    EXPECT_EQ(voided->reason(), ledger::Refusal::ClosedPeriod);
    group.rows = {2};
    // 2024-05-20 comes after the closing date and is open, so it is the receipt's issue date that
    // causes the refusal, as the message below spells out.
    const std::optional<ledger::LedgerError> added =
        refusal([&] { ConsumeReceipt(db(), TestActor(), g, group, "张三", QDate(2024, 5, 20), renovation_); });
    ASSERT_TRUE(added);
    EXPECT_EQ(added->reason(), ledger::Refusal::ClosedPeriod);
    EXPECT_EQ(added->text(), "票据00000003（票据簿SJ01）的开票日期 2024-05-10 已封帐，不能再记入收费！");
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {id})), Money::Yuan(100));
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ?", {id}), 1);
    EXPECT_EQ(count("装修收款 WHERE 装修ID = ?", {renovation_}), 1);
}

// A fee row copied into the list of receipt lines at its own position, the list keeping the
// records at other positions.
TEST_F(FeeCollection, AFeeRowIsCopiedIntoTheReceiptLinesAtItsPosition) {
    FeeGrid g;
    EnterFee(g, kCollectedFee, "1", "800", type_, false, "00000001", 1);
    EnterFee(g, kCollectedDeposit, "2.5", "100", layout_, false);
    const QList<ReceiptEntryChoice> entries{type_, layout_};
    std::vector<FeeReceiptLineRecord> lines;
    // Row 2 is copied first into an empty list, which must grow to three records because a
    // record's index is its grid row.
    EXPECT_EQ(CopyFeeRowToRecords(g, 2, entries, lines), "");
    ASSERT_EQ(lines.size(), 3u);
    // The reverse of the entry's layout flag.
    EXPECT_FALSE(lines[2].receiptType);
    EXPECT_EQ(lines[2].entry, "东城收款收据");
    EXPECT_EQ(lines[2].item, "装修押金");
    EXPECT_EQ(lines[2].itemCode, "13");
    EXPECT_EQ(lines[2].quantity, 2.5);
    EXPECT_EQ(lines[2].price, Money::Parse(u"100"));
    EXPECT_EQ(lines[2].amount, Money::Parse(u"250"));
    EXPECT_EQ(lines[2].row, 2);
    // Copying row 1 afterwards fills its place without growing the list or disturbing record 2.
    EXPECT_EQ(CopyFeeRowToRecords(g, 1, entries, lines), "");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].receiptType);
    EXPECT_EQ(lines[1].amount, Money::Parse(u"800"));
    EXPECT_EQ(lines[2].item, "装修押金");
    // A twenty-digit amount is refused with a message, and the record copied earlier keeps its
    // 800.
    g.row(1).amount = "99999999999999999999";
    EXPECT_NE(CopyFeeRowToRecords(g, 1, entries, lines), "");
    EXPECT_EQ(lines[1].amount, Money::Parse(u"800"));
    // A cell is read as a whole or refused, never by its leading digits.
    g.row(1).amount = "800";
    // Read by leading digits, "1,000" would pass as 1 and "800元" as 800.
    for (const char* typed : {"1,000", "800元"}) {
        g.row(1).price = typed;
        EXPECT_EQ(CopyFeeRowToRecords(g, 1, entries, lines), QString("第1行（%1）的“%2”不是数字，请改正。").arg(g.row(1).item, typed));
    }
    // The price is restored first, leaving the quantity as the only unreadable cell.
    g.row(1).price = "800";
    g.row(1).quantity = "1台";
    EXPECT_EQ(CopyFeeRowToRecords(g, 1, entries, lines), QString("第1行（%1）的数量“1台”不是数字，请改正。").arg(g.row(1).item));
    // After all the refusals the record still holds the values of the last successful copy.
    EXPECT_EQ(lines[1].price, Money::Parse(u"800"));
}
