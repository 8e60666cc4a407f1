#pragma once
#include "common/rights.h"  // OfficeMonthLock, DeptDateLock: the closed periods
#include "ledger/ledger.h"
#include <QString>

// The receivable ledger WYZJ is written only through the ledger (ledger/receivables.h),
// which also holds the states of a receivable and the closed-period rules.

// The receivable number: ZJ_ID zero-filled to eight digits (longer ids in full).
inline QString ReceivableNumber(qint64 zjId) { return ledger::ReceivableNumberText(zjId); }
