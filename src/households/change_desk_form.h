#pragma once
#include "common/screens.h"
#include "households/ownership_changes.h"
#include <QPointer>
#include <QWidget>

class Db;
class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class frm产权人变更数据输入;
struct ChangeEntrySetup;

// The change desk "业户变更处理": an office's buildings and rooms with each room's
// current household, the chosen room's change records, and the entry form in its
// modes (rename, correction, earlier changes, new household); deleting a record;
// the rename history editor of the room's household.
class frm产权人变更处理 : public QWidget {
public:
    explicit frm产权人变更处理(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);
    ~frm产权人变更处理() override;

    QLabel* Label1;
    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    FlexGrid* Grid1;
    QWidget* Picture1;
    QPushButton* Command6;  // 更名处理
    QPushButton* Command4;  // 输入历史数据
    QPushButton* Command1;  // 修改变更信息
    QPushButton* Command3;  // 删除变更记录
    QPushButton* Command7;  // 新进户处理
    QPushButton* Command8;  // 更名记录
    QPushButton* Command5;  // 退出
    QStatusBar* StatusBar1;

    // Public procedures (the older room screen positions the desk through them).
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

    void Grid1_Click();
    void Command6_Click();
    void Command1_Click();
    void Command4_Click();
    void Command3_Click();
    void Command7_Click();
    void Command8_Click();
    void Command5_Click();

    QTreeWidgetItem* findNode(const QString& key) const;
    // The room whose records the grid lists (0: none).
    qint64 listedRoom() const { return listedRoom_; }
    // The entry form while it is open.
    frm产权人变更数据输入* entryForm() const { return entry_; }

    // What the entry form writes back after a save: a new record of the listed room is
    // added at the foot of the grid; a corrected record rewrites the row that holds it;
    // a room whose household changed shows it again on its node.
    void changeAdded(const ChangeRecord& r);
    void changeCorrected(const ChangeRecord& r);
    void roomChanged(qint64 sId);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void nodeClickSafely(QTreeWidgetItem* node);
    void fillRow(int row, const ChangeRecord& r);
    void widenColumns(int row);
    qint64 selectedRoom() const;
    bool entryOpen();
    frm产权人变更数据输入* newEntry(const ChangeEntrySetup& setup);
    void Picture1_Resize();
    Db& db_;
    qint64 listedRoom_ = 0;
    QPointer<frm产权人变更数据输入> entry_;
};
