#pragma once
#include <QString>

// How other screens open the property entry dialogs (by form name, through
// RunScreen / ShowScreen of common/screens.h).
//
// "frm门牌号数据输入" (building entry, modal)
//   role kRoleNewProperty ("新增房产信息"), the estate browser:
//     "office"    QString    office code (设置管理处.GYD_DH)
//     "buildings" QVariantList, optional: the map's buildings in map order, each a
//                 QVariantMap {"L_ID": qlonglong, "text": QString (AddressText)};
//                 missing: the office's buildings in natural address order
//     "L_ID"      qlonglong, optional: the building to select (else the first)
//   role kRoleEditDoorNumber ("修改门牌数据"), room entry: one building, no adding:
//     "office", "L_ID" (the room's building), "S_ID" (the room; kept, not used)
//   result: "saved" bool (a building was written), "L_ID" qlonglong (the building
//     shown at closing, 0 for none).
//
// "frm室数据输入New" (room entry with the room charge standards, modal)
//   role kRoleFromBuilding ("门牌号数据输入"), the building dialog: rooms are added
//     one after the other; standards read-only unless "EditAllowed" is given.
//     "office", "L_ID" (the building)
//   role kRoleFromBrowser ("产业信息"), the estate browser: one room is changed.
//     "office", "L_ID",
//     "S_ID"        qlonglong, optional: the room to show
//     "address"     QString, optional: the building's AddressText shown before the
//                   room (missing: read from the building)
//     "EditAllowed" bool, optional: standards editable and area boxes open
//                   (missing: the office is not locked for property editing)
//   The dialog lists the building's rooms itself (natural order of 室).
//   result: "saved" bool (anything was written), "S_ID" qlonglong (the room shown
//     at closing, 0 for none).
//
// "frm房屋性质变更" (house-nature change) is a child window of the menu.
// After a nature save it hands over to "Frm收费标准更改" when that screen exists:
//   ShowScreen("Frm收费标准更改", {role "", data {"S_ID": qlonglong, "ZH_ID": qlonglong}}).

inline const QString kBuildingEntryForm = QStringLiteral("frm门牌号数据输入");
inline const QString kRoomEntryForm = QStringLiteral("frm室数据输入New");
inline const QString kNatureChangeForm = QStringLiteral("frm房屋性质变更");
inline const QString kStandardChangeForm = QStringLiteral("Frm收费标准更改");

inline const QString kRoleNewProperty = QStringLiteral("新增房产信息");
inline const QString kRoleEditDoorNumber = QStringLiteral("修改门牌数据");
inline const QString kRoleFromBuilding = QStringLiteral("门牌号数据输入");
inline const QString kRoleFromBrowser = QStringLiteral("产业信息");
