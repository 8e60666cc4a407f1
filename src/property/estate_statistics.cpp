/*
 * Builds three summaries for one office, each from its own query, and returns them as rows of
 * display text together with the occupancy counts. Nature and graded rows are stored with blank
 * shares first, because a share needs the total that is known only after the last row is read. The
 * occupancy query returns rooms singly and sorts them in code, so that one room can count under
 * several labels.
 */
#include "property/estate_statistics.h"
#include "common/db.h"
#include "common/money.h"

namespace {
QString StatsFixed2(double v) { return QString::number(v, 'f', 2); }
// Dates may be stored as null or as blank text; both count as not set.
bool Set(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }
}

// A part of 1 in a whole of 3 gives "33.33%". The test for 0 comes first so that an office without
// rooms or households shows a blank, not a division result.
QString ShareText(double part, double whole) {
    if (whole == 0) return {};
    return StatsFixed2(part / whole * 100.0) + u'%';
}

EstateStatistics ComputeEstateStatistics(Db& db, const QString& officeCode) {
    EstateStatistics st;

    // Rooms per house nature; rooms without a (known) nature form the Null group.
    {
        // The left join keeps rooms whose nature is null or has no match in FWXZK. Grouping goes
        // by the nature's name, so codes that share a name share a row, and the null group sorts
        // last.
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(S.S_ID) AS MM, F.FWXZ_XZ FROM 室表 S "
                                             "JOIN 楼表 L ON L.L_ID = S.L_ID "
                                             "LEFT JOIN FWXZK F ON S.房屋性质 = F.FWXZ_DH "
                                             "WHERE L.管理处 = ? GROUP BY F.FWXZ_XZ "
                                             "ORDER BY CASE WHEN F.FWXZ_XZ IS NULL THEN 1 ELSE 0 END, F.FWXZ_XZ NULLS LAST"),
                              {officeCode});
        qint64 total = 0;
        QList<qint64> counts;
        while (q.next()) {
            qint64 mm = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
            QString name = q.value(1).isNull() ? QStringLiteral("空置房") : q.value(1).toString();
            st.natures << QStringList{name, QString::number(mm), QString()};
            counts << mm;
            total += mm;
        }
        for (int i = 0; i < st.natures.size(); ++i) st.natures[i][2] = ShareText(double(counts[i]), double(total));
    }

    // Occupancy of the office's rooms by their current households.
    {
        // The filter on current households sits inside the joined subquery. In the outer WHERE it
        // would drop the rooms that have no current household, and these must still be counted.
        QSqlQuery q = db.exec(QStringLiteral("SELECT H.ZH_ID, S.S_ID, S.房屋性质, H.出租, H.装修日期, H.装修结束日期, H.进户日期 "
                                             "FROM 楼表 L JOIN 室表 S ON S.L_ID = L.L_ID "
                                             "LEFT JOIN (SELECT ZH_ID, S_ID, 进户日期, 装修日期, 装修结束日期, 出租 FROM 业主表 "
                                             "WHERE 说明 = '新进户') H ON H.S_ID = S.S_ID WHERE L.管理处 = ?"),
                              {officeCode});
        while (q.next()) {
            ++st.allRooms;
            // The order of the tests matters: a room without a nature is vacant even if a
            // household with a move-in date is attached.
            if (q.value(2).isNull()) {
                ++st.vacant;
            } else if (!Set(q.value(6))) {
                ++st.notMovedIn;
            } else {
                ++st.movedIn;
                // Renovating and let are tested separately within the moved-in rooms, so one room
                // can add to both, whereas the map gives it a single status.
                if (Set(q.value(4)) && !Set(q.value(5))) ++st.renovating;
                if (!q.value(3).isNull() && q.value(3).toInt() != 0) ++st.let;
            }
        }
        const QStringList labels{QStringLiteral("空置房："), QStringLiteral("未入住户数："), QStringLiteral("已入住户数："),
                                 QStringLiteral("正在装修户数："), QStringLiteral("出租户数：")};
        const int counts[5] = {st.vacant, st.notMovedIn, st.movedIn, st.renovating, st.let};
        for (int i = 0; i < 5; ++i) {
            // The first three rows are shares of all rooms, the last two of the moved-in ones.
            // With 10 rooms, 5 moved in and 1 let, these show 50.00% and 20.00%.
            double whole = i < 3 ? st.allRooms : st.movedIn;
            st.status << QStringList{labels[i], QString::number(counts[i]), ShareText(counts[i], whole)};
        }
    }

    // Graded standards: the current households' own current standard rows of the office's grades.
    {
        // The office is matched on the grade, not on the building. Inner joins leave out
        // households without a current standard row.
        QSqlQuery q = db.exec(QStringLiteral("SELECT G.金额, COUNT(W.ID) AS 户数, SUM(S.建筑面积) AS 面积 FROM 业主表 H "
                                             "JOIN WYDJ W ON W.ZH_ID = H.ZH_ID AND W.Histroy = 0 AND W.ZL_ID IS NULL "
                                             "JOIN 分等收费标准 G ON W.分等标准 = G.代号 "
                                             "JOIN 室表 S ON H.S_ID = S.S_ID "
                                             "WHERE G.管理处 = ? AND H.说明 = '新进户' GROUP BY G.金额 ORDER BY G.金额 NULLS FIRST"),
                              {officeCode});
        qint64 households = 0;
        double area = 0;
        while (q.next()) {
            qint64 n = q.value(1).toLongLong();
            double a = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
            QString amount = q.value(0).isNull() ? QString() : Money::FromVariant(q.value(0)).toString(2);
            st.graded << QStringList{amount, QString::number(n), q.value(2).isNull() ? QString() : StatsFixed2(a), QString(),
                                     QString()};
            households += n;
            area += a;
        }
        for (QStringList& row : st.graded) {
            row[3] = ShareText(row[1].toDouble(), double(households));
            // An empty area text converts to 0, so its share reads 0.00% unless the total area is
            // 0 too, which leaves it blank.
            row[4] = ShareText(row[2].toDouble(), area);
        }
    }
    return st;
}
