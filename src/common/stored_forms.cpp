/*
 * Checks values against the form their database column should have: day, month, code, number,
 * amount or mark. Static tables say which column has which form and which register its codes
 * belong to. CheckStoredForm picks the checker for a form, and the result is a value already in
 * form, one brought to it with the rules applied, or one left with a reason. CheckTyped runs the
 * same checkers on user input and turns a reason into a refusal text. The checkers do not read the
 * database; codes come from a RegisterCodes built beforehand.
 */
#include "common/stored_forms.h"
#include "common/db.h"
#include "common/money.h"
#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {


// The second value names a column such as ZJ_ID, or is nullptr where the table is listed without
// one. FindStoredTable hands out pointers into this array, so its entries have to stay in place
// for the whole run.
const StoredTable kSfTables[] = {
    {"WYZJ", "ZJ_ID", "wyzj"},
    {"票据", "ID", "receipt"},
    {"票据开票数据", "ID", "receipt_line"},
    {"装修收款", "ID", "renovation_fee"},
    {"WYDJ", "ID", "standard"},
    {"税控盘收费项目设置", "ID", "tax_item"},
    {"封帐", nullptr, "closed"},
    {"设置管理处", "GYD_ID", "office"},
    {"SETUPSFXM", "ID", "item"},
    {"票据入库单", nullptr, "book"},
    {"票据自定义格式", "ID", "layout"},
    {"职能部门new", nullptr, "dept"},
    {"业主银行扣缴单", "扣缴ID", "bank_batch"},
    {"收入凭证", "ID", "income_voucher"},
    {"收入凭证附件清单", "ID", "income_attachment"},
    {"报销单表", "报销单ID", "refund_voucher"},
    {"票据领用清单", nullptr, "book_issue"},
    {"票据领用记录", nullptr, "book_issue_record"},
    {"票据共用设置", nullptr, "book_sharing"},
    {"票据税控机", "ID", "tax_device"},
    {"职能部门对应管理项目设置", nullptr, "dept_offices"},
    {"岗位信息new", nullptr, "post"},
    {"收款年月性质对应科目设置", nullptr, "month_subject"},
    {"业主表", "ZH_ID", "household"},
    {"楼表", "L_ID", "building"},
    {"YWH", "YWH_ID", "committee"},
    {"WYXZ_GG", "GG_ID", "nature_standard"},
    {"WYZJ_TZ", "TZ_ID", "standard_change"},
    {"WYZQ", "QC_ID", "opening"},
    {"产业接管默认数据", "ID", "takeover"},
    {"分等收费标准", "ID", "graded"},
    {"分等收费标准明细", "ID", "graded_line"},
    {"设置管理处资料", "ID", "office_file"},
    {"车位申请登记表", "登记ID", "parking"},
    {"车位产权", "ID", "parking_owned"},
    {"车位说明表", "ID", "parking_space"},
    {"车库名", "ID", "garage"},
    {"进户收费清单", "ID", "movein_list"},
    {"进户收费清单明细", "ID", "movein_line"},
    {"单元抄表信息", "ID", "reading"},
    {"单元表具设置", "设置ID", "meter_link"},
    {"电表设置", "ID", "meter"},
    {"公寓水泵电费分摊记录", "ID", "share_pump"},
    {"公寓照明电费分摊记录", "ID", "share_light"},
    {"公寓电梯分摊段号设置", "ID", "lift_segment"},
    {"公寓电梯电费分摊记录", "ID", "share_lift"},
    {"商铺水费分摊记录", "ID", "shop_water"},
    {"商铺照明电费分摊记录", "ID", "shop_light"},
    {"商铺电梯电费分摊记录", "ID", "shop_lift"},
    {"小区能耗分摊记录", "ID", "estate_energy"},
    {"差额分摊", "ID", "difference_share"},
    {"公租房套内配套设备表", nullptr, "rental_kit"},
    {"公租房配套设备产权及维修单位设置", "ID", "rental_owner"},
    {"公租房配套设备类别及形式", "ID", "rental_kind"},
    {"签报情况表", "ID", "signoff"},
    {"签报减免信息", nullptr, "reduction"},
    {"PG派工单", "ID", "work_order"},
    {"投诉信息", "ID", "complaint"},
    {"房产信息编辑设定", nullptr, "property_lock"},
    {"HBDD", "HB_ID", "notice"},
    {"专项审核权限表", "ID", "special_right"},
};

