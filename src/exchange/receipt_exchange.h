#pragma once
#include "common/money.h"
#include "common/offices.h"
#include "ledger/exchange.h"
#include "ledger/ledger.h"
#include "receipts/receipts.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Db;

// Receipt exchange: issued receipts of a department exchanged for one new invoice or receipt
// (the internal exchange, frm内部凭证换税控发票处理) or one receipt for several new ones (the
// swap, frm票据调换处理), with red-letter (negative) invoices for the tax invoices taken back.

// ---- Receipt types of both exchange screens ----------------------------------------------

// One classification of the entries of both screens' type lists.
enum class ExchangeTypeClass {
    Invoice,          // a 票据类型 of 类别 '发票': a tax invoice, may need a red-letter invoice
    Receipt,          // any other 票据类型
    ManagedLayout,    // a department layout with managed books (票据管理)
    GeneratedLayout,  // a department layout whose numbers are generated
};

struct ExchangeType {
    QString text;  // the list entry: "<代号> <类型>"; a layout's "<编号字> <格式名称>" (swap) or 格式名称 (internal)
    ExchangeTypeClass cls = ExchangeTypeClass::Receipt;
    QString code;  // 票据类型代号, or a layout's 编号字
    QString name;  // 票据类型, or 格式名称
    qint64 layoutId = 0;  // a layout's 票据自定义格式 row: the layout it prints on
    bool isLayout() const { return cls == ExchangeTypeClass::ManagedLayout || cls == ExchangeTypeClass::GeneratedLayout; }
    // Printed through the tax-control dialog (a 票据类型) or a layout.
    bool printsOnTaxControl() const { return !isLayout(); }
    // The codes the screens' lists carry: the internal exchange's ExchangeTypeKind (1 invoice,
    // 0 other type, 3 managed layout, 2 generated layout) and the swap screen's (0 invoice,
    // 1 receipt, 3 managed layout, 4 generated layout).
    int internalKind() const;
    int swapKind() const;
};
// The screens' type lists, each as its screen offers it.
enum class ExchangeTypeList {
    // The internal exchange: every 票据类型 row, then the department's layouts (managed or not)
    // by their 格式名称 alone.
    Internal,
    // The swap: the 票据类型 rows with 定额 = 0, then the layouts of managed books of every
    // department and the department's own layouts with generated numbers, each "编号字 格式名称".
    Swap,
};
// The 票据类型 rows by code, then the layouts in the order they were made.
std::vector<ExchangeType> LoadExchangeTypes(Db& db, const QString& deptCode, ExchangeTypeList list);
// The index of the first type whose code is `typeCode` exactly; -1 when none.
int ExchangeTypeOfCode(const std::vector<ExchangeType>& types, const QString& typeCode);

// The offices with 商用物业 0 or 2 that the user may see (every one for a user of all offices).
QList<OfficeEntry> LoadExchangeOffices(Db& db);

// The books of a type the department may use: its own (not written off), then those of the
// departments sharing with it. `ownOnly` leaves out the shared ones.
QStringList ExchangeTypeBooks(Db& db, const QString& deptCode, const QString& typeCode, bool ownOnly);

// A room node of the household picker: one per household the room has had (a room without
// any gives one node without household); moved-out and vacant ones end with "（迁出)".
struct ExchangeRoomNode {
    qint64 roomId = 0, householdId = 0;
    QString text;
    bool movedOut = false;
};
QList<ExchangeRoomNode> LoadExchangeRooms(Db& db, qint64 buildingId);

// ---- Search --------------------------------------------------------------------------

struct ExchangeSearch {
    QString deptCode;
    QDate from, to;          // issue days, both included
    QString typeCode;        // empty: every type
    enum class Payer { None, Header, Household, CarPlate, CarOwner, SpaceOwner };
    Payer payer = Payer::None;
    QString text;            // payer text, plate, car owner or space owner, found anywhere
    qint64 householdId = 0;  // Payer::Household
};
// Why the search cannot run (a required input is missing); empty when it can.
QString CheckExchangeSearch(const ExchangeSearch& s);

// A receipt found for exchange: issued by the department, neither voided nor returned nor
// exchanged before.
struct FoundReceipt {
    qint64 id = 0;
    QString book, number, typeCode;  // 入库单编号, 票据编号, its book's 票据类型编号
    QString payer, address, taxNo, account, issueDate;
    std::optional<qint64> zhId, djId, cwId;
    QString contract, office, method;  // 合同编号, 管理处, 收款方式
    // "<number> 开票日期：<date> 付款人：<payer>"
    QString nodeText() const;
};
std::vector<FoundReceipt> SearchExchangeReceipts(Db& db, const ExchangeSearch& s);

