/*
 * Ties each form name of the area to a lambda that builds its window, directly for five screens
 * and through two helper functions for the check and adjustment screens. Conn() is called inside
 * the lambdas, so the connection is fetched when a screen is created and not at registration.
 */
#include "receivables/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "receivables/movein_charges_form.h"
#include "receivables/movein_lists_form.h"
#include "receivables/movein_summary_form.h"
#include "receivables/newcomer_charges_form.h"
#include "receivables/receivable_form.h"
#include "receivables/register_checks.h"
#include "receivables/register_adjustment.h"

void RegisterReceivablesScreens() {
    RegisterScreen(kReceivableForm, ScreenKind::MdiChild, [](const ScreenRequest&) -> QWidget* { return new Frm应收款处理(Conn()); });
    RegisterReceivableCheckScreens();
    RegisterAdjustmentScreens();
    // This form and Frm进户收费 also take the request itself, so their constructors can read what the
    // caller passed.
    RegisterScreen(QStringLiteral("frm进户收费清单设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new frm进户收费清单设置(Conn(), r); });
    RegisterScreen(QStringLiteral("Frm进户收费"), ScreenKind::MdiChild,
                   [](const ScreenRequest& r) { return new Frm进户收费(Conn(), r); });
    RegisterScreen(QStringLiteral("frm新进户收费处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm新进户收费处理(Conn()); });
    RegisterScreen(QStringLiteral("frm进户收费汇总"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm进户收费汇总(Conn()); });
}
