/*
 * Finds the household-months where the sum raised for one item differs from the standard in force,
 * and writes receivables that close those gaps. FindDifferences reads addresses, standards and
 * raised sums in chunks into hashes keyed by household, then compares them month by month in
 * memory. GenerateDifferences takes that result, locks its households, sums what is raised once
 * more and hands the gaps still open to ledger::RaiseAdditions through a temporary table. Both
 * steps use the same charge-month helpers and the same rounding, so a gap means the same in each.
 */
#include "receivables/difference.h"
#include "receivables/generation.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {
// Bounds the household placeholders in one IN list; the item code and any month parameters come on
// top of this number.
constexpr int kDifferenceChunk = 400;

// Calls work once per slice of keys with the values to bind and a matching "?,?,..." list. 900
// keys give slices of 400, 400 and 100; an empty list never calls work, so no statement is built
// with an empty IN ().
void ForEachDifferenceChunk(const QList<qint64>& keys,
                            const std::function<void(const QVariantList&, const QString&)>& work) {
    for (qsizetype i = 0; i < keys.size(); i += kDifferenceChunk) {
        QVariantList values;
        QStringList marks;
        for (qsizetype j = i; j < std::min(keys.size(), i + kDifferenceChunk); ++j) {
            values << keys[j];
            marks << QStringLiteral("?");
        }
        work(values, marks.join(u','));
    }
}

// One WYDJ row reduced to what the comparison needs. The month decides whether it is in force; the
// full start date and the id only rank standards against each other.
struct DifferenceStandard {
    QDate start;    // StDate, read by the date parser
    QString month;  // its YYYYMM
    Money amount;
    qint64 id = 0;
};

struct DifferenceHouseholdInfo {
    QString addressAndName, nature;
};
}  // namespace

// One query returns a row per household, and the rows are folded into buildings here. The inner
// joins leave out buildings and rooms that have no household marked 新进户.
QList<DifferenceTreeBuilding> LoadDifferenceTree(Db& db, const QString& officeCode, bool roomWord) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT L.L_ID, %1, S.室, Z.ZH_ID, Z.姓名, S.字 FROM 楼表 L "
                                         "INNER JOIN 室表 S ON S.L_ID = L.L_ID INNER JOIN 业主表 Z ON Z.S_ID = S.S_ID "
                                         "WHERE L.管理处 = ? AND Z.说明 = '新进户' "
                                         "ORDER BY %2, L.L_ID, %3, Z.ZH_ID")
                              .arg(AddressSql(QStringLiteral("L")), order.join(u','),
                                   NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
                          {officeCode});
    QList<DifferenceTreeBuilding> out;
    // Maps a building id to its index in out. An index stays valid when out grows, where a pointer
    // or reference to an element might not.
    QHash<qint64, int> at;
    while (q.next()) {
        const qint64 building = q.value(0).toLongLong();
        auto it = at.constFind(building);
        if (it == at.constEnd()) {
            it = at.insert(building, int(out.size()));
            out << DifferenceTreeBuilding{building, TextOf(q.value(1)), {}};
        }
        QString room = TextOf(q.value(2));
        if (roomWord && !room.isEmpty()) room += TextOf(q.value(5));
        const QString name = TextOf(q.value(4));
        out[*it].households << DifferenceTreeHousehold{q.value(3).toLongLong(),
                                                       name.isEmpty() ? room : room + u' ' + name};
    }
    return out;
}

