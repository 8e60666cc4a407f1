#pragma once
#include "exchange/receipt_exchange.h"
#include "exchange/receipt_swap.h"
#include <QDate>
#include <optional>
#include <vector>

// The receipt swap's search, old receipt, line taking, checks and commit (frm票据调换处理).
// The type classes are the exchange screens' one scheme (ExchangeTypeClass).

// ---- Finding the old receipt -----------------------------------------------------------

struct SwapSearch {
    QString deptCode;
    ExchangeType type;           // the search type
    std::optional<QString> payer;   // 付款人 contains the text (ticked)
    std::optional<QString> number;  // 票据编号 equals the text (ticked)
    std::optional<std::pair<QDate, QDate>> issued;  // 开票日期 from … to, both days included (ticked)
};
// "请选择查询条件" when no condition is ticked; empty when the search can run.
QString CheckSwapSearch(const SwapSearch& s);

// A receipt that may be swapped: issued by the department, of the type, neither voided nor
// returned nor exchanged or swapped before.
struct SwapCandidate {
    qint64 id = 0;
    QString book, number, payer;
    // "<number><<payer>>", the tree's node text.
    QString nodeText() const { return number + u'<' + payer + u'>'; }
};
// By book, then number.
std::vector<SwapCandidate> SearchSwapReceipts(Db& db, const SwapSearch& s);
// Why the search found nothing: what it looks for, in words, and whether other departments
// issued receipts that meet the conditions.
QString SwapSearchFoundNoneText(Db& db, const SwapSearch& s, const QString& deptName);

// ---- The old receipt ---------------------------------------------------------------------

struct SwapOldReceipt {
    qint64 id = 0;
    QString book, number;
    QString payer, issueDate, issuer, method, address, taxNo, account, remark;
    std::optional<qint64> zhId, djId, cwId;
    QString office, contract;
    Money amount, tax;
    std::vector<StoredReceiptLine> lines;
    bool hasHeader = false;  // a receipt without lines shows only its book and number
};
// The receipt and its lines; nullopt when the row is gone.
std::optional<SwapOldReceipt> LoadSwapOldReceipt(Db& db, qint64 id);

// ---- Lines of the new receipts -----------------------------------------------------------

// A line taken from the old receipt: its cells as shown, the rate and tax worked out from the
// item's current tax settings at the chosen office (an item it does not know: rate 0, and its
// taxable subject and goods code and name empty).
SwapLine TakeSwapLine(const StoredReceiptLine& old, const std::vector<ItemTaxSetting>& settings);
// A quantity cell's number: the whole text is a number (at most six decimals), else none.
std::optional<Decimal> SwapQuantityOf(const QString& text);
// Why the typed quantity of line `row` cannot be taken; empty when it can.
QString SwapQuantityRefusal(const SwapLine& line, int row);
// After the quantity was typed: amount = quantity x unit price, rate and tax from the settings.
void RecomputeSwapLine(SwapLine& line, const std::vector<ItemTaxSetting>& settings);
// "【<type>】类票据最多可输入<n>行，请新建一张票据".
QString SwapLineLimitText(const QString& typeText, int limit);
// The line limit of a type for the department: 票据税控机.行数 when above 0, else 12 (layouts 12).
int SwapLineLimit(Db& db, const QString& deptCode, const ExchangeType& type);

// ---- Checks ------------------------------------------------------------------------------

// Item by item the new receipts carry exactly the old receipt's amounts: empty when they do,
// else the message of the first item that fails.
QString SwapAmountCheck(const std::vector<StoredReceiptLine>& old, const SwapPages& pages);

// ---- Commit ------------------------------------------------------------------------------

struct SwapCommit {
    SwapOldReceipt old;
    ExchangeType oldType;           // the search type (the red-letter invoice's)
    SwapPages pages;                // the kept pages
    std::vector<ExchangeType> pageTypes;  // the type of each page
    bool noPrint = false;           // 无需打印: the receipts were issued outside the program
    bool redLetter = false;         // 开具负票
    ExchangeTarget red;             // no-print: the red-letter book, number and row
    QString officeText;             // the tax-rate office, "<code> <name>"
    std::vector<ItemTaxSetting> settings;
    QDate date;                     // the exchange date: issue and collection date of the new receipts
    ledger::Actor actor;
};

// The checks before anything is printed or written, in the screen's order; the message is
// empty when the commit may go on. Numbers typed in no-print mode are looked up as free rows.
QString CheckSwapCommit(Db& db, SwapCommit& c);

// Writes the swap in one transaction through the ledger: the red-letter invoice (its lines
// negated as issued), each new receipt with its lines (non-daily) linked to the old receipt,
// and the old receipt closed. `targets` gives each page's receipt row (printed or chosen);
// a page of a layout with generated numbers in no-print mode is numbered here.
ExchangeOutcome SaveSwap(Db& db, const SwapCommit& c, const std::vector<ExchangeTarget>& targets,
                         const std::optional<ExchangeTarget>& red);

struct SwapPrintJob {
    bool negative = false;
    int page = 0;        // the page (from 1) of a new receipt
    QString caption;     // "票据调换负发票打印" or "票据调换新发票打印"
    ExchangeType type;
    std::vector<ExchangeInvoiceLine> lines;
    ExchangeHeader header;
};
using SwapPrinter = std::function<std::optional<PrintResult>(const SwapPrintJob&)>;

// The swap in print mode: the red-letter invoice, then each new receipt printed one after the
// other, then SaveSwap. When one is not issued, or the save is refused, the receipts printed
// before are voided ("换票未完成") and the message tells the clerk to void them in the
// tax-control program and swap again; the old receipt stays as it was. A save whose outcome
// cannot be known keeps them (PrintedSaveUnknownText).
ExchangeOutcome RunPrintedSwap(Db& db, const SwapCommit& c, const SwapPrinter& print);

// A page's lines as the invoice lines the print screens and the save take.
std::vector<ExchangeInvoiceLine> SwapInvoiceLines(const SwapPage& page);