// Code entries also name the register their values are looked up in; the other forms need none.
// FindStoredColumn returns the first entry that matches table and column, so a second entry for
// the same column would have no effect there. A column that is not listed is accepted by
// CheckTyped exactly as typed.
const StoredColumn kSfColumns[] = {
    // The receivables.
    {"WYZJ", "ZJ_SKRQ", StoredForm::Day},
    {"WYZJ", "ZJ_TKRQ", StoredForm::Day},
    {"WYZJ", "ZJ_JZRQ", StoredForm::Day},
    {"WYZJ", "ZJ_TZRQ", StoredForm::Day},
    {"WYZJ", "ZJ_BDRQ", StoredForm::Day},
    {"WYZJ", "抄表日期", StoredForm::Day},
    {"WYZJ", "ZJ_CNY", StoredForm::Month},
    {"WYZJ", "发票号码", StoredForm::Number},
    {"WYZJ", "ZJ_HM", StoredForm::Number},
    {"WYZJ", "退款凭证编号", StoredForm::Mark},
    {"WYZJ", "凭证号码", StoredForm::Mark},
    {"WYZJ", "票据入库单编号", StoredForm::Code, StoredRegister::Book},
    {"WYZJ", "GYD", StoredForm::Code, StoredRegister::Office},
    {"WYZJ", "ZJ_LX", StoredForm::Code, StoredRegister::Item},
    {"WYZJ", "ZJ_JE", StoredForm::Amount},
    {"WYZJ", "收入", StoredForm::Amount},
    // The receipts and their lines.
    {"票据", "收款日期", StoredForm::Day},
    {"票据", "作废日期", StoredForm::Day},
    {"票据", "开票日期", StoredForm::Day},
    {"票据", "退票日期", StoredForm::Day},
    {"票据", "退款日期", StoredForm::Day},
    {"票据", "核销日期", StoredForm::Day},
    {"票据", "内换日期", StoredForm::Day},
    {"票据", "入库单编号", StoredForm::Code, StoredRegister::Book},
    {"票据", "票据编号", StoredForm::Number},
    {"票据", "管理处", StoredForm::Code, StoredRegister::Office},
    {"票据", "开票部门编号", StoredForm::Code, StoredRegister::Dept},
    {"票据", "内换票据编号", StoredForm::Number},
    {"票据", "对应调换票据入库单", StoredForm::Code, StoredRegister::Book},
    {"票据", "对应调换票据编号", StoredForm::Number},
    {"票据", "被换票入库单编号", StoredForm::Code, StoredRegister::Book},
    {"票据", "被换票票据编号", StoredForm::Number},
    {"票据", "收款凭证编号", StoredForm::Mark},
    {"票据", "税额凭证编号", StoredForm::Mark},
    {"票据", "退票凭证编号", StoredForm::Mark},
    {"票据", "内换凭证编号", StoredForm::Mark},
    {"票据", "金额", StoredForm::Amount},
    {"票据", "税额", StoredForm::Amount},
    {"票据开票数据", "入库单编号", StoredForm::Code, StoredRegister::Book},
    {"票据开票数据", "票据编号", StoredForm::Number},
    {"票据开票数据", "收费项目代号", StoredForm::Code, StoredRegister::Item},
    {"票据开票数据", "金额", StoredForm::Amount},
    {"票据开票数据", "税额", StoredForm::Amount},
    // The renovation fees (单价 keeps its four places).
    {"装修收款", "收款日期", StoredForm::Day},
    {"装修收款", "退款日期", StoredForm::Day},
    {"装修收款", "票据入库单编号", StoredForm::Code, StoredRegister::Book},
    {"装修收款", "票据编号", StoredForm::Number},
    {"装修收款", "收费项目代号", StoredForm::Code, StoredRegister::Item},
    {"装修收款", "退款支付凭证编号", StoredForm::Mark},
    {"装修收款", "金额", StoredForm::Amount},
    {"装修收款", "退款金额", StoredForm::Amount},
    // The closed periods.
    {"封帐", "管理处", StoredForm::Code, StoredRegister::Office},
    {"封帐", "职能部门代号", StoredForm::Code, StoredRegister::Dept},
    {"封帐", "封帐年月", StoredForm::Month},
    {"封帐", "封帐日期", StoredForm::Day},
    // The registers themselves and the codes their rows refer to.
    {"设置管理处", "GYD_DH", StoredForm::Code, StoredRegister::Office},
    {"设置管理处", "对应部门代号", StoredForm::Code, StoredRegister::Dept},
    {"设置管理处", "公寓楼内照明电费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "公寓水泵电费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "公寓电梯电费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "商铺水费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "商铺照明电费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "商铺电梯电费项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "小区能耗项目", StoredForm::Code, StoredRegister::Item},
    {"设置管理处", "终止日期", StoredForm::Day},
    {"SETUPSFXM", "DH", StoredForm::Code, StoredRegister::Item},
    {"SETUPSFXM", "终止日期", StoredForm::Day},
    {"票据入库单", "入库单编号", StoredForm::Code, StoredRegister::Book},
    {"票据自定义格式", "编号字", StoredForm::Code, StoredRegister::Book},
    {"票据自定义格式", "部门编号", StoredForm::Code, StoredRegister::Dept},
    {"职能部门new", "职能部门编号", StoredForm::Code, StoredRegister::Dept},
    {"职能部门new", "终止日期", StoredForm::Day},
    // Standards and tax settings.
    {"WYDJ", "DH", StoredForm::Code, StoredRegister::Item},
    {"WYDJ", "GYD", StoredForm::Code, StoredRegister::Office},
    {"税控盘收费项目设置", "DH", StoredForm::Code, StoredRegister::Item},
    {"税控盘收费项目设置", "管理处", StoredForm::Code, StoredRegister::Office},
    {"WYXZ_GG", "GYD", StoredForm::Code, StoredRegister::Office},
    {"WYXZ_GG", "GG_GGRQ", StoredForm::Day},
    {"WYXZ_GG", "GG_ZZRQ", StoredForm::Day},
    {"WYZJ_TZ", "GYD", StoredForm::Code, StoredRegister::Office},
    {"WYZJ_TZ", "TZ_LX", StoredForm::Code, StoredRegister::Item},
    {"WYZJ_TZ", "TZ_TZRQ", StoredForm::Day},
    {"WYZQ", "QC_LX", StoredForm::Code, StoredRegister::Item},
    {"分等收费标准", "管理处", StoredForm::Code, StoredRegister::Office},
    {"分等收费标准", "对应项目编号", StoredForm::Code, StoredRegister::Item},
    {"分等收费标准明细", "项目编号", StoredForm::Code, StoredRegister::Item},
    {"签报情况表", "管理处", StoredForm::Code, StoredRegister::Office},
    {"签报情况表", "收费项目", StoredForm::Code, StoredRegister::Item},
    {"签报减免信息", "减免开始日期", StoredForm::Day},
    {"签报减免信息", "减免结束日期", StoredForm::Day},
    {"签报减免信息", "减免日期", StoredForm::Day},
    // The bank's batches, the vouchers.
    {"业主银行扣缴单", "管理处", StoredForm::Code, StoredRegister::Office},
    {"业主银行扣缴单", "扣缴年月", StoredForm::Month},
    {"业主银行扣缴单", "文件导出日期", StoredForm::Day},
    {"业主银行扣缴单", "扣缴确认日期", StoredForm::Day},
    {"业主银行扣缴单", "发票打印日期", StoredForm::Day},
    {"收入凭证", "收款部门编号", StoredForm::Code, StoredRegister::Dept},
    {"收入凭证", "凭证日期", StoredForm::Day},
    {"收入凭证", "作废日期", StoredForm::Day},
    {"收入凭证附件清单", "票据本编号", StoredForm::Code, StoredRegister::Book},
    {"收入凭证附件清单", "开票日期", StoredForm::Day},
    {"收入凭证附件清单", "收款日期", StoredForm::Day},
    {"报销单表", "部门代号", StoredForm::Code, StoredRegister::Dept},
    {"报销单表", "报销日期", StoredForm::Day},
    {"报销单表", "财务支付确认日期", StoredForm::Day},
    {"收款年月性质对应科目设置", "收费项目代号", StoredForm::Code, StoredRegister::Item},
    // Receipt books issued and shared, tax devices.
    {"票据领用清单", "入库单编号", StoredForm::Code, StoredRegister::Book},
    {"票据领用清单", "归还日期", StoredForm::Day},
    {"票据领用清单", "核销日期", StoredForm::Day},
    {"票据领用记录", "领用部门代号", StoredForm::Code, StoredRegister::Dept},
    {"票据共用设置", "共用部门编号", StoredForm::Code, StoredRegister::Dept},
    {"票据共用设置", "领用部门编号", StoredForm::Code, StoredRegister::Dept},
    {"票据税控机", "使用单位", StoredForm::Code, StoredRegister::Dept},
    {"票据税控机", "启用日期", StoredForm::Day},
    {"票据税控机", "终止日期", StoredForm::Day},
    // Departments, posts and the offices they manage.
    {"职能部门对应管理项目设置", "管理处代号", StoredForm::Code, StoredRegister::Office},
    {"职能部门对应管理项目设置", "职能部门编号", StoredForm::Code, StoredRegister::Dept},
    {"职能部门对应管理项目设置", "终止日期", StoredForm::Day},
    {"岗位信息new", "职能部门代号", StoredForm::Code, StoredRegister::Dept},
    {"岗位信息new", "终止日期", StoredForm::Day},
    {"专项审核权限表", "部门代号", StoredForm::Code, StoredRegister::Dept},
    // The estate: households, buildings, committees, parking.
    {"业主表", "GYD", StoredForm::Code, StoredRegister::Office},
    {"业主表", "开始收费日期", StoredForm::Day},
    {"业主表", "进户日期", StoredForm::Day},
    {"业主表", "退户日期", StoredForm::Day},
    {"楼表", "管理处", StoredForm::Code, StoredRegister::Office},
    {"楼表", "终止日期", StoredForm::Day},
    {"YWH", "GYD_DH", StoredForm::Code, StoredRegister::Office},
    {"产业接管默认数据", "GYD_DH", StoredForm::Code, StoredRegister::Office},
    {"设置管理处资料", "管理处", StoredForm::Code, StoredRegister::Office},
    {"车位申请登记表", "管理处", StoredForm::Code, StoredRegister::Office},
    {"车位申请登记表", "注销日期", StoredForm::Day},
    {"车位申请登记表", "结账日期", StoredForm::Day},
    {"车位产权", "结账日期", StoredForm::Day},
    {"车位说明表", "管理处", StoredForm::Code, StoredRegister::Office},
    {"车库名", "管理处", StoredForm::Code, StoredRegister::Office},
    {"进户收费清单", "管理处", StoredForm::Code, StoredRegister::Office},
    {"进户收费清单明细", "项目编号", StoredForm::Code, StoredRegister::Item},
    {"房产信息编辑设定", "管理处", StoredForm::Code, StoredRegister::Office},
    {"HBDD", "ZJ_CNY", StoredForm::Month},
    {"HBDD", "ZJ_CNY1", StoredForm::Month},
    // The meters and the energy shares.
    {"单元抄表信息", "管理处", StoredForm::Code, StoredRegister::Office},
    {"单元抄表信息", "年月", StoredForm::Month},
    {"单元抄表信息", "收费项目", StoredForm::Code, StoredRegister::Item},
    {"单元抄表信息", "附加收费项目", StoredForm::Code, StoredRegister::Item},
    {"单元表具设置", "项目ID", StoredForm::Code, StoredRegister::Item},
    {"单元表具设置", "附加费项目ID", StoredForm::Code, StoredRegister::Item},
    {"电表设置", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公寓水泵电费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公寓照明电费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公寓电梯分摊段号设置", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公寓电梯电费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"商铺水费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"商铺照明电费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"商铺电梯电费分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"小区能耗分摊记录", "管理处", StoredForm::Code, StoredRegister::Office},
    {"差额分摊", "管理处", StoredForm::Code, StoredRegister::Office},
    // Public rental kits, sign-offs, service orders.
    {"公租房套内配套设备表", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公租房配套设备产权及维修单位设置", "管理处", StoredForm::Code, StoredRegister::Office},
    {"公租房配套设备类别及形式", "管理处", StoredForm::Code, StoredRegister::Office},
    {"PG派工单", "管理处", StoredForm::Code, StoredRegister::Office},
    {"PG派工单", "部门编号", StoredForm::Code, StoredRegister::Dept},
    {"投诉信息", "管理处代号", StoredForm::Code, StoredRegister::Office},
    {"投诉信息", "部门编号", StoredForm::Code, StoredRegister::Dept},
};

// Each entry ties the column with a receipt book's code to the column with the receipt number in
// the same row. One table may have several such pairs, as 票据 has three. In kSfColumns the first
// column is a Code of the Book register and the second a Number.
const StoredPair kSfPairs[] = {
    {"票据", "入库单编号", "票据编号"},
    {"WYZJ", "票据入库单编号", "发票号码"},
    {"票据开票数据", "入库单编号", "票据编号"},
    {"装修收款", "票据入库单编号", "票据编号"},
    {"票据", "对应调换票据入库单", "对应调换票据编号"},
    {"票据", "被换票入库单编号", "被换票票据编号"},
};

// Where RegisterCodes::Read collects a register's codes. A register may have more than one source,
// as Book has below; the values are then merged.
const StoredRegisterSource kSfOfficeSources[] = {{"设置管理处", "GYD_DH"}};
const StoredRegisterSource kSfItemSources[] = {{"SETUPSFXM", "DH"}};
// A layout's 编号字 is the book of the numbers it makes.
const StoredRegisterSource kSfBookSources[] = {{"票据入库单", "入库单编号"}, {"票据自定义格式", "编号字"}};
const StoredRegisterSource kSfDeptSources[] = {{"职能部门new", "职能部门编号"}};

// The index is the numeric value of StoredRegister, so the entries must stand in the order of that
// enum; no range check is made. The table is a local static and is built on the first call, which
// makes it usable whenever another static asks for it.
const StoredRegisterInfo& SfInfo(int i) {
    // The book of collections on a number typed without a managed book (ledger::kTypedReceiptBook).
    static const StoredRegisterInfo infos[] = {
        {StoredRegister::None, "", "", {}, {}},
        {StoredRegister::Office, "office", "管理处", kSfOfficeSources, {}},
        {StoredRegister::Item, "item", "收费项目", kSfItemSources, {}},
        {StoredRegister::Book, "book", "票据本", kSfBookSources, {QStringLiteral("无票据管理(联网开票)")}},
        {StoredRegister::Dept, "dept", "职能部门", kSfDeptSources, {}},
    };
    return infos[i];
}

// ---- Characters ------------------------------------------------------------------------

bool SfInvisible(char16_t c) {
    // Control characters, soft hyphen, zero-width characters, line separators, direction marks and
    // the byte order mark. Tabs and line breaks lie below 0x20, so they are dropped and not
    // treated as blanks: "12", a tab and "34" clean to "1234".
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}
bool SfBlank(char16_t c) {
    // Spaces of various widths. None of them falls into the ranges of SfInvisible, so a character
    // is either dropped or a blank. The boundaries are close: 0x200A is a blank, 0x200B is
    // invisible.
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}
// 0xFF01 to 0xFF5E repeat ASCII 0x21 to 0x7E at a distance of 0xFEE0. The wide space 0x3000 does
// not follow that distance, so CleanStoredText converts it separately; it also counts as a blank.
bool SfFullWidth(char16_t c) { return (c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000; }

// Changes a to z and nothing else, so the length stays the same and other scripts are untouched. A
// full Unicode conversion could turn one letter into two and make different codes look equal.
QString SfUpperAscii(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - 32);
    return out;
}
// Accepts ASCII digits only; QChar::isDigit would also take digits of other scripts. Empty text
// does not count as digits.
bool SfAllDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}
QString SfWithoutZeros(const QString& s) {
    // Stops before the last character, so "007" gives "7" and "000" gives "0" rather than empty
    // text. Empty input stays empty.
    qsizetype i = 0;
    while (i + 1 < s.size() && s[i] == u'0') ++i;
    return s.mid(i);
}

