/*
 * Marks a household's receivables and opening balances by comparing charge months with a
 * settlement month and an adjustment month, then carries the marks out in one transaction.
 * Classification only reads: it returns a view of rows, marks and totals. Execution works from
 * that same view without classifying again, so the caller keeps the view between the two steps and
 * first checks that the typed dates still match it.
 */
#include "settlement/opening_settlement.h"
#include "common/stored_forms.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include "receivables/opening_collections.h"
#include "settlement/settlement.h"
#include "ledger/settlement.h"
#include "ledger/states.h"
#include <QSqlQuery>

namespace {
// Both codes are trimmed, so padding does not prevent a match. A code missing from the list, such
// as that of an ended item, gives an empty text.
QString OpeningItemText(const QList<OpeningItem>& items, const QString& code) {
    for (const OpeningItem& i : items)
        if (i.code.trimmed() == code.trimmed()) return i.text;
    return {};
}
}

QList<OpeningItem> LoadOpeningItems(Db& db) {
    QList<OpeningItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 终止日期 IS NULL ORDER BY DH NULLS FIRST"));
    while (q.next()) out << OpeningItem{TextOf(q.value(0)), TextOf(q.value(0)) + u' ' + TextOf(q.value(1))};
    return out;
}

QString OpeningMarkWord(OpeningMark m) {
    switch (m) {
    case OpeningMark::None: return {};
    case OpeningMark::Done: return QStringLiteral("√");
    case OpeningMark::Collect: return QStringLiteral("补收");
    case OpeningMark::Close: return QStringLiteral("结账");
    case OpeningMark::Refund: return QStringLiteral("退款");
    case OpeningMark::Delete: return QStringLiteral("删除");
    case OpeningMark::Adjust: return QStringLiteral("调整");
    }
    return {};
}

// Each arg() call fills the lowest-numbered marker left, so the values must be chained in the
// order %1 to %8.
QString OpeningSettlementView::summary() const {
    return QStringLiteral("补收单据%1张，补收金额%2元；退款单据%3张，退款金额%4元；调整单据%5张，调整金额%6元；"
                          "期初补收 %7元；期初退款%8元")
        .arg(collectCount)
        .arg(PlainNumber(collectSum))
        .arg(refundCount)
        .arg(PlainNumber(refundSum))
        .arg(adjustCount)
        .arg(PlainNumber(adjustSum))
        .arg(PlainNumber(openingCollect), PlainNumber(openingRefund));
}

