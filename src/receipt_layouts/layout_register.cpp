#include "receipt_layouts/layout_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipt_layouts/layout_designer_form.h"
#include "receipt_layouts/layout_print_form.h"

void RegisterReceiptLayoutScreens() {
    RegisterScreen(QStringLiteral("frm自定义票据格式设置"), ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* {
        auto* f = new frm自定义票据格式设置(Conn());
        CenterForm(f);
        return f;
    });
    // Run modally with a ReceiptPrintRequest; the printed receipt comes back in its result.
    RegisterScreen(QStringLiteral("frm自定义票据打印"), ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        ReceiptPrintRequest request;
        if (const auto* typed = RequestAs<ReceiptPrintRequest>(r)) request = *typed;
        if (request.role.isEmpty()) request.role = r.role;
        if (!request.result) request.result = std::make_shared<std::optional<PrintResult>>();
        auto* f = new frm自定义票据打印(Conn(), request, r.caller);
        CenterForm(f);
        return f;
    });
}
