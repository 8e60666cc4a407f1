#include "standards/household_standards_register.h"
#include "common/screens.h"
#include "standards/household_standards_change_form.h"
#include "standards/household_standards_sheet_form.h"
#include "standards/register.h"
#include "standards/room_standards_form.h"

void RegisterHouseholdStandardScreens() {
    RegisterScreen(kHouseholdStandardsSheetForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        return new frm业户收费标准设置(r.data.value(QStringLiteral("ZH_ID")).toLongLong(),
                                       r.data.value(QStringLiteral("S_ID")).toLongLong(),
                                       r.data.value(QStringLiteral("开始收费日期")).toString(), r.caller);
    });
    RegisterScreen(kHouseholdStandardsChangeForm, ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        return new Frm收费标准更改(r.data.value(QStringLiteral("S_ID")).toLongLong(),
                                   r.data.value(QStringLiteral("ZH_ID")).toLongLong());
    });
    RegisterScreen(kRoomStandardsAdjustForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new Frm收费标准调整; });
}
