#pragma once
#include "standards/charge_items.h"
#include <QWidget>

class Db;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// Tree node roles of the link screen: the household of a meter's open link (0 free),
// and of a picker room its current household.
constexpr int kLinkNodeHousehold = Qt::UserRole + 4;

// "业户对应表具设置": links household meters to households with their charge data,
// ends links of households that moved out, and deletes links made in error.
class frm业户对应表具设置 : public QWidget {
public:
    explicit frm业户对应表具设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Combo2_Click();
    void 加载收费项目();
    void BuildTree();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void 读取关联设置(qint64 householdId, const QString& meter);
    void 读取表具信息(const QString& meter);
    void 清空关联设置();
    void 楼栋树列表(const QString& office);
    bool 业户已有关联表具() const;
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();   // 业户设置
    void Command2_Click();   // 业户终止
    void Command4_Click();   // picker 确定
    void Command5_Click();   // picker 关闭
    void Command6_Click();   // end date calendar
    void Command8_Click();   // 保存关联
    void Command9_Click();   // 删除关联
    void Command10_Click();  // 确定终止
    void Command11_Click();  // 取消终止
    void MonthView1_DateClick(const QDate& day);

    qint64 chosenHousehold() const { return household_; }
    QString chosenMeter() const { return meter_; }

    QComboBox* Combo1;
    QComboBox* Combo2;
    QTreeWidget* TreeView1;
    QLabel* Image1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* Label2;
    QGroupBox* Frame1;
    QLineEdit* Text3;
    QLineEdit* Text1[9];
    QComboBox* Combo3;
    QComboBox* Combo4;
    QComboBox* Combo5;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QPushButton* Command6;
    QPushButton* Command8;
    QPushButton* Command9;
    QFrame* Picture1;
    QTreeWidget* TreeView2;
    QPushButton* Command4;
    QPushButton* Command5;
    QFrame* Picture2;
    QLineEdit* Text2;
    QDateEdit* DTPicker1;
    QPushButton* Command10;
    QPushButton* Command11;
    QToolButton* Image2[2];
    QCalendarWidget* MonthView1;
    QLabel* StatusPanel[4];

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString officeCode() const;
    void closePicker();
    void closeTermination();
    void placeOver(QFrame* panel);

    Db& db_;
    ItemList items_;
    qint64 household_ = 0;
    QString meter_;
    QString householdText_;
    QString attributeCode_;
    QPoint dragFrom_;
    UnsavedWork* work_ = nullptr;
};
