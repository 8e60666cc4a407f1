/*
 * Tests payment notices from the bar code's geometry and the field formats, through the queries,
 * to the screen and its printed PDF. The fixture seeds one office, one building, three households
 * and three charge items; a test adds what is owed through receivable() and takes its build
 * parameters from params(). BuildNoticeSet yields the notices, and the detail readers take the
 * same parameters to fetch the rows behind them, so both must agree on totals. The screen tests
 * drive the real widgets, and the printed result is read back as words with positions and as a bar
 * code decoded from a rasterised page.
 */
#include "common/notice_painter.h"
#include "common/session.h"
#include "notices/notice_barcode.h"
#include "notices/notice_data.h"
#include "notices/notice_layout.h"
#include "notices/notice_render.h"
#include "notices/payment_notice_form.h"
#include "notices/notice_designer_form.h"
#include "notices/register.h"
#include "common/forms.h"
#include "common/screens.h"
#include <QMdiArea>
#include <QScrollArea>
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/pdf_words.h"
#include "support/widgets.h"
#include <QPlainTextEdit>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <zbar.h>

namespace {
using namespace zbar;

// The texts zbar reads in an image.
QStringList DecodeBarcodes(const QImage& image) {
    // One byte per pixel is what the Y800 format declared below promises; another pixel format
    // would make zbar misread the buffer.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads each scan line to a multiple of four bytes, so the rows are copied one by one at
    // their true width. Handing over the image memory whole would shear the picture whenever the
    // width is not divisible by four.
    for (int y = 0; y < gray.height(); ++y) pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once, so everything is switched off first and Codabar
    // alone switched on after. In the other order nothing would be left enabled.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_CODABAR, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(gray.width()), unsigned(gray.height()));
    // With no cleanup handler zbar does not take ownership of the bytes: pixels has to stay alive
    // and unchanged until the scan is over.
    zbar_image_set_data(img, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, img);
    QStringList out;
    // The symbols belong to the image, so their texts are copied into QStrings before the image is
    // destroyed.
    for (const zbar_symbol_t* s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
        out << QString::fromUtf8(zbar_symbol_get_data(s));
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return out;
}

// Rasterises one page, counted from 1, by running pdftoppm beside the PDF. The picture is left on
// disk next to it, and the returned image is null if no readable PNG was written.
QImage PdfPage(const QString& pdf, int page, int dpi) {
    QProcess p;
    // With -singlefile pdftoppm adds no page number to the prefix, so the file name is known
    // beforehand: x.pdf becomes x.pdf.page.png. A second page of the same PDF overwrites the
    // first.
    const QString prefix = pdf + QStringLiteral(".page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, prefix});
    p.waitForFinished(60000);
    QImage img(prefix + QStringLiteral(".png"));
    return img;
}

// The PDF printer's top-left margin (the drawing origin), in millimetres.
QPointF PdfOrigin() {
    // The printer is set up only to ask for its default margins on A4. Expected places in a
    // printed PDF are this origin plus the layout's millimetres, because the words are measured
    // from the paper's edge.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRectF r = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return r.topLeft();
}

}  // namespace

// The two widths give the cost of one digit: (42.4252 - 9.4452) / 8 = 4.1225. The empty text still
// has a width because the start and stop characters are always counted.
TEST(NoticeBarCode, GeometryOfTheSymbol) {
    EXPECT_NEAR(CodabarWidth(QStringLiteral("12345678")), 42.4252, 1e-9);
    EXPECT_NEAR(CodabarWidth(QString()), 9.4452, 1e-9);
    // Each character has four bars, and the start and stop characters are added to the text: (8 +
    // 2) * 4 = 40.
    EXPECT_EQ(CodabarBars(QStringLiteral("12345678")).size(), 40);
    const auto plain = CodabarBars(QStringLiteral("1234"));
    // Hyphen, dot and small letters are left out before drawing, although Codabar itself has signs
    // for the first two. Each of these texts must therefore give exactly the bars of 1234, at the
    // same positions.
    for (const char* noisy : {"12-34", "12.34", "1a2c3x4"}) {
        const auto bars = CodabarBars(QString::fromUtf8(noisy));
        ASSERT_EQ(bars.size(), plain.size()) << noisy;
        for (int i = 0; i < bars.size(); ++i) EXPECT_DOUBLE_EQ(bars[i].x, plain[i].x);
    }
    EXPECT_EQ(CodabarBars(QStringLiteral("1A2")).size(), 5 * 4);  // A inside the text is drawn
    EXPECT_NEAR(CodabarBars(QString()).first().x, 0.561, 1e-9);  // the gap before the start character
    EXPECT_NEAR(CodabarBars(QString()).first().width, 0.2805, 1e-9);
}

// At half size every measure of the symbol is halved, and the symbol reads back.
TEST(NoticeBarCode, DrawnSymbolDecodes) {
    // The canvas is 120 by 30 mm at 600 dots per inch, and its dots per metre are set to match, so
    // that millimetres drawn by the painter land at true size.
    for (int divisor : {1, 2}) {
        QImage img(int(120 / 25.4 * 600), int(30 / 25.4 * 600), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(600 / 0.0254));
        img.setDotsPerMeterY(int(600 / 0.0254));
        img.fill(Qt::white);
        {
            // The painter lives in a block of its own: it must be finished with the image before
            // the pixels are read for decoding.
            QPainter p(&img);
            NoticePainter t(p, 25.4);
            BarPrint(t, divisor, QStringLiteral("00001234202405"), 20, 20);
            // The divisor scales the starting position along with the symbol. Fourteen digits are
            // 9.4452 + 14 * 4.1225 = 67.1602 wide, so the pen ends at 87.1602, or at 43.5801 for
            // divisor 2.
            EXPECT_NEAR(t.currentX(), (20 + CodabarWidth(QStringLiteral("00001234202405"))) / divisor, 1e-9);
            EXPECT_NEAR(t.currentY(), 27.0 / divisor, 1e-9);
        }
        const QStringList read = DecodeBarcodes(img);
        ASSERT_EQ(read.size(), 1) << divisor;
        // The reader may return the start and stop characters around the digits, hence contains
        // and not equality.
        EXPECT_TRUE(read[0].contains(QStringLiteral("00001234202405"))) << read[0].toStdString();
    }
}

// The format code decides how a value becomes text: C gives money two decimals, L4 and R2 cut from
// the left and the right, YYYY and MM take the parts of a month. Numbers under N and T come out
// with a leading space, where a positive sign would otherwise have its place.
TEST(NoticeRender, FieldFormats) {
    const struct { QVariant value; const char* code; const char* text; } cases[] = {
        {QVariant::fromValue(Money::Parse(u"35.5")), "C", "35.50"},
        {QStringLiteral("202405"), "L4", "2024"},
        {QStringLiteral("202405"), "R2", "05"},
        {QStringLiteral("202405"), "YYYY", "2024"},
        {QStringLiteral("202405"), "MM", "05"},
        {QStringLiteral("张三"), "T", "张三"},
        {85.5, "N", " 85.5"},
        {0, "T", " 0"},
        {QVariant(QMetaType::fromType<QString>()), "C", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoticeFieldText(c.value, QString::fromUtf8(c.code)).value_or(QStringLiteral("<none>")), QString::fromUtf8(c.text))
            << c.code;
    // An empty or unknown code gives no value at all, which a caller has to tell from an empty
    // text.
    EXPECT_FALSE(NoticeFieldText(QStringLiteral("x"), QString()));
    EXPECT_FALSE(NoticeFieldText(QStringLiteral("x"), QStringLiteral("XZ")));
}

// Base of the database tests below. The households start out owing nothing, so whatever a notice
// shows was put there by the test itself.
class PaymentNotices : public DbTest {
protected:
    // The base set-up has to run first, since everything after it writes to its database. The
    // office comes before the UPDATE that fills in its address and telephone, which would
    // otherwise match no row.
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        gUserName = QStringLiteral("张明");
        MakeOffice(db(), {});
        db().exec(QStringLiteral("UPDATE 设置管理处 SET GYD_DZ = '长江路1号', 联系电话1 = '021-5555' WHERE GYD_DH = '01'"));
        const qint64 b = MakeBuilding(db(), {.street = QStringLiteral("长江路"), .number = QStringLiteral("1"), .numberWord = QStringLiteral("号")});
        a = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("101")}), .name = QStringLiteral("王一")});
        c = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("102")}), .name = QStringLiteral("王二")});
        d = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("103")}), .name = QStringLiteral("王三")});
        // ID and DH differ on purpose of the checks: receivables and itemCodes name an item by its
        // DH such as 01, while the detail rows report the ID, here 1.
        for (auto [id, dh, xm] : {std::tuple{1, "01", "物业费"}, {2, "02", "水费"}, {3, "03", "电费"}})
            db().exec(QStringLiteral("INSERT INTO SETUPSFXM (ID, DH, XM) VALUES (?, ?, ?)"), {id, QString::fromUtf8(dh), QString::fromUtf8(xm)});
    }
    // The month form covers 202405 alone and the range form 202405 to 202406. All three households
    // are asked for, so one without a notice was left out by the build and not by the request.
    NoticeBuildParams params(bool range) {
        NoticeBuildParams p;
        p.officeCode = QStringLiteral("01");
        p.households = {a, c, d};
        p.firstMonth = QStringLiteral("202405");
        p.lastMonth = range ? QStringLiteral("202406") : p.firstMonth;
        p.range = range;
        p.operatorName = gUserName;
        return p;
    }
    // Adds one receivable and returns its ZJ_ID, which the tests use to alter the row afterwards.
    // Without a payment date it stays owed; with one it counts as collected.
    qint64 receivable(qint64 h, const char* item, const char* month, const char* amount, QString paid = {}) {
        return MakeReceivable(db(), {.household = h, .item = QString::fromUtf8(item), .month = QString::fromUtf8(month),
                                     .amount = Money::Parse(QString::fromUtf8(amount)), .paidOn = paid});
    }
    // Household keys, filled in by SetUp for rooms 101, 102 and 103.
    qint64 a = 0, c = 0, d = 0;
};

