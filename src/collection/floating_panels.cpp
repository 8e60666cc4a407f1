/*
 * Builds the parts of a floating panel for the caller to assemble and show, and moves a receipt
 * panel's two combo boxes to a located receipt, the book before the number because the numbers
 * depend on the book.
 */
#include "collection/floating_panels.h"
#include "collection/front_desk.h"
#include <QComboBox>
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

int ChooseLocatedReceipt(QComboBox* books, QComboBox* numbers, const LocatedReceipt& located,
                         const std::function<void()>& bookChosen) {
    for (int i = 0; i < books->count(); ++i) {
        if (books->itemText(i).section(u' ', 0, 0) != located.book) continue;
        books->setCurrentIndex(i);
        // Called directly because setCurrentIndex emits no change signal when i was already
        // current; findText below needs `numbers` filled for this book.
        bookChosen();
        const int n = numbers->findText(located.number);
        if (n >= 0) numbers->setCurrentIndex(n);
        return n;
    }
    return -1;
}
