// The cashier's desk and the move-out settlement on a generated company: N receipts collected
// at one desk as the front desk collects them (the household's open receivables read, two
// months ticked, the lines built, the collection checked and recorded, the list read again),
// N households settled for the first time (their receivables read and classified, the arrears
// collected on a receipt, the later months closed and deleted), and, on PostgreSQL, eight
// desks collecting at once, each a process of its own with its own book and households.
//
//   bench_desk_speed [--households N] [--receipts N] [--settlements N] [--desks N] [--runs N]
//                    [--folder DIR] [--pg-database NAME] [--databases sqlite,pg]
//                    [--only desk,settle,desks]
//
// The company is generated once into DIR/company.db and the PostgreSQL database NAME (by
// default tv_desk_<households>) and kept; each run works on a copy of it made before the
// clock starts, dropped afterwards. Prints per database and step
//   desk <db>: <n> receipts, <ms> ms a receipt, <r> receipts/s (first <ms> ms)
//   settle <db>: <n> households, <ms> ms a settlement (first <ms> ms, median <ms> ms)
//   desks <db>: <k> desks, <n> receipts, <r> receipts/s
// with the best of --runs runs (default 3).
#include "collection/front_desk.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "company_generator.h"
#include "estate_generator.h"
#include "ledger/states.h"
#include "receipts/receipts.h"
#include "settlement/settlement.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <ctime>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct DeskArgs {
    int households = 2000, receipts = 300, settlements = 100, desks = 8, runs = 3;
    QString folder, pgDatabase, only;
    QStringList databases = {QStringLiteral("sqlite"), QStringLiteral("pg")};
    // A child desk: --child K --database DB (reads "go" on stdin, then collects).
    int child = -1;
    QString database;
};

const QString kDeskDept = QStringLiteral("D01"), kDeskOffice = QStringLiteral("B1");
const QString kSettleDept = QStringLiteral("D02"), kSettleOffice = QStringLiteral("B2");
const QString kCashier = QStringLiteral("出纳员");
constexpr int kDeskBookNumbers = 4000;

QString DeskBook(int desk) { return QStringLiteral("DESK%1").arg(desk); }
const QString kSettleBook = QStringLiteral("SETTLE");

// What the desks and the settlement need besides the company: a book of free numbers for each
// desk issued to the desk's department, one for the settlement, and the cashier in post in both.
void DeskSetup(Db& db, int desks) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE SETUPSFXM SET 对应科目 = '5101' || DH WHERE 对应科目 IS NULL"));
    db.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', ?)"), {kCashier});
    db.exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('P01', '收费员', ?), ('P02', '收费员', ?)"),
            {kDeskDept, kSettleDept});
    db.exec(QStringLiteral("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1001', 'P01', 1), ('1001', 'P02', 0)"));
    db.exec(QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LYD', ?), ('LYS', ?)"),
            {kDeskDept, kSettleDept});
    QStringList books;
    for (int d = 0; d < desks; ++d) books << DeskBook(d);
    books << kSettleBook;
    for (const QString& book : books) {
        const QString dept = book == kSettleBook ? kSettleDept : kDeskDept;
        db.exec(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 类型) VALUES (?, 'T1', 0, '收据')"), {book});
        db.exec(QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES (?, ?)"),
                {book == kSettleBook ? QStringLiteral("LYS") : QStringLiteral("LYD"), book});
        const QString number = db.dialect().isPostgres() ? QStringLiteral("lpad(CAST(i AS TEXT), 8, '0')")
                                                         : QStringLiteral("printf('%08d', i)");
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号) SELECT ?, %2, i, ? FROM n")
                    .arg(kDeskBookNumbers)
                    .arg(number),
                {book, dept});
    }
    t.commit();
}

// The generated company, kept: "folder/company.db" or "pg:<name>".
QString KeptCompany(const DeskArgs& a, const QString& backend) {
    return backend == QLatin1String("pg") ? QStringLiteral("pg:") + (a.pgDatabase.isEmpty() ? QStringLiteral("tv_desk_%1").arg(a.households) : a.pgDatabase)
                                          : a.folder + QStringLiteral("/company.db");
}

std::unique_ptr<Db> AdminDb() {
    ConnectionSpec admin;
    if (!BenchPgSpec(QStringLiteral("postgres"), &admin)) throw DbError(-1, QStringLiteral("TENVARA_TEST_PG names no server"));
    return Db::Open(admin);
}

