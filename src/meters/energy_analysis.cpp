/*
 * Turns stored meter readings into the tables of three analyses by meter attribute: shares of a
 * total, the same months across years, and consecutive months of one year. The months typed on a
 * screen pass one of the range checks, the choices travel as an EnergyRun, and the run functions
 * build bound SQL around the FROM and WHERE text of ReadingsOf. Year-on-year and month-on-month
 * share ReadComparisonYear, while the share analysis ends in BuildShareTable, which needs no
 * database. No state is kept between calls; the order of bound values and of result rows is the
 * main contract between the functions.
 */
#include "meters/energy_analysis.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "meters/energy_charts.h"
#include "property/estate_statistics.h"
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {
const QString kAttributeBlanks = QString(46, u' ');

// "?, ?, ?" for n values.
QString EnergyPlaceholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Sums over no rows and unmatched LEFT JOIN columns arrive as null; both count as no use.
double EnergyNumber(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// The readings of an office, type and months joined to their meters: FROM and WHERE with
// their values; `level` narrows them to meters of that level.
struct EnergyReadings {
    QString sql;
    QVariantList params;
};
// The values stand in the order of the question marks: office, first month, last month, type and,
// when given, level. Callers append further conditions behind this text and must append their
// values behind these in the same order.
EnergyReadings ReadingsOf(const QString& office, const QString& type, const QString& from, const QString& to,
                          std::optional<int> level) {
    EnergyReadings r;
    r.sql = QStringLiteral(
        "FROM 单元抄表信息 r INNER JOIN 电表设置 m ON r.表具编号 = m.电表编号 "
        "WHERE r.管理处 = ? AND r.年月 >= ? AND r.年月 <= ? AND r.表具种类 = ?");
    // The month bounds are year and month joined, so year 2024 with months 3 to 5 is read from
    // "202403" up to and including "202405".
    r.params = {office, from, to, type};
    if (level) {
        r.sql += QStringLiteral(" AND m.类型 = ?");
        r.params << *level;
    }
    return r;
}

// A reading's consumption is its dial difference (耗量, 谷时耗量) times its multiplier, as the
// reading screen totals a meter and the master's difference is shared; no multiplier counts 1.
const QString kReadingMultiplierSql = QStringLiteral("COALESCE(r.倍率, 1)");
// Each dial difference has its own CASE because a null in a plain addition would void the whole
// reading. A 耗量 of 10, a null 谷时耗量 and a multiplier of 20 give (10 + 0) * 20 = 200.
const QString kTotalUseSql = QStringLiteral(
    "((CASE WHEN r.耗量 IS NOT NULL THEN r.耗量 ELSE 0 END)+(CASE WHEN r.谷时耗量 IS NOT NULL THEN r.谷时耗量 ELSE 0 END))*") +
    kReadingMultiplierSql;
// The two sums of the share analysis, 平时 and 谷时, in the same units.
const QString kShareSumsSql = QStringLiteral("SUM(r.耗量*%1) AS 平时, SUM(r.谷时耗量*%1) AS 谷时").arg(kReadingMultiplierSql);

// One year of a comparison: the largest monthly total of one attribute (every attribute of
// the level, ticked or not) and the ticked attributes' use per month, in code order.
struct ComparisonYear {
    std::optional<double> maximum;  // none without readings
    QList<ComparisonRow> rows;      // name without the household mark; household flag below
    // Parallel to rows: household[i] belongs to rows[i], so both lists must grow together.
    QList<bool> household;
};
// Runs two queries for one year. The first finds the largest monthly total without looking at the
// ticked attributes; the second starts from the attribute table, so a ticked attribute without
// readings still gets a row of zeros. That gives the years of one run matching rows in matching
// order, which RunYearOnYear needs because it pairs them by index.
ComparisonYear ReadComparisonYear(Db& db, const EnergyRun& run, const QString& year) {
    ComparisonYear out;
    const EnergyReadings readings =
        ReadingsOf(run.office, run.meterType, year + run.startText(), year + run.endText(), run.level);
    // The inner query totals each attribute and month, the outer one takes the largest. Without
    // readings there are no groups and MAX yields null, which leaves the maximum unset.
    const QVariant top = db.scalar(QStringLiteral("SELECT MAX(t.MMM) FROM (SELECT SUM(") + kTotalUseSql +
                                       QStringLiteral(") AS MMM ") + readings.sql +
                                       QStringLiteral(" GROUP BY m.属性, r.年月) t"),
                                   readings.params);
    if (!top.isNull()) out.maximum = top.toDouble();

    // Month columns are built from the run's own month numbers; every value is bound.
    QStringList columns;
    QVariantList params;
    for (int m = run.startMonth; m <= run.endMonth; ++m) {
        // Turns months into columns: a range of 3 to 5 adds YF03耗量, YF04耗量 and YF05耗量, each
        // summing just the readings of its own month.
        columns << QStringLiteral("SUM(CASE WHEN t.年月 = ? THEN t.总耗量 ELSE 0 END) AS YF%1耗量").arg(EnergyRun::MonthText(m));
        params << year + EnergyRun::MonthText(m);
    }
    // Values are bound by position, so they follow the statement text: the month columns of the
    // SELECT list come first, then the readings inside the join, then the type and the codes of
    // the outer WHERE.
    params << readings.params << run.meterType;
    for (const QString& code : run.attributes) params << code;
    const QString sql =
        QStringLiteral("SELECT a.编号, a.属性, a.业户表, ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM 表具属性设置 a LEFT JOIN (SELECT ") + kTotalUseSql +
        QStringLiteral(" AS 总耗量, r.年月, m.属性 ") + readings.sql +
        QStringLiteral(") t ON a.编号 = t.属性 WHERE a.表具种类 = ? AND a.编号 IN (") +
        EnergyPlaceholders(run.attributes.size()) +
        QStringLiteral(") GROUP BY a.编号, a.属性, a.业户表 ORDER BY ") + NaturalOrderSql(QStringLiteral("a.编号"));
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        ComparisonRow row;
        row.name = TextOf(q.value(1));
        row.year = year;
        // Code, name and household flag fill result columns 0 to 2, so month i of the range is in
        // column 3 + i. For months 3 to 5 these are columns 3, 4 and 5.
        for (int i = 0; i <= run.endMonth - run.startMonth; ++i) row.months << EnergyNumber(q.value(3 + i));
        out.rows << row;
        out.household << (q.value(2).toInt() != 0);
    }
    return out;
}

QString EnergyHeaderStart(int blanksAfterName) {
    return QStringLiteral("^序  |<表具属性") + QString(blanksAfterName, u' ');
}

QString MonthColumns(int start, int end) {
    QString out;
    for (int m = start; m <= end; ++m) out += QStringLiteral("|>") + EnergyRun::MonthText(m) + QStringLiteral("月能耗        ");
    return out;
}
}  // namespace

