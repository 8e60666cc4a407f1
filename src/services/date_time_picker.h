#pragma once
#include <QDate>
#include <QFrame>
#include <QString>
#include <functional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The date-and-time picker of the service desk: a day from the calendar, an hour from 24
// cells, a minute from 30 cells shown in two pages (00-29, 30-59).
class DateTimePickerState {
public:
    // Prepares from a box's text. An empty text or one that is no date and time leaves
    // nothing chosen (hour 0, minute 0) on today; the latter returns true for the message
    // "日期时间非法".
    bool load(const QString& text, QDate today);
    // Each returns the composed text, which becomes the edit box's text.
    QString chooseHour(int hour);
    QString chooseMinute(int position);  // a position of the page shown
    QString chooseDay(QDate day);
    // Shows the other page of minutes (0 ">" shows page 1, 1 "<" shows page 0).
    void turnPage(int k);

    QDate day() const { return day_; }
    int shownPage() const { return shownPage_; }
    bool hourChosen(int hour) const { return hourMarked_ && hour == hour_; }
    bool minuteChosen(int position) const { return minuteMarked_ && shownPage_ == page_ && position == position_; }
    QString minuteCaption(int position) const { return QStringLiteral("%1").arg(30 * shownPage_ + position, 2, 10, QChar(u'0')); }
    // "yyyy-MM-dd HH:mm" of the day, the chosen hour and minute.
    QString composed() const;

private:
    QDate day_;
    int hour_ = 0, position_ = 0, page_ = 0, shownPage_ = 0;
    bool hourMarked_ = false, minuteMarked_ = false;
};

// The picker panel that opens over an entry frame (Picture4, Picture40).
class DateTimePickerPanel : public QFrame {
public:
    explicit DateTimePickerPanel(QWidget* parent);

    // Opens the panel for a box: the edit box takes its text, the target mark is kept, the
    // state is prepared (with the message for a text that is no date and time).
    void open(const QString& boxText, const QString& mark);
    // LoadTime: prepares from a text without touching the edit box, the mark or visibility.
    void LoadTime(const QString& text);
    QString mark() const { return mark_; }
    const DateTimePickerState& state() const { return state_; }

    // Handlers of the cells and buttons.
    void Label2_Click(int hour);
    void Label3_Click(int position);
    void Label4_Click(int k);
    void MonthView1_DateClick(QDate day);
    void Command7_Click();  // 确定
    void Command8_Click();  // 取消

    // Called by 确定 with the mark and the edit box's text.
    std::function<void(const QString& mark, const QString& text)> confirmed;

    QLineEdit* Text3 = nullptr;
    QCalendarWidget* MonthView1 = nullptr;
    QPushButton* Label2[24] = {};
    QPushButton* Label3[30] = {};
    QPushButton* Label4[2] = {};
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;

private:
    void paintCells();
    DateTimePickerState state_;
    QString mark_;
};
