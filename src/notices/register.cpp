#include "notices/register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "notices/payment_notice_form.h"

void RegisterNoticeScreens() {
    RegisterScreen(QStringLiteral("frm付款请求书打印"), ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        auto* f = new frm付款请求书打印(Conn());
        if (r.request.has_value()) f->takeRequest(r);
        return f;
    });
}
