#pragma once
#include "reports/frame/report_screen.h"
#include "reports/ledgers/signoff_reductions.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// "签报情况统计": the reductions of applied sign-off documents for chosen offices, natures
// and reduction days, with office subtotals and a total; exported to a workbook.
class frm签报情况统计 : public ReportScreen {
public:
    explicit frm签报情况统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    const std::optional<SignoffReductionRun>& lastRun() const { return run_; }

    QGroupBox* Frame1;
    QCheckBox* Check1;
    QListWidget* List1;
    QWidget* Picture1;
    QLabel* Label1[5];
    QListWidget* List2;
    QCheckBox* Check2;
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QCheckBox* Check3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* Label2;
    FlexGrid* MSFlexGrid1;
    QLabel* StatusPanel[7];

private:
    std::optional<SignoffReductionRun> run_;
};
