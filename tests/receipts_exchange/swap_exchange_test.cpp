#include "exchange_fixture.h"
#include "ledger/receipts.h"
#include "exchange/swap_exchange.h"
#include "support/commit_faults.h"
#include <QSqlQuery>

namespace {

class SwapExchangeTest : public ExchangeTest {
protected:
    ExchangeType type(const QString& code) { return types_[size_t(ExchangeTypeOfCode(types_, code))]; }
    SwapSearch search(const QString& code) {
        SwapSearch s;
        s.deptCode = "D01";
        s.type = type(code);
        s.issued = std::make_pair(QDate(2026, 11, 1), QDate(2026, 12, 31));
        return s;
    }
    // A page of the old invoice's item on a book and number, of `amount` (its tax at 6 %).
    SwapPage page(const QString& book, const QString& number, const QString& amount) {
        const SwapOldReceipt old = *LoadSwapOldReceipt(db(), invoice);
        SwapLine l = TakeSwapLine(old.lines[0], settings_);
        l.cells[kSwapQuantity] = "1";
        l.cells[kSwapPrice] = amount;
        RecomputeSwapLine(l, settings_);
        SwapPage p;
        p.typeText = type(book == "FP01" ? "02" : "04").text;
        p.book = book;
        p.number = number;
        p.payer = "张三";
        p.lines = {l};
        return p;
    }
    SwapCommit commit(const std::vector<SwapPage>& pages, bool noPrint) {
        SwapCommit c;
        c.old = *LoadSwapOldReceipt(db(), invoice);
        c.oldType = type("02");
        for (const SwapPage& p : pages) {
            c.pages.keepNew(p);
            c.pageTypes.push_back(type(p.book == "FP01" ? "02" : "04"));
        }
        c.noPrint = noPrint;
        c.officeText = "01 东城管理处";
        c.settings = settings_;
        c.date = QDate(2026, 12, 17);
        c.actor = clerk();
        return c;
    }
    static std::vector<ExchangeTarget> chosen(const SwapCommit& c) {
        std::vector<ExchangeTarget> out;
        for (const SwapPage& p : c.pages.pages) out.push_back({p.book, p.number, 0, false});
        return out;
    }
    void SetUp() override {
        ExchangeTest::SetUp();
        if (HasFatalFailure()) return;
        threeReceipts();
        invoice = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '20000001'").toLongLong();
    }
    qint64 invoice = 0;
};

}  // namespace

TEST_F(SwapExchangeTest, FindsTheDepartmentsReceiptsThatMayBeSwapped) {
    EXPECT_EQ(CheckSwapSearch(SwapSearch{}), "请选择查询条件");
    std::vector<SwapCandidate> found = SearchSwapReceipts(db(), search("04"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].nodeText(), "00000001<张三>");
    EXPECT_EQ(found[1].number, "00000002");
    // Voided, returned, exchanged before or swapped before: never found; nor another department's.
    db().exec("UPDATE 票据 SET 内换日期 = '2026-12-11' WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001'");
    db().exec("UPDATE 票据 SET 对应调换票据入库单 = 'FP01', 对应调换票据编号 = '20000009' WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000002'");
    EXPECT_TRUE(SearchSwapReceipts(db(), search("04")).empty());
    SwapSearch byPayer = search("02");
    byPayer.issued.reset();
    byPayer.payer = "张%";  // the user's % is a character, not a wildcard
    EXPECT_TRUE(SearchSwapReceipts(db(), byPayer).empty());
    byPayer.payer = "张";
    ASSERT_EQ(SearchSwapReceipts(db(), byPayer).size(), 1u);
    byPayer.number = "20000002";
    EXPECT_TRUE(SearchSwapReceipts(db(), byPayer).empty());
    SwapSearch reversed = search("02");
    reversed.issued = std::make_pair(QDate(2026, 12, 31), QDate(2026, 11, 1));
    EXPECT_TRUE(SearchSwapReceipts(db(), reversed).empty());
    // A layout with generated numbers: its receipts carry the layout's code as their book.
    MakeReceipt(db(), {.book = "ZDSJ01", .number = "00000001", .state = ReceiptSpec::Issued, .issuedOn = "2026-12-01",
                       .collectedOn = "2026-12-01"});
    SwapSearch layout = search("ZDSJ01");
    ASSERT_EQ(layout.type.cls, ExchangeTypeClass::GeneratedLayout);
    found = SearchSwapReceipts(db(), layout);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].book, "ZDSJ01");
}

