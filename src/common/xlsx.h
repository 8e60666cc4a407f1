#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A small layer for .xlsx workbooks: an in-memory sheet of cells and formats,
// written as a new workbook, read back, or put into an existing workbook in
// place of (or next to) its other sheets. Rows and columns count from 0
// (cell A1 is row 0, column 0).

class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString& text, bool tooLarge = false);
    QString text() const { return text_; }
    // The workbook was refused for its size (XlsxReadLimits), not for damage.
    bool tooLarge() const { return tooLarge_; }
private:
    QString text_;
    bool tooLarge_;
};

// What one workbook may make the reader hold: the bytes of each part once inflated (a
// part beyond is refused from the size the file states, before it is read), and the
// cells, strings, formats, widths and heights kept. Beyond either, XlsxError (tooLarge).
// A sheet is parsed as it inflates, so its part may be larger (up to 256 MB inflated) than
// the others, which are held whole. `columns` (from 0) keeps only those columns' cells, the
// others skipped unkept and uncounted; empty keeps every column, {-1} none. `skipped`, when
// given, is told of each skipped cell that holds a value or a formula (its kind, text or
// number and formula mark; no format), so that a reader may keep what it needs in its own way.
struct XlsxCell;
// The refusal of a workbook for its size, in the reader's words; for a reader that keeps
// what it is told under limits of its own.
XlsxError XlsxTooLargeError(const QString& path);
using XlsxSkippedCell = std::function<void(int row, int col, const XlsxCell& cell)>;
struct XlsxReadLimits {
    quint64 maxPartBytes = 64ull * 1024 * 1024;
    qint64 maxItems = 1000000;
    QList<int> columns;
    XlsxSkippedCell skipped;
};

enum class XlsxHAlign { None, Left, Center, Right };
enum class XlsxVAlign { None, Top, Center, Bottom, Distributed };

struct XlsxFormat {
    bool bold = false;
    bool italic = false;
    double fontSize = 0;            // points; 0: the default size (read back: the font's size)
    QString fontName;               // empty: the default font (read back: the font's name)
    QColor background;              // solid fill; invalid: none
    XlsxHAlign hAlign = XlsxHAlign::None;
    XlsxVAlign vAlign = XlsxVAlign::None;
    bool border = false;            // thin border on all four sides
    QString numberFormat;           // e.g. "0.00"; empty: General

    bool isDefault() const { return *this == XlsxFormat(); }
    bool operator==(const XlsxFormat& o) const;
    // A text that identifies the format (equal formats give equal keys).
    QString key() const;
};

struct XlsxCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString textValue;
    double numberValue = 0;
    XlsxFormat format;

    // The value as text; a number in its shortest exact form ("1234.5").
    QString text() const;
    // Read from a workbook: the cell holds a formula (its value, if any, is the one last
    // calculated; a formula never calculated leaves the cell Empty).
    bool formula = false;
};

