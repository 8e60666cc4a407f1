// The meter register's pickers: the calendar of its date boxes and the attribute list.
#include "common/clock.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "meters/meter_register_form.h"
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

void frm表具设置::toggleCalendar(QPushButton* button, QLineEdit* target, bool below) {
    if (MonthView1->isVisible() && calendarTarget_ == target) {
        MonthView1->hide();
        return;
    }
    calendarTarget_ = target;
    const QDate d = ParseDate(target->text());
    MonthView1->setSelectedDate(d.isValid() ? d : Today());
    MonthView1->adjustSize();
    const QPoint buttonRight = button->mapTo(this, QPoint(button->width(), 0));
    const QPoint boxTop = target->mapTo(this, QPoint(0, 0));
    const int y = below ? boxTop.y() + target->height() + 1 : boxTop.y() - MonthView1->height() - 1;
    MonthView1->move(std::max(0, buttonRight.x() - MonthView1->width()), std::max(0, y));
    MonthView1->show();
    MonthView1->raise();
    MonthView1->setFocus();
}

void frm表具设置::Command9_Click() { toggleCalendar(Command9, Text1[4], true); }

void frm表具设置::Command6_Click() {
    toggleCalendar(Command6, Text1[8], true);
    setStatus(QStringLiteral("请输入启用日期"));
}

void frm表具设置::Command12_Click() {
    toggleCalendar(Command12, Text1[10], false);
    setStatus(QStringLiteral("请输入停用日期"));
}

void frm表具设置::Command7_Click() {
    Command12->show();
    Command12->raise();
    Command12->setFocus();
}

void frm表具设置::Command8_Click() {
    Command6->show();
    Command6->raise();
    Command6->setFocus();
}

void frm表具设置::MonthView1_DateClick(const QDate& day) {
    if (!calendarTarget_) return;
    calendarTarget_->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    MonthView1->hide();
    QLineEdit* target = calendarTarget_;
    const bool adding = Command1->text() == QStringLiteral("取消添加");
    if (!adding && target == Text1[10]) {
        Text1[8]->clear();
        Text1[9]->setText(QStringLiteral("停止使用"));
        if (Text1_11->toPlainText().isEmpty()) MsgBox(QStringLiteral("请输入停用原因"));
        Command6->hide();
        Text1_11->setFocus();
        return;
    }
    if (!adding && target == Text1[8]) {
        Text1[10]->clear();
        Text1_11->clear();
        Text1[9]->setText(QStringLiteral("正在使用"));
        Command12->hide();
    }
    target->setFocus();
}

void frm表具设置::Command3_Click() {
    if (List1->isVisible()) {
        List1->hide();
        return;
    }
    const QPoint at = Text1[3]->mapTo(this, QPoint(0, Text1[3]->height() + 1));
    List1->setGeometry(at.x(), at.y(), std::max(Text1[3]->width(), 220), 160);
    List1->show();
    List1->raise();
    List1->setFocus();
    if (List1->count() > 0 && !List1->currentItem()) List1->setCurrentRow(0);
}

void frm表具设置::List1_Click() {
    if (QListWidgetItem* item = List1->currentItem()) Text1[3]->setText(item->text());
    List1->hide();
    Command3->setFocus();
}
