/*
 * Registers the property hub and the take-over defaults window as MDI child screens, each with a
 * factory that builds the window on Conn().
 */
#include "common/screens.h"
#include "common/session.h"
#include "property/hub_form.h"
#include "property/register.h"
#include "property/takeover_defaults_form.h"

void RegisterHubScreens() {
    RegisterScreen(kHubForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new Frm产业信息管理(Conn()); });
    RegisterScreen(kTakeoverDefaultsForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new frm新产业接管默认设置(Conn(), r); });
}
