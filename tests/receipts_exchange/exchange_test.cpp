#include "exchange_fixture.h"
#include "ledger/invariants.h"
#include "ledger/receipts.h"
#include "support/commit_faults.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QStringList ExNumbers(const std::vector<FoundReceipt>& rows) {
    QStringList out;
    for (const FoundReceipt& r : rows) out << r.number;
    return out;
}

// Every column of the receipt tables, to show that a refused exchange wrote nothing.
QStringList ExSnapshot(Db& db) {
    QStringList out;
    for (const char* sql : {"SELECT * FROM 票据 ORDER BY ID", "SELECT * FROM 票据开票数据 ORDER BY ID"}) {
        QSqlQuery q = db.exec(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    return out;
}

// Stands in for the tax-control dialog: confirms the next free number of FP01 as issued, as
// the dialog's 打印完成 does; `refuse` says which print (1st, 2nd, …) the clerk gives up.
struct ExFakePrinter {
    ExFakePrinter(Db& d, int refuseCall = 0) : db(d), refuse(refuseCall) {}
    Db& db;
    int refuse = 0;
    int calls = 0;
    QStringList captions;
    std::optional<PrintResult> operator()(const ExchangePrintJob& job) {
        ++calls;
        captions << job.caption;
        if (calls == refuse) return std::nullopt;
        const qint64 id = db.scalar("SELECT MIN(ID) FROM 票据 WHERE 入库单编号 = 'FP01' AND 开票日期 IS NULL AND 作废日期 IS NULL")
                              .toLongLong();
        const QString number = db.scalar("SELECT 票据编号 FROM 票据 WHERE ID = ?", {id}).toString();
        Transaction t(db);
        ledger::MarkIssued(db, ledger::Actor{"1001", "测试员", "D01", QDate(2026, 12, 17), {}}, {id, "FP01", number},
                           "2026-12-17", ledger::NotTested("the dialog's confirmation"));
        t.commit();
        return PrintResult{"FP01", number, id};
    }
};
}  // namespace

TEST_F(ExchangeTest, SearchCriteria) {
    threeReceipts();
    issued("NB01", "00000003", "2026-12-11", {"水费|202612|1|10|10|0|0|06"}, "现金", "李%四_");
    db().exec("UPDATE 票据 SET ZH_ID = ?, DJ_ID = 7 WHERE 票据编号 = '00000003'", {zh2_});
    issued("NB01", "00000004", "2026-10-01", {"水费|202610|1|10|10|0|0|06"});  // before the range
    issued("NB01", "00000005", "2026-12-12", {"水费|202612|1|10|10|0|0|06"});
    db().exec("UPDATE 票据 SET 作废日期 = '2026-12-13' WHERE 票据编号 = '00000005'");  // voided
    issued("NB01", "00000006", "2026-12-12", {"水费|202612|1|10|10|0|0|06"});
    db().exec("UPDATE 票据 SET 内换日期 = '2026-12-13' WHERE 票据编号 = '00000006'");  // exchanged before
    issued("NB01", "00000007", "2026-12-17 15:30:00", {"水费|202612|1|10|10|0|0|06"});  // the last day, with a time
    db().exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 牌照号, 车主姓名) VALUES (7, '01', '沪A_1234', '周%杰')");

    using P = ExchangeSearch::Payer;
    struct Case {
        const char* name;
        std::function<void(ExchangeSearch&)> set;
        QStringList numbers;
    } cases[] = {
        {"the last month", [](ExchangeSearch&) {}, {"20000001", "00000001", "00000002", "00000003", "00000007"}},
        {"a type", [](ExchangeSearch& s) { s.typeCode = "02"; }, {"20000001"}},
        {"a payer with % and _ as typed", [](ExchangeSearch& s) { s.payer = P::Header; s.text = "%四_"; }, {"00000003"}},
        {"a wildcard is no wildcard", [](ExchangeSearch& s) { s.payer = P::Header; s.text = "李_"; }, {}},
        {"a household", [&](ExchangeSearch& s) { s.payer = P::Household; s.householdId = zh2_; }, {"00000003"}},
        {"a plate", [](ExchangeSearch& s) { s.payer = P::CarPlate; s.text = "a_12"; }, {"00000003"}},
        {"a car owner", [](ExchangeSearch& s) { s.payer = P::CarOwner; s.text = "周%"; }, {"00000003"}},
        {"a first day after the last", [](ExchangeSearch& s) { s.from = QDate(2026, 12, 18); }, {}},
    };
    for (const Case& c : cases) {
        ExchangeSearch s = lastMonth();
        c.set(s);
        ASSERT_EQ(CheckExchangeSearch(s), "") << c.name;
        EXPECT_EQ(ExNumbers(found(s)), c.numbers) << c.name;
    }
    ExchangeSearch empty = lastMonth();
    empty.payer = P::Household;
    EXPECT_EQ(CheckExchangeSearch(empty), "请选择业户");
    const std::vector<FoundReceipt> all = found(lastMonth());
    EXPECT_EQ(all[0].nodeText(), "20000001 开票日期：2026-11-20 付款人：张三");
    EXPECT_EQ(all[0].typeCode, "02");
}

