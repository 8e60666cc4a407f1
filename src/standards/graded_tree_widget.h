#pragma once
#include "standards/graded_assignment.h"
#include <QList>
#include <utility>

class QTreeWidget;
class QTreeWidgetItem;

// Shows the household tree of an office in a tree widget: building nodes ("$" + L_ID)
// and household nodes ("@" + S_ID + " Z" + ZH_ID, key in Qt::UserRole).
struct HouseholdTreeStyle {
    bool notes = true;       // grade note behind the name
    bool red = true;         // households whose two amounts differ in red
    bool checkable = false;  // check boxes, all cleared
};
void FillHouseholdTree(QTreeWidget* tree, const QList<HouseholdTreeBuilding>& buildings, const HouseholdTreeStyle& style);

QString NodeKey(const QTreeWidgetItem* item);
bool IsBuildingNode(const QTreeWidgetItem* item);
// Ticks or clears every node of the tree.
void TickAllNodes(QTreeWidget* tree, bool on);
// A building node's state passed on to its households.
void PassTickToChildren(QTreeWidgetItem* item);
// The ticked household nodes in tree order, as (room, household).
QList<std::pair<qint64, qint64>> TickedHouseholds(QTreeWidget* tree);
