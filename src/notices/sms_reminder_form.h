#pragma once
#include "notices/sms_reminders.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// 欠费短信提醒: the arrears per room and display name, queued as text messages.
class frm欠费短信提醒 : public QWidget {
public:
    explicit frm欠费短信提醒(Db& db, QWidget* parent = nullptr);

    QComboBox* Combo1;
    QCheckBox *Check3, *Check1;
    QTreeWidget* TreeView1;
    QDateEdit* DTPicker1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    QPlainTextEdit *Text1, *Text2;
    QLabel* Label5;
    FlexGrid* MSFlexGrid1;
    QLabel* Panel1;
    QList<ArrearsRow> rows;  // the rows of the grid, from grid row 1

    void Form_Load();
    void Check3_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click();
    void MSFlexGrid1_Click(int row);
    void Check1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    bool ticked(int row) const;
    QString cutoffMonth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTick(int row, bool on);
    // Another office, month or item: the list of the choice before is cleared.
    void clearList();
    Db& db_;
    UnsavedWork* work_ = nullptr;
    bool syncing_ = false;
};
