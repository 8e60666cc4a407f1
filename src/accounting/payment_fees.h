#pragma once
#include "common/money.h"
#include <QString>
#include <vector>

class Db;

// The payment methods an income voucher covers, and the fee some of them carry.

// How a method's fee is booked: none; a rate of the voucher's credit lines; an amount the
// clerk enters for each voucher (a fee method without a rate).
enum class FeeKind { None, Rate, Amount };

// One entry of the voucher screen's payment-method chooser: every method of 收款方式列表 in
// the table's order, then the closing entry "全部无手续费方式" (every method without a fee).
struct PaymentChoice {
    qint64 id = 0;
    QString text;         // 收款方式, or "全部无手续费方式"
    bool closing = false;
    FeeKind fee = FeeKind::None;
    QString subjectCode;  // 对应科目, the fee's finance subject
    QString subjectName;  // its 科目名称 ("" when it has none)
    Decimal rate;         // 费率 (0 when empty)
    // The entry's key: ID*code*name*1 for a fee method, ID***0 without fee, ***2 closing.
    QString key() const;
};
inline const QString kAllNoFeeMethods = QStringLiteral("全部无手续费方式");

std::vector<PaymentChoice> LoadPaymentChoices(Db& db);
// The methods a voucher of the entry covers: the entry's own text, or for the closing
// entry the texts of every method without a fee (possibly none).
QStringList ChosenPaymentMethods(const std::vector<PaymentChoice>& choices, int index);
