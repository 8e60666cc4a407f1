/*
 * Turns a month's stored meter readings into grid rows of text and writes edited rows back, once
 * for household meters tied to a unit's link and once for an office's other meters. The loaders
 * fill a cell from the month's reading first and otherwise from earlier readings or the meter's
 * settings. The row's ReadingId cell carries the state between load and save: empty means insert,
 * a number means update. A save tests the cells before it opens its transaction, and hands new
 * keys back to the grid only after the commit. Refusals come back in the result with the row at
 * fault, while collisions with another workstation are thrown as ConcurrencyError.
 */
#include "meters/readings.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/text_order.h"
#include "common/values.h"
#include "meters/meter_values.h"
#include "standards/charge_items.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Null gives an empty cell rather than a price of 0, so a missing price stays visible as missing.
QString ReadingPriceText(const QVariant& v) {
    return v.isNull() ? QString() : Money::FromVariant(v).toString(4);
}

QString ReadingAmountText(const QVariant& v) { return v.isNull() ? QString() : PlainNumber(Money::FromVariant(v)); }

// A stored value of the readings: the number, or Null where the screen's value is 0.
QVariant NumberOrNull(const QString& text) {
    // 0 is stored as a Null of type double, so a reading of 0 and one never entered look alike in
    // the table. The loaders depend on this when they fall back from a Null column to another
    // source.
    const double v = BoxNumber(text);
    return v == 0 ? QVariant(QMetaType::fromType<double>()) : QVariant(v);
}
QVariant MoneyOrNull(const QString& text) {
    // The Null carries the type double although other values are Money; code that looks at the
    // type must therefore test for Null first, as AppendArrayItem does.
    const Money m = CellMoney(text);
    return m.isZero() ? QVariant(QMetaType::fromType<double>()) : QVariant::fromValue(m);
}
QVariant ReadingDateOrNull(const QString& text) {
    // A text that is no date becomes Null without complaint, so callers that need a date have to
    // test it before they get here.
    const QDate d = ParseDate(text.trimmed());
    return d.isValid() ? QVariant(StoredDate(d)) : NullText();
}

// Inserts a reading of grid row `row`; another workstation's reading of the same meter and
// month refuses the save.
qint64 InsertReading(Db& db, const QString& sql, const QVariantList& params, int row, const QString& meter) {
    // Only a broken unique key means that someone else got there first; any other database error
    // goes on unchanged. The row is counted from 0 in the grid and from 1 in the message.
    try {
        return db.insertReturningId(sql, params);
    } catch (const DbError& e) {
        if (!e.isUniqueViolation()) throw;
        throw ConcurrencyError(
            QStringLiteral("第%1行【%2】本月的抄见数已由其他工作站保存，请重新加载后再输入！").arg(row + 1).arg(meter));
    }
}

// The stored values of a household row, from 上月抄见数 to 抄表人.
QVariantList HouseholdReadingValues(const ReadingRow& r, const QString& reader) {
    using namespace HouseholdCol;
    // The order is a contract with three other places: the SET list of the household UPDATE, the
    // column list of the INSERT and the type table kTypes. A value added or moved here must be
    // moved there too. Multiplier and the two prices are stored even when they are 0, whereas the
    // readings, consumptions and amounts turn 0 into Null.
    return {NumberOrNull(r[PrevNormal]),
            NumberOrNull(r[CurNormal]),
            NumberOrNull(r[PrevValley]),
            NumberOrNull(r[CurValley]),
            ReadingDateOrNull(r[Date]),
            NumberOrNull(r[NormalUse]),
            NumberOrNull(r[ValleyUse]),
            BoxNumber(r[Multiplier]),
            QVariant::fromValue(CellMoney(r[Price])),
            QVariant::fromValue(CellMoney(r[ValleyPrice])),
            MoneyOrNull(r[Subsidy]),
            MoneyOrNull(r[Amount]),
            NumberOrNull(r[Rate]),
            MoneyOrNull(r[Surcharge]),
            TextOrNull(r[ItemCode]),
            TextOrNull(r[SurchargeItemCode]),
            reader};
}

// A value as an item of a PostgreSQL array literal: a number as it is, a text quoted, Null
// as NULL.
void AppendArrayItem(QString& array, const QVariant& v) {
    // Null is tested before the types because a typed Null would otherwise be written as its
    // default number. 17 significant digits bring a double back exactly as it was.
    if (v.isNull()) array += QStringLiteral("NULL");
    else if (v.userType() == qMetaTypeId<Money>()) array += v.value<Money>().toString(4);
    else if (v.typeId() == QMetaType::Double) array += QString::number(v.toDouble(), 'g', 17);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) array += QString::number(v.toLongLong());
    else {
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslashes added for the quotes would be doubled as well. For example a"b becomes
        // "a\"b". The surrounding quotes keep commas, braces, an empty text or the word NULL from
        // being read as array syntax.
        QString t = v.toString();
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        array += u'"' + t + u'"';
    }
}

// The month of a stored date "yyyy-MM-dd" as YYYYMM, in SQL.
const QString kEndMonthSql = QStringLiteral("substr(replace(%1, '-', ''), 1, 6)");
}  // namespace

