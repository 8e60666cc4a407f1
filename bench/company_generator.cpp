/*
 * Fills a database with a reproducible company in set-based SQL, and runs bench steps on it over
 * SQLite and PostgreSQL. Dates, receipt numbers and meter readings are computed from the household
 * key, its rank in the office and a counter, without randomness, so receipts and receivables
 * written by separate statements match. The SQL text helpers are shared by those statements and
 * must change together. RunCompanyBench hands a database name to its callback; SpawnCompanyStep
 * passes such a name to a child process, and CompanyBenchSpec turns it into a connection.
 */
#include "company_generator.h"
#include "common/db.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <sys/resource.h>

namespace {
// The month `index` months after 2023-01 as text, "YYYYMM" or with `sep` "YYYY-MM".
QString CompanyMonthSql(const QString& index, const QString& sep = {}) {
    // Index 20 gives 2023 + 20 / 12 = 2024 and 20 % 12 + 1 = 9, so "202409"; both divisions must
    // stay integer ones. The space in "% 12" matters: "%12" would be taken by arg() as a place
    // marker.
    return QStringLiteral("CAST(2023 + (%1) / 12 AS TEXT) || '%2' || CASE WHEN (%1) % 12 + 1 < 10 THEN '0' ELSE '' END "
                          "|| CAST((%1) % 12 + 1 AS TEXT)")
        .arg(index, sep);
}

// The day of a household's receipts in their month: 1 .. 28.
QString CompanyDaySql(const QString& household) {
    // Household 30 gives 30 % 28 + 1 = 3, so "03". Stopping at 28 keeps the date valid in February
    // too. The argument is put in without brackets, so pass a plain column.
    return QStringLiteral("CASE WHEN %1 % 28 + 1 < 10 THEN '0' ELSE '' END || CAST(%1 % 28 + 1 AS TEXT)").arg(household);
}

// Receipt `receipt` (0 .. 9) of a household collects months 2r and 2r + 1 and is issued
// in month 2r + 2, the household's day; its book and number follow from the household's
// place in its office.
QString CompanyReceiptDateSql(const QString& receipt, const QString& household) {
    // Receipt 2 covers months 4 and 5 (2023-05 and 2023-06) and is dated in month 6, 2023-07. The
    // receivables pass "n.i / 2" as the receipt, which gives both months the same date.
    return CompanyMonthSql(QStringLiteral("2 * (%1) + 2").arg(receipt), QStringLiteral("-")) + QStringLiteral(" || '-' || ")
           + CompanyDaySql(household);
}
// A month's receivables are entered on its first day; one household in fifty has a month
// entered late, on the fifth of the month after.
QString CompanyEntryDateSql(const QString& month, const QString& household) {
    // Household 57 in month 0 gives 57 % 50 = 7, so its 202301 is entered on 2023-02-05. As the
    // month is part of the sum, the late household changes from month to month.
    return QStringLiteral("CASE WHEN (%1 + %2) % 50 = 7 THEN %3 || '-05' ELSE %4 || '-01' END")
        .arg(household, month, CompanyMonthSql(QStringLiteral("(%1) + 1").arg(month), QStringLiteral("-")),
             CompanyMonthSql(month, QStringLiteral("-")));
}
// A book holds 1000 consecutive receipts of one office: receipt 1234 of B1 lies in "RB1-1". The
// office is part of the name because the numbers start anew in each office.
QString CompanyBookSql(const QString& office, const QString& k) {
    return QStringLiteral("'R' || %1 || '-' || CAST((%2) / 1000 AS TEXT)").arg(office, k);
}
// Receipt 34 becomes "1000034". Two offices share the same numbers, so only book and number
// together tell a receipt.
QString CompanyNumberSql(const QString& k) { return QStringLiteral("CAST(1000000 + (%1) AS TEXT)").arg(k); }

// Yields i from 0 to count - 1, and one row even for a count of 0, as the first SELECT has no
// condition. The text goes between the column list of an INSERT and its SELECT.
QString CompanyCounter(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ").arg(count);
}

// The current households with their office, department, nature and place in the office.
const QString kCompanyHouseholds = QStringLiteral(
    "(SELECT Y.ZH_ID, Y.姓名, S.房屋性质, L.管理处, O.对应部门代号 AS dept, "
    "ROW_NUMBER() OVER (PARTITION BY L.管理处 ORDER BY Y.ZH_ID) - 1 AS rk "
    "FROM 业主表 Y JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
    "JOIN 设置管理处 O ON O.GYD_DH = L.管理处 WHERE Y.说明 = '新进户') h ");
}  // namespace

