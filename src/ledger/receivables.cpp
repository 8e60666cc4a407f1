#include "ledger/receivables.h"
#include "ledger/invariants.h"
#include "ledger/left_values.h"
#include "ledger/internal.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "common/key_list.h"
#include "common/values.h"
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <set>

namespace ledger {

namespace {

const QString kRecvColumns = QStringLiteral(
    "ZJ_ID, ZH_ID, ZL_ID, DJ_ID, CW_ID, ZJ_LX, ZJ_CNY, ZJ_HM, ZJ_JE, ZJ_SKRQ, 发票号码, 票据入库单编号, ZJ_JZRQ, "
    "ZJ_TZRQ, ZJ_TKRQ, ZJ_BDRQ, ZJ_BZ, FWXZ_DH, 收款方式, 收款人, 收款人ID, HBDJHM, 凭证号码, 扣缴清单ID, 退款凭证编号, 备注");

// The open state, as every transition of an open row names it.
const QString kRecvOpen = QStringLiteral(" AND ") + states::OpenReceivable();
// Not unpaid in a bank withholding line (of an open row: in no line).
const QString kRecvOutside = QStringLiteral(" AND ") + states::OutsideWithholding();
// Of a registered charge item, or none: a code the upgrade left (ledger/left_values.h) takes no
// collection, and the refusal names it.
const QString kRecvItemKnown =
    QStringLiteral(" AND (WYZJ.ZJ_LX IS NULL OR EXISTS (SELECT 1 FROM SETUPSFXM s WHERE s.DH = WYZJ.ZJ_LX))");

std::optional<qint64> RecvOptKey(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}
QVariant RecvKeyOrNull(const std::optional<qint64>& k) { return k ? QVariant(*k) : QVariant(QMetaType::fromType<qint64>()); }
QVariant RecvMoney(Money m) { return QVariant::fromValue(m); }

Receivable RecvFrom(const QSqlQuery& q) {
    Receivable r;
    auto t = [&](int i) { return TextOf(q.value(i)); };
    r.zjId = q.value(0).toLongLong();
    r.householdId = q.value(1).toLongLong();
    r.tenantId = RecvOptKey(q.value(2));
    r.registrationId = RecvOptKey(q.value(3));
    r.ownedSpaceId = RecvOptKey(q.value(4));
    r.itemCode = t(5);
    r.month = t(6);
    r.number = t(7);
    r.amount = Money::FromVariant(q.value(8));
    r.collected = t(9);
    r.receiptNo = t(10);
    r.book = t(11);
    r.settled = t(12);
    r.adjusted = t(13);
    r.refunded = t(14);
    r.lateEntry = t(15);
    r.mark = t(16);
    r.natureCode = t(17);
    r.method = t(18);
    r.payee = t(19);
    r.payeeCode = t(20);
    r.notice = RecvOptKey(q.value(21));
    r.voucher = t(22);
    r.withholding = RecvOptKey(q.value(23));
    r.refundVoucher = t(24);
    r.remark = t(25);
    return r;
}

// How a clerk knows a receivable: "202401 物业费 103.48".
QString RecvLabel(Db& db, qint64 zjId) { return ReceivableLabel(db, zjId); }

RefusedRow RecvRefused(Db& db, qint64 zjId, Refusal reason) {
    return {QStringLiteral("WYZJ"), zjId, RecvLabel(db, zjId), reason};
}

[[noreturn]] void RecvThrow(Db& db, const QList<RefusedRow>& rows, const QString& action) {
    // A row whose value the upgrade left unread was not changed by anyone: it is named as it is.
    std::vector<qint64> present;
    for (const RefusedRow& r : rows)
        if (r.reason != Refusal::Gone) present.push_back(r.id);
    RequireNoLeftValues(db, present, action);
    QStringList lines;
    bool allGone = true;
    for (const RefusedRow& r : rows) {
        lines << r.label;
        allGone = allGone && r.reason == Refusal::Gone;
    }
    const Refusal reason = allGone ? Refusal::Gone : Refusal::Changed;
    throw LedgerError(reason,
                      QStringLiteral("以下应收已被其他工作站修改、收款或删除，本次%1未保存，请重新显示后再处理：\n").arg(action) +
                          lines.join(u'\n'),
                      rows);
}

// Why a row is not in the state a transition expected: gone, or changed.
[[noreturn]] void RecvThrowOne(Db& db, qint64 zjId, const QString& action) {
    const bool gone = !db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZJ_ID = ?"), {zjId});
    RecvThrow(db, {RecvRefused(db, zjId, gone ? Refusal::Gone : Refusal::Changed)}, action);
}

[[noreturn]] void RecvThrowClosed(const QString& what, const QString& value, const QString& action,
                                  const QList<RefusedRow>& rows = {}) {
    throw LedgerError(Refusal::ClosedPeriod,
                      QStringLiteral("%1 %2 已封帐，不能%3！").arg(what, value, action), rows);
}

void RecvTestMonth(Db& db, const ClosedPeriods& p, const QString& month, const QString& action, qint64 zjId = 0) {
    if (p.months.monthClosed(db, month))
        RecvThrowClosed(QStringLiteral("月份"), ClosedMonthText(month), action,
                        zjId ? QList<RefusedRow>{RecvRefused(db, zjId, Refusal::ClosedPeriod)} : QList<RefusedRow>{});
}
void RecvTestDate(Db& db, const ClosedPeriods& p, const QString& date, const QString& action, qint64 zjId = 0) {
    if (p.dates.closed(db, date))
        RecvThrowClosed(QStringLiteral("日期"), date.left(10), action,
                        zjId ? QList<RefusedRow>{RecvRefused(db, zjId, Refusal::ClosedPeriod)} : QList<RefusedRow>{});
}

// Reads the row (for its month and payer); the state and amount expected are named in the
// write's WHERE, which alone decides (and is so tested).
Receivable RecvOpenSeen(Db& db, const Seen& seen, const QString& action) {
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    if (!r) RecvThrow(db, {{QStringLiteral("WYZJ"), seen.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(seen.zjId)), Refusal::Gone}}, action);
    return *r;
}

// Sets the amount of an open row of the amount seen.
// The bank withholds a linked row at the amount it was listed with: its amount stays.
void RecvSetOpenAmount(Db& db, const Actor& actor, const Seen& seen, Money amount, const QString& action,
                       const std::optional<RowNotes>& notes = std::nullopt) {
    RequireOutsideWithholding(db, {seen.zjId}, action);
    QVariantList params{RecvMoney(amount), AmountCapitals(amount), actor.userCode, actor.nowText()};
    if (notes) params << TextOrNull(notes->mark) << TextOrNull(notes->remark);
    params << seen.zjId << RecvMoney(seen.amount);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_JE = ?, ZJ_DX = ?, CZY_ID = ?, updatedate = ?%1 WHERE ZJ_ID = ? AND ZJ_JE = ?")
                    .arg(notes ? QStringLiteral(", ZJ_BZ = ?, 备注 = ?") : QString()) +
                kRecvOutside + kRecvOpen,
            params);
    if (db.lastAffected() != 1) {
        RequireOutsideWithholding(db, {seen.zjId}, action);
        RecvThrowOne(db, seen.zjId, action);
    }
}

void RecvNumber(Db& db, qint64 zjId) {
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = ? WHERE ZJ_ID = ?"), {ReceivableNumberText(zjId), zjId});
    if (db.lastAffected() != 1) RecvThrowOne(db, zjId, QStringLiteral("编号"));
}

QString RecvPlaces(qsizetype n) {
    QStringList p;
    for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(u',');
}

// The method's ID of a name, or the name of an ID.
void RecvResolveMethod(Db& db, QString& name, std::optional<qint64>& id) {
    if (!name.isEmpty() && !id) {
        const QVariant v = db.scalar(QStringLiteral("SELECT MIN(ID) FROM 收款方式列表 WHERE 收款方式 = ?"), {name});
        if (!v.isNull()) id = v.toLongLong();
    } else if (name.isEmpty() && id) {
        name = TextOf(db.scalar(QStringLiteral("SELECT 收款方式 FROM 收款方式列表 WHERE ID = ?"), {*id}));
    }
}

std::vector<qint64> RecvKeys(const std::vector<Receivable>& rows) {
    std::vector<qint64> out;
    for (const Receivable& r : rows) out.push_back(r.zjId);
    return out;
}

// Records the office and net income of the collected rows among `ids` (RecordCollectedIncome).
void RecvRecordIncome(Db& db, const std::vector<qint64>& ids) {
    for (size_t first = 0; first < ids.size(); first += 500) {
        const size_t n = std::min<size_t>(500, ids.size() - first);
        QVariantList ps;
        for (size_t i = first; i < first + n; ++i) ps << ids[i];
        RecordCollectedIncome(db, QStringLiteral("WYZJ.ZJ_ID IN (%1)").arg(RecvPlaces(qsizetype(n))), ps);
    }
}

