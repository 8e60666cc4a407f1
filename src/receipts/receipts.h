#pragma once
#include "ledger/states.h"
#include "common/money.h"
#include "ledger/receipts.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Db;

// The receipt core, shared by every road that issues a receipt: the cashier's receipt kinds,
// types, lines and their tax (receipt_lines.cpp), the collection road with its print routes
// (collect.cpp), and quota sales with the voucher lines of a receipt (quota_voucher.cpp).

// How a receipt type of the cashier is numbered and printed (item data of its list entry).
enum class ReceiptKind {
    NoRecord = 0,        // "不记录票据信息": no receipt row, no lines
    ManagedBook = 1,     // 票据类型 with pre-numbered books; tax-invoice print screen
    GeneratedLayout = 2, // department layout without books; numbers made when needed
    ManagedLayout = 3,   // layout with managed books
    PrintFile = 4,       // 票据类型 without pre-printed numbers; print-file export screen
};
// Kinds whose numbers come from the department's books (offered for the clerk to choose).
inline bool UsesManagedBooks(ReceiptKind k) {
    return k == ReceiptKind::ManagedBook || k == ReceiptKind::ManagedLayout || k == ReceiptKind::PrintFile;
}
// Kinds the program prints itself, on a layout or through the print file.
inline bool PrintsOwnForm(ReceiptKind k) {
    return k == ReceiptKind::GeneratedLayout || k == ReceiptKind::ManagedLayout || k == ReceiptKind::PrintFile;
}
// The clerk's note for a kind the program prints itself; empty for the others.
inline QString ReceiptKindNote(ReceiptKind k) {
    if (k == ReceiptKind::PrintFile) return QStringLiteral("【注】采用打印文件导出方式打印票据。");
    return PrintsOwnForm(k) ? QStringLiteral("【注】自定义票据格式，将采用打印票据模式处理。") : QString();
}

// One entry of the cashier's receipt-type list.
struct ReceiptTypeChoice {
    QString text;          // code + " " + name
    ReceiptKind kind = ReceiptKind::NoRecord;
    int lineLimit = 0;     // 票据类型.行数; 0 = no limit of its own (200 lines)
    QString code() const { return text.section(u' ', 0, 0); }
};
// Types without quota, then the managed layouts of every department, then the user's
// layouts without books, last "不记录票据信息".
std::vector<ReceiptTypeChoice> ReceiptTypeChoices(Db& db, const QString& deptCode);
inline const QString kNoRecordText = QStringLiteral("不记录票据信息");

// ---- Receipt book stock -------------------------------------------------------------

// The books a department may use and their free numbers are the ledger's (ledger/states.h).
using ledger::BookFilter;
using ledger::FreeNumber;
using ledger::FreeNumbers;
using ledger::UsableBook;
using ledger::UsableBooks;

// ---- Receipt lines and their tax --------------------------------------------------------

// One charge item of the office with its tax setting (收费项目税率表).
struct ItemTaxSetting {
    QString DH, XM, 对应科目, 收费类别;
    Money 税率;  // percent; 0 without a tax setting
    QString 应税科目, SKDH, SKXM;
    // The rate as an exact fraction (6 % -> 0.06).
    Decimal rateFraction() const { return Decimal{税率.raw(), 6}; }
};
// The office's active charge items with their tax settings, by 收费类别 and DH.
std::vector<ItemTaxSetting> LoadItemTaxSettings(Db& db, const QString& officeCode);

// A ticked open receivable of the cashier's receivables grid.
struct TickedReceivable {
    qint64 zjId = 0;
    QString item;       // charge item name
    QString itemCode;   // SETUPSFXM.DH
    QString yearMonth;  // YearMonth text of the summary
    Money amount;
    QString subject;    // finance subject
    int gridRow = -1;   // its row in the cashier's grid: a line's summary lists its months in grid order
};

// One receipt line (a row of 票据开票数据).
struct ReceiptLine {
    QString 项目, 摘要, 单位;
    std::optional<double> 数量;
    std::optional<Money> 单价, 金额;
    Money rateFraction;  // 税率 as a fraction, shown "0.00"
    Money 税额;
    QString 科目代号, 收费项目代号, 应税科目, SKDH, SKXM;
    bool fromReceivables = false;   // made from ticked receivables (非日常 = 0)
    std::vector<qint64> zjIds;       // its receivables, in tick order
    std::vector<Money> amounts;      // their amounts, same order
};

// The tax of a line: amount x r / (1 + r), exact, rounded once to fen.
Money LineTax(Money amount, Decimal rateFraction);
// A line's rate as stored: the fraction to the currency's four decimals, so that
// 1.5 % is 0.015 (two decimals would make it 0.02).
Money StoredRate(Decimal rateFraction);
// A stored rate as lines show it: "0.06", "0.015" (two decimals at least).
QString RateText(Money storedRate);

