/*
 * Checks the violation form, the refund voucher and the state line of a violation without a
 * database or a window. The sheet tests build a sheet from plain values, pick out the texts that
 * start inside a given box, and compare their number, order and right edges with that box. Long
 * values are chosen to force wrapping, shrinking or cutting. The last test passes in today's date,
 * so its day counts do not depend on the clock.
 */
#include "services/renovation_sheets.h"
#include "services/violations.h"
#include <gtest/gtest.h>

namespace {
// The texts of a sheet whose top-left corner lies in the box.
QList<SheetText> TextsIn(const FormSheet& s, double left, double top, double right, double bottom) {
    // The left and top edges belong to the box, the right and bottom ones do not, so a text on the
    // border of two adjoining boxes is counted once. Only the starting corner is tested; whether
    // the text also ends inside is checked with RightEdge.
    QList<SheetText> out;
    for (const SheetText& t : s.texts)
        if (!t.text.isEmpty() && t.left >= left && t.left < right && t.top >= top && t.top < bottom) out << t;
    return out;
}

// Measures with the font and size that apply to the text, falling back to the sheet's where it has
// none of its own.
double RightEdge(const FormSheet& s, const SheetText& t) {
    return t.left + SheetTextWidth(t.font.isEmpty() ? s.font : t.font, t.size > 0 ? t.size : s.size, t.text, t.bold);
}

// An open violation: closedOn stays empty. The second block is empty and the third has a line
// break, so both cases are met in each test that uses these values.
ViolationSheetValues Violation() {
    ViolationSheetValues v;
    v.company = "滕瓦拉物业";
    v.foundOn = "2024-05-20";
    v.reporter = "测试员";
    v.kind = "私拆承重墙";
    v.blocks = {"拆除客厅承重墙", "", "责令恢复\r\n拍照存档", "已恢复"};
    return v;
}
}  // namespace