// The order of the statements counts: departments before the receipts that copy them, receipts
// before their lines and books, which are read back from 票据. The lines and books take every row of
// 票据, so the table is expected to start empty.
GeneratedCompany GenerateCompany(Db& db, int households) {
    GeneratedCompany c;
    c.estate = GenerateEstate(db, {2, households, 6});
    c.reportOffice = QStringLiteral("B1");
    // With ten receipts per household the period takes in six, numbers 2 to 7, issued every second
    // month from 2023-07 to 2024-05.
    c.reportFrom = QDate(2023, 7, 1);
    c.reportTo = QDate(2024, 5, 31);
    c.receiptType = QStringLiteral("T1");

    const QStringList tables = {QStringLiteral("WYZJ"), QStringLiteral("票据"), QStringLiteral("票据开票数据")};
    QStringList names, indexes;
    // Keeps the statements that build the indexes again and collects the names to drop, so the
    // large inserts below need not maintain them row by row.
    for (const QString& t : tables) indexes << BenchTableIndexes(db, t, &names);
    {
        Transaction t(db);
        // Office B1 gets department "D01". The household subquery reads this column as `dept`, so
        // it must be set before the receipts are written.
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 对应部门代号 = 'D0' || substr(GYD_DH, 2)"));
        db.exec(QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控) VALUES ('T1', '普通收据', 0)"));
        db.exec(QStringLiteral("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转账')"));
        for (const QString& name : names) db.exec(QStringLiteral("DROP INDEX %1").arg(name));

        // The receipt's running number in its office: rank 3, receipt 4 gives 34. Each household
        // owns a block of kCompanyReceipts numbers, so none is given twice.
        const QString k = QStringLiteral("h.rk * %1 + n.i").arg(kCompanyReceipts);
        db.exec(QStringLiteral("INSERT INTO 票据 (ZH_ID, 付款人, 入库单编号, 票据编号, 开票人, 开票日期, 开票部门编号, "
                               "收款人, 收款方式, 收款日期, 管理处, 备注) ")
                + CompanyCounter(kCompanyReceipts)
                + QStringLiteral("SELECT h.ZH_ID, h.姓名, %1, %2, '出纳员', %3, h.dept, '出纳员', "
                                 "CASE WHEN n.i % 4 = 3 THEN '转账' ELSE '现金' END, %3, h.管理处, %4 || '-' || %5 FROM ")
                      .arg(CompanyBookSql(QStringLiteral("h.管理处"), k), CompanyNumberSql(k),
                           CompanyReceiptDateSql(QStringLiteral("n.i"), QStringLiteral("h.ZH_ID")),
                           CompanyMonthSql(QStringLiteral("2 * n.i")), CompanyMonthSql(QStringLiteral("2 * n.i + 1")))
                + kCompanyHouseholds + QStringLiteral("CROSS JOIN n ORDER BY n.i, h.ZH_ID"));
        // One line per current tariff, quantity 2 for the two months of a receipt: a W.JE of
        // 120.50 gives 241.00, the sum of the two receivables it collects. It joins on the IDs the
        // database gave the receipts just inserted.
        db.exec(QStringLiteral("INSERT INTO 票据开票数据 (票据id, 入库单编号, 票据编号, 收费项目代号, 项目, 摘要, 数量, 单价, 金额) "
                               "SELECT t.ID, t.入库单编号, t.票据编号, W.DH, X.XM, t.备注, 2, W.JE, 2 * W.JE "
                               "FROM 票据 t JOIN WYDJ W ON W.ZH_ID = t.ZH_ID AND W.Histroy = 0 "
                               "JOIN SETUPSFXM X ON X.DH = W.DH ORDER BY t.ID, W.DH"));
        // Derives the books from the receipts, so each book in use has exactly one row here, of
        // the type T1 entered above.
        db.exec(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 类型) "
                               "SELECT DISTINCT 入库单编号, 'T1', 0, '收据' FROM 票据"));

        // The same number as `k`, reached from the month: months 8 and 9 of rank 3 both give 3 *
        // 10 + 4 = 34. If the two expressions drift apart, the receivables point to receipts that
        // do not exist.
        const QString receipt = QStringLiteral("h.rk * %1 + n.i / 2").arg(kCompanyReceipts);
        // Two months per receipt, so with ten receipts months 0 to 19 (202301 to 202408) are
        // collected. For later months the CASE expressions yield NULL, and those receivables stay
        // owed.
        const QString paid = QStringLiteral("n.i < %1").arg(2 * kCompanyReceipts);
        // 有效收费年月 given the month, as the ledger gives it: the trigger then writes nothing more.
        db.exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, FWXZ_DH, GYD, ZJ_BDRQ, ZJ_SKRQ, "
                               "发票号码, 票据入库单编号, 收入, 收款人, 收款人ID, 收款方式, updatedate) ")
                + CompanyCounter(kCompanyMonths)
                + QStringLiteral("SELECT h.ZH_ID, W.DH, %1, %1, W.JE, h.房屋性质, h.管理处, %6, "
                                 "CASE WHEN %2 THEN %3 END, CASE WHEN %2 THEN %4 END, CASE WHEN %2 THEN %5 END, "
                                 "CASE WHEN %2 THEN W.JE END, CASE WHEN %2 THEN '出纳员' END, '1001', "
                                 "CASE WHEN %2 THEN '现金' END, %6 || ' 09:00:00' FROM ")
                      .arg(CompanyMonthSql(QStringLiteral("n.i")), paid,
                           CompanyReceiptDateSql(QStringLiteral("n.i / 2"), QStringLiteral("h.ZH_ID")),
                           CompanyNumberSql(receipt), CompanyBookSql(QStringLiteral("h.管理处"), receipt),
                           CompanyEntryDateSql(QStringLiteral("n.i"), QStringLiteral("h.ZH_ID")))
                + kCompanyHouseholds
                + QStringLiteral("JOIN WYDJ W ON W.ZH_ID = h.ZH_ID AND W.Histroy = 0 CROSS JOIN n ORDER BY n.i, h.ZH_ID, W.DH"));
        // Built once over the finished rows, before the commit, so the tables and their indexes
        // become visible together.
        for (const QString& sql : indexes) db.exec(sql);

        // Bank withholding: every household has an account and pays items 01 and 06 by
        // bank transfer; the offices have their merchant numbers.
        db.exec(QStringLiteral("UPDATE 业主表 SET 银行 = '中国工商银行', 账号 = '6222' || CAST(100000000 + ZH_ID AS TEXT), "
                               "账户名 = 姓名, 所在省 = '浙江省', 所在市 = '杭州市', 身份证 = '33010' || CAST(100000000 + ZH_ID AS TEXT), "
                               "移动电话 = '139' || CAST(10000000 + ZH_ID AS TEXT) WHERE 说明 = '新进户'"));
        db.exec(QStringLiteral("UPDATE WYDJ SET 银行划转 = 1 WHERE Histroy = 0 AND DH IN ('01', '06')"));
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 银联账号 = '898310048990001', 代收业务类型 = '10703'"));
        t.commit();
    }
    GenerateCompanyEnergy(db, c.reportOffice);
    // Comes after both transactions are committed, because PostgreSQL refuses VACUUM inside one.
    // The statistics let the planner choose its plans by the real sizes of the tables.
    db.exec(db.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return c;
}