// The typed numbers the open transaction took (TakeTypedNumber): the rows on them are its own.
const char kRecvTypedNumbersKey = 0;
struct RecvTypedNumbers : Db::TransactionWatch {
    QSet<QString> taken;
    void beforeCommit() override {}
};
// PostgreSQL's advisory locks of two keys: the first names what is locked, here typed numbers.
constexpr int kRecvTypedNumberLockClass = 0x54564E31;

}  // namespace

QString GuardText(const QString& column, const QString& seen, QVariantList& ps) {
    if (seen.isEmpty()) return QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(column);
    ps << seen;
    return QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
}
QString GuardKey(const QString& column, const QVariant& seen, QVariantList& ps) {
    if (seen.isNull()) return QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
    ps << seen;
    return QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
}

// Adds to `dx` (ZJ_JE, JE, DX) each distinct amount of `rows` (a temporary table's ZJ_JE)
// that it lacks, with its whole fen and its capitals, a few hundred amounts to a statement;
// with `noZero` an amount of 0 fen is left out. Returns the number of amounts read.
qsizetype RecvFillAmounts(Db& db, const QString& rows, const QString& dx, bool noZero) {
    QVariantList amounts;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT r.ZJ_JE FROM %1 r WHERE r.ZJ_JE IS NOT NULL "
                                             "AND NOT EXISTS (SELECT 1 FROM %2 d WHERE d.ZJ_JE = r.ZJ_JE)")
                                  .arg(rows, dx));
        while (q.next()) amounts << q.value(0);
    }
    for (qsizetype first = 0; first < amounts.size(); first += 200) {
        QStringList marks;
        QVariantList ps;
        for (qsizetype i = first; i < std::min(first + 200, amounts.size()); ++i) {
            const Money fen = ToFen(Money::FromVariant(amounts[i]));
            if (noZero && fen.isZero()) continue;
            marks << QStringLiteral("(?, ?, ?)");
            ps << amounts[i] << RecvMoney(fen) << AmountCapitals(fen);
        }
        if (!marks.isEmpty())
            db.exec(QStringLiteral("INSERT INTO %1 (ZJ_JE, JE, DX) VALUES ").arg(dx) + marks.join(u','), ps);
    }
    return amounts.size();
}

void LockPayers(Db& db, std::vector<qint64> ids) {
    RequireTransaction(db, "LockPayers");
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // PostgreSQL locks the rows in the order it returns them. On SQLite the transaction
    // (BEGIN IMMEDIATE) holds the write lock of the whole file from its start: no other
    // writer runs until it ends, and rewriting each payer's row would add nothing to that.
    if (!db.dialect().isPostgres()) return;
    for (size_t first = 0; first < ids.size(); first += 500) {
        const size_t n = std::min<size_t>(500, ids.size() - first);
        QVariantList ps;
        for (size_t i = first; i < first + n; ++i) ps << ids[i];
        db.exec(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE ZH_ID IN (%1) ORDER BY ZH_ID FOR UPDATE").arg(RecvPlaces(qsizetype(n))),
                ps);
    }
}

std::optional<Receivable> ReadReceivable(Db& db, qint64 zjId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kRecvColumns + QStringLiteral(" FROM WYZJ WHERE ZJ_ID = ?"), {zjId});
    if (!q.next()) return std::nullopt;
    return RecvFrom(q);
}

// ---- Raising ----------------------------------------------------------------------------

Raised Raise(Db& db, const Actor& actor, const NewReceivable& row, const ClosedPeriods& periods) {
    RequireTransaction(db, "Raise");
    if (row.householdId == 0 && !row.registrationId && !row.ownedSpaceId)
        throw LedgerError(Refusal::Invalid, QStringLiteral("应收没有缴费人，未保存。"));
    if (row.itemCode.isEmpty() || row.month.isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("应收没有收费项目或年月，未保存。"));
    RequireQuantity(row.used, QStringLiteral("实耗数"));
    RequireQuantity(row.lastReading, QStringLiteral("上次抄见数"));
    RequireQuantity(row.thisReading, QStringLiteral("本次抄见数"));
    RequireChargeItem(db, row.itemCode);
    const QString action = QStringLiteral("生成应收");
    RecvTestMonth(db, periods, row.month, action);
    RecvTestDate(db, periods, row.lateEntry, action);
    const Money amount = ToFen(row.amount);
    // 有效收费年月 is given as the database's trigger keeps it, which then writes nothing.
    const QString validMonth = states::ValidChargeMonthOf(row.month);
    QString guard;
    QVariantList guardParams;
    if (row.onePerMonth) {
        // One row of a month: of its valid month, whatever spaces a row of it was stored with.
        if (validMonth.isEmpty())
            throw LedgerError(Refusal::Invalid, QStringLiteral("应收的收费年月“%1”不是有效的年月，未保存。").arg(row.month));
        if (row.householdId) LockPayers(db, {row.householdId});
        guard = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM WYZJ w WHERE w.ZH_ID = ? AND w.ZJ_LX = ? AND %1 = ?)")
                    .arg(states::ValidChargeMonth(QStringLiteral("w")));
        guardParams = {row.householdId, row.itemCode, validMonth};
    }
    QVariantList params{row.householdId ? QVariant(row.householdId) : QVariant(QMetaType::fromType<qint64>()),
                        RecvKeyOrNull(row.tenantId), RecvKeyOrNull(row.registrationId), RecvKeyOrNull(row.ownedSpaceId),
                        row.itemCode, row.month, TextOrNull(validMonth), RecvMoney(amount), AmountCapitals(amount), TextOrNull(row.natureCode),
                        TextOrNull(row.office), TextOrNull(row.mark), TextOrNull(row.lateEntry),
                        TextOrNull(row.generatedBy), TextOrNull(row.remark), TextOrNull(row.chargeNote),
                        TextOrNull(row.receiptType),
                        row.unitPrice ? RecvMoney(*row.unitPrice) : QVariant(QMetaType::fromType<QString>()),
                        row.used ? QVariant(*row.used) : QVariant(QMetaType::fromType<double>()),
                        row.lastReading ? QVariant(*row.lastReading) : QVariant(QMetaType::fromType<double>()),
                        row.thisReading ? QVariant(*row.thisReading) : QVariant(QMetaType::fromType<double>()),
                        TextOrNull(row.readingDate), TextOrNull(row.meterKind),
                        row.stamped ? QVariant(actor.userCode) : NullText(),
                        row.stamped ? QVariant(row.stampDateOnly ? actor.todayText() : actor.nowText()) : NullText()};
    params += guardParams;
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZL_ID, DJ_ID, CW_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, GYD, "
                       "ZJ_BZ, ZJ_BDRQ, 收款人ID, 备注, 费用说明, 票据类型, 单价, 实耗数, 上次抄见数, 本次抄见数, 抄表日期, 表具种类, "
                       "CZY_ID, updatedate, interacted) "
                       "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
                       "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS NUMERIC(19,4)), CAST(? AS TEXT), CAST(? AS TEXT), "
                       "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
                       "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS NUMERIC(19,4)), CAST(? AS DOUBLE PRECISION), "
                       "CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), CAST(? AS TEXT), CAST(? AS TEXT), "
                       "CAST(? AS TEXT), CAST(? AS TEXT), 0") +
            guard + QStringLiteral(" RETURNING ZJ_ID"),
        params);
    Raised r;
    if (!q.next()) {
        r.skipped = true;
        return r;
    }
    r.zjId = q.value(0).toLongLong();
    q.finish();
    if (row.numbered) RecvNumber(db, r.zjId);
    return r;
}

