// The comprehensive monthly report at company size (by default 20,000 households, 2.88
// million receivables) beside one aggregate query over its month window, on SQLite and,
// when TENVARA_TEST_PG names a server ("host:port:user"), on PostgreSQL in a scratch
// database. Ends with "ratio <sqlite|pg> <worst report / aggregate>" per database.
//
//   bench_reports_monthly [--households N] [--folder DIR]
//
// With --folder the SQLite company stays in DIR/bench.db, and a later run uses it again.
#include "common/db.h"
#include "common/schema.h"
#include "estate_generator.h"
#include "report_bench_monthly.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int households = 20000;
    QString kept;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--households")) households = args[++i].toInt();
        else if (args[i] == QLatin1String("--folder")) kept = args[++i];
    }
    if (households < 200) {
        std::fprintf(stderr, "usage: %s [--households N], N at least 200\n", argv[0]);
        return 2;
    }
    QTemporaryDir temporary;
    const QString folder = kept.isEmpty() ? temporary.path() : kept;
    QDir().mkpath(folder);
    int failed = 0;
    const int code = RunOnBenchDatabases(folder, [&](Db& db) {
        GeneratedCompany company;
        if (db.tableExists(QStringLiteral("WYZJ"))) {
            // A company kept by an earlier run: its offices, items and natures as generated.
            company.reportOffice = QStringLiteral("B1");
            for (const auto& [sql, list] : {std::pair{QStringLiteral("SELECT GYD_DH FROM 设置管理处 ORDER BY 1"), &company.estate.officeCodes},
                                            std::pair{QStringLiteral("SELECT DH FROM SETUPSFXM ORDER BY 1"), &company.estate.itemCodes},
                                            std::pair{QStringLiteral("SELECT DISTINCT 房屋性质 FROM 室表 ORDER BY 1"), &company.estate.natureCodes}}) {
                QSqlQuery q = db.exec(sql);
                while (q.next()) *list << q.value(0).toString();
            }
            std::printf("  company kept in %s\n", qPrintable(folder));
        } else {
            EnsureSchema(db);
            QElapsedTimer clock;
            clock.start();
            company = GenerateCompany(db, households);
            std::printf("  company of %d households written in %.1f s\n", households, clock.elapsed() / 1000.0);
        }
        double worst = 0;
        failed += BenchMonthlyReport(db, company, &worst);
        return QString::number(worst, 'f', 2);
    });
    return code ? code : failed ? 1 : 0;
}
