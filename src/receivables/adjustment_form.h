#pragma once
#include "receivables/adjustment.h"
#include "standards/charge_items.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class frm应收差额生成;
class UnsavedWork;

inline const QString kAdjustmentForm = QStringLiteral("frm应收帐调整");

// "应收帐调整": the receivables of one household and item, corrected row by row or in
// batches; its second page draws up difference documents.
class frm应收帐调整 : public QWidget {
public:
    explicit frm应收帐调整(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo6_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Combo3_Click();
    void Check3_Click();
    void TabStrip1_Click();
    void 显示单据(qint64 householdId);
    void MSFlexGrid1_Click();
    void SSCommand3_Click();
    void SSCommand4_Click();
    void SSCommand5_Click();
    void SSCommand7_Click();
    void Command1_Click();
    void Command4_Click();
    void Command6_Click();

    qint64 chosenHousehold() const { return household_; }
    // The receivable the editors show (0: none, or a new one being typed).
    qint64 shownReceivable() const { return shown_.zjId; }

    QTabBar* TabStrip1;
    QStackedWidget* pages;
    QWidget* Picture10;
    frm应收差额生成* Picture3;
    QPushButton* Command3_1;
    QComboBox* Combo6;
    QCheckBox* Check1;
    QCheckBox* Check3;
    QPushButton* SSCommand7;
    QPushButton* Command4;
    QFrame* Picture1;
    QLineEdit *Text4, *Text5, *Text3;
    QPushButton *Command1, *Command2;
    QFrame* Picture2;
    QLineEdit *Text7, *Text6, *Text8;
    QPushButton *Command6, *Command5;
    QTreeWidget* TreeView1;
    QComboBox* Combo3;
    FlexGrid* MSFlexGrid1;
    QFrame* Frame1;
    QLineEdit* Text1[11];
    QComboBox *Combo1, *Combo2, *Combo5;
    QCheckBox* Check4;
    QPushButton *SSCommand3, *SSCommand4, *SSCommand5;
    QStatusBar* StatusBar2;

private:
    QString officeCode() const;
    void fillLine(int line, const AdjustmentRow& r);
    void fillEditors(const AdjustmentRow& r);
    void clearEditors();
    void setRowButtons(bool on);
    QList<int> tickedLines() const;
    // The count and total of the ticked lines in both batch panels.
    void showTickedTotals();
    QList<BatchRow> tickedRows() const;
    AdjustmentRow rowOfLine(int line) const;
    QTreeWidgetItem* householdNode(qint64 householdId) const;
    // Another line while the editors hold unsaved work: asked on the line they show.
    bool mayLeaveLine(int wanted);

    Db& db_;
    ItemList items_;
    qint64 household_ = 0;
    QString listedOffice_;  // the office the tree and the household's receivables are of
    AdjustmentRow shown_;  // the stored receivable the editors show
    QHash<qint64, AdjustmentRow> stored_;  // the rows as listed or last written
    UnsavedWork* work_ = nullptr;
};
