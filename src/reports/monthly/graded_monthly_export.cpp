/*
 * Turns a GradedReport into one worksheet and stores it in a workbook. ExportGradedReport builds
 * the sheet through GradedMonthlySheet, which writes the header block, then either the rows as the
 * grid shows them or, when items are chosen for merging, the rows of GradedMergedRows, and last
 * the note and the signature line. Cell texts of the report pass through GradedPut, which stores
 * number texts as numbers. Rows and columns are 0-based in the code, so row index 8 is row 9 of
 * the sheet.
 */
#include "reports/monthly/graded_monthly_export.h"
#include "common/grid_export.h"
#include "reports/frame/report_frame.h"
#include <functional>

namespace {
// The hidden item code in grid column 28 is left out. Grid column numbers serve directly as sheet
// columns.
constexpr int kGradedSheetCols = 28;  // A .. AB: grid columns 0 .. 27
constexpr int kGradedFirstRow = 8;    // row 9

const char* const kGradedNote =
    "说明：  [4]=[2]+[3]的累加数；[6]=[4]+[5]；[11]=[7]+[8]+[9]+[10]；[13]=上月[13]-[12]+[10]；[14]=上月[14]+[7]+[8]+[12]；"
    "[15]=上月[15]+[9]；[17]=([7]+[12])/[2]；[18]=[14]/[4]；[19]=[15]/[5]；[20]=([14]+[15])/[6]；[21]=[4]-[14]；"
    "[22]=[5]-[15]；[23]=[21]+[22]；[24]=上月[24]+[11]；[26]=[8]+[9]；[27]=[2]-[7]-[12]；";

// The headings of rows 6 and 7 of columns C .. AB; a row-6 heading spans its group, one
// without a row-7 heading spans both rows.
struct GradedHeading {
    const char* group;
    const char* name;
};
// Entry i belongs to sheet column i + 2. Neighbours with equal group text share one merged
// heading, so the entries of a group must stay together; the empty group of 累计 leaves row 6 blank
// and ends the group before it.
const GradedHeading kGradedHeadings[] = {
    {"本期", "当月应收"},       {"本期", "当月调整"},       {"本期", "当年累计应收"}, {"本期", "旧欠应收"},
    {"本期", "合计应收"},       {"本期实收数", "收当月"},   {"本期实收数", "收当年"}, {"本期实收数", "收旧欠"},
    {"本期实收数", "预收"},     {"本期实收数", "实收合计"}, {"预收转入", nullptr},    {"预收余额", nullptr},
    {"累计实收数", "当年累计数"}, {"累计实收数", "旧欠累计数"}, {"累计实收数", "历年退款累计"},
    {"本期回收率", "当月"},     {"本期回收率", "当年"},     {"本期回收率", "旧欠"},   {"", "累计"},
    {"本期欠收数", "当年"},     {"本期欠收数", "旧欠"},     {"本期欠收数", "欠收合计"},
    {"账面累计实收", nullptr},  {"累计溢收", nullptr},      {"收欠费", nullptr},      {"当月欠收", nullptr},
};
// A column count that no longer fits the table stops the build, because the header loop indexes
// the table by column.
static_assert(std::size(kGradedHeadings) == kGradedSheetCols - 2);

void GradedMerge(XlsxSheet& s, int r1, int c1, int r2, int c2) { s.mergeCells({r1, c1, r2, c2}); }

// A value as if typed: a percentage becomes a number shown "0.00%", an amount a number shown
// "0.00", another number text a number; anything else stays text.
void GradedPut(XlsxSheet& s, int row, int col, const QString& text) {
    if (text.endsWith(u'%')) {
        // "12.34%" is 1234 hundredths of a percent: divided once, so 0.1234 is the nearest double.
        const qsizetype dot = text.indexOf(u'.');
        // Exactly two decimals and something before the point: in "12.34%" the point is at 2 and 6
        // - 2 is 4. Any other shape, or digits that do not parse, falls through to XlsxPutShown.
        bool ok = dot > 0 && text.size() - dot == 4;
        const qint64 hundredths = ok ? (text.left(dot) + text.mid(dot + 1, 2)).toLongLong(&ok) : 0;
        if (ok) {
            s.setNumber(row, col, double(hundredths) / 10000);
            s.format(row, col).numberFormat = kXlsxRateFormat;
            return;
        }
    }
    XlsxPutShown(s, row, col, text);
}

void GradedForEach(XlsxSheet& s, int r1, int c1, int r2, int c2, const std::function<void(XlsxFormat&)>& f) {
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) f(s.format(r, c));
}

