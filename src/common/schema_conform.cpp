#include "common/schema_conform.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/session.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace {
enum class Kind {
    Date,    // "YYYY-MM-DD" (a time after a blank kept); '' and blanks are Null
    Blank,   // '' and blanks are Null
    Number,  // a receipt's number: no padding, half-width; '' and blanks are Null
    Code,    // a code of a register: no padding, the register's case and width; '' and blanks are Null
    Amount,  // to the fen, halves away from zero
};

// The registers that define codes: the register's table, key and code.
enum class Register { None, Office, Item, Book, Dept };
struct RegisterTable {
    Register id;
    const char* name;  // in the mapping of folded codes
    const char* table;
    const char* key;  // nullptr: the code is its own key
    const char* code;
    // false: the register's codes are kept as they stand (other registers join them, and a login
    // carries them as they are read).
    bool trimmed = true;
};
const RegisterTable kRegisters[] = {
    {Register::Office, "office", "设置管理处", "GYD_ID", "GYD_DH"},
    {Register::Item, "item", "SETUPSFXM", "ID", "DH"},
    {Register::Book, "book", "票据入库单", nullptr, "入库单编号"},
    {Register::Dept, "dept", "职能部门new", nullptr, "职能部门编号", false},
};

const RegisterTable& RegisterOf(Register r) {
    for (const RegisterTable& t : kRegisters)
        if (t.id == r) return t;
    return kRegisters[0];
}

// The values the rules read, by table. `office` and `month` (with %1 for the row) give the closed
// period of the table's amounts; `slug` names its triggers.
struct ConformTable {
    const char* table;
    const char* key;
    const char* slug;
    const char* office = nullptr;
    const char* month = nullptr;
};
const ConformTable kConformTables[] = {
    {"WYZJ", "ZJ_ID", "wyzj", "%1.GYD", "trim(%1.ZJ_CNY)"},
    {"票据", "ID", "receipt", "%1.管理处", "replace(substr(%1.收款日期, 1, 7), '-', '')"},
    {"票据开票数据", "ID", "receipt_line", "(SELECT p.管理处 FROM 票据 p WHERE p.ID = %1.票据id)",
     "(SELECT replace(substr(p.收款日期, 1, 7), '-', '') FROM 票据 p WHERE p.ID = %1.票据id)"},
    {"WYDJ", "ID", "standard"},
    {"税控盘收费项目设置", "ID", "tax_item"},
    {"装修收款", "ID", "renovation_fee", "(SELECT p.管理处 FROM 票据 p WHERE p.入库单编号 = %1.票据入库单编号 AND p.票据编号 = %1.票据编号)",
     "(SELECT replace(substr(p.收款日期, 1, 7), '-', '') FROM 票据 p WHERE p.入库单编号 = %1.票据入库单编号 AND p.票据编号 = %1.票据编号)"},
};

struct ConformColumn {
    const char* table;
    const char* column;
    Kind kind;
    Register reg = Register::None;
};
// Every (table, column, kind) brought to form and kept in it.
const ConformColumn kConformColumns[] = {
    {"WYZJ", "ZJ_SKRQ", Kind::Date},
    {"WYZJ", "ZJ_TKRQ", Kind::Date},
    {"WYZJ", "ZJ_JZRQ", Kind::Date},
    {"WYZJ", "ZJ_TZRQ", Kind::Date},
    {"WYZJ", "ZJ_BDRQ", Kind::Date},
    {"WYZJ", "发票号码", Kind::Number},
    {"WYZJ", "ZJ_HM", Kind::Number},
    {"WYZJ", "退款凭证编号", Kind::Blank},
    // Voucher numbers are matched as their vouchers store them: only '' and blanks are brought.
    {"WYZJ", "凭证号码", Kind::Blank},
    {"WYZJ", "票据入库单编号", Kind::Code, Register::Book},
    {"WYZJ", "GYD", Kind::Code, Register::Office},
    {"WYZJ", "ZJ_LX", Kind::Code, Register::Item},
    {"WYZJ", "ZJ_JE", Kind::Amount},
    {"WYZJ", "收入", Kind::Amount},
    {"票据", "收款日期", Kind::Date},
    {"票据", "作废日期", Kind::Date},
    {"票据", "开票日期", Kind::Date},
    {"票据", "退票日期", Kind::Date},
    {"票据", "退款日期", Kind::Date},
    {"票据", "核销日期", Kind::Date},
    {"票据", "入库单编号", Kind::Code, Register::Book},
    {"票据", "票据编号", Kind::Number},
    {"票据", "管理处", Kind::Code, Register::Office},
    {"票据", "开票部门编号", Kind::Code, Register::Dept},
    {"票据", "内换日期", Kind::Date},
    {"票据", "内换票据编号", Kind::Number},
    {"票据", "对应调换票据入库单", Kind::Code, Register::Book},
    {"票据", "对应调换票据编号", Kind::Number},
    {"票据", "被换票入库单编号", Kind::Code, Register::Book},
    {"票据", "被换票票据编号", Kind::Number},
    {"票据", "收款凭证编号", Kind::Blank},
    {"票据", "税额凭证编号", Kind::Blank},
    {"票据", "退票凭证编号", Kind::Blank},
    {"票据", "内换凭证编号", Kind::Blank},
    {"票据", "金额", Kind::Amount},
    {"票据", "税额", Kind::Amount},
    {"票据开票数据", "入库单编号", Kind::Code, Register::Book},
    {"票据开票数据", "票据编号", Kind::Number},
    {"票据开票数据", "收费项目代号", Kind::Code, Register::Item},
    {"票据开票数据", "金额", Kind::Amount},
    {"票据开票数据", "税额", Kind::Amount},
    {"WYDJ", "DH", Kind::Code, Register::Item},
    {"WYDJ", "GYD", Kind::Code, Register::Office},
    {"税控盘收费项目设置", "DH", Kind::Code, Register::Item},
    {"税控盘收费项目设置", "管理处", Kind::Code, Register::Office},
    {"装修收款", "收款日期", Kind::Date},
    {"装修收款", "退款日期", Kind::Date},
    {"装修收款", "票据入库单编号", Kind::Code, Register::Book},
    {"装修收款", "票据编号", Kind::Number},
    {"装修收款", "退款支付凭证编号", Kind::Blank},
    {"装修收款", "金额", Kind::Amount},  // 单价 keeps its four places
    {"装修收款", "退款金额", Kind::Amount},
};

// A receipt is its book and number (ux_receipt_book_number): a change that would make one
// receipt's pair another's is left.
constexpr const char* kPairTable = "票据";
constexpr const char* kPairBook = "入库单编号";
constexpr const char* kPairNumber = "票据编号";

const QString kDone = QStringLiteral("已整理");
const QString kUnknownDate = QStringLiteral("未整理：不是能识别的日期");
const QString kTwoCodes = QStringLiteral("未整理：与多个登记的代码相同，不能确定是哪一个");
const QString kClosedTotal = QStringLiteral("未整理：改到分会改变已封帐期间的合计");
const QString kPairTaken = QStringLiteral("未整理：会与另一张票据的本号和票号相同");
const QString kRegisterTaken = QStringLiteral("未整理：去掉空格后与另一个登记的代码相同");

QString U(const char* s) { return QString::fromUtf8(s); }