// The rules of a cleaning, in the order they are named.
QStringList SfCleaningRules(const CleanedText& c) {
    QStringList out;
    if (c.invisible) out << kRuleInvisible;
    if (c.fullWidth) out << kRuleFullWidth;
    if (c.padding) out << kRulePadding;
    return out;
}

// Builds the result for a changed value. `notation` tells whether only the way of writing changed,
// as from 2024/03/05 to 2024-03-05, or whether the value had to be interpreted, as with 2024/3/5
// or a code found by ignoring leading zeros.
FormCheck SfBrought(const QVariant& value, QStringList rules, bool notation) {
    rules.removeDuplicates();
    FormCheck f;
    f.outcome = FormOutcome::Brought;
    f.value = value;
    f.rule = rules.join(QStringLiteral("、"));
    f.notation = notation;
    return f;
}
// The value is passed on as it came in, so a caller still has the original text beside the reason.
FormCheck SfLeft(const QVariant& value, const QString& why) {
    FormCheck f;
    f.outcome = FormOutcome::Left;
    f.value = value;
    f.why = why;
    return f;
}
// Leaves the outcome at FormCheck's default, which therefore has to stand for "in form".
FormCheck SfInForm(const QVariant& value) {
    FormCheck f;
    f.value = value;
    return f;
}
QVariant SfNull() { return QVariant(); }

