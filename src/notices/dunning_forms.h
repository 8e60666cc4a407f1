#pragma once
#include "notices/dunning.h"
#include <QDialog>
#include <QWidget>
#include <memory>

class Db;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class WorkTable;

// The page of the dunning sheet.
class DunningPageWidget : public QWidget {
public:
    explicit DunningPageWidget(QWidget* parent = nullptr);
    DunningSheetData sheet;
    DunningOffice office;
protected:
    void paintEvent(QPaintEvent*) override;
};

// 催缴通知单: one bilingual dunning notice per household of the work table.
class frm催缴通知单 : public QDialog {
public:
    // Takes the work table; it is dropped when the sheet closes.
    frm催缴通知单(Db& db, std::unique_ptr<WorkTable> table, const QString& officeCode, QWidget* parent = nullptr);
    ~frm催缴通知单() override;

    QToolBar* Toolbar1;
    DunningPageWidget* Picture2;
    QLabel* Panel1;
    QList<DunningHousehold> households;
    int position = 0;  // from 1; 0 while the list is empty

    void ShowSheet(int pos);
    void printNotes(int first, int last);
    void Toolbar1_ButtonClick(const QString& key);
    QString tableName() const;

private:
    Db& db_;
    std::unique_ptr<WorkTable> table_;
};

// 催缴通知单打印: whom to dun, for which items, up to which month.
class frm催缴通知单打印 : public QWidget {
public:
    explicit frm催缴通知单打印(Db& db, QWidget* parent = nullptr);

    QComboBox* Combo1;
    QTreeWidget *TreeView1, *TreeView3;
    QCheckBox *Check2, *Check1;
    QLineEdit* Text1;
    QPushButton *Command3, *Command1;
    // Runs the sheet (modal); tests replace it to look at the sheet before it closes.
    std::function<void(frm催缴通知单&)> runSheet;

    void Combo1_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void loadRooms(QTreeWidgetItem* building);
    void Check2_Click();
    void Command3_Click();

private:
    // Another cut-off month: the opened buildings list the rooms of that month, their ticks kept.
    void reloadRooms();
    Db& db_;
    bool syncing_ = false;
};
