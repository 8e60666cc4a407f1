#include "common/screens.h"
#include "common/forms.h"
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
struct Entry { ScreenKind kind; ScreenFactory factory; };
QHash<QString, Entry>& Registry() { static QHash<QString, Entry> r; return r; }
QHash<QString, QPointer<QWidget>>& OpenScreens() { static QHash<QString, QPointer<QWidget>> o; return o; }
}

void RegisterScreen(const QString& formName, ScreenKind kind, ScreenFactory factory) {
    Registry().insert(formName, {kind, std::move(factory)});
}

bool HasScreen(const QString& formName) { return Registry().contains(formName); }
ScreenKind KindOfScreen(const QString& formName) { return Registry().value(formName).kind; }

QWidget* FindOpenScreen(const QString& formName) { return OpenScreens().value(formName); }

QWidget* ShowScreen(const QString& formName, const ScreenRequest& request) {
    auto it = Registry().find(formName);
    if (it == Registry().end()) return nullptr;
    if (QWidget* open = FindOpenScreen(formName)) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (!frame) frame = open;
        frame->show();
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) sub->mdiArea()->setActiveSubWindow(sub);
        else frame->activateWindow();
        if (auto* taker = dynamic_cast<AcceptsRequests*>(open); taker && (!request.role.isEmpty() || !request.data.isEmpty()))
            taker->takeRequest(request);
        return open;
    }
    QWidget* w = it->factory(request);
    if (!w) return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(formName);
    OpenScreens().insert(formName, w);
    QMdiArea* area = MainClientArea();
    if (it->kind == ScreenKind::MdiChild && area) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

QVariantMap RunScreen(const QString& formName, const ScreenRequest& request) {
    auto it = Registry().find(formName);
    if (it == Registry().end()) return {};
    QWidget* w = it->factory(request);
    auto* dlg = qobject_cast<QDialog*>(w);
    if (!dlg) {
        delete w;
        return {};
    }
    dlg->setObjectName(formName);
    QVariantMap result;
    if (dlg->exec() == QDialog::Accepted) result = dlg->property("result").toMap();
    delete dlg;
    return result;
}
