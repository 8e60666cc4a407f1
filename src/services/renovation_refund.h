#pragma once
#include "common/money.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Db;

// Paying a renovation fee or deposit back by an expense voucher (报销单表 of the kind
// "装修退款", its one line in 报销单明细 and the line's attachment record 报销附件).

inline const QString kRenovationRefundRight = QStringLiteral("装修退款");
inline const QString kRenovationRefundCategory = QStringLiteral("装修收费");

// A stored fee row as the refund panel opens on it.
struct FeeRefundState {
    qint64 feeId = 0;
    Money collected;          // 金额
    QString voucherNumber;    // 退款支付凭证编号: set once refunded
    QDate refundDate;         // 退款日期
    QString explanation;      // 退款说明
    bool refunded() const { return !voucherNumber.isEmpty(); }
};
std::optional<FeeRefundState> LoadFeeRefund(Db& db, qint64 feeId);

// A stored refund voucher as the panel shows it (显示凭证).
struct RefundVoucherView {
    QString voucherNumber, summary, subject, subjectName, amount, budgetKind, payee, maker;
};
std::optional<RefundVoucherView> LoadRefundVoucherView(Db& db, const QString& voucherNumber);

// The panel's values.
struct RefundInput {
    qint64 feeId = 0;
    QString item;          // the fee row's 收费项目
    QString summary;       // 摘要
    QString subject;       // 科目代号
    QString amount;        // 借方金额 as typed
    QString payee;         // 收款人
    QString explanation;   // 相关情况说明
    bool budget = true;    // 预算, else 非预算
    QDate date;            // 退款日期
};
// The first failed check: the amount a number of whole fen, above zero and at most what the row
// collected; a payee, a summary and a subject; the row not refunded yet. Empty when fine.
QString CheckRefund(const RefundInput& in, const FeeRefundState& fee);

// Whether the department and post may refund without naming who approved it.
bool HoldsRefundRight(Db& db, const QString& deptCode, const QString& postCode);

struct RefundSaved {
    QString voucherNumber;        // 凭证编号 ("TK-…")
    QString reimbursementNumber;  // 报销单编号
};
// Stores the refund in one transaction: the voucher with its line and attachment record, and the
// fee row's refund columns; the fee row must still be unrefunded (ConcurrencyError otherwise).
// `approver` is who approved it (the user with the refund right, or the name the user gave).
RefundSaved SaveRefund(Db& db, const RefundInput& in, const QString& approver, const QString& userCode,
                       const QString& userName, const QString& deptCode, QDate today, const QDateTime& now);
