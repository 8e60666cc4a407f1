#include "ledger/shares.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/key_list.h"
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
// open, or not of the amount `amount` names: the amount seen before the write, the new one
// after it), its month closed, in a withholding batch.
void ShareTestRows(Db& db, const ClosedPeriods& periods, const QString& action, const QString& amount = QStringLiteral("seen")) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.zj, w.ZJ_ID, CASE WHEN %1 AND w.ZJ_JE = s.%3 THEN 1 ELSE 0 END, w.ZJ_CNY, "
                                         "CASE WHEN %2 THEN 1 ELSE 0 END FROM ledger_share s "
                                         "LEFT JOIN WYZJ w ON w.ZJ_ID = s.zj ORDER BY s.ord")
                              .arg(states::OpenReceivable(QStringLiteral("w")), states::OutsideWithholding(QStringLiteral("w")),
                                   amount));
    QHash<QString, bool> closed;
    while (q.next()) {
        const qint64 zj = q.value(0).toLongLong();
        if (q.value(1).isNull()) ShareRefuse(Refusal::Gone, zj, action);
        if (q.value(2).toInt() != 1) {
            RequireNoLeftValues(db, {zj}, action);
            ShareRefuse(Refusal::Changed, zj, action);
        }
        const QString month = TextOf(q.value(3));
        auto c = closed.constFind(month);
        if (c == closed.constEnd()) c = closed.insert(month, periods.months.monthClosed(db, month));
        if (*c)
            throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(ClosedMonthText(month), action),
                              {{QStringLiteral("WYZJ"), zj, QStringLiteral("应收 %1").arg(ReceivableNumberText(zj)),
                                Refusal::ClosedPeriod}});
        if (q.value(4).toInt() != 1) RequireOutsideWithholding(db, {zj}, action);
    }
}

// Marks the open transaction as one that filled ledger_share.
class ShareTableFilled : public Db::TransactionWatch {
public:
    void beforeCommit() override {}
};
const char kShareTableFilledKey = 0;

// A row of the work table: the receivable, the amount seen, the new amount and the texts.
struct ShareRow {
    qint64 zj = 0;
    Money seen, amount;
    QString remark, note;
};

// Fills the work table of the shares (private to the connection, made once on it) with
// `rows`, in one statement: their values go in as one JSON list. On PostgreSQL its rows go
// at each commit (a deleted row stays until a vacuum, which no temporary table gets), so it
// is emptied only for a second fill in one transaction; SQLite keeps them, and empties it.
void ShareFill(Db& db, const std::vector<ShareRow>& rows) {
    const bool pg = db.dialect().isPostgres();
    db.execOncePerConnection(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_share (zj INTEGER PRIMARY KEY, ord INTEGER, "
                                            "seen NUMERIC(19,4), je NUMERIC(19,4), dx TEXT, remark TEXT, note TEXT)") +
                             (pg ? QStringLiteral(" ON COMMIT DELETE ROWS") : QString()));
    if (!pg) db.exec(QStringLiteral("DELETE FROM ledger_share"));
    else if (db.transactionWatch(&kShareTableFilledKey)) db.exec(QStringLiteral("TRUNCATE ledger_share"));
    else db.addTransactionWatch(&kShareTableFilledKey, std::make_unique<ShareTableFilled>());
    // Amounts as text of four places on PostgreSQL (exact), as numbers on SQLite (as it binds them).
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const ShareRow& r : rows)
        values.push_back({r.zj, QVariant::fromValue(r.seen), QVariant::fromValue(r.amount), AmountCapitals(r.amount), r.remark, r.note});
    const QString json = JsonLists(db.dialect(), values);
    if (pg)
        db.exec(QStringLiteral("INSERT INTO ledger_share (zj, ord, seen, je, dx, remark, note) "
                               "SELECT CAST(e->>0 AS BIGINT), CAST(x.i AS INTEGER), CAST(e->>1 AS NUMERIC(19,4)), "
                               "CAST(e->>2 AS NUMERIC(19,4)), e->>3, e->>4, e->>5 "
                               "FROM json_array_elements(CAST(? AS json)) WITH ORDINALITY AS x(e, i)"),
                {json});
    else
        db.exec(QStringLiteral("INSERT INTO ledger_share (zj, ord, seen, je, dx, remark, note) "
                               "SELECT json_extract(value, '$[0]'), key, json_extract(value, '$[1]'), json_extract(value, '$[2]'), "
                               "json_extract(value, '$[3]'), json_extract(value, '$[4]'), json_extract(value, '$[5]') "
                               "FROM json_each(?)"),
                {json});
    if (db.lastAffected() != int(rows.size()))
        throw LedgerError(Refusal::Invariant, QStringLiteral("分摊金额未能全部写入，未保存。"));
}

