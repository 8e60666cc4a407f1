#pragma once
#include "common/money.h"
#include <QList>
#include <QString>

class Db;
class FlexGrid;
class QWidget;

// The payment history of a household: its window and the estate browser's tab list it alike.

// One receivable of a household as the payment history lists it.
struct PaymentLine {
    QString item;       // SETUPSFXM.XM
    QString month;      // ZJ_CNY
    QString amount;     // ZJ_JE as plain text ("120", "120.5")
    QString collected;  // ZJ_SKRQ, "" while unpaid
    QString parking;    // 车库名 第车位编号(牌照号) for a parking fee, else ""
    Money value;
    bool counted = false;  // part of the arrears
};

struct PaymentHistory {
    QList<PaymentLine> lines;
    Money arrears;  // unpaid receivables whose month is not after `currentMonth`
};

// Every receivable of the household with a known charge item, by item name and month.
PaymentHistory LoadPaymentHistory(Db& db, qint64 zhId, const QString& currentMonth);
// Fills a six-column payment grid below its header row (hidden while filled):
// columns 0 to 3 widened to their texts, the item column marked mergeable; with
// `colourByItem` the charge items take turns in colour, the first coloured.
void FillPaymentGrid(FlexGrid& grid, const PaymentHistory& history, bool colourByItem, const QWidget* form);
