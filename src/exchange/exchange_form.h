#pragma once
#include "exchange/receipt_exchange.h"
#include <QHash>
#include <QWidget>
#include <optional>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kInternalExchangeForm = QStringLiteral("frm内部凭证换税控发票处理");

// "内部凭证换税控发票处理": internal receipts of the department exchanged for one new tax-control
// invoice or receipt, with red-letter invoices for the tax invoices taken back.
class frm内部凭证换税控发票处理 : public QWidget {
public:
    explicit frm内部凭证换税控发票处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    // Search panel and household picker.
    void Command12_Click();  // 票据检索
    void Command1_Click();   // 检索
    void Command11_Click();  // 取消
    void Command10_Click();  // … (the household picker)
    void 业户列表();
    void Combo5_Click();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void Command14_Click();  // 确定 (household)
    void Command13_Click();  // 取消 (household)
    void Label2_Click();     // 展开 / 恢复
    // Collecting.
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command3_Click();  // 添加至换票列表中
    void Command2_Click();  // 移除票据
    void Command4_Click();  // 移除全部票据
    void 清空原票据信息();
    void 清空新票据信息();
    // The new receipt and the commit.
    void Combo6_Click();
    void 收费项目设置刷新();
    void Combo2_Click();
    void Combo3_Click();
    void Command7_Click();
    void List1_Click(QListWidgetItem* item);
    void Check1_Click();
    void MSFlexGrid2_Click(int row, int col);
    void Command8_Click();
    void Command9_Click();
    void List2_Click(QListWidgetItem* item);
    void List3_Click(QListWidgetItem* item);
    void Command5_Click();  // 换票确定
    // Sizes columns 0 to `lastColumn` of the grid in proportion to the design widths stored
    // for it (ProportionalColumnWidths); a grid without them keeps its widths. Nothing calls
    // it, and nothing on the screen stores design widths.
    void 自适应宽度(FlexGrid* grid, int lastColumn);
    void setDesignWidths(FlexGrid* grid, std::vector<double> columnWidths, double gridWidth);
    // Numbers the red-letter receipt of exchange-list row `row` in the book chosen for it
    // (负票入库单) and writes it at once (NumberNegativeReceipt), showing its number as the row's
    // 负票号码. Nothing calls it.
    void 获取负票编号(int row);

    const ExchangeCollection& collection() const { return collection_; }
    const std::vector<ExchangeType>& types() const { return types_; }
    // The found receipt a node of TreeView1 stands for.
    const FoundReceipt* foundOf(QTreeWidgetItem* node) const;
    // How the commit prints one invoice; the program opens the print screens, tests stand in.
    void setPrinter(ExchangePrinter printer) { printer_ = std::move(printer); }

    // Top panel.
    QFrame* Picture3;
    QTreeWidget* TreeView1;
    QPushButton* Label2;
    QLineEdit* Text2[11];
    FlexGrid* MSFlexGrid1;
    QPushButton *Command12, *Command3, *Command2, *Command4, *Command6;
    QFrame* Picture5;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text8;
    QPushButton *Command8, *Command9;
    QListWidget *List2, *List3;
    QCheckBox* Check3;
    // Bottom panel.
    QFrame* Picture1;
    QFrame* Picture4;
    QLineEdit* Text7[8];
    FlexGrid* MSFlexGrid3;
    QFrame* Picture7;
    QComboBox *Combo6, *Combo2, *Combo3;
    QLineEdit* Text3;
    QPushButton* Command7;
    QListWidget* List1;
    QDateEdit* DTPicker3;
    QCheckBox* Check1;
    QPushButton* Command5;
    // Search panel.
    QFrame* Picture2;
    QDateEdit *DTPicker1, *DTPicker2;
    QComboBox* Combo1;
    QRadioButton* Option1[4];
    QLineEdit* Text1[4];
    QPushButton* Command10;
    QComboBox* Combo4;
    QPushButton *Command1, *Command11, *Image3;
    // Household picker.
    QFrame* Picture6;
    QComboBox* Combo5;
    QTreeWidget* TreeView2;
    QLabel* Label1_35;
    QPushButton *Command14, *Command13, *Image4;
    QStatusBar* StatusBar1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void addFoundNode(const FoundReceipt& r);
    void showExchangeList();
    void showNewInvoice();
    void hideCellEditor();
    void openCellEditor(int row, int col);
    void placePopups();
    int chosenTypeIndex() const;  // in types_, from Combo2
    ExchangeCommit commitOnScreen() const;
    std::optional<PrintResult> printInvoice(const ExchangePrintJob& job, const ExchangeCommit& c);

    Db& db_;
    std::vector<ExchangeType> types_;
    std::vector<ItemTaxSetting> settings_;
    QHash<qint64, FoundReceipt> found_;
    ExchangeCollection collection_;
    std::optional<FoundReceipt> shown_;  // the receipt of the old-receipt panel
    int shownType_ = -1;
    std::vector<StoredReceiptLine> shownLines_;
    int editorRow_ = 0, editorCol_ = 0;
    ExchangePrinter printer_;
    struct DesignWidths {
        std::vector<double> columns;
        double grid = 0;
    };
    QHash<const FlexGrid*, DesignWidths> designWidths_;
};