// ---- The form as SQL, per database -------------------------------------------------------

class Forms {
public:
    explicit Forms(bool pg) : pg_(pg) {}
    bool pg() const { return pg_; }

    QString distinct(const QString& a, const QString& b) const {
        return pg_ ? QStringLiteral("(%1 IS DISTINCT FROM %2)").arg(a, b) : QStringLiteral("(%1 IS NOT %2)").arg(a, b);
    }
    // A text compared with the mapping's: by bytes on PostgreSQL, whatever the column's collation.
    QString bytes(const QString& x) const { return pg_ ? QStringLiteral("(%1) COLLATE \"C\"").arg(x) : x; }

    // SQLite: character by character (a nest of replace() is deeper than its parser takes), up to
    // kWidthPlaces characters, which no code, book or number passes.
    QString halfwidth(const QString& x) const {
        if (pg_) return QStringLiteral("tv_conform_halfwidth(%1)").arg(x);
        constexpr int kWidthPlaces = 24;
        QStringList places;
        for (int i = 1; i <= kWidthPlaces; ++i) {
            const QString c = QStringLiteral("substr(%1, %2, 1)").arg(x).arg(i);
            const QString u = QStringLiteral("unicode(%1)").arg(c);
            places << QStringLiteral("CASE WHEN %1 BETWEEN 65296 AND 65305 OR %1 BETWEEN 65313 AND 65338 OR %1 BETWEEN 65345 AND 65370 "
                                     "THEN char(%1 - 65248) WHEN %1 = 12288 THEN ' ' ELSE %2 END")
                          .arg(u, c);
        }
        places << QStringLiteral("substr(%1, %2)").arg(x).arg(kWidthPlaces + 1);
        // A text of one-byte characters alone stands as it is, without the walk.
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN NOT %2 THEN %1 ELSE %3 END)").arg(x, multiByte(x), places.join(QStringLiteral(" || ")));
    }
    QString fold(const QString& x) const {
        return pg_ ? QStringLiteral("tv_conform_fold(%1)").arg(x) : QStringLiteral("upper(trim(%1))").arg(halfwidth(x));
    }
    QString blank(const QString& x) const { return QStringLiteral("trim(%1) = ''").arg(x); }
    // A character of more than one byte: the only ones halfwidth() changes are.
    QString multiByte(const QString& x) const {
        return pg_ ? QStringLiteral("octet_length(%1) <> length(%1)").arg(x) : QStringLiteral("length(CAST(%1 AS BLOB)) <> length(%1)").arg(x);
    }
    // A blank before or after, or none but blanks: what trim() changes.
    QString padded(const QString& x) const {
        return pg_ ? QStringLiteral("(%1 = '' OR %1 LIKE ' %' OR %1 LIKE '% ')").arg(x)
                   : QStringLiteral("(%1 = '' OR %1 GLOB ' *' OR %1 GLOB '* ')").arg(x);
    }
    // A trigger takes a code of half-width digits and upper-case letters alone as the register's
    // without looking (a look costs a query per row of every bulk write); any other it looks up.
    QString unplain(const QString& x) const {
        return pg_ ? QStringLiteral("%1 IS NOT NULL AND %1 !~ '^[0-9A-Z]+$'").arg(x)
                   : QStringLiteral("%1 IS NOT NULL AND (%1 = '' OR %1 GLOB '*[^0-9A-Z]*')").arg(x);
    }
    QString isoShaped(const QString& x) const {
        return pg_ ? QStringLiteral("%1 ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( |$)'").arg(x)
                   : QStringLiteral("(%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR "
                                    "%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] *')")
                         .arg(x);
    }
    // The forms the program's readers take: "YYYY-M-D", "YYYY/M/D", "YYYY.M.D", "YYYYMMDD", a
    // time after a blank kept as it stands.
    QString dateFix(const QString& x) const {
        if (pg_) return QStringLiteral("tv_conform_date(%1)").arg(x);
        const QString s = QStringLiteral("trim(%1)").arg(x);
        const QString day = QStringLiteral("(CASE WHEN instr(%1, ' ') > 0 THEN substr(%1, 1, instr(%1, ' ') - 1) ELSE %1 END)").arg(s);
        const QString time = QStringLiteral("(CASE WHEN instr(%1, ' ') > 0 THEN substr(%1, instr(%1, ' ')) ELSE '' END)").arg(s);
        const QString t = QStringLiteral("replace(replace(%1, '/', '-'), '.', '-')").arg(day);
        const QString rest = QStringLiteral("substr(%1, 6)").arg(t);
        const QString m = QStringLiteral("CAST(substr(%1, 1, instr(%1, '-') - 1) AS INTEGER)").arg(rest);
        const QString d = QStringLiteral("CAST(substr(%1, instr(%1, '-') + 1) AS INTEGER)").arg(rest);
        const QString compact = QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'").arg(day);
        QStringList shapes;
        for (const char* mm : {"[0-9]", "[0-9][0-9]"})
            for (const char* dd : {"[0-9]", "[0-9][0-9]"})
                shapes << QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-%2-%3'").arg(t, U(mm), U(dd));
        const QString made = QStringLiteral("(CASE WHEN ") + compact + QStringLiteral(" THEN substr(") + day + QStringLiteral(", 1, 4) || '-' || substr(") +
                             day + QStringLiteral(", 5, 2) || '-' || substr(") + day + QStringLiteral(", 7, 2) WHEN ") + shapes.join(QStringLiteral(" OR ")) +
                             QStringLiteral(" THEN printf('%s-%02d-%02d', substr(") + t + QStringLiteral(", 1, 4), ") + m + QStringLiteral(", ") + d +
                             QStringLiteral(") END)");
        // date() takes a day past the month's end as it stands; a modifier makes it the next month's.
        return QStringLiteral("(CASE WHEN %1 = '' THEN NULL WHEN %2 THEN %1 WHEN date(%3, '+0 days') = %3 THEN %3 || %4 ELSE %5 END)")
            .arg(s, isoShaped(s), made, time, x);
    }
    QString dateUnknown(const QString& x) const {
        if (pg_) return QStringLiteral("NOT tv_conform_date_known(%1)").arg(x);
        const QString fixed = dateFix(x);
        return QStringLiteral("(%1 IS NOT NULL AND NOT %2)").arg(fixed, isoShaped(fixed));
    }
    QString amountNeeds(const QString& x) const {
        return pg_ ? QStringLiteral("min_scale(%1) > 2").arg(x) : QStringLiteral("abs(%1 - round(%1, 2)) > 0.00005").arg(x);
    }
    // Halves away from zero, as Money rounds (SQLite's stored doubles lie just beside a half).
    QString amountFix(const QString& x) const {
        return pg_ ? QStringLiteral("round(%1, 2)").arg(x)
                   : QStringLiteral("round(%1 + (CASE WHEN %1 < 0 THEN -0.000001 ELSE 0.000001 END), 2)").arg(x);
    }
    QString numberFix(const QString& x) const {
        const QString t = QStringLiteral("trim(%1)").arg(halfwidth(x));
        return QStringLiteral("(CASE WHEN %1 = '' THEN NULL ELSE %1 END)").arg(t);
    }

    // What needs a look (cheap), what it becomes, and what cannot be brought.
    QString needs(const ConformColumn& c, const QString& x, bool upgrade) const {
        switch (c.kind) {
        case Kind::Date: return QStringLiteral("%1 IS NOT NULL AND NOT %2").arg(x, isoShaped(x));
        case Kind::Blank: return QStringLiteral("%1 IS NOT NULL AND %2").arg(x, blank(x));
        case Kind::Number: return QStringLiteral("%1 IS NOT NULL AND (%2 OR %3)").arg(x, padded(x), multiByte(x));
        case Kind::Code: {
            const RegisterTable& r = RegisterOf(c.reg);
            if (upgrade)
                return QStringLiteral("%1 IS NOT NULL AND %4 NOT IN (SELECT %2 FROM %3 WHERE %2 IS NOT NULL)")
                    .arg(x, U(r.code), U(r.table), bytes(x));
            return QStringLiteral("%4 AND NOT EXISTS (SELECT 1 FROM %3 WHERE %3.%2 = %1)").arg(x, U(r.code), U(r.table), unplain(x));
        }
        case Kind::Amount: return QStringLiteral("%1 IS NOT NULL AND %2").arg(x, amountNeeds(x));
        }
        return {};
    }
    // What may need a look, more cheaply than needs() tells it over every row of a table: every
    // value that needs one, and a few that turn out not to. PostgreSQL's regular expressions cost
    // a microsecond or more a value: a date is looked up among the days of tv_conform_days.
    // SQLite's round() writes out its number: an amount more than 0.004 fen from a whole fen.
    QString mayNeed(const ConformColumn& c, const QString& x) const {
        if (pg_ && c.kind == Kind::Date)
            return QStringLiteral("%1 IS NOT NULL AND %2 NOT IN (SELECT d FROM tv_conform_days) AND NOT (%1 LIKE '____-__-__ %' AND %3 IN "
                                  "(SELECT d FROM tv_conform_days))")
                .arg(x, bytes(x), bytes(QStringLiteral("substr(%1, 1, 10)").arg(x)));
        if (!pg_ && c.kind == Kind::Amount) {
            const QString fen = QStringLiteral("(%1 * 100)").arg(x);
            return QStringLiteral("%1 IS NOT NULL AND abs(%2 - CAST(%2 AS INTEGER)) BETWEEN 0.004 AND 0.996").arg(x, fen);
        }
        return needs(c, x, true);
    }
    // The upgrade maps folded codes through tv_conform_codes; a trigger reads the register.
    QString fix(const ConformColumn& c, const QString& x, bool upgrade) const {
        switch (c.kind) {
        case Kind::Date: return dateFix(x);
        case Kind::Blank: return QStringLiteral("(CASE WHEN %1 THEN NULL ELSE %2 END)").arg(blank(x), x);
        case Kind::Number: return numberFix(x);
        case Kind::Code: {
            const RegisterTable& r = RegisterOf(c.reg);
            QString one;
            if (upgrade)
                one = QStringLiteral("(SELECT m.code FROM tv_conform_codes m WHERE m.reg = '%1' AND m.fold = %2 AND m.n = 1)")
                          .arg(U(r.name), bytes(fold(x)));
            else
                one = QStringLiteral("(SELECT CASE WHEN COUNT(DISTINCT %2.%1) = 1 THEN MIN(%2.%1) END FROM %2 WHERE %3 = %4)")
                          .arg(U(r.code), U(r.table), fold(QStringLiteral("%1.%2").arg(U(r.table), U(r.code))), fold(x));
            return QStringLiteral("(CASE WHEN %1 THEN NULL ELSE COALESCE(%2, trim(%3)) END)").arg(blank(x), one, x);
        }
        case Kind::Amount: return amountFix(x);
        }
        return {};
    }
    // A code that two registered codes match (the upgrade's mapping; a trigger's count).
    QString twoCodes(const ConformColumn& c, const QString& x, bool upgrade) const {
        const RegisterTable& r = RegisterOf(c.reg);
        if (upgrade)
            return QStringLiteral("EXISTS (SELECT 1 FROM tv_conform_codes m WHERE m.reg = '%1' AND m.fold = %2 AND m.n > 1)")
                .arg(U(r.name), bytes(fold(x)));
        return QStringLiteral("(SELECT COUNT(DISTINCT %2.%1) FROM %2 WHERE %3 = %4) > 1")
            .arg(U(r.code), U(r.table), fold(QStringLiteral("%1.%2").arg(U(r.table), U(r.code))), fold(x));
    }

