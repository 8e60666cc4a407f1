#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Db;
class WorkTable;

// Payment notices (HBDD): one notice per payer and month, or per payer and block of
// months, over the payer's open receivables of the chosen items that are on no
// notice yet; each covered receivable carries the notice's HB_ID in WYZJ.HBDJHM.

struct MonthBlock {
    QString first, last;
    friend bool operator==(const MonthBlock&, const MonthBlock&) = default;
};
// Blocks of `length` months (at least 1) covering from..to without gaps; the last
// block ends at `to`. Empty when the months are invalid or from lies after to.
QList<MonthBlock> NoticeBlocks(const QString& from, const QString& to, int length);

struct NoticeRequest {
    QString fromMonth, toMonth;
    QStringList itemCodes;        // in the order of the item list; joined into LXTJ
    QList<qint64> payers;         // 业主表.ZH_ID, or 租赁户表.租赁ID in tenant mode
    bool tenants = false;         // a sub-tenant's notice takes only its own receivables
    bool differenceOnly = false;  // only receivables marked "差额"
    bool inBlocks = false;        // one notice per block of blockLength months
    int blockLength = 0;
    std::function<void(int notices)> progress;  // after every month or block, with the notices made
};

struct NoticeBuildResult {
    bool badBlockLength = false;  // in blocks with a length below 1: nothing built
    int notices = 0;
    // The payers' open rows of the items, on no notice, whose charge month is none: in no month
    // of the range, they are on no notice (the screen names how many).
    qint64 withoutMonth = 0;
};

// Builds the missing notices in one transaction. When another workstation put one
// of the receivables on a notice meanwhile, the whole build is undone with a
// ConcurrencyError.
NoticeBuildResult BuildNotices(Db& db, const NoticeRequest& request);

// The work table of a notice print: "HB_单据" + gTempSuffix, private to the
// connection, with the notices of the chosen payers whose house nature is chosen,
// whose item list equals the current one and whose (first) month lies in the range.
struct NoticeWorkRequest {
    QString fromMonth, toMonth;
    QStringList itemCodes;
    QStringList natureCodes;
    QList<qint64> payers;
    bool tenants = false;
};
// Sets gTempSuffix anew ("_" + post code + yyyyMMddHHmmss) and builds the table.
std::unique_ptr<WorkTable> BuildNoticeWorkTable(Db& db, const NoticeWorkRequest& request);

// The six report parameters of the print, from the office's row; empty when the
// office has no row.
QList<std::pair<QString, QString>> NoticeReportParams(Db& db, const QString& officeCode);

// ---- Deletion ---------------------------------------------------------------

struct NoticeRow {
    qint64 id = 0;
    QString month;   // ZJ_CNY
};
QList<NoticeRow> NoticesOfHousehold(Db& db, qint64 householdId);

// A receivable of a payment notice (or of a month without one), as the notice screens and
// the merged collection list it.
struct NoticeReceivable {
    QString month, itemCode;
    Money amount;
    qint64 zjId = 0;
    QString number;     // ZJ_HM; empty for Null
    QString itemName;   // "项目不明" when the item has no name
    QString collected;  // ZJ_SKRQ; empty while not collected
    bool withheld = false;  // unpaid in a bank withholding batch: the bank collects it
};
QList<NoticeReceivable> ReceivablesOfNotice(Db& db, qint64 noticeId);

enum class NoticeDeleteOutcome { Deleted, ClosedPeriod, BadMonths, NotFound };

// Deletes one notice in one transaction. With `withReceivables` its open
// receivables (no collection date, receipt number or settlement) go too, after the
// office's closed periods are tested for every month of the notice; their meter
// readings may make a receivable again. Every other receivable of the notice is
// freed (HBDJHM Null).
NoticeDeleteOutcome DeleteNotice(Db& db, qint64 noticeId, const QString& officeCode, bool withReceivables);

struct NoticeBatchScope {
    enum class Kind { Office, Building, Household };
    Kind kind = Kind::Household;
    QString officeCode;
    qint64 buildingId = 0;
    qint64 householdId = 0;
    QString fromMonth, toMonth;
};
struct NoticeBatchResult {
    NoticeDeleteOutcome outcome = NoticeDeleteOutcome::Deleted;
    int notices = 0;
    int receivablesDeleted = 0;
};
// Deletes every notice of the scope whose month lies in the range, in one
// transaction; refused when the office's periods are closed for any month of it.
NoticeBatchResult DeleteNoticesInBatch(Db& db, const NoticeBatchScope& scope, bool withReceivables);
