#pragma once
#include "common/screens.h"
#include "property/room_entry.h"
#include "property/room_entry_standards.h"
#include <QDialog>
#include <array>

class Db;

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Room entry: the rooms of one building, and in its lower section the room's
// charge standards. Opened modally by building entry and by the estate browser
// (see entry_screens.h for the request).
class frm室数据输入New : public QDialog {
public:
    frm室数据输入New(Db& db, const ScreenRequest& request, QWidget* parent = nullptr);

    // Text1: 0 室, 1 S_CYBH, 2 层次, 3 房型, 4 建筑面积, 5 S_symj, 6 车位面积, 7 字, 8 室_ENG, 9 字_ENG.
    std::array<QLineEdit*, 10> Text1{};
    QLineEdit* Text3 = nullptr;       // the room's display text
    QPushButton* Command11 = nullptr; // shows or hides the list
    QListWidget* List1 = nullptr;     // the building's rooms
    QComboBox* Combo1 = nullptr;      // 房屋性质
    QComboBox* Combo2 = nullptr;      // 分等收费标准
    QComboBox* Combo3 = nullptr;      // 段号
    QLabel* Label1_4 = nullptr;       // the graded standard's line
    std::array<QPushButton*, 2> Command3{};  // down, up
    QPushButton* Command9 = nullptr;  // 输入新的数据
    QPushButton* Command1 = nullptr;  // 确定
    QPushButton* Command8 = nullptr;  // 修改门牌数据
    QPushButton* Command2 = nullptr;  // 关闭
    QGroupBox* Frame1 = nullptr;

    // The charge standards section.
    QGroupBox* Frame3 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* Text2 = nullptr;       // cell editor
    QPushButton* Command7 = nullptr;  // "…": the item list
    QListWidget* List2 = nullptr;     // the charge items
    QPushButton* Command4 = nullptr;  // 新增 / 取消新增
    QPushButton* Command5 = nullptr;  // 保存
    QPushButton* Command6 = nullptr;  // 删除

    bool EditAllowed = false;
    QString officeCode;
    qint64 buildingKey = 0;
    QString addressPrefix;   // shown before the room (Tag of Text3)
    int preselect = -1;      // list position to show at activation (Tag of Frame3)
    int loadedRow = -1;      // list position of the loaded room (Tag of List1); -1: adding

    // Room entry.
    void Form_Activate();
    void List1_Click();
    void Command11_Click();
    void Command3_Click(int index);
    void Command1_Click();
    void Command9_Click();
    void Command8_Click();
    void Command2_Click();
    // Charge standards.
    void MSFlexGrid1_Click();
    void Command7_Click();
    void List2_Click();
    void Text2_KeyPress(int keyAscii);
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Combo2_Click();

    qint64 loadedRoom() const;  // S_ID of the loaded room, 0 for none
    bool saved() const { return saved_; }

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    void buildUi();
    void buildStandardsUi();
    void setUpFrom(const ScreenRequest& request);
    void loadLists();
    void firstActivation();
    RoomFields boxes() const;
    void clearBoxes();
    void updateText3();
    void sumAreas();
    // Charge standards.
    void prepareGrid();
    void loadChargeItems();
    void loadStandards(qint64 sId);
    void emptyStandards();
    void hideEditors();
    void widenColumns(int row, int lastCol);
    void renumber(int from);

    QStringList natureCodes_;          // parallel to Combo1 (entry 0 "无": empty)
    QList<RoomGradedStandard> graded_;     // parallel to Combo2 from entry 1
    QList<RoomStandardItem> items_;          // parallel to List2
    bool activated_ = false;
    bool saved_ = false;
    std::optional<RoomRecord> asRead_;  // the loaded room as read, for the save's check
};
