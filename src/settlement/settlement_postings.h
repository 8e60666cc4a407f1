#pragma once
#include "common/db.h"
#include "settlement/settlement.h"

// The writes of a settlement to the receivables and receipts. Each runs in the caller's
// transaction, tests the closed period of the row it touches, names the state the clerk saw
// (unpaid or paid, not settled, the amount shown) and checks that it changed exactly that
// row; otherwise it throws a ConcurrencyError (or a SettlementClosedError) in words.

class SettlementClosedError : public std::runtime_error {
public:
    explicit SettlementClosedError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }
private:
    QString text_;
};

// The receipt number was taken or voided meanwhile.
class SettlementReceiptTaken : public ConcurrencyError {
public:
    using ConcurrencyError::ConcurrencyError;
};

struct SettlementPostingContext {
    qint64 householdId = 0;
    QString officeCode;  // the household's office: its closed months
    QString userCode;
    QDate today;
};

// "补收": collected on the receipt (or on a number typed by hand with its pseudo-book).
void PostSettlementCollect(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate collectDate,
                           const QString& book, const QString& number);
// "调整": closed unpaid on the settlement and adjustment dates.
void PostSettlementClose(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate settleDate,
                         QDate adjustDate);
// "删除": the unpaid row goes.
void PostSettlementDelete(Db& db, const SettlementPostingContext& c, const SettlementRow& row);
// "退款": closed as refunded today, on the reimbursement voucher `voucherNumber`.
void PostSettlementRefund(Db& db, const SettlementPostingContext& c, const SettlementRow& row, QDate settleDate,
                          QDate adjustDate, const QString& voucherNumber);
// The arrears receipt: its lines and its row, on the number chosen while it is still free.
void IssueSettlementReceipt(Db& db, const SettlementReceipt& receipt, const QString& deptCode);

// Whether a month lies in the office's closed months (an empty month never does).
bool SettlementMonthClosed(Db& db, const QString& officeCode, const QString& month);
// The message of a closed row.
QString SettlementClosedRowText(const SettlementRow& row);

// The older settlement with opening balances: one receivable as listed.
struct OpeningPosting {
    qint64 zjId = 0;
    QString month, itemText;
    std::optional<Money> amount;
    bool paid = false;  // listed with a collection date
};
enum class OpeningPostingKind {
    Settle,           // ZJ_JZRQ and ZJ_TZRQ only
    SettleCollected,  // "补收清账": also collected on the adjustment date
    SettleRefunded,   // "退款清账": also refunded on the adjustment date
    Delete,
};
void PostOpeningSettlement(Db& db, const SettlementPostingContext& c, const OpeningPosting& row, OpeningPostingKind kind,
                           QDate settleDate, QDate adjustDate);