// ---- Lines and tax ------------------------------------------------------------------------

// One stored line of a receipt (票据开票数据).
struct StoredReceiptLine {
    QString 项目, 摘要, 单位;
    std::optional<double> 数量;
    std::optional<Money> 单价, 金额, 税额;
    std::optional<double> 税率;  // a fraction
    QString 科目代号, 应税科目, 收费项目代号;
};
std::vector<StoredReceiptLine> LoadStoredReceiptLines(Db& db, const QString& book, const QString& number);

// The tax settings of a charge item, by exact code; an item the office has no settings for
// gives rate 0 and empty goods code, name and taxable account.
ItemTaxSetting FindItemTaxSetting(const std::vector<ItemTaxSetting>& settings, const QString& code);

// One line of a new exchange invoice.
struct ExchangeInvoiceLine {
    QString 项目, 摘要, 单位;
    std::optional<double> 数量;
    Money 单价, 金额;         // 单价 to two decimals; 金额 summed exactly
    Money rate;               // the stored rate (a fraction to four decimals)
    Money 税额;
    QString 科目代号, 应税科目, 收费项目代号, SKDH, SKXM;
    QString quantityText() const;
};

// Gathers old lines into the new invoice's lines: a line with the same 项目 and the same unit
// price to two decimals is merged (summaries joined by a blank, quantities and amounts added);
// the rate, tax, taxable account and goods code and name of each line come from the current
// settings of its charge item, the tax worked out anew on the (merged) amount.
void GatherExchangeLines(std::vector<ExchangeInvoiceLine>& lines, const std::vector<StoredReceiptLine>& old,
                         const std::vector<ItemTaxSetting>& settings);
// "未设置<项目><代号>对应增值税税率或对应开票项目等信息，暂时不能换票" for the first line without a goods
// name, goods code or taxable account; empty when every line has them.
QString ExchangeSettingsProblem(const std::vector<ExchangeInvoiceLine>& lines);

// The lines of a red-letter invoice: the old lines as issued, negated (unit price, amount and
// tax; the quantity stays, 1 when it had none), rate and tax kept as issued; the goods code and
// name from the item's current settings.
std::vector<ExchangeInvoiceLine> NegatedLines(const std::vector<StoredReceiptLine>& old,
                                              const std::vector<ItemTaxSetting>& settings);

// The lines as the print screens take them.
LinesResult ExchangeLinesResult(const std::vector<ExchangeInvoiceLine>& lines);
std::vector<CallerReceiptLine> ExchangeCallerLines(const std::vector<ExchangeInvoiceLine>& lines);

// ---- The exchange list and the new invoice -------------------------------------------

// One old receipt on the exchange list.
struct ExchangeEntry {
    FoundReceipt receipt;
    int typeIndex = -1;  // in the screen's type list; -1 when its type is not in it
    bool invoiceType = false;
    Money total, tax;    // of its lines
    std::vector<StoredReceiptLine> lines;
    bool redLetter = false;  // a red-letter invoice is to be issued for it
    // The red-letter invoice's number when it was issued outside the screen (no-print mode).
    QString negBook, negNumber;
    qint64 negId = 0;
};

// The new invoice's own fields.
struct ExchangeHeader {
    QString payer, taxNo, address, account, remark, method;
};

// The collection of one exchange: the list, the new invoice's lines and fields.
class ExchangeCollection {
public:
    std::vector<ExchangeEntry> entries;
    std::vector<ExchangeInvoiceLine> lines;
    ExchangeHeader header;
    QString settingsProblem;  // why the exchange cannot be committed yet
    Money total() const;
    Money tax() const;