TEST_F(PaymentNotices, RangeAndMonthForms) {
    receivable(a, "01", "202405", "100");
    receivable(a, "02", "202406", "35.5");
    receivable(a, "01", "202404", "999");               // before the range
    receivable(a, "02", "202405", "50", "2024-05-20");  // collected
    receivable(c, "01", "202405", "20");
    receivable(c, "01", "202406", "-20");               // sums to 0: no range notice
    receivable(d, "01", "202405", "30");
    // An ended link as the only one keeps a household out of the range form: d owes 30 and still
    // gets no range notice, yet it does get one in the month form.
    db().exec(QStringLiteral("INSERT INTO 单元表具设置 (ZH_ID, 终止日期) VALUES (?, '2024-01-01')"), {d});  // only an ended link
    // Two running links would double the sum if they were joined to the receivables without care:
    // a must come out once with 100 + 35.5 = 135.5, not with 271.
    db().exec(QStringLiteral("INSERT INTO 单元表具设置 (ZH_ID, 终止日期) VALUES (?, NULL), (?, NULL)"), {a, a});

    const QList<NoticeRecord> range = BuildNoticeSet(db(), params(true));
    ASSERT_EQ(range.size(), 1);
    EXPECT_EQ(range[0].household(), a);
    EXPECT_EQ(range[0].value(QStringLiteral("本月应收")).value<Money>(), Money::Parse(u"135.5"));
    EXPECT_EQ(range[0].value(QStringLiteral("单据年月")).toString(), QStringLiteral("202405 至 202406"));
    EXPECT_EQ(range[0].value(QStringLiteral("地址")).toString(), QStringLiteral("长江路1号101室"));
    EXPECT_EQ(range[0].value(QStringLiteral("操作员")).toString(), QStringLiteral("张明"));
    // With no payment notice behind it the number is the household key padded to eight digits,
    // followed by the first month: key 12 gives 00000012202405.
    EXPECT_EQ(range[0].value(QStringLiteral("通知单号码")).toString(), QStringLiteral("%1").arg(a, 8, 10, QChar(u'0')) + QStringLiteral("202405"));

    NoticeBuildParams month = params(false);
    const QList<NoticeRecord> single = BuildNoticeSet(db(), month);
    ASSERT_EQ(single.size(), 3);  // one per household, whatever the meter links
    EXPECT_EQ(single[0].columns.indexOf(QStringLiteral("单据年月")) + 1, single[0].columns.indexOf(QStringLiteral("车牌号")));

    // The only receivable of item 02 in May is the collected one, so the item filter leaves
    // nothing to notify.
    month.itemCodes = {QStringLiteral("02")};
    EXPECT_TRUE(BuildNoticeSet(db(), month).isEmpty());
    // An empty item list means no restriction. It is cleared first so that the next empty result
    // comes from the missing office code alone.
    month.itemCodes.clear();
    month.officeCode = QString();
    EXPECT_TRUE(BuildNoticeSet(db(), month).isEmpty());

    // The range details take the unpaid receivables of the build alone.
    const NoticeDetails details = ReadNoticeDetails(db(), params(true), a);
    EXPECT_EQ(details.total, Money::Parse(u"135.5"));
    // The total is written without trailing zeros, unlike the C format, which would give 135.50.
    EXPECT_EQ(details.totalText(), QStringLiteral("135.5"));
}

