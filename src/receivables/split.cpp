#include "receivables/split.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "receivables/ledger.h"
#include <QSqlQuery>

namespace {

QVariant SplitKeyOrNull(qint64 id) { return id ? QVariant(id) : QVariant(); }

SplitResult SplitRefused(const QString& message, const QString& title = QStringLiteral("提醒！")) {
    SplitResult r;
    r.message = message;
    r.title = title;
    return r;
}

}  // namespace

Money SplitAmount(const QString& text, bool* ok) {
    if (text.trimmed().isEmpty()) {
        *ok = true;
        return {};
    }
    return Money::Parse(text, ok);
}

SplitResult SplitReceivable(Db& db, const SplitRequest& req) {
    bool ok = false;
    const Money source = SplitAmount(req.sourceAmountText, &ok);
    if (!ok) return SplitRefused(QStringLiteral("金额必须是数字，请核对！"));
    QList<Money> parts;
    Money sum = source;
    for (const QString& t : req.partAmountTexts) {
        const Money m = SplitAmount(t, &ok);
        if (!ok) return SplitRefused(QStringLiteral("金额必须是数字，请核对！"));
        parts << m;
        sum += m;
    }
    if (sum != req.originalAmount)
        return SplitRefused(QStringLiteral("拆分后金额合计为：") + (sum.RoundTo(2) == sum ? sum.toString(2) : PlainNumber(sum)) +
                            QStringLiteral(" 与被拆分金额不符，请核对！"));

    Transaction tx(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH FROM WYZJ WHERE ZJ_ID = ? "
                                          "AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL"),
                           {req.zjId});
    if (!q.next())
        return SplitRefused(QStringLiteral("该应收款已收款或已不存在，不能拆分，请重新显示！"));
    const QString itemCode = TextOf(q.value(0));
    const QString month = TextOf(q.value(1));
    if (Money::FromVariant(q.value(2)) != req.originalAmount)
        return SplitRefused(QStringLiteral("该应收款已被其他工作站修改，请重新显示后再处理！"));
    const QVariant nature = q.value(3);
    if (OfficeMonthLock(db, req.officeCode, month))
        return SplitRefused(month + QStringLiteral("已封帐，不能拆分！"), QStringLiteral("警告"));

    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = ?, ZJ_DX = ? WHERE ZJ_ID = ? "
                           "AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL"),
            {QVariant::fromValue(source), AmountInChineseCapitals(source.toString(4)), req.zjId});
    if (db.lastAffected() != 1)
        return SplitRefused(QStringLiteral("该应收款已收款或已不存在，不能拆分，请重新显示！"));
    SplitResult res;
    const QString now = NowText();
    for (const Money& m : parts) {
        const qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO WYZJ (ZJ_LX, ZJ_CNY, ZH_ID, ZL_ID, DJ_ID, CW_ID, ZJ_JE, ZJ_DX, CZY_ID, ZJ_BZ, "
                           "FWXZ_DH, interacted, updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) RETURNING ZJ_ID"),
            {itemCode, month, SplitKeyOrNull(req.householdId), SplitKeyOrNull(req.tenantId),
             SplitKeyOrNull(req.registrationId), SplitKeyOrNull(req.ownedSpaceId), QVariant::fromValue(m),
             AmountInChineseCapitals(m.toString(4)), req.userCode, kSplitMark, nature, now});
        SetReceivableNumber(db, id);
        res.partIds << id;
    }
    tx.commit();
    res.done = true;
    res.sourceAmount = source;
    return res;
}
