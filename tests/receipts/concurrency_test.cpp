/*
 * Lets eight threads, each with its own connection, collect overlapping receivables and draw
 * receipt numbers at once, then checks the stored rows for double payment, double numbering and
 * differing sums. Even workers have their numbers generated in book QD; odd ones ask for a free
 * number from book BIG. A worker reads its candidates before calling Collect, so they may be taken
 * by then and Collect has to refuse. Results are gathered under one mutex, and the checks run
 * after the threads are joined.
 */
#include "receipts/receipts.h"
#include "common/db.h"
#include "support/db_fixture.h"
#include <QSqlQuery>
#include <mutex>
#include <random>
#include <set>
#include <thread>

class ReceiptsConcurrency : public DbTest {};

// Several workstations collect overlapping receivables of the same households and draw
// numbers from the same books at once.
TEST_F(ReceiptsConcurrency, NoReceivablePaidTwiceNoNumberIssuedTwice) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite serialises writers; the race needs PostgreSQL";
    // There are 4 x 120 = 480 receivables for at most 8 x 50 = 400 collections of one to three
    // each, so a household can run out before the rounds do.
    constexpr int kThreads = 8, kRounds = 50, kHouseholds = 4, kMonths = 120;
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目) VALUES ('01', '物业费', '5101')");
    db().exec("INSERT INTO 税控盘收费项目设置 (DH, 税率, 应税科目, 管理处) VALUES ('01', 6, 'T01', 'G1')");
    // Household 1 owes 101 a month and household 4 owes 104; the months are numbered 200001 to
    // 200120.
    db().exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE) "
                             "SELECT h, '01', CAST(200000 + m AS TEXT), 100 + h FROM generate_series(1, %1) h, "
                             "generate_series(1, %2) m").arg(kHouseholds).arg(kMonths));
    // The four odd workers make at most 200 collections, so a book of 1000 numbers cannot run dry.
    db().exec("INSERT INTO 票据 (入库单编号, 票据编号) SELECT 'BIG', lpad(CAST(n AS TEXT), 6, '0') "
              "FROM generate_series(1, 1000) n");

    const ConnectionSpec spec = db().spec();
    // Guards the four results declared below, which the workers share.
    std::mutex mu;
    std::vector<qint64> claimed;  // receivables of every successful collection
    Money reportedTotal;
    int successes = 0, refusals = 0;
    std::vector<QString> errors;

    auto work = [&](int worker) {
        // A Qt database connection may be used only in the thread that created it, so each worker
        // opens its own.
        std::unique_ptr<Db> conn = Db::Open(spec);
        const std::vector<ItemTaxSetting> items = LoadItemTaxSettings(*conn, "G1");
        // Seeding with the worker's number repeats its draws from run to run, though not how the
        // threads interleave.
        std::mt19937 rng(worker);
        for (int round = 0; round < kRounds; ++round) {
            const int household = 1 + int(rng() % kHouseholds);
            const int take = 1 + int(rng() % 3);
            CollectRequest req;
            // Taking the lowest open keys makes workers meet: two on the same household, asking
            // for one and three rows, both start with the same row.
            QSqlQuery q = conn->exec("SELECT ZJ_ID, ZJ_CNY, ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL "
                                     "AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL ORDER BY ZJ_ID LIMIT ?", {household, take});
            while (q.next())
                req.ticked.push_back({q.value(0).toLongLong(), "物业费", "01", q.value(1).toString(),
                                      Money::FromVariant(q.value(2)), "5101"});
            if (req.ticked.empty()) continue;
            if (worker % 2 == 0) {
                req.kind = ReceiptKind::GeneratedLayout;
                req.book = "QD";
            } else {
                req.kind = ReceiptKind::ManagedBook;
                req.book = "BIG";
                // Odd workers that look at the same moment see the same first free number, which
                // is the race wanted here.
                const std::vector<FreeNumber> free = FreeNumbers(*conn, "BIG");
                req.number = free.empty() ? QString() : free.front().number;
            }
            req.lines = BuildReceiptLines(req.ticked, items, 0, false);
            req.header.payer = "业户";
            req.header.issuer = req.header.payee = "收款员";
            req.header.method = "现金";
            req.header.issueDate = req.header.collectDate = QDate(2024, 5, 1);
            req.deptCode = "D01";
            req.userName = QStringLiteral("W%1").arg(worker);
            req.today = QDate(2024, 5, 1);
            CollectResult r;
            // An exception leaving a thread function would end the whole program. It is recorded
            // as an error, apart from the ordinary refusals.
            try {
                r = Collect(*conn, req);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(mu);
                errors.push_back(QString::fromUtf8(e.what()));
                continue;
            }
            std::lock_guard<std::mutex> lock(mu);
            if (r.ok) {
                ++successes;
                reportedTotal += req.lines.total;
                for (const TickedReceivable& t : req.ticked) claimed.push_back(t.zjId);
            } else {
                ++refusals;
                if (r.message.isEmpty()) errors.push_back(QStringLiteral("refusal without message"));
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(work, i);
    // After the joins no worker is left, so the results can be read without the lock.
    for (std::thread& t : threads) t.join();

    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    // A quarter of the 400 rounds must succeed, that is more than 100.
    EXPECT_GT(successes, kThreads * kRounds / 4);
    EXPECT_GT(refusals, 0) << "the workstations never met: the test proves nothing";
    // no receivable claimed by two successful collections
    EXPECT_EQ(std::set<qint64>(claimed.begin(), claimed.end()).size(), claimed.size());
    // Rows marked as paid must match the reported successes, so a refused collection may not leave
    // marks behind.
    EXPECT_EQ(count("WYZJ WHERE 发票号码 IS NOT NULL"), int(claimed.size()));
    // no number issued twice, and every paid receivable is on exactly one issued receipt
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (SELECT 1 FROM 票据 GROUP BY 入库单编号, 票据编号 HAVING COUNT(*) > 1) d")
                  .toInt(), 0);
    // Counts paid rows whose book and number match no issued receipt, or more than one.
    EXPECT_EQ(count("WYZJ w WHERE w.发票号码 IS NOT NULL AND (SELECT COUNT(*) FROM 票据 p WHERE p.入库单编号 = "
                    "w.票据入库单编号 AND p.票据编号 = w.发票号码 AND p.开票日期 IS NOT NULL) <> 1"), 0);
    EXPECT_EQ(count("票据 WHERE 开票日期 IS NOT NULL"), successes);
    // sums of receipts equal the sums posted, receipt by receipt and in all
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 <> (SELECT SUM(w.ZJ_JE) FROM WYZJ w "
                    "WHERE w.票据入库单编号 = p.入库单编号 AND w.发票号码 = p.票据编号)"), 0);
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 <> (SELECT SUM(l.金额) FROM 票据开票数据 l "
                    "WHERE l.入库单编号 = p.入库单编号 AND l.票据编号 = p.票据编号)"), 0);
    // The income posted on the receivables must equal the receipt's amount less its tax, with no
    // rounding difference between them.
    EXPECT_EQ(count("票据 p WHERE p.开票日期 IS NOT NULL AND p.金额 - p.税额 <> (SELECT SUM(w.收入) FROM WYZJ w "
                    "WHERE w.票据入库单编号 = p.入库单编号 AND w.发票号码 = p.票据编号)"), 0);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(金额) FROM 票据 WHERE 开票日期 IS NOT NULL")), reportedTotal);
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL")), reportedTotal);
    // generated numbers run without gaps: a failed collection gave its number back
    EXPECT_EQ(db().scalar("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = 'QD'").toInt(),
              count("票据 WHERE 入库单编号 = 'QD'"));
}