// ShiShouBiaoTou: the header block of rows 1 to 8 with its merges and formats.
void GradedHeaderBlock(XlsxSheet& s, const GradedReport& report, const GradedExportChoice& choice) {
    const QString month = report.run.month;
    s.setText(0, 0, choice.title);
    GradedMerge(s, 0, 0, 0, 26);
    s.setText(1, 0, QStringLiteral("收费月报表"));
    GradedMerge(s, 1, 0, 1, 26);
    s.setText(2, 0, QStringLiteral("(收费类别：") + report.run.item.text() + u')');
    GradedMerge(s, 2, 0, 2, 26);
    GradedMerge(s, 3, 25, 3, 26);
    s.setText(4, 0, QStringLiteral("编制单位（盖章）："));
    GradedMerge(s, 4, 0, 4, 1);
    s.setText(3, 2, month.left(4) + QStringLiteral("年") + month.right(2) + QStringLiteral("月"));
    GradedMerge(s, 3, 2, 3, 21);
    s.setText(4, 25, QStringLiteral("单位金额: 元"));
    GradedMerge(s, 4, 25, 4, 26);

    s.setText(5, 0, QStringLiteral("序号"));
    GradedMerge(s, 5, 0, 6, 0);
    s.setText(5, 1, QStringLiteral("小区（项目）"));
    GradedMerge(s, 5, 1, 6, 1);
    s.setText(7, 1, QStringLiteral("[1]"));
    // Entry 0 opens 本期 and last runs to 4, so its row-6 heading spans columns 2 to 6 (C to G).
    // Entry 10 has no name, so its heading is merged down over both rows. Later entries of a group
    // write only their row-7 name.
    for (int i = 0; i < kGradedSheetCols - 2; ++i) {
        const int col = i + 2;
        const GradedHeading& h = kGradedHeadings[i];
        const QString group = QString::fromUtf8(h.group);
        if (!group.isEmpty() && (i == 0 || group != QString::fromUtf8(kGradedHeadings[i - 1].group))) {
            s.setText(5, col, group);
            int last = i;
            while (last + 1 < kGradedSheetCols - 2 && QString::fromUtf8(kGradedHeadings[last + 1].group) == group) ++last;
            if (!h.name) GradedMerge(s, 5, col, 6, col);
            else if (last > i) GradedMerge(s, 5, col, 5, last + 2);
        }
        if (h.name) s.setText(6, col, QString::fromUtf8(h.name));
        s.setText(7, col, QStringLiteral("[%1]").arg(col));
    }

    // The format passes overlap, so their order counts: the whole block is centred before three
    // ranges go back to general, and size 9 is set before the title row gets 18.
    GradedForEach(s, 0, 0, 7, kGradedSheetCols - 1, [](XlsxFormat& f) {
        f.hAlign = XlsxHAlign::Center;
        f.vAlign = XlsxVAlign::Center;
    });
    // V4:AB4, V5:AB5 and A5:B5 aligned as general.
    const int general[][3] = {{3, 21, 27}, {4, 21, 27}, {4, 0, 1}};
    for (const auto& [r, c1, c2] : general) GradedForEach(s, r, c1, r, c2, [](XlsxFormat& f) { f.hAlign = XlsxHAlign::None; });
    GradedForEach(s, 5, 0, 7, kGradedSheetCols - 1, [](XlsxFormat& f) { f.border = true; });
    s.setColumnWidth(0, 4);
    s.setColumnWidth(1, 16);
    for (int c = 2; c < kGradedSheetCols; ++c) s.setColumnWidth(c, 7.5);
    GradedForEach(s, 0, 0, 7, kGradedSheetCols - 1, [](XlsxFormat& f) { f.fontSize = 9; });
    GradedForEach(s, 0, 0, 0, kGradedSheetCols - 1, [](XlsxFormat& f) { f.fontSize = 18; });
}

