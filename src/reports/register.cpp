#include "reports/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "reports/charge_summary_form.h"
#include "reports/collection_summary_form.h"
#include "reports/daily_collection_form.h"
#include "reports/graded_monthly_form.h"
#include "reports/month_range_form.h"
#include "reports/monthly_form.h"
#include "reports/routine_items_form.h"

void RegisterReportScreens() {
    RegisterScreen(QStringLiteral("frm收费汇总"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收费汇总(Conn()); });
    RegisterScreen(QStringLiteral("frm收款日报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收款日报表(Conn()); });
    RegisterScreen(QStringLiteral("frm日常收费项目收款日报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm日常收费项目收款日报表(Conn()); });
    RegisterScreen(QStringLiteral("frm收款汇总表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收款汇总表(Conn()); });
    RegisterScreen(QStringLiteral("frm分等综合月报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm分等综合月报表(Conn()); });
    RegisterScreen(QStringLiteral("Frm月报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new Frm月报表(Conn()); });
    RegisterScreen(QStringLiteral("frm综合月报表B"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::B); });
    RegisterScreen(QStringLiteral("frm综合月报表C"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::C); });
}
