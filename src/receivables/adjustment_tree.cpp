/*
 * Turns a flat, ordered list of rows into a three-level tree by comparing each row with the ids
 * last seen, so rows of one building, and of one room within it, must stand together.
 */
#include "receivables/adjustment_tree.h"
#include <QSignalBlocker>
#include <QTreeWidget>

int FillAdjustmentTree(QTreeWidget* tree, const QList<AdjustmentTreeRow>& rows, const AdjustmentTreeOptions& options) {
    tree->clear();
    QTreeWidgetItem *building = nullptr, *room = nullptr;
    qint64 lastBuilding = -1, lastRoom = -1;
    int placed = 0;
    for (const AdjustmentTreeRow& r : rows) {
        if (options.knownNatureOnly && r.natureText.isEmpty()) continue;
        if (r.buildingId != lastBuilding) {
            building = new QTreeWidgetItem(tree, {r.buildingText});
            building->setData(0, Qt::UserRole, QStringLiteral("ID%1").arg(r.buildingId));
            lastBuilding = r.buildingId;
            // A new building forces a new room node, so no room is hung under the previous
            // building.
            lastRoom = -1;
        }
        if (r.roomId != lastRoom) {
            room = new QTreeWidgetItem(building, {r.roomText});
            room->setData(0, Qt::UserRole, QStringLiteral("%1S").arg(r.roomId));
            lastRoom = r.roomId;
        }
        // A row with household 0 adds its room alone, yet still counts in the result.
        if (r.householdId != 0) {
            auto* h = new QTreeWidgetItem(room, {r.householdText});
            h->setData(0, Qt::UserRole, QStringLiteral("%1Z").arg(r.householdId));
            if (options.natureTag) h->setData(0, Qt::UserRole + 1, r.natureText);  // the Tag
        }
        ++placed;
    }
    if (options.selectFirst && tree->topLevelItemCount() > 0) {
        const QSignalBlocker block(tree);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    return placed;
}
