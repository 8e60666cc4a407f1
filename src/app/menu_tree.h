#pragma once
#include <QList>
#include <QString>

// One entry of the main window's menu. The caption equals the control name
// unless given; a separator has an empty name.
struct MenuEntry {
    QString name;       // control name: the key of the rights (GroupPrivilege.FormName)
    QString opens;      // form name of the screen it shows; empty for entries with an action of their own
    bool wait = false;  // hourglass while the screen loads
    bool hidden = false;
    bool separator = false;
};

struct TopMenu {
    QString name;
    QString caption;
    QList<MenuEntry> entries;  // empty: a top-level entry with an action of its own
};

const QList<TopMenu>& MainMenuTree();
// Entries that stay enabled for every post.
bool IsAlwaysEnabledEntry(const QString& name);
