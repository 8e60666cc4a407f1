/*
 * Builds the invoice dialog from a screen request and registers that builder as a modal screen.
 */
#include "invoicing/invoice_dialog_register.h"
#include "common/session.h"
#include "invoicing/invoice_dialog_form.h"

QWidget* MakeInvoiceDialog(const ScreenRequest& request)
{
    const auto* r = RequestAs<ReceiptPrintRequest>(request);
    if (!r)
        return nullptr;
    ReceiptPrintRequest req = *r;
    // The copy is changed, so the caller's own request keeps its empty role.
    if (req.role.isEmpty())
        req.role = request.role;
    return new frm增值税发票打印(Conn(), req, request.caller);
}

void RegisterInvoiceDialogScreens()
{
    RegisterScreen(kInvoiceDialogForm, ScreenKind::Modal, MakeInvoiceDialog);
}
