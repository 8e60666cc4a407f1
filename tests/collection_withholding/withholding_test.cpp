// Bank withholding without its screen: offices, candidates, batches, the bank files,
// the reply and the confirmation, on both databases.
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/withholding_invoicing.h"
#include "common/schema.h"
#include "support/cpu_clock.h"
#include "support/spreadsheet.h"
#include "support/zip_parts.h"
#include "withholding_fixture.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
Money WithholdingMoney(const char* t) { return Money::Parse(QString::fromUtf8(t)); }
}  // namespace

class Withholding : public WithholdingTest {};

TEST_F(Withholding, OfficesAreTheDepartmentsCurrentOnesInNaturalOrder) {
    addOffice("10", "北城管理处", "D09");
    addOffice("2", "南城管理处", "D09");
    addOffice("1", "商场", "D09", 1);
    addOffice("3", "旧区", "D09");
    for (const char* code : {"10", "2", "1"})
        db().exec("INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号) VALUES ('D02', ?)", {code});
    db().exec("INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 终止日期) VALUES ('D02', '3', '2023-12-31')");
    db().exec("UPDATE 设置管理处 SET 银联账号 = '00898', 代收业务类型 = '10704' WHERE GYD_DH = '2'");
    const QList<WithholdingOffice> offices = WithholdingOffices(db(), "D02");
    QStringList texts;
    for (const WithholdingOffice& o : offices) texts << o.text();
    EXPECT_EQ(texts, (QStringList{"2 南城管理处", "10 北城管理处"}));  // 1 is commercial, 3 has ended
    EXPECT_EQ(offices[0].merchantNumber, "00898");
    EXPECT_EQ(offices[0].businessType, "10704");

    EXPECT_EQ(SaveMerchantNumber(db(), "2", "89A"), "商户编号只能由数字组成");
    EXPECT_EQ(SaveMerchantNumber(db(), "2", "000123"), "");
    EXPECT_EQ(db().scalar("SELECT 银联账号 FROM 设置管理处 WHERE GYD_DH = '2'").toString(), "000123");
    EXPECT_EQ(SaveBusinessType(db(), "", "10705"), "请选择管理项目");
    EXPECT_EQ(SaveBusinessType(db(), "2", ""), "请选择业务类型");
    EXPECT_EQ(SaveBusinessType(db(), "2", "10705"), "");
    EXPECT_EQ(db().scalar("SELECT 代收业务类型 FROM 设置管理处 WHERE GYD_DH = '2'").toString(), "10705");
}

