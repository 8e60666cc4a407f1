#include "services/date_time_picker.h"
#include "services/desk_time.h"
#include <gtest/gtest.h>

namespace {
const QDate kToday(2024, 5, 21);
}

TEST(DeskTime, TypedTimesAreParsedOrRefused) {
    struct Case {
        const char* text;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"2024-05-03 14:45", "2024-05-03 14:45:00"}, {"2024/5/3 8:05", "2024-05-03 08:05:00"},
        {"2024-05-03", "2024-05-03 00:00:00"},       {" 20240503 ", "2024-05-03 00:00:00"},
        {"2024-05-03 24:00", nullptr},                {"2024-02-30 10:00", nullptr},
        {"明天", nullptr},                            {"2024-05-03 10:00'); DROP TABLE x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = ParseDeskTime(QString::fromUtf8(c.text));
        if (!c.stored) {
            EXPECT_FALSE(t.has_value());
            QString error;
            DeskTimeValue(QString::fromUtf8(c.text), QStringLiteral("报修时间"), &error);
            EXPECT_TRUE(error.startsWith(QStringLiteral("报修时间“"))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(DeskStoredText(*t).toStdString(), c.stored);
    }
    EXPECT_TRUE(DeskTimeValue(QStringLiteral("  "), {}, nullptr).isNull());
}

TEST(DateTimePicker, PreparesFromTheBoxText) {
    DateTimePickerState s;
    // Empty: no message, today, nothing chosen; an hour then composes today at that hour.
    EXPECT_FALSE(s.load(QString(), kToday));
    EXPECT_EQ(s.day(), kToday);
    EXPECT_FALSE(s.hourChosen(0));
    EXPECT_FALSE(s.minuteChosen(0));
    EXPECT_EQ(s.chooseHour(8), "2024-05-21 08:00");

    // A date alone: hour 0 and minute 0 chosen on the first page.
    EXPECT_FALSE(s.load(QStringLiteral("2024-05-03"), kToday));
    EXPECT_TRUE(s.hourChosen(0));
    EXPECT_TRUE(s.minuteChosen(0));
    EXPECT_EQ(s.shownPage(), 0);

    // 14:45: the second page, minute 45 at position 15.
    EXPECT_FALSE(s.load(QStringLiteral("2024-05-03 14:45"), kToday));
    EXPECT_TRUE(s.hourChosen(14));
    EXPECT_EQ(s.shownPage(), 1);
    EXPECT_EQ(s.minuteCaption(15), "45");
    EXPECT_TRUE(s.minuteChosen(15));

    // Not a date and time: the message, today, nothing chosen.
    EXPECT_TRUE(s.load(QStringLiteral("下周"), kToday));
    EXPECT_EQ(s.day(), kToday);
    EXPECT_FALSE(s.hourChosen(0));
}

TEST(DateTimePicker, PagesHoursAndDaysKeepTheChosenMinute) {
    DateTimePickerState s;
    s.load(QStringLiteral("2024-05-03 14:45"), kToday);
    s.turnPage(1);  // "<": the first page, without the chosen minute's mark
    EXPECT_EQ(s.shownPage(), 0);
    EXPECT_EQ(s.minuteCaption(15), "15");
    EXPECT_FALSE(s.minuteChosen(15));
    EXPECT_EQ(s.chooseHour(9), "2024-05-03 09:45");
    s.turnPage(0);  // ">": back to the chosen minute
    EXPECT_TRUE(s.minuteChosen(15));

    s.turnPage(1);
    EXPECT_EQ(s.chooseMinute(5), "2024-05-03 09:05");
    EXPECT_EQ(s.chooseDay(QDate(2024, 6, 1)), "2024-06-01 09:05");
}
