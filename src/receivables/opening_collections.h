#pragma once
#include "common/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Db;

// Opening receivables (WYZQ, carried over from before the receivable ledger and filled
// outside the program) and the collections against them (WYSZ). What is still open on an
// opening receivable, its 期初旧欠, is its amount less everything collected against it.

struct OpeningReceivable {
    qint64 qcId = 0;
    QString itemCode;                // QC_LX
    std::optional<Money> amount;     // QC_yszj
    std::optional<Money> collected;  // the sum of SZ_Je; empty without collections
    // 期初旧欠: the amount less the collections (each empty counting 0).
    Money remainder() const { return amount.value_or(Money()) - collected.value_or(Money()); }
};

// The household's opening receivables with their collected sums, by item code; only those
// of one item when `itemCode` is not empty.
std::vector<OpeningReceivable> LoadOpeningReceivables(Db& db, qint64 householdId, const QString& itemCode = {});

// The collected sum of one opening receivable; empty when it has no collections.
std::optional<Money> OpeningCollectedSum(Db& db, qint64 qcId);

// The closing collection of an opening receivable: one WYSZ row of `remainder` dated on the
// settlement day, which brings the remainder to 0. Runs in the caller's transaction and
// writes only while the remainder is still the one shown; otherwise it throws a
// ConcurrencyError naming the opening receivable.
void InsertClosingCollection(Db& db, qint64 qcId, Money remainder, QDate settleDate, const QString& userCode,
                             QDate today);