struct LinesResult {
    std::vector<ReceiptLine> lines;
    Money total, tax;                   // 合计 and 合计税额
    Money income() const { return total - tax; }  // 合计收入
    std::vector<qint64> refused;        // receivables that would pass the line limit
    QString message;                    // "您所选发票只能输入N个收费项目" when some were refused
};
// Groups ticked receivables, in tick order, into lines per charge item and amount (in the
// quota mode per item only, unit "无", quantity 1). A limit of 0 means 200 lines; a
// receivable that would open a line past the limit is refused, later ones still join
// existing lines. The tax is worked out on each line's whole amount. A line's summary lists
// its months in grid order (tick order where the rows carry none; in the quota mode, tick
// order). The cashier's screen builds its lines with this, at every tick.
LinesResult BuildReceiptLines(const std::vector<TickedReceivable>& ticked,
                              const std::vector<ItemTaxSetting>& items, int lineLimit, bool quotaMode);
// Totals of lines typed by hand or changed by the caller; a line without item (not stored
// on the receipt) counts nowhere.
void RecomputeTotals(LinesResult& r);
// The lines as the ledger writes them (票据开票数据); a line not made from receivables is non-daily.
std::vector<ledger::ReceiptLineRow> ReceiptLineRowsOf(const std::vector<ReceiptLine>& lines);

// Net income of each receivable of a line: (amount - tax) split equally, the remainder
// on the last share; on a line of unequal amounts (quota mode) in proportion to them.
std::vector<Money> IncomeShares(const ReceiptLine& line);

// ---- Generated numbers -------------------------------------------------------------------

// Generated numbers are made by the ledger (ledger::CreateGeneratedNumber); the eight-digit
// number of a serial ("00000017") is its text.
inline QString GeneratedNumberText(qint64 serial) { return ledger::GeneratedNumberText(serial); }

// ---- Collection --------------------------------------------------------------------------

struct PayerLink {
    enum class Kind { None, Household, Parking };
    Kind kind = Kind::None;
    qint64 zhId = 0;
    QString parkingLink;  // "DJ_ID=<key>" or "CW_ID=<key>"
};

// What the receipt row records besides its lines.
struct ReceiptHeader {
    QString payer, taxNo, address, account, remark;  // 付款人, 税号, 地址, 账号, 备注
    QString issuer, payee, method;                    // 开票人, 收款人, 收款方式
    QDate issueDate, collectDate;
    bool preIssue = false;
    QString officeCode;   // empty: the department entry, 管理处 left as it was
    PayerLink link;
};

// Which print screen a receipt kind goes through and which save follows it.
struct PrintRoute {
    QString screen;             // form name; empty: no print for this kind
    bool layoutSaves = false;   // the print screen saves the receipt row and lines itself
    bool available = false;     // the print screen exists in this program
    QString refusal;            // why printing cannot start
};
PrintRoute RouteForKind(ReceiptKind kind);

// The result a print screen hands back: book, number and, on the routes of kinds 1
// and 4, the 票据 row's ID.
struct PrintResult {
    QString book, number;
    qint64 receiptId = 0;
};

struct CollectRequest {
    ReceiptKind kind = ReceiptKind::ManagedBook;
    bool noPrint = true;         // "无需打印票据"
    bool otherItems = false;     // lines typed by hand; no receivable is posted
    QString book;                // 入库单编号 (kind 2: the layout's 编号字)
    QString number;              // chosen free number; empty for kind 2 without printing
    LinesResult lines;
    std::vector<TickedReceivable> ticked;  // for "不记录票据信息", which has no lines
    ReceiptHeader header;
    QString deptCode, userName;  // gDeptCode, gUserName
    QString userCode;            // gUserCode: 收款人ID of the receivables collected
    QDate today;
};

struct CollectResult {
    bool ok = false;
    QString message;       // refusal or failure, or the completion message
    QString book, number;  // the receipt recorded
    qint64 receiptId = 0;
    std::vector<qint64> takenReceivables;  // collected by another workstation first
};

// The caller role (the word a caller puts into a print screen's Tag) of the cashier.
inline const QString kCashierPrintRole = QStringLiteral("前台收款");

// What a caller hands to a receipt print screen (frm增值税发票打印 for kind 1,
// frm自定义票据打印 for kinds 2 and 3, frm打印文件导出 for kind 4) through
// ScreenRequest::request, and the channel of its answer. The screen is run modally;
// when it has printed and recorded a receipt it sets *result (book, number and, on the
// routes of kinds 1 and 4, the 票据 row's ID); left empty, nothing was printed.
// The other callers of the layout print screen frm自定义票据打印.
inline const QString kInternalExchangePrintRole = QStringLiteral("内换票处理");
inline const QString kExchangePrintRole = QStringLiteral("调换票处理");
inline const QString kRenovationPrintRole = QStringLiteral("装修登记");

