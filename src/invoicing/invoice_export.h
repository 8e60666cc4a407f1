#pragma once
#include "invoicing/invoice_exchange.h"
#include <QString>

class Db;

// One export of the tax-control dialog, without its screen: the checks in the
// dialog's order, the number taken for good, the exchange's own stale files
// removed and the import file written.
struct InvoiceExportRequest {
    QString officeCode;
    bool manual = false;
    InvoiceBuyer buyer;
    QList<InvoiceLine> lines;
    QString userName;
    QString goodsCodeVersion;
    QString role;  // the caller's role word: the messages name the way to the settings from there
};

struct InvoiceExportOutcome {
    QString message;        // empty when the file is written
    QString exportNumber;
    QString importPath;
    QString resultFolder;   // automatic mode: where the result file is awaited
    bool ok() const { return message.isEmpty(); }
};

InvoiceExportOutcome RunInvoiceExport(Db& db, const InvoiceExportRequest& request);

// Takes back an import file of this dialog that the outside program has not answered, before
// another is written (two pending documents for one receipt could both be issued).
enum class InvoiceImportWithdrawal { Removed, Gone, Failed };
InvoiceImportWithdrawal WithdrawInvoiceImport(const QString& importPath);

// True once the result file of this exchange lies in the result folder.
bool InvoiceResultArrived(const QString& resultFolder, const QString& exportNumber);
