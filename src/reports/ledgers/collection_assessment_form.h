#pragma once
#include "reports/ledgers/collection_assessment.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "考核统计": for a department, a statistic month and charge items, the advance collection
// by receipt period and charge month (tab "预收") or the collection of the year per item by
// period of the charge month (tab "实收").
class frm考核统计 : public ReportScreen {
public:
    explicit frm考核统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check3_Click();
    // Writes the labels of MSFlexGrid2 for the year of Text1.
    void LabelAdvanceGrid();
    void Command1_Click();
    void Command2_Click();
    // Empties every cell of the grid from the row and column on.
    static void ClearGridCells(FlexGrid& grid, int firstRow, int firstCol);

    // The run each grid shows.
    const std::optional<AssessmentRun>& advanceRun() const { return advanceRun_; }
    const std::optional<AssessmentRun>& actualRun() const { return actualRun_; }

    QLabel* Label1;
    QComboBox* Combo1;
    QGroupBox* Frame1[2];
    QLineEdit* Text1;
    QCheckBox* Check3;
    QListWidget* Combo2;
    QWidget* Picture1;
    QPushButton* Command1;
    QPushButton* Command2;
    QTabWidget* SSTab1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid1;
    QLabel* StatusPanel[7];

private:
    void runAdvance(const AssessmentRun& run);
    void runActual(const AssessmentRun& run);

    std::optional<AssessmentRun> advanceRun_, actualRun_;
};
