#pragma once
#include "ledger/ledger.h"
#include <QString>
#include <optional>
#include <vector>

// Refund vouchers (报销单表 with their lines 报销单明细 and the lines' attachment records
// 报销附件): money a department pays out in cash to a person, line by line on finance
// subjects. Two kinds share the tables and one serial sequence (流水号 over every row): the
// settlement refund and the renovation deposit refund. Stored only here; see ledger/ledger.h
// for what every transition does (caller's transaction, closed periods, row counts).

inline const QString kSettlementRefundVoucherType = QStringLiteral("结账退款");
inline const QString kRenovationRefundVoucherType = QStringLiteral("装修退款");
inline const QString kVoucherCashPayment = QStringLiteral("现金");

struct ReimbursementLine {
    QString summary;   // 摘要
    QString subject;   // 科目代号
    Money amount;      // 金额
    qint64 id = 0;     // 报销单明细.ID, once stored
};

struct ReimbursementVoucher {
    qint64 id = 0;          // 报销单ID
    QString number;         // 报销单编号
    qint64 serial = 0;      // 流水号
    QString deptCategoryCode, deptCode;
    QString category;       // 报销费用类别
    QString budgetKind;     // 报销类型
    QString date;           // 报销日期 (YYYY-MM-DD)
    QString payMethod = kVoucherCashPayment;
    QString cardBank, cardKind, cardNumber;  // 发卡银行, 银行卡种类, 银行卡号
    QString type = kSettlementRefundVoucherType;  // 报销单类型
    QString maker, payee;   // 制单人, 报销人
    QString remark;
    QString userCode;       // CzyDH
    QString updated;        // updatedate
    std::vector<ReimbursementLine> lines;
    // A renovation refund's approval and its refund voucher number.
    QString submittedDate = {}, paidDate = {}, approvedDate = {};  // 报批日期, 财务支付确认日期, 审批日期
    bool approved = false;                                         // 审批通过
    QString approver = {};                                         // 审批人
    QString voucherNumber = {};                                    // 凭证编号
    qint64 voucherSerial = 0;                                      // 凭证流水号
    Money total() const;
};

// The number of a settlement refund: "<year>-<department>-<serial, at least six digits>".
QString SettlementRefundVoucherNumber(int year, const QString& deptCode, qint64 serial);
// The number of a renovation refund: "<department>-<serial, eight digits>".
QString RenovationRefundNumber(const QString& deptCode, qint64 serial);
// The refund voucher number of a renovation refund: "TK-<year><serial, eight digits>"; the
// serial runs on over the years.
QString RefundVoucherNumber(int year, qint64 serial);

// A stored voucher by its number, with its lines in the order stored.
std::optional<ReimbursementVoucher> LoadReimbursementVoucher(Db& db, const QString& number);
// A stored renovation refund by its refund voucher number (凭证编号).
std::optional<ReimbursementVoucher> LoadRefundVoucher(Db& db, const QString& voucherNumber);

namespace ledger {

// Numbers and stores a settlement refund voucher with its lines: the next serial of the whole
// table, moved up past numbers in use and taken again when another workstation stored a
// voucher at the same moment. The date is `today`, the stamp `now`; `periods.dates` tests the
// date. Every line whole fen and the voucher above zero. Returns the voucher as stored (id,
// number, serial filled in).
ReimbursementVoucher StoreSettlementRefundVoucher(Db& db, ReimbursementVoucher voucher, QDate today, const QString& now,
                                                  const ClosedPeriods& periods);

// Numbers and stores a renovation deposit refund voucher with its lines: 报销单编号 under the
// serial that settlement refunds share, then its refund voucher number (凭证编号, a serial of
// its own over the whole table); both taken again when another workstation stored a voucher at
// the same moment. Approved (审批通过 1) by `approver`, paid and approved `today`, submitted on
// the refund date `v.date`, which `periods.dates` tests. Returns the voucher as stored.
ReimbursementVoucher StoreRenovationRefundVoucher(Db& db, ReimbursementVoucher v, QDate today, const QString& now,
                                                  const ClosedPeriods& periods);

// The attachment record (报销附件) of a stored voucher line: one attachment of `kind` for the
// item and amount. The line must exist and be of that amount.
struct VoucherAttachment {
    qint64 lineId = 0;   // 报销单明细ID
    QString kind;        // 附件类型
    QString item;        // 项目
    Money amount;        // 金额
    QString userCode;    // CzyDH
    QString stamp;       // updatedate
};
void AttachToVoucherLine(Db& db, const Actor& actor, const VoucherAttachment& attachment);

}  // namespace ledger
