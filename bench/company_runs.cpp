#include "company_runs.h"
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/bank_codes.h"
#include "collection/withholding_invoicing.h"
#include "common/db.h"
#include "ledger/ledger.h"
#include "meters/reading_import.h"
#include "meters/meter_values.h"
#include "meters/readings.h"
#include "meters/sharing_records.h"
#include "common/xlsx.h"
#include "notices/dunning.h"
#include "notices/notice_data.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kRunMonthFrom = QStringLiteral("202409"), kRunMonthTo = QStringLiteral("202412");
const QStringList kRunBankItems = {QStringLiteral("01"), QStringLiteral("06")};

double RunMs(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The bare SQL and the run timed in turns, three times each, the better of each kept (the
// machine's other work only adds time, and taking turns gives both the same load); a run that
// takes long goes once.
void RunTimeBoth(CompanyRunTiming* out, const std::function<double()>& bare, const std::function<double()>& run) {
    for (int i = 0; i < 3; ++i) {
        const double b = bare(), r = run();
        if (i == 0 || b < out->bareMs) out->bareMs = b;
        if (i == 0 || r < out->runMs) out->runMs = r;
        if (r > 20000) break;
    }
}

ledger::Actor RunActor() {
    return ledger::Actor::At(QStringLiteral("1001"), QStringLiteral("出纳员"), QStringLiteral("D01"));
}

// The households of the office, as a join.
const QString kRunOfficeHouseholds = QStringLiteral(
    "SELECT y.ZH_ID FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
    "WHERE l.管理处 = ? AND y.说明 = '新进户'");
// The same with what a sheet or a line shows of a household: its name and contacts, and the
// address of its building and room as stored; the sheets' also in English.
const QString kRunOfficeHouseholdTexts = QStringLiteral(
    "SELECT y.ZH_ID, y.姓名, y.移动电话, y.身份证, l.地址1, l.字1, l.地址2, l.字2, l.地址3, l.字3, l.地址4, l.字4, s.室, s.字 "
    "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = ? AND y.说明 = '新进户'");
const QString kRunOfficeHouseholdTextsEnglish = QStringLiteral(
    "SELECT y.ZH_ID, y.姓名, l.地址1, l.字1, l.地址2, l.字2, l.地址3, l.字3, l.地址4, l.字4, s.室, s.字, l.地址1_ENG, l.字1_ENG, "
    "l.地址2_ENG, l.字2_ENG, l.地址3_ENG, l.字3_ENG, l.地址4_ENG, l.字4_ENG, s.字_ENG, s.室_ENG "
    "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = ? AND y.说明 = '新进户'");

// ---- Dunning sheets: every sheet of the office read as printing reads it -------------------

void DunningRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    DunningRequest r;
    r.households = EstateHouseholds(db, c.reportOffice);
    r.itemCodes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    r.cutoffMonth = kRunMonthTo;
    // The bare reads the sheets' rows (owed: uncollected, unsettled, unrefunded, up to the month;
    // plain SQL of its own, the generated months all valid) and their households' names and
    // addresses.
    auto bare = [&] {
        BenchReadAll(db.exec(kRunOfficeHouseholdTextsEnglish, {c.reportOffice}));
        return BenchReadAll(db.exec(QStringLiteral("SELECT w.ZH_ID, x.XM, x.XM_ENG, w.ZJ_CNY, w.ZJ_JE FROM WYZJ w "
                                                 "JOIN SETUPSFXM x ON x.DH = w.ZJ_LX WHERE w.ZH_ID IN (") +
                                      kRunOfficeHouseholds +
                                      QStringLiteral(") AND w.ZJ_LX IN ('01', '02', '03') AND w.ZJ_SKRQ IS NULL "
                                                     "AND w.ZJ_JZRQ IS NULL AND w.ZJ_TKRQ IS NULL AND w.有效收费年月 <= ? ORDER BY w.ZH_ID, w.ZJ_LX, w.ZJ_CNY, w.ZJ_ID"),
                                  {c.reportOffice, r.cutoffMonth}));
    };
    const qint64 rows = bare();
    int sheets = 0;
    Money total;
    RunTimeBoth(out, [&] { return RunMs(bare); }, [&] {
        return RunMs([&] {
            std::unique_ptr<WorkTable> table = BuildDunningTable(db, r);
            const QList<DunningHousehold> hs = DunningHouseholds(db, table->name());
            sheets = 0;
            total = Money();
            ReadDunningSheets(db, table->name(), hs, 0, int(hs.size()), [&](int, const DunningSheetData& s) {
                ++sheets;
                total += s.total;
                return true;
            });
        });
    });
    out->note = QStringLiteral("%1 sheets, %2 owed; %3 rows read bare").arg(sheets).arg(total.toString(2)).arg(rows);
}

// ---- Bank withholding -------------------------------------------------------------------

NewWithholdingBatch RunBatchOf(Db& db, const GeneratedCompany& c) {
    NewWithholdingBatch b;
    b.officeCode = c.reportOffice;
    b.officeName = QStringLiteral("测试管理处1");
    b.month = kRunMonthTo;
    b.fromMonth = kRunMonthFrom;
    b.toMonth = kRunMonthTo;
    b.itemCodes = kRunBankItems;
    b.candidates = ListCandidates(db, c.reportOffice, kRunBankItems, kRunMonthFrom, kRunMonthTo,
                                  HouseholdAddresses(db, c.reportOffice))
                       .rows;
    return b;
}

// Takes every batch back, with its receivables as they were (the bench's own undoing).
void RunUndoBatches(Db& db) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款方式 = NULL, 收款人 = NULL, 收入 = NULL, 扣缴清单ID = NULL "
                           "WHERE 扣缴清单ID IS NOT NULL"));
    db.exec(QStringLiteral("DELETE FROM 业主银行扣缴单清单"));
    db.exec(QStringLiteral("DELETE FROM 业主银行扣缴单"));
    t.commit();
}