DifferenceResult FindDifferences(Db& db, const DifferenceSearch& search, const std::function<void(int, int)>& progress) {
    DifferenceResult result{search.itemCode, search.firstMonth, search.lastMonth, {}, {}};
    // Repeated ids are dropped but the first occurrence keeps its place, so a household is listed
    // once per month and the result follows the caller's order.
    QList<qint64> ids;
    QSet<qint64> taken;
    for (qint64 id : search.householdIds)
        if (!taken.contains(id)) {
            taken.insert(id);
            ids << id;
        }
    // Reports the total before any query runs, and also when there is nothing to search.
    if (progress) progress(0, int(ids.size()));
    if (ids.isEmpty()) return result;

    QHash<qint64, DifferenceHouseholdInfo> info;
    QHash<qint64, QList<DifferenceStandard>> standards;
    QHash<qint64, QHash<QString, Money>> raised;
    ForEachDifferenceChunk(ids, [&](const QVariantList& keys, const QString& marks) {
        QSqlQuery h = db.exec(QStringLiteral("SELECT Z.ZH_ID, Z.姓名, S.室, S.房屋性质, %1, S.字 FROM 业主表 Z "
                                             "INNER JOIN 室表 S ON S.S_ID = Z.S_ID INNER JOIN 楼表 L ON L.L_ID = S.L_ID "
                                             "WHERE Z.ZH_ID IN (%2)")
                                  .arg(AddressSql(QStringLiteral("L")), marks),
                              keys);
        while (h.next()) {
            const QString room = TextOf(h.value(2));
            QString text = TextOf(h.value(4));
            if (!room.isEmpty()) text += room + (search.roomWord ? TextOf(h.value(5)) : QStringLiteral("室"));
            info.insert(h.value(0).toLongLong(), {text + u'/' + TextOf(h.value(1)), TextOf(h.value(3))});
        }
        // The binding order follows the placeholders: the item code for DH first, then the
        // household ids.
        QVariantList params{search.itemCode};
        params += keys;
        QSqlQuery s = db.exec(QStringLiteral("SELECT ZH_ID, StDate, JE, ID FROM WYDJ WHERE DH = ? AND ZH_ID IN (%1)").arg(marks),
                              params);
        while (s.next()) {
            DifferenceStandard d;
            d.start = ReadStoredDate(s.value(1));
            if (!d.start.isValid()) continue;  // never in force
            d.month = d.start.toString(QStringLiteral("yyyyMM"));
            d.amount = Money::FromVariant(s.value(2));
            d.id = s.value(3).toLongLong();
            standards[s.value(0).toLongLong()] << d;
        }
        params = {search.itemCode};
        // ChargeMonthIn gets params while it holds just the item code, and the ids are appended
        // afterwards, because the month condition stands between ZJ_LX and the ZH_ID list in the
        // SQL. Moving either append would bind values to the wrong placeholders.
        const QString months = ledger::states::ChargeMonthIn({}, search.firstMonth, search.lastMonth, params);
        params += keys;
        QSqlQuery r = db.exec(QStringLiteral("SELECT ZH_ID, %1, SUM(ZJ_JE) FROM WYZJ WHERE ZJ_LX = ? AND %2 "
                                             "AND ZH_ID IN (%3) GROUP BY ZH_ID, %1")
                                  .arg(ledger::states::ValidChargeMonth(), months, marks),
                              params);
        while (r.next()) raised[r.value(0).toLongLong()].insert(TextOf(r.value(1)), Money::FromVariant(r.value(2)));
    });
    // Newest start first, and for equal dates the higher id first, so the first match in the month
    // loop below is the standard in force. That lookup depends on this order.
    for (auto& list : standards)
        std::sort(list.begin(), list.end(), [](const DifferenceStandard& a, const DifferenceStandard& b) {
            if (a.start != b.start) return a.start > b.start;
            return a.id > b.id;
        });

    // YYYYMM text of equal length sorts like the dates, so plain comparison works: 202411 to
    // 202502 yields four months.
    QStringList months;
    if (search.firstMonth <= search.lastMonth)
        for (QString m = search.firstMonth; m <= search.lastMonth; m = YearMonth::Next(m)) months << m;

    int done = 0;
    for (qint64 id : ids) {
        const auto sums = raised.value(id);
        const auto list = standards.value(id);
        for (const QString& m : months) {
            // A month whose receivables cancel out to 0 still has an entry here and is compared; a
            // month with no receivable at all has none and is skipped.
            auto sum = sums.constFind(m);
            if (sum == sums.constEnd()) continue;  // nothing raised: the completeness check's business
            // Whole months are compared, so a standard starting in mid-month counts for all of it.
            // With 100 from 2024-01-01 and 120 from 2024-06-15, 202405 takes 100 and 202406 takes
            // 120. If the standard found is zero the month is skipped, without falling back to an
            // older one.
            auto s = std::find_if(list.begin(), list.end(), [&m](const DifferenceStandard& d) { return d.month <= m; });
            if (s == list.end() || s->amount.isZero()) continue;
            // The cells as shown: the standard and the sum each rounded to the fen, then subtracted,
            // so that a month once made whole is never listed again.
            const Money standard = s->amount.RoundTo(2), raisedSum = sum->RoundTo(2);
            // Positive when too little was raised, negative when too much: a standard of 120.00
            // gives 20.00 against 100.00 raised and -10.00 against 130.00.
            const Money difference = standard - raisedSum;
            if (difference.isZero()) continue;
            const auto who = info.value(id);
            result.rows << DifferenceRow{who.addressAndName, m, standard, raisedSum, difference, id, who.nature};
        }
        if (progress) progress(++done, int(ids.size()));
    }
    return result;
}

