// The administrator's record of each bringing to form of the stored values, and the values it
// left as they stood.
#include "common/conform_record.h"
#include "common/db.h"
#include "common/schema_conform.h"
#include "common/session.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {
QString RecordFileName(const QString& time) {
    QString stamp = time;
    stamp.remove(u'-').remove(u':').replace(u' ', u'-');
    return QStringLiteral("数据整理记录-%1.csv").arg(stamp);
}
}  // namespace

QString ConformWriteRecord(Db& db, const ConformRun& run) {
    if (run.changed + run.left == 0) return {};
    const QString path = QDir(ProgramFolder()).filePath(RecordFileName(run.time));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    const auto field = [](const QVariant& v) {
        QString s = v.toString();
        if (s.contains(u'"') || s.contains(u',') || s.contains(u'\n') || s != s.trimmed()) s = u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return s;
    };
    // Written as it is read: an upgrade may record millions of values.
    if (file.write("\xEF\xBB\xBF") != 3) return {};  // Excel opens it as UTF-8
    if (file.write(QStringLiteral("整理时间,数据表,主键,列,原值,新值,结果\r\n").toUtf8()) < 0) return {};
    StreamedQuery q = db.execStreamed(
        QStringLiteral("SELECT 整理时间, 数据表, 主键, 列, 原值, 新值, 结果 FROM tv_conform_log WHERE 整理时间 = ? ORDER BY ID"), {run.time});
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i) fields << field(q.value(i));
        const QByteArray line = (fields.join(u',') + QStringLiteral("\r\n")).toUtf8();
        if (file.write(line) != line.size()) return {};
    }
    return path;
}

ConformLeft ConformLeftValues(Db& db) {
    ConformLeft out;
    if (!db.tableExists(QStringLiteral("tv_conform_log"))) return out;
    const QVariant time = db.scalar(QStringLiteral("SELECT MAX(整理时间) FROM tv_conform_log"));
    if (time.isNull()) return out;
    const QVariantList params{time, QStringLiteral("已整理")};
    const QString where = QStringLiteral("FROM tv_conform_log WHERE 整理时间 = ? AND 结果 <> ?");
    const int count = db.scalar(QStringLiteral("SELECT COUNT(*) ") + where, params).toInt();
    if (count == 0) return out;
    constexpr int kNamed = 1000;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 数据表, 主键, 列, 原值, 结果 ") + where + QStringLiteral(" ORDER BY ID LIMIT %1").arg(kNamed),
                          params);
    while (q.next()) {
        QString why = q.value(4).toString();
        why.remove(0, why.indexOf(u'：') + 1);
        out.lines << QStringLiteral("数据表“%1”主键 %2 的“%3”为“%4”：%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), why);
    }
    if (count > kNamed) out.lines << QStringLiteral("……另有 %1 个，见记录文件").arg(count - kNamed);
    out.text = QStringLiteral("数据库升级时，以下 %1 个值不能整理为本系统的格式，已原样保留。不能识别的日期，各功能都按其文字"
                              "排在哪一天之后读作那一天（如“2024年3月15日”读作2024-12-31）；与多个登记的代码相同的代码，"
                              "不算作其中任何一个；未改到分的金额，各报表舍入到分的位置不同，合计可能差几分。"
                              "请改正这些值后再核对报表。全部记录见程序文件夹中的“%2”和数据表 tv_conform_log。")
                   .arg(count)
                   .arg(RecordFileName(time.toString()));
    return out;
}