// One statement fetches, for each link of the building, its settings, the month's reading (r), the
// latest earlier reading (p), the month's calculated price (b) and the contract share (c). The
// loop then picks each cell from these in a fixed order of preference, so a saved month shows its
// stored values where it has them and the present settings elsewhere.
QList<ReadingRow> LoadHouseholdReadings(Db& db, const ReadingSelection& s, int decimals) {
    using namespace HouseholdCol;
    // The columns are read below by position, so a new one belongs at the end of the list. The
    // earlier reading is that of the greatest month before the chosen one, not simply the month
    // before: with readings in 202401 and 202403, loading 202405 takes 202403. A link is listed
    // from its starting month until the month before the one it ends in: an end date of 2024-05-10
    // still shows it in 202404, but no longer in 202405.
    const QString sql = QStringLiteral(
        "SELECT l.设置ID, l.ZH_ID, l.表具编号, m.器具名称, l.终止日期, a.属性, S.室, S.字, Z.姓名, Z.说明, "
        "r.ID, r.上月抄见数, r.本月抄见数, r.上月谷时抄见数, r.本月谷时抄见数, r.抄表日期, r.耗量, r.谷时耗量, r.倍率, "
        "r.单价, r.谷时单价, r.固定补贴金额, r.应收, r.附加费率, r.附加金额, r.收费项目, r.项目名称, r.附加收费项目, "
        "r.附加项目名称, r.单据生成, r.单据ID, p.本月抄见数, p.本月谷时抄见数, l.起始抄见数, l.谷时起始抄见数, l.倍率, "
        "l.处理流程, l.固定单价, l.固定补贴金额, l.项目ID, li.XM, l.收附加费, l.附加费费率, l.附加费项目ID, ls.XM, "
        "b.测算单价, c.ID, c.分摊金额 "
        "FROM 单元表具设置 l "
        "JOIN 表具属性设置 a ON a.编号 = l.表具属性编号 AND a.业户表 = 1 "
        "JOIN SETUPSFXM li ON li.DH = l.项目ID "
        "LEFT JOIN SETUPSFXM ls ON ls.DH = l.附加费项目ID "
        "JOIN 业主表 Z ON Z.ZH_ID = l.ZH_ID "
        "JOIN 室表 S ON S.S_ID = Z.S_ID "
        "JOIN 电表设置 m ON m.电表编号 = l.表具编号 "
        "LEFT JOIN (SELECT x.*, xi.XM AS 项目名称, xs.XM AS 附加项目名称 FROM 单元抄表信息 x "
        "  LEFT JOIN SETUPSFXM xi ON xi.DH = x.收费项目 LEFT JOIN SETUPSFXM xs ON xs.DH = x.附加收费项目 "
        "  WHERE x.年月 = ? AND x.设置ID IS NOT NULL) r ON r.设置ID = l.设置ID "
        "LEFT JOIN 单元抄表信息 p ON p.设置ID = l.设置ID AND p.年月 = "
        "  (SELECT MAX(y.年月) FROM 单元抄表信息 y WHERE y.设置ID = l.设置ID AND y.年月 < ?) "
        "LEFT JOIN 分时电表信息 b ON b.总表编号 = m.对应总表 AND b.年月 = ? "
        "LEFT JOIN 契约电费分摊 c ON c.设置ID = l.设置ID AND c.年月 = ? AND c.总表编号 = m.对应总表 "
        "WHERE l.表具种类 = ? AND l.起始年月 <= ? AND (l.终止日期 IS NULL OR %1 > ?) AND S.L_ID = ? "
        "ORDER BY m.属性, %2, l.ZH_ID");
    // The values follow the question marks of the text: the month for r, p, b and c, then the
    // type, the month for the start and the end of the link, and the building.
    QSqlQuery q = db.exec(sql.arg(kEndMonthSql.arg(QStringLiteral("l.终止日期")),
                                  NaturalOrderSql(QStringLiteral("COALESCE(S.室, '')"))),
                          {s.month, s.month, s.month, s.month, s.type, s.month, s.month, s.building});
    QList<ReadingRow> out;
    RepeatedTexts same;
    while (q.next()) {
        ReadingRow row = EmptyHouseholdRow();
        // The joined reading is optional, and its ID is the one column that tells a month without
        // a reading from a reading whose figures are Null.
        const bool reading = !q.value(10).isNull();
        row[No] = QString::number(out.size() + 1);
        row[Meter] = TextOf(q.value(2)) + QStringLiteral(" 【") + TextOf(q.value(3))
                     + (q.value(4).isNull() ? QString() : QStringLiteral("(表具已停用)")) + QStringLiteral("】");
        row[Attribute] = TextOf(q.value(5));
        row[Address] = TextOf(q.value(6)) + TextOf(q.value(7));
        row[Household] = TextOf(q.value(8));
        const QString state = TextOf(q.value(9));
        // A household without a state gets no mark; any state other than 新进户 adds it.
        if (!q.value(9).isNull() && state != QStringLiteral("新进户")) row[Household] += QStringLiteral(" *已中止*");
        // Takes the first value that is not Null: the month's own previous reading, then the
        // present reading of the latest earlier month, then the link's starting number, then 0.
        // With no reading this month, 120 in the latest one and a starting number of 5, the cell
        // shows 120.
        const auto previous = [&](int readingCol, int latestCol, int initialCol) {
            if (!q.value(readingCol).isNull()) return MeterNumberText(q.value(readingCol));
            if (!q.value(latestCol).isNull()) return MeterNumberText(q.value(latestCol));
            if (!q.value(initialCol).isNull()) return MeterNumberText(q.value(initialCol));
            return QStringLiteral("0");
        };
        row[PrevNormal] = previous(11, 31, 33);
        row[CurNormal] = MeterNumberText(q.value(12));
        row[PrevValley] = previous(13, 32, 34);
        row[CurValley] = MeterNumberText(q.value(14));
        row[Date] = ShownDate(q.value(15));
        row[NormalUse] = MeterNumberText(q.value(16));
        row[ValleyUse] = MeterNumberText(q.value(17));
        // The total is not stored; it is added up from the two consumption cells just filled.
        row[TotalUse] = PlainDecimal(Decimal::FromDouble(BoxNumber(row[NormalUse]) + BoxNumber(row[ValleyUse])));
        // The multiplier saved with the reading wins over the link's present one, so a later
        // change of the settings does not alter a month already read.
        row[Multiplier] = !q.value(18).isNull() ? MeterNumberText(q.value(18)) : MeterNumberText(q.value(35));
        if (!q.value(19).isNull()) {
            row[Price] = ReadingPriceText(q.value(19));
        } else {
            // Without a stored price, flows 1 and 2 take the month's calculated price of the
            // master meter, which leaves the cell empty while there is none. Any other flow, or
            // none (-1), takes the link's fixed price.
            const int flow = q.value(36).isNull() ? -1 : q.value(36).toInt();
            row[Price] = (flow == 1 || flow == 2) ? ReadingPriceText(q.value(45)) : ReadingPriceText(q.value(37));
        }
        row[ValleyPrice] = ReadingPriceText(q.value(20));
        // The stored subsidy comes first, then the month's contract share, then the link's fixed
        // subsidy, then 0. The contract share is chosen by the presence of its row, not by its
        // amount.
        if (!q.value(21).isNull()) row[Subsidy] = ReadingAmountText(q.value(21));
        else if (!q.value(46).isNull()) row[Subsidy] = PlainNumber(Money::FromVariant(q.value(47)));  // the month's contract share
        else row[Subsidy] = q.value(38).isNull() ? QStringLiteral("0") : ReadingAmountText(q.value(38));
        // Name and code of the charge item must come from the same source, hence both hang on
        // `reading` and not on whether the one text is Null.
        row[ItemName] = reading ? TextOf(q.value(26)) : TextOf(q.value(40));
        row[ItemCode] = reading ? TextOf(q.value(25)).trimmed() : TextOf(q.value(39)).trimmed();
        // The amount: the stored one, else worked out from the stored consumption.
        Money amount;
        // HouseholdAmount works from the row itself, so this has to stay below the lines that fill
        // consumptions, multiplier, prices and subsidy. With no stored amount and no consumption
        // the cell stays empty and `amount` stays zero, which also keeps the surcharge below from
        // being worked out.
        if (!q.value(22).isNull()) {
            amount = Money::FromVariant(q.value(22));
            row[Amount] = amount.toString(2);
        } else if (CellNumber(row[NormalUse]).digits != 0 || CellNumber(row[ValleyUse]).digits != 0) {
            amount = HouseholdAmount(row, decimals);
            row[Amount] = amount.toString(2);
        }
        // A stored rate decides that the whole surcharge (rate, amount, item) comes from the
        // reading. Otherwise the link's settings supply it, provided the link charges one.
        if (!q.value(23).isNull()) {
            row[Rate] = MeterNumberText(q.value(23));
            row[Surcharge] = q.value(24).isNull() ? QString() : Money::FromVariant(q.value(24)).toString(2);
            row[SurchargeItemName] = TextOf(q.value(28));
            row[SurchargeItemCode] = TextOf(q.value(27)).trimmed();
        } else if (q.value(41).toInt() != 0) {
            row[Rate] = MeterNumberText(q.value(42));
            // Rate and item are shown even before there is an amount; the surcharge itself waits
            // for one.
            if (!amount.isZero()) row[Surcharge] = SurchargeOf(amount, row[Rate], decimals).toString(2);
            row[SurchargeItemName] = TextOf(q.value(44));
            row[SurchargeItemCode] = TextOf(q.value(43)).trimmed();
        }
        // A month without a reading, or one whose flag is Null, keeps what EmptyHouseholdRow put
        // in this cell.
        if (reading && !q.value(29).isNull()) row[Billed] = q.value(29).toInt() != 0 ? kBilledYes : kBilledNo;
        row[HouseholdId] = QString::number(q.value(1).toLongLong());
        row[LinkId] = QString::number(q.value(0).toLongLong());
        row[ReceivableId] = q.value(30).isNull() ? QString() : QString::number(q.value(30).toLongLong());
        // The save reads this text as a number, and the empty one gives 0, its sign for a reading
        // still to be inserted.
        row[ReadingId] = reading ? QString::number(q.value(10).toLongLong()) : QString();
        for (int col : {Attribute, PrevValley, CurValley, Date, ValleyUse, Multiplier, Price, ValleyPrice, Subsidy, ItemName,
                        Rate, SurchargeItemName, ItemCode, SurchargeItemCode})
            row[col] = same(row[col]);
        out << row;
    }
    return out;
}

