#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <any>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Screens are opened by their form name, so that one area can open another's
// screen without linking to it. A caller passes a role word and a typed request
// (a struct of the called screen's own; those of screens opened across areas are in
// common/screens_requests.h); a modal screen hands its result back as a map.
//
// Screens reach the database through the Db& their factory gives them (the area's
// register passes the program's connection, Conn(); tests pass theirs), not by
// calling Conn() themselves, so that every screen can be built on a test database.
enum class ScreenKind { MdiChild, TopLevel, Modal };

struct ScreenRequest {
    QString role{};
    QWidget* caller = nullptr;
    // The typed hand-off: a request struct of the called screen's own.
    std::any request{};
};

// The typed request of a hand-off, or nullptr when the caller passed another type.
template <class T>
const T* RequestAs(const ScreenRequest& r) { return std::any_cast<T>(&r.request); }

using ScreenFactory = std::function<QWidget*(const ScreenRequest&)>;

// A screen that can take a new request while it is open (ShowScreen on an open
// screen hands it over instead of loading the screen again).
class AcceptsRequests {
public:
    virtual ~AcceptsRequests() = default;
    virtual void takeRequest(const ScreenRequest& request) = 0;
};

void RegisterScreen(const QString& formName, ScreenKind kind, ScreenFactory factory);
// Takes a registration back (tests that stand in for a screen).
void UnregisterScreen(const QString& formName);
bool HasScreen(const QString& formName);
// The form names of every registered screen, sorted.
QStringList RegisteredScreens();
ScreenKind KindOfScreen(const QString& formName);

// Shows a screen without waiting; an open child screen of that name is only
// brought to the front (and given the request when it accepts requests).
// Returns the screen's widget.
QWidget* ShowScreen(const QString& formName, const ScreenRequest& request = {});
// Runs a modal screen and returns what it put into its "result" property
// (an empty map when it was cancelled or is not built).
QVariantMap RunScreen(const QString& formName, const ScreenRequest& request = {});
// Shows a screen (or its MDI frame) in front and active, now and again once the event
// loop has settled (after a message box that was open hands the focus back).
void BringScreenToFront(QWidget* screen);
// How many of those later raises are still to come (tests wait for none before a key).
int PendingScreenRaises();
// Puts a screen into the client area; the frame closes when the screen closes itself.
QMdiSubWindow* AddMdiChild(QMdiArea* area, QWidget* screen);
// The open child screen of that name, if any.
QWidget* FindOpenScreen(const QString& formName);
// Runs `activate` when the screen is first shown and again on every return to it from
// another child screen of the main window; a message box that closes in between is
// no return.
void OnScreenActivate(QWidget* screen, std::function<void()> activate);