TEST(ViolationSheet, ValuesStandBesideTheirCaptionsAndAnOpenViolationHasNoClosingDay) {
    const FormSheet s = BuildViolationSheet(Violation());
    // Pins the number of ruled lines, so a lost or doubled one shows up.
    EXPECT_EQ(s.rules.size(), 19u);
    EXPECT_EQ(TextsIn(s, 9450, 690, 11250, 1140).size(), 0);  // 处理完成日期 stays empty
    const QString all = s.text();
    for (const char* text : {"装修违章处理单", "滕瓦拉物业", "2024-05-20", "测试员", "私拆承重墙", "处理状态", "责令恢复", "拍照存档"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    // The two lines of 现场处置 one below the other, at the block's left.
    const QList<SheetText> onSite = TextsIn(s, 540, 8460, 11145, 11955);
    // The \r\n counts as one break: two texts, with no empty line between them.
    ASSERT_EQ(onSite.size(), 2);
    EXPECT_GT(onSite[1].top, onSite[0].top);
    EXPECT_EQ(onSite[1].left, 540);

    ViolationSheetValues closed = Violation();
    closed.closedOn = "2024-05-21";
    // The same box that was empty for the open violation now holds exactly one text.
    ASSERT_EQ(TextsIn(BuildViolationSheet(closed), 9450, 690, 11250, 1140).size(), 1);
    // The preview's sheet leaves the blocks to its editors.
    EXPECT_FALSE(BuildViolationSheet(Violation(), false).text().contains("责令恢复"));
}

TEST(ViolationSheet, LongTextsStayInsideTheirBoxes) {
    ViolationSheetValues v = Violation();
    v.kind = QString(80, QChar(u'违'));
    v.company = "滕瓦拉物业管理有限责任公司东城分公司";
    // Overflows by wrapping, while the last block below overflows by its line breaks: 1 + 30 + 1 =
    // 32 short lines. Both ways must end in a cut.
    v.blocks[0] = QString(2000, QChar(u'墙'));
    v.blocks[3] = QStringLiteral("第一行\n") + QStringLiteral("行\n").repeated(30) + "最后";
    const FormSheet s = BuildViolationSheet(v);
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        // The box comes from the same function that gives the block's place, so this test follows
        // a change of layout by itself.
        const SheetBox box = ViolationBlockBox(b);
        const QList<SheetText> lines = TextsIn(s, box.left, box.top, box.left + box.width, box.top + box.height);
        for (const SheetText& t : lines) EXPECT_LE(RightEdge(s, t), box.left + box.width);
        // Every line of the block is printed inside it.
        EXPECT_EQ(lines.size(), ViolationBlockLines(v.blocks[b], b).size());
        // The second block has no text, and last() must not be called on an empty list.
        if (lines.isEmpty()) continue;
        // A text's top is its upper edge, so one line height is added to find where the last line
        // ends.
        EXPECT_LE(lines.last().top + SheetLineHeight(kViolationBlockFont, kViolationBlockSize), box.top + box.height);
        if (b == 0 || b == 3) EXPECT_TRUE(lines.last().text.endsWith(QStringLiteral("…")));  // cut, and says so
    }
    // The head's fields end at the next rule; the company's name stays left of the field grid.
    for (const SheetText& t : TextsIn(s, 6270, 1590, 11250, 2070)) EXPECT_LE(RightEdge(s, t), 11250);
    for (const SheetText& t : TextsIn(s, 420, 690, 5040, 1590)) EXPECT_LE(RightEdge(s, t), 5040) << t.text.toStdString();
}

TEST(RefundVoucherSheet, TheVoucherPrintsEveryCaptionAndKeepsTheSummaryLeftOfTheAmount) {
    RefundVoucherPrintRequest r;
    r.payee = "张三";
    r.date = "2024-05-21";
    // The 60 filler characters make the summary too long for one line of its cell.
    r.summary = "退装修押金（" + QString(60, QChar(u'押')) + "）";
    r.amount = "123456789.00";
    r.amountInCapitals = "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元整";
    r.number = "No.TK-202400000001";
    const FormSheet s = BuildRefundVoucherSheet(r);
    const QString all = s.text();
    for (const char* text : {"退 款 凭 证", "受款人", "日期", "大写", "制单：", "受款人：", "No.TK-202400000001", "张三", "2024-05-21",
                             "123456789.00", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元整"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(s.rules.size(), 10u);
    // The summary wraps inside its cell; the amount, moved left as far as needed, stays whole in its own.
    const QList<SheetText> summary = TextsIn(s, 150, 1140, 4170, 2370);
    // At least two pieces prove that the summary really wrapped; otherwise the width check below
    // would say little.
    ASSERT_GE(summary.size(), 2);
    for (const SheetText& t : summary) EXPECT_LE(RightEdge(s, t), 4170);
    // This cell begins at 4170, where the summary's ends. A summary piece starting there would be
    // counted here and break the expected single text.
    const QList<SheetText> amount = TextsIn(s, 4170, 1140, 5490, 2370);
    ASSERT_EQ(amount.size(), 1);
    EXPECT_EQ(amount[0].text, "123456789.00");
    EXPECT_LE(RightEdge(s, amount[0]), 5490);
}

TEST(ViolationState, TheStateLineCountsTheDaysSinceTheViolationWasFound) {
    const QDate today(2024, 5, 21);
    // Days run from the day found, even after the violation was passed on: found on 1 May and
    // submitted on 3 May gives 20 days on 21 May, not 18. A closed violation shows its closing day
    // instead of a count.
    struct Case {
        QDate found, submitted, closed;
        const char* text;
        QColor colour;
    } cases[] = {
        {today, {}, {}, "此违章尚未处理，至今已近0天", QColor(255, 0, 0)},
        {today.addDays(-1), {}, {}, "此违章尚未处理，至今已近1天", QColor(255, 0, 0)},
        {QDate(2024, 5, 1), QDate(2024, 5, 3), {}, "此违章已经在2024-05-03上报上级处理，处理还未结束，至今已经20天", QColor(255, 0, 255)},
        {QDate(2024, 5, 1), {}, QDate(2024, 5, 9), "此违章已经在2024-05-09处理结束", QColor(0, 255, 0)},
    };
    for (const Case& c : cases) {
        ViolationRecord v;
        v.foundOn = c.found;
        v.submittedOn = c.submitted;
        // An empty date in the table is an invalid QDate, so the flag and the closing day always
        // agree.
        v.closed = c.closed.isValid();
        v.closedOn = c.closed;
        const ViolationStateLine line = StateLineOf(v, today);
        EXPECT_EQ(line.text, QString::fromUtf8(c.text));
        EXPECT_EQ(line.colour, c.colour);
    }
}
