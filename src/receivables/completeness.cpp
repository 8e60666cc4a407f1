/*
 * Loads the building and room lists for ticking, and works out which household-months lack a
 * receivable. The search first reads everything it needs in bulk: households of the rooms, their
 * standards, and the months already raised. It then decides month by month in memory, without
 * further queries. Standards and months meet as plain month numbers, while raised months are
 * matched as YYYYMM text. The decision loop depends on the standards having been sorted newest
 * first.
 */
#include "receivables/completeness.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {
// Lists of keys go into IN (...) in pieces of this size.
constexpr int kCompletenessChunk = 400;

QString CompletenessPlaceholders(int n) {
    QStringList marks;
    for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// Calls `work` with each piece of `keys` as bound values and their "?,?,…" text.
void CompletenessKeyChunks(const QList<qint64>& keys, const std::function<void(const QVariantList&, const QString&)>& work) {
    // With 900 keys `work` runs three times, with 400, 400 and 100 values; with no keys it never
    // runs, so no query gets an empty IN ().
    for (qsizetype i = 0; i < keys.size(); i += kCompletenessChunk) {
        QVariantList values;
        for (qsizetype j = i; j < std::min(keys.size(), i + kCompletenessChunk); ++j) values << keys[j];
        work(values, CompletenessPlaceholders(int(values.size())));
    }
}

// Numbers months consecutively across years: March 2024 gives 2024 * 12 + 3 - 1 = 24290. The day
// is dropped, so a standard starting mid-month counts for that whole month.
int CompletenessMonthOfDate(const QDate& d) { return d.year() * 12 + d.month() - 1; }
// Must use the same numbering as CompletenessMonthOfDate, as the two results are compared:
// "202403" also gives 24290.
int CompletenessMonthOfText(const QString& ym) { return ym.left(4).toInt() * 12 + ym.mid(4, 2).toInt() - 1; }

struct CompletenessStandard {
    QDate start;
    int monthIndex = 0;
    Money amount;
    bool qualifies = false;  // JE and BZ both set and not 0
    qint64 id = 0;
};

struct CompletenessHousehold {
    qint64 id = 0;
    QString name, nature, address;
    int firstMonth = -1;  // the month of 开始收费日期; -1 when it has none
    QString sortParts[5];  // 地址1..地址4, 室
};
}  // namespace

QString StreetAddress(const QVariant& road, const QVariant& lane, const QVariant& branchLane, const QVariant& number,
                      const QVariant& room) {
    // Only null counts as missing here; an empty text passes and leaves just its suffix.
    if (road.isNull() || number.isNull() || room.isNull()) return {};
    // Lane and branch lane may be stored as '0' for none. Road 中山路, lane 12, branch lane 0, number
    // 5 and room 301 give 中山路12弄5号301室.
    auto set = [](const QVariant& v) {
        QString t = TextOf(v);
        return !t.isEmpty() && t != QLatin1String("0");
    };
    QString out = TextOf(road);
    if (set(lane)) out += TextOf(lane) + QStringLiteral("弄");
    if (set(branchLane)) out += TextOf(branchLane) + QStringLiteral("支弄");
    out += TextOf(number) + QStringLiteral("号") + TextOf(room) + QStringLiteral("室");
    return out;
}

