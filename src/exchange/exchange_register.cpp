#include "receipts/exchange_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipts/exchange_form.h"
#include "receipts/swap_form.h"

void RegisterExchangeScreens() {
    RegisterScreen(kInternalExchangeForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm内部凭证换税控发票处理(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(kReceiptSwapForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm票据调换处理(Conn()); });
}
