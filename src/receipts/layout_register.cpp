/*
 * Registers the layout designer as an MDI child screen; each request builds a new, centred widget
 * on the shared connection.
 */
#include "receipts/layout_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipts/layout_designer_form.h"

void RegisterReceiptLayoutScreens() {
    RegisterScreen(QStringLiteral("frm自定义票据格式设置"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm自定义票据格式设置(Conn());
        CenterForm(f);
        return f;
    });
}