// Three receipts exchanged for one invoice issued outside the program: the invoice of November
// is cancelled by a red-letter invoice; everything is one transaction.
TEST_F(ExchangeTest, NoPrintExchangeWritesEverythingAtOnce) {
    threeReceipts();
    ExchangeCollection col = collected(found(lastMonth()));
    ASSERT_EQ(col.entries.size(), 3u);
    EXPECT_TRUE(col.entries[0].redLetter);  // FP01 20000001 of November
    ExchangeCommit c = commit(col, true);
    c.newReceipt = {"FP01", "20000005", 0, false};
    c.entries[0].negBook = "FP01";
    c.entries[0].negNumber = "20000006";
    ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
    std::vector<std::pair<size_t, ExchangeTarget>> negatives{{0, {"FP01", "20000006", c.entries[0].negId, false}}};
    const ExchangeOutcome out = SaveExchange(db(), c, negatives);
    ASSERT_TRUE(out.ok) << out.message.toStdString();

    // The new invoice: merged lines with fresh tax, the totals, the first receipt's keys.
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '20000005' AND 开票日期 = '2026-12-17' AND 收款日期 = '2026-12-17' "
                    "AND 金额 = 662 AND 税额 = 41.37 AND 付款人 = '张三' AND 收款方式 = '现金' AND 开票人 = '测试员' AND 无需打印票据 = 1 "
                    "AND ZH_ID = ? AND 管理处 = '01' AND 开票部门编号 = 'D01'",
                    {zh_}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000005' AND 项目 = '物业管理费' AND 单价 = 100 AND 金额 = 300 AND 数量 = 3 "
                    "AND 税额 = 16.98 AND 非日常 = 1"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000005'"), 4);
    // The red-letter invoice repeats the November invoice negated, as issued.
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000006' AND 金额 = -212 AND 税额 = -12 AND 退款原因 = '红冲 FP01 20000001' "
                    "AND 付款人 = '张三' AND 地址 = '长江路号101室' AND 税号 = '91330100X'"),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000006' AND 金额 = -212 AND 单价 = -106 AND 数量 = 2 AND 税率 = 0.06 AND 税额 = -12"), 1);
    // The marks: the cancelled invoice gets no 内换日期.
    EXPECT_EQ(count("票据 WHERE 票据编号 IN ('00000001', '00000002') AND 内换日期 = '2026-12-17' AND 内换票据编号 = '20000005' "
                    "AND 对应调换票据入库单 = 'FP01' AND 对应调换票据编号 = '20000005'"),
              2);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000001' AND 内换日期 IS NULL AND 对应调换票据编号 = '20000005'"), 1);
    // Exchanged receipts are found no more; the new invoice and the red-letter one are.
    EXPECT_EQ(ExNumbers(found(lastMonth())), QStringList({"20000005", "20000006"}));
}

// A layout with generated numbers is numbered inside the exchange's transaction.
TEST_F(ExchangeTest, GeneratedNumberInsideTheTransaction) {
    issued("NB01", "00000001", "2026-12-05", {"物业管理费|202612|1|100|100|0|0|01"});
    ExchangeCommit c = commit(collected(found(lastMonth())), true);
    c.newType = types_[size_t(ExchangeTypeOfCode(types_, "ZDSJ01"))];
    c.newReceipt = {"ZDSJ01", {}, 0, false};
    ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
    const ExchangeOutcome out = SaveExchange(db(), c, {});
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.number, "00000001");
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'ZDSJ01' AND 票据编号 = '00000001' AND 金额 = 100 AND 流水号 = 1"), 1);
}

