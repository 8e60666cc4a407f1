#include "ledger/shares.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/values.h"
#include <algorithm>
#include <numeric>
#include <QSet>
#include <QSqlQuery>

namespace ledger {

namespace {
__int128 SharePow10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}
// Floor division for a positive divisor.
__int128 ShareFloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
// `units` shared by the weights: exact parts cut down, the units left to the largest remainders.
std::vector<int64_t> ShareUnits(int64_t units, const std::vector<Decimal>& weights) {
    std::vector<int64_t> out(weights.size(), 0);
    if (weights.empty()) return out;
    int scale = 0;
    for (const Decimal& w : weights) scale = std::max(scale, w.scale);
    std::vector<__int128> w(weights.size());
    __int128 sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        w[i] = __int128(weights[i].digits) * SharePow10(scale - weights[i].scale);
        sum += w[i];
    }
    if (sum == 0) return out;
    if (sum < 0) {
        for (__int128& x : w) x = -x;
        sum = -sum;
    }
    std::vector<__int128> rest(weights.size());
    __int128 given = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const __int128 exact = __int128(units) * w[i];
        const __int128 q = ShareFloorDiv(exact, sum);
        out[i] = int64_t(q);
        rest[i] = exact - q * sum;
        given += q;
    }
    std::vector<size_t> order(w.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rest[a] > rest[b]; });
    for (__int128 left = __int128(units) - given, k = 0; left > 0 && k < __int128(order.size()); --left, ++k)
        ++out[order[size_t(k)]];
    return out;
}
}  // namespace

std::vector<Money> ShareOut(Money total, const std::vector<Decimal>& weights, int decimals) {
    const int places = std::clamp(decimals, 0, 4);
    const int64_t unit = int64_t(SharePow10(4 - places));
    const int64_t units = total.RoundTo(places, Money::Round::HalfUp).raw() / unit;
    std::vector<Money> out;
    for (int64_t u : ShareUnits(units, weights)) out.push_back(Money::FromRaw(u * unit));
    return out;
}

std::vector<Decimal> ShareOut(Decimal total, const std::vector<Decimal>& weights, int decimals) {
    // The total at `decimals`, halves away from zero.
    __int128 units = __int128(total.digits);
    if (total.scale > decimals) {
        const __int128 d = SharePow10(total.scale - decimals);
        units = (units >= 0 ? units + d / 2 : units - d / 2) / d;
    } else {
        units *= SharePow10(decimals - total.scale);
    }
    std::vector<Decimal> out;
    for (int64_t u : ShareUnits(int64_t(units), weights)) out.push_back(Decimal{u, decimals});
    return out;
}

void RequireSharesAddUp(Money total, const std::vector<Money>& shares, int decimals, const QString& what) {
    const Money shared = total.RoundTo(std::clamp(decimals, 0, 4), Money::Round::HalfUp);
    const Money sum = std::accumulate(shares.begin(), shares.end(), Money());
    if (sum == shared) return;
    throw LedgerError(Refusal::Invariant, QStringLiteral("%1的分摊金额合计 %2 与分摊总金额 %3 不符，未保存。")
                                              .arg(what, sum.toString(2), shared.toString(2)));
}

void AddShare(Db& db, const Actor& actor, const Seen& seen, Money add, const QString& remark,
              const QString& chargeNote, const ClosedPeriods& periods) {
    AddShares(db, actor, {ShareOnto{seen, add, remark, chargeNote}}, periods);
}

namespace {
[[noreturn]] void ShareRefuse(Refusal reason, qint64 zjId, const QString& action) {
    const QString label = QStringLiteral("应收 %1").arg(ReceivableNumberText(zjId));
    throw LedgerError(reason,
                      QStringLiteral("以下应收已被其他工作站修改、收款或删除，本次%1未保存，请重新显示后再处理：\n").arg(action) + label,
                      {{QStringLiteral("WYZJ"), zjId, label, reason}});
}

// Tests the rows of ledger_share in their order as AddShare tests one: gone, changed (not
// open, or not of the amount seen), its month closed, in a withholding batch.
void ShareTestRows(Db& db, const ClosedPeriods& periods, const QString& action) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.zj, w.ZJ_ID, CASE WHEN %1 AND w.ZJ_JE = s.seen THEN 1 ELSE 0 END, w.ZJ_CNY, "
                                         "CASE WHEN %2 THEN 1 ELSE 0 END FROM ledger_share s "
                                         "LEFT JOIN WYZJ w ON w.ZJ_ID = s.zj ORDER BY s.ord")
                              .arg(states::OpenReceivable(QStringLiteral("w")), states::OutsideWithholding(QStringLiteral("w"))));
    QHash<QString, bool> closed;
    while (q.next()) {
        const qint64 zj = q.value(0).toLongLong();
        if (q.value(1).isNull()) ShareRefuse(Refusal::Gone, zj, action);
        if (q.value(2).toInt() != 1) ShareRefuse(Refusal::Changed, zj, action);
        const QString month = TextOf(q.value(3));
        auto c = closed.constFind(month);
        if (c == closed.constEnd()) c = closed.insert(month, periods.months.closed(db, month));
        if (*c)
            throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(month, action),
                              {{QStringLiteral("WYZJ"), zj, QStringLiteral("应收 %1").arg(ReceivableNumberText(zj)),
                                Refusal::ClosedPeriod}});
        if (q.value(4).toInt() != 1) RequireOutsideWithholding(db, {zj}, action);
    }
}
}  // namespace