// One line of a receipt as an exchange or renovation screen holds it: the texts of its cells.
struct CallerReceiptLine {
    QString 项目, 摘要, 单位, 数量, 单价, 金额;
    QString 科目代号{}, 收费项目代号{};  // the renovation screen's lines: subject and charge item
};
// The receipt an exchange screen (内换票处理, 调换票处理) or the renovation screen (装修登记)
// hands to the layout print screen.
struct CallerReceiptData {
    QString layoutName;                   // the layout to print on (its 格式名称)
    qint64 layoutId = 0;                  // that layout's row when the caller knows it, of any
                                          // department (a layout of managed books); 0: by name
    QString payer;                        // 付款人
    QString address, remark;              // 地址, 备注 as the desk prints them
    std::vector<CallerReceiptLine> lines; // in order; for 调换票处理 an empty 项目 ends them
    QDate issueDate;                      // 开票日期 (and 收款日期); invalid: today
    bool preIssue = false;                // 预开: issued before payment
};

struct ReceiptPrintRequest {
    QString role;             // caller role word, e.g. kCashierPrintRole
    CollectRequest receipt;   // kind, chosen book/number, lines and totals, payer, dates,
                              // method, pre-issue mark, department and user
    QString receiptTypeText;  // the caller's receipt-type entry: code or layout word, blank, name
    QString officeText;       // the caller's office entry: "-- 按部门收款处理" or code, blank, name
    QString payerName;        // the cashier's 户名: the household's or the parking payer's name
    std::optional<CallerReceiptData> callerReceipt;  // the roles other than the cashier
    QString caption;          // the tax-control dialog's heading (Label1(9)) a caller gives
    std::shared_ptr<std::optional<PrintResult>> result = std::make_shared<std::optional<PrintResult>>();
    // A caller's own rows stored with the receipt (the renovation screen's fees): run inside the
    // print screen's transaction once the receipt is recorded; what it throws undoes the whole
    // save, so the receipt and the caller's rows are stored together or not at all.
    std::function<void(Db&, const PrintResult&)> storeWithReceipt{};
};

// Checks a collection before anything is printed or written: ticked rows, closed period
// (also for a pre-issue), payment method, number, the receivables still open, lines that
// cover every ticked receivable, and for a print an existing print screen. Empty: fine.
// `taken` receives the receivables that another workstation collected first or took into a
// bank withholding batch (the message then says so).
QString CheckCollection(Db& db, const CollectRequest& req, std::vector<qint64>* taken = nullptr);

// Records a collection without printing (roads A and B) in one transaction: the number
// (generated for kind 2), every posting (each naming the open state it expects), the
// receipt lines and the receipt row (naming its free state). When another workstation got
// there first nothing is written and the message names the receivable or number.
CollectResult Collect(Db& db, const CollectRequest& req);

// The save after a print: kinds 1 and 4 store the lines, the receipt row and the postings;
// kinds 2 and 3 (the print screen saved the receipt) only the postings. One transaction.
CollectResult SaveAfterPrint(Db& db, const CollectRequest& req, const PrintResult& printed);

// Other-items receipt without printing: lines and receipt row of the chosen free number.
CollectResult SaveOtherItemsReceipt(Db& db, const CollectRequest& req);

// ---- Quota receipts ----------------------------------------------------------------------

struct QuotaSale {
    QString book;
    int count = 0;            // 张数
    ItemTaxSetting item;
    QString summary;          // 摘要, Null when empty
    QString payer;            // already resolved by the screen; Null when empty
    ReceiptHeader header;     // dates, issuer, payee, office, link (method is always 现金)
    QString deptCode;
};
// Tax of one quota receipt: face x r / (1 + r), rate in percent, rounded to fen.
Money QuotaTax(Money ratePercent, Money faceValue);
// The face value of a quota book, from its receipt type; nullopt when the book has no quota type.
std::optional<Money> QuotaFaceValue(Db& db, const QString& book);
// Records the first `count` free numbers of the book as issued and paid in cash, one line
// each, all in one transaction; voided numbers are never sold.
CollectResult SellQuotaReceipts(Db& db, const QuotaSale& sale);

// ---- Plain receipt voucher ---------------------------------------------------------------

struct ReceiptVoucherLine { QString 项目, itemName, 科目代号, subjectName; std::optional<Money> 金额; };
// The lines of one receipt, found by its book and number.
std::vector<ReceiptVoucherLine> ReceiptVoucherLines(Db& db, const QString& book, const QString& number);
// The text lines of the voucher "票 据 凭 证"; empty when the receipt has no lines.
QStringList ReceiptVoucherText(Db& db, const QString& book, const QString& number, const QString& address,
                               const QString& typeText, const QString& quotaBookText, const QString& method,
                               Money total, const QString& payerName, QDate collectDate, const QString& payee,
                               QDate today);
// 对应科目 of a charge item; empty when there is none.
QString ChargeItemSubject(Db& db, const QString& code);
// Receivables summed by item, subject and amount, for the voucher screen.
struct ReceivableSummaryRow {
    int 数量 = 0; QString ZJ_CNY, ZJ_CNY1; Money ZJ_JE, 金额; QString XM, 对应科目, 科目名称;
};
std::vector<ReceivableSummaryRow> ReceivableSummary(Db& db, const std::vector<qint64>& zjIds);