void EnsureCompany(const DeskArgs& a, const QString& backend) {
    const QString kept = KeptCompany(a, backend);
    if (backend == QLatin1String("pg")) {
        std::unique_ptr<Db> server = AdminDb();
        if (server->exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {kept.mid(3)})) return;
        server->exec(QStringLiteral("CREATE DATABASE %1").arg(kept.mid(3)));
    } else if (QFile::exists(kept)) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(kept));
        EnsureSchema(*db);
    }
    std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(kept));
    GenerateCompany(*db, a.households);
    DeskSetup(*db, std::max(a.desks, 1));
    std::printf("%s: company of %d households written in %.1f s\n", qPrintable(backend), a.households, clock.elapsed() / 1000.0);
    std::fflush(stdout);
}

// A copy of the kept company for one run; removed by drop().
struct Scratch {
    QString database;
    QString backend;
    ~Scratch() {
        try {
            if (backend == QLatin1String("pg")) {
                AdminDb()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database.mid(3)));
            } else {
                for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(database + QLatin1String(suffix));
            }
        } catch (const DbError&) {
        }
    }
};

std::unique_ptr<Scratch> MakeScratch(const DeskArgs& a, const QString& backend) {
    auto s = std::make_unique<Scratch>();
    s->backend = backend;
    const QString kept = KeptCompany(a, backend);
    if (backend == QLatin1String("pg")) {
        s->database = QStringLiteral("pg:%1_run_%2").arg(kept.mid(3)).arg(QCoreApplication::applicationPid());
        std::unique_ptr<Db> server = AdminDb();
        server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s->database.mid(3)));
        server->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s->database.mid(3), kept.mid(3)));
    } else {
        s->database = a.folder + QStringLiteral("/run.db");
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(s->database + QLatin1String(suffix));
        if (!QFile::copy(kept, s->database)) throw DbError(-1, QStringLiteral("cannot copy ") + kept);
    }
    return s;
}

void Login(const QString& dept) {
    gUserCode = QStringLiteral("1001");
    PostRecord post;
    post.userCode = gUserCode;
    post.userName = kCashier;
    post.deptCode = dept;
    post.postCode = QStringLiteral("P01");
    post.postName = QStringLiteral("收费员");
    SetLoginRecord(post);
}

