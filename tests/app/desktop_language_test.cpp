// What Qt itself shows and takes in the program's windows: date boxes take typed digits after a
// click, and Qt's own words and calendars are Chinese.
#include "app_fixture.h"
#include "reports/arrears/collection_analysis_form.h"
#include "support/wait.h"
#include "support/keys.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using DesktopLanguage = AppTest;

// A click into the year, month or day of a date box and the digits typed next: on a report
// screen's box and on a plain one alike.
TEST_F(DesktopLanguage, AClickIntoADateBoxThenDigitsChangeTheDate) {
    frm收款分析 screen(db());
    auto* plain = new QDateEdit(&screen);
    plain->setDisplayFormat("yyyy-MM-dd");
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
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            // the middle of the part: yyyy-MM-dd
            const int at = std::array{2, 6, 9}[size_t(c.part)];
            const QFontMetrics m(edit->font());
            const int x = m.horizontalAdvance(edit->text().left(at)) + 3;
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            ASSERT_TRUE(FocusComesTo(box));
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
