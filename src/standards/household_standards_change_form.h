#pragma once
#include "standards/charge_items.h"
#include "common/screens.h"
#include "standards/household_standards.h"
#include <QPointer>
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QStatusBar;

// The household standard change screen (caption "收费标准更改"): lists one
// household's standards and adjusts, adds, corrects and deletes them. Opened for
// the room `S_ID` (the form's Tag) and its household `ZH_ID` (Grid1's Tag).
class Frm收费标准更改 : public QWidget, public AcceptsRequests {
public:
    Frm收费标准更改(Db& db, qint64 roomId, qint64 householdId, QWidget* parent = nullptr);

    QComboBox* Combo6;                 // 收费项目
    std::array<QLineEdit*, 4> Text1;   // 调整日期, 标准金额, 实收金额, 签报文号
    QComboBox* Combo3;                 // 调整说明
    QComboBox* CbType;                 // 类型
    QComboBox* CbSuan;                 // 计算方式
    QPushButton* Command1;             // 确定
    QPushButton* Command2;             // 新增项目
    QPushButton* Command3;             // 删除记录
    QPushButton* Command4;             // 收费调整
    QPushButton* Command5;             // 修改记录
    QCheckBox* Check1;                 // 显示历史调整记录
    FlexGrid* Grid1;
    QStatusBar* StatusBar1;
    std::array<QLabel*, 7> Panels;     // the status bar's panels 1 to 7

    // The mode: the text of the status bar's first panel.
    QString modeText() const;

    void Form_Activate();
    // Opened again for another room and household while open: shows them.
    void takeRequest(const ScreenRequest& request) override;
    void VisibleXM();
    void Grid1_Click(int row);
    void Command4_Click();
    void Command2_Click();
    void Combo3_Click();
    void CbType_Click();
    void Check1_Click();
    void Command1_Click();
    void 标准调整();
    void Command5_Click();
    void Command3_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    void setModeText(const QString& t);
    bool addNewItem();
    void fitColumns();
    void hideKeyColumns();
    void focusField(int field);
    StandardEntry entry() const;

    qint64 roomId_;       // the form's Tag
    qint64 householdId_;  // Grid1.Tag (0 when none)
    ItemList items_;      // Combo6's entries with their codes
    bool hooked_ = false;
    bool firstActivation_ = true;
    bool otherWasActive_ = false;
    QPointer<QMdiSubWindow> frame_;
};