// The upgrade drops the receivables' indexes that another index serves (each cost every row a
// batch links, collects or invoices one more entry), and keeps those that serve their look-ups.
TEST_F(Withholding, TheUpgradeDropsTheReceivablesIndexesOthersServe) {
    const QString names = "'ix_wyzj_zh', 'ix_collection_wyzj_dj', 'ix_collection_wyzj_cw', 'ix_wyzj_payer_item_month', "
                          "'ix_wyzj_payer_item_valid_month', 'ix_wyzj_parking_dj', 'ix_wyzj_parking_cw'";
    const auto left = [&] {
        QSqlQuery q = db().exec((isPostgres() ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname IN (%1) ORDER BY 1")
                                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN (%1) ORDER BY 1"))
                                    .arg(names));
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    const QStringList kept{"ix_wyzj_parking_cw", "ix_wyzj_parking_dj", "ix_wyzj_payer_item_valid_month"};
    EXPECT_EQ(left(), kept) << "a new database";
    for (const char* sql : {"CREATE INDEX IF NOT EXISTS ix_wyzj_zh ON WYZJ (ZH_ID)",
                            "CREATE INDEX IF NOT EXISTS ix_collection_wyzj_dj ON WYZJ (DJ_ID)",
                            "CREATE INDEX IF NOT EXISTS ix_collection_wyzj_cw ON WYZJ (CW_ID)",
                            "CREATE INDEX IF NOT EXISTS ix_wyzj_payer_item_month ON WYZJ (ZH_ID, ZJ_LX, ZJ_CNY)"})
        db().exec(sql);
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(left(), kept) << "an upgraded database";
}

TEST_F(Withholding, CandidatesPackOneLinePerHouseholdAndAccount) {
    for (const char* m : {"202401", "202402", "202403"}) {
        due(zh1_, "01", m, "120");
        due(zh1_, "02", m, "16.5");
    }
    due(zh2_, "01", "202402", "0.75");
    // Not offered: out of range, collected, invoiced, an item not paid by bank.
    due(zh1_, "01", "202404", "120");
    CollectionTest::Receivable paid;
    paid.ZH_ID = zh2_;
    paid.month = "202401";
    paid.paidOn = "2024-01-05";
    addReceivable(paid);
    CollectionTest::Receivable invoiced = paid;
    invoiced.paidOn.clear();
    invoiced.invoice = "00000009";
    addReceivable(invoiced);
    due(zh2_, "02", "202401", "10");
    // An earlier standards row of the item, also marked, lists nothing twice.
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, 银行划转, Histroy) VALUES (?, '01', '2023-01-01', 1, 1)", {zh1_});

    const CandidateList c = ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", HouseholdAddresses(db(), "01"));
    ASSERT_EQ(c.rows.size(), 2);
    const WithholdingCandidate& z = c.rows[0];
    EXPECT_EQ(z.ZH_ID, zh1_);
    EXPECT_EQ(z.name, "张三");
    EXPECT_EQ(z.address, "长江路号 101");
    EXPECT_EQ(z.certNumber, "310101199001011234");
    EXPECT_EQ(z.mobile, "13911112222");
    EXPECT_EQ(z.certKind, "身份证");
    EXPECT_EQ(z.itemCodes, "01|02");
    EXPECT_EQ(z.itemNames, "物业管理费,水费");
    EXPECT_EQ(z.subjects, "510101|510102");
    EXPECT_EQ(z.itemAmounts, "|360|49.5");
    EXPECT_EQ(z.receivables.size(), 6);
    EXPECT_EQ(z.amount, WithholdingMoney("409.50"));
    EXPECT_EQ(z.bankCode, "102");
    EXPECT_EQ(z.province, "上海");
    EXPECT_EQ(c.rows[1].itemAmounts, "|0.75");
    EXPECT_EQ(c.rows[1].itemCodes, "01");
    EXPECT_EQ(c.rows[1].bankCode, "105");
    EXPECT_EQ(c.total, WithholdingMoney("410.25"));

    // A bank written differently from the table refuses the batch, naming the row.
    setBank(zh2_, "建设银行", "6217000000000002", "李四");
    const CandidateList short_ = ListCandidates(db(), "01", {"01"}, "202401", "202403", HouseholdAddresses(db(), "01"));
    EXPECT_EQ(CheckCandidateBanks(short_.rows),
              "第2行 李四 业主的开户行 建设银行 未找到银行编号，可能输入了简称或非银联的银行名称");
    // A first month after the last lists nothing.
    EXPECT_TRUE(ListCandidates(db(), "01", {"01"}, "202403", "202401", {}).rows.isEmpty());
}

TEST_F(Withholding, BuildingNumbersTheBatchAndLinksEachReceivableOnce) {
    const qint64 a = due(zh1_, "01", "202401", "120");
    const qint64 b = due(zh1_, "02", "202401", "16.5");
    const qint64 c = due(zh2_, "01", "202401", "80");
    for (int serial : {1, 3})
        db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 流水号) VALUES (?, '01', '202403', ?)",
                  {QStringLiteral("旧%1").arg(serial), serial});
    // An older batch's line is none of the new batch's.
    db().exec("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('旧1', 1, 5)");
    const WithholdingBatchResult r = build(db());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.number, " 东城管理处202403-04");
    const auto batch = LoadBatch(db(), r.number);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->state(), WithholdingBatchState::NotExported);
    EXPECT_EQ(batch->itemList, "'01','02'");
    EXPECT_EQ(batch->monthRange(), "202401-202403");
    EXPECT_EQ(batch->total, WithholdingMoney("216.50"));
    const QList<WithholdingLine> lines = BatchLines(db(), r.number);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].seq, 1);
    EXPECT_EQ(lines[0].owner, QString::number(zh1_) + "|张三");
    EXPECT_EQ(lines[0].receivables(), (QList<qint64>{a, b}));
    EXPECT_EQ(column(a, "扣缴清单ID").toLongLong(), lines[0].id);
    EXPECT_EQ(column(c, "扣缴清单ID").toLongLong(), lines[1].id);
    // Listing again shows none of them.
    EXPECT_TRUE(ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", {}).rows.isEmpty());
    // A batch without lines writes no bank file.
    const BankExportResult empty = ExportBankFile(db(), "旧3", "00898", "10704", tempPath("bank"), "1001", QDateTime::currentDateTime());
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "无内容导出");
}

// Items ticked out of code order make the same batch: its lines take the items in code
// order, and the bank's workbook of its lines is the same, cell for cell.
TEST_F(Withholding, ItemsChosenOutOfCodeOrderMakeTheSameBatchAndWorkbook) {
    due(zh1_, "02", "202401", "16.5");
    due(zh1_, "01", "202402", "120");
    due(zh1_, "01", "202401", "100");
    due(zh2_, "02", "202401", "7.25");
    due(zh2_, "01", "202401", "80");
    const auto made = [&](const QStringList& items, const QString& folder) {
        const WithholdingBatchResult r = build(db(), items);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        QStringList seen;
        const QList<WithholdingLine> lines = BatchLines(db(), r.number);
        for (const WithholdingLine& l : lines)
            seen << QStringList{l.itemCodes, l.itemAmounts, l.subjects, l.itemNames, l.receivableKeys, l.amount.toString(2)}.join(u';');
        const QString path = tempPath(folder + ".xlsx");
        WriteWorkbook(path, {BankCollectionSheet(lines, "898", QDate(2024, 3, 21), "10704")});
        const XlsxSheet sheet = ReadSheet(path, kBankFileSheet);
        for (const auto& [at, cell] : sheet.cells())
            seen << QStringLiteral("%1,%2=%3").arg(at.first).arg(at.second).arg(cell.text());
        EXPECT_EQ(DeleteWithholdingBatch(db(), r.number, actorOn(QDate(2024, 3, 20))), "");
        return seen;
    };
    const QStringList inOrder = made({"01", "02"}, "inOrder");
    ASSERT_TRUE(inOrder.first().startsWith("01|02;|220|16.5;")) << inOrder.first().toStdString();
    EXPECT_EQ(made({"02", "01"}, "outOfOrder"), inOrder);
}

