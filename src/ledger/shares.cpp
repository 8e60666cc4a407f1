#include "ledger/shares.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/values.h"
#include <algorithm>
#include <numeric>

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
    RequireTransaction(db, "AddShare");
    const QString action = QStringLiteral("增加分摊金额");
    RequireWholeFen(add, QStringLiteral("分摊金额"));
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    const auto refuse = [&](Refusal reason) {
        throw LedgerError(reason,
                          QStringLiteral("以下应收已被其他工作站修改、收款或删除，本次%1未保存，请重新显示后再处理：\n").arg(action)
                              + QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                          {{QStringLiteral("WYZJ"), seen.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                            reason}});
    };
    if (!r) refuse(Refusal::Gone);
    if (!r->isOpen() || r->amount != seen.amount) refuse(Refusal::Changed);
    if (periods.months.closed(db, r->month))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(r->month, action),
                          {{QStringLiteral("WYZJ"), seen.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)),
                            Refusal::ClosedPeriod}});
    RequireOutsideWithholding(db, {seen.zjId}, action);
    const Money amount = ToFen(r->amount) + add;
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = ?, ZJ_DX = ?, 备注 = COALESCE(备注, '') || ?, "
                           "费用说明 = COALESCE(费用说明, '') || ?, CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ? AND ZJ_JE = ? AND ") +
                states::OpenReceivable() + QStringLiteral(" AND ") + states::OutsideWithholding(),
            {QVariant::fromValue(amount), AmountCapitals(amount), remark, chargeNote, actor.userCode, actor.nowText(), seen.zjId,
             QVariant::fromValue(seen.amount)});
    if (db.lastAffected() != 1) refuse(db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZJ_ID = ?"), {seen.zjId})
                                           ? Refusal::Changed
                                           : Refusal::Gone);
}

std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = ? AND ZJ_CNY = ? "
                                         "AND ZL_ID IS NULL AND DJ_ID IS NULL AND CW_ID IS NULL AND ") +
                              states::OpenReceivable() + QStringLiteral(" AND ") + states::OutsideWithholding() +
                              QStringLiteral(" ORDER BY ZJ_ID LIMIT 1"),
                          {householdId, itemCode, month});
    if (!q.next()) return std::nullopt;
    return Seen{q.value(0).toLongLong(), Money::FromVariant(q.value(1))};
}

}  // namespace ledger
