/*
 * Registers two property screens by name as MDI children. Each factory ignores its request and
 * builds the form on the connection that Conn() gives at the moment the screen is opened.
 */
#include "common/screens.h"
#include "common/session.h"
#include "property/estate_browser_form.h"
#include "property/office_info_form.h"
#include "property/register.h"
#include <QApplication>

void RegisterEstateScreens() {
    RegisterScreen(QStringLiteral("frm产业信息"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm产业信息(Conn()); });
    RegisterScreen(QStringLiteral("frm项目信息"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto* w = new frm项目信息(Conn());
        QApplication::restoreOverrideCursor();
        return w;
    });
}
