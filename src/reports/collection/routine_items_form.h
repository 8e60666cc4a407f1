#pragma once
#include "reports/frame/report_screen.h"
#include "reports/collection/routine_items.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "日常收费项目收款日报表": the money collected for chosen rooms of an office in a range of
// days of one year, per household, spread over the charge months it paid and over the items.
class frm日常收费项目收款日报表 : public ReportScreen {
public:
    explicit frm日常收费项目收款日报表(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void LoadTree();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Check1_Click();
    void Check2_Click();
    void Check4_Click();
    void Command1_Click();  // 统计
    void Command3_Click();  // 输出到Excel
    void MSFlexGrid1_DblClick(int col);
    void prTJL();

    const std::optional<RoutineItemsRun>& lastRun() const { return run_; }
    bool sortedByInvoice() const { return sortByInvoice_; }

    QGroupBox* Frame5;
    QComboBox* Combo1;
    QGroupBox* Frame1;
    QTreeWidget* TreeView1;
    QCheckBox* Check1;
    QGroupBox* Frame4;
    QListWidget* List1;
    QCheckBox* Check4;
    QGroupBox* Frame2;
    QListWidget* List2;
    QCheckBox* Check2;
    QGroupBox* Frame3;
    QDateEdit* DTPicker1;
    QDateEdit* DTPicker2;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QPushButton* Command1;
    QPushButton* Command3;
    FlexGrid* MSFlexGrid1;

private:
    void loadRooms(QTreeWidgetItem* building);
    void showRows();
    RoutineItemsRun pending_;
    std::optional<RoutineItemsRun> run_;
    std::vector<RoutineHousehold> rows_;
    bool sortByInvoice_ = false;
};
