#pragma once
#include "collection/front_desk.h"
#include "collection/large_owner_state.h"
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kLargeOwnerForm = QStringLiteral("frm大业主收款处理");

// The large-owner collection screen (caption "大业主收款处理"): step 1 lists the open
// receivables of one charge item over the office's households and ticks them, step 2
// builds the one receipt line, reconciles a differing receipt amount and collects it on
// a chosen number or through the tax-control invoice dialog. The state is `state`.
class frm大业主收款处理 : public QWidget {
public:
    explicit frm大业主收款处理(Db& db, QWidget* parent = nullptr);

    LargeOwnerState state;

    // Top and left bars, status bar
    QComboBox* Combo3;        // offices
    QPushButton* Command18;   // 退出
    QPushButton* Command2;    // 第一步   应收清单
    QPushButton* Command17;   // 第二步    票据信息
    QStatusBar* StatusBar1;
    std::array<QLabel*, 4> statusPanels{};

    // Main area: the list
    QWidget* Picture2;
    QPushButton* Picture7;    // header tick
    FlexGrid* MSFlexGrid1;
    QLabel* Label1_0;         // 应收列表
    QLabel* Label1_2;         // ticked total
    QLabel* Label1_9;         // list total
    QPushButton* Label2_0;    // 导出勾选清单
    QPushButton* Label2_1;    // 导出清单

    // Step 1: the conditions
    QFrame* Picture3;
    std::array<QCheckBox*, 4> Check1{};
    std::array<QLineEdit*, 4> Text2{};
    QPushButton* Command4;    // month picker
    QPushButton* Command5;    // house natures
    QPushButton* Command6;    // charge items
    QListWidget* List1;
    QTreeWidget* TreeView3;
    QCalendarWidget* MonthView1;
    QPushButton* Command12;   // 确定
    QPushButton* Command14;   // 退出
    QPushButton* Image3;

    // Step 2: the receipt
    QFrame* Picture4;
    QComboBox* Combo2;        // receipt types
    QComboBox* Combo5;        // books
    QComboBox* Combo8;        // numbers
    QLabel* Label1_18;
    QLabel* Label1_19;
    QLineEdit* Text10;        // 定位票据
    QLabel* Label1_25;        // note on the print path
    QCheckBox* Check6;        // 无需打印票据
    std::array<QLineEdit*, 5> Text5{};  // 付款人, 税号, 地址, 账号, 备注
    QComboBox* Combo1;        // payment methods
    QDateEdit* DTPicker1;     // 收款日期
    QDateEdit* DTPicker2;     // 开票日期
    QComboBox* Combo6;        // 开票人
    QComboBox* Combo7;        // 收款人
    FlexGrid* MSFlexGrid2;    // the receipt line
    QLineEdit* Text4;         // cell editor
    std::array<QLineEdit*, 4> Text1{};  // 1 合计, 2 合计收入, 3 合计税额
    QPushButton* Command1;    // 收款确定
    QPushButton* Command3;    // 退出
    QPushButton* Image4;

    // The options when the amounts differ
    QFrame* Picture5;
    std::array<QRadioButton*, 3> Option1{};
    QWidget* Picture6;
    std::array<QRadioButton*, 2> Option2{};
    QPushButton* Command7;    // 确定
    QPushButton* Command8;    // 取消
    QPushButton* Image5;

    // Handlers and procedures
    void Form_Load();
    void 管理处刷新();
    void 刷新房屋性质();
    void 清空输入信息();
    void Combo3_Click();
    void 收费项目设置刷新();
    void Command2_Click();
    void Command12_Click();
    void Command6_Click();
    void TreeView3_NodeClick(QTreeWidgetItem* node);
    void List1_Click();
    void MonthView1_DateClick();
    // A click on a list row; `ctrl` runs the Ctrl press first.
    void MSFlexGrid1_Click(int row, bool ctrl = false);
    void Picture7_Click();
    void exportList(bool tickedOnly);

    void Command17_Click();
    void 票据明细生成();
    void Combo2_Click();
    void Check6_Click();
    void 票据簿刷新();
    void Combo5_Click();
    void Text10_Enter();
    void MSFlexGrid2_Click(int col);
    void Text4_Enter();
    void Command1_Click();
    void Command7_Click();
    void Command8_Click();
    void Option1_Click(int index);
    void 票据打印处理();

    std::optional<ReconcileMode> 处理方式;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildList();
    void buildConditions();
    void buildReceipt();
    void buildOptions();
    void connectHandlers();
    void showRows();
    void showTotals();
    void showLine();
    void placePanels();
    void setMainEnabled(bool on);
    void closeOptions();
    void afterSave(bool noPrint);
    ReceiptKind receiptKind() const;  // NoRecord when no type is chosen
    LargeOwnerReceipt receiptInput() const;
    bool saveCollection(const Reconciliation& rec, const LargeOwnerReceipt& r);
    ReceiptPrintRequest printRequest() const;

    Db& db_;
    QList<ReceiptTypeEntry> types_;
    bool shown_ = false;
};