// A rectangle of cells, inclusive on both ends.
struct XlsxRange {
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    bool contains(int row, int col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool intersects(const XlsxRange& o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstCol <= o.lastCol && o.firstCol <= lastCol;
    }
    bool operator==(const XlsxRange& o) const = default;
    QString ref() const;   // "A1:C1"
};

// The cells of one row of a sheet's streamed rows (XlsxSheet::setStreamedRows). A
// format is a number of XlsxSheet::addFormat; kXlsxKeepFormat keeps the format of the
// sheet's own cell at that place (none: the default).
constexpr int kXlsxKeepFormat = -1;
class XlsxRow {
public:
    struct Cell {
        int col = 0;
        XlsxCell::Kind kind = XlsxCell::Kind::Empty;
        QString text;
        double number = 0;
        int format = kXlsxKeepFormat;
    };
    void setText(int col, const QString& text, int format = kXlsxKeepFormat);
    void setNumber(int col, double value, int format = kXlsxKeepFormat);
    // As XlsxSheet::setValue: a plain decimal number becomes a number.
    void setValue(int col, const QString& text, int format = kXlsxKeepFormat);
    void setBlank(int col, int format);
    const std::vector<Cell>& cells() const { return cells_; }
    void clear() { cells_.clear(); }

private:
    std::vector<Cell> cells_;
};

// How a grid's text goes into a workbook: an amount with two decimals ("-1234.50", ".50") is
// a number shown "0.00", a rate with two decimals ("12.50%") a number (its hundredth) shown
// "0.00%", another plain decimal number ("12") a number in the general form; any other text
// stays text (a text that looks like a formula too).
enum class XlsxShown { Text, Number, Amount, Rate };
XlsxShown XlsxShownValue(const QString& text, double* value);
inline const QString kXlsxAmountFormat = QStringLiteral("0.00");
inline const QString kXlsxRateFormat = QStringLiteral("0.00%");

// A picture (PNG) with its top-left corner in a cell.
struct XlsxPicture {
    int row = 0, col = 0;
    QByteArray png;
};

// One cell as a writer gets it: the value, and the format as a number of the sheet's
// list (palette >= 0) or as the format itself.
struct XlsxOutCell {
    int col = 0;
    XlsxCell::Kind kind = XlsxCell::Kind::Empty;
    const QString* text = nullptr;
    double number = 0;
    int palette = -1;
    const XlsxFormat* format = nullptr;
};

class XlsxSheet {
public:
    explicit XlsxSheet(const QString& name = {}) : name_(name) {}

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    // Text as a user would type it: a plain decimal number ("-12", "1234.50")
    // becomes a number; anything else, and digit strings that a number would
    // change (leading zeros, more than 15 digits), stays text.
    void setValue(int row, int col, const QString& text);
    // Empties the value and keeps the cell's format.
    void clearValue(int row, int col);
    // Marks the cell as holding a formula (a reader's note; writers leave it out).
    void markFormula(int row, int col);
    // The cell's format, created on first use.
    XlsxFormat& format(int row, int col);
    void setFormat(int row, int col, const XlsxFormat& f) { format(row, col) = f; }

    // Merged ranges may not overlap one another (XlsxError otherwise); a
    // single cell is left unmerged.
    void mergeCells(const XlsxRange& range);
    // The merged range that holds the cell, if any.
    std::optional<XlsxRange> mergeAt(int row, int col) const;
    const QList<XlsxRange>& merges() const { return merges_; }

    // Widths in characters as Excel shows them; 0 hides the column.
    void setColumnWidth(int col, double width);
    std::optional<double> columnWidth(int col) const;
    const std::map<int, double>& columnWidths() const { return colWidths_; }
    // Heights in points.
    void setRowHeight(int row, double points);
    std::optional<double> rowHeight(int row) const;
    const std::map<int, double>& rowHeights() const { return rowHeights_; }

    // Fits the widths of the range's columns to the longest text of the range
    // (a wide character counts twice), as Excel's auto-fit does; columns
    // without text keep their width. Streamed rows in the range are made once for it.
    void autoFitColumns(const XlsxRange& range);

    const XlsxCell* cell(int row, int col) const;
    QString text(int row, int col) const;   // empty for a missing cell
    bool isNumber(int row, int col) const;
    double number(int row, int col) const;
    // One past the last row / column that holds a cell (streamed rows included).
    int rowCount() const;
    int columnCount() const;
    const std::map<std::pair<int, int>, XlsxCell>& cells() const { return cells_; }

    // Pictures over the cells; written by WriteWorkbook (ReplaceSheet refuses a sheet with
    // pictures) and read back with the sheet.
    void insertPicture(int row, int col, const QByteArray& png);
    const QList<XlsxPicture>& pictures() const { return pictures_; }

    // Rows made while the workbook is written, so that a sheet of any length takes no
    // memory of its own: `fill` puts the cells of each row from `firstRow` to
    // firstRow + count - 1 into the XlsxRow it is given, in row order, columns below
    // `columns`. Its cells go over the sheet's own cells of those rows (whose formats
    // they may keep); cell(), text() and the other readers see the sheet's own cells only.
    using RowFill = std::function<void(int row, XlsxRow& cells)>;
    void setStreamedRows(int firstRow, int count, int columns, RowFill fill);
    bool hasStreamedRows() const { return streamCount_ > 0; }
    // A format for streamed cells; an equal format gives the same number.
    int addFormat(const XlsxFormat& f);
    const QList<XlsxFormat>& formats() const { return palette_; }
    // Gives every row that holds a cell, a height or part of a merge, in row order, with
    // its cells (the sheet's own and the streamed ones) in column order. What `visit`
    // gets is valid until it returns.
    void writeRows(const std::function<void(int row, const std::vector<XlsxOutCell>& cells)>& visit) const;

private:
    XlsxCell& cellFor(int row, int col);

