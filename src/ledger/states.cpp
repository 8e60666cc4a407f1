/*
 * Builds SQL texts for the states of receivables, receipts and books, and applies matching rules
 * in C++ to months and rows already in memory. Small helpers prefix the alias and join conditions,
 * and larger states are composed from smaller ones, so a change to one reaches those built on it.
 * Some texts hold a ? for the caller to bind, while the charge-month builders append their values
 * to `params`; either way, values must follow the order of the texts in the statement. The
 * functions at the end run such conditions to list usable books and free numbers.
 */
#include "ledger/states.h"
#include "ledger/receipts.h"
#include <QSqlQuery>
#include <QStringList>

namespace ledger {

namespace states {

namespace {
// "a.col" or "col".
QString StCol(const QString& a, const char* column) {
    // Many column names are Chinese, so the bytes must be read as UTF-8 to match the schema.
    const QString c = QString::fromUtf8(column);
    return a.isEmpty() ? c : a + u'.' + c;
}
QString StNull(const QString& a, const char* column) { return StCol(a, column) + QStringLiteral(" IS NULL"); }
// Null or an empty text: a date column older programs may have left ''.
QString StNotSet(const QString& a, const char* column) {
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(StCol(a, column));
}
// Adds no parentheses: the result fits into a chain of ANDs as it stands, but needs wrapping
// before a NOT or beside an OR. Conditions here that contain an OR bring their own.
QString StAnd(const QStringList& parts) { return parts.join(QStringLiteral(" AND ")); }
bool StNotSet(const std::optional<QString>& v) { return !v || v->isEmpty(); }
}  // namespace

QString Uncollected(const QString& a) { return StNull(a, "ZJ_SKRQ"); }
QString Unsettled(const QString& a) { return StNull(a, "ZJ_JZRQ"); }
QString Unrefunded(const QString& a) { return StNull(a, "ZJ_TKRQ"); }
QString OpenReceivable(const QString& a) { return StAnd({Uncollected(a), StNull(a, "发票号码"), Unsettled(a), Unrefunded(a)}); }
// Not the opposite of HeldByWithholding: a row in a line passes here too once it has a collection
// date.
QString OutsideWithholding(const QString& a) {
    return QStringLiteral("(%1 OR %2 IS NOT NULL)").arg(StNull(a, "扣缴清单ID"), StCol(a, "ZJ_SKRQ"));
}
QString CollectedByWithholding(const QString& a) {
    return QStringLiteral("(%1 IS NOT NULL AND NOT %2)").arg(StCol(a, "扣缴清单ID"), Uncollected(a));
}
QString HeldByWithholding(const QString& a) { return StCol(a, "扣缴清单ID") + QStringLiteral(" IS NOT NULL"); }
QString InNoWithholdingLine(const QString& a) { return StNull(a, "扣缴清单ID"); }
QString Owed(const QString& a) { return StAnd({Uncollected(a), Unsettled(a), Unrefunded(a)}); }
// A row without a valid month compares as Null and so drops out, whatever month is bound.
QString OwedUpTo(const QString& a) { return Owed(a) + QStringLiteral(" AND ") + ValidChargeMonth(a) + QStringLiteral(" <= ?"); }

// NULLIF turns an empty adjustment date into Null, so that COALESCE falls through to the
// settlement date.
QString ClosingDay(const QString& a) {
    return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN COALESCE(NULLIF(%2, ''), %1) END)")
        .arg(StCol(a, "ZJ_JZRQ"), StCol(a, "ZJ_TZRQ"));
}
// The settlement date is tested first, so a row with only an adjustment date stays open. With
// 2024-04-01 bound for a cut-off at the end of March, a row closed on 2024-04-01 is still open and
// one closed on 2024-03-31 is not.
QString OpenAtCutoff(const QString& a) {
    return QStringLiteral("(%1 OR COALESCE(NULLIF(%2, ''), %3) >= ?)")
        .arg(Unsettled(a), StCol(a, "ZJ_TZRQ"), StCol(a, "ZJ_JZRQ"));
}
// Settled 202403 and adjusted 202405 close in 202405; settled 202403 alone closes in 202403;
// adjusted 202405 alone gives 0.
int ClosingMonth(int settledMonth, int adjustedMonth) {
    if (!settledMonth) return 0;
    return adjustedMonth ? adjustedMonth : settledMonth;
}
bool ClosedByMonth(int settledMonth, int adjustedMonth, int month) {
    const int closing = ClosingMonth(settledMonth, adjustedMonth);
    return closing && closing <= month;
}
namespace {
// The charge month is compared with the settlement month, not with the closing month. Charge
// 202401, collected and settled 202403 is an exception from 202403 on; charge 202403 with the same
// dates is none, as the months are equal.
bool StClosedAsCollected(const ClosingMonths& r, int month) {
    return r.collected && r.collected <= month && r.charge && r.charge < r.settled;
}
}  // namespace
bool WrittenOffByMonth(const ClosingMonths& r, int month) {
    return ClosedByMonth(r.settled, r.adjusted, month) && !StClosedAsCollected(r, month);
}
// Month 0 is refused first, since it would otherwise equal the closing month 0 of a row that is
// not closed.
bool WrittenOffInMonth(const ClosingMonths& r, int month) {
    return month && ClosingMonth(r.settled, r.adjusted) == month && !StClosedAsCollected(r, month);
}

QString OpeningSettlementRefund(const QString& a) {
    return QStringLiteral("(%1 IS NULL AND %2 IS NOT NULL AND %3 IS NOT NULL AND %4 = %3)")
        .arg(StCol(a, "退款凭证编号"), StCol(a, "ZJ_JZRQ"), StCol(a, "ZJ_TZRQ"), StCol(a, "ZJ_TKRQ"));
}

// The COALESCE repeats the fallback of ClosingDay, so the two must change together.
QString NettedRefund(const QString& a) {
    // Every operand set, so that the condition is never Null (NOT of it is tested too).
    return QStringLiteral("(%1 IS NULL AND %2 IS NOT NULL AND %3 IS NOT NULL AND %4 IS NOT NULL AND %3 = COALESCE(NULLIF(%5, ''), %4))")
        .arg(StCol(a, "退款凭证编号"), StCol(a, "ZJ_SKRQ"), StCol(a, "ZJ_TKRQ"), StCol(a, "ZJ_JZRQ"), StCol(a, "ZJ_TZRQ"));
}

// For a collected row of amount 100, a recorded 95 gives 95, while 0 or Null gives 100. With
// amount 0, a recorded 0 is taken as real. The uncollected test comes first, so such a row keeps
// even a Null 收入.
QString NetIncome(const QString& a) {
    const QString income = StCol(a, "收入"), amount = StCol(a, "ZJ_JE");
    return QStringLiteral("(CASE WHEN %3 OR (%1 IS NOT NULL AND (%1 <> 0 OR %2 = 0)) THEN %1 ELSE %2 END)")
        .arg(income, amount, Uncollected(a));
}

bool HasChargeMonth(QStringView chargeMonth) {
    // Spaces around it are left out, as the database's triggers trim them; any other blank
    // makes it no month there, and so here.
    while (chargeMonth.startsWith(u' ')) chargeMonth = chargeMonth.mid(1);
    while (chargeMonth.endsWith(u' ')) chargeMonth.chop(1);
    if (chargeMonth.size() != 6) return false;
    // Compares with the ASCII digits, so digits of other scripts, which QChar::isDigit would
    // accept, are refused.
    for (QChar c : chargeMonth)
        if (c < u'0' || c > u'9') return false;
    const int month = chargeMonth.mid(4).toInt();
    return month >= 1 && month <= 12;
}

QString ValidChargeMonth(const QString& a) { return StCol(a, "有效收费年月"); }

QString HasChargeMonthSql(const QString& a) { return ValidChargeMonth(a) + QStringLiteral(" IS NOT NULL"); }

// trimmed() would strip tabs as well, but HasChargeMonth has by then refused any text with a blank
// other than a space.
QString ValidChargeMonthOf(QStringView chargeMonth) {
    return HasChargeMonth(chargeMonth) ? chargeMonth.trimmed().toString() : QString();
}

// Six-digit months sort as texts in the order of time, and the empty text sorts below them all,
// which makes a row without a month due.
bool DueBy(QStringView chargeMonth, const QString& month) { return ValidChargeMonthOf(chargeMonth) <= month; }

// NULLS FIRST is spelled out because SQLite and PostgreSQL place Nulls differently by default.
QString ChargeMonthOrder(const QString& a) {
    return QStringLiteral("%1 NULLS FIRST, %2 NULLS FIRST").arg(ValidChargeMonth(a), StCol(a, "ZJ_CNY"));
}

namespace {
// The text just above a month's ("202412" gives "202413"), for a month that HasChargeMonth takes.
QString StMonthAbove(const QString& month) { return QStringLiteral("%1").arg(month.trimmed().toInt() + 1, 6, 10, QChar(u'0')); }

// Joins the exact test on the valid month, which decides the result, with a looser bound on the
// stored text that serves the index. Only the exact test takes parameters, so `params` receives
// the lower bound, then the upper.
QString StChargeMonths(const QString& a, const QString& from, const QString& to, bool one, QVariantList& params) {
    const QString valid = ValidChargeMonth(a), stored = StCol(a, "ZJ_CNY");
    const bool fromMonth = HasChargeMonth(from), toMonth = HasChargeMonth(to);
    const QString low = fromMonth ? from.trimmed() : from, high = toMonth ? to.trimmed() : to;
    QStringList parts;
    if (one) {
        // An empty month is still compared, and so matches no row, whereas an empty bound of a
        // range is dropped.
        parts << valid + QStringLiteral(" = ?");
        params << low;
    } else {
        if (!low.isEmpty()) {
            parts << valid + QStringLiteral(" >= ?");
            params << low;
        }
        if (!high.isEmpty()) {
            parts << valid + QStringLiteral(" <= ?");
            params << high;
        }
    }
    // A month with spaces before it sorts from " " to below "0", one with spaces after it below
    // the next. With both bounds each side of the OR is a range, which SQLite can take on an index.
    // The bounds are written as texts (six digits each): PostgreSQL's plan of the prepared
    // statement then knows them, where with parameters it expects a row or two and reads by the
    // wrong index.
    const QString lowText = u'\'' + low + u'\'', aboveText = u'\'' + StMonthAbove(high) + u'\'';
    // These branches put the bounds into the SQL unescaped, which works because HasChargeMonth has
    // limited them to six digits. For 202403 to 202412, "202412 " is below '202413' and " 202403"
    // falls in the second range. With an upper bound alone, months with leading spaces already
    // sort below it.
    if (fromMonth && toMonth)
        parts << QStringLiteral("((%1 >= %2 AND %1 < %3) OR (%1 >= ' ' AND %1 < '0'))").arg(stored, lowText, aboveText);
    else if (fromMonth)
        parts << QStringLiteral("(%1 >= %2 OR %1 < '0')").arg(stored, lowText);
    else if (toMonth)
        parts << QStringLiteral("%1 < %2").arg(stored, aboveText);
    // With no bound at all the text is still a condition, so callers can join it with AND
    // untested.
    if (parts.isEmpty()) return QStringLiteral("1 = 1");
    return u'(' + StAnd(parts) + u')';
}
}  // namespace

// Returns an empty text and appends nothing when `month` is no month, so a caller must check
// before adding an AND. Stored texts that are no month can also pass this bound, hence the need
// for the valid-month condition beside it.
QString StoredChargeMonthBelow(const QString& a, const QString& month, QVariantList& params) {
    if (!HasChargeMonth(month)) return {};
    params << StMonthAbove(month);
    return StCol(a, "ZJ_CNY") + QStringLiteral(" < ?");
}
QString ChargeMonthIn(const QString& a, const QString& from, const QString& to, QVariantList& params) {
    return StChargeMonths(a, from, to, false, params);
}
QString ChargeMonthIs(const QString& a, const QString& month, QVariantList& params) {
    return StChargeMonths(a, month, month, true, params);
}

QString ChargeMonthOrStored(const QString& a) {
    return QStringLiteral("COALESCE(%1, %2)").arg(ValidChargeMonth(a), StCol(a, "ZJ_CNY"));
}

QString NoChargeMonthText(qint64 receivables) {
    return QStringLiteral("有 %1 条应收帐款的收费年月为空或不是有效年月，未计入统计").arg(receivables);
}

// Differs from IsOwed only by the receipt number: an uncollected row on a receipt is owed but not
// open.
bool IsOpen(const Receivable& r) {
    return r.collected.isEmpty() && r.receiptNo.isEmpty() && r.settled.isEmpty() && r.refunded.isEmpty();
}
bool IsOwed(const Receivable& r) { return r.collected.isEmpty() && r.settled.isEmpty() && r.refunded.isEmpty(); }
bool IsPreIssued(const Receivable& r) { return !r.receiptNo.isEmpty() && r.collected.isEmpty(); }

// Only the write-off date may be an empty text here; IsFree makes the same distinction, so keep
// them in step.
QString FreeReceiptNumber(const QString& a) {
    return StAnd({StNull(a, "开票日期"), StNull(a, "作废日期"), StNotSet(a, "核销日期")});
}
QString IssuedReceipt(const QString& a) { return StCol(a, "开票日期") + QStringLiteral(" IS NOT NULL AND ") + StNull(a, "作废日期"); }
QString UncollectedReceipt(const QString& a) { return IssuedReceipt(a) + QStringLiteral(" AND ") + StNull(a, "收款日期"); }
QString ExchangedReceipt(const QString& a) {
    return QStringLiteral("(%1 IS NOT NULL OR %2 IS NOT NULL OR %3 IS NOT NULL)")
        .arg(StCol(a, "内换日期"), StCol(a, "对应调换票据入库单"), StCol(a, "对应调换票据编号"));
}

bool IsFree(const Receipt& r) { return !r.开票日期 && !r.作废日期 && StNotSet(r.核销日期); }

QString BookInUse(const QString& a) { return StAnd({StNotSet(a, "核销日期"), StNotSet(a, "归还日期")}); }

}  // namespace states