// A notice whose receivables lie on a payment notice carries that notice's number.
TEST_F(PaymentNotices, NoticeNumberFromThePaymentNotice) {
    // The payment notice's own number replaces the household key, is padded to eight digits in the
    // same way and has no month appended: 4711 becomes 00004711.
    MakeReceivable(db(), {.household = a, .item = QStringLiteral("01"), .month = QStringLiteral("202405"), .notice = 4711});
    const QList<NoticeRecord> set = BuildNoticeSet(db(), params(false));
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0].value(QStringLiteral("通知单号码")).toString(), QStringLiteral("00004711"));
}

// The same three receivables are read in the plain month form and then with mergeEnergy set, which
// folds the rows of item 02 into one.
TEST_F(PaymentNotices, DetailForms) {
    const qint64 r1 = receivable(a, "02", "202405", "10");
    const qint64 r2 = receivable(a, "02", " 202405", "20");  // stored with a space before it: that month
    receivable(a, "01", "202405", "7.5");
    // The two rows of item 02 get different unit prices and readings, so the merged row shows how
    // each column is combined. Only the first gets a meter record with a multiplier.
    db().exec(QStringLiteral("UPDATE WYZJ SET 单价 = 2.5, 抄表日期 = '2024-05-01', 上次抄见数 = 1, 本次抄见数 = 5 WHERE ZJ_ID = ?"), {r1});
    db().exec(QStringLiteral("UPDATE WYZJ SET 单价 = 3.5, 抄表日期 = '2024-05-01', 上次抄见数 = 5, 本次抄见数 = 9 WHERE ZJ_ID = ?"), {r2});
    db().exec(QStringLiteral("INSERT INTO 单元抄表信息 (单据ID, 表具编号, 倍率) VALUES (?, ' M-7 ', 2)"), {r1});

    NoticeBuildParams p = params(false);
    const NoticeDetails b = ReadNoticeDetails(db(), p, a);
    ASSERT_EQ(b.rows.size(), 3);
    // The rows come in item order, not in the order of insertion: item 01 was stored last and
    // stands first.
    EXPECT_EQ(b.rows[0].收费项目ID, QStringLiteral("1"));
    EXPECT_EQ(b.rows[0].单价, Money::Parse(u"7.5"));  // no unit price: the amount
    // A receivable without a meter record has multiplier 1, so a calculation with it leaves the
    // amount unchanged.
    EXPECT_DOUBLE_EQ(b.rows[0].倍率, 1);
    // The meter number was stored with spaces around it and is trimmed on reading.
    EXPECT_EQ(b.rows[1].表具编号, QStringLiteral("M-7"));
    EXPECT_DOUBLE_EQ(b.rows[1].倍率, 2);
    EXPECT_EQ(b.total, Money::Parse(u"37.5"));
    for (const NoticeDetail& row : b.rows) EXPECT_EQ(row.单据年月, QStringLiteral("202405"));

    p.mergeEnergy = true;
    const NoticeDetails c = ReadNoticeDetails(db(), p, a);
    ASSERT_EQ(c.rows.size(), 2);
    EXPECT_EQ(c.rows[1].单据年月, QStringLiteral("202405"));
    // Merging adds the amounts, 10 + 20 = 30, and the previous readings, 1 + 5 = 6, but averages
    // the unit price: 2.5 and 3.5 give 3.0000.
    EXPECT_EQ(c.rows[1].本月应收, Money::Yuan(30));
    EXPECT_EQ(c.rows[1].单价.toString(4), QStringLiteral("3.0000"));
    EXPECT_DOUBLE_EQ(c.rows[1].上月抄见数, 6);
    // The row without a meter record adds nothing here: 2 over 2 rows is 1. Counting its default
    // of 1 would give 1.5.
    EXPECT_DOUBLE_EQ(c.rows[1].倍率, 1);  // the summed multiplier over the rows summed
}

