#pragma once
#include "meters/energy_analysis.h"
#include "meters/energy_charts.h"
#include "meters/energy_output.h"
#include "meters/energy_palette.h"
#include <QColor>
#include <QRectF>
#include <QWidget>
#include <optional>

class ChartPicture;
class Db;
class DbError;
class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

// What sets the three energy chart screens apart: texts, colours and places (twips).
struct EnergyScreenSpec {
    EnergyScreenKind kind = EnergyScreenKind::Share;
    QString formName, caption, panelTitle, yearLabel, monthLabel, startCaption, chartTitle;
    QColor colour;
    double titleHeight = 420;   // Picture5
    double exitMargin = 3675;   // Command1's distance from the bar's right end, less its width
    // The preview panel's control names and places.
    QString panelName, captionName, titleHolderName, titleLabelName, chartName;
    double holderLeft = 0, holderTop = 0, holderWidth = 0, titleLabelTop = 0;
    double exportLeft = 0, printLeft = 0, buttonTop = 0, closeLeft = 0;
};

// What sets each of the three screens apart: names, texts and geometry.
EnergyScreenSpec EnergyScreenSpecOf(EnergyScreenKind kind);

// The places of the screen's areas after a resize, in twips; a step whose size would be
// negative (a very small window) keeps the size it had.
struct EnergyLayout {
    QRectF picture2, picture3, picture4, picture5, picture6, grid;
    double exitLeft = 0;
};
EnergyLayout LayOutEnergyScreen(const EnergyLayout& before, EnergyScreenKind kind, double width, double height,
                                double statusHeight, double exitMargin);

// The frame the three energy chart screens share: the condition panel on the left with its
// type, office, year and month boxes and the start button; the chart and result grid; the
// button bar; the status bar; and the floating preview with its printing and export.
class EnergyChartScreen : public QWidget {
public:
    // Condition panel.
    QFrame* Picture1;
    QComboBox* Combo1;   // meter types
    QComboBox* Combo2;   // offices
    QComboBox* Combo3;   // year
    QComboBox* Combo4;   // start month
    QComboBox* Combo5;   // end month
    QPushButton* Command3;
    // Chart area, grid area and button bar.
    QFrame* Picture2;
    QFrame* Picture5;
    QLabel* Label3;
    ChartPicture* Picture6;
    QLabel* Label2;
    QFrame* Picture3;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture4;
    QPushButton* Command4;
    QPushButton* Command1;
    QPushButton* Command2;  // hidden
    QStatusBar* StatusBar1;
    QLabel* statusPanels[7];
    // The preview panel (its names differ per screen: see EnergyScreenSpecOf).
    QFrame* previewPanel;
    QLabel* previewCaption;
    QLabel* Image1;
    QPushButton* Command6;  // 导出Excel
    QPushButton* Command5;  // 打印
    QFrame* previewTitleHolder;
    QLabel* previewTitle;
    ChartPicture* previewChart;
    FlexGrid* MSFlexGrid2;

    // Dragging the preview panel.
    bool 拖动中 = false;
    int 拖动起点X = 0, 拖动起点Y = 0;

    void Form_Resize();
    void 设置统计表格();
    void 设置预览表格();
    void 设置月份表头(int start, int end);
    void 加载年月选项();
    void 加载表具类型();
    void 加载管理处();
    void 生成系列颜色();
    virtual void Combo1_Click() {}
    virtual void Combo2_Click() {}
    virtual void Command3_Click() = 0;
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command1_Click();
    void Image1_Click(int index);
    void Image1_MouseDown(int index);
    void Image1_MouseUp(int index);
    void PreviewPanel_MouseDown(double x, double y);
    void PreviewPanel_MouseMove(double x, double y);
    void PreviewPanel_MouseUp();
    void PreviewPanel_Resize();

    const SeriesPalette& palette() const { return palette_; }
    // The choices of the last run that passed its checks.
    const EnergyRun& lastRun() const { return run_; }
    // The export's file name, texts and message for the last run.
    EnergyExport exportOf() const { return EnergyExportOf(spec_.kind, run_); }
    const EnergyScreenSpec& spec() const { return spec_; }

protected:
    EnergyChartScreen(Db& db, const EnergyScreenSpec& spec, QWidget* parent);
    // Lays out the condition panel around the screen's middle block; the year row stands
    // below it unless `yearInMiddle`.
    void assemble(QWidget* middle, bool yearInMiddle);
    // Draws the screen's chart from the result grid: into the screen's picture, or the preview's.
    virtual void drawChart(ChartPicture* picture, bool preview) = 0;
    virtual QString openingHeader() const = 0;
    virtual QString monthHeader(int start, int end) const = 0;
    virtual void yearsLoaded() {}

    // The status bar's user and department, then the grids, the year and month boxes and the
    // type and office lists, in the screen's order of loading.
    void showLogin();
    // The panel's office, type, year and months after the screen's month check; none after a
    // refusal, which is shown, with the focus in the start month.
    std::optional<EnergyRun> takePanelRun(QString (*checkMonths)(int, int));
    bool officeChosen() const;
    QString officeCode() const;
    int startMonth() const;
    int endMonth() const;
    // The box of a failed list or run: "错误号: " n " 错误描述: " text (a refusal: its words).
    void errorBox(const DbError& e);
    // Shows the refusal of a start.
    void refuse(const QString& text);
    void showBusy(bool on);
    void hidePreview();
    // The month chart's data from the result grid: `leading` columns before the months.
    MonthChartData monthChartData(int leading, double maximum) const;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Db& db_;
    EnergyScreenSpec spec_;
    SeriesPalette palette_;
    EnergyRun run_;

private:
    void buildPreview();
    void layOutGrid(FlexGrid& grid, const QString& header);
    EnergyLayout layout_;
};

inline const QString kEnergyTitle = QStringLiteral("系统提示");
inline const QString kEnergyBusyText = QStringLiteral("正在分析,请稍等......");
inline const QString kEnergyExportingText = QStringLiteral("正在导出数据，请稍等......");
inline const QString kEnergyExportCancelledText = QStringLiteral("您取消了导出操作！");
inline const QString kEnergyPaperText = QStringLiteral("打印机纸张设置出错!");
