#pragma once
#include "ledger/receipts.h"

// The mark of a swapped receipt (the receipt swap, one receipt for several new ones). See
// ledger/ledger.h for what every transition does.
namespace ledger {

// How the old receipt is closed: by its red-letter invoice (对应调换票据入库单 and
// 对应调换票据编号), or without one by the exchange date (内换日期).
struct SwapMark {
    QString redBook, redNumber;  // both empty: no red-letter invoice
    QString date;                // 内换日期 when there is no red-letter invoice
    QString on;                  // the swap's date "YYYY-MM-DD" (not written)
};
// Marks an issued receipt swapped while it is still open for any exchange: not voided, not
// returned, and neither exchanged nor swapped before (内换日期 and 对应调换… all Null). Throws
// Changed otherwise (another workstation got there first), Gone when the row is missing,
// ClosedPeriod when `periods.dates` closes the swap's date for the receipt (ReceiptDateClosed).
void MarkSwapped(Db& db, const Actor& actor, const ReceiptKey& key, const SwapMark& mark, const ClosedPeriods& periods);

}  // namespace ledger
