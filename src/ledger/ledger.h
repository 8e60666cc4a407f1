#pragma once
#include "common/db.h"
#include "common/money.h"
#include <QDate>
#include <QDateTime>
#include <optional>
#include <QList>
#include <QString>

// The ledger: the only writer of the receivables (WYZJ) and the receipts (票据,
// 票据开票数据). Every transition is one function that
//   - runs in the caller's transaction (a call outside one is refused),
//   - tests the closed periods of every row it touches, inside that transaction,
//     by the rules the caller names (ClosedPeriods; PeriodTest::NotTested says so),
//   - names the state it expects in its WHERE (for amounts: the amount the clerk saw),
//   - checks the rows it changed,
// and throws LedgerError, naming the rows and the reason, when any of that fails. The
// caller's transaction is then to be rolled back (leaving its scope does that).
//
// This header holds what every transition shares; the transitions are in
// ledger/receivables.h and ledger/receipts.h.
namespace ledger {

// Who acts: passed into every transition, never read from globals.
struct Actor {
    QString userCode;   // 工号
    QString userName;   // 姓名
    QString deptCode;   // 职能部门代号
    QDate today;
    QDateTime now;
    QString todayText() const;  // "YYYY-MM-DD"
    QString nowText() const;    // "YYYY-MM-DD HH:MM:SS"
    // The user and department at `now` (invalid: the program's clock); `today` is its date.
    static Actor At(const QString& userCode, const QString& userName, const QString& deptCode,
                    const QDateTime& now = {});
};
// The login record and the program's clock, for screens to pass on. Logic takes an Actor
// as an argument instead of calling this.
Actor CurrentActor();

// ---- Closed periods (封帐) --------------------------------------------------------------

// One rule by which a value (a month "YYYYMM" or a date "YYYY-MM-DD[ time]") is closed.
// An empty value is never closed.
class PeriodTest {
public:
    enum class Kind {
        NotTested,               // the screen's own rules test no closed period here (why() says which)
        OfficeMonth,             // the month (of a date: its month) at or before the office's 封帐年月
        DeptDate,                // the date on or before the department's 封帐日期 (a month: its first day)
        DeptMonthAfter,          // the month before the department's 封帐年月
        DeptMonthAtOrAfter,      // the month at or before the department's 封帐年月
        DeptDateOrReceiptOffice, // DeptDate, or OfficeMonth of the receipt's own 管理处 (receipts only)
    };
    // The named exception: `why` says which screen's rule tests no closed period, so
    // every such call is found by one search for "NotTested".
    static PeriodTest NotTested(const QString& why);
    static PeriodTest OfficeMonth(const QString& officeCode);
    static PeriodTest DeptDate(const QString& deptCode);
    static PeriodTest DeptMonthAfter(const QString& deptCode);
    static PeriodTest DeptMonthAtOrAfter(const QString& deptCode);
    static PeriodTest DeptDateOrReceiptOffice(const QString& deptCode);

