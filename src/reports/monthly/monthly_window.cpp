/*
 * Loads the window's office, item and garage lists from the database, and keeps its two report
 * numbers in a small GBK text file. The loaders query anew on each call and cache nothing. Reading
 * and saving share one layout of two lines, and both throw std::runtime_error on failure.
 */
#include "reports/monthly/monthly_window.h"
#include "common/db.h"
#include "common/gbk_text.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

QList<ReportCode> LoadMonthlyOffices(Db& db, const QString& deptCode, bool allOffices) {
    QList<ReportCode> out = LoadReportOffices(db, deptCode, allOffices);
    // Stable, so offices whose codes compare equal keep the order they were loaded in.
    std::stable_sort(out.begin(), out.end(), [](const ReportCode& a, const ReportCode& b) { return NaturalLess(a.code, b.code); });
    return out;
}

QList<ReportItem> LoadMonthlyItems(Db& db) {
    QList<ReportItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM, 收费类别 FROM SETUPSFXM WHERE 终止日期 IS NULL AND DH IS NOT NULL "
                                         "ORDER BY 收费类别 NULLS FIRST, DH, ID"));
    while (q.next()) out << ReportItem{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

QList<ReportCode> LoadMonthlyGarages(Db& db, const QString& officeCode) {
    QString sql = QStringLiteral("SELECT 车库编号, 车库名 FROM 车库名 WHERE 车库编号 IS NOT NULL");
    QVariantList params;
    if (!officeCode.isEmpty()) {
        sql += QStringLiteral(" AND 管理处 = ?");
        params << officeCode;
    }
    // The ID settles the order of garages that share a code.
    QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY 车库编号, ID"), params);
    QList<ReportCode> out;
    while (q.next()) out << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1))};
    return out;
}

QString MonthlyNumbersPath() { return QDir(ProgramFolder()).filePath(QStringLiteral("综合月报表.INI")); }

MonthlyReportNumbers ReadMonthlyNumbers(const QString& path) {
    MonthlyReportNumbers n;
    QFile f(path);
    if (!f.exists()) return n;
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const QString text = DecodeGbk(f.readAll());
    // "A", CR LF, "B", CR LF splits into three pieces, the last one empty; the first two still
    // carry their CR.
    QStringList lines = text.split(u'\n');
    // A last line ended by CR LF leaves an empty piece after it, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // An empty line that is present replaces the default with an empty number; a file of no bytes
    // has no lines and keeps both defaults.
    if (lines.size() > 0) n.receivables = lines[0];
    if (lines.size() > 1) n.collections = lines[1];
    return n;
}

void SaveMonthlyNumbers(const QString& path, const MonthlyReportNumbers& numbers) {
    QByteArray bytes;
    // Encoded before the file is opened, so a character outside GBK throws with the old file
    // untouched.
    if (!EncodeGbk(numbers.receivables + QStringLiteral("\r\n") + numbers.collections + QStringLiteral("\r\n"), &bytes))
        throw std::runtime_error(QStringLiteral("编号中有不能保存的字符").toStdString());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a failed
    // or short write leaves the old numbers in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(f.errorString().toStdString());
}
