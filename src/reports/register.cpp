/*
 * Ties the name of each report screen to a small factory, so that code elsewhere can open a report
 * by its name without including the report's header. One function makes all the entries, and
 * running it builds no form and touches no data. When a factory is called, it takes the connection
 * Conn() gives at that moment and returns a new form on it. The request passed to the factory is
 * ignored, so a report starts the same way whatever the request holds. All the screens are
 * registered as MDI children.
 */
#include "reports/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "reports/arrears_form.h"
#include "reports/charge_summary_form.h"
#include "reports/collection_analysis_form.h"
#include "reports/collection_assessment_form.h"
#include "reports/collection_status_form.h"
#include "reports/collection_summary_form.h"
#include "reports/daily_collection_form.h"
#include "reports/graded_monthly_form.h"
#include "reports/item_statistics_form.h"
#include "reports/month_range_form.h"
#include "reports/monthly_form.h"
#include "reports/property_summary_form.h"
#include "reports/reduction_statistics_form.h"
#include "reports/refund_statistics_form.h"
#include "reports/resident_ledger_form.h"
#include "reports/room_ledger_form.h"
#include "reports/routine_items_form.h"
#include "reports/signoff_reductions_form.h"
#include "reports/vacant_rooms_form.h"
#include "reports/yearly_receipts_form.h"

// Has to run before a report is asked for by name. Conn() stands inside the lambdas, not out here,
// so registering needs no connection yet; moving it out and capturing the result would tie each
// later form to the connection of that moment.
void RegisterReportScreens() {
    // The pattern for the entries below: the name is the form's class name, repeated as text. The
    // compiler checks the class but not the text, so a renamed class needs its text and the
    // callers' text looked at by hand. The form is created without a parent, and whoever calls the
    // factory receives the bare pointer.
    RegisterScreen(QStringLiteral("frm收费汇总"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收费汇总(Conn()); });
    RegisterScreen(QStringLiteral("frm收款日报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收款日报表(Conn()); });
    RegisterScreen(QStringLiteral("frm日常收费项目收款日报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm日常收费项目收款日报表(Conn()); });
    RegisterScreen(QStringLiteral("frm收款汇总表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收款汇总表(Conn()); });
    RegisterScreen(QStringLiteral("frm欠收与溢收汇总"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm欠收与溢收汇总(Conn()); });
    // This entry and the next three differ only in 欠费 or 溢收 and in 汇总, yet each has a class of its
    // own; a mixed-up pair would still compile and open the wrong report.
    RegisterScreen(QStringLiteral("frm项目欠费统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm项目欠费统计(Conn()); });
    RegisterScreen(QStringLiteral("frm项目溢收统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm项目溢收统计(Conn()); });
    RegisterScreen(QStringLiteral("frm项目欠费汇总统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm项目欠费汇总统计(Conn()); });
    RegisterScreen(QStringLiteral("frm项目溢收汇总统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm项目溢收汇总统计(Conn()); });
    RegisterScreen(QStringLiteral("frm租金收缴情况"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm租金收缴情况(Conn()); });
    RegisterScreen(QStringLiteral("frm退款情况统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm退款情况统计(Conn()); });
    RegisterScreen(QStringLiteral("frm收款分析"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm收款分析(Conn()); });
    RegisterScreen(QStringLiteral("frm项目实收年度汇总统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm项目实收年度汇总统计(Conn()); });
    RegisterScreen(QStringLiteral("frm分等综合月报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm分等综合月报表(Conn()); });
    // This name and the next begin with a capital F, as their classes do; a caller has to use the
    // same spelling.
    RegisterScreen(QStringLiteral("Frm月报表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new Frm月报表(Conn()); });
    RegisterScreen(QStringLiteral("Frm房产汇总"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new Frm房产汇总(Conn()); });
    RegisterScreen(QStringLiteral("frm空房情况统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm空房情况统计(Conn()); });
    RegisterScreen(QStringLiteral("frm楼室台帐"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm楼室台帐(Conn()); });
    RegisterScreen(QStringLiteral("frm住户台帐"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm住户台帐(Conn()); });
    RegisterScreen(QStringLiteral("frm签报情况统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm签报情况统计(Conn()); });
    RegisterScreen(QStringLiteral("frmrpt减免情况统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frmrpt减免情况统计(Conn()); });
    RegisterScreen(QStringLiteral("frm考核统计"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm考核统计(Conn()); });
    // From here the name is no longer the class name: one class serves two screens, and the letter
    // at the end of the name stands for the edition handed to the constructor.
    RegisterScreen(QStringLiteral("frm综合月报表B"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::B); });
    // The edition is fixed when the form is built, so B and C need separate entries although the
    // class is the same.
    RegisterScreen(QStringLiteral("frm综合月报表C"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::C); });
}
