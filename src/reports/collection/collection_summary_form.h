#pragma once
#include "reports/collection/collection_summary.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QTreeWidget;
class QTreeWidgetItem;

// "收款汇总表": the money collected per office, charge category and item over a range of
// collection days, under one of three counting options; any item row opens into its detail.
class frm收款汇总表 : public ReportScreen {
public:
    explicit frm收款汇总表(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check1_Click();
    void Check2_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click(int index);
    // Shows the detail button over the 明细 cell of an item row, or hides it.
    void MSFlexGrid1_Click(int row, int col);
    // Opens the detail of the grid's current row.
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void 汇总统计();
    void 明细统计();

    const std::optional<CollectionSummaryRun>& lastRun() const { return run_; }
    bool detailShown() const;

    QGroupBox* Frame1;
    QListWidget* List1;
    QCheckBox* Check1;
    QLabel* Label1[3];
    QTreeWidget* TreeView1;
    QCheckBox* Check2;
    QWidget* Picture1;
    QComboBox* Combo4;
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QComboBox* Combo2;
    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command2;
    QGroupBox* Frame3;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command4;
    QPushButton* Command3;
    QWidget* Picture2;
    // 0 统计, 1 输出EXCEL, 2 退出, 3 打印
    QPushButton* Command1[4];
    QLabel* StatusPanel[7];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The office and item of a grid row; empty for subtotal and total rows.
    std::pair<QString, QString> rowKey(int row) const;

    std::optional<CollectionSummaryRun> run_;
    std::vector<CollectionSummaryRow> rows_;
    QString detailOffice_;
    QStackedLayout* frames_ = nullptr;
};
