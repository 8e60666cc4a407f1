/*
 * Builds a two-level tree of buildings and their households and reads the ticked households back
 * from it. Filling stores a key in Qt::UserRole of every node; PassTickToChildren recognises a
 * building and TickedHouseholds recovers the ids by that key, not by the shown text. The ticks
 * live only in the items' check states.
 */
#include "standards/graded_tree_widget.h"
#include "common/forms.h"
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {
void SetTick(QTreeWidgetItem* item, bool on) { item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
}

void FillHouseholdTree(QTreeWidget* tree, const QList<HouseholdTreeBuilding>& buildings, const HouseholdTreeStyle& style) {
    // Signals stay blocked until the function returns, so setting the check states below does not
    // reach itemChanged handlers.
    QSignalBlocker block(tree);
    tree->clear();
    const QIcon& buildingIcon = FolderNodeIcon();
    const QIcon& householdIcon = FileNodeIcon();
    for (const HouseholdTreeBuilding& b : buildings) {
        auto* node = new QTreeWidgetItem(tree, QStringList{b.address});
        node->setData(0, Qt::UserRole, BuildingNodeKey(b.id));
        node->setIcon(0, buildingIcon);
        // Setting a state is what makes a check box appear, so nodes get none when the style is
        // not checkable.
        if (style.checkable) SetTick(node, false);
        for (const HouseholdTreeEntry& e : b.households) {
            QString text = HouseholdNodeLabel(e);
            GradeNote note = GradeNoteOf(e.area, e.gradeAmount, e.monthlyAmount);
            if (style.notes) text += note.text;
            auto* child = new QTreeWidgetItem(node, QStringList{text});
            child->setData(0, Qt::UserRole, HouseholdNodeKey(e.roomId, e.householdId));
            child->setIcon(0, householdIcon);
            if (style.red && note.red) child->setForeground(0, Qt::red);
            if (style.checkable) SetTick(child, false);
        }
    }
}

QString NodeKey(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toString() : QString(); }
// A null item has an empty key and so counts as no building.
bool IsBuildingNode(const QTreeWidgetItem* item) { return NodeKey(item).startsWith(u'$'); }

void TickAllNodes(QTreeWidget* tree, bool on) {
    QSignalBlocker block(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = tree->topLevelItem(i);
        SetTick(b, on);
        for (int j = 0; j < b->childCount(); ++j) SetTick(b->child(j), on);
    }
}

void PassTickToChildren(QTreeWidgetItem* item) {
    if (!item || !IsBuildingNode(item)) return;
    QSignalBlocker block(item->treeWidget());
    // A partly checked building counts as clear.
    bool on = item->checkState(0) == Qt::Checked;
    for (int j = 0; j < item->childCount(); ++j) SetTick(item->child(j), on);
}

QList<std::pair<qint64, qint64>> TickedHouseholds(QTreeWidget* tree) {
    QList<std::pair<qint64, qint64>> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = tree->topLevelItem(i);
        for (int j = 0; j < b->childCount(); ++j) {
            QTreeWidgetItem* h = b->child(j);
            qint64 room = 0, household = 0;
            // Only household nodes are tested; a building's own tick adds nothing to the result.
            if (h->checkState(0) == Qt::Checked && ParseHouseholdNodeKey(NodeKey(h), &room, &household))
                out << std::pair{room, household};
        }
    }
    return out;
}
