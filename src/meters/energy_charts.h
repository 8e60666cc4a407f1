#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class ChartCanvas;
class SeriesPalette;

// The three charts of the energy analyses, drawn from what the result grid shows. Each
// clears the canvas and draws the whole chart; lengths are twips of the canvas.

// One slice: the row's texts of columns 1 and 3 and its palette entry.
struct PieSlice {
    QString text;
    QString share;  // "12.34%"; empty where no shares were worked out
    int entry = 0;
};
// 绘制饼图: a slanted pie; scale 1 for the screen's picture, any other for the preview's
// smaller pie. A slice whose share is not above 0 draws nothing; the last always ends at a
// full turn. Each slice's label (its text over its share) stands outside the pie beside the
// slice, or at the nearest free spot joined to it by a thin line: whole inside the picture,
// apart from the other labels and off the pie.
void DrawPieChart(ChartCanvas& canvas, const QList<PieSlice>& slices, const SeriesPalette& palette, int scale);

// The month columns of a comparison grid and its data rows.
struct MonthSeries {
    QString year;          // the year column (bar chart)
    QColor colour;         // the row's background colour
    QStringList values;    // one text per month column, as the grid shows it
};
struct MonthChartData {
    QStringList monthHeaders;  // the month columns' header texts ("03月能耗 ...")
    QList<MonthSeries> rows;
    double maximum = 0;        // 最大耗量
};
// A month column's label: the first two characters of its header and "月".
QString MonthLabel(const QString& header);

// 绘制同比柱状图: a group of bars per month, a bar per row, with year, month and value above.
void DrawBarChart(ChartCanvas& canvas, const MonthChartData& data);
// 绘制环比趋势图: a line per row over the months, dots from the second month on, the values
// that are not 0 beside their points.
void DrawLineChart(ChartCanvas& canvas, const MonthChartData& data);

// The geometry both month charts share, worked out from the canvas and the grid's shape.
struct MonthChartScale {
    double y0 = 0;     // the month axis from the top, also the plotting height
    double top = 0;    // the value at the top edge
    double step = 0;   // the value between two grid lines
    double tick = 0;   // the distance between two grid lines
    double groupWidth = 0;
    int lines = 0;     // horizontal grid lines
    // The height of a value's point or bar top; the axis when the scale is empty.
    double yOf(double value) const;
    bool empty() const { return top <= 0; }
};
// `leading` is the number of grid columns before the months (3 bars, 2 lines).
MonthChartScale MonthScale(const ChartCanvas& canvas, const MonthChartData& data, int leading);

// A number in plain decimal form: at most 15 significant digits, no exponent, no thousands
// separators and no trailing zeros ("0" for none).
QString PlainNumber(double v);
// The number a grid text begins with ("12.34%" 12.34; "" 0).
double CellValue(const QString& text);