namespace {
// Appends to `out`, so that the books of several departments can be gathered in turn. `dept` is
// the first parameter because its ? comes before the one in `where`.
void StatesAppendBooks(Db& db, const QString& dept, const BookFilter& f, std::vector<UsableBook>& out) {
    QString join, where;
    QVariantList params{dept};
    switch (f.kind) {
    case BookFilter::Kind::OneType:
        // The LEFT JOIN keeps a book whose type has no row in 票据类型; its type name then comes back
        // empty. The other kinds test columns of the type and need the row.
        join = QStringLiteral("LEFT JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 ");
        where = QStringLiteral(" AND b.票据类型编号 = ?");
        params << f.typeCode;
        break;
    case BookFilter::Kind::Quota:
        join = QStringLiteral("JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 ");
        where = QStringLiteral(" AND t.定额 = 1");
        break;
    // A Null 定额 counts as ordinary here, while the Quota kind takes only 1.
    case BookFilter::Kind::OrdinaryOfType:
        join = QStringLiteral("JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 ");
        where = QStringLiteral(" AND COALESCE(t.定额, 0) = 0 AND t.票据类型代号 = ?");
        params << f.typeCode;
        break;
    case BookFilter::Kind::DetailedInvoices:
        join = QStringLiteral("JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 ");
        where = QStringLiteral(" AND COALESCE(t.定额, 0) = 0 AND t.类别 = '发票' AND t.摘要 = 1 AND t.项目 = 1 "
                               "AND t.单价 = 1 AND t.数量 = 1");
        break;
    }
    // The type's 税控 goes before the book's own, which counts only where the type gives Null; with
    // neither set the book has no tax control.
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.入库单编号, t.票据类型, t.面值, COALESCE(t.税控, b.税控, 0) FROM 票据领用记录 r "
                                         "JOIN 票据领用清单 c ON c.领用记录编号 = r.票据领用记录编号 "
                                         "JOIN 票据入库单 b ON b.入库单编号 = c.入库单编号 ") +
                              join + QStringLiteral("WHERE ") + states::BookInUse(QStringLiteral("c")) +
                              QStringLiteral(" AND r.领用部门代号 = ?") + where + QStringLiteral(" ORDER BY b.入库单编号 NULLS FIRST"),
                          params);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), Money::FromVariant(q.value(2)), q.value(3).toInt() == 1});
}
}  // namespace

std::vector<UsableBook> UsableBooks(Db& db, const QString& deptCode, const BookFilter& filter) {
    std::vector<UsableBook> out;
    StatesAppendBooks(db, deptCode, filter, out);
    QStringList sharing;
    // Looks up the departments whose books `deptCode` may use, not those it lends to. Their codes
    // are trimmed before being matched against 领用部门代号.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ?"), {deptCode});
    while (q.next()) sharing << q.value(0).toString().trimmed();
    for (const QString& d : sharing) StatesAppendBooks(db, d, filter, out);
    return out;
}

// Orders by 票据编号 as the database compares it, and passes no alias because only one table is read.
std::vector<FreeNumber> FreeNumbers(Db& db, const QString& book) {
    std::vector<FreeNumber> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 票据编号 FROM 票据 WHERE 入库单编号 = ? AND ") + states::FreeReceiptNumber() +
                              QStringLiteral(" ORDER BY 票据编号"),
                          {book});
    while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

}  // namespace ledger
