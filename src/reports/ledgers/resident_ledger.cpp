/*
 * Reads the rows of the room list and the resident summary from the database and lays them out as
 * report tables. Both row functions build a SELECT with the same first seven columns, which
 * ReadResidentRows picks up by position, so a change to one select list must be matched there and
 * in the other query. Conditions and their parameters are appended side by side, because the
 * placeholders are filled in order. ResidentTable then turns the rows into either layout and adds
 * the total.
 */
#include "reports/ledgers/resident_ledger.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "reports/frame/report_data.h"
#include "reports/frame/report_runner.h"
#include <QSet>
#include <QSqlQuery>

namespace {
// 路, 弄 + "弄" and 支弄 + "支弄" (unless empty or "0"), 号 + "号", 室 + "室"; the building's
// address and room where 路, 号 or 室 is missing.
QString RoomListAddressSql() {
    // A NULL becomes empty text here; joined bare with ||, it would turn the whole address NULL.
    const auto part = [](const QString& col, const QString& word) {
        return QStringLiteral("CASE WHEN l.%1 IS NULL OR l.%1 = '0' THEN '' ELSE l.%1 || '%2' END").arg(col, word);
    };
    // 路, 号 and 室 are joined bare on purpose: if one is NULL, the whole chain is NULL and COALESCE
    // takes the building's address instead. With 路 "中山路", 弄 12, 支弄 0, 号 5 and 室 301 the result is
    // "中山路12弄5号301室".
    return QStringLiteral("COALESCE(l.路 || ") + part(QStringLiteral("弄"), QStringLiteral("弄")) + QStringLiteral(" || ")
           + part(QStringLiteral("支弄"), QStringLiteral("支弄"))
           + QStringLiteral(" || l.号 || '号' || s.室 || '室', ") + AddressSql(QStringLiteral("l"))
           + QStringLiteral(" || COALESCE(s.室 || '室', ''))");
}

QString ResidentOrder(const QStringList& columns) {
    QStringList parts;
    // One sort key per column, in the given order, with NULL sorting as empty text.
    for (const QString& c : columns) parts << NaturalOrderSql(QStringLiteral("COALESCE(%1, '')").arg(c));
    return parts.join(QStringLiteral(", "));
}

std::optional<Money> ResidentArea(const QVariant& v) {
    // An unknown area stays apart from zero: its cell prints blank and the total leaves it out.
    if (v.isNull()) return std::nullopt;
    return Money::FromRaw(v.toLongLong());
}

std::vector<ResidentLedgerRow> ReadResidentRows(Db& db, const QString& sql, const QVariantList& params, bool contact) {
    std::vector<ResidentLedgerRow> out;
    QSqlQuery q = db.exec(sql, params);
    // size() is -1 when the driver cannot tell the row count, and that must not reach reserve.
    if (q.size() > 0) out.reserve(size_t(q.size()));
    ReportTexts texts;  // natures and days repeat from row to row
    while (q.next()) {
        ResidentLedgerRow& r = out.emplace_back();
        r.address = TextOf(q.value(0));
        r.name = TextOf(q.value(1));
        r.nature = texts.shared(TextOf(q.value(2)), 0);
        r.moveIn = texts.shared(ReportDay(q.value(3)), 1);
        r.chargeFrom = texts.shared(ReportDay(q.value(4)), 2);
        r.area = ResidentArea(q.value(5));
        r.room = q.value(6).toLongLong();
        // Column 7 exists only in the summary's SELECT; the room list ends at column 6, the room's
        // key, and passes false.
        if (contact) r.contact = TextOf(q.value(7));
    }
    return out;
}

const QString kResidentAreaSql = QStringLiteral("CAST(ROUND(s.建筑面积 * 10000) AS BIGINT)");

ReportTable ResidentTable(const std::vector<ResidentLedgerRow>& rows, bool summary) {
    ReportTable t;
    // Eight columns with the contact, seven without; the cells appended below must keep this
    // order.
    t.format = summary ? QStringLiteral("^序|<地址|<姓名|<房屋性质|^进户日期|<联系方式|^开始收费日期|>建筑面积")
                       : QStringLiteral("^序|<地址|<姓名|<房屋性质|^进户日期|^开始收费日期|>建筑面积");
    QSet<qint64> rooms;
    rooms.reserve(qsizetype(rows.size()));
    Money area;
    qint64 n = 0;
    for (const ResidentLedgerRow& r : rows) {
        // The cells as values (the grid and the export write their texts).
        t.rows.startRow();
        t.rows.appendCount(++n);
        for (const QString* cell : {&r.address, &r.name, &r.nature, &r.moveIn}) t.rows.appendText(*cell);
        if (summary) t.rows.appendText(r.contact);
        t.rows.appendText(r.chargeFrom);
        if (r.area) AppendReportAmount(t.rows, *r.area);
        else t.rows.appendText({});
        // A room of 80 with two households prints two lines, but counts as one room and adds 80
        // once.
        if (!rooms.contains(r.room)) {
            rooms.insert(r.room);
            if (r.area) area += *r.area;
        }
    }
    // The padding puts the area under the last column: two cells, then four blanks in the room
    // list or five in the summary. Without rows the line reads 0室.
    QStringList total{QString(), QStringLiteral("合计：%1室").arg(rooms.size())};
    while (total.size() < t.columnCount() - 1) total << QString();
    total << area.toString(2);
    t.mark(t.add(total), QColor(), 1, -1, true);
    return t;
}
}  // namespace

