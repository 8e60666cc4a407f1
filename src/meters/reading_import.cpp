#include "meters/reading_import.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/xlsx.h"
#include <QFileInfo>
#include <QHash>
#include <array>
#include <map>
#include <utility>
#include <cmath>

namespace {
// A cell the import reads, without its format.
struct ImportValue {
    XlsxCell::Kind kind = XlsxCell::Kind::Empty;
    bool formula = false, present = false;
    double numberValue = 0;
    QString textValue;
    QString text() const {
        if (kind != XlsxCell::Kind::Number) return textValue;
        XlsxCell c;
        c.kind = kind;
        c.numberValue = numberValue;
        return c.text();
    }
};

// The columns the import reads, a row each (a large office's workbook has a hundred
// thousand rows: the sheet's own cells would weigh several times as much).
class ImportCells {
public:
    explicit ImportCells(const QList<int>& columns) : columns_(columns) {}
    // Whether the column is one kept; then the cell is taken.
    bool put(int row, int col, const XlsxCell& c) {
        const int slot = int(columns_.indexOf(col));
        if (slot < 0) return false;
        ImportValue& v = rows_[row][size_t(slot)];
        v.kind = c.kind;
        v.formula = c.formula;
        v.present = true;
        v.numberValue = c.numberValue;
        v.textValue = c.textValue;
        return true;
    }
    const ImportValue* cell(int row, int col) const {
        const int slot = int(columns_.indexOf(col));
        const auto it = rows_.find(row);
        if (slot < 0 || it == rows_.end() || !it->second[size_t(slot)].present) return nullptr;
        return &it->second[size_t(slot)];
    }
    QString text(int row, int col) const {
        const ImportValue* v = cell(row, col);
        return v ? v->text() : QString();
    }
    bool isNumber(int row, int col) const {
        const ImportValue* v = cell(row, col);
        return v && v->kind == XlsxCell::Kind::Number;
    }
    double number(int row, int col) const {
        const ImportValue* v = cell(row, col);
        return v ? v->numberValue : 0;
    }
    int rowCount() const { return rows_.empty() ? 0 : rows_.rbegin()->first + 1; }
    void clear() { rows_.clear(); }

private:
    QList<int> columns_;
    std::map<int, std::array<ImportValue, 5>> rows_;
};

// A date cell: a text date, or an Excel date serial.
QDate ImportDate(const ImportCells& sheet, int row, int col) {
    if (sheet.isNumber(row, col)) {
        const double serial = sheet.number(row, col);
        if (serial < 1 || serial > 2958465) return {};
        return QDate(1899, 12, 30).addDays(qint64(serial));
    }
    return ParseDate(sheet.text(row, col).trimmed());
}

// A reading cell: its value (none for an empty cell or 0, which leave the grid's reading),
// or why it is no reading.
struct ImportCell {
    std::optional<Decimal> value;
    ReadingImportProblem::Kind fault = ReadingImportProblem::Kind::Unmatched;
    QString problem;
};

constexpr double kImportReadingLimit = 1e12;

ImportCell ImportReading(const ImportCells& sheet, int row, int col, const QString& caption) {
    using K = ReadingImportProblem::Kind;
    ImportCell out;
    const ImportValue* c = sheet.cell(row, col);
    if (!c || c->kind == XlsxCell::Kind::Empty) {
        if (c && c->formula) {
            out.fault = K::Formula;
            out.problem = caption + QStringLiteral("是没有计算结果的公式");
        }
        return out;
    }
    Decimal d;
    QString shown;
    if (c->kind == XlsxCell::Kind::Number) {
        const double v = c->numberValue;
        shown = c->text();
        if (!std::isfinite(v) || std::fabs(v) >= kImportReadingLimit) {
            out.fault = K::BadNumber;
            out.problem = QStringLiteral("%1“%2”超出读数的范围").arg(caption, shown);
            return out;
        }
        d = Decimal::FromDouble(v, 6);
    } else {
        shown = c->textValue.trimmed();
        if (shown.isEmpty()) return out;
        bool ok = false;
        d = Decimal::Parse(shown, &ok);
        if (!ok || std::fabs(d.toDouble()) >= kImportReadingLimit) {
            out.fault = K::BadNumber;
            out.problem = QStringLiteral("%1“%2”不是有效的读数").arg(caption, shown.left(40));
            return out;
        }
    }
    if (d.digits < 0) {
        out.fault = K::Negative;
        out.problem = QStringLiteral("%1“%2”小于0").arg(caption, shown);
        return out;
    }
    if (d.digits != 0) out.value = d;
    return out;
}

// Any text in the row's columns up to `lastCol`.
bool ImportRowHasText(const ImportCells& sheet, int row, int lastCol) {
    for (int c = 0; c <= lastCol; ++c)
        if (!sheet.text(row, c).trimmed().isEmpty()) return true;
    return false;
}
}  // namespace

