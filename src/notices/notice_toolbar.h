#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

// A key of a notice screen's tool bar: its caption, the key word its handler is given, its
// keyboard shortcut. An empty caption stands for a separator.
struct NoticeToolKey {
    QString caption, key;
    QKeySequence shortcut{};
};
// Adds the keys to the tool bar in order; each shortcut works anywhere inside `owner` and
// each key runs `run` with its key word (also kept as the action's data). Returns the
// actions, separators left out.
QList<QAction*> AddNoticeToolKeys(QToolBar* bar, QWidget* owner, const QList<NoticeToolKey>& keys,
                                  const std::function<void(const QString&)>& run);