// Writes the filled rows onto their receivables in one statement, each expected open, outside
// a withholding batch and of the amount seen; when fewer change (another workstation got
// there first) the rows are tested again for the refusal.
void ShareWrite(Db& db, const Actor& actor, const ClosedPeriods& periods, const QString& action, int rows,
                qint64 firstZj) {
    const bool pg = db.dialect().isPostgres();
    // SQLite, left alone, scans the whole of WYZJ for the join; the IN makes it look the rows up.
    // A text that appends nothing leaves its column as it was (a Null stays Null).
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = s.je, ZJ_DX = s.dx, "
                           "备注 = CASE WHEN COALESCE(s.remark, '') = '' THEN WYZJ.备注 ELSE COALESCE(WYZJ.备注, '') || s.remark END, "
                           "费用说明 = CASE WHEN COALESCE(s.note, '') = '' THEN WYZJ.费用说明 "
                           "ELSE COALESCE(WYZJ.费用说明, '') || s.note END, CZY_ID = ?, updatedate = ? FROM ledger_share s "
                           "WHERE s.zj = WYZJ.ZJ_ID AND WYZJ.ZJ_JE = s.seen AND ") +
                (pg ? QString() : QStringLiteral("WYZJ.ZJ_ID IN (SELECT zj FROM ledger_share) AND ")) +
                states::OpenReceivable(QStringLiteral("WYZJ")) + QStringLiteral(" AND ") +
                states::OutsideWithholding(QStringLiteral("WYZJ")),
            {actor.userCode, actor.nowText()});
    if (db.lastAffected() != rows) {
        // Changed between the reading and the write (a writer that took no lock): the rows
        // written hold their new amounts now.
        ShareTestRows(db, periods, action, QStringLiteral("je"));
        ShareRefuse(Refusal::Changed, firstZj, action);
    }
}

QString ShareText(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }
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
    // The rows go into the work table, are tested there in one read and written in one statement.
    std::vector<ShareRow> fill;
    fill.reserve(rows.size());
    for (const ShareOnto& r : rows)
        fill.push_back({r.seen.zjId, r.seen.amount, ToFen(r.seen.amount) + r.add, ShareText(r.remark), ShareText(r.chargeNote)});
    ShareFill(db, fill);
    ShareTestRows(db, periods, action);
    ShareWrite(db, actor, periods, action, int(rows.size()), rows.front().seen.zjId);
}

std::optional<Seen> OpenReceivableOf(Db& db, qint64 householdId, const QString& itemCode, const QString& month) {
    const QHash<qint64, Seen> open = OpenReceivablesOf(db, {householdId}, itemCode, month);
    if (open.isEmpty()) return std::nullopt;
    return open.begin().value();
}

