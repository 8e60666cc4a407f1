#include "ledger/large_owner.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include "receivables/ledger.h"

QString PostLargeOwnerCollection(Db& db, const LargeOwnerPosting& p) {
    if (DeptDateLock(db, p.deptCode, p.collectDate)) return kLargeOwnerClosedMessage;
    if (p.rows.isEmpty()) return QStringLiteral("没有勾选任何应收账，请至少勾选一条应收账！");
    const QString issuedState = p.printed
        ? QStringLiteral("开票日期 IS NOT NULL AND 收款日期 IS NULL AND 付款人 IS NULL AND 作废日期 IS NULL")
        : QStringLiteral("开票日期 IS NULL AND 作废日期 IS NULL");
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 管理处 = ?, 开票日期 = ?, 付款人 = ?, 税号 = ?, 地址 = ?, 账号 = ?, "
                           "备注 = ?, 开票人 = ?, 金额 = ?, 税额 = ?, 收款日期 = ?, 收款人 = ?, 收款方式 = ?, 预开 = 0 "
                           "WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND ") + issuedState,
            {p.deptCode, p.officeCode, p.issueDate, p.payer, TextOrNull(p.taxNo), TextOrNull(p.address),
             TextOrNull(p.account), TextOrNull(p.remark), p.issuer, QVariant::fromValue(p.total),
             QVariant::fromValue(p.tax), p.collectDate, p.payee, p.method, p.receiptId, p.book, p.number});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("票据 %1（票据簿 %2）已被其他工作站使用或作废，收款未保存").arg(p.number, p.book));
    const LargeOwnerReceiptLine& l = p.line;
    db.exec(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, "
                           "科目代号, 收费项目代号, 应税科目, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p.number, p.book, p.receiptId, l.item, TextOrNull(l.summary), TextOrNull(l.unit),
             l.quantity.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(l.quantity.toDouble()),
             QVariant::fromValue(l.unitPrice), QVariant::fromValue(l.amount), l.rate.toDouble(),
             QVariant::fromValue(l.tax), TextOrNull(l.subject), TextOrNull(l.itemCode), TextOrNull(l.taxAccount),
             l.daily ? 0 : 1});
    for (const LargeOwnerPostedRow& r : p.rows) {
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, 发票号码 = ?, 票据入库单编号 = ?, ZJ_JE = ?, "
                               "ZJ_DX = ?, updatedate = ?, 收入 = ? WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL "
                               "AND 扣缴清单ID IS NULL AND ZJ_JE = ?"),
                {p.collectDate, p.method, p.userName.trimmed(), p.number, p.book, QVariant::fromValue(r.amount),
                 AmountInChineseCapitals(r.amount.toString(2)), p.today, QVariant::fromValue(r.income), r.ZJ_ID,
                 QVariant::fromValue(r.listed)});
        if (db.lastAffected() != 1)
            throw ConcurrencyError(
                QStringLiteral("%1 月的应收账（%2）已被其他工作站收款或修改，收款未保存，请重新列出应收清单").arg(r.month).arg(r.ZJ_ID));
        if (r.correction.isZero()) continue;
        const bool open = r.partial;
        const qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_DX, ZJ_BDRQ, ZJ_LX, FWXZ_DH, 备注, 发票号码, 票据入库单编号, "
                           "收款方式, 收款人, ZJ_SKRQ, 收入) VALUES (?, ?, ?, ?, ?, ?, ?, '大业主收款处理调整应收账', ?, ?, ?, ?, ?, ?) "
                           "RETURNING ZJ_ID"),
            {r.ZH_ID, r.month, QVariant::fromValue(r.correction), AmountInChineseCapitals(r.correction.toString(2)),
             p.collectDate, r.itemCode, TextOrNull(r.natureCode), open ? NullText() : QVariant(p.number),
             open ? NullText() : QVariant(p.book), open ? NullText() : QVariant(p.method),
             open ? NullText() : QVariant(p.userName.trimmed()), open ? NullText() : QVariant(p.collectDate),
             QVariant::fromValue(open ? Money() : r.correction)});
        SetReceivableNumber(db, id);
    }
    return {};
}