// Only the months of the two dates decide the marks. With settlement on 2024-05-31 (C = "202405")
// and adjustment on 2024-07-10 (A = "202407"), an unpaid 202404 is Collect, a paid 202404 is Close
// and a paid 202405 is Refund; an unpaid 202406 is Adjust and an unpaid 202407 is Delete. When A
// is not after C, Adjust cannot occur, because an unpaid month from C on is then also at or after
// A.
OpeningSettlementView ClassifyOpeningSettlement(Db& db, qint64 householdId, const QString& itemCode,
                                                const QList<OpeningItem>& items, QDate settleDate, QDate adjustDate) {
    OpeningSettlementView v;
    v.householdId = householdId;
    v.itemCode = itemCode;
    v.settleDate = settleDate;
    v.adjustDate = adjustDate;
    const QString C = settleDate.toString(QStringLiteral("yyyyMM")), A = adjustDate.toString(QStringLiteral("yyyyMM"));
    QString sql = QStringLiteral("SELECT ZJ_ID, ZJ_CNY, ZJ_HM, ZJ_LX, ZJ_JE, ZJ_SKRQ, ZJ_JZRQ FROM WYZJ WHERE ZH_ID = ?");
    QVariantList params{householdId};
    if (!itemCode.isEmpty()) {
        sql += QStringLiteral(" AND ZJ_LX = ?");
        params << itemCode;
    }
    QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY ZJ_LX NULLS FIRST, ") + ledger::states::ChargeMonthOrder() +
                              QStringLiteral(", ZJ_ID"),
                          params);
    while (q.next()) {
        OpeningReceivableRow r;
        r.zjId = q.value(0).toLongLong();
        r.month = TextOf(q.value(1)).trimmed();
        r.number = TextOf(q.value(2));
        r.itemCode = TextOf(q.value(3));
        r.itemText = OpeningItemText(items, r.itemCode);
        // A Null amount stays unset in the row, while the totals below and the later execution
        // count it as zero.
        if (!q.value(4).isNull()) r.amount = Money::FromVariant(q.value(4));
        r.collectedOn = TextOf(q.value(5)).trimmed();
        r.settledBefore = !TextOf(q.value(6)).trimmed().isEmpty();
        const Money amount = r.amount.value_or(Money());
        const bool paid = !r.collectedOn.isEmpty();
        const QString month = ledger::states::ValidChargeMonthOf(r.month);
        // This test comes first: a row settled earlier is Done whatever its month or payment, and
        // adds to no total.
        if (r.settledBefore) {
            r.mark = OpeningMark::Done;
        } else if (month.isEmpty()) {
            // A row without a valid month (empty or not) compares neither before nor after any month.
            if (paid) r.mark = OpeningMark::Refund;
        } else if (!paid && month < C) {
            r.mark = OpeningMark::Collect;
        } else if (paid && month < C) {
            r.mark = OpeningMark::Close;
        } else if (paid) {
            r.mark = OpeningMark::Refund;
        } else if (month >= A) {
            r.mark = OpeningMark::Delete;
        } else {
            r.mark = OpeningMark::Adjust;
        }
        // 应收 takes the Collect and Close rows, 已收 the Close and Refund rows. Collect 100, Close
        // 200 and Refund 50 give 300 due and 250 received. Adjust rows have only their own count
        // and sum.
        switch (r.mark) {
        case OpeningMark::Collect:
            v.due += amount;
            ++v.collectCount;
            v.collectSum += amount;
            break;
        case OpeningMark::Close:
            v.due += amount;
            v.received += amount;
            break;
        case OpeningMark::Refund:
            v.received += amount;
            ++v.refundCount;
            v.refundSum += amount;
            break;
        case OpeningMark::Adjust:
            ++v.adjustCount;
            v.adjustSum += amount;
            break;
        default: break;
        }
        v.receivables.push_back(r);
    }
    for (const OpeningReceivable& o : LoadOpeningReceivables(db, householdId, itemCode)) {
        OpeningBalanceRow b;
        b.qcId = o.qcId;
        b.itemText = OpeningItemText(items, o.itemCode);
        // Rounding comes before the subtraction, so the three figures shown agree with each other.
        // The mark follows the rounded remainder: 100.004 with 100.00 collected shows 0.00 and
        // becomes Done.
        b.amount = o.amount.value_or(Money()).RoundTo(2);
        b.collected = o.collected.value_or(Money()).RoundTo(2);
        b.remainder = b.amount - b.collected;
        b.open = o.remainder();
        // The totals add the amounts as stored, not the rounded ones of the row.
        v.due += o.amount.value_or(Money());
        v.received += o.collected.value_or(Money());
        if (b.remainder > Money()) {
            b.mark = OpeningMark::Collect;
            v.openingCollect += b.remainder;
        } else if (b.remainder < Money()) {
            b.mark = OpeningMark::Refund;
            v.openingRefund += b.remainder;
        } else {
            b.mark = OpeningMark::Done;
        }
        v.balances.push_back(b);
    }
    return v;
}

