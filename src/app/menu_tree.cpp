/*
 * Holds the whole menu as one constant table, built with small helper functions that keep its rows
 * short. The main window walks it to create its actions and uses the names as keys for the rights,
 * so a name may stand just once across all menus, top-level names included. A new entry that opens
 * a screen needs a row here and a registered form of the same name; without the form it stays
 * disabled once the rights are applied.
 */
#include "app/menu_tree.h"

namespace {
// The fields are filled by position in the order of MenuEntry: E("表具设置", "frm表具设置") gives that
// name and form, with wait, hidden and separator all false. The literals are read as UTF-8, so
// they have to be compiled in that encoding.
MenuEntry E(const char* name, const char* opens, bool wait = false) {
    return {QString::fromUtf8(name), QString::fromUtf8(opens), wait, false, false};
}
MenuEntry Sep() { return {QString(), QString(), false, false, true}; }
// A hidden entry also gets the wait cursor; it appears once setEntryEnabled turns it on.
MenuEntry Hidden(const char* name, const char* opens) {
    return {QString::fromUtf8(name), QString::fromUtf8(opens), true, true, false};
}
TopMenu T(const char* name, const char* caption, QList<MenuEntry> entries) {
    return {QString::fromUtf8(name), QString::fromUtf8(caption), std::move(entries)};
}
}

// The list is a function-local static: it is built on the first call, and the reference stays
// valid while the program runs. Name and caption may differ, as with 系统设置WY, which is shown as
// 系统设置; the & in 统计汇总(&T) makes T the menu's access key.
const QList<TopMenu>& MainMenuTree() {
    static const QList<TopMenu> tree = {
        T("产业信息管理", "产业信息管理",
          {E("房产信息", "frm产业信息", true), Hidden("房产数据管理", "Frm产业信息管理"),
           E("房屋性质变更", "frm房屋性质变更")}),
        T("业户信息管理", "业户信息管理",
          {E("业户入住或信息修正处理", "frm业主及使用人信息管理", true), E("新进户收费处理", "frm新进户收费处理"),
           E("业户变更处理", "frm产权人变更处理", true), Sep(),
           E("业户分等收费标准", "frm业户分等收费标准设置", true)}),
        T("公租房信息管理", "公租房信息管理",
          {E("公租房租户信息管理", "frm公租房租户信息管理", true), Sep(),
           E("公租房配套设置", "frm公租房套内设备设施及家俱设置", true)}),
        T("抄表数据管理", "抄表数据管理",
          {E("公寓电费分摊处理", "frm公寓电费分摊处理"), E("商铺能耗分摊处理", "frm商铺能耗分摊处理", true),
           E("小区公共能耗分摊处理", "frm小区公共能耗分摊处理", true), Sep(), E("表具设置", "frm表具设置"),
           E("住户对应表具设置", "frm业户对应表具设置"), E("抄表数据输入", "frm耗量输入"),
           E("分时电表单价测算", "frm分时电表电费帐单输入"), E("总分表差额分摊处理", "frm总分表差额分摊处理")}),
        T("收费处理", "收费处理",
          {E("日常收费处理", "frm前台收款处理", true), E("大业主收款处理", "frm大业主收款处理"),
           E("银行扣缴", "frm银行扣缴处理", true), Sep(), E("收入凭证获取", "frm收入凭证", true),
           E("内部凭证更换税控发票", "frm内部凭证换税控发票处理", true), E("票据调换处理", "frm票据调换处理", true)}),
        T("应收帐款处理", "应收帐款处理",
          {E("应收帐款生成", "Frm应收款处理"), E("付款通知书打印", "frm付款请求书打印"),
           E("催缴通知书打印", "frm催缴通知单打印"), Sep(), E("应收账款结账", "frm日常收费结账处理", true),
           E("应收帐款调整", "frm应收帐调整"), E("停车应收帐款调整", "frm停车应收帐款调整"),
           E("应收帐完整性核对", "frm日常应收数据完整性核对"), E("应收差额生成", "frm应收差额生成", true), Sep(),
           E("日常收费标准调整签报", "frm日常收费标准调整签报", true), Sep(),
           E("付费通知书格式设置", "frm特殊单据格式设置")}),
        T("客户服务", "客户服务",
          {E("服务受理", "frm服务受理"), E("短信平台", ""), Sep(), E("欠费短信提醒", "frm欠费短信提醒")}),
        T("统计汇总", "统计汇总(&T)",
          {E("房产汇总", "Frm房产汇总", true), E("住户台帐", "frm住户台帐", true), E("楼室台帐", "frm楼室台帐", true),
           E("空房情况统计", "frm空房情况统计"), Sep(), E("收费汇总", "frm收费汇总", true),
           E("进户收费汇总", "frm进户收费汇总", true),
           E("应收帐销账情况", "frm租金收缴情况", true), E("收款分析", "frm收款分析", true),
           E("日常收费项目收款日报表", "frm日常收费项目收款日报表"), Sep(), E("收款日报表", "frm收款日报表", true),
           E("开票数据统计", "frm开票数据统计", true), E("收款汇总表", "frm收款汇总表", true),
           E("月报表", "Frm月报表", true), E("综合月报表B", "frm综合月报表B", true),
           E("综合月报表C", "frm综合月报表C", true), E("分等综合月报表", "frm分等综合月报表", true),
           E("欠收与溢收汇总", "frm欠收与溢收汇总", true), Sep(), E("项目实收年度汇总", "frm项目实收年度汇总统计", true),
           Sep(), E("签报情况统计", "frm签报情况统计", true), E("减免情况统计", "frmrpt减免情况统计"), Sep(),
           E("能耗环比分析图表", "frm能耗环比分析图表", true), E("能耗同比分析图表", "frm能耗同比分析图表", true),
           E("能耗分析统计图表", "frm能耗分析统计图表", true), Sep(), E("项目欠费统计", "frm项目欠费统计"),
           E("项目欠费汇总统计", "frm项目欠费汇总统计"), E("项目溢收统计", "frm项目溢收统计"),
           E("项目溢收汇总统计", "frm项目溢收汇总统计"), Sep(), E("收缴考核", "frm考核统计")}),
        T("系统设置WY", "系统设置",
          {E("项目信息", "frm项目信息", true), E("业主委员会设置", "frm业主委员会设置", true),
           E("进户一次性收费设置", "frm进户收费清单设置", true), E("分等收费标准设置", "frm分等收费标准设置", true),
           E("税控机对应操作员设置", ""), E("税控软件操作步骤设置", ""), E("税控软件退票步骤设置", ""),
           E("税控机对应经营项目设置", ""), Sep(), E("公寓电梯电费分摊段号设置", "frm公寓电梯电费分摊段号设置", true),
           E("商铺能耗分摊设置", "frm商铺能耗分摊设置", true), Sep(), E("自定义票据格式设置", "frm自定义票据格式设置")}),
        T("其它模块", "其它模块", {}),
        T("退出系统", "退出系统", {E("退出", ""), E("注销", "")}),
        T("关于", "关于", {E("关于软件", ""), E("联系我们", "")}),
    };
    return tree;
}

// The list holds top-level menus as well as entries, because ApplyMenuRights switches off both
// kinds: without 退出系统 in it, a post lacking that grant could not reach 退出 through the menu.
bool IsAlwaysEnabledEntry(const QString& name) {
    static const QStringList always = {QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("关于软件"),
                                       QStringLiteral("联系我们"), QStringLiteral("退出"), QStringLiteral("退出系统"),
                                       QStringLiteral("其它模块")};
    return always.contains(name);
}
