/*
 * Works out the tax and net income of collected receivables and stores the net income, with the
 * office whose rate taxed it, on rows of WYZJ. RecordCollectedIncome drives the storing: it fills
 * in missing offices, reads the collected rows without an income, taxes each at a rate cached by
 * ItemRates, and hands the results to WriteNetIncomes. The writers throw when fewer rows change
 * than were given, possibly after some were updated, so they need a caller's transaction that
 * rolls back. PercentOfTax and NetIncomeShares are plain calculations that touch no database.
 */
#include "ledger/income.h"
#include "ledger/internal.h"
#include "ledger/states.h"
#include "common/values.h"
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <tuple>

namespace ledger {

Money TaxAt(Money amount, Decimal rateFraction) { return TaxShare(amount, rateFraction, 2); }

// The raw value counts ten-thousandths of a percent, so reading it with six places divides by 100
// without rounding: 6 % is raw 60000, which becomes 0.060000.
Decimal RateFraction(Money percent) { return Decimal{percent.raw(), 6}; }

// On small amounts several rates round to the same tax, so candidates are tested by recomputing
// the tax, and closeness to tax / net only decides between those that match. For 1.00 with tax
// 0.06, both 6 % and 6.5 % match; tax / net is about 6.38 %, so the half-percent list yields 6.5,
// unless `current` or `known` already gave a match.
Money PercentOfTax(Money amount, Money tax, Money current, const std::vector<Money>& known) {
    const auto gives = [&](Money percent) { return TaxAt(amount, RateFraction(percent)) == tax; };
    if (gives(current)) return current;
    const Money net = amount - tax;
    // With no net there is nothing to divide by, so `current` is returned although it does not
    // give the tax.
    if (net.isZero()) return current;
    const Money implied = tax.mulDiv(100 * Money::kScale, net.raw());
    const auto nearest = [&](const std::vector<Money>& percents) -> std::optional<Money> {
        std::optional<Money> best;
        for (const Money& p : percents)
            if (gives(p) && (!best || (p - implied).abs() < (*best - implied).abs())) best = p;
        return best;
    };
    if (const auto p = nearest(known)) return *p;
    std::vector<Money> halves;
    // Steps of 0.50 from 0.00 to 100.00 percent.
    for (int k = 0; k <= 200; ++k) halves.push_back(Money::FromCents(50 * k));
    if (const auto p = nearest(halves)) return *p;
    return implied.RoundTo(2);
}

// An empty `amounts` counts as equal, and a list of another length than `rows` is ignored; both
// split evenly.
std::vector<Money> NetIncomeShares(Money net, int rows, const std::vector<Money>& amounts) {
    if (rows <= 0) return {};
    bool equal = true;
    for (const Money& a : amounts)
        if (a != amounts.front()) equal = false;
    if (equal || int(amounts.size()) != rows) return SplitEqual(net, rows, 2);
    return SplitProportional(net, amounts, 2);
}

// A blank office counts as none, so the search moves on to the next source. `w` is spliced into
// the SQL as text and must be an alias, not a value.
QString PayerOfficeSql(const QString& w) {
    const auto blank = [](const QString& e) { return QStringLiteral("NULLIF(TRIM(%1), '')").arg(e); };
    return QStringLiteral("COALESCE((SELECT %1 FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                          "WHERE y.ZH_ID = %4.ZH_ID), (SELECT %2 FROM 车位申请登记表 d WHERE d.登记ID = %4.DJ_ID), "
                          "(SELECT %3 FROM 车位产权 c JOIN 车位说明表 cs ON cs.ID = c.车位ID WHERE c.ID = %4.CW_ID))")
        .arg(blank(QStringLiteral("l.管理处")), blank(QStringLiteral("d.管理处")), blank(QStringLiteral("cs.管理处")), w);
}

QString OfficeOfRowSql(const QString& w) {
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.GYD), ''), %2)").arg(w, PayerOfficeSql(w));
}

