#include "collection/register.h"
#include "collection/front_desk_form.h"
#include "collection/bank_withholding_form.h"
#include "collection/large_owner_form.h"
#include "common/screens.h"
#include "common/session.h"

void RegisterCollectionScreens() {
    RegisterScreen(kFrontDeskForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm前台收款处理(Conn()); });
    RegisterScreen(kLargeOwnerForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm大业主收款处理(Conn()); });
    RegisterScreen(kBankWithholdingForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm银行扣缴处理(Conn()); });
}