// The list was made with items 01 and 02 ticked; 02 was unticked before generating. The
// batch still names 02 among its items, so that its withheld receivables get their invoices.
TEST_F(Withholding, TheBatchNamesEveryItemItsLinesHold) {
    due(zh1_, "01", "202401", "120");
    due(zh1_, "02", "202401", "16.5");
    const CandidateList c = ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", {});
    NewWithholdingBatch b{"01", "东城管理处", "202403", "202401", "202403", {"01"}, c.rows};
    const WithholdingBatchResult r = BuildWithholdingBatch(db(), b, actorOn(QDate(2024, 3, 20)));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(LoadBatch(db(), r.number)->itemList, "'01','02'");
    EXPECT_EQ(BatchChargeItems(db(), r.number), (QStringList{"01 物业管理费", "02 水费"}));
    // An item ended since is still offered for the invoices: the bank has collected it.
    db().exec("UPDATE SETUPSFXM SET 终止日期 = '2024-03-31' WHERE DH = '02'");
    EXPECT_EQ(BatchChargeItems(db(), r.number), (QStringList{"01 物业管理费", "02 水费"}));
}

TEST_F(Withholding, TwoWorkstationsNeverWithholdOneReceivableTwice) {
    const qint64 a = due(zh1_, "01", "202401", "120");
    due(zh2_, "01", "202401", "80");
    // Both list the same candidates; the second builds after the first.
    const CandidateList first = ListCandidates(db(), "01", {"01"}, "202401", "202403", {});
    auto second = openSecond();
    const CandidateList seen = ListCandidates(*second, "01", {"01"}, "202401", "202403", {});
    NewWithholdingBatch b{"01", "东城管理处", "202403", "202401", "202403", {"01"}, first.rows};
    ASSERT_TRUE(BuildWithholdingBatch(db(), b, actorOn(QDate(2024, 3, 20))).ok);
    b.candidates = seen.rows;
    const WithholdingBatchResult late = BuildWithholdingBatch(*second, b, actorOn(QDate(2024, 3, 20), "1005", "陈静"));
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.message.contains("已被其他工作站")) << late.message.toStdString();
    // The refusal names the household and its room, the month, the item and the amount.
    EXPECT_TRUE(late.message.contains("101室 张三 202401 物业管理费 120.00")) << late.message.toStdString();
    EXPECT_EQ(count("业主银行扣缴单"), 1);
    EXPECT_EQ(count("业主银行扣缴单清单"), 2);
    EXPECT_EQ(count("WYZJ WHERE 扣缴清单ID IS NOT NULL"), 2);
    EXPECT_NE(column(a, "扣缴清单ID"), QVariant());
}

// A batch of hundreds of lines is written a few statements at a time: every line in its
// place with its own receivables, a stop (or a receivable listed twice) writes nothing, and
// the confirmation collects and frees line by line as the bank answered.
TEST_F(Withholding, ManyLinesAreWrittenAndConfirmedWholeOrNotAtAll) {
    constexpr int kLines = 320;
    QList<WithholdingCandidate> rows;
    for (int i = 0; i < kLines; ++i) {
        WithholdingCandidate c;
        c.ZH_ID = i % 2 ? zh2_ : zh1_;
        c.name = QStringLiteral("户%1").arg(i);
        c.bankCode = "102";
        c.bankName = "中国工商银行";
        c.account = QStringLiteral("62220200%1").arg(i, 8, 10, QChar(u'0'));
        c.holder = c.name;
        const Money amount = WithholdingMoney("10.01") + Money::Yuan(i);
        const qint64 id = due(c.ZH_ID, "01", QStringLiteral("%1").arg(200001 + i % 12 + (i / 12) * 100), amount.toString(2));
        c.receivables << id;
        c.receivableAmounts << amount;
        c.receivableKeys = QString::number(id);
        c.amount = amount;
        c.itemCodes = "01";
        rows << c;
    }
    NewWithholdingBatch b{"01", "东城管理处", "202403", "202401", "202403", {"01"}, rows};
    const ledger::Actor clerk = actorOn(QDate(2024, 3, 20));

    int heard = 0;
    WithholdingBatchResult r = BuildWithholdingBatch(db(), b, clerk, [&](int done, int total) {
        heard = done;
        EXPECT_EQ(total, kLines);
        return false;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "已取消，本次操作未保存。");
    EXPECT_EQ(heard, kLines);
    b.candidates[200].receivables << rows[7].receivables[0];  // listed by two lines
    b.candidates[200].receivableAmounts << rows[7].receivableAmounts[0];
    r = BuildWithholdingBatch(db(), b, clerk);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("已被其他工作站")) << r.message.toStdString();
    EXPECT_EQ(count("业主银行扣缴单") + count("业主银行扣缴单清单") + count("WYZJ WHERE 扣缴清单ID IS NOT NULL"), 0);

    b.candidates = rows;
    r = BuildWithholdingBatch(db(), b, clerk);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QList<WithholdingLine> lines = BatchLines(db(), r.number);
    ASSERT_EQ(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(lines[i].seq, i + 1);
        EXPECT_EQ(lines[i].account, rows[i].account);
        EXPECT_EQ(lines[i].amount, rows[i].amount);
        EXPECT_EQ(column(rows[i].receivables[0], "扣缴清单ID").toLongLong(), lines[i].id) << i;
    }

    // Every seventh line refused by the bank.
    db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = '2024-03-21 09:00:00' WHERE 扣缴单编号 = ?", {r.number});
    QList<LineOutcome> outcomes;
    for (const WithholdingLine& l : lines) outcomes << LineOutcome{l.id, l.seq % 7 != 0, l.seq % 7 ? QString() : "3008 余额不足"};
    EXPECT_EQ(ConfirmWithholding(db(), r.number, outcomes, actorOn(QDate(2024, 3, 25))), "");
    const QList<WithholdingLine> after = BatchLines(db(), r.number);
    for (int i = 0; i < kLines; ++i) {
        const bool refused = after[i].seq % 7 == 0;
        EXPECT_EQ(after[i].withheld, !refused) << i;
        EXPECT_EQ(after[i].remark, refused ? "3008 余额不足" : "") << i;
        const qint64 id = rows[i].receivables[0];
        EXPECT_EQ(column(id, "ZJ_SKRQ").toString(), refused ? "" : "2024-03-25") << i;
        EXPECT_EQ(column(id, "扣缴清单ID").isNull(), refused) << i;
    }
}

