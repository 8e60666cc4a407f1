#include "ledger/withholding.h"
#include "ledger/internal.h"
#include "ledger/states.h"
#include "common/values.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace ledger {
namespace {
QString WithheldLabel(Db& db, qint64 zjId) { return ReceivableLabel(db, zjId); }

[[noreturn]] void WithheldThrow(Db& db, const QList<qint64>& ids, const QString& what) {
    QList<RefusedRow> rows;
    QStringList labels;
    for (qint64 id : ids) {
        const QString label = WithheldLabel(db, id);
        rows << RefusedRow{QStringLiteral("WYZJ"), id, label, Refusal::Changed};
        labels << label;
    }
    throw LedgerError(Refusal::Changed,
                      QStringLiteral("应收账（%1）已被其他工作站收款、修改或加入其它扣缴单，%2未保存。")
                          .arg(labels.join(QStringLiteral("，")), what),
                      rows);
}

QString WithheldPlaces(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// Fifty rows a statement: one statement a row is what made a batch of thousands of lines take
// a minute, and both the CASE below and SQLite's numbering of the values grow with the
// square of the rows of a statement.
constexpr size_t kWithheldChunk = 50;

// One row of a line: the receivable, its line and the amount seen.
struct WithheldRow {
    qint64 zjId = 0, lineId = 0;
    Money amount;
};

// The rows of rows[from .. from + n - 1] whose receivable is not in `state` (a condition on
// w) in its own line, in their order.
QList<qint64> WithheldNotIn(Db& db, const std::vector<WithheldRow>& rows, size_t from, size_t n, const QString& state) {
    QVariantList ids;
    for (size_t i = from; i < from + n; ++i) ids << rows[i].zjId;
    QHash<qint64, qint64> lineOf;
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, w.扣缴清单ID FROM WYZJ w WHERE w.ZJ_ID IN (%1) AND %2")
                              .arg(WithheldPlaces(qsizetype(n)), state),
                          ids);
    while (q.next()) lineOf.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    QList<qint64> out;
    for (size_t i = from; i < from + n; ++i)
        if (lineOf.value(rows[i].zjId, -1) != rows[i].lineId) out << rows[i].zjId;
    return out;
}

// "CASE ZJ_ID WHEN key THEN value .. END" over the rows, its values appended to `params`: a
// value per row in one statement (SQLite runs an UPDATE .. FROM a VALUES list slowly).
QString WithheldCase(const std::vector<WithheldRow>& rows, size_t from, size_t n, const char* type,
                     const std::function<QVariant(const WithheldRow&)>& value, QVariantList& params) {
    QString out = QStringLiteral("CASE ZJ_ID");
    const QString when = QStringLiteral(" WHEN ? THEN CAST(? AS %1)").arg(QLatin1String(type));
    for (size_t i = from; i < from + n; ++i) {
        out += when;
        params << rows[i].zjId << value(rows[i]);
    }
    return out + QStringLiteral(" END");
}

// "ZJ_ID IN (..)" of the rows, their keys appended to `params`.
QString WithheldKeys(const std::vector<WithheldRow>& rows, size_t from, size_t n, QVariantList& params) {
    for (size_t i = from; i < from + n; ++i) params << rows[i].zjId;
    return QStringLiteral("ZJ_ID IN (%1)").arg(WithheldPlaces(qsizetype(n)));
}

// The rows listed a second time: the first takes the receivable, the second is refused.
QList<qint64> WithheldTwice(const std::vector<WithheldRow>& rows) {
    QSet<qint64> seen;
    QList<qint64> out;
    for (const WithheldRow& r : rows)
        if (seen.contains(r.zjId)) out << r.zjId;
        else seen.insert(r.zjId);
    return out;
}
}  // namespace

QList<RefusedRow> InWithholding(Db& db, const std::vector<qint64>& zjIds) {
    QList<RefusedRow> out;
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < zjIds.size(); from += kChunk) {
        const size_t n = std::min(kChunk, zjIds.size() - from);
        QVariantList ids;
        for (size_t i = from; i < from + n; ++i) ids << zjIds[i];
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT w.ZJ_ID, w.ZJ_CNY, (SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX), w.ZJ_LX, "
                           "w.ZJ_JE, (SELECT MIN(l.扣缴单编号) FROM 业主银行扣缴单清单 l WHERE l.扣缴清单ID = w.扣缴清单ID) "
                           "FROM WYZJ w WHERE NOT %2 AND w.ZJ_ID IN (%1) ORDER BY w.ZJ_ID")
                .arg(WithheldPlaces(qsizetype(n)), states::OutsideWithholding(QStringLiteral("w"))),
            ids);
        while (q.next()) {
            const QString batch = TextOf(q.value(5)).trimmed();
            QString label = ReceivableLabel(db, q.value(0).toLongLong());
            if (!batch.isEmpty()) label += QStringLiteral("（扣缴单 %1）").arg(batch);
            out << RefusedRow{QStringLiteral("WYZJ"), q.value(0).toLongLong(), label, Refusal::Withheld};
        }
    }
    std::sort(out.begin(), out.end(), [](const RefusedRow& a, const RefusedRow& b) { return a.id < b.id; });
    return out;
}

