#pragma once
#include "common/money.h"
#include "common/stored_forms.h"
#include "ledger/ledger.h"
#include "ledger/receivables.h"
#include "receivables/reimbursement.h"
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

class Db;

// Settling a household before it moves out: every receivable of the household is classified
// against a settlement month C and an adjustment month A; arrears are collected on one
// receipt, later months closed or deleted, months paid from C on refunded through a
// reimbursement voucher, and the household is marked settled (业主表.结账 = 1).

// What the settlement does with one receivable.
enum class SettlementAction {
    None,     // not classified (yet)
    Settled,  // closed by an earlier settlement: "OK", left alone
    Collect,  // "补收": unpaid, month before C
    Close,    // "调整": unpaid, C <= month <= A
    Delete,   // "删除": unpaid, month after A (and not before C)
    Keep,     // "不变": paid, month before C
    Refund,   // "退款": paid, month from C on
    PayBack,  // "退款": unpaid, month before C, of an item whose unpaid months before C net to a
              // credit: closed, the credit paid back on the voucher
};
// The word of the grid's column 处理: "OK", "补收", "调整", "删除", "不变", "退款"; "" for None.
QString SettlementActionWord(SettlementAction a);

// One receivable of the household as the settlement lists it (WYZJ rows of the household
// itself, not of its sub-tenants), by item code and month.
struct SettlementReceivable {
    qint64 zjId = 0;
    QString month;                // ZJ_CNY
    QString itemCode;             // ZJ_LX
    QString itemName;             // SETUPSFXM.XM
    QString subject;              // SETUPSFXM.对应科目
    std::optional<Money> amount;  // ZJ_JE
    QString collectedOn;          // ZJ_SKRQ as stored; empty: unpaid
    bool settledBefore = false;   // ZJ_JZRQ set
    QString preIssuedNumber;      // 发票号码 of an unpaid row (a receipt issued before payment)
    QString refundedOn;           // ZJ_TKRQ (a refund made outside a settlement)
    bool paid() const { return !collectedOn.isEmpty(); }
};
std::vector<SettlementReceivable> LoadSettlementReceivables(Db& db, qint64 householdId);

// The receivables of one charge item in one class (arrears or refunds).
struct SettlementGroup {
    QString itemCode, itemName, subject;  // of the group's first row
    Money sum;
    std::vector<qint64> zjIds;
};

struct SettlementPlan {
    std::vector<SettlementAction> actions;  // one per listed receivable
    std::vector<SettlementGroup> arrears;   // 补收 groups in the order they start
    std::vector<SettlementGroup> refunds;   // 退款 groups
    Money arrearsTotal, refundTotal;
    Money net() const { return refundTotal - arrearsTotal; }  // 合计退款
    // Rows paid back that net to 0.00: closed against each other, without a voucher.
    bool refundsNetToZero() const { return !refunds.empty() && refundTotal.isZero(); }
};
// Classifies each receivable against the settlement month C and the adjustment month A
// ("YYYYMM", compared as texts with the row's valid charge month: a month stored with spaces
// around it is that month; a row without a valid month, empty or not, is before every C).
// Rows settled before stay "OK" and count nowhere. Rows of one item code form one group,
// whatever their names. Amounts count at fen, as the ledger collects them (an older amount
// with more places rounded once).
// The unpaid months before C of an item are collected when they add up to more than nothing;
// when they add up to a credit, it is owed to the household and joins the item's refund on
// the voucher (PayBack); when they add up to nothing, they are closed. No receipt is ever
// below zero, and the voucher pays what is owed to the household.
SettlementPlan ClassifySettlement(const std::vector<SettlementReceivable>& rows, const QString& settleMonth,
                                  const QString& adjustMonth);

// A line of the arrears receipt.
struct SettlementReceiptLine {
    QString item, summary;  // 项目, 摘要 ("结账补收" + building + household + "的" + item)
    Money amount;
    QString subject, itemCode;
};
std::vector<SettlementReceiptLine> SettlementReceiptLines(const SettlementPlan& plan, const QString& buildingText,
                                                          const QString& householdText);

// A line of the refund voucher as the screen shows and the clerk may edit it.
struct SettlementVoucherLine {
    QString summary, subject, subjectName, amount;  // 摘要, 科目代号, 科目名称, 借方金额 ("#0.00")
};
std::vector<SettlementVoucherLine> SettlementVoucherLines(const SettlementPlan& plan, const QString& buildingText,
                                                          const QString& householdText);
// The voucher lines to store: those with a summary; an empty amount is 0, any other amount
// must be a whole-fen amount. The message names the first line that is not (1-based).
struct VoucherLinesResult {
    std::vector<ReimbursementLine> lines;
    QString message;
};
VoucherLinesResult StoredVoucherLines(const std::vector<SettlementVoucherLine>& lines);