TEST_F(ExchangeTest, ChecksBeforeAnythingIsWritten) {
    threeReceipts();
    const ExchangeCollection col = collected(found(lastMonth()));
    struct Case {
        const char* name;
        std::function<void(ExchangeCommit&)> set;
        const char* says;
        int entry;
    } cases[] = {
        {"no number", [](ExchangeCommit& c) { c.newReceipt.number = " "; }, "请输入新发票的编号", -1},
        {"a number of another book", [](ExchangeCommit& c) { c.newReceipt.number = "00000009"; }, "不是该票据簿中未使用的票据", -1},
        {"a number issued meanwhile", [](ExchangeCommit& c) { c.newReceipt.number = "20000001"; }, "不是该票据簿中未使用的票据", -1},
        {"no negative number", [](ExchangeCommit& c) { c.entries[0].negNumber.clear(); }, "请输入对应的退票负票号码", 0},
        {"the negative is the new invoice",
         [](ExchangeCommit& c) { c.entries[0].negNumber = "20000005"; }, "您所选择的负票与新票据的编号一致，请核对！", 0},
        {"an old receipt exchanged meanwhile",
         [](ExchangeCommit& c) { c.entries[2].receipt.id = -1; }, "已被其他工作站换票、作废或退票", 2},
    };
    for (const Case& k : cases) {
        ExchangeCommit c = commit(col, true);
        c.newReceipt = {"FP01", "20000005", 0, false};
        c.entries[0].negBook = "FP01";
        c.entries[0].negNumber = "20000006";
        k.set(c);
        const ExchangeCheck check = CheckExchangeCommit(db(), c);
        EXPECT_TRUE(check.message.contains(QString::fromUtf8(k.says))) << k.name << ": " << check.message.toStdString();
        EXPECT_EQ(check.entry, k.entry) << k.name;
    }
}

// In print mode the red-letter invoice prints first, then the new invoice, then everything is
// saved at once.
TEST_F(ExchangeTest, PrintedExchange) {
    threeReceipts();
    ExFakePrinter printer(db());
    const ExchangeOutcome out = RunPrintedExchange(db(), commit(collected(found(lastMonth())), false), std::ref(printer));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(printer.captions, QStringList({"换票负发票打印", "换票新发票打印"}));
    EXPECT_EQ(out.number, "20000003");  // 20000002 was the red-letter invoice
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000002' AND 退款原因 = '红冲 FP01 20000001' AND 金额 = -212 AND 无需打印票据 = 0"), 1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = '20000003'"), 4);
    EXPECT_EQ(count("票据 WHERE 对应调换票据编号 = '20000003'"), 3);
}

// A print given up, or a save refused, leaves the old receipts unexchanged; what was printed is
// voided and the clerk is told to void it in the tax-control program and exchange again.
TEST_F(ExchangeTest, AnUnfinishedPrintedExchange) {
    threeReceipts();
    const std::vector<FoundReceipt> receipts = found(lastMonth());
    struct Case {
        const char* name;
        int refuse;
        bool takenMeanwhile;
        QStringList voided;
    } cases[] = {
        {"the red-letter invoice not confirmed", 1, false, {}},
        {"the new invoice not confirmed", 2, false, {"20000002"}},
        {"another workstation exchanged one meanwhile", 0, true, {"20000002", "20000003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL WHERE 入库单编号 = 'FP01' AND 票据编号 <> '20000001'");
        db().exec("UPDATE 票据 SET 对应调换票据入库单 = NULL, 对应调换票据编号 = NULL");
        ExFakePrinter printer(db(), c.refuse);
        ExchangeCommit commitData = commit(collected(receipts), false);
        if (c.takenMeanwhile) {
            // Another workstation exchanges the second receipt while the invoices print.
            printer.refuse = 0;
            auto other = openSecond();
            std::function<std::optional<PrintResult>(const ExchangePrintJob&)> print = [&](const ExchangePrintJob& j) {
                if (!j.negative) other->exec("UPDATE 票据 SET 对应调换票据入库单 = 'X', 对应调换票据编号 = 'X' WHERE 票据编号 = '00000002'");
                return printer(j);
            };
            const ExchangeOutcome out = RunPrintedExchange(db(), commitData, print);
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.message.contains("00000002")) << out.message.toStdString();
            EXPECT_TRUE(out.message.contains("请在税控开票系统中也将其作废")) << out.message.toStdString();
        } else {
            const ExchangeOutcome out = RunPrintedExchange(db(), commitData, std::ref(printer));
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.message.contains("本次换票没有完成")) << out.message.toStdString();
        }
        QStringList voided;
        QSqlQuery q = db().exec("SELECT 票据编号 FROM 票据 WHERE 作废原因 = '换票未完成' ORDER BY 票据编号");
        while (q.next()) voided << q.value(0).toString();
        EXPECT_EQ(voided, c.voided);
        EXPECT_EQ(count("票据开票数据 WHERE 金额 < 0"), 0);
        EXPECT_EQ(count("票据 WHERE 内换日期 IS NOT NULL"), 0);
    }
}