// Each screen's type list: the swap offers the layouts of managed books of every department and
// the department's own with generated numbers, each as "编号字 格式名称" and known by its own code
// and row; the internal exchange the department's layouts by name, and the quota types too.
TEST_F(SwapExchangeTest, EachScreenListsTheTypesItsOwnWay) {
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('09', '定额收据', 1, '收据')");
    const auto layout = [&](const char* dept, const char* name, const char* code, int managed) {
        return db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                      "VALUES (?, ?, 105, 210, ?, ?, 50) RETURNING ID",
                                      {dept, QString::fromUtf8(name), code, managed});
    };
    layout("D01", "东城托管", "DZ", 1);
    const qint64 west = layout("D02", "西城收据", "XS", 1);
    layout("D02", "西城自编", "XZ", 0);
    const auto listed = [&](ExchangeTypeList list) {
        QStringList out;
        for (const ExchangeType& t : LoadExchangeTypes(db(), "D01", list))
            out << QStringLiteral("%1|%2|%3").arg(t.text).arg(t.swapKind()).arg(t.code);
        return out;
    };
    EXPECT_EQ(listed(ExchangeTypeList::Swap), QStringList({"02 增值税普通发票|0|02", "04 内部收据|1|04", "ZDSJ01 东城收据|4|ZDSJ01",
                                                          "DZ 东城托管|3|DZ", "XS 西城收据|3|XS"}));
    EXPECT_EQ(listed(ExchangeTypeList::Internal), QStringList({"02 增值税普通发票|0|02", "04 内部收据|1|04", "09 定额收据|1|09",
                                                              "东城收据|4|ZDSJ01", "东城托管|3|DZ"}));
    const std::vector<ExchangeType> swap = LoadExchangeTypes(db(), "D01", ExchangeTypeList::Swap);
    EXPECT_EQ(swap.back().layoutId, west);
    EXPECT_EQ(swap.back().name, "西城收据");
}

TEST_F(SwapExchangeTest, TakesLinesWithTheCurrentTaxAndChecksTheAmountsItemByItem) {
    const SwapOldReceipt old = *LoadSwapOldReceipt(db(), invoice);
    EXPECT_EQ(old.amount, Money::Yuan(212));
    ASSERT_EQ(old.lines.size(), 1u);
    SwapLine l = TakeSwapLine(old.lines[0], settings_);
    EXPECT_EQ(l.cells[kSwapAmount], "212.00");
    EXPECT_EQ(l.cells[kSwapRate], "0.06");
    EXPECT_EQ(l.cells[kSwapTax], "12.00");
    EXPECT_EQ(l.cells[kSwapGoodsName], "物业服务");
    // Quantity 2 at 15.50: 31.00, tax 1.75.
    l.cells[kSwapQuantity] = "2";
    l.cells[kSwapPrice] = "15.50";
    RecomputeSwapLine(l, settings_);
    EXPECT_EQ(l.cells[kSwapAmount], "31.00");
    EXPECT_EQ(l.cells[kSwapTax], "1.75");

    SwapPages pages;
    pages.keepNew(page("FP01", "20000002", "112"));
    EXPECT_EQ(SwapAmountCheck(old.lines, pages), "物业管理费 的新票据金额合计与原票据的金额不符，请核对!");
    pages.keepNew(page("FP01", "20000003", "100"));
    EXPECT_EQ(SwapAmountCheck(old.lines, pages), "");
    SwapPages other;
    SwapPage p = page("FP01", "20000002", "212");
    p.lines[0].cells[kSwapItem] = "停车费";
    other.keepNew(p);
    EXPECT_EQ(SwapAmountCheck(old.lines, other), "新票据中没有找到 物业管理费 这个收费项目，请核对!");
    EXPECT_EQ(SwapLineLimitText("02 增值税普通发票", 12), "【02 增值税普通发票】类票据最多可输入12行，请新建一张票据");
    db().exec("INSERT INTO 票据税控机 (对应票据类型, 使用单位, 行数) VALUES ('02', 'D01', 8)");
    EXPECT_EQ(SwapLineLimit(db(), "D01", type("02")), 8);
    EXPECT_EQ(SwapLineLimit(db(), "D01", type("04")), 12);
}

