#pragma once
#include "common/building_rows.h"
#include "collection/cashier_state.h"
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
struct CollectRequest;
struct CollectResult;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kFrontDeskForm = QStringLiteral("frm前台收款处理");
inline const QString kOtherItemsOn = QStringLiteral("开具其他收费项目票据");
inline const QString kOtherItemsOff = QStringLiteral("取消其他收费项目票据");
inline const QString kSplitScreen = QStringLiteral("frm应收金额调整");

// The cashier screen (caption "日常收款处理"): office and payer, the open
// receivables with their ticks, the merge lists, the receipt panel with other items
// and quota receipts, and the payment history. The state lives in `state`; the
// widgets show it.
class frm前台收款处理 : public QWidget {
public:
    explicit frm前台收款处理(Db& db, QWidget* parent = nullptr);

    CashierState state;

    // Payer choice
    QComboBox* Combo3;
    QLabel* Label5;
    QCheckBox* Check7;
    QTreeWidget* TreeView1;   // buildings, rooms and households
    QTreeWidget* TreeView2;   // garages and parking spaces
    QGroupBox* Frame7;
    std::array<QRadioButton*, 4> Option3;  // 0, 1 payer kind; 2, 3 history order
    QCheckBox* Check9;
    QGroupBox* Frame1;
    std::array<QLineEdit*, 10> Text2;
    QLineEdit* Text9;
    QPushButton* Command11;
    QGroupBox* Frame9;
    QPushButton* Command21;
    // "租赁户信息", hidden: a sub-tenant's address, name, house nature and phone. No payer of
    // this screen is a sub-tenant, so the boxes are only ever emptied.
    QGroupBox* tenantFrame;
    std::array<QLineEdit*, 4> Text3;

    // Receivables and totals
    QGroupBox* Frame3;
    QCheckBox* Check1;
    std::array<QRadioButton*, 2> Option1;
    QPushButton* Command20;
    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame4;
    std::array<QLineEdit*, 4> Text1;  // 合计金额, 合计, 合计收入, 合计税额
    QPushButton* Command17;
    QPushButton* Command18;

    // Receipt panel
    QWidget* Picture4;
    QPushButton* Image4;
    QComboBox* Combo2;
    QComboBox* Combo5;
    QComboBox* Combo8;
    QLabel* Label1_18;
    QLabel* Label1_19;
    QLineEdit* Text10;
    std::array<QLineEdit*, 5> Text5;  // 付款人, 税号, 地址, 账号, 备注
    QCheckBox* Check4;
    QLabel* noteLabel;
    QLabel* browseOnlyLabel;  // why a user of all offices cannot collect
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text4;
    QPushButton* Command8;
    QTreeWidget* TreeView3;
    QPushButton* Command2;
    std::array<QPushButton*, 2> Command15;
    QWidget* Picture1;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QCheckBox* Check3;
    QDateEdit* DTPicker1;
    QComboBox* Combo1;
    QDateEdit* DTPicker2;
    QCheckBox* Check2;
    QCheckBox* Check6;
    QComboBox* Combo6;
    QComboBox* Combo7;
    QPushButton* Command16;
    QPushButton* Command1;
    QPushButton* Command4;
    QPushButton* Command3;
    QPushButton* Command22;

    // Quota panel
    QWidget* Picture2;
    QComboBox* Combo4;
    QListWidget* List3;
    QTreeWidget* TreeView4;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text11;
    QLineEdit* Text8;
    QPushButton* Command9;
    QPushButton* Command10;

    // Merge lists
    QWidget* Picture3;
    QListWidget* List5;
    QPushButton* Command12;
    QPushButton* Command13;
    QPushButton* Command14;
    QWidget* Picture5;
    QListWidget* List1;
    QPushButton* Command25;
    QPushButton* Command24;
    QPushButton* Command23;

    // Payment history
    QWidget* Picture6;
    QCheckBox* Check8;
    FlexGrid* MSFlexGrid3;
    FlexGrid* MSFlexGrid4;
    QPushButton* Image5;

    QStatusBar* StatusBar1;

