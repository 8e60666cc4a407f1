// The administrator's record of each bringing to form of the stored values, and the values it
// left as they stood.
#include "common/conform_record.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/schema.h"
#include "common/schema_conform.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/xlsx.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {
// The menu entry of the system's settings (GroupPrivilege.FormName).
const QString kSystemSettingsEntry = QStringLiteral("系统设置WY");
// The most values named in the notice, used twice: as the row limit of each table and column's
// query, and as the limit of the merged list. Values past it are only counted.
constexpr int kNamed = 1000;
// A cell takes 32,767 characters; a value longer than this is cut in the workbook (the table
// keeps it whole).
constexpr int kCellText = 4000;
// The keys of a change counted by rule, a cell's worth at a time.
constexpr int kKeysPerCell = 30000;
// Rows between two progress messages. The last row is reported as well, whatever its number.
constexpr qint64 kProgressRows = 16384;

// The failed writes of this program, by run: what a start tells the administrator.
QMutex gProblemsMutex;
// Keyed by the run's time and kept only in memory. An unfinished run with no entry here was
// therefore not failed by this process, which is how ConformStartNotice tells an error from a
// program that ended in mid-write. The mutex is needed because WriteRuns may work on a thread of
// its own.
QHash<QString, QString> gProblems;

// Empty words take the entry out, so a write that succeeds clears the failure of an earlier try.
void RememberProblem(const QString& time, const QString& words) {
    QMutexLocker hold(&gProblemsMutex);
    if (words.isEmpty()) gProblems.remove(time);
    else gProblems.insert(time, words);
}
std::optional<QString> ProblemOf(const QString& time) {
    QMutexLocker hold(&gProblemsMutex);
    const auto it = gProblems.constFind(time);
    if (it == gProblems.constEnd()) return std::nullopt;
    return *it;
}

// A value of 5000 characters becomes its first 4000 and a note giving the full length, still far
// below what a cell takes.
QString CellText(const QString& s) {
    if (s.size() <= kCellText) return s;
    return s.left(kCellText) + QStringLiteral("……（全文共 %1 个字符，见数据库中的记录）").arg(s.size());
}

// Shows four decimals but drops trailing zeros down to two: 12.5000 becomes 12.50, 12.3450 becomes
// 12.345. A null gives an empty text, not a zero amount.
QString AmountText(const QVariant& v) {
    if (v.isNull()) return {};
    QString s = Money::FromVariant(v).toString(4);
    while (s.endsWith(u'0') && s.indexOf(u'.') >= 0 && s.size() - s.indexOf(u'.') > 3) s.chop(1);
    return s;
}

// The keys of one change counted by rule as cells of at most kKeysPerCell characters, each cut
// after a comma where it can be.
QStringList KeyPieces(const QString& keys) {
    // No keys at all still give one empty piece, so such a change keeps its row and its count in
    // the workbook. ContentOf counts rows with this same function, and the sheet's reader splits
    // with it; the two must agree or the write fails on its row count.
    QStringList out;
    qsizetype at = 0;
    while (at < keys.size()) {
        qsizetype end = std::min(keys.size(), at + kKeysPerCell);
        if (end < keys.size()) {
            // The comma stays at the end of the piece, so the pieces joined give the keys back
            // exactly. A stretch with no comma is cut at the limit, and each round moves forward
            // by at least one character.
            const qsizetype comma = keys.lastIndexOf(u',', end - 1);
            if (comma >= at) end = comma + 1;
        }
        out << keys.mid(at, end - at);
        at = end;
    }
    if (out.isEmpty()) out << QString();
    return out;
}

bool HasColumn(Db& db, const QString& table, const QString& column) {
    return db.tableColumns(table).contains(column, Qt::CaseInsensitive);
}

// What a run recorded.
struct Content {
    qint64 rows = 0;      // tv_conform_log
    qint64 counted = 0;   // tv_conform_counts, rows of the sheet (one per cell of keys)
    qint64 unrated = 0;   // tv_income_unrated
    // The rows of tv_income_unrated its upgrade named (the fill's time is the upgrade's, after the
    // run's and before the next run's).
    QString unratedWhere;
    // One parameter for each "?" of unratedWhere, in the same order. The count and the sheet's
    // query both use the pair, so they select the same rows.
    QVariantList unratedParams;
    bool empty() const { return rows + counted + unrated == 0; }
};

// Counts what the run will put in the workbook. These counts set the number of sheets and rows
// before any row is read, and the readers later hold the tables to them.
Content ContentOf(Db& db, const QString& time) {
    Content c;
    // The next run's time closes this run's window. With runs at T1 and T2, T1 takes the rows with
    // T1 <= 升级时间 < T2, and T2, being the newest, has no upper end.
    const QVariant next = db.scalar(QStringLiteral("SELECT MIN(整理时间) FROM tv_conform_runs WHERE 整理时间 > ?"), {time});
    c.unratedWhere = QStringLiteral("升级时间 >= ?");
    c.unratedParams = {time};
    if (!next.isNull()) {
        c.unratedWhere += QStringLiteral(" AND 升级时间 < ?");
        c.unratedParams << next;
    }
    c.rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_log WHERE 整理时间 = ?"), {time}).toLongLong();
    if (db.tableExists(QStringLiteral("tv_conform_counts"))) {
        // The keys have to be split here, not just the records counted, because one record can
        // fill several rows: 65,000 characters of keys take at least three.
        StreamedQuery q = db.execStreamed(QStringLiteral("SELECT 主键 FROM tv_conform_counts WHERE 整理时间 = ?"), {time});
        while (q.next()) c.counted += KeyPieces(q.value(0).toString()).size();
    }
    if (db.tableExists(QStringLiteral("tv_income_unrated")))
        c.unrated = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_income_unrated WHERE ") + c.unratedWhere, c.unratedParams).toLongLong();
    return c;
}

