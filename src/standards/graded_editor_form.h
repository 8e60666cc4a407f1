/*
 * Declares a QWidget that gathers its controls, their click handlers and a little private state
 * about what is on screen: the chosen standard's code, the batch month, the tree node and the grid
 * row. Types for items and batches come from graded_standards.h, and rows are held here as value
 * copies. There is no Q_OBJECT macro, so connect the handlers by member pointer or lambda, not by
 * SLOT() name.
 */
#pragma once
#include "standards/graded_standards.h"
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;
class Db;

// 分等收费标准设置: graded standards of an office and daily item, their amount batches
// and the component items of each batch.
class frm分等收费标准设置 : public QWidget {
public:
    explicit frm分等收费标准设置(Db& db, QWidget* parent = nullptr);

    QComboBox *Combo1, *Combo2, *Combo3;
    QTreeWidget* TreeView1;
    QPushButton *Command1, *Command6;
    QFrame* Frame1;
    QLineEdit *Text3, *Text4;
    QPushButton *Command7, *Command8;
    QPushButton* Command9;
    QFrame* Picture1;
    QLineEdit *Text8, *Text7;
    QRadioButton* Option1[3];
    QCheckBox *Check1, *Check2;
    QPushButton *Command12, *Command11;
    QToolButton* Command10;
    QListWidget* List1;
    QLineEdit* Text2;
    // These slots start as null; the control pointers without an initializer hold no usable value
    // until they are assigned.
    QLabel* Label1[20] = {};
    FlexGrid* MSFlexGrid1;
    QLineEdit *Text1, *Text5, *Text6;
    QPushButton *Command2, *Command3, *Command4, *Command13, *Command5;

    // Handlers.
    void Combo1_Click();  // also choosing an item
    void Command1_Click();
    void Command7_Click();
    void Command6_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void List1_Click(int entry);
    void Command9_Click();
    void Command12_Click();
    void Command2_Click();
    void MSFlexGrid1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command13_Click();
    void Command10_Click();

    QString standardCode() const { return code_; }
    int batchMonth() const { return batchMonth_; }
    bool addMode() const { return addMode_; }

private:
    void build();
    void loadLists();
    QString officeCode() const;
    std::optional<ChargeItemEntry> dailyItem() const;
    void emptyGrid();
    void enterAddMode();
    void showTotals();
    void fillRow(int row, const GradedComponent& c);
    void setButtons(std::initializer_list<QPushButton*> on, std::initializer_list<QPushButton*> off);
    void forgetStandard();
    void clearEntry();
    void showBatch(int entry);

    // Held by reference, so the Db must outlive the widget.
    Db& db_;
    QList<ChargeItemEntry> dailyItems_, componentItems_;
    QList<GradedBatch> batches_;
    QString code_;          // the chosen standard's code
    // The starting 0 can never be a real month, since months are six digits, YYYYMM.
    int batchMonth_ = 0;    // the batch shown
    bool addMode_ = false;
    UnsavedWork* work_ = nullptr;
    // QTreeWidget deletes its items when it is cleared, so this pointer must be reset whenever the
    // tree is refilled.
    QTreeWidgetItem* shownNode_ = nullptr;
    int shownRow_ = 0;  // the grid row whose item the boxes show
};