// Needs the households, rooms and tariffs of the estate to be in place. Meters and links come
// first, since the readings are made by joining them. The previous month is kCompanyEnergyMonth
// less one as a plain number, which holds for any month but January: 202412 gives 202411.
void GenerateCompanyEnergy(Db& db, const QString& reportOffice) {
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0002', '住户电表', 1, 1, '电表')"));
    // A meter per current household, numbered by it ("E" and the key), and its link.
    db.exec(QStringLiteral("INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 属性, 安装日期, 初始数, 倍率, 类型, 状态) "
                           "SELECT 'E' || CAST(Y.ZH_ID AS TEXT), L.管理处, '电表', '住户电表', '0002', '2023-01-01', 0, 1, 2, 1 "
                           "FROM 业主表 Y JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID WHERE Y.说明 = '新进户'"));
    db.exec(QStringLiteral("INSERT INTO 单元表具设置 (ZH_ID, 表具编号, 表具种类, 表具属性编号, 项目ID, 收附加费, 起始年月, 起始抄见数, "
                           "谷时起始抄见数, 倍率, 处理流程, 固定单价, 固定补贴金额) "
                           "SELECT ZH_ID, 'E' || CAST(ZH_ID AS TEXT), '电表', '0002', '05', 0, '202301', 0, 0, 1, 0, 0.6, 0 "
                           "FROM 业主表 WHERE 说明 = '新进户'"));
    // Last month's reading, billed, as the month before the one read.
    const QString previous = QString::number(kCompanyEnergyMonth.toInt() - 1);
    // Household 457 uses 457 % 200 = 57, reads 1057 and owes 57 * 6 / 10.0 = 34.2, that is 57 at
    // 0.6. Dividing by 10.0 rather than 10 keeps the decimals; a key divisible by 200 gives a
    // reading with no consumption.
    db.exec(QStringLiteral("INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, "
                           "抄表日期, 耗量, 倍率, 单价, 固定补贴金额, 应收, 收费项目, 抄表人, 单据生成, 分摊) "
                           "SELECT l.设置ID, l.ZH_ID, m.管理处, ?, '电表', l.表具编号, 1000, 1000 + l.ZH_ID % 200, '2024-11-25', "
                           "l.ZH_ID % 200, 1, 0.6, 0, (l.ZH_ID % 200) * 6 / 10.0, '05', '1001', 1, 0 "
                           "FROM 单元表具设置 l JOIN 电表设置 m ON m.电表编号 = l.表具编号"),
            {previous});
    // The estate sharing record of the report office: a line per room with a house nature,
    // for its first current household (none: a vacant room).
    db.exec(QStringLiteral("INSERT INTO 小区能耗分摊记录明细 (记录编号, 室, 住户姓名, 面积, 分摊量, 单价, 分摊金额, 项目, 科目, "
                           "S_ID, ZH_ID, 性质) "
                           "SELECT ?, B.地址1 || B.地址2 || B.字2 || ' ' || S.室 || S.字, Z.姓名, S.建筑面积, S.建筑面积 / 2.0, 0.7, "
                           "S.建筑面积 * 35 / 100.0, '03 收费项目3', NULL, S.S_ID, Z.ZH_ID, S.房屋性质 "
                           "FROM 室表 S JOIN 楼表 B ON B.L_ID = S.L_ID JOIN FWXZK F ON F.FWXZ_DH = S.房屋性质 "
                           "LEFT JOIN 业主表 Z ON Z.ZH_ID = (SELECT MIN(H.ZH_ID) FROM 业主表 H WHERE H.S_ID = S.S_ID "
                           "AND H.说明 = '新进户') WHERE B.管理处 = ? ORDER BY S.S_ID"),
            {kCompanyEnergyRecord, reportOffice});
    // The totals are summed from the detail lines just written, so this must follow them. An area
    // of 80 shares 40 at 0.7, 28 in money, the same as 80 * 35 / 100.0. An office without lines
    // still gets its record, with NULL sums.
    db.exec(QStringLiteral("INSERT INTO 小区能耗分摊记录 (编号, 管理处, 流水号, 年月, 总耗量, 单价, 总金额, 分摊面积, 精度, 分摊日期, "
                           "分摊人, 类别, 应收生成) "
                           "SELECT ?, ?, 1, ?, SUM(分摊量), 0.7, SUM(面积 * 35) / 100.0, SUM(面积), '分', '2024-12-20', "
                           "'1001', '电费', 0 FROM 小区能耗分摊记录明细 WHERE 记录编号 = ?"),
            {kCompanyEnergyRecord, reportOffice, kCompanyEnergyMonth, kCompanyEnergyRecord});
    t.commit();
}

