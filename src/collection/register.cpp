#include "collection/register.h"
#include "collection/front_desk_form.h"
#include "common/screens.h"
#include "common/session.h"

void RegisterCollectionScreens() {
    RegisterScreen(kFrontDeskForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm前台收款处理(Conn()); });
}
