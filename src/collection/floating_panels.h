#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;
struct LocatedReceipt;

// The floating panels of the cashier, large-owner and bank withholding screens: a framed,
// filled panel that starts hidden, its close button "×" and its title row.
QFrame* FloatingPanel(QWidget* parent);
QPushButton* PanelCloseButton(QWidget* parent);
// The title in bold, then the close button at the right end.
QHBoxLayout* PanelTitle(QWidget* panel, const QString& title, QPushButton* close);

// The receipt panels' "定位票据": chooses the located book in `books` (entries begin with the
// book code), runs `bookChosen` (which fills `numbers` with the book's free numbers) and
// chooses the located number. The number's index in `numbers`, or -1 when the book or the
// number is not offered (the panel then says so).
int ChooseLocatedReceipt(QComboBox* books, QComboBox* numbers, const LocatedReceipt& located,
                         const std::function<void()>& bookChosen);