namespace {
// A few rows (a desk's receipt): a statement or two of their own values.
void IncomeWriteFew(Db& db, const std::vector<std::pair<qint64, Money>>& incomes) {
    // Each row binds three values, so slices of 200 keep a statement to 600 parameters.
    for (size_t first = 0; first < incomes.size(); first += 200) {
        const size_t n = std::min<size_t>(200, incomes.size() - first);
        QString cases;
        QStringList keys;
        QVariantList ps, keyPs;
        for (size_t i = first; i < first + n; ++i) {
            cases += QStringLiteral(" WHEN ? THEN CAST(? AS NUMERIC(19,4))");
            ps << incomes[i].first << QVariant::fromValue(incomes[i].second);
            keys << QStringLiteral("?");
            keyPs << incomes[i].first;
        }
        // The CASE has no ELSE and would give Null to a row it does not list; the IN list of the
        // same keys keeps such rows out. The CASE values come first in the text, so they are bound
        // first.
        db.exec(QStringLiteral("UPDATE WYZJ SET 收入 = CASE ZJ_ID%1 END WHERE ZJ_ID IN (%2)").arg(cases, keys.join(u',')), ps + keyPs);
        // A missing row lowers the count, and so does a ZJ_ID given twice, since the IN list
        // matches its row once.
        if (db.lastAffected() != qsizetype(n))
            throw LedgerError(Refusal::Changed, QStringLiteral("应收的收入未能全部写入，本次收款未保存。"));
    }
}
}  // namespace

void WriteNetIncomes(Db& db, const std::vector<std::pair<qint64, Money>>& incomes) {
    if (incomes.empty()) return;
    if (incomes.size() <= 400) return IncomeWriteFew(db, incomes);
    qsizetype written = 0;
    if (db.dialect().isPostgres()) {
        // Many rows (a bank's batch) in one statement of their values as arrays, the rows looked
        // up by their keys (the planner, knowing nothing of the arrays, would read all of WYZJ).
        QStringList zjs, units;
        // The two lists are paired by position, so both must grow together.
        for (const auto& [zj, income] : incomes) {
            zjs << QString::number(zj);
            units << QString::number(income.raw());
        }
        const QString keys = u'{' + zjs.join(u',') + u'}';
        db.exec(QStringLiteral("UPDATE WYZJ SET 收入 = CAST(v.units AS NUMERIC(19,4)) / 10000 "
                               "FROM unnest(CAST(? AS BIGINT[]), CAST(? AS BIGINT[])) AS v(zj, units) "
                               "WHERE WYZJ.ZJ_ID = ANY (CAST(? AS BIGINT[])) AND WYZJ.ZJ_ID = v.zj"),
                {keys, u'{' + units.join(u',') + u'}', keys});
        written = db.lastAffected();
    } else {
        // Many rows through a work table, dropped again (a session that kept it would write its
        // removal as it ends).
        const QString name = db.dialect().tempTable(QStringLiteral("tv_income_rows"));
        db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tv_income_rows (zj BIGINT PRIMARY KEY, units BIGINT NOT NULL)"));
        // A table left over from earlier in the session would pass IF NOT EXISTS with its old rows
        // still in it.
        db.exec(QStringLiteral("DELETE FROM ") + name);
        QStringList parts;
        // Incomes travel as whole ten-thousandths (94.34 as 943400), so no decimal text has to be
        // parsed. A ZJ_ID given twice breaks the table's primary key.
        for (const auto& [zj, income] : incomes) parts << QStringLiteral("[%1,%2]").arg(zj).arg(income.raw());
        db.exec(QStringLiteral("INSERT INTO %1 (zj, units) SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]') "
                               "FROM json_each(?)")
                    .arg(name),
                {u'[' + parts.join(u',') + u']'});
        if (db.lastAffected() != qsizetype(incomes.size()))
            throw DbError(-1, QStringLiteral("收入的工作表未能写入全部 %1 行").arg(incomes.size()));
        // Ten-thousandths divided: the stored double of the fen.
        db.exec(QStringLiteral("UPDATE WYZJ SET 收入 = (SELECT k.units / 10000.0 FROM %1 k WHERE k.zj = WYZJ.ZJ_ID) "
                               "WHERE ZJ_ID IN (SELECT zj FROM %1)")
                    .arg(name));
        // Read before the DROP, while the UPDATE is still the latest statement.
        written = db.lastAffected();
        db.exec(QStringLiteral("DROP TABLE ") + name);
    }
    if (written != qsizetype(incomes.size()))
        throw LedgerError(Refusal::Changed, QStringLiteral("应收的收入未能全部写入，本次收款未保存。"));
}