const QString kRunCandidateRows = QStringLiteral(
    "FROM WYZJ z JOIN 业主表 h ON h.ZH_ID = z.ZH_ID JOIN 室表 s ON s.S_ID = h.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
    "JOIN WYDJ d ON d.ZH_ID = z.ZH_ID AND d.DH = z.ZJ_LX AND d.Histroy = 0 AND d.银行划转 = 1 "
    "WHERE l.管理处 = ? AND z.ZJ_SKRQ IS NULL AND z.发票号码 IS NULL AND z.扣缴清单ID IS NULL "
    "AND z.有效收费年月 >= ? AND z.有效收费年月 <= ? AND z.ZJ_LX IN ('01', '06') AND h.账号 IS NOT NULL ");

void CandidatesRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    RunUndoBatches(db);
    // The bare reads the lines' receivables with their items and bank data, and the
    // households' names, contacts and addresses the lines show.
    auto bare = [&] {
        BenchReadAll(db.exec(kRunOfficeHouseholdTexts, {c.reportOffice}));
        BenchReadAll(db.exec(QStringLiteral("SELECT DH, 对应科目, XM FROM SETUPSFXM WHERE DH IN ('01', '06')")));
        return BenchReadAll(db.exec(QStringLiteral("SELECT z.ZH_ID, z.ZJ_LX, h.账号, h.账户名, h.银行, h.所在省, h.所在市, z.ZJ_ID, "
                                                   "z.ZJ_JE ") +
                                        kRunCandidateRows,
                                    {c.reportOffice, kRunMonthFrom, kRunMonthTo}));
    };
    const qint64 rows = bare();
    int lines = 0;
    RunTimeBoth(out, [&] { return RunMs(bare); }, [&] { return RunMs([&] { lines = int(RunBatchOf(db, c).candidates.size()); }); });
    out->note = QStringLiteral("%1 candidates; %2 receivables read bare").arg(lines).arg(rows);
}

// The bare writing of a batch: its header, a line per household and the links, set-based.
void BareBatch(Db& db, const GeneratedCompany& c) {
    db.exec(QStringLiteral("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 总金额, 流水号) VALUES ('BARE', ?, ?, 0, 99)"),
            {c.reportOffice, kRunMonthTo});
    db.exec(QStringLiteral("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 银行代码, 开户行名称, 账号, 账户名, 金额, 扣缴成功, 业主, ZJID) "
                           "SELECT 'BARE', z.ZH_ID, '102', MIN(h.银行), MIN(h.账号), MIN(h.账户名), SUM(z.ZJ_JE), 0, MIN(h.姓名), "
                           "MIN(CAST(z.ZJ_ID AS TEXT)) ") +
                kRunCandidateRows + QStringLiteral("GROUP BY z.ZH_ID"),
            {c.reportOffice, kRunMonthFrom, kRunMonthTo});
    db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = k.扣缴清单ID FROM 业主银行扣缴单清单 k "
                           "WHERE k.扣缴单编号 = 'BARE' AND k.序 = WYZJ.ZH_ID AND WYZJ.ZJ_LX IN ('01', '06') "
                           "AND WYZJ.有效收费年月 >= ? AND WYZJ.有效收费年月 <= ? AND WYZJ.ZJ_SKRQ IS NULL AND WYZJ.扣缴清单ID IS NULL"),
            {kRunMonthFrom, kRunMonthTo});
}

void BatchRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    RunUndoBatches(db);
    // Committed as the run commits (a write rolled back never writes its pages), then undone
    // outside the time.
    auto bare = [&] {
        const double ms = RunMs([&] {
            Transaction t(db);
            BareBatch(db, c);
            t.commit();
        });
        RunUndoBatches(db);
        return ms;
    };
    bare();
    const NewWithholdingBatch b = RunBatchOf(db, c);
    WithholdingBatchResult result;
    RunTimeBoth(out, bare, [&] {
        const double ms = RunMs([&] { result = BuildWithholdingBatch(db, b, RunActor()); });
        RunUndoBatches(db);
        return ms;
    });
    out->note = QStringLiteral("%1 lines%2").arg(b.candidates.size()).arg(result.ok ? QString() : QStringLiteral(" FAILED: ") + result.message);
}

