#pragma once
#include "common/db.h"
#include "common/money.h"
#include "receipt_layouts/layout_print.h"
#include "receipts/receipts.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

// One line of the receipt being printed on a layout, saved as a 票据开票数据 row.
struct ReceiptDraftLine {
    QString 项目, 摘要, 单位;
    std::optional<Money> 数量, 单价, 金额;  // Null when the caller had none
    Money 税率, 税额;
    QString 科目代号, 应税科目, 收费项目代号;
    int 非日常 = 1;  // 0: built from daily receivables
};

// The receipt the layout print screen numbers, saves and prints.
struct ReceiptDraft {
    QString ReceiptNo;  // 票据编号
    QString BookNo;     // 入库单编号: the layout's 编号字
    bool Managed = false;  // printed on managed, pre-numbered books
    Money Total;
    QString PayMethod;
    QDate IssueDate, CollectDate;
    bool PreIssue = false;
    std::vector<ReceiptDraftLine> Lines;
    // The caller's rows stored in the same transaction as the receipt (ReceiptPrintRequest).
    std::function<void(Db&, const PrintResult&)> storeWithReceipt{};
};

// A loaded layout with the value of each of its data fields (same index as
// layout.elements.fields); what a field holds is what prints.
struct ReceiptSheet {
    LoadedReceiptLayout layout;
    QVector<QString> values;
    QVector<bool> rightAligned;
    // The index of the first field named `name`, -1 when there is none.
    int firstField(const QString& name) const;
};

// The line field names and the names of the receipt fields the intake fills.
inline const QString kSlotItem = QStringLiteral("项目");
inline const QString kSlotSummary = QStringLiteral("摘要");
inline const QString kSlotUnit = QStringLiteral("计量单位");
inline const QString kSlotQuantity = QStringLiteral("数量");
inline const QString kSlotPrice = QStringLiteral("单价");
inline const QString kSlotAmount = QStringLiteral("金额");
inline const QString kFieldNumber = QStringLiteral("票据编号");
// Whether a field name is one of the six line fields.
bool IsLineSlotName(const QString& name);

inline const QString kLayoutNotFoundText = QStringLiteral("没有找到自定义票据格式设置");
inline const QString kTooFewSlotsText =
    QStringLiteral("您所选择的自定义票据格式的行数少于应打票据的行数，请重新选择自定义票据格式");

// What a caller's role puts on the layout.
struct ReceiptIntake {
    bool knownRole = false;   // a role with an intake
    bool found = false;       // the layout exists
    bool refused = false;     // a line without a slot, or an amount that is not one
    QStringList messages;     // to show, in order
    QString layoutName;
    QString typeEntry;        // the managed receipt type entry (编号字 blank 格式名称); empty: generated numbers
    ReceiptDraft draft;
    ReceiptSheet sheet;
    bool printable() const { return found && !refused; }
};

// Loads the caller's layout and fills it with the caller's receipt, by role.
ReceiptIntake TakeCallerReceipt(Db& db, const ReceiptPrintRequest& request, const QString& deptCode,
                                const QString& userName, QDate today);

// An amount text of a caller's grid: blanks and thousands separators are dropped, then
// the whole rest must be an amount (empty is zero).
AmountResult ParseCallerAmount(const QString& text);

// The receipt's own texts taken from the first boxes named 付款人, 地址, 备注.
struct ReceiptBoxTexts {
    std::optional<QString> payer, address, remark;  // nullopt: the layout has no such box
};
ReceiptBoxTexts BoxTextsOf(const ReceiptSheet& sheet);

// The managed number chosen in the number panel.
struct ChosenReceiptNumber {
    qint64 id = 0;
    QString book, number;
};

struct ReceiptIssueResult {
    bool ok = false;
    QString message;
    qint64 id = 0;
    QString book, number;
    bool lostConnection = false;
};

// Numbers the receipt (the chosen managed number, or the next generated number of
// draft.BookNo), writes its 票据 row and replaces its lines, in one transaction. The
// row must still be free; when another workstation took it first nothing is written.
// On success draft.ReceiptNo is the number.
ReceiptIssueResult IssueLayoutReceipt(Db& db, ReceiptDraft& draft, const ReceiptBoxTexts& boxes,
                                      const ChosenReceiptNumber& chosen, const QString& deptCode,
                                      const QString& userName);

// The print screen's step with the receipt it numbers: first the print button numbers, saves
// and prints a receipt; after a bad print it prints that receipt again, and leaving then voids
// it. The button's caption shows the step and decides nothing.
enum class LayoutPrintStep { Issue, Reprint };
QString LayoutPrintCaption(LayoutPrintStep step);  // "打印", "重新打印"
// Leaving voids the saved receipt only while it waits to be printed again.
inline bool LeavingVoidsReceipt(LayoutPrintStep step, qint64 receiptId) {
    return step == LayoutPrintStep::Reprint && receiptId > 0;
}

// "作废票据": voids a free number (reason 打印错误); false when it is no longer free.
bool VoidFreeReceiptNumber(Db& db, qint64 receiptId, const QString& userCode);
// Voids an issued receipt that failed to print (reason 打印失败) or whose form was spoiled
// (打印错误); false when it is not issued or already voided.
bool VoidUnprintedReceipt(Db& db, qint64 receiptId, const QString& userName,
                          const QString& reason = QStringLiteral("打印失败"));

// Whether the database still answers.
void CheckServerAnswers(Db& db);

// Runs a database step; while the connection is lost it reopens it and tries again, three
// attempts in all. The error that stopped it, or nullopt when the step succeeded.
std::optional<DbError> RunWithServerRetries(Db& db, const std::function<void()>& step);
