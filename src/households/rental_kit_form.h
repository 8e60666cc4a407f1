#pragma once
#include "common/screens.h"
#include "households/rental_kits.h"
#include "households/rental_widgets.h"
#include <QHash>
#include <QWidget>
#include <array>
#include <optional>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// The kit set-up "公租房套内设备设施及家俱设置": per office, the standard and lease kits of
// the public rental flats as a tree, a kit's header in the kit panel, its items edited in
// place in the item grid, and the lookup lists of item categories, owners and repair units.
class frm公租房套内设备设施及家俱设置 : public QWidget {
public:
    explicit frm公租房套内设备设施及家俱设置(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QCheckBox* Check1;       // 显示已终止的配套类别
    QPushButton* Command5;   // 配套类别编辑
    QPushButton* Command3;   // 关闭
    QStatusBar* StatusBar1;
    // The kit panel.
    QWidget* Picture1;
    QLineEdit* Text4;  // 类别编号
    QLineEdit* Text5;  // 类别名称
    QLineEdit* Text6;  // 对应房型
    QLineEdit* Text10; // 配套形式
    QPushButton* Command6;  // 新增 / 取消新增
    QPushButton* Command7;  // 确定
    QPushButton* Command8;  // 终止
    QPushButton* Command9;  // 关闭
    // The item side.
    QWidget* Picture2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command1;  // 新增 / 取消新增
    QPushButton* Command2;  // 确定
    QComboBox* Combo2;      // categories
    QComboBox* Combo4;      // owners
    QComboBox* Combo5;      // repair units
    QLineEdit* Text9;
    QPushButton* Command10; // 类别设置
    QPushButton* Command12; // 产权设置
    QPushButton* Command13; // 维修设置
    // The lookup lists.
    std::array<QLabel*, 10> Label1{};  // 8 category title, 9 unit title
    QWidget* Picture3;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text7;
    QPushButton* Command16;  // 新增 / 取消
    QPushButton* Command15;  // 确定
    QPushButton* Command14;  // 终止
    QPushButton* Command17;  // 关闭
    QWidget* Picture4;
    FlexGrid* MSFlexGrid3;
    QLineEdit* Text8;
    QPushButton* Command19;  // 新增 / 取消
    QPushButton* Command20;  // 确定
    QPushButton* Command21;  // 终止
    QPushButton* Command18;  // 关闭

    // The kit whose header the panel edits and whose items the grid shows (Picture1.Tag).
    const std::optional<Kit>& currentKit() const { return currentKit_; }
    bool adding() const;  // the item grid's adding state
    QTreeWidgetItem* findNode(const QString& key) const;

    // Handlers.
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void 配套类别新增();
    void MSFlexGrid1_Click();
    void pickListChosen(QComboBox* list);
    void Command1_Click();
    void Command2_Click();
    void openCategories();  // Command10
    void openUnits(KitList list);  // Command12, Command13
    void MSFlexGrid2_Click();
    void MSFlexGrid3_Click();
    void Command16_Click();
    void Command15_Click();
    void Command14_Click();
    void Command17_Click();
    void Command19_Click();
    void Command20_Click();
    void Command21_Click();
    void Command18_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Db& db_;
    void buildItemSide();
    void buildListPanels();
    void layoutScreen();
    QString officeCode() const;
    void clickSafely(const std::function<void()>& handler);
    void showKitInPanel(const Kit& kit);
    void loadItems();
    void hideEditors();
    void hideAllPanels();
    void appendNewItemRow();
    void fillPickLists();
    // The lookup panels.
    KitList unitList() const;
    bool unitAdding() const;
    bool categoryAdding() const;
    void placeUnitEditor(int row, int col);
    void startNewUnit();
    void startNewCategory();
    void rebuildPickList(QComboBox* list, FlexGrid* grid, int col, bool onlyNewRow);
    bool saveItemRow(int row);  // false when refused
    // Before another office or kit replaces the kit and its items: asked for each (false: stay).
    bool mayLeaveKit(const std::function<void()>& back, const std::function<void()>& forth);
    // Before a lookup panel closes or is filled again: asked for its typed entries (false: stay).
    bool mayLeaveLists();

    std::optional<Kit> currentKit_;
    QHash<QString, Kit> kits_;  // the kits of the tree, by number
    QString form_;              // 配套形式 of the node chosen last
    int unitEditRow_ = 0, unitEditCol_ = 1;  // the cell under Text8
    std::optional<StoredGridRows> storedItems_;  // the item rows as stored
    UnsavedWork* headerWork_ = nullptr;
    UnsavedWork* itemsWork_ = nullptr;
    UnsavedWork* categoryWork_ = nullptr;
    UnsavedWork* unitsWork_ = nullptr;
    std::optional<StoredGridRows> storedUnits_;  // the unit rows as stored
    int categoryRow_ = -1;                // the category row Text7 edits
    QString shownNode_;  // the key of the tree node the screen shows
    int shownOffice_ = -1;  // Combo1's entry the tree shows
};
