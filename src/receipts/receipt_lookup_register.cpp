/*
 * Registers a modal factory that builds the lookup dialog on the shared connection and presets its
 * used-only tick before handing it back.
 */
#include "receipts/receipt_lookup_register.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipts/receipt_lookup_form.h"
#include <QCheckBox>

void RegisterReceiptLookupScreens() {
    RegisterScreen(QStringLiteral("frm票据查询"), ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        auto* f = new frm票据查询(Conn(), r.caller);
        // The cashier, its one caller, opens it with "只显示已使用票据" ticked.
        const ReceiptLookupRequest cashier;
        // A null q means no request came along; the defaults above apply.
        const ReceiptLookupRequest* q = RequestAs<ReceiptLookupRequest>(r);
        f->Check1->setChecked((q ? *q : cashier).onlyUsed);
        return f;
    });
}