// Acts on the marks in the view's order. An exception leaves the block before commit(), and `ok`
// is set only after it, so a true `ok` means that the whole settlement was stored.
OpeningOutcome ExecuteOpeningSettlement(Db& db, const OpeningSettlementView& v, const OpeningExecution& e) {
    OpeningOutcome out;
    const ledger::Actor& actor = e.actor;
    const QString settle = v.settleDate.toString(QStringLiteral("yyyy-MM-dd"));
    const QString adjust = v.adjustDate.toString(QStringLiteral("yyyy-MM-dd"));
    try {
        Transaction t(db);
        const ledger::ClosedPeriods periods = SettlementPeriods(HouseholdOfficeCode(db, v.householdId), actor.deptCode);
        for (const OpeningReceivableRow& r : v.receivables) {
            // The listed amount goes to the ledger with the row's ID; a Null amount is passed as
            // zero.
            const ledger::Seen seen{r.zjId, r.amount.value_or(Money())};
            const bool paid = !r.collectedOn.isEmpty();
            switch (r.mark) {
            case OpeningMark::Collect:
                if (e.collectClears) {
                    ledger::Payment payment;
                    payment.date = adjust;
                    ledger::Collect(db, actor, {{r.zjId, seen.amount, Money()}}, payment, periods);
                }
                // Must follow Collect: with collectClears the row has been paid by now, without it
                // the row is settled unpaid, and the flag passed tells which.
                ledger::SettleAsListed(db, actor, seen, e.collectClears, settle, adjust, periods);
                break;
            case OpeningMark::Refund:
                if (e.refundClears)
                    ledger::Refund(db, actor, seen, adjust,
                                   ledger::PaidBackOn::NoVoucher(QStringLiteral("应收账结帐处理 pays back outside the program's vouchers")),
                                   periods);
                // Classification gives Refund only to rows with a collection date, so `paid` is
                // true here.
                ledger::SettleAsListed(db, actor, seen, paid, settle, adjust, periods);
                break;
            // One call serves both marks: `paid` is true for Close rows and false for Adjust rows.
            case OpeningMark::Close:
            case OpeningMark::Adjust: ledger::SettleAsListed(db, actor, seen, paid, settle, adjust, periods); break;
            case OpeningMark::Delete: ledger::RemoveOpen(db, actor, seen, periods); break;
            default: break;
            }
        }
        // With collectClears off the opening balances are left as they are.
        if (e.collectClears)
            for (const OpeningBalanceRow& b : v.balances)
                if (b.mark != OpeningMark::Done)
                    InsertClosingCollection(db, b.qcId, b.open, v.settleDate, actor.userCode, actor.today);
        t.commit();
        out.ok = true;
        out.message = QStringLiteral("处理完成");
    } catch (const DbError& x) {
        // Concurrency and ledger errors show their own text unchanged; other database errors get
        // the prefix saying that nothing was written. Exceptions that are not a DbError pass
        // through to the caller.
        out.message = dynamic_cast<const ConcurrencyError*>(&x) || dynamic_cast<const ledger::LedgerError*>(&x)
                          ? x.text()
                          : SaveFailedText(QStringLiteral("结帐失败，没有写入任何数据："), x);
    }
    return out;
}

QDate OpeningDateOf(const QString& text) {
    // Read as a stored day is ("２０２４－０５－３１" is 2024-05-31), then as the database's date type keeps it.
    const TypedValue day = CheckTyped(StoredForm::Day, nullptr, text, {});
    // Text that passes the check but yields Null also gives an invalid date, so callers need only
    // isValid().
    if (!day.ok || day.value.isNull()) return {};
    return ParseDate(day.text(), kDatabaseDateRules);
}

// Reports the first problem only. Without a household it returns before reading the dates, which
// then stay invalid.
OpeningInputCheck CheckOpeningInput(const OpeningInput& in) {
    OpeningInputCheck c;
    if (in.household.isEmpty()) {
        c.message = QStringLiteral("请确定结帐的住户");
        return c;
    }
    c.settle = OpeningDateOf(in.settleText);
    c.adjust = OpeningDateOf(in.adjustText);
    if (!c.settle.isValid())
        c.message = QStringLiteral("结帐日期非法");
    else if (!c.adjust.isValid())
        c.message = QStringLiteral("调整日期非法");
    else if (in.oneItem && !in.itemChosen)
        c.message = QStringLiteral("请选择项目");
    return c;
}

// Compares parsed days, so another spelling of the same day counts as unchanged. Whole days are
// compared although the marks depend on months, because execution writes the days themselves.
bool OpeningDatesUnchanged(const OpeningSettlementView& v, const QString& settleText, const QString& adjustText) {
    return OpeningDateOf(settleText) == v.settleDate && OpeningDateOf(adjustText) == v.adjustDate;
}
