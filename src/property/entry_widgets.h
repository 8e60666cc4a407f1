#pragma once
#include <QString>
#include <array>

class DbError;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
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
// The eight room boxes Text1(0) .. Text1(7) of the room entry windows: 室, 产业编号,
// 所处层次, 房型, 建筑面积, 住房面积, 车位面积, 字.
struct RoomFields;
RoomFields ReadRoomBoxes(const QLineEdit* const* text1);
void ShowRoomBoxes(QLineEdit* const* text1, const RoomFields& f);
// The two arrow buttons Command3(0) (next, a downward arrow) and Command3(1) (previous)
// with which an entry window steps through its caller's rows; `what` names the row.
std::array<QPushButton*, 2> MakeStepButtons(QWidget* parent, const QString& what);
// Before a window drops edits that are not saved: asks whether to drop them.
bool ConfirmDropEdit();
// The seven-panel status bar of the older screens: "部门", the department, "岗位", the
// post, a message panel (the widest), the date and the time.
QStatusBar* MakeStaffStatusBar(QWidget* parent, std::array<QLabel*, 7>& panels);