// Starts after the program name. An unknown word is skipped alone, an option standing last without
// a value is ignored, and of a repeated option the last one counts.
CompanyBenchArgs ParseCompanyBenchArgs(const QStringList& args) {
    CompanyBenchArgs a;
    for (int i = 1; i + 1 < args.size(); ++i) {
        // Text that is no number becomes 0 here, not the default.
        if (args[i] == QLatin1String("--households")) a.households = args[++i].toInt();
        else if (args[i] == QLatin1String("--step")) a.step = args[++i];
        else if (args[i] == QLatin1String("--database")) a.database = args[++i];
        else if (args[i] == QLatin1String("--folder")) a.folder = args[++i];
        else if (args[i] == QLatin1String("--pg-database")) a.pgDatabase = args[++i];
        else if (args[i] == QLatin1String("--only")) a.only = args[++i].split(u',', Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--databases")) a.databases = args[++i].split(u',', Qt::SkipEmptyParts);
    }
    return a;
}

// "pg:name" stands for a PostgreSQL database, the form RunCompanyBench hands out; any other text
// is taken as it is, such as the path of a SQLite file.
ConnectionSpec CompanyBenchSpec(const QString& database) {
    ConnectionSpec spec;
    if (database.startsWith(QLatin1String("pg:"))) BenchPgSpec(database.mid(3), &spec);
    else spec.database = database;
    return spec;
}

// Runs one step in a fresh process of this same program and waits for it. Peak memory never falls
// during the life of a process, so steps sharing one would report the largest among them.
CompanyStepResult SpawnCompanyStep(const QString& step, const QString& database, const QString& folder) {
    QProcess p;
    // Errors go straight to the console; only standard output is parsed below.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--step"), step, QStringLiteral("--database"), database, QStringLiteral("--folder"), folder});
    // -1 waits without a time limit, as a step on a large company may take longer than the default
    // 30 seconds.
    p.waitForFinished(-1);
    CompanyStepResult r;
    for (const QByteArray& raw : p.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Lines that are not the result are passed on to the console, indented. Without a result
        // line `r` keeps its initial values.
        if (!line.startsWith(QLatin1String("step "))) {
            if (!line.trimmed().isEmpty()) std::printf("  %s\n", qPrintable(line.trimmed()));
            continue;
        }
        // "step 12.5 3.1 20480 two words" gives 12.5 and 3.1 ms, 20480 KB and the note "two
        // words". The note may hold spaces because it is joined again from the fifth field on.
        const QStringList f = line.split(u' ');
        // A result counts only if it is complete and the process ended with 0. Missing fields read
        // as 0 through value().
        r.ok = f.size() >= 4 && p.exitCode() == 0;
        r.screenMs = f.value(1).toDouble();
        r.bareMs = f.value(2).toDouble();
        r.peakKb = f.value(3).toLong();
        r.note = f.mid(4).join(u' ');
    }
    return r;
}

// Takes the fastest run, the one least disturbed by other load and by cold caches. With `times` 0
// or less nothing runs and the result is 0.
double BenchBestMs(int times, const std::function<void()>& run) {
    double best = 0;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        const double ms = t.nsecsElapsed() / 1e6;
        // The first run is always taken, since no time could beat the initial 0.
        if (i == 0 || ms < best) best = ms;
    }
    return best;
}

