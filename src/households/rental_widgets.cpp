/*
 * Small helpers for the rental screens: named buttons and panels, tree node keys and pictures, and
 * a memory of grid rows as last stored. That memory joins a row's cells into one string and files
 * it under the row's key when mark runs; unsaved later builds the string again from the grid and
 * compares. So mark has to run after a load and after each save.
 */
#include "households/rental_widgets.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include <QFrame>
#include <QPushButton>
#include <QTreeWidgetItem>

QString StoredGridRows::text(int row) const {
    QStringList cells;
    for (int c = first_; c <= last_; ++c) cells << grid_->textMatrix(row, c);
    return cells.join(u'\t');
}

void StoredGridRows::mark() {
    // Without this, keys of rows that have left the grid would stay behind.
    stored_.clear();
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r) mark(r);
}

void StoredGridRows::mark(int row) {
    // toLongLong gives 0 for blank or non-numeric text, so such rows are not remembered.
    if (const qint64 key = grid_->textMatrix(row, keyCol_).toLongLong(); key != 0) stored_.insert(key, text(row));
}

bool StoredGridRows::unsaved(int row) const {
    const qint64 key = grid_->textMatrix(row, keyCol_).toLongLong();
    const QString cells = text(row);
    // With columns 1 to 5, an empty row gives 4 tabs and 4 > 4 is false; one typed character makes
    // it 5.
    if (key == 0) return cells.size() > last_ - first_;  // more than the tabs between empty cells
    return stored_.value(key) != cells;
}

bool StoredGridRows::anyUnsaved() const {
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
        if (unsaved(r)) return true;
    return false;
}

QPushButton* RentalButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QFrame* RentalPanel(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

QString RentalNodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, kNodeKeyRole).toString() : QString(); }

void SetRentalNodePicture(QTreeWidgetItem* node, int picture) {
    node->setData(0, kNodePictureRole, picture);
    switch (picture) {
    case 1: node->setIcon(0, FolderNodeIcon()); break;
    case 3: node->setIcon(0, SharedStandardIcon(QStyle::SP_DialogApplyButton)); break;
    case 5: node->setIcon(0, SharedStandardIcon(QStyle::SP_FileDialogListView)); break;
    case 7: node->setIcon(0, SharedStandardIcon(QStyle::SP_FileDialogDetailedView)); break;
    default: node->setIcon(0, FileNodeIcon()); break;
    }
}
