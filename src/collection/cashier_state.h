#pragma once
#include "collection/front_desk.h"
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The cashier's working state, apart from any widget: the office and its charge
// items, the payer and its kind, the merge lists, the open receivables with their
// ticks, the receipt lines built from them, the totals and the receipt choice.
// The cashier form shows it and changes it; tests drive it directly.

enum class PayerMode { Households, Parking };

// One row of the receivable list with its tick. Every ticked row counts in 合计金额 (and,
// with a receipt, stands on a line): a row that does not fit on the receipt is unticked.
struct CashierRow : FrontDeskReceivable {
    bool ticked = false;
};

// One receipt line as the grid shows it: the ticked receivables of one item and amount
// (a daily line, as BuildReceiptLines made it), or a line typed by the cashier.
struct CashierReceiptLine {
    QString item, summary, unit;
    QString quantity;         // a number text (typed and checked, or counted), or empty
    Money unitPrice, amount;
    Decimal rate;             // fraction (0.06)
    Money tax;
    QString subject, itemCode, taxAccount, goodsCode, goodsName;
    bool daily = true;        // row data 1: built from ticked receivables
    QList<int> rows;          // the receivable rows on the line, in tick order
};

// An entry of a merge list, with the keys and the kind of its payer.
struct CashierMergeEntry {
    QString text;
    PayerKeys payer;
    qint64 id() const { return payer.ZH_ID ? payer.ZH_ID : payer.DJ_ID ? payer.DJ_ID : payer.CW_ID; }
};

// The result of a change the cashier asked for: refused with a message, or done.
struct CashierOutcome {
    bool done = false;
    QString message;  // the refusal shown to the cashier
    static CashierOutcome Ok() { return {true, {}}; }
    static CashierOutcome Refused(const QString& m) { return {false, m}; }
};

inline const QString kBrowseOnlyText =
    QStringLiteral("您的岗位可查看所有管理处的应收帐款，仅供查询，不能在此收款。");
inline const QString kOrderRuleMessage = QStringLiteral("请按照顺序从上向下选择应收帐款！");
inline const QString kMixedParkingMessage =
    QStringLiteral("合并列表中不能同时包含出租车位和产权车位，请分开收款");
inline const QString kDuplicateParkingMessage = QStringLiteral("列表中已存在相同的车位登记信息，请重新选择");

class CashierState {
public:
    // ---- Office, rights, charge items ----
    QString officeCode;
    QList<ChargeItemTax> chargeItems;  // mChargeItems (set through setOffice)
    bool allOffices = false;           // browse only: such a user never collects
    bool canCollect() const { return !allOffices; }
    void setOffice(const QString& code, QList<ChargeItemTax> items);
    // 查找当前税率: the item's rate as a fraction (0 when unknown).
    Decimal taxRateOf(const QString& itemCode) const;

    // ---- Payer ----
    PayerMode mode = PayerMode::Households;
    qint64 mZH_ID = 0, mZL_ID = 0, mDJ_ID = 0, mCW_ID = 0;
    PayerKeys payer() const { return {mZH_ID, mZL_ID, mDJ_ID, mCW_ID}; }
    void clearPayer();
    void chooseHousehold(qint64 zhId);
    void chooseParking(ParkingKind kind, qint64 id);
    void setMode(PayerMode m);

    // ---- Merge lists (households, or parking spaces of one kind) ----
    QList<CashierMergeEntry> householdMerge, parkingMerge;
    // The first household is the one shown when the list opens.
    void openHouseholdMerge(const CashierMergeEntry& shown);
    void openParkingMerge(const CashierMergeEntry* shown);
    void addHouseholdToMerge(qint64 zhId, const QString& text);
    // Refused when the space is listed already or is of the other kind.
    CashierOutcome addParkingToMerge(ParkingKind kind, qint64 id, const QString& text);
    void removeMergeEntry(QList<CashierMergeEntry>& list, int index);
    QList<qint64> householdMergeIds() const;  // each household once, in list order
    QList<qint64> parkingMergeIds() const;
    std::optional<ParkingKind> parkingMergeKind() const;