QString WithheldText(const QList<RefusedRow>& rows, const QString& action) {
    QStringList labels;
    for (const RefusedRow& r : rows) labels << r.label;
    return QStringLiteral("以下应收已在银行扣缴单中，由银行代收，不能%1，本次%1未保存：\n").arg(action) + labels.join(u'\n') +
           QStringLiteral("\n请待银行扣缴确认后再处理。");
}

void RequireOutsideWithholding(Db& db, const std::vector<qint64>& zjIds, const QString& action) {
    const QList<RefusedRow> rows = InWithholding(db, zjIds);
    if (!rows.isEmpty()) throw LedgerError(Refusal::Withheld, WithheldText(rows, action), rows);
}

void LinkToWithholding(Db& db, const Actor& actor, qint64 lineId, const std::vector<Seen>& rows) {
    LinkToWithholdingLines(db, actor, {LineRows{lineId, rows}});
}

void LinkToWithholdingLines(Db& db, const Actor& actor, const std::vector<LineRows>& lines) {
    RequireTransaction(db, "LinkToWithholding");
    Q_UNUSED(actor);
    std::vector<WithheldRow> rows;
    for (const LineRows& l : lines) {
        TouchWithholdingLine(db, l.lineId);
        // The bank withholds a line above zero: a line of nothing or of a credit is no bank line.
        Money line;
        for (const Seen& s : l.rows) line += s.amount;
        if (line <= Money())
            throw LedgerError(Refusal::Invariant,
                              QStringLiteral("扣缴金额 %1 不大于0，不能交银行扣缴，扣缴单未保存。").arg(line.toString(2)));
        for (const Seen& s : l.rows) rows.push_back({s.zjId, l.lineId, s.amount});
    }
    QList<qint64> refused = WithheldTwice(rows);
    for (size_t from = 0; from < rows.size() && refused.isEmpty(); from += kWithheldChunk) {
        const size_t n = std::min(kWithheldChunk, rows.size() - from);
        QVariantList lineParams, keyParams, amountParams;
        const QString line =
            WithheldCase(rows, from, n, "BIGINT", [](const WithheldRow& r) { return QVariant(r.lineId); }, lineParams);
        const QString keys = WithheldKeys(rows, from, n, keyParams);
        const QString amount = WithheldCase(rows, from, n, "NUMERIC",
                                            [](const WithheldRow& r) { return QVariant::fromValue(r.amount); }, amountParams);
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = %1 WHERE %2 AND ZJ_JE = %3 AND %4 AND %5")
                    .arg(line, keys, amount, states::OutsideWithholding(), states::OpenReceivable()),
                lineParams + keyParams + amountParams);
        if (db.lastAffected() != qsizetype(n))
            refused << WithheldNotIn(db, rows, from, n, QStringLiteral("NOT ") + states::OutsideWithholding(QStringLiteral("w")));
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("扣缴单"));
}

int ReleaseWithholdingLine(Db& db, const Actor& actor, qint64 lineId) {
    return ReleaseWithholdingLines(db, actor, {lineId});
}

int ReleaseWithholdingLines(Db& db, const Actor& actor, const std::vector<qint64>& lineIds) {
    RequireTransaction(db, "ReleaseWithholdingLine");
    Q_UNUSED(actor);
    int freed = 0;
    for (size_t from = 0; from < lineIds.size(); from += kWithheldChunk) {
        const size_t n = std::min(kWithheldChunk, lineIds.size() - from);
        QVariantList ids;
        for (size_t i = from; i < from + n; ++i) ids << lineIds[i];
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = NULL WHERE 扣缴清单ID IN (%1) AND %2")
                    .arg(WithheldPlaces(qsizetype(n)), states::OpenReceivable()),
                ids);
        freed += db.lastAffected();
    }
    return freed;
}

void CollectWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<qint64>& zjIds,
                     const QString& date, const ClosedPeriods& periods) {
    CollectWithheldLines(db, actor, {LineKeys{lineId, zjIds}}, date, periods);
}

