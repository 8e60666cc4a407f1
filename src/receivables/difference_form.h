#pragma once
#include "receivables/difference.h"
#include "standards/charge_items.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "应收差额生成": lists the months in which the receivables raised for a household and
// an item differ from the standard in force, and writes the differences. The adjustment
// screen shows it as its page "差额单据生成" (`page`): there a line can be taken off the
// list before the run (DCE), and rooms carry their own word after the number.
class frm应收差额生成 : public QWidget {
public:
    explicit frm应收差额生成(Db& db, QWidget* parent = nullptr, bool page = false);

    void Form_Load();
    void Combo7_Click();
    void Check2_Click();
    void TreeView2_NodeCheck(QTreeWidgetItem* node);
    void SSCommand6_Click();
    void SSCommand1_Click();
    // The page's removal of the current line, after a question.
    void DCE();

    // What the last search listed, with its item and months.
    const DifferenceResult& list() const { return list_; }

    QComboBox* Combo7;
    QCheckBox* Check2;
    QTreeWidget* TreeView2;
    QLineEdit* Text2[2];
    QComboBox* Combo4;
    FlexGrid* Grid3;
    QPushButton* SSCommand6;
    QPushButton* SSCommand1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel[2];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();

    Db& db_;
    bool page_ = false;
    ItemList items_;
    DifferenceResult list_;
    bool passingTicks_ = false;
};
