#include "reports/monthly/monthly_edition.h"
#include <QCoreApplication>

namespace {
struct MonthlyColumnText {
    MonthlyCol col;
    int c, b;  // grid columns of the two editions, -1: none
    const char* group;
    const char* nameC;
    const char* nameB;  // nullptr: as in C
};

const MonthlyColumnText kMonthlyColumnTexts[] = {
    {MonthlyCol::当月应收, 2, 2, "本期", "当月应收", nullptr},
    {MonthlyCol::当月调整, 3, 3, "本期", "当月调整", nullptr},
    {MonthlyCol::当年累计应收, 4, 4, "本期", "当年累计应收", nullptr},
    {MonthlyCol::旧欠应收, 5, 5, "本期", "旧欠应收", nullptr},
    {MonthlyCol::应收合计, 6, 6, "本期", "应收合计   ", "合计应收"},
    {MonthlyCol::收当月, 7, 7, "本期实收数", "收当月", nullptr},
    {MonthlyCol::收当年, 8, 8, "本期实收数", "收当年", nullptr},
    {MonthlyCol::收旧欠, 9, 9, "本期实收数", "收旧欠", nullptr},
    {MonthlyCol::预收, 10, 10, "本期实收数", "预收", nullptr},
    {MonthlyCol::当月税额, 11, -1, "本期实收数", "当月税额", nullptr},
    {MonthlyCol::实收合计, 12, 11, "本期实收数", "实收合计", nullptr},
    {MonthlyCol::预收转入, 13, 12, "预收转入", "预收转入", nullptr},
    {MonthlyCol::预收余额, 14, 13, "预收余额", "预收余额", nullptr},
    {MonthlyCol::当年累计数, 15, 14, "累计实收数", "当年累计数", nullptr},
    {MonthlyCol::当年累计税额, 16, -1, "累计实收数", "当年累计税额", nullptr},
    {MonthlyCol::旧欠累计数, 17, 15, "累计实收数", "旧欠累计数", nullptr},
    {MonthlyCol::历年退款累计, 18, 16, "累计实收数", "历年退款累计", nullptr},
    {MonthlyCol::回收率当月, 19, 17, "本期回收率", "当月", nullptr},
    {MonthlyCol::回收率当年, 20, 18, "本期回收率", "当年", nullptr},
    {MonthlyCol::回收率旧欠, 21, 19, "本期回收率", "旧欠", nullptr},
    {MonthlyCol::累计回收率当年, 22, -1, "累计回收率", "当年", nullptr},
    {MonthlyCol::累计回收率旧欠, 23, -1, "累计回收率", "旧欠", nullptr},
    {MonthlyCol::累计回收率, 24, 20, "累计回收率", "累计", "累计回收率"},
    {MonthlyCol::欠收当年, 25, 21, "本期欠收数", "当年", nullptr},
    {MonthlyCol::欠收旧欠, 26, 22, "本期欠收数", "旧欠", nullptr},
    {MonthlyCol::欠收合计, 27, 23, "本期欠收数", "欠收合计", nullptr},
    {MonthlyCol::账面累计实收, 28, 24, "账面累计实收", " 实收", "账面累计实收"},
    {MonthlyCol::账面累计实收税额, 29, -1, "账面累计实收", " 税额", nullptr},
    {MonthlyCol::账面累计合计, 30, -1, "账面累计实收", " 合计", nullptr},
    {MonthlyCol::累计溢收, 31, 25, "累计溢收", "累计溢收", nullptr},
    {MonthlyCol::收欠费, 32, 26, "收欠费", "收欠费", nullptr},
    {MonthlyCol::当月欠收, 33, 27, "当月欠收", "当月欠收", nullptr},
    {MonthlyCol::收当月含税, -1, -1, "", "", nullptr},
    {MonthlyCol::当年累计数含税, -1, -1, "", "", nullptr},
    {MonthlyCol::旧欠累计数含税, -1, -1, "", "", nullptr},
};
static_assert(std::size(kMonthlyColumnTexts) == kMonthlyCols);

const MonthlyColumnText& MonthlyTextOf(MonthlyCol c) { return kMonthlyColumnTexts[int(c)]; }

MonthlyEdition MakeMonthlyEdition(MonthlyEditionKind kind) {
    MonthlyEdition e{kind, kind == MonthlyEditionKind::C, kind == MonthlyEditionKind::C ? 35 : 29, {}};
    for (const MonthlyColumnText& t : kMonthlyColumnTexts) e.gridCol[int(t.col)] = e.vat ? t.c : t.b;
    return e;
}
}  // namespace

QString MonthlyEdition::groupHeader(MonthlyCol c) const { return QString::fromUtf8(MonthlyTextOf(c).group); }

QString MonthlyEdition::nameHeader(MonthlyCol c) const {
    const MonthlyColumnText& t = MonthlyTextOf(c);
    return QString::fromUtf8(!vat && t.nameB ? t.nameB : t.nameC);
}

MonthlyMessage MonthlyEdition::message(MonthlyCheck check) const {
    static const char* const kTexts[] = {"请确定小区（项目）", "请确定收费项目", "请确定房屋性质目", "统计年月非法",
                                         "请选择要统计的门牌号", "请选择要统计的室号", "请选择车库"};
    MonthlyMessage m;
    m.text = QString::fromUtf8(kTexts[int(check)]);
    if (vat) {
        m.title = QStringLiteral("系统提示");
        m.icon = check == MonthlyCheck::Month ? MsgIcon::Warning : MsgIcon::Information;
        if (check == MonthlyCheck::Month) m.text += QStringLiteral("！");
        return m;
    }
    // Edition B titles its boxes with the program's name and shows an icon only on the
    // first three.
    m.title = MonthlyProgramName();
    const bool icon = check == MonthlyCheck::Office || check == MonthlyCheck::Item || check == MonthlyCheck::Nature;
    m.icon = icon ? MsgIcon::Information : MsgIcon::None;
    return m;
}

QString MonthlyProgramName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? kAppTitle : name;
}

const MonthlyEdition& Edition(MonthlyEditionKind kind) {
    static const MonthlyEdition b = MakeMonthlyEdition(MonthlyEditionKind::B);
    static const MonthlyEdition c = MakeMonthlyEdition(MonthlyEditionKind::C);
    return kind == MonthlyEditionKind::C ? c : b;
}
