/*
 * Checks the printed repair order at three levels: the values put in, the sheet of positioned
 * texts built from them, and the words of a PDF printed from that sheet. Each test starts from the
 * same order and changes only what it is about. Positions and widths are in twips, 1440 to the
 * inch, so a text is identified by its wording and its exact top, and its fit is checked by adding
 * its measured width to its left edge.
 */
#include "common/notice_painter.h"
#include "services/task_order.h"
#include "support/pdf_words.h"
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The base order is for a public place and leaves the phone and receptionist unset; tests that
// need them fill them in.
TaskOrderValues Order(const QString& content) {
    TaskOrderValues v;
    v.number = "00000007";
    v.requester = "张三";
    v.address = "长江路9号101室";
    v.requestTime = "2024-05-21 09:30";
    v.appointmentTime = "2024-05-22 14:05";
    v.content = content;
    v.privatePlace = false;
    v.estate = v.officeName = "东城管理处";
    v.officeAddress = "长江路1号";
    v.officeTelephone = "021-5555";
    v.companyName = "滕瓦拉物业";
    v.companyNameEng = "Tenvara";
    return v;
}

// Converts the measured millimetres to twips, the unit of the sheet's positions: 25.4 mm are 1440
// twips.
double WidthTwips(const QString& text, double size) { return NoticeTextWidthMm("宋体", size, text) * 1440 / 25.4; }

// Both wording and top must match exactly, so a text that is cut, joined to another or moved by
// one twip counts as not shown.
bool Shows(const TaskOrderSheet& s, const QString& text, double top) {
    for (const SheetText& t : s.texts)
        if (t.text == text && t.top == top) return true;
    return false;
}
}  // namespace