// The bank's reply to the exported batch, as the bank writes it: the file's text cells A to U
// of every line, the result code in T, every tenth line refused (余额不足).
QString WriteReturnFile(const QString& exported, const QList<WithholdingLine>& lines) {
    XlsxSheet s(QStringLiteral("Sheet1"));
    s.setText(0, 0, QStringLiteral("S"));
    XlsxFormat text;
    text.numberFormat = QStringLiteral("@");
    const int textFormat = s.addFormat(text);
    s.setStreamedRows(1, int(lines.size()), 21, [&](int n, XlsxRow& row) {
        const WithholdingLine& l = lines[n - 1];
        const QStringList cells = BankFileLineCells(l, n);
        for (int col = 0; col < 21; ++col) {
            if (col < cells.size()) row.setText(col, cells[col], textFormat);
            else if (col == 19) row.setText(col, l.seq % 10 == 1 ? QStringLiteral("3008") : kWithheldCode, textFormat);
            else row.setBlank(col, textFormat);
        }
    });
    const QString path = QFileInfo(exported).dir().filePath(BankReplyName(QFileInfo(exported).fileName()));
    WriteWorkbook(path, {s});
    return path;
}

void ReturnRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    RunUndoBatches(db);
    const ledger::Actor actor = RunActor();
    const QString folder = qEnvironmentVariable("TENVARA_HOME", QDir::tempPath()) + QStringLiteral("/银行代收文件");
    // A batch built and exported, and the bank's reply to it written (outside the time); the
    // candidates are not kept beside the run, which holds the batch's lines as the screen does.
    QString replyPath;
    qsizetype candidates = 0;
    auto setUp = [&] {
        const WithholdingBatchResult r = [&] {
            const NewWithholdingBatch b = RunBatchOf(db, c);
            candidates = b.candidates.size();
            return BuildWithholdingBatch(db, b, actor);
        }();
        if (!r.ok) throw DbError(-1, r.message);
        const BankExportResult e = ExportBankFile(db, r.number, QStringLiteral("898"), QStringLiteral("10704"), folder,
                                                  QStringLiteral("1001"), QDateTime(QDate(2025, 1, 5), QTime(10, 0)),
                                                  [](const QString&) { return true; });
        if (!e.ok) throw DbError(-1, e.message);
        replyPath = WriteReturnFile(QDir::fromNativeSeparators(e.path), BatchLines(db, r.number));
        return r.number;
    };
    // The bare reads the codes of column T, row n + 1 answering line n, and writes the outcome:
    // the batch confirmed, each line's result, its rows collected with their net income at the
    // item's rate of their office (the confirmation's, whose shares of a line it does not work
    // out) or freed.
    auto bare = [&](const QString& number) {
        XlsxReadLimits limits;
        limits.maxPartBytes = quint64(1024 * 1024 + 8 * 1024 * (candidates + 1));
        limits.maxItems = 50000 + 24 * qint64(candidates + 1);
        limits.columns = {19};
        const XlsxSheet reply = ReadFirstSheet(replyPath, limits);
        Transaction t(db);
        db.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 扣缴确认日期 = ?, 确认人 = '1001' WHERE 扣缴单编号 = ?"),
                {actor.nowText(), number});
        db.exec(QStringLiteral("UPDATE 业主银行扣缴单清单 SET 扣缴成功 = CASE WHEN 序 % 10 = 1 THEN 0 ELSE 1 END, "
                               "备注 = CASE WHEN 序 % 10 = 1 THEN '余额不足' END WHERE 扣缴单编号 = ?"),
                {number});
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = '银行扣缴', 收款人 = '出纳员', 收款人ID = '1001', CZY_ID = '1001', "
                               "updatedate = ?, 收入 = WYZJ.ZJ_JE - COALESCE((SELECT ROUND(WYZJ.ZJ_JE * CAST(MAX(s.税率) AS NUMERIC) / "
                               "(100 + CAST(MAX(s.税率) AS NUMERIC)), 2) FROM 税控盘收费项目设置 s "
                               "WHERE s.管理处 = WYZJ.GYD AND s.DH = WYZJ.ZJ_LX), 0) "
                               "WHERE 扣缴清单ID IN (SELECT 扣缴清单ID FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ? AND 扣缴成功 = 1)"),
                {actor.todayText(), actor.nowText(), number});
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = NULL WHERE 扣缴清单ID IN "
                               "(SELECT 扣缴清单ID FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ? AND 扣缴成功 = 0)"),
                {number});
        t.commit();
        return reply.rowCount();
    };
    // Each on a batch of its own, committed as the run commits, then undone outside the time.
    auto bareOnce = [&] {
        const QString n = setUp();
        const double ms = RunMs([&] { bare(n); });
        RunUndoBatches(db);
        return ms;
    };
    bareOnce();
    QString number;
    int failed = 0;
    QString message;
    double readMs = 0;
    RunTimeBoth(out, bareOnce, [&] {
        if (number.isEmpty()) number = setUp();
        const QList<WithholdingLine> lines = BatchLines(db, number);
        // The clerk's path: the reply imported into the lines, then the confirmation.
        const double ms = RunMs([&] {
            BankReply reply;
            readMs = RunMs([&] {
                try {
                    reply = ReadBankReply(replyPath, lines);
                } catch (const XlsxError& e) {
                    message = e.text();
                }
            });
            if (!message.isEmpty()) return;
            QList<LineOutcome> outcomes;
            for (int i = 0; i < lines.size(); ++i)
                outcomes << LineOutcome{lines[i].id, reply.lines[i].withheld, reply.lines[i].reason};
            failed = reply.failed;
            message = ConfirmWithholding(db, number, outcomes, actor);
        });
        RunUndoBatches(db);
        number.clear();
        return ms;
    });
    out->note = QStringLiteral("%1 lines, %2 refused by the bank (the reply read in %3 ms)%4")
                    .arg(candidates)
                    .arg(failed)
                    .arg(readMs, 0, 'f', 1)
                    .arg(message.isEmpty() ? QString() : QStringLiteral(" FAILED: ") + message);
}