private:
    bool pg_;
};

QList<const ConformColumn*> ColumnsOf(const char* table) {
    QList<const ConformColumn*> out;
    for (const ConformColumn& c : kConformColumns)
        if (qstrcmp(c.table, table) == 0) out << &c;
    return out;
}

bool HasColumn(const QStringList& columns, const char* column) { return columns.contains(U(column), Qt::CaseInsensitive); }

// ---- The bringing to form ------------------------------------------------------------------

class Conformer {
public:
    Conformer(Db& db, ConformRun& run) : db_(db), f_(db.dialect().isPostgres()), run_(run) {}

    void run() {
        for (const RegisterTable& r : kRegisters)
            if (r.trimmed) trimRegister(r);
        mapCodes();
        if (f_.pg()) listDays();
        for (const ConformTable& t : kConformTables) conformTable(t);
        for (const char* temp : {"tv_conform_codes", "tv_conform_rows", "tv_conform_held", "tv_conform_closed", "tv_conform_look", "tv_conform_days"})
            db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db_.dialect().tempTable(U(temp))));
    }

private:
    void log(const QString& table, const QVariant& key, const QString& column, const QVariant& old, const QVariant& now,
             const QString& outcome) {
        db_.exec(QStringLiteral("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 原值, 新值, 结果) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {run_.time, table, key.toString(), column, old, now, outcome});
        if (outcome == kDone) ++run_.changed;
        else ++run_.left;
    }

    // A register's own codes without their padding, unless another code is the one left.
    void trimRegister(const RegisterTable& r) {
        const QString table = U(r.table), code = U(r.code);
        if (!db_.tableExists(table) || !HasColumn(db_.tableColumns(table), r.code)) return;
        const QString key = r.key ? U(r.key) : code;
        QStringList all;
        QList<std::pair<QVariant, QString>> padded;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL").arg(key, code, table));
        while (q.next()) {
            const QString v = q.value(1).toString();
            all << v;
            if (v != v.trimmed() && !v.trimmed().isEmpty()) padded.append({q.value(0), v});
        }
        q.finish();
        for (const auto& [k, v] : padded) {
            const QString t = Trimmed(v);
            if (t == v) continue;
            int same = 0;
            for (const QString& other : all)
                if (Trimmed(other) == t) ++same;
            if (same > 1) {
                log(table, k, code, v, {}, kRegisterTaken);
                continue;
            }
            db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, code), {t, v});
            log(table, k, code, v, t, kDone);
        }
    }
    static QString Trimmed(const QString& v) {
        qsizetype b = 0, e = v.size();
        while (b < e && v[b] == u' ') ++b;
        while (e > b && v[e - 1] == u' ') --e;
        return v.mid(b, e - b);
    }

    // Each register's codes by their folded form, with how many codes fold so.
    void mapCodes() {
        const QString codes = db_.dialect().tempTable(QStringLiteral("tv_conform_codes"));
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(codes));
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_codes (reg TEXT, fold TEXT, code TEXT, n INTEGER)")));
        for (const RegisterTable& r : kRegisters) {
            const QString table = U(r.table), code = U(r.code);
            if (!db_.tableExists(table) || !HasColumn(db_.tableColumns(table), r.code)) continue;
            db_.exec(QStringLiteral("INSERT INTO %1 (reg, fold, code, n) SELECT '%2', %3, MIN(%4), COUNT(DISTINCT %4) FROM %5 "
                                    "WHERE %4 IS NOT NULL AND trim(%4) <> '' GROUP BY %3")
                         .arg(codes, U(r.name), f_.fold(code), code, table));
        }
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_codes ON tv_conform_codes (reg, fold)"));
        if (f_.pg()) db_.exec(QStringLiteral("ANALYZE tv_conform_codes"));
    }

    // The days of the program's form from 1900 to 2099 (Forms::mayNeed).
    void listDays() {
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db_.dialect().tempTable(QStringLiteral("tv_conform_days"))));
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_days (d TEXT)")));
        db_.exec(QStringLiteral("INSERT INTO tv_conform_days (d) SELECT to_char(d, 'YYYY-MM-DD') FROM generate_series(DATE '1900-01-01', "
                                "DATE '2099-12-31', INTERVAL '1 day') d"));
        db_.exec(QStringLiteral("ANALYZE tv_conform_days"));
    }

    void conformTable(const ConformTable& t) {
        const QString table = U(t.table), key = U(t.key);
        if (!db_.tableExists(table)) return;
        const QStringList present = db_.tableColumns(table);
        if (!HasColumn(present, t.key)) return;
        // Dates first, amounts last: a row's closed period is read from its office and dates as
        // they become.
        QList<const ConformColumn*> columns;
        for (Kind kind : {Kind::Date, Kind::Blank, Kind::Number, Kind::Code, Kind::Amount})
            for (const ConformColumn* c : ColumnsOf(t.table))
                if (c->kind == kind && HasColumn(present, c->column)) columns << c;
        if (columns.isEmpty()) return;
        // The rows with any value to look at, found in one pass over the table.
        const QString rows = db_.dialect().tempTable(QStringLiteral("tv_conform_rows"));
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(rows));
        QStringList any;
        for (const ConformColumn* c : columns) any << u'(' + f_.mayNeed(*c, QStringLiteral("t.") + U(c->column)) + u')';
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_rows AS SELECT t.%1 AS k FROM %2 t WHERE %3")
                     .arg(key, table, any.join(QStringLiteral(" OR "))));
        if (!db_.exists(QStringLiteral("SELECT 1 FROM tv_conform_rows"))) return;
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_rows ON tv_conform_rows (k)"));
        const bool pairs = qstrcmp(t.table, kPairTable) == 0 && HasColumn(present, kPairBook) && HasColumn(present, kPairNumber);
        if (pairs) holdTakenPairs(columns);
        look(t, columns, pairs);
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i]->kind == Kind::Amount) holdClosedPeriods(t, columns, present, i);
        apply(t, columns);
    }

    // tv_conform_look: for each row found and each column i, the value that needs a look (o<i>,
    // Null: none), what it becomes (n<i>) and why it is left as it stands (w<i>, Null: it is
    // brought; an amount's closed period comes after). Each step of the query stands apart, so
    // that no planner folds it into the next and makes its values again.
    void look(const ConformTable& t, const QList<const ConformColumn*>& columns, bool paired) {
        const QString lookTable = db_.dialect().tempTable(QStringLiteral("tv_conform_look"));
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(lookTable));
        QStringList found{QStringLiteral("t.%1 AS k").arg(U(t.key))}, fixed{QStringLiteral("s.k")}, out{QStringLiteral("s.k")}, maps;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ConformColumn& c = *columns[i];
            const QString at = QString::number(i), o = QStringLiteral("s.o") + at, n = QStringLiteral("s.n") + at;
            // Every value that needs a look is one.
            found << QStringLiteral("CASE WHEN %1 THEN t.%2 END AS o%3").arg(f_.needs(c, QStringLiteral("t.") + U(c.column), true), U(c.column), at);
            QStringList left;
            QString fix = f_.fix(c, o, true);
            if (c.kind == Kind::Code) {
                // The mapping of folded codes joined once, not looked up twice a value.
                const QString m = QStringLiteral("m") + at;
                maps << QStringLiteral("LEFT JOIN tv_conform_codes %1 ON %1.reg = '%2' AND %1.fold = %3")
                            .arg(m, U(RegisterOf(c.reg).name), f_.bytes(f_.fold(o)));
                fix = QStringLiteral("(CASE WHEN %1 THEN NULL ELSE COALESCE(CASE WHEN %2.n = 1 THEN %2.code END, trim(%3)) END)").arg(f_.blank(o), m, o);
                left << QStringLiteral("WHEN %1.n > 1 THEN '%2'").arg(m, kTwoCodes);
            }
            if (paired && (qstrcmp(c.column, kPairBook) == 0 || qstrcmp(c.column, kPairNumber) == 0))
                left << QStringLiteral("WHEN s.k IN (SELECT h.k FROM tv_conform_held h) THEN '%1'").arg(kPairTaken);
            fixed << o << QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 END AS n%3").arg(o, fix, at)
                  << (left.isEmpty() ? QStringLiteral("CAST(NULL AS TEXT) AS w") + at
                                     : QStringLiteral("CASE WHEN %1 IS NULL THEN NULL %2 END AS w%3").arg(o, left.join(u' '), at));
            out << o << n;
            // A date the readers' forms make no day of stays as it stands.
            out << (c.kind == Kind::Date ? QStringLiteral("CASE WHEN %1 IS NOT NULL AND NOT %2 THEN '%3' END AS w%4").arg(n, f_.isoShaped(n), kUnknownDate, at)
                                         : QStringLiteral("s.w") + at);
        }
        const QString apart = f_.pg() ? QStringLiteral("OFFSET 0") : QStringLiteral("LIMIT -1 OFFSET 0");
        const QString step1 = QStringLiteral("SELECT %1 FROM tv_conform_rows r JOIN %2 t ON t.%3 = r.k %4")
                                  .arg(found.join(QStringLiteral(", ")), U(t.table), U(t.key), apart);
        const QString step2 = QStringLiteral("SELECT %1 FROM (%2) s %3 %4").arg(fixed.join(QStringLiteral(", ")), step1, maps.join(u' '), apart);
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_look AS SELECT %1 FROM (%2) s").arg(out.join(QStringLiteral(", ")), step2));
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_look ON tv_conform_look (k)"));
    }

    // Column i of the look: a value brought, or left (and recorded).
    QString done(qsizetype i, const QString& alias = {}) const {
        const QString p = alias.isEmpty() ? QString() : alias + u'.';
        return QStringLiteral("(%1o%2 IS NOT NULL AND %1w%2 IS NULL AND %3)")
            .arg(p, QString::number(i), f_.distinct(QStringLiteral("CAST(%1o%2 AS TEXT)").arg(p, QString::number(i)), QStringLiteral("CAST(%1n%2 AS TEXT)").arg(p, QString::number(i))));
    }
    QString leftAlone(qsizetype i) const { return QStringLiteral("(o%1 IS NOT NULL AND w%1 IS NOT NULL)").arg(i); }

    // The table's rows as they stand once its values other than amounts are brought: the look's
    // alone (`lookedOnly`, with its value o<amount> as tv_conform_looked), or every row.
    QString broughtRows(const ConformTable& t, const QList<const ConformColumn*>& columns, const QStringList& present, qsizetype amount,
                        bool lookedOnly) const {
        QStringList out;
        for (const QString& p : present) {
            qsizetype brought = -1;
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns[i]->kind != Kind::Amount && p.compare(U(columns[i]->column), Qt::CaseInsensitive) == 0) brought = i;
            const QString name = u'"' + p + u'"';
            out << (brought < 0 ? QStringLiteral("t.%1 AS %1").arg(name)
                                : QStringLiteral("CASE WHEN %1 THEN l.n%2 ELSE t.%3 END AS %3").arg(done(brought, QStringLiteral("l")), QString::number(brought), name));
        }
        if (lookedOnly)
            return QStringLiteral("(SELECT %1, l.o%2 AS tv_conform_looked FROM tv_conform_look l JOIN %3 t ON t.%4 = l.k)")
                .arg(out.join(QStringLiteral(", ")), QString::number(amount), U(t.table), U(t.key));
        return QStringLiteral("(SELECT %1 FROM %2 t LEFT JOIN tv_conform_look l ON l.k = t.%3)").arg(out.join(QStringLiteral(", ")), U(t.table), U(t.key));
    }

    // Receipts whose book and number would become another receipt's (or another's would become
    // theirs): tv_conform_held.
    void holdTakenPairs(const QList<const ConformColumn*>& columns) {
        const ConformColumn* book = nullptr;
        const ConformColumn* number = nullptr;
        for (const ConformColumn* c : columns) {
            if (qstrcmp(c->column, kPairBook) == 0) book = c;
            if (qstrcmp(c->column, kPairNumber) == 0) number = c;
        }
        const QString held = db_.dialect().tempTable(QStringLiteral("tv_conform_held"));
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(held));
        const auto becomes = [&](const ConformColumn* c) {
            const QString x = QStringLiteral("t.") + U(c->column);
            QString e = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(f_.needs(*c, x, true), f_.fix(*c, x, true), x);
            if (c->kind == Kind::Code) e = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(f_.twoCodes(*c, x, true), x, e);
            return e;
        };
        db_.exec(QStringLiteral("CREATE TEMP TABLE tv_conform_held AS SELECT t.ID AS k, %1 AS b, %2 AS n FROM 票据 t "
                                "WHERE t.ID IN (SELECT k FROM tv_conform_rows)")
                     .arg(becomes(book), becomes(number)));
        db_.exec(QStringLiteral("CREATE INDEX ix_tv_conform_held ON tv_conform_held (b, n)"));
        db_.exec(QStringLiteral("DELETE FROM tv_conform_held WHERE NOT EXISTS (SELECT 1 FROM 票据 o WHERE %1 = %2 AND %3 = %4 AND o.ID <> tv_conform_held.k "
                                "AND o.ID NOT IN (SELECT k FROM tv_conform_rows)) AND NOT EXISTS (SELECT 1 FROM tv_conform_held q "
                                "WHERE q.b = tv_conform_held.b AND q.n = tv_conform_held.n AND q.k <> tv_conform_held.k)")
                     .arg(f_.bytes(QStringLiteral("o.入库单编号")), QStringLiteral("tv_conform_held.b"), f_.bytes(QStringLiteral("o.票据编号")),
                          QStringLiteral("tv_conform_held.n")));
    }

    // The amounts of column `amount` whose rounding would change a closed period's total are
    // left (w<amount> of the look).
    void holdClosedPeriods(const ConformTable& t, const QList<const ConformColumn*>& columns, const QStringList& present, qsizetype amount) {
        const QString closed = db_.dialect().tempTable(QStringLiteral("tv_conform_closed"));
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(closed));
        if (!t.office || !db_.tableExists(QStringLiteral("封帐"))) return;
        const ConformColumn& c = *columns[amount];
        const QString office = U(t.office).arg(QStringLiteral("a")), month = U(t.month).arg(QStringLiteral("a"));
        const QString x = QStringLiteral("a.") + U(c.column);
        const QString looked = broughtRows(t, columns, present, amount, true);
        const QString isClosed = QStringLiteral("EXISTS (SELECT 1 FROM 封帐 f WHERE %1 = %2 AND %3 >= %4)")
                                     .arg(f_.bytes(QStringLiteral("f.管理处")), office, f_.bytes(QStringLiteral("f.封帐年月")), month);
        struct Period {
            QVariant office, month;
            Money delta;
        };
        QList<Period> periods;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2, SUM(%3 - %4) FROM %5 a WHERE a.tv_conform_looked IS NOT NULL AND %6 GROUP BY %1, %2")
                                   .arg(office, month, f_.amountFix(x), x, looked, isClosed));
        while (q.next()) periods.append({q.value(0), q.value(1), Money::FromVariant(q.value(2))});
        q.finish();
        if (periods.isEmpty()) return;
        db_.exec(db_.dialect().fill(QStringLiteral("CREATE TEMP TABLE tv_conform_closed (o TEXT, m TEXT, total NUMERIC(19,4))")));
        db_.exec(QStringLiteral("INSERT INTO tv_conform_closed (o, m) SELECT DISTINCT %1, %2 FROM %3 a WHERE a.tv_conform_looked IS NOT NULL AND %4")
                     .arg(office, month, looked, isClosed));
        // The periods' totals as stored, in one pass.
        QSqlQuery sums = db_.exec(QStringLiteral("SELECT c.o, c.m, SUM(%1) FROM %2 a JOIN tv_conform_closed c ON %3 = c.o AND %4 = c.m GROUP BY c.o, c.m")
                                      .arg(x, broughtRows(t, columns, present, amount, false), f_.bytes(office), f_.bytes(month)));
        QList<std::pair<QVariant, QVariant>> changes;
        while (sums.next())
            for (const Period& p : periods)
                if (p.office.toString() == sums.value(0).toString() && p.month.toString() == sums.value(1).toString()) {
                    const Money total = Money::FromVariant(sums.value(2));
                    if (total.RoundTo(2) == total + p.delta) changes.append({p.office, p.month});
                }
        sums.finish();
        for (const auto& [o, m] : changes) db_.exec(QStringLiteral("DELETE FROM tv_conform_closed WHERE o = ? AND m = ?"), {o, m});
        if (!db_.exists(QStringLiteral("SELECT 1 FROM tv_conform_closed"))) return;
        db_.exec(QStringLiteral("UPDATE tv_conform_look SET w%1 = '%2' WHERE o%1 IS NOT NULL AND k IN (SELECT a.%3 FROM %4 a WHERE EXISTS "
                                "(SELECT 1 FROM tv_conform_closed c WHERE c.o = %5 AND c.m = %6))")
                     .arg(QString::number(amount), kClosedTotal, U(t.key), looked, f_.bytes(office), f_.bytes(month)));
    }

    // The record of each value brought or left, a column at a time; then each row changed once.
    void apply(const ConformTable& t, const QList<const ConformColumn*>& columns) {
        const QString table = U(t.table), key = U(t.key);
        QStringList counts;
        for (qsizetype i = 0; i < columns.size(); ++i)
            counts << QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0)").arg(done(i))
                   << QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0)").arg(leftAlone(i));
        QList<qint64> brought, left;
        {
            QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM tv_conform_look").arg(counts.join(QStringLiteral(", "))));
            q.next();
            for (qsizetype i = 0; i < columns.size(); ++i) {
                brought << q.value(int(2 * i)).toLongLong();
                left << q.value(int(2 * i + 1)).toLongLong();
            }
        }
        QStringList sets, changed;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (brought[i] + left[i] == 0) continue;
            db_.exec(QStringLiteral("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 原值, 新值, 结果) "
                                    "SELECT ?, ?, CAST(k AS TEXT), ?, CAST(o%1 AS TEXT), CASE WHEN w%1 IS NULL THEN CAST(n%1 AS TEXT) END, COALESCE(w%1, ?) "
                                    "FROM tv_conform_look WHERE %2 OR %3 ORDER BY k")
                         .arg(QString::number(i), done(i), leftAlone(i)),
                     {run_.time, table, U(columns[i]->column), kDone});
            run_.changed += int(brought[i]);
            run_.left += int(left[i]);
            if (brought[i] == 0) continue;
            const QString column = U(columns[i]->column), at = QString::number(i);
            // SQLite writes every index of a column set, changed or not: there a column at a time,
            // over its own rows. PostgreSQL writes a new version of a row, with every index: there
            // each row once.
            if (!f_.pg()) {
                db_.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT l.n%3 FROM tv_conform_look l WHERE l.k = %1.%4) WHERE %4 IN (SELECT k FROM "
                                        "tv_conform_look WHERE %5)")
                             .arg(table, column, at, key, done(i)));
                continue;
            }
            sets << QStringLiteral("%1 = CASE WHEN %2 THEN l.n%3 ELSE %4.%1 END").arg(column, done(i, QStringLiteral("l")), at, table);
            changed << done(i, QStringLiteral("l"));
        }
        if (sets.isEmpty()) return;
        const QString any = changed.join(QStringLiteral(" OR "));
        // A new version of one row in twenty or more: the table's plain indexes are built anew
        // after it (a sorted build), not written a row at a time.
        QStringList indexes;
        const double rows = db_.scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)"), {table.toLower()}).toDouble();
        if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_conform_look l WHERE %1").arg(any)).toDouble() * 20 >= rows) {
            QStringList names;
            QSqlQuery q = db_.exec(QStringLiteral("SELECT i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid) FROM pg_index i "
                                                  "WHERE i.indrelid = to_regclass(?) AND NOT i.indisunique AND NOT i.indisprimary "
                                                  "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = i.indexrelid)"),
                                   {table.toLower()});
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
            q.finish();
            for (const QString& name : names) db_.exec(QStringLiteral("DROP INDEX %1").arg(name));
        }
        db_.exec(QStringLiteral("UPDATE %1 SET %2 FROM tv_conform_look l WHERE l.k = %1.%3 AND (%4)").arg(table, sets.join(QStringLiteral(", ")), key, any));
        for (const QString& index : indexes) db_.exec(index);
    }

    Db& db_;
    Forms f_;
    ConformRun& run_;
};

