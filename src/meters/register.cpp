/*
 * Ties the screens of the meters area to the names under which the common screen registry knows
 * them. Registration stores one small factory per name and builds no window. When a factory runs,
 * it ignores the request it is handed and creates a new widget on the connection that Conn() gives
 * at that moment, so a screen takes no opening parameters from its request.
 */
#include "meters/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "meters/apartment_settings_form.h"
#include "meters/apartment_sharing_form.h"
#include "meters/difference_form.h"
#include "meters/energy_comparison_forms.h"
#include "meters/energy_share_form.h"
#include "meters/meter_link_form.h"
#include "meters/meter_register_form.h"
#include "meters/reading_form.h"
#include "meters/shop_settings_form.h"
#include "meters/shop_sharing_form.h"
#include "meters/tou_bill_form.h"

// Each text repeats the class name of the widget its factory builds; the compiler does not check
// that the two agree, so rename both together. The factories capture nothing and can therefore
// outlive this call.
void RegisterMetersScreens() {
    // The widget is created without a parent and returned as a bare pointer, so whoever runs the
    // factory has to take ownership of it. The same holds for the entries below.
    RegisterScreen(QStringLiteral("frm表具设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm表具设置(Conn()); });
    RegisterScreen(QStringLiteral("frm业户对应表具设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm业户对应表具设置(Conn()); });
    RegisterScreen(QStringLiteral("frm耗量输入"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm耗量输入(Conn()); });
    RegisterScreen(QStringLiteral("frm分时电表电费帐单输入"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm分时电表电费帐单输入(Conn()); });
    RegisterScreen(QStringLiteral("frm总分表差额分摊处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm总分表差额分摊处理(Conn()); });
    RegisterScreen(QStringLiteral("frm商铺能耗分摊设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm商铺能耗分摊设置(Conn()); });
    RegisterScreen(QStringLiteral("frm商铺能耗分摊处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm商铺能耗分摊处理(Conn()); });
    RegisterScreen(QStringLiteral("frm小区公共能耗分摊处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm小区公共能耗分摊处理(Conn()); });
    RegisterScreen(QStringLiteral("frm公寓电梯电费分摊段号设置"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm公寓电梯电费分摊段号设置(Conn()); });
    RegisterScreen(QStringLiteral("frm公寓电费分摊处理"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm公寓电费分摊处理(Conn()); });
    RegisterScreen(QStringLiteral("frm能耗分析统计图表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm能耗分析统计图表(Conn()); });
    RegisterScreen(QStringLiteral("frm能耗同比分析图表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm能耗同比分析图表(Conn()); });
    RegisterScreen(QStringLiteral("frm能耗环比分析图表"), ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm能耗环比分析图表(Conn()); });
}
