#pragma once
#include "services/renovation_fees.h"

// A fee row entered on the grid's entry row as a clerk enters it: the item, the quantity and
// unit price (Enter computes the amount), 打印 ticked when printed, the receipt entry (a receipt
// type with a printing program), and for a receipt type not printed book SJ01 and the number.
inline void EnterFee(FeeGrid& g, const RenovationChargeItem& item, const QString& quantity, const QString& price,
                     const ReceiptEntryChoice& entry, bool print, const QString& number = {}, qint64 receiptId = 1) {
    const int r = g.entryRow();
    g.pickItem(r, item);
    g.row(r).quantity = quantity;
    g.row(r).price = price;
    g.computeAmount(r);
    if (print) g.togglePrint(r);
    bool noProgram = false;
    g.pickEntry(r, entry, entry.layout ? QString() : QStringLiteral("打印程序"), &noProgram);
    if (!entry.layout && !print) {
        g.pickBook(r, "SJ01");
        g.pickNumber(r, number, receiptId);
    }
}