// ---- The triggers --------------------------------------------------------------------------

QString Quoted(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}
QString UnknownDateText(const ConformTable& t, const ConformColumn& c) {
    return QStringLiteral("数据表“%1”的“%2”不是能识别的日期，应写作 YYYY-MM-DD。").arg(U(t.table), U(c.column));
}
QString TwoCodesText(const ConformTable& t, const ConformColumn& c) {
    return QStringLiteral("数据表“%1”的“%2”与多个登记的代码相同，不能确定是哪一个，请写登记的代码。").arg(U(t.table), U(c.column));
}

// What a trigger refuses of a value that needs a look (Kind::Date, Kind::Code), else empty.
QString Refused(const Forms& f, const ConformColumn& c, const QString& x) {
    if (c.kind == Kind::Date) return f.dateUnknown(x);
    if (c.kind == Kind::Code) return f.twoCodes(c, x, false);
    return {};
}
QString RefusalText(const ConformTable& t, const ConformColumn& c) {
    return c.kind == Kind::Date ? UnknownDateText(t, c) : TwoCodesText(t, c);
}

// A BEFORE trigger that brings NEW to form or refuses it; an update calls it only when it changes
// a value of the list, and it looks only at those.
void PgTriggers(Db& db, const ConformTable& t, const QList<const ConformColumn*>& columns) {
    const Forms f(true);
    const QString table = U(t.table), slug = U(t.slug);
    // The triggers' WHEN calls the function only for a row with a written value not in form
    // (for a code, not of the plain shape): a write in form costs no call.
    QStringList names, inserted, changed, body;
    for (const ConformColumn* c : columns) {
        const QString column = U(c->column), x = QStringLiteral("NEW.") + column;
        names << column;
        const QString shape = c->kind == Kind::Code ? f.unplain(x) : f.needs(*c, x, false);
        inserted << u'(' + shape + u')';
        changed << QStringLiteral("(NEW.%1 IS DISTINCT FROM OLD.%1 AND %2)").arg(column, shape);
        const QString refused = Refused(f, *c, x);
        const QString refuse =
            refused.isEmpty() ? QString() : QStringLiteral("IF %1 THEN RAISE EXCEPTION '%', %2; END IF; ").arg(refused, Quoted(RefusalText(t, *c)));
        const QString written = QStringLiteral("(TG_OP = 'INSERT' OR NEW.%1 IS DISTINCT FROM OLD.%1)").arg(column);
        const QString step = QStringLiteral("%1%2 := %3;").arg(refuse, x, f.fix(*c, x, false));
        // A code's look at its register is a query: made only for a code of another shape.
        if (c->kind == Kind::Code)
            body << QStringLiteral("IF %1 AND %2 THEN IF %3 THEN %4 END IF; END IF;").arg(written, f.unplain(x), f.needs(*c, x, false), step);
        else
            body << QStringLiteral("IF %1 AND %2 THEN %3 END IF;").arg(written, f.needs(*c, x, false), step);
    }
    const QString function = QStringLiteral("tv_conform_%1").arg(slug);
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NEW; END $$")
                .arg(function, body.join(u' ')));
    for (const QString& trigger : {QStringLiteral("conform_%1").arg(slug), QStringLiteral("conform_%1_update").arg(slug)})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger, table));
    db.exec(QStringLiteral("CREATE TRIGGER conform_%1 BEFORE INSERT ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION %4()")
                .arg(slug, table, inserted.join(QStringLiteral(" OR ")), function));
    db.exec(QStringLiteral("CREATE TRIGGER conform_%1_update BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION %5()")
                .arg(slug, names.join(QStringLiteral(", ")), table, changed.join(QStringLiteral(" OR ")), function));
}