QList<CheckBuilding> LoadCheckBuildings(Db& db, const QString& officeCode) {
    QList<CheckBuilding> out;
    // Position of each building in `out`, so that the rooms of the second query can be appended to
    // the right entry while `out` keeps the natural order of the first.
    QHash<qint64, int> at;
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    QSqlQuery b = db.exec(QStringLiteral("SELECT L.L_ID, L.地址1, L.字1, L.地址2, L.字2, L.地址3, L.字3, L.地址4, L.字4 "
                                         "FROM 楼表 L WHERE L.管理处 = ? ORDER BY %1, L.L_ID")
                              .arg(order.join(u',')),
                          {officeCode});
    while (b.next()) {
        BuildingAddress a;
        for (int i = 0; i < 4; ++i) {
            a.地址[i] = TextOf(b.value(1 + 2 * i));
            a.字[i] = TextOf(b.value(2 + 2 * i));
        }
        CheckBuilding cb;
        cb.buildingId = b.value(0).toLongLong();
        cb.text = AddressText(a);
        at.insert(cb.buildingId, int(out.size()));
        out << cb;
    }
    QSqlQuery r = db.exec(QStringLiteral("SELECT S.L_ID, S.S_ID, S.室, S.字 FROM 室表 S INNER JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "WHERE L.管理处 = ? AND (S.结束日期 IS NULL OR S.结束日期 = '') "
                                         "ORDER BY S.L_ID, %1, S.S_ID")
                              .arg(NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
                          {officeCode});
    while (r.next()) {
        auto it = at.constFind(r.value(0).toLongLong());
        // A room whose building the first query did not return has no entry to join.
        if (it == at.constEnd()) continue;
        out[*it].rooms << CheckRoom{r.value(1).toLongLong(), TextOf(r.value(2)) + TextOf(r.value(3))};
    }
    return out;
}

CompletenessResult FindMissingReceivables(Db& db, const CompletenessSearch& search,
                                          const std::function<void(int, int)>& progress) {
    CompletenessResult result;
    result.itemCode = search.itemCode;
    // Without rooms the result still names the item, and `progress` is not called at all.
    if (search.roomIds.isEmpty()) return result;

    // The households of the rooms with at least one qualifying standard of the item.
    QList<CompletenessHousehold> households;
    // A room id given twice can fall into two pieces and bring its households again; this set
    // spans the pieces and keeps each household once.
    QSet<qint64> seen;
    CompletenessKeyChunks(search.roomIds, [&](const QVariantList& rooms, const QString& marks) {
        QVariantList params = rooms;
        // Values are bound by position: the room ids come first because their IN (...) stands
        // before the item code in the SQL.
        params << search.itemCode;
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT Z.ZH_ID, Z.姓名, S.房屋性质, S.室, L.路, L.弄, L.支弄, L.号, "
                           "L.地址1, L.地址2, L.地址3, L.地址4, Z.开始收费日期, S.字, L.字1, L.字2, L.字3, L.字4 "
                           "FROM 楼表 L INNER JOIN 室表 S ON S.L_ID = L.L_ID INNER JOIN 业主表 Z ON Z.S_ID = S.S_ID "
                           "WHERE S.S_ID IN (%1) AND EXISTS (SELECT 1 FROM WYDJ W WHERE W.ZH_ID = Z.ZH_ID AND W.DH = ? "
                           "AND W.JE <> 0 AND W.BZ <> 0)")
                .arg(marks),
            params);
        while (q.next()) {
            CompletenessHousehold h;
            h.id = q.value(0).toLongLong();
            if (seen.contains(h.id)) continue;
            seen.insert(h.id);
            h.name = TextOf(q.value(1));
            h.nature = TextOf(q.value(2));
            if (h.nature.isEmpty()) h.nature = QStringLiteral("0");
            h.address = StreetAddress(q.value(4), q.value(5), q.value(6), q.value(7), q.value(3));
            if (h.address.isEmpty() && !q.value(3).isNull()) {
                // Buildings entered by this program carry the address parts, not the older
                // road and number: the address as the tree shows it, the room with its own word.
                BuildingAddress a;
                for (int i = 0; i < 4; ++i) {
                    a.地址[i] = TextOf(q.value(8 + i));
                    a.字[i] = TextOf(q.value(14 + i));
                }
                h.address = AddressText(a) + TextOf(q.value(3)) + TextOf(q.value(13));
            }
            const QDate start = ReadStoredDate(q.value(12));
            // Without a valid date firstMonth stays -1, which lies below every month number, so no
            // month is held back.
            if (start.isValid()) h.firstMonth = CompletenessMonthOfDate(start);
            for (int i = 0; i < 4; ++i) h.sortParts[i] = TextOf(q.value(8 + i));
            h.sortParts[4] = TextOf(q.value(3));
            households << h;
        }
    });
    // Sorted here because each piece of rooms is a query of its own and the pieces come in no
    // common order. The comparison runs both ways to detect equal parts before moving to the next
    // one, and the id settles full ties.
    std::sort(households.begin(), households.end(), [](const CompletenessHousehold& a, const CompletenessHousehold& b) {
        for (int i = 0; i < 5; ++i) {
            if (NaturalLess(a.sortParts[i], b.sortParts[i])) return true;
            if (NaturalLess(b.sortParts[i], a.sortParts[i])) return false;
        }
        return a.id < b.id;
    });
    // Reported before the empty check, so the caller learns the total even when it is 0.
    if (progress) progress(0, int(households.size()));
    if (households.isEmpty()) return result;

    QList<qint64> ids;
    for (const auto& h : households) ids << h.id;

    // Every standard of the item of these households, newest first.
    QHash<qint64, QList<CompletenessStandard>> standards;
    CompletenessKeyChunks(ids, [&](const QVariantList& keys, const QString& marks) {
        // Here the item code comes first, as DH = ? precedes the IN (...).
        QVariantList params{search.itemCode};
        params += keys;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZH_ID, StDate, JE, BZ, ID FROM WYDJ WHERE DH = ? AND ZH_ID IN (%1)").arg(marks),
                              params);
        while (q.next()) {
            CompletenessStandard s;
            s.start = ReadStoredDate(q.value(1));
            if (!s.start.isValid()) continue;  // a standard without a start date is never in force
            s.monthIndex = CompletenessMonthOfDate(s.start);
            s.amount = Money::FromVariant(q.value(2));
            // A null JE or BZ disqualifies just as 0 does. Such a row is still kept, because it
            // can be the one in force and so end an earlier charge.
            s.qualifies = !q.value(2).isNull() && !q.value(3).isNull() && !s.amount.isZero()
                          && !Money::FromVariant(q.value(3)).isZero();
            s.id = q.value(4).toLongLong();
            standards[q.value(0).toLongLong()] << s;
        }
    });
    // The searches below take the first match, so this order decides the outcome: latest start
    // first, and for equal dates the higher ID first.
    for (auto& list : standards)
        std::sort(list.begin(), list.end(), [](const CompletenessStandard& a, const CompletenessStandard& b) {
            if (a.start != b.start) return a.start > b.start;
            return a.id > b.id;
        });

    // The household-months that already hold a receivable of the item, in any state.
    QSet<QPair<qint64, QString>> raised;
    CompletenessKeyChunks(ids, [&](const QVariantList& keys, const QString& marks) {
        QVariantList params{search.itemCode};
        const QString months = ledger::states::ChargeMonthIn({}, search.firstMonth, search.lastMonth, params);
        // The keys are added after ChargeMonthIn has had `params`, since the month condition
        // stands before the IN (...) in the SQL.
        params += keys;
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT ZH_ID, %1 FROM WYZJ WHERE ZJ_LX = ? AND %2 AND ZH_ID IN (%3)")
                                  .arg(ledger::states::ValidChargeMonth(), months, marks),
                              params);
        while (q.next()) raised.insert({q.value(0).toLongLong(), TextOf(q.value(1))});
    });

    QStringList months;
    // YYYYMM texts of equal length compare in time order, so plain string comparison bounds the
    // loop.
    if (search.firstMonth <= search.lastMonth)
        for (QString m = search.firstMonth; m <= search.lastMonth; m = YearMonth::Next(m)) months << m;

    int done = 0;
    for (const auto& h : households) {
        // A household without a dated standard gets an empty list here and yields no rows.
        const QList<CompletenessStandard> list = standards.value(h.id);
        for (const QString& m : months) {
            if (raised.contains({h.id, m})) continue;
            const int mi = CompletenessMonthOfText(m);
            if (mi < h.firstMonth) continue;  // not charged before its start of charging
            // The standard in force: the latest start in or before the month, whatever its amounts.
            auto inForce = std::find_if(list.begin(), list.end(), [mi](const CompletenessStandard& s) { return s.monthIndex <= mi; });
            // All standards of the household start after this month, so nothing was due yet.
            if (inForce == list.end()) continue;
            // Several rows may share the start date in force. Among them the highest ID that
            // qualifies supplies the amount, but the search never falls back to an older date.
            // With 50 from 2024-01-01 and 0 from 2024-06-15, unraised months 202401 to 202405 are
            // listed at 50 and 202406 onwards not at all.
            const QDate start = inForce->start;
            auto chosen = std::find_if(inForce, list.end(), [start](const CompletenessStandard& s) {
                return s.start == start && s.qualifies;
            });
            if (chosen == list.end()) continue;  // the standard in force asks for nothing
            result.rows << MissingReceivable{h.address, h.name, m, chosen->amount, h.id, h.nature};
        }
        // Counted once per household, including those that added no row.
        if (progress) progress(++done, int(households.size()));
    }
    return result;
}
