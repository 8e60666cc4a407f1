#pragma once
#include "estate_generator.h"
#include <QDate>
#include <QString>
#include <functional>

// A company at full size for benchmarks, on top of the estate generator: two offices (of
// their own departments D01, D02) of households/2 each, 24 months of receivables for every
// household and charge item, and ten receipts a household with a line per item, each
// receipt collecting two months; the last four months stay open. Written set-based, the
// ledger's indexes dropped for the load and made again, in one stated order, as a company's
// database fills a month at a time: the receivables by charge month, then household and item;
// the receipts by the month they are issued in, then household, and their lines by receipt
// and item. Two runs then compare the code, not the rows' layout on disk.
//
// 20,000 households give 2.88 million receivables, 200,000 receipts and 1.2 million lines.
struct GeneratedCompany {
    GeneratedEstate estate;
    QString reportOffice;        // the office the screens are measured on ("B1")
    QDate reportFrom, reportTo;  // issue dates holding six of each household's receipts
    QString receiptType;         // the one receipt type ("T1")
};

constexpr int kCompanyMonths = 24;         // 202301 .. 202412
constexpr int kCompanyReceipts = 10;       // a household's receipts, two months each
GeneratedCompany GenerateCompany(Db& db, int households);

// What the energy runs need, written set-based into a company (GenerateCompany calls it; a
// company kept from before gets it once, when it has no sharing record yet): a household
// meter for every current household of both offices with its link in force and a reading
// of kCompanyEnergyMonth's month before, and an estate sharing record of the report
// office's rooms for kCompanyEnergyMonth on item 03 (each room 0.35 a square metre, the
// record's bill the sum of its lines), not yet billed.
inline const QString kCompanyEnergyMonth = QStringLiteral("202412");
inline const QString kCompanyEnergyItem = QStringLiteral("03");
inline const QString kCompanyEnergyRecord = QStringLiteral("XQFTB1-202412-00000001");
void GenerateCompanyEnergy(Db& db, const QString& reportOffice);

// ---- Running a company benchmark, each step in a process of its own ----------------------

// The command line: [--households N] [--folder DIR] [--pg-database NAME] [--only STEP,..];
// a child gets
// --step NAME --database DB --folder DIR.
struct CompanyBenchArgs {
    int households = 20000;
    QString step, database, folder, pgDatabase;
    QStringList only;
    QStringList databases = {QStringLiteral("sqlite"), QStringLiteral("pg")};  // --databases sqlite,pg
};
CompanyBenchArgs ParseCompanyBenchArgs(const QStringList& args);

// A child's database: "pg:NAME" on the server of TENVARA_TEST_PG, otherwise an SQLite file.
ConnectionSpec CompanyBenchSpec(const QString& database);

// What a child printed on its line "step <screen ms> <bare ms> <peak rss kb> <note>"; its
// other lines are passed on indented.
struct CompanyStepResult {
    bool ok = false;
    double screenMs = 0, bareMs = 0;
    long peakKb = 0;
    QString note;
};
CompanyStepResult SpawnCompanyStep(const QString& step, const QString& database, const QString& folder);

// The per-database verdict ("ratio <sqlite|pg> <worst>") takes the steps whose bare took at
// least this long: a step of a few milliseconds swings several times over with the machine's
// load. Every step's own ratio line is printed all the same.
constexpr double kVerdictMinBareMs = 50;
inline void CountInVerdict(double& worst, double ratio, double bareMs) {
    if (bareMs >= kVerdictMinBareMs && ratio > worst) worst = ratio;
}

// The shortest of several runs, in ms: the machine's other work only ever adds time.
double BenchBestMs(int times, const std::function<void()>& run);
// Reads every value of every row, as a screen's reading would; returns the rows.
class QSqlQuery;
qint64 BenchReadAll(QSqlQuery q);
qint64 BenchReadAll(StreamedQuery q);
long BenchPeakRssKb();

// Calls `onDatabase(label, database, reuse)` for the SQLite company in `folder` ("sqlite", its
// file) and, when TENVARA_TEST_PG names a server, for a PostgreSQL one ("pg", "pg:NAME"): the
// database named by --pg-database (kept, and reused when it is there) or a scratch database
// `scratchPrefix`_<pid> dropped afterwards. `reuse` says that the company is there already.
void RunCompanyBench(const CompanyBenchArgs& args, const QString& folder, const QString& scratchPrefix,
                     const std::function<void(const QString& label, const QString& database, bool reuse)>& onDatabase);