TEST_F(Withholding, DeletingFreesTheReceivablesOnlyBeforeTheFileIsWritten) {
    const qint64 a = due(zh1_, "01", "202401", "120");
    const qint64 other = due(zh1_, "04", "202401", "50");
    db().exec("UPDATE WYZJ SET 扣缴清单ID = 999 WHERE ZJ_ID = ?", {other});  // a line of another batch
    const WithholdingBatchResult r = build(db());
    ASSERT_TRUE(r.ok);
    db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = '2024-03-21 09:00:00' WHERE 扣缴单编号 = ?", {r.number});
    EXPECT_EQ(DeleteWithholdingBatch(db(), r.number, actorOn(QDate(2024, 3, 21))),
              "扣缴单 " + r.number.trimmed() + " 的扣缴文件已经导出，不能删除");
    db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = NULL WHERE 扣缴单编号 = ?", {r.number});
    EXPECT_EQ(DeleteWithholdingBatch(db(), r.number, actorOn(QDate(2024, 3, 21))), "");
    EXPECT_TRUE(column(a, "扣缴清单ID").isNull());
    EXPECT_EQ(column(other, "扣缴清单ID").toInt(), 999);
    EXPECT_EQ(count("业主银行扣缴单清单"), 0);
    EXPECT_FALSE(LoadBatch(db(), r.number));
}

TEST_F(Withholding, TheBankFileCarriesTextCellsAndFenAndReplacesAFileOnlyWhenAsked) {
    due(zh1_, "01", "202401", "0.10");
    due(zh2_, "01", "202401", "99.99");
    const WithholdingBatchResult r = build(db(), {"01"});
    ASSERT_TRUE(r.ok);
    const QString folder = tempPath("银行代收文件");
    // A file of the bank's name already there (another export of that day) is not replaced
    // unless the clerk says so: refused in words that name it, the batch still unexported.
    QDir().mkpath(folder);
    const QString taken = QDir(folder).filePath("00898_S0220240321_00001.xlsx");
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const QDateTime at(QDate(2024, 3, 21), QTime(9, 30));
    {
        // Replaced only with the batch marked exported: another workstation's export meanwhile
        // leaves the older file as it was, and nothing beside it.
        const BankExportResult lost =
            ExportBankFile(db(), r.number, "00898", "10704", folder, "1001", at, [&](const QString&) {
                db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = '2024-03-21 09:00:00' WHERE 扣缴单编号 = ?", {r.number});
                return true;
            });
        EXPECT_FALSE(lost.ok);
        EXPECT_EQ(lost.message, "扣缴单 " + r.number.trimmed() + " 已被其他工作站导出或删除");
        QFile old(taken);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(taken).fileName()});
        db().exec("UPDATE 业主银行扣缴单 SET 文件导出日期 = NULL WHERE 扣缴单编号 = ?", {r.number});
    }
    QStringList asked;
    BankExportResult e;
    for (const bool answer : {false, true}) {
        e = ExportBankFile(db(), r.number, "00898", "10704", folder, "1001", at,
                           [&](const QString& path) {
                               asked << path;
                               return answer;
                           });
        if (answer) continue;
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.message, "文件夹中已有文件 " + QDir::toNativeSeparators(taken) + "，没有替换，扣缴文件未导出");
        QFile old(taken);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        EXPECT_EQ(LoadBatch(db(), r.number)->state(), WithholdingBatchState::NotExported);
    }
    EXPECT_EQ(asked, QStringList({taken, taken}));
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    EXPECT_EQ(QDir::fromNativeSeparators(e.path), taken);  // the bank's name, the old file replaced

    const XlsxSheet s = ReadSheet(QDir::fromNativeSeparators(e.path), kBankFileSheet);
    const QStringList head = {"S", "00898", "20240321", "2", "10009", "10704"};
    for (int c = 0; c < head.size(); ++c) {
        EXPECT_EQ(s.text(0, c), head[c]) << c;
        EXPECT_FALSE(s.isNumber(0, c)) << c;
    }
    EXPECT_EQ(s.text(1, 0), "000001");
    EXPECT_EQ(s.text(1, 2), "102");
    EXPECT_EQ(s.text(1, 3), "00");
    EXPECT_EQ(s.text(1, 4), "6222020000000001");
    EXPECT_EQ(s.text(1, 6), "上海");
    EXPECT_EQ(s.text(1, 10), "10");
    EXPECT_EQ(s.text(2, 10), "9999");
    EXPECT_EQ(s.text(2, 6), "");  // no province recorded
    EXPECT_EQ(s.text(2, 11), "CNY");
    ASSERT_TRUE(s.cell(2, 20));
    EXPECT_EQ(s.cell(2, 20)->format.numberFormat, "@");

    const auto batch = LoadBatch(db(), r.number);
    EXPECT_EQ(batch->state(), WithholdingBatchState::AwaitingConfirmation);
    EXPECT_EQ(batch->fileName, e.path);
    // Exported once only.
    EXPECT_FALSE(ExportBankFile(db(), r.number, "00898", "10704", folder, "1001", QDateTime::currentDateTime()).ok);

    // A real spreadsheet program reads the bank's workbook.
    const QString text = SpreadsheetCsv(e.path);
    EXPECT_TRUE(text.startsWith("\"S\",\"00898\",\"20240321\",\"2\",\"10009\",\"10704\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"000002\",,\"105\",\"00\",\"6217000000000002\",\"李四\"")) << text.toStdString();
}

