// What Qt itself shows and takes in the program's windows: date boxes take typed digits after a
// click, and Qt's own words and calendars are Chinese.
#include "app_fixture.h"
#include "common/values.h"
#include "receivables/movein_summary_form.h"
#include "receivables/newcomer_charges_form.h"
#include "reports/arrears/collection_analysis_form.h"
#include "reports/collection/charge_summary_form.h"
#include "reports/collection/routine_items_form.h"
#include "reports/ledgers/property_summary_form.h"
#include "reports/ledgers/resident_ledger_form.h"
#include "support/wait.h"
#include "support/keys.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <span>

using DesktopLanguage = AppTest;

namespace {
// A plain date box of `format` on `screen`.
QDateEdit* PlainDateBox(QWidget& screen, const char* format) {
    auto* box = new QDateEdit(&screen);
    box->setDisplayFormat(QString::fromLatin1(format));
    return box;
}
}  // namespace

// A click into the year, month or day of a date box and the digits typed next: on a report
// screen's box and on a plain one alike.
TEST_F(DesktopLanguage, AClickIntoADateBoxThenDigitsChangeTheDate) {
    frm收款分析 screen(db());
    QDateEdit* plain = PlainDateBox(screen, "yyyy-MM-dd");
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    struct Case {
        int part;  // 0 year, 1 month, 2 day
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {{0, "2024", {2024, 6, 30}}, {1, "02", {2025, 2, 28}}, {2, "15", {2025, 6, 15}}};
    for (QDateEdit* box : {static_cast<QDateEdit*>(screen.DTPicker1), plain}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(box == plain ? "plain box, " : "report box, ") + c.typed);
            box->setDate(QDate(2025, 6, 30));
            screen.Combo1->setFocus();
            ClickIntoDateBox(box, std::array{1, 5, 8}[size_t(c.part)]);  // yyyy-MM-dd
            QTest::keyClicks(FocusedWidget(), c.typed);
            EXPECT_EQ(box->date().toString(Qt::ISODate), c.expected.toString(Qt::ISODate));
        }
    }
}

// The calendar of a date box names days and months in Chinese; Qt's standard buttons read
// 确定 and 取消.
TEST_F(DesktopLanguage, CalendarsAndStandardButtonsSpeakChinese) {
    frm收款分析 screen(db());
    screen.DTPicker1->setDate(QDate(2025, 6, 30));
    QCalendarWidget* calendar = screen.DTPicker1->calendarWidget();
    ASSERT_TRUE(calendar);
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_TRUE(days && days->model());
    QStringList header;
    for (int c = 0; c < days->model()->columnCount(); ++c) header << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(header.contains("周一")) << header.join(',').toStdString();
    EXPECT_TRUE(header.contains("周日")) << header.join(',').toStdString();
    QStringList buttons;
    for (QToolButton* b : calendar->findChildren<QToolButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains("六月")) << buttons.join(',').toStdString();

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "取消");
}

// A whole date typed after a click on the year ends as that date, its digits alone or with
// separators, whatever the day was (a separator right after a part that filled itself is passed
// over; on a report screen's box it left the box).
TEST_F(DesktopLanguage, AWholeDateTypedAfterAClickOnTheYearEndsAsThatDate) {
    frm收款分析 screen(db());
    QDateEdit* plain = PlainDateBox(screen, "yyyy-MM-dd");
    QDateEdit* month = PlainDateBox(screen, "yyyyMM");
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    struct Case {
        const char* typed;
        QDate expected;
    };
    const Case days[] = {{"20240615", {2024, 6, 15}}, {"2024-06-15", {2024, 6, 15}}, {"2024-6-15", {2024, 6, 15}},
                         {"2024/06/15", {2024, 6, 15}}, {"2024.1.5", {2024, 1, 5}}, {"2024-1-15", {2024, 1, 15}},
                         {"20240229", {2024, 2, 29}}, {"2024-02-15", {2024, 2, 15}}, {"20241231", {2024, 12, 31}}};
    const Case months[] = {{"202406", {2024, 6, 30}}, {"2024-06", {2024, 6, 30}}, {"2024-1", {2024, 1, 31}}};
    for (QDateEdit* box : {static_cast<QDateEdit*>(screen.DTPicker1), plain, month}) {
        for (const Case& c : box == month ? std::span<const Case>(months) : std::span<const Case>(days)) {
            SCOPED_TRACE(box->displayFormat().toStdString() + (box == plain ? " plain box, " : " box, ") + c.typed);
            box->setDate(QDate(2025, 1, 31));
            screen.Combo1->setFocus();
            ClickIntoDateBox(box, 1);
            TypeText(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box->window()->focusWidget(), box);
            EXPECT_EQ(box->date().toString(Qt::ISODate), c.expected.toString(Qt::ISODate));
        }
    }
}