// ---- Bulk invoices of the withholding batch: a receipt for every withheld line -------------

// The book of free numbers the bulk invoices are numbered on (as the print screen hands
// them back), one number a line.
const QString kRunInvoiceBook = QStringLiteral("BK01");

// Takes the bulk invoices back: the receivables without their receipt (keeping the net income
// the bank's confirmation recorded, which the invoices keep), the book's numbers free.
void RunUndoInvoices(Db& db) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE WYZJ SET 发票号码 = NULL, 票据入库单编号 = NULL WHERE 票据入库单编号 = ?"), {kRunInvoiceBook});
    db.exec(QStringLiteral("DELETE FROM 票据开票数据 WHERE 入库单编号 = ?"), {kRunInvoiceBook});
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = NULL, 开票人 = NULL, 付款人 = NULL, 金额 = NULL, 税额 = NULL, "
                           "收款日期 = NULL, 收款人 = NULL, 收款方式 = NULL, 管理处 = NULL, 预开 = NULL WHERE 入库单编号 = ?"),
            {kRunInvoiceBook});
    t.commit();
}

void InvoicesRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    RunUndoInvoices(db);
    RunUndoBatches(db);
    const ledger::Actor actor = RunActor();
    // A batch of every candidate, built, exported and confirmed withheld whole (outside the time).
    const WithholdingBatchResult built = BuildWithholdingBatch(db, RunBatchOf(db, c), actor);
    if (!built.ok) throw DbError(-1, built.message);
    const QString folder = qEnvironmentVariable("TENVARA_HOME", QDir::tempPath()) + QStringLiteral("/银行代收文件");
    const BankExportResult e = ExportBankFile(db, built.number, QStringLiteral("898"), QStringLiteral("10704"), folder,
                                              QStringLiteral("1001"), QDateTime(QDate(2025, 1, 5), QTime(10, 0)),
                                              [](const QString&) { return true; });
    if (!e.ok) throw DbError(-1, e.message);
    QList<LineOutcome> outcomes;
    for (const WithholdingLine& l : BatchLines(db, built.number)) outcomes << LineOutcome{l.id, true, {}};
    if (const QString m = ConfirmWithholding(db, built.number, outcomes, actor); !m.isEmpty()) throw DbError(-1, m);
    const QList<WithholdingLine> lines = BatchLines(db, built.number);
    const QString collectDate = actor.todayText();
    // One grouping of both bank items, and the book's free numbers for its receipts.
    QStringList items;
    QSqlQuery named = db.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IN ('01', '06') ORDER BY DH"));
    while (named.next()) items << named.value(0).toString() + u' ' + named.value(1).toString();
    const InvoiceGroupingText grouping =
        InvoiceGroupingText::Parse(QStringLiteral("0706 租赁业 {") + items.join(u',') + QStringLiteral("}"));
    std::vector<BulkPrintRecord> records =
        GroupingRecords(lines, grouping, kRunMonthFrom + u'-' + kRunMonthTo, PrintFileCertKinds());
    {
        Transaction t(db);
        if (!db.exists(QStringLiteral("SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?"), {kRunInvoiceBook}))
            db.exec(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 类型) VALUES (?, 'T1', 0, '收据')"),
                    {kRunInvoiceBook});
        const qint64 have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = ?"), {kRunInvoiceBook}).toLongLong();
        for (qint64 n = have + 1; n <= qint64(records.size()); ++n)
            db.exec(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号) VALUES (?, ?, ?, 'D01')"),
                    {kRunInvoiceBook, QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')), n});
        t.commit();
    }
    QSqlQuery numbers = db.exec(QStringLiteral("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = ? ORDER BY 票据编号"), {kRunInvoiceBook});
    for (BulkPrintRecord& r : records) {
        if (!numbers.next()) break;
        r.BookNumber = kRunInvoiceBook;
        r.ReceiptId = numbers.value(0).toString();
        r.ReceiptNumber = numbers.value(1).toString();
    }
    qint64 rows = 0;
    for (const WithholdingLine& l : lines) rows += l.receivables().size();
    // The bare writes what the run writes, set-based: each receipt's lines (one per item of its
    // line, named with the batch's months, at the office's rate of the item, its tax what the
    // rows' net incomes recorded by the confirmation leave), the receipt issued and collected
    // with its amount and the tax of its lines, its receivables' book and number (their income
    // kept). A line's receipt is the number of its place in the batch.
    const QString numberOfLine = db.dialect().isPostgres() ? QStringLiteral("lpad(CAST(l.序 AS TEXT), 8, '0')")
                                                           : QStringLiteral("printf('%08d', l.序)");
    const QString range = kRunMonthFrom + u'-' + kRunMonthTo;
    auto bare = [&] {
        const double ms = RunMs([&] {
            Transaction t(db);
            db.exec(QStringLiteral(
                        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 金额, 税率, 税额, 科目代号, 收费项目代号, 应税科目, 非日常) "
                        "SELECT t.票据编号, t.入库单编号, t.ID, x.XM, ? || x.XM, SUM(w.ZJ_JE), COALESCE(MIN(s.税率), 0) / 100.0, "
                        "SUM(w.ZJ_JE) - SUM(w.收入), MIN(x.对应科目), w.ZJ_LX, MIN(s.应税科目), 0 "
                        "FROM 业主银行扣缴单清单 l JOIN 票据 t ON t.入库单编号 = ? AND t.票据编号 = %1 "
                        "JOIN WYZJ w ON w.扣缴清单ID = l.扣缴清单ID JOIN SETUPSFXM x ON x.DH = w.ZJ_LX "
                        "LEFT JOIN (SELECT DH, MAX(税率) AS 税率, MIN(应税科目) AS 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ? "
                        "GROUP BY DH) s ON s.DH = w.ZJ_LX "
                        "WHERE l.扣缴单编号 = ? GROUP BY t.ID, t.票据编号, t.入库单编号, x.XM, w.ZJ_LX").arg(numberOfLine),
                    {range, kRunInvoiceBook, c.reportOffice, built.number});
            db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = ?, 开票人 = '出纳员', 付款人 = l.业主, 金额 = l.金额, "
                                   "税额 = (SELECT SUM(d.税额) FROM 票据开票数据 d WHERE d.票据id = 票据.ID), 收款日期 = ?, "
                                   "收款人 = '出纳员', 收款方式 = '银行扣缴', 管理处 = ?, 预开 = 0 FROM 业主银行扣缴单清单 l "
                                   "WHERE 票据.入库单编号 = ? AND l.扣缴单编号 = ? AND 票据.票据编号 = %1").arg(numberOfLine),
                    {collectDate, collectDate, c.reportOffice, kRunInvoiceBook, built.number});
            db.exec(QStringLiteral("UPDATE WYZJ SET 票据入库单编号 = ?, 发票号码 = t.票据编号, 收入 = COALESCE(WYZJ.收入, WYZJ.ZJ_JE) "
                                   "FROM 业主银行扣缴单清单 l JOIN 票据 t ON t.入库单编号 = ? AND t.票据编号 = %1 "
                                   "WHERE l.扣缴单编号 = ? AND WYZJ.扣缴清单ID = l.扣缴清单ID").arg(numberOfLine),
                    {kRunInvoiceBook, kRunInvoiceBook, built.number});
            t.commit();
        });
        RunUndoInvoices(db);
        return ms;
    };
    bare();
    QString message;
    RunTimeBoth(out, bare, [&] {
        const double ms = RunMs([&] { message = SaveGroupingReceipts(db, lines, records, collectDate, c.reportOffice, actor); });
        RunUndoInvoices(db);
        return ms;
    });
    RunUndoBatches(db);
    out->note = QStringLiteral("%1 receipts of %2 receivables%3")
                    .arg(records.size())
                    .arg(rows)
                    .arg(message.isEmpty() ? QString() : QStringLiteral(" FAILED: ") + message);
}