// Gives 3 as "03" and 12 as "12". The two digits matter beyond display, since year plus this text
// is the key compared with 年月.
QString EnergyRun::MonthText(int month) { return month >= 0 && month < 10 ? u'0' + QString::number(month) : QString::number(month); }

int TypedWhole(const QString& text) {
    const double v = IsWholeNumberText(text) ? text.trimmed().toDouble() : 0.0;
    // Tested before the conversion because turning a double outside the range of int into an int
    // is undefined in C++. Such a number becomes 0, which the month checks refuse.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0;
    return int(std::trunc(v));
}

namespace {
bool MonthsInYear(int start, int end) { return start >= 1 && start <= 12 && end >= 1 && end <= 12; }
}  // namespace

// The order of the months is tested before their range, which decides the message: 5 to 3 is
// refused for its order, 0 to 3 for lying outside the year. Equal months pass.
QString CheckMonthRange(int start, int end) {
    if (start > end) return QStringLiteral("截至月份必须大于或等于开始月份!");
    return MonthsInYear(start, end) ? QString() : kEnergyMonthsOutOfYearText;
}

QString CheckYearOnYearMonths(int start, int end) {
    if (start > end) return QStringLiteral("同比截至月份必须大于或等于同比开始月份!");
    return MonthsInYear(start, end) ? QString() : kEnergyMonthsOutOfYearText;
}