TEST_F(SwapExchangeTest, NoPrintSwapWithARedLetterInvoiceInOneTransaction) {
    SwapCommit c = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "99.99")}, true);
    EXPECT_EQ(CheckSwapCommit(db(), c), "所换票据金额合计不等于原票据金额，请核对");
    c = commit({page("FP01", "20000002", "112"), page("FP01", "", "100")}, true);
    EXPECT_EQ(CheckSwapCommit(db(), c), "第2份票据的编号不完整，请核对");
    c = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "100")}, true);
    c.redLetter = true;
    EXPECT_EQ(CheckSwapCommit(db(), c), "请选择负票编票据号");
    c.red = {"FP01", "20000003", 0, false};
    EXPECT_EQ(CheckSwapCommit(db(), c), "负票票据与新票据重复，请核对");
    c.red = {"FP01", "20000004", 0, false};
    ASSERT_EQ(CheckSwapCommit(db(), c), "");

    const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), c.red);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.message, "更换票据完成");
    // The red-letter invoice negates the old lines as issued.
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000004' AND 金额 = -212 AND 税额 = -12 AND 退款原因 = '红冲 FP01 20000001' "
                    "AND 开票日期 = '2026-12-17' AND 收款日期 = '2026-12-17' AND 无需打印票据 = 1 AND 收款方式 = '现金' AND ZH_ID = ?",
                    {zh_}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000004' AND 非日常 = 1 AND 税率 = 0.06 AND 税额 = -12 AND 单价 = -106"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000002' AND 金额 = 112 AND 税额 = 6.34 AND 被换票入库单编号 = 'FP01' "
                    "AND 被换票票据编号 = '20000001' AND 付款人 = '张三' AND 开票人 = '测试员'"),
              1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000003' AND 金额 = 100 AND 税额 = 5.66"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 IN ('20000002', '20000003') AND 非日常 = 1"), 2);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 对应调换票据入库单 = 'FP01' AND 对应调换票据编号 = '20000004' "
                    "AND 内换日期 IS NULL"),
              1);
    // Swapped once: not found again, and a second commit of the same is refused whole.
    for (const SwapCandidate& f : SearchSwapReceipts(db(), search("02"))) EXPECT_NE(f.number, "20000001");
    SwapCommit again = commit({page("FP01", "20000005", "212")}, true);
    EXPECT_EQ(CheckSwapCommit(db(), again), "票据20000001（票据簿FP01）已被其他工作站换票、作废或退票，请重新检索。");
    const ExchangeOutcome refused = SaveSwap(db(), again, chosen(again), std::nullopt);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000005' AND 开票日期 IS NOT NULL"), 0);
}

// A swap moves no money: November's invoice of 212.00 (tax 12.00), swapped on 17 December for
// two invoices with a red-letter one, stays November's money in 收款汇总表 and 收款日报表, and
// the swap's day reads nothing there; over both months the two reports hold what 综合月报表
// and 收费汇总 collected. Every receipt holds its rows (December's internal receipts too).
TEST_F(SwapExchangeTest, ASwapWithARedLetterInvoiceMovesNoMoneyInTheCollectionReports) {
    receivableOn("FP01", "20000001", "01", "01", "202611", "212");
    receivableOn("NB01", "00000001", "01", "01", "202612", "200");
    receivableOn("NB01", "00000001", "01", "04", "202612", "100");
    receivableOn("NB01", "00000002", "01", "01", "202701", "100");
    receivableOn("NB01", "00000002", "01", "04", "202701", "50");
    SwapCommit c = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "100")}, true);
    c.redLetter = true;
    c.red = {"FP01", "20000004", 0, false};
    ASSERT_EQ(CheckSwapCommit(db(), c), "");
    const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), c.red);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    ASSERT_EQ(count("票据 WHERE 票据编号 = '20000004' AND 金额 = -212 AND 收款日期 = '2026-12-17'"), 1);

    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 11, 30}), "1 | 212.00 | 12.00 | 212.00 | 12.00 | 20000001");
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}), "0 | 0.00 | 0.00 | 0.00 | 0.00 | ");
    EXPECT_EQ(collectionReports({2026, 12, 1}, {2026, 12, 31}), "2 | 450.00 | 0.00 | 450.00 | 0.00 | 00000001,00000002");
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 662.00 | 12.00 | 662.00 | 12.00 | 20000001,00000001,00000002");
    // 综合月报表 (the collected columns of both months), 收费汇总 and 收款分析 over both months.
    EXPECT_EQ(receivableReports({2026, 11, 1}, {2026, 12, 31}), "662.00 | 662.00 | 662.00");

    // The red letter as an older program kept it: of no book, and no reason naming the invoice
    // it cancels; the invoice given up names it by its number alone. It moves no money either.
    db().exec("UPDATE 票据 SET 入库单编号 = NULL, 退款原因 = NULL WHERE 票据编号 = '20000004'");
    db().exec("UPDATE 票据 SET 对应调换票据入库单 = NULL WHERE 票据编号 = '20000001'");
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}), "0 | 0.00 | 0.00 | 0.00 | 0.00 | ");
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 662.00 | 12.00 | 662.00 | 12.00 | 20000001,00000001,00000002");
}