// ---- Payment notice details: the details of every notice of the office for a month ----------

void NoticeDetailsRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    NoticeBuildParams p;
    p.officeCode = c.reportOffice;
    p.households = EstateHouseholds(db, c.reportOffice);
    p.firstMonth = p.lastMonth = kRunMonthTo;
    const QList<NoticeRecord> notices = BuildNoticeSet(db, p);
    QList<qint64> households;
    for (const NoticeRecord& r : notices) households << r.household();
    auto bare = [&] {
        return BenchReadAll(db.exec(QStringLiteral("SELECT w.ZH_ID, x.ID, w.备注, w.上次抄见数, w.本次抄见数, w.实耗数, w.单价, w.ZJ_JE, "
                                                 "r.倍率, w.ZJ_CNY, y.车牌号, r.表具编号, w.抄表日期 FROM WYZJ w "
                                                 "JOIN SETUPSFXM x ON x.DH = w.ZJ_LX JOIN 业主表 y ON y.ZH_ID = w.ZH_ID "
                                                 "LEFT JOIN 单元抄表信息 r ON r.单据ID = w.ZJ_ID "
                                                 "WHERE w.ZH_ID IN (") +
                                      kRunOfficeHouseholds +
                                      QStringLiteral(") AND w.有效收费年月 = ? AND w.ZJ_SKRQ IS NULL ORDER BY w.ZH_ID, w.ZJ_LX, w.ZJ_ID, r.ID"),
                                  {c.reportOffice, p.firstMonth}));
    };
    const qint64 rows = bare();
    int details = 0;
    Money total;
    RunTimeBoth(out, [&] { return RunMs(bare); }, [&] {
        return RunMs([&] {
            details = 0;
            total = Money();
            ReadNoticeDetailsOf(db, p, households, [&](int, const NoticeDetails& d) {
                details += int(d.rows.size());
                total += d.total;
                return true;
            });
        });
    });
    out->note = QStringLiteral("%1 notices, %2 detail rows, %3 in all; %4 rows read bare")
                    .arg(notices.size())
                    .arg(details)
                    .arg(total.toString(2))
                    .arg(rows);
}

