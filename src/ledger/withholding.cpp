#include "ledger/withholding.h"
#include "ledger/internal.h"
#include "ledger/states.h"
#include "common/values.h"
#include <QSqlQuery>
#include <algorithm>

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
    RequireTransaction(db, "LinkToWithholding");
    TouchWithholdingLine(db, lineId);
    Q_UNUSED(actor);
    // The bank withholds a line above zero: a line of nothing or of a credit is no bank line.
    Money line;
    for (const Seen& s : rows) line += s.amount;
    if (line <= Money())
        throw LedgerError(Refusal::Invariant,
                          QStringLiteral("扣缴金额 %1 不大于0，不能交银行扣缴，扣缴单未保存。").arg(line.toString(2)));
    QList<qint64> refused;
    for (const Seen& s : rows) {
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = ? WHERE ZJ_ID = ? AND ZJ_JE = ? AND ") + states::OutsideWithholding() +
                    QStringLiteral(" AND ") + states::OpenReceivable(),
                {lineId, s.zjId, QVariant::fromValue(s.amount)});
        if (db.lastAffected() != 1) refused << s.zjId;
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("扣缴单"));
}

int ReleaseWithholdingLine(Db& db, const Actor& actor, qint64 lineId) {
    RequireTransaction(db, "ReleaseWithholdingLine");
    Q_UNUSED(actor);
    db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = NULL WHERE 扣缴清单ID = ? AND ") + states::OpenReceivable(),
            {lineId});
    return db.lastAffected();
}

void CollectWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<qint64>& zjIds,
                     const QString& date, const ClosedPeriods& periods) {
    RequireTransaction(db, "CollectWithheld");
    if (periods.dates.closed(db, date))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("日期 %1 已封帐，扣缴确认未保存。").arg(date.left(10)));
    QList<qint64> refused;
    for (qint64 id : zjIds) {
        if (const std::optional<Receivable> r = ReadReceivable(db, id); r && periods.months.closed(db, r->month))
            throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，扣缴确认未保存。").arg(r->month),
                              {RefusedRow{QStringLiteral("WYZJ"), id, WithheldLabel(db, id), Refusal::ClosedPeriod}});
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = '银行扣缴', 收款人 = ?, 收款人ID = ?, CZY_ID = ?, "
                               "updatedate = ? WHERE ZJ_ID = ? AND 扣缴清单ID = ? AND ") + states::OpenReceivable(),
                {date, actor.userName.trimmed(), actor.userCode, actor.userCode, actor.nowText(), id, lineId});
        if (db.lastAffected() != 1) refused << id;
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
