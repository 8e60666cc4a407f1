/*
 * Registers five shared dialogs by form name, each with a factory that builds the widget when the
 * screen is opened. The two modal ones also receive the caller's widget. Conn() is called inside
 * the factories, so registering needs no open connection, but opening one of the two screens that
 * use it does.
 */
#include "common/door_number_picker_form.h"
#include "common/household_search_results_form.h"
#include "common/picture_viewer_form.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/sharing_record_search_form.h"
#include "common/user_queries_form.h"

void RegisterSharedDialogs() {
    RegisterScreen(kHouseholdResultsForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new Frm业户查询(r); });
    RegisterScreen(kPictureViewerForm, ScreenKind::Modal,
                   [](const ScreenRequest& r) -> QWidget* { return new frm图片浏览(r, r.caller); });
    RegisterScreen(kUserQueriesForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new frm查询(Conn(), r); });
    RegisterScreen(kDoorNumberPickerForm, ScreenKind::Modal,
                   [](const ScreenRequest& r) -> QWidget* { return new frm选择门牌(r, r.caller); });
    RegisterScreen(kSharingSearchForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new Frm搜索(Conn(), r); });
}
