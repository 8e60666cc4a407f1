#pragma once
#include <QString>
#include "support/wait.h"
#include <Qt>
#include <gtest/gtest.h>

class QWidget;

// Types `text` into `w` one character at a time, as an X11 session delivers the keys
// (digits with their key code, every other character as text; Chinese included).
void TypeText(QWidget* w, const QString& text);
// Presses and releases a key on `w` itself, whichever widget has the focus: for a key that
// `w` takes without the focus (a grid's, a list's or a box's own keys, Space on a button).
void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Presses and releases a key on the widget that has the focus (FocusedWidget), where the
// widget the keys before moved the focus to is what the test follows; a test failure when
// no widget has the focus.
void PressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// The widget that has the keyboard's focus, waited for: when no window holds the activation
// (one that took it, a progress dialog or a dialog the test closed, has gone), the window
// that held the focus last is brought to the front again, as the window system does; nullptr
// when no widget has the focus after kEventWaitMs.
QWidget* FocusedWidget();
// Waits until `w` has the keyboard's focus, where the focus goes is what the test checks
// (Tab order, Enter moving on, a screen handing over); as FocusedWidget, the window that
// held the focus last comes to the front again when no window holds the activation. The
// failure names the widget that has the focus instead.
::testing::AssertionResult FocusComesTo(QWidget* w);
// Presses Tab until `target` has the focus (at most `presses` times): the clerk reaches it by
// keyboard; a test failure naming it when it cannot be reached.
void TabTo(QWidget* target, int presses = 120);
// Brings `w` to the front and waits until it is the active window, asking again while another
// window (one that raises itself a moment later) takes the activation; false after kEventWaitMs.
bool ActivateWindow(QWidget* w);
// Gives `w` the keyboard's focus, its window brought to the front first when another took
// the activation, and waits until it has it; a test failure naming it when it never does.
void FocusOn(QWidget* w);
// Gives `w` the focus (FocusOn) and presses `key` on it, as the clerk does: for a key that
// needs the focus (Enter on a button).
void PressOn(QWidget* w, int key = Qt::Key_Return, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A click of the left button into a date box (or a plain box holding a date), on the middle of
// its text's character `at` (0 for the year of "yyyy-MM-dd"), as the clerk clicks a part of the
// date; the box has the focus.
void ClickIntoDateBox(QWidget* box, int at);
