#pragma once
#include "common/screens.h"
#include "receivables/movein_lists.h"
#include <QHash>
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
class UnsavedWork;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "进户收费清单设置": each office's move-in charge lists and their items with the
// amount or unit price, the pricing rule and the receipt kind.
class frm进户收费清单设置 : public QWidget {
public:
    explicit frm进户收费清单设置(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QWidget* Picture2;      // list buttons
    QPushButton* Command1;  // 添加代号及名称
    QPushButton* Command6;  // 删除代号及名称
    QGroupBox* Frame1;      // list entry
    QLineEdit* Text3;       // 代号
    QLineEdit* Text4;       // 名称
    QPushButton* Command7;  // 确定
    QPushButton* Command8;  // 取消
    FlexGrid* MSFlexGrid1;
    QWidget* Picture1;      // item editor
    QComboBox* Combo2;
    QLineEdit* Text1;       // 单价或金额
    QLabel* Label2;         // 默认数量
    QLineEdit* Text2;       // 默认数量
    std::array<QRadioButton*, 3> Option1{};
    QGroupBox* Frame2;
    std::array<QRadioButton*, 2> Option2{};
    QPushButton* Command2;  // 添加 / 取消添加
    QPushButton* Command3;  // 确定
    QPushButton* Command4;  // 删除
    QPushButton* Command5;  // 关闭
    QStatusBar* StatusBar1;

    void Combo1_Click();
    void Command1_Click();
    void Command7_Click();
    void Command8_Click();
    void Command6_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click();
    void Option1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    // The code of the list chosen in the tree ("" when none).
    QString chosenListCode() const;

private:
    // What the editors show now is loaded or saved.
    void markShown();
    void showFrame(bool on);
    void resetEditors();
    void writeRow(int row, const MoveInListItem& item, bool savedHere);
    MoveInPricing pricing() const;
    int dataRows() const;
    Db& db_;
    QString office_;
    QList<MoveInItemChoice> choices_;
    QHash<qint64, MoveInListItem> asRead_;  // the grid's items as read or saved
    int shownRow_ = 0;                       // the grid row the editors show
    QString shownList_;                      // the list whose items the grid shows
    UnsavedWork* work_ = nullptr;
};
