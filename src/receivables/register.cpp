#include "receivables/register.h"
#include "common/screens.h"
#include "receivables/receivable_form.h"

void RegisterReceivablesScreens() {
    RegisterScreen(kReceivableForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new Frm应收款处理; });
}
