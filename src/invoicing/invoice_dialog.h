#pragma once
#include "invoicing/invoice_exchange.h"
#include "receipts/receipts.h"
#include <QString>
#include <QStringList>
#include <vector>

class Db;

// The work of the tax-control invoice dialog (frm增值税发票打印) without its widgets.

inline const QString kInvoiceDialogForm = QStringLiteral("frm增值税发票打印");
// Caller roles besides the cashier's kCashierPrintRole.
inline const QString kInvoiceRoleInternalExchange = QStringLiteral("内换票处理");
inline const QString kInvoiceRoleReceiptSwap = QStringLiteral("票据调换");
inline const QString kInvoiceRoleLargeOwner = QStringLiteral("大业主收款");

// The roles that get a result, and those whose confirmation also marks the receipt issued.
bool InvoiceRoleGetsResult(const QString& role);
bool InvoiceRoleMarksIssued(const QString& role);

// The invoice's 规格型号 made from a receipt line's summary: at most 40 display places
// (a character of code 127 or more takes two); month lists become runs ("202401-03,202405").
QString InvoiceSpecText(const QString& summary);

// The invoice lines of a receipt as the cashier hands them over: goods name, shortened
// summary, unit, quantity, unit price, amount, rate, tax and goods code; lines without
// an item are kept.
QList<InvoiceLine> InvoiceLinesOf(const LinesResult& lines);
// "价税合计：<amounts>元     税额：<taxes>元", sums of the numeric cells 5 and 7.
QString InvoiceTotalsText(const QList<InvoiceLine>& lines);
InvoiceBuyer InvoiceBuyerOf(const ReceiptHeader& header);
// The office code: the office text up to its first blank.
QString InvoiceOfficeCode(const QString& officeText);

// Receipt types without quota, each "<代号> <类型>", by code.
QStringList InvoiceReceiptTypes(Db& db);
// The usable books of the department for the type: its own, then shared ones.
QStringList InvoiceUsableBooks(Db& db, const QString& deptCode, const QString& typeCode);

// The free rows (not issued, voided or written off) of the number in one of the books,
// by book.
struct InvoiceLocated {
    QString book;
    qint64 id = 0;
};
std::vector<InvoiceLocated> LocateInvoiceNumber(Db& db, const QString& number, const QStringList& books);

// The unissued numbers of a book up to the number (text order): the row of the number
// itself when it is free, and the free numbers below it, which may be voided.
struct InvoiceUnissued {
    qint64 locatedId = 0;
    std::vector<FreeNumber> lower;
};
InvoiceUnissued UnissuedUpTo(Db& db, const QString& book, const QString& number);

// Voids the numbers of the book as misprinted, in one transaction; every row must still
// be free. Returns the message when nothing was voided because one was taken meanwhile.
QString VoidSkippedInvoiceNumbers(Db& db, const QString& book, const std::vector<FreeNumber>& numbers,
                                  const QString& userCode, const QString& nowText);

// Ties the located row to the invoice: it must still be the free row of that book and
// number; for the roles that mark it issued its 开票日期 becomes `today`. One transaction.
// Returns the message when refused.
QString ConfirmInvoiceReceipt(Db& db, const QString& role, const QString& book, const QString& number, qint64 id,
                              const QString& today);
