#pragma once
#include "common/money.h"
#include <QLineEdit>

// The one amount editor: takes and returns Money; digits, "-" and one "." only.
class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr, int decimals = 2);
    // False (and a zero value) when the text is not an amount; an empty text is zero.
    bool hasValidValue() const;
    Money value() const;
    void setValue(Money m);
    int decimals() const { return decimals_; }
private:
    int decimals_;
};
