#pragma once
#include "common/screens.h"
#include "households/committees.h"
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UnsavedWork;
class QTabWidget;

// "业主委员会设置": an office's owners' committees (tab 0) and the buildings each one
// covers (tab 1); tab 1 opens the owner fund accounts of the chosen committee.
class frm业主委员会设置 : public QWidget {
public:
    explicit frm业主委员会设置(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QComboBox* Combo1;
    QTabWidget* SSTab1;
    FlexGrid* Grid1;
    std::array<QLineEdit*, kCommitteeFields> Text1{};
    QPushButton* Command2;  // 新增 / 取消新增
    QPushButton* Command1;  // 确定
    QPushButton* Command3;  // 删除
    QComboBox* Combo2;
    std::array<QListWidget*, 2> List1{};
    std::array<QPushButton*, 4> Command4{};  // > < >> <<
    QPushButton* Command5;  // 开户数据

    // Public procedures.
    void PutDataToGrid(const QList<Committee>& committees);
    void PutGridToText();
    void PutTextToGrid();

    void Combo1_Click();
    void Grid1_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void SSTab1_Click(int previousTab);
    void Combo2_Click();
    void Command4_Click(int index);
    void List1_DblClick(int index);
    void Command5_Click();
    void Text1_GotFocus(int index);

    int committeeRows() const { return committeeRows_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString office() const;
    CommitteeFields boxes() const;
    void highlightRow();
    void moveIn(const QList<int>& rows);
    Db& db_;
    int committeeRows_ = 0;
    int shownTab_ = 0;
    int shownRow_ = 0;  // the grid row the boxes show
    UnsavedWork* work_ = nullptr;
};
