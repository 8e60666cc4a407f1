#pragma once
#include "receivables/completeness.h"
#include "standards/charge_items.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "日常应收数据完整性核对": lists the household-months of one item that the ledger lacks,
// for the ticked rooms and a range of months, and generates them.
class frm日常应收数据完整性核对 : public QWidget {
public:
    explicit frm日常应收数据完整性核对(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void CheckSunItem(QTreeWidgetItem* node, bool on);
    void Check2_Click();
    void Command3_Click();
    void DJHD();
    void Grid1_KeyUp(int keyCode);
    void Grid1_MouseUp(Qt::MouseButton button);
    void Command1_Click();

    // The rows found and still listed, with the item they were found for.
    const CompletenessResult& list() const { return list_; }
    int listCount() const { return int(list_.rows.size()); }

    QComboBox* Combo1;
    QComboBox* Combo2;
    QTreeWidget* TreeView1;
    QCheckBox* Check2;
    FlexGrid* Grid1;
    QCheckBox* Check1;
    QLineEdit* Text1[4];
    QPushButton* Command3;
    QPushButton* Command1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel[7];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();
    void showTotals();

    Db& db_;
    ItemList items_;
    CompletenessResult list_;
    bool passingTicks_ = false;
};