// An exchange whose COMMIT fails says that nothing was written only where the database undid
// it; where the program cannot learn what became of it, it says so alone, and on the print road
// keeps the invoices printed for it (stored, they are the exchange's) and names them.
TEST_F(ExchangeTest, AnExchangeWhoseCommitFailsSaysWhatTheDatabaseHolds) {
    threeReceipts();
    const std::vector<FoundReceipt> receipts = found(lastMonth());
    auto second = openSecond();
    std::unique_ptr<CommitFaultScope> fault;
    const CommitFault* current = nullptr;
    ExFakePrinter printer(db());
    // The save that follows the new invoice's print meets the fault.
    const ExchangePrinter print = [&](const ExchangePrintJob& j) {
        std::optional<PrintResult> r = printer(j);
        if (!j.negative) fault = std::make_unique<CommitFaultScope>(db(), *second, *current, "票据");
        return r;
    };
    for (const bool printed : {false, true}) {
        for (const CommitFault& f : CommitFaultsOf(db())) {
            SCOPED_TRACE(std::string(printed ? "printed, " : "not printed, ") + f.name);
            current = &f;
            // As before the exchange: no invoice of FP01 issued but the old one, no old receipt exchanged.
            db().exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL WHERE 入库单编号 = 'FP01' AND 票据编号 <> '20000001'");
            db().exec("UPDATE 票据 SET 对应调换票据入库单 = NULL, 对应调换票据编号 = NULL, 内换日期 = NULL, 内换票据编号 = NULL");
            db().exec("DELETE FROM 票据开票数据 WHERE 票据编号 NOT IN (SELECT 票据编号 FROM 票据 WHERE 开票日期 IS NOT NULL)");
            ExchangeCommit c = commit(collected(receipts), !printed);
            ExchangeOutcome out;
            if (printed) {
                out = RunPrintedExchange(db(), c, print);
            } else {
                c.newReceipt = {"FP01", "20000005", 0, false};
                c.entries[0].negBook = "FP01";
                c.entries[0].negNumber = "20000006";
                ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
                fault = std::make_unique<CommitFaultScope>(db(), *second, f, "票据");
                out = SaveExchange(db(), c, {{0, {"FP01", "20000006", c.entries[0].negId, false}}});
            }
            ASSERT_TRUE(fault);
            fault->end();
            fault.reset();
            EXPECT_FALSE(out.ok);
            const QString newNumber = printed ? "20000003" : "20000005";
            if (f.unknown && printed)
                EXPECT_EQ(out.message, kCommitUnknownText +
                                           "\n本次已开具的发票：票据簿FP01 票据编号20000002、票据簿FP01 票据编号20000003。"
                                           "确实没有保存时，请在票据查询中将其作废，并在税控开票系统中也作废，然后重做。");
            else if (f.unknown)
                EXPECT_EQ(out.message, kCommitUnknownText);
            else if (printed)
                EXPECT_TRUE(out.message.contains("本次换票没有完成")) << out.message.toStdString();
            else
                EXPECT_TRUE(out.message.startsWith("换票保存失败，没有写入任何数据：")) << out.message.toStdString();
            if (f.unknown) EXPECT_EQ(count("票据 WHERE 作废原因 = '换票未完成'"), 0);
            EXPECT_EQ(count("票据 WHERE 对应调换票据编号 = ?", {newNumber}), f.stored ? 3 : 0);
            EXPECT_EQ(count("票据开票数据 WHERE 票据编号 = ?", {newNumber}), f.stored ? 4 : 0);
        }
    }
}

