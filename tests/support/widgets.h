#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Chooses the first entry whose text begins with `prefix`; a test failure when there is none.
void ChooseByPrefix(QComboBox* c, const QString& prefix);
// The node whose key (data of column 0, Qt::UserRole) is `key`, or nullptr.
QTreeWidgetItem* FindNodeByKey(QTreeWidget* t, const QString& key);
// Runs `inside` on the modal dialog that the next call opens (once its event loop runs),
// then closes the dialog if `inside` left it open.
void OnNextModal(std::function<void(QWidget*)> inside);