// The rows with items merged; returns the last row written.
int GradedMergedRows(XlsxSheet& s, const GradedReport& report, const GradedExportChoice& choice) {
    using C = MonthlyCol;
    const int items = int(report.items.size());
    int next = kGradedFirstRow;
    // The sheet row of each item, -1 for a merged one. With four items and items 1 and 2 merged,
    // items 0 and 3 take row indices 8 and 9, the merged row 10 and the total row 11; the numbers
    // run 1, 2, 3.
    std::vector<int> rowOf(size_t(items), -1);
    for (int i = 0; i < items; ++i)
        if (!choice.merged.contains(i)) rowOf[size_t(i)] = next++;
    const int merged = next, total = merged + 1;
    std::array<Money, kMonthlyCols> sums{};
    for (int i = 0; i < items; ++i) {
        const int row = rowOf[size_t(i)];
        if (row < 0) {
            // Adds the cell values, not the shown texts. The rate columns are added along with the
            // rest, but their sums are not used.
            for (int c = 0; c < kMonthlyCols; ++c) sums[size_t(c)] += report.items[size_t(i)].cells[size_t(c)].value();
            continue;
        }
        s.setNumber(row, 0, row - kGradedFirstRow + 1);
        GradedPut(s, row, 1, report.gridText(i, 1));
        for (int c = 2; c < kGradedSheetCols; ++c) GradedPut(s, row, c, report.gridText(i, c));
    }
    s.setNumber(merged, 0, merged - kGradedFirstRow + 1);
    s.setText(merged, 1, choice.mergedName);
    const auto put = [&](C col, const QString& text) { GradedPut(s, merged, Edition(MonthlyEditionKind::B).gridCol[int(col)], text); };
    // Every column gets a figure first; the rates and arrears written further down replace theirs.
    // A rate whose receivable is zero keeps "0.0000".
    for (int c = 2; c < kGradedSheetCols; ++c) {
        const C col = GradedColumnAt(c);
        put(col, IsMonthlyRateCol(col) ? Money().toString(4) : sums[size_t(col)].toString(4));
    }
    const auto v = [&](C c) { return sums[size_t(c)]; };
    // Works a rate out from the merged sums, since the rates of single items cannot be added. The
    // quotient is scaled by 10000: 50.00 out of 80.00 gives 6250, that is 62.50%. The product is
    // formed in 128 bits so that large amounts do not overflow.
    const auto rate = [&](C col, Money part, Money whole) {
        if (!whole.isZero()) {
            MonthlyCell cell;
            cell.kind = MonthlyCell::Kind::Rate;
            cell.rate = ReportRoundedQuotient(__int128(part.raw()) * 10000, whole.raw());
            put(col, cell.text());
        }
    };
    rate(C::回收率当月, v(C::收当月) + v(C::预收转入), v(C::当月应收));
    rate(C::回收率当年, v(C::当年累计数), v(C::当年累计应收));
    rate(C::回收率旧欠, v(C::旧欠累计数), v(C::旧欠应收));
    rate(C::累计回收率, v(C::当年累计数) + v(C::旧欠累计数), v(C::应收合计));
    // Both differences are rounded before they are added, so the sum agrees with the two figures
    // shown: 1.004 and 1.004 give 1.00 + 1.00 = 2.00, not 2.01.
    const Money 当年 = (v(C::当年累计应收) - v(C::当年累计数)).RoundTo(2), 旧欠 = (v(C::旧欠应收) - v(C::旧欠累计数)).RoundTo(2);
    put(C::欠收当年, 当年.toString(2));
    put(C::欠收旧欠, 旧欠.toString(2));
    put(C::欠收合计, (当年 + 旧欠).toString(2));

    // The index one past the last item selects the report's total row. It is copied as it stands,
    // not summed again, and column A stays empty.
    GradedPut(s, total, 1, report.gridText(items, 1));
    for (int c = 2; c < kGradedSheetCols; ++c) GradedPut(s, total, c, report.gridText(items, c));
    return total;
}
}  // namespace

XlsxSheet GradedMonthlySheet(const GradedReport& report, const GradedExportChoice& choice) {
    XlsxSheet s(report.run.month + QStringLiteral("实收"));
    GradedHeaderBlock(s, report, choice);
    // Without report rows this stays at index 7, so the note follows the header directly in row 9
    // and the row formats are skipped.
    int last = kGradedFirstRow - 1;
    if (!choice.merged.isEmpty() && !report.items.empty()) {
        last = GradedMergedRows(s, report, choice);
    } else {
        for (int i = 0; i < report.rowCount(); ++i) {
            last = kGradedFirstRow + i;
            for (int c = 0; c < kGradedSheetCols; ++c) GradedPut(s, last, c, report.gridText(i, c));
        }
    }
    if (last >= kGradedFirstRow)
        GradedForEach(s, kGradedFirstRow, 0, last, kGradedSheetCols - 1, [](XlsxFormat& f) {
            f.border = true;
            f.fontSize = 9;
        });
    const int note = last + 1, signatures = last + 2;
    s.setText(note, 0, QString::fromUtf8(kGradedNote));
    GradedMerge(s, note, 0, note, kGradedSheetCols - 1);
    GradedForEach(s, note, 0, note, kGradedSheetCols - 1, [](XlsxFormat& f) {
        f.border = true;
        f.fontSize = 7.5;
    });
    s.setText(signatures, 1, QStringLiteral("经理："));
    s.setText(signatures, 11, QStringLiteral("审核："));
    s.setText(signatures, 18, QStringLiteral("制表："));
    GradedForEach(s, signatures, 0, signatures, kGradedSheetCols - 1, [](XlsxFormat& f) { f.fontSize = 10.5; });
    return s;
}

// The sheet is complete before the workbook is touched, so a failure while building it leaves the
// file as it was.
void ExportGradedReport(const QString& path, const GradedReport& report, const GradedExportChoice& choice) {
    SaveSheetToWorkbook(path, GradedMonthlySheet(report, choice));
}
