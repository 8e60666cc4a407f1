#include "households/rental_widgets.h"
#include "common/forms.h"
#include <QFrame>
#include <QPushButton>
#include <QTreeWidgetItem>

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