// One desk: collects `receipts` receipts, two a household (its open months two at a time),
// from the households `first`, `first + step`, ... of the office, on `book`. Returns the ms
// of each receipt.
std::vector<double> CollectAtDesk(Db& db, const QList<qint64>& households, int first, int step, int receipts,
                                  const QString& book, const std::function<void()>& ready = {}) {
    Login(kDeskDept);
    const std::vector<ItemTaxSetting> items = LoadItemTaxSettings(db, kDeskOffice);
    std::vector<ledger::FreeNumber> numbers = ledger::FreeNumbers(db, book);
    std::reverse(numbers.begin(), numbers.end());
    if (ready) ready();
    std::vector<double> ms;
    const QDate today(2024, 12, 20);
    for (int h = first; int(ms.size()) < receipts; h += step) {
        if (h >= households.size()) throw DbError(-1, QStringLiteral("too few households for the receipts"));
        const qint64 zh = households[h];
        QList<FrontDeskReceivable> open = HouseholdReceivables(db, {zh}, ReceivableOrder::ByMonth, false);
        for (int r = 0; r < 2 && int(ms.size()) < receipts; ++r) {
            QElapsedTimer clock;
            clock.start();
            if (r > 0) open = HouseholdReceivables(db, {zh}, ReceivableOrder::ByMonth, false);
            // The two earliest open months.
            QStringList months;
            for (const FrontDeskReceivable& row : open)
                if (!months.contains(row.month) && months.size() < 2) months << row.month;
            CollectRequest req;
            req.kind = ReceiptKind::ManagedBook;
            req.book = book;
            if (numbers.empty()) throw DbError(-1, QStringLiteral("the book has no free number left"));
            req.number = numbers.back().number;
            numbers.pop_back();
            int row = 0;
            for (const FrontDeskReceivable& o : open) {
                if (months.contains(o.month)) req.ticked.push_back({o.ZJ_ID, o.itemName, o.itemCode, o.month, o.amount, o.subject, row});
                ++row;
            }
            if (req.ticked.empty()) throw DbError(-1, QStringLiteral("household %1 has nothing open").arg(zh));
            req.lines = BuildReceiptLines(req.ticked, items, 0, false);
            req.header.payer = QStringLiteral("业户%1").arg(zh);
            req.header.issuer = req.header.payee = kCashier;
            req.header.method = QStringLiteral("现金");
            req.header.issueDate = req.header.collectDate = today;
            req.header.officeCode = kDeskOffice;
            req.header.link = {PayerLink::Kind::Household, zh, {}};
            req.deptCode = kDeskDept;
            req.userName = kCashier;
            req.userCode = gUserCode;
            req.today = today;
            if (const QString refusal = CheckCollection(db, req); !refusal.isEmpty()) throw DbError(-1, refusal);
            const CollectResult done = Collect(db, req);
            if (!done.ok) throw DbError(-1, done.message);
            // The desk shows what is left open.
            open = HouseholdReceivables(db, {zh}, ReceivableOrder::ByMonth, false);
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    return ms;
}

// Settles `count` households of the settlement's office, each for the first time: month C
// 202411 and A 202411, so that the two months before are collected on a receipt, C closed
// and the month after deleted.
std::vector<double> SettleHouseholds(Db& db, int count) {
    Login(kSettleDept);
    const QList<qint64> households = EstateHouseholds(db, kSettleOffice);
    std::vector<ledger::FreeNumber> numbers = ledger::FreeNumbers(db, kSettleBook);
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        if (i >= households.size() || i >= int(numbers.size())) throw DbError(-1, QStringLiteral("too few households or numbers"));
        const qint64 zh = households[i];
        QElapsedTimer clock;
        clock.start();
        const std::vector<SettlementReceivable> rows = LoadSettlementReceivables(db, zh);
        const SettlementPlan plan = ClassifySettlement(rows, QStringLiteral("202411"), QStringLiteral("202411"));
        SettlementRun run;
        run.householdId = zh;
        run.settleDate = QDate(2024, 11, 20);
        run.adjustDate = QDate(2024, 11, 20);
        for (size_t k = 0; k < rows.size(); ++k) run.rows.push_back(SettlementRowOf(rows[k], plan.actions[k]));
        if (plan.arrears.empty()) throw DbError(-1, QStringLiteral("household %1 owes nothing").arg(zh));
        SettlementReceipt r;
        r.book = kSettleBook;
        r.number = numbers[i].number;
        r.receiptId = numbers[i].id;
        r.method = QStringLiteral("现金");
        r.issuer = r.payee = kCashier;
        r.payer = QStringLiteral("业户%1").arg(zh);
        r.collectDate = QDate(2024, 11, 20);
        r.lines = SettlementReceiptLines(plan, QStringLiteral("楼"), QStringLiteral("室"));
        r.total = plan.arrearsTotal;
        run.receipt = r;
        run.actor = ledger::Actor::At(gUserCode, kCashier, kSettleDept, QDateTime(QDate(2024, 11, 20), QTime(10, 0)));
        if (const ReceiptCheck c = CheckSettlementReceipt(db, r, kSettleDept); !c.message.isEmpty()) throw DbError(-1, c.message);
        if (const QString refusal = CheckSettlementRows(db, run); !refusal.isEmpty()) throw DbError(-1, refusal);
        const SettlementOutcome out = ExecuteSettlement(db, run);
        if (!out.ok) throw DbError(-1, out.message);
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

// CPU time of this process, and of the PostgreSQL session serving `db` (read from /proc, the
// server on this machine), in ms: figures that the machine's other work does not swell.
double ClientCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
double ServerCpuMs(Db& db) {
    if (!db.dialect().isPostgres()) return 0;
    const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}
struct CpuSpent {
    double client = 0, server = 0;
};

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A desk process: collects its share, from "go" on stdin on; prints "desk <ms>".
int DeskChild(const DeskArgs& a) {
    std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(a.database));
    const QList<qint64> households = EstateHouseholds(*db, kDeskOffice);
    QElapsedTimer clock;
    const std::vector<double> ms = CollectAtDesk(*db, households, a.child, a.desks, a.receipts, DeskBook(a.child), [&] {
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        clock.start();
    });
    std::printf("desk %.3f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}

// The desks at once: each child gets receipts / desks receipts; the rate counts from the
// moment they all start to the moment the last ends.
double DesksAtOnce(const DeskArgs& a, const QString& database) {
    std::vector<std::unique_ptr<QProcess>> children;
    const int each = std::max(1, a.receipts / a.desks);
    for (int d = 0; d < a.desks; ++d) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QString::number(d), QStringLiteral("--desks"), QString::number(a.desks),
                  QStringLiteral("--receipts"), QString::number(each), QStringLiteral("--database"), database});
        children.push_back(std::move(p));
    }
    for (auto& p : children) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(600000)) throw DbError(-1, QStringLiteral("a desk did not start"));
        if (!p->readLine().startsWith("ready")) throw DbError(-1, QStringLiteral("a desk failed to start"));
    }
    QElapsedTimer clock;
    clock.start();
    // QProcess writes when asked to wait: each desk gets its word at once.
    for (auto& p : children) {
        p->write("go\n");
        p->closeWriteChannel();
        p->waitForBytesWritten(-1);
    }
    for (auto& p : children) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0) throw DbError(-1, QStringLiteral("a desk failed"));
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    return each * a.desks / (ms / 1000.0);
}

