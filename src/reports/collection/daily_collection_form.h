#pragma once
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "收款日报表": every receipt line and payment without receipt of one office over a range of
// collection days, with a total row; printed and exported.
class frm收款日报表 : public ReportScreen {
public:
    explicit frm收款日报表(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check2_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click(int index);
    // The run behind "统计".
    void 日报统计();

    // The value of the last run that passed its checks, and its rows.
    const std::optional<DailyCollectionRun>& lastRun() const { return run_; }
    const DailyCollectionRows& rows() const { return rows_; }

    QWidget* Picture1[3];
    QComboBox* Combo1;
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QComboBox* Combo4;
    QLabel* Label1[7];
    QTreeWidget* TreeView1;
    QCheckBox* Check2;
    FlexGrid* MSFlexGrid1;
    // 0 统计, 1 输出EXCEL, 2 退出, 3 打印
    QPushButton* Command1[4];
    QLabel* StatusPanel[7];

private:
    QString officeName() const;
    std::optional<DailyCollectionRun> run_;
    DailyCollectionRows rows_;
};