// The bank's answer, as the bank writes it: the lines of the file with a result code in T.
class WithholdingReply : public Withholding {
protected:
    void SetUp() override {
        Withholding::SetUp();
        if (HasFatalFailure()) return;
        a = due(zh1_, "01", "202401", "120");
        b = due(zh1_, "02", "202401", "16.5");
        c = due(zh2_, "01", "202401", "80");
        const WithholdingBatchResult r = build(db());
        ASSERT_TRUE(r.ok);
        number = r.number;
        const BankExportResult e = ExportBankFile(db(), number, "898", "10704", tempPath("bank"), "1001",
                                                  QDateTime(QDate(2024, 3, 21), QTime(9, 30)));
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        exported = e.path;
        lines = BatchLines(db(), number);
    }
    QString writeReply(const QList<QStringList>& rows, bool numericCodes = false) {
        const XlsxSheet sent = ReadSheet(QDir::fromNativeSeparators(exported), kBankFileSheet);
        XlsxSheet s("Sheet1");
        for (int c = 0; c < 6; ++c) s.setText(0, c, sent.text(0, c));
        for (int r = 0; r < rows.size(); ++r) {
            // line number, account, fen, code
            s.setText(r + 1, 0, rows[r][0]);
            s.setText(r + 1, 4, rows[r][1]);
            s.setText(r + 1, 10, rows[r][2]);
            if (numericCodes)
                s.setNumber(r + 1, 19, rows[r][3].toDouble());
            else
                s.setText(r + 1, 19, rows[r][3]);
        }
        const QString path = QDir(tempPath("bank")).filePath(BankReplyName(QFileInfo(exported).fileName()));
        WriteWorkbook(path, {s});
        return path;
    }
    qint64 a = 0, b = 0, c = 0;
    QString number, exported;
    QList<WithholdingLine> lines;
};

TEST_F(WithholdingReply, RowsMatchLinesByNumberAccountAndAmount) {
    const QString path = writeReply({{"000001", "6222020000000001", "13650", "0000"},
                                     {"000002", "6217000000000002", "8000", "3008"},
                                     {"000003", "6200000000000009", "500", "0000"}});
    EXPECT_EQ(CheckReplyFile(path, exported), "");
    EXPECT_EQ(QFileInfo(path).fileName(), "898_S0220240321_00001_rnt.xlsx");
    EXPECT_EQ(CheckReplyFile(tempPath("bank/898_S0220240321_00001.xlsx"), exported), "导入文件非银行回复文件，请核对");
    EXPECT_EQ(CheckReplyFile(tempPath("bank/898_S0220240321_00002_rnt.xlsx"), exported),
              "文件名不符，文件名应该是898_S0220240321_00001_rnt.xlsx");
    const BankReply r = ReadBankReply(path, lines);
    EXPECT_TRUE(r.lines[0].withheld);
    EXPECT_FALSE(r.lines[1].withheld);
    EXPECT_EQ(r.lines[1].reason, "3008 余额不足");
    EXPECT_EQ(r.matched, 2);
    EXPECT_EQ(r.withheld, 1);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.unmatched, 1);
    EXPECT_TRUE(r.summary().endsWith("未匹配的回复行：1")) << r.summary().toStdString();
    EXPECT_EQ(r.unmatchedRows, QStringList{"第4行  000003  6200000000000009  500  0000"});

    // An answer for the wrong amount or account is no answer: the line fails without reason.
    const BankReply wrong = ReadBankReply(writeReply({{"000001", "6222020000000001", "13651", "0000"},
                                                      {"000002", "6222020000000001", "8000", "0000"}}),
                                          lines);
    EXPECT_EQ(wrong.withheld, 0);
    EXPECT_EQ(wrong.unmatched, 2);
    // A code stored as a number is its four digits: 0 is the withheld code "0000".
    const BankReply numeric = ReadBankReply(writeReply({{"000001", "6222020000000001", "13650", "0"},
                                                        {"000002", "6217000000000002", "8000", "3004"}}, true),
                                            lines);
    EXPECT_TRUE(numeric.lines[0].withheld);
    EXPECT_EQ(numeric.lines[0].code, "0000");
    EXPECT_EQ(numeric.withheld, 1);
    EXPECT_EQ(numeric.lines[1].reason, "3004 无效卡号 ");
}

