#pragma once
#include "property/room_entry.h"
#include <QWidget>
#include <array>
#include <optional>

class Db;
class FlexGrid;
class Frm产业信息管理;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The hub's room entry: a new room of the hub's building (modal; rooms are added one
// after the other), or the room of a row of the hub's Grid2 (modeless, with arrows
// through the grid); with the room's detail lines once it is stored, and buttons that
// go on to the house-nature, household and household-change screens for the room.
class frm室数据输入 : public QWidget {
public:
    frm室数据输入(Db& db, Frm产业信息管理* hub);

    // 0 室, 1 产业编号, 2 所处层次, 3 房型, 4 建筑面积, 5 住房面积, 6 车位面积, 7 字.
    std::array<QLineEdit*, 8> Text1{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* Command9 = nullptr;          // 输入新的数据
    std::array<QPushButton*, 2> Command3{};   // next, previous room
    QPushButton* Command1 = nullptr;          // 确定
    QPushButton* Command2 = nullptr;          // 取消
    FlexGrid* MSFlexGrid1 = nullptr;          // detail lines: 序, 名称, 大小规格, 备注, ID
    QLineEdit* Text2 = nullptr;               // the cell editor
    QPushButton* Command4 = nullptr;          // 新增 / 取消新增
    QPushButton* Command5 = nullptr;          // 保存
    QPushButton* Command6 = nullptr;          // 删除
    QPushButton* Command7 = nullptr;          // 转到房屋性质设置
    QPushButton* Command8 = nullptr;          // 转到进户处理
    QPushButton* Command10 = nullptr;         // 转到业户变更处理

    bool adding = true;      // new mode; else the window edits the room of gridRow
    int gridRow = 0;         // the room's row in the hub's Grid2
    qint64 buildingKey = 0;  // the building new rooms go to
    qint64 roomKey = 0;      // the current room, to which detail lines are saved (0: none yet)

    void openNew(const QString& address, qint64 lId);
    // False when the room is gone.
    bool openEdit(const QString& address, int row, qint64 sId, bool areasLocked);
    void Command1_Click();
    void Command9_Click();
    void Command3_Click(int index);
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void MSFlexGrid1_Click(int row, int col);
    // The jumps: 0 房屋性质变更, 1 业户入住或信息修正处理, 2 业户变更处理.
    void jump(int which);

    RoomFields fields() const;
    bool dirty() const;
    bool linePending() const { return pending_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    Frm产业信息管理* hub_;
    std::optional<RoomFields> asRead_;
    RoomFields shown_;
    bool pending_ = false;
    int editRow_ = 0, editCol_ = 0;
    void buildUi();
    void showFields(const RoomFields& f);
    bool loadRoom(qint64 sId);
    void loadLines();
    void setStored(bool stored);
    void placeEditor(int row, int col);
    void startLine();
    void dropPendingLine();
    void editorEnter();
};