    // ---- Receivables and ticks ----
    ReceivableOrder order = ReceivableOrder::ByItem;
    const QList<CashierRow>& rows() const { return rows_; }
    // A new list: every tick, line and total starts again.
    void setRows(const QList<FrontDeskReceivable>& rows);
    void clearRows() { setRows({}); }
    // A plain click: ticks or unticks one row wherever it stands.
    CashierOutcome click(int row);
    // A Ctrl press: ticks the rows below the lowest ticked row down to `row`, then
    // `row` itself (the click that follows); a row above the lowest ticked row is refused.
    CashierOutcome ctrlClick(int row);
    // 全部已到期的应收账: ticks every unticked row of `month` or earlier; off: unticks all.
    // Returns the refusals of rows that did not fit on the receipt.
    QStringList setTickAllDue(bool on, const QString& month);
    bool tickAllDue() const { return tickAllDue_; }
    void untickAll();
    int lowestTicked() const;  // -1 when none
    QList<qint64> tickedKeys() const;
    bool dailyPending = false;  // mDailyCollectionPending
    Money tickedTotal() const { return tickedTotal_; }  // Text1(0) 合计金额

    // ---- Receipt lines ----
    const QList<CashierReceiptLine>& lines() const { return lines_; }
    int maxLines() const { return maxLines_; }  // mMaxReceiptLines
    bool quotaMode() const { return quotaMode_; }  // 采用定额发票: lines grouped by item only
    void setQuotaMode(bool on);
    // What the receipt records: the daily lines exactly as BuildReceiptLines made them from
    // the ticked rows, then the lines typed by hand, with their totals. Lines typed by hand
    // are not posted (fromReceivables false).
    LinesResult receiptLines() const;
    Money linesTotal() const;   // 合计
    Money taxTotal() const;     // 合计税额
    Money netTotal() const { return linesTotal() - taxTotal(); }  // 合计收入
    // 确定对应Row: the first line with the item and the unit price, or -1.
    int lineOf(const QString& item, Money unitPrice) const;
    // 增行: a hand line after the last one, refused at the type's limit; nothing while
    // the last line is still empty. Returns the new line's index, or -1.
    int addHandLine(QString* refusal = nullptr);
    // 新增收费项目: an empty hand line at the end, without a limit of its own.
    int appendHandLine();
    // 删行: refused for a daily line.
    CashierOutcome removeHandLine(int line);
    void clearLines();
    // Every line's tax worked out again with the office's current settings.
    void retaxLines();
    // The item chosen for a hand line.
    void setLineItem(int line, const QString& itemCode);
    // The cell editor's Enter: stores the text; 单价 works out 金额; 单价 and 金额 work
    // out the tax. Returns the next cell (line, column), or line -1 when editing ends. A
    // 数量, 单价 or 金额 that is no number, an amount out of range or with more than two
    // decimals, and a 金额 that is not 数量 x 单价 are refused: *refusal names the cell,
    // the line keeps its values and the cell stays current.
    std::pair<int, int> enterCell(int line, int col, const QString& text, QString* refusal = nullptr);
    QString cellText(int line, int col) const;

    // ---- Receipt choice ----
    QList<ReceiptTypeEntry> receiptTypes;
    int typeIndex = -1;
    const ReceiptTypeEntry* receiptType() const;
    bool noReceiptRecord() const;  // "不记录票据信息" chosen
    bool noPrint = false;          // 无需打印票据
    bool preIssue = false;         // 预开票据
    QString book, number;
    qint64 numberId = 0;
    int methodIndex = -1;
    // Chooses a receipt type: the line limit, 无需打印票据 and the lines rebuilt from
    // the ticked rows from the top; a row that no longer fits is unticked (its refusal
    // is returned).
    QStringList chooseReceiptType(int index);

private:
    // The daily lines of the rows in `order` (tick order).
    LinesResult buildDaily(const QList<int>& order) const;
    // Shows `daily` as the daily lines, before the lines typed by hand.
    void applyDaily(const LinesResult& daily);
    int handLines() const;
    void refreshLine(CashierReceiptLine& l);
    void tick(int row, bool buildLine, QString* refusal, bool* done);
    void untick(int row, bool buildLine);

    QList<CashierRow> rows_;
    QList<int> tickOrder_;                 // ticked rows, in tick order
    std::vector<ItemTaxSetting> taxItems_; // chargeItems as the receipt lines take them
    LinesResult daily_;                    // BuildReceiptLines of the ticked rows
    QList<CashierReceiptLine> lines_;      // daily lines, then lines typed by hand
    Money tickedTotal_;
    int maxLines_ = 200;
    bool tickAllDue_ = false;
    bool quotaMode_ = false;
};
