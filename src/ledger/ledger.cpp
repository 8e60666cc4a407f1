/*
 * Supplies the groundwork the ledger's transitions share: who acts and when, whether a month or
 * date is closed, whether an amount may be stored, and how a refusal is worded. A period test is
 * built as a rule plus a code; testing a value brings it to month or date form and then looks it
 * up in the closing data. The checks refuse by throwing LedgerError, which leaves the undoing to
 * the caller's transaction. Nothing here writes to the database.
 */
#include "ledger/ledger.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/rights.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "ledger/states.h"
#include <QSqlQuery>
#include <cmath>

namespace ledger {

// Falls back to the date of now when today is not set; with neither valid the text is empty.
QString Actor::todayText() const {
    return (today.isValid() ? today : now.date()).toString(QStringLiteral("yyyy-MM-dd"));
}

// With only a date known, the time is midnight of that day.
QString Actor::nowText() const {
    const QDateTime t = now.isValid() ? now : QDateTime(today, QTime(0, 0));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Actor Actor::At(const QString& userCode, const QString& userName, const QString& deptCode, const QDateTime& now) {
    Actor a;
    a.userCode = userCode;
    a.userName = userName;
    a.deptCode = deptCode;
    a.now = now.isValid() ? now : Now();
    // Taken from the same clock reading as now, so the two cannot fall on different days around
    // midnight.
    a.today = a.now.date();
    return a;
}

Actor CurrentActor() { return Actor::At(gUserCode, gUserName, gDeptCode); }

// ---- Closed periods ---------------------------------------------------------------------

PeriodTest PeriodTest::NotTested(const QString& why) { return {Kind::NotTested, {}, why}; }
PeriodTest PeriodTest::OfficeMonth(const QString& c) { return {Kind::OfficeMonth, c, {}}; }
PeriodTest PeriodTest::DeptDate(const QString& c) { return {Kind::DeptDate, c, {}}; }
PeriodTest PeriodTest::DeptMonthAfter(const QString& c) { return {Kind::DeptMonthAfter, c, {}}; }
PeriodTest PeriodTest::DeptMonthAtOrAfter(const QString& c) { return {Kind::DeptMonthAtOrAfter, c, {}}; }
PeriodTest PeriodTest::DeptDateOrReceiptOffice(const QString& c) { return {Kind::DeptDateOrReceiptOffice, c, {}}; }

namespace {
// "YYYYMM" of a month or of a date "YYYY-MM-DD[ time]".
QString LedgerMonthOf(const QString& v) {
    const QString t = v.trimmed();
    // Six characters are taken as a month without a further check; a date such as "2024-5-1"
    // becomes "202405", and text that gives no date keeps its first six characters.
    if (t.size() == 6) return t;
    const QDate d = StoredDateAsCompared(t);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMM")) : t.left(6);
}
// "YYYY-MM-DD" of a date (stored by any program: "2024-5-1" too; a text of no known form is
// the day the reports read it as), or the first day of a month.
QString LedgerDateOf(const QString& v) {
    const QString t = v.trimmed();
    // A month stands for its first day: "202405" becomes "2024-05-01", so a department closed
    // through the middle of May has that month closed.
    if (t.size() == 6) return t.left(4) + u'-' + t.mid(4, 2) + QStringLiteral("-01");
    const QDate d = StoredDateAsCompared(t);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t.left(10);
}
bool LedgerOfficeClosed(Db& db, const QString& office, const QString& month) { return OfficeMonthLock(db, office, month); }
bool LedgerDeptDateClosed(Db& db, const QString& dept, const QString& date) { return DeptDateLock(db, dept, date); }
}  // namespace

bool PeriodTest::closed(Db& db, const QString& value, const QString& receiptOffice) const {
    if (value.trimmed().isEmpty()) return false;
    switch (kind_) {
    case Kind::NotTested: return false;
    case Kind::OfficeMonth: return LedgerOfficeClosed(db, code_, LedgerMonthOf(value));
    case Kind::DeptDate: return LedgerDeptDateClosed(db, code_, LedgerDateOf(value));
    // This rule and the next differ only at the boundary: with 封帐年月 202405, month 202404 is closed
    // under both, and 202405 only under DeptMonthAtOrAfter.
    case Kind::DeptMonthAfter:
        return db.exists(QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐年月 > ?"),
                         {code_, LedgerMonthOf(value)});
    case Kind::DeptMonthAtOrAfter:
        return db.exists(QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐年月 >= ?"),
                         {code_, LedgerMonthOf(value)});
    case Kind::DeptDateOrReceiptOffice:
        // Either lock is enough to close the date; without a receipt office only the department's
        // date counts.
        return LedgerDeptDateClosed(db, code_, LedgerDateOf(value)) ||
               (!receiptOffice.isEmpty() && LedgerOfficeClosed(db, receiptOffice, LedgerMonthOf(value)));
    }
    // Each listed kind returns inside the switch, so this is reached only by a value outside the
    // enum.
    return false;
}

bool PeriodTest::monthClosed(Db& db, const QString& chargeMonth) const {
    // The earliest day a stored date can be: at or before every closed month and date.
    static const QString beforeEveryMonth = QStringLiteral("0001-01-01");
    const QString month = states::ValidChargeMonthOf(chargeMonth);
    return closed(db, month.isEmpty() ? beforeEveryMonth : month);
}

QString ClosedMonthText(const QString& chargeMonth) {
    return chargeMonth.trimmed().isEmpty() ? QStringLiteral("（空）") : chargeMonth;
}

ClosedPeriods NotTested(const QString& why) { return {PeriodTest::NotTested(why), PeriodTest::NotTested(why)}; }

// ---- The one error ----------------------------------------------------------------------

LedgerError::LedgerError(Refusal reason, const QString& message, QList<RefusedRow> rows)
    : DbError(reason == Refusal::Changed || reason == Refusal::Gone ? -2147217864 : -2147217900, message),
      reason_(reason), rows_(std::move(rows)) {}

// Keeps the order of the rows, including any 0 that stands for an unknown id.
QList<qint64> LedgerError::ids() const {
    QList<qint64> out;
    for (const RefusedRow& r : rows_) out << r.id;
    return out;
}

void RequireTransaction(Db& db, const char* transition) {
    if (db.transactionLevel() == 0)
        throw LedgerError(Refusal::NoTransaction,
                          QStringLiteral("程序错误：%1 必须在保存的事务中执行，未写入任何数据。").arg(QString::fromUtf8(transition)));
}

// ---- Amounts ----------------------------------------------------------------------------

bool IsWholeFen(Money amount) { return amount.raw() % 100 == 0; }

// Turns 12.345 into 12.35 and -12.345 into -12.35; amounts already in whole fen come back
// unchanged.
Money ToFen(Money stored) { return stored.RoundTo(2, Money::Round::HalfUp); }

void RequireWholeFen(Money amount, const QString& what) {
    // Refuses instead of rounding, so 12.345 is never silently stored as another amount.
    if (!IsWholeFen(amount))
        throw LedgerError(Refusal::FractionOfFen,
                          QStringLiteral("%1 %2 有不足一分的尾数：金额只能精确到分（两位小数），未保存。")
                              .arg(what, PlainNumber(amount)));
}

void RequireQuantity(std::optional<double> value, const QString& what) {
    // An absent value passes, and so does a negative one; 10^12 itself is refused.
    if (value && !(std::isfinite(*value) && std::fabs(*value) < 1e12))
        throw LedgerError(Refusal::Invalid,
                          QStringLiteral("%1 %2 不是有效的数量，未保存。").arg(what, QString::number(*value, 'g', 6)));
}

void RequireChargeItem(Db& db, const QString& itemCode) {
    if (!db.exists(QStringLiteral("SELECT 1 FROM SETUPSFXM WHERE DH = ?"), {itemCode}))
        throw LedgerError(Refusal::Invalid, QStringLiteral("收费项目 %1 不存在，未保存。").arg(itemCode));
}

QString FractionOfFenText(const QString& typed) {
    return QStringLiteral("%1 有两位以上的小数：金额只能精确到分（两位小数），请重新输入。").arg(typed.trimmed());
}

TypedAmount ParseTypedAmount(const QString& text, AmountRules rules) {
    TypedAmount t;
    const AmountResult r = ParseAmount(text, rules);
    // Empty input is flagged apart from wrong input, so a caller can tell the two; when the rules
    // read empty as zero, it goes on to the test below.
    if (r.status == AmountResult::Empty && !rules.emptyIsZero) {
        t.empty = true;
        t.message = r.message();
        return t;
    }
    if (!r.ok()) {
        t.message = r.message();
        return t;
    }
    // The digits after the point as typed (trailing zeros do not count): more than two
    // places is refused, also where they would round to whole fen.
    QString number = text.trimmed();
    // Only the number at the front is counted: "12.50元" is cut to "12.50". Left whole, the unit
    // would count as a third decimal. A sign belongs to the number only in first place.
    if (rules.leading) {
        qsizetype end = 0;
        while (end < number.size() && (number[end].isDigit() || number[end] == u'.' ||
                                       ((number[end] == u'-' || number[end] == u'+') && end == 0)))
            ++end;
        number = number.left(end);
    }
    const qsizetype point = number.indexOf(u'.');
    if (point >= 0) {
        // "12.500" leaves "5" and passes, "12.00" leaves nothing and passes, "12.345" leaves three
        // digits and is refused with ok still false and value unset.
        QString decimals = number.mid(point + 1);
        while (decimals.endsWith(u'0')) decimals.chop(1);
        if (decimals.size() > 2) {
            t.tooManyPlaces = true;
            t.message = FractionOfFenText(text);
            return t;
        }
    }
    t.value = r.value;
    t.ok = true;
    return t;
}

// Rounding comes first, so a stored 12.345 is spelled out as 12.35.
QString AmountCapitals(Money amount) { return AmountInChineseCapitals(ToFen(amount).toString(2)); }

QString ReceivableNumberText(qint64 zjId) { return QStringLiteral("%1").arg(zjId, 8, 10, QLatin1Char('0')); }

QString ReceivableLabel(Db& db, qint64 zjId) {
    // The left joins keep a receivable whose household, room or building is missing, so only a
    // missing WYZJ row yields no result. MIN reduces several names under one item code to one, as
    // the subquery may return a single value.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + AddressSql(QStringLiteral("l")) +
                              QStringLiteral(" || COALESCE(r.室, '') || COALESCE(r.字, ''), h.姓名, w.ZJ_CNY, "
                                             "(SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = w.ZJ_LX), w.ZJ_LX, w.ZJ_JE "
                                             "FROM WYZJ w LEFT JOIN 业主表 h ON h.ZH_ID = w.ZH_ID LEFT JOIN 室表 r ON r.S_ID = h.S_ID "
                                             "LEFT JOIN 楼表 l ON l.L_ID = r.L_ID WHERE w.ZJ_ID = ?"),
                          {zjId});
    if (!q.next()) return QStringLiteral("应收 %1").arg(ReceivableNumberText(zjId));
    QStringList parts;
    // A blank address or name is left out, so the label has no gap at its start.
    for (int c : {0, 1}) {
        const QString t = TextOf(q.value(c)).trimmed();
        if (!t.isEmpty()) parts << t;
    }
    // An item without a name in SETUPSFXM is shown by its code.
    const QString item = q.value(3).isNull() ? TextOf(q.value(4)) : TextOf(q.value(3));
    parts << TextOf(q.value(2)) << item << Money::FromVariant(q.value(5)).toString(2);
    return parts.join(u' ');
}

}  // namespace ledger