// Printing reads the details of many notices in one statement: each notice gets what it
// reads alone, in the order asked, in every form; a stop ends the reading.
TEST_F(PaymentNotices, DetailsOfManyNoticesAreEachNoticesOwn) {
    const qint64 r1 = receivable(a, "02", "202405", "10");
    receivable(a, "01", "202405", "7.5");
    receivable(a, "01", "202406", "4");
    receivable(d, "02", "202405", "3.25");
    receivable(d, "03", "202406", "8");
    db().exec(QStringLiteral("UPDATE WYZJ SET 单价 = 2.5, 抄表日期 = '2024-05-01', 上次抄见数 = 1, 本次抄见数 = 5 WHERE ZJ_ID = ?"), {r1});
    db().exec(QStringLiteral("INSERT INTO 单元抄表信息 (单据ID, 表具编号, 倍率) VALUES (?, 'M-7', 2)"), {r1});
    // d is asked twice and c owes nothing, and the order is not that of creation. Answers must
    // follow positions in this list, so neither a repeated nor an empty household may be skipped
    // or merged.
    const QList<qint64> asked{d, a, c, d};
    // Form 0 is the plain month, form 1 the month with merged energy rows, form 2 the range.
    for (int form = 0; form < 3; ++form) {
        NoticeBuildParams p = params(form == 2);
        p.mergeEnergy = form == 1;
        QList<NoticeDetails> read;
        EXPECT_TRUE(ReadNoticeDetailsOf(db(), p, asked, [&](int i, const NoticeDetails& n) {
            // The index must equal the number of notices already received, which proves both the
            // order and that there are no gaps.
            EXPECT_EQ(i, read.size());
            read << n;
            return true;
        }));
        ASSERT_EQ(read.size(), asked.size());
        for (int i = 0; i < asked.size(); ++i) {
            const NoticeDetails alone = ReadNoticeDetails(db(), p, asked[i]);
            EXPECT_EQ(read[i].total, alone.total) << form << i;
            ASSERT_EQ(read[i].rows.size(), alone.rows.size()) << form << i;
            for (int k = 0; k < alone.rows.size(); ++k) {
                const NoticeDetail &x = read[i].rows[k], &y = alone.rows[k];
                EXPECT_TRUE(x.收费项目ID == y.收费项目ID && x.本月应收 == y.本月应收 && x.单价 == y.单价 && x.倍率 == y.倍率 &&
                            x.表具编号 == y.表具编号 && x.单据年月 == y.单据年月 && x.实耗数 == y.实耗数)
                    << form << i << k;
            }
        }
        EXPECT_TRUE(read[2].rows.isEmpty());  // c owes nothing
    }
    int seen = 0;
    // The callback returns true once and then false, so the reading must end after the second of
    // four notices and report the stop by returning false.
    EXPECT_FALSE(ReadNoticeDetailsOf(db(), params(false), asked, [&](int, const NoticeDetails&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}

// The screen builds the notices and prints them: texts at the layout's positions, the
// total's right edge on its X1, and a bar code that reads back as the notice number.
TEST_F(PaymentNotices, PrintedNoticeHasTextsAtLayoutPositionsAndReadableBarCode) {
    receivable(a, "01", "202405", "100");
    receivable(a, "02", "202405", "35.5");
    receivable(c, "01", "202405", "20");
    WriteNoticePage(QStringLiteral("物业通知"), QStringLiteral("150"), QStringLiteral("100"));
    // The millimetre positions given here are the ones looked up in the PDF further down; a change
    // here has to be made there too.
    WriteNoticeLayout(QStringLiteral("物业通知"), {
        {QStringLiteral("客户名称"), 1, -1, 20, 15, 0, 0, QStringLiteral("宋体"), 12, QStringLiteral("T")},
        {QStringLiteral("名称"), 2, -1, 70, 15, 0, 0, QStringLiteral("宋体"), 12, QStringLiteral("T")},
        {QStringLiteral("线0"), 3, -1, 5, 25, 25, 145, {}, 0, {}},
        {QStringLiteral("收费项目_02\t水费"), 5, -1, 20, 30, 0, 0, QStringLiteral("宋体"), 10, QStringLiteral("2")},
        {QStringLiteral("本月应收_02\t水费"), 5, -1, 100, 30, 0, 0, QStringLiteral("宋体"), 10, QStringLiteral("2")},
        {QStringLiteral("合计金额"), 7, -1, 100, 45, 0, 0, QStringLiteral("宋体"), 10, QStringLiteral("C")},
        {QStringLiteral("合计金额(大写)"), 8, -1, 20, 45, 0, 0, QStringLiteral("宋体"), 10, QStringLiteral("C")},
        {QStringLiteral("条码"), 9, -1, 20, 60, 0, 0, QStringLiteral("宋体"), 9, QString()},
    });
    RegisterNoticeType(db(), QStringLiteral("物业通知"));

    auto* f = new frm付款请求书打印(db());
    // Setting a combo box from code is followed by its click handler by hand: the handler for the
    // office fills the household list, the one for the type enables the build button.
    ChooseByPrefix(f->Combo2, QStringLiteral("01 "));
    f->Combo2_Click();
    ASSERT_EQ(f->List2->count(), 3);
    f->Combo1->setCurrentIndex(0);
    f->Combo1_Click();
    EXPECT_TRUE(f->Command3->isEnabled());
    f->Text5[0]->setText(QStringLiteral("202405"));
    f->Command1_Click();  // every household
    // Messages from the choices above are dropped, so that the count below concerns the build
    // alone.
    ui.clear();
    f->Command3_Click();
    // d is selected too but owes nothing, so only a and c get a notice.
    ASSERT_EQ(f->NoticeSet.size(), 2);
    // The printer's paper differs from the notice's: told at the first build, not at each.
    EXPECT_EQ(ui.texts().filter(QStringLiteral("打印机的纸张规格")).size(), 1);
    f->show();
    f->Command3->setFocus();
    // The second build goes through the keyboard and gives the same two notices, without repeating
    // the paper message.
    QTest::keyClick(f->Command3, Qt::Key_Return);
    ASSERT_EQ(f->NoticeSet.size(), 2);
    EXPECT_EQ(ui.texts().filter(QStringLiteral("打印机的纸张规格")).size(), 1);
    EXPECT_TRUE(f->toolAction(QStringLiteral("Print"))->isEnabled());
    // Details belongs to the notice on show, here the first: 100 + 35.5. It must be read anew as
    // the current notice changes.
    EXPECT_EQ(f->Details.totalText(), QStringLiteral("135.5"));

    f->Toolbar1_ButtonClick(QStringLiteral("MN"));
    EXPECT_EQ(f->current, 1);
    f->Toolbar1_ButtonClick(QStringLiteral("MN"));  // stays on the last
    EXPECT_EQ(f->current, 1);
    EXPECT_EQ(f->Details.totalText(), QStringLiteral("20"));
    // The button switches between half and full size, and the second press restores 100 %.
    f->Toolbar1_ButtonClick(QStringLiteral("Change"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("50%"));
    f->Toolbar1_ButtonClick(QStringLiteral("Change"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("100%"));

    f->Toolbar1_ButtonClick(QStringLiteral("Print"));
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString pdf = ui.printedPdfs[0];
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(f->current, 1);  // the last notice printed

    const QPointF o = PdfOrigin();
    const QList<PdfWord> words = PdfWordsInMm(pdf);
    // A text that was not printed gives an empty word, so the checks below fail with a message
    // where first() on an empty list would crash.
    auto first = [&](const QString& text) {
        const QList<PdfWord> w = WordsNamed(words, text);
        return w.isEmpty() ? PdfWord{} : w.first();
    };
    const PdfWord name = first(QStringLiteral("王一"));
    EXPECT_EQ(name.page, 1);
    // Left-aligned texts are checked by their left edge and amounts by their right edge, each
    // against the printer's origin plus the layout's position.
    EXPECT_NEAR(name.xMin, o.x() + 20, 0.6);
    EXPECT_NEAR(name.yMin, o.y() + 15, 1.5);
    EXPECT_NEAR(first(QStringLiteral("东城管理处")).xMin, o.x() + 70, 0.6);
    EXPECT_NEAR(first(QStringLiteral("水费")).xMin, o.x() + 20, 0.6);
    EXPECT_NEAR(first(QStringLiteral("35.50")).xMax, o.x() + 100, 0.6);
    const PdfWord total = first(QStringLiteral("135.5"));
    EXPECT_NEAR(total.xMax, o.x() + 100, 0.6);
    EXPECT_NEAR(total.yMin, o.y() + 45, 1.5);
    EXPECT_EQ(first(QStringLiteral("壹佰叁拾伍圆伍角整")).page, 1);
    EXPECT_EQ(first(QStringLiteral("王二")).page, 2);

    // Only page 1 is rasterised, so one symbol is expected, and it must carry the number of the
    // first notice in the set.
    const QStringList codes = DecodeBarcodes(PdfPage(pdf, 1, 300));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_TRUE(codes[0].contains(f->NoticeSet[0].value(QStringLiteral("通知单号码")).toString())) << codes[0].toStdString();
    f->close();
}

// The select-all captions follow the lists' selections, and another office clears the notices
// built for the households of the office before.
TEST_F(PaymentNotices, CaptionsAndNoticesFollowTheChoices) {
    MakeOffice(db(), {.code = QStringLiteral("02"), .name = QStringLiteral("西城管理处")});
    receivable(a, "01", "202405", "100");
    receivable(c, "01", "202405", "20");
    WriteNoticeLayout(QStringLiteral("物业通知"), {{QStringLiteral("客户名称"), 1, -1, 20, 15, 0, 0, QStringLiteral("宋体"), 12,
                                                  QStringLiteral("T")}});
    RegisterNoticeType(db(), QStringLiteral("物业通知"));
    // From here on the choices are mostly made by key and mouse, so the wiring from the widgets to
    // the handlers is tested as well.
    auto* f = new frm付款请求书打印(db());
    f->show();
    f->Combo1->setCurrentIndex(0);
    f->Combo1_Click();
    f->Text5[0]->setText(QStringLiteral("202405"));
    f->Combo2->setFocus();
    QTest::keyClick(f->Combo2, Qt::Key_Down);
    ASSERT_TRUE(f->Combo2->currentText().startsWith(QStringLiteral("01 ")));
    ASSERT_EQ(f->List2->count(), 3);
    // The widget gets the focus first, as it would have for a user pressing the key.
    const auto press = [](QWidget* w, int key) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key));
    };
    press(f->Command1, Qt::Key_Space);
    EXPECT_EQ(f->List2->selectedItems().size(), 3);
    EXPECT_EQ(f->Command1->text(), QStringLiteral("取消全部客户"));
    // One household and one item unselected by a click: their buttons select all again.
    const auto click = [](QListWidget* l, int row) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    };
    // A click toggles one line and leaves the others selected: three become two.
    click(f->List2, 2);
    ASSERT_EQ(f->List2->selectedItems().size(), 2);
    // By keyboard: Space selects or unselects the current line, whatever its text begins with.
    f->List2->setFocus();
    QTest::keyClick(f->List2, Qt::Key_Space);
    EXPECT_EQ(f->List2->selectedItems().size(), 3);
    EXPECT_EQ(f->List2->currentRow(), 2);
    // Up moves the current line from 2 to 1 without touching the selection; only Space changes it.
    QTest::keyClick(f->List2, Qt::Key_Up);
    QTest::keyClick(f->List2, Qt::Key_Space);
    EXPECT_FALSE(f->List2->item(1)->isSelected());
    EXPECT_EQ(f->List2->selectedItems().size(), 2);
    QTest::keyClick(f->List2, Qt::Key_Space);
    click(f->List2, 2);
    ASSERT_EQ(f->List2->selectedItems().size(), 2);
    EXPECT_EQ(f->Command1->text(), QStringLiteral("选择全部客户"));
    press(f->Command5, Qt::Key_Space);
    EXPECT_EQ(f->Command5->text(), QStringLiteral("取消全部项目"));
    // The caption turns back as soon as one item is missing. Items 01 and 02 stay selected, and 01
    // is the one owed.
    click(f->List1, 2);
    EXPECT_EQ(f->Command5->text(), QStringLiteral("选择全部项目"));

    press(f->Command3, Qt::Key_Space);
    ASSERT_EQ(f->NoticeSet.size(), 2) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(f->toolAction(QStringLiteral("Print"))->isEnabled());
    // Another office: none of the first office's notices is left to show or print under it.
    press(f->Combo2, Qt::Key_Down);
    ASSERT_TRUE(f->Combo2->currentText().startsWith(QStringLiteral("02 ")));
    EXPECT_TRUE(f->NoticeSet.isEmpty());
    EXPECT_EQ(f->current, -1);
    EXPECT_FALSE(f->toolAction(QStringLiteral("Print"))->isEnabled());
    EXPECT_EQ(f->Panels[1]->text(), QStringLiteral("共有: 0 张单据,显示第 0 张"));
    f->close();
}

TEST_F(PaymentNotices, ScreenRefusesWhatItCannotBuild) {
    auto* f = new frm付款请求书打印(db());
    RegisterNoticeType(db(), QStringLiteral("无格式"));
    // The type is registered after the screen was created, so the form is loaded before the type
    // is chosen.
    f->Form_Load();
    f->Combo1->setCurrentIndex(0);
    f->Combo1_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("未找到无格式Print.INI,请设置这个格式\n你不能打印单据"));
    EXPECT_FALSE(f->Command3->isEnabled());

    // The month is checked before the households: none is selected here either, yet the first
    // message is about month 13. The handler is called directly, because the button is disabled
    // without a layout.
    f->Text5[0]->setText(QStringLiteral("202413"));
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("年月非法"));
    f->Text5[0]->setText(QStringLiteral("202412"));
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有选择任何业主或使用人，请选择业主或使用人"));
    // Index 1 steps a month forward and index 0 a month back, both across the turn of the year:
    // 202412 to 202501, then twice back to 202411.
    f->Command7_Click(1);
    EXPECT_EQ(f->Text5[0]->text(), QStringLiteral("202501"));
    f->Command7_Click(0);
    f->Command7_Click(0);
    EXPECT_EQ(f->Text5[0]->text(), QStringLiteral("202411"));

    // The layout editor writes a layout for a type that had none.
    f->Toolbar1_ButtonClick(QStringLiteral("PrintSetup"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("未找到无格式Print.INI,请设置这个格式\n你无法修改格式文件"));
    // One line of text is one layout entry, and its last field comes back as the Tag once the
    // editor has saved it.
    f->Text4->setPlainText(QStringLiteral("文字0,4,-1,10.0,20.0,0,0,宋体,9,应缴费用\n"));
    f->Command8_Click(0);
    EXPECT_EQ(ReadNoticeLayout(QStringLiteral("无格式"))->value(0).Tag, QStringLiteral("应缴费用"));
    f->close();
}

