/*
 * Logs in the demo posts, lists the menu entries that have a screen, and opens and closes screens
 * without a user. BuiltEntries matches the menu tree against the screen registry, so its result
 * depends on what is registered at the time of the call. LogInAs reads the posts through Conn(),
 * so the demo data must be loaded first.
 */
#include "demo_posts.h"
#include "app/login.h"
#include "app/main_window.h"
#include "app/menu_tree.h"
#include "app/screens.h"
#include "common/screens.h"
#include "support/db_fixture.h"
#include "support/widgets.h"
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QTimer>

const QList<DemoPost>& DemoPosts() {
    static const QList<DemoPost> posts = {
        {"1001", "D01", "P01"}, {"1002", "D01", "P02"}, {"1002", "D02", "P03"}, {"1004", "D00", "P04"}, {"1005", "D02", "P05"}};
    return posts;
}

// The login record as the login dialog makes it from the demo staff and posts.
void LogInAs(const DemoPost& p) {
    // User 1002 has two posts, so the post code picks the record. Without a match the failure is
    // recorded, but the caller goes on with the earlier login record.
    for (const PostChoice& c : QueryPosts(Conn(), QString::fromUtf8(p.user)))
        if (c.record.postCode == QString::fromUtf8(p.post)) {
            SetLoginRecord(c.record);
            return;
        }
    ADD_FAILURE() << "no current post " << p.post << " of " << p.user;
}

QList<BuiltEntry> BuiltEntries() {
    QList<BuiltEntry> out;
    for (const TopMenu& t : MainMenuTree())
        for (const MenuEntry& e : t.entries)
            if (!e.separator && !e.opens.isEmpty() && HasScreen(e.opens)) out << BuiltEntry{e.name, e.opens, t.name};
    return out;
}

// A modal screen keeps open() from returning, so a 20 ms timer closes it from within the screen's
// own event loop. A window that stays open is closed again at the next tick, though inside sees it
// once.
void OpenClosingModals(const std::function<void()>& open, const std::function<void(QWidget*)>& inside) {
    QTimer closer;
    closer.setInterval(20);
    QList<QPointer<QWidget>> seen;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // A run's progress dialog is the run's own: closing it would cancel the run.
        QWidget* w = QApplication::activeModalWidget();
        if (!w || IsProgressDialog(w)) return;
        if (inside && !seen.contains(w)) {
            seen << w;
            // inside may itself get rid of the window; the guard turns null then, and w must not
            // be touched.
            QPointer<QWidget> guard(w);
            inside(w);
            if (!guard) return;
        }
        w->close();
    });
    closer.start();
    open();
    closer.stop();
    QCoreApplication::processEvents();
}

void CloseScreens(MDIForm1* window, const QString& formName) {
    if (window) window->clientArea()->closeAllSubWindows();
    if (QWidget* w = FindOpenScreen(formName)) w->close();
    QCoreApplication::processEvents();
}

void RegisterProgramScreensOnly() {
    for (const QString& name : RegisteredScreens()) UnregisterScreen(name);
    RegisterAllScreens();
}