// The triggers of the tables brought to form that the build makes anew after this step: the
// form's own (ConformKeepForm) and those of the lists of receipts that hold rows and of the rows
// none holds, which the build makes anew from the rows with them (reports_collection.sql,
// reports_collection_held.*.sql). None need fire on the step's writes, each a query or more per
// row changed.
const char* const kHeldListTriggers[] = {"receipt_holds_update", "receipt_comes_to_hold", "receipt_holds_update_new",
                                         "receipt_holds_update_old", "collection_unheld_update"};

void DropTriggersOfTheStep(Db& db) {
    const bool pg = db.dialect().isPostgres();
    for (const ConformTable& t : kConformTables) {
        const QString table = U(t.table);
        if (!db.tableExists(table)) continue;
        QStringList names;
        QSqlQuery q = pg ? db.exec(QStringLiteral("SELECT t.tgname FROM pg_trigger t WHERE t.tgrelid = to_regclass(?) AND NOT t.tgisinternal"),
                                   {table.toLower()})
                         : db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = lower(?)"), {table});
        while (q.next()) {
            const QString name = q.value(0).toString();
            bool held = false;
            for (const char* h : kHeldListTriggers) held = held || name.compare(U(h), Qt::CaseInsensitive) == 0;
            if (held || name.startsWith(QStringLiteral("conform_%1").arg(U(t.slug)), Qt::CaseInsensitive)) names << name;
        }
        q.finish();
        for (const QString& name : names)
            db.exec(pg ? QStringLiteral("DROP TRIGGER \"%1\" ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    }
}

QString PairTakenText() {
    return QStringLiteral("数据表“票据”的“入库单编号”和“票据编号”整理为本系统的格式后，与另一张票据的本号和票号相同。");
}

QString FullWidthText(const ConformTable& t, const ConformColumn& c) {
    return QStringLiteral("数据表“%1”的“%2”有全角的字母、数字或空格，应写作半角（如“０１”写作“01”）。").arg(U(t.table), U(c.column));
}

// SQLite compiles a table's triggers, and those of the writes in their bodies, into every
// statement that writes the table, and tests a trigger's WHEN on every row written: its
// triggers bring only what a few plain functions bring: '' and blanks to Null, padding trimmed,
// "YYYY/MM/DD" and "YYYY.MM.DD" that are a day to "YYYY-MM-DD" (a time after a blank kept), a
// code to the one registered code it matches without padding and case, amounts to the fen.
// What needs more (full-width characters, dates of other shapes or that are no day, a code two
// registered codes match) is refused in words.
class SqliteKeep {
public:
    explicit SqliteKeep(const ConformTable& t) : t_(t) {}

    // A written value that needs a look (as Forms::needs; the WHEN of every row written, so in
    // the fewest steps: a GLOB takes some 500 instructions a class, round() prints its number).
    QString needs(const ConformColumn& c, const QString& x) const {
        if (c.kind == Kind::Number)
            return QStringLiteral("%1 IS NOT NULL AND (%1 = '' OR %1 <> trim(%1) OR length(CAST(%1 AS BLOB)) <> length(%1))").arg(x);
        if (c.kind == Kind::Amount) return QStringLiteral("%1 IS NOT NULL AND %2").arg(x, amountNeeds(x));
        return f_.needs(c, x, false);
    }
    // x in form, as it stands when it is, or a refusal in words where it cannot be brought.
    QString bring(const ConformColumn& c, const QString& x) const {
        switch (c.kind) {
        case Kind::Date: {
            const QString s = QStringLiteral("trim(%1)").arg(x), shape = QStringLiteral("[0-9][0-9][0-9][0-9][-/.][0-9][0-9][-/.][0-9][0-9]");
            const QString day = QStringLiteral("replace(replace(substr(%1, 1, 10), '/', '-'), '.', '-')").arg(s);
            return QStringLiteral("CASE WHEN %1 IS NULL OR %2 THEN %1 ELSE COALESCE(CASE WHEN (%3 GLOB '%4' OR %3 GLOB '%4 *') AND date(%5, '+0 days') = %5 "
                                  "THEN %5 || substr(%3, 11) END, CASE WHEN %3 <> '' THEN %6 END) END")
                .arg(x, f_.isoShaped(x), s, shape, day, refuse(UnknownDateText(t_, c)));
        }
        case Kind::Blank: return QStringLiteral("CASE WHEN trim(%1) = '' THEN NULL ELSE %1 END").arg(x);
        case Kind::Number: return QStringLiteral("CASE WHEN %1 THEN %2 ELSE NULLIF(trim(%3), '') END").arg(fullWidth(x), refuse(FullWidthText(t_, c)), x);
        case Kind::Code: {
            // One look at the register: a code registered as it stands is in form.
            const RegisterTable& r = RegisterOf(c.reg);
            const QString code = QStringLiteral("r.") + U(r.code);
            const QString one = QStringLiteral("(SELECT CASE WHEN MAX(%1 = %2) THEN %2 WHEN %3 THEN %4 WHEN MIN(%1) = MAX(%1) THEN MIN(%1) "
                                               "WHEN MIN(%1) IS NULL THEN trim(%2) ELSE %5 END FROM %6 r WHERE upper(trim(%1)) = upper(trim(%2)))")
                                    .arg(code, x, fullWidth(x), refuse(FullWidthText(t_, c)), refuse(TwoCodesText(t_, c)), U(r.table));
            return QStringLiteral("CASE WHEN NOT (%1) THEN %2 WHEN trim(%2) = '' THEN NULL ELSE %3 END").arg(f_.unplain(x), x, one);
        }
        case Kind::Amount: return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(amountNeeds(x), f_.amountFix(x), x);
        }
        return {};
    }

private:
    // The full-width digits, letters and ideographic space that tv_conform_halfwidth folds.
    static QString fullWidth(const QString& x) { return QStringLiteral("%1 GLOB '*[０-９Ａ-Ｚａ-ｚ　]*'").arg(x); }
    static QString refuse(const QString& words) { return QStringLiteral("RAISE(ABORT, %1)").arg(Quoted(words)); }
    // A third or fourth place, the amount taken to the column's four (as Forms::amountNeeds),
    // without round().
    static QString amountNeeds(const QString& x) {
        return QStringLiteral("CAST(%1 * 10000 + (%1 > 0) - 0.5 AS INTEGER) % 100 <> 0").arg(x);
    }

    const ConformTable& t_;
    Forms f_{false};
};

// The update trigger brings the values it changes: its WHEN is true only for one not in form,
// and its body brings them by one update of the row, or refuses the write. The insert trigger
// hands a row with a value not in form to it: the row's values of the list are set to Null and
// written again (so that a statement that writes the table compiles the bringing once, not once
// for each trigger).
void SqliteTriggers(Db& db, const ConformTable& t, const QList<const ConformColumn*>& columns) {
    const SqliteKeep keep(t);
    const QString table = U(t.table), key = U(t.key), slug = U(t.slug);
    QStringList names, inserted, updated, nulls, again, sets;
    for (const ConformColumn* c : columns) {
        const QString column = U(c->column), x = QStringLiteral("NEW.") + column;
        const QString needs = keep.needs(*c, x), written = QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(column);
        names << column;
        inserted << u'(' + needs + u')';
        updated << QStringLiteral("(%1 AND %2)").arg(written, needs);
        nulls << column + QStringLiteral(" = NULL");
        again << QStringLiteral("%1 = %2").arg(column, x);
        sets << QStringLiteral("%1 = CASE WHEN %2 THEN %3 ELSE %1 END").arg(column, written, keep.bring(*c, x));
    }
    // A receipt's book and number brought to another receipt's are refused: under the write's
    // own REPLACE the bringing update would otherwise delete that receipt.
    QString pair;
    if (table == U(kPairTable)) {
        // Only a pair that the bringing changes is looked up: the one written as it stands is the
        // unique index's to judge.
        QStringList brought, changes;
        for (const char* name : {kPairBook, kPairNumber})
            for (const ConformColumn* c : columns)
                if (U(c->column) == U(name)) {
                    const QString value = QStringLiteral("CASE WHEN NEW.%1 IS NOT OLD.%1 THEN %2 ELSE NEW.%1 END")
                                              .arg(U(name), keep.bring(*c, QStringLiteral("NEW.") + U(name)));
                    brought << QStringLiteral("o.%1 = %2").arg(U(name), value);
                    changes << QStringLiteral("%1 IS NOT NEW.%2").arg(value, U(name));
                }
        if (brought.size() == 2)
            pair = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE (%2) AND EXISTS (SELECT 1 FROM %3 o WHERE %4 AND o.%5 <> NEW.%5); ")
                       .arg(Quoted(PairTakenText()), changes.join(QStringLiteral(" OR ")), table,
                            brought.join(QStringLiteral(" AND ")), key);
    }
    const QString insert = QStringLiteral("conform_%1_insert").arg(slug), update = QStringLiteral("conform_%1_update").arg(slug);
    for (const QString& trigger : {insert, update}) db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %7UPDATE %3 SET %5 WHERE %6 = NEW.%6; END")
                .arg(update, names.join(QStringLiteral(", ")), table, updated.join(QStringLiteral(" OR ")), sets.join(QStringLiteral(", ")), key, pair));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN UPDATE %2 SET %4 WHERE %5 = NEW.%5; UPDATE %2 SET %6 WHERE %5 = NEW.%5; END")
                .arg(insert, table, inserted.join(QStringLiteral(" OR ")), nulls.join(QStringLiteral(", ")), key, again.join(QStringLiteral(", "))));
}

// SQLite fires a table's triggers newest first: the table's other triggers are made again after
// these, so that they have read the row as written before it is brought to form, and their
// update triggers read it again as brought.
void SqliteTriggersAfterTheOthers(Db& db, const QString& table) {
    QList<std::pair<QString, QString>> others;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE "
                                         "AND name NOT LIKE 'conform\\_%' ESCAPE '\\' ORDER BY rowid"),
                          {table});
    while (q.next()) others.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    for (const auto& [name, sql] : others) {
        db.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
        db.exec(sql);
    }
}