// Rows of one kind, on as many sheets as they need ("逐条记录", "逐条记录2", …), each with the
// heading on its first row. `next` fills the next row; false when the rows have ended.
struct Series {
    QString name;
    QStringList heading;
    QList<double> widths;
    qint64 rows = 0;
    // Shared by the series' sheets, which read on where the last one ended.
    std::shared_ptr<std::function<bool(XlsxRow&)>> next;
};

// A forward read of one query, opened at its first row and let go after its last, which must
// come at the count the sheets were made for: a table that changed meanwhile fails the write
// rather than leaving the record short.
class SeriesRead {
public:
    // Only keeps the query's text and parameters; the query itself opens when the first row is
    // asked for. A series that waits for its sheets thus holds no open query, and one of no rows
    // never opens any.
    SeriesRead(Db& db, QString sql, QVariantList params, qint64 rows, std::function<void(const StreamedQuery&, XlsxRow&)> put)
        : db_(db), sql_(std::move(sql)), params_(std::move(params)), rows_(rows), put_(std::move(put)) {}
    bool operator()(XlsxRow& cells) {
        if (read_ >= rows_) return false;
        if (!q_) q_ = std::make_shared<StreamedQuery>(db_.execStreamed(sql_, params_));
        if (!q_->next()) throw XlsxError(QStringLiteral("记录在写的时候少了几行，没有写完"));
        put_(*q_, cells);
        if (++read_ == rows_) {
            // Asks for one row more than was counted, to notice a table that grew since the count.
            if (q_->next()) throw XlsxError(QStringLiteral("记录在写的时候多了几行，没有写完"));
            q_.reset();
        }
        return true;
    }

private:
    // Held by reference, so the connection must outlive the writing of the workbook, not just the
    // making of the sheets.
    Db& db_;
    QString sql_;
    QVariantList params_;
    // The number of rows given so far runs on across the sheets of a series. That works because
    // they all call one function object through Series::next; a copy of this reader would count by
    // itself.
    qint64 rows_, read_ = 0;
    std::function<void(const StreamedQuery&, XlsxRow&)> put_;
    // Shared because std::function needs a callable that can be copied.
    std::shared_ptr<StreamedQuery> q_;
};

// An empty text leaves the cell unset.
void PutText(XlsxRow& cells, int col, const QString& text) {
    if (!text.isEmpty()) cells.setText(col, CellText(text));
}

XlsxFormat HeadingFormat() {
    XlsxFormat f;
    f.bold = true;
    return f;
}

void Heading(XlsxSheet& sheet, int row, const QStringList& words) {
    for (int c = 0; c < words.size(); ++c) {
        sheet.setText(row, c, words[c]);
        sheet.setFormat(row, c, HeadingFormat());
    }
}