// Two workstations exchange the same receipt: the second is told and writes nothing.
TEST_F(ExchangeTest, TwoWorkstationsExchangeOneReceipt) {
    issued("NB01", "00000001", "2026-12-05", {"物业管理费|202612|1|100|100|0|0|01"});
    const ExchangeCollection col = collected(found(lastMonth()));
    ExchangeCommit first = commit(col, true);
    first.newReceipt = {"FP01", "20000005", 0, false};
    ExchangeCommit second = commit(col, true);
    second.newReceipt = {"FP01", "20000006", 0, false};
    ASSERT_EQ(CheckExchangeCommit(db(), second).message, "");  // both see it open
    auto other = openSecond();
    ASSERT_EQ(CheckExchangeCommit(*other, first).message, "");
    ASSERT_TRUE(SaveExchange(*other, first, {}).ok);
    const QStringList before = ExSnapshot(db());
    const ExchangeOutcome out = SaveExchange(db(), second, {});
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("00000001")) << out.message.toStdString();
    EXPECT_EQ(ExSnapshot(db()), before);
    EXPECT_EQ(count("票据 WHERE 票据编号 = '20000006' AND 开票日期 IS NULL"), 1);
}

// A receipt issued before payment was never paid: exchanging it would turn money not received
// into a collected receipt. The check and the save both refuse it and write nothing, and the
// old number stays collectable.
TEST_F(ExchangeTest, AReceiptIssuedButNeverPaidIsNotExchanged) {
    issued("NB01", "00000001", "2026-12-05", {"物业管理费|202612|1|100|100|0|0|01"});
    db().exec("UPDATE 票据 SET 收款日期 = NULL, 收款人 = NULL, 预开 = 1 WHERE 票据编号 = '00000001'");
    ExchangeCommit c = commit(collected(found(lastMonth())), true);
    c.newReceipt = {"FP01", "20000005", 0, false};
    const ExchangeCheck check = CheckExchangeCommit(db(), c);
    EXPECT_EQ(check.message, "票据00000001（票据簿NB01）开出后尚未收款，不能换票，请先收款。");
    EXPECT_EQ(check.entry, 0);
    const QStringList before = ExSnapshot(db());
    const ExchangeOutcome out = SaveExchange(db(), c, {});
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("尚未收款")) << out.message.toStdString();
    EXPECT_EQ(ExSnapshot(db()), before);
}

// The department's closed date stops an exchange on its date, writing nothing.
TEST_F(ExchangeTest, AClosedDateStopsTheExchange) {
    threeReceipts();
    ExchangeCommit c = commit(collected(found(lastMonth())), true);
    c.newReceipt = {"FP01", "20000005", 0, false};
    c.entries[0].negBook = "FP01";
    c.entries[0].negNumber = "20000006";
    ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
    std::vector<std::pair<size_t, ExchangeTarget>> negatives{{0, {"FP01", "20000006", c.entries[0].negId, false}}};
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2026-12-17')");
    const QStringList before = ExSnapshot(db());
    const ExchangeOutcome out = SaveExchange(db(), c, negatives);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("已封帐")) << out.message.toStdString();
    EXPECT_EQ(ExSnapshot(db()), before);
}

// A red-letter receipt numbered and written at once: the next number of the book chosen for
// the old receipt, issued, returned and voided on the exchange date, its lines the old ones
// negated; refused without a book, in a closed period, or when the old receipt changed.
TEST_F(ExchangeTest, ANegativeReceiptNumberedAndWrittenAtOnce) {
    threeReceipts();
    ExchangeCollection col = collected(found(lastMonth()));
    ASSERT_EQ(col.entries[0].receipt.number, "20000001");
    ExchangeEntry e = col.entries[0];
    ExchangeHeader h;
    h.payer = "张三公司";
    h.method = "转账";
    EXPECT_EQ(NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h).message, "请先选择票据20000001的负票入库单。");

    e.negBook = "HC01";
    NegativeReceiptOutcome out = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.number, "00000001");
    EXPECT_EQ(count("票据 WHERE ID = ? AND 入库单编号 = 'HC01' AND 票据编号 = '00000001' AND 金额 = -212 AND 付款人 = '张三公司' "
                    "AND 收款方式 = '转账' AND 开票日期 = '2026-12-17' AND 收款日期 = '2026-12-17' AND 退票日期 = '2026-12-17' "
                    "AND 作废日期 = '2026-12-17' AND 作废原因 = '内部换票' AND 开票人 = '测试员' AND 收款人 = '测试员' "
                    "AND 作废人 = '测试员' AND 开票部门编号 = 'D01'",
                    {out.id}),
              1);
    EXPECT_EQ(count("票据开票数据 WHERE 票据id = ? AND 入库单编号 = 'HC01' AND 票据编号 = '00000001' AND 项目 = '物业管理费' "
                    "AND 数量 = 2 AND 单价 = -106 AND 金额 = -212 AND 非日常 = 1 AND 收费项目代号 = '01'",
                    {out.id}),
              1);
    // The next one steps on, also past a number stored without serial.
    MakeReceipt(db(), {.book = "HC01", .number = "00000002"});
    out = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.number, "00000003");
    EXPECT_TRUE(ledger::InvariantBreaches(db()).isEmpty()) << ledger::InvariantBreaches(db()).join("\n").toStdString();

    const int before = count("票据");
    e.total = Money::Parse(u"200");  // the old receipt as another workstation left it
    out = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("明细合计 212.00")) << out.message.toStdString();
    e.total = Money::Parse(u"212");
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2026-12-17')");
    out = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.contains("已封帐")) << out.message.toStdString();
    EXPECT_EQ(count("票据"), before);
    EXPECT_EQ(count("票据开票数据 WHERE 入库单编号 = 'HC01'"), 2);
}

