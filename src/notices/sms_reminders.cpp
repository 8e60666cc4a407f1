/*
 * Turns unpaid charges into reminder texts waiting in the table 发送短信表. SmsItemTree supplies the
 * display names to choose from, ArrearsStatistic sums the debts under the chosen ones, and
 * ComposeReminders groups the rows it is given into messages, using MobileNumbers to split the
 * phone field. RemindersQueuedToday has to run before QueueReminders, since afterwards it would
 * count the rows just inserted. The front and end texts are kept in two GBK files that are read
 * and written on their own.
 */
#include "notices/sms_reminders.h"
#include "ledger/states.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "notices/notice_layout.h"
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

QList<SmsCategory> SmsItemTree(Db& db) {
    QList<SmsCategory> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 收费类别, 显示名称 FROM SETUPSFXM WHERE 终止日期 IS NULL "
                                         "ORDER BY 收费类别 NULLS FIRST, 显示名称 NULLS FIRST"));
    while (q.next()) {
        const QString category = q.value(0).toString();
        // The query sorts by category, so comparing with the last entry is enough to group. A NULL
        // category reads as an empty string.
        if (out.isEmpty() || out.last().category != category) out << SmsCategory{category, {}};
        // A category whose display name is NULL still gets its entry, just without that name.
        if (!q.value(1).isNull()) out.last().displayNames << q.value(1).toString();
    }
    return out;
}

QList<ArrearsRow> ArrearsStatistic(Db& db, const QString& officeCode, const QStringList& displayNames,
                                   const QString& cutoffMonth) {
    QList<ArrearsRow> out;
    // Without names the query would contain "IN ()", which is not valid standard SQL.
    if (displayNames.isEmpty()) return out;
    QStringList marks;
    // The values are bound by position: the cut-off month for the condition at %3, then the names,
    // then the office. Two names give month, name, name, office.
    QVariantList params{cutoffMonth};
    for (const QString& n : displayNames) {
        marks << QStringLiteral("?");
        params << n;
    }
    params << officeCode;
    const QString address = AddressSql(QStringLiteral("l"));
    // Charge items sharing a display name are summed into one row per household. Rooms sort by
    // length before text, so "9" comes before "10", which plain text order would reverse.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT y.ZH_ID, %1, s.室, y.姓名, x.显示名称, MIN(%4), MAX(%4), SUM(w.ZJ_JE), y.移动电话, "
                       "s.建筑面积 FROM 楼表 l JOIN 室表 s ON s.L_ID = l.L_ID JOIN 业主表 y ON y.S_ID = s.S_ID "
                       "JOIN WYZJ w ON w.ZH_ID = y.ZH_ID JOIN SETUPSFXM x ON x.DH = w.ZJ_LX "
                       "WHERE %3 AND x.显示名称 IN (%2) AND l.管理处 = ? "
                       "GROUP BY y.ZH_ID, %1, s.室, y.姓名, s.建筑面积, x.显示名称, y.移动电话 "
                       "ORDER BY %1, length(COALESCE(s.室, '')), s.室 NULLS FIRST, y.姓名 NULLS FIRST, s.建筑面积 NULLS FIRST, "
                       "x.显示名称, y.移动电话 NULLS FIRST, y.ZH_ID")
            .arg(address, marks.join(u','), ledger::states::OwedUpTo(QStringLiteral("w")),
                 ledger::states::ValidChargeMonth(QStringLiteral("w"))),
        params);
    while (q.next()) {
        ArrearsRow r;
        r.household = q.value(0).toLongLong();
        r.地址 = q.value(1).toString() + q.value(2).toString() + QStringLiteral("室");
        r.姓名 = q.value(3).toString();
        r.显示名称 = q.value(4).toString();
        r.最小年月 = q.value(5).toString();
        r.最大年月 = q.value(6).toString();
        r.欠费金额 = Money::FromVariant(q.value(7));
        r.移动电话 = q.value(8).toString();
        out << r;
    }
    return out;
}