// The receipts a swap issued in place of November's invoice (its new invoices, its red letter)
// are not reopened at the receipt lookup, nor the invoice given up: the lookup says why in the
// ledger's words, naming the invoice replaced. Freed, a number would keep standing in for it,
// and the desk's next receipt on that number would drop out of 收款汇总表 and 收款日报表: the
// desk's two receipts of 100.00 on the numbers the clerk typed (taken, so the next free ones)
// count on their day, and the swapped money stays where it was.
TEST_F(SwapExchangeTest, TheReceiptsOfASwapAreNotReopenedAndTheDesksNextMoneyCounts) {
    receivablesOfThreeReceipts();
    SwapCommit c = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "100")}, true);
    c.redLetter = true;
    c.red = {"FP01", "20000004", 0, false};
    ASSERT_EQ(CheckSwapCommit(db(), c), "");
    ASSERT_TRUE(SaveSwap(db(), c, chosen(c), c.red).ok);
    ASSERT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 662.00 | 12.00 | 662.00 | 12.00 | 20000001,00000001,00000002");

    EXPECT_EQ(reopenInLookup("FP01", "20000002"), "票据20000002（票据簿FP01）是替换票据20000001（票据簿FP01）开出的换票票据，不能重开！");
    EXPECT_EQ(reopenInLookup("FP01", "20000003"), "票据20000003（票据簿FP01）是替换票据20000001（票据簿FP01）开出的换票票据，不能重开！");
    EXPECT_EQ(reopenInLookup("FP01", "20000004"), "票据20000004（票据簿FP01）是票据20000001（票据簿FP01）换票时开出的负票，不能重开！");
    EXPECT_EQ(reopenInLookup("FP01", "20000001"), "票据20000001（票据簿FP01）已换票，不能重开！");
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'FP01' AND 票据编号 IN ('20000002', '20000003', '20000004')"), 3);

    EXPECT_EQ(deskCollects("FP01", "20000002"), "20000005");
    EXPECT_EQ(deskCollects("FP01", "20000004"), "20000006");
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}), "1 | 200.00 | 0.00 | 200.00 | 0.00 | 20000005,20000006");
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 862.00 | 12.00 | 862.00 | 12.00 | 20000001,20000005,20000006,00000001,00000002");
}

