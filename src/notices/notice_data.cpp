/*
 * Reads owed receivables (WYZJ) from the database and shapes them into notices: one record per
 * household and the detail rows that go under it, plus the choice lists a build starts from.
 * Records and details take their months and items from the same helper and use the same Owed test,
 * so both must be given the same NoticeBuildParams. The range flag changes the select list of
 * both. Rows are read by column position, so a select list and the code that reads it have to
 * change together. SQL parameters are positional too: each helper appends its values in the order
 * in which its conditions stand in the statement.
 */
#include "notices/notice_data.h"
#include "ledger/states.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Expects the aliases l (building) and s (room) in the query. A null address part is sorted as an
// empty text.
QString NoticeAddressOrder() {
    return QStringLiteral("%1, %2, %3, %4, %5")
        .arg(NaturalOrderSql(QStringLiteral("COALESCE(l.地址1, '')")), NaturalOrderSql(QStringLiteral("COALESCE(l.地址2, '')")),
             NaturalOrderSql(QStringLiteral("COALESCE(l.地址3, '')")), NaturalOrderSql(QStringLiteral("COALESCE(l.地址4, '')")),
             NaturalOrderSql(QStringLiteral("COALESCE(s.室, '')")));
}

// Reads four pairs of 地址 and 字 starting at column `first`, the order of kNoticeAddressColumns.
// With first = 1 they fill columns 1 to 8, so the room that follows is column 9.
BuildingAddress NoticeBuildingOf(const QSqlQuery& q, int first) {
    BuildingAddress b;
    for (int i = 0; i < 4; ++i) {
        b.地址[i] = q.value(first + 2 * i).toString();
        b.字[i] = q.value(first + 2 * i + 1).toString();
    }
    return b;
}

// Stands in the select list and again in the GROUP BY of BuildNoticeSet, so the two cannot drift
// apart.
const QString kNoticeAddressColumns = QStringLiteral("l.地址1, l.字1, l.地址2, l.字2, l.地址3, l.字3, l.地址4, l.字4");

// The months and items of a build, as conditions on the receivables w.
QString NoticeMonthsAndItems(Db& db, const NoticeBuildParams& p, QVariantList& params) {
    // The text starts with AND, so it must follow another condition. Without range only firstMonth
    // counts and lastMonth is not read.
    const QString w = QStringLiteral("w");
    QString where = QStringLiteral(" AND ") + (p.range ? ledger::states::ChargeMonthIn(w, p.firstMonth, p.lastMonth, params)
                                                       : ledger::states::ChargeMonthIs(w, p.firstMonth, params));
    if (!p.itemCodes.isEmpty()) {
        where += QStringLiteral(" AND ") + TextListIn(db.dialect(), QStringLiteral("w.ZJ_LX"));
        // Appended after the month values because the item condition also stands after the month
        // condition.
        params << TextListValue(db.dialect(), p.itemCodes);
    }
    return where;
}

// The conditions both notice forms share, with their parameters appended.
QString NoticeConditions(Db& db, const NoticeBuildParams& p, QVariantList& params) {
    // The values end up in the order households, months, items, office. Moving a condition means
    // moving its value as well.
    QString where = QStringLiteral(" WHERE ") + KeyListIn(db.dialect(), QStringLiteral("w.ZH_ID"));
    params << KeyListValue(db.dialect(), p.households);
    where += NoticeMonthsAndItems(db, p, params);
    where += QStringLiteral(" AND l.管理处 = ? AND ") + ledger::states::Owed(QStringLiteral("w"));
    params << p.officeCode;
    return where;
}

}  // namespace

// Lists only the 业主表 rows marked 新进户. Columns: 0 key, 1 to 8 address, 9 room, 10 name.
QList<NoticeChoice> NoticeHouseholds(Db& db, const QString& officeCode) {
    QList<NoticeChoice> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT y.ZH_ID, %1, s.室, y.姓名 FROM 业主表 y "
                                         "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                                         "WHERE y.说明 = '新进户' AND l.管理处 = ? ORDER BY %2")
                              .arg(kNoticeAddressColumns, NoticeAddressOrder()),
                          {officeCode});
    while (q.next()) {
        // A room 301 is shown as 301室 inside the brackets; an empty room leaves out the 室 as well.
        const QString room = q.value(9).toString();
        out << NoticeChoice{q.value(0), QStringLiteral("  [") + AddressText(NoticeBuildingOf(q, 1)) +
                                            (room.isEmpty() ? QString() : room + QStringLiteral("室")) +
                                            QStringLiteral("]  ") + q.value(10).toString()};
    }
    return out;
}

QList<NoticeChoice> NoticeChargeItems(Db& db) {
    QList<NoticeChoice> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, DH, XM FROM SETUPSFXM ORDER BY ID"));
    while (q.next()) out << NoticeChoice{q.value(0), q.value(1).toString() + u' ' + q.value(2).toString()};
    return out;
}

