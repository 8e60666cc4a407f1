#pragma once
#include "collection/front_desk.h"
#include "collection/large_owner.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The working state of the large-owner screen apart from its widgets: the office's
// charge items, the listed receivables with their ticks and totals, and the one receipt
// line built from the ticked total. The screen shows it and changes it; tests drive it.

// The receipt's one line (row 1 of the receipt-line grid).
struct LargeOwnerLine {
    QString item;             // the listed charge item's name
    QString quantity = QStringLiteral("1");
    QString unitPriceText, amountText;  // as built or typed: always a number (or empty)
    Decimal rate;             // the item's rate as a fraction, at its stored precision
    Money tax;
    QString subject, itemCode, taxAccount, goodsCode, goodsName;
    Money unitPrice() const;  // the texts' amounts (empty is 0)
    Money amount() const;
};

// The processing mode the options panel names (处理方式): option 0 the list amount, 1 the ticked
// rows corrected (平均处理 when `proportional`, else 局部调整), 2 matched by months; none for no
// option (-1).
std::optional<ReconcileMode> ChosenReconcileMode(int option, bool proportional);

class LargeOwnerState {
public:
    // ---- Office and charge items ----
    QString officeCode;
    QList<ChargeItemTax> chargeItems;   // 收费项目设置列表
    void setOffice(const QString& code, QList<ChargeItemTax> items);
    // 查找当前税率: the item's rate as a fraction; an unknown code gives 0 and keeps the
    // current item texts.
    Decimal rateOf(const QString& itemCode);
    Decimal currentRate;                // 当前税率
    QString currentTaxAccount, currentGoodsCode, currentGoodsName, currentSubject;

    // ---- The list ----
    const QList<LargeOwnerRow>& rows() const { return rows_; }
    QString listedItem;                 // "DH XM" of the listing (Label1(0).Tag)
    void setList(const QString& itemText, const QList<LargeOwnerRow>& rows);
    void clearList();
    // A plain click: flips one row; the row's item sets the current rate.
    void click(int row);
    // A Ctrl press on an unticked row: ticks the rows from below the lowest ticked row
    // down to the one above it; refused (kOrderRuleMessage) when it lies above that row.
    // The click that follows ticks the row itself.
    QString ctrlPress(int row);
    // The header box: every row takes its new state.
    bool headerTicked = true;
    void toggleAll();
    Money tickedTotal() const;
    Money listTotal() const;
    int tickedCount() const;

    // ---- The receipt line ----
    bool hasLine = false;
    LargeOwnerLine line;
    // 票据明细生成: the line from the listed item and the ticked total.
    void buildLine();
    // The cell editor's Enter on 单价 (col 4) or 金额 (col 5). A text that is not a number
    // ("1,000", "1e20"), or a number too large for the line's amount or tax, leaves the line
    // as it was and gives the refusal in words naming the item and the cell.
    QString enterPrice(const QString& text);
    QString enterAmount(const QString& text);
    Money receiptAmount() const { return hasLine ? line.amount() : Money(); }  // 合计
    Money receiptTax() const { return hasLine ? line.tax : Money(); }          // 合计税额
    Money receiptIncome() const { return receiptAmount() - receiptTax(); }     // 合计收入

    // Month matching works on the whole list; the other modes on the ticked rows.
    Reconciliation reconcile(ReconcileMode mode) const;

private:
    void retax();
    // Runs the entry of a typed number into the line, then its rate and tax; see enterPrice.
    QString typedLine(const QString& caption, const QString& text, const std::function<void(Money)>& enter);
    QList<LargeOwnerRow> rows_;
};