// The bank's "withheld" written as the number 0: confirming collects the line's receivables,
// it never frees what the bank took (which would be collected a second time).
TEST_F(WithholdingReply, ANumericWithheldCodeCollectsTheLine) {
    const BankReply r = ReadBankReply(writeReply({{"000001", "6222020000000001", "13650", "0"},
                                                  {"000002", "6217000000000002", "8000", "3008"}}, true),
                                      lines);
    QList<LineOutcome> outcomes;
    for (int i = 0; i < lines.size(); ++i) outcomes << LineOutcome{lines[i].id, r.lines[i].withheld, r.lines[i].reason};
    ASSERT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 25))), "");
    for (qint64 k : {a, b}) EXPECT_EQ(column(k, "ZJ_SKRQ").toString(), "2024-03-25");
    EXPECT_TRUE(column(c, "ZJ_SKRQ").isNull());
}

// A file far larger than a reply to these two lines (here 100,000 rows) is refused from its
// size, in words, before its sheet is parsed.
TEST_F(WithholdingReply, AFileTooLargeToBeAReplyIsRefusedFromItsSize) {
    XlsxSheet s("Sheet1");
    s.setStreamedRows(0, 100000, 1, [](int row, XlsxRow& cells) { cells.setText(0, QStringLiteral("%1").arg(row, 6, 10, QChar(u'0'))); });
    const QString path = QDir(tempPath("bank")).filePath(BankReplyName(QFileInfo(exported).fileName()));
    WriteWorkbook(path, {s});
    const ThreadCpuClock clock;  // the work of the refusal, however busy the machine
    try {
        ReadBankReply(path, lines);
        ADD_FAILURE() << "a file of 100,000 rows was read as a reply";
    } catch (const XlsxError& e) {
        EXPECT_TRUE(e.tooLarge());
        EXPECT_EQ(e.text(), "导入文件非银行回复文件，请核对\n所选文件过大，不是这张扣缴单（共2条明细）的银行回复文件，未导入：" +
                                QDir::toNativeSeparators(path));
    }
    EXPECT_LT(clock.elapsedMs(), 1000);
}

// The bank's reply to a large batch, every row carrying the file's text cells A to U with
// the code in T, is read: only the columns read are kept, so its size is no refusal.
TEST_F(WithholdingReply, TheReplyOfALargeBatchIsReadWhole) {
    constexpr int kLines = 50000;
    QList<WithholdingLine> many;
    for (int n = 1; n <= kLines; ++n) {
        WithholdingLine l;
        l.id = n;
        l.seq = n;
        l.bankCode = "102";
        l.bankName = "中国工商银行上海分行营业部";
        l.account = QStringLiteral("6222%1").arg(n, 12, 10, QChar(u'0'));
        l.holder = QStringLiteral("户主%1").arg(n);
        l.province = "上海";
        l.city = "上海";
        l.amount = Money::FromCents(10000 + n);
        many << l;
    }
    XlsxSheet s("Sheet1");
    s.setText(0, 0, "S");
    XlsxFormat text;
    text.numberFormat = "@";
    const int textFormat = s.addFormat(text);
    s.setStreamedRows(1, kLines, 21, [&](int n, XlsxRow& row) {
        const QStringList cells = BankFileLineCells(many[n - 1], n);
        for (int c = 0; c < 21; ++c) {
            if (c < cells.size()) row.setText(c, cells[c], textFormat);
            else if (c == 19) row.setText(c, n % 10 == 1 ? "3008" : "0000", textFormat);
            else row.setBlank(c, textFormat);
        }
    });
    const QString path = QDir(tempPath("bank")).filePath("898_S0220240321_00001_rnt.xlsx");
    WriteWorkbook(path, {s});
    const BankReply r = ReadBankReply(path, many);
    EXPECT_EQ(r.matched, kLines);
    EXPECT_EQ(r.unmatched, 0);
    EXPECT_EQ(r.failed, kLines / 10);
    EXPECT_EQ(r.lines[10].reason, "3008 余额不足");
    EXPECT_TRUE(r.lines[kLines - 1].withheld);
}

namespace {
// A reply workbook as a spreadsheet program saves it: every text in the shared strings, each
// row's cells pointing into them, and `spare` shared strings that no cell uses.
void WriteSharedStringsReply(const QString& path, const QList<QStringList>& rows, int spare = 0) {
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    QByteArray strings;
    int count = 0;
    for (int r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1).toUtf8();
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString ref = QChar(u'A' + c) + QString::number(r + 1);
            sheet += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(count++).toUtf8();
            strings += "<si><t>" + rows[r][c].toHtmlEscaped().toUtf8() + "</t></si>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    for (int i = 0; i < spare; ++i) strings += "<si/>";
    const QByteArray main = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QMap<QString, QByteArray> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + main + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"" + main + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + main + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + main + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                     strings + "</sst>"},
    };
    ASSERT_TRUE(WriteZipParts(path, parts));
}
}  // namespace

