/*
 * Lays out two fixed one-page printouts in twips, a violation form and a refund voucher, as a
 * FormSheet of rules and placed texts. Both builders draw the frame and captions at constant
 * positions, then put the one-line values through AddFitted, which moves, shrinks or cuts a text
 * to stay in its cell. Longer texts are wrapped to as many lines as their box holds. Rules,
 * captions and cells are tied together only by their numbers, so moving a rule means adjusting the
 * cell limits passed to AddFitted as well.
 */
#include "services/renovation_sheets.h"
#include <cmath>

namespace {
const QString kSheetSong = QStringLiteral("宋体");
const QString kSheetYaHei = QStringLiteral("微软雅黑");

struct RuleSpec {
    double x1, y1, x2, y2;
    int weight;
};

struct CaptionSpec {
    const char* text;
    double left, top, size;
};

const RuleSpec kViolationRules[] = {
    {420, 690, 11250, 690, 2},    {420, 2490, 11250, 2490, 2},  {420, 690, 420, 15840, 2},    {11250, 690, 11250, 15840, 2},
    {5040, 690, 5040, 2490, 1},   {5070, 1140, 11250, 1140, 1}, {5070, 1590, 11250, 1590, 1}, {6270, 690, 6270, 2490, 1},
    {7950, 690, 7950, 1590, 1},   {9450, 690, 9450, 1590, 2},   {420, 3000, 11250, 3000, 1},  {420, 4890, 11250, 4890, 2},
    {420, 5370, 11250, 5370, 1},  {420, 7830, 11250, 7830, 2},  {420, 8310, 11220, 8310, 1},  {420, 12060, 11250, 12060, 2},
    {420, 12540, 11250, 12540, 1}, {420, 15840, 11250, 15840, 2}, {5040, 2070, 11250, 2070, 1},
};

const CaptionSpec kViolationCaptions[] = {
    {"装修违章处理单", 1740, 1680, 14.25},
    {"违章日期", 5130, 810, 10.5},
    {"现场处置人", 5130, 1260, 10.5},
    {"违章性质", 5130, 1740, 10.5},
    {"处理完成日期", 8040, 810, 10.5},
    {"处理人", 8400, 1290, 10.5},
    {"违章情况详细", 600, 2670, 10.5},
    {"对应法律法规及有关规定依据", 600, 5040, 10.5},
    {"现场处置", 600, 8010, 10.5},
    {"处理结果和意见", 630, 12180, 10.5},
    {"处理状态", 5130, 2160, 10.5},
};

// In the order of ViolationSheetValues::blocks. Each box lies inside its frame: the first runs
// from 3090 to 3090 + 1665 = 4755, between the rules at 3000 and 4890.
const SheetBox kViolationBlocks[4] = {
    {540, 3090, 10605, 1665}, {540, 5520, 10605, 2175}, {540, 8460, 10605, 3495}, {540, 12630, 10605, 3045}};

// What a text too long for its whole cell becomes: cut with "…", or (an amount) smaller.
enum class Overflow { Cut, Shrink };

// A text of one line in a cell from `cellLeft` to `right`: at `left` when it fits, moved left as
// far as `cellLeft` when it is longer, and cut or made smaller only when the whole cell is too short.
void AddFitted(FormSheet& s, const QString& text, double left, double top, double cellLeft, double right,
               const QString& font, double size, bool bold = false, bool value = false, Overflow overflow = Overflow::Cut) {
    const double margin = 60;
    // Shrinking goes first, in half steps down to 5, since the width and position below depend on
    // the final size. The voucher's amount cell, 4170 to 5490, is 1320 wide, so a text of up to
    // 1200 keeps its size. One still too long at 5 goes on to the cut.
    if (overflow == Overflow::Shrink)
        while (size > 5 && SheetTextWidth(font, size, text, bold) + 2 * margin > right - cellLeft) size -= 0.5;
    const double width = SheetTextWidth(font, size, text, bold);
    // The right edge wins over the wished left. For the amount, wished at 4680 in a cell from 4170
    // to 5490, a width of 1000 would end past 5430, so it starts at 5490 - 60 - 1000 = 4430; it
    // can't start before 4230.
    if (left + width + margin > right) left = std::max(cellLeft + margin, right - margin - width);
    QString shown = text;
    if (left + width + margin > right) {
        const QStringList cut = CutIntoLines(text, right - left - margin + 90, font, size, 1);
        shown = cut.isEmpty() ? QString() : cut.first();
    }
    AddSheetText(s, shown, left, top, font, size, bold, value);
}

// Shared by the line count in ViolationBlockLines and the line positions in BuildViolationSheet,
// which must agree or the last lines would leave the box. It is measured on the 9 point font
// although the blocks print in kViolationBlockFont.
double BlockPitch() { return 1.5 * SheetLineHeight(kSheetYaHei, 9); }
}

// `block` indexes the four boxes directly, so it must be 0 to 3; ViolationBlockLines has the same
// precondition.
SheetBox ViolationBlockBox(int block) { return kViolationBlocks[block]; }

