#pragma once
#include "ledger/ledger.h"
#include "ledger/states.h"
#include <optional>
#include <vector>

// The receivables (WYZJ): every transition of a row. The state of a row is read from
// its columns, as ledger/states.h names it:
//   open        ZJ_SKRQ, 发票号码, ZJ_JZRQ and ZJ_TKRQ Null
//   pre-issued  发票号码 filled, ZJ_SKRQ Null
//   collected   ZJ_SKRQ filled
//   settled     ZJ_JZRQ filled
//   refunded    ZJ_TKRQ filled
// Each function below says which state it expects; see ledger/ledger.h for what every
// transition does (transaction, closed periods, row counts, LedgerError).
namespace ledger {

// ---- Reading ----------------------------------------------------------------------------

// A receivable as stored: the columns the transitions name. Empty texts are Null.
struct Receivable {
    qint64 zjId = 0;
    qint64 householdId = 0;           // ZH_ID
    std::optional<qint64> tenantId;   // ZL_ID
    std::optional<qint64> registrationId, ownedSpaceId;  // DJ_ID, CW_ID
    QString itemCode;                 // ZJ_LX
    QString month;                    // ZJ_CNY
    QString number;                   // ZJ_HM
    Money amount;                     // ZJ_JE
    QString collected;                // ZJ_SKRQ
    QString receiptNo, book;          // 发票号码, 票据入库单编号
    QString settled, adjusted, refunded, lateEntry;  // ZJ_JZRQ, ZJ_TZRQ, ZJ_TKRQ, ZJ_BDRQ
    QString mark;                     // ZJ_BZ
    QString natureCode;               // FWXZ_DH
    QString method;                   // 收款方式
    QString payee, payeeCode;         // 收款人, 收款人ID
    std::optional<qint64> notice;     // HBDJHM
    QString voucher;                  // 凭证号码
    std::optional<qint64> withholding;  // 扣缴清单ID
    QString refundVoucher;            // 退款凭证编号
    QString remark;                   // 备注

