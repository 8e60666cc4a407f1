#pragma once
#include "common/rights.h"  // OfficeMonthLock, DeptDateLock: the closed periods
#include <QString>

class Db;

// The receivable ledger WYZJ and the closed periods 封帐 (filled outside the program).
// The state of a receivable is read from its columns:
//   open        ZJ_SKRQ, 发票号码 and ZJ_JZRQ Null
//   pre-issued  发票号码 filled, ZJ_SKRQ Null
//   collected   ZJ_SKRQ filled
//   settled     ZJ_JZRQ filled
//   refunded    ZJ_TKRQ filled

// The receivable number: ZJ_ID zero-filled to eight digits (longer ids in full).
QString ReceivableNumber(qint64 zjId);
// Writes ZJ_HM of a newly inserted row.
void SetReceivableNumber(Db& db, qint64 zjId);
