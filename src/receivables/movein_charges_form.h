#pragma once
#include "common/screens.h"
#include "receivables/movein_charges.h"
#include <QWidget>

class Db;
class FlexGrid;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class UnsavedWork;

// "进户收费": one household's move-in charges (its receivables of "进户收费" items). A
// chosen list becomes new rows priced by their rules; rows are edited through a cell
// editor, saved as open receivables in one step, deleted while open, and printed.
// Opened by the household register for its current household.
class Frm进户收费 : public QWidget, public AcceptsRequests {
public:
    explicit Frm进户收费(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QComboBox* Combo1;    // the office's lists
    FlexGrid* Grid3;
    QLineEdit* Text1;     // 合计金额
    QLineEdit* Text2;     // the cell editor
    QListWidget* List1;   // items
    QListWidget* List2;   // receipt types
    QPushButton* Command1;  // 新增 / 取消新增
    QPushButton* Command2;  // 确定
    QPushButton* Command3;  // 删除
    QPushButton* Command4;  // 清单打印
    QPushButton* Command5;  // 票据打印
    QPushButton* Command6;  // 关闭
    QPushButton* Command7;  // … of the item list
    QPushButton* Command8;  // … of the receipt-type list

    // The hand-over: Combo1.Tag, the screen's Tag and Command1.Tag.
    QString officeCode() const { return office_; }
    qint64 householdKey() const { return zhId_; }
    QString areaText() const { return area_; }
    // Rows added or changed since the last load or save.
    bool hasUnsavedChanges() const { return dirty_; }

    // Public procedures.
    void 调用();
    QString 金额合计() const;

    void Form_Activate();
    void Grid3_Click();
    void Text2_KeyPress(int keyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void List1_Click();
    void List2_Click();

    void takeRequest(const ScreenRequest& request) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int dataRows() const { return Grid3->rows() - 1; }
    bool adding() const;
    bool lockedAt(int row) const;
    void setAdding(bool on);
    void hideEditor();
    void placeEditor();
    void appendRow(const MoveInChargeRow& r);
    void widenColumn(int col);
    void showDropList(QListWidget* list);
    QList<MoveInChargeRow> gridRows(QList<int>* gridIndex = nullptr) const;
    void applyRequest(const ScreenRequest& request);
    Db& db_;
    QString office_, area_;
    qint64 zhId_ = 0;
    bool dirty_ = false;
    UnsavedWork* work_;
    QList<MoveInItemChoice> choices_;
};