    QString name_;
    QList<XlsxFormat> palette_;
    int streamFirst_ = 0, streamCount_ = 0, streamColumns_ = 0;
    RowFill streamFill_;
    std::map<std::pair<int, int>, XlsxCell> cells_;
    QList<XlsxRange> merges_;
    // Each column's merges by first row (a column's merges never overlap): a sheet of a
    // hundred thousand merges checks a new one without walking them all.
    std::map<int, std::map<int, qsizetype>> mergesByCol_;
    std::map<int, double> colWidths_;
    std::map<int, double> rowHeights_;
    QList<XlsxPicture> pictures_;
};

// A cell format with its amount and rate forms: `put` writes a grid's text as XlsxShownValue
// says (an amount shown "0.00", a rate "0.00%", another number in the general form).
struct XlsxShownFormats {
    int plain = kXlsxKeepFormat, amount = kXlsxKeepFormat, rate = kXlsxKeepFormat;
    XlsxFormat base;
    XlsxShownFormats() = default;
    XlsxShownFormats(XlsxSheet& sheet, const XlsxFormat& f);
    void put(XlsxRow& cells, int col, const QString& text) const;
    // The format of a number `put` gave.
    XlsxFormat formatOf(int format) const;
};
// The same into a cell of the sheet, whose other formatting stays.
void XlsxPutShown(XlsxSheet& sheet, int row, int col, const QString& text);

// "A1" for row 0, column 0.
QString XlsxCellName(int row, int col);
// Excel's rules for a sheet name: 1 to 31 characters, none of : \ / ? * [ ],
// not starting or ending with an apostrophe. Empty when valid, else the reason.
QString XlsxSheetNameProblem(const QString& name);

// Called now and then, in the caller's thread, while a written workbook is being compressed
// (seconds for a sheet of hundreds of thousands of rows), so that a window can keep painting.
using XlsxBusy = std::function<void()>;

// Writes a new workbook with these sheets (replacing any file at the path).
// The file is written beside the target and renamed over it, so a failure
// leaves the old file as it was.
void WriteWorkbook(const QString& path, const QList<XlsxSheet>& sheets, const XlsxBusy& busy = {});

// Reads every sheet (values, formats, merges, widths and heights). A workbook is read whole or
// refused (XlsxError): a sheet that gives a row or a cell twice or out of order is refused in
// words that name it, and a part whose checksum fails as damaged.
QList<XlsxSheet> ReadWorkbook(const QString& path, const XlsxReadLimits& limits = {});
QStringList ReadSheetNames(const QString& path);
// The sheet of exactly that name; XlsxError when there is none.
XlsxSheet ReadSheet(const QString& path, const QString& name, const XlsxReadLimits& limits = {});
// The first sheet in workbook order; XlsxError when there is none.
XlsxSheet ReadFirstSheet(const QString& path, const XlsxReadLimits& limits = {});

// Puts the sheet into an existing workbook: a sheet of exactly that name is
// replaced, otherwise the sheet is added after the last one. A name that
// differs from an existing one only in letter case is refused, as Excel does.
// Every other sheet and part is kept byte for byte; only the workbook part,
// its relationships, the content types, the styles (new formats are appended,
// so existing ones keep their numbers) and the sheet itself are written anew.
// A replaced sheet loses its own relationships (drawings, comments), and the
// calculation chain is dropped then (Excel rebuilds it). Written beside the
// file and renamed over it: a failure leaves the workbook as it was.
void ReplaceSheet(const QString& path, const XlsxSheet& sheet, const XlsxBusy& busy = {});

// The workbook's path with an .xlsx suffix: ".xls" becomes ".xlsx", a name
// without suffix gets one; other suffixes are kept.
QString XlsxPath(const QString& path);
