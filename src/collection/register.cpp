/*
 * Registers a factory for each collection screen under that screen's form constant; Conn() is
 * called inside the lambda, so the connection is fetched when a screen is built, not at
 * registration.
 */
#include "collection/register.h"
#include "collection/bank_withholding_form.h"
#include "collection/front_desk_form.h"
#include "collection/large_owner_form.h"
#include "collection/merged_notice_collection_form.h"
#include "common/screens.h"
#include "common/session.h"

void RegisterCollectionScreens() {
    RegisterScreen(kFrontDeskForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm前台收款处理(Conn()); });
    // This form needs the request itself, since its notice row comes from there.
    RegisterScreen(kMergedNoticeForm, ScreenKind::MdiChild,
                   [](const ScreenRequest& r) -> QWidget* { return new frmhebin查询(Conn(), r); });
    RegisterScreen(kLargeOwnerForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm大业主收款处理(Conn()); });
    RegisterScreen(kBankWithholdingForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new frm银行扣缴处理(Conn()); });
}