// Columns sized in proportion to their design widths; nothing is sized without them.
TEST(ExchangeColumnWidths, ProportionalToTheDesignWidths) {
    EXPECT_EQ(ProportionalColumnWidths(8240, {1000, 2000, 1000, 700}, 4240, 2), std::vector<double>({2000, 4000, 2000}));
    EXPECT_EQ(ProportionalColumnWidths(2240, {1000, 1001}, 3240, 1), std::vector<double>({667, 667}));
    EXPECT_TRUE(ProportionalColumnWidths(8240, {1000, 2000}, 240, 1).empty());
    EXPECT_TRUE(ProportionalColumnWidths(8240, {}, 0, 1).empty());
    EXPECT_TRUE(ProportionalColumnWidths(8240, {1000}, 4240, 1).empty());
}

// A printed exchange dated on a closed day of the department, or in a closed month of the
// receipts' office: refused before anything prints, nothing written.
TEST_F(ExchangeTest, APrintedExchangeInAClosedPeriodIsRefusedBeforeItPrints) {
    threeReceipts();
    for (const char* closing : {"INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2026-12-17')",
                                "INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202612')"}) {
        SCOPED_TRACE(closing);
        db().exec("DELETE FROM 封帐");
        db().exec(closing);
        const QStringList before = ExSnapshot(db());
        ExFakePrinter printer(db());
        const ExchangeOutcome out = RunPrintedExchange(db(), commit(collected(found(lastMonth())), false), std::ref(printer));
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.contains("2026-12-17 已封帐")) << out.message.toStdString();
        EXPECT_EQ(printer.calls, 0);
        EXPECT_EQ(ExSnapshot(db()), before);
    }
}

