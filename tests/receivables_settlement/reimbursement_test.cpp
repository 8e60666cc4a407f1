/*
 * Stores settlement refund vouchers through the ledger, then checks the numbers they are given and
 * what can be read back and printed. The fixture builds one voucher of two lines and saves it in a
 * transaction that is committed before the number is returned, so a later save meets the earlier
 * rows. The numbering test depends on the order of its saves and inserts, because each expected
 * number follows from what the table holds by then.
 */
#include "receivables/reimbursement.h"
#include "support/db_fixture.h"
#include <QPrinter>

namespace {
class ReimbursementTest : public DbTest {
protected:
    // Type, pay method and date are not set here, yet the storing test expects them on the loaded
    // voucher.
    ReimbursementVoucher voucher(const QString& dept = QStringLiteral("D01")) {
        ReimbursementVoucher v;
        v.deptCode = dept;
        v.deptCategoryCode = "K1";
        v.category = "其他";
        v.budgetKind = "非预算";
        v.maker = v.payee = "张明";
        v.userCode = "1001";
        v.lines = {{"结账处理退长江路号101室 张三的物业管理费", "510101", Money::FromCents(30000)},
                   {"结账处理退长江路号101室 张三的能耗费", "510105", Money::Yuan(40)}};
        return v;
    }
    QString save(const QString& dept = QStringLiteral("D01"), QDate day = QDate(2024, 5, 21)) {
        Transaction t(db());
        const QString n = ledger::StoreSettlementRefundVoucher(db(), voucher(dept), day, "2024-05-21 10:00:00",
                                                               ledger::NotTested("numbering alone")).number;
        t.commit();
        return n;
    }
};
}  // namespace

// One serial over the whole table: across departments, years and the renovation's vouchers;
// a number present already is stepped over; a serial past 999999 keeps all its digits.
TEST_F(ReimbursementTest, NumberingFollowsOneSerial) {
    EXPECT_EQ(save(), "2024-D01-000001");
    EXPECT_EQ(save("D02"), "2024-D02-000002");
    // A voucher of another type still moves the serial: 57 here makes the next one 58, although
    // its number has another shape.
    db().exec("INSERT INTO 报销单表 (报销单编号, 流水号, 报销单类型) VALUES ('D01-00000057', 57, '装修退款')");
    EXPECT_EQ(save("D01", QDate(2025, 1, 1)), "2025-D01-000058");
    // This row has no 流水号, so only its number shows that 59 is taken; the next save must go on to
    // 60.
    db().exec("INSERT INTO 报销单表 (报销单编号, 报销单类型) VALUES ('2025-D01-000059', '结账退款')");  // made by hand
    EXPECT_EQ(save("D01", QDate(2025, 1, 2)), "2025-D01-000060");
    db().exec("INSERT INTO 报销单表 (报销单编号, 流水号) VALUES ('X', 999999)");
    EXPECT_EQ(save(), "2024-D01-1000000");
}

TEST_F(ReimbursementTest, StoredWithItsLinesAndPrinted) {
    const QString number = save();
    const std::optional<ReimbursementVoucher> v = LoadReimbursementVoucher(db(), number);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, "结账退款");
    EXPECT_EQ(v->payMethod, "现金");
    EXPECT_EQ(v->date, "2024-05-21");
    EXPECT_EQ(v->deptCategoryCode, "K1");
    ASSERT_EQ(v->lines.size(), 2u);
    EXPECT_EQ(v->total(), Money::Yuan(340));
    EXPECT_EQ(count("报销单明细 WHERE 报销单ID = ? AND CzyDH = '1001'", {v->id}), 2);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempPath("voucher.pdf"));
    PrintReimbursementVoucher(printer, *v, "示范物业公司", "东城物业部");
    const QString text = PdfText(tempPath("voucher.pdf"));
    // The two lines, 300.00 and 40.00, must print as one total, in figures and in words.
    for (const QString& word : {QStringLiteral("示范物业公司报销单"), number, QStringLiteral("340.00"),
                                QStringLiteral("叁佰肆拾圆整"), QStringLiteral("510105"), QStringLiteral("东城物业部")})
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
}