// These meters have no link, so their readings are the ones whose 设置ID is Null, found by office,
// meter type and meter number. The consumption columns are not read; the row works them out again
// from the readings.
QList<ReadingRow> LoadMeterReadings(Db& db, const ReadingSelection& s) {
    using namespace MeterCol;
    const QString sql = QStringLiteral(
        "SELECT m.电表编号, m.器具名称, m.初始数, m.谷时初始数, m.倍率, a.属性, r.ID, r.上月抄见数, r.本月抄见数, "
        "r.上月谷时抄见数, r.本月谷时抄见数, r.抄表日期, r.分摊, p.本月抄见数, p.本月谷时抄见数 "
        "FROM 电表设置 m JOIN 表具属性设置 a ON a.编号 = m.属性 "
        "LEFT JOIN 单元抄表信息 r ON r.设置ID IS NULL AND r.管理处 = m.管理处 AND r.表具种类 = ? AND r.年月 = ? "
        "  AND r.表具编号 = m.电表编号 "
        "LEFT JOIN 单元抄表信息 p ON p.设置ID IS NULL AND p.管理处 = m.管理处 AND p.表具种类 = ? "
        "  AND p.表具编号 = m.电表编号 AND p.年月 = (SELECT MAX(y.年月) FROM 单元抄表信息 y WHERE y.设置ID IS NULL "
        "  AND y.管理处 = m.管理处 AND y.表具种类 = ? AND y.表具编号 = m.电表编号 AND y.年月 < ?) "
        "WHERE m.种类 = ? AND m.管理处 = ? AND a.业户表 = 0 AND (m.安装日期 IS NULL OR %1 <= ?) "
        "ORDER BY m.电表编号");
    // The values follow the question marks: type and month for r, type twice and month for p, then
    // type, office and month for the meter itself. A meter installed on 2024-05-20 is listed from
    // 202405 on; one without an installation date is listed in every month.
    QSqlQuery q = db.exec(sql.arg(kEndMonthSql.arg(QStringLiteral("m.安装日期"))),
                          {s.type, s.month, s.type, s.type, s.month, s.type, s.office, s.month});
    QList<ReadingRow> out;
    while (q.next()) {
        ReadingRow row = EmptyMeterRow();
        const bool reading = !q.value(6).isNull();
        row[No] = QString::number(out.size() + 1);
        row[Meter] = TextOf(q.value(0));
        if (!q.value(1).isNull()) row[Meter] += QStringLiteral(" 【") + TextOf(q.value(1)) + QStringLiteral("】");
        // The source is chosen once for the row: the month's reading if there is one, else the
        // latest earlier reading. Only a Null in that source leads to the meter's initial number,
        // and then to 0.
        const auto previous = [&](int readingCol, int latestCol, int initialCol) {
            const QVariant v = reading ? q.value(readingCol) : q.value(latestCol);
            if (!v.isNull()) return MeterNumberText(v);
            if (!q.value(initialCol).isNull()) return MeterNumberText(q.value(initialCol));
            return QStringLiteral("0");
        };
        row[PrevNormal] = previous(7, 13, 2);
        row[CurNormal] = MeterNumberText(q.value(8));
        row[PrevValley] = previous(9, 14, 3);
        row[CurValley] = MeterNumberText(q.value(10));
        row[Date] = ShownDate(q.value(11));
        // A meter without a multiplier counts its difference once.
        row[Multiplier] = q.value(4).isNull() ? QStringLiteral("1") : MeterNumberText(q.value(4));
        row[Shared] = reading && q.value(12).toInt() != 0 ? QStringLiteral("√") : QString();
        row[Attribute] = TextOf(q.value(5));
        row[ReadingId] = reading ? QString::number(q.value(6).toLongLong()) : QString();
        // Must follow the readings and the multiplier, which it works from.
        RecomputeMeterUse(row, -1);
        out << row;
    }
    return out;
}

