#include "ledger/withholding.h"
#include "common/db.h"
#include "common/values.h"

void LinkToWithholding(Db& db, qint64 zjId, qint64 lineId, Money listed) {
    db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = ? WHERE ZJ_ID = ? AND 扣缴清单ID IS NULL AND ZJ_SKRQ IS NULL "
                           "AND 发票号码 IS NULL AND ZJ_JE = ?"),
            {lineId, zjId, QVariant::fromValue(listed)});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(
            QStringLiteral("应收账 %1 已被其他工作站收款、修改或加入其它扣缴单，扣缴单未生成，请重新列出扣缴业主").arg(zjId));
}

void ReleaseWithholdingLine(Db& db, qint64 lineId) {
    db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = NULL WHERE 扣缴清单ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL"),
            {lineId});
}

void CollectWithheld(Db& db, qint64 lineId, const QList<qint64>& zjIds, const QString& date, const QString& userName,
                     const QString& userCode) {
    for (qint64 zj : zjIds) {
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = '银行扣缴', 收款人 = ?, 收款人ID = ? "
                               "WHERE ZJ_ID = ? AND 扣缴清单ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL"),
                {date, userName, userCode, zj, lineId});
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("应收账 %1 已不在本扣缴单中或已被收款，扣缴未确认").arg(zj));
    }
}

void IssueWithheldReceipt(Db& db, const WithheldReceipt& r) {
    db.exec(QStringLiteral("UPDATE 票据 SET 金额 = ?, 开票日期 = ?, 付款人 = ?, 收款日期 = ?, 开票人 = ?, 收款人 = ?, "
                           "开票部门编号 = ?, 收款方式 = '银行扣缴', 预开 = 0 "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"),
            {QVariant::fromValue(r.amount), r.issueDate, TextOrNull(r.payer), r.collectDate, r.userName, r.userName,
             r.deptCode, r.receiptId, r.book, r.number});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("票据 %1（票据簿 %2）已被其他工作站使用或作废").arg(r.number, r.book));
    for (const WithheldReceipt::Line& l : r.lines)
        db.exec(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 金额, 科目代号, 收费项目代号, 摘要, "
                               "非日常, 税率, 税额) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                {r.number, r.book, r.receiptId, l.item, QVariant::fromValue(l.amount), TextOrNull(l.subject),
                 TextOrNull(l.code), TextOrNull(l.summary)});
    QStringList marks;
    QVariantList params{r.number, r.book, r.lineId};
    for (const QString& c : r.itemCodes) {
        marks << QStringLiteral("?");
        params << c;
    }
    int expected = 0;
    {
        QStringList keyMarks;
        QVariantList countParams{r.lineId};
        countParams += params.mid(3);
        for (qint64 k : r.receivables) {
            keyMarks << QStringLiteral("?");
            countParams << k;
        }
        if (keyMarks.isEmpty() || marks.isEmpty()) return;
        const QString where = QStringLiteral(" WHERE 扣缴清单ID = ? AND ZJ_LX IN (") + marks.join(u',') +
                              QStringLiteral(") AND ZJ_ID IN (") + keyMarks.join(u',') + u')';
        expected = db.scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ") + where, countParams).toInt();
        db.exec(QStringLiteral("UPDATE WYZJ SET 发票号码 = ?, 票据入库单编号 = ?") + where +
                    QStringLiteral(" AND ZJ_SKRQ IS NOT NULL AND 发票号码 IS NULL"),
                QVariantList{r.number, r.book} + countParams);
    }
    if (db.lastAffected() != expected)
        throw ConcurrencyError(QStringLiteral("扣缴单的应收账已被其他工作站开票，票据 %1 未保存").arg(r.number));
}
