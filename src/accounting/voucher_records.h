#pragma once
#include "common/db.h"
#include "common/money.h"
#include "ledger/ledger.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The income and transfer vouchers (收入凭证, its lines 收入凭证明细 and its attachment list
// 收入凭证附件清单): numbering, audit state, the list of a department's vouchers, reading a
// stored voucher, submitting and voiding. The two gatherings and confirmations are in
// income_voucher.h and transfer_voucher.h.

// ---- Numbering ---------------------------------------------------------------------------

// The kinds of voucher and the first letter of their numbers.
inline constexpr QChar kIncomeVoucherPrefix = u'I';
inline constexpr QChar kTransferVoucherPrefix = u'C';

// prefix + "YYYYMM" + the serial in six digits (more when it needs more).
QString IncomeVoucherNumberText(QChar prefix, const QString& yearMonth, qint64 serial);
// The numbering rule: one serial over the whole table (every department, both kinds, voided
// vouchers too), moved past numbers in use. For InsertWithSerial, so a number another
// workstation took first (the UNIQUE key of 凭证编号) is taken again.
SerialSpec IncomeVoucherSerial(QChar prefix, const QString& yearMonth);

// ---- Audit state -------------------------------------------------------------------------

// "未提交", "已作废", "审核中", "审核通过", "审核未通过" from the audit columns (Null = nullopt).
QString VoucherAuditState(const std::optional<QString>& submitted, const std::optional<QString>& voided,
                          const std::optional<QString>& decided, std::optional<int> approved);
inline const QString kVoucherNotSubmitted = QStringLiteral("未提交");

// ---- Period natures ----------------------------------------------------------------------

// The nature (收款年月性质对应科目设置.性质) whose window holds a charge month at the cut-off:
// "收历年" before January of the cut-off's year, "收当年" up to the cut-off's month, "预收当年"
// up to December, "预收明年" after.
QString CollectionPeriodNature(const QString& chargeMonth, const QDate& cutoff);

// ---- The voucher list --------------------------------------------------------------------

enum class VoucherFilter { Default, NotSubmitted, InAudit, Approved, Refused };

struct VoucherListRow {
    qint64 id = 0;
    QString number, date, summary, method;
    std::optional<Money> debit;  // 借方金额
    Money credit;                // 金额
    QString submitted;           // 交审日期 ("" when Null)
    bool printed = false;        // 打印
    QString state;               // VoucherAuditState
    QString maker;               // 制单人
    bool transfer = false;       // 转帐 other than 0
    bool voided() const { return state == QStringLiteral("已作废"); }
};
// The department's vouchers under the filter, by number. `from`/`to` (both included) serve
// the filters 审批通过 and 审批未通过; `today` decides the current month of the default filter.
std::vector<VoucherListRow> ListVouchers(Db& db, const QString& deptCode, VoucherFilter filter, const QDate& from,
                                         const QDate& to, const QDate& today);
// The test of the two date boxes of the list: empty when fine, else the message.
QString CheckVoucherDateRange(const QString& fromText, const QString& toText, QDate* from, QDate* to);

// ---- A stored voucher --------------------------------------------------------------------

// One line of a voucher; an amount it does not have is nullopt.
struct VoucherLine {
    QString summary, code, name;  // 摘要, 科目代号, 科目名称
    std::optional<Money> credit;  // 贷方金额
    std::optional<Money> debit;   // 借方金额
};
// The lines in the order they were stored.
std::vector<VoucherLine> ReadVoucherLines(Db& db, qint64 voucherId);

// One row of an attachment list (as gathered, or as stored).
struct VoucherAttachment {
    qint64 id = 0;       // the stored row's ID (0 before the voucher is saved)
    QString book;        // 票据本编号
    QString number;      // 票据编号 with its range and marks
    QString payer, issueDate;
    Money amount, tax;
    QString issuer, payee, collectDate;
    // Receipts it stands for: one, or the numbers of a quota range "lowest-highest"
    // (highest - lowest + 1, also numbers of the range that belong to other rows).
    int receiptCount() const;
};
std::vector<VoucherAttachment> ReadVoucherAttachments(Db& db, qint64 voucherId);
// The receipts booked by the voucher's number in 收款凭证编号, 退票凭证编号 or 内换凭证编号
// (each receipt once).
int CountVoucherReceipts(Db& db, const QString& voucherNo);
// The receipts an income voucher books on any side (its VAT too), each once.
int CountBookedReceipts(Db& db, const QString& voucherNo);

// ---- Storing -----------------------------------------------------------------------------

// The header of a new voucher.
struct NewVoucher {
    QChar prefix = kIncomeVoucherPrefix;
    QString yearMonth;   // of the number
    QString deptCode;    // 收款部门编号
    QString date;        // 凭证日期 "YYYY-MM-DD"
    QString method;      // 收款方式 ("" for a transfer voucher)
    QString summary;     // 摘要
    Money credit;        // 金额
    std::optional<Money> debit;  // 借方金额 (transfer)
    QString maker;       // 制单人 (trimmed)
    bool transfer = false;
};
struct SavedVoucher {
    qint64 id = 0;
    QString number;
    qint64 serial = 0;
};
// Numbers and inserts the header and its lines (in their order) in the caller's transaction;
// a number taken by another workstation meanwhile is taken again.
SavedVoucher InsertVoucher(Db& db, const NewVoucher& v, const std::vector<VoucherLine>& lines);
// Inserts the attachment list of a saved voucher.
void InsertVoucherAttachments(Db& db, qint64 voucherId, const std::vector<VoucherAttachment>& rows);

// ---- Submitting and voiding --------------------------------------------------------------

// 提交审核: 交审日期 = the day, only while the voucher is "未提交" in the database. Throws
// ConcurrencyError when it is not (submitted or voided meanwhile).
void SubmitVoucher(Db& db, const ledger::Actor& actor, qint64 voucherId);
// 作废, one transaction: the voucher (still "未提交") gets 作废日期 = the day, and every receipt
// (income voucher) or receivable (transfer voucher) that holds its number is freed. Throws
// ConcurrencyError when the voucher is no longer "未提交".
void VoidVoucher(Db& db, const ledger::Actor& actor, qint64 voucherId);