namespace {
// The first reading (or typed consumption) of a row below 0, as the save's refusal.
struct ReadingCell {
    int col;
    // Held as UTF-8 bytes and turned into text only when a refusal is worded.
    const char* caption;
};
// Stops at the first cell below 0 and fills in the result; true tells the caller to return it at
// once. badRow counts from 0 for the grid, while the message counts from 1.
bool NegativeReading(const ReadingRow& r, int i, int meterCol, std::initializer_list<ReadingCell> cells,
                     ReadingSaveResult& result) {
    for (const ReadingCell& c : cells)
        if (CellNumber(r[c.col]).digits < 0) {
            // The three texts go in with one call to arg, so a percent sign followed by a digit in
            // a meter's name or in the typed cell is not mistaken for a placeholder.
            result.problem = QStringLiteral("第%1行【%2】的%3“%4”小于0：抄见数和耗量不能为负数，请改正！")
                                 .arg(i + 1)
                                 .arg(r[meterCol], QString::fromUtf8(c.caption), r[c.col].trimmed());
            result.badRow = i;
            result.badCol = c.col;
            return true;
        }
    return false;
}

// The first typed cell of a row whose text is not a number, as the save's refusal.
bool NotANumberCell(const ReadingRow& r, int i, int meterCol, const QString& gridFormat, std::initializer_list<int> cols,
                    ReadingSaveResult& result) {
    // An empty cell or one of blanks passes: it stands for no value, not for a wrong one.
    for (int col : cols)
        if (!r[col].trimmed().isEmpty() && !IsNumberText(r[col])) {
            result.problem = ReadingNotANumberText(i + 1, r[meterCol], ReadingCaption(gridFormat, col), r[col]);
            result.badRow = i;
            result.badCol = col;
            return true;
        }
    return false;
}
}  // namespace

// How many new household readings go into one PostgreSQL statement. It can be changed at run time;
// a value below 1 counts as 1, and the SQLite path does not use it.
int gReadingRowsAStatement = 10000;