// The summary: per table, column and rule, how many values, changed and left.
XlsxSheet SummarySheet(Db& db, const QString& time, const Content& content) {
    XlsxSheet sheet(QStringLiteral("汇总"));
    // A log without the column 规则 gets a typed NULL in its place, so the grouping and the UNION
    // below keep the same shape.
    const QString rule = HasColumn(db, QStringLiteral("tv_conform_log"), QStringLiteral("规则")) ? QStringLiteral("规则")
                                                                                                  : QStringLiteral("CAST(NULL AS TEXT)");
    // Every row whose 结果 is not exactly kConformDone counts as kept, a NULL one too, so done and
    // kept always add up to n.
    QString sql = QStringLiteral("SELECT 数据表, 列, %1 AS 规则, COUNT(*) AS n, SUM(CASE WHEN 结果 = ? THEN 1 ELSE 0 END) AS done, "
                                 "SUM(CASE WHEN 结果 = ? THEN 0 ELSE 1 END) AS kept FROM tv_conform_log WHERE 整理时间 = ? "
                                 "GROUP BY 数据表, 列, %1")
                      .arg(rule);
    // The order follows the "?" in the text: twice the result for the two sums, then the time; the
    // UNION's own time is added after them.
    QVariantList params{kConformDone, kConformDone, time};
    if (db.tableExists(QStringLiteral("tv_conform_counts"))) {
        // Changes counted by rule were all carried out, so their number goes into both the total
        // and the done column, with 0 kept.
        sql += QStringLiteral(" UNION ALL SELECT 数据表, 列, 规则, SUM(个数), SUM(个数), 0 FROM tv_conform_counts WHERE 整理时间 = ? "
                              "GROUP BY 数据表, 列, 规则");
        params << time;
    }
    // The outer sum joins both sources into one line for each table, column and rule: three log
    // rows, two of them done, and a count of 10 under the same rule give 13, 12 and 1. NULLS FIRST
    // is spelled out because SQLite and PostgreSQL place nulls differently by default.
    sql = QStringLiteral("SELECT 数据表, 列, 规则, SUM(n), SUM(done), SUM(kept) FROM (%1) s GROUP BY 数据表, 列, 规则 "
                         "ORDER BY 数据表 NULLS FIRST, 列 NULLS FIRST, 规则 NULLS FIRST")
              .arg(sql);
    sheet.setText(0, 0, QStringLiteral("整理时间"));
    sheet.setText(0, 1, time);
    Heading(sheet, 2, {QStringLiteral("数据表"), QStringLiteral("列"), QStringLiteral("规则"), QStringLiteral("个数"),
                       QStringLiteral("已整理"), QStringLiteral("未整理")});
    int row = 3;
    qint64 total = 0, done = 0, kept = 0;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        for (int c = 0; c < 3; ++c)
            if (!q.value(c).toString().isEmpty()) sheet.setText(row, c, CellText(q.value(c).toString()));
        const qint64 n = q.value(3).toLongLong(), d = q.value(4).toLongLong(), k = q.value(5).toLongLong();
        sheet.setText(row, 3, QString::number(n));
        sheet.setText(row, 4, QString::number(d));
        sheet.setText(row, 5, QString::number(k));
        total += n;
        done += d;
        kept += k;
        ++row;
    }
    q.finish();
    // The message takes the first data row, so the totals still follow on a row of their own.
    if (row == 3) sheet.setText(row++, 0, QStringLiteral("没有改动或保留的值"));
    Heading(sheet, row, {QStringLiteral("合计"), QString(), QString(), QString::number(total), QString::number(done), QString::number(kept)});
    row += 2;
    // These receipts are named below the totals and are not part of them.
    if (content.unrated > 0) {
        sheet.setText(row, 0, QStringLiteral("没有找到净收入税率的收款"));
        sheet.setText(row, 3, QString::number(content.unrated));
        sheet.setText(row, 6, QStringLiteral("收入按不扣税额填写，见工作表“未找到税率”"));
    }
    for (const auto& [col, width] : std::initializer_list<std::pair<int, double>>{{0, 22}, {1, 18}, {2, 28}, {3, 10}, {4, 10}, {5, 10}})
        sheet.setColumnWidth(col, width);
    return sheet;
}

// Describes the rows without reading them; the reads begin when the workbook is written. The log's
// series is there even with no rows, which gives a sheet with just its heading, while the other
// two appear only when they have rows.
QList<Series> RowSeries(Db& db, const QString& time, const Content& content) {
    QList<Series> out;
    const QString rule = HasColumn(db, QStringLiteral("tv_conform_log"), QStringLiteral("规则")) ? QStringLiteral("规则")
                                                                                                  : QStringLiteral("CAST(NULL AS TEXT)");
    Series rows;
    rows.name = QStringLiteral("逐条记录");
    rows.heading = {QStringLiteral("整理时间"), QStringLiteral("数据表"), QStringLiteral("主键"), QStringLiteral("列"),
                    QStringLiteral("规则"),     QStringLiteral("原值"),   QStringLiteral("新值"), QStringLiteral("结果")};
    rows.widths = {20, 16, 10, 16, 24, 24, 24, 40};
    rows.rows = content.rows;
    rows.next = std::make_shared<std::function<bool(XlsxRow&)>>(SeriesRead(db,
                           QStringLiteral("SELECT 整理时间, 数据表, 主键, 列, %1, 原值, 新值, 结果 FROM tv_conform_log WHERE 整理时间 = ? ORDER BY ID")
                               .arg(rule),
                           {time}, content.rows, [](const StreamedQuery& q, XlsxRow& cells) {
                               // The eight columns of the SELECT stand in the order of the heading
                               // above; a change to one needs the same change to the other.
                               for (int c = 0; c < 8; ++c) PutText(cells, c, q.value(c).toString());
                           }));
    out << rows;
    if (content.counted > 0) {
        Series counts;
        counts.name = QStringLiteral("按规则计数");
        counts.heading = {QStringLiteral("数据表"), QStringLiteral("列"), QStringLiteral("规则"), QStringLiteral("个数"), QStringLiteral("主键")};
        counts.widths = {16, 16, 28, 10, 80};
        counts.rows = content.counted;
        // A change's keys past one cell go on in the rows below it, the change named again.
        auto pieces = std::make_shared<QStringList>();
        // The table, column, rule and count of the change whose keys are being written. It is
        // shared, like the rest of this reader's state, so that copies of the function go on from
        // the same place.
        auto change = std::make_shared<QStringList>();
        auto read = std::make_shared<std::optional<StreamedQuery>>();
        auto made = std::make_shared<qint64>(0);
        counts.next = std::make_shared<std::function<bool(XlsxRow&)>>([&db, time, pieces, change, read, made, rows = content.counted](XlsxRow& cells) {
            if (*made >= rows) return false;
            // A new record is read only when the pieces of the last one are used up. A change with
            // three pieces thus gives three rows, each with its table, column and rule, and only
            // the first with the count, so the column adds up correctly.
            if (pieces->isEmpty()) {
                if (!*read)
                    read->emplace(db.execStreamed(QStringLiteral("SELECT 数据表, 列, 规则, 个数, 主键 FROM tv_conform_counts WHERE 整理时间 = ? "
                                                                 "ORDER BY 数据表 NULLS FIRST, 列 NULLS FIRST, 规则 NULLS FIRST"),
                                                  {time}));
                if (!(*read)->next()) throw XlsxError(QStringLiteral("记录在写的时候少了几行，没有写完"));
                *change = {(*read)->value(0).toString(), (*read)->value(1).toString(), (*read)->value(2).toString(),
                           (*read)->value(3).toString()};
                *pieces = KeyPieces((*read)->value(4).toString());
            } else {
                (*change)[3].clear();  // the count once, on the change's first row
            }
            for (int c = 0; c < 4; ++c) PutText(cells, c, change->at(c));
            // Set directly and not through PutText, which would cut the keys to kCellText;
            // KeyPieces has already made them fit a cell.
            cells.setText(4, pieces->takeFirst());
            // At the last counted row nothing may be left over: a remaining piece or a further
            // record means the table changed after ContentOf.
            if (++*made == rows) {
                if (!pieces->isEmpty() || (*read)->next()) throw XlsxError(QStringLiteral("记录在写的时候多了几行，没有写完"));
                read->reset();
            }
            return true;
        });
        out << counts;
    }
    if (content.unrated > 0) {
        Series unrated;
        unrated.name = QStringLiteral("未找到税率");
        unrated.heading = {QStringLiteral("ZJ_ID"), QStringLiteral("管理处"), QStringLiteral("ZJ_LX"), QStringLiteral("ZJ_SKRQ"),
                           QStringLiteral("ZJ_JE"), QStringLiteral("升级时间")};
        unrated.widths = {10, 10, 10, 20, 14, 30};
        unrated.rows = content.unrated;
        unrated.next = std::make_shared<std::function<bool(XlsxRow&)>>(SeriesRead(db,
                                  QStringLiteral("SELECT ZJ_ID, 管理处, ZJ_LX, ZJ_SKRQ, ZJ_JE, 升级时间 FROM tv_income_unrated WHERE %1 "
                                                 "ORDER BY ZJ_ID NULLS LAST, 升级时间 NULLS LAST")
                                      .arg(content.unratedWhere),
                                  content.unratedParams, content.unrated, [](const StreamedQuery& q, XlsxRow& cells) {
                                      // Column 4 is the amount ZJ_JE and is written without
                                      // needless decimals; the others go in as their text.
                                      for (int c = 0; c < 6; ++c)
                                          PutText(cells, c, c == 4 ? AmountText(q.value(c)) : q.value(c).toString());
                                  }));
        out << unrated;
    }
    return out;
}

