#pragma once
#include "reports/ledgers/collection_assessment.h"
#include "reports/frame/report_screen.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "减免情况统计": the choices of a statistic of reduced receivables (office, charge items,
// collection cut-off day, receivable cut-off month) beside an empty grid. Its three buttons
// do nothing: the window's close box closes it.
class frmrpt减免情况统计 : public ReportScreen {
public:
    explicit frmrpt减免情况统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check2_Click();

    QGroupBox* Frame1;
    QComboBox* Combo1;
    QLabel* Label3;
    QCheckBox* Check2;
    QTreeWidget* TreeView1;
    QWidget* Picture1;
    QLabel* Label1[4];
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* Label2;
    FlexGrid* MSFlexGrid1;
    QLabel* StatusPanel[7];
};
