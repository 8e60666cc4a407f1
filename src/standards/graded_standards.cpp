/*
 * Checks typed input and reads and writes graded standards, their amount batches and the component
 * items of each batch. Three tables hold the data and are linked by the standard's code and the
 * batch month, not by row ID. The standard's own row repeats the amount, precision and start month
 * of its current batch, which SaveGradedBatch updates and LoadComponentsInForce reads. Bad input
 * is thrown as GradedRefusal before a write begins, while rows changed or removed elsewhere
 * surface as ConcurrencyError.
 */
#include "standards/graded_standards.h"
#include "common/db.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/year_month.h"
#include "common/clock.h"
#include "standards/standard_guards.h"
#include <QSqlQuery>
#include <algorithm>

namespace {
// A null that still carries the type int, so an absent month is bound as SQL NULL and not as 0.
QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

// Blank text counts as absent, just like NULL. Without that test toInt() would turn it into month
// 0.
std::optional<int> OptInt(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toInt();
}

std::optional<Money> GradedOptMoney(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return Money::FromVariant(v);
}

QVariant Bind(std::optional<int> v) { return v ? QVariant(*v) : NullInt(); }

// A month typed into a box: six digits with month 01-12, else refused with `message`.
int CheckedMonth(const QString& text, const QString& message) {
    QString t = text.trimmed();
    if (!YearMonth::IsValid(t)) throw GradedRefusal(message);
    return t.toInt();
}

// An amount typed into a box: a well-formed number, not below zero.
std::optional<Money> GradedAmountOf(const QString& text) {
    // Zero passes here. SaveGradedBatch and SaveGradedComponent refuse it themselves, each with
    // its own message.
    bool ok = false;
    Money m = Money::Parse(text.trimmed(), &ok);
    if (!ok || m.isNegative()) return std::nullopt;
    return m;
}

// Reads by position, so the order must match kStandardColumns; a column added in the middle there
// shifts every index after it here.
GradedStandard ReadStandard(const QSqlQuery& q) {
    GradedStandard s;
    s.id = q.value(0).toLongLong();
    s.office = q.value(1).toString();
    s.code = q.value(2).toString();
    s.name = q.value(3).toString();
    s.itemCode = q.value(4).toString();
    s.itemName = q.value(5).toString();
    s.amount = GradedOptMoney(q.value(6));
    s.precision = q.value(7).toString().trimmed();
    s.startMonth = OptInt(q.value(8));
    return s;
}

// The trailing blank matters, because callers append their WHERE clause directly.
const char* kStandardColumns = "SELECT ID, 管理处, 代号, 名称, 对应项目编号, 对应项目, 金额, 精度, 开始年月 FROM 分等收费标准 ";

// Positions follow ComponentsSelect. Value 9 is the row version expression, which the editor must
// hand back when it saves the item.
GradedComponent ReadComponent(const QSqlQuery& q) {
    GradedComponent c;
    c.id = q.value(0).toLongLong();
    c.itemCode = q.value(1).toString();
    c.itemName = q.value(2).toString();
    c.subjectName = q.value(3).toString();
    c.subjectCode = q.value(4).toString();
    c.amount = Money::FromVariant(q.value(5));
    c.ratio = q.value(6).toDouble();
    c.execMonth = OptInt(q.value(7));
    c.cancelMonth = OptInt(q.value(8));
    c.version = q.value(9).toString();
    return c;
}

// The version is selected in the same statement as the data, so it describes exactly the values
// that were read.
QString ComponentsSelect() {
    return QStringLiteral("SELECT ID, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月, %1 "
                          "FROM 分等收费标准明细 ")
        .arg(GradedComponentVersionSql());
}

// A component item counts for month M from its batch month on, until the month before its 取消年月.
const char* kComponentCountsFor = "(取消年月 IS NULL OR 取消年月 = 0 OR 取消年月 > ?)";

// Expects four columns in the order code, name, subject name, subject code. A query without a
// subject name must still supply a placeholder column, as LoadDailyChargeItems does with ''.
QList<ChargeItemEntry> LoadItems(Db& db, const QString& sql) {
    QList<ChargeItemEntry> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << ChargeItemEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString(),
                               q.value(3).toString()};
    return out;
}
}  // namespace

