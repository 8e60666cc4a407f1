#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Db;

// Bank withholding (frm银行扣缴处理) without its widgets: the offices of the user's
// department with their bank settings, the batches (业主银行扣缴单) and their lines
// (业主银行扣缴单清单), the candidates of a new batch, building and deleting a batch,
// confirming the bank's answer. The bank files are in bank_file.h, bulk invoicing in
// withholding_invoicing.h.

// ---- Offices -----------------------------------------------------------------------------

struct WithholdingOffice {
    QString code, name;
    QString merchantNumber;  // 银联账号
    QString businessType;    // 代收业务类型: the five-digit code
    QString text() const { return code + u' ' + name; }
};
// The offices the department manages (current rows of 职能部门对应管理项目设置) whose
// 商用物业 is 0 or 2, in natural order of their codes; the all-offices right plays no part.
QList<WithholdingOffice> WithholdingOffices(Db& db, const QString& deptCode);

// The merchant number at the clearing network: digits only, at most 20 (leading zeros
// kept). Empty when valid, else the message.
QString CheckMerchantNumber(const QString& number);
// Saves the office's merchant number (checked) or business type; the message when refused.
QString SaveMerchantNumber(Db& db, const QString& officeCode, const QString& number);
QString SaveBusinessType(Db& db, const QString& officeCode, const QString& typeCode);

// ---- Households of the office --------------------------------------------------------------

struct HouseholdAddressEntry {
    qint64 ZH_ID = 0;
    QString name, address, certKind, certNumber, mobile;
};
// HouseholdAddressCache: the current households of the office's rooms in use, each with
// the address of its rooms ("DZ 101 102,DZ2 301"), its first identity number and first
// mobile number; one query.
QHash<qint64, HouseholdAddressEntry> HouseholdAddresses(Db& db, const QString& officeCode);

// ---- Batches ------------------------------------------------------------------------------

enum class WithholdingBatchState { NotExported, AwaitingConfirmation, AwaitingInvoices, Done };
QString BatchStateText(WithholdingBatchState s);  // "文件未导出" ...

struct WithholdingBatch {
    qint64 id = 0;
    QString number, officeCode, month, monthRangeText, itemList, fileName;
    QString exportedAt, confirmedAt, invoicedAt;
    Money total;
    int serial = 0;
    WithholdingBatchState state() const;
    QString monthRange() const { return monthRangeText.isEmpty() ? month : monthRangeText; }
    QString nodeText() const { return number + QStringLiteral(" [") + BatchStateText(state()) + u']'; }
};
// The office's batches of a year (扣缴年月 from YYYY01 to YYYY12), by month and serial.
QList<WithholdingBatch> BatchesOfYear(Db& db, const QString& officeCode, const QString& year);
std::optional<WithholdingBatch> LoadBatch(Db& db, const QString& number);

struct WithholdingLine {
    qint64 id = 0;  // 扣缴清单ID
    int seq = 0;
    QString bankCode, bankName, account, holder, province, city, itemNames;
    Money amount;
    bool withheld = false;
    QString address, owner, remark, receivableKeys, itemAmounts, subjects, itemCodes, certKind, certNumber, mobile;
    // The name part of 业主 ("ZH_ID|name").
    QString ownerName() const { return owner.section(u'|', 1, 1); }
    QList<qint64> receivables() const;
    QStringList codes() const { return itemCodes.split(u'|'); }
};
// The lines of a batch in the order of 序.
QList<WithholdingLine> BatchLines(Db& db, const QString& number);

// WithholdingBatchNumber: " office name", the month, "-", the serial with two digits at least.
QString WithholdingBatchNumber(const QString& officeName, const QString& month, qint64 serial);
// The serial of a batch number: the digits after its last "-".
int BatchSerial(const QString& number);

// ---- Candidates of a new batch -----------------------------------------------------------

// One later line: a household and account with its receivables of the chosen items.
struct WithholdingCandidate {
    qint64 ZH_ID = 0;
    QString name, address, mobile, certNumber, certKind;
    QString itemCodes, subjects, itemAmounts, itemNames, receivableKeys;  // packed as the line
    QString province, city, bankCode, bankName, account, holder;
    Money amount;
    QList<qint64> receivables;
    QList<Money> receivableAmounts;  // as listed, for the save's check
};
struct CandidateList {
    QList<WithholdingCandidate> rows;
    Money total;
    // The receivables left out: their amount is a value the upgrade left unread, or their month
    // one of no known form that no month of the range takes (ledger/left_values.h).
    QList<ledger::RefusedRow> left, leftMonths;
};
// The open receivables (no collection date, no receipt number, in no batch) of the
// office's households in the months (both included) of the chosen items that the
// household pays by bank transfer (any WYDJ row of the item with 银行划转 = 1) and whose
// bank data is filled: one candidate per household and account, items in code order. A
// receivable whose amount the upgrade left as a text is named in `left`, not withheld; one
// whose month is of no known form in `leftMonths`.
CandidateList ListCandidates(Db& db, const QString& officeCode, const QStringList& itemCodes, const QString& fromMonth,
                             const QString& toMonth, const QHash<qint64, HouseholdAddressEntry>& households);

struct CandidateReceivable {
    QString itemCode, month;
    Money amount;
};
// The receivables behind one candidate, by item, then month.
QList<CandidateReceivable> CandidateReceivables(Db& db, const QList<qint64>& keys);

// The first candidate whose bank was not found in the bank code table, in words; empty
// when every candidate has a code.
QString CheckCandidateBanks(const QList<WithholdingCandidate>& rows);

struct NewWithholdingBatch {
    QString officeCode, officeName;  // name as the office list shows it
    QString month, fromMonth, toMonth;
    QStringList itemCodes;           // the items ticked when generating (the batch also names those its lines hold)
    QList<WithholdingCandidate> candidates;
};
struct WithholdingBatchResult {
    bool ok = false;
    QString message;
    QString number;
};
// Writes header, lines and the receivables' links in one transaction. Each receivable
// must still be open, in no batch and of the listed amount; when another workstation took
// one first (or built a batch of the same number), nothing is written.
// `progress` (may be empty) hears the lines written of all; when it returns false the run
// stops and nothing is written.
using WithholdingProgress = std::function<bool(int done, int total)>;
WithholdingBatchResult BuildWithholdingBatch(Db& db, const NewWithholdingBatch& batch, const ledger::Actor& actor,
                                             const WithholdingProgress& progress = {});

// Deletes a batch whose bank file is not written yet, with its lines, and frees its
// receivables; one transaction. The message when refused.
QString DeleteWithholdingBatch(Db& db, const QString& number, const ledger::Actor& actor);

// ---- Confirmation --------------------------------------------------------------------------

// The outcome of one line, from the bank's reply.
struct LineOutcome {
    qint64 lineId = 0;
    bool withheld = false;
    QString remark;  // the reason of a failed line; empty: the line keeps the 备注 it holds
};
// Confirms the batch in one transaction: withheld lines and their receivables collected
// ("银行扣缴" by the user, today); failed lines record their reason (or keep their 备注 when
// the outcome gives none, as for a line the reply does not hold, or a line without an
// outcome) and free their receivables; the header records the confirmation. Refused (nothing written) when the
// batch is not awaiting confirmation or a receivable is no longer in its line unpaid.
// `progress` as for building a batch, over the lines confirmed.
QString ConfirmWithholding(Db& db, const QString& number, const QList<LineOutcome>& outcomes,
                           const ledger::Actor& actor, const WithholdingProgress& progress = {});
// The closed-period rule of bank withholding: none is tested.
ledger::ClosedPeriods WithholdingPeriods();