RaisedMany RaiseMany(Db& db, const Actor& actor, const QString& sourceSql, const QVariantList& params,
                     const QString& generatedBy, const ClosedPeriods& periods) {
    RequireTransaction(db, "RaiseMany");
    RaisedMany out;
    // Work tables private to the connection, kept for the session: a generation calls this
    // once per batch, and creating them each time costs more than emptying them. The
    // amounts' table only grows (an amount's fen and capitals never change).
    const bool pg = db.dialect().isPostgres();
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_raise (ZH_ID INTEGER, ZL_ID INTEGER, ZJ_LX TEXT, "
                           "ZJ_CNY TEXT, ZJ_JE NUMERIC(19,4), FWXZ_DH TEXT, GYD TEXT, ZJ_BDRQ TEXT)")));
    db.exec(pg ? QStringLiteral("TRUNCATE ledger_raise") : QStringLiteral("DELETE FROM ledger_raise"));
    db.exec(QStringLiteral("INSERT INTO ledger_raise (ZH_ID, ZL_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, GYD, ZJ_BDRQ) ") +
                sourceSql,
            params);
    const int source = db.lastAffected();
    if (source <= 0) return out;
    const QString action = QStringLiteral("生成应收");
    // Every row raised is of a valid month, which the existence test compares. Closed months
    // are a prefix of time: the earliest month (and late-entry date) decides.
    QString firstMonth, lastMonth, firstDate;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, MIN(ZJ_BDRQ) FROM ledger_raise GROUP BY ZJ_CNY"));
        while (q.next()) {
            const QString stored = TextOf(q.value(0)), month = states::ValidChargeMonthOf(stored), date = TextOf(q.value(1));
            if (month.isEmpty())
                throw LedgerError(Refusal::Invalid, QStringLiteral("应收的收费年月“%1”不是有效的年月，本次生成未保存。").arg(stored));
            if (firstMonth.isEmpty() || month < firstMonth) firstMonth = month;
            if (month > lastMonth) lastMonth = month;
            if (!date.isEmpty() && (firstDate.isEmpty() || date < firstDate)) firstDate = date;
        }
    }
    RecvTestMonth(db, periods, firstMonth, action);
    RecvTestDate(db, periods, firstDate, action);
    // Whole fen and capitals, once per distinct amount, looked up by the insert.
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_raise_dx (ZJ_JE NUMERIC(19,4) PRIMARY KEY, "
                           "JE NUMERIC(19,4), DX TEXT)")));
    if (RecvFillAmounts(db, QStringLiteral("ledger_raise"), QStringLiteral("ledger_raise_dx"), false) > 0)
        db.exec(QStringLiteral("ANALYZE ledger_raise_dx"));
    // The payers, locked in key order.
    const QString lockTail = pg ? QStringLiteral(" ORDER BY ZH_ID FOR UPDATE") : QString();
    db.exec(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE ZH_ID IN (SELECT ZH_ID FROM ledger_raise)") + lockTail);
    // The payers' locks and the existence test keep every generator of the program from a
    // month present already; a clash with a writer that took no lock undoes the run in words.
    // The test reads only the rows of the batch's payers in its months. SQLite looks each row
    // up in the payer's index. PostgreSQL, left to choose, joins the batch with the whole of
    // WYZJ (a scan and a sort per batch, growing with the table), or, while WYZJ has no
    // statistics, looks rows up by item and month; the lateral subquery (OFFSET 0 keeps it
    // one) reads each payer's rows through an index that starts with the payer instead.
    // The test compares the valid months (a row of the month stored with spaces around it is
    // of that month), through the index on the payer, item and valid month.
    const QString valid = states::ValidChargeMonth(QStringLiteral("w"));
    QString present, test;
    QVariantList insertParams;
    if (pg) {
        present = QStringLiteral(
            "WITH present AS MATERIALIZED (SELECT x.ZH_ID, x.ZL, x.ZJ_LX, x.M "
            "FROM (SELECT DISTINCT ZH_ID FROM ledger_raise) p CROSS JOIN LATERAL ("
            "SELECT w.ZH_ID, COALESCE(w.ZL_ID, 0) AS ZL, w.ZJ_LX, %1 AS M FROM WYZJ w "
            "WHERE w.ZH_ID = p.ZH_ID AND %1 >= ? AND %1 <= ? OFFSET 0) x) ").arg(valid);
        test = QStringLiteral("SELECT 1 FROM present w WHERE w.ZH_ID = r.ZH_ID AND w.ZJ_LX = r.ZJ_LX AND w.M = trim(r.ZJ_CNY) "
                              "AND w.ZL = COALESCE(r.ZL_ID, 0)");
        insertParams << firstMonth << lastMonth;
    } else {
        test = QStringLiteral("SELECT 1 FROM WYZJ w WHERE w.ZH_ID = r.ZH_ID AND w.ZJ_LX = r.ZJ_LX AND %1 = trim(r.ZJ_CNY) "
                              "AND COALESCE(w.ZL_ID, 0) = COALESCE(r.ZL_ID, 0)").arg(valid);
    }
    insertParams << TextOrNull(generatedBy) << actor.userCode << actor.nowText();
    // 有效收费年月 is given as the database's trigger keeps it (the month without the spaces
    // around it, all months being valid), so that the trigger writes nothing more.
    WordUniqueViolation(QStringLiteral("其他工作站正在生成同一业户、同一月份的应收，本次生成未保存，请稍后重新生成！"), [&] {
        db.exec(present + QStringLiteral(
                    "INSERT INTO WYZJ (ZH_ID, ZL_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, GYD, ZJ_BDRQ, 收款人ID, "
                    "CZY_ID, updatedate, interacted) "
                    "SELECT r.ZH_ID, r.ZL_ID, r.ZJ_LX, r.ZJ_CNY, trim(r.ZJ_CNY), d.JE, d.DX, r.FWXZ_DH, r.GYD, r.ZJ_BDRQ, CAST(? AS TEXT), "
                    "CAST(? AS TEXT), CAST(? AS TEXT), 0 FROM ledger_raise r LEFT JOIN ledger_raise_dx d ON d.ZJ_JE = r.ZJ_JE "
                    "WHERE NOT EXISTS (") + test + QStringLiteral(")"),
                insertParams);
    });
    out.written = db.lastAffected();
    out.skipped = source - out.written;
    return out;
}

QList<qint64> RaiseAdditions(Db& db, const Actor& actor, const QString& sourceSql, const QVariantList& params,
                             const QString& mark, const ClosedPeriods& periods) {
    RequireTransaction(db, "RaiseAdditions");
    // Work tables private to the connection, kept for the next run (few statements a run).
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_add (tag INTEGER, ZH_ID INTEGER, ZJ_LX TEXT, "
                           "ZJ_CNY TEXT, ZJ_JE NUMERIC(19,4), FWXZ_DH TEXT, ZJ_BDRQ TEXT)")));
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ledger_add_dx (ZJ_JE NUMERIC(19,4), JE NUMERIC(19,4), DX TEXT)")));
    db.exec(QStringLiteral("DELETE FROM ledger_add"));
    db.exec(QStringLiteral("DELETE FROM ledger_add_dx"));
    db.exec(QStringLiteral("INSERT INTO ledger_add (tag, ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, ZJ_BDRQ) ") + sourceSql, params);
    // Whole fen and capitals once per distinct amount; rows of 0 fen are left out.
    RecvFillAmounts(db, QStringLiteral("ledger_add"), QStringLiteral("ledger_add_dx"), true);
    const QString raised = QStringLiteral(" FROM ledger_add a JOIN ledger_add_dx d ON d.ZJ_JE = a.ZJ_JE");
    QList<qint64> tags;
    QString firstMonth, firstDate;  // closed periods are a prefix of time: the earliest decide
    bool noMonth = false;
    QString noMonthStored;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT a.tag, a.ZJ_CNY, a.ZJ_BDRQ") + raised + QStringLiteral(" ORDER BY a.tag"));
        while (q.next()) {
            tags << q.value(0).toLongLong();
            // A month stored with spaces around it is that month; a row without a valid month
            // is before every month, and so decides.
            const QString stored = TextOf(q.value(1)), month = states::ValidChargeMonthOf(stored);
            if (month.isEmpty() && !noMonth) {
                noMonth = true;
                noMonthStored = stored;
            }
            for (auto [value, first] : {std::pair{month, &firstMonth}, std::pair{TextOf(q.value(2)), &firstDate}})
                if (!value.isEmpty() && (first->isEmpty() || value < *first)) *first = value;
        }
    }
    if (noMonth) firstMonth = noMonthStored;
    if (tags.isEmpty()) return tags;
    const QString action = QStringLiteral("生成应收");
    RecvTestMonth(db, periods, firstMonth, action);
    RecvTestDate(db, periods, firstDate, action);
    QVariantList ids;
    {
        QSqlQuery q = db.exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, 有效收费年月, ZJ_JE, ZJ_DX, FWXZ_DH, ZJ_BZ, "
                                             "ZJ_BDRQ, CZY_ID, updatedate, interacted) "
                                             "SELECT a.ZH_ID, a.ZJ_LX, a.ZJ_CNY, a.ZJ_CNY, d.JE, d.DX, a.FWXZ_DH, CAST(? AS TEXT), a.ZJ_BDRQ, "
                                             "CAST(? AS TEXT), CAST(? AS TEXT), 0") +
                                  raised + QStringLiteral(" ORDER BY a.tag RETURNING ZJ_ID"),
                              {TextOrNull(mark), actor.userCode, actor.todayText()});
        while (q.next()) ids << q.value(0);
    }
    if (ids.size() != tags.size())
        throw LedgerError(Refusal::Changed, QStringLiteral("应收未能全部写入，本次生成已全部撤销。"));
    // The number of each new row: its key, eight digits at least (ReceivableNumberText).
    // A run of consecutive new keys holds no other row, so it is numbered as a range (one
    // run on SQLite, which holds the file); scattered keys go a few hundred to a statement.
    auto number = [&](const QString& where, const QVariantList& ps, qsizetype rows) {
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = substr('00000000' || CAST(ZJ_ID AS TEXT), length(CAST(ZJ_ID AS TEXT)) + 1) "
                               "WHERE ") + where,
                ps);
        if (db.lastAffected() != rows)
            throw LedgerError(Refusal::Changed, QStringLiteral("应收未能全部编号，本次生成已全部撤销。"));
    };
    std::vector<qint64> keys;
    for (const QVariant& v : ids) keys.push_back(v.toLongLong());
    std::sort(keys.begin(), keys.end());
    QVariantList scattered;
    for (size_t i = 0; i < keys.size();) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end] == keys[end - 1] + 1) ++end;
        if (end - i >= 16) number(QStringLiteral("ZJ_ID BETWEEN ? AND ?"), {keys[i], keys[end - 1]}, qsizetype(end - i));
        else
            for (size_t k = i; k < end; ++k) scattered << keys[k];
        i = end;
    }
    for (qsizetype first = 0; first < scattered.size(); first += 500) {
        const QVariantList part = scattered.mid(first, 500);
        number(QStringLiteral("ZJ_ID IN (%1)").arg(RecvPlaces(part.size())), part, part.size());
    }
    return tags;
}

