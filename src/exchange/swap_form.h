#pragma once
#include "exchange/receipt_exchange.h"
#include "exchange/receipt_swap.h"
#include "exchange/swap_exchange.h"
#include <functional>
#include <optional>
#include <QWidget>

class Db;
class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kReceiptSwapForm = QStringLiteral("frm票据调换处理");

// "票据调换处理": one issued receipt exchanged for one or more new receipts, composed page by page.
// The frame (set-up, office and type lists, the negative invoice's book list, the switches, the
// calendar and the pages of new receipts) is in swap_form.cpp; the search, the old receipt, the
// line editing, the red-letter invoice and the commit in swap_form_exchange.cpp.
class frm票据调换处理 : public QWidget {
public:
    explicit frm票据调换处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void 票据簿列表();
    void Combo6_Click();
    void Combo4_Click();  // the new receipt's type
    void Combo1_Click();  // its book
    void List1_Click(QListWidgetItem* item);
    void Command2_Click();  // the number list
    void Command10_Click();  // the calendar
    void Check4_Click();
    void Check5_Click();
    void Label2_Click();
    void 显示数据(int page);
    bool 新增票据数据();
    bool 修改票据数据(int page);
    void 下一张();
    void 上一张();
    // The search, the old receipt and its lines.
    void Command1_Click();
    void Combo2_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click();
    // The cell editor of the page's lines.
    void MSFlexGrid2_Click();
    bool Text5_KeyPress(int key, const QString& text);
    void Command7_Click();  // 删除一行
    void Command8_Click();  // 删除一张
    // The red-letter invoice's book and number.
    void Combo3_Click();
    void Command9_Click();
    void List3_Click(QListWidgetItem* item);
    // Takes the next free number of a book whose numbers are not managed (TakeFreeBookNumber)
    // as the red-letter number: Text6 shows it, its Tag holds the row. Nothing calls it.
    void 无管理收据编号获取(const QString& book);
    // 确定/打印.
    void Command4_Click();
    const std::optional<SwapOldReceipt>& oldReceipt() const { return old_; }
    // Prints one receipt of the swap (tests stand in for the print screens); returns the row
    // it issued, nullopt when nothing was issued.
    std::function<std::optional<PrintResult>(const SwapPrintJob&)> printer;

    // The lines of the page on screen (what the line grid shows).
    std::vector<SwapLine>& screenLines() { return screenLines_; }
    void showScreenLines();
    // Widens a line grid's shown columns to their texts: every amount whole.
    static void fitLineColumns(FlexGrid& grid, const QWidget* form);
    SwapPages& pages() { return pages_; }
    int pageNumber() const { return pageNo_; }
    const std::vector<ExchangeType>& types() const { return types_; }
    const std::vector<ItemTaxSetting>& taxSettings() const { return settings_; }
    // The page on screen as it would be kept.
    SwapPage pageOnScreen() const;

    QGroupBox* Frame1;
    QCheckBox *Check1, *Check2, *Check3;
    QComboBox* Combo2;
    QLineEdit *SearchPayer, *SearchNumber;
    QDateEdit* DTPicker1[2];
    QPushButton* Command1;
    QTreeWidget* TreeView1;
    QPushButton* Label2;
    QFrame* Picture1;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture2;
    QComboBox *Combo4, *Combo1;
    QLineEdit* Text4;
    QPushButton* Command2;
    QListWidget *List1, *List2;
    QLineEdit* Text3[23];
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text5;
    QFrame* Picture4;
    QLabel* Label1_13;
    QPushButton* Command3[2];
    QPushButton *Command7, *Command8;
    QFrame* Picture5;
    QPushButton* Command10;
    QCalendarWidget* MonthView1;
    QCheckBox *Check4, *Check5;
    QComboBox* Combo3;
    QLabel *Label1_19, *Label1_20;
    QLineEdit* Text6;
    QPushButton* Command9;
    QListWidget* List3;
    QComboBox* Combo6;
    QPushButton *Command4, *Command6;
    QStatusBar* StatusBar1;
    QLabel* Panel[5];

protected:
    void showEvent(QShowEvent* e) override;

private:
    int leftWidth_ = 0;  // the search panel's normal width
    void fitSearchPanel();
    void wireExchange();
    void clearForNewReceipts(bool withTree);
    void openCellEditor(int row, int col);
    void storeKeptPage();
    int searchTypeIndex() const;
    std::optional<PrintResult> printOne(const SwapPrintJob& job);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void blankPage();
    void showTotals();
    void setCounter(int page, int of);
    int chosenSwapKind() const;

    Db& db_;
    std::vector<ExchangeType> types_;
    std::vector<ItemTaxSetting> settings_;
    SwapPages pages_;
    std::vector<SwapLine> screenLines_;
    int pageNo_ = 1;
    std::optional<SwapOldReceipt> old_;
    int editRow_ = 0, editCol_ = 0;
    bool maximised_ = false;
};
