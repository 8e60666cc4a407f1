/*
 * Runs one collection workload from eight processes against a PostgreSQL database, then checks
 * that claims, receipts and postings agree. The parent test seeds receivables and a book of
 * numbers, then starts this same program once per worker, passing connection and output path
 * through environment variables. Each worker opens its own connection, runs its rounds and writes
 * its successes and refusals to a file. The parent waits for the workers, reads those files back
 * and compares them with the tables, so both what the workers believe and what was stored are
 * tested.
 */
#include "collection/cashier_state.h"
#include "collection/front_desk.h"
#include "common/db.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <random>
#include <set>

// Eight workstations collect overlapping receivables of the same households and draw
// numbers from the same books at once, each a process of its own with its own connection,
// each building its receipt as the cashier screen does: ticks in CashierState, whose lines
// are what the collection records.
namespace {
// Four households of 120 months give 480 receivables for at most 320 rounds of one to three rows,
// so the workers keep meeting on the same rows and a household may run out.
constexpr int kRaceWorkers = 8, kRaceRounds = 40, kRaceHouseholds = 4, kRaceMonths = 120;

// One worker's rounds; each success is written as "<total raw> <ZJ_ID>..." to `out`.
QStringList RaceWorkerRounds(Db& conn, int worker, QTextStream& out) {
    QStringList errors;
    CashierState s;
    s.setOffice("G1", LoadChargeItemTaxes(conn, "G1"));
    s.receiptTypes = {ReceiptTypeEntry{"QD 前台收据", ReceiptKind::GeneratedLayout, 0},
                      ReceiptTypeEntry{"FP 普通发票", ReceiptKind::ManagedBook, 0}};
    // Seeding with the worker number gives each worker its own fixed sequence of draws; only the
    // interleaving differs between runs.
    std::mt19937 rng(worker);
    for (int round = 0; round < kRaceRounds; ++round) {
        const qint64 household = 1 + qint64(rng() % kRaceHouseholds);
        s.chooseHousehold(household);
        // The rows are read afresh each round, yet another process can collect them between this
        // read and Collect. That gap is the race under test.
        s.setRows(HouseholdReceivables(conn, {household}, ReceivableOrder::ByMonth, false));
        // Even workers use entry 0 and odd ones entry 1; the kind and book set on the request
        // below must follow the same parity.
        s.chooseReceiptType(worker % 2);
        if (s.rows().isEmpty()) continue;
        const int take = std::min<int>(1 + int(rng() % 3), int(s.rows().size()));
        s.click(0);
        // With take = 3, the click ticks row 0 and this ticks rows 1 and 2. With take = 1 it must
        // be skipped, since a Ctrl click on the ticked row 0 would untick it.
        if (take > 1) s.ctrlClick(take - 1);
        CollectRequest req;
        req.kind = worker % 2 == 0 ? ReceiptKind::GeneratedLayout : ReceiptKind::ManagedBook;
        req.book = worker % 2 == 0 ? QStringLiteral("QD") : QStringLiteral("BIG");
        if (req.kind == ReceiptKind::ManagedBook) {
            const std::vector<FreeNumber> free = FreeNumbers(conn, "BIG");
            // Every odd worker asks for the first free number it sees, so they compete for numbers
            // even when their households differ.
            req.number = free.empty() ? QString() : free.front().number;
        }
        for (const CashierRow& r : s.rows())
            if (r.ticked) req.ticked.push_back({r.ZJ_ID, r.itemName, r.itemCode, r.month, r.amount, r.subject});
        req.lines = s.receiptLines();
        req.header.payer = QStringLiteral("业户");
        req.header.issuer = req.header.payee = QStringLiteral("收款员");
        req.header.method = QStringLiteral("现金");
        req.header.issueDate = req.header.collectDate = QDate(2024, 5, 1);
        req.header.link = {PayerLink::Kind::Household, household, {}};
        req.deptCode = "D01";
        req.userName = QStringLiteral("W%1").arg(worker);
        req.today = QDate(2024, 5, 1);
        try {
            const CollectResult r = Collect(conn, req);
            if (r.ok) {
                out << req.lines.total.raw();
                // The ids come from the receipt lines, not from req.ticked, so the parent checks
                // what the receipt was built from.
                for (const ReceiptLine& l : req.lines.lines)
                    for (qint64 id : l.zjIds) out << ' ' << id;
                out << '\n';
            } else if (r.message.isEmpty()) {
                // Losing a race is a normal outcome and must come with a message; only a silent
                // refusal or an exception counts as an error.
                errors << QStringLiteral("refusal without message");
            } else {
                out << "refused\n";
            }
        } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
        }
    }
    return errors;
}
}

