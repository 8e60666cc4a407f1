#pragma once
#include "standards/charge_items.h"
#include "standards/room_standards.h"
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// The room standard adjustment screen (caption "收费标准调整处理"): the
// adjustments (WYZJ_TZ) of one room and daily charge item, chosen in a tree of
// offices, buildings and rooms; saving one can carry it on to the household.
class Frm收费标准调整 : public QWidget {
public:
    explicit Frm收费标准调整(Db& db, QWidget* parent = nullptr);

    QGroupBox* Frame2;
    QTreeWidget* TreeView1;    // node keys in Qt::UserRole
    QComboBox* Combo2;         // 收费项目
    FlexGrid* Grid3;           // the adjustment list
    std::array<QLineEdit*, 6> Text1;  // 调整日期, 标准金额, 应收金额, 标准金额调整数, 应收金额调整数, 签报文号
    QComboBox* Combo3;         // 说明
    QPushButton* SSCommand2;   // 确定
    QPushButton* Command3D4;   // 删除
    QPushButton* SSCommand1;   // 查询
    QFrame* Frame1;            // the room data popup
    QLabel* Label1_8;
    FlexGrid* Grid1;
    QPushButton* Command1;
    QStatusBar* StatusBar1;

    // The room whose adjustments are listed (Grid3's Tag); empty when none.
    QString grid3Tag() const { return grid3Tag_; }
    // The chosen item's code, from the item list's own codes; empty when none.
    QString chosenItemCode() const;

    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Grid2_Click();
    void Grid3_Click();
    // Key handling of Text1(index) in the classic form: the key code (13 Enter,
    // 8 Backspace, else the character) in, the code to keep out (0: swallowed).
    int Text1_KeyPress(int index, int keyAscii);
    void SSCommand2_Click();
    void Command3D4_Click();
    void SSCommand1_Click();
    void 新增();
    void 修正();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    void save();
    RoomAdjustmentEntry entryFields() const;
    void appendNewLine();
    void setLine(int row, const RoomAdjustmentEntry& e);

    ItemList items_;
    QString grid3Tag_;
    bool centred_ = false;
    bool saved_ = false;  // the last 新增 wrote its rows
    UnsavedWork* work_ = nullptr;
    QTreeWidgetItem* shownNode_ = nullptr;
    int shownRow_ = 0;  // the line the boxes show
};
