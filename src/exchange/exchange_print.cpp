/*
 * Passes one invoice of an exchange to the tax-control dialog or to the layout print screen and
 * returns what was issued. Two small helpers load tax settings with their own error message and
 * open or close a drop-down list.
 */
#include "exchange/exchange_print.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/screens.h"
#include "common/ui_services.h"
#include "invoicing/invoice_dialog.h"
#include <QListWidget>

std::optional<PrintResult> PrintExchangeInvoice(QWidget* caller, const ExchangePrintCall& call) {
    ReceiptPrintRequest req;
    // Each branch fills a different part of the request: the dialog reads req.receipt, the layout
    // screen req.callerReceipt.
    if (call.taxControl) {
        req.role = call.invoiceRole;
        req.caption = call.caption;
        req.officeText = call.officeText;
        req.receiptTypeText = call.typeText;
        req.receipt.lines = ExchangeLinesResult(call.lines);
        req.receipt.header.payer = call.header.payer;
        req.receipt.header.taxNo = call.header.taxNo;
        req.receipt.header.address = call.header.address;
        req.receipt.header.account = call.header.account;
        req.receipt.header.remark = call.header.remark;
        req.receipt.deptCode = call.deptCode;
        req.receipt.userName = call.userName;
        req.receipt.today = Today();
        RunScreen(kInvoiceDialogForm, ScreenRequest{req.role, caller, req});
    } else {
        req.role = call.layoutRole;
        CallerReceiptData data;
        data.layoutName = call.layoutName;
        data.layoutId = call.layoutId;
        data.payer = call.header.payer;
        data.address = call.header.address;
        data.remark = call.header.remark;
        data.lines = ExchangeCallerLines(call.lines);
        data.issueDate = call.issueDate;
        req.callerReceipt = data;
        RunScreen(QStringLiteral("frm自定义票据打印"), ScreenRequest{req.role, caller, req});
    }
    BringScreenToFront(caller);
    // The screen's answer arrives through req.result, so it is read only after RunScreen has
    // returned.
    return *req.result;
}

std::vector<ItemTaxSetting> ExchangeItemTaxSettings(Db& db, const QString& officeCode) {
    try {
        return LoadItemTaxSettings(db, officeCode);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取收费项目的税率设置出错：") + e.text(), kAppTitle, MsgIcon::Information);
        // Callers cannot tell a failed read from an office without settings; both give an empty
        // list.
        return {};
    }
}

void ToggleDropList(QListWidget* list, const QRect& geometry) {
    // The same button click therefore opens and closes the list.
    if (list->isVisible()) {
        list->hide();
        return;
    }
    list->setGeometry(geometry);
    list->show();
    list->raise();
    list->setFocus();
    if (list->count() > 0) list->setCurrentRow(0);
}