void RunOn(const DeskArgs& a, const QString& backend) {
    EnsureCompany(a, backend);
    auto wanted = [&](const char* step) { return a.only.isEmpty() || a.only.split(u',').contains(QLatin1String(step)); };
    const char* name = backend == QLatin1String("pg") ? "pg" : "sqlite";
    if (wanted("desk")) {
        std::vector<double> best;
        CpuSpent cpu;
        for (int run = 0; run < a.runs; ++run) {
            auto scratch = MakeScratch(a, backend);
            std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(scratch->database));
            const QList<qint64> households = EstateHouseholds(*db, kDeskOffice);
            const double client = ClientCpuMs(), server = ServerCpuMs(*db);
            const std::vector<double> ms = CollectAtDesk(*db, households, 0, 1, a.receipts, DeskBook(0));
            const CpuSpent spent{ClientCpuMs() - client, ServerCpuMs(*db) - server};
            if (best.empty() || Sum(ms) < Sum(best)) best = ms;
            if (run == 0 || spent.client + spent.server < cpu.client + cpu.server) cpu = spent;
        }
        std::printf("desk %s: %d receipts, %.3f ms a receipt, %.0f receipts/s (first %.2f ms, median %.3f ms; CPU %.3f ms client + "
                    "%.3f ms server a receipt)\n",
                    name, int(best.size()), Sum(best) / best.size(), best.size() / (Sum(best) / 1000.0), best.front(), Median(best),
                    cpu.client / best.size(), cpu.server / best.size());
        std::fflush(stdout);
    }
    if (wanted("settle")) {
        std::vector<double> best;
        CpuSpent cpu;
        for (int run = 0; run < a.runs; ++run) {
            auto scratch = MakeScratch(a, backend);
            std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(scratch->database));
            const double client = ClientCpuMs(), server = ServerCpuMs(*db);
            const std::vector<double> ms = SettleHouseholds(*db, a.settlements);
            const CpuSpent spent{ClientCpuMs() - client, ServerCpuMs(*db) - server};
            if (best.empty() || Sum(ms) < Sum(best)) best = ms;
            if (run == 0 || spent.client + spent.server < cpu.client + cpu.server) cpu = spent;
        }
        std::printf("settle %s: %d households, %.3f ms a settlement (first %.2f ms, median %.3f ms; CPU %.3f ms client + %.3f ms "
                    "server a settlement)\n",
                    name, int(best.size()), Sum(best) / best.size(), best.front(), Median(best), cpu.client / best.size(),
                    cpu.server / best.size());
        std::fflush(stdout);
    }
    if (wanted("desks") && backend == QLatin1String("pg")) {
        double best = 0;
        for (int run = 0; run < a.runs; ++run) {
            auto scratch = MakeScratch(a, backend);
            best = std::max(best, DesksAtOnce(a, scratch->database));
        }
        std::printf("desks %s: %d desks, %d receipts, %.0f receipts/s\n", name, a.desks, std::max(1, a.receipts / a.desks) * a.desks,
                    best);
        std::fflush(stdout);
    }
}

DeskArgs ParseArgs(const QStringList& args) {
    DeskArgs a;
    for (int i = 1; i + 1 < args.size(); ++i) {
        const QString& k = args[i];
        const QString v = args[i + 1];
        if (k == QLatin1String("--households")) a.households = v.toInt();
        else if (k == QLatin1String("--receipts")) a.receipts = v.toInt();
        else if (k == QLatin1String("--settlements")) a.settlements = v.toInt();
        else if (k == QLatin1String("--desks")) a.desks = v.toInt();
        else if (k == QLatin1String("--runs")) a.runs = v.toInt();
        else if (k == QLatin1String("--folder")) a.folder = v;
        else if (k == QLatin1String("--pg-database")) a.pgDatabase = v;
        else if (k == QLatin1String("--databases")) a.databases = v.split(u',');
        else if (k == QLatin1String("--only")) a.only = v;
        else if (k == QLatin1String("--child")) a.child = v.toInt();
        else if (k == QLatin1String("--database")) a.database = v;
        else continue;
        ++i;
    }
    return a;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DeskArgs a = ParseArgs(app.arguments());
    try {
        if (a.child >= 0) return DeskChild(a);
        if (a.folder.isEmpty()) a.folder = QDir::tempPath() + QStringLiteral("/tv_desk_%1").arg(a.households);
        QDir().mkpath(a.folder);
        for (const QString& backend : a.databases) {
            if (backend == QLatin1String("pg") && qEnvironmentVariable("TENVARA_TEST_PG").isEmpty()) continue;
            RunOn(a, backend);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
