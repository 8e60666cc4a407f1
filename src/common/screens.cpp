/*
 * Opens screens by form name from a table of factories, which must be filled by RegisterScreen
 * first. ShowScreen keeps one modeless screen per name and raises it when asked again, while
 * RunScreen builds a dialog, waits for it and returns its result. A child screen gets its frame
 * from AddMdiChild, and BringScreenToFront then shows it, which sets off the filters that fit the
 * frame and report activation.
 */
#include "common/screens.h"
#include "common/forms.h"
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {
struct Entry { ScreenKind kind; ScreenFactory factory; };
// Built on first call, so it is ready even for a registration made during static initialization.
QHash<QString, Entry>& Registry() { static QHash<QString, Entry> r; return r; }
// The QPointer turns null when a screen is destroyed; its key stays until the next ShowScreen of
// that name overwrites it.
QHash<QString, QPointer<QWidget>>& OpenScreens() { static QHash<QString, QPointer<QWidget>> o; return o; }

// Calls back when the screen first becomes active and again when it returns from another child
// window, but not when the same child is merely activated again.
class ScreenActivation : public QObject {
public:
    ScreenActivation(QWidget* screen, std::function<void()> activate)
        : QObject(screen), screen_(screen), activate_(std::move(activate)) {
        screen->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The hook waits for the first Show because the screen has its frame as parent only once
        // it was added to the area. Later Shows are ignored, so the signal is connected once.
        if (o != screen_ || e->type() != QEvent::Show || hooked_) return false;
        hooked_ = true;
        frame_ = qobject_cast<QMdiSubWindow*>(screen_->parentWidget());
        QMdiArea* area = frame_ ? frame_->mdiArea() : nullptr;
        // With no area, or with the frame already active, no further signal can be counted on, so
        // the call is made here and first_ is cleared to prevent a second one.
        if (!area || area->activeSubWindow() == frame_) {
            first_ = false;
            activate_();
        }
        if (area)
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                // Null means no child is active, as when the application loses focus. Going A,
                // null, A therefore makes no call, while A, B, A makes one.
                if (!w) return;
                if (w != frame_) {
                    otherWasActive_ = true;
                    return;
                }
                if (first_ || otherWasActive_) {
                    first_ = otherWasActive_ = false;
                    activate_();
                }
            });
        return false;
    }

private:
    QWidget* screen_;
    std::function<void()> activate_;
    QPointer<QMdiSubWindow> frame_;
    bool hooked_ = false, first_ = true, otherWasActive_ = false;
};

void ScreenToFrontNow(QWidget* frame) {
    frame->show();
    frame->raise();
    // Inside an area the child is made active there, and the window system is asked to activate
    // the top window that holds it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        if (QWidget* top = sub->window(); top && top != sub) top->activateWindow();
    } else {
        frame->activateWindow();
    }
}
}

namespace {
// Raises scheduled but not yet run; each BringScreenToFront adds two.
int gPendingScreenRaises = 0;
}

void BringScreenToFront(QWidget* screen) {
    if (!screen) return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (!frame) frame = screen;
    ScreenToFrontNow(frame);
    // A message box that was open when the screen was asked for hands the focus back
    // to its caller once it has closed, and the window system activates the caller
    // again a little later: raise the screen once more after both have settled.
    QPointer<QWidget> guard(frame);
    for (int delay : {0, 200}) {
        ++gPendingScreenRaises;
        // on the application: it comes (and is counted off) even when the frame has gone
        QTimer::singleShot(delay, QCoreApplication::instance(), [guard] {
            --gPendingScreenRaises;
            // A frame hidden or closed meanwhile is left alone, since ScreenToFrontNow would show
            // it again.
            if (guard && guard->isVisible()) ScreenToFrontNow(guard);
        });
    }
}

int PendingScreenRaises() { return gPendingScreenRaises; }

