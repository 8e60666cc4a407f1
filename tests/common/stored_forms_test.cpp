// The one description of the stored forms, as C++ reads a value against it: what is in form,
// what a stated rule brings (and whether by notation alone), and what is left, with its words.
#include "common/money.h"
#include "common/stored_forms.h"
#include <gtest/gtest.h>

namespace {
// A row of the table holds a value as stored and the check's expected answer. The last three
// members have defaults, so InForm rows stop at the outcome. `now` and `notation` are compared for
// Brought rows only; `words` is a part of the rule there, and the whole reason for Left rows.
struct FormCase {
    StoredForm form;
    QVariant value;
    FormOutcome outcome;
    QVariant now = {};       // brought: the value in form (invalid: Null)
    bool notation = false;   // brought by notation alone
    QString words = {};      // a rule the value is brought by, or why it is left
};

QString Shown(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("<null>");
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toString(4);
    return v.toString();
}

// The codes are chosen to make some readings unique and others not. Without leading zeros "1"
// matches only "01", while "07" matches both "007" and "7" and is left. "fp01" has one match when
// case is ignored, but A1 and a1 differ only by case, so each must be found exactly. The pair
// reads "03 " as "03", which is not in the code list itself.
const RegisterCodes& Items() {
    static const RegisterCodes codes({"01", "02", "A1", "a1", "B7", "007", "7", "FP01"}, {{"03 ", "03"}}, StoredRegister::Item);
    return codes;
}
}  // namespace

