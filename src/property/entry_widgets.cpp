#include "property/entry_widgets.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "property/entry_values.h"
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
};
}

void SelectAllOnFocus(QLineEdit* edit) { edit->installEventFilter(new SelectAllFilter(edit)); }

bool ShowRefusal(const DbError& e) {
    if (!dynamic_cast<const PropertyLockedError*>(&e) && !dynamic_cast<const ConcurrencyError*>(&e)
        && !dynamic_cast<const PropertyInputError*>(&e))
        return false;
    MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    return true;
}

void ShowSaveError(const DbError& e) {
    if (!ShowRefusal(e)) ShowErrorBrief(e.number(), e.text());
}


void FocusNextControl(QWidget* from) {
    for (QWidget* n = from->nextInFocusChain(); n && n != from; n = n->nextInFocusChain()) {
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