QString AmountPrecisionText(AmountPrecision p) {
    switch (p) {
    case AmountPrecision::Yuan: return QStringLiteral("元");
    case AmountPrecision::Jiao: return QStringLiteral("角");
    case AmountPrecision::Fen: break;
    }
    // Fen leaves the switch by break and is answered here, so the function returns a text for any
    // value it is given.
    return QStringLiteral("分");
}

std::optional<AmountPrecision> AmountPrecisionFromText(const QString& text) {
    QString t = text.trimmed();
    if (t == QStringLiteral("元")) return AmountPrecision::Yuan;
    if (t == QStringLiteral("角")) return AmountPrecision::Jiao;
    if (t == QStringLiteral("分")) return AmountPrecision::Fen;
    return std::nullopt;
}

int AmountPrecisionDecimals(AmountPrecision p) {
    return p == AmountPrecision::Yuan ? 0 : p == AmountPrecision::Jiao ? 1 : 2;
}

// An area of 85.5 at 1.25 gives 106.875, which becomes 107 for 元, 106.9 for 角 and 106.88 for 分. A
// missing area counts as 0 and so yields a zero amount, whereas an unknown precision yields no
// amount at all.
std::optional<Money> GradedMonthlyAmount(std::optional<double> area, Money perSquareMetre, const QString& precisionText) {
    auto p = AmountPrecisionFromText(precisionText);
    if (!p) return std::nullopt;
    return perSquareMetre.times(Decimal::FromDouble(area.value_or(0)), AmountPrecisionDecimals(*p), Money::Round::HalfUp);
}

QList<ChargeItemEntry> LoadDailyChargeItems(Db& db) {
    return LoadItems(db, QStringLiteral("SELECT DH, XM, '', 对应科目 FROM SETUPSFXM WHERE 收费类别 = '日常收费' "
                                        "AND 终止日期 IS NULL ORDER BY DH NULLS FIRST"));
}

// The inner join leaves out an item whose 对应科目 matches no 科目代号, so each entry offered has a
// subject to store with the component.
QList<ChargeItemEntry> LoadGradedComponentItems(Db& db) {
    return LoadItems(db, QStringLiteral("SELECT S.DH, S.XM, K.科目名称, S.对应科目 FROM SETUPSFXM S "
                                        "JOIN 财务科目 K ON K.科目代号 = S.对应科目 "
                                        "WHERE S.收费类别 = '分等收费' AND S.终止日期 IS NULL ORDER BY S.DH NULLS FIRST"));
}

QList<GradedStandard> LoadGradedStandards(Db& db, const QString& office, const QString& itemCode) {
    QList<GradedStandard> out;
    QSqlQuery q = db.exec(QString::fromUtf8(kStandardColumns) +
                              QStringLiteral("WHERE 管理处 = ? AND 对应项目编号 = ? ORDER BY 代号 NULLS FIRST"),
                          {office, itemCode});
    while (q.next()) out << ReadStandard(q);
    return out;
}

std::optional<GradedStandard> FindGradedStandard(Db& db, const QString& code) {
    QSqlQuery q = db.exec(QString::fromUtf8(kStandardColumns) + QStringLiteral("WHERE 代号 = ?"), {code});
    if (!q.next()) return std::nullopt;
    return ReadStandard(q);
}