namespace {
// A swap of November's invoice, then on the same day an internal exchange of one of the
// swap's invoices with December's first receipt: with or without a red letter in each.
struct SwapThenExchange {
    const char* name;
    bool swapRedLetter, exchangeRedLetter;
};
void PrintTo(const SwapThenExchange& m, std::ostream* os) { *os << m.name; }
class SwapThenExchangeTest : public SwapExchangeTest, public ::testing::WithParamInterface<SwapThenExchange> {
protected:
    // The swap of November's invoice for 20000002 (112.00) and 20000003 (100.00), its red
    // letter 20000004.
    void swap() {
        SwapCommit s = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "100")}, true);
        s.redLetter = GetParam().swapRedLetter;
        if (s.redLetter) s.red = {"FP01", "20000004", 0, false};
        ASSERT_EQ(CheckSwapCommit(db(), s), "");
        ASSERT_TRUE(SaveSwap(db(), s, chosen(s), s.red).ok);
    }
    // The exchange of 20000002 and 00000001 for 20000005, the red letter of 20000002 20000006.
    void exchange() {
        std::vector<FoundReceipt> entries;
        for (const QString& number : {QStringLiteral("20000002"), QStringLiteral("00000001")})
            for (const FoundReceipt& r : found(lastMonth()))
                if (r.number == number) entries.push_back(r);
        ExchangeCollection col = collected(entries);
        ASSERT_EQ(col.entries.size(), 2u);
        col.setRedLetter(0, GetParam().exchangeRedLetter);
        ExchangeCommit c = ExchangeTest::commit(col, true);
        c.newReceipt = {"FP01", "20000005", 0, false};
        std::vector<std::pair<size_t, ExchangeTarget>> negatives;
        if (GetParam().exchangeRedLetter) {
            c.entries[0].negBook = "FP01";
            c.entries[0].negNumber = "20000006";
        }
        ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
        if (GetParam().exchangeRedLetter) negatives.push_back({0, {"FP01", "20000006", c.entries[0].negId, false}});
        const ExchangeOutcome out = SaveExchange(db(), c, negatives);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
    }
};
}  // namespace

// Neither moves money: the swapped invoice keeps counting in November, the receipt exchanged
// in December, the receipts the two issued never, in 收款汇总表 and 收款日报表 as in the reports
// that read the receivables; the income voucher books the same money.
TEST_P(SwapThenExchangeTest, NeitherMovesMoney) {
    receivablesOfThreeReceipts();
    swap();
    if (HasFatalFailure()) return;
    exchange();
    if (HasFatalFailure()) return;

    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 11, 30}), "1 | 212.00 | 12.00 | 212.00 | 12.00 | 20000001");
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}), "0 | 0.00 | 0.00 | 0.00 | 0.00 | ");
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 662.00 | 12.00 | 662.00 | 12.00 | 20000001,00000001,00000002");
    EXPECT_EQ(receivableReports({2026, 11, 1}, {2026, 12, 31}), "662.00 | 662.00 | 662.00");
    EXPECT_EQ(incomeVoucherAmount({2026, 12, 31}), "662.00");
}

// 开票数据明细表 lists the swapped invoice, which stands for the receipts issued in its place
// (they are not listed), whether or not a red letter cancels it or one of them: such a red
// letter is left out with them, and the list reads the same in every mix. The invoice the
// exchange issued stands apart, marked, and counts in the totals with the receipts it replaced.
TEST_P(SwapThenExchangeTest, TheInvoicingRegisterKeepsTheSwappedMoneyWhicheverCarriesARedLetter) {
    swap();
    if (HasFatalFailure()) return;
    EXPECT_EQ(invoiceRegister({2026, 11, 1}, {2026, 12, 31}),
              "FP01 20000001 212.00, NB01 00000001 300.00, NB01 00000002 150.00 | 662.00 | 12.00");
    EXPECT_EQ(invoiceRegister({2026, 12, 17}, {2026, 12, 17}), " | 0.00 | 0.00");
    exchange();
    if (HasFatalFailure()) return;
    EXPECT_EQ(invoiceRegister({2026, 11, 1}, {2026, 12, 31}),
              "FP01 20000001 212.00, NB01 00000001 300.00, NB01 00000002 150.00, FP01 20000005(换票) 412.00 | 1074.00 | 37.92");
    EXPECT_EQ(invoiceRegister({2026, 12, 17}, {2026, 12, 17}), "FP01 20000005(换票) 412.00 | 412.00 | 25.92");
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, SwapThenExchangeTest,
    ::testing::Values(SwapThenExchange{"NoRedLetter", false, false}, SwapThenExchange{"TheSwapWithARedLetter", true, false},
                      SwapThenExchange{"TheExchangeWithARedLetter", false, true},
                      SwapThenExchange{"BothWithARedLetter", true, true}),
    [](const ::testing::TestParamInfo<SwapThenExchange>& info) { return std::string(info.param.name); });