namespace {
// The open receivables shares go onto, of pairs of a household and an item, of a month: by
// pair, the first by key. The list drives the read: each pair is looked up in the index of
// payer, item and month.
QHash<QPair<qint64, QString>, Seen> ShareOpenRows(Db& db, const QList<QPair<qint64, QString>>& pairs, const QString& month) {
    QHash<QPair<qint64, QString>, Seen> out;
    if (pairs.isEmpty()) return out;
    const bool pg = db.dialect().isPostgres();
    std::vector<QVariantList> list;
    list.reserve(size_t(pairs.size()));
    for (const auto& [household, item] : pairs) list.push_back({household, item});
    QVariantList params{JsonLists(db.dialect(), list)};
    const QString ofMonth = states::ChargeMonthIs(QStringLiteral("w"), month, params);
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZH_ID, w.ZJ_LX, w.ZJ_ID, w.ZJ_JE FROM %1 CROSS JOIN WYZJ w WHERE w.ZH_ID = %2 "
                                         "AND w.ZJ_LX = %3 AND %4 AND w.ZL_ID IS NULL AND w.DJ_ID IS NULL "
                                         "AND w.CW_ID IS NULL AND ")
                                  .arg(pg ? QStringLiteral("json_array_elements(CAST(? AS json)) AS e")
                                          : QStringLiteral("json_each(?) AS e"),
                                       pg ? QStringLiteral("CAST(e->>0 AS BIGINT)") : QStringLiteral("json_extract(e.value, '$[0]')"),
                                       pg ? QStringLiteral("e->>1") : QStringLiteral("json_extract(e.value, '$[1]')"), ofMonth) +
                              states::OpenReceivable(QStringLiteral("w")) + QStringLiteral(" AND ") +
                              states::OutsideWithholding(QStringLiteral("w")) + QStringLiteral(" ORDER BY w.ZH_ID, w.ZJ_LX, w.ZJ_ID"),
                          params);
    while (q.next()) {
        const QPair<qint64, QString> key{q.value(0).toLongLong(), TextOf(q.value(1))};
        if (!out.contains(key)) out.insert(key, Seen{q.value(2).toLongLong(), Money::FromVariant(q.value(3))});
    }
    return out;
}
}  // namespace

QHash<qint64, Seen> OpenReceivablesOf(Db& db, const std::vector<qint64>& householdIds, const QString& itemCode,
                                      const QString& month) {
    QList<QPair<qint64, QString>> pairs;
    QSet<qint64> listed;
    for (qint64 h : householdIds)
        if (!listed.contains(h)) {
            listed.insert(h);
            pairs.append({h, itemCode});
        }
    QHash<qint64, Seen> out;
    const QHash<QPair<qint64, QString>, Seen> open = ShareOpenRows(db, pairs, month);
    for (auto it = open.cbegin(); it != open.cend(); ++it) out.insert(it.key().first, it.value());
    return out;
}

