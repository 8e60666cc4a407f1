#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Db;

// The settlement with opening balances (frm单据结帐处理): a household's receivables and its
// opening receivables (WYZQ) are classified against a settlement date and an adjustment date
// and carried out at once; no receipt, no voucher, no settled flag.

// A charge item as the screen's item list offers it ("DH XM"), current items only.
struct OpeningItem {
    QString code, text;
};
QList<OpeningItem> LoadOpeningItems(Db& db);

// The marks of the two lists.
enum class OpeningMark { None, Done, Collect, Close, Refund, Delete, Adjust };
// "√", "补收", "结账", "退款", "删除", "调整"; "" for None.
QString OpeningMarkWord(OpeningMark m);

struct OpeningReceivableRow {
    qint64 zjId = 0;
    QString month, number, itemCode, itemText;  // ZJ_CNY, ZJ_HM, ZJ_LX, the item's list entry
    std::optional<Money> amount;
    QString collectedOn;  // ZJ_SKRQ (date text)
    bool settledBefore = false;
    OpeningMark mark = OpeningMark::None;
};
struct OpeningBalanceRow {
    qint64 qcId = 0;
    QString itemText;
    Money amount, collected, remainder;  // 期初, 收入, 余额 as shown (at fen)
    Money open;  // the remainder as stored (older amounts may have more places): what the closing collection takes
    OpeningMark mark = OpeningMark::None;
};

struct OpeningSettlementView {
    qint64 householdId = 0;
    QString itemCode;  // empty: every item
    QDate settleDate, adjustDate;
    std::vector<OpeningReceivableRow> receivables;
    std::vector<OpeningBalanceRow> balances;
    Money due, received;                 // 应收, 已收
    int collectCount = 0, refundCount = 0, adjustCount = 0;
    Money collectSum, refundSum, adjustSum;
    Money openingCollect, openingRefund;  // 期初补收 (>= 0), 期初退款 (<= 0)
    Money collectTotal() const { return collectSum + openingCollect; }  // 补收
    Money refundTotal() const { return refundSum + openingRefund; }     // 应退
    // "补收单据2张，补收金额300元；…；期初补收 80元；期初退款0元"
    QString summary() const;
    bool any() const { return !receivables.empty() || !balances.empty(); }
};

// The screen's inputs for a classification, as typed.
struct OpeningInput {
    QString household;  // the chosen household's key; empty: none chosen
    QString settleText, adjustText;
    bool oneItem = false, itemChosen = false;
};
struct OpeningInputCheck {
    QString message;  // the first input missing or wrong; empty when the classification may run
    QDate settle, adjust;
};
OpeningInputCheck CheckOpeningInput(const OpeningInput& in);
// A date box's text as a date, read by the stored forms' one check (invalid when it is none).
QDate OpeningDateOf(const QString& text);
// Whether the view was classified with the dates typed now (its marks follow those dates).
bool OpeningDatesUnchanged(const OpeningSettlementView& v, const QString& settleText, const QString& adjustText);

// Lists and marks the household's receivables (every row of the household, also those of a
// sub-tenant or parking space) and opening receivables, limited to one item when `itemCode`
// is not empty.
OpeningSettlementView ClassifyOpeningSettlement(Db& db, qint64 householdId, const QString& itemCode,
                                                const QList<OpeningItem>& items, QDate settleDate, QDate adjustDate);

struct OpeningExecution {
    bool collectClears = true;  // "补收清账"
    bool refundClears = true;   // "退款清账"
    ledger::Actor actor;
};
struct OpeningOutcome {
    bool ok = false;
    QString message;
};
// Carries the marks out in one transaction through the ledger, every row naming the state it
// was listed in; refuses rows of closed periods (the office's closed months, the department's
// closing date for the dates written). Nothing is written when any row fails.
OpeningOutcome ExecuteOpeningSettlement(Db& db, const OpeningSettlementView& view, const OpeningExecution& e);