// What a reply may hold is bounded by its lines: the bank's answer to 3,000 lines, every one of
// the 21 cells of each row a text of its own (the most a row of the reply is read for), is
// read whole, past what a base of its own would hold; a reply to two lines holding 52,000
// texts is refused from that, before its rows.
TEST_F(WithholdingReply, WhatAReplyMayHoldFollowsItsLines) {
    QList<WithholdingLine> many;
    QList<QStringList> rows{{"S", "898", "20240321", "3000", "0", "10704"}};
    constexpr int kLines = 3000;
    for (int n = 1; n <= kLines; ++n) {
        WithholdingLine l;
        l.id = n;
        l.seq = n;
        l.bankCode = "102";
        l.bankName = QStringLiteral("中国工商银行第%1支行").arg(n);
        l.account = QStringLiteral("6222%1").arg(n, 12, 10, QChar(u'0'));
        l.holder = QStringLiteral("户主%1").arg(n);
        l.amount = Money::FromCents(10000 + n);
        many << l;
        QStringList row = BankFileLineCells(l, n);
        for (int c = row.size(); c < 21; ++c) row << (c == 19 ? QStringLiteral("0000") : QStringLiteral("银行%1").arg(c));
        rows << row;
    }
    const QString whole = tempPath("bank/whole_rnt.xlsx");
    WriteSharedStringsReply(whole, rows);
    const BankReply r = ReadBankReply(whole, many);
    EXPECT_EQ(r.matched, kLines);
    EXPECT_EQ(r.withheld, kLines);

    const QString stuffed = tempPath("bank/stuffed_rnt.xlsx");
    WriteSharedStringsReply(stuffed, {{"S"}, {"000001", "", "", "", "6222020000000001", "", "", "", "", "", "13650"}}, 52000);
    try {
        ReadBankReply(stuffed, lines);
        ADD_FAILURE() << "a reply to two lines holding 52,000 texts was read";
    } catch (const XlsxError& e) {
        EXPECT_TRUE(e.tooLarge());
        EXPECT_TRUE(e.text().startsWith("导入文件非银行回复文件，请核对\n所选文件过大")) << e.text().toStdString();
    }
}

// A line the reply does not hold fails at the confirmation with the 备注 it had (the reason of
// an earlier answer); a line the reply refuses takes the reply's reason.
TEST_F(WithholdingReply, ALineTheReplyDoesNotHoldKeepsItsRemarkAsItsReason) {
    db().exec("UPDATE 业主银行扣缴单清单 SET 备注 = '3017 账户已冻结' WHERE 扣缴清单ID IN (?, ?)", {lines[0].id, lines[1].id});
    const BankReply r = ReadBankReply(writeReply({{"000001", "6222020000000001", "13650", "3008"}}), lines);
    ASSERT_FALSE(r.lines[1].matched);
    QList<LineOutcome> outcomes;
    for (int i = 0; i < lines.size(); ++i) outcomes << LineOutcome{lines[i].id, r.lines[i].withheld, r.lines[i].reason};
    ASSERT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 25))), "");
    const QList<WithholdingLine> after = BatchLines(db(), number);
    EXPECT_EQ(after[0].remark, "3008 余额不足");
    EXPECT_EQ(after[1].remark, "3017 账户已冻结");
    EXPECT_FALSE(after[1].withheld);
    EXPECT_TRUE(column(c, "扣缴清单ID").isNull());
}

TEST_F(WithholdingReply, ConfirmationCollectsThePaidAndFreesTheRefused) {
    const BankReply r = ReadBankReply(writeReply({{"000001", "6222020000000001", "13650", "0000"},
                                                  {"000002", "6217000000000002", "8000", "3008"}}),
                                      lines);
    QList<LineOutcome> outcomes;
    for (int i = 0; i < lines.size(); ++i) outcomes << LineOutcome{lines[i].id, r.lines[i].withheld, r.lines[i].reason};
    EXPECT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 25))), "");
    for (qint64 k : {a, b}) {
        EXPECT_EQ(column(k, "ZJ_SKRQ").toString(), "2024-03-25");
        EXPECT_EQ(column(k, "收款方式").toString(), "银行扣缴");
        EXPECT_EQ(column(k, "收款人").toString(), "张明");
        EXPECT_EQ(column(k, "收款人ID").toString(), "1001");
        EXPECT_EQ(column(k, "扣缴清单ID").toLongLong(), lines[0].id);
    }
    EXPECT_TRUE(column(c, "ZJ_SKRQ").isNull());
    EXPECT_TRUE(column(c, "扣缴清单ID").isNull());
    const QList<WithholdingLine> after = BatchLines(db(), number);
    EXPECT_TRUE(after[0].withheld);
    EXPECT_FALSE(after[1].withheld);
    EXPECT_EQ(after[1].remark, "3008 余额不足");
    EXPECT_EQ(LoadBatch(db(), number)->state(), WithholdingBatchState::AwaitingInvoices);
    // A second confirmation (another workstation) changes nothing.
    // The number is stored with a leading blank; the message shows it once, between single blanks.
    EXPECT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 26), "1002", "李华")),
              "扣缴单 东城管理处202403-01 已由其他工作站确认或尚未导出扣缴文件");
    EXPECT_EQ(column(a, "收款人").toString(), "张明");
}

