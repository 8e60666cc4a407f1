// A program that runs one query of the query screen on an SQLite file and waits for its end:
// the test of the query's own process kills it while the query runs.
//   query_probe <file> <statement>
#include "common/user_queries.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    ConnectionSpec spec;
    spec.backend = ConnectionSpec::Backend::Sqlite;
    spec.database = QString::fromLocal8Bit(argv[1]);
    std::puts("running");
    std::fflush(stdout);
    try {
        RunQueryOn(spec, QString::fromUtf8(argv[2]), QueryLimits{600, 10});
    } catch (const DbError& e) {
        std::puts(e.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
