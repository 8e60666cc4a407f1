#pragma once
#include "property/hub.h"
#include <QPointer>
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class frm楼数据输入;
class frm室数据输入;
class frm室复制;
class frm单元复制;

inline const QString kHubForm = QStringLiteral("Frm产业信息管理");

// The details window: a room's detail lines, as the hub fills them.
class Frm室详细信息 : public QWidget {
public:
    explicit Frm室详细信息(QWidget* parent = nullptr);
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // 确定
};

// The property data hub: an office's buildings (tab 0) and the rooms of the chosen
// building (tab 1), with the commands that open the entry and copy windows, delete
// buildings and rooms, and total areas. A child window of the main window.
class Frm产业信息管理 : public QWidget {
public:
    explicit Frm产业信息管理(Db& db, QWidget* parent = nullptr);
    ~Frm产业信息管理() override;

    QTabWidget* SSTab1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;  // offices, the code kept as item data
    FlexGrid* Grid1 = nullptr;    // buildings
    FlexGrid* Grid2 = nullptr;    // rooms
    QLineEdit* Text2_0 = nullptr; // the chosen building's address
    qint64 Text2Tag = 0;          // ... and its L_ID (0: none)
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QPushButton *Command2 = nullptr, *Command1 = nullptr, *Command9 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command11 = nullptr;  // 新增, 修改, 楼删除, 楼复制, 打印楼表, 接管默认设置
    QPushButton *Command6 = nullptr, *Command7 = nullptr, *Command10 = nullptr, *Command5 = nullptr, *Command13 = nullptr,
                *Command8 = nullptr;  // 新增, 修改, 室删除, 室复制, 室打印, 总面积计算
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 7> Panels{};

    bool OfficeEditable = true;
    int BuildingRowCount = 0;
    int RoomRowCount = 0;
    bool WheelHooked = false;

    // The three choices of the screen.
    void Combo1_Click();
    void Grid1_Click();
    void Grid2_Click(int col);
    void ShiShuJu(qint64 lId);

    void Command2_Click();   // new building
    void Command1_Click();   // edit building
    void Command9_Click();   // delete building
    void Command3_Click();   // copy building
    void Command6_Click();   // new room
    void Command7_Click();   // edit room
    void Command10_Click();  // delete room
    void Command5_Click();   // copy rooms
    void Command8_Click();   // area totals
    void Command11_Click();  // take-over defaults

    // The chosen office's code (empty for none).
    QString officeCode() const;
    // What the windows tell the hub after they stored rows: a building's row is written
    // (in place, or added) while its office is shown, a room's while its building is.
    void buildingSaved(qint64 lId);
    void roomsSaved(qint64 lId, const QList<qint64>& sIds);
    // Makes a grid row current and selects it whole.
    void selectBuildingRow(int row);
    void selectRoomRow(int row);
    // The key in a data row of Grid1 / Grid2 (0 for none).
    qint64 buildingKeyAt(int row) const;
    qint64 roomKeyAt(int row) const;

    // The windows the hub opens; null while closed.
    QPointer<frm楼数据输入> buildingEntry;
    QPointer<frm室数据输入> roomEntry;
    QPointer<frm室复制> roomCopy;
    QPointer<frm单元复制> unitCopy;
    QPointer<Frm室详细信息> details;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    Db& db_;
    bool choosing_ = false;  // a choice is being made: the grids' current cells move
    void buildUi();
    void Form_Load();
    void setBuildingRow(int row, const HubRow& cells);
    void setRoomRow(int row, const HubRow& cells);
    void renumber(FlexGrid* grid, int count);
    void giveWheel(FlexGrid* grid);
    void clearRooms();
    void showDetails(qint64 sId);
    void setRoomCommands(bool on);
};