// A receipt that names no office (an older row) is its receivables' office's: its exchange is
// refused in that office's closed month, by the check before anything prints and by the save,
// and for a receipt whose receivables are of two offices in either office's closed month;
// nothing is written. Open, the new receipt names the old one's office (none for two).
TEST_F(ExchangeTest, AReceiptThatNamesNoOfficeIsExchangedAsItsReceivablesOffices) {
    threeReceipts();
    const struct {
        const char* number;
        QStringList offices;  // of its two receivables, 物业管理费 100 and 停车费 50
        const char* newOffice;
    } receipts[] = {{"00000002", {"01", "01"}, "01"}, {"00000001", {"01", "02"}, ""}};
    db().exec("UPDATE 票据 SET 金额 = 150 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001'");
    db().exec("UPDATE 票据开票数据 SET 数量 = 1, 金额 = 100 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001' AND 收费项目代号 = '01'");
    db().exec("UPDATE 票据开票数据 SET 单价 = 50, 金额 = 50 WHERE 入库单编号 = 'NB01' AND 票据编号 = '00000001' AND 收费项目代号 = '04'");
    for (const auto& r : receipts) {
        SCOPED_TRACE(r.number);
        forgetOffice("NB01", r.number);
        const QString month = r.number == QLatin1String("00000002") ? "202701" : "202612";
        receivableOn("NB01", r.number, r.offices[0], "01", month, "100");
        receivableOn("NB01", r.number, r.offices[1], "04", month, "50");
        std::vector<FoundReceipt> only;
        for (const FoundReceipt& f : found(lastMonth()))
            if (f.book == "NB01" && f.number == r.number) only.push_back(f);
        ASSERT_EQ(only.size(), 1u);
        ExchangeCommit c = commit(collected(only), true);
        c.newReceipt = {"FP01", r.number == QLatin1String("00000002") ? "20000005" : "20000006", 0, false};
        ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");
        for (const char* office : {"01", "02"}) {
            SCOPED_TRACE(office);
            db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES (?, '202612')", {office});
            const bool closed = r.offices.contains(office);
            ExchangeCommit again = c;
            EXPECT_EQ(CheckExchangeCommit(db(), again).message, closed ? "换票日期 2026-12-17 已封帐，不能换票！" : "");
            if (closed) {
                const QStringList before = ExSnapshot(db());
                const ExchangeOutcome out = SaveExchange(db(), c, {});
                EXPECT_FALSE(out.ok);
                EXPECT_TRUE(out.message.contains("2026-12-17 已封帐")) << out.message.toStdString();
                EXPECT_EQ(ExSnapshot(db()), before);
            }
            db().exec("DELETE FROM 封帐");
        }
        const ExchangeOutcome out = SaveExchange(db(), c, {});
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(db().scalar("SELECT COALESCE(管理处, '') FROM 票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = ?", {out.number})
                      .toString(),
                  r.newOffice);
        EXPECT_EQ(count("票据 WHERE 入库单编号 = 'NB01' AND 票据编号 = ? AND 内换日期 = '2026-12-17'", {r.number}), 1);
    }
}

// The red letter of an invoice that names no office (an older row): numbered at once or issued
// on a number of the exchange, it is refused in its receivables' office's closed month and,
// open, names that office, as the new receipt does.
TEST_F(ExchangeTest, TheRedLetterOfAnInvoiceThatNamesNoOfficeIsOfItsReceivablesOffice) {
    threeReceipts();
    forgetOffice("FP01", "20000001");
    receivableOn("FP01", "20000001", "01", "01", "202610", "106");
    receivableOn("FP01", "20000001", "01", "01", "202611", "106");
    std::vector<FoundReceipt> only;
    for (const FoundReceipt& f : found(lastMonth()))
        if (f.book == "FP01") only.push_back(f);
    ASSERT_EQ(only.size(), 1u);
    const ExchangeCollection col = collected(only);
    ExchangeEntry e = col.entries[0];
    ASSERT_TRUE(e.redLetter);
    e.negBook = "HC01";
    ExchangeHeader h;
    h.payer = "张三";
    h.method = "现金";
    ExchangeCommit c = commit(col, true);
    c.newReceipt = {"FP01", "20000005", 0, false};
    c.entries[0].negBook = "FP01";
    c.entries[0].negNumber = "20000006";
    ASSERT_EQ(CheckExchangeCommit(db(), c).message, "");

    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202612')");
    const QStringList before = ExSnapshot(db());
    NegativeReceiptOutcome direct = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    EXPECT_FALSE(direct.ok);
    EXPECT_TRUE(direct.message.contains("2026-12-17 已封帐")) << direct.message.toStdString();
    ExchangeCommit closed = c;
    EXPECT_EQ(CheckExchangeCommit(db(), closed).message, "换票日期 2026-12-17 已封帐，不能换票！");
    const ExchangeOutcome refused = SaveExchange(db(), c, {{0, {"FP01", "20000006", c.entries[0].negId, false}}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(ExSnapshot(db()), before);
    db().exec("DELETE FROM 封帐");

    direct = NumberNegativeReceipt(db(), clerk(), e, QDate(2026, 12, 17), h);
    ASSERT_TRUE(direct.ok) << direct.message.toStdString();
    EXPECT_EQ(db().scalar("SELECT 管理处 FROM 票据 WHERE ID = ?", {direct.id}).toString(), "01");
    const ExchangeOutcome out = SaveExchange(db(), c, {{0, {"FP01", "20000006", c.entries[0].negId, false}}});
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 票据编号 IN ('20000005', '20000006') AND 管理处 = '01'"), 2);
    EXPECT_EQ(count("票据 WHERE 入库单编号 = 'FP01' AND 票据编号 = '20000006' AND 金额 = -212"), 1);
}
