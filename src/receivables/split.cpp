/*
 * Splits one open receivable into a reduced source and new parts. SplitReceivable first checks the
 * typed amounts without touching the database, then opens a transaction, compares the stored row
 * with what the cashier saw, tests the month lock and lets ledger::Split do the writing. Each
 * refusal comes back as a message with done false, before the commit is reached.
 */
#include "receivables/split.h"
#include "ledger/states.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/receivables.h"
#include "receivables/ledger.h"
#include <QSqlQuery>

namespace {

SplitResult SplitRefused(const QString& message, const QString& title = QStringLiteral("提醒！")) {
    SplitResult r;
    r.message = message;
    r.title = title;
    return r;
}

}  // namespace

// Lets the form add up amounts while they are being typed; the save itself parses with
// ledger::ParseTypedAmount, which also refuses too many decimal places.
Money SplitAmount(const QString& text, bool* ok) {
    if (text.trimmed().isEmpty()) {
        *ok = true;
        return {};
    }
    return Money::Parse(text, ok);
}

SplitResult SplitReceivable(Db& db, const SplitRequest& req) {
    bool ok = false;
    // Returns the refusal text, so an empty result means that out has been set; a blank counts as
    // zero.
    auto typed = [&](const QString& text, Money* out) -> QString {
        if (text.trimmed().isEmpty()) {
            *out = Money();
            return {};
        }
        const ledger::TypedAmount t = ledger::ParseTypedAmount(text);
        if (t.tooManyPlaces) return t.message;
        if (!t.ok) return QStringLiteral("金额必须是数字，请核对！");
        *out = t.value;
        return {};
    };
    Money source;
    if (const QString m = typed(req.sourceAmountText, &source); !m.isEmpty()) return SplitRefused(m);
    std::vector<Money> parts;
    Money sum = source;
    for (const QString& t : req.partAmountTexts) {
        Money m;
        if (const QString refusal = typed(t, &m); !refusal.isEmpty()) return SplitRefused(refusal);
        parts.push_back(m);
        sum += m;
    }
    Q_UNUSED(ok);
    // The sum must match exactly: 100 may become 60 and 40, but not 60 and 39.99.
    if (sum != req.originalAmount)
        return SplitRefused(QStringLiteral("拆分后金额合计为：") + sum.toString(2) + QStringLiteral(" 与被拆分金额不符，请核对！"));

    Transaction tx(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, ZJ_JE FROM WYZJ WHERE ZJ_ID = ? AND ") + ledger::states::OpenReceivable(),
                           {req.zjId});
    if (!q.next())
        return SplitRefused(QStringLiteral("该应收款已收款或已不存在，不能拆分，请重新显示！"));
    const QString month = TextOf(q.value(0));
    // Guards against a change made since the cashier listed the row, as the parts were worked out
    // from the old amount.
    if (Money::FromVariant(q.value(1)) != req.originalAmount)
        return SplitRefused(QStringLiteral("该应收款已被其他工作站修改，请重新显示后再处理！"));
    // Releases the read statement before the ledger writes.
    q.finish();
    // The row's valid month (one stored with spaces around it is that month; a row without one
    // lies before every month, as an empty one).
    const QString valid = ledger::states::ValidChargeMonthOf(month);
    if (OfficeMonthLock(db, req.officeCode, valid))
        return SplitRefused((valid.isEmpty() ? month : valid) + QStringLiteral("已封帐，不能拆分！"), QStringLiteral("警告"));

    const ledger::Actor actor = ledger::Actor::At(req.userCode, {}, {});
    SplitResult res;
    // Only a LedgerError becomes a refusal here; Command3_Click holds the handler for DbError.
    try {
        const std::vector<qint64> ids =
            ledger::Split(db, actor, {req.zjId, req.originalAmount}, source, parts,
                          {ledger::PeriodTest::OfficeMonth(req.officeCode),
                           ledger::PeriodTest::NotTested(QStringLiteral("the split writes no date"))});
        for (qint64 id : ids) res.partIds << id;
    } catch (const ledger::LedgerError& e) {
        return SplitRefused(e.reason() == ledger::Refusal::ClosedPeriod ? month + QStringLiteral("已封帐，不能拆分！")
                                                                        : QStringLiteral("该应收款已收款或已不存在，不能拆分，请重新显示！"));
    }
    tx.commit();
    res.done = true;
    res.sourceAmount = source;
    return res;
}
