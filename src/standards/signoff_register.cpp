/*
 * Enters three standards screens in the screen registry under their form names, each as an MDI
 * child with a factory that builds the form, centres it and hands back the pointer.
 */
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "standards/graded_assignment_form.h"
#include "standards/graded_editor_form.h"
#include "standards/register.h"
#include "standards/signoff_form.h"

void RegisterGradedAndSignoffScreens() {
    // Conn() is called inside the factory, so the connection is taken when the screen is opened,
    // not while registering.
    RegisterScreen(QStringLiteral("frm分等收费标准设置"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm分等收费标准设置(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(QStringLiteral("frm业户分等收费标准设置"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm业户分等收费标准设置(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(QStringLiteral("frm日常收费标准调整签报"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm日常收费标准调整签报(Conn());
        CenterForm(f);
        return f;
    });
}