// The code must be unique across all offices, not just within this one, because batches,
// components and households refer to a standard by code alone. The lookup gives the usual refusal;
// the unique violation caught below covers a code taken between that lookup and the insert.
qint64 CreateGradedStandard(Db& db, const QString& office, const ChargeItemEntry& item, const QString& code,
                            const QString& name) {
    if (code.trimmed().isEmpty()) throw GradedRefusal(QStringLiteral("请输入代号"));
    if (name.trimmed().isEmpty()) throw GradedRefusal(QStringLiteral("请输入名称"));
    // Every list shows a standard as its code, a blank and its name; a blank inside
    // the code would cut the code short wherever it is read back from such a text.
    if (code.contains(u' ')) throw GradedRefusal(QStringLiteral("代号中不能含有空格"));
    const QString taken = QStringLiteral("代号已经被使用，请输入新的编号");
    if (db.exists(QStringLiteral("SELECT 1 FROM 分等收费标准 WHERE 代号 = ?"), {code})) throw GradedRefusal(taken);
    try {
        Transaction t(db);
        // 金额, 精度 and 开始年月 are not set here; they are filled when SaveGradedBatch runs with
        // makeCurrent.
        qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO 分等收费标准 (管理处, 代号, 名称, 对应项目编号, 对应项目) "
                           "VALUES (?, ?, ?, ?, ?) RETURNING ID"),
            {office, code, name, item.code, item.name});
        t.commit();
        return id;
    } catch (const DbError& e) {
        if (e.isUniqueViolation()) throw GradedRefusal(taken);  // another workstation took the code
        throw;
    }
}

void DeleteGradedStandard(Db& db, qint64 id) {
    Transaction t(db);
    // The caller knows only the ID, but the dependent tables are keyed by code, so the code has to
    // be fetched before the row is gone.
    QVariant code = db.scalar(QStringLiteral("SELECT 代号 FROM 分等收费标准 WHERE ID = ?"), {id});
    if (code.isNull()) throw ConcurrencyError(QStringLiteral("该分等收费标准已被其他工作站删除，请刷新列表。"));
    // Households and rooms that use the grade, now or in their history, would keep a code
    // that prices nothing, and a later grade of that code would silently take them over.
    if (db.exists(QStringLiteral("SELECT 1 FROM WYDJ WHERE 分等标准 = ?"), {code}) ||
        db.exists(QStringLiteral("SELECT 1 FROM WYZJ_TZ WHERE 分等标准 = ?"), {code}) ||
        db.exists(QStringLiteral("SELECT 1 FROM 室表 WHERE 分等收费标准 = ?"), {code}))
        throw GradedRefusal(QStringLiteral("该分等收费标准正在被业户或房间使用，不能删除"));
    // Components and batches go first, then the standard itself. If that last delete hits no row,
    // the throw below skips the commit.
    db.exec(QStringLiteral("DELETE FROM 分等收费标准明细 WHERE 分等代号 = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM 分等收费标准记录 WHERE 代号 = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM 分等收费标准 WHERE ID = ?"), {id});
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该分等收费标准已被其他工作站删除，请刷新列表。"));
    t.commit();
}

// Month 202401, amount 1.8000 and precision 元 give "202401 1.8 元".
QString GradedBatch::entryText() const {
    return QString::number(month) + u' ' + PlainDecimalText(amount) + u' ' + precision;
}

QList<GradedBatch> LoadGradedBatches(Db& db, const QString& code) {
    QList<GradedBatch> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 开始年月, 金额, 精度 FROM 分等收费标准记录 WHERE 代号 = ? "
                                         "ORDER BY 开始年月 NULLS FIRST, ID"),
                          {code});
    while (q.next()) out << GradedBatch{q.value(0).toInt(), Money::FromVariant(q.value(1)), q.value(2).toString().trimmed()};
    return out;
}