// ---- Energy sharing: billing the estate sharing record of the office ----------------------

// A company kept from before the energy data gets it once.
void EnergyEnsure(Db& db, const GeneratedCompany& c) {
    if (db.exists(QStringLiteral("SELECT 1 FROM 小区能耗分摊记录 WHERE 编号 = ?"), {kCompanyEnergyRecord})) return;
    GenerateCompanyEnergy(db, c.reportOffice);
    db.exec(QStringLiteral("ANALYZE"));
}

// Keeps the receivables of the record's item and month as they are; returns the last key.
qint64 EnergyKeep(Db& db) {
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS bench_energy_keep (ZJ_ID INTEGER PRIMARY KEY, ZJ_JE NUMERIC(19,4), "
                           "ZJ_DX TEXT, 备注 TEXT, 费用说明 TEXT, CZY_ID TEXT, updatedate TEXT)"));
    db.exec(QStringLiteral("DELETE FROM bench_energy_keep"));
    db.exec(QStringLiteral("INSERT INTO bench_energy_keep SELECT ZJ_ID, ZJ_JE, ZJ_DX, 备注, 费用说明, CZY_ID, updatedate "
                           "FROM WYZJ WHERE ZJ_LX = ? AND ZJ_CNY = ?"),
            {kCompanyEnergyItem, kCompanyEnergyMonth});
    return db.scalar(QStringLiteral("SELECT MAX(ZJ_ID) FROM WYZJ")).toLongLong();
}

// Puts the receivables back as kept and the record unbilled (the bench's own undoing).
void EnergyUndo(Db& db, qint64 lastKey) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = k.ZJ_JE, ZJ_DX = k.ZJ_DX, 备注 = k.备注, 费用说明 = k.费用说明, CZY_ID = k.CZY_ID, "
                           "updatedate = k.updatedate FROM bench_energy_keep k WHERE k.ZJ_ID = WYZJ.ZJ_ID"));
    db.exec(QStringLiteral("DELETE FROM WYZJ WHERE ZJ_ID > ?"), {lastKey});
    db.exec(QStringLiteral("UPDATE 小区能耗分摊记录明细 SET ZJ_ID = NULL WHERE 记录编号 = ?"), {kCompanyEnergyRecord});
    db.exec(QStringLiteral("UPDATE 小区能耗分摊记录 SET 应收生成 = 0 WHERE 编号 = ?"), {kCompanyEnergyRecord});
    t.commit();
}

void EnergyBillingRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    EnergyEnsure(db, c);
    const qint64 lastKey = EnergyKeep(db);
    EnergyUndo(db, lastKey);
    const ledger::Actor actor = RunActor();
    // The bare billing: the record claimed, each line added to its household's open
    // receivable with its note, and the lines linked, set-based; committed as the run commits
    // (a write rolled back never writes its pages), then undone outside the time.
    auto bareWrite = [&] {
        Transaction t(db);
        db.exec(QStringLiteral("UPDATE 小区能耗分摊记录 SET 应收生成 = 1 WHERE 编号 = ? AND COALESCE(应收生成, 0) = 0"),
                {kCompanyEnergyRecord});
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = WYZJ.ZJ_JE + d.分摊金额, "
                               "费用说明 = COALESCE(WYZJ.费用说明, '') || ' [电费分摊：金额' || CAST(d.分摊金额 AS TEXT) || ']', "
                               "CZY_ID = ?, updatedate = ? FROM 小区能耗分摊记录明细 d WHERE d.记录编号 = ? AND d.ZH_ID = WYZJ.ZH_ID "
                               "AND WYZJ.ZJ_LX = ? AND WYZJ.有效收费年月 = ? AND WYZJ.ZJ_SKRQ IS NULL AND WYZJ.扣缴清单ID IS NULL"),
                {actor.userCode, actor.nowText(), kCompanyEnergyRecord, kCompanyEnergyItem, kCompanyEnergyMonth});
        db.exec(QStringLiteral("UPDATE 小区能耗分摊记录明细 SET ZJ_ID = (SELECT MIN(w.ZJ_ID) FROM WYZJ w WHERE "
                               "w.ZH_ID = 小区能耗分摊记录明细.ZH_ID AND w.ZJ_LX = ? AND w.有效收费年月 = ?) "
                               "WHERE 记录编号 = ? AND ZH_ID IS NOT NULL"),
                {kCompanyEnergyItem, kCompanyEnergyMonth, kCompanyEnergyRecord});
        t.commit();
    };
    auto bare = [&] {
        const double ms = RunMs(bareWrite);
        EnergyUndo(db, lastKey);
        return ms;
    };
    bare();
    SharingBilling b;
    RunTimeBoth(out, bare, [&] {
        const double ms = RunMs([&] {
            b = BillSharingRecord(db, actor, SharingKind::Estate, kCompanyEnergyRecord, QStringLiteral("01"));
        });
        EnergyUndo(db, lastKey);
        return ms;
    });
    out->note = QStringLiteral("%1 lines billed, %2 rooms vacant%3")
                    .arg(b.billed)
                    .arg(b.vacant.size())
                    .arg(b.problem.isEmpty() ? QString() : QStringLiteral(" FAILED: ") + b.problem);
}

