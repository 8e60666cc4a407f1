#include "collection/large_owner.h"
#include "collection/large_owner_state.h"
#include "common/db.h"
#include "common/rights.h"
#include "ledger/large_owner.h"
#include "receipts/receipts.h"

namespace {
bool LargeOwnerWholeFen(Money m) { return m.raw() % 100 == 0; }
}  // namespace

QString CheckLargeOwnerCollection(Db& db, const LargeOwnerState& state, const LargeOwnerReceipt& r) {
    if (!state.hasLine) return QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!");
    if (DeptDateLock(db, r.deptCode, r.collectDate)) return kLargeOwnerClosedMessage;
    if (r.method.isEmpty()) return QStringLiteral("请选择收款方式!");
    if (r.payer.trimmed().isEmpty()) return QStringLiteral("请输入付款人");
    const AmountResult amount = ParseAmount(state.line.amountText);
    if (!amount.ok()) return QStringLiteral("只能输入金额");
    if (!LargeOwnerWholeFen(amount.value)) return QStringLiteral("票据金额最多两位小数");
    return {};
}

QString SaveLargeOwnerCollection(Db& db, const LargeOwnerState& state, const Reconciliation& rec,
                                 const LargeOwnerReceipt& r) {
    if (const QString m = CheckLargeOwnerCollection(db, state, r); !m.isEmpty()) return m;
    if (!rec.ok || rec.taken.isEmpty()) return rec.message.isEmpty() ? kNothingTickedMessage : rec.message;
    if (r.book.isEmpty() || r.number.isEmpty() || r.receiptId == 0) return QStringLiteral("请选择票据");
    LargeOwnerPosting p;
    p.book = r.book;
    p.number = r.number;
    p.receiptId = r.receiptId;
    p.printed = r.printed;
    p.deptCode = r.deptCode;
    p.officeCode = r.officeCode;
    p.payer = r.payer;
    p.taxNo = r.taxNo;
    p.address = r.address;
    p.account = r.account;
    p.remark = r.remark;
    p.issuer = r.issuer;
    p.payee = r.payee;
    p.method = r.method;
    p.issueDate = r.issueDate;
    p.collectDate = r.collectDate;
    p.today = r.today;
    p.userName = r.userName;
    p.total = state.receiptAmount();
    p.tax = state.receiptTax();
    const LargeOwnerLine& l = state.line;
    p.line.item = l.item;
    p.line.quantity = l.quantity;
    p.line.unitPrice = LeadingMoney(l.unitPriceText);
    p.line.amount = l.amount();
    p.line.rate = StoredRate(l.rate);
    p.line.tax = l.tax;
    p.line.subject = l.subject;
    p.line.itemCode = l.itemCode;
    p.line.taxAccount = l.taxAccount;
    for (const TakenReceivable& t : rec.taken)
        p.rows << LargeOwnerPostedRow{t.ZJ_ID, t.ZH_ID, t.month, t.itemCode, t.natureCode, t.listed, t.amount,
                                      t.income, t.correction, t.partial};
    Transaction tx(db);
    try {
        if (const QString m = PostLargeOwnerCollection(db, p); !m.isEmpty()) return m;
    } catch (const ConcurrencyError& e) {
        return e.text();
    }
    tx.commit();
    return {};
}