// Checks the outcome, the value and the rule or reason for each row. Changed separators,
// full-width characters, outer blanks and a completed time count as notation alone. Zeros added to
// a month or day, a changed case, rounding and null words do not, and one such step is enough: "b7
// " loses a blank and changes case, so its `notation` is false.
TEST(StoredForms, EachFormTakesWhatIsInFormBringsByItsRulesAndLeavesTheRest) {
    using O = FormOutcome;
    using F = StoredForm;
    // Written as escapes because the characters cannot be told apart in an editor: a zero-width
    // space, a no-break space and an ideographic space. The first is removed by the invisible
    // rule, while a no-break space beside a number counts as padding.
    const QString invisible = QString::fromUtf16(u"\u200B"), nbsp = QString::fromUtf16(u"\u00A0"), ideo = QString::fromUtf16(u"\u3000");
    // A row names one rule even where the value changes in several ways: "2024.03.15 8:05" gets
    // new separators as well as a full time, and names the time rule. Near pairs mark the limits:
    // 0000-00-00 becomes Null but 0000-03-15 is left; "1,000.00" is an amount but "1,5" is not;
    // blanks around a number go but one inside it stays. Halves round away from zero, so -20.005
    // becomes -20.01.
    const std::vector<FormCase> cases = {
        // Days: a real calendar day, a time may follow.
        {F::Day, "2024-03-15", O::InForm},
        {F::Day, "2024-03-15 08:30:00", O::InForm},
        {F::Day, "2024-02-29", O::InForm},
        {F::Day, "2024/03/15", O::Brought, "2024-03-15", true, kRuleDaySeparators},
        {F::Day, "2024.03.15 8:05", O::Brought, "2024-03-15 08:05:00", true, kRuleTime},
        {F::Day, "2024-03-15T08:30:00.000", O::Brought, "2024-03-15 08:30:00", true, kRuleTime},
        {F::Day, " 2024-03-15\r\n", O::Brought, "2024-03-15", true, kRuleInvisible},
        {F::Day, "２０２４－０３－１５", O::Brought, "2024-03-15", true, kRuleFullWidth},
        {F::Day, "2024-3-5", O::Brought, "2024-03-05", false, kRuleDayRead},
        {F::Day, "20240315", O::Brought, "2024-03-15", false, kRuleDayRead},
        {F::Day, "", O::Brought, {}, true, kRuleBlankToNull},
        {F::Day, ideo + nbsp, O::Brought, {}, true, kRuleBlankToNull},
        {F::Day, "0000-00-00", O::Brought, {}, false, kRuleNullWord},
        {F::Day, "0000-00-00 00:00:00", O::Brought, {}, false, kRuleNullWord},
        {F::Day, "null", O::Brought, {}, false, kRuleNullWord},
        {F::Day, "2024-02-30", O::Left, {}, false, kWhyNoDay},
        {F::Day, "2023-02-29", O::Left, {}, false, kWhyNoDay},
        {F::Day, "2024-03-15上午", O::Left, {}, false, kWhyNoDay},
        {F::Day, "2024-03-15 25:00:00", O::Left, {}, false, kWhyNoDay},
        {F::Day, "2024年3月15日", O::Left, {}, false, kWhyNoDay},
        {F::Day, "0000-03-15", O::Left, {}, false, kWhyNoDay},
        // Months.
        {F::Month, "202403", O::InForm},
        {F::Month, "2024-03", O::Brought, "202403", true, kRuleMonthSeparators},
        {F::Month, " 202403\t", O::Brought, "202403", true, kRuleInvisible},
        {F::Month, "2024/3", O::Brought, "202403", false, kRuleMonthRead},
        {F::Month, "000000", O::Brought, {}, false, kRuleNullWord},
        {F::Month, "202413", O::Left, {}, false, kWhyNoMonth},
        {F::Month, "2024031", O::Left, {}, false, kWhyNoMonth},
        // Codes of a register: byte for byte, or the one code a value denotes.
        {F::Code, "01", O::InForm},
        {F::Code, "a1", O::InForm},
        {F::Code, "01 ", O::Brought, "01", true, kRulePadding},
        {F::Code, "０１", O::Brought, "01", true, kRuleFullWidth},
        {F::Code, "01" + invisible, O::Brought, "01", true, kRuleInvisible},
        {F::Code, "ａ１", O::Brought, "a1", true, kRuleFullWidth},
        {F::Code, "03 ", O::Brought, "03", true, kRuleRegisterCode},
        {F::Code, "fp01", O::Brought, "FP01", false, kRuleCodeCase},
        {F::Code, "1", O::Brought, "01", false, kRuleCodeZeros},
        {F::Code, "b7 ", O::Brought, "B7", false, kRuleCodeCase},
        {F::Code, "07", O::Left, {}, false, kWhyTwoCodes},
        {F::Code, "A1 ", O::Brought, "A1", true, kRulePadding},
        {F::Code, "ｑ1", O::Left, {}, false, UnregisteredWhy(StoredRegister::Item)},
        {F::Code, "Ｚ９", O::Left, {}, false, UnregisteredWhy(StoredRegister::Item)},
        {F::Code, " ", O::Brought, {}, true, kRuleBlankToNull},
        {F::Code, "NULL", O::Brought, {}, false, kRuleNullWord},
        // Receipt numbers.
        {F::Number, "00000002", O::InForm},
        {F::Number, "发票00000002", O::InForm},
        {F::Number, "00000002 ", O::Brought, "00000002", true, kRulePadding},
        {F::Number, "00000002\t", O::Brought, "00000002", true, kRuleInvisible},
        {F::Number, "０００００００２", O::Brought, "00000002", true, kRuleFullWidth},
        {F::Number, nbsp + "00000002", O::Brought, "00000002", true, kRulePadding},
        {F::Number, "NULL", O::Brought, {}, false, kRuleNullWord},
        {F::Number, "0000 0002", O::Left, {}, false, kWhyBlankInside},
        // Amounts: at most two places.
        {F::Amount, QVariant::fromValue(Money::Parse(QStringLiteral("20.01"))), O::InForm},
        {F::Amount, 20.01, O::InForm},
        {F::Amount, QVariant::fromValue(Money::Parse(QStringLiteral("20.005"))), O::Brought,
         QVariant::fromValue(Money::Parse(QStringLiteral("20.01"))), false, kRuleAmountFen},
        {F::Amount, QVariant::fromValue(Money::Parse(QStringLiteral("-20.005"))), O::Brought,
         QVariant::fromValue(Money::Parse(QStringLiteral("-20.01"))), false, kRuleAmountFen},
        {F::Amount, 0.0, O::InForm},
        {F::Amount, "５０", O::Brought, QVariant::fromValue(Money::Yuan(50)), false, kRuleAmountText},
        {F::Amount, "1,000.00", O::Brought, QVariant::fromValue(Money::Yuan(1000)), false, kRuleAmountText},
        {F::Amount, "12.345", O::Brought, QVariant::fromValue(Money::Parse(QStringLiteral("12.35"))), false, kRuleAmountFen},
        {F::Amount, "1,5", O::Left, {}, false, kWhyNoAmount},
        {F::Amount, "12元", O::Left, {}, false, kWhyNoAmount},
        // Voucher marks: blanks alone are Null, anything else as it stands.
        {F::Mark, " 凭证1 ", O::InForm},
        {F::Mark, "\t ", O::Brought, {}, true, kRuleBlankToNull},
    };
    for (const FormCase& c : cases) {
        // Names the form and the value in each failure, since all rows share the same
        // expectations.
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(int(c.form)).arg(Shown(c.value)).toStdString());
        const FormCheck f = CheckStoredForm(c.form, c.value, &Items());
        // Compared as int so that a failure prints plain numbers for the outcomes.
        EXPECT_EQ(int(f.outcome), int(c.outcome));
        // The value must come back showing the same text: the double 20.01 may not return as
        // Money, which would show 20.0100.
        if (c.outcome == O::InForm) EXPECT_EQ(Shown(f.value), Shown(c.value));
        if (c.outcome == O::Brought) {
            EXPECT_EQ(Shown(f.value), Shown(c.now));
            EXPECT_EQ(f.notation, c.notation) << f.rule.toStdString();
            EXPECT_TRUE(f.rule.contains(c.words)) << f.rule.toStdString();
        }
        // A value that is left must come back unchanged, with exactly the expected reason; a
        // half-corrected text fails here.
        if (c.outcome == O::Left) {
            EXPECT_EQ(f.why, c.words);
            EXPECT_EQ(Shown(f.value), Shown(c.value));
        }
    }
}

