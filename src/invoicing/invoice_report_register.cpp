/*
 * Makes the invoicing detail report openable by name as an MDI child, built on the session's
 * connection.
 */
#include "invoicing/invoice_report_register.h"
#include "common/screens.h"
#include "common/session.h"
#include "invoicing/invoice_report_form.h"

void RegisterInvoiceReportScreens() {
    RegisterScreen(QStringLiteral("frm开票数据统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm开票数据统计(Conn()); });
}