namespace {
// Works with any query type offering record(), next() and value(). The query is left at its end,
// so it cannot be counted twice.
template <class Query>
qint64 BenchReadRows(Query& q) {
    qint64 rows = 0;
    const int cols = q.record().count();
    while (q.next()) {
        // Fetches each value though none is used, so the timing includes the cost of handing over
        // the columns and not just of stepping through rows.
        for (int c = 0; c < cols; ++c) (void)q.value(c);
        ++rows;
    }
    return rows;
}
}  // namespace

qint64 BenchReadAll(QSqlQuery q) { return BenchReadRows(q); }
qint64 BenchReadAll(StreamedQuery q) { return BenchReadRows(q); }

// The highest resident memory since the process began, in kilobytes as Linux reports it; it does
// not drop when memory is released.
long BenchPeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Serves SQLite first, then PostgreSQL, each only if listed in `args.databases`. `reuse` tells the
// callback that the database was there already; otherwise it has to fill it.
void RunCompanyBench(const CompanyBenchArgs& args, const QString& folder, const QString& scratchPrefix,
                     const std::function<void(const QString& label, const QString& database, bool reuse)>& onDatabase) {
    const QString sqliteFile = folder + QStringLiteral("/company.db");
    if (args.databases.contains(QLatin1String("sqlite")))
        onDatabase(QStringLiteral("sqlite"), sqliteFile, !args.folder.isEmpty() && QFile::exists(sqliteFile));
    ConnectionSpec admin;
    // Connects to the "postgres" database because a database cannot be created or dropped from a
    // connection to itself. Without a usable server specification the PostgreSQL part is left out
    // silently.
    if (!args.databases.contains(QLatin1String("pg")) || !BenchPgSpec(QStringLiteral("postgres"), &admin)) return;
    const bool keep = !args.pgDatabase.isEmpty();
    // A database named by the user is kept for later runs; otherwise the process ID makes the
    // name, so benches running side by side do not meet.
    const QString scratch = keep ? args.pgDatabase : scratchPrefix + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<Db> server = Db::Open(admin, QStringLiteral("bench_admin"));
    const bool reuse = keep && server->exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {scratch});
    if (!reuse) {
        server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(scratch));
        server->exec(QStringLiteral("CREATE DATABASE %1").arg(scratch));
    }
    auto drop = [&] {
        // FORCE ends sessions still connected to the scratch database, which would otherwise make
        // the drop fail.
        if (!keep) server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(scratch));
    };
    try {
        onDatabase(QStringLiteral("pg"), QStringLiteral("pg:") + scratch, reuse);
    } catch (...) {
        // The scratch database must go on failure too; the exception then travels on to the
        // caller.
        drop();
        throw;
    }
    drop();
}