namespace {
// Opens a child window at the size its screen gave itself (a screen laid out by hand has no
// size hint the frame could take) and keeps it inside the work area when it first shows: a
// window larger than the area is made to fit, one that would stick out is moved in.
class ScreenInsideArea : public QObject {
public:
    ScreenInsideArea(QMdiSubWindow* sub, QMdiArea* area, QSize wanted) : QObject(sub), area_(area), wanted_(wanted) {
        sub->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && area_) {
            auto* sub = static_cast<QMdiSubWindow*>(o);
            // Put off until the Show has been handled. The timer is dropped if the child goes
            // first, and the area is checked again when it fires.
            QTimer::singleShot(0, sub, [sub, area = area_, wanted = wanted_] {
                if (!area) return;
                if (wanted.isValid() && !sub->isMaximized() && sub->widget()) {
                    // The difference is the frame's border and title. A child of 308x234 around a
                    // widget of 300x200 gives 8x34, so a wanted 640x480 needs 648x514; expandedTo
                    // never shrinks it.
                    const QSize frame = sub->size() - sub->widget()->size();
                    sub->resize(sub->size().expandedTo(wanted + frame));
                }
                FitInside(sub, area->viewport()->rect());
            });
            // Only the first Show with an area counts, so a size the user chooses later is kept.
            sub->removeEventFilter(this);
        }
        return false;
    }
    static void FitInside(QMdiSubWindow* sub, const QRect& area) {
        if (sub->isMaximized() || area.isEmpty()) return;
        QRect g = sub->geometry();
        // Size is cut before position, which keeps the upper bounds of the clamps from going below
        // zero. In an area 800 wide, a window 300 wide at left 600 moves to 500.
        g.setWidth(std::min(g.width(), area.width()));
        g.setHeight(std::min(g.height(), area.height()));
        g.moveLeft(std::clamp(g.left(), 0, area.width() - g.width()));
        g.moveTop(std::clamp(g.top(), 0, area.height() - g.height()));
        if (g != sub->geometry()) sub->setGeometry(g);
    }

private:
    QPointer<QMdiArea> area_;
    QSize wanted_;
};
}

QMdiSubWindow* AddMdiChild(QMdiArea* area, QWidget* screen) {
    // WA_Resized tells that the screen was given a size explicitly; otherwise the invalid QSize
    // skips the resizing. It is read before addSubWindow can change the screen's size.
    const QSize wanted = screen->testAttribute(Qt::WA_Resized) ? screen->size() : QSize();
    QMdiSubWindow* sub = area->addSubWindow(screen);
    new ScreenInsideArea(sub, area, wanted);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen that closes itself (its 确定 or 退出) takes its frame with it.
    QObject::connect(screen, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    return sub;
}

void RegisterScreen(const QString& formName, ScreenKind kind, ScreenFactory factory) {
    // A second registration under the same name replaces the first.
    Registry().insert(formName, {kind, std::move(factory)});
}

QStringList RegisteredScreens() {
    QStringList out = Registry().keys();
    out.sort();
    return out;
}

void UnregisterScreen(const QString& formName) { Registry().remove(formName); }

bool HasScreen(const QString& formName) { return Registry().contains(formName); }
// An unknown name gives the enum's zero value, not an error; HasScreen tells the two apart.
ScreenKind KindOfScreen(const QString& formName) { return Registry().value(formName).kind; }

QWidget* FindOpenScreen(const QString& formName) { return OpenScreens().value(formName); }

// The filter is owned by the screen and goes with it.
void OnScreenActivate(QWidget* screen, std::function<void()> activate) { new ScreenActivation(screen, std::move(activate)); }

QWidget* ShowScreen(const QString& formName, const ScreenRequest& request) {
    auto it = Registry().find(formName);
    if (it == Registry().end()) return nullptr;
    if (QWidget* open = FindOpenScreen(formName)) {
        BringScreenToFront(open);
        // A request with neither a role nor a request value only raises the open screen, leaving
        // its state as it is.
        if (auto* taker = dynamic_cast<AcceptsRequests*>(open); taker && (!request.role.isEmpty() || request.request.has_value()))
            taker->takeRequest(request);
        return open;
    }
    QWidget* w = it->factory(request);
    if (!w) return nullptr;
    // Closing destroys the screen, which is what frees its name in OpenScreens.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(formName);
    // Entered before it is shown, so code that runs during the showing and asks for the same name
    // finds this one.
    OpenScreens().insert(formName, w);
    QMdiArea* area = MainClientArea();
    // Without a client area even an MdiChild screen opens as a window of its own.
    if (it->kind == ScreenKind::MdiChild && area) AddMdiChild(area, w);
    BringScreenToFront(w);
    return w;
}

QVariantMap RunScreen(const QString& formName, const ScreenRequest& request) {
    auto it = Registry().find(formName);
    if (it == Registry().end()) return {};
    QWidget* w = it->factory(request);
    auto* dlg = qobject_cast<QDialog*>(w);
    // A screen that is not a dialog cannot be waited for, so it is deleted and the result is
    // empty, as it is after a cancel.
    if (!dlg) {
        delete w;
        return {};
    }
    dlg->setObjectName(formName);
    QVariantMap result;
    // The dialog leaves its answer in the "result" property, which must be read before the delete.
    if (dlg->exec() == QDialog::Accepted) result = dlg->property("result").toMap();
    delete dlg;
    return result;
}
