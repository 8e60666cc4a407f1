#include "collection/register.h"
#include "collection/front_desk_form.h"
#include "collection/merged_notice_collection_form.h"
#include "common/screens.h"
#include "common/session.h"

void RegisterCollectionScreens() {
    RegisterScreen(kFrontDeskForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm前台收款处理(Conn()); });
    RegisterScreen(kMergedNoticeForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new frmhebin查询(Conn(), r); });
}