// Compares the whole text: "null" and "Null" match, "NULL1" does not.
bool SfNullWord(const QString& s) { return s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }

// ---- Days and months ----------------------------------------------------------------------

bool SfRealDay(int y, int m, int d) { return y >= 1 && QDate(y, m, d).isValid(); }

bool SfDayInForm(const QString& s) {
    // The target form: dashes, two-digit month and day, and optionally one space and a full time
    // with seconds. The pattern alone would admit 2024-02-30, so the calendar check follows.
    static const QRegularExpression day(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch m = day.match(s);
    if (!m.hasMatch()) return false;
    if (!SfRealDay(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())) return false;
    // Group 4 takes part only when a time is present; without one the day alone is enough.
    if (m.capturedLength(4) == 0) return true;
    return m.captured(4).toInt() < 24 && m.captured(5).toInt() < 60 && m.captured(6).toInt() < 60;
}

bool SfZeroDay(const QString& s) {
    // \g{1} repeats whatever the first group found, even nothing, so 0000-00-00 and 00000000 match
    // but 0000-00/00 does not. The braces are needed because digits follow: a plain \100 would not
    // be read as group 1.
    static const QRegularExpression zero(QStringLiteral("^0000([-/.]?)00\\g{1}00(?: 00:00(?::00)?)?$"));
    return zero.match(s).hasMatch();
}

FormCheck SfCheckDay(const QString& stored, FormUse use) {
    // A day already in form returns before any cleaning, so it names no rule and keeps its time
    // part.
    if (SfDayInForm(stored)) return SfInForm(stored);
    const CleanedText c = CleanStoredText(stored);
    QStringList rules = SfCleaningRules(c);
    if (c.text.isEmpty()) return SfBrought(SfNull(), {kRuleBlankToNull}, true);
    if (SfNullWord(c.text) || SfZeroDay(c.text)) {
        // In stored data these words mean that there is no day. A user states that by leaving the
        // box empty, which CheckTyped accepts earlier, so the typed words are refused.
        if (use == FormUse::Typed) return SfLeft(stored, kWhyNoDay);
        return SfBrought(SfNull(), {kRuleNullWord}, false);
    }
    // The day, and a time after a blank or a "T".
    QString dayPart = c.text, timePart;
    // "2024/3/5 8:05" splits into "2024/3/5" and "8:05". A T separates only when a digit follows
    // it. When nothing matches, the whole text stays in dayPart and the patterns below judge it.
    static const QRegularExpression split(QStringLiteral("^(\\S+?)(?:\\s+|T(?=\\d))(\\S+)$"));
    if (const QRegularExpressionMatch m = split.match(c.text); m.hasMatch()) {
        dayPart = m.captured(1);
        timePart = m.captured(2);
    }
    // \2 asks for the same separator twice, so 2024-03/05 matches neither pattern and is left. The
    // compact pattern takes exactly eight digits, such as 20240305.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    int y = 0, mo = 0, d = 0;
    bool notation = true;
    if (const QRegularExpressionMatch m = separated.match(dayPart); m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(3).toInt();
        d = m.captured(4).toInt();
        // With two digits for both month and day, at most the separator differs, which is a change
        // of notation. One digit, as in 2024/3/5, makes it a reading instead.
        if (m.capturedLength(3) == 2 && m.capturedLength(4) == 2) {
            if (m.captured(2) != QLatin1String("-")) rules << kRuleDaySeparators;
        } else {
            rules << kRuleDayRead;
            notation = false;
        }
    } else if (const QRegularExpressionMatch m = compact.match(dayPart); m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        // Eight digits without separators also count as a reading, not as mere notation.
        rules << kRuleDayRead;
        notation = false;
    } else {
        return SfLeft(stored, kWhyNoDay);
    }
    // The patterns check digits, not the calendar: 2023/02/29 gets this far and is left.
    if (!SfRealDay(y, mo, d)) return SfLeft(stored, kWhyNoDay);
    QString out = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QChar(u'0')).arg(mo, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
    if (!timePart.isEmpty()) {
        // Missing seconds count as 0, and a fraction of a second is accepted and dropped: "8:05"
        // becomes 08:05:00, "08:05:00.000" becomes 08:05:00.
        static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
        const QRegularExpressionMatch m = time.match(timePart);
        if (!m.hasMatch()) return SfLeft(stored, kWhyNoDay);
        const int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.capturedLength(3) ? m.captured(3).toInt() : 0;
        // The pattern allows two digits of any value, so 24:00 and 12:75 are turned away here.
        if (h >= 24 || mi >= 60 || s >= 60) return SfLeft(stored, kWhyNoDay);
        const QString t = QStringLiteral("%1:%2:%3").arg(h, 2, 10, QChar(u'0')).arg(mi, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
        // Names the rule only if the time text really changed; 08:05:00 passes through without it.
        if (t != timePart) rules << kRuleTime;
        out += u' ' + t;
    }
    return SfBrought(out, rules, notation);
}

bool SfMonthInForm(const QString& s) {
    static const QRegularExpression month(QStringLiteral("^\\d{4}(?:0[1-9]|1[0-2])$"));
    // The pattern limits the month to 01 to 12 but would admit the year 0000, hence the second
    // test.
    return month.match(s).hasMatch() && !s.startsWith(QLatin1String("0000"));
}

FormCheck SfCheckMonth(const QString& stored, FormUse use) {
    if (SfMonthInForm(stored)) return SfInForm(stored);
    const CleanedText c = CleanStoredText(stored);
    QStringList rules = SfCleaningRules(c);
    if (c.text.isEmpty()) return SfBrought(SfNull(), {kRuleBlankToNull}, true);
    // Only a wholly zero month, such as 000000 or 0000-00, stands for no value. 202400 does not
    // match and is left further down because its month is 0.
    static const QRegularExpression zero(QStringLiteral("^0000[-/.]?00$"));
    if (SfNullWord(c.text) || zero.match(c.text).hasMatch()) {
        if (use == FormUse::Typed) return SfLeft(stored, kWhyNoMonth);
        return SfBrought(SfNull(), {kRuleNullWord}, false);
    }
    static const QRegularExpression parts(QStringLiteral("^(\\d{4})([-/.]?)(\\d{1,2})$"));
    const QRegularExpressionMatch m = parts.match(c.text);
    // Without a separator the month must have two digits: 20243 is left, while 2024-3 can be read
    // in one way and becomes 202403.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) != 2)) return SfLeft(stored, kWhyNoMonth);
    const int y = m.captured(1).toInt(), mo = m.captured(3).toInt();
    if (y < 1 || mo < 1 || mo > 12) return SfLeft(stored, kWhyNoMonth);
    // Stays true when only cleaning was needed: " 202403" has no separator, so it skips the block
    // below and carries just the padding rule.
    bool notation = true;
    if (m.capturedLength(2) > 0) {
        if (m.capturedLength(3) == 2) {
            rules << kRuleMonthSeparators;
        } else {
            rules << kRuleMonthRead;
            notation = false;
        }
    }
    return SfBrought(QStringLiteral("%1%2").arg(y, 4, 10, QChar(u'0')).arg(mo, 2, 10, QChar(u'0')), rules, notation);
}

// ---- Codes and numbers ----------------------------------------------------------------------

bool SfNumberInForm(const QString& s) {
    if (s.isEmpty()) return false;
    // Digits are not required: "A-12" is in form. What disqualifies a number is an invisible,
    // blank or full-width character anywhere in it.
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (SfInvisible(c) || SfBlank(c) || SfFullWidth(c)) return false;
    }
    return true;
}

FormCheck SfCheckNumber(const QString& stored, FormUse use) {
    // The text is cleaned before the in-form test because "NULL" contains no forbidden character
    // and would otherwise pass as an ordinary stored number.
    const CleanedText c = CleanStoredText(stored);
    // Stored, "NULL" is another server's Null; typed, a number like any other.
    if (SfNullWord(c.text) && use == FormUse::Stored) return SfBrought(SfNull(), {kRuleNullWord}, false);
    if (SfNumberInForm(stored)) return SfInForm(stored);
    if (c.text.isEmpty()) return SfBrought(SfNull(), {kRuleBlankToNull}, true);
    // Cleaning trims blanks at the ends only, so what can still fail here is a blank inside. "12
    // 34" is left rather than joined to 1234, which could be a different number; " 1234 " goes on
    // and becomes 1234.
    if (!SfNumberInForm(c.text)) return SfLeft(stored, kWhyBlankInside);
    return SfBrought(c.text, SfCleaningRules(c), true);
}

FormCheck SfCheckCode(const QString& stored, const RegisterCodes* codes, FormUse use) {
    // Stands in when no codes are passed: an empty register, in which find() matches nothing.
    static const RegisterCodes none;
    const RegisterCodes& r = codes ? *codes : none;
    // The text is tried uncleaned first, so a code registered with an odd character, such as a
    // trailing blank, counts as in form and is not altered. Only an exact or a renamed match ends
    // the check here; looser matches wait for the cleaned text.
    const RegisterCodes::Found first = r.find(stored);
    if (first.match == RegisterCodes::Match::Exact) return SfInForm(stored);
    if (first.match == RegisterCodes::Match::Renamed) return SfBrought(first.code, {kRuleRegisterCode}, true);
    const CleanedText c = CleanStoredText(stored);
    QStringList rules = SfCleaningRules(c);
    if (c.text.isEmpty()) return SfBrought(SfNull(), {kRuleBlankToNull}, true);
    // Looks up again only when cleaning changed the text; otherwise the first answer still holds.
    const RegisterCodes::Found found = c.text == stored ? first : r.find(c.text);
    switch (found.match) {
    case RegisterCodes::Match::Exact: return SfBrought(found.code, rules, true);
    case RegisterCodes::Match::Renamed: return SfBrought(found.code, rules << kRuleRegisterCode, true);
    // Matches by case or by zeros interpret the value, so they are not marked as notation: with
    // "A01" registered, "a01" becomes "A01"; with "007" registered, "7" becomes "007".
    case RegisterCodes::Match::Case: return SfBrought(found.code, rules << kRuleCodeCase, false);
    case RegisterCodes::Match::Zeros: return SfBrought(found.code, rules << kRuleCodeZeros, false);
    // With "07" and "007" both registered, "7" fits either, so no choice is made and the value is
    // left.
    case RegisterCodes::Match::Many: return SfLeft(stored, kWhyTwoCodes);
    case RegisterCodes::Match::None: break;
    }
    // Tested after the register lookup, so a code that is really registered as "NULL" keeps its
    // meaning.
    if (SfNullWord(c.text) && use == FormUse::Stored) return SfBrought(SfNull(), {kRuleNullWord}, false);
    return SfLeft(stored, UnregisteredWhy(r.reg()));
}

// ---- Amounts --------------------------------------------------------------------------------

FormCheck SfCheckAmount(const QVariant& stored, FormUse use) {
    // The type of the variant decides the path: numbers are checked for their places alone, text
    // has to be read first. This is why CheckStoredForm passes the amount on before turning it
    // into a string.
    const bool text = stored.typeId() == QMetaType::QString;
    if (!text) {
        const Money m = Money::FromVariant(stored);
        // In form when rounding to two places changes nothing. 12.5 passes as it is; 12.345 is
        // rounded when it comes from storage and refused when typed.
        if (m.RoundTo(2) == m) return SfInForm(stored);
        if (use == FormUse::Typed) return SfLeft(stored, kWhyPlaces);
        return SfBrought(QVariant::fromValue(m.RoundTo(2)), {kRuleAmountFen}, false);
    }
    // Text does not count as in form here even when it reads well: a stored "12.50" comes back as
    // Money, marked as brought to form with kRuleAmountText.
    const CleanedText c = CleanStoredText(stored.toString());
    if (c.text.isEmpty()) return SfBrought(SfNull(), {kRuleBlankToNull}, true);
    if (SfNullWord(c.text)) {
        if (use == FormUse::Typed) return SfLeft(stored, kWhyNoAmount);
        return SfBrought(SfNull(), {kRuleNullWord}, false);
    }
    // A digit is needed before the point and after it, so ".5" and "5." match neither pattern and
    // are left.
    static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(?:\\.\\d+)?$"));
    // Groups must have three digits: "1,234,567.80" becomes 1234567.80, whereas "12,34" is left
    // because its comma could mean something else.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?$"));
    QString number = c.text;
    if (!plain.match(number).hasMatch()) {
        // Thousands separated by commas: one reading; a typed amount takes digits and a point only.
        if (use == FormUse::Typed || !grouped.match(number).hasMatch()) return SfLeft(stored, kWhyNoAmount);
        number.remove(u',');
    }
    bool ok = false;
    const Money m = Money::Parse(number, &ok);
    // The patterns settle only which characters occur; Parse still decides whether the number can
    // be held as Money.
    if (!ok) return SfLeft(stored, kWhyNoAmount);
    const qsizetype point = number.indexOf(u'.');
    const bool places = point >= 0 && number.size() - point - 1 > 2 && m.RoundTo(2) != Money::Parse(number);
    if (use == FormUse::Typed) {
        // Looks at the typed digits themselves, not at the parsed amount. "12.300" has only a zero
        // after the second place and is accepted; "12.3001" is refused instead of being rounded
        // silently.
        if (point >= 0 && number.size() - point - 1 > 2) {
            const QString decimals = number.mid(point + 3);
            for (QChar d : decimals)
                if (d != u'0') return SfLeft(stored, kWhyPlaces);
        }
        return SfBrought(QVariant::fromValue(m.RoundTo(2)), SfCleaningRules(c), true);
    }
    QStringList rules = SfCleaningRules(c);
    // Stored text names this rule even without rounding. "12.345" gets kRuleAmountFen as well,
    // because two places cannot hold it.
    rules << kRuleAmountText;
    if (places || m.RoundTo(2) != m) rules << kRuleAmountFen;
    return SfBrought(QVariant::fromValue(m.RoundTo(2)), rules, false);
}

FormCheck SfCheckMark(const QString& stored) {
    const CleanedText c = CleanStoredText(stored);
    // A mark is free text: whatever has content is kept exactly as stored, outer blanks included.
    // Only text that cleans to nothing becomes Null.
    if (!c.text.isEmpty()) return SfInForm(stored);
    return SfBrought(SfNull(), {kRuleBlankToNull}, true);
}
}  // namespace

