#pragma once
#include "reports/monthly/graded_monthly.h"
#include "reports/monthly/graded_monthly_export.h"
#include "reports/frame/report_screen.h"
#include <memory>
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "分等综合月报表": the graded monthly report of one estate, charge item and report month, one
// row per graded fee item and a total row; written to a month sheet of a workbook.
class frm分等综合月报表 : public ReportScreen {
public:
    explicit frm分等综合月报表(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    // The grid header for the grouping (only "按小区统计"): three header rows, one empty row.
    void BT(const QString& grouping);
    void Command1_Click();   // 统计确定
    void Command2_Click();   // 选择房屋性质 / 隐藏房屋性质
    void Check7_Click();     // 全部
    void Command13_Click();  // 输出Excel: the export panel
    void Command3_Click();   // 浏览
    void Command7_Click();   // 取消
    void Command8_Click();   // 确定: the export

    // The last run that passed its checks, as the grid shows it.
    const std::optional<GradedReport>& report() const { return report_; }

    QLabel* Label1[7];
    FlexGrid* MSFlexGrid1;
    QWidget* Picture4;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QLineEdit* Text1;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* Command13;
    QPushButton* Command4;
    QGroupBox* Frame6;
    QCheckBox* Check7;
    QListWidget* List2;
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QPushButton* Command3;
    QLineEdit* Text3[1];
    QCheckBox* Check1;
    QLineEdit* Text4;
    QListWidget* List1;
    QPushButton* Command8;
    QPushButton* Command7;
    QLabel* StatusPanel[5];

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    GradedRun runFromBoxes() const;
    void showReport();
    void placePanels();

    std::optional<GradedReport> report_;
};
