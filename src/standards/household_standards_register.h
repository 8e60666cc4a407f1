#pragma once
#include <QString>

// Screens of household and room charge standards, opened by form name through
// common/screens.h (RegisterHouseholdStandardScreens registers them).
//
// "frm业户收费标准设置" (Modal; RunScreen) - the household standards sheet.
//   data "ZH_ID"        the household (integer)
//   data "S_ID"         the household's room (integer)
//   data "开始收费日期"  the start-of-charging date as the household screen shows it
//                       (text; the caller checks it is a date, else "请输入开始收费日期")
//   role: not used. Returns an empty map; the caller need not refresh.
//
// "Frm收费标准更改" (MdiChild; ShowScreen) - the household standard change screen,
//   opened after a change of house nature.
//   data "S_ID"   the room (integer)
//   data "ZH_ID"  the room's household (integer; missing or 0: the list stays empty)
//   role: not used. Returns nothing. An open change screen is only brought to the
//   front by ShowScreen; close it first to open it for another household.
//
// "Frm收费标准调整" (MdiChild; ShowScreen) - the room standard adjustment screen.
//   No data: the user chooses office, building, room and item on the screen.

inline const QString kHouseholdStandardsSheetForm = QStringLiteral("frm业户收费标准设置");
inline const QString kHouseholdStandardsChangeForm = QStringLiteral("Frm收费标准更改");
inline const QString kRoomStandardsAdjustForm = QStringLiteral("Frm收费标准调整");