    bool isOpen() const { return states::IsOpen(*this); }
    bool isPreIssued() const { return states::IsPreIssued(*this); }
};
// The row, or nullopt when it does not exist.
std::optional<Receivable> ReadReceivable(Db& db, qint64 zjId);

// What the clerk saw of a receivable: its key and its amount. Transitions of an open row
// expect the row still open and of this amount.
struct Seen {
    qint64 zjId = 0;
    Money amount;
};

// ---- Raising ----------------------------------------------------------------------------

// Locks the households (业主表 rows) in key order until the end of the transaction, a few
// hundred to a statement (on SQLite the transaction's write lock on the file holds them
// already). A generator that reads a payer's rows before it raises (the
// differences) calls it first; Raise with onePerMonth and RaiseMany take the same locks
// themselves.
void LockPayers(Db& db, std::vector<qint64> householdIds);

// A new row. The amount is rounded once to fen (half away from zero): standards may hold
// more places; a typed amount is checked by the screen (ParseTypedAmount) before.
struct NewReceivable {
    qint64 householdId = 0;                              // ZH_ID
    std::optional<qint64> tenantId;                      // ZL_ID
    std::optional<qint64> registrationId, ownedSpaceId;  // DJ_ID, CW_ID
    QString itemCode;    // ZJ_LX
    QString month;       // ZJ_CNY "YYYYMM"
    Money amount;        // ZJ_JE (ZJ_DX follows)
    QString natureCode;  // FWXZ_DH
    QString office;      // GYD
    QString mark;        // ZJ_BZ ("差额", "拆分", a reading's remark)
    QString lateEntry;   // ZJ_BDRQ
    QString generatedBy; // 收款人ID: the generating user, where the generation records one
    QString remark, chargeNote, receiptType;  // 备注, 费用说明, 票据类型
    // Meter receivables.
    std::optional<Money> unitPrice;          // 单价 (four decimals kept)
    std::optional<double> used, lastReading, thisReading;  // 实耗数, 上次抄见数, 本次抄见数
    QString readingDate, meterKind;          // 抄表日期, 表具种类
    bool numbered = true;  // write ZJ_HM after the insert
    // The bookkeeping columns: CZY_ID (the actor's code) and updatedate (the date and time,
    // or with stampDateOnly the date); `stamped` false leaves both empty.
    bool stamped = true;
    bool stampDateOnly = false;
    // The guard "one raised row per payer, item and month": the payer is locked and the
    // row is skipped when the payer already has a row of the item and month (its valid charge
    // month: a month stored with spaces around it is that month). The month must be valid.
    bool onePerMonth = false;
};
struct Raised {
    qint64 zjId = 0;       // 0 when skipped
    bool skipped = false;  // onePerMonth found a row of that payer, item and month
};
// Inserts one open row. Tests `months` on its month and `dates` on its late-entry date.
// Throws LedgerError: ClosedPeriod, Invalid (no payer, item or month; onePerMonth without a
// valid month).
Raised Raise(Db& db, const Actor& actor, const NewReceivable& row, const ClosedPeriods& periods);

// The set-based insert of a generation, one statement per call. `sourceSql` (from the
// caller's own fixed text, values bound through `params`) selects the rows to raise with
// these columns in this order:
//   ZH_ID, ZL_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, GYD, ZJ_BDRQ
// Every row must be of a valid charge month (Invalid otherwise). Every household of the rows
// is locked (in key order) and a row whose payer already has a row of the item and month (by
// the valid month, whatever spaces a row of it was stored with) is skipped, so two generators
// never raise one month twice. The payer is the household with the row's ZL_ID: the
// household's own rows (ZL_ID Null) and each sub-tenant's rows are tested apart. The insert
// names no conflict target (a speculative insert costs a third more a row): a row that a
// writer locking no household adds meanwhile makes the unique index (ux_wyzj_generated_payer,
// on the valid month) refuse the whole run instead. Amounts are rounded once to fen; ZJ_DX
// follows them.
// Tests `months` on the rows' months (one query).
struct RaisedMany {
    int written = 0;
    int skipped = 0;  // rows of the source that were present already
};
RaisedMany RaiseMany(Db& db, const Actor& actor, const QString& sourceSql, const QVariantList& params,
                     const QString& generatedBy, const ClosedPeriods& periods);

// The set-based insert of rows that add to what a payer's month holds already (the
// differences), a few statements for any number of rows. `sourceSql` (the caller's own
// fixed text, values bound through `params`) selects, in this order,
//   tag, ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, ZJ_BDRQ
// where `tag` is any integer of the caller's. Amounts are rounded once to fen and a row of
// 0 is left out; each row is marked `mark`, numbered, and stamped with the actor's code and
// date. The payers are to be locked before the amounts are read (LockPayers). Tests
// `months` on the rows' months and `dates` on their late-entry dates (the earliest of each:
// closed periods are a prefix of time). Returns the tags of the rows written, ascending.
QList<qint64> RaiseAdditions(Db& db, const Actor& actor, const QString& sourceSql, const QVariantList& params,
                             const QString& mark, const ClosedPeriods& periods);

// ---- Changing an open row ---------------------------------------------------------------

// Notes that a change writes over the row's own: ZJ_BZ and 备注 (an empty text stores Null).
struct RowNotes {
    QString mark, remark;
};
// Adds `add` to an open row of the amount seen; with `notes`, its notes are replaced in the same
// statement. Throws Changed, Gone, ClosedPeriod, FractionOfFen.
void AddTo(Db& db, const Actor& actor, const Seen& seen, Money add, const ClosedPeriods& periods,
           const std::optional<RowNotes>& notes = std::nullopt);
// Sets a new amount on an open row of the amount seen. Throws as AddTo.
void Reprice(Db& db, const Actor& actor, const Seen& seen, Money amount, const ClosedPeriods& periods);
// Splits an open row of the amount seen: it keeps `remaining`, and one new row per part
// (same payer, item, month and house nature, marked "拆分", numbered) takes each part. The
// parts and `remaining` must add up to the amount seen. Returns the new rows' keys.
// Throws as AddTo, and Invalid when the sum differs.
std::vector<qint64> Split(Db& db, const Actor& actor, const Seen& seen, Money remaining,
                          const std::vector<Money>& parts, const ClosedPeriods& periods);
// Deletes an open row of the amount seen. Throws as AddTo, and Withheld for a row in a bank
// withholding line.
void RemoveOpen(Db& db, const Actor& actor, const Seen& seen, const ClosedPeriods& periods);

// ---- Collecting -------------------------------------------------------------------------

// One receivable paid, with the amount the clerk saw and its net income (收入: its share of
// its receipt line's; 0 when the payment records no receipt, and the ledger records it at the
// item's rate of the row's office, ledger/income.h). Every collection records the row's office
// (GYD) and net income where it has none.
struct Posting {
    qint64 zjId = 0;
    Money seenAmount;
    Money income;
};
// The pseudo-book of a receipt number typed by hand (the settlement's): the rows name it and
// the number, and no receipt row holds them.
inline const QString kTypedReceiptBook = QStringLiteral("无票据管理(联网开票)");
// How the receivables are paid.
struct Payment {
    QString date;      // ZJ_SKRQ "YYYY-MM-DD"; empty with preIssue
    QString method;    // 收款方式 name; its ID is looked up (or the name from methodId)
    std::optional<qint64> methodId;  // 收款方式ID
    QString payee;     // 收款人; empty: the actor's name. 收款人ID is the actor's code.
    QString book, number;  // the receipt covering the rows (票据入库单编号, 发票号码); empty: none
    QString voucher;   // 凭证号码 (empty: Null): a link an open row kept is of a collection undone
    bool preIssue = false;  // the receipt is issued before payment: rows become pre-issued
};
// Collects (or pre-issues) open rows of the amounts seen, in key order. Rows unpaid in a bank
// withholding line are the bank's (ledger/withholding.h): they are named in one
// LedgerError(Withheld). Every other row that is no longer open or of its amount is named in
// one LedgerError(Changed/Gone). A stored
// amount with more places is rounded to fen as it is collected. `dates` tests the
// collection date; `months` the rows' months. updatedate is the actor's date.
void Collect(Db& db, const Actor& actor, const std::vector<Posting>& postings, const Payment& payment,
             const ClosedPeriods& periods);
// ---- Settling and refunding -------------------------------------------------------------

// Settles a row of the amount seen that is not settled (ZJ_JZRQ, and ZJ_TZRQ when given).
// Throws Withheld for an unpaid row in a bank withholding line.
void Settle(Db& db, const Actor& actor, const Seen& seen, const QString& date, const QString& adjustDate,
            const ClosedPeriods& periods);
// The refund voucher (退款凭证编号) what a refund pays back is paid on; or, named, why the
// screen pays it back on none (every such call is found by one search for "NoVoucher").
class PaidBackOn {
public:
    static PaidBackOn Voucher(const QString& number) { return PaidBackOn(number, {}); }
    static PaidBackOn NoVoucher(const QString& why) { return PaidBackOn({}, why); }
    const QString& number() const { return number_; }
    const QString& why() const { return why_; }

private:
    PaidBackOn(QString number, QString why) : number_(std::move(number)), why_(std::move(why)) {}
    QString number_, why_;
};
// Refunds a collected row of the amount seen that is not refunded yet (ZJ_TKRQ), and writes
// the voucher it is paid back on (退款凭证编号; the row must carry none yet). Throws Invalid for
// a voucher without number that names no reason.
void Refund(Db& db, const Actor& actor, const Seen& seen, const QString& date, const PaidBackOn& voucher,
            const ClosedPeriods& periods);

// ---- Links ------------------------------------------------------------------------------

enum class Link {
    Notice,         // HBDJHM: the payment notice
    Voucher,        // 凭证号码: the income voucher
    RefundVoucher,  // 退款凭证编号: the reimbursement voucher of a refund
};
// Sets the link of every row to `value` (Null to unlink) where it still holds `expectedOld`
// (Null: not linked). Every row must change. Throws Changed naming the others. (A bank
// withholding line takes and frees its rows by ledger/withholding.h alone.)
void SetLink(Db& db, const Actor& actor, Link link, const std::vector<qint64>& zjIds, const QVariant& expectedOld,
             const QVariant& value);

// The rows a payment notice takes (set-based): the payer's unpaid rows of the items and
// months that no notice lists yet.
struct NoticeSelection {
    qint64 householdId = 0;
    std::optional<qint64> tenantId;  // nullopt: the household's own rows (ZL_ID Null)
    bool everyPayer = false;         // the household's rows whatever their ZL_ID (an owner's notice)
    QStringList itemCodes;
    QString fromMonth, toMonth;
    bool differenceOnly = false;     // only rows marked "差额"
};
// Links them to the notice; returns the count (the caller compares it with what it listed).
int LinkToNotice(Db& db, const Actor& actor, qint64 noticeId, const NoticeSelection& selection);
// The same for many notices of one run in one statement: `notices` names a temporary table
// of the caller's (a name of its own fixed text) with the columns HB_ID, ZH_ID and ZL_ID
// (Null: the household's own rows, or with the selection's everyPayer all of its rows);
// each notice takes its payer's rows of the selection's items and months (the selection's
// household and tenant are not used). Returns the count.
int LinkToNotices(Db& db, const Actor& actor, const QString& notices, const NoticeSelection& selection);
// Unlinks every row of the notices; returns the count.
int UnlinkNotices(Db& db, const Actor& actor, const QList<qint64>& noticeIds);
// Deletes the unpaid rows (ZJ_SKRQ Null, no receipt) of the notices; returns the count.
// `months` tests each deleted row's month.
int RemoveOpenOfNotices(Db& db, const Actor& actor, const QList<qint64>& noticeIds, const ClosedPeriods& periods);

// ---- Free correction (the adjustment screens) ------------------------------------------

// Writes every column of `next` on the row that is exactly `expected` (all its columns as
// read, amount and withholding line included). The amount of a row on a receipt, in a bank withholding line
// (Withheld while unpaid) or paid back on a refund voucher stays (Invariant); a row a
// withholding line holds keeps its collection as the line has it (RequireNotHeldByBank:
// Withheld). Tests `months` on both months, `dates` on both collection dates,
// and `dates` on every other date that differs between the two (written or cleared:
// settlement, adjustment, refund, late entry). Throws Changed, Gone, ClosedPeriod,
// FractionOfFen. ZJ_DX follows the amount; when a collection date is newly set, 收款人 and
// 收款人ID become the actor's name and code (unless `next` names others). A row on no receipt
// collected anew, or of another amount, item or payer, gets its net income anew.
void Correct(Db& db, const Actor& actor, const Receivable& expected, const Receivable& next,
             const ClosedPeriods& periods);
// Inserts a row in any state (the adjustment screens' 增加), numbered. Tests `months` on its
// month and `dates` on each of its dates; a late entry (lateEntry set: a past month entered
// late) instead has its month untested and the later of its late-entry and collection
// dates tested, with the other dates. A collected row gets the actor as 收款人/收款人ID
// unless it names others. Returns the key.
qint64 InsertCorrected(Db& db, const Actor& actor, const Receivable& row, const ClosedPeriods& periods);
// Deletes the row that is exactly `expected` (its withholding line included), in any state
// but one a withholding line holds (Withheld). Tests `months` on its month and `dates` on its
// collection date.
void Remove(Db& db, const Actor& actor, const Receivable& expected, const ClosedPeriods& periods);
// Sets (or with an empty date clears, with payee and method, and the net income of a row on
// no receipt) the collection date of a row whose collection date is still `expectedCollected`.
// `dates` tests both dates. A row a withholding line holds is refused (Withheld): the bank's
// answer collects it, and its collection stays the line's.
void SetCollectionDate(Db& db, const Actor& actor, qint64 zjId, const QString& expectedCollected,
                       const QString& date, const ClosedPeriods& periods);

}  // namespace ledger