// ---- Reading import: the office's month of household readings from one workbook -----------

// The month's readings of the office, all buildings in one grid, as the reading screen loads
// each building's.
QList<ReadingRow> ImportGrid(Db& db, const ReadingSelection& office) {
    QList<ReadingRow> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID"), {office.office});
    QList<qint64> buildings;
    while (q.next()) buildings << q.value(0).toLongLong();
    for (qint64 b : buildings) {
        ReadingSelection s = office;
        s.building = b;
        rows << LoadHouseholdReadings(db, s, 2);
    }
    for (int i = 0; i < rows.size(); ++i) rows[i][HouseholdCol::No] = QString::number(i + 1);
    return rows;
}

// The workbook as the screen's export lays it out: a title row, the header row, then every
// shown column of the grid a row, a present reading and a date on every row. Its rows are
// made as the file is written.
void ImportWorkbook(const QString& path, const QList<ReadingRow>& rows, const QString& month) {
    XlsxSheet sheet(QStringLiteral("抄见数"));
    sheet.setText(0, 0, month + QStringLiteral(" 电表抄见数"));
    const QStringList captions = kHouseholdGridFormat.split(u'|');
    const int shown = int(HouseholdCol::Billed) + 1;
    for (int col = 0; col < shown; ++col) sheet.setText(1, col, captions.value(col).mid(1).trimmed());
    sheet.setStreamedRows(2, int(rows.size()), shown, [&](int r, XlsxRow& cells) {
        const int i = r - 2;
        for (int col = 0; col < shown; ++col) {
            if (col == HouseholdCol::No) cells.setNumber(col, i + 1);
            else if (col == HouseholdCol::CurNormal)
                cells.setNumber(col, LeadingNumber(rows[i][HouseholdCol::PrevNormal]) + 10 + i % 90);
            else if (col == HouseholdCol::Date) cells.setText(col, QStringLiteral("2024-12-25"));
            else cells.setText(col, rows[i][col]);
        }
    });
    WriteWorkbook(path, {sheet});
}

