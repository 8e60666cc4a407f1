#pragma once
#include "reports/arrears/collection_analysis.h"
#include "reports/frame/report_screen.h"
#include <QWidget>
#include <array>
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The bar chart of the four class shares: axes with tenths marked, "100", "50" and "0", one
// bar per class with its caption under it and its percentage above it.
class CollectionAgeChart : public QWidget {
public:
    explicit CollectionAgeChart(QWidget* parent = nullptr);
    // Bars of a run, each with its percentage (none for a bar without one).
    void setBars(const std::array<AgeBar, 4>& bars);
    double barHeight(int k) const { return bars_[size_t(k)].height; }
    double barTop(int k) const { return bars_[size_t(k)].top; }
    QString percentText(int k) const { return percent_[size_t(k)]; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<AgeBar, 4> bars_;
    std::array<QString, 4> percent_;
};

// "日常收费收款分析": the money collected in a range of days from the households, or
// sub-tenants, of the ticked buildings, by the age of its charge month, with a bar chart.
class frm收款分析 : public ReportScreen {
public:
    explicit frm收款分析(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void 加载管理处();
    void 加载门牌树();
    void Combo1_Click();
    void Check1_Click();
    void Check3_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command3D2_Click();  // 统计
    bool 收款分析统计();  // true when a run started (its end shows the result)
    void Command3D4_Click();  // 打 印
    void Command1_Click();    // 输出Excel

    const std::optional<CollectionAnalysisRun>& lastRun() const { return run_; }

    QComboBox* Combo1;
    QRadioButton* Option1[2];
    QTreeWidget* TreeView1;
    QCheckBox* Check1;
    ReportDateEdit* DTPicker1;
    ReportDateEdit* DTPicker2;
    QCheckBox* Check3;
    QListWidget* Combo2;
    QCheckBox* Check2;
    QPushButton* Command3D2;
    QPushButton* Command3D4;
    QPushButton* Command1;
    FlexGrid* Grid2;
    CollectionAgeChart* Picture1;
    QLabel* StatusPanel[7];

private:
    std::optional<CollectionAnalysisRun> run_;
};
