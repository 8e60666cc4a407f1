#pragma once
#include "accounting/voucher_sheets.h"
#include <QString>

class NoticePainter;
class QPrinter;

// The ruled accounting voucher ("核  算  凭  证"), one sheet of seven lines a page, drawn in
// millimetres on the printer and in the preview alike.

// What the voucher screen hands to the print screen: the voucher and the captions it shows.
struct VoucherPrintRequest {
    qint64 voucherId = 0;
    QString sheetNumber;   // the sheet number on show ("I202612000001-01"): its text up to
                           // and including the first "-" begins every sheet's number
    QString date, unit, method, submitted, count;  // 生成日期, 收款部门, 收款方式, 交审日期, 附件数量
    QString maker;         // "制单人：…"
    QString creditTotal;   // "贷方总计：…"
    QString debitTotal;    // "借方总计：…"
    QString kind;          // "1" transfer voucher; "0" or empty income voucher
};

struct VoucherPrintData {
    VoucherPrintRequest request;
    QString company;       // first line of every sheet
    bool transfer = false;
    VoucherSheets sheets;  // a line's missing amount reads 0
    // "<prefix>01", "<prefix>02" …
    QString sheetNumberText(int sheet) const;
};
// Reads the voucher's lines (only of an existing voucher) and lays them on sheets.
VoucherPrintData LoadVoucherPrint(Db& db, const VoucherPrintRequest& request, const QString& companyName);

// The surfaces differ in one width: the subject code's cell is 24 wide on paper, 25 on screen.
enum class VoucherSurface { Printer, Preview };
// Draws sheet `sheet` (from 1) with its top-left corner at the origin.
void DrawVoucherSheet(NoticePainter& p, const VoucherPrintData& d, int sheet, VoucherSurface surface);
// Prints every sheet, one page each, in the printer's current paper and orientation. A
// sheet that fails is reported (its message box) and the next one printed.
void PrintVoucherSheets(QPrinter& printer, const VoucherPrintData& d);

// A text put into a cell of a table row: 10.5 points when it fits, else 8; still too wide a
// right-aligned text goes to 7 points, a left-aligned one is split over two lines at 8.
void PrintVoucherCell(NoticePainter& p, const QString& text, double rowTop, double x, double width, bool right);
