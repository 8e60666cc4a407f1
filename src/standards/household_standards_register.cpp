/*
 * Ties three form names to functions that build the matching screen on the connection from Conn().
 */
#include "standards/household_standards_register.h"
#include "common/screens_requests.h"
#include "common/screens.h"
#include "common/session.h"
#include "standards/household_standards_change_form.h"
#include "standards/household_standards_sheet_form.h"
#include "standards/register.h"
#include "standards/room_standards_form.h"

void RegisterHouseholdStandardScreens() {
    RegisterScreen(kHouseholdStandardsSheetForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        // Stands in when the request is of another type, so the screen opens with default values.
        // It must outlive q, which may refer to it.
        const HouseholdStandardsSheetRequest none;
        const auto& q = RequestAs<HouseholdStandardsSheetRequest>(r) ? *RequestAs<HouseholdStandardsSheetRequest>(r) : none;
        // The caller becomes the dialog's parent; the two MDI screens below are created without
        // one.
        return new frm业户收费标准设置(Conn(), q.householdId, q.roomId, q.chargeFrom, r.caller);
    });
    RegisterScreen(kHouseholdStandardsChangeForm, ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        const StandardChangeRequest none;
        const auto& q = RequestAs<StandardChangeRequest>(r) ? *RequestAs<StandardChangeRequest>(r) : none;
        return new Frm收费标准更改(Conn(), q.roomId, q.householdId);
    });
    RegisterScreen(kRoomStandardsAdjustForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new Frm收费标准调整(Conn()); });
}
