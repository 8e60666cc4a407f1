#include "exchange_fixture.h"
#include <QSqlQuery>

namespace {

// One internal exchange of the three receipts for one invoice (FP01 20000005) issued outside
// the program, on 17 December: the numbers of the entries that get a red-letter invoice, and
// what 开票数据明细表 lists of November and December.
struct ExchangeMix {
    const char* name;
    QStringList redLetters;
    const char* invoiceRegister;
};
void PrintTo(const ExchangeMix& m, std::ostream* os) { *os << m.name; }

class ExchangeMoneyTest : public ExchangeTest, public ::testing::WithParamInterface<ExchangeMix> {
protected:
    // The exchange of the mix, saved as the clerk saves it without printing.
    void exchange() {
        ExchangeCollection col = collected(found(lastMonth()));
        ASSERT_EQ(col.entries.size(), 3u);
        std::vector<std::pair<size_t, ExchangeTarget>> negatives;
        int nextNegative = 6;
        for (size_t i = 0; i < col.entries.size(); ++i)
            col.setRedLetter(i, GetParam().redLetters.contains(col.entries[i].receipt.number));
        ExchangeCommit c = commit(col, true);
        c.newReceipt = {"FP01", "20000005", 0, false};
        for (size_t i = 0; i < c.entries.size(); ++i) {
            ExchangeEntry& e = c.entries[i];
            if (!e.redLetter) continue;
            e.negBook = e.receipt.book;
            e.negNumber = e.negBook == "FP01" ? QString::number(20000000 + nextNegative++)
                                              : QStringLiteral("%1").arg(nextNegative++, 8, 10, QChar(u'0'));
        }
        ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
        for (size_t i = 0; i < c.entries.size(); ++i)
            if (c.entries[i].redLetter)
                negatives.push_back({i, {c.entries[i].negBook, c.entries[i].negNumber, c.entries[i].negId, false}});
        const ExchangeOutcome out = SaveExchange(db(), c, negatives);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
    }
};

}  // namespace

// An exchange moves no money, whichever of its entries carry a red-letter invoice: November's
// invoice of 212.00 (tax 12.00) stays November's money, December's receipts of 300.00 and
// 150.00 December's, and the exchange's day reads nothing in 收款汇总表 and 收款日报表: each
// collection is shown once, on its own day, as the reports that read the receivables show it.
// The income voucher books the same money.
TEST_P(ExchangeMoneyTest, AnExchangeMovesNoMoneyWhicheverEntriesCarryARedLetter) {
    threeReceipts();
    receivablesOfThreeReceipts();
    exchange();
    if (HasFatalFailure()) return;
    const int reds = int(GetParam().redLetters.size());
    ASSERT_EQ(count("票据 WHERE 对应调换票据编号 = '20000005' AND 内换日期 = '2026-12-17'"), 3 - reds);
    ASSERT_EQ(count("票据 WHERE 金额 < 0 AND 收款日期 = '2026-12-17' AND 退款原因 LIKE '红冲 %'"), reds);

    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 11, 30}), "1 | 212.00 | 12.00 | 212.00 | 12.00 | 20000001");
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}), "0 | 0.00 | 0.00 | 0.00 | 0.00 | ");
    EXPECT_EQ(collectionReports({2026, 12, 1}, {2026, 12, 31}), "2 | 450.00 | 0.00 | 450.00 | 0.00 | 00000001,00000002");
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 12, 31}),
              "2 | 662.00 | 12.00 | 662.00 | 12.00 | 20000001,00000001,00000002");
    EXPECT_EQ(receivableReports({2026, 11, 1}, {2026, 11, 30}), "212.00 | 212.00 | 212.00");
    EXPECT_EQ(receivableReports({2026, 12, 1}, {2026, 12, 31}), "450.00 | 450.00 | 450.00");
    EXPECT_EQ(receivableReports({2026, 11, 1}, {2026, 12, 31}), "662.00 | 662.00 | 662.00");

    // The income voucher: November's receipt by its end; by December's end, nothing booked yet,
    // the money of both months (the exchange reverses what it gives up, books what it issues).
    EXPECT_EQ(incomeVoucherAmount({2026, 11, 30}), "212.00");
    EXPECT_EQ(incomeVoucherAmount({2026, 12, 31}), "662.00");
}

