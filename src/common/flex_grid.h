#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

// The grid of the screens: a table view whose interface follows the classic flex
// grid that the screens were designed around. Rows 0 .. fixedRows-1 are header rows
// (shown in the header, joined by line breaks); widths are in twips; alignments use
// the flex values 0-9 (1 left, 4 centre, 7 right, 9 general). A column whose
// fixedAlignment is 9 is a hidden key column for the width helpers.
//
// Large grids: a screen hands its rows over whole (setDataRows: the grid reads the texts
// and the look of its cells from the caller's rows when it needs them, nothing is copied;
// merged cells are kept once each, not per cell). Changes of single cells
// are signalled to the view once per turn of the event loop, over the rectangle they
// touched, so filling cell by cell costs no repaint per cell.
class FlexGrid;

// How a cell stands out: its background (invalid: none) and bold.
struct FlexGridCellStyle {
    QColor back;
    bool bold = false;
};

// Data rows read from the caller's own rows: `text(i, col)` gives the text of the i-th
// of `count` rows (0-based, below the header rows), `style(i, col)` (optional) its look; a
// colour or bold set on the grid's cell goes before it.
struct FlexGridRows {
    FlexGridRows() = default;
    FlexGridRows(int n, std::function<QString(int row, int col)> texts,
                 std::function<FlexGridCellStyle(int row, int col)> looks = {})
        : count(n), text(std::move(texts)), style(std::move(looks)) {}
    int count = 0;
    std::function<QString(int row, int col)> text;
    std::function<FlexGridCellStyle(int row, int col)> style;
};

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(FlexGrid* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void beginReset() { beginResetModel(); }
    void beginAppend(int first, int last) { beginInsertRows({}, first, last); }
    void endAppend() { endInsertRows(); }
    void endReset() { endResetModel(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    // Notes a changed cell range; the view hears of all of them once, when control
    // returns to the event loop.
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);
    void headerChanged();

private:
    void flushChanges();
    FlexGrid* g_;
    bool pending_ = false;
    int top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum Align { LeftTop = 0, LeftCenter = 1, LeftBottom = 2, CenterTop = 3, CenterCenter = 4, CenterBottom = 5,
                 RightTop = 6, RightCenter = 7, RightBottom = 8, General = 9 };

    explicit FlexGrid(QWidget* parent = nullptr);

    int rows() const { return int(text_.size()) + source_.count; }
    void setRows(int n);
    int cols() const { return cols_; }
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The current cell's text (row(), col()).
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }

    // "<a|^b|>c": header texts with their alignment (< left, ^ centre, > right);
    // sets cols, the header row and both alignments of each column.
    void setFormatString(const QString& format);

    // The width in pixels a cell needs to show its whole text as Qt draws it (the
    // cell's or header's font and padding, and the grid line); 0 for an empty cell.
    int cellWidthNeeded(int row, int col) const;
    double colWidth(int col) const;            // twips
    void setColWidth(int col, double twips);   // 0 hides the column
    double rowHeight(int row) const;           // twips
    void setRowHeight(int row, double twips);
    int colAlignment(int col) const;
    void setColAlignment(int col, int align);
    int fixedAlignment(int col) const;
    void setFixedAlignment(int col, int align);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    // Header rows whose equal neighbouring texts join into one cell across columns.
    bool mergeRow(int row) const { return mergeRows_.contains(row); }
    void setMergeRow(int row, bool merge);

    // Merged cells. A header cell joins its equal neighbours down a mergeCol column and, among
    // cells of the same height, across a mergeRow row; data cells join as merged below.
    // The merged cell holding (row, col), in grid rows and columns (1 x 1 when alone).
    QRect mergedCell(int row, int col) const;
    // Data rows: equal neighbouring non-empty texts join down each mergeCol column (with
    // `restricted`, a cell joins the one above only where the cell to its left in the
    // previous mergeCol column joined too). Drawn on screen and read by the printers and exports.
    void mergeEqualCells(bool restricted);
    // The data cells of a rectangle (grid rows and columns) shown as one.
    void mergeCells(int row, int col, int rowCount, int colCount);
    void clearMerges();
    // Every merged cell of more than one grid cell, header and data rows, top to bottom.
    QList<QRect> mergedCells() const;

    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& c);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    bool cellFontItalic(int row, int col) const;
    void setCellFontItalic(int row, int col, bool on);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool on);
    // Data kept with a row (the classic RowData) and with a cell.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant& v);
    QVariant cellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant& v);

    // Current cell, in grid rows (header rows included).
    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int r);
    void setCol(int c);
    int topRow() const;
    void setTopRow(int r);
    bool rowIsVisible(int r) const;

    // Makes the grid's data rows those of `rows` (the header rows stay): one signal, no copy.
    // Cells set afterwards keep their own texts; inserting or removing a row among them
    // copies them into the grid first.
    void setDataRows(FlexGridRows rows);
    // The rows the width helpers measure: the header rows and every data row of a small
    // grid; of a large one, the first and last rows and rows spread evenly between.
    QList<int> widthSampleRows() const;
    static constexpr int kWidthSample = 2000;

    // Adds a row from tab-separated texts (at the end, or before `index`).
    void addItem(const QString& tabSeparated, int index = -1);
    void removeItem(int row);
    // Empties the texts (and attributes) of every cell, keeping the shape.
    void clearCells();
    // Lets the user edit cells of these columns in place; cellEdited follows.
    void setEditableColumns(const QList<int>& cols);
    bool isColumnEditable(int col) const { return editable_.contains(col); }
    void setSelectionByRow(bool byRow);

signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void currentCellChanged(int row, int col);
    void cellEdited(int row, int col);

private:
    friend class FlexGridModel;
    struct Attr {
        QColor back, fore;
        bool italic = false, bold = false, boldSet = false;
        QVariant data;
    };
    static quint64 Key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }
    const Attr* attr(int r, int c) const;
    Attr& attrFor(int r, int c);
    void applyWidth(int col);
    void refreshHeaderVisibility();
    void cellChanged(int row, int col);
    // Where a grid row's texts are: in text_, or the i-th of the caller's rows.
    bool fromSource(int row) const { return row >= sourceFirst_ && row < sourceFirst_ + source_.count; }
    QStringList* ownRow(int row);
    QStringList& editableRow(int row);
    // Copies the caller's rows into the grid (before an insertion or removal among them).
    void materialize();
    QStringList sourceRow(int i) const;
    FlexGridCellStyle sourceStyle(int row, int col) const;
    void addMerge(const QRect& rect);

    FlexGridModel* model_;
    // Own rows; with caller's rows, those before them and those after them.
    std::vector<QStringList> text_;
    FlexGridRows source_;
    int sourceFirst_ = 0;
    QHash<int, QStringList> sourceEdits_;
    // Per grid row, as far as the last row given one (a grid of the caller's rows has none).
    std::vector<QVariant> rowData_;
    std::vector<double> rowHeights_;  // twips; -1: the default
    QHash<quint64, Attr> attrs_;
    std::vector<double> colWidth_;
    std::vector<int> colAlign_, fixedAlign_;
    std::vector<bool> merge_;
    QSet<int> mergeRows_;
    // Merged data cells: per column, the merged rectangles over it, by top row.
    std::vector<std::vector<QRect>> merged_;
    QList<int> editable_;
    int cols_ = 0, fixedRows_ = 1, fixedCols_ = 0;
    int row_ = 0, col_ = 0;
};