// Both ends count, so 3 to 4 is 4 - 3 + 1 = 2 months and is refused, while 3 to 5 is three and
// passes. Equal or reversed months get the first message.
QString CheckMonthOnMonthMonths(int start, int end) {
    if (start >= end) return QStringLiteral("环比截至月份必须大于环比开始月份!");
    if (end - start + 1 < 3) return QStringLiteral("环比月份数必须是连续三个月及以上的能耗数据!");
    return MonthsInYear(start, end) ? QString() : kEnergyMonthsOutOfYearText;
}

// The household mark follows the name here, while RunShareAnalysis puts it in front of the name.
QString EnergyAttribute::itemText() const { return code + u' ' + name + (household ? kEnergyHouseholdMark : QString()); }

QList<EnergyAttribute> LoadEnergyAttributes(Db& db, const QString& meterType) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, 属性, 业户表 FROM 表具属性设置 WHERE 表具种类 = ? ORDER BY ") +
                              NaturalOrderSql(QStringLiteral("编号")),
                          {meterType});
    QList<EnergyAttribute> out;
    while (q.next()) out << EnergyAttribute{TextOf(q.value(0)), TextOf(q.value(1)), q.value(2).toInt() != 0};
    return out;
}

// Meters without a level add nothing to this list, although LoadEnergyMeterTree shows them at
// level 1.
QList<int> LoadMeterLevels(Db& db, const QString& office, const QString& meterType) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 类型 FROM 电表设置 WHERE 种类 = ? AND 管理处 = ? "
                                         "AND 类型 IS NOT NULL ORDER BY 类型"),
                          {meterType, office});
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

QString LevelItemText(int level) {
    return QStringLiteral("%1 第%1层级表具").arg(level);
}

// For 2024 the items run from "2023 前一年度" down to "2020 前四年度".
QStringList EarlierYearItems(int year) {
    const QString words[4] = {QStringLiteral("前一年度"), QStringLiteral("前二年度"), QStringLiteral("前三年度"),
                              QStringLiteral("前四年度")};
    QStringList out;
    for (int i = 0; i < 4; ++i) out << QString::number(year - i - 1) + u' ' + words[i];
    return out;
}

QString EnergyTreeMeter::nodeText() const {
    QString text = number;
    // Tests hasName and not the text, so a name that is stored but empty still adds its blank,
    // while a null name adds nothing.
    if (hasName) text += u' ' + name;
    if (!household.isEmpty()) text += QStringLiteral(" 【") + household + QStringLiteral("】");
    return text;
}

QList<EnergyTreeMeter> LoadEnergyMeterTree(Db& db, const QString& office, const QString& meterType) {
    // A meter linked more than once comes once per link: the link in force (no end date)
    // first, then the latest ended one; the rows after the first are passed over.
    const QString sql = QStringLiteral(
        "SELECT m.电表编号, m.器具名称, COALESCE(m.类型, 1), m.对应总表, m.状态, "
        "       关联.表具编号, 关联.楼栋, 关联.室, 关联.姓名, 关联.说明 "
        "FROM 电表设置 m LEFT JOIN ("
        "  SELECT %1 AS 楼栋, 室表.室, 业主表.姓名, 业主表.说明, 单元表具设置.表具编号, 单元表具设置.终止日期 "
        "  FROM 楼表 b INNER JOIN 室表 ON b.L_ID = 室表.L_ID "
        "  INNER JOIN 业主表 ON 室表.S_ID = 业主表.S_ID "
        "  INNER JOIN 单元表具设置 ON 业主表.ZH_ID = 单元表具设置.ZH_ID "
        "  WHERE b.管理处 = ?) 关联 ON m.电表编号 = 关联.表具编号 "
        "WHERE m.管理处 = ? AND m.种类 = ? "
        "ORDER BY COALESCE(m.类型, 1), m.电表编号, CASE WHEN 关联.表具编号 IS NOT NULL AND COALESCE(关联.终止日期, '') = '' THEN 0 ELSE 1 END, "
        "  关联.终止日期 DESC NULLS LAST");
    // The office is bound twice: first for the buildings inside the joined subquery, then for the
    // meters themselves.
    QSqlQuery q = db.exec(sql.arg(AddressSql(QStringLiteral("b"))), {office, office, meterType});
    QList<EnergyTreeMeter> out;
    while (q.next()) {
        const QString number = TextOf(q.value(0));
        // Comparing with the last meter kept is enough because the sort puts the rows of one
        // number next to each other. Changing the leading sort columns would let repeated meters
        // through, and changing the later ones would pick another link.
        if (!out.isEmpty() && out.last().number == number) continue;
        EnergyTreeMeter m;
        m.number = number;
        m.hasName = !q.value(1).isNull();
        m.name = TextOf(q.value(1));
        m.level = q.value(2).toInt();
        m.master = TextOf(q.value(3));
        m.inUse = q.value(4).toInt() != 0;
        // A null meter number from the joined side means that the meter has no link, and the
        // household stays empty.
        if (!q.value(5).isNull()) {
            m.household = TextOf(q.value(6));
            // The suffix goes with the room, so a null room adds neither. A 楼栋 of "A", room "302"
            // and name "B" give "A302室B".
            if (!q.value(7).isNull()) m.household += TextOf(q.value(7)) + QStringLiteral("室");
            m.household += TextOf(q.value(8));
            if (TextOf(q.value(9)) == QStringLiteral("迁出")) m.household += QStringLiteral("(迁出)");
        }
        out << m;
    }
    return out;
}

