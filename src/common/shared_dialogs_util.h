#pragma once
class Money;
class QString;
class QWidget;

// Closes a screen: its frame when it stands in the main window's client area,
// else the widget itself.
void CloseScreenWindow(QWidget* screen);

// An amount as plain number text, without trailing zeros ("120", "35.5").
