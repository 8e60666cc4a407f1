#pragma once
#include "receipts/exchange.h"
#include "receipts/swap.h"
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

inline const QString kReceiptSwapForm = QStringLiteral("frm票据调换处理");

// "票据调换处理": one issued receipt exchanged for one or more new receipts, composed page by page.
// The frame: set-up, office and type lists, the negative invoice's book list, the switches,
// the calendar and the pages of new receipts. The search of the old receipt, the line editing
// and the commit are not built yet; their buttons say so.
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
    // Buttons of the parts still to come.
    void notYetAvailable();

    // The lines of the page on screen (what the line grid shows).
    std::vector<SwapLine>& screenLines() { return screenLines_; }
    void showScreenLines();
    SwapPages& pages() { return pages_; }
    int pageNumber() const { return pageNo_; }
    const std::vector<ExchangeType>& types() const { return types_; }
    const std::vector<ItemTaxSetting>& taxSettings() const { return settings_; }
    // The page on screen as it would be kept.
    SwapPage pageOnScreen() const;

    QLabel* NotYet;
    QGroupBox* Frame1;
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
    bool maximised_ = false;
};