// The spans look straight into the static arrays, so they stay valid for the whole run and copy
// nothing.
std::span<const StoredTable> StoredTables() { return kSfTables; }
std::span<const StoredColumn> StoredColumns() { return kSfColumns; }
std::span<const StoredPair> StoredPairs() { return kSfPairs; }

// Compares without regard to case, so "wyzj" finds WYZJ. Callers have to handle nullptr for a
// table that is not listed.
const StoredTable* FindStoredTable(const QString& table) {
    for (const StoredTable& t : kSfTables)
        if (table.compare(QString::fromUtf8(t.table), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const StoredColumn* FindStoredColumn(const QString& table, const QString& column) {
    for (const StoredColumn& c : kSfColumns)
        if (table.compare(QString::fromUtf8(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QString::fromUtf8(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The pointers refer to entries of kSfColumns and keep its order. An unknown table gives an empty
// list.
QList<const StoredColumn*> StoredColumnsOf(const QString& table) {
    QList<const StoredColumn*> out;
    for (const StoredColumn& c : kSfColumns)
        if (table.compare(QString::fromUtf8(c.table), Qt::CaseInsensitive) == 0) out << &c;
    return out;
}

const StoredRegisterInfo& StoredRegisterOf(StoredRegister reg) { return SfInfo(int(reg)); }

// Starts at index 1 to leave out the None entry. The 4 is the number of real registers and has to
// grow together with the table in SfInfo.
std::span<const StoredRegisterInfo> StoredRegisters() { return {&SfInfo(1), 4}; }

// ---- Register codes ---------------------------------------------------------------------------

RegisterCodes::RegisterCodes(const QStringList& codes, const QHash<QString, QString>& renamed, StoredRegister reg)
    : codes_(codes), renamed_(renamed), reg_(reg) {
    // Must come before the indexes are built. A code listed twice, for example by both sources of
    // the Book register, would otherwise stand twice in one list of upper_ or zeros_, and find()
    // would answer Many for what is a single code.
    codes_.removeDuplicates();
    for (const QString& c : codes_) {
        exact_.insert(c, c);
        upper_[SfUpperAscii(c)] << c;
        // Only codes made of digits are indexed without their zeros: "007" is filed under "7", but
        // "A07" is not, so "A7" does not find it.
        if (SfAllDigits(c)) zeros_[SfWithoutZeros(c)] << c;
    }
}

RegisterCodes RegisterCodes::Read(Db& db, StoredRegister reg) {
    const StoredRegisterInfo& info = StoredRegisterOf(reg);
    // Codes fixed in the register's entry count as registered even when no table contains them.
    QStringList codes = info.fixed;
    for (const StoredRegisterSource& s : info.sources) {
        const QString table = QString::fromUtf8(s.table), column = QString::fromUtf8(s.code);
        // A source whose table or column is absent from this database is skipped, so the register
        // then holds fewer codes and the read does not fail.
        if (!db.tableExists(table) || !db.tableColumns(table).contains(column, Qt::CaseInsensitive)) continue;
        // Names of tables and columns cannot be bound as parameters, so they are written into the
        // SQL; they come from the fixed source lists in this file.
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
        while (q.next()) codes << q.value(0).toString();
    }
    return RegisterCodes(codes, {}, reg);
}

RegisterCodes::Found RegisterCodes::find(const QString& value) const {
    // The tests run from the strictest match to the loosest and the first that fits wins, so an
    // exact code is returned even if others differ from it only in case.
    if (exact_.contains(value)) return {Match::Exact, value};
    if (const auto it = renamed_.constFind(value); it != renamed_.constEnd()) return {Match::Renamed, *it};
    const QStringList byCase = upper_.value(SfUpperAscii(value));
    if (byCase.size() == 1) return {Match::Case, byCase[0]};
    // Two codes that differ only in case, such as "ab" and "Ab", make "AB" ambiguous. The search
    // ends here and does not go on to the leading zeros.
    if (byCase.size() > 1) return {Match::Many, {}};
    if (SfAllDigits(value)) {
        const QStringList byValue = zeros_.value(SfWithoutZeros(value));
        if (byValue.size() == 1) return {Match::Zeros, byValue[0]};
        if (byValue.size() > 1) return {Match::Many, {}};
    }
    return {Match::None, {}};
}

// ---- The checks ---------------------------------------------------------------------------------

CleanedText CleanStoredText(const QString& text) {
    CleanedText out;
    QString s;
    s.reserve(text.size());
    // Goes through UTF-16 units. Surrogates lie in none of the tested ranges, so characters
    // written as a pair pass unchanged.
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        // Dropped before the ends are trimmed, so a blank that stood in front of a trailing
        // zero-width character is still recognised as padding.
        if (SfInvisible(c)) {
            out.invisible = true;
            continue;
        }
        if (SfFullWidth(c)) {
            out.fullWidth = true;
            // 0xFF11 becomes 0x31, the digit 1. The wide space becomes an ordinary blank, which
            // the trimming below removes if it stands at an end.
            c = c == 0x3000 ? char16_t(0x20) : char16_t(c - 0xFEE0);
        }
        s += QChar(c);
    }
    // If the text is all blanks, b runs up to e: the result is empty text with `padding` set,
    // which the checkers turn into Null.
    qsizetype b = 0, e = s.size();
    while (b < e && SfBlank(s[b].unicode())) ++b;
    while (e > b && SfBlank(s[e - 1].unicode())) --e;
    if (b > 0 || e < s.size()) out.padding = true;
    out.text = s.mid(b, e - b);
    return out;
}

FormCheck CheckStoredForm(StoredForm form, const QVariant& value, const RegisterCodes* codes, FormUse use) {
    // Null is accepted in every form; whether a column may be Null is not decided here.
    if (value.isNull() || !value.isValid()) return SfInForm(SfNull());
    if (form == StoredForm::Amount) return SfCheckAmount(value, use);
    const QString text = value.toString();
    switch (form) {
    case StoredForm::Day: return SfCheckDay(text, use);
    case StoredForm::Month: return SfCheckMonth(text, use);
    case StoredForm::Code: return SfCheckCode(text, codes, use);
    case StoredForm::Number: return SfCheckNumber(text, use);
    case StoredForm::Mark: return SfCheckMark(text);
    // Amounts have already returned above; the case is listed so that the switch names each form.
    case StoredForm::Amount: break;
    }
    return SfInForm(value);
}

TypedValue CheckTyped(StoredForm form, const RegisterCodes* codes, const QString& typed, const QString& box) {
    TypedValue out;
    // An empty or blank box is accepted with `value` left as constructed, so the checkers below
    // see only text with content.
    if (CleanStoredText(typed).text.isEmpty()) {
        out.ok = true;
        return out;
    }
    const FormCheck c = CheckStoredForm(form, typed, codes, FormUse::Typed);
    if (c.left()) {
        out.refusal = FormRefusalText(QStringLiteral("“%1”").arg(box), form, c.why);
        return out;
    }
    out.ok = true;
    // Callers should store this value and not the typed text: a typed 2024/3/5 arrives here as
    // 2024-03-05.
    out.value = c.value;
    return out;
}

TypedValue CheckTyped(Db& db, StoredForm form, StoredRegister reg, const QString& typed, const QString& box) {
    // Only codes need the register, so the other forms are checked without touching the database.
    if (form != StoredForm::Code) return CheckTyped(form, nullptr, typed, box);
    // Read anew on each call, so a code registered a moment ago is already accepted.
    const RegisterCodes codes = RegisterCodes::Read(db, reg);
    return CheckTyped(form, &codes, typed, box);
}

TypedValue CheckTyped(Db& db, const QString& table, const QString& column, const QString& typed, const QString& box) {
    const StoredColumn* c = FindStoredColumn(table, column);
    // A column without an entry in kSfColumns has no known form: the text is accepted as typed,
    // without even being cleaned.
    if (!c) {
        TypedValue out;
        out.ok = true;
        out.value = typed;
        return out;
    }
    return CheckTyped(db, c->form, c->reg, typed, box);
}

QString UnregisteredWhy(StoredRegister reg) {
    if (reg == StoredRegister::None) return QStringLiteral("不是登记的代码");
    // For the Office register this reads 不是登记的管理处代码.
    return QStringLiteral("不是登记的%1代码").arg(QString::fromUtf8(StoredRegisterOf(reg).words));
}

QString FormHint(StoredForm form) {
    switch (form) {
    case StoredForm::Day: return QStringLiteral("应写作 YYYY-MM-DD");
    case StoredForm::Month: return QStringLiteral("应写作 YYYYMM（如 202403）");
    case StoredForm::Code: return QStringLiteral("请写登记的代码");
    case StoredForm::Number: return QStringLiteral("编号中不能有空格");
    case StoredForm::Amount: return QStringLiteral("应写作最多两位小数的数值");
    // Marks have no hint because SfCheckMark does not leave a value, so no refusal has to explain
    // their form.
    case StoredForm::Mark: break;
    }
    return {};
}

QString FormRefusalText(const QString& subject, StoredForm form, const QString& why) {
    const QString hint = FormHint(form);
    // All parts go into a single arg() call, so a "%1" inside the subject is not taken for a
    // placeholder. A day refused in the box 日期 gives “日期”, then the reason, then ，应写作 YYYY-MM-DD。
    return hint.isEmpty() ? QStringLiteral("%1%2。").arg(subject, why) : QStringLiteral("%1%2，%3。").arg(subject, why, hint);
}
