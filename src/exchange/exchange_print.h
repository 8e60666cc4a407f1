#pragma once
#include "exchange/receipt_exchange.h"
#include <QDate>
#include <QRect>
#include <optional>

class QListWidget;
class QWidget;

// What both exchange screens share on screen: printing one invoice of an exchange, the items'
// tax settings, and their drop-down lists of books and numbers.

// One invoice as the print screens take it: through the tax-control dialog (a 票据类型, and
// every red-letter invoice) or the layout print screen of a department layout.
struct ExchangePrintCall {
    bool taxControl = true;
    QString invoiceRole;  // the tax-control dialog's caller role
    QString layoutRole;   // the layout print screen's caller role
    QString caption;      // the tax-control dialog's heading
    QString officeText, typeText;
    QString layoutName;
    qint64 layoutId = 0;  // the layout's row, of any department
    QDate issueDate;      // the layout's issue date
    ExchangeHeader header;
    std::vector<ExchangeInvoiceLine> lines;
    QString deptCode, userName;
};
// Shows the print screen modally over `caller`, brings the caller back to the front, and
// returns what was issued (nullopt: nothing).
std::optional<PrintResult> PrintExchangeInvoice(QWidget* caller, const ExchangePrintCall& call);

// The tax settings of the office's charge items, or none after saying why they could not be read.
std::vector<ItemTaxSetting> ExchangeItemTaxSettings(Db& db, const QString& officeCode);

// Shows the list at `geometry` over the others with the focus on its first entry, or hides
// it when it is shown.
void ToggleDropList(QListWidget* list, const QRect& geometry);
