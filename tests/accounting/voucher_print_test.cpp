#include "accounting/voucher_print_form.h"
#include "accounting/voucher_records.h"
#include "accounting_fixture.h"
#include "common/notice_painter.h"
#include "common/session.h"
#include "support/pdf_words.h"
#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace {

class VoucherPrintTest : public AccountingTest {
protected:
    // A stored voucher with `n` lines; line 2 has a summary too wide for its cell.
    qint64 voucher(int n, bool transfer) {
        std::vector<VoucherLine> lines;
        for (int i = 1; i <= n; ++i) {
            VoucherLine l;
            l.summary = i == 2 ? QStringLiteral("收当年物业管理费及公共能耗费与装修管理费和停车费合计款项") : QStringLiteral("摘要%1").arg(i);
            l.code = QStringLiteral("5101%1").arg(i, 2, 10, QLatin1Char('0'));
            l.name = QStringLiteral("科目%1").arg(i);
            if (transfer && i % 2 == 1) l.debit = Y(100 * i);
            else l.credit = Y(100 * i + 0.5);
            lines.push_back(l);
        }
        Transaction t(db());
        NewVoucher v;
        v.prefix = transfer ? u'C' : u'I';
        v.yearMonth = "202406";
        v.deptCode = "D01";
        v.date = "2024-06-03";
        v.method = transfer ? QString("") : QString("现金");
        v.summary = lines.front().summary;
        v.maker = "张明";
        v.transfer = transfer;
        const SavedVoucher s = InsertVoucher(db(), v, lines);
        t.commit();
        number = s.number;
        return s.id;
    }
    VoucherPrintRequest request(qint64 id, bool transfer) {
        VoucherPrintRequest r;
        r.voucherId = id;
        r.sheetNumber = number + "-01";
        r.date = "2024-06-03";
        r.unit = "东城物业部";
        r.method = transfer ? QString() : QString("现金");
        r.count = "3";
        r.maker = "制单人：张明";
        r.creditTotal = "贷方总计：3604.00";
        r.debitTotal = "借方总计：0.00";
        r.kind = transfer ? "1" : "0";
        return r;
    }
    QString number;
};

// The word on a page, the first of that text.
PdfWord Word(const QList<PdfWord>& words, const QString& text, int page = 1) {
    for (const PdfWord& w : words)
        if (w.text == text && w.page == page) return w;
    ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
    return {};
}

}  // namespace

