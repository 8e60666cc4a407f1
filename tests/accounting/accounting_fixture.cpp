/*
 * Gives the accounting tests a logged-in user, a fixed set of reference rows and short helpers for
 * their own data. SetUp fills the subjects, item mappings, receipt types, books and payment
 * methods. receipt() returns the id that line() needs, so it is called first, while receivable()
 * refers to a receipt by book and number. The helpers go through the shared builders, and marks()
 * reads the voucher numbers back as one text to compare.
 */
#include "accounting_fixture.h"
#include "common/values.h"
#include "support/builders.h"
#include <QSqlQuery>

void AccountingTest::SetUp() {
    DbTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts would run on a database that is not ready.
    if (HasFatalFailure()) return;
    LoginAs("1001", "D01");
    db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510101', '物业服务收入'), ('510104', '停车服务收入'), "
              "('510105', '公共能耗收入'), ('510106', '装修管理收入'), ('112201', '应收物业服务费'), "
              "('220301', '预收物业服务费'), ('22210101', '销项税额'), ('2241', '其他应付款'), ('1002', '银行存款')");
    // Item 01 is mapped for four kinds of receipt but 06 for one only, so collecting 06 for any
    // other kind finds no subject among these rows.
    db().exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES "
              "('01', '物业管理费', '收当年', '510101'), ('01', '物业管理费', '收历年', '112201'), "
              "('01', '物业管理费', '预收当年', '220301'), ('01', '物业管理费', '预收明年', '220301'), "
              "('06', '公共能耗费', '收当年', '510105')");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别) VALUES ('SJ', '收据', 0, '收据'), "
              "('DE', '定额发票', 1, '发票')");
    // Book XX01 has type ZZ, which is not among the receipt types inserted above.
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('SJ01', 'SJ'), ('DE01', 'DE'), ('XX01', 'ZZ')");
    db().exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 编号字, 票据管理) VALUES ('D01', '东城收据', 'ZD01', 0)");
    // The rates cover three cases: zero, 0.006 with the fee flag set, and NULL.
    db().exec("INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('现金', '1001', 0, 0), "
              "('银行卡', '1002', 1, 0.006), ('银行转账', '1002', 0, NULL)");
}

qint64 AccountingTest::receipt(const Rcpt& r) {
    ReceiptSpec s;
    s.book = r.book;
    s.number = r.number;
    // The state follows from the collection date alone; the 预开 column is set separately from
    // preIssued, so a test can combine the two freely.
    s.state = r.collected.isEmpty() ? ReceiptSpec::PreIssued : ReceiptSpec::Issued;
    s.dept = r.dept;
    s.issuedOn = r.issued;
    s.collectedOn = r.collected;
    s.method = r.method;
    s.payer = r.payer;
    s.amount = r.amount;
    const qint64 id = MakeReceipt(db(), s);
    // Adds what is not handed over in the spec, using the id the builder returned.
    db().exec("UPDATE 票据 SET 税额 = ?, 收款方式 = ?, 预开 = ?, 退票日期 = ?, 内换日期 = ?, 作废日期 = ?, 收款凭证编号 = ?, "
              "税额凭证编号 = ? WHERE ID = ?",
              {QVariant::fromValue(r.tax), r.method, r.preIssued ? 1 : 0, TextOrNull(r.refunded), TextOrNull(r.exchanged),
               TextOrNull(r.voided), TextOrNull(r.collectionVoucher), TextOrNull(r.taxVoucher), id});
    return id;
}

void AccountingTest::line(qint64 receiptId, const QString& item, Money amount, Money tax, const QString& subject,
                          const QString& itemCode, bool nonDaily, const QString& taxSubject) {
    const qint64 id = MakeReceiptLine(db(), {.receipt = receiptId, .item = item, .amount = amount, .tax = tax,
                                             .itemCode = itemCode, .subject = subject, .typed = nonDaily});
    db().exec("UPDATE 票据开票数据 SET 应税科目 = ? WHERE ID = ?", {TextOrNull(taxSubject), id});
}

// Creates a receivable that is already collected, for household 1 in every case.
void AccountingTest::receivable(const QString& book, const QString& number, const QString& item, const QString& month,
                                Money amount, std::optional<Money> income, const QString& collected) {
    MakeReceivable(db(), {.household = 1, .item = item, .month = month, .amount = amount,
                          .state = ReceivableSpec::Collected, .collectedOn = collected, .book = book,
                          .receiptNo = number, .income = income});
}

// Shows the four voucher numbers in the order of the SELECT, with "-" for NULL. A receipt with
// only collection voucher 12 gives "12|-|-|-", and "(none)" means there is no such receipt.
QString AccountingTest::marks(const QString& book, const QString& number) {
    QSqlQuery q = db().exec("SELECT 收款凭证编号, 税额凭证编号, 退票凭证编号, 内换凭证编号 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?",
                            {book, number});
    if (!q.next()) return QStringLiteral("(none)");
    QStringList out;
    for (int i = 0; i < 4; ++i) out << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
    return out.join(u'|');
}