// All input checks run before the transaction opens. After that the order is fixed: add the
// history row, copy items from the batch being continued, and only then move the standard's
// current values.
GradedBatch SaveGradedBatch(Db& db, const NewGradedBatch& in) {
    const QString noAmount = QStringLiteral("请输入分等收费标准");
    if (in.amountText.trimmed().isEmpty()) throw GradedRefusal(noAmount);
    if (in.monthText.trimmed().isEmpty()) throw GradedRefusal(QStringLiteral("请输入开始年月"));
    std::optional<Money> typed = GradedAmountOf(in.amountText);
    // Component percentages are taken of the batch amount, so it must not be zero.
    if (!typed || typed->isZero()) throw GradedRefusal(noAmount);
    Money amount = *typed;
    int month = CheckedMonth(in.monthText, QStringLiteral("开始年月的月份非法"));
    if (in.code.isEmpty()) throw GradedRefusal(QStringLiteral("请选择分等收费标准"));
    QString precision = AmountPrecisionText(in.precision);

    Transaction t(db);
    // The new row is already in the history when the MAX query below runs, so that query needs its
    // strict "<" to avoid finding this very month.
    db.exec(QStringLiteral("INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES (?, ?, ?, ?)"),
            {in.code, month, QVariant::fromValue(amount), precision});
    if (in.keepItems) {
        // The items in force of the batch being continued (the current batch, else the
        // latest before the new month), one per item, with amount 0; none the month holds.
        QVariant from = db.scalar(QStringLiteral("SELECT 开始年月 FROM 分等收费标准 WHERE 代号 = ?"), {in.code});
        if (from.isNull() || from.toString().trimmed().isEmpty())
            from = db.scalar(QStringLiteral("SELECT MAX(开始年月) FROM 分等收费标准记录 WHERE 代号 = ? AND 开始年月 < ?"),
                             {in.code, month});
        // When the source month equals the new month, the items already stand under it and there
        // is nothing to copy.
        if (!from.isNull() && from.toInt() != month) {
            int fromMonth = from.toInt();
            // Continuing 202401 with 202407 drops an item cancelled from 202406 or 202407, but
            // copies one cancelled from 202408, with its 取消年月 cleared. MAX(ID) keeps the newest
            // row where an item occurs twice, and NOT EXISTS skips items the new month already
            // has. The placeholders are, in order: new batch month, code, source month, month for
            // the cancel test, month for the duplicate test.
            db.exec(QStringLiteral(
                        "INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) "
                        "SELECT M.分等代号, M.项目编号, M.项目名称, M.对应科目, M.对应科目编号, 0, 0, ?, NULL "
                        "FROM 分等收费标准明细 M WHERE M.ID IN (SELECT MAX(ID) FROM 分等收费标准明细 WHERE 分等代号 = ? "
                        "AND 执行年月 = ? AND (取消年月 IS NULL OR 取消年月 = 0 OR 取消年月 > ?) GROUP BY 项目编号) "
                        "AND NOT EXISTS (SELECT 1 FROM 分等收费标准明细 X WHERE X.分等代号 = M.分等代号 "
                        "AND X.执行年月 = ? AND X.项目编号 = M.项目编号) ORDER BY M.项目编号 NULLS FIRST"),
                    {month, in.code, fromMonth, month, month});
        }
    }
    if (in.makeCurrent) {
        // The amount, precision and month must change together, since the standard's row stands
        // for one batch.
        db.exec(QStringLiteral("UPDATE 分等收费标准 SET 金额 = ?, 精度 = ?, 开始年月 = ? WHERE 代号 = ?"),
                {QVariant::fromValue(amount), precision, month, in.code});
    }
    t.commit();
    return GradedBatch{month, amount, precision};
}

// Cancelled items are included, as there is no 取消年月 test; use LoadComponentsInForce when only
// valid items should count.
QList<GradedComponent> LoadBatchComponents(Db& db, const QString& code, int month) {
    QList<GradedComponent> out;
    QSqlQuery q = db.exec(ComponentsSelect() +
                              QStringLiteral("WHERE 分等代号 = ? AND 执行年月 = ? ORDER BY 执行年月 NULLS FIRST, 项目编号 NULLS FIRST, ID"),
                          {code, month});
    while (q.next()) out << ReadComponent(q);
    return out;
}