// The series' sheets, each of at most `sheetRows` rows with its heading.
void AddSeriesSheets(QList<XlsxSheet>& sheets, Series& s, int sheetRows, qint64& written, qint64 total,
                     const std::function<void(qint64, qint64)>& progress) {
    // One row of each sheet goes to the heading. With sheetRows at 1000, 2500 rows make three
    // sheets of 999, 999 and 502 rows.
    const qint64 perSheet = std::max(1, sheetRows - 1);
    // At least one sheet even for no rows, so the heading is still shown.
    const qint64 count = std::max<qint64>(1, (s.rows + perSheet - 1) / perSheet);
    for (qint64 k = 0; k < count; ++k) {
        XlsxSheet sheet(k == 0 ? s.name : s.name + QString::number(k + 1));
        Heading(sheet, 0, s.heading);
        for (int c = 0; c < s.widths.size(); ++c) sheet.setColumnWidth(c, s.widths[c]);
        const qint64 here = std::min(perSheet, s.rows - k * perSheet);
        if (here > 0) {
            // The sheets of a series draw from the same reader, so they must be written in list
            // order and once each. `written` is held by reference and has to live until the
            // workbook is finished.
            sheet.setStreamedRows(1, int(here), int(s.heading.size()), [next = s.next, &written, total, progress](int, XlsxRow& cells) {
                if (!(*next)(cells)) throw XlsxError(QStringLiteral("记录在写的时候少了几行，没有写完"));
                ++written;
                if (progress) progress(written, total);
            });
        }
        sheets << sheet;
    }
}

// The file and its folder's entry on the disk before the run is marked written.
void SyncToDisk(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file >= 0) {
        ::fsync(file);
        ::close(file);
    }
    // Syncing a file does not by itself make its name in the folder durable, so the folder is
    // synced as well.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Sets 完成时间, which takes the run off the list of ConformRecordsToWrite. A NULL file marks a run
// that had nothing to record. A run with no row in tv_conform_runs gets one, already finished.
void MarkWritten(Db& db, const QString& time, const QVariant& file) {
    const QString now = NowText();
    db.exec(QStringLiteral("UPDATE tv_conform_runs SET 记录文件 = ?, 完成时间 = ? WHERE 整理时间 = ?"), {file, now, time});
    if (db.lastAffected() == 0)
        db.exec(QStringLiteral("INSERT INTO tv_conform_runs (整理时间, 记录文件, 完成时间) VALUES (?, ?, ?)"), {time, file, now});
}

