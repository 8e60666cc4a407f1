/*
 * Loads a stored voucher, lays its lines on sheets and draws them on a ruled form.
 * LoadVoucherPrint builds the VoucherPrintData that the later steps read without changing it;
 * DrawVoucherSheet draws one sheet of it, and PrintVoucherSheets calls that for sheet after sheet
 * with a page break between. The painter's font is shared state: the helpers leave the size and
 * weight they set, so a text has to be measured after its own font is chosen.
 */
#include "accounting/voucher_print.h"
#include "common/capitals.h"
#include "common/notice_painter.h"
#include "common/twips_printer.h"
#include "common/ui_services.h"
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

constexpr double kVoucherWidth = 190;
constexpr double kRowHeight = 6.2;

// The columns of the table: summary, subject code, subject name, debit, credit.
constexpr double kColCode = 68.2, kColName = 94.5, kColDebit = 151.5, kColCredit = 171.5;

// Measures in the font name the painter already has, so the caller sets that first.
double LineHeight(NoticePainter& p, double points, bool bold) {
    p.setFontSize(points);
    p.setFontBold(bold);
    return p.textHeight(QStringLiteral("测"));
}

void TextAt(NoticePainter& p, double x, double y, const QString& text, double points, bool bold = false) {
    p.setFontSize(points);
    p.setFontBold(bold);
    p.printAt(x, y, text);
}

// The font is set before textWidth is asked, or the offset would belong to another size. A text 20
// wide between 0 and 68.2 starts at 24.1.
void Centred(NoticePainter& p, double a, double b, double y, const QString& text) {
    p.setFontSize(10.5);
    p.setFontBold(false);
    p.printAt(a + ((b - a) - p.textWidth(text)) / 2, y, text);
}

QString AmountCell(const std::optional<Money>& m) { return m ? m->toString(2) : QString(); }

}  // namespace

// With "I202612000001-01" on show, sheet 2 gives "I202612000001-02". Without a "-" the digits
// follow the whole text directly; a sheet above 99 takes three digits.
QString VoucherPrintData::sheetNumberText(int sheet) const {
    const QString& n = request.sheetNumber;
    const qsizetype dash = n.indexOf(u'-');
    const QString prefix = dash < 0 ? n : n.left(dash + 1);
    return prefix + QStringLiteral("%1").arg(sheet, 2, 10, QLatin1Char('0'));
}

VoucherPrintData LoadVoucherPrint(Db& db, const VoucherPrintRequest& request, const QString& companyName) {
    VoucherPrintData d;
    d.request = request;
    d.company = companyName;
    // Text that is not a number converts to 0 and so counts as an income voucher, like "0" and
    // empty.
    d.transfer = !request.kind.trimmed().isEmpty() && request.kind.trimmed().toDouble() != 0;
    std::vector<VoucherLine> lines = ReadVoucherLines(db, request.voucherId);
    // Filled in before lay, so that the sheets already hold zero amounts and the cells print a
    // figure, not a blank.
    for (VoucherLine& l : lines) {
        if (!l.credit) l.credit = Money();
        if (!l.debit) l.debit = Money();
    }
    d.sheets.lay(lines);
    return d;
}

// Measures again after each change of size. A left-aligned text of 40 characters, 88 wide at 8
// points in a cell of 66, averages 2.2 a character, so 30 go on the first line and 10 on the
// second. An empty text has no width and does not reach the division by its size.
void PrintVoucherCell(NoticePainter& p, const QString& text, double rowTop, double x, double width, bool right) {
    p.setFontName(kSongTi);
    p.setFontBold(false);
    p.setFontSize(10.5);
    if (p.textWidth(text) > width) {
        p.setFontSize(8);
        if (p.textWidth(text) > width) {
            if (right) {
                p.setFontSize(7);
            } else {
                // Split at 8 points by the average character width.
                const double average = p.textWidth(text) / double(text.size());
                const int m = int(std::nearbyint(width / average));
                p.printAt(x, rowTop + 0.5, text.left(m));
                p.printAt(x, rowTop + 0.5 + p.textHeight(QStringLiteral("测")), text.mid(m));
                return;
            }
        }
    }
    // Centred in the row at the size finally chosen. Right-aligned text ends 1 short of its cell:
    // a debit at 153 + 19 - 1 = 171, just left of the ruling at 171.5.
    const double top = rowTop + (kRowHeight - p.textHeight(text)) / 2;
    p.printAt(right ? x + width - p.textWidth(text) - 1 : x, top, text);
}

