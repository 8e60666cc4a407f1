#include "meters/reading_import.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/xlsx.h"
#include <QFileInfo>

namespace {
// A date cell: a text date, or an Excel date serial.
QDate ImportDate(const XlsxSheet& sheet, int row, int col) {
    if (sheet.isNumber(row, col)) {
        const double serial = sheet.number(row, col);
        if (serial < 1 || serial > 2958465) return {};
        return QDate(1899, 12, 30).addDays(qint64(serial));
    }
    return ParseDate(sheet.text(row, col).trimmed());
}
}  // namespace

ReadingImport ImportReadings(const QString& path, const QString& month, bool household, int decimals,
                             QList<ReadingRow>& rows) {
    ReadingImport out;
    if (QFileInfo(path).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0) {
        out.problem = kLegacyWorkbookText;
        return out;
    }
    XlsxSheet sheet;
    try {
        const QStringList names = ReadSheetNames(path);
        if (names.isEmpty()) {
            out.problem = QStringLiteral("工作簿中没有工作表！");
            return out;
        }
        QString name = names.first();
        for (const QString& n : names)
            if (n.contains(QStringLiteral("抄见数"))) {
                name = n;
                break;
            }
        sheet = ReadSheet(path, name);
    } catch (const XlsxError& e) {
        out.problem = e.text();
        return out;
    }
    const int last = sheet.rowCount();
    int first = 0;
    bool monthSeen = false;
    for (int r = 0; r < last; ++r) {
        const QString a = sheet.text(r, 0);
        if (a.contains(u'序')) {
            if (!monthSeen) {
                out.problem = kImportMonthProblemText;
                return out;
            }
            first = r + 1;
            break;
        }
        if (a.contains(month)) monthSeen = true;
    }
    // Household: G, I, J; others: D, F, G: grid column n is the sheet's (n + 1)th column.
    const int meterCol = household ? int(HouseholdCol::Meter) : int(MeterCol::Meter);
    const int normalCol = household ? int(HouseholdCol::CurNormal) : int(MeterCol::CurNormal);
    const int valleyCol = household ? int(HouseholdCol::CurValley) : int(MeterCol::CurValley);
    const int dateCol = household ? int(HouseholdCol::Date) : int(MeterCol::Date);
    QList<ReadingRow> before = rows;
    for (int r = first; r < last; ++r) {
        if (sheet.text(r, 0).trimmed().isEmpty()) break;
        const QString key = sheet.text(r, meterCol);
        int at = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i][meterCol] == key) {
                at = i;
                break;
            }
        if (at < 0) {
            out.unmatched << key;
            continue;
        }
        if (household && rows[at][HouseholdCol::Billed] == kBilledYes) {
            out.billed << key;
            continue;
        }
        QDate date = Today();
        if (!sheet.text(r, dateCol).trimmed().isEmpty()) date = ImportDate(sheet, r, dateCol);
        if (!date.isValid()) {
            out.badDates << key;
            continue;
        }
        for (int col : {normalCol, valleyCol}) {
            const Decimal v = CellNumber(sheet.text(r, col));
            if (v.digits != 0) rows[at][col] = PlainDecimal(v);
        }
        rows[at][dateCol] = date.toString(QStringLiteral("yyyy-MM-dd"));
        ++out.matched;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (household) {
            // Rows without a present reading (not read this month) keep their empty amount.
            if (rows[i][HouseholdCol::Billed] == kBilledYes) continue;
            if (CellNumber(rows[i][HouseholdCol::CurNormal]).digits == 0
                && CellNumber(rows[i][HouseholdCol::CurValley]).digits == 0)
                continue;
            RecomputeHouseholdUse(rows[i]);
            RecomputeHouseholdAmount(rows[i], decimals);
        } else {
            RecomputeMeterUse(rows[i], -1);
        }
        if (rows[i] != before[i]) out.changedRows.insert(i);
    }
    return out;
}

QString ImportSummaryText(const ReadingImport& r, const QString& month, const QString& type, bool household) {
    QString text = month + QStringLiteral("月份 ") + type
                   + (household ? QStringLiteral(" 抄表数据导入成功!") : QStringLiteral(" 非业户抄表数据导入成功!"));
    if (!r.unmatched.isEmpty())
        text += u'\n' + QStringLiteral("以下表具在列表中没有对应行，未导入：") + r.unmatched.join(QStringLiteral("、"));
    if (!r.billed.isEmpty())
        text += u'\n' + QStringLiteral("以下表具已生成应收帐，未导入：") + r.billed.join(QStringLiteral("、"));
    if (!r.badDates.isEmpty())
        text += u'\n' + QStringLiteral("以下表具的抄表日期无效，未导入：") + r.badDates.join(QStringLiteral("、"));
    return text;
}