QString WritingWords(qint64 written, qint64 total) {
    // A total of 0 stands for a count not known yet.
    if (total == 0) return QStringLiteral("正在写数据整理记录，请稍候……");
    if (written == total) return QStringLiteral("正在写数据整理记录（%1 行都已写入，正在压缩文件），请稍候……").arg(total);
    return QStringLiteral("正在写数据整理记录（已写 %1 行，共 %2 行），请稍候……").arg(written).arg(total);
}
// The words now and then, not at every row, and each once.
std::function<void(qint64, qint64)> SayingHowFar(const std::function<void(const QString&)>& waiting) {
    // With nobody to tell, an empty function is returned; the writers test for it before each
    // call.
    if (!waiting) return {};
    // The last words said, shared by the copies of the returned function, so that a repeated
    // report of the same count is not shown again.
    auto said = std::make_shared<QString>();
    return [waiting, said](qint64 written, qint64 total) {
        // For 40,000 rows the words come at 16,384, 32,768 and 40,000.
        if (written % kProgressRows != 0 && written != total) return;
        QString words = WritingWords(written, total);
        if (words == *said) return;
        *said = words;
        waiting(words);
    };
}

// The end of a write that a window's stop asked for.
struct RecordStopped {};

// Writes each run's record, keeping each failure in words; a stop ends the writing.
void WriteRuns(Db& db, const QStringList& runs, const std::function<void(qint64, qint64)>& progress) {
    // A failure is kept for its own run and the next run is still tried. The failed run stays
    // without 完成时间 and so remains outstanding. RecordStopped is not caught here, which is how a
    // stop gets out of the loop.
    for (const QString& time : runs) {
        try {
            ConformRecordOptions options;
            options.progress = progress;
            ConformWriteRecord(db, time, options);
            RememberProblem(time, {});
        } catch (const XlsxError& e) {
            RememberProblem(time, e.text());
        } catch (const DbError& e) {
            RememberProblem(time, e.text());
        }
    }
}

// ---- The values left -----------------------------------------------------------------------

// A name of the program's kind, written unquoted (letters, digits and underscores).
bool PlainName(const QString& name) {
    // Table and column names cannot be bound as parameters and are put into the SQL text, so only
    // names that need no quoting pass. Letters of any script count, Chinese ones included; a
    // space, a quote or a leading digit does not.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return plain.match(name).hasMatch();
}

struct KeyColumn {
    QString name;  // empty: the table has no key of one column
    bool integer = false;
};

// Finds the primary key from the database's own catalog. ConformLeftValues needs it to look up the
// row a log entry speaks of.
KeyColumn KeyOf(Db& db, const QString& table) {
    KeyColumn out;
    QList<std::pair<QString, QString>> columns;
    QSqlQuery q = db.dialect().isPostgres()
                      ? db.exec(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_index i JOIN pg_attribute a "
                                               "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) "
                                               "AND i.indisprimary"),
                                {table})
                      : db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {table});
    while (q.next()) columns.append({q.value(0).toString(), q.value(1).toString().toLower()});
    // No key, a key of several columns or a name that needs quoting all give an empty name, and
    // the caller then takes its other way of checking.
    if (columns.size() != 1 || !PlainName(columns[0].first)) return out;
    out.name = columns[0].first;
    // The type was put in lower case above, so INTEGER and bigint are both recognised.
    out.integer = columns[0].second.contains(QStringLiteral("int"));
    return out;
}

// One value left, with its log ID to put the lines of different tables back in the order of the
// log, and its run's time to name the record file.
struct LeftLine {
    qint64 id = 0;
    QString time, line;
};

QString LeftWords(const QString& table, const QString& key, const QString& column, const QString& value, QString why) {
    // Drops the result's prefix up to the first "：", leaving the reason. Without that mark indexOf
    // gives -1, so nothing is removed and the whole text stays.
    why.remove(0, why.indexOf(u'：') + 1);
    return QStringLiteral("数据表“%1”主键 %2 的“%3”为“%4”：%5").arg(table, key, column, value, why);
}
}  // namespace

// Enters the run as outstanding, with no 完成时间, and may be called again for the same time without
// adding a second row. The second statement does the same for times found only in the log: from
// the smallest it steps to the next larger one until it gets NULL, which ends the recursion and is
// left out.
void ConformRecordRun(Db& db, const QString& time) {
    db.exec(QStringLiteral("INSERT INTO tv_conform_runs (整理时间) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM tv_conform_runs WHERE 整理时间 = ?)"),
            {time, time});
    // The runs of an earlier version, whose record was a CSV file that a start ending under it may
    // have cut and that Excel misreads: their workbooks are written too. Their times are found by
    // steps through the log's index, not by a read of the whole log.
    db.exec(QStringLiteral("INSERT INTO tv_conform_runs (整理时间) WITH RECURSIVE t(v) AS (SELECT MIN(整理时间) FROM tv_conform_log UNION ALL "
                           "SELECT (SELECT MIN(l.整理时间) FROM tv_conform_log l WHERE l.整理时间 > t.v) FROM t WHERE t.v IS NOT NULL) "
                           "SELECT t.v FROM t WHERE t.v IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tv_conform_runs r WHERE r.整理时间 = t.v)"));
}