// ---- Changing an open row ---------------------------------------------------------------

void AddTo(Db& db, const Actor& actor, const Seen& seen, Money add, const ClosedPeriods& periods,
           const std::optional<RowNotes>& notes) {
    RequireTransaction(db, "AddTo");
    const QString action = QStringLiteral("增加应收金额");
    RequireWholeFen(add, QStringLiteral("增加的金额"));
    const Receivable r = RecvOpenSeen(db, seen, action);
    RecvTestMonth(db, periods, r.month, action, r.zjId);
    RecvSetOpenAmount(db, actor, seen, ToFen(r.amount) + add, action, notes);
}

void Reprice(Db& db, const Actor& actor, const Seen& seen, Money amount, const ClosedPeriods& periods) {
    RequireTransaction(db, "Reprice");
    const QString action = QStringLiteral("修改应收金额");
    RequireWholeFen(amount, QStringLiteral("应收金额"));
    const Receivable r = RecvOpenSeen(db, seen, action);
    RecvTestMonth(db, periods, r.month, action, r.zjId);
    RecvSetOpenAmount(db, actor, seen, amount, action);
}

std::vector<qint64> Split(Db& db, const Actor& actor, const Seen& seen, Money remaining,
                          const std::vector<Money>& parts, const ClosedPeriods& periods) {
    RequireTransaction(db, "Split");
    const QString action = QStringLiteral("拆分");
    RequireWholeFen(remaining, QStringLiteral("拆分后的金额"));
    Money sum = remaining;
    for (Money m : parts) {
        RequireWholeFen(m, QStringLiteral("拆分金额"));
        sum += m;
    }
    const Receivable r = RecvOpenSeen(db, seen, action);
    if (sum != ToFen(seen.amount))
        throw LedgerError(Refusal::Invalid,
                          QStringLiteral("拆分后金额合计为：%1 与被拆分金额不符，请核对！").arg(sum.toString(2)));
    RecvTestMonth(db, periods, r.month, action, r.zjId);
    RecvSetOpenAmount(db, actor, seen, remaining, action);
    std::vector<qint64> ids;
    for (Money m : parts) {
        NewReceivable n;
        n.householdId = r.householdId;
        n.tenantId = r.tenantId;
        n.registrationId = r.registrationId;
        n.ownedSpaceId = r.ownedSpaceId;
        n.itemCode = r.itemCode;
        n.month = r.month;
        n.amount = m;
        n.natureCode = r.natureCode;
        n.mark = QStringLiteral("拆分");
        ids.push_back(Raise(db, actor, n, NotTested(QStringLiteral("the split row's month was tested above"))).zjId);
    }
    return ids;
}

void RemoveOpen(Db& db, const Actor& actor, const Seen& seen, const ClosedPeriods& periods) {
    RequireTransaction(db, "RemoveOpen");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("删除应收");
    const Receivable r = RecvOpenSeen(db, seen, action);
    RecvTestMonth(db, periods, r.month, action, r.zjId);
    RequireOutsideWithholding(db, {seen.zjId}, action);
    db.exec(QStringLiteral("DELETE FROM WYZJ WHERE ZJ_ID = ? AND ZJ_JE = ?") + kRecvOutside + kRecvOpen,
            {seen.zjId, RecvMoney(seen.amount)});
    if (db.lastAffected() != 1) {
        RequireOutsideWithholding(db, {seen.zjId}, action);
        RecvThrowOne(db, seen.zjId, action);
    }
}

// ---- Collecting -------------------------------------------------------------------------

bool TypedNumberUsed(Db& db, const QString& number, std::optional<qint64> household) {
    if (!household) return db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ") + states::OnTypedNumber(), {number});
    return db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ") + states::OnTypedNumber() +
                         QStringLiteral(" AND (ZH_ID IS NULL OR ZH_ID <> ?)"),
                     {number, *household});
}

void TakeTypedNumber(Db& db, const QString& number, const QString& action, std::optional<qint64> household) {
    RequireTransaction(db, "TakeTypedNumber");
    auto* mine = static_cast<RecvTypedNumbers*>(db.transactionWatch(&kRecvTypedNumbersKey));
    if (mine && mine->taken.contains(number)) return;
    // Held until the transaction ends: a collection on the number stored meanwhile is seen by
    // the test below (each statement of READ COMMITTED reads what is committed when it starts).
    if (db.dialect().isPostgres())
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(?))").arg(kRecvTypedNumberLockClass), {number});
    if (TypedNumberUsed(db, number, household))
        throw LedgerError(Refusal::Invalid,
                          QStringLiteral("票据编号%1已经用于其他应收款的收款（可能刚由其他工作站使用），本次%2没有保存，请核对后重新输入。")
                              .arg(number, action));
    if (!mine) {
        auto watch = std::make_unique<RecvTypedNumbers>();
        mine = watch.get();
        db.addTransactionWatch(&kRecvTypedNumbersKey, std::move(watch));
    }
    mine->taken.insert(number);
}

void Collect(Db& db, const Actor& actor, const std::vector<Posting>& postings, const Payment& payment,
             const ClosedPeriods& periods) {
    RequireTransaction(db, "Collect");
    TouchReceipt(db, payment.book, payment.number);
    const QString action = payment.preIssue ? QStringLiteral("预开票") : QStringLiteral("收款");
    if (!payment.preIssue && payment.date.isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("没有收款日期，本次收款未保存。"));
    if (payment.preIssue && payment.number.isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("预开票没有票据号码，未保存。"));
    RecvTestDate(db, periods, payment.date, action);
    // A number typed by hand is one collection's: taken before its rows are locked.
    if (payment.book == kTypedReceiptBook && !payment.number.isEmpty()) TakeTypedNumber(db, payment.number, action);
    QString method = payment.method;
    std::optional<qint64> methodId = payment.methodId;
    RecvResolveMethod(db, method, methodId);

    std::vector<Posting> sorted = postings;
    // A fixed order keeps two workstations from locking each other's rows crosswise.
    std::sort(sorted.begin(), sorted.end(), [](const Posting& a, const Posting& b) { return a.zjId < b.zjId; });
    // Each row's amount, capitals and income come from its values (v), the rest is the payment's.
    QString set = QStringLiteral("ZJ_JE = v.je, ZJ_DX = v.dx, 收入 = v.income, CZY_ID = ?, updatedate = ?");
    QVariantList tail{TextOrNull(actor.userCode), actor.todayText()};
    if (!payment.preIssue) {
        set += QStringLiteral(", ZJ_SKRQ = ?, 收款方式 = ?, 收款方式ID = ?, 收款人 = ?, 收款人ID = ?");
        tail << payment.date << TextOrNull(method) << RecvKeyOrNull(methodId)
             << TextOrNull(payment.payee.isEmpty() ? actor.userName.trimmed() : payment.payee) << TextOrNull(actor.userCode);
    }
    if (!payment.number.isEmpty()) {
        set += QStringLiteral(", 发票号码 = ?, 票据入库单编号 = ?");
        tail << payment.number << TextOrNull(payment.book);
    }
    // An open row's voucher link is of a collection undone since: this one names its own.
    set += QStringLiteral(", 凭证号码 = ?");
    tail << TextOrNull(payment.voucher);
    // A row in a bank withholding line is the bank's to collect.
    std::vector<qint64> ids;
    for (const Posting& p : sorted) ids.push_back(p.zjId);
    RequireNotHeldByBank(db, ids, action);
    // The rows as they stand, read (and on PostgreSQL locked, in key order) by one statement.
    std::map<qint64, Receivable> current;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kRecvColumns + QStringLiteral(" FROM WYZJ WHERE ") +
                                  KeyListIn(db.dialect(), QStringLiteral("ZJ_ID")) +
                                  (db.dialect().isPostgres() ? QStringLiteral(" ORDER BY ZJ_ID FOR UPDATE") : QString()),
                              {KeyListValue(db.dialect(), QList<qint64>(ids.begin(), ids.end()))});
        while (q.next()) {
            Receivable r = RecvFrom(q);
            current.emplace(r.zjId, std::move(r));
        }
    }
    QHash<QString, bool> closedMonths;
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Posting& p = sorted[i];
        const auto r = current.find(p.zjId);
        // A row posted twice is collected once; the second posting finds it collected.
        if (r == current.end() || (i > 0 && sorted[i - 1].zjId == p.zjId)) continue;
        auto closed = closedMonths.constFind(r->second.month);
        if (closed == closedMonths.constEnd())
            closed = closedMonths.insert(r->second.month, periods.months.monthClosed(db, r->second.month));
        if (*closed)
            RecvThrowClosed(QStringLiteral("月份"), ClosedMonthText(r->second.month), action,
                            {RecvRefused(db, p.zjId, Refusal::ClosedPeriod)});
        const Money fen = ToFen(p.seenAmount);
        rows.push_back({p.zjId, RecvMoney(p.seenAmount), RecvMoney(fen), AmountCapitals(fen), RecvMoney(p.income)});
    }
    // Every row in one statement, each at the amount the cashier saw: those it leaves were
    // changed meanwhile.
    QSet<qint64> updated;
    if (!rows.empty()) {
        const Dialect& d = db.dialect();
        const QString values = ValuesFromJson(d, {QStringLiteral("zj"), QStringLiteral("seen"), QStringLiteral("je"), QStringLiteral("dx"),
                                                  QStringLiteral("income")},
                                              {QStringLiteral("BIGINT"), QStringLiteral("NUMERIC(19,4)"), QStringLiteral("NUMERIC(19,4)"),
                                               QStringLiteral("TEXT"), QStringLiteral("NUMERIC(19,4)")});
        QSqlQuery q = db.exec(QStringLiteral("UPDATE WYZJ SET ") + set + QStringLiteral(" FROM (") + values +
                                  QStringLiteral(") v WHERE WYZJ.ZJ_ID = v.zj AND WYZJ.ZJ_JE = v.seen") + kRecvOpen + kRecvOutside + kRecvItemKnown +
                                  QStringLiteral(" RETURNING ZJ_ID"),
                              tail + QVariantList{JsonRows(d, rows)});
        while (q.next()) updated.insert(q.value(0).toLongLong());
    }
    QList<RefusedRow> refused;
    std::vector<qint64> changed;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Posting& p = sorted[i];
        if (!current.count(p.zjId))
            refused << RefusedRow{QStringLiteral("WYZJ"), p.zjId, QStringLiteral("应收 %1").arg(ReceivableNumberText(p.zjId)),
                                  Refusal::Gone};
        else if (!updated.contains(p.zjId) || (i > 0 && sorted[i - 1].zjId == p.zjId)) {
            changed.push_back(p.zjId);
            refused << RefusedRow{QStringLiteral("WYZJ"), p.zjId, QString(), Refusal::Changed};
        }
    }
    // Taken into a withholding batch by another workstation meanwhile, or changed otherwise.
    RequireNotHeldByBank(db, changed, action);
    for (RefusedRow& row : refused)
        if (row.reason == Refusal::Changed) row = RecvRefused(db, row.id, Refusal::Changed);
    if (!refused.isEmpty()) RecvThrow(db, refused, action);
    RecvRecordIncome(db, ids);
}

