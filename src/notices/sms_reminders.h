#pragma once
#include "common/money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The item tree: the charge categories of the items in use, each with its display names.
struct SmsCategory {
    QString category;
    QStringList displayNames;
};
QList<SmsCategory> SmsItemTree(Db& db);

// One row of the arrears list: what a household of a room owes under one display name.
struct ArrearsRow {
    qint64 household = 0;
    QString 地址, 姓名, 显示名称, 最小年月, 最大年月, 移动电话;
    Money 欠费金额{};
    QString period() const { return 最小年月.isEmpty() ? QString() : 最小年月 + u'-' + 最大年月; }
};
// The unpaid, not written-off receivables up to the cut-off month of the office's
// households (current and moved out) under the display names.
QList<ArrearsRow> ArrearsStatistic(Db& db, const QString& officeCode, const QStringList& displayNames,
                                   const QString& cutoffMonth);

struct ReminderMessage {
    QString 部门代号, 电话号码, 发送内容, 发送时间;
};
// One message per household and mobile number of the ticked rows, in the order the rows
// come: the address, the front text, "name amount; " per row owing more than 0, the end
// text. A household owing nothing (credits and zeros only) gets none; a mobile field
// holding several numbers gets one message for each valid one. `skipped` gets the
// addresses of households that owe but have no valid number.
QList<ReminderMessage> ComposeReminders(const QList<ArrearsRow>& ticked, const QString& front, const QString& end,
                                        const QString& deptCode, const QDateTime& now, QStringList* skipped = nullptr);
// The valid mobile numbers of a mobile field (eleven digits starting with 1; a leading
// "+86" or "86" dropped), in order, each once: the field may hold several, separated by
// blanks, commas, slashes, semicolons or "、".
QStringList MobileNumbers(const QString& field);
// How many of the messages were queued already today (same phone and text).
int RemindersQueuedToday(Db& db, const QList<ReminderMessage>& messages, const QDate& today);
// Queues the messages in 发送短信表, one row each, all in one transaction.
void QueueReminders(Db& db, const QList<ReminderMessage>& messages);

// The front and end texts: "SMS_Top.INI" and "SMS_Bottom.INI" in the program's folder.
QString SmsTemplatePath(bool top);
QString ReadSmsTemplate(bool top);
// Writes the text trimmed, followed by a line break; an empty text leaves the file alone.
void WriteSmsTemplate(bool top, const QString& text);