// Works in three passes: test all rows, update the readings that exist while collecting the new
// ones, then write the new ones together in the way that suits the database. A refusal is returned
// before anything is written; a ConcurrencyError in a later pass leaves before the commit, with
// the grid's rows untouched.
ReadingSaveResult SaveHouseholdReadings(Db& db, const ReadingSelection& s, QList<ReadingRow>& rows,
                                        const QString& reader) {
    using namespace HouseholdCol;
    // Read through a const view: a row written through `rows` is copied when it is shared.
    const QList<ReadingRow>& view = rows;
    ReadingSaveResult result;
    for (int i = 0; i < rows.size(); ++i) {
        // Billed rows are not written below, so their figures need no test here.
        if (view[i][Billed] == kBilledYes) continue;
        if (NotANumberCell(view[i], i, Meter, kHouseholdGridFormat,
                           {PrevNormal, CurNormal, PrevValley, CurValley, NormalUse, ValleyUse, Multiplier, Price, ValleyPrice,
                            Subsidy},
                           result))
            return result;
        // A consumption counts as typed only while both present readings are 0. With present
        // readings 0 and 0, a consumption of -3 is refused by name; once a present reading is
        // entered, this test leaves the consumption out.
        const bool typedUse = CellNumber(view[i][CurNormal]).digits == 0 && CellNumber(view[i][CurValley]).digits == 0;
        if (NegativeReading(view[i], i, Meter,
                            {{PrevNormal, "上月平时抄见数"}, {CurNormal, "本月平时抄见数"}, {PrevValley, "上月谷时抄见数"},
                             {CurValley, "本月谷时抄见数"}},
                            result)
            || (typedUse && NegativeReading(view[i], i, Meter, {{NormalUse, "平时耗量"}, {ValleyUse, "谷时耗量"}}, result)))
            return result;
    }
    // The date is demanded only where there is an amount. A row without one may be saved undated,
    // and its date is then stored as Null.
    for (int i = 0; i < rows.size(); ++i)
        if (!CellMoney(view[i][Amount]).isZero() && !ParseDate(view[i][Date].trimmed()).isValid()) {
            result.problem = kReadingDateProblemText;
            result.badRow = i;
            return result;
        }
    // One place for each grid row, 0 meaning that no reading was added for it. Keeping the keys
    // here rather than in the rows lets the grid stay as it is until the commit.
    QList<qint64> newIds(rows.size(), 0);
    QList<int> fresh;  // rows of new readings, written together below
    Transaction t(db);
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow& r = view[i];
        if (r[Billed] == kBilledYes) continue;
        const qint64 id = r[ReadingId].toLongLong();
        // Decides only about new rows: an untouched one adds nothing to the table. A reading that
        // already exists is updated even when its figures were emptied, which stores them as Null.
        const bool hasReading = CellNumber(r[CurNormal]).digits != 0 || CellNumber(r[CurValley]).digits != 0
                                || CellNumber(r[NormalUse]).digits != 0 || CellNumber(r[ValleyUse]).digits != 0;
        if (id == 0 && !hasReading) continue;
        if (id == 0) {
            fresh << i;
            continue;
        }
        QVariantList params = HouseholdReadingValues(r, reader);
        params << id;
        // The test of 单据生成 in the WHERE catches a reading billed elsewhere after this grid was
        // loaded, which the grid's own Billed cell cannot know. Any confirmation of a low reading
        // is dropped, since it belonged to the figures being replaced.
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 上月抄见数 = ?, 本月抄见数 = ?, 上月谷时抄见数 = ?, 本月谷时抄见数 = ?, "
                               "抄表日期 = ?, 耗量 = ?, 谷时耗量 = ?, 倍率 = ?, 单价 = ?, 谷时单价 = ?, 固定补贴金额 = ?, "
                               "应收 = ?, 附加费率 = ?, 附加金额 = ?, 收费项目 = ?, 附加收费项目 = ?, 抄表人 = ?, 低读数确认人 = NULL "
                               "WHERE ID = ? AND COALESCE(单据生成, 0) = 0"),
                params);
        // When no row was changed, a second look tells the reason: a reading that still exists was
        // billed meanwhile and ends the save; one deleted meanwhile is left out of the count.
        if (db.lastAffected() == 1) ++result.written;
        else if (db.exists(QStringLiteral("SELECT 1 FROM 单元抄表信息 WHERE ID = ?"), {id}))
            throw ConcurrencyError(QStringLiteral("第%1行【%2】的抄见数已由其他工作站生成应收帐，不能再修改，"
                                                  "请重新加载后再输入！")
                                       .arg(i + 1)
                                       .arg(r[Meter]));
    }
    // New readings: none of their links may have a reading of the month yet (another
    // workstation's). On PostgreSQL (a round trip a statement) the rows go in a few
    // statements, a column's values as an array (one value where the rows share it), that
    // leave out the links already read and give back the keys of those they write.
    // SQLite, whose driver names a statement's values in a time that grows with the square of
    // their number, looks the links up in one statement (the list as one value), runs one
    // prepared statement a row and reads the keys back by link and month, which are unique.
    const auto taken = [&](int i) {
        // Only builds the error; the callers throw it.
        return ConcurrencyError(QStringLiteral("第%1行【%2】本月的抄见数已由其他工作站保存，请重新加载后再输入！")
                                    .arg(i + 1)
                                    .arg(view[i][Meter]));
    };
    // 25 columns: the 23 that valuesOf supplies in this order, then 单据生成 and 分摊, which both
    // branches write as 0. Each branch adds its own SELECT or VALUES.
    const QString insert = QStringLiteral(
        "INSERT INTO 单元抄表信息 (上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 抄表日期, 耗量, 谷时耗量, 倍率, 单价, "
        "谷时单价, 固定补贴金额, 应收, 附加费率, 附加金额, 收费项目, 附加收费项目, 抄表人, ZH_ID, 设置ID, 管理处, 年月, 表具种类, "
        "表具编号, 单据生成, 分摊) ");
    // Appends to `params` without emptying it, so a caller that reuses its list must clear it
    // between rows. The meter number is taken back out of the cell's text, which the loader
    // composed of number and name.
    const auto valuesOf = [&](int i, QVariantList& params) {
        const ReadingRow& r = view[i];
        params << HouseholdReadingValues(r, reader) << r[HouseholdId].toLongLong() << r[LinkId].toLongLong() << s.office
               << s.month << s.type << MeterNumberOfCell(r[Meter]);
    };
    if (db.dialect().isPostgres()) {
        // Some thousands of rows a statement: the driver holds a statement's values several
        // times over as it sends them, which for a large office's grid weighed as much as the grid.
        const qsizetype rowsAStatement = std::max(1, gReadingRowsAStatement);
        // 25000 new rows at 10000 a statement go as 10000, 10000 and 5000, all inside the one
        // transaction, so a collision in the last part also discards the first two.
        for (qsizetype from = 0; from < fresh.size(); from += rowsAStatement) {
            const QList<int> part = fresh.mid(from, rowsAStatement);
            // Each column's array is written as the rows are read, once its values differ
            // (the rows before it all held the first): the rows' values kept as values until
            // the end weighed on a large grid's save as much as the grid.
            struct Column {
                QVariant first;
                bool same = true;
                QString array;
            };
            // Writes the opening brace and the first value once for each row already passed. The
            // closing brace is added only when the statement is put together.
            const auto startArray = [](Column& column, qsizetype rows) {
                column.array = QStringLiteral("{");
                for (qsizetype k = 0; k < rows; ++k) {
                    if (k) column.array += u',';
                    AppendArrayItem(column.array, column.first);
                }
            };
            std::vector<Column> columns;
            QVariantList values;
            qsizetype done = 0;
            for (int i : part) {
                values.clear();
                valuesOf(i, values);
                if (columns.empty()) columns.resize(size_t(values.size()));
                for (qsizetype c = 0; c < values.size(); ++c) {
                    Column& column = columns[size_t(c)];
                    const QVariant& v = values[c];
                    // For multipliers 1, 1, 2 the first two rows write nothing; the third finds a
                    // difference with `done` at 2, so the array starts as {1,1 and the step below
                    // adds ,2. Null is compared separately because a Null double and a real 0 may
                    // hold the same number.
                    if (done == 0) column.first = v;
                    else if (column.same && !(v.isNull() == column.first.isNull() && v == column.first)) {
                        column.same = false;
                        startArray(column, done);
                    }
                    if (!column.same) {
                        column.array += u',';
                        AppendArrayItem(column.array, v);
                    }
                }
                ++done;
            }
            // One type for each value of valuesOf, in its order. The casts are needed because a
            // bare placeholder or an array literal does not tell PostgreSQL its type here.
            static const char* const kTypes[] = {"DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION",
                                                 "TEXT", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "NUMERIC",
                                                 "NUMERIC", "NUMERIC", "NUMERIC", "DOUBLE PRECISION", "NUMERIC", "TEXT", "TEXT",
                                                 "TEXT", "BIGINT", "BIGINT", "TEXT", "TEXT", "TEXT", "TEXT"};
            // Position counted from 0: the 17 values of HouseholdReadingValues, the household's
            // ID, then the link. At least one column has to be an array, since unnest gives the
            // statement its rows.
            constexpr size_t kLinkColumn = 18;  // always an array: the rows' own
            QStringList picked, arrays, names;
            // Single values and arrays are gathered apart because the statement has the
            // placeholders of the SELECT list before those of unnest. Binding `scalars +
            // arrayParams` keeps to that order however the two kinds of column alternate.
            QVariantList scalars, arrayParams;
            for (size_t c = 0; c < columns.size(); ++c) {
                Column& column = columns[c];
                if (c != kLinkColumn && column.same) {
                    picked << QStringLiteral("CAST(? AS %1)").arg(QLatin1String(kTypes[c]));
                    scalars << column.first;
                } else {
                    // Happens for a part of a single row, where no second value could start the
                    // array.
                    if (column.same) startArray(column, done);  // the link column's rows all alike
                    // Named by its position among all columns, so the SELECT list and the alias
                    // list agree even though the columns sent as single values leave gaps.
                    const QString name = QStringLiteral("c%1").arg(c);
                    picked << QStringLiteral("u.") + name;
                    names << name;
                    arrays << QStringLiteral("CAST(? AS %1[])").arg(QLatin1String(kTypes[c]));
                    column.array += u'}';
                    arrayParams << std::exchange(column.array, QString());
                }
            }
            QHash<qint64, qint64> written;  // link -> reading
            // A link that already has a reading of the month is passed over and returns no row.
            // The rows returned are matched by link, not by their order.
            QSqlQuery q = db.exec(insert + QStringLiteral("SELECT %1, 0, 0 FROM unnest(%2) AS u(%3) "
                                                          "ON CONFLICT (设置ID, 年月) WHERE 设置ID IS NOT NULL DO NOTHING "
                                                          "RETURNING 设置ID, ID")
                                               .arg(picked.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                                    names.join(QStringLiteral(", "))),
                                  scalars + arrayParams);
            while (q.next()) written.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
            for (int i : part) {
                // A link missing from the answer gives 0, which means that another workstation's
                // reading stood in the way.
                newIds[i] = written.value(view[i][LinkId].toLongLong());
                if (newIds[i] == 0) throw taken(i);
            }
        }
    } else {
        // Maps link to reading for the selected month. It serves twice: before the insert to find
        // collisions, after it to fetch the new keys.
        const auto readingsOf = [&](const QList<int>& part) {
            QHash<qint64, qint64> out;  // link -> reading
            QList<qint64> links;
            for (int i : part) links << view[i][LinkId].toLongLong();
            QSqlQuery q = db.exec(QStringLiteral("SELECT 设置ID, ID FROM 单元抄表信息 WHERE 年月 = ? AND ") +
                                      KeyListIn(db.dialect(), QStringLiteral("设置ID")),
                                  {s.month, KeyListValue(db.dialect(), links)});
            while (q.next()) out.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
            return out;
        };
        {
            // Looking first allows the message to name the very row that collides.
            const QHash<qint64, qint64> present = readingsOf(fresh);
            for (int i : fresh)
                if (present.contains(view[i][LinkId].toLongLong())) throw taken(i);
        }
        try {
            // 23 placeholders and the two zeros fill the 25 columns. `k` counts within `fresh`, so
            // it has to go through fresh[k] to reach the grid row.
            db.execEachRow(insert + QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                           int(fresh.size()), [&](int k, QVariantList& params) { valuesOf(fresh[k], params); });
        } catch (const DbError& e) {
            // Saved by another workstation between the test and the insert.
            if (e.isUniqueViolation()) throw taken(fresh.first());
            throw;
        }
        const QHash<qint64, qint64> written = readingsOf(fresh);
        for (int i : fresh) newIds[i] = written.value(view[i][LinkId].toLongLong());
    }
    // Every new row has been written by now, or an error would have left the function.
    result.written += int(fresh.size());
    t.commit();
    // Comes after the commit so that a failed save cannot leave a row holding the key of a reading
    // that does not exist. Only rows with a new key are touched, which spares the others a copy.
    for (int i = 0; i < rows.size(); ++i)
        if (newIds[i] != 0) {
            rows[i][ReadingId] = QString::number(newIds[i]);
            rows[i][Billed] = kBilledNo;
        }
    return result;
}

