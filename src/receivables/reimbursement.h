#pragma once
#include "common/money.h"
#include "ledger/refund_vouchers.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Db;
class QPrinter;

// Reimbursement vouchers (报销单表 with their lines 报销单明细, stored by the ledger:
// ledger/refund_vouchers.h): their choices and their printed page.

// The expense categories of a settlement refund, in the order of the option buttons
// Option1(0..4); the last is the default.
const QStringList& ReimbursementCategories();
// The budget kinds Option2(0..1): "预算", "非预算" (the default).
const QStringList& ReimbursementBudgetKinds();

// Draws the voucher on one page: title, number and date, category and kind, the lines with
// their total and the total in capitals, the payment and card, the people who sign.
void PrintReimbursementVoucher(QPrinter& printer, const ReimbursementVoucher& voucher, const QString& companyName,
                               const QString& deptName);