    // Why the receipt cannot join (another payment method); empty when it can.
    QString refusal(const FoundReceipt& r) const;
    // Why the receipt cannot be added yet: no tax setting or no new type chosen, or the refusal
    // above; empty when it can.
    QString addRefusal(const FoundReceipt& r, bool settingChosen, bool typeChosen) const;
    // Why entry `i` cannot take this red-letter number: another entry took it in the same book;
    // empty when it can.
    QString negativeNumberRefusal(size_t i, const QString& number) const;
    // Whether adding asks to replace the payer.
    bool asksPayer(const FoundReceipt& r) const;
    // Adds the receipt with its lines; the red-letter mark is set for an invoice type issued
    // before `thisMonth` ("YYYYMM"). The payer, tax number, address and account are taken when
    // the payer is empty or `replacePayer`; the payment method by the first receipt.
    void add(const FoundReceipt& r, int typeIndex, bool invoiceType, std::vector<StoredReceiptLine> lines,
             const std::vector<ItemTaxSetting>& settings, const QString& thisMonth, bool replacePayer);
    // Takes entry `i` off the list and gathers the lines of the others afresh; with the last one
    // gone the payer and the lines are emptied (the other fields stay).
    FoundReceipt remove(size_t i, const std::vector<ItemTaxSetting>& settings);
    // Takes every entry off and empties the new invoice.
    std::vector<FoundReceipt> removeAll();
    // Sets or clears the red-letter mark; clearing empties the negative number chosen.
    void setRedLetter(size_t i, bool on);

private:
    void rebuild(const std::vector<ItemTaxSetting>& settings);
};

// Why an exchange without printing cannot be committed with the new number typed (a generated
// layout numbers itself); empty when it can, and always when the screen prints.
QString NewInvoiceNumberRefusal(bool noPrint, const ExchangeType* newType, const QString& typedNumber);

// ---- Commit ---------------------------------------------------------------------------

// A receipt row to be written: a free number chosen (or generated), or one that a print
// screen has issued (开票日期 set, no lines yet).
struct ExchangeTarget {
    QString book, number;
    qint64 id = 0;
    bool printed = false;
};

struct ExchangeCommit {
    bool noPrint = false;  // "不打印票据": the invoices were issued outside the program
    ExchangeType newType;
    QString officeText;    // the tax-rate office, "<code> <name>"
    ExchangeTarget newReceipt;  // no-print: the chosen book, number and row (a generated layout: the prefix alone)
    QDate date;            // issue date of the new receipt and exchange date of the old ones
    ExchangeHeader header;
    std::vector<ExchangeInvoiceLine> lines;
    std::vector<ExchangeEntry> entries;
    std::vector<ItemTaxSetting> settings;
    ledger::Actor actor;  // the department issues; the user is issuer and payee
};

// The checks before anything is printed or written: lines, a number in no-print mode, every
// marked receipt's negative number (not the new invoice's), numbers still free and not chosen
// twice, every old receipt still open for exchange. The message is empty when fine; `entry`
// names the list row to show (-1: none).
struct ExchangeCheck {
    QString message;
    int entry = -1;
};
// Numbers typed by hand are looked up in their book; the rows found are filled into `c`.
ExchangeCheck CheckExchangeCommit(Db& db, ExchangeCommit& c);

struct ExchangeOutcome {
    bool ok = false;
    QString message;
    QString book, number;  // the new receipt
    bool unknown = false;  // the COMMIT's answer was lost: the save may be stored or not
};

// The words of a printed save whose outcome cannot be known: the invoices printed for it are
// kept (stored, they are the save's), and named for the clerk to void where it was not stored.
QString PrintedSaveUnknownText(const QString& unknown, const std::vector<ExchangeTarget>& printed);

// The closed periods of an exchange: the issue dates against the department's closing date
// (or the receipt's office's closed month); receipts have no receivable month.
ledger::ClosedPeriods ExchangePeriods(const QString& deptCode);

// Writes the exchange in one transaction through the ledger: the red-letter invoices (their lines and rows, each
// with 退款原因 "红冲 <book> <number>"), the new receipt (a generated layout numbered here), and
// the marks on the old receipts. `negatives` pairs each marked entry with its invoice. When any
// old receipt was exchanged, voided or returned meanwhile, or a number was taken, nothing is
// written and the message says why.
ExchangeOutcome SaveExchange(Db& db, const ExchangeCommit& c,
                             const std::vector<std::pair<size_t, ExchangeTarget>>& negatives);

// A red-letter receipt numbered and written at once for an old receipt of the exchange list,
// in the book chosen for it (the entry's negBook), dated `date`, with the new receipt's payer
// and payment method (ledger::WriteDirectNegativeReceipt, in a transaction of its own).
struct NegativeReceiptOutcome {
    bool ok = false;
    QString message;  // why nothing was written
    QString number;
    qint64 id = 0;
};
NegativeReceiptOutcome NumberNegativeReceipt(Db& db, const ledger::Actor& actor, const ExchangeEntry& entry,
                                             const QDate& date, const ExchangeHeader& header);

// ---- Shared by both exchange screens' commits --------------------------------------------