namespace {
// Shared (its master meter's difference) or billed (its receivable made, or still there).
bool ReadingSharedOrBilled(Db& db, qint64 id) {
    // The receivable is looked up as well as the flag, so a reading whose flag is 0 still counts
    // as billed while its receivable exists. Null flags count as 0, and an unknown ID gives false.
    return db.exists(QStringLiteral("SELECT 1 FROM 单元抄表信息 r WHERE r.ID = ? AND (COALESCE(r.分摊, 0) <> 0 "
                                    "OR COALESCE(r.单据生成, 0) <> 0 OR EXISTS (SELECT 1 FROM WYZJ w WHERE w.ZJ_ID = r.单据ID))"),
                     {id});
}
// Whether the stored figures (the four readings, the two consumptions, the multiplier) are
// `figures`, Null as Null.
bool ReadingFiguresAre(Db& db, qint64 id, const QVariantList& figures) {
    // The order of these columns must match the slices that SaveMeterReadings passes: four
    // readings, two consumptions, multiplier.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 耗量, 谷时耗量, 倍率 "
                                         "FROM 单元抄表信息 WHERE ID = ?"),
                          {id});
    if (!q.next()) return false;
    for (int i = 0; i < int(figures.size()); ++i) {
        const QVariant stored = q.value(i);
        // Null against a number is a change, even against 0, and numbers are compared exactly,
        // without a tolerance.
        if (stored.isNull() != figures[i].isNull()) return false;
        if (!stored.isNull() && stored.toDouble() != figures[i].toDouble()) return false;
    }
    return true;
}
}  // namespace