void RecordCollectedOffice(Db& db, const QString& rows, const QVariantList& params) {
    const QString collected = QStringLiteral(" AND NOT ") + states::Uncollected(QStringLiteral("WYZJ"));
    // The office, where none is recorded. The index of one generated row per payer, item and
    // month takes every row of its shape that records an office: such a row keeps none where
    // another row of its payer, item and month has that shape (its tax is recorded all the same).
    const QString shape = QStringLiteral("%1.DJ_ID IS NULL AND %1.CW_ID IS NULL AND %1.ZJ_BZ IS NULL AND %1.有效收费年月 IS NOT NULL");
    // `rows` stands in parentheses so that an OR inside it cannot get past the collected test. A
    // row whose payer has no office is left as it was. The other row of the same shape blocks the
    // write even when it records no office itself, so two blank twins both stay blank.
    db.exec(QStringLiteral("UPDATE WYZJ SET GYD = %1 WHERE (%2)%3 AND (WYZJ.GYD IS NULL OR TRIM(WYZJ.GYD) = '') AND %1 IS NOT NULL "
                           "AND NOT (%4 AND EXISTS (SELECT 1 FROM WYZJ o WHERE o.ZH_ID = WYZJ.ZH_ID "
                           "AND COALESCE(o.ZL_ID, 0) = COALESCE(WYZJ.ZL_ID, 0) AND o.ZJ_LX = WYZJ.ZJ_LX "
                           "AND o.有效收费年月 = WYZJ.有效收费年月 AND o.ZJ_ID <> WYZJ.ZJ_ID AND %5))")
                .arg(PayerOfficeSql(QStringLiteral("WYZJ")), rows, collected, shape.arg(QStringLiteral("WYZJ")),
                     shape.arg(QStringLiteral("o"))),
            params);
}

Money ItemRates::of(const QString& office, const QString& itemCode) {
    // The separator keeps pairs apart that would otherwise join to the same text, such as "1" with
    // "23" and "12" with "3".
    const QString key = office + u'\x1f' + itemCode;
    const auto found = rates_.constFind(key);
    if (found != rates_.constEnd()) return *found;
    // MAX yields one value even when several settings match, and Null when none does; that zero
    // rate is cached too.
    const QVariant v = db_.scalar(QStringLiteral("SELECT MAX(税率) FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ?"), {office, itemCode});
    const Money rate = v.isNull() ? Money() : Money::FromVariant(v);
    rates_.insert(key, rate);
    return rate;
}

void RecordCollectedIncome(Db& db, const QString& rows, const QVariantList& params) {
    // `rows` is evaluated again after this update, so it must not depend on GYD being empty, or
    // the rows just filled would miss their income.
    RecordCollectedOffice(db, rows, params);
    const QString collected = QStringLiteral(" AND NOT ") + states::Uncollected(QStringLiteral("WYZJ"));
    // The net income, where none is recorded: at the item's rate of the office today.
    std::vector<std::pair<qint64, Money>> incomes;
    {
        ItemRates rates(db);
        QSqlQuery q = db.exec(QStringLiteral("SELECT WYZJ.ZJ_ID, WYZJ.ZJ_JE, %1, WYZJ.ZJ_LX FROM WYZJ WHERE (%2)%3 "
                                             "AND (WYZJ.收入 IS NULL OR (WYZJ.收入 = 0 AND WYZJ.ZJ_JE <> 0))")
                                  .arg(OfficeOfRowSql(QStringLiteral("WYZJ")), rows, collected),
                              params);
        std::vector<std::tuple<qint64, Money, QString, QString>> found;
        while (q.next())
            found.emplace_back(q.value(0).toLongLong(), ToFen(Money::FromVariant(q.value(1))), TextOf(q.value(2)), TextOf(q.value(3)));
        // The result is read out and closed first, because the rate lookups below run queries of
        // their own on the same connection.
        q.finish();
        // 106.00 at 6 % holds 6.00 of tax and records 100.00; without a rate the whole amount is
        // the income.
        for (const auto& [id, amount, office, item] : found)
            incomes.emplace_back(id, amount - TaxAt(amount, RateFraction(rates.of(office, item))));
    }
    WriteNetIncomes(db, incomes);
}

}  // namespace ledger
