#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>

class Db;

// The one description of the stored forms: for each column that a rule reads or that refers to
// a register, the form its values must have. The upgrade's bringing to form, the database's
// keep-form triggers, the screens' checks of typed input and the tests are made from it.
//
// Every form but Amount is checked after the same cleaning: control and invisible characters
// (tab, CR, LF, U+200B, U+FEFF, ...) removed wherever they stand, full-width characters
// ("０１", "ＦＰ", U+3000) as their half-width selves, blanks (also U+00A0, U+3000) at either end
// removed. A value that is in form as it stands is never cleaned.

enum class StoredForm {
    Day,     // a real calendar day "YYYY-MM-DD"; a time "HH:MM:SS" may follow after a blank
    Month,   // a real month "YYYYMM"
    Code,    // a code of its register, byte for byte as the register holds it
    Number,  // a receipt's (or receivable's) number: no blanks, invisible or full-width characters
    Amount,  // an amount of at most two places
    Mark,    // a voucher's mark, matched as its voucher stores it: any text but one of blanks alone
};

// The registers whose codes other columns refer to.
enum class StoredRegister { None, Office, Item, Book, Dept };

struct StoredColumn {
    const char* table;
    const char* column;
    StoredForm form;
    StoredRegister reg = StoredRegister::None;
};

// A table with described columns. `key`: its key column (nullptr: none; the record names the
// row by the database's row address). `slug` names its triggers.
struct StoredTable {
    const char* table;
    const char* key;
    const char* slug;
};

// A receipt's book and number as a pair of columns: the receipts' own (票据) and each pair that
// refers to a receipt. A register and what refers to it move together, and so do these.
struct StoredPair {
    const char* table;
    const char* book;
    const char* number;
};

std::span<const StoredTable> StoredTables();
std::span<const StoredColumn> StoredColumns();
std::span<const StoredPair> StoredPairs();  // the first is the receipts' own
const StoredTable* FindStoredTable(const QString& table);                           // without case
const StoredColumn* FindStoredColumn(const QString& table, const QString& column);  // without case
QList<const StoredColumn*> StoredColumnsOf(const QString& table);

// Where a register's codes are kept: a table's column (several tables may keep one register),
// and codes the program writes itself.
struct StoredRegisterSource {
    const char* table;
    const char* code;
};
struct StoredRegisterInfo {
    StoredRegister reg;
    const char* slug;   // "office", ...
    const char* words;  // "管理处", ...: "不是登记的管理处代码"
    std::span<const StoredRegisterSource> sources;
    QStringList fixed;  // codes the program writes that no register row holds
};
const StoredRegisterInfo& StoredRegisterOf(StoredRegister reg);
std::span<const StoredRegisterInfo> StoredRegisters();

// A register's codes as they stand, and the codes of its own rows that are brought to form
// (a padded "01 " that becomes "01"): a value of the old code refers to the new one.
class RegisterCodes {
public:
    RegisterCodes() = default;
    explicit RegisterCodes(const QStringList& codes, const QHash<QString, QString>& renamed = {},
                           StoredRegister reg = StoredRegister::None);
    // The codes of `reg` in `db`, as they stand.
    static RegisterCodes Read(Db& db, StoredRegister reg);

    enum class Match {
        Exact,   // registered byte for byte (as the register holds it after its bringing)
        Renamed, // a register code as it stood before its bringing: `code` is what it became
        Case,    // one registered code equals it without regard to case (ASCII letters)
        Zeros,   // digits alone: one registered code of digits equals it without leading zeros
        Many,    // two or more registered codes match it so
        None,    // no registered code
    };
    struct Found {
        Match match = Match::None;
        QString code;
    };
    Found find(const QString& value) const;
    bool isEmpty() const { return codes_.isEmpty() && renamed_.isEmpty(); }
    StoredRegister reg() const { return reg_; }
    const QStringList& codes() const { return codes_; }

private:
    QStringList codes_;
    QHash<QString, QString> exact_;   // code -> code
    QHash<QString, QStringList> upper_;  // upper-case (ASCII) -> codes
    QHash<QString, QStringList> zeros_;  // digits without leading zeros -> codes
    QHash<QString, QString> renamed_; // old code -> new code
    StoredRegister reg_ = StoredRegister::None;
};

// ---- One value against its form ---------------------------------------------------------

enum class FormOutcome {
    InForm,   // in form as it stands
    Brought,  // brought by a stated rule: `value`
    Left,     // no stated rule brings it: left as it stands, `why`
};