// Unlike the household save, this one writes every row of the grid, including those without
// figures, one statement a row. Whether a reading may still change is asked of the database inside
// the transaction, because these rows hold no billed mark.
ReadingSaveResult SaveMeterReadings(Db& db, const ReadingSelection& s, QList<ReadingRow>& rows, const QString& reader) {
    using namespace MeterCol;
    ReadingSaveResult result;
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow& r = rows[i];
        if (NotANumberCell(r, i, Meter, kMeterGridFormat,
                           {PrevNormal, CurNormal, PrevValley, CurValley, NormalUse, ValleyUse, Multiplier}, result))
            return result;
        // Each period is judged by its own present reading: the normal consumption counts as typed
        // when the normal reading is 0, the valley consumption when the valley reading is 0.
        if (NegativeReading(r, i, Meter,
                            {{PrevNormal, "上月平时抄见数"}, {CurNormal, "本月平时抄见数"}, {PrevValley, "上月谷时抄见数"},
                             {CurValley, "本月谷时抄见数"}},
                            result)
            || (CellNumber(r[CurNormal]).digits == 0 && NegativeReading(r, i, Meter, {{NormalUse, "平时耗量"}}, result))
            || (CellNumber(r[CurValley]).digits == 0 && NegativeReading(r, i, Meter, {{ValleyUse, "谷时耗量"}}, result)))
            return result;
    }
    // Every row needs a valid date here, whether it has figures or not, as every row is going to
    // be written.
    for (int i = 0; i < rows.size(); ++i)
        if (!ParseDate(rows[i][Date].trimmed()).isValid()) {
            result.problem = kReadingDateProblemText;
            result.badRow = i;
            return result;
        }
    QList<qint64> newIds(rows.size(), 0);
    Transaction t(db);
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow& r = rows[i];
        // The positions matter below: 0 to 3 are the readings, 4 the date, 5 to 7 the consumptions
        // and the multiplier, 8 the reader. The comparison with the stored figures cuts out 0 to 3
        // and 5 to 7, which leaves date and reader free to change.
        QVariantList params{NumberOrNull(r[PrevNormal]), NumberOrNull(r[CurNormal]), NumberOrNull(r[PrevValley]),
                            NumberOrNull(r[CurValley]),  ReadingDateOrNull(r[Date]), NumberOrNull(r[NormalUse]),
                            NumberOrNull(r[ValleyUse]),  BoxNumber(r[Multiplier]), reader};
        const qint64 id = r[ReadingId].toLongLong();
        if (id != 0) {
            // A reading whose difference was shared, or that was billed, keeps its figures (its
            // date and reader may still be written): as its deletion, its change is refused.
            if (ReadingSharedOrBilled(db, id) && !ReadingFiguresAre(db, id, params.mid(0, 4) + params.mid(5, 3))) {
                result.problem = QStringLiteral("第%1行【%2】的抄见数已分摊或已生成应收帐，不能修改！").arg(i + 1).arg(r[Meter]);
                result.badRow = i;
                // Rows before this one may already have been counted, but leaving without the
                // commit discards them, so the count goes back to 0.
                result.written = 0;
                return result;
            }
            params << id;
            db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 上月抄见数 = ?, 本月抄见数 = ?, 上月谷时抄见数 = ?, 本月谷时抄见数 = ?, "
                                   "抄表日期 = ?, 耗量 = ?, 谷时耗量 = ?, 倍率 = ?, 抄表人 = ? WHERE ID = ?"),
                    params);
            // Adds 0 for a reading that was deleted since the grid was loaded.
            result.written += db.lastAffected();
            continue;
        }
        // With the nine values above this makes the 13 placeholders of the insert.
        params << s.office << s.month << s.type << MeterNumberOfCell(r[Meter]);
        // The insert names no 设置ID; a Null there is what LoadMeterReadings looks for when it
        // fetches these readings again.
        newIds[i] = InsertReading(
            db,
            QStringLiteral("INSERT INTO 单元抄表信息 (上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 抄表日期, 耗量, "
                           "谷时耗量, 倍率, 抄表人, 管理处, 年月, 表具种类, 表具编号, 单据生成, 分摊) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0) RETURNING ID"),
            params, i, r[Meter]);
        ++result.written;
    }
    t.commit();
    // Done after the commit, and only for inserted rows; from now on a further save of the same
    // grid updates them.
    for (int i = 0; i < rows.size(); ++i)
        if (newIds[i] != 0) rows[i][ReadingId] = QString::number(newIds[i]);
    return result;
}

