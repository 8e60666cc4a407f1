/*
 * Ties the two exchange forms to their screen names; each factory calls Conn() when its screen is
 * created, not at registration, and only the first form is centred.
 */
#include "exchange/exchange_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "exchange/exchange_form.h"
#include "exchange/swap_form.h"

void RegisterExchangeScreens() {
    RegisterScreen(kInternalExchangeForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm内部凭证换税控发票处理(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(kReceiptSwapForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm票据调换处理(Conn()); });
}
