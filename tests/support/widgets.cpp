#include "support/widgets.h"
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

void ChooseByPrefix(QComboBox* c, const QString& prefix) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(prefix)) {
            c->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no entry " << prefix.toStdString();
}

QTreeWidgetItem* FindNodeByKey(QTreeWidget* t, const QString& key) {
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
}
