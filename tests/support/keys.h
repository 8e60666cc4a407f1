#pragma once
#include <QString>

class QWidget;

// Types `text` into `w` one character at a time, as an X11 session delivers the keys
// (digits with their key code, every other character as text; Chinese included).
void TypeText(QWidget* w, const QString& text);
