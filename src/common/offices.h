#pragma once
#include <QString>
#include <QStringList>

class Db;
class QBoxLayout;
class QComboBox;
class QLabel;
class QWidget;

// An office as lists show it: its code, a blank and its name.
struct OfficeEntry {
    QString code;
    QString name;
    QString text() const { return code + u' ' + name; }
};

// Which offices a list shows.
struct OfficeFilter {
    enum class Kind {
        All,
        Residential,         // 商用物业 0 or empty
        ResidentialOrMixed,  // 商用物业 0 or 2
    };
    Kind kind = Kind::All;
    bool currentOnly = true;  // only offices without 终止日期
    bool everyOffice = false; // every office, whatever the user's department (the super-user's reports)
    bool textOrder = false;   // codes in plain text order ("10" before "9"), not natural order
};

// The offices the user may see: every office with gAllOffices, else those whose
// 对应部门代号 is the user's department; in natural order of their codes, or text order.
QList<OfficeEntry> LoadOffices(Db& db, const OfficeFilter& filter = {});
// Fills a combo box with the offices ("code name"), the code kept as item data.
void LoadOfficeList(Db& db, QComboBox* combo);
// Fills an office box with the offices of the filter, the code kept as item data, and
// leaves none chosen; the box's signals do not fire.
void FillOfficeBox(Db& db, QComboBox* combo, const OfficeFilter& filter);
// The code of a list entry: the text before the first blank.
QString OfficeCodeOf(const QString& entryText);
// The office row at the top of a screen, added to `layout`: the caption, the office box
// (named Combo1, at least 3000 twips wide, the caption's buddy) and the space after them.
// Returns the box; `caption` receives the caption's label when asked for.
QComboBox* AddOfficeRow(QBoxLayout* layout, QWidget* parent, const QString& text, QLabel** caption = nullptr);
