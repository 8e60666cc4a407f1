/*
 * Ties the three form names to factories that build the property windows on the shared connection;
 * the two entry dialogs are modal and also receive the request and its caller, while the
 * nature-change window takes only the connection.
 */
#include "common/screens.h"
#include "common/session.h"
#include "property/building_entry_form.h"
#include "property/entry_screens.h"
#include "property/nature_change_form.h"
#include "property/register.h"
#include "property/room_entry_form.h"

void RegisterPropertyEntryScreens() {
    RegisterScreen(kBuildingEntryForm, ScreenKind::Modal,
                   [](const ScreenRequest& r) -> QWidget* { return new frm门牌号数据输入(Conn(), r, r.caller); });
    RegisterScreen(kRoomEntryForm, ScreenKind::Modal,
                   [](const ScreenRequest& r) -> QWidget* { return new frm室数据输入New(Conn(), r, r.caller); });
    RegisterScreen(kNatureChangeForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm房屋性质变更(Conn()); });
}
