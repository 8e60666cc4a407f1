#pragma once
#include <QString>
#include "support/wait.h"
#include <Qt>

class QWidget;

// Types `text` into `w` one character at a time, as an X11 session delivers the keys
// (digits with their key code, every other character as text; Chinese included).
void TypeText(QWidget* w, const QString& text);
// Presses and releases a key on the widget that has the focus, as the window system
// delivers it; a test failure when no widget has the focus.
void PressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Presses Tab until `target` has the focus (at most `presses` times): the clerk reaches it by
// keyboard; a test failure naming it when it cannot be reached.
void TabTo(QWidget* target, int presses = 120);
// Brings `w` to the front and waits until it is the active window, asking again while another
// window (one that raises itself a moment later) takes the activation; false after kEventWaitMs.
bool ActivateWindow(QWidget* w);
// Gives `w` the keyboard's focus, its window brought to the front first when another took
// the activation, and waits until it has it; a test failure naming it when it never does.
void FocusOn(QWidget* w);
// Gives `w` the focus (FocusOn) and presses `key` on it, as the clerk does.
void PressOn(QWidget* w, int key = Qt::Key_Return, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A click of the left button into a date box (or a plain box holding a date), on the middle of
// its text's character `at` (0 for the year of "yyyy-MM-dd"), as the clerk clicks a part of the
// date; the box has the focus.
void ClickIntoDateBox(QWidget* box, int at);
