#pragma once
#include "reports/arrears/item_statistics.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The four item statistics screens share one pattern: the offices (free with the department's
// right '预算执行情况', else the department's own offices ticked and locked), the charge items,
// the cut-off day whose year names the four year columns, and the grid the statistic fills.
class ItemStatisticsScreen : public ReportScreen {
public:
    ItemStatisticsScreen(Db& db, ItemStatistic kind, const QString& caption, const QString& officeFrame,
                         const QString& itemFrame, QWidget* parent = nullptr);

    ItemStatistic kind() const { return kind_; }
    void Form_Load();
    void 加载列表();
    // Reads the charge items again (every item with 显示终止项目, else the current ones).
    void loadItems(bool naturalOrder);
    void applyOfficeRight();
    // The grid's header for the cut-off day; the result rows go.
    void DTPicker1_Change();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Command1_Click();
    void Command2_Click();

    const std::optional<ItemStatisticsRun>& lastRun() const { return run_; }
    bool officesFree() const { return officesFree_; }

    QGroupBox* Frame1;
    QListWidget* List1;
    QCheckBox* Check1;
    QGroupBox* Frame2;
    QListWidget* List2;
    QCheckBox* Check2;
    QWidget* Picture1;
    ReportDateEdit* DTPicker1;
    QCheckBox* Check3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* MSFlexGrid1;
    QLabel* StatusPanel[7];

private:
    void showHeader();
    ItemStatistic kind_;
    QStringList deptCodes_;  // each office's 对应部门代号, at its entry's position
    bool officesFree_ = false;
    std::optional<ItemStatisticsRun> run_;
};

// 项目欠费统计: arrears per household and charge item.
class frm项目欠费统计 : public ItemStatisticsScreen {
public:
    explicit frm项目欠费统计(Db& db, QWidget* parent = nullptr);
};
// 项目溢收统计: overpayment per household and charge item.
class frm项目溢收统计 : public ItemStatisticsScreen {
public:
    explicit frm项目溢收统计(Db& db, QWidget* parent = nullptr);
};
// 项目欠费汇总统计: arrears per office and charge item.
class frm项目欠费汇总统计 : public ItemStatisticsScreen {
public:
    explicit frm项目欠费汇总统计(Db& db, QWidget* parent = nullptr);
};
// 项目溢收汇总统计: overpayment per office and charge item.
class frm项目溢收汇总统计 : public ItemStatisticsScreen {
public:
    explicit frm项目溢收汇总统计(Db& db, QWidget* parent = nullptr);
};