void DrawVoucherSheet(NoticePainter& p, const VoucherPrintData& d, int sheet, VoucherSurface surface) {
    const VoucherPrintRequest& r = d.request;
    p.setFontName(kSongTi);
    const double l16b = LineHeight(p, 16, true);
    const double l14b = LineHeight(p, 14, true);
    const double l14 = LineHeight(p, 14, false);
    const double l105 = LineHeight(p, 10.5, false);
    const double y0 = 2 * l16b + l14b + l14;
    const double y1 = y0 + 2 * l105;
    const double y2 = y1 + 2 * l105;
    // Row 0 holds the column heads, rows 1 to 7 the voucher lines and row 8 the totals: nine rows
    // of 6.2, 55.8 in all.
    const double yT = y2 + 8 * kRowHeight;
    const double yB = y2 + 9 * kRowHeight;

    // Company name and title.
    p.setFontSize(16);
    // textWidth is evaluated as an argument, before TextAt sets the font, so size and weight must
    // be set here as well.
    p.setFontBold(true);
    TextAt(p, (kVoucherWidth - p.textWidth(d.company)) / 2, 0, d.company, 16, true);
    const QString title = QStringLiteral("核  算  凭  证");
    p.setFontSize(14);
    TextAt(p, (kVoucherWidth - p.textWidth(title)) / 2, 2 * l16b, title, 14, true);

    // The header lines.
    TextAt(p, 0, y0, d.transfer ? QStringLiteral("凭证类型：转帐凭证") : QStringLiteral("凭证类型：收款凭证"), 10.5);
    TextAt(p, 53, y0, QStringLiteral("凭证日期："), 10.5);
    TextAt(p, 101, y0, QStringLiteral("凭证编号："), 10.5);
    TextAt(p, 160, y0, QStringLiteral("附件张数："), 10.5);
    TextAt(p, 0, y1, QStringLiteral("核算单位："), 10.5);
    if (!d.transfer) TextAt(p, 150, y1, QStringLiteral("收款方式："), 10.5);

    // The ruling: ten rows' lines, the outer and amount columns full height, the text
    // columns down to the total row, whose "合计" cell is closed at x 10.
    for (int j = 0; j <= 9; ++j) p.line(0, y2 + kRowHeight * j, kVoucherWidth, y2 + kRowHeight * j);
    for (double x : {0.0, kColDebit, kColCredit, kVoucherWidth}) p.line(x, y2, x, yB);
    for (double x : {kColCode, kColName}) p.line(x, y2, x, yT);
    p.line(10, yT, 10, yB);

    // Column heads and "合计".
    p.setFontSize(10.5);
    const double h = p.textHeight(QStringLiteral("摘   要"));
    Centred(p, 0, kColCode, y2 + h / 3, QStringLiteral("摘   要"));
    Centred(p, kColCode, kColName, y2 + h / 3, QStringLiteral("科目代码"));
    Centred(p, kColName, kColDebit, y2 + h / 3, QStringLiteral("科目名称"));
    Centred(p, kColDebit, kColCredit, y2 + h / 3, QStringLiteral("借方金额"));
    Centred(p, kColCredit, kVoucherWidth, y2 + h / 3, QStringLiteral("贷方金额"));
    Centred(p, 0, 10, yT + h / 3, QStringLiteral("合计"));

    // Header values.
    TextAt(p, 70, y0, r.date, 10.5);
    TextAt(p, 118, y0, d.sheetNumberText(sheet), 10.5);
    TextAt(p, 177, y0, r.count, 10.5);
    TextAt(p, 17, y1, r.unit, 10.5);
    TextAt(p, 95, y1, r.method, 10.5);

    // Under the table.
    p.setFontSize(10.5);
    const double y3 = yB + p.textHeight(QStringLiteral("合计")) / 3;
    TextAt(p, 160, y3, r.maker, 10.5);
    TextAt(p, 2, y3, r.debitTotal, 10.5);
    TextAt(p, 2, y3 + 4, r.creditTotal, 10.5);

    // The lines.
    const VoucherSheets::Sheet& s = d.sheets.sheet(sheet);
    const double codeWidth = surface == VoucherSurface::Printer ? 24 : 25;
    for (int k = 1; k <= kLinesPerSheet; ++k) {
        // An empty slot leaves its ruled row blank.
        const std::optional<VoucherLine>& l = s[size_t(k - 1)];
        if (!l) continue;
        const double top = y2 + kRowHeight * k;
        PrintVoucherCell(p, l->summary, top, 1, 66, false);
        PrintVoucherCell(p, l->code, top, 69, codeWidth, false);
        PrintVoucherCell(p, l->name, top, 95.5, 56, false);
        PrintVoucherCell(p, AmountCell(l->debit), top, 153, 19, true);
        PrintVoucherCell(p, AmountCell(l->credit), top, 171.5, 19, true);
    }

    // The amount in words of an income voucher, and the sheet's totals.
    const Money credit = d.sheets.creditSum(sheet);
    if (!d.transfer) {
        // A wide cell above may have left the painter at 8 or 7 points, so the size is set again
        // before measuring.
        p.setFontSize(10.5);
        p.setFontBold(false);
        const double top = yT + (kRowHeight - p.textHeight(QStringLiteral("金"))) / 2;
        p.printAt(11, top, QStringLiteral("大写：") + AmountInChineseCapitals(credit.toString(2)));
    }
    PrintVoucherCell(p, d.sheets.debitSum(sheet).toString(2), yT, 153, 19, true);
    PrintVoucherCell(p, credit.toString(2), yT, 171.5, 19, true);
}

void PrintVoucherSheets(QPrinter& printer, const VoucherPrintData& d) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        MsgBox(QStringLiteral("打印机不能开始打印。"), kAppTitle, MsgIcon::Information);
        return;
    }
    NoticePainter p(painter, 25.4);
    for (int s = 1; s <= d.sheets.count(); ++s) {
        // The break comes before a sheet, so no blank page trails the last one. It stands outside
        // the try: a sheet that fails midway keeps its page and the next starts on a new one.
        if (s > 1) printer.newPage();
        try {
            DrawVoucherSheet(p, d, s, VoucherSurface::Printer);
        } catch (const std::exception& e) {
            MsgBox(QString::fromUtf8(e.what()));
        }
    }
    painter.end();
}