    Kind kind() const { return kind_; }
    const QString& code() const { return code_; }
    const QString& why() const { return why_; }
    // Whether the value is closed; `receiptOffice` serves DeptDateOrReceiptOffice.
    bool closed(Db& db, const QString& value, const QString& receiptOffice = {}) const;
    // Whether a receivable of the month stored as `chargeMonth` (ZJ_CNY) lies in a closed
    // period: its valid charge month is tested; a row without one (Null, empty, no such
    // month) is before every month, so closed once anything of the rule is closed.
    bool monthClosed(Db& db, const QString& chargeMonth) const;

private:
    PeriodTest(Kind k, QString code, QString why) : kind_(k), code_(std::move(code)), why_(std::move(why)) {}
    Kind kind_;
    QString code_, why_;
};

// The rules of one call: `months` is applied to each receivable's month (ZJ_CNY) as stored
// and as written; `dates` to each date the transition writes or clears (collection,
// settlement, adjustment, refund, late-entry, issue and void dates).
struct ClosedPeriods {
    PeriodTest months;
    PeriodTest dates;
};
// A receivable's month as a closed-period refusal names it: as stored, "（空）" when blank.
QString ClosedMonthText(const QString& chargeMonth);
// Both rules the same "not tested" exception.
ClosedPeriods NotTested(const QString& why);

// ---- The one error ----------------------------------------------------------------------

enum class Refusal {
    NoTransaction,  // called outside the caller's transaction
    ClosedPeriod,   // a row or date lies in a closed period
    Changed,        // the row is no longer in the state (or of the amount) the caller saw
    Gone,           // the row does not exist (any more)
    FractionOfFen,  // an amount to write has more than two decimals
    Invalid,        // an argument the transition cannot take
    Withheld,       // the row is unpaid in a bank withholding line: the bank collects it
    Invariant,      // the call would leave a money invariant broken (ledger/invariants.h names them)
    LeftValue,      // the row holds a value the upgrade left as it stood (ledger/left_values.h)
};

// One row a transition refused, and why.
struct RefusedRow {
    QString table;    // "WYZJ", "票据", "票据开票数据"
    qint64 id = 0;    // ZJ_ID or 票据.ID (0 when unknown)
    QString label;    // how a clerk knows it: "202401 物业费 103.48", "票据 00000012（票据簿 SJ01）"
    Refusal reason = Refusal::Changed;
};

// What a transition throws. text() (and what()) is the message for the user in words; it
// names the rows. A DbError, so a caller's generic "save failed, undone" path shows it too.
class LedgerError : public DbError {
public:
    LedgerError(Refusal reason, const QString& message, QList<RefusedRow> rows = {});
    Refusal reason() const { return reason_; }
    const QList<RefusedRow>& rows() const { return rows_; }
    QList<qint64> ids() const;

private:
    Refusal reason_;
    QList<RefusedRow> rows_;
};

// Throws LedgerError(NoTransaction) unless the caller has opened a transaction on `db`.
void RequireTransaction(Db& db, const char* transition);

// ---- Amounts ----------------------------------------------------------------------------

// Amounts are stored whole fen (two decimals); unit prices keep four.
bool IsWholeFen(Money amount);
// A stored amount with more places (older data), rounded once to fen, half away from zero,
// when it is raised or moved.
Money ToFen(Money stored);
// Throws LedgerError(FractionOfFen) naming `what` when the amount is not whole fen.
void RequireWholeFen(Money amount, const QString& what);
// Throws LedgerError(Invalid) naming `what` when a quantity or reading is no finite number
// below 10^12 in size (NaN, infinity, 1e300 are none).
void RequireQuantity(std::optional<double> value, const QString& what);
// Throws LedgerError(Invalid) when no charge item (SETUPSFXM) has the code.
void RequireChargeItem(Db& db, const QString& itemCode);

// An amount a user typed: common's one amount parser, then at most two decimals.
struct TypedAmount {
    Money value;
    bool ok = false;
    bool empty = false;
    bool tooManyPlaces = false;  // a number, but with more than two decimals
    QString message;  // the refusal for the user ("" when ok)
};
TypedAmount ParseTypedAmount(const QString& text, AmountRules rules = {});
// The message for an amount typed with more than two decimals.
QString FractionOfFenText(const QString& typed);

// ZJ_DX: the capitals of an amount as stored (whole fen). The one function that writes
// them; every statement that sets ZJ_JE sets ZJ_DX from this.
QString AmountCapitals(Money amount);

// The receivable number ZJ_HM: ZJ_ID zero-filled to eight digits (longer ids in full).
QString ReceivableNumberText(qint64 zjId);

// How a refusal names a receivable to the clerk: the household's room and name, then month,
// charge item and amount ("东方路120号101室 胡伟 202510 物业管理费 91.68"); "应收 <number>"
// when the row is gone.
QString ReceivableLabel(Db& db, qint64 zjId);

}  // namespace ledger