std::vector<qint64> ShareOntoHouseholds(Db& db, const Actor& actor, const QString& month,
                                        const std::vector<HouseholdShare>& shares, const ClosedPeriods& periods) {
    RequireTransaction(db, "ShareOntoHouseholds");
    const bool pg = db.dialect().isPostgres();
    std::vector<qint64> out(shares.size(), 0);
    if (shares.empty()) return out;
    const QString action = QStringLiteral("生成应收");
    for (const HouseholdShare& s : shares) {
        RequireWholeFen(s.amount, QStringLiteral("分摊金额"));
        if (s.householdId == 0 || s.itemCode.isEmpty() || month.isEmpty())
            throw LedgerError(Refusal::Invalid, QStringLiteral("应收没有缴费人、收费项目或年月，未保存。"));
    }
    if (periods.months.monthClosed(db, month))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，不能%2！").arg(ClosedMonthText(month), action));
    // A row per household and item: its shares added up and their notes joined, in order.
    struct Target {
        std::optional<Seen> seen;
        const HouseholdShare* first = nullptr;
        Money add;
        QStringList notes;
    };
    std::vector<Target> targets;
    QList<QPair<qint64, QString>> pairs;
    QHash<QPair<qint64, QString>, size_t> targetOf;
    std::vector<size_t> shareTarget;
    shareTarget.reserve(shares.size());
    for (const HouseholdShare& s : shares) {
        const QPair<qint64, QString> key{s.householdId, s.itemCode};
        auto at = targetOf.constFind(key);
        if (at == targetOf.constEnd()) {
            at = targetOf.insert(key, targets.size());
            pairs << key;
            targets.push_back({{}, &s, {}, {}});
        }
        Target& t = targets[*at];
        t.add += s.amount;
        t.notes << ShareText(s.chargeNote);
        shareTarget.push_back(*at);
    }
    const QHash<QPair<qint64, QString>, Seen> open = ShareOpenRows(db, pairs, month);
    for (qsizetype i = 0; i < pairs.size(); ++i)
        if (const auto o = open.constFind(pairs[i]); o != open.constEnd()) targets[size_t(i)].seen = *o;
    std::vector<ShareRow> adds;
    std::vector<QVariantList> raised;
    QStringList raisedItems;
    for (const Target& t : targets) {
        if (t.seen) {
            // No note of any share: nothing is appended.
            const QString notes = t.notes.join(u' ');
            adds.push_back({t.seen->zjId, t.seen->amount, ToFen(t.seen->amount) + t.add, QStringLiteral(""),
                            notes.trimmed().isEmpty() ? QStringLiteral("") : u' ' + notes});
            continue;
        }
        if (!raisedItems.contains(t.first->itemCode)) raisedItems << t.first->itemCode;
        raised.push_back({t.first->householdId, t.first->itemCode, QVariant::fromValue(t.add), AmountCapitals(t.add),
                          t.first->natureCode.isEmpty() ? QVariant() : QVariant(t.first->natureCode), t.notes.join(u' ')});
    }
    // The households without an open row get one each, raised in one statement and numbered in another.
    QHash<QPair<qint64, QString>, qint64> raisedKeys;
    if (!raised.empty()) {
        for (const QString& item : raisedItems) RequireChargeItem(db, item);
        const auto at = [pg](int i, const char* type) {
            return pg ? QStringLiteral("CAST(e->>%1 AS %2)").arg(i).arg(QLatin1String(type))
                      : QStringLiteral("json_extract(value, '$[%1]')").arg(i);
        };
        // 有效收费年月 gets the month as it stands (the database's trigger keeps it when valid).
        QSqlQuery q = db.exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, 费用说明, CZY_ID, "
                                             "updatedate, interacted) SELECT %1, %2, CAST(? AS TEXT), CAST(? AS TEXT), %3, %4, %5, %6, "
                                             "CAST(? AS TEXT), CAST(? AS TEXT), 0 "
                                             "FROM %7 RETURNING ZJ_ID, ZH_ID, ZJ_LX")
                                  .arg(at(0, "BIGINT"), at(1, "TEXT"), at(2, "NUMERIC(19,4)"), at(3, "TEXT"), at(4, "TEXT"),
                                       at(5, "TEXT"),
                                       pg ? QStringLiteral("json_array_elements(CAST(? AS json)) AS e") : QStringLiteral("json_each(?)")),
                              {month, month, actor.userCode, actor.nowText(), JsonLists(db.dialect(), raised)});
        QList<qint64> keys;
        while (q.next()) {
            keys << q.value(0).toLongLong();
            raisedKeys.insert({q.value(1).toLongLong(), TextOf(q.value(2))}, keys.back());
        }
        q.finish();
        if (keys.size() != qsizetype(raised.size())) throw LedgerError(Refusal::Changed, QStringLiteral("应收未能全部写入，本次生成已全部撤销。"));
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = substr('00000000' || CAST(ZJ_ID AS TEXT), length(CAST(ZJ_ID AS TEXT)) + 1) "
                               "WHERE ") + KeyListIn(db.dialect(), QStringLiteral("ZJ_ID")),
                {KeyListValue(db.dialect(), keys)});
        if (db.lastAffected() != keys.size())
            throw LedgerError(Refusal::Changed, QStringLiteral("应收未能全部编号，本次生成已全部撤销。"));
    }
    // The others' shares added through the work table, in two statements.
    if (!adds.empty()) {
        ShareFill(db, adds);
        ShareWrite(db, actor, periods, action, int(adds.size()), adds.front().zj);
    }
    for (size_t i = 0; i < shares.size(); ++i) {
        const Target& t = targets[shareTarget[i]];
        out[i] = t.seen ? t.seen->zjId : raisedKeys.value({t.first->householdId, t.first->itemCode});
    }
    return out;
}

}  // namespace ledger
