#include "collection/floating_panels.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QFrame* FloatingPanel(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

QPushButton* PanelCloseButton(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("×"), parent);
    b->setFlat(true);
    b->setFixedWidth(28);
    b->setToolTip(QStringLiteral("关闭"));
    return b;
}

QHBoxLayout* PanelTitle(QWidget* panel, const QString& title, QPushButton* close) {
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(title, panel);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    row->addWidget(l);
    row->addStretch(1);
    row->addWidget(close);
    return row;
}
