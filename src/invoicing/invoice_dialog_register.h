#pragma once
#include "common/screens.h"

class QWidget;

// The tax-control invoice dialog for a ScreenRequest carrying a ReceiptPrintRequest
// (nullptr for any other request); the role word comes from the request, else from
// the screen request.
QWidget* MakeInvoiceDialog(const ScreenRequest& request);

// Registers "frm增值税发票打印" (Modal; RunScreen with a ReceiptPrintRequest).
void RegisterInvoiceDialogScreens();