// The receipt books the settlement offers: detailed invoice types of the department, then
// of the departments sharing with it ("<book> <type>").
QStringList SettlementReceiptBooks(Db& db, const QString& deptCode);

// The reimbursed person's bank card (银行卡设置); empty when the person has none.
struct StaffBankCard {
    QString number, name, bank;  // 卡号, 卡名, 银行
};
std::optional<StaffBankCard> LoadStaffBankCard(Db& db, const QString& staffCode);

// The pseudo-book of a receipt number typed by hand.
using ledger::kTypedReceiptBook;

// The receipt that collects the arrears.
struct SettlementReceipt {
    bool managedBook = true;  // "有票据管理": a free number of a book; else a number typed by hand
    QString book;             // 入库单编号 (managed)
    qint64 receiptId = 0;     // 票据.ID of the chosen number (managed)
    QString number;           // the chosen number, or the typed one
    QString method, issuer, payee, payer;
    QDate collectDate;
    std::vector<SettlementReceiptLine> lines;
    Money total;
};

// One listed receivable with what the settlement does to it and the state the clerk saw.
struct SettlementRow {
    qint64 zjId = 0;
    SettlementAction action = SettlementAction::None;
    QString month, itemName;
    std::optional<Money> amount;
    QString preIssuedNumber;
    QString refundedOn;
    QString itemCode;  // ZJ_LX: the receipt line of a row collected
};
// The row of a listed receivable with its action.
SettlementRow SettlementRowOf(const SettlementReceivable& r, SettlementAction action);

struct SettlementRun {
    qint64 householdId = 0;
    std::vector<SettlementRow> rows;
    QDate settleDate, adjustDate;
    std::optional<SettlementReceipt> receipt;       // arrears to collect ("开具票据")
    std::optional<ReimbursementVoucher> voucher;    // refunds to pay back ("建立报销单")
    ledger::Actor actor;
};

// A number typed by hand ("无票据管理") in the form of a receipt's number, as it is tested and
// stored: full width as half width, blanks at the ends and invisible characters removed; a
// refusal names the box when blanks stand inside it. Empty for a box of blanks.
TypedValue SettlementTypedNumber(const QString& typed);
// The receipt checks, in the screen's order: number, payment method, issuer, payee (each a
// member of the department's staff in post), the subjects of the lines, and a typed number
// (not blank, in the form of a receipt's number, not yet used on another receivable). Empty
// when fine.
struct ReceiptCheck {
    enum class Field { None, Number, Method, Issuer, Payee, Lines };
    QString message;
    Field field = Field::None;
};
ReceiptCheck CheckSettlementReceipt(Db& db, const SettlementReceipt& receipt, const QString& deptCode);

// The closed periods of the run: the collection date of the arrears against the department's
// closing date, and every receivable the run touches against its office's closed months; no
// receivable to collect or delete may carry a receipt issued before payment, and none the run
// touches may lack its amount or be refunded already. Empty when fine.
QString CheckSettlementRows(Db& db, const SettlementRun& run);
// The office of the household's building.
QString HouseholdOfficeCode(Db& db, qint64 householdId);
// The closed periods of a settlement: each row's month against the office's closed months,
// each date written against the department's closing date.
ledger::ClosedPeriods SettlementPeriods(const QString& officeCode, const QString& deptCode);
inline const QString kCollectDateClosedText = QStringLiteral("您所输入的收款日期已封帐,不能收款!");

struct SettlementOutcome {
    enum class Refusal { None, Rows, Receipt, Other };
    bool ok = false;
    QString message;         // "结账处理完成", or why nothing was written
    Refusal refusal = Refusal::None;  // Rows: a receivable changed meanwhile; Receipt: the number was taken
    QString voucherNumber;   // the refund voucher stored
};
// What the run pays back on the voucher: the refunded rows' amounts and the credits paid back.
Money SettlementPayBack(const std::vector<SettlementRow>& rows);

// Carries the settlement out in one transaction through the ledger: the arrears collected
// (issued and posted on the still-free number, or posted on the number typed), the rows
// closed, deleted or refunded as listed, the refund voucher with its number on each refunded
// row and credit paid back, and the household's settled flag. The voucher's total must be
// what the run pays back (SettlementPayBack), else nothing is written. When another
// workstation changed a row, took the number or settled meanwhile, or a period is closed,
// nothing is written and the message says why.
SettlementOutcome ExecuteSettlement(Db& db, const SettlementRun& run);
// Why the run's voucher does not pay back what the run pays back; empty when it does.
QString CheckSettlementVoucher(const SettlementRun& run);