TEST_F(SwapExchangeTest, WithoutRedLetterTheOldReceiptTakesTheExchangeDateAndTwoWorkstationsCannotBothSwapIt) {
    SwapCommit c = commit({page("NB01", "00000003", "212")}, true);
    ASSERT_EQ(CheckSwapCommit(db(), c), "");
    std::unique_ptr<Db> other = openSecond();
    SwapCommit d = commit({page("NB01", "00000004", "212")}, true);
    ASSERT_TRUE(SaveSwap(*other, d, chosen(d), std::nullopt).ok);
    const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), std::nullopt);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("本次调换没有写入任何数据")) << out.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000003' AND 开票日期 IS NULL"), 1);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 内换日期 = '2026-12-17' AND 对应调换票据入库单 IS NULL"), 1);
}

TEST_F(SwapExchangeTest, APrintThatIssuesNothingVoidsThePrintedAndLeavesTheOldReceipt) {
    SwapCommit c = commit({page("FP01", "20000002", "112"), page("FP01", "20000003", "100")}, false);
    c.redLetter = true;
    QStringList captions;
    int printedCount = 0;
    // The tax-control program issues the red-letter invoice and the first receipt, then fails.
    const SwapPrinter printer = [&](const SwapPrintJob& job) -> std::optional<PrintResult> {
        captions << job.caption;
        if (++printedCount > 2) return std::nullopt;
        const QString number = QString::number(20000006 + printedCount);
        Transaction t(db());
        ledger::MarkIssued(db(), clerk(), {0, "FP01", number}, "2026-12-17", ExchangePeriods("D01"));
        t.commit();
        const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = ?", {number}).toLongLong();
        return PrintResult{"FP01", number, id};
    };
    const ExchangeOutcome out = RunPrintedSwap(db(), c, printer);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(captions, QStringList({"票据调换负发票打印", "票据调换新发票打印", "票据调换新发票打印"}));
    EXPECT_TRUE(out.message.contains("第2份新票据没有开具")) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains("请在税控开票系统中也将其作废，然后重新换票")) << out.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 票据编号 IN ('20000007', '20000008') AND 作废原因 = '换票未完成'"), 2);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 对应调换票据入库单 IS NULL AND 内换日期 IS NULL"), 1);

    // Printed whole, the swap is saved with the printed numbers.
    printedCount = -2;
    captions.clear();
    const ExchangeOutcome done = RunPrintedSwap(db(), commit({page("FP01", "20000002", "212")}, false), printer);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '20000005' AND 金额 = 212 AND 无需打印票据 = 0 "
                    "AND 被换票票据编号 = '20000001'"),
              1);
}

// A swap whose COMMIT fails says that nothing was written only where the database undid it;
// where the program cannot learn what became of it, it says so alone, and on the print road
// keeps what was printed (stored, it is the swap's new receipt) and names it.
TEST_F(SwapExchangeTest, ASwapWhoseCommitFailsSaysWhatTheDatabaseHolds) {
    auto second = openSecond();
    int printed = 0;
    std::unique_ptr<CommitFaultScope> fault;
    const CommitFault* current = nullptr;
    // The tax-control program issues the next number; the save that follows meets the fault.
    const SwapPrinter printer = [&](const SwapPrintJob&) -> std::optional<PrintResult> {
        const QString number = QString::number(20000007 + printed++);
        Transaction t(db());
        ledger::MarkIssued(db(), clerk(), {0, "FP01", number}, "2026-12-17", ExchangePeriods("D01"));
        t.commit();
        const qint64 id = db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = ?", {number}).toLongLong();
        fault = std::make_unique<CommitFaultScope>(db(), *second, *current, "票据");
        return PrintResult{"FP01", number, id};
    };
    for (const bool print : {false, true}) {
        if (print) db().exec("UPDATE 票据 SET 内换日期 = NULL WHERE 票据编号 = '20000001'");  // as it was before the stored swap
        for (const CommitFault& f : CommitFaultsOf(db())) {
            SCOPED_TRACE(std::string(print ? "printed, " : "not printed, ") + f.name);
            current = &f;
            const int before = printed;
            ExchangeOutcome out;
            if (print) {
                out = RunPrintedSwap(db(), commit({page("FP01", "20000002", "212")}, false), printer);
            } else {
                const SwapCommit c = commit({page("NB01", "00000003", "212")}, true);
                fault = std::make_unique<CommitFaultScope>(db(), *second, f, "票据");
                out = SaveSwap(db(), c, chosen(c), std::nullopt);
            }
            ASSERT_TRUE(fault);
            fault->end();
            fault.reset();
            EXPECT_FALSE(out.ok);
            const QString number = QString::number(20000007 + before);
            if (f.unknown && print)
                EXPECT_EQ(out.message, kCommitUnknownText + "\n本次已开具的发票：票据簿FP01 票据编号" + number +
                                           "。确实没有保存时，请在票据查询中将其作废，并在税控开票系统中也作废，然后重做。");
            else if (f.unknown)
                EXPECT_EQ(out.message, kCommitUnknownText);
            else if (print)
                EXPECT_TRUE(out.message.contains("本次换票没有完成")) << out.message.toStdString();
            else
                EXPECT_TRUE(out.message.startsWith("票据调换保存失败，没有写入任何数据：")) << out.message.toStdString();
            if (f.unknown) EXPECT_EQ(count("票据 WHERE 作废原因 = '换票未完成'"), 0);
            EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 内换日期 = '2026-12-17'"), f.stored ? 1 : 0);
            if (print)
                EXPECT_EQ(count("票据 WHERE 票据编号 = ? AND 被换票票据编号 = '20000001' AND 作废日期 IS NULL", {number}), f.stored ? 1 : 0);
        }
    }
}

