#include "receipts/receipt_lookup_register.h"
#include "common/screens.h"
#include "common/session.h"
#include "receipts/receipt_lookup_form.h"
#include <QCheckBox>

void RegisterReceiptLookupScreens() {
    RegisterScreen(QStringLiteral("frm票据查询"), ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        auto* f = new frm票据查询(Conn(), r.caller);
        if (const auto* q = RequestAs<ReceiptLookupRequest>(r)) f->Check1->setChecked(q->onlyUsed);
        return f;
    });
}
