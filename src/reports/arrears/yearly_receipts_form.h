#pragma once
#include "reports/frame/report_screen.h"
#include "reports/arrears/yearly_receipts.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QTreeWidget;
class QTreeWidgetItem;

// "项目实收年度汇总统计": the receipts of chosen charge items collected in a range of days, per
// office and charge year, with the households behind one office and year.
class frm项目实收年度汇总统计 : public ReportScreen {
public:
    explicit frm项目实收年度汇总统计(Db& db, QWidget* parent = nullptr);

    void 加载管理处与收费项目();
    void Check1_Click();
    void Check2_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click();  // the summary
    void MSFlexGrid1_Click(int row, int col);
    void Command4_Click();  // the detail of the current cell
    void Command5_Click();  // closes the detail
    void Command2_Click();  // exports the summary
    void Command6_Click();  // exports the detail

    const std::optional<YearlyReceiptsRun>& lastRun() const { return run_; }
    bool detailShown() const;

    QGroupBox* Frame1;
    QCheckBox* Check1;
    QListWidget* List1;
    QCheckBox* Check2;
    QTreeWidget* TreeView1;
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command4;
    QWidget* Picture2;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command6;
    QPushButton* Command5;
    QLabel* StatusPanel[7];

private:
    bool cellHasDetail(int row, int col) const;
    QString exportSubtitle() const;

    std::optional<YearlyReceiptsRun> run_;
    int firstYear_ = 0;
    QStackedLayout* area_ = nullptr;
};
