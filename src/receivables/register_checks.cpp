/*
 * Registers the two check screens as MDI children; each factory builds its form on the current
 * connection and hands it to CenterForm before returning it, so callers need not position it.
 */
#include "receivables/register_checks.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "receivables/completeness_form.h"
#include "receivables/difference_form.h"

void RegisterReceivableCheckScreens() {
    RegisterScreen(QStringLiteral("frm日常应收数据完整性核对"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm日常应收数据完整性核对(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(QStringLiteral("frm应收差额生成"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm应收差额生成(Conn());
        CenterForm(f);
        return f;
    });
}
