/*
 * Seeds a small estate into the test database and builds the inputs that settlement tests run on.
 * SetUp stores the rows that later helpers refer to by fixed codes such as FP01, D01 and 1001, so
 * it must run before them. Receivables are then added for the seeded household, and plannedRun
 * reads them back, classifies them and assembles a run without storing it. The remaining helpers
 * act as a competing desk collection or bank withholding on the same rows.
 */
#include "settlement_fixture.h"
#include "common/session.h"
#include "support/withholding_batch.h"

void SettlementTest::SetUp() {
    DbTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the seeding would go on after a failed start.
    if (HasFatalFailure()) return;
    LoginAs();
    office_ = MakeOffice(db(), {.code = "01", .name = "东城管理处", .dept = "D01"});
    building_ = MakeBuilding(db(), {.office = "01", .street = "长江路", .streetWord = "号"});
    room_ = MakeRoom(db(), {.building = building_, .room = "101", .word = "室"});
    zh_ = MakeHousehold(db(), {.room = room_, .name = "张三"});
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目) VALUES ('01', '物业管理费', '日常收费', '510101'), "
              "('06', '公共能耗费', '日常收费', '510105')");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES "
              "('02', '增值税普通发票', 0, '发票', 1, 1, 1, 1), ('01', '收款收据', 0, '收据', 1, 1, 1, 1)");
    // The codes form a chain: type 02 belongs to book FP01, LY1 lists that book, and LY1 is issued
    // to D01, the department of office 01.
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP01', '02'), ('SJ01', '01')");
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY1', 'D01')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY1', 'FP01'), ('LY1', 'SJ01')");
    // Pads to eight digits, so n = 1 gives 00000001. Only FP01 gets numbers; SJ01 stays without
    // any.
    for (int n = 1; n <= 5; ++n)
        MakeReceipt(db(), {.book = "FP01", .number = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'))});
    db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金')");
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '测试员'), ('1009', '钱七')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('P01', '收费员', 'D01')");
    db().exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1001', 'P01', 1), ('1009', 'P01', 0)");
    db().exec("INSERT INTO 银行卡设置 (员工编号, 卡号, 卡名, 银行) VALUES ('1001', '6222000011112222', '借记卡', '工商银行')");
}

qint64 SettlementTest::receivable(const QString& item, const QString& month, int yuan, bool paid) {
    return MakeReceivable(db(), {.household = zh_, .item = item, .month = month, .amount = Money::Yuan(yuan),
                                 .state = paid ? ReceivableSpec::Collected : ReceivableSpec::Open,
                                 .collectedOn = "2024-01-10"});
}

void SettlementTest::marchToOctober(const QString& stored) {
    // Indexed by month minus 3: entries 2 and 3 are May and June, the paid months.
    const bool paid[] = {false, false, true, true, false, false, false, false};
    for (int m = 3; m <= 10; ++m)
        receivable("01", stored.arg(QStringLiteral("2024%1").arg(m, 2, 10, QChar(u'0'))), 100, paid[m - 3]);
}

SettlementRun SettlementTest::plannedRun(qint64 zh) {
    const std::vector<SettlementReceivable> rows = LoadSettlementReceivables(db(), zh);
    // These months must match settleDate and adjustDate below, or the marks would belong to other
    // dates than the run carries.
    const SettlementPlan plan = ClassifySettlement(rows, "202405", "202408");
    SettlementRun run;
    run.householdId = zh;
    run.settleDate = QDate(2024, 5, 20);
    run.adjustDate = QDate(2024, 8, 10);
    // Actions pair with rows by position, so neither list may be reordered or filtered in between.
    for (size_t i = 0; i < rows.size(); ++i)
        run.rows.push_back(SettlementRowOf(rows[i], plan.actions[i]));
    // Without arrears the run carries no receipt, and likewise no voucher without refunds.
    if (!plan.arrears.empty()) {
        SettlementReceipt r;
        r.book = "FP01";
        r.number = "00000001";
        r.receiptId = receiptId("00000001");
        r.method = "现金";
        r.issuer = r.payee = "测试员";
        r.payer = "长江路号101室 张三";
        r.collectDate = QDate(2024, 5, 20);
        r.lines = SettlementReceiptLines(plan, "长江路号", "101室 张三");
        r.total = plan.arrearsTotal;
        run.receipt = r;
    }
    if (!plan.refunds.empty()) {
        ReimbursementVoucher v;
        v.category = "其他";
        v.budgetKind = "非预算";
        v.maker = v.payee = "测试员";
        v.deptCode = "D01";
        v.userCode = "1001";
        v.lines = StoredVoucherLines(SettlementVoucherLines(plan, "长江路号", "101室 张三")).lines;
        run.voucher = v;
    }
    run.actor = {"1001", "测试员", "D01", QDate(2024, 5, 21), QDateTime(QDate(2024, 5, 21), QTime(10, 0))};
    return run;
}

qint64 SettlementTest::receiptId(const QString& number) {
    return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = ?", {number}).toLongLong();
}

void SettlementTest::withhold(Db& on, const QString& month) {
    const qint64 id =
        on.scalar("SELECT ZJ_ID FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND ZJ_CNY = ?", {zh_, month}).toLongLong();
    const WithholdingBatchResult r = WithholdOn(on, "01", "东城管理处", zh_, {id});
    // Being fatal, this ends only the helper; the calling test continues unless it checks for the
    // failure itself.
    ASSERT_TRUE(r.ok) << r.message.toStdString();
}

CollectResult SettlementTest::deskCollect(qint64 zh, const QString& payer, qint64 zjId, const QString& number,
                                          const QString& amount) {
    CollectRequest req;
    req.kind = ReceiptKind::ManagedBook;
    req.book = "FP01";
    req.number = number;
    // Built by hand rather than read from the database, so the amount can differ from the stored
    // receivable; 510101 repeats the account seeded for item 01.
    req.ticked = {{zjId, "物业管理费", "01", "202403", Money::Parse(amount), "510101"}};
    req.lines = BuildReceiptLines(req.ticked, LoadItemTaxSettings(db(), "01"), 0, false);
    req.header.payer = payer;
    req.header.issuer = req.header.payee = "测试员";
    req.header.method = "现金";
    req.header.issueDate = req.header.collectDate = QDate(2024, 5, 20);
    req.header.officeCode = "01";
    req.header.link = {PayerLink::Kind::Household, zh, {}};
    req.deptCode = "D01";
    req.userName = "测试员";
    req.userCode = "1001";
    req.today = QDate(2024, 5, 20);
    return Collect(db(), req);
}
