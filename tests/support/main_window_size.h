#pragma once
#include <QMainWindow>
#include <QStringList>
#include <memory>

// A stand-in for the program's main window at its default size (1100x760): a menu bar, the
// banner and the MDI area in which `screen` shows maximized, as the report screens do.
// The window owns the screen; it is shown and laid out when this returns.
std::unique_ptr<QMainWindow> ShowAtMainWindowSize(QWidget* screen);

// The named widgets of the screen that show but not whole within the screen's visible area
// (nor within their parents), each described; scrolled contents are not judged.
QStringList WidgetsOutsideScreen(QWidget* screen);
