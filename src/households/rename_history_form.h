#pragma once
#include "common/screens.h"
#include "households/ownership_changes.h"
#include <QWidget>

class Db;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// Frm更名处理 opened on a room's household: the room (stored into every record the
// screen adds), the household (whose records it lists) and the caption of Label1.
struct RenameHistoryRequest {
    qint64 roomId = 0;
    qint64 householdId = 0;
    QString caption{};
};

// The earlier rename history editor "更名处理": a household's change records edited in
// place, a new rename added (and written into the household), records deleted.
// Reached from the change desk's button 更名记录.
class Frm更名处理 : public QWidget, public AcceptsRequests {
public:
    explicit Frm更名处理(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;       // the in-place editor
    QPushButton* Command1;  // 排序
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 退出

    qint64 roomKey() const { return sId_; }       // the screen's Tag
    qint64 householdKey() const { return zhId_; } // the Tag of Label1

    void Form_Activate();
    void MSFlexGrid1_Click();
    void Text1_KeyPress(int keyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // Shows the household's new particulars on the household register screen.
    void Update_WYZH(const RenameAdded& added);

    void takeRequest(const ScreenRequest& request) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    RenameCells rowCells(int row) const;
    void openEditor(int row, int col);
    Db& db_;
    qint64 sId_ = 0, zhId_ = 0;
    bool edited_ = false;  // cells typed since the listing
};