// Only the sign of the step counts: -3 goes back one month, and 0 goes forward like 1.
QString StepNoticeMonth(const QString& month, int step) {
    return step < 0 ? YearMonth::Previous(month) : YearMonth::Next(month);
}

QList<NoticeRecord> BuildNoticeSet(Db& db, const NoticeBuildParams& p) {
    QList<NoticeRecord> out;
    // Without households there is nothing to ask the database for.
    if (p.households.isEmpty()) return out;
    QVariantList params;
    const QString where = NoticeConditions(db, p, params);
    // One row per household. Columns: 0 key, 1 to 8 address, 9 room, 10 area, 11 name, 12 plate,
    // 13 owed sum, 14 highest payment notice number, null while no receivable has one.
    QString sql = QStringLiteral("SELECT y.ZH_ID, %1, s.室, s.建筑面积, y.姓名, y.车牌号, SUM(w.ZJ_JE), MAX(w.HBDJHM) "
                                 "FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID")
                      .arg(kNoticeAddressColumns) +
                  where;
    // A household with rows in 单元表具设置 stays only if at least one of them has no end date. Two
    // ended rows drop the household, one ended and one open row keep it, and a household without
    // such rows passes.
    if (p.range)
        sql += QStringLiteral(" AND (NOT EXISTS (SELECT 1 FROM 单元表具设置 b WHERE b.ZH_ID = w.ZH_ID) "
                              "OR EXISTS (SELECT 1 FROM 单元表具设置 b WHERE b.ZH_ID = w.ZH_ID AND COALESCE(b.终止日期, '') = ''))");
    // Repeats each select column that is not aggregated, as grouping requires; a column added
    // above has to be added here too.
    sql += QStringLiteral(" GROUP BY y.ZH_ID, %1, s.室, s.建筑面积, y.姓名, y.车牌号").arg(kNoticeAddressColumns);
    // Amounts that cancel out, such as 50 and -50, give no notice over a range. The single month
    // form has no such test.
    if (p.range) sql += QStringLiteral(" HAVING SUM(w.ZJ_JE) <> 0");
    // The key comes last so that households with the same address still come out in a fixed order.
    sql += QStringLiteral(" ORDER BY %1, y.ZH_ID").arg(NoticeAddressOrder());

    // Names and the values set in the loop below are paired by position, 17 of each; an insertion
    // in one list needs the same insertion in the other.
    const QStringList rangeColumns = {
        QStringLiteral("地址"),     QStringLiteral("ZH_ID"),    QStringLiteral("建筑面积"), QStringLiteral("客户名称"),
        QStringLiteral("抄表年月"), QStringLiteral("本月抄见数"), QStringLiteral("大写"),   QStringLiteral("备注"),
        QStringLiteral("上月抄见数"), QStringLiteral("单价"),   QStringLiteral("实耗数"),   QStringLiteral("本月应收"),
        QStringLiteral("倍率"),     QStringLiteral("车牌号"),   QStringLiteral("单据年月"), QStringLiteral("操作员"),
        QStringLiteral("通知单号码")};
    QStringList monthColumns = rangeColumns;
    // The month form has the same columns, but 单据年月 stands just before 车牌号 instead of after it.
    monthColumns.move(monthColumns.indexOf(QStringLiteral("单据年月")), monthColumns.indexOf(QStringLiteral("车牌号")));

    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const QString room = q.value(9).toString();
        const QString address = AddressText(NoticeBuildingOf(q, 1)) + room + QStringLiteral("室");
        const qint64 household = q.value(0).toLongLong();
        const QVariant notice = q.value(14);
        // Household 42 without a payment notice, first month 202403, gets 00000042202403; payment
        // notice 1234 gives 00001234.
        const QString number = notice.isNull() ? QStringLiteral("%1%2").arg(household, 8, 10, QChar(u'0')).arg(p.firstMonth)
                                               : QStringLiteral("%1").arg(notice.toLongLong(), 8, 10, QChar(u'0'));
        // An unknown area stays an empty value, so it can be told from an area of 0.
        const QVariant area = q.value(10).isNull() ? QVariant() : QVariant(q.value(10).toDouble());
        NoticeRecord r;
        const QString empty = QStringLiteral("");
        if (p.range) {
            r.columns = rangeColumns;
            r.values = {address, household, area, q.value(11).toString(), empty, empty, empty, empty, empty, empty, empty,
                        QVariant::fromValue(Money::FromVariant(q.value(13))), empty, empty,
                        p.firstMonth + QStringLiteral(" 至 ") + p.lastMonth, p.operatorName, number};
        } else {
            // The owed sum goes into the range form only; here the price, usage and amount columns
            // hold 0.
            r.columns = monthColumns;
            r.values = {address, household, area, q.value(11).toString(), p.firstMonth, empty, empty, empty, empty, 0, 0, 0,
                        empty, p.firstMonth, q.value(12).toString(), p.operatorName, number};
        }
        out << r;
    }
    return out;
}

