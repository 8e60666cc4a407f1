#pragma once
#include "receivables/temp_rent.h"
#include "standards/charge_items.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "临时租金单据修正": overwrites the amounts of a household's open receivables of one
// item, beside the room's standard and house-nature history. Nothing opens it.
class frm临时租金单据修正 : public QWidget {
public:
    explicit frm临时租金单据修正(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo6_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void 查询住户();
    void Text3_Enter();
    void Command1_Click();
    void 显示单据(qint64 householdId);
    void SSCommand3_Click();
    void SSCommand4_Click();

    qint64 chosenHousehold() const { return household_; }

    QComboBox* Combo6;
    QCheckBox* Check1;
    QTreeWidget* TreeView1;
    QLineEdit* Text3;
    QComboBox* Combo3;
    QLineEdit* Text4[2];
    QLabel* Label5;
    FlexGrid* Grid1;
    QLineEdit* Text1;
    QPushButton *Command1, *SSCommand3, *SSCommand4, *SSCommand5;
    FlexGrid* Grid2;
    FlexGrid* Grid3;
    QComboBox* Combo1;

private:
    // Another household, office, item or month range: the rows listed before go until 查询.
    void clearList();
    Db& db_;
    ItemList items_;
    qint64 household_ = 0;
    QList<TempRentRoom> found_;
};