    // Handlers
    void Combo3_Click();
    void Option3_Click(int index);
    void Check7_Click();
    void Check9_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click(int row, int col, bool ctrl = false);
    void Option1_Click();
    void Check1_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command21_Click();
    void Command25_Click();
    void Command24_Click();
    void Command23_Click();
    void Command17_Click();
    void Image4_Click();
    void Combo2_Click();
    void Combo5_Click();
    void Text10_Enter();
    void Check6_Click();
    void MSFlexGrid2_Click(int row, int col);
    void Command8_Click();
    void TreeView3_NodeClick(QTreeWidgetItem* node);
    void Text4_Enter();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command2_Click();
    void Command15_Click(int index);
    void Command1_Click();
    void Command16_Click();
    void Command3_Click();
    void Command22_Click();
    void Check3_Click();
    void Combo4_Click();
    void Text7_Change();
    void Command10_Click();
    void Command9_Click();
    void Command20_Click();
    void Check8_Click();
    void Image5_Click();

    // 收费项目设置刷新
    void 收费项目设置刷新();
    // 规格型号处理 of the receipt side.
    static QString 规格型号处理(const QString& summary) { return ::规格型号处理(summary); }
    // 确定对应Row: the receipt line (grid row) with the item and the unit price, 0 when none.
    int 确定对应Row(const QString& item, const QString& unitPrice) const;

    bool otherItemsMode() const;
    // The face value of the chosen quota book.
    Money quotaFaceValue() const { return quotaFace_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPayerSide();
    void buildReceivables();
    void buildReceiptPanel();
    void buildQuotaPanel();
    void buildMergeAndHistory();
    void connectHandlers();
    void load();

    void 收款信息清空();
    void 管理处刷新();
    void 收款方式刷新();
    void 楼栋车库列表(int kind);
    void 票据簿刷新();
    void 定额票据();
    void showHousehold(const HouseholdPayer& p);
    void listHousehold(qint64 zhId);
    void listParking(const QList<qint64>& ids, ParkingKind kind);
    void showRows();
    void showLines();
    // Widens the line grid's shown columns to their texts: every amount whole.
    void fitLineColumns();
    void showTotals();
    void leaveOtherModes();
    void updateCollectButtons();
    void hideLineEditors();
    void showError(const QString& text);
    void placeEditor(int row, int col);
    void showOverArea(QWidget* panel);
    bool noPrint() const;

    // The collection the screen holds, for the receipt functions.
    CollectRequest collectRequest(bool otherItems) const;
    // 票据保存: the other-items receipt of the chosen number; false when refused or failed.
    bool 票据保存();
    // The payer written on a receipt with the link ticked; empty with a message when none is chosen.
    bool resolveLinkedPayer();
    // After a collection: the used number leaves the list, the lines and ticks start again
    // and the payer's open receivables are listed anew.
    void afterCollection(const CollectResult& r);
    // After a refusal: the payer's receivables and the book's free numbers read again.
    void afterRefusal(const CollectResult& r);
    // The payer question of the collection: an empty payer, or (linked) one that is not the
    // payer's name, is confirmed; false when the cashier says no.
    bool confirmPayer();
    // 票据打印: the print road (fromButton: pressed in the other-items mode).
    void startPrint(bool fromButton);
    void reloadReceivables();
    // The split dialog on row r; the list is read again after a saved split.
    void openSplit(int r);
    void dropUsedNumber(const QString& number);
    // The rooms of a building node, read once (an expand arrow or a click opens it).
    void loadBuilding(QTreeWidgetItem* node);
    // Typing a room number in the payer tree finds it in whichever building it is.
    void findRoom(const QString& typed);


    Db& db_;
    int tree1Mark_ = -1, tree2Mark_ = -1;
    QString treeOffice_;  // the office TreeView1 shows
    BuildingNodeRows<CashierRoomHousehold> households_;  // those of the office's buildings
    QString officeCode_;
    qint64 historyZH_ = 0;
    std::optional<CashierParkingPayer> historyParking_;
    Money quotaFace_;
    QList<FreeReceiptNumber> quotaNumbers_;
    bool centred_ = false;
    bool treeKeyMove_ = false;  // the payer tree's current node moves by an arrow key
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QString roomTyped_;     // what the clerk typed into the payer tree so far
    qint64 roomTypedAt_ = 0;
};