// The months of the build play no part here, since the rows counted have no valid charge month.
qint64 NoticeRowsWithoutMonth(Db& db, const NoticeBuildParams& p) {
    if (p.households.isEmpty()) return 0;
    // The order differs from NoticeConditions: the office condition comes before the items, which
    // are appended last.
    QVariantList params{KeyListValue(db.dialect(), p.households), p.officeCode};
    QString sql = QStringLiteral("SELECT COUNT(*) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                 "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ") +
                  KeyListIn(db.dialect(), QStringLiteral("w.ZH_ID")) + QStringLiteral(" AND l.管理处 = ? AND ") +
                  ledger::states::Owed(QStringLiteral("w")) + QStringLiteral(" AND ") +
                  ledger::states::ValidChargeMonth(QStringLiteral("w")) + QStringLiteral(" IS NULL");
    if (!p.itemCodes.isEmpty()) {
        sql += QStringLiteral(" AND ") + TextListIn(db.dialect(), QStringLiteral("w.ZJ_LX"));
        params << TextListValue(db.dialect(), p.itemCodes);
    }
    return db.scalar(sql, params).toLongLong();
}

QString NoticeDetails::totalText() const { return PlainNumber(total); }

namespace {
// The detail rows of the notices of the households that `households` picks (a condition on
// w.ZH_ID), each led by its household's key, by household.
QSqlQuery NoticeDetailRows(Db& db, const NoticeBuildParams& p, const QString& households, QVariantList params) {
    // `params` arrives with the value of the `households` condition, which therefore has to stand
    // first; the month and item values are appended behind it.
    const QString where = QStringLiteral(" WHERE ") + households + QStringLiteral(" AND ") +
                          ledger::states::Owed(QStringLiteral("w")) + NoticeMonthsAndItems(db, p, params);
    // The reading is joined as an outer join, so a receivable without a meter reading keeps its
    // row, with null reading columns.
    const QString from = QStringLiteral(" FROM WYZJ w JOIN SETUPSFXM x ON x.DH = w.ZJ_LX JOIN 业主表 y ON y.ZH_ID = w.ZH_ID "
                                        "LEFT JOIN 单元抄表信息 r ON r.单据ID = w.ZJ_ID");
    // Over a range, amounts are summed per item, remark, plate and meter. COUNT(w.ZJ_JE) counts
    // the amounts that are not null, for the average price in NoticeDetailOf.
    if (p.range)
        return db.exec(QStringLiteral("SELECT w.ZH_ID, x.ID, w.ZJ_BZ, y.车牌号, r.表具编号, SUM(w.ZJ_JE), COUNT(w.ZJ_JE)") + from + where +
                           QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_BZ, x.ID, y.车牌号, r.表具编号 "
                                          "ORDER BY w.ZH_ID, x.ID, w.ZJ_BZ NULLS FIRST, r.表具编号 NULLS FIRST"),
                       params);
    if (!p.mergeEnergy)
        return db.exec(QStringLiteral("SELECT w.ZH_ID, x.ID, w.备注, w.上次抄见数, w.本次抄见数, w.实耗数, w.单价, w.ZJ_JE, r.倍率, "
                                      "COALESCE(w.有效收费年月, w.ZJ_CNY), y.车牌号, r.表具编号, w.抄表日期") +
                           from + where + QStringLiteral(" ORDER BY w.ZH_ID, w.ZJ_LX, w.ZJ_ID, r.ID"),
                       params);
    // Merged energy: readings, usage, prices and amounts are summed per item and reading date. The
    // two counts let NoticeDetailOf turn the summed price and multiplier back into averages, and
    // tell a missing multiplier from a sum.
    return db.exec(QStringLiteral("SELECT w.ZH_ID, x.ID, SUM(w.上次抄见数), SUM(w.本次抄见数), SUM(w.实耗数), SUM(w.单价), SUM(w.ZJ_JE), "
                                  "SUM(r.倍率), COUNT(r.倍率), COUNT(*), MIN(COALESCE(w.有效收费年月, w.ZJ_CNY)), w.抄表日期") +
                       from + where +
                       QStringLiteral(" GROUP BY w.ZH_ID, w.ZJ_LX, x.ID, w.抄表日期 ORDER BY w.ZH_ID, w.ZJ_LX, x.ID, w.抄表日期 NULLS FIRST"),
                   params);
}

// One row of NoticeDetailRows (its columns after the household's key).
NoticeDetail NoticeDetailOf(const NoticeBuildParams& p, const QSqlQuery& q) {
    // A null amount counts as zero.
    auto money = [](const QVariant& v) { return v.isNull() ? Money() : Money::FromVariant(v); };
    NoticeDetail d;
    d.收费项目ID = q.value(1).toString();
    if (p.range) {
        d.备注 = q.value(2).toString();
        d.车牌号 = q.value(3).toString();
        d.表具编号 = q.value(4).toString().trimmed();
        d.本月应收 = money(q.value(5));
        const int n = q.value(6).toInt();
        // An average: 300 over 3 amounts gives a price of 100. With no amount at all n is 0, and
        // the price stays zero instead of dividing by it.
        d.单价 = n > 0 ? d.本月应收.mulDiv(1, n) : Money();
    } else if (!p.mergeEnergy) {
        d.备注 = q.value(2).toString();
        d.上月抄见数 = q.value(3).toDouble();
        d.本月抄见数 = q.value(4).toDouble();
        d.实耗数 = q.value(5).toDouble();
        d.本月应收 = money(q.value(7));
        // A receivable without a unit price shows its amount as the price.
        d.单价 = (q.value(6).isNull() ? d.本月应收 : money(q.value(6))).RoundTo(4);
        // Without a reading, or with a null multiplier in it, the multiplier is 1.
        d.倍率 = q.value(8).isNull() ? 1 : q.value(8).toDouble();
        d.单据年月 = q.value(9).toString();
        d.车牌号 = q.value(10).toString();
        d.表具编号 = q.value(11).toString().trimmed();
        d.抄表日期 = q.value(12).toString().trimmed();
    } else {
        d.上月抄见数 = q.value(2).toDouble();
        d.本月抄见数 = q.value(3).toDouble();
        d.实耗数 = q.value(4).toDouble();
        d.本月应收 = money(q.value(6));
        // The number of rows merged into this one, kept at 1 or more because it divides below.
        const int n = std::max(1, q.value(9).toInt());
        const Money price = (q.value(5).isNull() ? d.本月应收 : money(q.value(5))).RoundTo(4);
        // Three rows whose prices sum to 7.5 give 2.5. If none has a price, their summed amount is
        // divided instead, so 90 gives 30.
        d.单价 = price.mulDiv(1, n);
        d.倍率 = q.value(8).toInt() > 0 ? q.value(7).toDouble() / n : 1;
        d.单据年月 = q.value(10).toString();
        d.抄表日期 = q.value(11).toString().trimmed();
    }
    return d;
}

// Both readers add rows through here, which keeps the total equal to the sum of the rows' 本月应收.
void AddNoticeDetail(NoticeDetails& out, const NoticeDetail& d) {
    out.rows << d;
    out.total += d.本月应收;
}
}  // namespace