QStringList ViolationBlockLines(const QString& text, int block) {
    const SheetBox& b = kViolationBlocks[block];
    const double line = SheetLineHeight(kViolationBlockFont, kViolationBlockSize);
    // The last line needs only its own height, not a whole pitch. With a line of 210 and a pitch
    // of 360, say, the height 1665 gives floor(1455 / 360) + 1 = 5 lines, which end at 4 * 360 +
    // 210 = 1650. At least one line is kept.
    const int lines = std::max(1, int(std::floor((b.height - line) / BlockPitch())) + 1);
    return WrapIntoLines(text, b.width, kViolationBlockFont, kViolationBlockSize, lines);
}

FormSheet BuildViolationSheet(const ViolationSheetValues& v, bool withBlocks) {
    FormSheet s;
    s.width = 11625;
    s.height = 16200;
    s.font = kSheetSong;
    s.size = 10.5;
    for (const RuleSpec& r : kViolationRules) s.rules.emplace_back(r.x1, r.y1, r.x2, r.y2, r.weight);
    for (const CaptionSpec& c : kViolationCaptions) AddSheetText(s, QString::fromUtf8(c.text), c.left, c.top, kSheetSong, c.size, true);
    // The company's name above the title, inside the head's left box.
    AddFitted(s, v.company, 2325, 1080, 420, 5040, kSheetSong, 14.25, true);
    // The fields of the head, each up to the next rule.
    AddFitted(s, v.foundOn, 6330, 840, 6270, 7950, kSheetSong, 10.5, false, true);
    AddFitted(s, v.closedOn, 9570, 810, 9450, 11250, kSheetSong, 10.5, false, true);
    AddFitted(s, v.reporter, 6330, 1260, 6270, 7950, kSheetSong, 10.5, false, true);
    AddFitted(s, v.handler, 9570, 1260, 9450, 11250, kSheetSong, 10.5, false, true);
    AddFitted(s, v.kind, 6330, 1740, 6270, 11250, kSheetSong, 10.5, false, true);
    if (!withBlocks) return s;
    const double pitch = BlockPitch();
    for (int i = 0; i < 4; ++i) {
        const QStringList lines = ViolationBlockLines(v.blocks[i], i);
        for (int j = 0; j < lines.size(); ++j)
            AddSheetText(s, lines[j], kViolationBlocks[i].left, kViolationBlocks[i].top + j * pitch, kViolationBlockFont,
                         kViolationBlockSize, false, true);
    }
    return s;
}

FormSheet BuildRefundVoucherSheet(const RefundVoucherPrintRequest& v) {
    FormSheet s;
    s.width = 5640;
    s.height = 3300;
    s.font = kSheetYaHei;
    s.size = 9;
    const double rules[][4] = {{150, 780, 150, 2760},   {150, 780, 5490, 780},   {870, 780, 870, 1140},   {3510, 780, 3510, 1140},
                               {4170, 780, 4170, 2370}, {5490, 780, 5490, 2760}, {150, 1140, 5490, 1140}, {150, 2370, 5490, 2370},
                               {750, 2370, 750, 2760},  {150, 2760, 5510, 2760}};
    for (const auto& r : rules) s.rules.emplace_back(r[0], r[1], r[2], r[3]);
    AddSheetText(s, QStringLiteral("退 款 凭 证"), 2220, 120, kSheetYaHei, 12);
    AddSheetText(s, QStringLiteral("受款人"), 240, 840, kSheetYaHei, 9);
    AddFitted(s, v.payee, 960, 840, 870, 3510, kSheetYaHei, 9);
    AddSheetText(s, QStringLiteral("日期"), 3660, 840, kSheetYaHei, 9);
    AddFitted(s, v.date, 4230, 840, 4170, 5490, kSheetYaHei, 9);
    // The summary wraps inside its cell, left of the amount.
    const double line = SheetLineHeight(kSheetYaHei, 9);
    // The room between the first line at 1230 and the rule at 2370, less 30, is 1110 twips: four
    // lines at a line height of 240, for example.
    const int summaryLines = std::max(1, int((2370 - 1230 - 30) / line));
    const QStringList summary = WrapIntoLines(v.summary, 4170 - 240, kSheetYaHei, 9, summaryLines);
    for (int j = 0; j < summary.size(); ++j) AddSheetText(s, summary[j], 240, 1230 + j * line, kSheetYaHei, 9);
    // Amounts shrink because a figure with its end cut off would read as another amount.
    AddFitted(s, v.amount, 4680, 1230, 4170, 5490, kSheetYaHei, 9, false, false, Overflow::Shrink);
    AddSheetText(s, QStringLiteral("大写"), 270, 2430, kSheetYaHei, 9);
    AddFitted(s, v.amountInCapitals, 810, 2430, 750, 5490, kSheetYaHei, 9, false, false, Overflow::Shrink);
    AddSheetText(s, QStringLiteral("制单："), 690, 2880, kSheetYaHei, 9);
    AddSheetText(s, QStringLiteral("受款人："), 3330, 2880, kSheetYaHei, 9);
    AddFitted(s, v.number, 3345, 540, 2220, 5490, kSheetSong, 9);
    return s;
}