TEST_F(VoucherPrintTest, PrintsEverySheetWithItsTextsInsideTheRuledCells) {
    gCompanyName = "东方物业管理有限公司";
    const qint64 id = voucher(8, false);
    frm收款凭证打印 f(db(), request(id, false));
    f.Form_Activate();
    EXPECT_EQ(f.sheetCount(), 2);
    EXPECT_EQ(f.Label1->text(), "第 1 张 共 2张");
    EXPECT_TRUE(f.Command4[1]->isEnabled());
    f.Command1_Click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString pdf = ui.printedPdfs[0];
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const QList<PdfWord> words = PdfWordsInMm(pdf);

    // The drawing's origin: "凭证类型：收款凭证" stands at x 0.
    const PdfWord kind = Word(words, "凭证类型：收款凭证");
    const double x0 = kind.xMin;
    auto at = [&](const PdfWord& w, double x) { EXPECT_NEAR(w.xMin - x0, x, 0.6) << w.text.toStdString(); };
    at(Word(words, "凭证日期："), 53);
    at(Word(words, "2024-06-03"), 70);
    at(Word(words, number + "-01"), 118);
    at(Word(words, number + "-02", 2), 118);
    at(Word(words, "附件张数："), 160);
    at(Word(words, "核算单位："), 0);
    at(Word(words, "东城物业部"), 17);
    at(Word(words, "现金"), 95);
    at(Word(words, "收款方式："), 150);

    // The table's rows: line k below the heads by 6.2 mm each; the company name and title centred.
    const PdfWord head = Word(words, "科目代码");
    EXPECT_NEAR((head.xMin + head.xMax) / 2 - x0, (68.2 + 94.5) / 2, 0.6);
    const PdfWord company = Word(words, "东方物业管理有限公司");
    EXPECT_NEAR((company.xMin + company.xMax) / 2 - x0, 95, 0.6);
    const double rowTop = head.yMin - 1.2;  // the heads stand a third of their height below the rule
    for (int k : {1, 3, 7}) {
        const PdfWord summary = Word(words, QStringLiteral("摘要%1").arg(k));
        at(summary, 1);
        EXPECT_GT(summary.yMin, rowTop + 6.2 * k);
        EXPECT_LT(summary.yMax, rowTop + 6.2 * (k + 1));
        const PdfWord code = Word(words, QStringLiteral("5101%1").arg(k, 2, 10, QLatin1Char('0')));
        at(code, 69);
        at(Word(words, QStringLiteral("科目%1").arg(k)), 95.5);
        // Amounts end 1 mm before the right edge of their cell; the debit of a credit line reads 0.00.
        const PdfWord credit = Word(words, Y(100 * k + 0.5).toString(2));
        EXPECT_NEAR(credit.xMax - x0, 189.5, 0.6);
        EXPECT_GT(credit.yMin, rowTop + 6.2 * k);
        EXPECT_LT(credit.yMax, rowTop + 6.2 * (k + 1));
    }
    // The summary too wide for its cell goes on two lines of its row.
    int halves = 0;
    for (const PdfWord& w : words)
        if (w.page == 1 && w.text.startsWith("收当年") ) {
            ++halves;
            EXPECT_GT(w.yMin, rowTop + 6.2 * 2);
        }
    EXPECT_EQ(halves, 1);
    // The sheet's totals and the amount in words: sheet 1 holds lines 1 to 7.
    const QString sheet1 = Y(100 * 28 + 3.5).toString(2);
    EXPECT_NEAR(Word(words, sheet1).xMax - x0, 189.5, 0.6);
    bool capitals = false;
    for (const PdfWord& w : words)
        if (w.page == 1 && w.text.startsWith("大写：贰仟捌佰零叁圆伍角")) capitals = true;
    EXPECT_TRUE(capitals);
    at(Word(words, "贷方总计：3604.00"), 2);
    at(Word(words, "制单人：张明"), 160);
    // Sheet 2 holds line 8 alone.
    EXPECT_NEAR(Word(words, Y(800.5).toString(2), 2).xMax - Word(words, "凭证类型：收款凭证", 2).xMin, 189.5, 0.6);
}

TEST_F(VoucherPrintTest, ATransferVoucherHasNoPaymentCaptionNorAmountInWords) {
    const qint64 id = voucher(2, true);
    frm收款凭证打印 f(db(), request(id, true));
    f.Form_Activate();
    EXPECT_EQ(f.sheetCount(), 1);
    EXPECT_FALSE(f.Command4[0]->isEnabled());
    f.Command1_Click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString text = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(text.contains("凭证类型：转帐凭证"));
    EXPECT_FALSE(text.contains("收款方式："));
    EXPECT_FALSE(text.contains("大写："));
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), 1);
}

TEST_F(VoucherPrintTest, PagesThePreviewAndSetsUpThePrinter) {
    const qint64 id = voucher(15, false);
    frm收款凭证打印 f(db(), request(id, false));
    int setups = 0;
    f.printerSetup = [&](QPrinter& p) {
        ++setups;
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    f.Form_Activate();
    EXPECT_EQ(f.sheetCount(), 3);
    f.Command4_Click(0);  // "<" on sheet 1 stays, with the page text written anew
    EXPECT_EQ(f.currentSheet(), 1);
    EXPECT_EQ(f.Label1->text(), "第 1 张 共 3 张");
    f.Command4_Click(3);
    EXPECT_EQ(f.currentSheet(), 3);
    f.Command4_Click(1);
    EXPECT_EQ(f.currentSheet(), 3);
    f.Command4_Click(2);
    EXPECT_EQ(f.currentSheet(), 1);
    f.Command2_Click();
    EXPECT_EQ(setups, 1);
    f.Command1_Click();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), 3);  // every sheet, whichever is on show
    // The preview draws the sheet on show.
    QImage img(800, 500, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        NoticePainter np(p, 25.4);
        DrawVoucherSheet(np, f.data(), 1, VoucherSurface::Preview);
    }
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) inked += img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 2000);
}