QString ConformRecordFileName(const QString& time) {
    QString stamp = time;
    // The dashes must go before the blank turns into one: "2024-03-15 08:30:00" becomes
    // "20240315-083000".
    stamp.remove(u'-').remove(u':').replace(u' ', u'-');
    return QStringLiteral("数据整理记录-%1.xlsx").arg(stamp);
}

// Counts the run's rows, lays out the sheets, writes them, and marks the run written as the last
// step. Whatever throws on the way leaves the run unmarked, so a later start tries it again.
QString ConformWriteRecord(Db& db, const QString& time, const ConformRecordOptions& options) {
    const Content content = ContentOf(db, time);
    // A run that recorded nothing gets no workbook: it is marked finished with no file, and the
    // empty path returned is not a failure.
    if (content.empty()) {
        MarkWritten(db, time, QVariant());
        return {};
    }
    const QString folder = options.folder.isEmpty() ? ProgramFolder() : options.folder;
    QDir().mkpath(folder);
    const QString name = ConformRecordFileName(time);
    const QString path = QDir(folder).filePath(name);
    // What an earlier write of this record left beside it when the program ended under it.
    for (const QString& left : QDir(folder).entryList({u'.' + name + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder).filePath(left));
    const qint64 total = content.rows + content.counted + content.unrated;
    QList<XlsxSheet> sheets{SummarySheet(db, time, content)};
    // Counted up by the sheets' row functions while WriteWorkbook runs, so it must stay in scope
    // until that returns.
    qint64 written = 0;
    for (Series& s : RowSeries(db, time, content)) AddSeriesSheets(sheets, s, options.sheetRows, written, total, options.progress);
    WriteWorkbook(path, sheets, [&] {
        if (options.progress) options.progress(written, total);
    });
    // Checked before the sync and the mark, so that a short workbook is not entered as finished.
    if (written != total) throw XlsxError(QStringLiteral("记录没有写完（写了 %1 行，共 %2 行）").arg(written).arg(total));
    SyncToDisk(path);
    MarkWritten(db, time, QDir::toNativeSeparators(path));
    return path;
}

// A run is outstanding while its 完成时间 is NULL, whether its write failed, was stopped or was never
// begun. The oldest comes first; a database without the table has none.
QStringList ConformRecordsToWrite(Db& db) {
    QStringList out;
    if (!db.tableExists(QStringLiteral("tv_conform_runs"))) return out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 整理时间 FROM tv_conform_runs WHERE 完成时间 IS NULL AND 整理时间 IS NOT NULL ORDER BY 整理时间"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Works on the caller's thread and connection. A database or workbook error does not reach the
// caller: WriteRuns keeps it for the start notice.
void ConformWriteRecordAfterUpgrade(Db& db, const QString& time, const std::function<void(const QString&)>& waiting) {
    WriteRuns(db, {time}, SayingHowFar(waiting));
}

// Writes the unfinished records, on a worker thread when the caller gives a `pause` to keep its
// window alive. After an upgrade the runs that already failed in this process are left out, so the
// same error is not met twice in one start.
void ConformWriteOutstandingRecords(Db& db, const std::function<void(const QString&)>& waiting, const std::function<bool(int)>& pause,
                                    bool afterUpgrade) {
    QStringList runs;
    for (const QString& time : ConformRecordsToWrite(db))
        if (!afterUpgrade || !ProblemOf(time)) runs << time;
    if (runs.isEmpty()) return;
    // An SQLite ":memory:" database belongs to its one connection; a second would open an empty
    // one. Such a database is therefore written from this thread.
    const bool ownFile = db.dialect().isPostgres() || db.spec().database != QLatin1String(":memory:");
    if (!pause || !ownFile) {
        WriteRuns(db, runs, SayingHowFar(waiting));
        return;
    }
    // Off the window's thread, on a connection of its own; the window passes on the words.
    struct Shared {
        // Guards `words` alone. The flags are atomic, and `failure` is read only after the thread
        // has ended.
        QMutex mutex;
        QString words;
        std::atomic<bool> stop{false}, stopped{false};
        std::exception_ptr failure;
    };
    // Qt keeps its connections by name for the whole process, so each worker takes a new number
    // and cannot replace a connection in use.
    static std::atomic<int> writers{0};
    const QString connectionName = QStringLiteral("tv_conform_record_%1").arg(++writers);
    auto shared = std::make_shared<Shared>();
    // Set before the thread starts, so the window has words to show while the connection is still
    // being opened.
    shared->words = WritingWords(0, 0);
    const ConnectionSpec spec = db.spec();
    std::unique_ptr<QThread> worker(QThread::create([spec, shared, connectionName, runs] {
        try {
            // Opened inside the thread because a Qt SQL connection may be used only by the thread
            // that created it. The worker gets copies of all it needs and does not touch `db`.
            std::unique_ptr<Db> own = Db::Open(spec, connectionName);
            WriteRuns(*own, runs, [shared](qint64 written, qint64 total) {
                // Tested at every report, before the check that thins out the words, so a stop
                // does not wait for the next 16,384 rows.
                if (shared->stop) throw RecordStopped();
                if (written % kProgressRows != 0 && written != total) return;
                QMutexLocker hold(&shared->mutex);
                shared->words = WritingWords(written, total);
            });
        } catch (const RecordStopped&) {
            shared->stopped = true;
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over to the waiting thread.
            shared->failure = std::current_exception();
        }
    }));
    worker->start();
    QString said;
    // Looks without blocking whether the worker has ended, and leaves the waiting to pause().
    while (!worker->wait(0)) {
        QString words;
        {
            QMutexLocker hold(&shared->mutex);
            words = shared->words;
        }
        if (waiting && words != said) waiting(words);
        said = words;
        // A false from pause() asks for the stop, but the loop goes on until the worker has really
        // ended.
        if (!pause(50)) shared->stop = true;
    }
    worker->wait();
    // WriteRuns keeps its own database and workbook errors, so what arrives here came from outside
    // them, such as a connection that would not open. All runs get the words; for a run already
    // written they do no harm, since the notice looks up only unfinished ones.
    if (shared->failure) {
        // No connection of its own: the next start writes the records.
        try {
            std::rethrow_exception(shared->failure);
        } catch (const DbError& e) {
            for (const QString& time : runs) RememberProblem(time, e.text());
        } catch (...) {
            for (const QString& time : runs) RememberProblem(time, QStringLiteral("没有能打开写记录的数据库连接"));
        }
    }
    // Thrown on the caller's thread once the worker is gone, and only if the stop really cut a
    // write short; a request that came after the last row has no effect. The runs not finished
    // stay outstanding.
    if (shared->stopped) throw SchemaWaitStopped();
}

// Takes the values the upgrades could not bring to form, keeps those that still stand in their
// tables, and words them for the administrator. An empty result means that none is left.
ConformLeft ConformLeftValues(Db& db) {
    ConformLeft out;
    if (!db.tableExists(QStringLiteral("tv_conform_log"))) return out;
    const bool pg = db.dialect().isPostgres();
    // The newest record of each value left, in a work table: one read of the log (through its
    // index of the values left where the upgrade made it), whatever its size.
    const QString work = db.dialect().tempTable(QStringLiteral("tv_conform_left"));
    // Clears away a work table that an earlier call on this connection may have left.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(work));
    // The highest ID for each table, column and key is its newest entry, so a value left by two
    // upgrades is listed once, with the later reason.
    db.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_left AS SELECT l.ID, l.整理时间, l.数据表, l.列, l.主键, l.原值, l.结果 FROM tv_conform_log l "
                           "WHERE l.ID IN (SELECT MAX(m.ID) FROM tv_conform_log m WHERE substr(m.结果, 1, 3) = '未整理' "
                           "GROUP BY m.数据表, m.列, m.主键)"));
    // Drops the work table on every way out, an exception included. The destructor swallows the
    // database error because one thrown during unwinding would end the program.
    struct Drop {
        Db& db;
        QString work;
        ~Drop() {
            try {
                db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(work));
            } catch (const DbError&) {
            }
        }
    } drop{db, work};
    // The loop below asks twice for each table and column, once to count and once to list.
    db.exec(QStringLiteral("CREATE INDEX ix_tv_conform_left ON tv_conform_left (数据表, 列)"));
    QList<std::pair<QString, QString>> pairs;
    {
        // Read out in full within its own block, so this query is closed before the loop runs
        // others.
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 数据表, 列 FROM tv_conform_left"));
        while (q.next()) pairs.append({q.value(0).toString(), q.value(1).toString()});
    }
    qint64 count = 0;
    QList<LeftLine> lines;
    const QString bytes = db.dialect().byBytes();
    for (const auto& [table, column] : pairs) {
        // The names come from the record; only a table and column that stand in the database, of
        // the program's kind of name, are read. Any other value left is named as recorded.
        QString stands = QStringLiteral("1 = 1");
        if (PlainName(table) && PlainName(column) && db.tableExists(table) && HasColumn(db, table, column)) {
            const KeyColumn key = KeyOf(db, table);
            // The stored value is compared as text with the one recorded. Once someone corrects
            // "2024年3月15日" to 2024-03-15 the two differ and the value leaves the list; no mark has
            // to be set in the log.
            const QString same = QStringLiteral("CAST(t.%1 AS TEXT) = l.原值 %2").arg(column, bytes);
            // With no single key the row cannot be looked up. If the recorded key differs from the
            // value, the entry therefore stays listed.
            if (key.name.isEmpty()) {
                // A register keyed by its code: the code still stands when a row holds it.
                stands = QStringLiteral("(l.主键 <> l.原值 OR EXISTS (SELECT 1 FROM %1 t WHERE %2))").arg(table, same);
            } else {
                // The log keeps keys as text, so for an integer key the recorded side is
                // converted. PostgreSQL would fail on text that is no number, hence the CASE,
                // whose 18 digits fit a BIGINT. SQLite would read "12a" as 12, so the number
                // turned back into text must equal the record, and "12a" or "007" finds no row.
                QString match;
                if (!key.integer) match = QStringLiteral("t.%1 = l.主键 %2").arg(key.name, bytes);
                else if (pg) match = QStringLiteral("t.%1 = CASE WHEN l.主键 ~ '^-?[0-9]{1,18}$' THEN CAST(l.主键 AS BIGINT) END").arg(key.name);
                else match = QStringLiteral("t.%1 = CAST(l.主键 AS INTEGER) AND CAST(CAST(l.主键 AS INTEGER) AS TEXT) = l.主键").arg(key.name);
                stands = QStringLiteral("EXISTS (SELECT 1 FROM %1 t WHERE %2 AND %3)").arg(table, match, same);
            }
        }
        // The count and the list share this condition, so the total and the named lines speak of
        // the same values.
        const QString where = QStringLiteral("FROM tv_conform_left l WHERE l.数据表 = ? AND l.列 = ? AND %1").arg(stands);
        count += db.scalar(QStringLiteral("SELECT COUNT(*) ") + where, {table, column}).toLongLong();
        // Taking the lowest IDs of each table and column is enough: a line among the first 1000
        // overall is also among the first 1000 of its own pair.
        QSqlQuery q = db.exec(QStringLiteral("SELECT l.ID, l.整理时间, l.主键, l.原值, l.结果 ") + where + QStringLiteral(" ORDER BY l.ID LIMIT %1").arg(kNamed),
                              {table, column});
        while (q.next())
            lines.append({q.value(0).toLongLong(), q.value(1).toString(),
                          LeftWords(table, q.value(2).toString(), column, q.value(3).toString(), q.value(4).toString())});
    }
    if (count == 0) return out;
    // Puts the lines of all pairs into the log's order before the list is cut.
    std::sort(lines.begin(), lines.end(), [](const LeftLine& a, const LeftLine& b) { return a.id < b.id; });
    QStringList files;
    // With 1500 values left in one column and 200 in another, 1200 lines were read; 1000 are named
    // and the closing line speaks of 700 more.
    for (qsizetype i = 0; i < lines.size() && i < kNamed; ++i) {
        out.lines << lines[i].line;
        const QString file = ConformRecordFileName(lines[i].time);
        // Each record file is named once, and only the files of the values shown.
        if (!files.contains(file)) files << file;
    }
    if (count > kNamed) out.lines << QStringLiteral("……另有 %1 个，见记录文件").arg(count - kNamed);
    out.text = QStringLiteral("数据库升级时，以下 %1 个值不能整理为本系统的格式，已原样保留，至今没有改正。不能识别的日期，各功能都按其文字"
                              "排在哪一天之后读作那一天（如“2024年3月15日”读作2024-12-31）；与多个登记的代码相同的代码，"
                              "不算作其中任何一个；未改到分的金额，各报表舍入到分的位置不同，合计可能差几分。"
                              "请改正这些值后再核对报表；改正以前，每次启动都会列出它们。全部记录见程序文件夹中的“%2”和数据表 tv_conform_log。")
                   .arg(count)
                   .arg(files.join(QStringLiteral("”“")));
    // The joint between two file names closes one quotation and opens the next, as the text
    // already has the outer marks around %2.
    return out;
}

