#pragma once
#include <QString>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// Chooses the first entry whose text begins with `prefix`; a test failure when there is none.
void ChooseByPrefix(QComboBox* c, const QString& prefix);
// The node whose key (data of column 0, Qt::UserRole) is `key`, or nullptr.
QTreeWidgetItem* FindNodeByKey(QTreeWidget* t, const QString& key);