NoticeDetails ReadNoticeDetails(Db& db, const NoticeBuildParams& p, qint64 household) {
    NoticeDetails out;
    QSqlQuery q = NoticeDetailRows(db, p, QStringLiteral("w.ZH_ID = ?"), {household});
    while (q.next()) AddNoticeDetail(out, NoticeDetailOf(p, q));
    return out;
}

bool ReadNoticeDetailsOf(Db& db, const NoticeBuildParams& p, const QList<qint64>& households,
                         const std::function<bool(int, const NoticeDetails&)>& notice) {
    // A few hundred notices a statement, not one statement a notice.
    constexpr int kChunk = 500;
    // 1200 households take three statements: 0 to 499, 500 to 999 and 1000 to 1199.
    for (int from = 0; from < households.size(); from += kChunk) {
        const int to = std::min(int(households.size()), from + kChunk);
        QHash<qint64, NoticeDetails> read;
        QSqlQuery q = NoticeDetailRows(db, p, KeyListIn(db.dialect(), QStringLiteral("w.ZH_ID")),
                                       {KeyListValue(db.dialect(), households.mid(from, to - from))});
        while (q.next()) AddNoticeDetail(read[q.value(0).toLongLong()], NoticeDetailOf(p, q));
        // Notices are handed out in the caller's order, with the index in the whole list and not
        // in the chunk. A household without rows still gets its call, with empty details and a
        // zero total.
        for (int i = from; i < to; ++i)
            if (!notice(i, read.value(households[i]))) return false;
    }
    return true;
}

QVariantMap NoticeOfficeRow(Db& db, const QString& officeCode) {
    QVariantMap row;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    // Keys are stored in lower case, so GYD_DZ has to be looked up as gyd_dz.
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    // Inserted after the loop, so these two win over table columns of the same names. indexOf
    // ignores case, so it finds the field however the database spells it.
    row.insert(QStringLiteral("名称"), q.value(rec.indexOf(QStringLiteral("GYD_Name"))));
    row.insert(QStringLiteral("地址"), q.value(rec.indexOf(QStringLiteral("GYD_DZ"))));
    return row;
}
