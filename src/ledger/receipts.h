#pragma once
#include "ledger/receivables.h"
#include <optional>
#include <vector>

// The receipts (票据, 票据开票数据): every transition of a receipt row and its lines, and
// the issue-and-post of a collection. A receipt row is (ledger/states.h)
//   free      开票日期 and 作废日期 Null, 核销日期 not set (stock not used yet)
//   issued    开票日期 filled, 作废日期 Null (pre-issued while 收款日期 is Null)
//   voided    作废日期 filled
// See ledger/ledger.h for what every transition does (transaction, closed periods, row
// counts, LedgerError).
namespace ledger {

// A receipt: its row key, or (id 0) its book and number.
struct ReceiptKey {
    qint64 id = 0;
    QString book;    // 入库单编号
    QString number;  // 票据编号
};

// A receipt as stored: the state columns a correction expects unchanged. Null is nullopt.
struct Receipt {
    qint64 id = 0;
    QString book, number;
    std::optional<QString> 开票日期, 收款日期, 作废日期, 核销日期, 退票日期, 内换日期;
    std::optional<QString> 收款凭证编号, 税额凭证编号, 开票部门编号, 收款方式, 管理处;
    bool isFree() const { return states::IsFree(*this); }
};
// The row of the book and number (the lowest ID when the pair were ever stored twice),
// or of the id; nullopt when there is none.
std::optional<Receipt> ReadReceipt(Db& db, const ReceiptKey& key);
// The offices a receipt belongs to: its 管理处, or for a row that names none (older rows, a
// database carried over or written by another program) the offices of the payers of its
// receivables, in code order; empty when neither is known.
QStringList OfficesOfReceipt(Db& db, const Receipt& r);
// The one office of a receipt (OfficesOfReceipt): empty when none is known or its receivables
// belong to two offices.
QString OfficeOfReceipt(Db& db, const Receipt& r);
// Whether `date` is closed for the receipt by `test`: with DeptDateOrReceiptOffice the
// department's date or the month of any office the receipt belongs to. Every road that tests a
// receipt's date (void, reopen, exchange, swap, red letter, added fees, collection) asks this.
bool ReceiptDateClosed(Db& db, const PeriodTest& test, const QString& date, const Receipt& r);

// ---- Numbers ----------------------------------------------------------------------------

// A number made for a layout's book (its 编号字): the highest 流水号 plus one, past numbers
// already present; taken again when another workstation inserted it first. The new row is
// free, with the department as 开票部门编号.
struct NewNumber { qint64 id = 0; qint64 serial = 0; QString number; };
NewNumber CreateGeneratedNumber(Db& db, const Actor& actor, const QString& book);
// The eight-digit number of a serial ("00000017").
QString GeneratedNumberText(qint64 serial);
// How the numbers of a layout's book are made: the highest 流水号 of the book plus one, as
// eight digits, moved past numbers present.
SerialSpec GeneratedNumberSpec(const QString& book);

// ---- Issuing ----------------------------------------------------------------------------

// The payer a receipt is linked to.
struct ReceiptPayer {
    enum class Kind { None, Household, Registration, OwnedSpace };
    Kind kind = Kind::None;
    qint64 key = 0;  // ZH_ID, DJ_ID or CW_ID
};

// What issuing writes. Texts given as nullopt write no value of their own (IssueColumns); an
// empty text is Null.
struct ReceiptIssue {
    QString issueDate;                     // 开票日期 "YYYY-MM-DD"
    QString issuer;                        // 开票人
    std::optional<QString> payer;          // 付款人 (an empty text stays empty, not Null)
    std::optional<QString> taxNo, address, account, remark;  // 税号, 地址, 账号, 备注
    std::optional<Money> amount, tax;      // 金额, 税额 (whole fen)
    std::optional<QString> office;         // 管理处
    ReceiptPayer link;                     // ZH_ID / DJ_ID / CW_ID
    bool preIssue = false;                 // 预开: no collection columns yet
    QString collectDate, payee, method;    // 收款日期, 收款人, 收款方式 (not with preIssue)
    std::optional<bool> noPrint;           // 无需打印票据
    bool printed = false;                  // false: a 实际票据编号 left on the free row is cleared
};
// The columns issuing writes, as "a = ?, b = ?, …" with their values in order: the issue
// columns, the texts and amounts given, the payer link, 无需打印票据, and the collection
// columns (预开 = 1 instead with preIssue). On a free number every column a receipt carries
// (its payer and household, texts, amount, tax, office; the receipt an exchange issued it in
// place of, 被换票…; the income vouchers' links, 收款凭证编号, 税额凭证编号, 退票凭证编号 and
// 内换凭证编号) that the issue gives no value, or that `writtenApart` does not name as written by
// the caller's statement, is written Null: a number reused carries nothing of the receipt it was
// before, and the next income voucher books it. On a row a print screen issued already
// (IssuedRow) the columns not given stay as that screen wrote them.
struct IssueSet {
    QString set;
    QVariantList params;
};
enum class IssueOn { FreeNumber, IssuedRow };
IssueSet IssueColumns(const Actor& actor, const ReceiptIssue& issue, IssueOn on = IssueOn::FreeNumber,
                      const QStringList& writtenApart = {});
// Issues a free receipt (开票部门编号 = the actor's department). `dates` tests the issue and
// collection dates. Throws Changed when the number is no longer free, Gone when it does not
// exist, FractionOfFen, ClosedPeriod. Returns the row's key.
qint64 Issue(Db& db, const Actor& actor, const ReceiptKey& key, const ReceiptIssue& issue,
             const ClosedPeriods& periods);
// Marks a free receipt issued on `date` (the tax-control dialog's roles that issue through the
// invoicing program), freed of what the number carried before (IssueColumns). Throws as Issue.
void MarkIssued(Db& db, const Actor& actor, const ReceiptKey& key, const QString& date, const ClosedPeriods& periods);

// One line (a row of 票据开票数据), in the one column list.
struct ReceiptLineRow {
    QString 项目, 摘要, 单位, 品名, 规格;
    std::optional<double> 数量;
    std::optional<Money> 单价;   // four decimals kept
    std::optional<Money> 金额;   // whole fen
    double 税率 = 0;             // the fraction as stored (0.06, 0.015)
    Money 税额;                  // whole fen
    QString 科目代号, 收费项目代号, 应税科目;
    bool 非日常 = false;         // a line typed by hand (not from receivables)
};
// Writes the receipt's lines: with `replace`, the lines it had are deleted first. Lines
// without 项目 are skipped. The receipt must exist and not be voided. Throws Gone, Changed,
// FractionOfFen.
void WriteLines(Db& db, const Actor& actor, const ReceiptKey& key, const std::vector<ReceiptLineRow>& lines,
                bool replace);

// Many free receipts issued at once, as Issue and WriteLines (nothing replaced) would issue each:
// `common` as every receipt's issue, each with its own payer, amount, tax and lines. A few
// statements write a few dozen receipts (a batch's bulk invoices), so that their triggers are
// made once a statement. Throws as Issue and WriteLines do, naming the first receipt refused.
struct ManyIssued {
    ReceiptKey key;
    QString payer;
    Money amount, tax;
    std::vector<ReceiptLineRow> lines;
};
void IssueMany(Db& db, const Actor& actor, const ReceiptIssue& common, const std::vector<ManyIssued>& receipts,
               const ClosedPeriods& periods);

// ---- Voiding, reopening, releasing ------------------------------------------------------

// Voids free numbers (spoiled in printing): 作废日期 = now (date and time), 作废人 = the
// actor's code, 作废原因 = `reason`. Every number must still be free; throws Changed naming
// the first that is not.
void VoidFreeNumbers(Db& db, const Actor& actor, const std::vector<ReceiptKey>& keys,
                     const QString& reason = QStringLiteral("打印错误"));
// Voids a receipt as it was read (`seen`; issued, or a number still unused): 作废日期 = `date`, 作废原因 (Null when
// empty), 作废人 = the actor's name; its receivables are opened again (VoidOfReceipt). With
// `seen.id` 0 (a number without a row) only the receivables are opened. `dates` tests the
// receipt's issue and collection dates and the receivables' collection dates. Throws Withheld
// naming the rows when the book and number hold rows the bank collected (CollectedByWithholding).
void VoidIssued(Db& db, const Actor& actor, const Receipt& seen, const QString& date, const QString& reason,
                const ClosedPeriods& periods);
// Voids an issued receipt whose print failed or whose form was spoiled (作废原因 `reason`,
// 作废日期 = today, 作废人 = name). Nothing was posted to it yet.
void VoidUnprinted(Db& db, const Actor& actor, qint64 receiptId, const QString& reason = QStringLiteral("打印失败"));
// Reopens an issued receipt as it was read: the issue and payment columns are cleared
// (开票部门编号, 开票日期, 收款日期, 收款人, 收款方式, 开票人) and what it carried (its payer and
// household, texts, 金额, 税额, 管理处, 无需打印票据: IssueColumns), 预开 = 0, its lines deleted and
// its receivables opened again (ReopenOfReceipt); its book, number, serial and printed number
// stay. `dates` tests the issue and collection dates. Throws Withheld as VoidIssued; Invalid,
// in words, for a receipt of an exchange or a swap (one given up, or one issued in place of
// another: a new receipt or a red letter, naming the receipt it replaced; the collection
// reports count the exchange's money once, through the receipt given up) and for a receipt that
// a voucher booked (an income voucher any side of it, a transfer voucher one of its
// receivables: naming the vouchers, whose void frees it).
void Reopen(Db& db, const Actor& actor, const Receipt& seen, const ClosedPeriods& periods);
// Frees an issued receipt that was never printed (the print screen's save before a print
// that did not happen): the columns of Reopen and its refusals of a receipt of an exchange or
// a booked one; its lines deleted. Its receivables are not touched (none were posted yet).
void ReleaseUnprinted(Db& db, const Actor& actor, qint64 receiptId);

// ---- Other changes ----------------------------------------------------------------------

// Records the number the outside printing program printed (实际票据编号; empty: Null) on
// free receipts. Throws Changed naming the first that is no longer free.
void RecordPrintedNumber(Db& db, const Actor& actor, const ReceiptKey& key, const QString& printedNumber);
// Sets the payment method of a paid receipt as read and of its receivables. `dates` tests the
// collection date.
void ChangeMethod(Db& db, const Actor& actor, const Receipt& seen, const QString& method, const ClosedPeriods& periods);
// Collects a pre-issued receipt as read, and its receivables (CollectPreIssued).
void CollectReceipt(Db& db, const Actor& actor, const Receipt& seen, const Payment& payment,
                    const ClosedPeriods& periods);

// The marks of an exchange. Only the columns given are written; each must be Null before.
struct ExchangeMark {
    std::optional<QString> 内换日期, 内换票据编号, 内换凭证编号;      // internal exchange
    std::optional<QString> 被换票入库单编号, 被换票票据编号;          // on the new receipt
    std::optional<QString> 对应调换票据入库单, 对应调换票据编号;      // on the exchanged one
    QString on;  // the exchange's date "YYYY-MM-DD" (not written)
};
// Marks an issued receipt exchanged. Throws Changed when a mark is already there, ClosedPeriod
// when the receipt is given up (内换… or 对应调换…) on a date `periods.dates` closes for it
// (ReceiptDateClosed).
void MarkExchanged(Db& db, const Actor& actor, const ReceiptKey& key, const ExchangeMark& mark,
                   const ClosedPeriods& periods);

enum class ReceiptVoucher { Income /*收款凭证编号*/, Tax /*税额凭证编号*/, Refund /*退票凭证编号*/ };
// Links (or with Null unlinks) a voucher where the receipt still holds `expectedOld`.
void LinkVoucher(Db& db, const Actor& actor, const ReceiptKey& key, ReceiptVoucher which, const QVariant& expectedOld,
                 const QVariant& value);

// ---- The issue-and-post of a collection ------------------------------------------------

// A collection: the receipt issued (or, for a receipt already issued by a print screen,
// only posted), its lines, and the receivables paid by it. Without a book the payment
// records no receipt ("不记录票据信息").
struct CollectionPost {
    ReceiptKey receipt;                 // book and number (id when known)
    bool issue = true;                  // false: the receipt is issued already; post only
    ReceiptIssue header;                // with issue
    std::vector<ReceiptLineRow> lines;  // with issue
    std::vector<Posting> postings;      // the receivables, with the amounts seen and incomes
    Payment payment;                    // date, method, payee (book/number taken from receipt)
};
// Posts the receivables (all refused rows named in one LedgerError), then writes the lines
// and issues the receipt, in the caller's transaction; with issue false a receipt that names
// no office is given the header's. Returns the receipt's key (0 without one; with issue false
// the key given).
qint64 IssueAndPost(Db& db, const Actor& actor, const CollectionPost& post, const ClosedPeriods& periods);

}  // namespace ledger
