/*
 * Registers a modal screen whose factory builds the settings dialog with the request's caller as
 * parent and centers it before returning.
 */
#include "invoicing/invoice_goods_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "invoicing/invoice_goods_form.h"

void RegisterInvoiceGoodsScreens()
{
    RegisterScreen(QStringLiteral("frm开票项目设置"), ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        auto* f = new frm开票项目设置(Conn(), r.caller);
        CenterForm(f);
        return f;
    });
}