// The worker: runs only when the race below starts this program as a workstation.
TEST(CashierRaceWorker, CollectsAsOneWorkstation) {
    const QByteArray worker = qgetenv("TV_RACE_WORKER");
    // Worker 0 passes "0", which is not empty, so the test is on the text and not on its number.
    if (worker.isEmpty()) GTEST_SKIP() << "started by CashierRace only";
    ConnectionSpec spec;
    spec.backend = ConnectionSpec::Backend::Postgres;
    spec.host = qEnvironmentVariable("TV_RACE_HOST");
    spec.port = qEnvironmentVariableIntValue("TV_RACE_PORT");
    spec.user = qEnvironmentVariable("TV_RACE_USER");
    spec.password = qEnvironmentVariable("TV_RACE_PASSWORD");
    spec.database = qEnvironmentVariable("TV_RACE_DB");
    std::unique_ptr<Db> conn = Db::Open(spec);
    QFile file(qEnvironmentVariable("TV_RACE_OUT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Declared after the file so that it is destroyed first and flushes its buffer while the file
    // is still open.
    QTextStream out(&file);
    const QStringList errors = RaceWorkerRounds(*conn, worker.toInt(), out);
    // A failure here makes the process exit with a nonzero code, which is how the parent learns of
    // it.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

class CashierRace : public DbTest {};

TEST_F(CashierRace, EightWorkstationsNeverCollectOneReceivableOrIssueOneNumberTwice) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    if (!isPostgres()) GTEST_SKIP() << "SQLite serialises writers; the race needs PostgreSQL";
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业费', '5101')");
    db().exec("INSERT INTO 税控盘收费项目设置 (DH, 税率, 应税科目, 管理处) VALUES ('01', 6, 'T01', 'G1')");
    // Amounts alternate within a household: household 1 owes 102, 101, 102 for its first three
    // months, so a receipt of three rows has two lines, 204 and 101.
    db().exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE) "
                             "SELECT h, '01', CAST(200000 + m AS TEXT), 100 + h + (m % 2) FROM generate_series(1, %1) h, "
                             "generate_series(1, %2) m").arg(kRaceHouseholds).arg(kRaceMonths));
    // At most 4 x 40 = 160 of these numbers can be used, so the book cannot run dry.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) SELECT 'BIG', lpad(CAST(n AS TEXT), 6, '0') "
              "FROM generate_series(1, 1000) n");

    const ConnectionSpec spec = db().spec();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kRaceWorkers; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TV_RACE_WORKER", QString::number(i));
        env.insert("TV_RACE_HOST", spec.host);
        env.insert("TV_RACE_PORT", QString::number(spec.port));
        env.insert("TV_RACE_USER", spec.user);
        env.insert("TV_RACE_PASSWORD", spec.password);
        env.insert("TV_RACE_DB", spec.database);
        env.insert("TV_RACE_OUT", tempPath(QStringLiteral("worker%1.txt").arg(i)));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The filter selects only the worker test, so a child never starts the race again. All
        // children are started before the first wait, which lets them overlap.
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CashierRaceWorker.*"});
        workers.push_back(std::move(p));
    }
    std::vector<qint64> claimed;
    Money reportedTotal;
    int successes = 0, refusals = 0;
    for (int i = 0; i < kRaceWorkers; ++i) {
        QProcess& p = *workers[size_t(i)];
        ASSERT_TRUE(p.waitForFinished(240000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        QFile f(tempPath(QStringLiteral("worker%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The newline ending the last record leaves an empty final piece, skipped below. In a
        // success line, part 0 is the raw total and the rest are receivable ids.
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            if (line == "refused") {
                ++refusals;
                continue;
            }
            const QList<QByteArray> parts = line.split(' ');
            ++successes;
            reportedTotal += Money::FromRaw(parts[0].toLongLong());
            for (int k = 1; k < parts.size(); ++k) claimed.push_back(parts[k].toLongLong());
        }
    }

    // More than 80 of the 320 rounds must succeed; rounds that found no rows count neither as
    // success nor as refusal.
    EXPECT_GT(successes, kRaceWorkers * kRaceRounds / 4);
    EXPECT_GT(refusals, 0) << "the workstations never met: the test proves nothing";
    // no receivable claimed by two successful collections
    EXPECT_EQ(std::set<qint64>(claimed.begin(), claimed.end()).size(), claimed.size());
    // Together with the uniqueness check, this catches rows marked as paid that no worker
    // reported, and reported rows that were not marked.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL"), int(claimed.size()));
    // no number issued twice, and every paid receivable is on exactly one issued receipt
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (SELECT 1 FROM 票据 GROUP BY 入库单编号, 票据编号 HAVING COUNT(*) > 1) d")
                  .toInt(), 0);
    EXPECT_EQ(count("WYZJ w WHERE w.发票号码 IS NOT NULL AND (SELECT COUNT(*) FROM 票据 p WHERE p.入库单编号 = "
                    "w.票据入库单编号 AND p.票据编号 = w.发票号码 AND p.开票日期 IS NOT NULL) <> 1"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), successes);
    // sums of receipts equal the sums posted, receipt by receipt and in all
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 <> (SELECT SUM(w.ZJ_JE) FROM WYZJ w "
                    "WHERE w.票据入库单编号 = p.入库单编号 AND w.发票号码 = p.票据编号)"), 0);
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 <> (SELECT SUM(l.金额) FROM 票据开票数据 l "
                    "WHERE l.入库单编号 = p.入库单编号 AND l.票据编号 = p.票据编号)"), 0);
    // Net income must add up per receipt despite rounding. Two rows of 102 at 6% make 204 with tax
    // 11.55 and net 192.45, while rounding each row alone to 96.23 would give 192.46 and fail.
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 - p.税额 <> (SELECT SUM(w.收入) FROM WYZJ w "
                    "WHERE w.票据入库单编号 = p.入库单编号 AND w.发票号码 = p.票据编号)"), 0);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(金额) FROM 票据 WHERE 开票日期 IS NOT NULL")), reportedTotal);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL")), reportedTotal);
    // generated numbers run without gaps: a failed collection gave its number back
    EXPECT_EQ(db().scalar("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = 'QD'").toInt(),
              count("票据 WHERE 入库单编号 = 'QD'"));
}
