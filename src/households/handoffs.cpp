#include "households/handoffs.h"
#include <QMdiSubWindow>
#include <QWidget>

QWidget* ReopenScreen(const QString& formName, const ScreenRequest& request) {
    if (QWidget* open = FindOpenScreen(formName)) {
        // A screen that takes requests is handed the new one (it may hold unsaved work).
        if (dynamic_cast<AcceptsRequests*>(open)) return ShowScreen(formName, request);
        QWidget* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (frame) delete frame;
        else delete open;
    }
    return ShowScreen(formName, request);
}

void EnableHandOff(QWidget* control, bool on, const QString& formName) {
    control->setEnabled(on && HasScreen(formName));
}
