#pragma once
#include "common/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class Db;

// The receipt lookup of a department (frm票据查询): its receipt books, the receipts of a
// book with their states, one receipt's detail, the pre-issued receipts, and the desk
// corrections (collecting a pre-issued receipt, reopening, voiding, changing the method).

// What a caller hands to frm票据查询 (ScreenRequest::request). The cashier opens it with
// onlyUsed set ("只显示已使用票据" ticked).
struct ReceiptLookupRequest {
    bool onlyUsed = true;
};

// ---- Books ------------------------------------------------------------------------------

// One receipt book the department may look at.
struct LookupBookRecord {
    QString book;          // 票据入库单.入库单编号, or a generated-number layout's 编号字
    QString category;      // 类别 of the type ("发票", "收据"); "自定义" for a generated-number layout
    bool fixedValue = false;  // 定额
    QString typeName;      // 票据类型, or the layout's 格式名称
    Money denomination;    // 面值; 0 when empty and for layouts
    // The book list entry: book number, "(", type name, ")".
    QString entryText() const { return book + u'(' + typeName + u')'; }
    bool fixedValueInvoice() const { return fixedValue && category == QStringLiteral("发票"); }
};
// Books issued to the department or to one that shares its books with it (every issue
// record, written-off and returned books too), with their types (receipt types and
// layouts with managed books), by type name and book; then the department's layouts
// with generated numbers, in the table's order.
std::vector<LookupBookRecord> LoadDeptBooks(Db& db, const QString& deptCode);

inline constexpr int kLookupBooksPerPage = 500;
// Pages of the book list: the books divided by 500, rounded up.
int LookupPageCount(int books);
// The page (from 1) of the book at a list position (from 0).
int LookupPageOfPosition(int position);
// The book number of a book list entry: its text before the first "(".
QString LookupEntryBook(const QString& entryText);
// The receipt number of a receipt list entry: its text before the first blank.
QString LookupEntryNumber(const QString& entryText);

// ---- Receipt states ---------------------------------------------------------------------

// The columns of a 票据 row that decide its state; nullopt is NULL (an empty text is set).
struct ReceiptStateRow {
    std::optional<QString> 收款凭证编号, 税额凭证编号, 核销日期, 作废日期, 开票日期, 收款日期, 内换日期;
};
// The state text of a receipt row: "已生成凭证[..]", "已收款 凭证[..]", "预开 凭证[..]",
// "已核销", "已作废", "未使用", "预开" or "已使用", followed by " 换票" when exchanged.
QString ReceiptState(const ReceiptStateRow& row);

// The corrections the lookup offers for a receipt list entry (its number and state, or the
// state alone) of the user's department (`departments`) or of another one.
struct ReceiptCorrections {
    bool voidReceipt = false;   // "票据作废"
    bool collect = false;       // "预开发票收款确认"
    bool reopen = false;        // "票据重开"
    bool changeMethod = false;  // "更改收款方式"
    bool operator==(const ReceiptCorrections&) const = default;
};
ReceiptCorrections CorrectionsFor(const QString& entryText, bool departments);

// One entry of the receipt list.
struct LookupReceiptEntry {
    qint64 id = 0;
    QString number;  // 票据编号
    QString state;   // ReceiptState
    QString text() const { return number + QStringLiteral(" (") + state + u')'; }
};
// The receipts of a book by number; with onlyUsed, only those the department issued.
std::vector<LookupReceiptEntry> BookReceipts(Db& db, const QString& book, bool onlyUsed, const QString& deptCode);

// ---- Detail -----------------------------------------------------------------------------

struct LookupReceiptDetail {
    qint64 id = 0;
    QString 付款人, 开票日期, 开票人;  // 开票日期 as "YYYY-MM-DD"
    Money 金额, 税额;                  // NULL reads as 0
    QString 税号, 地址, 账号, 备注;
    std::optional<QString> 收款人, 收款方式;
    QDate 收款日期;                    // invalid when NULL
    bool 无需打印票据 = false;
    std::optional<QString> 开票部门编号;
};
// The receipt of a book and number; nullopt when there is no such row.
std::optional<LookupReceiptDetail> LoadLookupReceipt(Db& db, const QString& book, const QString& number);

struct LookupReceiptLine {
    qint64 id = 0;
    QString 项目, 摘要, 单位;
    std::optional<double> 数量;
    std::optional<double> 税率;
    Money 单价, 金额, 税额;  // NULL reads as 0
    QString 应税科目, 科目代号;
};
// The lines of a receipt (by its book and number), in ID order.
std::vector<LookupReceiptLine> LookupReceiptLines(Db& db, const QString& book, const QString& number);

// The payees of a department: the names of the holders of its posts, by post code.
QStringList LookupPayees(Db& db, const QString& deptCode);

// ---- Number search ----------------------------------------------------------------------

struct LookupSearchHit {
    QString number, book;
    std::optional<QString> issueDept;  // 开票部门编号
    int position = -1;                 // of the book in the department's book list
};
// Finds a receipt by its number as typed: in the chosen book first, then in the
// department's other books in book-number order. nullopt when none of them holds it.
std::optional<LookupSearchHit> FindLookupReceipt(Db& db, const QString& number, const QString& chosenBook,
                                                 const std::vector<LookupBookRecord>& books);

// ---- Pre-issued receipts ----------------------------------------------------------------

struct PreIssuedReceipt {
    QString book, number, payer;
    std::optional<Money> amount, tax;
    QString issueDate;  // "YYYY-MM-DD"
};
// Issued receipts of the department that are neither paid, refunded nor voided, by book
// and number.
std::vector<PreIssuedReceipt> PreIssuedReceipts(Db& db, const QString& deptCode);

// ---- Corrections ------------------------------------------------------------------------

// The receipt a correction works on, as the screen showed it.
struct LookupTarget {
    qint64 id = 0;          // 票据.ID
    QString book, number;   // 入库单编号, 票据编号
    QString shownState;     // the state the screen showed; the correction expects it still
    QString deptCode;       // gDeptCode
};
struct LookupOutcome {
    bool done = false;
    QString message;            // refusal, conflict or failure; the completion text when done
    bool closedPeriod = false;  // refused by a closed period
    bool conflict = false;      // another workstation changed the receipt first
};

// Records the payment of a pre-issued receipt on the receipt and on all its receivables.
LookupOutcome CollectPreIssuedReceipt(Db& db, const LookupTarget& t, const QDate& date, const QString& method,
                                      const QString& payee);
// Frees the number again: lines deleted, receivables open, issue and payment data cleared.
LookupOutcome ReopenLookupReceipt(Db& db, const LookupTarget& t);
// Marks the receipt voided (date, reason, user), frees its receivables and deletes its
// actual collections; its lines and issue data stay.
LookupOutcome VoidLookupReceipt(Db& db, const LookupTarget& t, const QDate& date, const QString& reason,
                                const QString& userName);
// Sets a paid receipt's payment method on the receipt and on its receivables.
LookupOutcome ChangeLookupReceiptMethod(Db& db, const LookupTarget& t, const QString& method);