// Where the value comes from: a stored value (an amount of more places is rounded to the fen,
// halves away from zero; 'NULL', '0000-00-00' are Null) or one a person types (more places
// and those texts are refused).
enum class FormUse { Stored, Typed };

struct FormCheck {
    FormOutcome outcome = FormOutcome::InForm;
    QVariant value;          // the value in form (a Null QVariant for Null); left: as given
    QString rule;            // brought: the rules that brought it, joined by "、"
    QString why;             // left: why, in words ("不是能识别的日期")
    bool notation = false;   // brought by a change of notation alone (separators, blanks,
                             // padding, invisible characters, full width)
    bool inForm() const { return outcome == FormOutcome::InForm; }
    bool brought() const { return outcome == FormOutcome::Brought; }
    bool left() const { return outcome == FormOutcome::Left; }
};

// `codes`: the register's, for Code (nullptr or empty: every code is unregistered).
FormCheck CheckStoredForm(StoredForm form, const QVariant& value, const RegisterCodes* codes = nullptr,
                          FormUse use = FormUse::Stored);
// The cleaning alone (see above), and whether it changed anything of each kind.
struct CleanedText {
    QString text;
    bool invisible = false, fullWidth = false, padding = false;
};
CleanedText CleanStoredText(const QString& text);

// ---- Typed input --------------------------------------------------------------------------

// The value a person typed into a box, in the form of its column: `value` to write (Null for
// an empty box), or `refusal` in words naming the box. Full width is read as half width,
// blanks at the ends and invisible or control characters are removed, and a code is mapped to
// the one registered code it denotes ("ｆｐ０１" to "FP01" where FP01 alone is registered).
struct TypedValue {
    bool ok = false;
    QVariant value;
    QString refusal;
    QString text() const { return value.toString(); }
};
TypedValue CheckTyped(Db& db, const QString& table, const QString& column, const QString& typed, const QString& box);
TypedValue CheckTyped(Db& db, StoredForm form, StoredRegister reg, const QString& typed, const QString& box);
// The same against register codes the caller holds (nullptr: none).
TypedValue CheckTyped(StoredForm form, const RegisterCodes* codes, const QString& typed, const QString& box);

// ---- Words -----------------------------------------------------------------------------------

// The rules a value is brought by (FormCheck::rule is one or several joined by "、").
// Changes of notation alone:
inline const QString kRuleDaySeparators = QStringLiteral("日期的分隔符改为“-”");
inline const QString kRuleTime = QStringLiteral("时间写作 HH:MM:SS");
inline const QString kRuleMonthSeparators = QStringLiteral("年月去掉分隔符");
inline const QString kRuleBlankToNull = QStringLiteral("空白改为空值");
inline const QString kRulePadding = QStringLiteral("去掉前后的空格");
inline const QString kRuleInvisible = QStringLiteral("去掉不可见字符和控制字符");
inline const QString kRuleFullWidth = QStringLiteral("全角字符改为半角");
inline const QString kRuleRegisterCode = QStringLiteral("登记的代码去掉空格，引用它的值随之整理");
// Changes that could move money:
inline const QString kRuleDayRead = QStringLiteral("日期按年、月、日读出");
inline const QString kRuleMonthRead = QStringLiteral("年月按年、月读出");
inline const QString kRuleNullWord = QStringLiteral("“NULL”或零日期改为空值");
inline const QString kRuleCodeCase = QStringLiteral("代码按登记的代码整理");
inline const QString kRuleCodeZeros = QStringLiteral("代码补上前面的0，按登记的代码整理");
inline const QString kRuleAmountFen = QStringLiteral("金额改到分（四舍五入）");
inline const QString kRuleAmountText = QStringLiteral("文字写的金额读作数值");

// Why a value is left (FormCheck::why).
inline const QString kWhyNoDay = QStringLiteral("不是能识别的日期");
inline const QString kWhyNoMonth = QStringLiteral("不是能识别的年月");
inline const QString kWhyTwoCodes = QStringLiteral("与多个登记的代码相同，不能确定是哪一个");
inline const QString kWhyNoAmount = QStringLiteral("不是能识别的金额");
inline const QString kWhyBlankInside = QStringLiteral("中间有空格");
inline const QString kWhyPlaces = QStringLiteral("金额最多两位小数");
QString UnregisteredWhy(StoredRegister reg);  // "不是登记的管理处代码"

// How the value should be written, after the words of a refusal ("应写作 YYYY-MM-DD").
QString FormHint(StoredForm form);
// The words of a refusal of a value of `subject` (“票据编号”, 数据表“WYZJ”的“ZJ_SKRQ”).
QString FormRefusalText(const QString& subject, StoredForm form, const QString& why);
