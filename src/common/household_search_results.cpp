/*
 * Finds households by the filled search boxes and lists them in a grid. SearchHouseholds builds
 * one statement with bound values and reads its columns by position into HouseholdHit;
 * FillHouseholdResultGrid writes the hits out by position again. The SELECT list and the indices
 * that read it must therefore change together, and so must the cell list and
 * kHouseholdResultFormat.
 */
#include "common/household_search_results.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/text_order.h"
#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

bool HouseholdSearch::hasCondition() const {
    // The office code does not count: it narrows a search but cannot start one.
    return !姓名.isEmpty() || !固定电话.isEmpty() || !移动电话.isEmpty() || !身份证.isEmpty();
}

QString DateText(const QVariant& value) {
    if (value.isNull()) return {};
    QString s = value.toString().trimmed();
    // Takes one or two digits for month and day and either separator: "2021/3/5 0:00:00" becomes
    // "2021-03-05". A date that does not exist, such as 2021-02-30, comes back as its trimmed
    // text.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T].*)?$"));
    QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return s;
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : s;
}

namespace {
QString Text(const QSqlQuery& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }
QString Natural(const QString& col) { return NaturalOrderSql(QStringLiteral("COALESCE(%1,'')").arg(col)); }
}

QList<HouseholdHit> SearchHouseholds(Db& db, const HouseholdSearch& s) {
    QList<HouseholdHit> hits;
    // Without a filled box the statement would hold an empty "()" and be invalid SQL.
    if (!s.hasCondition()) return hits;
    QStringList conditions;
    // The office code's "?" comes first in the statement; the boxes follow in the order their
    // conditions are added, so the two lists stay in step.
    QVariantList params{s.officeCode};
    const std::pair<const char*, const QString*> boxes[] = {
        {"y.姓名", &s.姓名}, {"y.固定电话", &s.固定电话}, {"y.移动电话", &s.移动电话}, {"y.身份证", &s.身份证}};
    for (const auto& [column, text] : boxes) {
        if (text->isEmpty()) continue;
        // Without regard to case on both databases (PostgreSQL's LIKE minds case).
        conditions << QStringLiteral("lower(") + QString::fromUtf8(column) + QStringLiteral(") LIKE lower(?)") + kLikeEscape;
        params << LikePattern(*text);
    }
    // The brackets around %1 keep the OR-joined boxes under the office and status conditions.
    // ZH_ID comes last in the order to settle ties.
    QString sql = QStringLiteral(
        "SELECT y.S_ID, l.L_ID, l.地址1, l.字1, l.地址2, l.字2, l.地址3, l.字3, l.地址4, l.字4, s.室, "
        "y.姓名, y.联系方式, y.工作单位, y.购房日期, y.身份证, y.进户日期, y.开始收费日期, y.车牌号, y.备注 "
        "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
        "WHERE y.说明 = '新进户' AND l.管理处 = ? AND (%1) "
        "ORDER BY %2, %3, %4, %5, %6, y.ZH_ID")
        .arg(conditions.join(QStringLiteral(" OR ")), Natural(QStringLiteral("l.地址1")),
             Natural(QStringLiteral("l.地址2")), Natural(QStringLiteral("l.地址3")),
             Natural(QStringLiteral("l.地址4")), Natural(QStringLiteral("s.室")));
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        HouseholdHit h;
        h.S_ID = q.value(0).toLongLong();
        h.L_ID = q.value(1).toLongLong();
        BuildingAddress b;
        // Address parts come in pairs from column 2: i = 1 reads columns 4 and 5, i = 3 reads 8
        // and 9, and the room follows in 10.
        for (int i = 0; i < 4; ++i) {
            b.地址[i] = Text(q, 2 + 2 * i);
            b.字[i] = Text(q, 3 + 2 * i);
        }
        h.地址 = AddressText(b, Text(q, 10));
        h.姓名 = Text(q, 11);
        h.联系方式 = Text(q, 12);
        h.工作单位 = Text(q, 13);
        h.购房日期 = DateText(q.value(14));
        h.身份证 = Text(q, 15);
        h.进户日期 = DateText(q.value(16));
        h.开始收费日期 = DateText(q.value(17));
        h.车牌号 = Text(q, 18);
        h.备注 = Text(q, 19);
        hits << h;
    }
    return hits;
}

void FillHouseholdResultGrid(FlexGrid& grid, const QList<HouseholdHit>& hits, const QWidget* form) {
    // Drops the rows of an earlier search before the header is set anew.
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFormatString(kHouseholdResultFormat);
    grid.setRows(int(hits.size()) + 1);
    for (int i = 0; i < hits.size(); ++i) {
        const HouseholdHit& h = hits[i];
        const int r = i + 1;
        const QString cells[] = {QString::number(r), h.地址, h.姓名, h.联系方式, h.工作单位, h.购房日期,
                                 h.身份证, h.进户日期, h.开始收费日期, h.车牌号, h.备注, QString::number(h.L_ID)};
        // Twelve cells match the format's eleven titles plus its untitled last column.
        for (int c = 0; c < 12; ++c) grid.setTextMatrix(r, c, cells[c]);
        grid.setRowData(r, h.S_ID);
    }
    GridAutoColWidthAll(grid, form);
    // Must follow the widening, which would open the hidden column again.
    grid.setColWidth(grid.cols() - 1, 0);
    if (!hits.isEmpty()) grid.setRow(1);
}