// The receivable screen's print opens this screen on its choice, and the notices are built.
TEST_F(PaymentNotices, OpenedOnTheReceivableScreensChoice) {
    receivable(a, "01", "202405", "100");
    receivable(c, "02", "202406", "20");
    WriteNoticeLayout(QStringLiteral("物业通知"), {{QStringLiteral("客户名称"), 1, -1, 20, 15, 0, 0, QStringLiteral("宋体"), 12,
                                                  QStringLiteral("T")}});
    RegisterNoticeType(db(), QStringLiteral("物业通知"));
    auto* f = new frm付款请求书打印(db());
    ScreenRequest r;
    r.request = PaymentNoticeRequest{QStringLiteral("01"), {a, c}, {QStringLiteral("01"), QStringLiteral("02")},
                                     QStringLiteral("202405"), QStringLiteral("202406")};
    // The request takes the place of all choices by hand and runs the build itself; no button is
    // pressed.
    f->takeRequest(r);
    // The two months of the request differ, which calls for the range form. The month form would
    // miss c, whose receivable lies in 202406.
    EXPECT_TRUE(f->chHB->isChecked());
    EXPECT_EQ(f->List2->selectedItems().size(), 2);
    ASSERT_EQ(f->NoticeSet.size(), 2);
    // built keeps the parameters the notices were made with, so the requested items must have
    // arrived there.
    EXPECT_EQ(f->built.itemCodes, (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    f->close();
}

// The working windows open large enough for their work in a main window of 1280 × 800: the
// notice window shows a whole notice of 210 × 140 mm at 100 % beside its lists, the designer
// the whole paper.
TEST_F(PaymentNotices, TheWindowsOpenLargeEnoughForAWholeNotice) {
    WriteNoticePage(QStringLiteral("物业通知"), QStringLiteral("210"), QStringLiteral("140"));
    WriteNoticeLayout(QStringLiteral("物业通知"), {{QStringLiteral("客户名称"), 1, -1, 20, 15, 0, 0, QStringLiteral("宋体"), 12, QStringLiteral("T")}});
    RegisterNoticeType(db(), QStringLiteral("物业通知"));
    // The screens must be registered and the main area set before ShowScreen can open them by name
    // inside it.
    RegisterNoticeScreens();
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    SetMainClientArea(&area);
    auto* f = dynamic_cast<frm付款请求书打印*>(ShowScreen(QStringLiteral("frm付款请求书打印")));
    ASSERT_TRUE(f);
    QTest::qWait(20);
    f->Combo1->setFocus();
    QTest::keyClick(f->Combo1, Qt::Key_Down);  // 物业通知
    ASSERT_EQ(f->Text1->text(), QStringLiteral("100%"));
    // Pending resize and layout events are handled first; sizes measured before that could be out
    // of date.
    QCoreApplication::processEvents();
    // A viewport at least as large as the picture means the whole notice is seen without
    // scrolling.
    EXPECT_GE(f->PicBOX->viewport()->width(), f->picPrint->width());
    EXPECT_GE(f->PicBOX->viewport()->height(), f->picPrint->height());
    auto* d = dynamic_cast<frm特殊单据格式设置*>(ShowScreen(QStringLiteral("frm特殊单据格式设置")));
    ASSERT_TRUE(d);
    QTest::qWait(20);
    EXPECT_GE(d->PicBOX->viewport()->width(), d->picPrint->width());
    EXPECT_GE(d->PicBOX->viewport()->height(), d->picPrint->height());
    // The windows are closed and the global area reset while the local area still exists, so no
    // later test finds a pointer to a destroyed widget.
    area.closeAllSubWindows();
    SetMainClientArea(nullptr);
}

// The notices of a whole company's households: the list is one value, however long.
TEST_F(PaymentNotices, AListOfSeventyThousandHouseholdsIsRead) {
    receivable(a, "01", "202405", "100");
    receivable(d, "01", "202405", "30");
    NoticeBuildParams p = params(false);
    // The added keys run from d + 1001 to d + 71000 and have no receivables here, so they lengthen
    // the list to 70003 without adding a notice.
    for (qint64 k = 1; k <= 70000; ++k) p.households << d + 1000 + k;
    p.itemCodes = {QStringLiteral("01"), QStringLiteral("02")};
    const QList<NoticeRecord> set = BuildNoticeSet(db(), p);
    ASSERT_EQ(set.size(), 2);
    EXPECT_EQ(set[0].household(), a);
    Money total;
    EXPECT_TRUE(ReadNoticeDetailsOf(db(), p, p.households, [&](int, const NoticeDetails& n) {
        total += n.total;
        return true;
    }));
    // 100 of a and 30 of d; the thousands of households without receivables add nothing.
    EXPECT_EQ(total, Money::Yuan(130));
}

// A row whose charge month the upgrade left (no real month) falls in no month of a build: the
// build counts it for the screen to name, beside the notices of the rows in form.
TEST_F(PaymentNotices, AnOwedRowOfNoMonthIsCountedForTheScreenToName) {
    receivable(a, "01", "202405", "100");
    const qint64 left = receivable(a, "01", "202405", "27.26");
    const qint64 paid = receivable(c, "01", "202405", "30", "2024-05-20");
    const qint64 otherItem = receivable(d, "02", "202405", "12");
    // The rows are created with a proper month and spoiled afterwards, once the triggers that
    // guard the form of the data are gone.
    DropConformTriggers(db());
    for (const qint64 id : {left, paid, otherItem}) db().exec("UPDATE WYZJ SET ZJ_CNY = '2024-13' WHERE ZJ_ID = ?", {id});
    for (const bool range : {false, true}) {
        SCOPED_TRACE(range ? "range" : "month");
        NoticeBuildParams p = params(range);
        const QList<NoticeRecord> set = BuildNoticeSet(db(), p);
        ASSERT_EQ(set.size(), 1);
        EXPECT_EQ(set[0].household(), a);
        // The spoiled 27.26 of the same household stays out of the total, which remains 100 and
        // not 127.26.
        EXPECT_EQ(ReadNoticeDetails(db(), p, a).total, Money::Parse(u"100"));
        EXPECT_EQ(NoticeRowsWithoutMonth(db(), p), 2);  // 王一's 27.26 and 王三's 12.00; the collected row is owed no more
        p.itemCodes = {QStringLiteral("01")};
        // The count obeys the same filters as the build. With item 01 only a's row is left, and
        // with c as the only household none is, since its row was collected.
        EXPECT_EQ(NoticeRowsWithoutMonth(db(), p), 1);
        p.households = {c};
        EXPECT_EQ(NoticeRowsWithoutMonth(db(), p), 0);
    }
}