// A separator typed right after a click moves on from the part clicked, even where digits had
// filled the year just before the click: only a part that filled itself by the digits typed
// last is passed over.
TEST_F(DesktopLanguage, ASeparatorTypedAfterAClickMovesOnFromThePartClicked) {
    frm收款分析 screen(db());
    QDateEdit* plain = PlainDateBox(screen, "yyyy-MM-dd");
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    struct Case {
        const char* before;  // typed after a first click on the year, "" for none
        int at;              // where the second click falls (yyyy-MM-dd)
        const char* typed;
        QDate expected;
    };
    const Case cases[] = {
        {"", 1, "-06-15", {2025, 6, 15}},      // the year kept, the month and day typed
        {"2024", 1, "-06-15", {2024, 6, 15}},  // the year filled, then clicked again
        {"2024", 6, "-15", {2024, 1, 15}},     // the year filled, then the month clicked
    };
    for (QDateEdit* box : {static_cast<QDateEdit*>(screen.DTPicker1), plain}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(box == plain ? "plain box, " : "report box, ") + c.before + " | " + c.typed);
            box->setDate(QDate(2025, 1, 31));
            screen.Combo1->setFocus();
            ClickIntoDateBox(box, 1);
            TypeText(box, QString::fromLatin1(c.before));
            ClickIntoDateBox(box, c.at);
            TypeText(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box->window()->focusWidget(), box);
            EXPECT_EQ(box->date().toString(Qt::ISODate), c.expected.toString(Qt::ISODate));
        }
    }
}

// The date boxes of the screens that kept their dates in text boxes: a whole date typed after a
// click on the year of a filled box is what the screen reads from it (the box's text, in the
// screen's own form).
TEST_F(DesktopLanguage, TheScreensDateBoxesTakeAWholeDateTypedAfterAClickOnTheYear) {
    struct Screen {
        const char* caption;
        std::function<QWidget*()> open;
        const char* box;
        const char* enabledBy;  // the tick or option that lets the box take dates, if any
    };
    const Screen screens[] = {
        {"收费汇总", [this] { return new frm收费汇总(db()); }, "Text1_0", nullptr},
        {"日常收费项目收款日报表", [this] { return new frm日常收费项目收款日报表(db()); }, "DTPicker2", nullptr},
        {"新进户收费处理", [this] { return new frm新进户收费处理(db()); }, "Text1_1", "Option5"},
        {"新进户收费处理", [this] { return new frm新进户收费处理(db()); }, "MaskedEdit1", nullptr},  // 收款日期, may be empty
        {"房产汇总", [this] { return new Frm房产汇总(db()); }, "Text1_0", nullptr},
        {"进户收费汇总", [this] { return new frm进户收费汇总(db()); }, "MaskedEdit1_1", nullptr},
        {"住户台帐", [this] { return new frm住户台帐(db()); }, "MaskedEdit1_0", "Check2"},
    };
    for (const Screen& s : screens) {
        const std::unique_ptr<QWidget> screen(s.open());
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        if (s.enabledBy) screen->findChild<QAbstractButton*>(QString::fromLatin1(s.enabledBy))->click();
        auto* box = screen->findChild<QWidget*>(QString::fromLatin1(s.box));
        ASSERT_TRUE(box) << s.caption;
        for (const char* typed : {"20250101", "2025/01/01", "2025-1-1"}) {
            SCOPED_TRACE(std::string(s.caption) + ", " + typed);
            if (auto* date = qobject_cast<QDateEdit*>(box)) date->setDate(QDate(2026, 12, 1));
            else if (auto* text = qobject_cast<QLineEdit*>(box)) text->setText("2026/12/01");
            screen->setFocus();
            ClickIntoDateBox(box, 1);
            TypeText(FocusedWidget(), QString::fromLatin1(typed));
            auto* shown = qobject_cast<QLineEdit*>(box);
            if (!shown) shown = box->findChild<QLineEdit*>();
            ASSERT_TRUE(shown);
            EXPECT_EQ(ParseDate(shown->text()).toString(Qt::ISODate), "2025-01-01") << shown->text().toStdString();
        }
    }
}
