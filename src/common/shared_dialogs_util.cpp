/*
 * Closes a screen through its direct parent when that is an MDI frame; null is ignored.
 */
#include "common/shared_dialogs_util.h"
#include "common/money.h"
#include <QMdiSubWindow>
#include <QWidget>

void CloseScreenWindow(QWidget* screen) {
    if (!screen) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) sub->close();
    else screen->close();
}

