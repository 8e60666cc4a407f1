#pragma once
#include "meters/energy_chart_screen.h"

class QCheckBox;
class QGroupBox;
class QListWidget;

// What the year-on-year and month-on-month screens share: the attribute list with its
// select-all box, the level list, and the grid of one row per attribute (and year) with
// a column per month.
class EnergyComparisonScreen : public EnergyChartScreen {
public:
    QCheckBox* Check1;     // 全选 of the attributes
    QListWidget* List1;    // attributes, ticked
    QListWidget* levelList;

    void Form_Load();
    void Combo1_Click() override;
    void Combo2_Click() override;
    void Check1_Click();
    void 加载表具属性();
    void 加载表具层级();
    // 属性条件 of the last run.
    const QStringList& 属性条件() const { return run_.attributes; }
    double 最大耗量() const { return maximum_; }

protected:
    EnergyComparisonScreen(Db& db, const EnergyScreenSpec& spec, QWidget* parent);
    // The attribute and level frames, for the screen's middle block.
    QGroupBox* attributeFrame();
    QGroupBox* levelFrame(const QString& listName);
    // The ticked items' texts up to their first blank, in list order.
    static QStringList TickedCodes(const QListWidget* list);
    static void TickAll(QCheckBox* box, QListWidget* list);
    // Puts the rows into the grid after `leading` columns and colours them from 0 to range - 1.
    void fillGrid(const ComparisonTable& table, int leading, int range);
    // The common start: office, preview, attributes and level; false ends the start.
    bool startChecks();
    // The panel's run with the level and the ticked attributes, after the month check.
    std::optional<EnergyRun> takeComparisonRun(QString (*checkMonths)(int, int));
    // Keeps a run that succeeded and shows its table.
    // Keeps the run and fills the grid; false (said in words, the chart left blank) when the
    // run found no reading.
    bool keep(const EnergyRun& run, const ComparisonTable& table, int leading, int range);
    int selectedLevel() const;
    void runFailed(const DbError& e);

    double maximum_ = 0;
};

// "能耗同比分析图表": each ticked attribute's use per month beside the same months of up to four
// earlier years, as grouped bars.
class frm能耗同比分析图表 : public EnergyComparisonScreen {
public:
    explicit frm能耗同比分析图表(Db& db, QWidget* parent = nullptr);

    QListWidget*& List3 = levelList;
    QCheckBox* Check2;     // 全选 of the earlier years
    QListWidget* List2;    // earlier years, ticked

    void Combo3_Click();
    void Check2_Click();
    void Command3_Click() override;
    // 对比年度 of the last run.
    const QStringList& 对比年度() const { return run_.years; }

protected:
    void drawChart(ChartPicture* picture, bool preview) override;
    QString openingHeader() const override;
    QString monthHeader(int start, int end) const override;
    void yearsLoaded() override;
};

// "能耗环比分析图表": each ticked attribute's use over three or more consecutive months, as lines.
class frm能耗环比分析图表 : public EnergyComparisonScreen {
public:
    explicit frm能耗环比分析图表(Db& db, QWidget* parent = nullptr);

    QListWidget*& List2 = levelList;

    void Command3_Click() override;

protected:
    void drawChart(ChartPicture* picture, bool preview) override;
    QString openingHeader() const override;
    QString monthHeader(int start, int end) const override;
};