QString ReadSchemaFile(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void MakeConformParts(Db& db) {
    db.execScript(ReadSchemaFile(QStringLiteral("conform.sql")));
    // A record of an earlier version names no rule.
    if (!db.tableColumns(QStringLiteral("tv_conform_log")).contains(QStringLiteral("规则"), Qt::CaseInsensitive))
        db.exec(db.dialect().fill(QStringLiteral("ALTER TABLE tv_conform_log ADD COLUMN 规则 TEXT")));
    if (db.dialect().isPostgres()) db.execScript(ReadSchemaFile(QStringLiteral("conform.pg.sql")));
}
}  // namespace

ConformRun ConformStoredValues(Db& db) {
    ConformRun run;
    run.time = NowText();
    MakeConformParts(db);
    // The guard of generated rows is made again after the upgrade's fills (it leaves out the rows
    // that were twice), so that a code brought to form never meets it half way.
    if (db.tableExists(QStringLiteral("WYZJ"))) db.exec(QStringLiteral("DROP INDEX IF EXISTS ux_wyzj_generated_payer"));
    DropTriggersOfTheStep(db);
    Conformer(db, run).run();
    return run;
}

void ConformKeepForm(Db& db) {
    MakeConformParts(db);
    for (const ConformTable& t : kConformTables) {
        const QString table = U(t.table);
        if (!db.tableExists(table)) continue;
        QList<const ConformColumn*> columns = ColumnsOf(t.table);
        if (db.dialect().isPostgres()) {
            PgTriggers(db, t, columns);
            continue;
        }
        SqliteTriggers(db, t, columns);
        SqliteTriggersAfterTheOthers(db, table);
    }
}

