/*
 * Builds SQL conditions that pick out receivables whose amount, item code or month cannot be read,
 * and turns the matching rows into labelled refusals. The condition builders return text to embed
 * in a larger statement, with the table alias passed in; the two list readers apply them to a
 * given set of keys. Amounts and item codes can stop an action through RequireNoLeftValues, which
 * reads, words and throws in one call. Months have a separate pair that only reports, and the
 * caller supplies the words for what became of the rows.
 */
#include "ledger/left_values.h"
#include "common/key_list.h"
#include "common/stored_forms.h"
#include "common/text_order.h"
#include "common/values.h"
#include "ledger/states.h"
#include <QSqlQuery>
#include <algorithm>

namespace ledger {

QString AmountLeftAsTextSql(const Dialect& dialect, const QString& a) {
    // PostgreSQL has no typeof(), so a constant stands in that still fits the OR and the CASE this
    // text is put into.
    if (dialect.isPostgres()) return QStringLiteral("FALSE");
    return QStringLiteral("typeof(%1.ZJ_JE) = 'text'").arg(a);
}

QString LeftValueSql(const Dialect& dialect, const QString& a) {
    // The outer parentheses matter: LeftInReceivables joins this with AND after its key list, and
    // a bare OR would let rows outside the list through. A NULL ZJ_LX does not count as an
    // unregistered code.
    return QStringLiteral("(%1 OR (%2.ZJ_LX IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SETUPSFXM s WHERE s.DH = %2.ZJ_LX)))")
        .arg(AmountLeftAsTextSql(dialect, a), a);
}

QList<RefusedRow> LeftInReceivables(Db& db, const std::vector<qint64>& zjIds) {
    QList<RefusedRow> out;
    // No keys means no rows, so the query is not run.
    if (zjIds.empty()) return out;
    QList<qint64> keys(zjIds.begin(), zjIds.end());
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, ") + AddressSql(QStringLiteral("l")) +
                              QStringLiteral(" || COALESCE(r.室, '') || COALESCE(r.字, ''), h.姓名, w.ZJ_CNY, "
                                             "(SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX), w.ZJ_LX, "
                                             "CASE WHEN %1 THEN CAST(w.ZJ_JE AS TEXT) END, w.ZJ_JE "
                                             "FROM WYZJ w LEFT JOIN 业主表 h ON h.ZH_ID = w.ZH_ID LEFT JOIN 室表 r ON r.S_ID = h.S_ID "
                                             "LEFT JOIN 楼表 l ON l.L_ID = r.L_ID WHERE ")
                                  .arg(AmountLeftAsTextSql(db.dialect(), QStringLiteral("w"))) +
                              KeyListIn(db.dialect(), QStringLiteral("w.ZJ_ID")) + QStringLiteral(" AND ") +
                              LeftValueSql(db.dialect(), QStringLiteral("w")) + QStringLiteral(" ORDER BY w.ZJ_ID"),
                          {KeyListValue(db.dialect(), keys)});
    // Filled at the first unregistered code and reused for later rows, so a list without one never
    // reads the register.
    std::optional<RegisterCodes> items;
    while (q.next()) {
        QStringList parts;
        for (int c : {1, 2}) {
            const QString t = TextOf(q.value(c)).trimmed();
            if (!t.isEmpty()) parts << t;
        }
        const QString month = TextOf(q.value(3)), code = TextOf(q.value(5)), amountText = TextOf(q.value(6));
        // MIN over no rows is NULL, which is how a code without a registered item shows here.
        const bool itemKnown = !q.value(4).isNull();
        if (!month.isEmpty()) parts << month;
        if (itemKnown) parts << TextOf(q.value(4));
        // A readable amount helps describe the row; a text amount is left for the list of bad
        // values below, so it is not shown twice.
        if (amountText.isEmpty()) parts << Money::FromVariant(q.value(7)).toString(2);
        QStringList values;
        // A row picked for its amount may have no item code at all, and then there is no code to
        // report.
        if (!itemKnown && !code.isEmpty()) {
            if (!items) items = RegisterCodes::Read(db, StoredRegister::Item);
            const QString why = items->find(code).match == RegisterCodes::Match::Many ? kWhyTwoCodes
                                                                                      : UnregisteredWhy(StoredRegister::Item);
            values << QStringLiteral("收费项目代码“%1”%2").arg(code, why);
        }
        if (!amountText.isEmpty()) values << QStringLiteral("应收金额“%1”%2").arg(amountText, kWhyNoAmount);
        out << RefusedRow{QStringLiteral("WYZJ"), q.value(0).toLongLong(),
                          parts.join(u' ') + u'：' + values.join(QStringLiteral("，")), Refusal::LeftValue};
    }
    return out;
}

QString LeftValuesText(const QList<RefusedRow>& rows, const QString& action) {
    QStringList labels;
    for (const RefusedRow& r : rows) labels << r.label;
    // Both values go into one arg call, which fills each %1 and %2 in a single pass, so a percent
    // sign inside a label is not taken for a placeholder.
    return QStringLiteral("以下应收有升级数据库时未能整理的值（见数据整理记录），不能%1：\n%2\n请先改正这些值再%1。")
        .arg(action, labels.join(u'\n'));
}

// True when the valid month is NULL although the column holds visible text: "2024年3月" matches,
// while NULL or blanks do not, since those rows simply have no month.
QString MonthLeftSql(const QString& a) {
    // "IS NULL" of the valid month, which the payer's index takes as a bound.
    return QStringLiteral("(%2 IS NULL AND %1.ZJ_CNY IS NOT NULL AND TRIM(%1.ZJ_CNY) <> '')")
        .arg(a, states::ValidChargeMonth(a));
}

QList<RefusedRow> LeftMonthsOf(Db& db, const std::vector<qint64>& zjIds) {
    QList<RefusedRow> out;
    if (zjIds.empty()) return out;
    QList<qint64> keys(zjIds.begin(), zjIds.end());
    std::sort(keys.begin(), keys.end());
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, w.ZJ_CNY FROM WYZJ w WHERE ") + KeyListIn(db.dialect(), QStringLiteral("w.ZJ_ID")) +
                              QStringLiteral(" AND ") + MonthLeftSql(QStringLiteral("w")) + QStringLiteral(" ORDER BY w.ZJ_ID"),
                          {KeyListValue(db.dialect(), keys)});
    // The rows are copied out and the query finished before ReceivableLabel is called on the same
    // database, so this result is no longer open while the labels are built.
    std::vector<std::pair<qint64, QString>> rows;
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    q.finish();
    for (const auto& [zjId, month] : rows)
        out << RefusedRow{QStringLiteral("WYZJ"), zjId,
                          ReceivableLabel(db, zjId) + QStringLiteral("：年月“%1”%2").arg(month, kWhyNoMonth), Refusal::LeftValue};
    return out;
}

QString LeftMonthsText(const QList<RefusedRow>& rows, const QString& consequence) {
    QStringList labels;
    for (const RefusedRow& r : rows) labels << r.label;
    return QStringLiteral("以下应收的年月是升级数据库时未能整理的值（见数据整理记录），%1：\n%2").arg(consequence, labels.join(u'\n'));
}

void RequireNoLeftValues(Db& db, const std::vector<qint64>& zjIds, const QString& action) {
    const QList<RefusedRow> rows = LeftInReceivables(db, zjIds);
    // One bad row refuses the whole list, and the error carries just the bad rows, not all of
    // `zjIds`.
    if (!rows.isEmpty()) throw LedgerError(Refusal::LeftValue, LeftValuesText(rows, action), rows);
}

}  // namespace ledger
