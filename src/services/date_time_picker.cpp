#include "services/date_time_picker.h"
#include "common/clock.h"
#include "common/ui_services.h"
#include "services/desk_time.h"
#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

bool DateTimePickerState::load(const QString& text, QDate today) {
    hour_ = position_ = page_ = shownPage_ = 0;
    hourMarked_ = minuteMarked_ = false;
    day_ = today;
    const auto t = ParseDeskTime(text);
    if (!t || !t->isValid()) return t == std::nullopt;
    day_ = t->date();
    hour_ = t->time().hour();
    const int minute = t->time().minute();
    page_ = shownPage_ = minute < 30 ? 0 : 1;
    position_ = minute - 30 * page_;
    hourMarked_ = minuteMarked_ = true;
    return false;
}

QString DateTimePickerState::composed() const {
    return day_.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" %1:%2").arg(hour_, 2, 10, QChar(u'0')).arg(30 * page_ + position_, 2, 10, QChar(u'0'));
}

QString DateTimePickerState::chooseHour(int hour) {
    hour_ = hour;
    hourMarked_ = true;
    return composed();
}

QString DateTimePickerState::chooseMinute(int position) {
    position_ = position;
    page_ = shownPage_;
    minuteMarked_ = true;
    return composed();
}

QString DateTimePickerState::chooseDay(QDate day) {
    day_ = day;
    return composed();
}

void DateTimePickerState::turnPage(int k) { shownPage_ = k == 0 ? 1 : 0; }

namespace {
QPushButton* PickerCell(QWidget* parent, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setAutoDefault(false);
    b->setFixedSize(30, 20);
    return b;
}

void PickerPaint(QPushButton* b, bool chosen, const QColor& normal) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, chosen ? QColor(0, 0, 255) : normal);
    p.setColor(QPalette::Window, chosen ? QColor(0, 0, 255) : normal);
    p.setColor(QPalette::ButtonText, chosen ? QColor(255, 255, 255) : b->parentWidget()->palette().color(QPalette::WindowText));
    b->setPalette(p);
}
}

DateTimePickerPanel::DateTimePickerPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("日期及时间"), this));
    Text3 = new QLineEdit(this);
    root->addWidget(Text3);
    auto* body = new QHBoxLayout;
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setGridVisible(true);
    body->addWidget(MonthView1);
    auto* cells = new QVBoxLayout;
    cells->addWidget(new QLabel(QStringLiteral("请选择小时"), this));
    auto* hours = new QGridLayout;
    for (int h = 0; h < 24; ++h) {
        Label2[h] = PickerCell(this, QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')));
        hours->addWidget(Label2[h], h / 4, h % 4);
        connect(Label2[h], &QPushButton::clicked, this, [this, h] { Label2_Click(h); });
    }
    cells->addLayout(hours);
    cells->addWidget(new QLabel(QStringLiteral("请选择分钟"), this));
    auto* minutes = new QGridLayout;
    for (int p = 0; p < 30; ++p) {
        Label3[p] = PickerCell(this, QString());
        minutes->addWidget(Label3[p], p / 5, p % 5);
        connect(Label3[p], &QPushButton::clicked, this, [this, p] { Label3_Click(p); });
    }
    cells->addLayout(minutes);
    auto* pages = new QHBoxLayout;
    Label4[0] = PickerCell(this, QStringLiteral(">"));
    Label4[1] = PickerCell(this, QStringLiteral("<"));
    for (int k = 0; k < 2; ++k) connect(Label4[k], &QPushButton::clicked, this, [this, k] { Label4_Click(k); });
    pages->addWidget(Label4[1]);
    pages->addStretch(1);
    pages->addWidget(Label4[0]);
    cells->addLayout(pages);
    body->addLayout(cells);
    root->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command7 = new QPushButton(QStringLiteral("确定"), this);
    Command8 = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(Command7);
    buttons->addWidget(Command8);
    root->addLayout(buttons);
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](QDate d) { MonthView1_DateClick(d); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    adjustSize();
    hide();
    LoadTime(QString());
}

void DateTimePickerPanel::LoadTime(const QString& text) {
    const bool refused = state_.load(text, Today());
    if (refused && !text.isEmpty()) MsgBox(QStringLiteral("日期时间非法"), kAppTitle);
    const QSignalBlocker block(MonthView1);
    MonthView1->setSelectedDate(state_.day());
    paintCells();
}

void DateTimePickerPanel::open(const QString& boxText, const QString& mark) {
    Text3->setText(boxText);
    mark_ = mark;
    LoadTime(boxText);
    show();
    raise();
    Text3->setFocus();
}

void DateTimePickerPanel::paintCells() {
    for (int h = 0; h < 24; ++h) PickerPaint(Label2[h], state_.hourChosen(h), QColor(0, 255, 255));
    for (int p = 0; p < 30; ++p) {
        Label3[p]->setText(state_.minuteCaption(p));
        PickerPaint(Label3[p], state_.minuteChosen(p), p % 5 == 0 ? QColor(255, 255, 128) : QColor(255, 192, 128));
    }
    Label4[0]->setVisible(state_.shownPage() == 0);
    Label4[1]->setVisible(state_.shownPage() == 1);
}

void DateTimePickerPanel::Label2_Click(int hour) {
    Text3->setText(state_.chooseHour(hour));
    paintCells();
}

void DateTimePickerPanel::Label3_Click(int position) {
    Text3->setText(state_.chooseMinute(position));
    paintCells();
}

void DateTimePickerPanel::Label4_Click(int k) {
    state_.turnPage(k);
    paintCells();
    Label4[state_.shownPage() == 0 ? 0 : 1]->setFocus();
}

void DateTimePickerPanel::MonthView1_DateClick(QDate day) {
    Text3->setText(state_.chooseDay(day));
    Text3->setFocus();
}

void DateTimePickerPanel::Command7_Click() {
    hide();
    if (confirmed) confirmed(mark_, Text3->text());
}

void DateTimePickerPanel::Command8_Click() { hide(); }