int CollectPreIssued(Db& db, const Actor& actor, const Payment& payment, const ClosedPeriods& periods) {
    RequireTransaction(db, "CollectPreIssued");
    TouchReceipt(db, payment.book, payment.number);
    const QString action = QStringLiteral("收款");
    if (payment.date.isEmpty() || payment.number.isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("没有收款日期或票据号码，本次收款未保存。"));
    RecvTestDate(db, periods, payment.date, action);
    QString method = payment.method;
    std::optional<qint64> methodId = payment.methodId;
    RecvResolveMethod(db, method, methodId);
    // Every row of the receipt, read in this transaction: each must still be unpaid.
    std::vector<Receivable> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kRecvColumns +
                                  QStringLiteral(" FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ? ORDER BY ZJ_ID"),
                              {payment.book, payment.number});
        while (q.next()) rows.push_back(RecvFrom(q));
    }
    RequireNotHeldByBank(db, RecvKeys(rows), action);
    QList<RefusedRow> refused;
    for (const Receivable& r : rows) {
        if (!r.collected.isEmpty() || !r.settled.isEmpty() || !r.refunded.isEmpty())
            refused << RecvRefused(db, r.zjId, Refusal::Changed);
        else if (periods.months.monthClosed(db, r.month))
            RecvThrowClosed(QStringLiteral("月份"), ClosedMonthText(r.month), action, {RecvRefused(db, r.zjId, Refusal::ClosedPeriod)});
    }
    if (!refused.isEmpty()) RecvThrow(db, refused, action);
    // The rows are paid at the amounts the receipt was issued with.
    RequireReceiptMatchesRows(db, payment.book, payment.number, action);
    int changed = 0;
    for (const Receivable& r : rows) {
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款方式ID = ?, 收款人 = ?, 收款人ID = ?, "
                               "CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ? AND 票据入库单编号 = ? AND 发票号码 = ? "
                               "AND ZJ_JE = ? AND ") + states::Owed(),
                {payment.date, TextOrNull(method), RecvKeyOrNull(methodId),
                 TextOrNull(payment.payee.isEmpty() ? actor.userName.trimmed() : payment.payee), actor.userCode,
                 actor.userCode, actor.nowText(), r.zjId, payment.book, payment.number, RecvMoney(r.amount)});
        if (db.lastAffected() != 1) refused << RecvRefused(db, r.zjId, Refusal::Changed);
        else ++changed;
    }
    if (!refused.isEmpty()) RecvThrow(db, refused, action);
    std::vector<qint64> ids;
    for (const Receivable& r : rows) ids.push_back(r.zjId);
    RecvRecordIncome(db, ids);
    return changed;
}

namespace {
int RecvReleaseOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                         const ClosedPeriods& periods, const QString& action) {
    TouchReceipt(db, book, number);
    std::vector<Receivable> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kRecvColumns +
                                  QStringLiteral(" FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ? ORDER BY ZJ_ID"),
                              {book, number});
        while (q.next()) rows.push_back(RecvFrom(q));
    }
    // The bank's rows stay on their bulk invoice, collected as the line has them.
    RequireNotHeldByBank(db, RecvKeys(rows), action);
    QList<RefusedRow> refused;
    for (const Receivable& r : rows) {
        if (!r.settled.isEmpty() || !r.refunded.isEmpty()) refused << RecvRefused(db, r.zjId, Refusal::Changed);
        RecvTestMonth(db, periods, r.month, action, r.zjId);
        RecvTestDate(db, periods, r.collected, action, r.zjId);
    }
    if (!refused.isEmpty())
        throw LedgerError(Refusal::Changed,
                          QStringLiteral("以下应收已结帐或已退款，不能%1：\n").arg(action) +
                              [&] {
                                  QStringList l;
                                  for (const RefusedRow& x : refused) l << x.label;
                                  return l.join(u'\n');
                              }(),
                          refused);
    for (const Receivable& r : rows) {
        QVariantList ps{actor.userCode, actor.nowText(), r.zjId, book, number};
        QString expect = r.collected.isEmpty() ? QStringLiteral(" AND ") + states::Uncollected() : QStringLiteral(" AND ZJ_SKRQ = ?");
        if (!r.collected.isEmpty()) ps << r.collected;
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL, 票据入库单编号 = NULL, 收款方式 = NULL, "
                               "收款方式ID = NULL, 收款人 = NULL, 收入 = NULL, CZY_ID = ?, updatedate = ? "
                               "WHERE ZJ_ID = ? AND 票据入库单编号 = ? AND 发票号码 = ? AND ") +
                    states::Unsettled() + QStringLiteral(" AND ") + states::Unrefunded() + expect,
                ps);
        if (db.lastAffected() != 1) refused << RecvRefused(db, r.zjId, Refusal::Changed);
    }
    if (!refused.isEmpty()) RecvThrow(db, refused, action);
    return int(rows.size());
}
}  // namespace

int ReopenOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                    const ClosedPeriods& periods) {
    RequireTransaction(db, "ReopenOfReceipt");
    return RecvReleaseOfReceipt(db, actor, book, number, periods, QStringLiteral("重开票据"));
}

int VoidOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                  const ClosedPeriods& periods) {
    RequireTransaction(db, "VoidOfReceipt");
    return RecvReleaseOfReceipt(db, actor, book, number, periods, QStringLiteral("作废票据"));
}

