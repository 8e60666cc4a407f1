#include "support/widgets.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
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

void OnNextModal(std::function<void(QWidget*)> inside) {
    QTimer::singleShot(0, [inside] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isModal() && d->isVisible()) w = d;
        }
        if (!w) return;
        inside(w);
        if (w->isVisible()) static_cast<QDialog*>(w)->reject();
    });
}
