#pragma once
#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The floating panels of the large-owner and bank withholding screens: a framed, filled
// panel that starts hidden, its close button "×" and its title row.
QFrame* FloatingPanel(QWidget* parent);
QPushButton* PanelCloseButton(QWidget* parent);
// The title in bold, then the close button at the right end.
QHBoxLayout* PanelTitle(QWidget* panel, const QString& title, QPushButton* close);
