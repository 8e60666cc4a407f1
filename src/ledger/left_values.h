#pragma once
#include "ledger/ledger.h"
#include <vector>

// Values of the receivables that the upgrade left as they stood (tv_conform_log: "未整理：…")
// and that no money rule can read: an amount SQLite holds as a text in a column of numbers
// (every sum reads it as 0.00, and no transition finds the amount the clerk saw), and a charge
// item code that no registered code, or more than one, matches byte for byte (no item's
// figures show the row). No money moves on such a row until the value is corrected: every
// transition of an open row refuses it with Refusal::LeftValue, in words that name the row and
// the value, and a road that lists rows names those it leaves out.
namespace ledger {

// The receivables among `zjIds` that hold such a value, in key order, each labelled with the
// row and the value: "长江路号101室 张三 202402 物业管理费：应收金额“50元”不是能识别的金额".
QList<RefusedRow> LeftInReceivables(Db& db, const std::vector<qint64>& zjIds);
// The refusal of `action` ("收款", "结账", "扣缴" ...) naming those rows.
QString LeftValuesText(const QList<RefusedRow>& rows, const QString& action);
// Throws LedgerError(LeftValue) with that text when any of the rows holds such a value.
void RequireNoLeftValues(Db& db, const std::vector<qint64>& zjIds, const QString& action);

// A condition on the receivable `a` (an alias of WYZJ): its amount is stored as a text.
// Always false on PostgreSQL, whose column of numbers holds none.
QString AmountLeftAsTextSql(const Dialect& dialect, const QString& a);
// A condition on `a`: it holds a value named above (its amount a text, or its charge item
// code no registered code).
QString LeftValueSql(const Dialect& dialect, const QString& a);

// A charge month (ZJ_CNY) the upgrade left in no known form is no month to every road: the row
// is before every month (ledger/states.h, ValidChargeMonth), and money moves on it as on a row
// without a month. A road that selects rows by their months leaves such a row out, and names it.
// A condition on `a`: its ZJ_CNY holds a text that is no month.
QString MonthLeftSql(const QString& a);
// Those among `zjIds`, in key order, each labelled with the row and the month:
// "长江路号101室 张三 2024年3月 物业管理费 100.00：年月“2024年3月”不是能识别的年月".
QList<RefusedRow> LeftMonthsOf(Db& db, const std::vector<qint64>& zjIds);
// Their words: what the road did with them (`consequence`, "没有列入扣缴").
QString LeftMonthsText(const QList<RefusedRow>& rows, const QString& consequence);

}  // namespace ledger
