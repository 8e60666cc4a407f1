/*
 * Registers the notice screens by name, each with a function that creates its form on the shared
 * connection when asked for.
 */
#include "notices/register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "notices/demo_layouts.h"
#include "notices/dunning_forms.h"
#include "notices/notice_designer_form.h"
#include "notices/payment_notice_form.h"
#include "notices/sms_reminder_form.h"

void RegisterNoticeScreens() {
    RegisterScreen(QStringLiteral("frm付款请求书打印"), ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        // Comes before the form is created, because the form's constructor already loads the list
        // of notice types.
        InstallDemoNoticeLayouts(Conn());
        auto* f = new frm付款请求书打印(Conn());
        // A screen opened without a request stays blank for the user to fill in; otherwise the
        // choices are applied before the form is handed back.
        if (r.request.has_value()) f->takeRequest(r);
        return f;
    });
    RegisterScreen(QStringLiteral("frm催缴通知单打印"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm催缴通知单打印(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(QStringLiteral("frm特殊单据格式设置"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        InstallDemoNoticeLayouts(Conn());
        auto* f = new frm特殊单据格式设置(Conn());
        CenterForm(f);
        return f;
    });
    RegisterScreen(QStringLiteral("frm欠费短信提醒"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm欠费短信提醒(Conn());
        CenterForm(f);
        return f;
    });
}