QStringList MobileNumbers(const QString& field) {
    static const QRegularExpression separators(QStringLiteral("[\\s,，;；/、|]+"));
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    QStringList pieces = field.split(separators, Qt::SkipEmptyParts);
    // One number written in groups ("138 0000 0001") is one number.
    QString joined = field;
    joined.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    QStringList out;
    // "138 0000 0001" splits into three pieces, but joined it is a valid number and is taken
    // whole. Two full numbers separated by a blank join to 22 digits, fail the pattern and stay
    // two pieces.
    for (QString p : pieces.size() > 1 && mobile.match(joined).hasMatch() ? QStringList{joined} : pieces) {
        p.remove(u'-');
        // Dashes are gone by now, so the length test is reliable: a bare "86" is dropped only from
        // 13 characters, two for the prefix and eleven for the number.
        if (p.startsWith(QStringLiteral("+86"))) p.remove(0, 3);
        else if (p.size() == 13 && p.startsWith(QStringLiteral("86"))) p.remove(0, 2);
        if (mobile.match(p).hasMatch() && !out.contains(p)) out << p;
    }
    return out;
}

QList<ReminderMessage> ComposeReminders(const QList<ArrearsRow>& ticked, const QString& front, const QString& end,
                                        const QString& deptCode, const QDateTime& now, QStringList* skipped) {
    // keys and groups run in parallel: groups[i] holds the rows of keys[i], in order of first
    // appearance. The groups point into `ticked`, which must stay unchanged until the texts are
    // built.
    QList<std::pair<qint64, QString>> keys;
    QList<QList<const ArrearsRow*>> groups;
    for (const ArrearsRow& r : ticked) {
        if (r.欠费金额 <= Money()) continue;  // a credit or nothing owed is no arrears
        const std::pair<qint64, QString> key{r.household, r.移动电话};
        const qsizetype i = keys.indexOf(key);
        if (i < 0) {
            keys << key;
            groups << QList<const ArrearsRow*>{&r};
        } else groups[i] << &r;
    }
    QList<ReminderMessage> out;
    // One time for the whole batch, in a form that sorts as text, which the day limits in
    // RemindersQueuedToday rely on.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const auto& g : groups) {
        const QStringList numbers = MobileNumbers(g.first()->移动电话);
        if (numbers.isEmpty()) {
            if (skipped) *skipped << g.first()->地址;
            continue;
        }
        QString text = g.first()->地址 + front;
        for (const ArrearsRow* r : g) text += r->显示名称 + u' ' + r->欠费金额.toString(2) + QStringLiteral("; ");
        for (const QString& number : numbers) out << ReminderMessage{deptCode, number, text + end, stamp};
    }
    return out;
}

int RemindersQueuedToday(Db& db, const QList<ReminderMessage>& messages, const QDate& today) {
    int n = 0;
    // The day runs from today inclusive to tomorrow exclusive, so times up to the last second
    // count without a time part in the limits.
    const QString from = today.toString(QStringLiteral("yyyy-MM-dd")), to = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    for (const ReminderMessage& m : messages)
        if (db.exists(QStringLiteral("SELECT 1 FROM 发送短信表 WHERE 电话号码 = ? AND 发送时间 >= ? AND 发送时间 < ? AND 发送内容 = ?"),
                      {m.电话号码, from, to, m.发送内容}))
            ++n;
    return n;
}

void QueueReminders(Db& db, const QList<ReminderMessage>& messages) {
    Transaction t(db);
    for (const ReminderMessage& m : messages)
        db.exec(QStringLiteral("INSERT INTO 发送短信表 (部门代号, 电话号码, 发送内容, 发送时间) VALUES (?, ?, ?, ?)"),
                {m.部门代号, m.电话号码, m.发送内容, m.发送时间});
    t.commit();
}

QString SmsTemplatePath(bool top) {
    return QDir(ProgramFolder()).filePath(top ? QStringLiteral("SMS_Top.INI") : QStringLiteral("SMS_Bottom.INI"));
}

QString ReadSmsTemplate(bool top) {
    const std::optional<QStringList> lines = ReadGbkLines(SmsTemplatePath(top));
    return lines ? lines->join(QStringLiteral("\r\n")) : QString();
}

void WriteSmsTemplate(bool top, const QString& text) {
    if (text.isEmpty()) return;
    QString t = text.trimmed();
    // Left in place, the carriage returns would stay at the line ends after the split.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    WriteGbkLines(SmsTemplatePath(top), t.split(u'\n'));
}
