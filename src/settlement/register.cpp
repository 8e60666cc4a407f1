/*
 * Registers two screen factories; each builds a new form on the connection from Conn() when its
 * lambda runs, so registering creates no widget.
 */
#include "settlement/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "settlement/opening_settlement_form.h"
#include "settlement/settlement_form.h"

void RegisterSettlementScreens() {
    RegisterScreen(kSettlementForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm日常收费结账处理(Conn()); });
    RegisterScreen(kOpeningSettlementForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm单据结帐处理(Conn()); });
}
