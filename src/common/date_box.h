#pragma once
#include <QDateEdit>

// A date box that Tab and Shift+Tab leave at once, as every other box does (a plain
// QDateEdit walks its year, month and day first); the arrows still move between them.
class DateBox : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
