#pragma once
#include "reports/collection/collection_status.h"
#include "reports/frame/report_screen.h"
#include <QPageLayout>
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "应收帐销帐情况": for one charge item and a half year, quarter or year, how the receivables of
// each household of the ticked buildings were collected month by month, with collection rates.
// The refund statistics (退款情况统计) open from here.
class frm租金收缴情况 : public ReportScreen {
public:
    explicit frm租金收缴情况(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Check3_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Command3D3_Click();  // 统计开始
    void Command3D2_Click();  // 打 印
    void Command3_Click();    // 打印机设置
    void openRefunds();

    struct Run {
        CollectionStatusRun status;
        QString itemName, natureText, offices;
    };
    const std::optional<Run>& lastRun() const { return run_; }

    QGroupBox* Frame6;
    QCheckBox* Check3;
    QTreeWidget* TreeView1;
    QTabWidget* SSTab1;
    FlexGrid* Grid1;
    QComboBox* Combo2;
    QComboBox* Combo4;
    QLineEdit* Text1;
    QComboBox* Combo3;
    QCheckBox* Check1;
    QCheckBox* Check2;
    ReportDateEdit* DTPicker1;
    QPushButton* Command3D3;
    QPushButton* Command3D2;
    QPushButton* Command3;
    QPushButton* Command1;
    QPushButton* CommandRefunds;
    QLineEdit* Text2[2];
    QLabel* StatusPanel[7];

private:

    std::optional<Run> run_;
    QPageLayout paper_;
    bool paperChosen_ = false;
};
