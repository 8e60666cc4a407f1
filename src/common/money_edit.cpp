/*
 * Turns the text into Money each time it is asked, keeping no parsed amount beside it.
 */
#include "common/money_edit.h"
#include "common/forms.h"

MoneyEdit::MoneyEdit(QWidget* parent, int decimals) : QLineEdit(parent), decimals_(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    InstallDecimalFilter(this);
}

bool MoneyEdit::hasValidValue() const {
    if (text().trimmed().isEmpty()) return true;
    bool ok = false;
    Money::Parse(text(), &ok);
    return ok;
}

// Zero also stands for text that does not parse; hasValidValue() tells the two apart.
Money MoneyEdit::value() const {
    bool ok = false;
    Money m = Money::Parse(text(), &ok);
    return ok ? m : Money();
}

void MoneyEdit::setValue(Money m) { setText(m.toString(decimals_)); }