QString RoomListTitle(const ResidentLedgerRun& run) {
    return run.byNature ? u' ' + run.nature.text() : QString();
}

QString ResidentSummaryTitle(const ResidentLedgerRun& run) {
    QString title;
    if (run.byNature) title += u' ' + run.nature.text();
    if (run.byMoveIn) title += QStringLiteral(" 进户日期在: ") + run.fromText + QStringLiteral("至 ") + run.toText;
    if (run.byUnit) title += QStringLiteral(" 合同单位:") + run.unit;
    return title;
}

std::vector<ResidentLedgerRow> RoomListRows(Db& db, const ResidentLedgerRun& run, ReportProgress* progress) {
    if (progress) progress->setStage(QStringLiteral("正在读取楼室信息……"));
    QVariantList params;
    // The '新进户' test sits in the join, not in the WHERE, so a room without such a household keeps
    // its line with empty household columns.
    QString sql = QStringLiteral("SELECT ") + RoomListAddressSql()
                  + QStringLiteral(", y.姓名, k.FWXZ_XZ, y.进户日期, y.开始收费日期, ") + kResidentAreaSql
                  + QStringLiteral(
                        ", s.S_ID FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID"
                        " LEFT JOIN FWXZK k ON k.FWXZ_DH = s.房屋性质"
                        " LEFT JOIN 业主表 y ON y.S_ID = s.S_ID AND y.说明 = '新进户' WHERE ")
                  + ReportKeysSql(QStringLiteral("s.L_ID"), run.buildings, params);
    if (run.byNature) {
        sql += QStringLiteral(" AND s.房屋性质 = ?");
        params << run.nature.code;
    }
    // The room key keeps the lines of one room together when addresses are equal, and ZH_ID fixes
    // the order of its households.
    sql += QStringLiteral(" ORDER BY ")
           + ResidentOrder({QStringLiteral("l.路"), QStringLiteral("l.弄"), QStringLiteral("l.支弄"), QStringLiteral("l.号"),
                            QStringLiteral("l.地址1"), QStringLiteral("l.地址2"), QStringLiteral("l.地址3"),
                            QStringLiteral("l.地址4"), QStringLiteral("s.室")})
           + QStringLiteral(", s.S_ID, y.ZH_ID NULLS FIRST");
    return ReadResidentRows(db, sql, params, false);
}

std::vector<ResidentLedgerRow> ResidentSummaryRows(Db& db, const ResidentLedgerRun& run, ReportProgress* progress) {
    if (progress) progress->setStage(QStringLiteral("正在读取住户信息……"));
    QVariantList params;
    // Starts from the households with inner joins, so rooms without a current one do not appear
    // here.
    QString sql = QStringLiteral("SELECT ") + AddressSql(QStringLiteral("l"))
                  + QStringLiteral(" || COALESCE(s.室 || '室', ''), y.姓名, k.FWXZ_XZ, y.进户日期, y.开始收费日期, ") + kResidentAreaSql
                  + QStringLiteral(
                        ", s.S_ID, y.联系方式 FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID"
                        " LEFT JOIN FWXZK k ON k.FWXZ_DH = s.房屋性质 WHERE y.说明 = '新进户' AND ")
                  + ReportKeysSql(QStringLiteral("s.L_ID"), run.buildings, params);
    if (run.byNature) {
        sql += QStringLiteral(" AND s.房屋性质 = ?");
        params << run.nature.code;
    }
    if (run.byMoveIn) {
        sql += QStringLiteral(" AND ") + ReportRange{run.from, run.to}.sql(QStringLiteral("y.进户日期"), params);
    }
    if (run.byUnit) {
        // Alone, the unit is a part of the name; beside another filter, the whole name.
        if (run.byNature || run.byMoveIn) {
            sql += QStringLiteral(" AND s.合同单位 = ?");
            params << run.unit;
        } else {
            // lower on both sides makes the partial match ignore case.
            sql += QStringLiteral(" AND lower(s.合同单位) LIKE lower(?)") + kLikeEscape;
            params << LikePattern(run.unit);
        }
    }
    sql += QStringLiteral(" ORDER BY ")
           + ResidentOrder({QStringLiteral("l.地址1"), QStringLiteral("l.地址2"), QStringLiteral("l.地址3"),
                            QStringLiteral("l.地址4"), QStringLiteral("s.室")})
           + QStringLiteral(", s.S_ID, y.ZH_ID");
    return ReadResidentRows(db, sql, params, true);
}

ReportTable RoomListTable(const std::vector<ResidentLedgerRow>& rows) { return ResidentTable(rows, false); }
ReportTable ResidentSummaryTable(const std::vector<ResidentLedgerRow>& rows) { return ResidentTable(rows, true); }
