/*
 * Turns a list of key descriptions into tool bar actions that also answer to shortcuts inside the
 * owning widget.
 */
#include "notices/notice_toolbar.h"
#include <QAction>
#include <QToolBar>
#include <QWidget>

QList<QAction*> AddNoticeToolKeys(QToolBar* bar, QWidget* owner, const QList<NoticeToolKey>& keys,
                                  const std::function<void(const QString&)>& run) {
    QList<QAction*> out;
    for (const NoticeToolKey& k : keys) {
        if (k.caption.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(k.caption);
        a->setData(k.key);
        a->setShortcut(k.shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Qt matches a WidgetWithChildrenShortcut against the widgets holding the action; without
        // this the focus would have to be in the bar.
        owner->addAction(a);
        QObject::connect(a, &QAction::triggered, owner, [run, key = k.key] { run(key); });
        out << a;
    }
    return out;
}
