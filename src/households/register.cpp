/*
 * Ties names to screens, so that a household screen can be opened by its name from code that does
 * not include its header. RegisterHouseholdScreens hands the registry a name, a kind and a factory
 * for each one, and the factory builds the form from Conn() and the opening request. The three
 * Modal screens are also given r.caller as a third argument, while the MdiChild ones get no parent
 * here.
 */
#include "households/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "households/acceptance_form.h"
#include "households/change_desk_form.h"
#include "households/committees_form.h"
#include "households/fund_accounts_form.h"
#include "households/household_details_form.h"
#include "households/payment_history_form.h"
#include "households/register_form.h"
#include "households/rename_history_form.h"
#include "households/rental_desk_form.h"
#include "households/rental_kit_form.h"
#include "households/sublease_form.h"
#include "households/succession_form.h"

// Conn() is called inside the factories, so the connection is fetched when a screen is built, not
// at registration.
void RegisterHouseholdScreens() {
    RegisterScreen(QStringLiteral("frm业主及使用人信息管理"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm业主及使用人信息管理(Conn(), r); });
    RegisterScreen(QStringLiteral("frm业户信息"), ScreenKind::Modal,
                   [](const ScreenRequest& r) { return new frm业户信息(Conn(), r, r.caller); });
    RegisterScreen(QStringLiteral("frm租赁信息"), ScreenKind::Modal,
                   [](const ScreenRequest& r) { return new frm租赁信息(Conn(), r, r.caller); });
    // r.caller becomes the dialog's Qt parent, which deletes the dialog along with itself if it
    // still exists then.
    RegisterScreen(QStringLiteral("frm业户缴费信息"), ScreenKind::Modal,
                   [](const ScreenRequest& r) { return new frm业户缴费信息(Conn(), r, r.caller); });
    RegisterScreen(QStringLiteral("Frm新进户验收情况"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new Frm新进户验收情况(Conn(), r); });
    RegisterScreen(QStringLiteral("frm产权人变更处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm产权人变更处理(Conn(), r); });
    // The register form opens this screen through its kChangeHistory constant, so both spellings
    // must stay equal.
    RegisterScreen(QStringLiteral("frm业户变更情况"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm业户变更情况(Conn(), r); });
    RegisterScreen(QStringLiteral("Frm更名处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new Frm更名处理(Conn(), r); });
    RegisterScreen(QStringLiteral("frm业主委员会设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm业主委员会设置(Conn(), r); });
    RegisterScreen(QStringLiteral("frm业主开户数据"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm业主开户数据(Conn(), r); });
    RegisterScreen(QStringLiteral("frm公租房租户信息管理"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm公租房租户信息管理(Conn(), r); });
    RegisterScreen(QStringLiteral("frm公租房套内设备设施及家俱设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm公租房套内设备设施及家俱设置(Conn(), r); });
}
