/*
 * Carries out one export from the first check to the written import file, and afterwards tells
 * whether the answer has come or takes the import file back. RunInvoiceExport checks folders,
 * numbering rule and goods codes before it takes an export number, because a taken number is
 * spent. It then clears files left under that number and writes the new document. A refusal on the
 * way returns early with its message in the outcome.
 */
#include "invoicing/invoice_export.h"
#include "invoicing/invoice_dialog.h"
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_numbering.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// How the clerk leaves the dialog and reaches the tax goods settings from the caller's screen:
// only the cashier's screen has 开票项目设置.
QString InvoiceSettingsWay(const QString& role)
{
    const QString leave = QStringLiteral("按取消打印后，");
    // An empty role is treated like the cashier's.
    const QString button = role.isEmpty() || role == kCashierPrintRole ? QStringLiteral("按[开票项目设置]按钮")
                                                                       : QStringLiteral("在日常收费处理中按[开票项目设置]按钮");
    return leave + button;
}
}  // namespace

InvoiceExportOutcome RunInvoiceExport(Db& db, const InvoiceExportRequest& request)
{
    InvoiceExportOutcome out;
    // This read has to come before the test for the settings file: given the office name, it may
    // find a file under the older naming and save it under the office's code.
    const InvoiceFolders folders = ReadInvoiceFolders(
        request.officeCode,
        db.scalar(QStringLiteral("SELECT Gyd_name FROM 设置管理处 WHERE GYD_DH = ?"), {request.officeCode}).toString());
    const QString configPath = InvoiceFoldersFile(request.officeCode);
    // A missing file and a file of empty lines both give empty folders, so the file itself is
    // tested to choose the right message.
    if (configPath.isEmpty() || !QFileInfo::exists(configPath)) {
        out.message = QStringLiteral("未找到“") + configPath + QStringLiteral("”这个接口配置文件，暂时无法打印\n") +
                      InvoiceSettingsWay(request.role) + QStringLiteral("，点击[接口文件目录设置]进行设置");
        return out;
    }
    QString folder;
    if (request.manual) {
        folder = folders.at(InvoiceFolders::Manual);
        if (folder.isEmpty()) {
            out.message = QStringLiteral("您未设置手动导入目录，暂时无法进行手动导入票据信息");
            return out;
        }
        // The assignment inside the condition keeps the refusal as the outcome's message, or
        // leaves it empty when the folder is accepted.
        if ((out.message = CheckExchangeFolder(folder)).size())
            return out;
        // CheckExchangeFolder also accepts a folder that does not exist yet; mkpath creates it
        // with its missing parents.
        if (!QDir().mkpath(folder)) {
            out.message = QStringLiteral("无法创建目录") + folder;
            return out;
        }
    } else {
        folder = folders.at(InvoiceFolders::Export);
        out.resultFolder = folders.at(InvoiceFolders::Result);
        // The second check runs only if the first left the message empty, so it cannot overwrite a
        // refusal of the export folder.
        if ((out.message = CheckExchangeFolder(folder)).size() ||
            (out.message = CheckExchangeFolder(out.resultFolder)).size())
            return out;
    }
    if (!ReadInvoiceNumbering(db, request.officeCode).prefix) {
        out.message = kInvoiceNoNumberingRule;
        return out;
    }
    for (const InvoiceLine& l : request.lines) {
        if (l.goodsCode.isEmpty()) {
            out.message = QStringLiteral("未设置") + l.itemName + QStringLiteral("项目的商品编号，暂时无法打印\n") +
                          InvoiceSettingsWay(request.role) + QStringLiteral("在开票项目设置中进行设置");
            return out;
        }
    }
    // Taken only now that the checks passed; never given back, so a number the
    // outside program may have seen is not used twice.
    const auto taken = TakeInvoiceExportNumber(db, request.officeCode);
    if (!taken) {
        // The rule is read again because it may have gone since the check above; that tells a
        // used-up range from a missing rule.
        out.message = ReadInvoiceNumbering(db, request.officeCode).prefix ? kInvoiceNumbersUsedUp : kInvoiceNoNumberingRule;
        return out;
    }
    out.exportNumber = taken->text();
    const QStringList own{InvoiceImportFileName(out.exportNumber), InvoiceResultFileName(out.exportNumber)};
    // An old result file under this number would make InvoiceResultArrived true at once. The
    // result folder is left out in manual mode, where it is empty and RemoveExchangeFiles would
    // refuse it.
    if (!RemoveExchangeFiles(folder, own) ||
        (!request.manual && !RemoveExchangeFiles(out.resultFolder, own))) {
        out.message = QStringLiteral("无法删除上次留下的接口文件，请检查目录") + folder;
        return out;
    }
    const QString xml = BuildInvoiceImportXml(out.exportNumber, request.buyer, request.lines, request.userName,
                                              request.goodsCodeVersion);
    // Number and path stay in the outcome even when the write fails, so ok() has to be asked, not
    // the path.
    out.message = WriteInvoiceImportFile(folder, out.exportNumber, xml, &out.importPath);
    return out;
}

bool InvoiceResultArrived(const QString& resultFolder, const QString& exportNumber)
{
    // Tells that the file is there, not that the outside program has finished writing it.
    return QFileInfo(InvoiceResultFilePath(resultFolder, exportNumber)).isFile();
}

InvoiceImportWithdrawal WithdrawInvoiceImport(const QString& importPath)
{
    // Gone covers an empty path as well as a file that is no longer in the folder.
    if (importPath.isEmpty() || !QFileInfo::exists(importPath))
        return InvoiceImportWithdrawal::Gone;
    return QFile::remove(importPath) ? InvoiceImportWithdrawal::Removed : InvoiceImportWithdrawal::Failed;
}