void CollectWithheldLines(Db& db, const Actor& actor, const std::vector<LineKeys>& lines, const QString& date,
                          const ClosedPeriods& periods) {
    RequireTransaction(db, "CollectWithheld");
    if (periods.dates.closed(db, date))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("日期 %1 已封帐，扣缴确认未保存。").arg(date.left(10)));
    std::vector<WithheldRow> rows;
    for (const LineKeys& l : lines)
        for (qint64 id : l.zjIds) rows.push_back({id, l.lineId, Money()});
    if (periods.months.kind() != PeriodTest::Kind::NotTested) {
        // The first row, in the order given, of a closed month.
        QHash<QString, bool> closed;
        for (size_t from = 0; from < rows.size(); from += kWithheldChunk) {
            const size_t n = std::min(kWithheldChunk, rows.size() - from);
            QVariantList ids;
            for (size_t i = from; i < from + n; ++i) ids << rows[i].zjId;
            QHash<qint64, QString> monthOf;
            QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_CNY FROM WYZJ WHERE ZJ_ID IN (%1)").arg(WithheldPlaces(qsizetype(n))),
                                  ids);
            while (q.next()) monthOf.insert(q.value(0).toLongLong(), TextOf(q.value(1)));
            for (size_t i = from; i < from + n; ++i) {
                const auto m = monthOf.constFind(rows[i].zjId);
                if (m == monthOf.constEnd()) continue;
                if (!closed.contains(*m)) closed.insert(*m, periods.months.closed(db, *m));
                if (closed.value(*m))
                    throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，扣缴确认未保存。").arg(*m),
                                      {RefusedRow{QStringLiteral("WYZJ"), rows[i].zjId, WithheldLabel(db, rows[i].zjId),
                                                  Refusal::ClosedPeriod}});
            }
        }
    }
    QList<qint64> refused = WithheldTwice(rows);
    const QString now = actor.nowText();
    for (size_t from = 0; from < rows.size() && refused.isEmpty(); from += kWithheldChunk) {
        const size_t n = std::min(kWithheldChunk, rows.size() - from);
        // Each row must still be unpaid in its line (a row collected before, by this batch's
        // first confirmation too, is refused).
        refused << WithheldNotIn(db, rows, from, n, states::OpenReceivable(QStringLiteral("w")));
        if (!refused.isEmpty()) break;
        QVariantList params{date, actor.userName.trimmed(), actor.userCode, actor.userCode, now};
        QVariantList lineParams;
        const QString line = WithheldCase(rows, from, n, "BIGINT", [](const WithheldRow& r) { return QVariant(r.lineId); }, lineParams);
        const QString keys = WithheldKeys(rows, from, n, params);
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = '银行扣缴', 收款人 = ?, 收款人ID = ?, CZY_ID = ?, updatedate = ? "
                               "WHERE %1 AND 扣缴清单ID = %2 AND %3")
                    .arg(keys, line, states::OpenReceivable()),
                params + lineParams);
        if (db.lastAffected() != qsizetype(n))  // another workstation came in between
            for (size_t i = from; i < from + n; ++i) refused << rows[i].zjId;
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("扣缴确认"));
}

int InvoiceWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<qint64>& zjIds,
                    const QStringList& itemCodes, const QString& book, const QString& number) {
    RequireTransaction(db, "InvoiceWithheld");
    TouchReceipt(db, book, number);
    Q_UNUSED(actor);
    if (zjIds.empty() || itemCodes.isEmpty()) return 0;
    QVariantList where{lineId};
    for (const QString& c : itemCodes) where << c;
    for (qint64 id : zjIds) where << id;
    const QString rows = QStringLiteral(" WHERE 扣缴清单ID = ? AND ZJ_LX IN (%1) AND ZJ_ID IN (%2)")
                             .arg(WithheldPlaces(itemCodes.size()), WithheldPlaces(qsizetype(zjIds.size())));
    // The line's rows of the items: each collected by the withholding and without a receipt.
    QList<qint64> expected, refused;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_SKRQ, 发票号码 FROM WYZJ") + rows + QStringLiteral(" ORDER BY ZJ_ID"),
                          where);
    while (q.next()) {
        if (q.value(1).isNull() || !q.value(2).isNull())
            refused << q.value(0).toLongLong();
        else
            expected << q.value(0).toLongLong();
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("票据"));
    db.exec(QStringLiteral("UPDATE WYZJ SET 发票号码 = ?, 票据入库单编号 = ?") + rows +
                QStringLiteral(" AND ZJ_SKRQ IS NOT NULL AND 发票号码 IS NULL"),
            QVariantList{number, book} + where);
    if (db.lastAffected() != expected.size()) WithheldThrow(db, expected, QStringLiteral("票据"));
    return db.lastAffected();
}

}  // namespace ledger
