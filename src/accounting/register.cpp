/*
 * Registers the factories that build the income voucher screen and its print screen on the
 * session's connection.
 */
#include "accounting/register.h"
#include "accounting/voucher_form.h"
#include "accounting/voucher_print_form.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"

void RegisterAccountingScreens() {
    RegisterScreen(kIncomeVoucherForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        return new frm收入凭证(Conn());
    });
    RegisterScreen(kVoucherPrintForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        const VoucherPrintRequest* q = RequestAs<VoucherPrintRequest>(r);
        // q is null when the request carries no VoucherPrintRequest; the form is then built from a
        // default one.
        auto* f = new frm收款凭证打印(Conn(), q ? *q : VoucherPrintRequest{}, r.caller);
        CenterForm(f);
        return f;
    });
}
