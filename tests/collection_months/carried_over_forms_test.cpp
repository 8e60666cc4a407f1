// The money roads after the upgrade of a database that another program wrote: hostile forms of
// this test's own on a household's receivables and on a receipt ('0000-00-00' and 'NULL' in a
// collection date, an item code stored as a number, a month "2024-01", SQLite's text amount in
// full-width digits, a tab, CR LF and U+200B in receipt numbers) are read by the desk, the bank
// batch, the notices, 结账处理, the collection summary and the arrears list as the values in
// form they are brought to, and voiding the receipt frees its rows.
#include "collection_withholding/withholding_fixture.h"
#include "common/schema.h"
#include "ledger/receipts.h"
#include "notices/notice_data.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/collection/collection_summary.h"
#include "settlement/settlement.h"
#include "support/builders.h"
#include "support/test_actor.h"

namespace {
class CarriedOverForms : public WithholdingTest {
protected:
    // A value as another program stored it.
    void store(qint64 zjId, const QString& column, const QVariant& value) {
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = ? WHERE ZJ_ID = ?").arg(column), {value, zjId});
    }
};
}  // namespace

TEST_F(CarriedOverForms, TheMoneyRoadsReadTheValuesAsTheirFormsBringThem) {
    // The database as an earlier version left it: nothing keeps the form of a write yet.
    DropConformTriggers(db());
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城物业部')");
    db().exec("INSERT INTO 票据入库单 (入库单编号, 起始编号, 终止编号) VALUES ('FP01', '00000001', '00000100')");
    // 张三 owes four (on SQLite five) receivables of January to March, each in another form.
    store(due(zh1_, "01", "202403", "200"), "ZJ_SKRQ", "0000-00-00");
    store(due(zh1_, "01", "202402", "100"), "ZJ_LX", "1");
    store(due(zh1_, "01", "202312", "50"), "ZJ_CNY", "2024-01");
    store(due(zh1_, "02", "202403", "30"), "ZJ_SKRQ", "NULL");
    Money owed = Money::Yuan(380);
    if (!isPostgres()) {
        store(due(zh1_, "02", "202402", "1"), "ZJ_JE", QString::fromUtf16(u"５０"));
        owed += Money::Yuan(50);
    }
    // 李四 paid 130.00 on receipt FP01/00000003, its number and its rows' stored with a tab,
    // CR LF and U+200B.
    const qint64 receipt = MakeReceipt(db(), {.book = "FP01", .number = "00000003", .state = ReceiptSpec::Issued, .office = "01",
                                             .issuedOn = "2024-03-20", .collectedOn = "2024-03-20", .amount = Money::Yuan(130)});
    MakeReceiptLine(db(), {.receipt = receipt, .item = "物业管理费", .amount = Money::Yuan(100), .itemCode = "01"});
    const qint64 line = MakeReceiptLine(db(), {.receipt = receipt, .item = "物业管理费", .amount = Money::Yuan(30), .itemCode = "01"});
    db().exec("UPDATE 票据 SET 票据编号 = ? WHERE ID = ?", {QStringLiteral("00000003\r\n"), receipt});
    db().exec("UPDATE 票据开票数据 SET 票据编号 = '00000003 ' WHERE ID = ?", {line});
    QList<qint64> paid;
    for (const auto& [month, amount, number] : {std::tuple{"202403", 100, u"00000003\t"}, {"202402", 30, u"00000003\u200b"}}) {
        Receivable r;
        r.ZH_ID = zh2_;
        r.month = QString::fromUtf8(month);
        r.amount = QString::number(amount);
        r.paidOn = "2024-03-20";
        r.book = "FP01";
        r.invoice = QString::fromUtf16(number);
        paid << addReceivable(r);
    }

    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);

    // The desk lists what 张三 owes.
    Money listed;
    for (const FrontDeskReceivable& r : HouseholdReceivables(db(), {zh1_}, ReceivableOrder::ByMonth, false)) listed += r.amount;
    EXPECT_EQ(listed, owed);
    // The bank batch takes it.
    EXPECT_EQ(ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", HouseholdAddresses(db(), "01")).total, owed);
    // The notice asks for it.
    NoticeBuildParams notice;
    notice.officeCode = "01";
    notice.households = {zh1_};
    notice.firstMonth = "202401";
    notice.lastMonth = "202403";
    notice.range = true;
    EXPECT_EQ(ReadNoticeDetails(db(), notice, zh1_).total, owed);
    // 结账处理 collects it, and refunds nothing.
    const SettlementPlan plan = ClassifySettlement(LoadSettlementReceivables(db(), zh1_), "202404", "202404");
    EXPECT_EQ(plan.arrearsTotal, owed);
    EXPECT_EQ(plan.refundTotal, Money());
    // The arrears list owes it.
    ArrearsRun arrears;
    arrears.office = {"01", "东城管理处"};
    arrears.buildings = {building_};
    arrears.items = {"01", "02"};
    arrears.itemList = {{"01", "物业管理费"}, {"02", "水费"}};
    arrears.months.month = "202403";
    arrears.cutoff = QDate(2024, 3, 31);
    const ArrearsList list = ListArrears(db(), arrears);
    ASSERT_FALSE(list.table.rows.empty());
    EXPECT_EQ(list.table.rows.back()[kArrearsAmount], owed.toString(2));
    // The collection summary counts 李四's 130.00 once.
    CollectionSummaryRun summary;
    summary.offices = {{"01", "东城管理处"}};
    summary.items = ReportFilter::Of({"01", "02"});
    summary.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)};
    summary.deptCode = "D01";
    EXPECT_EQ(SumCollectionRows(SummarizeCollections(db(), summary)).amount, Money::Yuan(130));
    // Voiding the receipt frees both its rows.
    {
        Transaction t(db());
        ledger::VoidIssued(db(), TestActor(), *ledger::ReadReceipt(db(), {receipt, {}, {}}), "2024-03-21", "填错",
                           ledger::NotTested(QStringLiteral("test: no closed period")));
        t.commit();
    }
    for (const qint64 id : paid) EXPECT_TRUE(column(id, "ZJ_SKRQ").isNull()) << id;
}