LevelCheck CheckTickedLevels(const QList<TickedMeter>& ticked) {
    LevelCheck out;
    if (ticked.isEmpty()) {
        out.problem = kEnergyNoMeterText;
        return out;
    }
    // The first ticked meter sets the level that the others must match. With levels 2, 2, 3 the
    // third one stops the loop, and the two numbers already collected are dropped so that no
    // partial list goes out with the message.
    out.level = ticked.first().level;
    for (const TickedMeter& t : ticked) {
        if (t.level != out.level) {
            out.problem = kEnergyMixedLevelsText;
            out.meters.clear();
            return out;
        }
        out.meters << t.number;
    }
    return out;
}

// Uses of 60 and 30 without load loss total 90. With load loss and an own use of 100, a loss row
// of 10 is added and the total is 100, so the shares are worked out against the ticked meters and
// not against the sum.
ShareTable BuildShareTable(const QList<AttributeUse>& attributes, bool loadLoss, double ownUse) {
    ShareTable out;
    double sum = 0;
    for (const AttributeUse& a : attributes) {
        const QString value = PlainNumber(a.use);
        out.rows << ShareRow{a.name, value, {}};
        // Adds the number read back from the row's text, so the total agrees with the values the
        // grid shows.
        sum += CellValue(value);
    }
    // With no positive own use the loss is 0. When the sub-meters add up to more than the own use,
    // the loss is negative: 100 - 120 gives -20.
    if (loadLoss) out.rows << ShareRow{QStringLiteral("负载损耗"), PlainNumber(ownUse > 0 ? ownUse - sum : 0), {}};
    out.rows << ShareRow{QStringLiteral("合计"), PlainNumber(loadLoss ? ownUse : sum), {}};
    const double total = CellValue(out.rows.last().value);
    out.shared = total != 0;
    // A total of 0 would be a division by zero, so the shares stay empty then. The loop stops
    // before the last row because the total carries no share.
    if (out.shared)
        for (qsizetype i = 0; i + 1 < out.rows.size(); ++i) out.rows[i].share = ShareText(CellValue(out.rows[i].value), total);
    return out;
}