int ChangeMethodOfReceipt(Db& db, const Actor& actor, const QString& book, const QString& number,
                          const QString& method, const ClosedPeriods& periods) {
    RequireTransaction(db, "ChangeMethodOfReceipt");
    const QString action = QStringLiteral("更改收款方式");
    QString name = method;
    std::optional<qint64> id;
    RecvResolveMethod(db, name, id);
    std::vector<std::pair<qint64, QString>> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_SKRQ FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ? ORDER BY ZJ_ID"),
                              {book, number});
        while (q.next()) rows.emplace_back(q.value(0).toLongLong(), TextOf(q.value(1)));
    }
    for (const auto& [zjId, collected] : rows) RecvTestDate(db, periods, collected, action, zjId);
    std::vector<qint64> keys;
    for (const auto& [zjId, collected] : rows) keys.push_back(zjId);
    RequireNotHeldByBank(db, keys, action);
    db.exec(QStringLiteral("UPDATE WYZJ SET 收款方式 = ?, 收款方式ID = ?, CZY_ID = ?, updatedate = ? "
                           "WHERE 票据入库单编号 = ? AND 发票号码 = ?"),
            {TextOrNull(name), RecvKeyOrNull(id), actor.userCode, actor.nowText(), book, number});
    if (db.lastAffected() != int(rows.size()))
        throw LedgerError(Refusal::Changed,
                          QStringLiteral("票据%1（票据簿%2）的应收已被其他工作站修改，本次%3未保存。").arg(number, book, action));
    return int(rows.size());
}

// ---- Settling and refunding -------------------------------------------------------------

void Settle(Db& db, const Actor& actor, const Seen& seen, const QString& date, const QString& adjustDate,
            const ClosedPeriods& periods) {
    RequireTransaction(db, "Settle");
    const QString action = QStringLiteral("结帐");
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    if (!r) RecvThrowOne(db, seen.zjId, action);
    RecvTestMonth(db, periods, r->month, action, r->zjId);
    RecvTestDate(db, periods, date, action, r->zjId);
    RecvTestDate(db, periods, adjustDate, action, r->zjId);
    // An unpaid row in a bank withholding line is the bank's to collect, not to close.
    RequireOutsideWithholding(db, {seen.zjId}, action);
    QString set = QStringLiteral("ZJ_JZRQ = ?, CZY_ID = ?, updatedate = ?");
    QVariantList ps{date, actor.userCode, actor.nowText()};
    if (!adjustDate.isEmpty()) {
        set += QStringLiteral(", ZJ_TZRQ = ?");
        ps << adjustDate;
    }
    ps << seen.zjId << RecvMoney(seen.amount);
    db.exec(QStringLiteral("UPDATE WYZJ SET ") + set + QStringLiteral(" WHERE ZJ_ID = ? AND ZJ_JE = ? AND ") + states::Unsettled() +
                kRecvOutside,
            ps);
    if (db.lastAffected() != 1) {
        RequireOutsideWithholding(db, {seen.zjId}, action);
        RecvThrowOne(db, seen.zjId, action);
    }
}

void Refund(Db& db, const Actor& actor, const Seen& seen, const QString& date, const PaidBackOn& voucher,
            const ClosedPeriods& periods) {
    RequireTransaction(db, "Refund");
    TouchRefundVoucher(db, voucher.number());
    const QString action = QStringLiteral("退款");
    if (voucher.number().isEmpty() && voucher.why().isEmpty())
        throw LedgerError(Refusal::Invalid, QStringLiteral("退款没有报销单，本次退款未保存。"));
    const std::optional<Receivable> r = ReadReceivable(db, seen.zjId);
    if (!r) RecvThrowOne(db, seen.zjId, action);
    RecvTestMonth(db, periods, r->month, action, r->zjId);
    RecvTestDate(db, periods, date, action, r->zjId);
    db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_TKRQ = ?, 退款凭证编号 = ?, CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ? "
                           "AND ZJ_JE = ? AND ZJ_SKRQ IS NOT NULL AND 退款凭证编号 IS NULL AND ") + states::Unrefunded(),
            {date, TextOrNull(voucher.number()), actor.userCode, actor.nowText(), seen.zjId, RecvMoney(seen.amount)});
    if (db.lastAffected() != 1) RecvThrowOne(db, seen.zjId, action);
    TouchRefundedRow(db, seen.zjId);
}

// ---- Links ------------------------------------------------------------------------------

void SetLink(Db& db, const Actor& actor, Link link, const std::vector<qint64>& zjIds, const QVariant& expectedOld,
             const QVariant& value) {
    RequireTransaction(db, "SetLink");
    if (link == Link::RefundVoucher) {
        for (const QVariant& v : {expectedOld, value}) TouchRefundVoucher(db, v.toString());
        for (qint64 id : zjIds) TouchRefundedRow(db, id);
    }
    Q_UNUSED(actor);
    QString column;
    switch (link) {
    case Link::Notice: column = QStringLiteral("HBDJHM"); break;
    case Link::Voucher: column = QStringLiteral("凭证号码"); break;
    case Link::RefundVoucher: column = QStringLiteral("退款凭证编号"); break;
    }
    // The voucher links are texts (Null and '' alike); the others keys.
    const bool text = link == Link::Voucher || link == Link::RefundVoucher;
    QVariantList expectPs;
    const QString expect = text ? GuardText(column, expectedOld.toString(), expectPs) : GuardKey(column, expectedOld, expectPs);
    const QString sql = QStringLiteral("UPDATE WYZJ SET %1 = ? WHERE ZJ_ID = ?%2").arg(column, expect);
    QList<RefusedRow> refused;
    for (qint64 id : zjIds) {
        QVariantList ps{value, id};
        ps += expectPs;
        db.exec(sql, ps);
        if (db.lastAffected() != 1) refused << RecvRefused(db, id, Refusal::Changed);
    }
    if (!refused.isEmpty()) RecvThrow(db, refused, QStringLiteral("关联"));
}

namespace {
// A notice sums its rows: one whose amount the upgrade left as a text (SQLite) would misstate
// what is owed, so the rows just linked to the notices (`notices`: a SELECT of their keys)
// are refused, named, when any is such a row.
void RecvRefuseLeftOnNotices(Db& db, const QString& notices, const QVariantList& ps) {
    if (db.dialect().isPostgres()) return;  // its column of numbers holds no text
    std::vector<qint64> left;
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID FROM WYZJ w WHERE w.HBDJHM IN (%1) AND %2 ORDER BY w.ZJ_ID")
                              .arg(notices, AmountLeftAsTextSql(db.dialect(), QStringLiteral("w"))),
                          ps);
    while (q.next()) left.push_back(q.value(0).toLongLong());
    RequireNoLeftValues(db, left, QStringLiteral("编入通知单"));
}
}  // namespace

int LinkToNotice(Db& db, const Actor& actor, qint64 noticeId, const NoticeSelection& s) {
    RequireTransaction(db, "LinkToNotice");
    Q_UNUSED(actor);
    if (s.itemCodes.isEmpty()) return 0;
    QVariantList ps{noticeId, s.householdId};
    QString payer = s.everyPayer ? QStringLiteral("1 = 1") : QStringLiteral("ZL_ID IS NULL");
    if (s.tenantId) {
        payer = QStringLiteral("ZL_ID = ?");
        ps << *s.tenantId;
    }
    for (const QString& c : s.itemCodes) ps << c;
    const QString months = states::ChargeMonthIn({}, s.fromMonth, s.toMonth, ps);
    db.exec(QStringLiteral("UPDATE WYZJ SET HBDJHM = ? WHERE ZH_ID = ? AND %1 AND ZJ_LX IN (%2)%3 "
                           "AND %4 AND HBDJHM IS NULL AND %5")
                .arg(payer, RecvPlaces(s.itemCodes.size()),
                     s.differenceOnly ? QStringLiteral(" AND ZJ_BZ = '差额'") : QString(), states::Owed(), months),
            ps);
    const int linked = db.lastAffected();
    RecvRefuseLeftOnNotices(db, QStringLiteral("?"), {noticeId});
    return linked;
}

int LinkToNotices(Db& db, const Actor& actor, const QString& notices, const NoticeSelection& s) {
    RequireTransaction(db, "LinkToNotices");
    Q_UNUSED(actor);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(notices).hasMatch())
        throw LedgerError(Refusal::Invalid, QStringLiteral("通知单列表的表名无效：") + notices);
    if (s.itemCodes.isEmpty()) return 0;
    QVariantList ps;
    for (const QString& c : s.itemCodes) ps << c;
    const QString months = states::ChargeMonthIn(QStringLiteral("WYZJ"), s.fromMonth, s.toMonth, ps);
    // A notice without a sub-tenant takes the household's own rows, or with everyPayer all of them.
    const QString owner = s.everyPayer ? QStringLiteral("m.ZL_ID IS NULL")
                                       : QStringLiteral("(m.ZL_ID IS NULL AND WYZJ.ZL_ID IS NULL)");
    db.exec(QStringLiteral("UPDATE WYZJ SET HBDJHM = m.HB_ID FROM %1 m WHERE WYZJ.ZH_ID = m.ZH_ID "
                           "AND (%4 OR WYZJ.ZL_ID = m.ZL_ID) "
                           "AND WYZJ.ZJ_LX IN (%2)%3 AND %5 AND WYZJ.HBDJHM IS NULL AND %6")
                .arg(notices, RecvPlaces(s.itemCodes.size()),
                     s.differenceOnly ? QStringLiteral(" AND WYZJ.ZJ_BZ = '差额'") : QString(), owner,
                     states::Owed(QStringLiteral("WYZJ")), months),
            ps);
    const int linked = db.lastAffected();
    RecvRefuseLeftOnNotices(db, QStringLiteral("SELECT m.HB_ID FROM %1 m").arg(notices), {});
    return linked;
}