// An invoice issued before payment is not swapped: the new receipts would be collected ones.
TEST_F(SwapExchangeTest, AnInvoiceIssuedButNeverPaidIsNotSwapped) {
    db().exec("UPDATE 票据 SET 收款日期 = NULL, 预开 = 1 WHERE ID = ?", {invoice});
    SwapCommit c = commit({page("NB01", "00000003", "212")}, true);
    EXPECT_EQ(CheckSwapCommit(db(), c), "票据20000001（票据簿FP01）开出后尚未收款，不能换票，请先收款。");
    const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), std::nullopt);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("尚未收款")) << out.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000003' AND 开票日期 IS NULL"), 1);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 内换日期 IS NULL AND 对应调换票据编号 IS NULL", {invoice}), 1);
}

// The department's closed date stops a swap on its date, writing nothing.
TEST_F(SwapExchangeTest, AClosedDateStopsTheSwap) {
    SwapCommit c = commit({page("NB01", "00000003", "212")}, true);
    ASSERT_EQ(CheckSwapCommit(db(), c), "");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2026-12-17')");
    const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), std::nullopt);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("已封帐")) << out.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000003' AND 开票日期 IS NULL"), 1);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 内换日期 IS NULL", {invoice}), 1);
}

// An invoice that names no office (an older row) is swapped as its receivables' office's: the
// swap is refused in that office's closed month by the check and by the save, and for an
// invoice whose receivables are of two offices in either office's closed month, nothing written.
TEST_F(SwapExchangeTest, AnInvoiceThatNamesNoOfficeIsSwappedAsItsReceivablesOffices) {
    forgetOffice("FP01", "20000001");
    receivableOn("FP01", "20000001", "01", "01", "202611", "106");
    receivableOn("FP01", "20000001", "02", "01", "202611", "106");
    SwapCommit c = commit({page("NB01", "00000003", "212")}, true);
    ASSERT_EQ(CheckSwapCommit(db(), c), "");
    for (const char* office : {"01", "02"}) {
        SCOPED_TRACE(office);
        db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES (?, '202612')", {office});
        EXPECT_EQ(CheckSwapCommit(db(), c), "换票日期 2026-12-17 已封帐，不能换票！");
        const ExchangeOutcome out = SaveSwap(db(), c, chosen(c), std::nullopt);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.contains("2026-12-17 已封帐")) << out.message.toStdString();
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000003' AND 开票日期 IS NULL"), 1);
        EXPECT_EQ(count("票据 WHERE ID = ? AND 内换日期 IS NULL", {invoice}), 1);
        db().exec("DELETE FROM 封帐");
    }
    // Another office's closed month leaves it alone.
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('03', '202612')");
    EXPECT_EQ(CheckSwapCommit(db(), c), "");
    EXPECT_TRUE(SaveSwap(db(), c, chosen(c), std::nullopt).ok);
    EXPECT_EQ(count("票据 WHERE ID = ? AND 内换日期 IS NOT NULL", {invoice}), 1);
}