QList<GradedComponent> LoadGradeComponents(Db& db, const QString& code) {
    QList<GradedComponent> out;
    QSqlQuery q = db.exec(ComponentsSelect() + QStringLiteral("WHERE 分等代号 = ? ORDER BY ID"), {code});
    while (q.next()) out << ReadComponent(q);
    return out;
}

// Two months are at work: `batch` picks the set of items, `judged` decides which of them are still
// uncancelled. With batches 202401 and 202407 and month 202405, the 202401 items are taken; one
// cancelled from 202405 is left out, one cancelled from 202406 still counts.
QList<GradedComponent> LoadComponentsInForce(Db& db, const QString& code, std::optional<int> month) {
    QVariant batch;
    int judged = 0;
    if (month) {
        batch = db.scalar(QStringLiteral("SELECT MAX(开始年月) FROM 分等收费标准记录 WHERE 代号 = ? AND 开始年月 <= ?"),
                          {code, *month});
        judged = *month;
    } else {
        batch = db.scalar(QStringLiteral("SELECT 开始年月 FROM 分等收费标准 WHERE 代号 = ?"), {code});
        // A current batch may start in the future, and its items are then judged at its own start.
        // In 202411 a batch of 202501 is judged at 202501, while a batch of 202401 is judged at
        // 202411.
        if (!batch.isNull() && !batch.toString().trimmed().isEmpty())
            judged = std::max(batch.toInt(), YearMonth::Current().toInt());
    }
    QList<GradedComponent> out;
    // MAX over no rows yields NULL, so a standard with no batch up to the month ends here with an
    // empty list.
    if (batch.isNull() || batch.toString().trimmed().isEmpty()) return out;
    QSqlQuery q = db.exec(ComponentsSelect() + QStringLiteral("WHERE 分等代号 = ? AND 执行年月 = ? AND ") +
                              QString::fromUtf8(kComponentCountsFor) + QStringLiteral(" ORDER BY 项目编号 NULLS FIRST, ID"),
                          {code, batch.toInt(), judged});
    while (q.next()) out << ReadComponent(q);
    return out;
}

Money ComponentsTotal(const QList<GradedComponent>& items) {
    Money t;
    for (const GradedComponent& c : items) t += c.amount;
    return t;
}

