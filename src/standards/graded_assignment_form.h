#pragma once
#include "standards/graded_standards.h"
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Db;

// 业户分等收费标准设置: gives the current households of an office a graded standard
// for a daily item, one at a time or many at once, or takes it away.
class frm业户分等收费标准设置 : public QWidget {
public:
    explicit frm业户分等收费标准设置(Db& db, QWidget* parent = nullptr);

    QComboBox *Combo2, *Combo1, *Combo3;
    QTreeWidget *TreeView1, *TreeView2;
    QGroupBox* Frame1;
    QLabel* Label1[5] = {};
    FlexGrid* MSFlexGrid1;
    QPushButton *Command1, *Command5, *Command3, *Command4, *Command2;
    QCheckBox* Check1;

    void Combo2_Click();
    void Combo1_Click();
    void Combo3_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command5_Click();
    void Command3_Click();
    void Check1_Click();
    void TreeView2_NodeCheck(QTreeWidgetItem* node);
    void Command4_Click();

private:
    QString officeCode() const;
    QString itemCode() const;
    QString gradeCode() const;
    bool chooseGradeInList(const QString& code);
    void emptyGrid();
    void buildTrees();

    Db& db_;
    QString totalText_;  // the chosen grade's total, "0.00"
};