// A person's typing is read by the same description: the value to write or the refusal in words
// naming the box; what only a stored value may be read as (more places, "NULL", a zero date) is
// refused.
TEST(StoredForms, TypedTextIsBroughtOrRefusedInWordsNamingTheBox) {
    // An empty `value` stands for a refusal, so a row cannot express a blank that is accepted as
    // Null. That case is checked after the loop.
    struct Case {
        StoredForm form;
        QString typed;
        QString value;    // empty: refused
        QString refusal;  // words the refusal holds
    };
    // Typing is held to stricter rules than stored values: 12.345 is rounded to 12.35 when stored
    // but refused when typed. Other readings still apply, even those beyond notation: "ｆｐ０１" loses
    // its full width and then its lower case to give FP01, and 2024/3/5 gains its zeros.
    const std::vector<Case> cases = {
        {StoredForm::Number, "ＷＬ２０２４０００１", "WL20240001", {}},
        {StoredForm::Number, " WL20240001\t", "WL20240001", {}},
        {StoredForm::Number, "WL2024 0001", {}, "“票据编号”中间有空格，编号中不能有空格。"},
        {StoredForm::Code, "ｆｐ０１", "FP01", {}},
        {StoredForm::Code, "07", {}, "“票据编号”与多个登记的代码相同，不能确定是哪一个，请写登记的代码。"},
        {StoredForm::Code, "XX", {}, "不是登记的收费项目代码"},
        {StoredForm::Day, "2024/3/5", "2024-03-05", {}},
        {StoredForm::Day, "0000-00-00", {}, "不是能识别的日期，应写作 YYYY-MM-DD"},
        {StoredForm::Amount, "１２.50", "12.50", {}},
        {StoredForm::Amount, "12.345", {}, kWhyPlaces},
        {StoredForm::Amount, "1,000", {}, kWhyNoAmount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TypedValue t = CheckTyped(c.form, &Items(), c.typed, QStringLiteral("票据编号"));
        EXPECT_EQ(t.ok, !c.value.isEmpty()) << t.refusal.toStdString();
        // An amount arrives as Money and is compared at two places, so "12.50" keeps its last
        // zero; the other forms are compared by their text.
        if (t.ok && c.form == StoredForm::Amount) EXPECT_EQ(t.value.value<Money>().toString(2), c.value);
        else if (t.ok) EXPECT_EQ(t.text(), c.value);
        else EXPECT_TRUE(t.refusal.contains(c.refusal)) << t.refusal.toStdString();
    }
    // A blank and a zero-width space leave nothing, which is accepted as Null instead of being
    // refused. The Number form needs no register, hence the null pointer.
    const TypedValue empty = CheckTyped(StoredForm::Number, nullptr, QStringLiteral(" \u200B"), QStringLiteral("票据编号"));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.value.isNull());
}

// The description names every column once, each of a table it describes, and each code column
// its register.
TEST(StoredForms, TheDescriptionNamesEachColumnOnceWithItsRegister) {
    QStringList seen;
    for (const StoredColumn& c : StoredColumns()) {
        const QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column));
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen << name;
        EXPECT_NE(FindStoredTable(QString::fromUtf8(c.table)), nullptr) << name.toStdString();
        // Holds in both directions: a code column without a register fails, and so does a register
        // given to a column of another form.
        EXPECT_EQ(c.form == StoredForm::Code, c.reg != StoredRegister::None) << name.toStdString();
    }
    // A pair ties a book column to a number column of the same table, so the first must draw on
    // the book register and the second have the number form.
    for (const StoredPair& p : StoredPairs()) {
        EXPECT_EQ(FindStoredColumn(QString::fromUtf8(p.table), QString::fromUtf8(p.book))->reg, StoredRegister::Book);
        EXPECT_EQ(FindStoredColumn(QString::fromUtf8(p.table), QString::fromUtf8(p.number))->form, StoredForm::Number);
    }
}
