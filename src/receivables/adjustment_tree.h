#pragma once
#include "receivables/adjustment.h"

class QTreeWidget;

// The payer tree of the adjustment screens and the older settlement, built from
// LoadAdjustmentTree's rows in their order: buildings ("ID<L_ID>"), their rooms ("<S_ID>S")
// and the rooms' households ("<ZH_ID>Z"), keys in Qt::UserRole.
struct AdjustmentTreeOptions {
    bool knownNatureOnly = false;  // rooms without a known house nature are left out
    bool natureTag = false;        // a household node keeps its room's house nature in Qt::UserRole + 1
    bool selectFirst = false;      // the first building becomes the current node (without a signal)
};
// Empties the tree and fills it; returns the number of rows placed.
int FillAdjustmentTree(QTreeWidget* tree, const QList<AdjustmentTreeRow>& rows, const AdjustmentTreeOptions& options = {});
