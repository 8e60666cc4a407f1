#pragma once
#include "common/screens.h"
#include "households/rental_desk_state.h"
#include "households/rental_flat_sheet.h"
#include "households/rental_kits.h"
#include "households/rental_tenancy.h"
#include <QWidget>
#include <array>
#include <optional>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// The public rental tenant desk "公租房租户信息管理": the office's buildings and rooms as a
// tree; for a room its current tenant, checked in and out with an acceptance of the flat;
// the tenancies of a room; each tenant's list of the flat's equipment, filled from the
// office's kits, with returns and exchanges after the acceptance; and one standard kit
// applied to the tenants of many rooms at once. The panels lie over one another in the
// tree's place.
class frm公租房租户信息管理 : public QWidget {
public:
    explicit frm公租房租户信息管理(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    // The frame.
    std::array<QLabel*, 29> Label1{};  // 1 area, 4 title, 5 status, 22 equipment title, 28 tenant title
    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QWidget* Picture2;  // toolbar
    QPushButton* Command16;  // 批量引用标准配置
    QPushButton* Command15;  // 租赁变动情况
    QPushButton* Command9;   // 关闭
    QStatusBar* StatusBar1;

    // The tenant panel.
    QWidget* Picture3;
    QFrame* Shape1;
    std::array<QWidget*, kTenantBoxes> Text2{};
    QCheckBox* Check1;  // 允许短信通知
    QCheckBox* Check2;  // 承租人签字确认 (check-in)
    FlexGrid* MSFlexGrid1;  // the short equipment list
    QPushButton* Command3;   // 确定(&T)
    QPushButton* Command10;  // 套内设施设备家俱管理
    QPushButton* Command2;   // 退租处理 / 退租信息
    QPushButton* Command5;   // 关闭(&E)
    // The check-out panel.
    QWidget* Picture9;
    std::array<QWidget*, kCheckOutBoxes> Text1{};
    QCheckBox* Check3;
    QPushButton* Command4;  // 确定
    QPushButton* Command8;  // 关闭

    // The equipment panel.
    QWidget* Picture4;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text3;  // the cell editor
    QPushButton* Command1;   // 引用标准配置
    QPushButton* Command7;   // 租赁
    QPushButton* Command6;   // 保存
    QPushButton* Command11;  // 调换
    QPushButton* Command13;  // 还回
    QPushButton* Command12;  // 关闭
    QPushButton* Command18;  // 删除
    QWidget* Picture5;  // standard kits
    QTreeWidget* TreeView2;
    QPushButton* Command14;  // 选择
    QPushButton* Command17;  // 关闭
    QWidget* Picture6;  // lease items
    QTreeWidget* TreeView3;
    QPushButton* Command20;  // 选择
    QPushButton* Command19;  // 关闭
    QWidget* Picture7;  // return
    QDateEdit* DTPicker1;
    QPlainTextEdit* Text5;
    QPushButton* Command22;  // 确定
    QPushButton* Command21;  // 关闭
    QWidget* Picture8;  // exchange
    QDateEdit* DTPicker2;
    QPlainTextEdit* Text6;
    QLineEdit* Text7;
    QPushButton* Command23;  // 确定
    QPushButton* Command24;  // 关闭

    // The batch application.
    QWidget* Picture1;  // kit chooser
    std::array<QLabel*, 6> Label2{};
    QToolButton* Image1_0;  // the chooser's close cross
    QTreeWidget* TreeView4;
    QPushButton* Command25;  // 确定
    QPushButton* Command26;  // 关闭
    QWidget* Picture10;
    std::array<QLineEdit*, 3> Text4{};  // kit number, name, flat type
    QTreeWidget* TreeView5;
    FlexGrid* MSFlexGrid3;
    QWidget* Picture11;
    QPushButton* Command28;  // 确定引用
    QPushButton* Command27;  // 关闭

    // Screen state read by the panels.
    int chosenRoom() const { return chosenRoom_; }
    qint64 shownHousehold() const { return shownHousehold_; }  // Picture3.Tag; 0: a vacant room
    bool acceptanceMark() const { return acceptanceMark_; }
    const DeskPanelState& panelState() const { return state_; }
    const FlatSheet& sheet() const { return sheet_; }
    QTreeWidgetItem* findNode(const QString& key) const;

    // Public procedures (database errors reach the caller).
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void ClearCol();
    void 显示历史数据(const QString& key);
    void 显示租户资料(const QString& key);
    void 设备资料();
    bool 检查标配() const { return sheet_.hasStandard(); }
    void 标配列表();
    void 租赁列表();

    // Handlers.
    void Combo1_Click();
    void Command3_Click();
    void Command5_Click();
    void Command2_Click();
    void Command4_Click();
    void Command8_Click();
    void Command10_Click();
    void MSFlexGrid2_Click();
    void Command6_Click();
    void Command18_Click();
    void Command12_Click();
    void Command1_Click();
    void Command7_Click();
    void Command14_Click();
    void Command20_Click();
    void Command15_Click();
    void Command13_Click();
    void Command22_Click();
    void Command11_Click();
    void Command23_Click();
    void Command16_Click();
    void Command25_Click();
    void Command28_Click();

    // The boxes as the saves read them.
    TenantEntry tenantEntry() const;
    CheckOutEntry checkOutEntry() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Db& db_;
    void buildTenantPanel();
    void buildCheckOutPanel();
    void buildEquipmentPanel();
    void buildBatchPanels();
    void layoutScreen();
    void layoutEquipmentPanel();
    QString officeCode() const;
    void applyState(const DeskPanelState& s);
    void showTenant(const TenantRecord& r);
    void showRoomAgain();
    void clickSafely(const std::function<void()>& handler);
    // Before another office, node or panel replaces what the panels hold: each unsaved work
    // is saved, dropped or kept (false) as the clerk answers, `back` and `forth` putting the
    // chooser on what is shown and on the new choice while asked. What was dropped is let go.
    bool mayLeaveShown(const std::function<void()>& back = [] {}, const std::function<void()>& forth = [] {});
    void dropCheckOut();
    void dropEquipment();
    // The same for a typed return or exchange of an item: `back` and `forth` put the item
    // grid on the row the panel was opened for and on the new choice.
    bool mayLeaveItemPanels(const std::function<void()>& back = [] {}, const std::function<void()>& forth = [] {});
    // The equipment grid.
    void fillEquipmentGrid();
    void writeEquipmentRow(int gridRow, const FlatItem& item);
    void paintHighlight(int gridRow);
    void openCellEditor(int row, int col);
    bool equipmentKeyFilter(QObject* watched, QEvent* event);
    void Text3_Change();
    int currentItemRow() const;  // grid row of the current item, 0 when none
    // The batch application.
    void 标配树列表();
    void 标配明细列表(const Kit& kit);
    void 批量楼列表();
    void 设置子节点选中(QTreeWidgetItem* node);

    DeskNode shownKind_ = DeskNode::None;  // the kind of node the panel was filled from
    QString shownNodeKey_;                 // and its key
    QList<KitItem> leaseItems_;            // the items under TreeView3's kits
    QList<Kit> chooserKits_;               // the kits of TreeView4
    bool ticking_ = false;                 // check states set by the program
    int chosenRoom_ = 0;
    qint64 shownHousehold_ = 0;
    std::optional<TenantRecord> asRead_;  // the shown household as read
    bool acceptanceMark_ = false;
    DeskPanelState state_;
    FlatSheet sheet_;
    int highlighted_ = 0;   // MSFlexGrid2's highlighted row (its Tag), 0 when none
    int editRow_ = 0, editCol_ = 0;  // the cell under Text3
    bool filling_ = false;
    QList<KitItem> batchItems_;  // the kit taken for the batch application
    Kit batchKit_;
    QString batchOffice_;        // the office TreeView5 was built for
    // The typed work: the tenant panel, the check-out panel and the equipment list.
    UnsavedWork* tenantWork_ = nullptr;
    UnsavedWork* checkOutWork_ = nullptr;
    UnsavedWork* equipmentWork_ = nullptr;
    UnsavedWork* returnWork_ = nullptr;
    UnsavedWork* exchangeWork_ = nullptr;
    int itemPanelRow_ = 0;  // the grid row the return or exchange panel was opened for
    int shownOffice_ = -1;  // Combo1's entry the tree shows
};
