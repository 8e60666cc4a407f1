#pragma once
#include <QString>
#include <QStringList>

class Db;
class QComboBox;

// An office as lists show it: its code, a blank and its name.
struct OfficeEntry {
    QString code;
    QString name;
    QString text() const { return code + u' ' + name; }
};

// The current offices the user may see: every office with gAllOffices, else those
// whose 对应部门代号 is the user's department; in natural order of their codes.
QList<OfficeEntry> LoadOffices(Db& db);
// Fills a combo box with the offices ("code name"), the code kept as item data.
void LoadOfficeList(Db& db, QComboBox* combo);
// The code of a list entry: the text before the first blank.
QString OfficeCodeOf(const QString& entryText);
