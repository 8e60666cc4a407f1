/*
 * Gives the program one source of the current time, which a fixed value can replace, and keeps
 * status labels showing it. A label is registered once with its format; a one-second timer then
 * refreshes the registered labels and rests when none is left.
 */
#include "common/clock.h"
#include <QCoreApplication>

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
QDateTime gFixed;

struct ClockPanel { QPointer<QLabel> label; QString format; };
std::vector<ClockPanel>& ClockPanels() { static std::vector<ClockPanel> p; return p; }

QTimer* ClockTimer() {
    // The application owns the timer and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] { TickClocks(); });
    }
    return timer;
}
}

QDateTime Now() { return gFixed.isValid() ? gFixed : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
QString NowText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString TodayText() { return Today().toString(QStringLiteral("yyyy-MM-dd")); }
QString StampText() { return Now().toString(QStringLiteral("yyyyMMddHHmmss")); }
void SetFixedClock(const QDateTime& t) { gFixed = t; }

void ShowClockIn(QLabel* panel, const QString& format) {
    if (!panel) return;
    panel->setText(Now().toString(format));
    auto& panels = ClockPanels();
    auto same = std::find_if(panels.begin(), panels.end(), [panel](const ClockPanel& p) { return p.label == panel; });
    if (same != panels.end()) same->format = format;
    else panels.push_back({panel, format});
    // TickClocks stops the timer when the last label goes, so a later label must start it again.
    if (QTimer* t = ClockTimer(); !t->isActive()) t->start();
}

void TickClocks() {
    auto& panels = ClockPanels();
    // Labels are destroyed by their own windows; dead entries must go before the loop dereferences
    // them.
    std::erase_if(panels, [](const ClockPanel& p) { return p.label.isNull(); });
    const QDateTime now = Now();
    for (const ClockPanel& p : panels) {
        const QString text = now.toString(p.format);
        if (p.label->text() != text) p.label->setText(text);
    }
    if (panels.empty()) ClockTimer()->stop();
}
