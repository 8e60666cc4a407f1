#pragma once
#include <QList>
#include <QString>

class Db;
class QFont;
class QPrinter;

// The move-in charge printout of a household: its move-in receivables as the move-in
// screen edits them, drawn by the program (preview, printer or PDF).
struct MoveInPrintLine {
    QString item, quantity, unitPrice, amount, receiptType, receiptNo, state;
};
struct MoveInPrintout {
    QString address, name;
    QList<MoveInPrintLine> lines;
    QString total, capitals;
};
// The address in the older layout (路, 弄, 支弄, 号, 室; a lane of "0" is none) where the
// building has 路 and 号, else the building's address with the room.
MoveInPrintout LoadMoveInPrintout(Db& db, qint64 zhId);
// Draws the printout: title "进户收费", the household, one line per charge and the total
// in figures and capitals, paged with the header on every page.
void PrintMoveInList(QPrinter& printer, const MoveInPrintout& p, const QFont& screenFont);