int UnlinkNotices(Db& db, const Actor& actor, const QList<qint64>& noticeIds) {
    RequireTransaction(db, "UnlinkNotices");
    Q_UNUSED(actor);
    int n = 0;
    for (qsizetype i = 0; i < noticeIds.size(); i += 500) {
        const QList<qint64> part = noticeIds.mid(i, 500);
        QVariantList ps;
        for (qint64 id : part) ps << id;
        db.exec(QStringLiteral("UPDATE WYZJ SET HBDJHM = NULL WHERE HBDJHM IN (%1)").arg(RecvPlaces(part.size())), ps);
        n += db.lastAffected();
    }
    return n;
}

int RemoveOpenOfNotices(Db& db, const Actor& actor, const QList<qint64>& noticeIds, const ClosedPeriods& periods) {
    RequireTransaction(db, "RemoveOpenOfNotices");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("删除应收");
    // A row in a bank withholding batch is the bank's: it stays, and the notice keeps it.
    const QString deletable = kRecvOpen + kRecvOutside;
    int n = 0;
    for (qsizetype i = 0; i < noticeIds.size(); i += 500) {
        const QList<qint64> part = noticeIds.mid(i, 500);
        QVariantList ps;
        for (qint64 id : part) ps << id;
        const QString where = QStringLiteral(" WHERE HBDJHM IN (%1)").arg(RecvPlaces(part.size())) + deletable;
        if (periods.months.kind() != PeriodTest::Kind::NotTested) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT ZJ_CNY FROM WYZJ") + where, ps);
            QStringList months;
            while (q.next()) months << TextOf(q.value(0));
            for (const QString& m : months) RecvTestMonth(db, periods, m, action);
        }
        db.exec(QStringLiteral("DELETE FROM WYZJ") + where, ps);
        n += db.lastAffected();
    }
    return n;
}

// ---- Free correction --------------------------------------------------------------------

namespace {
// The columns the free correction writes, with their values of a row.
// `key`: a key column (Null or a number); the others are texts, where Null and '' are one.
struct RecvFreeColumn { const char* name; QVariant (*value)(const Receivable&); bool key = false; };
QVariant RecvT(const QString& s) { return TextOrNull(s); }
const RecvFreeColumn kRecvFree[] = {
    {"ZH_ID", [](const Receivable& r) { return r.householdId ? QVariant(r.householdId) : QVariant(QMetaType::fromType<qint64>()); }, true},
    {"DJ_ID", [](const Receivable& r) { return RecvKeyOrNull(r.registrationId); }, true},
    {"CW_ID", [](const Receivable& r) { return RecvKeyOrNull(r.ownedSpaceId); }, true},
    {"ZJ_LX", [](const Receivable& r) { return RecvT(r.itemCode); }},
    {"ZJ_CNY", [](const Receivable& r) { return RecvT(r.month); }},
    {"ZJ_HM", [](const Receivable& r) { return RecvT(r.number); }},
    {"ZJ_SKRQ", [](const Receivable& r) { return RecvT(r.collected); }},
    {"ZJ_JZRQ", [](const Receivable& r) { return RecvT(r.settled); }},
    {"ZJ_TZRQ", [](const Receivable& r) { return RecvT(r.adjusted); }},
    {"ZJ_TKRQ", [](const Receivable& r) { return RecvT(r.refunded); }},
    {"ZJ_BDRQ", [](const Receivable& r) { return RecvT(r.lateEntry); }},
    {"票据入库单编号", [](const Receivable& r) { return RecvT(r.book); }},
    {"发票号码", [](const Receivable& r) { return RecvT(r.receiptNo); }},
    {"ZJ_BZ", [](const Receivable& r) { return RecvT(r.mark); }},
    {"FWXZ_DH", [](const Receivable& r) { return RecvT(r.natureCode); }},
    {"收款方式", [](const Receivable& r) { return RecvT(r.method); }},
    {"收款人", [](const Receivable& r) { return RecvT(r.payee); }},
    {"收款人ID", [](const Receivable& r) { return RecvT(r.payeeCode); }},
    {"HBDJHM", [](const Receivable& r) { return RecvKeyOrNull(r.notice); }, true},
    {"凭证号码", [](const Receivable& r) { return RecvT(r.voucher); }},
    {"备注", [](const Receivable& r) { return RecvT(r.remark); }},
};

// The free correction's guard: every column as it was read.
QString RecvFreeGuard(const Receivable& expected, QVariantList& ps) {
    QString where;
    for (const RecvFreeColumn& c : kRecvFree) {
        const QString name = QString::fromUtf8(c.name);
        const QVariant old = c.value(expected);
        where += c.key ? GuardKey(name, old, ps) : GuardText(name, old.toString(), ps);
    }
    return where;
}

// " WHERE" the row is `expected` by key and amount: an amount the upgrade left as a text
// (SQLite) is guarded as it stands, so that the free correction can put it right.
QString RecvAmountGuard(Db& db, const Receivable& expected, QVariantList& ps) {
    ps << expected.zjId;
    if (!db.dialect().isPostgres()) {
        const QVariant left =
            db.scalar(QStringLiteral("SELECT CAST(ZJ_JE AS TEXT) FROM WYZJ WHERE ZJ_ID = ? AND ") +
                          AmountLeftAsTextSql(db.dialect(), QStringLiteral("WYZJ")),
                      {expected.zjId});
        if (!left.isNull()) {
            ps << left;
            return QStringLiteral(" WHERE ZJ_ID = ? AND CAST(ZJ_JE AS TEXT) = ?");
        }
    }
    ps << RecvMoney(expected.amount);
    return QStringLiteral(" WHERE ZJ_ID = ? AND COALESCE(ZJ_JE, 0) = ?");
}

// Whether a correction changes the row's collection as a withholding line holds it: its
// collection date, receipt or payment method, its settlement or refund while unpaid, its payer
// or item (a line is one payer's account, its bulk invoice one line per item). Null and '' are
// the same text.
bool RecvChangesCollection(const Receivable& a, const Receivable& b) {
    const auto differ = [](const QString& x, const QString& y) { return x != y && !(x.isEmpty() && y.isEmpty()); };
    return differ(a.collected, b.collected) || differ(a.receiptNo, b.receiptNo) || differ(a.book, b.book) ||
           differ(a.method, b.method) || differ(a.itemCode, b.itemCode) || a.householdId != b.householdId ||
           a.registrationId != b.registrationId || a.ownedSpaceId != b.ownedSpaceId ||
           (a.collected.isEmpty() && (differ(a.settled, b.settled) || differ(a.refunded, b.refunded)));
}

void RecvTestCorrection(Db& db, const ClosedPeriods& p, const Receivable* before, const Receivable& after,
                        const QString& action) {
    const qint64 id = before ? before->zjId : 0;
    const QString Receivable::*others[] = {&Receivable::settled, &Receivable::adjusted, &Receivable::refunded,
                                           &Receivable::lateEntry};
    if (!before && !after.lateEntry.isEmpty()) {
        // A late entry: a past month entered late. The later of its two dates decides.
        const QDate late = ReadStoredDate(after.lateEntry), collected = ReadStoredDate(after.collected);
        RecvTestDate(db, p, collected.isValid() && collected > late ? after.collected : after.lateEntry, action, id);
        for (auto d : others)
            if (d != &Receivable::lateEntry) RecvTestDate(db, p, after.*d, action, id);
        return;
    }
    if (before) RecvTestMonth(db, p, before->month, action, id);
    RecvTestMonth(db, p, after.month, action, id);
    if (before) RecvTestDate(db, p, before->collected, action, id);
    RecvTestDate(db, p, after.collected, action, id);
    for (auto d : others) {
        const QString old = before ? before->*d : QString();
        if (old == after.*d) continue;
        RecvTestDate(db, p, old, action, id);
        RecvTestDate(db, p, after.*d, action, id);
    }
}
}  // namespace