// Tries the guarded deletion first and looks for the reason only when nothing was deleted. An
// empty text means that the reading is gone, by this call or before it; any other text is the
// refusal to show.
QString DeleteReading(Db& db, qint64 readingId) {
    Transaction t(db);
    // The conditions stand in the DELETE itself, so nothing can come between a test and the
    // deletion. A closed month protects itself and those before it: with 202405 closed, readings
    // of 202404 and 202405 stay, while one of 202406 can go.
    db.exec(QStringLiteral("DELETE FROM 单元抄表信息 WHERE ID = ? AND COALESCE(单据生成, 0) = 0 AND COALESCE(分摊, 0) = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM WYZJ w WHERE w.ZJ_ID = 单元抄表信息.单据ID) "
                           "AND NOT EXISTS (SELECT 1 FROM 封帐 f WHERE f.管理处 = 单元抄表信息.管理处 "
                           "AND f.封帐年月 >= 单元抄表信息.年月)"),
            {readingId});
    if (db.lastAffected() == 1) {
        t.commit();
        return {};
    }
    // Fetches what each condition of the DELETE looked at, except the closing. The order of the
    // tests below decides which reason is named when several apply: billed before shared.
    QSqlQuery q = db.exec(QStringLiteral("SELECT COALESCE(r.分摊, 0), r.管理处, r.年月, COALESCE(r.单据生成, 0), w.ZJ_ID "
                                         "FROM 单元抄表信息 r LEFT JOIN WYZJ w ON w.ZJ_ID = r.单据ID WHERE r.ID = ?"),
                          {readingId});
    if (!q.next()) return {};
    if (q.value(3).toInt() != 0 || !q.value(4).isNull()) return kReadingBilledText;
    if (q.value(0).toInt() != 0) return QStringLiteral("该表具本月的差额已经分摊,不能删除!");
    // Neither billed nor shared, so of the conditions above only the closed month is left as the
    // reason; it is concluded here, not queried.
    const QString month = TextOf(q.value(2));
    return QStringLiteral("账期【") + month + QStringLiteral("】已经封帐,不能删除该月份的抄表数据!");
}