// The standard is taken from the listed row and not read again; only the raised side is refreshed.
// The returned numbers are positions in list.rows, so the caller must not reorder the list between
// the call and using them.
QList<int> GenerateDifferences(Db& db, const ledger::Actor& actor, const DifferenceResult& list) {
    QList<int> written;
    const QString today = actor.todayText(), current = YearMonth::FromDate(actor.today);
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(list.officeCode),
                                        ledger::PeriodTest::DeptDate(actor.deptCode)};
    // Locking, re-reading and writing share this transaction. The lock has to come before the sums
    // are read, or another run could raise the same gap between the read and the write.
    Transaction t(db);
    std::vector<qint64> households;
    for (const auto& row : list.rows) households.push_back(row.householdId);
    ledger::LockPayers(db, households);
    // What is raised now of each listed month (the households are locked), read at once;
    // each difference is reckoned as the screen shows it (each side to the fen) and all are
    // raised together.
    QString first, last;
    // One range from the earliest to the latest listed month serves all households. Months inside
    // it that a household has no row for may be read too, but are never looked up.
    for (const DifferenceRow& row : list.rows) {
        if (first.isEmpty() || row.month < first) first = row.month;
        if (last.isEmpty() || row.month > last) last = row.month;
    }
    // The vector holds one entry per listed row, so a household with twelve listed months appears
    // twelve times until the repeats are removed here.
    std::sort(households.begin(), households.end());
    households.erase(std::unique(households.begin(), households.end()), households.end());
    QHash<QPair<qint64, QString>, Money> now;
    for (size_t from = 0; from < households.size(); from += 500) {
        const size_t n = std::min<size_t>(500, households.size() - from);
        QVariantList ps{list.itemCode};
        const QString months = ledger::states::ChargeMonthIn({}, first, last, ps);
        for (size_t i = from; i < from + n; ++i) ps << households[i];
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZH_ID, %1, SUM(ZJ_JE) FROM WYZJ WHERE ZJ_LX = ? AND %2 "
                                             "AND ZH_ID IN (%3) GROUP BY ZH_ID, %1")
                                  .arg(ledger::states::ValidChargeMonth(), months, InPlaces(int(n))),
                              ps);
        while (q.next()) now.insert({q.value(0).toLongLong(), q.value(1).toString()}, Money::FromVariant(q.value(2)));
    }
    // Parallel lists: amounts[k] is the gap of list.rows[raised[k]].
    QList<int> raised;
    QList<Money> amounts;
    for (int i = 0; i < list.rows.size(); ++i) {
        const DifferenceRow& row = list.rows[i];
        // If the search saw 120.00 against 100.00 and another 10.00 has been raised since, only
        // 10.00 is written; if 20.00 has been raised, the row is skipped.
        const Money amount = row.standard.RoundTo(2) - now.value({row.householdId, row.month}).RoundTo(2);
        if (amount.isZero()) continue;
        raised << i;
        amounts << amount;
    }
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS recv_diff_row (idx INTEGER, ZH_ID INTEGER, ZJ_CNY TEXT, "
                           "ZJ_JE NUMERIC(19,4), FWXZ_DH TEXT, ZJ_BDRQ TEXT)")));
    // The temporary table can survive from an earlier run on the same connection, so its rows are
    // cleared before filling; otherwise they would be raised again.
    db.exec(QStringLiteral("DELETE FROM recv_diff_row"));
    InsertRowsInBatches(db, QStringLiteral("recv_diff_row (idx, ZH_ID, ZJ_CNY, ZJ_JE, FWXZ_DH, ZJ_BDRQ)"), 6,
                        int(raised.size()), [&](int k, QVariantList& v) {
                            const DifferenceRow& row = list.rows[raised[k]];
                            // idx carries the row's position in list.rows, not k, so that it can
                            // be returned as the tag. With 202503 as the current month, a 202502
                            // row is dated today and a 202503 row gets a null date.
                            v << raised[k] << row.householdId << row.month << QVariant::fromValue(amounts[k])
                              << TextOrNull(row.natureCode) << (row.month < current ? QVariant(today) : NullText());
                        });
    // The one placeholder is the item code, bound from the list passed along with this source.
    const QString source = QStringLiteral(
        "SELECT idx, ZH_ID, CAST(? AS TEXT), ZJ_CNY, ZJ_JE, FWXZ_DH, ZJ_BDRQ FROM recv_diff_row");
    for (qint64 tag : ledger::RaiseAdditions(db, actor, source, {list.itemCode}, kDifferenceMark, periods))
        written << int(tag);
    // Reached only when every step above succeeded; an exception leaves the function without
    // committing.
    t.commit();
    return written;
}