ShareTable RunShareAnalysis(Db& db, const EnergyRun& run) {
    const QString from = run.year + run.startText(), to = run.year + run.endText();
    // No level is given: the own use is read from the ticked meters and the attributes from the
    // meters below them, and the two sets are picked by number and by 对应总表.
    const EnergyReadings readings = ReadingsOf(run.office, run.meterType, from, to, std::nullopt);
    const QString meters = EnergyPlaceholders(run.meters.size());
    QVariantList meterParams;
    for (const QString& m : run.meters) meterParams << m;
    double ownUse = 0;
    if (run.loadLoss) {
        QSqlQuery own = db.exec(QStringLiteral("SELECT ") + kShareSumsSql + u' ' + readings.sql +
                                    QStringLiteral(" AND r.表具编号 IN (") + meters + u')',
                                readings.params + meterParams);
        if (own.next()) ownUse = EnergyNumber(own.value(0)) + EnergyNumber(own.value(1));
    }
    // Starts from the attribute table, so an attribute of the type without use under the ticked
    // meters is still listed, with 0.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT a.编号, a.属性, a.业户表, 统计.平时, 统计.谷时 FROM 表具属性设置 a LEFT JOIN (SELECT ") +
            kShareSumsSql + QStringLiteral(", m.属性 ") + readings.sql + QStringLiteral(" AND m.对应总表 IN (") + meters +
            QStringLiteral(") GROUP BY m.属性) 统计 ON a.编号 = 统计.属性 WHERE a.表具种类 = ? ORDER BY ") +
            NaturalOrderSql(QStringLiteral("a.编号")),
        readings.params + meterParams + QVariantList{run.meterType});
    QList<AttributeUse> attributes;
    while (q.next()) {
        const QString name = (q.value(2).toInt() != 0 ? kEnergyHouseholdMark : QString()) + TextOf(q.value(1));
        attributes << AttributeUse{name, EnergyNumber(q.value(4)) + EnergyNumber(q.value(3))};
    }
    return BuildShareTable(attributes, run.loadLoss, ownUse);
}

// Reads the years one after the other, then interleaves them. Years 2024 and 2023 with attributes
// A and B give A 2024, A 2023, B 2024, B 2023.
ComparisonTable RunYearOnYear(Db& db, const EnergyRun& run) {
    ComparisonTable out;
    QList<ComparisonYear> years;
    for (const QString& y : run.years) {
        years << ReadComparisonYear(db, run, y);
        // The common maximum starts at 0 and stays there when no year has readings.
        if (years.last().maximum && *years.last().maximum > out.maximum) out.maximum = *years.last().maximum;
    }
    // The loop below takes its row count from years[0], which needs at least one year.
    if (years.isEmpty()) return out;
    for (qsizetype i = 0; i < years[0].rows.size(); ++i)
        for (qsizetype p = 0; p < years.size(); ++p) {
            if (i >= years[p].rows.size()) continue;
            ComparisonRow row = years[p].rows[i];
            // An attribute reads alike in every year of the comparison.
            if (years[p].household[i]) row.name += kEnergyHouseholdMark;
            out.rows << row;
        }
    return out;
}

ComparisonTable RunMonthOnMonth(Db& db, const EnergyRun& run) {
    ComparisonYear year = ReadComparisonYear(db, run, run.year);
    ComparisonTable out;
    out.maximum = year.maximum.value_or(0);
    for (qsizetype i = 0; i < year.rows.size(); ++i) {
        ComparisonRow row = year.rows[i];
        if (year.household[i]) row.name += kEnergyHouseholdMark;
        out.rows << row;
    }
    return out;
}

QString ShareOpeningHeader() {
    return QStringLiteral("^序    |<表具属性") + kAttributeBlanks + QStringLiteral("|>起始月份耗量    |>能耗占比    ");
}

QString YearOnYearOpeningHeader() {
    return EnergyHeaderStart(46) + QStringLiteral("|^同比年度        |^起始月份    |^截止月份    |>能耗数量    ");
}

QString MonthOnMonthOpeningHeader() {
    return EnergyHeaderStart(46) + QStringLiteral("|^起始月份    |^截止月份    |>能耗数量    ");
}

QString ShareMonthHeader(int start, int end) {
    return EnergyHeaderStart(49) + QStringLiteral("|>") + EnergyRun::MonthText(start) + QStringLiteral("月至") +
           EnergyRun::MonthText(end) + QStringLiteral("月耗量    |>耗量占比%    ");
}

// Three columns stand before the months here, and two in MonthOnMonthMonthHeader. The chart screen
// reads the months from column 3 or 2 accordingly, and the year from column 2, so a column added
// in front must be matched there.
QString YearOnYearMonthHeader(int start, int end) {
    return EnergyHeaderStart(46) + QStringLiteral("|^同比年度        ") + MonthColumns(start, end);
}

QString MonthOnMonthMonthHeader(int start, int end) { return EnergyHeaderStart(46) + MonthColumns(start, end); }