namespace {
QString RecordFileName(const QString& time) {
    QString stamp = time;
    stamp.remove(u'-').remove(u':').replace(u' ', u'-');
    return QStringLiteral("数据整理记录-%1.csv").arg(stamp);
}
}  // namespace

QString ConformWriteRecord(Db& db, const ConformRun& run) {
    if (run.changed + run.left == 0) return {};
    const QString path = QDir(ProgramFolder()).filePath(RecordFileName(run.time));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    const auto field = [](const QVariant& v) {
        QString s = v.toString();
        if (s.contains(u'"') || s.contains(u',') || s.contains(u'\n') || s != s.trimmed()) s = u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return s;
    };
    // Written as it is read: an upgrade may record millions of values.
    if (file.write("\xEF\xBB\xBF") != 3) return {};  // Excel opens it as UTF-8
    if (file.write(QStringLiteral("整理时间,数据表,主键,列,原值,新值,结果\r\n").toUtf8()) < 0) return {};
    StreamedQuery q = db.execStreamed(
        QStringLiteral("SELECT 整理时间, 数据表, 主键, 列, 原值, 新值, 结果 FROM tv_conform_log WHERE 整理时间 = ? ORDER BY ID"), {run.time});
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i) fields << field(q.value(i));
        const QByteArray line = (fields.join(u',') + QStringLiteral("\r\n")).toUtf8();
        if (file.write(line) != line.size()) return {};
    }
    return path;
}