// Puts the records not yet written before the values still left. `text` may thus be filled while
// `lines` is empty, when a record is missing but no value is left.
ConformLeft ConformStartNotice(Db& db) {
    QStringList words;
    for (const QString& time : ConformRecordsToWrite(db)) {
        const std::optional<QString> problem = ProblemOf(time);
        // A remembered problem gives its own words. Without one, the run was left unfinished by a
        // program that ended before it was done.
        const QString why = problem ? QStringLiteral("写的时候出错：%1").arg(*problem) : QStringLiteral("上次写的时候程序没有写完就结束了");
        words << QStringLiteral("数据库升级（%1）的数据整理记录“%2”还没有写成（%3）。整理的记录都在数据库的数据表 tv_conform_log "
                                "中，没有丢失；每次启动都会再写这个文件，直到写成。请检查程序文件夹“%4”能否写入、磁盘是否已满。")
                     .arg(time, ConformRecordFileName(time), why, QDir::toNativeSeparators(ProgramFolder()));
    }
    ConformLeft out = ConformLeftValues(db);
    if (!out.text.isEmpty()) words << out.text;
    out.text = words.join(QStringLiteral("\n\n"));
    return out;
}

// A super user passes without a query, and a login with no post is refused. Otherwise one group
// must be both granted to the post (授权 = 1) and hold the system settings entry with a Popedom
// other than 0.
bool LoginAdministersSystem(Db& db) {
    if (IsSuperUser()) return true;
    if (gPostCode.isEmpty()) return false;
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位权限设置 s JOIN GroupPrivilege g ON g.GroupID = s.组代号 WHERE s.岗位代号 = ? "
                                    "AND s.授权 = 1 AND g.FormName = ? AND g.Popedom <> 0"),
                     {gPostCode, kSystemSettingsEntry});
}

void ShowConformNotice(Db& db) {
    // Asked first, so other users' starts do not pay for the search through the log.
    if (!LoginAdministersSystem(db)) return;
    const ConformLeft notice = ConformStartNotice(db);
    if (notice.text.isEmpty()) return;
    // Without lines there are only unwritten records to tell of, and a plain message is enough;
    // otherwise the values are listed under the text.
    if (notice.lines.isEmpty()) MsgBox(notice.text, QStringLiteral("数据整理"), MsgIcon::Information);
    else ShowLines(notice.text, QStringLiteral("数据整理"), notice.lines);
}
