#pragma once
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_settings_files.h"
#include "support/fake_tax_control.h"
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

// The office's invoice folders under `root` (exp, res, bak, manual) saved with `receiptType`
// as the default invoice type, and the outside tax-control program answering there, its next
// invoice numbered `nextNumber`. Null, with the test failed, when the folders are refused.
inline std::unique_ptr<FakeTaxControl> StartTaxControl(const QString& root, const QString& officeCode,
                                                       const QString& receiptType, qint64 nextNumber) {
    const QDir dir(root);
    InvoiceFolders folders;
    folders.paths = {dir.filePath(QStringLiteral("exp")), dir.filePath(QStringLiteral("res")),
                     dir.filePath(QStringLiteral("bak")), dir.filePath(QStringLiteral("manual"))};
    const QString refused = SaveInvoiceFolders(officeCode, folders);
    const QString typeRefused = SaveInvoiceDefaultReceiptType(receiptType);
    if (!refused.isEmpty() || !typeRefused.isEmpty()) {
        ADD_FAILURE() << "invoice settings refused: " << refused.toStdString() << typeRefused.toStdString();
        return nullptr;
    }
    auto taxControl =
        std::make_unique<FakeTaxControl>(folders.at(InvoiceFolders::Export), folders.at(InvoiceFolders::Result));
    taxControl->setNextInvoiceNumber(nextNumber);
    taxControl->start();
    return taxControl;
}