ConformLeft ConformLeftValues(Db& db) {
    ConformLeft out;
    if (!db.tableExists(QStringLiteral("tv_conform_log"))) return out;
    const QVariant time = db.scalar(QStringLiteral("SELECT MAX(整理时间) FROM tv_conform_log"));
    if (time.isNull()) return out;
    const QVariantList params{time, kUnknownDate, kTwoCodes, kClosedTotal, kPairTaken, kRegisterTaken};
    const QString where = QStringLiteral("FROM tv_conform_log WHERE 整理时间 = ? AND 结果 IN (?, ?, ?, ?, ?)");
    const int count = db.scalar(QStringLiteral("SELECT COUNT(*) ") + where, params).toInt();
    if (count == 0) return out;
    constexpr int kNamed = 1000;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 数据表, 主键, 列, 原值, 结果 ") + where + QStringLiteral(" ORDER BY ID LIMIT %1").arg(kNamed),
                          params);
    while (q.next()) {
        QString why = q.value(4).toString();
        why.remove(0, why.indexOf(u'：') + 1);
        out.lines << QStringLiteral("数据表“%1”主键 %2 的“%3”为“%4”：%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), why);
    }
    if (count > kNamed) out.lines << QStringLiteral("……另有 %1 个，见记录文件").arg(count - kNamed);
    out.text = QStringLiteral("数据库升级时，以下 %1 个值不能整理为本系统的格式，已原样保留。不能识别的日期，各功能都按其文字"
                              "排在哪一天之后读作那一天（如“2024年3月15日”读作2024-12-31）；与多个登记的代码相同的代码，"
                              "不算作其中任何一个；未改到分的金额，各报表舍入到分的位置不同，合计可能差几分。"
                              "请改正这些值后再核对报表。全部记录见程序文件夹中的“%2”和数据表 tv_conform_log。")
                   .arg(count)
                   .arg(RecordFileName(time.toString()));
    return out;
}