QString ReadingImportProblem::text() const {
    QString what;
    switch (kind) {
    case Kind::Unmatched: what = QStringLiteral("列表中没有对应的表具"); break;
    case Kind::Billed: what = QStringLiteral("已生成应收帐"); break;
    case Kind::Duplicate: what = QStringLiteral("表具在导入文件中出现多次"); break;
    case Kind::AfterBlank: what = QStringLiteral("在空行之后"); break;
    case Kind::BadDate:
    case Kind::BadNumber:
    case Kind::Negative:
    case Kind::BelowLast:
    case Kind::Formula: break;
    }
    if (!detail.isEmpty()) what = what.isEmpty() ? detail : what + QStringLiteral("，") + detail;
    const QString name = key.trimmed().isEmpty() ? QStringLiteral("（没有表具）") : key;
    return QStringLiteral("第%1行 %2：%3").arg(row).arg(name, what);
}

ReadingImport ImportReadings(const QString& path, const QString& month, bool household, int decimals,
                             QList<ReadingRow>& rows, const std::function<bool(int, int)>& progress) {
    using K = ReadingImportProblem::Kind;
    ReadingImport out;
    if (QFileInfo(path).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0) {
        out.problem = kLegacyWorkbookText;
        return out;
    }
    // Household: G, I, J; others: D, F, G: grid column n is the sheet's (n + 1)th column.
    const int meterCol = household ? int(HouseholdCol::Meter) : int(MeterCol::Meter);
    const int normalCol = household ? int(HouseholdCol::CurNormal) : int(MeterCol::CurNormal);
    const int valleyCol = household ? int(HouseholdCol::CurValley) : int(MeterCol::CurValley);
    const int dateCol = household ? int(HouseholdCol::Date) : int(MeterCol::Date);
    // Only the columns read are kept; of the other columns, the rows that hold text (named when
    // below the first blank row). The limits grow with the grid.
    XlsxReadLimits limits;
    limits.maxPartBytes = std::max<quint64>(limits.maxPartBytes, quint64(1024 * 1024 + 4 * 1024 * qint64(rows.size())));
    limits.maxItems = std::max<qint64>(limits.maxItems, 50000 + 32 * qint64(rows.size()));
    limits.columns = {-1};
    ImportCells sheet({0, meterCol, normalCol, valleyCol, dateCol});
    std::vector<bool> otherText;
    qint64 kept = 0;
    limits.skipped = [&](int row, int col, const XlsxCell& cell) {
        if (sheet.put(row, col, cell)) {
            if (++kept > limits.maxItems) throw XlsxTooLargeError(path);
            return;
        }
        if (cell.text().trimmed().isEmpty()) return;
        if (size_t(row) >= otherText.size()) otherText.resize(size_t(row) + 1, false);
        otherText[size_t(row)] = true;
    };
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
        ReadSheet(path, name, limits);
    } catch (const XlsxError& e) {
        out.problem = e.text();
        return out;
    }
    const int last = std::max(sheet.rowCount(), int(otherText.size()));
    // The month above the header row; without a header row, in the title rows above the data.
    int header = -1, monthRow = -1;
    for (int r = 0; r < last && header < 0; ++r) {
        const QString a = sheet.text(r, 0);
        if (a.contains(u'序')) header = r;
        else if (!month.isEmpty() && a.contains(month)) monthRow = r;
    }
    if (monthRow < 0) {
        out.problem = kImportMonthProblemText;
        return out;
    }
    const int first = header >= 0 ? header + 1 : monthRow + 1;
    const QString normalCaption = QStringLiteral("本月平时抄见数"), valleyCaption = QStringLiteral("本月谷时抄见数");

    // The data rows end at the first row whose column A is empty; rows below it are named.
    const auto filled = [&](int r) {
        const ImportValue* a = sheet.cell(r, 0);
        return a && (a->kind == XlsxCell::Kind::Number || !a->textValue.trimmed().isEmpty());
    };
    int end = first;
    while (end < last && filled(end)) ++end;
    QHash<QString, int> keyCount;
    for (int r = first; r < end; ++r) ++keyCount[sheet.text(r, meterCol)];
    QHash<QString, int> gridRow;
    // The rows are read through const access and written only where they change: a row
    // written to is copied, and a large office's grid was otherwise held three times over.
    const QList<ReadingRow> before = rows;
    for (int i = before.size() - 1; i >= 0; --i) gridRow.insert(before[i][meterCol], i);

    // Every 256 rows the progress is told; a stop puts the rows back.
    const int total = (end - first) + int(rows.size());
    const auto stopped = [&](int done) {
        if (!progress || (done & 255) != 0 || progress(done, total)) return false;
        rows = before;
        out = ReadingImport{};
        out.problem = kImportStoppedText;
        return true;
    };
    auto refuse = [&](K kind, int r, const QString& key, const QString& detail = {}) {
        out.problems << ReadingImportProblem{kind, r + 1, key, detail};
    };
    // Dates repeat down a sheet: each text is read once.
    const QDate today = Today();
    QHash<QString, QDate> dates;
    RepeatedTexts dateTexts;
    for (int r = first; r < end; ++r) {
        if (stopped(r - first)) return out;
        const QString key = sheet.text(r, meterCol);
        if (keyCount.value(key) > 1) {
            refuse(K::Duplicate, r, key);
            continue;
        }
        const auto at = gridRow.constFind(key);
        if (key.trimmed().isEmpty() || at == gridRow.constEnd()) {
            refuse(K::Unmatched, r, key);
            continue;
        }
        const ReadingRow& row = std::as_const(rows)[*at];
        if (household && row[HouseholdCol::Billed] == kBilledYes) {
            refuse(K::Billed, r, key);
            continue;
        }
        const ImportValue* dateCell = sheet.cell(r, dateCol);
        QDate date = today;
        if (dateCell && dateCell->formula && dateCell->kind == XlsxCell::Kind::Empty) {
            refuse(K::Formula, r, key, QStringLiteral("抄表日期是没有计算结果的公式"));
            continue;
        }
        if (dateCell && dateCell->kind == XlsxCell::Kind::Text) {
            const QString text = dateCell->textValue.trimmed();
            if (!text.isEmpty()) {
                auto known = dates.constFind(text);
                if (known == dates.constEnd()) known = dates.insert(text, ParseDate(text));
                date = *known;
            }
        } else if (dateCell && dateCell->kind == XlsxCell::Kind::Number) {
            date = ImportDate(sheet, r, dateCol);
        }
        if (!date.isValid()) {
            refuse(K::BadDate, r, key, QStringLiteral("抄表日期“%1”无效").arg(sheet.text(r, dateCol).trimmed().left(40)));
            continue;
        }
        const ImportCell normal = ImportReading(sheet, r, normalCol, normalCaption);
        const ImportCell valley = ImportReading(sheet, r, valleyCol, valleyCaption);
        if (!normal.problem.isEmpty() || !valley.problem.isEmpty()) {
            const ImportCell& bad = normal.problem.isEmpty() ? valley : normal;
            refuse(bad.fault, r, key, bad.problem);
            continue;
        }
        // A reading below the last is not taken: the clerk confirms it on the reading screen.
        const auto below = [&](const ImportCell& cell, int prevCol, const QString& caption) {
            if (!cell.value || DecimalDifference(*cell.value, CellNumber(row[prevCol])).digits >= 0) return false;
            refuse(K::BelowLast, r, key,
                   QStringLiteral("%1%2小于上次抄见数%3，请在抄表界面核对后输入")
                       .arg(caption, PlainDecimal(*cell.value), PlainDecimal(CellNumber(row[prevCol]))));
            return true;
        };
        const int prevNormalCol = household ? int(HouseholdCol::PrevNormal) : int(MeterCol::PrevNormal);
        const int prevValleyCol = household ? int(HouseholdCol::PrevValley) : int(MeterCol::PrevValley);
        if (below(normal, prevNormalCol, normalCaption) || below(valley, prevValleyCol, valleyCaption)) continue;
        ReadingRow& changed = rows[*at];
        if (normal.value) changed[normalCol] = PlainDecimal(*normal.value);
        if (valley.value) changed[valleyCol] = PlainDecimal(*valley.value);
        changed[dateCol] = dateTexts(date.toString(QStringLiteral("yyyy-MM-dd")));
        ++out.matched;
    }
    for (int r = end + 1; r < last; ++r)
        if ((size_t(r) < otherText.size() && otherText[size_t(r)]) || ImportRowHasText(sheet, r, dateCol))
            refuse(K::AfterBlank, r, sheet.text(r, meterCol));
    // The sheet is read: the rows worked out again below take its room.
    sheet.clear();
    keyCount.clear();
    gridRow.clear();

    for (int i = 0; i < rows.size(); ++i) {
        if (stopped(end - first + i)) return out;
        const ReadingRow& current = std::as_const(rows)[i];
        // Rows without a present reading (not read this month) keep their empty amount.
        if (household && (current[HouseholdCol::Billed] == kBilledYes
                          || (CellNumber(current[HouseholdCol::CurNormal]).digits == 0
                              && CellNumber(current[HouseholdCol::CurValley]).digits == 0)))
            continue;
        ReadingRow row = current;
        if (household) {
            RecomputeHouseholdUse(row);
            RecomputeHouseholdAmount(row, decimals);
        } else {
            RecomputeMeterUse(row, -1);
        }
        if (row != current) rows[i] = row;
        if (row != before[i]) out.changedRows.insert(i);
    }
    return out;
}

QString ImportSummaryText(const ReadingImport& r, const QString& month, const QString& type, bool household) {
    const QString what = household ? QStringLiteral(" 抄表数据") : QStringLiteral(" 非业户抄表数据");
    if (r.problems.isEmpty()) return month + QStringLiteral("月份 ") + type + what + QStringLiteral("导入成功!");
    return month + QStringLiteral("月份 ") + type + what +
           QStringLiteral("导入完成：导入%1行，以下%2行未导入：").arg(r.matched).arg(r.problems.size());
}

QStringList ImportProblemLines(const ReadingImport& r) {
    QStringList lines;
    for (const ReadingImportProblem& p : r.problems) lines << p.text();
    return lines;
}