TEST(TaskOrder, TheRequestTextSitsInTheMiddleOfTheFourLines) {
    // A full-width character at 9 points is about 180 twips wide, so about 52 fit in the 9390
    // twips left on a line. 10 characters then need one line, 80 need two and 140 need three; one
    // or two lines start on the second line, three on the first.
    struct Case {
        int chars;
        QList<bool> used;  // which of the four lines hold text
    } cases[] = {{10, {false, true, false, false}}, {80, {false, true, true, false}}, {140, {true, true, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        const QString text(c.chars, QChar(u'报'));
        const TaskOrderSheet s = BuildTaskOrderSheet(Order(text));
        ASSERT_EQ(s.orderLines.size(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(!s.orderLines[i].isEmpty(), c.used[i]) << i;
        // Joining the lines gives back the whole text, so wrapping neither loses nor repeats a
        // character.
        EXPECT_EQ(s.orderLines.join(QString()), text);
        for (const QString& line : s.orderLines) EXPECT_LE(WidthTwips(line, 9) + 90, 9480);
    }
    // A text longer than four lines says so at the end of the last, and nothing else moves.
    const TaskOrderSheet s = BuildTaskOrderSheet(Order(QString(400, QChar(u'报'))));
    // 400 characters would need about eight lines, so the fourth has to end with the mark.
    EXPECT_TRUE(s.orderLines[3].endsWith(QStringLiteral("…")));
    EXPECT_TRUE(Shows(s, "长江路9号101室", 1830));
}

TEST(TaskOrder, TheCopyTakesOneLineLowerOrASmallerFont) {
    const TaskOrderSheet shortText = BuildTaskOrderSheet(Order("灯不亮"));
    EXPECT_EQ(shortText.copyLines, QStringList({"灯不亮", ""}));
    EXPECT_TRUE(Shows(shortText, "灯不亮", 14130));  // half a line below the first line
    EXPECT_EQ(shortText.copySize, 9);

    // At 9 points about 25 characters fit in the 4500 twips of a copy line, so 60 do not fit in
    // two lines; near 7.5 points 30 fit, which is just enough.
    const QString longText(60, QChar(u'漏'));
    const TaskOrderSheet longSheet = BuildTaskOrderSheet(Order(longText));
    EXPECT_LT(longSheet.copySize, 9);
    EXPECT_EQ(longSheet.copyLines.join(QString()), longText);
    for (const QString& line : longSheet.copyLines) EXPECT_LE(WidthTwips(line, longSheet.copySize) + 90, 4590);
}

TEST(TaskOrder, FilledAndBlankSheets) {
    TaskOrderValues v = Order("厨房\r\n水管漏水");
    const TaskOrderSheet s = BuildTaskOrderSheet(v);
    EXPECT_EQ(s.orderLines[1], "厨房 水管漏水");  // line breaks joined on the page only
    // The builder joins the lines in its own output and leaves the caller's values alone.
    EXPECT_EQ(v.content, "厨房\r\n水管漏水");
    EXPECT_TRUE(Shows(s, "√", 3270));              // 公共部位
    EXPECT_FALSE(Shows(s, "√", 3030));
    EXPECT_TRUE(Shows(s, "2024-05-22 14:05", 3700));  // one line in the middle of its cell
    EXPECT_TRUE(Shows(s, "公共部位", 14130));
    EXPECT_TRUE(Shows(s, "联系电话：021-5555", 15240));
    EXPECT_TRUE(Shows(s, "滕瓦拉物业 Tenvara", 14520));

    // The same order is built again as a blank form: its number and tick disappear, while the
    // office's name and address, which belong to the form, stay.
    v.blank = true;
    const TaskOrderSheet blank = BuildTaskOrderSheet(v);
    EXPECT_FALSE(blank.text().contains("00000007"));
    EXPECT_FALSE(Shows(blank, "√", 3270));
    EXPECT_TRUE(Shows(blank, "东城管理处", 1380));
    EXPECT_TRUE(Shows(blank, "地址：长江路1号", 15000));
}

TEST(TaskOrder, ALayoutsPlacesAreFilledFromTheOrder) {
    const TaskOrderValues v = Order("灯不亮");
    // A place whose name is not known stays in the text as written, brackets included. 报修部位 is not
    // a stored text but follows from privatePlace.
    EXPECT_EQ(FillLayoutPart("[编号] [报修人]：[报修内容]（[报修部位]）[未知]", v), "00000007 张三：灯不亮（公共部位）[未知]");
    ServiceDeskPrintLayout layout{.name = "东城报修单", .header = "报修单 No.[编号]", .list = "[地址]", .footer = "[公司名称]"};
    const TaskOrderSheet s = BuildLayoutSheet(layout, v);
    EXPECT_EQ(s.text(), "报修单 No.00000007\n长江路9号101室\n滕瓦拉物业");
    EXPECT_NEAR(s.width, 11905, 5);  // A4 when the layout names no paper
}

// Every value of the printed order stays inside its box and the page, long ones in a smaller
// size or cut with "…"; the fixed rules of underscores stay inside the frame. Checked on the
// sheet and on the printed PDF's word boxes.
TEST(TaskOrder, EveryTextStaysInsideItsBoxAndThePage) {
    TaskOrderValues v = Order("灯不亮");
    v.phone = "13912345678 / 021-55551234 转 8080";
    v.requester = "欧阳长江大河物业顾问有限公司驻场代表";
    v.address = "长江路9号东城花园二期十八栋三单元1101室（东门进）";
    v.receptionist = "欧阳长江大河";
    const TaskOrderSheet s = BuildTaskOrderSheet(v);
    constexpr double kFrameRight = 11190;
    for (const SheetText& t : s.texts) {
        if (t.text.isEmpty()) continue;
        // A text without its own font or size takes the sheet's, so it must be measured with
        // those.
        const double right = t.left + SheetTextWidth(t.font.isEmpty() ? s.font : t.font, t.size > 0 ? t.size : s.size,
                                                      t.text, t.bold);
        // Only a text with a positive width has a box to keep to; one twip is allowed for
        // rounding.
        if (t.width > 0) EXPECT_LE(right, t.left + t.width + 1) << t.text.toStdString();
        // A text that begins right of the frame is held to the page edge alone.
        if (t.left < kFrameRight) EXPECT_LE(right, kFrameRight) << t.text.toStdString();
        EXPECT_LE(right, s.width) << t.text.toStdString();
    }
    bool phone = false;
    // Compares only the beginning, because the end of a long phone entry may be cut.
    for (const SheetText& t : s.texts) phone = phone || (t.top == 1830 && t.text.startsWith("13912345678"));
    EXPECT_TRUE(phone);
    EXPECT_TRUE(s.text().contains("人工费Labor fee：_"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("order.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(PrintFormSheet(printer, s));
    const QList<PdfWord> words = PdfWordsInMm(pdf);
    const QList<PdfWord> mark = WordsNamed(words, "TVFW-QR-07");
    ASSERT_EQ(mark.size(), 1);
    constexpr double kMmPerTwip = 25.4 / 1440;
    // The form's mark is expected at 9700 twips on the sheet, about 171.1 mm. Subtracting that
    // from where it was found gives the shift of the whole print, so the frame's edge can be
    // checked whatever margin the printer adds.
    const double offset = mark[0].xMin - 9700 * kMmPerTwip;  // where the sheet's left edge prints
    for (const PdfWord& w : words) {
        EXPECT_LE(w.xMax, 210.0) << w.text.toStdString();
        // The frame's right edge is about 197.4 mm from the sheet's left; half a millimetre is
        // allowed for the PDF's word boxes.
        EXPECT_LE(w.xMax, offset + kFrameRight * kMmPerTwip + 0.5) << w.text.toStdString();
    }
    EXPECT_FALSE(WordsNamed(words, "13912345678").isEmpty());
}
