#pragma once
#include "reports/ledgers/property_summary.h"
#include "reports/frame/report_screen.h"
#include <QColor>
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The bar chart of the property summary: one bar per data row on a scale from 0 % to 100 %.
class PropertyChart : public QWidget {
public:
    explicit PropertyChart(QWidget* parent = nullptr);
    void setBarCount(int count);
    int barCount() const { return int(heights_.size()); }
    // Each bar's share of the whole (0 to 1); flat bars when `heights` is empty.
    void setHeights(const std::vector<double>& heights);
    double barHeight(int k) const { return heights_.at(size_t(k)); }
    // Bar k (0-based) in blue, the others orange; -1 for none.
    void highlight(int k);
    QColor barColour(int k) const;

    static inline const QColor kBarColour = QColor(255, 128, 0);
    static inline const QColor kChosenColour = QColor(0, 0, 255);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<double> heights_;
    int chosen_ = -1;
};

// "房产汇总": rooms and building areas of the ticked buildings per house nature at a cut-off
// date, with shares and occupancy rates; all together in Grid1, or units or areas in Grid2
// with the chart.
class Frm房产汇总 : public ReportScreen {
public:
    explicit Frm房产汇总(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command2_Click();
    void Command3_Click();
    void Check1_Click();
    void Option2_Click(int index);
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    // A mouse button on a grid: the right button offers the export; any button highlights
    // the row's bar.
    void GridMouse(FlexGrid* grid, Qt::MouseButton button);

    PropertySummaryKind chosenKind() const;
    // The last run shown in each grid.
    const std::optional<PropertySummaryRun>& grid1Run() const { return grid1Run_; }
    const std::optional<PropertySummaryRun>& grid2Run() const { return grid2Run_; }

    QCheckBox* Check1;
    QTreeWidget* TreeView1;
    QGroupBox* Frame2;
    QRadioButton* Option2[3];
    QDateEdit* Text1[2];
    QPushButton* Command2;
    QPushButton* Command3;
    QWidget* Picture1;
    QStackedWidget* Stack;
    FlexGrid* Grid1;
    QWidget* Frame1;
    QLabel* Label3;
    PropertyChart* Chart;
    FlexGrid* Grid2;
    QLabel* StatusPanel[1];

private:
    void labelRows(FlexGrid& grid);
    void clearFigures();
    void showPass(FlexGrid& grid, const PropertyPass& pass, const int cols[6], bool areaColumns);
    void updatePrintButton();

    QStringList natureCodes_, natureNames_;
    std::optional<PropertySummaryRun> grid1Run_, grid2Run_;
};