void ReadingImportRun(Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    EnergyEnsure(db, c);
    ReadingSelection office;
    office.office = c.reportOffice;
    office.type = QStringLiteral("电表");
    office.month = kCompanyEnergyMonth;
    auto undo = [&] { db.exec(QStringLiteral("DELETE FROM 单元抄表信息 WHERE 年月 = ?"), {kCompanyEnergyMonth}); };
    undo();
    const QList<ReadingRow> grid = ImportGrid(db, office);
    // The step's folder (the bench's TENVARA_HOME) takes the workbook.
    const QString path = qEnvironmentVariable("TENVARA_HOME", QDir::tempPath()) + QStringLiteral("/readings.xlsx");
    ImportWorkbook(path, grid, kCompanyEnergyMonth);
    // The bare import: the workbook's columns read, each row found in the grid by its meter, and
    // its values written from here in the fewest statements: one prepared statement run a
    // row on SQLite, one statement on PostgreSQL; committed as the run commits, then undone
    // outside the time.
    QHash<QString, int> gridAt;
    for (int i = 0; i < grid.size(); ++i) gridAt.insert(grid[i][HouseholdCol::Meter], i);
    const QString bareInsert = QStringLiteral(
        "INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 抄表日期, 耗量, "
        "倍率, 单价, 固定补贴金额, 应收, 收费项目, 抄表人, 单据生成, 分摊) VALUES ");
    const QString bareRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 0)");
    auto bare = [&] {
        XlsxReadLimits limits;  // the columns it reads
        limits.maxPartBytes = quint64(1024 * 1024 + 4 * 1024 * qint64(grid.size()));
        limits.maxItems = 50000 + 32 * qint64(grid.size());
        limits.columns = {HouseholdCol::Meter, HouseholdCol::CurNormal, HouseholdCol::Date};
        const XlsxSheet sheet = ReadSheet(path, QStringLiteral("抄见数"), limits);
        // Each row's values are made as its statement takes them: a list of every row's
        // values would weigh on the step's peak as much as the grid.
        QList<std::pair<int, int>> matched;  // sheet row, grid row
        for (int r = 2; r < sheet.rowCount(); ++r) {
            const int at = gridAt.value(sheet.text(r, HouseholdCol::Meter), -1);
            if (at >= 0) matched.append({r, at});
        }
        const auto rowValues = [&](const std::pair<int, int>& m) {
            const ReadingRow& g = grid[m.second];
            const double previous = LeadingNumber(g[HouseholdCol::PrevNormal]);
            const double present = sheet.number(m.first, HouseholdCol::CurNormal);
            const double price = LeadingNumber(g[HouseholdCol::Price]), times = LeadingNumber(g[HouseholdCol::Multiplier]);
            return QVariantList{g[HouseholdCol::LinkId].toLongLong(), g[HouseholdCol::HouseholdId].toLongLong(),
                                c.reportOffice, kCompanyEnergyMonth, office.type,
                                MeterNumberOfCell(g[HouseholdCol::Meter]), previous, present,
                                sheet.text(m.first, HouseholdCol::Date), present - previous, times, price,
                                std::round((present - previous) * times * price * 100) / 100,
                                g[HouseholdCol::ItemCode], QStringLiteral("1001")};
        };
        Transaction t(db);
        if (db.dialect().isPostgres()) {
            // Rows of placeholders cost more through the driver than the run itself (a
            // thousand rows a statement: five times the run); a column's values as one array
            // is the driver's quick way.
            static const int kArrayCols[] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13};
            static const char* const kArrayTypes[] = {"BIGINT", "BIGINT", "TEXT", "DOUBLE PRECISION", "DOUBLE PRECISION", "TEXT",
                                                      "DOUBLE PRECISION", "DOUBLE PRECISION", "NUMERIC", "NUMERIC", "TEXT"};
            // Ten thousand rows a statement, as the run writes them.
            for (qsizetype from = 0; from < matched.size(); from += 10000) {
                QStringList columns(11, QStringLiteral("{"));
                for (const auto& m : matched.mid(from, 10000)) {
                    const QVariantList v = rowValues(m);
                    for (int k = 0; k < 11; ++k) {
                        const QVariant& x = v[kArrayCols[k]];
                        QString& column = columns[k];
                        if (column.size() > 1) column += u',';
                        column += x.typeId() == QMetaType::QString ? u'"' + x.toString() + u'"'
                                  : x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'g', 17)
                                                                    : x.toString();
                    }
                }
                QVariantList params{c.reportOffice, kCompanyEnergyMonth, office.type, QStringLiteral("1001")};
                QStringList arrays;
                for (int k = 0; k < 11; ++k) {
                    params << columns[k] + u'}';
                    arrays << QStringLiteral("CAST(? AS %1[])").arg(QLatin1String(kArrayTypes[k]));
                }
                db.exec(QStringLiteral("INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 抄表人, 设置ID, ZH_ID, 表具编号, 上月抄见数, "
                                       "本月抄见数, 抄表日期, 耗量, 倍率, 单价, 应收, 收费项目, 固定补贴金额, 单据生成, 分摊) "
                                       "SELECT ?, ?, ?, ?, u.*, 0, 0, 0 FROM unnest(%1) AS u")
                            .arg(arrays.join(QStringLiteral(", "))),
                        params);
            }
        } else {
            db.execEachRow(bareInsert + bareRow, int(matched.size()),
                           [&](int i, QVariantList& params) { params << rowValues(matched[i]); });
        }
        t.commit();
        return matched.size();
    };
    bare();
    undo();
    ReadingImport imported;
    ReadingSaveResult saved;
    double importMs = 0;
    RunTimeBoth(out, [&] {
        const double ms = RunMs([&] { bare(); });
        undo();
        return ms;
    }, [&] {
        QList<ReadingRow> rows = grid;
        const double ms = RunMs([&] {
            importMs = RunMs([&] { imported = ImportReadings(path, kCompanyEnergyMonth, true, 2, rows); });
            saved = SaveHouseholdReadings(db, office, rows, QStringLiteral("1001"));
        });
        undo();
        return ms;
    });
    out->note = QStringLiteral("%1 grid rows, %2 imported (the workbook read in %5 ms), %3 saved%4")
                    .arg(grid.size())
                    .arg(imported.matched)
                    .arg(saved.written)
                    .arg(!imported.problem.isEmpty() || !imported.problems.isEmpty() || !saved.problem.isEmpty()
                             ? QStringLiteral(" FAILED: ") + imported.problem + saved.problem +
                                   QStringLiteral(" (%1 rows not imported)").arg(imported.problems.size())
                             : QString())
                    .arg(importMs, 0, 'f', 1);
}
}  // namespace

const QList<CompanyRun>& CompanyRuns() {
    static const QList<CompanyRun> runs = {
        {"dunning", "dunning sheets of the office"},
        {"bank_candidates", "bank: find candidates"},
        {"bank_batch", "bank: build the withholding batch"},
        {"bank_return", "bank: apply the return file"},
        {"bank_invoices", "bank: the batch's bulk invoices"},
        {"notice_details", "payment notice details"},
        {"energy_billing", "energy sharing: bill the shares"},
        {"reading_import", "reading import, the office's month"},
    };
    return runs;
}

bool RunCompanyRun(const QString& step, Db& db, const GeneratedCompany& c, CompanyRunTiming* out) {
    if (step == QLatin1String("dunning")) DunningRun(db, c, out);
    else if (step == QLatin1String("bank_candidates")) CandidatesRun(db, c, out);
    else if (step == QLatin1String("bank_batch")) BatchRun(db, c, out);
    else if (step == QLatin1String("bank_return")) ReturnRun(db, c, out);
    else if (step == QLatin1String("bank_invoices")) InvoicesRun(db, c, out);
    else if (step == QLatin1String("notice_details")) NoticeDetailsRun(db, c, out);
    else if (step == QLatin1String("energy_billing")) EnergyBillingRun(db, c, out);
    else if (step == QLatin1String("reading_import")) ReadingImportRun(db, c, out);
    else return false;
    return true;
}
