/*
 * Fills the screen registry with the report forms: each entry ties a string key to a factory that
 * builds one form on the database connection. Nothing is built while registering; a form and its
 * connection are only obtained when a factory is called. Every entry is an MDI child and ignores
 * the request it is given, so a form starts from the connection alone, plus an edition for the two
 * monthly entries at the end. The key equals the class name except in those two.
 */
#include "reports/frame/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "reports/arrears/arrears_form.h"
#include "reports/collection/charge_summary_form.h"
#include "reports/arrears/collection_analysis_form.h"
#include "reports/ledgers/collection_assessment_form.h"
#include "reports/collection/collection_status_form.h"
#include "reports/collection/collection_summary_form.h"
#include "reports/collection/daily_collection_form.h"
#include "reports/monthly/graded_monthly_form.h"
#include "reports/arrears/item_statistics_form.h"
#include "reports/monthly/month_range_form.h"
#include "reports/monthly/monthly_form.h"
#include "reports/ledgers/property_summary_form.h"
#include "reports/ledgers/reduction_statistics_form.h"
#include "reports/arrears/refund_statistics_form.h"
#include "reports/ledgers/resident_ledger_form.h"
#include "reports/ledgers/room_ledger_form.h"
#include "reports/collection/routine_items_form.h"
#include "reports/ledgers/signoff_reductions_form.h"
#include "reports/ledgers/vacant_rooms_form.h"
#include "reports/arrears/yearly_receipts_form.h"

void RegisterReportScreens() {
    // The pattern of all entries. Conn() stands inside the lambda, so it is evaluated at each
    // opening and not at registration; moving it out would tie every form to the connection of
    // that moment. The return type is spelled out because each lambda would otherwise deduce its
    // own form's pointer type. Every call makes a new form, and no parent is passed to it here.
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
    // This and the next three entries have keys that differ only in 欠费 or 溢收 and in 汇总. Each has
    // its own class. A key paired with the wrong one of them would still compile, since every
    // factory returns a QWidget*.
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
    // The capital F follows the class name, as in Frm房产汇总 below; the other keys start with a small
    // f. Keep the spelling when editing, as the key is plain text that the compiler does not check
    // against the class.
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
    // One class serves two keys, and the edition passed to the constructor tells them apart. No
    // key without a letter is registered here for this class; frm分等综合月报表 above is a class of its
    // own.
    RegisterScreen(QStringLiteral("frm综合月报表B"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::B); });
    // The letter in the key and the enumerator must be kept in step by hand: nothing else links
    // them.
    RegisterScreen(QStringLiteral("frm综合月报表C"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm综合月报表(Conn(), MonthlyEditionKind::C); });
}
