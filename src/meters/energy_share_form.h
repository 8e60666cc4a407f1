#pragma once
#include "meters/energy_chart_screen.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// "能耗分析统计图表": the share of each meter attribute in the use of the direct sub-meters of
// the ticked meters of one level, with their own use's load loss when asked, as a pie.
class frm能耗分析统计图表 : public EnergyChartScreen {
public:
    explicit frm能耗分析统计图表(Db& db, QWidget* parent = nullptr);

    QCheckBox* Check1;        // 含负载损耗
    QTreeWidget* TreeView1;

    // Data roles of the tree's nodes: the key, the meter's level, the picture (1 to 4), the
    // meter number.
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kLevelRole = Qt::UserRole + 1;
    static constexpr int kPictureRole = Qt::UserRole + 2;
    static constexpr int kNumberRole = Qt::UserRole + 3;

    void Form_Load();
    void Combo2_Click() override;
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command3_Click() override;
    // Runs the analysis of `run` and fills the result grid; false after a failure, which
    // leaves the grid as it was.
    bool 能耗占比分析(const EnergyRun& run);
    void 绘制饼图(ChartPicture* picture, int scale);
    // 表具条件 of the last start that passed the level check.
    const QStringList& 表具条件() const { return 表具条件_; }

protected:
    void drawChart(ChartPicture* picture, bool preview) override;
    QString openingHeader() const override;
    QString monthHeader(int start, int end) const override;

private:
    QList<QTreeWidgetItem*> nodes_;  // the meter nodes in the order they were added
    QStringList 表具条件_;
};
