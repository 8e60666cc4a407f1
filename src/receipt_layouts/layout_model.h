#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Db;

// A receipt layout: a sheet in millimetres with lines, fixed texts and data
// fields. Positions are millimetres from the sheet's top-left corner, line
// widths pixels (printer dots on paper), font sizes points. An `id` of 0 marks
// an element not stored yet.
struct LayoutLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int w = 1;
    qint64 id = 0;
    bool operator==(const LayoutLine&) const = default;
};

struct LayoutText {
    QString 内容;
    double l = 0, t = 0;
    QString 字体;
    double 字号 = 9;
    bool 粗体 = false;
    qint64 id = 0;
    bool operator==(const LayoutText&) const = default;
};

struct LayoutField {
    QString 内容;
    double l = 0, t = 0, w = 0;
    int 行 = 1;
    QString 字体;
    double 字号 = 9;
    bool 粗体 = false;
    qint64 id = 0;
    bool operator==(const LayoutField&) const = default;
};

struct ReceiptLayoutElements {
    QVector<LayoutLine> lines;
    QVector<LayoutText> texts;
    QVector<LayoutField> fields;
    bool operator==(const ReceiptLayoutElements&) const = default;
};

// One row of 票据自定义格式.
struct ReceiptLayoutRecord {
    qint64 id = 0;
    QString 格式名称;
    double 高 = 290, 宽 = 210;
    QString 编号字;
    int 票据管理 = 0;
    int 份数 = 0;
};

// The names a data field can carry, in the order the designer offers them.
const QStringList& LayoutFieldNames();
// A typed size, position or count: the whole text is a number (blanks around it allowed),
// else none.
std::optional<double> LayoutNumber(const QString& text);
// "<box>“<text>”不是数字，请改正！" when the text is no number (nor, with `whole`, a whole one);
// empty when it is.
QString LayoutNumberRefusal(const QString& box, const QString& text, bool whole = false);
// A length as the designer writes it into its grids (up to seven significant digits).
QString LayoutNumberText(double v);
// Whether a cell's text is a number as a whole (not empty, not "-" or "." alone).
bool LayoutCellHoldsNumber(const QString& text);

// The columns of the designer's three element grids; column 0 is the row number and the
// last column the element's stored ID.
struct LayoutLineColumn {
    enum { X1 = 1, Y1, X2, Y2, W, Id };
};
struct LayoutTextColumn {
    enum { 内容 = 1, L, T, 字体, 字号, 粗体, Id };
};
struct LayoutFieldColumn {
    enum { 内容 = 1, L, T, W, 行, 字体, 字号, 粗体, Id };
};

// The layouts of a department, in the order they were created.
QVector<ReceiptLayoutRecord> ReadDepartmentLayouts(Db& db, const QString& deptCode);
// The elements of one layout, each kind in the order it was created.
ReceiptLayoutElements ReadLayoutElements(Db& db, qint64 layoutId);

// What a designer save or command has to tell the user, in order; `ok` false
// when nothing was written.
struct LayoutOutcome {
    bool ok = true;
    QStringList errors;
    QStringList warnings;
};

// The state of the layout designer, without widgets: the layout list, the
// chosen and the loaded layout, the page settings as typed, and the elements.
class LayoutDesignerModel {
public:
    // Element templates: where new elements start.
    static constexpr double kTemplateLeft = 5.82, kTemplateTop = 4.23, kTemplateFieldWidth = 10.05;
    static inline const QString kTemplateFont = QStringLiteral("宋体");
    static constexpr double kTemplateFontSize = 9;
    static inline const LayoutLine kTemplateLine{10.58, 5.82, 65.09, 5.82, 1, 0};

    explicit LayoutDesignerModel(Db& db) : db_(db) {}

    // Reads the department's layouts; chooses the first, or starts a new one. When
    // the list cannot be read nothing is chosen and nothing can be edited.
    LayoutOutcome open(const QString& deptCode);

    const QVector<ReceiptLayoutRecord>& layouts() const { return layouts_; }
    int chosen() const { return chosen_; }
    qint64 loadedId() const { return loadedId_; }
    bool newMode() const { return newMode_; }
    // The editing panel works only while a layout is loaded or a new one is set up.
    bool editable() const { return editable_; }

    // Chooses a layout of the list (-1: none, the name being typed); loads nothing.
    void choose(int index);
    // The name in the layout box (the chosen layout's, or the one typed).
    QString name;
    // Page settings as typed.
    QString 高Text = QStringLiteral("290"), 宽Text = QStringLiteral("210"), 编号字, 份数Text = QStringLiteral("100");
    bool 票据管理 = false;
    // The page as typed; 0 while its text is no number.
    double sheetHeight() const { return LayoutNumber(高Text).value_or(0); }
    double sheetWidth() const { return LayoutNumber(宽Text).value_or(0); }

    ReceiptLayoutElements elements;

    // Loads the chosen layout ("刷新"); with none chosen it only leaves new mode.
    LayoutOutcome refresh();
    // The stored lines of the chosen layout, read afresh; the elements stay as they are.
    LayoutOutcome readChosenLines(QVector<LayoutLine>& lines) const;
    // "新增格式": page settings to a fresh sheet; elements stay.
    void startNew();
    // "取消新增".
    LayoutOutcome cancelNew() { return refresh(); }

    int addLine();
    int addText();
    int addField();
    // A value typed into a grid cell (columns as in Layout*Column) written into its
    // element; false, with nothing changed, when a cell the element reads as a number
    // does not hold one. Whole-number cells (线宽, 行) round halves to even.
    bool setLineCell(int row, int column, const QString& text);
    bool setTextCell(int row, int column, const QString& text);
    bool setFieldCell(int row, int column, const QString& text);
    // Removes an element; a stored one is deleted from its table at once.
    LayoutOutcome removeLine(int index);
    LayoutOutcome removeText(int index);
    LayoutOutcome removeField(int index);

    // "确定": stores the sheet size and category code of the loaded layout.
    LayoutOutcome confirmPage();
    // "保存格式": stores the whole layout in one transaction and reloads it.
    LayoutOutcome save();

private:
    LayoutOutcome removeStored(const QString& table, qint64 id);
    Db& db_;
    QString deptCode_;
    QVector<ReceiptLayoutRecord> layouts_;
    int chosen_ = -1;
    qint64 loadedId_ = 0;
    bool newMode_ = false;
    bool editable_ = false;
};