QString PlainDecimalText(Money m) {
    // Four decimals guarantee a decimal point, which stops the chopping before it reaches the
    // integer part: "100.0000" shrinks to "100." and then to "100", never to "1".
    QString s = m.toString(4);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

// Both raw values share one scale, which cancels out in the division. For 0.6 of 1.8 the scaled
// result is 3333333333, shown as "33.33333333".
std::optional<QString> GradedRatioText(Money amount, Money batchAmount) {
    if (batchAmount.isZero()) return std::nullopt;
    // percent with eight decimals: amount x 100 x 10^8 / batch, halves away from zero
    __int128 num = (__int128)amount.raw() * 100 * 100000000;
    __int128 den = batchAmount.raw();
    // The sign is set aside because integer division truncates toward zero; adding half the
    // divisor rounds correctly only on positive numbers.
    bool negative = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = (num * 2 + den) / (den * 2);
    qint64 scaled = qint64(q);
    // Padding to nine digits keeps one digit before the point: 30000000 becomes "030000000" and
    // then "0.30000000".
    QString digits = QString::number(scaled).rightJustified(9, u'0');
    QString text = digits.left(digits.size() - 8) + u'.' + digits.right(8);
    return negative && scaled != 0 ? u'-' + text : text;
}

// Inserts when the ID is 0, otherwise rewrites that row. The ratio is worked out from the batch
// amount text passed in, not from the stored batch, so the caller must pass the amount of the
// batch the item belongs to.
GradedComponent SaveGradedComponent(Db& db, const GradedComponentInput& in) {
    if (!in.item) throw GradedRefusal(QStringLiteral("请选择分等收费项目"));
    std::optional<Money> typed = GradedAmountOf(in.amountText);
    if (!typed || typed->isZero()) throw GradedRefusal(QStringLiteral("请输入金额"));
    Money amount = *typed;
    std::optional<Money> batch = GradedAmountOf(in.batchAmountText);
    // An unreadable or negative batch amount leads to the same refusal as a zero one, since no
    // ratio comes out in either case.
    std::optional<QString> ratio = batch ? GradedRatioText(amount, *batch) : std::nullopt;
    if (!ratio) throw GradedRefusal(QStringLiteral("分等收费标准为零，无法计算比例"));
    int exec = CheckedMonth(in.execMonthText, QStringLiteral("开始年月的月份非法"));
    std::optional<int> cancel;
    if (!in.cancelMonthText.trimmed().isEmpty()) cancel = CheckedMonth(in.cancelMonthText, QStringLiteral("取消年月的月份非法"));
    if (in.standardCode.isEmpty()) throw GradedRefusal(QStringLiteral("请选择分等收费标准"));

    GradedComponent c;
    // Names and subject are copied into the row, so later changes to the charge item do not reach
    // components already stored.
    c.itemCode = in.item->code;
    c.itemName = in.item->name;
    c.subjectName = in.item->subjectName;
    c.subjectCode = in.item->subjectCode;
    c.amount = amount.RoundTo(4);
    c.ratio = ratio->toDouble();
    c.execMonth = exec;
    c.cancelMonth = cancel;
    // The order serves both statements: the INSERT uses these nine values as they are, and the
    // UPDATE takes the ID appended as a tenth for its WHERE.
    QVariantList values = {in.standardCode, c.itemCode,  c.itemName, c.subjectName, c.subjectCode,
                           QVariant::fromValue(c.amount), c.ratio, exec, Bind(cancel)};
    Transaction t(db);
    if (in.id == 0) {
        c.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, "
                           "执行年月, 取消年月) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
            values);
    } else {
        c.id = in.id;
        // Checked inside the transaction and ahead of the UPDATE, so an edit based on an outdated
        // reading is stopped before it overwrites anything.
        ExpectRowVersion(db, StandardTable::GradedComponent, in.id, in.version);
        values << in.id;
        db.exec(QStringLiteral("UPDATE 分等收费标准明细 SET 分等代号 = ?, 项目编号 = ?, 项目名称 = ?, 对应科目 = ?, "
                               "对应科目编号 = ?, 金额 = ?, 比例 = ?, 执行年月 = ?, 取消年月 = ? WHERE ID = ?"),
                values);
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("该分等收费项目已被其他工作站删除，请重新选择分等收费标准。"));
    }
    // Read after the write and before the commit, so the returned item carries the version of this
    // save and can be edited and saved again without reloading.
    c.version = CurrentRowVersion(db, StandardTable::GradedComponent, c.id);
    t.commit();
    return c;
}

// An ID that no longer exists deletes nothing and raises no error here.
void DeleteGradedComponent(Db& db, qint64 id) {
    db.exec(QStringLiteral("DELETE FROM 分等收费标准明细 WHERE ID = ?"), {id});
}

void CancelGradedComponents(Db& db, const QList<qint64>& ids, const QString& monthText) {
    // With nothing selected the function returns before looking at the month, so a blank month box
    // is not refused in that case.
    if (ids.isEmpty()) return;
    int month = CheckedMonth(monthText, QStringLiteral("取消年月的月份非法"));
    // One statement per item, handed over as a single batch so that the items are cancelled
    // together or not at all.
    QList<Statement> batch;
    for (qint64 id : ids)
        batch << Statement{QStringLiteral("UPDATE 分等收费标准明细 SET 取消年月 = ? WHERE ID = ?"), {month, id}};
    ExecuteBatch(db, batch);
}

QList<OfficeEntry> LoadGradedOffices(Db& db) {
    return LoadOffices(db, {OfficeFilter::Kind::Residential, true});
}
