/*
 * Fills a test database with one fixed estate whose totals the report tests compare against
 * literal sums. Master data goes in first, then buildings, rooms and households, then receipts
 * with their lines, and last the receivables and an opening balance, since later rows use the ids
 * and codes of earlier ones. Receipts and receivables are separate rows tied only by book and
 * number, so a change to an amount or date on one side must be repeated on the other. The
 * household ids are handed back for tests that add rows of their own.
 */
#include "collection_fixture.h"
#include "support/builders.h"

namespace {
// Each tuple is item code, item name, amount and tax. A tax of nullopt ends up as Null in the
// database, which is distinct from a tax of 0.
qint64 FixtureReceipt(Db& db, ReceiptSpec spec, const QList<std::tuple<QString, QString, double, std::optional<double>>>& lines) {
    const qint64 id = MakeReceipt(db, spec);
    for (const auto& [code, name, amount, tax] : lines) {
        ReceiptLineSpec l;
        l.receipt = id;
        l.itemCode = code;
        l.item = name;
        l.amount = Money::FromDouble(amount);
        l.tax = Money::FromDouble(tax.value_or(0));
        const qint64 line = MakeReceiptLine(db, l);
        // The line spec was given 0 for a missing tax, so the Null has to be written over the
        // stored row afterwards.
        if (!tax) db.exec("UPDATE 票据开票数据 SET 税额 = NULL WHERE ID = ?", {line});
    }
    return id;
}
}  // namespace

// Touches every line of the receipt that carries the item code; if none matches, nothing changes
// and no error is raised here.
void SetLineTaxNull(Db& db, const QString& book, const QString& number, const QString& itemCode) {
    db.exec("UPDATE 票据开票数据 SET 税额 = NULL WHERE 入库单编号 = ? AND 票据编号 = ? AND 收费项目代号 = ?", {book, number, itemCode});
}