// Neither the exchange's invoice nor any of its red letters is reopened at the receipt lookup:
// the lookup names the receipt each replaced (the invoice: the first receipt given up). Freed,
// the number would stay named by the receipts given up (or, a red letter, name one in its
// reason), and the desk's next receipt on it would drop out of 收款汇总表 and 收款日报表: each of
// the desk's receipts of 100.00 on the number the clerk typed (taken, so the next free one)
// counts on the exchange's day, and the exchanged money stays where it was.
TEST_P(ExchangeMoneyTest, NoReceiptOfTheExchangeIsReopenedAndTheDesksNextMoneyCounts) {
    threeReceipts();
    receivablesOfThreeReceipts();
    exchange();
    if (HasFatalFailure()) return;
    QStringList issued{"FP01 20000005"};
    QSqlQuery q = db().exec("SELECT 入库单编号, 票据编号, 退款原因 FROM 票据 WHERE 退款原因 LIKE '红冲 %' ORDER BY ID");
    QStringList reds;
    while (q.next()) {
        issued << q.value(0).toString() + u' ' + q.value(1).toString();
        reds << q.value(2).toString().mid(3);
    }
    ASSERT_EQ(issued.size(), GetParam().redLetters.size() + 1);
    QStringList desk;
    for (qsizetype i = 0; i < issued.size(); ++i) {
        const QString book = issued[i].section(u' ', 0, 0), number = issued[i].section(u' ', 1);
        SCOPED_TRACE(issued[i].toStdString());
        EXPECT_EQ(reopenInLookup(book, number),
                  i == 0 ? QStringLiteral("票据20000005（票据簿FP01）是替换票据20000001（票据簿FP01）开出的换票票据，不能重开！")
                         : QStringLiteral("票据%1（票据簿%2）是票据%3（票据簿%4）换票时开出的负票，不能重开！")
                               .arg(number, book, reds[i - 1].section(u' ', 1), reds[i - 1].section(u' ', 0, 0)));
        const QString used = deskCollects(book, number);
        EXPECT_NE(used, number);
        desk << used;
    }
    EXPECT_EQ(collectionReports({2026, 12, 17}, {2026, 12, 17}),
              QStringLiteral("1 | %1.00 | 0.00 | %1.00 | 0.00 | ").arg(100 * desk.size()) + desk.join(u','));
    EXPECT_EQ(collectionReports({2026, 11, 1}, {2026, 11, 30}), "1 | 212.00 | 12.00 | 212.00 | 12.00 | 20000001");
}

// 开票数据明细表 is a register of what was invoiced, not of money collected: every receipt the
// department issued stands in it once, a red letter as it is, with its minus sign, and the
// exchange's invoice apart, marked "(换票)" while a receipt given up without a red letter
// names it, counted in the totals with the receipts it replaced.
TEST_P(ExchangeMoneyTest, TheInvoicingRegisterListsEveryInvoiceOfTheExchangeOnce) {
    threeReceipts();
    exchange();
    if (HasFatalFailure()) return;
    EXPECT_EQ(invoiceRegister({2026, 11, 1}, {2026, 12, 31}), GetParam().invoiceRegister);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, ExchangeMoneyTest,
    ::testing::Values(
        ExchangeMix{"NoRedLetter", {},
                    "FP01 20000001 212.00, NB01 00000001 300.00, NB01 00000002 150.00, FP01 20000005(换票) 662.00 | "
                    "1324.00 | 53.37"},
        ExchangeMix{"TheInvoiceWithARedLetter", {"20000001"},
                    "FP01 20000001 212.00, FP01 20000006 -212.00, NB01 00000001 300.00, NB01 00000002 150.00, "
                    "FP01 20000005(换票) 662.00 | 1112.00 | 41.37"},
        ExchangeMix{"TheReceiptsWithRedLetters", {"00000001", "00000002"},
                    "FP01 20000001 212.00, NB01 00000001 300.00, NB01 00000002 150.00, NB01 00000006 -300.00, "
                    "NB01 00000007 -150.00, FP01 20000005(换票) 662.00 | 874.00 | 53.37"},
        ExchangeMix{"OneOfEachKindWithARedLetter", {"20000001", "00000002"},
                    "FP01 20000001 212.00, FP01 20000006 -212.00, NB01 00000001 300.00, NB01 00000002 150.00, "
                    "NB01 00000007 -150.00, FP01 20000005(换票) 662.00 | 962.00 | 41.37"},
        // No receipt given up without a red letter names the invoice: it stands on its own.
        ExchangeMix{"EveryEntryWithARedLetter", {"20000001", "00000001", "00000002"},
                    "FP01 20000001 212.00, FP01 20000005 662.00, FP01 20000006 -212.00, NB01 00000001 300.00, "
                    "NB01 00000002 150.00, NB01 00000007 -300.00, NB01 00000008 -150.00 | 662.00 | 41.37"}),
    [](const ::testing::TestParamInfo<ExchangeMix>& info) { return std::string(info.param.name); });
