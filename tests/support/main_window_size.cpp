/*
 * Builds a main window of fixed size around a screen, and finds the screen's named widgets that
 * are clipped in it. The second function works on finished geometry, so the first lets events run
 * until the screen is visible and has a width. Clipping is found by intersecting a widget's
 * rectangle with those of the parents around it.
 */
#include "support/main_window_size.h"
#include "common/forms.h"
#include "support/screen_faults.h"
#include "support/wait.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

std::unique_ptr<QMainWindow> ShowAtMainWindowSize(QWidget* screen) {
    auto window = std::make_unique<QMainWindow>();
    window->menuBar()->addMenu(QStringLiteral("统计汇总"));
    auto* central = new QWidget(window.get());
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* banner = new QWidget(central);
    banner->setFixedHeight(TwipsToPixels(810));  // the main window's banner
    auto* area = new QMdiArea(central);
    layout->addWidget(banner);
    layout->addWidget(area, 1);
    window->setCentralWidget(central);
    // The default size, however much room the screen asks for.
    window->setFixedSize(1100, 760);
    QMdiSubWindow* sub = area->addSubWindow(screen);
    window->show();
    sub->showMaximized();
    QCoreApplication::processEvents();
    // The screen gets its final geometry only as events are handled; the last processEvents lets
    // layouts requested meanwhile finish.
    WaitFor([&] { return screen->isVisible() && screen->width() > 0; });
    QCoreApplication::processEvents();
    return window;
}

QStringList WidgetsOutsideScreen(QWidget* screen) {
    QStringList out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Names starting with "qt_" belong to widgets Qt creates inside its own.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(screen))
            continue;
        bool scrolled = false;
        QRect visible = QRect(w->mapTo(screen, QPoint(0, 0)), w->size());
        const QRect whole = visible;
        // Each parent cuts the rectangle down to what it leaves visible: a widget 200 wide at x =
        // 50 in a parent 180 wide keeps 130. A parent that is a scroll area's viewport marks the
        // widget as scrolled, as it can be brought into view.
        for (QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) scrolled = true;
            visible &= QRect(p->mapTo(screen, QPoint(0, 0)), p->size());
        }
        // The screen shows only as far as the MDI area and the window around it reach.
        for (QWidget* p = screen; p; p = p->parentWidget())
            visible &= QRect(screen->mapFrom(p, QPoint(0, 0)), p->size());
        if (!scrolled && visible != whole)
            out << QStringLiteral("%1 at (%2,%3 %4x%5) outside the screen's %6x%7")
                       .arg(DescribeWidget(w))
                       .arg(whole.x())
                       .arg(whole.y())
                       .arg(whole.width())
                       .arg(whole.height())
                       .arg(screen->width())
                       .arg(screen->height());
    }
    return out;
}
