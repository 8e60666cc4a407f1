#pragma once
#include <QString>

class DbError;
class QLineEdit;
class QWidget;

// Widget helpers of the property entry screens.

// The whole text of the box is selected whenever it gains the focus.
void SelectAllOnFocus(QLineEdit* edit);
// A refused save (office locked, row deleted by another workstation) shown as a
// plain information box; false for any other error, which the caller reports.
bool ShowRefusal(const DbError& e);
// A refusal, or else the error box of the handlers (number and description).
void ShowSaveError(const DbError& e);
// Moves the focus to the next control in tab order.
void FocusNextControl(QWidget* from);
