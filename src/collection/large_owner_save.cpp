/*
 * Checks one large-owner receipt and posts it to the ledger. The save runs the input check first,
 * then looks at the reconciliation result and the chosen receipt, and only then copies the
 * screen's line and the taken receivables into one posting. A refusal comes back as the text to
 * show, and an empty string means the posting was committed. Refusals thrown by the ledger are
 * turned into the same kind of text.
 */
#include "common/values.h"
#include "collection/large_owner.h"
#include "collection/large_owner_state.h"
#include "common/db.h"
#include "common/rights.h"
#include "ledger/large_owner.h"
#include "receipts/receipts.h"

namespace {
// A fen is 100 raw units, so 12.34 passes while 12.345 leaves a remainder of 50 and is refused.
bool LargeOwnerWholeFen(Money m) { return m.raw() % 100 == 0; }
}  // namespace

QString CheckLargeOwnerCollection(Db& db, const LargeOwnerState& state, const LargeOwnerReceipt& r) {
    if (!state.hasLine) return QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!");
    if (DeptDateLock(db, r.actor.deptCode, r.collectDate)) return kLargeOwnerClosedMessage;
    if (r.method.isEmpty()) return QStringLiteral("请选择收款方式!");
    if (r.payer.trimmed().isEmpty()) return QStringLiteral("请输入付款人");
    if (r.issuer.trimmed().isEmpty()) return QStringLiteral("请选择开票人!");
    if (r.payee.trimmed().isEmpty()) return QStringLiteral("请选择收款人!");
    // Parsed without emptyIsZero, unlike the state's own reading of the same text, which takes an
    // empty amount as zero.
    const AmountResult amount = ParseAmount(state.line.amountText);
    if (!amount.ok()) return QStringLiteral("只能输入金额");
    if (!LargeOwnerWholeFen(amount.value)) return QStringLiteral("票据金额最多两位小数");
    if (amount.value <= Money()) return QStringLiteral("票据金额必须大于0");
    return {};
}

// The ledger tests the department's closed date again while posting, so a period closed after the
// first check still stops the save.
ledger::ClosedPeriods LargeOwnerPeriods(const QString& deptCode) {
    return {ledger::PeriodTest::NotTested(QStringLiteral("大业主收款处理 tests the department's closed date only")),
            ledger::PeriodTest::DeptDate(deptCode)};
}

QString SaveLargeOwnerCollection(Db& db, const LargeOwnerState& state, const Reconciliation& rec,
                                 const LargeOwnerReceipt& r) {
    if (const QString m = CheckLargeOwnerCollection(db, state, r); !m.isEmpty()) return m;
    // A reconciliation that took no rows is refused even when it reports ok; without a message of
    // its own it gets the general one.
    if (!rec.ok || rec.taken.isEmpty()) return rec.message.isEmpty() ? kNothingTickedMessage : rec.message;
    if (r.book.isEmpty() || r.number.isEmpty() || r.receiptId == 0) return QStringLiteral("请选择票据");
    ledger::LargeOwnerPost p;
    p.receipt = ledger::ReceiptKey{r.receiptId, r.book, r.number};
    p.printed = r.printed;
    ledger::ReceiptIssue& h = p.header;
    h.issueDate = r.issueDate;
    h.issuer = r.issuer;
    h.payer = r.payer;
    h.taxNo = r.taxNo;
    h.address = r.address;
    h.account = r.account;
    h.remark = r.remark;
    // Header and line amounts both come from state.line, so the receipt's total and its single
    // line agree.
    h.amount = state.receiptAmount();
    h.tax = state.receiptTax();
    h.office = r.officeCode;
    h.collectDate = r.collectDate;
    h.payee = r.payee;
    h.method = r.method;
    h.noPrint = !r.printed;
    const LargeOwnerLine& l = state.line;
    p.line.项目 = l.item;
    p.line.数量 = l.quantity.toDouble();
    p.line.单价 = l.unitPrice();
    p.line.金额 = l.amount();
    p.line.税率 = StoredRate(l.rate).toDouble();
    p.line.税额 = l.tax;
    p.line.科目代号 = l.subject;
    p.line.收费项目代号 = l.itemCode;
    p.line.应税科目 = l.taxAccount;
    for (const TakenReceivable& t : rec.taken)
        p.rows.push_back(ledger::LargeOwnerRowPost{t.ZJ_ID, t.ZH_ID, t.month, t.itemCode, t.natureCode, t.listed, t.amount,
                                                   t.income, t.correction, t.partial});
    p.payment.date = r.collectDate;
    p.payment.method = r.method;
    Transaction tx(db);
    try {
        ledger::PostLargeOwner(db, r.actor, p, LargeOwnerPeriods(r.actor.deptCode));
        tx.commit();
    } catch (const ledger::LedgerError& e) {
        // A closed period gives the same words here as in the early check. The commit has been
        // skipped by then; exceptions of other types pass on to the caller.
        return e.reason() == ledger::Refusal::ClosedPeriod ? kLargeOwnerClosedMessage : e.text();
    }
    return {};
}