void Correct(Db& db, const Actor& actor, const Receivable& expected, const Receivable& next,
             const ClosedPeriods& periods) {
    RequireTransaction(db, "Correct");
    TouchReceipt(db, expected.book, expected.receiptNo);
    TouchReceipt(db, next.book, next.receiptNo);
    const QString action = QStringLiteral("修改应收");
    RequireWholeFen(next.amount, QStringLiteral("应收金额"));
    // A row on a receipt keeps the amount and the receipt it was issued with until the receipt
    // is voided.
    if (!expected.receiptNo.isEmpty() &&
        (next.amount != expected.amount || next.receiptNo != expected.receiptNo || next.book != expected.book)) {
        const QString receipt = QStringLiteral("票据 %1（票据簿 %2）").arg(expected.receiptNo, expected.book);
        throw LedgerError(Refusal::Invariant,
                          QStringLiteral("该应收帐款已开在%1上，不能修改金额或票据；请先作废该票据，再修改！").arg(receipt),
                          {RecvRefused(db, expected.zjId, Refusal::Invariant)});
    }
    // The bank withholds a row at the amount it was listed with, and it keeps the amount the
    // bank collected.
    if (next.amount != expected.amount && expected.withholding) {
        RequireOutsideWithholding(db, {expected.zjId}, action);
        throw LedgerError(Refusal::Invariant, QStringLiteral("该应收帐款已由银行扣缴，不能修改金额！"),
                          {RecvRefused(db, expected.zjId, Refusal::Invariant)});
    }
    // A row paid back on a refund voucher keeps the amount the voucher pays.
    TouchRefundVoucher(db, expected.refundVoucher);
    if (!expected.refundVoucher.isEmpty() && next.amount != expected.amount)
        throw LedgerError(Refusal::Invariant,
                          QStringLiteral("该应收帐款已在报销单 %1 上退款，不能修改金额！").arg(expected.refundVoucher),
                          {RecvRefused(db, expected.zjId, Refusal::Invariant)});
    // A row a withholding batch holds keeps its collection as the batch has it.
    const bool collection = RecvChangesCollection(expected, next);
    if (collection) RequireNotHeldByBank(db, {expected.zjId}, action);
    RecvTestCorrection(db, periods, &expected, next, action);
    // A row put on a number typed by hand joins no other household's collection (its own
    // household's settlement may take a row it missed).
    if (next.book == kTypedReceiptBook && !next.receiptNo.isEmpty() && next.receiptNo != expected.receiptNo)
        TakeTypedNumber(db, next.receiptNo, action, next.householdId);
    QStringList set{QStringLiteral("ZJ_JE = ?"), QStringLiteral("ZJ_DX = ?")};
    QVariantList ps{RecvMoney(next.amount), AmountCapitals(next.amount)};
    QVariantList wps;
    QString where = RecvAmountGuard(db, expected, wps);
    Receivable n = next;
    if (!n.collected.isEmpty() && expected.collected.isEmpty()) {
        if (n.payeeCode == expected.payeeCode) n.payeeCode = actor.userCode;
        if (n.payee == expected.payee) n.payee = actor.userName.trimmed();
    }
    for (const RecvFreeColumn& c : kRecvFree) {
        set << QString::fromUtf8(c.name) + QStringLiteral(" = ?");
        ps << c.value(n);
    }
    where += RecvFreeGuard(expected, wps) + GuardKey(QStringLiteral("扣缴清单ID"), RecvKeyOrNull(expected.withholding), wps);
    // A row without a receipt that is collected anew, or of another amount, item or payer,
    // gets its net income anew (and one no longer collected keeps none): a receipt's row keeps
    // the share its line gave it.
    if (n.receiptNo.isEmpty() && (n.collected.isEmpty() || expected.collected.isEmpty() || n.amount != expected.amount ||
                                  n.itemCode != expected.itemCode || n.householdId != expected.householdId ||
                                  n.registrationId != expected.registrationId || n.ownedSpaceId != expected.ownedSpaceId))
        set << QStringLiteral("收入 = NULL");
    set << QStringLiteral("CZY_ID = ?") << QStringLiteral("interacted = 0") << QStringLiteral("updatedate = ?");
    ps << actor.userCode << actor.todayText();
    db.exec(QStringLiteral("UPDATE WYZJ SET ") + set.join(QStringLiteral(", ")) + where, ps + wps);
    if (db.lastAffected() != 1) {
        // Taken into a withholding batch by another workstation meanwhile, or changed otherwise.
        if (collection) RequireNotHeldByBank(db, {expected.zjId}, action);
        RecvThrowOne(db, expected.zjId, action);
    }
    RecvRecordIncome(db, {expected.zjId});
}

qint64 InsertCorrected(Db& db, const Actor& actor, const Receivable& row, const ClosedPeriods& periods) {
    RequireTransaction(db, "InsertCorrected");
    TouchReceipt(db, row.book, row.receiptNo);
    const QString action = QStringLiteral("增加应收");
    RequireWholeFen(row.amount, QStringLiteral("应收金额"));
    RecvTestCorrection(db, periods, nullptr, row, action);
    if (row.book == kTypedReceiptBook && !row.receiptNo.isEmpty()) TakeTypedNumber(db, row.receiptNo, action, row.householdId);
    Receivable n = row;
    if (!n.collected.isEmpty() && n.payeeCode.isEmpty()) n.payeeCode = actor.userCode;
    if (!n.collected.isEmpty() && n.payee.isEmpty()) n.payee = actor.userName.trimmed();
    QStringList cols{QStringLiteral("ZJ_JE"), QStringLiteral("ZJ_DX"), QStringLiteral("ZL_ID")};
    QVariantList ps{RecvMoney(n.amount), AmountCapitals(n.amount), RecvKeyOrNull(n.tenantId)};
    for (const RecvFreeColumn& c : kRecvFree) {
        if (QString::fromUtf8(c.name) == QLatin1String("ZJ_HM")) continue;
        cols << QString::fromUtf8(c.name);
        ps << c.value(n);
    }
    cols << QStringLiteral("CZY_ID") << QStringLiteral("interacted") << QStringLiteral("updatedate");
    ps << actor.userCode << 0 << actor.todayText();
    const qint64 id = db.insertReturningId(QStringLiteral("INSERT INTO WYZJ (%1) VALUES (%2) RETURNING ZJ_ID")
                                               .arg(cols.join(QStringLiteral(", ")), RecvPlaces(cols.size())),
                                           ps);
    RecvNumber(db, id);
    RecvRecordIncome(db, {id});
    return id;
}

void Remove(Db& db, const Actor& actor, const Receivable& expected, const ClosedPeriods& periods) {
    RequireTransaction(db, "Remove");
    TouchReceipt(db, expected.book, expected.receiptNo);
    TouchRefundVoucher(db, expected.refundVoucher);
    Q_UNUSED(actor);
    const QString action = QStringLiteral("删除应收");
    // A row in a bank withholding line is the bank's while unpaid, and the line's once collected.
    if (expected.withholding) {
        RequireNotHeldByBank(db, {expected.zjId}, action);
        TouchWithholdingLine(db, *expected.withholding);
    }
    RecvTestMonth(db, periods, expected.month, action, expected.zjId);
    RecvTestDate(db, periods, expected.collected, action, expected.zjId);
    QVariantList ps;
    QString where = RecvAmountGuard(db, expected, ps);
    where += RecvFreeGuard(expected, ps) + GuardKey(QStringLiteral("扣缴清单ID"), RecvKeyOrNull(expected.withholding), ps);
    db.exec(QStringLiteral("DELETE FROM WYZJ") + where, ps);
    if (db.lastAffected() != 1) {
        RequireNotHeldByBank(db, {expected.zjId}, action);  // taken into a batch meanwhile
        RecvThrowOne(db, expected.zjId, action);
    }
}

void SetCollectionDate(Db& db, const Actor& actor, qint64 zjId, const QString& expectedCollected, const QString& date,
                       const ClosedPeriods& periods) {
    RequireTransaction(db, "SetCollectionDate");
    const QString action = QStringLiteral("修改收款日期");
    const std::optional<Receivable> r = ReadReceivable(db, zjId);
    if (!r) RecvThrowOne(db, zjId, action);
    // A row a withholding batch holds is collected by the bank's answer alone, and stays so.
    RequireNotHeldByBank(db, {zjId}, action);
    RecvTestMonth(db, periods, r->month, action, zjId);
    RecvTestDate(db, periods, expectedCollected, action, zjId);
    RecvTestDate(db, periods, date, action, zjId);
    const QString expect =
        QStringLiteral(" AND ") + states::InNoWithholdingLine() +
        (expectedCollected.isEmpty() ? QStringLiteral(" AND ") + states::Uncollected() : QStringLiteral(" AND ZJ_SKRQ = ?"));
    QVariantList ps;
    QString sql;
    if (date.isEmpty()) {
        // A row without a receipt keeps no net income once it is no longer collected.
        sql = QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款人 = NULL, 收款方式 = NULL, 收款方式ID = NULL, "
                             "收入 = CASE WHEN 发票号码 IS NULL THEN NULL ELSE 收入 END, CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ?");
        ps = {actor.userCode, actor.nowText(), zjId};
    } else {
        sql = QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, CZY_ID = ?, updatedate = ? WHERE ZJ_ID = ?");
        ps = {date, actor.userCode, actor.nowText(), zjId};
    }
    if (!expectedCollected.isEmpty()) ps << expectedCollected;
    db.exec(sql + expect, ps);
    if (db.lastAffected() != 1) {
        RequireNotHeldByBank(db, {zjId}, action);  // taken into a batch meanwhile
        RecvThrowOne(db, zjId, action);
    }
    RecvRecordIncome(db, {zjId});
}

}  // namespace ledger