TEST_F(WithholdingReply, AReceivableTakenOutOfItsLineUndoesTheConfirmation) {
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-22', 收款方式 = '现金' WHERE ZJ_ID = ?", {b});
    QList<LineOutcome> outcomes{{lines[0].id, true, {}}, {lines[1].id, true, {}}};
    EXPECT_FALSE(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 25))).isEmpty());
    EXPECT_TRUE(column(a, "ZJ_SKRQ").isNull());
    EXPECT_EQ(LoadBatch(db(), number)->state(), WithholdingBatchState::AwaitingConfirmation);
    EXPECT_EQ(count("业主银行扣缴单清单 WHERE 扣缴成功 = 1"), 0);
}

TEST_F(WithholdingReply, GroupingsMakeOneReceiptPerWithheldLine) {
    QList<LineOutcome> outcomes{{lines[0].id, true, {}}, {lines[1].id, false, "3008 余额不足"}};
    ASSERT_EQ(ConfirmWithholding(db(), number, outcomes, actorOn(QDate(2024, 3, 25))), "");
    lines = BatchLines(db(), number);
    // 水费 first in the grouping: the receipt lines follow the grouping, not the line.
    const InvoiceGroupingText g = InvoiceGroupingText::Parse("0706 租赁业  {02 水费,01 物业管理费}");
    EXPECT_EQ(g.category, "0706 租赁业");
    const auto records = GroupingRecords(lines, g, "202401-202403", PrintFileCertKinds());
    ASSERT_EQ(records.size(), 1u);
    const BulkPrintRecord& r = records[0];
    EXPECT_EQ(r.TaxItem, "0706 租赁业");
    EXPECT_EQ(r.PayerKind, "0 个人");
    EXPECT_EQ(r.PayerName, "张三");
    EXPECT_EQ(r.PayerCertKind, "6 身份证");
    EXPECT_EQ(r.PayerMobile, "13911112222");
    EXPECT_EQ(r.TotalAmount, "136.50");
    EXPECT_EQ(r.Lines, "水费,16.5,202401-202403|物业管理费,120,202401-202403|");
    EXPECT_EQ(r.ItemCodes, "'02','01'");
    EXPECT_EQ(r.SubjectCodes, "510102,510101");
    EXPECT_EQ(r.SourceRow, "1");
    // A line already invoiced for an item gets no second receipt of it.
    const QSet<QString> done{QString::number(lines[0].id) + "|02"};
    const auto rest = GroupingRecords(lines, g, "202401-202403", PrintFileCertKinds(), done);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].ItemCodes, "'01'");
}

TEST(WithholdingGroupings, ChecksBeforeIssuing) {
    EXPECT_EQ(CheckGroupings({}, {}), "请设置开具票据的项目");
    EXPECT_EQ(CheckGroupings({"0706 租赁业 {01 物业管理费}"}, {"02 水费"}), "02 水费项目没有包含，请核对！");
    const QString five = "0706 租赁业 {1 a,2 b,3 c,4 d,5 e}";
    const QString six = "0706 租赁业 {1 a,2 b,3 c,4 d,5 e,6 f}";
    EXPECT_EQ(CheckGroupings({five}, {}), "");
    EXPECT_EQ(CheckGroupings({five, six}, {}), six + "票据明细项目超过5项，请核对！");
}

// Only lines above zero with a real account go to the bank: a household whose open rows net to
// nothing or to a credit gets no line (its rows stay open), nor does an account left empty.
TEST_F(Withholding, OnlyLinesAboveZeroWithAnAccountGoToTheBank) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;  // 张三's item and amount, January
        const char* account;                                    // 李四's account (he owes 50.00)
        int lines;
        const char* total;
    } cases[] = {
        {"net zero", {{"01", "30"}, {"02", "-30"}}, "6217000000000002", 1, "50"},
        {"a credit", {{"01", "30"}, {"02", "-60"}}, "6217000000000002", 1, "50"},
        {"an empty account", {{"01", "30"}}, "", 1, "30"},
        {"an account of blanks", {{"01", "30"}}, "  ", 1, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM WYZJ");
        for (const auto& [item, amount] : c.rows) due(zh1_, item, "202401", amount);
        due(zh2_, "01", "202401", "50");
        setBank(zh2_, "中国建设银行", c.account, "李四");
        const CandidateList list = ListCandidates(db(), "01", {"01", "02"}, "202401", "202403", HouseholdAddresses(db(), "01"));
        EXPECT_EQ(list.rows.size(), c.lines);
        EXPECT_EQ(list.total, WithholdingMoney(c.total));
        for (const WithholdingCandidate& l : list.rows) {
            EXPECT_GT(l.amount, Money());
            EXPECT_FALSE(l.account.trimmed().isEmpty());
        }
    }
}
