#pragma once
#include <QLineF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QPainter;
class QPrinter;

// A one-page form laid out in twips from its top-left corner: texts and rules, drawn alike on
// screen and on paper.

// One text, placed by the top-left corner of its line. Value places show blue on screen and
// print in the printer's colour.
struct SheetText {
    QString text;
    double left = 0, top = 0, width = 0;  // twips
    QString font;                          // empty: the sheet's font
    double size = 0;                       // 0: the sheet's size
    bool bold = false, italic = false, centred = false, value = false;
};

// A rule. Weight 0 is a hairline; weight n is n pixels on screen and 3n dots of a 600-dpi
// printer on paper.
struct SheetRule {
    SheetRule(double x1, double y1, double x2, double y2, int weight = 0) : line(x1, y1, x2, y2), weight(weight) {}
    QLineF line;
    int weight = 0;
};

struct FormSheet {
    double width = 0, height = 0;
    QString font = QStringLiteral("宋体");
    double size = 9;
    std::vector<SheetText> texts;  // drawn in order
    std::vector<SheetRule> rules;
    QString text() const;          // every text, one a line (for tests and searching)
};

// The width of a text in twips, the same on every device.
double SheetTextWidth(const QString& font, double size, const QString& text, bool bold = false);
// The height of a line of that font in twips.
double SheetLineHeight(const QString& font, double size);

// Appends a text (empty font and size: the sheet's) and returns it for the settings beyond these.
SheetText& AddSheetText(FormSheet& s, const QString& text, double left, double top, const QString& font = {},
                        double size = 0, bool bold = false, bool value = false);

// Cuts `text` into lines of at most `width` twips (with a margin of 90) in that font, at most
// `maxLines`; a text that needs more ends its last line with "…".
QStringList CutIntoLines(const QString& text, double width, const QString& font, double size, int maxLines);
// The same for a text of several lines (broken at CR LF, LF or CR): each line cut to the width,
// at most `maxLines` in all, the last ending with "…" when more would follow.
QStringList WrapIntoLines(const QString& text, double width, const QString& font, double size, int maxLines);

// Draws the sheet with its top-left corner at the painter's origin, in twips scaled to the
// device; `screen` shows the value places blue and the rules in screen pixels.
void DrawFormSheet(QPainter& p, const FormSheet& sheet, bool screen);
// Prints the sheet on one page of the printer; false when the printer could not print.
bool PrintFormSheet(QPrinter& printer, const FormSheet& sheet);

// The sheet on screen: white, the sheet's size, drawn as it prints.
class FormSheetView : public QWidget {
public:
    explicit FormSheetView(QWidget* parent);
    void setFormSheet(const FormSheet& sheet);
    const FormSheet& formSheet() const { return sheet_; }
    // A position of the sheet (twips) in the view's pixels.
    int toPixels(double twips) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    FormSheet sheet_;
};
