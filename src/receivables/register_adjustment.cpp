/*
 * Registers two adjustment screens as MDI children and the split dialog as a modal one that needs
 * a typed request.
 */
#include "receivables/register_adjustment.h"
#include "common/screens.h"
#include "common/session.h"
#include "receivables/adjustment_form.h"
#include "receivables/parking_adjustment_form.h"
#include "receivables/split_form.h"

void RegisterAdjustmentScreens() {
    RegisterScreen(kAdjustmentForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm应收帐调整(Conn()); });
    RegisterScreen(kParkingAdjustmentForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm停车应收帐款调整(Conn()); });
    // A request that is not a SplitScreenRequest yields nullptr and no dialog; otherwise the
    // caller becomes its parent.
    RegisterScreen(kSplitForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* { const auto* q = RequestAs<SplitScreenRequest>(r); return q ? new frm应收金额调整(Conn(), *q, r.caller) : nullptr; });
}
