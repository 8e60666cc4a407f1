#pragma once
#include "common/gbk_text.h"
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Db;

// A notice type's layout: one element per line of "<type>Print.INI", and the paper
// size in "<type>.INI", both GBK text with CR LF line ends in the layouts folder.
enum class NoticeItemKind {
    NoticeField = 1,
    OfficeField = 2,
    Line = 3,
    FixedText = 4,
    ItemColumn = 5,
    PrintDate = 6,
    Total = 7,
    TotalInCapitals = 8,
    BarCode = 9,
};

// The format codes of a notice field, in the order the designer offers them.
inline const QStringList kNoticeFormatCodes = {QStringLiteral("T"),  QStringLiteral("YYYY"), QStringLiteral("MM"),
                                               QStringLiteral("DD"), QStringLiteral("N"),    QStringLiteral("C"),
                                               QStringLiteral("L4"), QStringLiteral("R2"),   QStringLiteral("XZ")};

struct NoticeLayoutItem {
    QString ItemName;
    int Kind = 0;
    int Visible = -1;
    double X1 = 0, Y1 = 0, Y2 = 0, X2 = 0;
    QString FontName;
    double FontSize = 0;
    QString Tag;
    friend bool operator==(const NoticeLayoutItem&, const NoticeLayoutItem&) = default;
};
using NoticeLayout = QList<NoticeLayoutItem>;

// A layout or page file that cannot be named, read or written; the text is for the user.
using NoticeFileError = GbkFileError;

// The folder of the layout files: "layouts" in the program's folder (made when missing).
QString NoticeLayoutFolder();
// A type name may name files: not empty, no path or reserved characters, no line
// breaks, not ending in "Print" (its page file would be another type's layout) and not
// "ZhiZhang" (the designer's paper file).
bool IsValidNoticeTypeName(const QString& name);
// The message for a name that IsValidNoticeTypeName refuses.
QString InvalidNoticeTypeNameText(const QString& name);
// Both throw NoticeFileError for a refused name.
QString NoticePageFile(const QString& typeName);
QString NoticeLayoutFile(const QString& typeName);

// "#.0": one decimal, halves away from zero, no zero before the point (.5, -.3, .0).
QString FormatLayoutPosition(double mm);
// A font size with at most seven significant digits and no trailing zeros (9, 10.5).
QString FormatLayoutFontSize(double points);

struct NoticePage {
    QString widthText, heightText;  // as the file holds them
    double width = 0, height = 0;
    bool made = false;              // the file was missing and "100,100" was written
};
// Reads the page file; a missing one is written with "100,100" first. An empty or
// unreadable value counts as 100.
NoticePage ReadNoticePage(const QString& typeName);
void WriteNoticePage(const QString& typeName, const QString& widthText, const QString& heightText);

// The layout, or nothing when the type has no layout file.
std::optional<NoticeLayout> ReadNoticeLayout(const QString& typeName);
// The records of a layout text: fields end at a comma or a line end, ten to a record;
// empty lines are passed over and a record cut short at the end gets empty fields.
NoticeLayout ParseNoticeLayout(const QString& text);
// One line (without its line end). A comma, a backslash before an escape letter and a
// line break inside a text are written as \, \\ \n \r so that the line reads back whole.
QString NoticeLayoutLine(const NoticeLayoutItem& item);
void WriteNoticeLayout(const QString& typeName, const NoticeLayout& items);

// The layout file as the text editors show it: every line followed by "\n"; nothing
// when the type has no layout file.
std::optional<QString> ReadNoticeLayoutText(const QString& typeName);
// Writes an editor's text: without its final line break, then one line break; lines end in CR LF.
void WriteNoticeLayoutText(const QString& typeName, const QString& text);
// The designer's paper file "ZhiZhang.INI" in the layouts folder.
void WritePaperFile(const QString& widthText, const QString& heightText);

// The notice types (通知单类型) in the table's order.
QStringList NoticeTypeNames(Db& db);
// Adds the type's row unless a row of exactly that name exists.
void RegisterNoticeType(Db& db, const QString& typeName);