CollectionEstate BuildCollectionEstate(Db& db) {
    CollectionEstate e;
    MakeOffice(db, {"01", "东城管理处", "D01", 0});
    MakeOffice(db, {"02", "北城管理处", "D01", 2});
    MakeOffice(db, {"03", "西城管理处", "D02", 0});
    db.exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
    db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('01', '物业费', '日常收费'), ('02', '水费', '代收费用'), "
            "('03', '停车费', '日常收费')");
    // Ended well before the January 2024 payment that still uses it below. JanuaryRun selects
    // items 01 to 03, so that payment's 25 stays outside its item filter.
    db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期) VALUES ('09', '旧项目', '日常收费', '2020-01-01')");
    db.exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('银行卡')");
    db.exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '张明'), ('1002', '李丽')");
    db.exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号) VALUES ('P01', '1001', 'D01'), ('P02', '1002', 'D01')");

    // The only building of office 01. The collection status test finds it by office alone, so a
    // second one there would make that lookup ambiguous.
    const qint64 b1 = MakeBuilding(db, {.office = "01", .street = "长江路", .number = "1", .numberWord = "号"});
    const qint64 b2 = MakeBuilding(db, {.office = "02", .street = "黄河路", .number = "2", .numberWord = "号"});
    const qint64 b3 = MakeBuilding(db, {.office = "03", .street = "珠江路", .number = "3", .numberWord = "号"});
    e.zhang = MakeHousehold(db, {.room = MakeRoom(db, {.building = b1, .room = "101", .nature = "01"}), .name = "张三"});
    e.li = MakeHousehold(db, {.room = MakeRoom(db, {.building = b1, .room = "102", .nature = "02"}), .name = "李四"});
    e.wang = MakeHousehold(db, {.room = MakeRoom(db, {.building = b2, .room = "201", .nature = "01"}), .name = "王五"});
    e.zhao = MakeHousehold(db, {.room = MakeRoom(db, {.building = b3, .room = "301", .nature = "01"}), .name = "赵六"});

    // Yields an issued receipt of the spec's default department; callers change state or
    // department on the copy before storing it.
    auto receipt = [](const QString& book, const QString& number, const QString& office, const QString& issued,
                      const QString& collected, const QString& method = "现金", const QString& payee = "张明") {
        ReceiptSpec s;
        s.book = book;
        s.number = number;
        s.state = ReceiptSpec::Issued;
        s.office = office;
        s.issuedOn = issued;
        s.collectedOn = collected;
        s.method = method;
        s.payee = payee;
        return s;
    };
    FixtureReceipt(db, receipt("SJ01", "00000001", "01", "2024-01-10", "2024-01-10"),
                   {{"01", "物业费", 100, 6}, {"02", "水费", 50, std::nullopt}});
    // Collected in the evening of the month's last day: an upper bound compared as midnight of
    // 2024-01-31 would lose these 200.
    FixtureReceipt(db, receipt("SJ01", "00000002", "02", "2024-01-31", "2024-01-31 18:30:00", "银行卡", "李丽"),
                   {{"01", "物业费", 200, 0}});
    ReceiptSpec pre = receipt("SJ01", "00000003", "01", "2024-01-15", "");
    pre.state = ReceiptSpec::PreIssued;
    FixtureReceipt(db, pre, {{"01", "物业费", 300, 18}});
    // Issue and collection fall in different months, so the 120 belongs to January by collection
    // date but to December by issue date.
    FixtureReceipt(db, receipt("SJ01", "00000004", "01", "2023-12-20", "2024-01-05"), {{"01", "物业费", 120, 7}});
    FixtureReceipt(db, receipt("SJ01", "00000008", "", "2024-01-20", "2024-01-20"), {{"02", "水费", 30, 0}});
    ReceiptSpec voided = receipt("SJ01", "00000005", "01", "2024-01-11", "2024-01-11");
    voided.state = ReceiptSpec::Voided;
    FixtureReceipt(db, voided, {{"01", "物业费", 999, 0}});
    const qint64 refunded = FixtureReceipt(db, receipt("SJ01", "00000006", "01", "2024-01-11", "2024-01-11"), {{"01", "物业费", 999, 0}});
    // The state stays Issued and only this date marks the refund, so a filter on state alone would
    // still count the 999.
    db.exec("UPDATE 票据 SET 退票日期 = '2024-01-12' WHERE ID = ?", {refunded});
    ReceiptSpec other = receipt("SJ09", "00000007", "03", "2024-01-10", "2024-01-10");
    other.dept = "D02";
    FixtureReceipt(db, other, {{"01", "物业费", 70, 0}});

    // Builds a collected receivable without a receipt. Nature is fixed at 01, so rows of 李四, whose
    // room has nature 02, must override it. Without an income the spec's default stays.
    auto paid = [&](qint64 household, const QString& item, const QString& month, double amount, const QString& on,
                    std::optional<double> income) {
        ReceivableSpec r;
        r.household = household;
        r.item = item;
        r.month = month;
        r.amount = Money::FromDouble(amount);
        r.state = ReceivableSpec::Collected;
        r.collectedOn = on;
        if (income) r.income = Money::FromDouble(*income);
        r.nature = "01";
        return r;
    };
    // Income is the receipt line's amount less its tax: 100 - 6 = 94 here, 50 for the untaxed
    // water, 120 - 7 = 113 for the arrears.
    ReceivableSpec withReceipt = paid(e.zhang, "01", "202401", 100, "2024-01-10", 94);
    withReceipt.book = "SJ01";
    withReceipt.receiptNo = "00000001";
    MakeReceivable(db, withReceipt);
    ReceivableSpec water = paid(e.zhang, "02", "202401", 50, "2024-01-10", 50);
    water.book = "SJ01";
    water.receiptNo = "00000001";
    MakeReceivable(db, water);
    ReceivableSpec oldArrears = paid(e.li, "01", "202311", 120, "2024-01-05", 113);
    oldArrears.book = "SJ01";
    oldArrears.receiptNo = "00000004";
    oldArrears.nature = "02";
    MakeReceivable(db, oldArrears);
    // January thus gets a second row beside the one with a receipt, making 200 due for that month.
    for (const QString& m : {"202401", "202402", "202403"}) MakeReceivable(db, paid(e.zhang, "01", m, 100, "2024-01-12", 94.34));
    ReceivableSpec advance = paid(e.li, "01", "202406", 80, "2024-01-12", std::nullopt);
    advance.nature = "02";
    MakeReceivable(db, advance);
    ReceivableSpec refund = paid(e.zhang, "02", "202312", 40, "2023-12-28", 40);
    refund.state = ReceivableSpec::Refunded;
    refund.refundedOn = "2024-01-20";
    MakeReceivable(db, refund);
    MakeReceivable(db, paid(e.zhang, "09", "202401", 25, "2024-01-18", 25));
    // Midnight just after the month ends, the counterpart of the 18:30 receipt: a cut-off of
    // 2024-01-31 must leave out this 80, taking the status test's 560 down to 480.
    ReceivableSpec late = paid(e.li, "01", "202402", 80, "2024-02-01 00:00:00", 80);
    late.nature = "02";
    MakeReceivable(db, late);

    const qint64 registration = db.insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车主姓名, 地址) VALUES ('01', '周杰', '福州路100号') RETURNING 登记ID");
    ReceivableSpec parking;
    // No household stands behind this payment; the registration id identifies the payer instead,
    // so a report that joins through households alone misses the 150.
    parking.household = 0;
    parking.registration = registration;
    parking.item = "03";
    parking.month = "202401";
    parking.amount = Money::Yuan(150);
    parking.state = ReceivableSpec::Collected;
    parking.collectedOn = "2024-01-15";
    parking.income = Money::Yuan(150);
    MakeReceivable(db, parking);

    // The balance and its collection are two rows in tables of their own, joined by QC_ID, so the
    // first insert must return its id before the second can run.
    const qint64 opening = db.insertReturningId(
        "INSERT INTO WYZQ (ZH_ID, QC_LX, FWXZ_DH, QC_yszj) VALUES (?, '01', '01', 60) RETURNING QC_ID", {e.wang});
    db.exec("INSERT INTO WYSZ (QC_ID, SZ_je, SZ_SZRQ) VALUES (?, 60, '2024-01-09')", {opening});
    return e;
}
