// The record of a bringing to form written as a start writes it (ConformWriteRecord, streamed in
// constant memory), timed, beside the bare read of the same rows, with the client's peak memory:
//
//   bench_conform_record --database FILE|pg:NAME --make ROWS   makes a run of ROWS logged values
//                                                              (and its counts) in the database, and ends
//   bench_conform_record --database FILE|pg:NAME [--folder DIR]   writes its record
//
// prints "record <sqlite|pg>: <rows> rows (<sheets> sheets, <MB> MB) in <s> s (the rows <s> s,
// then compressed), the bare read <s> s, peak <MB> MB". A PostgreSQL database is named on the server of TENVARA_TEST_PG
// ("host:port:user"); the database (file or PostgreSQL) is made with the schema when it has none.
#include "common/conform_record.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/xlsx.h"
#include "estate_generator.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

namespace {
const QString kRun = QStringLiteral("2025-06-01 08:30:00");

long RecordBenchPeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// ROWS values of WYZJ as a carried-over company's upgrade records them, one in fifty left, and
// the counts of four changes of notation, each over scattered keys.
void RecordBenchMake(Db& db, qint64 rows) {
    QElapsedTimer clock;
    clock.start();
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM tv_conform_log WHERE 整理时间 = ?"), {kRun});
    db.exec(QStringLiteral("DELETE FROM tv_conform_counts WHERE 整理时间 = ?"), {kRun});
    db.exec(QStringLiteral("DELETE FROM tv_conform_runs WHERE 整理时间 = ?"), {kRun});
    ConformRecordRun(db, kRun);
    const QString series = db.dialect().isPostgres()
                               ? QStringLiteral("SELECT i FROM generate_series(1, ?) i")
                               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i FROM n");
    db.exec(QStringLiteral("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 规则, 原值, 新值, 结果) SELECT ?, 'WYZJ', CAST(s.i AS TEXT), "
                           "CASE s.i % 4 WHEN 0 THEN 'ZJ_SKRQ' WHEN 1 THEN 'ZJ_LX' WHEN 2 THEN 'ZJ_JE' ELSE '发票号码' END, "
                           "CASE s.i % 4 WHEN 0 THEN '日期' WHEN 1 THEN '登记的代码' WHEN 2 THEN '金额' ELSE '票号' END, "
                           "CASE s.i % 4 WHEN 0 THEN '2024年3月' || CAST(1 + s.i % 28 AS TEXT) || '日' WHEN 1 THEN '０' || CAST(s.i % 10 AS TEXT) "
                           "WHEN 2 THEN CAST(s.i % 1000 AS TEXT) || '.005' ELSE '0000' || CAST(s.i AS TEXT) || ' ' END, "
                           "CASE WHEN s.i % 50 = 0 THEN NULL WHEN s.i % 4 = 0 THEN '2024-03-' || CASE WHEN s.i % 28 < 9 THEN '0' ELSE '' END || CAST(1 + s.i % 28 AS TEXT) "
                           "WHEN s.i % 4 = 1 THEN '0' || CAST(s.i % 10 AS TEXT) WHEN s.i % 4 = 2 THEN CAST(s.i % 1000 AS TEXT) || '.01' "
                           "ELSE '0000' || CAST(s.i AS TEXT) END, "
                           "CASE WHEN s.i % 50 = 0 THEN '未整理：不是能识别的日期' ELSE '已整理' END FROM (") +
                series + QStringLiteral(") s"),
            {kRun, rows});
    for (const char* column : {"ZJ_SKRQ", "ZJ_TKRQ", "GYD", "ZJ_HM"}) {
        QStringList ranges;
        for (qint64 k = 0; k < rows / 4; k += 7) ranges << QStringLiteral("%1-%2").arg(k * 3 + 1).arg(k * 3 + 2);
        db.exec(QStringLiteral("INSERT INTO tv_conform_counts (整理时间, 数据表, 列, 规则, 个数, 主键) VALUES (?, 'WYZJ', ?, '去掉空格', ?, ?)"),
                {kRun, QString::fromUtf8(column), qint64(ranges.size()) * 2, ranges.join(u',')});
    }
    t.commit();
    std::printf("made a run of %lld logged values in %.1f s\n", static_cast<long long>(rows), clock.elapsed() / 1000.0);
}

int RecordBenchWrite(Db& db, const QString& label, const QString& folder) {
    const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_log WHERE 整理时间 = ?"), {kRun}).toLongLong();
    if (rows == 0) {
        std::fprintf(stderr, "no run to write: --make ROWS first\n");
        return 2;
    }
    db.exec(QStringLiteral("UPDATE tv_conform_runs SET 记录文件 = NULL, 完成时间 = NULL WHERE 整理时间 = ?"), {kRun});
    QElapsedTimer clock;
    clock.start();
    qint64 read = 0;
    {
        StreamedQuery q = db.execStreamed(QStringLiteral("SELECT 整理时间, 数据表, 主键, 列, 规则, 原值, 新值, 结果 FROM tv_conform_log WHERE 整理时间 = ? "
                                                         "ORDER BY ID"),
                                          {kRun});
        while (q.next())
            for (int c = 0; c < 8; ++c) read += q.value(c).toString().size();
    }
    const double bare = clock.elapsed() / 1000.0;
    const long before = RecordBenchPeakMb();
    clock.restart();
    ConformRecordOptions options;
    options.folder = folder;
    double rowsDone = 0;  // the rows written, before the workbook is compressed
    options.progress = [&](qint64 done, qint64 total) {
        if (done == total && rowsDone == 0) rowsDone = clock.elapsed() / 1000.0;
    };
    const QString path = ConformWriteRecord(db, kRun, options);
    const double written = clock.elapsed() / 1000.0;
    const QStringList sheets = ReadSheetNames(path);
    std::printf("record %s: %lld rows (%lld sheets, %.1f MB) in %.1f s (the rows %.1f s, then compressed), the bare read %.1f s "
                "(%lld characters), peak %ld MB (%ld MB before the write)\n",
                qPrintable(label), static_cast<long long>(rows), static_cast<long long>(sheets.size()), QFileInfo(path).size() / 1048576.0,
                written, rowsDone, bare, static_cast<long long>(read), RecordBenchPeakMb(), before);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString database, folder = QDir::tempPath();
    qint64 make = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--database")) database = args[++i];
        else if (args[i] == QLatin1String("--make")) make = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--folder")) folder = args[++i];
    }
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: %s --database FILE|pg:NAME [--make ROWS | --folder DIR]\n", argv[0]);
        return 2;
    }
    ConnectionSpec spec;
    if (database.startsWith(QLatin1String("pg:"))) {
        if (!BenchPgSpec(database.mid(3), &spec)) {
            std::fprintf(stderr, "TENVARA_TEST_PG names no server\n");
            return 2;
        }
    } else {
        spec.database = database;
    }
    try {
        std::unique_ptr<Db> db = Db::Open(spec);
        EnsureSchema(*db);
        if (make > 0) {
            RecordBenchMake(*db, make);
            return 0;
        }
        return RecordBenchWrite(*db, db->dialect().isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"), folder);
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const XlsxError& e) {
        std::fprintf(stderr, "workbook error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
