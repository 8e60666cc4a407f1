/*
 * Reads, checks and stores the refund of a renovation fee. The two loaders give the form its view
 * of the fee row and of the voucher, and the fee row's voucher number links them and marks the fee
 * as refunded. SaveRefund reloads the fee and runs CheckRefund again in its own transaction, then
 * writes the voucher, the attachment record and the fee row together.
 */
#include "services/renovation_refund.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include "ledger/fees.h"
#include "ledger/refund_vouchers.h"
#include "receivables/reimbursement.h"
#include <QDateTime>
#include <QSqlQuery>

// An empty result means that no row has this id. The values are read by position, so they must
// keep the order of the SELECT.
std::optional<FeeRefundState> LoadFeeRefund(Db& db, qint64 feeId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 金额, 退款支付凭证编号, 退款日期, 退款说明 FROM 装修收款 WHERE ID = ?"), {feeId});
    if (!q.next()) return std::nullopt;
    FeeRefundState s;
    s.feeId = feeId;
    s.collected = Money::FromVariant(q.value(0));
    s.voucherNumber = TextOf(q.value(1));
    s.refundDate = ReadStoredDate(q.value(2));
    s.explanation = TextOf(q.value(3));
    return s;
}

std::optional<RefundVoucherView> LoadRefundVoucherView(Db& db, const QString& voucherNumber) {
    const auto v = LoadRefundVoucher(db, voucherNumber);
    // A voucher without lines counts as not found; the test also has to precede front(). Only the
    // first line is shown.
    if (!v || v->lines.empty()) return std::nullopt;
    const ReimbursementLine& line = v->lines.front();
    RefundVoucherView out;
    out.voucherNumber = v->voucherNumber;
    out.summary = line.summary;
    out.subject = line.subject;
    // The name is looked up at display time, so a renamed subject shows its present name.
    out.subjectName = TextOf(db.scalar(QStringLiteral("SELECT 科目名称 FROM 财务科目 WHERE 科目代号 = ?"), {line.subject}));
    out.amount = line.amount.toString(2);
    out.budgetKind = v->budgetKind;
    out.payee = v->payee;
    out.maker = v->maker;
    return out;
}

// Returns the first problem in a fixed order, with the refunded test ahead of everything typed.
// Blank tests trim, but the texts themselves are not changed.
QString CheckRefund(const RefundInput& in, const FeeRefundState& fee) {
    if (fee.refunded()) return QStringLiteral("该笔收费已经退款（凭证编号%1），不能再次退款。").arg(fee.voucherNumber);
    const ledger::TypedAmount amount = ledger::ParseTypedAmount(in.amount);
    if (!amount.ok) return QStringLiteral("借方金额：") + (amount.message.isEmpty() ? QStringLiteral("请输入退款金额") : amount.message);
    if (amount.value.isNegative() || amount.value.isZero()) return QStringLiteral("退款金额必须大于零。");
    // With 500.00 collected, 500.00 passes and 500.01 is refused. A smaller amount passes too, but
    // the fee then counts as refunded and takes no second refund.
    if (amount.value > fee.collected)
        return QStringLiteral("退款金额%1超过了该笔收费的金额%2。").arg(amount.value.toString(2), fee.collected.toString(2));
    if (in.summary.trimmed().isEmpty()) return QStringLiteral("请输入摘要");
    if (in.subject.trimmed().isEmpty()) return QStringLiteral("请输入科目代号");
    if (in.payee.trimmed().isEmpty()) return QStringLiteral("请输入收款人");
    if (!in.date.isValid()) return QStringLiteral("请选择退款日期");
    return {};
}

bool HoldsRefundRight(Db& db, const QString& deptCode, const QString& postCode) {
    return HasSpecialRight(db, kRenovationRefundRight, deptCode, postCode);
}

RefundSaved SaveRefund(Db& db, const RefundInput& in, const QString& approver, const QString& userCode,
                       const QString& userName, const QString& deptCode, QDate today, const QDateTime& now) {
    Transaction t(db);
    // Read again inside the transaction, because the fee may have changed while the panel was open
    // or the approver was being asked.
    const auto fee = LoadFeeRefund(db, in.feeId);
    if (!fee) throw ConcurrencyError(QStringLiteral("该笔收费已不存在，退款没有保存。"));
    if (const QString problem = CheckRefund(in, *fee); !problem.isEmpty()) throw ConcurrencyError(problem);
    // CheckRefund has just accepted this text, so the parse result needs no second test.
    const Money amount = ledger::ParseTypedAmount(in.amount).value;
    ledger::Actor actor = ledger::Actor::At(userCode, userName, deptCode, now);
    actor.today = today;
    // A refund pays money out: its date is tested against the department's closed date, as the
    // fee collection and the settlement refunds test theirs.
    const ledger::ClosedPeriods periods{ledger::PeriodTest::NotTested(QStringLiteral("renovation fees: no receivable month")),
                                        ledger::PeriodTest::DeptDate(deptCode)};

    ReimbursementVoucher v;
    v.deptCode = deptCode;
    v.category = kRenovationRefundCategory;
    v.budgetKind = in.budget ? QStringLiteral("预算") : QStringLiteral("非预算");
    v.date = in.date.toString(QStringLiteral("yyyy-MM-dd"));
    v.maker = userName;
    v.payee = in.payee;
    // Summary "A" and explanation "B" give "A /B"; an empty explanation leaves the separator at
    // the end.
    v.remark = in.summary + QStringLiteral(" /") + in.explanation;
    v.userCode = userCode;
    v.approver = approver;
    v.lines.push_back({in.summary, in.subject, amount});
    // The result replaces v because the steps below need the line id and voucher number it brings
    // back. The voucher therefore has to be stored first.
    v = ledger::StoreRenovationRefundVoucher(db, v, today, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), periods);

    ledger::AttachToVoucherLine(db, actor,
                                {v.lines.front().id, in.item + kRenovationRefundVoucherType, in.item, amount, userCode,
                                 now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))});
    // Writes the voucher number to the fee row with the same date and amount as the voucher. An
    // exception here or earlier skips the commit.
    ledger::RefundFee(db, actor, {in.feeId, fee->collected, v.date, amount, v.voucherNumber, in.explanation}, periods);
    t.commit();
    return {v.voucherNumber, v.number};
}
