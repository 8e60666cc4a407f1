#pragma once
#include "common/offices.h"
#include <QList>
#include <QString>

class Db;
class QTreeWidget;
class QTreeWidgetItem;

// The office and building trees of the property ledgers (room ledger, resident ledger,
// vacant rooms, property summary): the offices the user may see, each with its buildings.

struct EstateBuilding {
    qint64 L_ID = 0;
    QString text;  // AddressText
};
struct EstateOffice {
    OfficeEntry office;
    QList<EstateBuilding> buildings;
};
// The offices given, each with its buildings in natural order of 地址1 .. 地址4: one query for
// all of them.
QList<EstateOffice> LoadEstateTree(Db& db, const QList<OfficeEntry>& offices);

// How a tree keys and shows its nodes.
enum class EstateKeys {
    Starred,  // office "*" + code ("code name"), building "L" + L_ID + "*" + office code
    Prefixed, // office "GYD" + code (name only), building "L" + L_ID
};
// Fills the tree (cleared first); with `checkable` every node has a cleared tick box.
// Signals of the tree are held meanwhile.
void FillEstateTree(QTreeWidget* tree, const QList<EstateOffice>& estate, EstateKeys keys, bool checkable);

// The L_ID of a building key: the text between "L" and the first "*" (or the end); 0 for
// another key.
qint64 BuildingKeyId(const QString& key);
// The ticked building nodes in tree order (an office's tick alone names no building).
QList<qint64> TickedBuildings(const QTreeWidget* tree);
// The texts of the ticked office nodes (key "*…"), in tree order.
QStringList TickedOfficeTexts(const QTreeWidget* tree);
// The office node of a code (key "*" + code), or nullptr.
QTreeWidgetItem* OfficeNode(const QTreeWidget* tree, const QString& code);
