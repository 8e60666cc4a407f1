#pragma once
#include "receipt_layouts/layout_model.h"
#include <functional>
#include <optional>

class QPainter;
class QPrinter;

// A layout as the receipt print screen uses it.
struct LoadedReceiptLayout {
    ReceiptLayoutRecord record;
    ReceiptLayoutElements elements;
};

// Finds a layout by its name: in the department, or in any department (the
// first one created) when the receipts come from managed books.
std::optional<LoadedReceiptLayout> LoadReceiptLayout(Db& db, const QString& name, const QString& deptCode,
                                                     bool anyDepartment);
// The layout of that row, whatever its department.
std::optional<LoadedReceiptLayout> LoadReceiptLayoutOfId(Db& db, qint64 id);

// The fields whose value ends at the field's right edge.
bool LayoutFieldRightAligned(const QString& fieldName);

// The value a data field shows; an empty value prints nothing.
using LayoutValueOf = std::function<QString(const LayoutField&)>;

// Draws a layout on a painter whose device is `dotsPerInch` dots per inch,
// positions in millimetres from the device's origin: lines `W` device dots
// wide, texts and values in their fonts, never clipped.
void PaintReceiptLayout(QPainter& p, double dotsPerInch, const ReceiptLayoutElements& layout, const LayoutValueOf& valueOf);

// Prints one page of a layout on the printer, sized to the layout's sheet.
void PrintReceiptLayout(QPrinter& printer, const LoadedReceiptLayout& layout, const LayoutValueOf& valueOf);
// The same with the value of each data field by its index in layout.elements.fields;
// false when the printer could not be started.
bool PrintReceiptLayout(QPrinter& printer, const LoadedReceiptLayout& layout, const QVector<QString>& values);