void AddShares(Db& db, const Actor& actor, const std::vector<ShareOnto>& rows, const ClosedPeriods& periods) {
    RequireTransaction(db, "AddShare");
    const QString action = QStringLiteral("增加分摊金额");
    QSet<qint64> listed;
    for (const ShareOnto& r : rows) {
        RequireWholeFen(r.add, QStringLiteral("分摊金额"));
        if (listed.contains(r.seen.zjId)) ShareRefuse(Refusal::Changed, r.seen.zjId, action);
        listed.insert(r.seen.zjId);
    }
    if (rows.empty()) return;
    // The rows go into a work table private to the connection (kept for the session), are
    // tested there in one read and written in one statement.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_share (zj INTEGER PRIMARY KEY, ord INTEGER, "
                           "seen NUMERIC(19,4), je NUMERIC(19,4), dx TEXT, remark TEXT, note TEXT)"));
    const bool pg = db.dialect().isPostgres();
    // PostgreSQL keeps a deleted row until a vacuum, which no temporary table gets: a large
    // fill empties the table whole.
    db.exec(pg && rows.size() >= 100 ? QStringLiteral("TRUNCATE ledger_share") : QStringLiteral("DELETE FROM ledger_share"));
    const auto valuesOf = [&](size_t i, QVariantList& params) {
        const ShareOnto& r = rows[i];
        const Money amount = ToFen(r.seen.amount) + r.add;
        params << r.seen.zjId << qint64(i) << QVariant::fromValue(r.seen.amount) << QVariant::fromValue(amount)
               << AmountCapitals(amount) << QString(r.remark.isNull() ? QStringLiteral("") : r.remark)
               << QString(r.chargeNote.isNull() ? QStringLiteral("") : r.chargeNote);
    };
    const QString insert = QStringLiteral("INSERT INTO ledger_share (zj, ord, seen, je, dx, remark, note) VALUES ");
    const QString marks = QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
    if (pg) {
        // Three hundred rows a statement: each statement is a round trip.
        constexpr size_t kShareRowsAStatement = 300;
        for (size_t from = 0; from < rows.size(); from += kShareRowsAStatement) {
            const size_t n = std::min(kShareRowsAStatement, rows.size() - from);
            QStringList values;
            QVariantList params;
            for (size_t i = from; i < from + n; ++i) {
                values << marks;
                valuesOf(i, params);
            }
            db.exec(insert + values.join(u','), params);
        }
    } else {
        // One prepared statement a row: SQLite's driver names a statement's values in a time
        // that grows with the square of their number.
        db.execEachRow(insert + marks, int(rows.size()), [&](int i, QVariantList& params) { valuesOf(size_t(i), params); });
    }
    ShareTestRows(db, periods, action);
    // SQLite, left alone, scans the whole of WYZJ for the join; the IN makes it look the rows up.
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = s.je, ZJ_DX = s.dx, 备注 = COALESCE(WYZJ.备注, '') || s.remark, "
                           "费用说明 = COALESCE(WYZJ.费用说明, '') || s.note, CZY_ID = ?, updatedate = ? FROM ledger_share s "
                           "WHERE s.zj = WYZJ.ZJ_ID AND WYZJ.ZJ_JE = s.seen AND ") +
                (pg ? QString() : QStringLiteral("WYZJ.ZJ_ID IN (SELECT zj FROM ledger_share) AND ")) +
                states::OpenReceivable(QStringLiteral("WYZJ")) + QStringLiteral(" AND ") +
                states::OutsideWithholding(QStringLiteral("WYZJ")),
            {actor.userCode, actor.nowText()});
    if (db.lastAffected() != int(rows.size())) {
        // Changed between the test and the write (a writer that took no lock).
        ShareTestRows(db, periods, action);
        ShareRefuse(Refusal::Changed, rows.front().seen.zjId, action);
    }
}

std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month) {
    const QHash<qint64, Seen> open = OpenReceivablesOf(db, {householdId}, itemCode, month);
    if (open.isEmpty()) return std::nullopt;
    return open.begin().value();
}

QHash<qint64, Seen> OpenReceivablesOf(Db& db, const std::vector<qint64>& householdIds, const QString& itemCode,
                                      const QString& month) {
    QHash<qint64, Seen> out;
    constexpr size_t kShareHouseholdsAStatement = 200;
    for (size_t from = 0; from < householdIds.size(); from += kShareHouseholdsAStatement) {
        const size_t n = std::min(kShareHouseholdsAStatement, householdIds.size() - from);
        QStringList marks;
        QVariantList params{itemCode, month};
        for (size_t i = from; i < from + n; ++i) {
            marks << QStringLiteral("?");
            params << householdIds[i];
        }
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZH_ID, ZJ_ID, ZJ_JE FROM WYZJ WHERE ZJ_LX = ? AND ZJ_CNY = ? AND ZH_ID IN (%1) "
                                             "AND ZL_ID IS NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ")
                                      .arg(marks.join(u',')) +
                                  states::OpenReceivable() + QStringLiteral(" AND ") + states::OutsideWithholding() +
                                  QStringLiteral(" ORDER BY ZH_ID, ZJ_ID"),
                              params);
        while (q.next()) {
            const qint64 zh = q.value(0).toLongLong();
            if (!out.contains(zh)) out.insert(zh, Seen{q.value(1).toLongLong(), Money::FromVariant(q.value(2))});
        }
    }
    return out;
}

}  // namespace ledger
