/*
 * Declares the screen that joins a tree of offices and buildings to a grid of rooms; the run
 * behind the last delivered result is kept for the export and can be read through lastRun().
 */
#pragma once
#include "reports/frame/report_screen.h"
#include "reports/ledgers/vacant_rooms.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "空房情况统计": the rooms of the ticked buildings that are vacant or not moved in.
class frm空房情况统计 : public ReportScreen {
public:
    explicit frm空房情况统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check1_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command2_Click();
    void Command3_Click();

    const std::optional<VacantRoomsRun>& lastRun() const { return run_; }

    QLabel* Label1[4];
    QCheckBox* Check1;
    QTreeWidget* TreeView1;
    QWidget* Picture2;
    FlexGrid* MSFlexGrid1;
    QWidget* Picture1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

private:
    // Empty until a run delivers its rows, and again after a changed choice.
    std::optional<VacantRoomsRun> run_;
};
