#include "reports/monthly/monthly_workbook.h"
#include "common/flex_grid.h"
#include "reports/monthly/monthly_grid.h"

namespace {
const QString kMonthlyNoteB = QStringLiteral(
    "说明：  [4]=[2]+[3]的累加数；[6]=[4]+[5]；[11]=[7]+[8]+[9]+[10]；[13]=上月[13]-[12]+[10]；[14]=上月[14]+[7]+[8]+[12]；"
    "[15]=上月[15]+[9]；[17]=([7]+[12])/[2]；[18]=[14]/[4]；[19]=[15]/[5]；[20]=([14]+[15])/[6]；[21]=[4]-[14]；[22]=[5]-[15]；"
    "[23]=[21]+[22]；[24]=上月[24]+[11]；[26]=[8]+[9]；[27]=[2]-[7]-[12]");
// The VAT edition's collections [7], [8], [9], [15] and [17] are net of tax, while its advances
// ([10], [13], [14]) and receivables are whole amounts: its rates and arrears compare the whole
// amounts collected (MonthlyWholeAmountCol) with the receivables, and [15] adds [13] net.
const QString kMonthlyNoteC = QStringLiteral(
    "说明：  [4]=[2]+[3]的累加数；[6]=[4]+[5]；[12]=[7]+[8]+[9]+[10]+[11]；[14]=上月[14]-[13]+[10]；"
    "[15]=上月[15]+[7]+[8]+[13]（不含税）；[17]=上月[17]+[9]；[19]=([7]含税+[13])/[2]；[20]=[15]含税/[4]；"
    "[21]=[17]含税/[5];[22]=[15]含税/[6]；[23]=[17]含税/[6]；[24]=([15]含税+[17]含税)/[6]；[25]=[4]-[15]含税；"
    "[26]=[5]-[17]含税；[30]=[28]+[29]；[32]=[8]+[9]；[33]=[2]-[7]含税-[13]；"
    "其中[7]、[8]、[9]、[15]、[17]为不含税金额，“含税”为同一收款的含税金额");

// Sheet columns by their letters' numbers (A = 0).
constexpr int kColB = 1, kColC = 2, kColL = 11, kColS = 18, kColV = 21, kColZ = 25, kColAB = 27;

// Applies `change` to the format of every cell of the range.
template <class Change>
void MonthlyFormatRange(XlsxSheet& s, int firstRow, int firstCol, int lastRow, int lastCol, Change change) {
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) change(s.format(r, c));
}
}  // namespace

QString MonthlyWorkbookSheetName(const QString& month) { return month + QStringLiteral("实收"); }

XlsxSheet MonthlyWorkbookSheet(const MonthlyWorkbookTexts& t, const FlexGrid& grid) {
    const MonthlyEdition& e = Edition(t.edition);
    const int last = e.keyCol() - 1;  // AB or AH: the title block spans the data's columns
    XlsxSheet s(MonthlyWorkbookSheetName(t.month));

    // Title block.
    s.setText(0, 0, t.title);
    s.setText(1, 0, e.vat ? QStringLiteral("综合月报表(营改增)") : QStringLiteral("收费月报表"));
    s.setText(2, 0, QStringLiteral("(收费类别：") + t.itemNames + u')');
    s.setText(3, kColC, t.month.left(4) + QStringLiteral("年") + t.month.right(2) + QStringLiteral("月"));
    s.setText(3, kColZ, t.reportNumber);
    s.setText(4, 0, QStringLiteral("编制单位（盖章）："));
    s.setText(4, kColZ, QStringLiteral("单位金额: 元"));
    for (int r = 0; r < 3; ++r) s.mergeCells({r, 0, r, last});
    s.mergeCells({3, kColC, 3, kColV});
    s.mergeCells({3, kColZ, 3, last});
    s.mergeCells({4, 0, 4, kColB});
    s.mergeCells({4, kColZ, 4, last});

    // Captions: a column group over its columns in row 6 with the names in row 7; a column
    // alone under its own caption takes both rows.
    s.setText(5, 0, QStringLiteral("序号"));
    s.setText(5, kColB, t.groupCaption);
    s.mergeCells({5, 0, 6, 0});
    s.mergeCells({5, kColB, 6, kColB});
    for (int c = 1; c <= last; ++c) s.setText(7, c, QStringLiteral("[%1]").arg(c));
    for (int c = kColC; c <= last;) {
        const MonthlyCol col = *MonthlyColumnAt(e, c);
        const QString group = e.groupHeader(col);
        int end = c;
        while (end < last && e.groupHeader(*MonthlyColumnAt(e, end + 1)) == group) ++end;
        if (end == c && e.nameHeader(col).trimmed() == group) {
            s.setText(5, c, group);
            s.mergeCells({5, c, 6, c});
        } else {
            s.setText(5, c, group);
            if (end > c) s.mergeCells({5, c, 5, end});
            for (int k = c; k <= end; ++k) s.setText(6, k, e.nameHeader(*MonthlyColumnAt(e, k)).trimmed());
        }
        c = end + 1;
    }

    // Formats of the head.
    MonthlyFormatRange(s, 0, 0, 7, last, [](XlsxFormat& f) {
        f.hAlign = XlsxHAlign::Center;
        f.vAlign = XlsxVAlign::Distributed;
        f.fontSize = 9;
    });
    MonthlyFormatRange(s, 3, kColV, 4, last, [](XlsxFormat& f) { f.hAlign = XlsxHAlign::None; });
    MonthlyFormatRange(s, 4, 0, 4, kColB, [](XlsxFormat& f) { f.hAlign = XlsxHAlign::None; });
    MonthlyFormatRange(s, 5, 0, 7, last, [](XlsxFormat& f) { f.border = true; });
    MonthlyFormatRange(s, 0, 0, 0, last, [](XlsxFormat& f) { f.fontSize = 18; });
    s.setColumnWidth(0, 4);
    s.setColumnWidth(kColB, 16);
    for (int c = kColC; c <= last; ++c) s.setColumnWidth(c, 7.5);

    // The grid's data rows from row 9, every column but the key.
    const int rows = std::max(0, grid.rows() - 3);
    XlsxFormat body;
    body.fontSize = 9;
    body.border = true;
    // Amounts are numbers shown "0.00", rates "0.00%".
    const XlsxShownFormats shown(s, body);
    const FlexGrid* g = &grid;
    s.setStreamedRows(8, rows, last + 1, [g, last, shown](int row, XlsxRow& cells) {
        for (int c = 0; c <= last; ++c) shown.put(cells, c, g->textMatrix(row - 8 + 3, c));
    });

    // The note and the signatures.
    const int note = 8 + rows, sign = note + 1;
    s.setText(note, 0, e.vat ? kMonthlyNoteC : kMonthlyNoteB);
    s.mergeCells({note, 0, note, last});
    MonthlyFormatRange(s, note, 0, note, last, [](XlsxFormat& f) {
        f.border = true;
        f.fontSize = 9;
    });
    s.setText(sign, kColB, QStringLiteral("经理："));
    s.setText(sign, kColL, QStringLiteral("审核："));
    s.setText(sign, kColS, QStringLiteral("制表："));
    // Both editions size the note and the signatures up to AB.
    MonthlyFormatRange(s, note, 0, note, kColAB, [](XlsxFormat& f) { f.fontSize = 7.5; });
    MonthlyFormatRange(s, sign, 0, sign, kColAB, [](XlsxFormat& f) { f.fontSize = 10.5; });
    return s;
}