// The free row of a book and number (not issued, voided or written off); 0 when there is none.
qint64 ExchangeFreeRow(Db& db, const QString& book, const QString& number);
// Why an issued receipt that was never paid cannot be given up in an exchange or a swap
// (the new receipts would be collected ones); empty when it was paid.
QString ExchangeUncollectedText(Db& db, qint64 id, const QString& book, const QString& number);
// The old receipt as stored: the office its new receipts name (its own, or for a receipt that
// names none its receivables' one office), and whether the exchange's `date` is closed for it
// (ledger::ReceiptDateClosed under ExchangePeriods: the department's date or the month of any
// office the receipt belongs to). A receipt gone names no office and is closed nowhere.
QString ExchangeOfficeOf(Db& db, qint64 id, const QString& book, const QString& number);
bool ExchangeDateClosed(Db& db, const QString& deptCode, const QString& date, qint64 id, const QString& book,
                        const QString& number);
// "换票日期 <date> 已封帐，不能换票！"
QString ExchangeClosedText(const QString& date);
// "票据<number>（票据簿<book>）不是该票据簿中未使用的票据…".
QString ExchangeTakenText(const QString& book, const QString& number);
// The lines as receipt lines of the ledger (non-daily).
std::vector<ledger::ReceiptLineRow> ExchangeLineRows(const std::vector<ExchangeInvoiceLine>& lines);
// What an exchange writes on a receipt it issues: the exchange date as issue and collection
// date, the clerk as issuer and payee, the payer's fields and keys, the totals of the lines.
struct ExchangeReceiptFields {
    QDate date;
    ledger::Actor actor;
    QString method;
    bool noPrint = false;  // 无需打印票据
    bool printed = false;  // the row was issued by a print screen (no lines yet)
    QString payer, taxNo, address, account;
    std::optional<qint64> zhId, djId, cwId;
    QString contract, office;
};
ledger::ExchangeIssue ExchangeIssueOf(const ExchangeReceiptFields& f, const std::vector<ExchangeInvoiceLine>& lines);
// Issues the target row and writes its lines, through the ledger, in the caller's transaction.
void WriteExchangeReceipt(Db& db, const ledger::Actor& actor, const ExchangeTarget& t,
                          const ledger::ExchangeIssue& issue, const std::vector<ExchangeInvoiceLine>& lines);
// After a print that issued nothing or a refused save: voids the receipts printed so far
// ("换票未完成", each in a transaction of its own) and returns the message that tells the
// clerk what happened and what to do in the tax-control program.
QString AbandonPrintedExchange(Db& db, const ledger::Actor& actor, const std::vector<ExchangeTarget>& printed,
                               const QString& reason);

// What the print screen of one invoice of the exchange gets.
struct ExchangePrintJob {
    bool negative = false;
    size_t entry = 0;  // the old receipt of a red-letter invoice
    QString caption;   // "换票负发票打印" or "换票新发票打印"
    std::vector<ExchangeInvoiceLine> lines;
};
// Prints one invoice and returns the row it issued; nullopt when nothing was issued.
using ExchangePrinter = std::function<std::optional<PrintResult>(const ExchangePrintJob&)>;

// The exchange in print mode: the red-letter invoices one after the other, then the new
// receipt, then SaveExchange. When one is not issued, or the save is refused, the invoices
// issued before are voided ("换票未完成") and the message tells the clerk to void them in the
// tax-control program and run the exchange again; the old receipts stay unexchanged. A save
// whose outcome cannot be known keeps them (PrintedSaveUnknownText).
ExchangeOutcome RunPrintedExchange(Db& db, const ExchangeCommit& c, const ExchangePrinter& print);

// ---- Column widths ----------------------------------------------------------------------

// Widths of columns 0 to `lastCol` in proportion to their stored design widths: (gridWidth −
// 240) × stored ÷ (designWidth − 240), in whole twips. Empty (nothing to size) when the design
// width is not above 240 or a column has no stored width.
std::vector<double> ProportionalColumnWidths(double gridWidth, const std::vector<double>& stored, double designWidth,
                                             int lastCol);

// ---- The swap's finishing operations ------------------------------------------------------

// The next free number of a book as eight digits (highest 流水号 + 1, past numbers in use);
// nothing is written or reserved.
QString NextFreeBookNumber(Db& db, const QString& book);
// Takes that number: inserts its row (free, with its serial, taken again when another
// workstation took the number first) in a transaction of its own, through the ledger.
ledger::NewNumber TakeFreeBookNumber(Db& db, const ledger::Actor& actor, const QString& book);
