#pragma once
#include "property/building_entry.h"
#include <QWidget>
#include <array>
#include <optional>

class Db;
class Frm产业信息管理;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// The hub's building entry: a new building of the hub's office (modal), or the
// building of a row of the hub's Grid1 (modeless), whose arrows step through the grid.
class frm楼数据输入 : public QWidget {
public:
    frm楼数据输入(Db& db, Frm产业信息管理* hub);

    // Text1 boxes: 0 幢编号, 5 接管日期, 6 接管验收, 7 楼层数, 8 建筑面积, 9 住房面积,
    // 10 车位面积; 11 备注 is Text1_11.
    std::array<QLineEdit*, 11> Text1{};
    QPlainTextEdit* Text1_11 = nullptr;
    QComboBox* cobLYSX = nullptr;
    std::array<QLineEdit*, 4> txtDZ{}, txtZ{}, txtDZ_ENG{}, txtZ_ENG{};
    QPushButton* Command1 = nullptr;         // 确定
    QPushButton* Command2 = nullptr;         // 取消
    QCheckBox* Check1 = nullptr;             // 连续新增 / 连续修改
    std::array<QPushButton*, 2> Command3{};  // next, previous building
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 7> Panels{};

    bool adding = true;       // new mode; else the window edits the building of gridRow
    int gridRow = 0;          // the building's row in the hub's Grid1
    qint64 buildingKey = 0;   // its L_ID

    void openNew();
    // False when the building is gone.
    bool openEdit(int row, qint64 lId, bool areasLocked);
    void 楼宇属性刷新();
    void Command1_Click();
    void Command3_Click(int index);
    void Check1_Click();
    void Command2_Click();

    BuildingFields fields() const;
    void showFields(const BuildingFields& f);
    void clearFields();
    // Whether the boxes hold edits that are not saved.
    bool dirty() const;

private:
    Db& db_;
    Frm产业信息管理* hub_;
    std::optional<BuildingFields> asRead_;  // the edited building as read
    BuildingFields shown_;                  // the boxes as last filled or saved
    void buildUi();
    void focusField(BuildingField f);
    bool load(qint64 lId);
};
