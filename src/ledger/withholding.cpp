#include "ledger/withholding.h"
#include "ledger/income.h"
#include "ledger/internal.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "common/values.h"
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <cstdio>
#include <iterator>
#include <functional>
#include <tuple>

namespace ledger {
namespace {
QString WithheldLabel(Db& db, qint64 zjId) { return ReceivableLabel(db, zjId); }

[[noreturn]] void WithheldThrow(Db& db, const QList<qint64>& ids, const QString& what) {
    RequireNoLeftValues(db, std::vector<qint64>(ids.begin(), ids.end()), QStringLiteral("交银行扣缴"));
    QList<RefusedRow> rows;
    QStringList labels;
    for (qint64 id : ids) {
        const QString label = WithheldLabel(db, id);
        rows << RefusedRow{QStringLiteral("WYZJ"), id, label, Refusal::Changed};
        labels << label;
    }
    throw LedgerError(Refusal::Changed,
                      QStringLiteral("应收账（%1）已被其他工作站收款、修改或加入其它扣缴单，%2未保存。")
                          .arg(labels.join(QStringLiteral("，")), what),
                      rows);
}

QString WithheldPlaces(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// Fifty keys a statement where a few are read by key (the months of the rows).
constexpr size_t kWithheldChunk = 50;

// One row of a line: the receivable, its line and the amount seen.
struct WithheldRow {
    qint64 zjId = 0, lineId = 0;
    Money amount;
};

// The rows of a call in a work table of the connection (ord, zj, line, units: the amount in
// ten-thousandths), filled by one statement from a text of their values, so that a batch of
// tens of thousands of rows is linked or collected by a few statements that join it. (A
// statement of many "?" costs SQLite the square of them, and a statement per fifty rows
// costs PostgreSQL a round trip and a plan each.)
class WithheldRowTable {
public:
    WithheldRowTable(Db& db, const std::vector<WithheldRow>& rows)
        : db_(db), name_(db.dialect().tempTable(QStringLiteral("tv_withheld_rows"))) {
        db_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tv_withheld_rows "
                                "(ord BIGINT NOT NULL, zj BIGINT PRIMARY KEY, line BIGINT NOT NULL, units BIGINT NOT NULL, income BIGINT)"));
        db_.exec(QStringLiteral("DELETE FROM ") + name_);
        if (db_.dialect().isPostgres()) {
            QStringList ords, zjs, lines, units;
            for (size_t i = 0; i < rows.size(); ++i) {
                ords << QString::number(i);
                zjs << QString::number(rows[i].zjId);
                lines << QString::number(rows[i].lineId);
                units << QString::number(rows[i].amount.raw());
            }
            auto array = [](const QStringList& v) { return QString(u'{' + v.join(u',') + u'}'); };
            db_.exec(QStringLiteral("INSERT INTO %1 (ord, zj, line, units) SELECT * FROM unnest(CAST(? AS BIGINT[]), "
                                    "CAST(? AS BIGINT[]), CAST(? AS BIGINT[]), CAST(? AS BIGINT[]))")
                         .arg(name_),
                     {array(ords), array(zjs), array(lines), array(units)});
        } else {
            QString json = QStringLiteral("[");
            for (size_t i = 0; i < rows.size(); ++i)
                json += QStringLiteral("%1[%2,%3,%4]")
                            .arg(i ? QStringLiteral(",") : QString())
                            .arg(rows[i].zjId)
                            .arg(rows[i].lineId)
                            .arg(rows[i].amount.raw());
            json += u']';
            db_.exec(QStringLiteral("INSERT INTO %1 (ord, zj, line, units) SELECT CAST(key AS INTEGER), "
                                    "json_extract(value, '$[0]'), json_extract(value, '$[1]'), json_extract(value, '$[2]') "
                                    "FROM json_each(?)")
                         .arg(name_),
                     {json});
        }
        if (db_.lastAffected() != qsizetype(rows.size()))
            throw DbError(-1, QStringLiteral("扣缴应收的工作表未能写入全部 %1 行").arg(rows.size()));
    }
    ~WithheldRowTable() {
        try {
            db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name_);
        } catch (...) {
            // A failed transaction takes the table with it when it is rolled back.
        }
    }
    WithheldRowTable(const WithheldRowTable&) = delete;
    WithheldRowTable& operator=(const WithheldRowTable&) = delete;

    // The receivables of the rows, as a condition on WYZJ that PostgreSQL looks up by key
    // whatever it believes of the other conditions' indexes.
    QString keys() const {
        return (db_.dialect().isPostgres() ? QStringLiteral("ZJ_ID = ANY (ARRAY(SELECT zj FROM %1))")
                                           : QStringLiteral("ZJ_ID IN (SELECT zj FROM %1)"))
            .arg(name_);
    }
    // The row's `column` of the receivable being changed (WYZJ unaliased).
    QString of(const char* column) const {
        return QStringLiteral("(SELECT k.%1 FROM %2 k WHERE k.zj = WYZJ.ZJ_ID)").arg(QLatin1String(column), name_);
    }
    // The work table's name, for a statement that joins it.
    const QString& table() const { return name_; }
    // Gives each row its net income (ten-thousandths), read by `income()`.
    void setIncomes(const std::vector<std::pair<qint64, Money>>& incomes) {
        QStringList zjs, units;
        for (const auto& [zj, income] : incomes) {
            zjs << QString::number(zj);
            units << QString::number(income.raw());
        }
        if (db_.dialect().isPostgres())
            db_.exec(QStringLiteral("UPDATE %1 k SET income = v.units FROM unnest(CAST(? AS BIGINT[]), CAST(? AS BIGINT[])) AS v(zj, units) "
                                    "WHERE k.zj = v.zj")
                         .arg(name_),
                     {u'{' + zjs.join(u',') + u'}', u'{' + units.join(u',') + u'}'});
        else {
            QStringList parts;
            for (qsizetype i = 0; i < zjs.size(); ++i) parts << u'[' + zjs[i] + u',' + units[i] + u']';
            db_.exec(QStringLiteral("UPDATE %1 SET income = v.units FROM (SELECT json_extract(value, '$[0]') AS zj, "
                                    "json_extract(value, '$[1]') AS units FROM json_each(?)) v WHERE %1.zj = v.zj")
                         .arg(name_),
                     {u'[' + parts.join(u',') + u']'});
        }
        if (db_.lastAffected() != qsizetype(incomes.size()))
            throw DbError(-1, QStringLiteral("扣缴应收的收入未能全部写入工作表（%1 行）").arg(incomes.size()));
    }
    // The net income given to the receivable being changed (setIncomes), as the amount is read.
    QString income() const {
        return QStringLiteral("(SELECT k.income / 10000.0 FROM %1 k WHERE k.zj = WYZJ.ZJ_ID)").arg(name_);
    }
    // The amount seen of the receivable being changed: ten-thousandths divided as Money
    // makes a double on SQLite, and exactly on PostgreSQL.
    QString amount() const {
        return QStringLiteral("(SELECT k.units / 10000.0 FROM %1 k WHERE k.zj = WYZJ.ZJ_ID)").arg(name_);
    }
    // The rows whose receivable is not in `state` (a condition on w) in its own line, in
    // their order. A count per row, looked up by its key: as a join PostgreSQL read every
    // row of every line (the statistics of the line's column are of a time it was empty).
    QList<qint64> notIn(const QString& state, const QVariantList& params = {}) {
        QList<qint64> out;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT k.zj FROM %1 k WHERE (SELECT COUNT(*) FROM WYZJ w WHERE w.ZJ_ID = k.zj "
                                              "AND w.扣缴清单ID = k.line AND %2) = 0 ORDER BY k.ord")
                                   .arg(name_, state),
                               params);
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }

private:
    Db& db_;
    QString name_;
};

// The net incomes of the rows the work table names, as the bank's confirmation records them:
// the line's rows of an item are one line of its bulk invoice, taxed on its whole amount at the
// item's rate of the batch's office (the row's own where the batch names none), its net income
// shared over them in key order, as the invoice will share it.
std::vector<std::pair<qint64, Money>> WithheldIncomes(Db& db, const WithheldRowTable& k, const std::vector<WithheldRow>& listed) {
    struct Row {
        qint64 zjId = 0, lineId = 0;
        QString item, office;
        Money amount;
    };
    // The batches' offices, read once for the lines (most calls are of one batch).
    QHash<qint64, QString> batchOffice;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT l.扣缴清单ID, MIN(NULLIF(TRIM(b.管理处), '')) FROM 业主银行扣缴单清单 l "
                                             "JOIN 业主银行扣缴单 b ON b.扣缴单编号 = l.扣缴单编号 "
                                             "WHERE l.扣缴清单ID IN (SELECT DISTINCT line FROM %1) GROUP BY l.扣缴清单ID")
                                  .arg(k.table()));
        while (q.next())
            if (!q.value(1).isNull()) batchOffice.insert(q.value(0).toLongLong(), TextOf(q.value(1)));
    }
    // The rows by their keys; their lines as the call gave them.
    QHash<qint64, Row> byKey;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_LX, ZJ_JE, %1 FROM WYZJ WHERE %2").arg(OfficeOfRowSql(QStringLiteral("WYZJ")), k.keys()));
        while (q.next())
            byKey.insert(q.value(0).toLongLong(), {q.value(0).toLongLong(), 0, TextOf(q.value(1)), TextOf(q.value(3)),
                                                   ToFen(Money::FromVariant(q.value(2)))});
    }
    std::vector<Row> rows;
    rows.reserve(listed.size());
    for (const WithheldRow& w : listed) {
        Row r = byKey.value(w.zjId);
        r.zjId = w.zjId;
        r.lineId = w.lineId;
        r.office = batchOffice.value(w.lineId, r.office);
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.lineId, a.item, a.zjId) < std::tie(b.lineId, b.item, b.zjId);
    });
    ItemRates rates(db);
    std::vector<std::pair<qint64, Money>> incomes;
    incomes.reserve(rows.size());
    for (size_t first = 0; first < rows.size();) {
        size_t end = first;
        Money line;
        std::vector<Money> amounts;
        while (end < rows.size() && rows[end].lineId == rows[first].lineId && rows[end].item == rows[first].item) {
            line += rows[end].amount;
            amounts.push_back(rows[end].amount);
            ++end;
        }
        const Money net = line - TaxAt(line, RateFraction(rates.of(rows[first].office, rows[first].item)));
        const std::vector<Money> shares = NetIncomeShares(net, int(end - first), amounts);
        for (size_t i = first; i < end; ++i) incomes.emplace_back(rows[i].zjId, shares[i - first]);
        first = end;
    }
    return incomes;
}

// The rows listed a second time: the first takes the receivable, the second is refused.
QList<qint64> WithheldTwice(const std::vector<WithheldRow>& rows) {
    QSet<qint64> seen;
    QList<qint64> out;
    for (const WithheldRow& r : rows)
        if (seen.contains(r.zjId)) out << r.zjId;
        else seen.insert(r.zjId);
    return out;
}
}  // namespace

QString ValuesFromJson(const Dialect& dialect, const QStringList& names, const QStringList& pgTypes) {
    QStringList columns;
    if (dialect.isPostgres()) {
        for (qsizetype i = 0; i < names.size(); ++i) columns << QStringLiteral("c%1 %2").arg(i).arg(pgTypes.value(i));
        QStringList named;
        for (qsizetype i = 0; i < names.size(); ++i) named << QStringLiteral("j.c%1 AS %2").arg(i).arg(names[i]);
        return QStringLiteral("SELECT %1 FROM json_to_recordset(CAST(? AS json)) AS j(%2)").arg(named.join(u','), columns.join(u','));
    }
    // SQLite reads a list by place at half the cost of an object by name.
    for (qsizetype i = 0; i < names.size(); ++i) columns << QStringLiteral("json_extract(value, '$[%1]') AS %2").arg(i).arg(names[i]);
    return QStringLiteral("SELECT %1 FROM json_each(?)").arg(columns.join(u','));
}

namespace {
void JsonText(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    const char* p = utf8.constData();
    qsizetype plain = 0;  // the start of the bytes not yet written
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(p[i]);
        if (c != '"' && c != '\\' && c >= 0x20) continue;
        out.append(p + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        }
        }
    }
    out.append(p + plain, utf8.size() - plain);
    out += '"';
}

// A number as the shortest text that reads back as the same value.
template <class Number>
void JsonNumber(QByteArray& out, Number n) {
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(n)) {
            out += "null";
            return;
        }
    }
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, n);
    out.append(text, r.ptr - text);
}

// The rows as a JSON list of objects ({"c0": …}) or of lists, written straight as text (a
// document built and then written took a tenth of a bulk invoicing's time).
QString JsonOf(const Dialect& dialect, const std::vector<QVariantList>& rows, bool objects) {
    static const QByteArray keys[] = {"\"c0\":", "\"c1\":", "\"c2\":", "\"c3\":", "\"c4\":", "\"c5\":",
                                      "\"c6\":", "\"c7\":", "\"c8\":", "\"c9\":", "\"c10\":", "\"c11\":",
                                      "\"c12\":", "\"c13\":", "\"c14\":", "\"c15\":", "\"c16\":", "\"c17\":",
                                      "\"c18\":", "\"c19\":"};
    QByteArray out;
    out.reserve(qsizetype(rows.size()) * 64 + 2);
    out += '[';
    for (size_t r = 0; r < rows.size(); ++r) {
        const QVariantList& row = rows[r];
        if (r) out += ',';
        out += objects ? '{' : '[';
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            if (objects) {
                if (i < qsizetype(std::size(keys))) out += keys[i];
                else out += "\"c" + QByteArray::number(i) + "\":";
            }
            const QVariant& v = row[i];
            if (v.userType() == qMetaTypeId<Money>()) {
                const Money m = v.value<Money>();
                if (dialect.isPostgres()) JsonText(out, m.toString(4));
                else JsonNumber(out, m.toDouble());
            } else if (v.isNull() || !v.isValid()) {
                out += "null";
            } else if (v.typeId() == QMetaType::QString) {
                JsonText(out, v.toString());
            } else if (v.typeId() == QMetaType::Double) {
                JsonNumber(out, v.toDouble());
            } else {
                JsonNumber(out, v.toLongLong());
            }
        }
        out += objects ? '}' : ']';
    }
    out += ']';
    return QString::fromUtf8(out);
}
}  // namespace

QString JsonRows(const Dialect& dialect, const std::vector<QVariantList>& rows) {
    return JsonOf(dialect, rows, dialect.isPostgres());
}

QString JsonLists(const Dialect& dialect, const std::vector<QVariantList>& rows) { return JsonOf(dialect, rows, false); }

namespace {
// The rows among `zjIds` in the state `held` (a condition on w), in key order, each labelled
// with its batch; with `collected`, whether the row is collected.
QList<RefusedRow> WithheldRowsIn(Db& db, const std::vector<qint64>& zjIds, const QString& held, QList<bool>* collected = nullptr) {
    std::vector<std::pair<RefusedRow, bool>> out;
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < zjIds.size(); from += kChunk) {
        const size_t n = std::min(kChunk, zjIds.size() - from);
        QVariantList ids;
        for (size_t i = from; i < from + n; ++i) ids << zjIds[i];
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT w.ZJ_ID, (SELECT MIN(l.扣缴单编号) FROM 业主银行扣缴单清单 l WHERE l.扣缴清单ID = w.扣缴清单ID), "
                           "CASE WHEN %3 THEN 0 ELSE 1 END FROM WYZJ w WHERE %2 AND w.ZJ_ID IN (%1) ORDER BY w.ZJ_ID")
                .arg(WithheldPlaces(qsizetype(n)), held, states::Uncollected(QStringLiteral("w"))),
            ids);
        std::vector<std::tuple<qint64, QString, bool>> found;
        while (q.next()) found.emplace_back(q.value(0).toLongLong(), TextOf(q.value(1)).trimmed(), q.value(2).toInt() == 1);
        q.finish();
        for (const auto& [id, batch, paid] : found) {
            QString label = ReceivableLabel(db, id);
            if (!batch.isEmpty()) label += QStringLiteral("（扣缴单 %1）").arg(batch);
            out.push_back({RefusedRow{QStringLiteral("WYZJ"), id, label, Refusal::Withheld}, paid});
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
    QList<RefusedRow> rows;
    for (const auto& [row, paid] : out) {
        rows << row;
        if (collected) *collected << paid;
    }
    return rows;
}
}  // namespace

QList<RefusedRow> InWithholding(Db& db, const std::vector<qint64>& zjIds) {
    return WithheldRowsIn(db, zjIds, QStringLiteral("NOT ") + states::OutsideWithholding(QStringLiteral("w")));
}

QString WithheldText(const QList<RefusedRow>& rows, const QString& action) {
    QStringList labels;
    for (const RefusedRow& r : rows) labels << r.label;
    return QStringLiteral("以下应收已在银行扣缴单中，由银行代收，不能%1，本次%1未保存：\n").arg(action) + labels.join(u'\n') +
           QStringLiteral("\n请待银行扣缴确认后再处理。");
}

void RequireOutsideWithholding(Db& db, const std::vector<qint64>& zjIds, const QString& action) {
    const QList<RefusedRow> rows = InWithholding(db, zjIds);
    if (!rows.isEmpty()) throw LedgerError(Refusal::Withheld, WithheldText(rows, action), rows);
}

void RequireNotHeldByBank(Db& db, const std::vector<qint64>& zjIds, const QString& action) {
    QList<bool> collected;
    const QList<RefusedRow> rows = WithheldRowsIn(db, zjIds, states::HeldByWithholding(QStringLiteral("w")), &collected);
    if (rows.isEmpty()) return;
    QList<RefusedRow> unpaid, paid;
    for (qsizetype i = 0; i < rows.size(); ++i) (collected[i] ? paid : unpaid) << rows[i];
    QStringList parts;
    if (!unpaid.isEmpty()) parts << WithheldText(unpaid, action);
    if (!paid.isEmpty()) {
        QStringList labels;
        for (const RefusedRow& r : paid) labels << r.label;
        parts << QStringLiteral("以下应收已由银行扣缴收款，其收款以扣缴单为准，不能%1，本次%1未保存：\n").arg(action) +
                     labels.join(u'\n');
    }
    throw LedgerError(Refusal::Withheld, parts.join(u'\n'), rows);
}

void LinkToWithholding(Db& db, const Actor& actor, qint64 lineId, const std::vector<Seen>& rows) {
    LinkToWithholdingLines(db, actor, {LineRows{lineId, rows}});
}

void LinkToWithholdingLines(Db& db, const Actor& actor, const std::vector<LineRows>& lines) {
    RequireTransaction(db, "LinkToWithholding");
    Q_UNUSED(actor);
    std::vector<WithheldRow> rows;
    for (const LineRows& l : lines) {
        TouchWithholdingLine(db, l.lineId);
        // The bank withholds a line above zero: a line of nothing or of a credit is no bank line.
        Money line;
        for (const Seen& s : l.rows) line += s.amount;
        if (line <= Money()) {
            // A row whose amount the upgrade left as a text reads 0.00: it is named, not the sum.
            std::vector<qint64> ids;
            for (const Seen& s : l.rows) ids.push_back(s.zjId);
            RequireNoLeftValues(db, ids, QStringLiteral("交银行扣缴"));
        }
        if (line <= Money())
            throw LedgerError(Refusal::Invariant,
                              QStringLiteral("扣缴金额 %1 不大于0，不能交银行扣缴，扣缴单未保存。").arg(line.toString(2)));
        for (const Seen& s : l.rows) rows.push_back({s.zjId, l.lineId, s.amount});
    }
    QList<qint64> refused = WithheldTwice(rows);
    if (refused.isEmpty() && !rows.empty()) {
        WithheldRowTable k(db, rows);
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = %1 WHERE %2 AND ZJ_JE = %3 AND %4 AND %5")
                    .arg(k.of("line"), k.keys(), k.amount(), states::OutsideWithholding(), states::OpenReceivable()));
        if (db.lastAffected() != qsizetype(rows.size()))
            refused << k.notIn(QStringLiteral("NOT ") + states::OutsideWithholding(QStringLiteral("w")));
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("扣缴单"));
}

int ReleaseWithholdingLine(Db& db, const Actor& actor, qint64 lineId) {
    return ReleaseWithholdingLines(db, actor, {lineId});
}

int ReleaseWithholdingLines(Db& db, const Actor& actor, const std::vector<qint64>& lineIds) {
    RequireTransaction(db, "ReleaseWithholdingLine");
    Q_UNUSED(actor);
    int freed = 0;
    for (size_t from = 0; from < lineIds.size(); from += kWithheldChunk) {
        const size_t n = std::min(kWithheldChunk, lineIds.size() - from);
        QVariantList ids;
        for (size_t i = from; i < from + n; ++i) ids << lineIds[i];
        db.exec(QStringLiteral("UPDATE WYZJ SET 扣缴清单ID = NULL WHERE 扣缴清单ID IN (%1) AND %2")
                    .arg(WithheldPlaces(qsizetype(n)), states::OpenReceivable()),
                ids);
        freed += db.lastAffected();
    }
    return freed;
}

void CollectWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<qint64>& zjIds,
                     const QString& date, const ClosedPeriods& periods) {
    CollectWithheldLines(db, actor, {LineKeys{lineId, zjIds}}, date, periods);
}

void CollectWithheldLines(Db& db, const Actor& actor, const std::vector<LineKeys>& lines, const QString& date,
                          const ClosedPeriods& periods) {
    RequireTransaction(db, "CollectWithheld");
    if (periods.dates.closed(db, date))
        throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("日期 %1 已封帐，扣缴确认未保存。").arg(date.left(10)));
    std::vector<WithheldRow> rows;
    for (const LineKeys& l : lines)
        for (qint64 id : l.zjIds) rows.push_back({id, l.lineId, Money()});
    if (periods.months.kind() != PeriodTest::Kind::NotTested) {
        // The first row, in the order given, of a closed month.
        QHash<QString, bool> closed;
        for (size_t from = 0; from < rows.size(); from += kWithheldChunk) {
            const size_t n = std::min(kWithheldChunk, rows.size() - from);
            QVariantList ids;
            for (size_t i = from; i < from + n; ++i) ids << rows[i].zjId;
            QHash<qint64, QString> monthOf;
            QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_CNY FROM WYZJ WHERE ZJ_ID IN (%1)").arg(WithheldPlaces(qsizetype(n))),
                                  ids);
            while (q.next()) monthOf.insert(q.value(0).toLongLong(), TextOf(q.value(1)));
            for (size_t i = from; i < from + n; ++i) {
                const auto m = monthOf.constFind(rows[i].zjId);
                if (m == monthOf.constEnd()) continue;
                if (!closed.contains(*m)) closed.insert(*m, periods.months.monthClosed(db, *m));
                if (closed.value(*m))
                    throw LedgerError(Refusal::ClosedPeriod, QStringLiteral("月份 %1 已封帐，扣缴确认未保存。").arg(ClosedMonthText(*m)),
                                      {RefusedRow{QStringLiteral("WYZJ"), rows[i].zjId, WithheldLabel(db, rows[i].zjId),
                                                  Refusal::ClosedPeriod}});
            }
        }
    }
    QList<qint64> refused = WithheldTwice(rows);
    if (refused.isEmpty() && !rows.empty()) {
        WithheldRowTable k(db, rows);
        // Each row must still be unpaid in its line (a row collected before, by this batch's
        // first confirmation too, is refused).
        refused << k.notIn(states::OpenReceivable(QStringLiteral("w")));
        if (refused.isEmpty()) {
            // The line tested beside the key, not by the line's index (the planner, believing it
            // nearly empty, would read every linked row for each step of a batch).
            // Each row's net income written with its collection, and its office after it.
            k.setIncomes(WithheldIncomes(db, k, rows));
            const QString now = actor.nowText(), user = actor.userName.trimmed();
            db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = '银行扣缴', 收款人 = ?, 收款人ID = ?, CZY_ID = ?, updatedate = ?, "
                                   "收入 = %4 WHERE %1 AND COALESCE(扣缴清单ID, 0) = %2 AND %3")
                        .arg(k.keys(), k.of("line"), states::OpenReceivable(), k.income()),
                    {date, user, actor.userCode, actor.userCode, now});
            // Another workstation came in between: the rows this statement did not collect.
            if (db.lastAffected() != qsizetype(rows.size()))
                refused << k.notIn(QStringLiteral("w.ZJ_SKRQ = ? AND w.收款方式 = '银行扣缴' AND w.CZY_ID = ? AND w.updatedate = ?"),
                                   {date, actor.userCode, now});
            if (refused.isEmpty()) RecordCollectedOffice(db, k.keys(), {});
        }
    }
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("扣缴确认"));
}

int InvoiceWithheld(Db& db, const Actor& actor, qint64 lineId, const std::vector<Posting>& rows,
                    const QStringList& itemCodes, const QString& book, const QString& number) {
    RequireTransaction(db, "InvoiceWithheld");
    TouchReceipt(db, book, number);
    Q_UNUSED(actor);
    if (rows.empty() || itemCodes.isEmpty()) return 0;
    std::vector<Posting> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), [](const Posting& a, const Posting& b) { return a.zjId < b.zjId; });
    QVariantList where{lineId};
    for (const QString& c : itemCodes) where << c;
    for (const Posting& p : sorted) where << p.zjId;
    const QString among = QStringLiteral(" WHERE 扣缴清单ID = ? AND ZJ_LX IN (%1) AND ZJ_ID IN (%2)")
                              .arg(WithheldPlaces(itemCodes.size()), WithheldPlaces(qsizetype(sorted.size())));
    // The line's rows of the items: each collected by the withholding and without a receipt.
    QList<qint64> refused;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, ZJ_SKRQ, 发票号码 FROM WYZJ") + among + QStringLiteral(" ORDER BY ZJ_ID"),
                          where);
    while (q.next())
        if (q.value(1).isNull() || !q.value(2).isNull()) refused << q.value(0).toLongLong();
    if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("票据"));
    // The rows written by a statement of a few hundred of them (a receipt's are one), each
    // still as seen: its line, an item of the receipt, its amount, collected and without a number.
    for (const Posting& p : sorted) RequireWholeFen(p.income, QStringLiteral("收入"));
    const bool pg = db.dialect().isPostgres();
    const QString value = pg ? QStringLiteral("(CAST(? AS BIGINT), CAST(? AS NUMERIC), CAST(? AS NUMERIC))")
                             : QStringLiteral("(?, ?, ?)");
    constexpr size_t kInvoicedChunk = 300;
    int written = 0;
    for (size_t from = 0; from < sorted.size(); from += kInvoicedChunk) {
        const size_t n = std::min(kInvoicedChunk, sorted.size() - from);
        QStringList values;
        QVariantList ps;
        for (size_t i = from; i < from + n; ++i) {
            values << value;
            ps << sorted[i].zjId << QVariant::fromValue(sorted[i].income) << QVariant::fromValue(sorted[i].seenAmount);
        }
        ps << number << book << lineId;
        for (const QString& c : itemCodes) ps << c;
        db.exec(QStringLiteral("WITH v (zj, income, seen) AS (VALUES %1) UPDATE WYZJ SET 发票号码 = ?, 票据入库单编号 = ?, 收入 = COALESCE(WYZJ.收入, v.income) "
                               "FROM v WHERE WYZJ.ZJ_ID = v.zj AND WYZJ.扣缴清单ID = ? AND WYZJ.ZJ_LX IN (%2) AND WYZJ.ZJ_JE = v.seen "
                               "AND WYZJ.ZJ_SKRQ IS NOT NULL AND WYZJ.发票号码 IS NULL")
                    .arg(values.join(u','), WithheldPlaces(itemCodes.size())),
                ps);
        written += int(db.lastAffected());
    }
    // Another workstation came in between: the rows not on this receipt now.
    QList<qint64> changed;
    if (written != int(sorted.size())) {
        QVariantList ids;
        for (const Posting& p : sorted) ids << p.zjId;
        QSet<qint64> on;
        QSqlQuery w = db.exec(QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE ZJ_ID IN (%1) AND 发票号码 = ? AND 票据入库单编号 = ? AND 扣缴清单ID = ?")
                                  .arg(WithheldPlaces(ids.size())),
                              ids + QVariantList{number, book, lineId});
        while (w.next()) on.insert(w.value(0).toLongLong());
        for (const Posting& p : sorted)
            if (!on.contains(p.zjId)) changed << p.zjId;
    }
    if (!changed.isEmpty()) WithheldThrow(db, changed, QStringLiteral("票据"));
    return written;
}

void InvoiceWithheldMany(Db& db, const Actor& actor, const std::vector<WithheldInvoice>& invoices) {
    RequireTransaction(db, "InvoiceWithheld");
    Q_UNUSED(actor);
    const QString v = ValuesFromJson(db.dialect(), {QStringLiteral("zj"), QStringLiteral("income"), QStringLiteral("seen"),
                                                    QStringLiteral("line"), QStringLiteral("item"), QStringLiteral("book"),
                                                    QStringLiteral("number")},
                                     {QStringLiteral("BIGINT"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"),
                                      QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("TEXT")});
    // The receipts of a few thousand rows a statement.
    constexpr size_t kRowsAStatement = 2500;
    for (size_t from = 0, to = 0; from < invoices.size(); from = to) {
        size_t rowCount = 0;
        for (to = from; to < invoices.size() && (to == from || rowCount + invoices[to].rows.size() <= kRowsAStatement); ++to)
            rowCount += invoices[to].rows.size();
        std::vector<QVariantList> values;
        std::vector<qint64> keys;
        for (size_t i = from; i < to; ++i) {
            const WithheldInvoice& invoice = invoices[i];
            TouchReceipt(db, invoice.book, invoice.number);
            for (size_t k = 0; k < invoice.rows.size(); ++k) {
                const Posting& p = invoice.rows[k];
                RequireWholeFen(p.income, QStringLiteral("收入"));
                values.push_back({p.zjId, QVariant::fromValue(p.income), QVariant::fromValue(p.seenAmount), invoice.lineId,
                                  invoice.itemCodes.value(qsizetype(k)), invoice.book, invoice.number});
                keys.push_back(p.zjId);
            }
        }
        if (keys.empty()) continue;
        // In key order: the statement then walks WYZJ's pages one after the other.
        std::stable_sort(values.begin(), values.end(),
                         [](const QVariantList& a, const QVariantList& b) { return a[0].toLongLong() < b[0].toLongLong(); });
        const QString rows = JsonRows(db.dialect(), values);
        // Each row as seen (its line, item and amount), collected by the withholding and without
        // a receipt: the statement names every condition, so that every row written is the whole
        // check. A row it left was refused as it stood before the statement (nothing else wrote
        // it), and is named below; the caller's transaction is then undone.
        QSet<qint64> updated;
        {
            QSqlQuery u = db.exec(QStringLiteral("WITH v AS (%1) UPDATE WYZJ SET 发票号码 = v.number, 票据入库单编号 = v.book, "
                                                 "收入 = COALESCE(WYZJ.收入, v.income) FROM v "
                                                 "WHERE WYZJ.ZJ_ID = v.zj AND WYZJ.扣缴清单ID = v.line AND WYZJ.ZJ_LX = v.item AND WYZJ.ZJ_JE = v.seen "
                                                 "AND WYZJ.ZJ_SKRQ IS NOT NULL AND WYZJ.发票号码 IS NULL RETURNING WYZJ.ZJ_ID")
                                      .arg(v),
                                  {rows});
            qsizetype written = 0;
            while (u.next()) {
                ++written;
                updated.insert(u.value(0).toLongLong());
            }
            if (written == qsizetype(keys.size())) continue;
        }
        // Each row left: not collected by the withholding, or with a receipt already.
        QList<qint64> refused;
        QSqlQuery q = db.exec(QStringLiteral("WITH v AS (%1) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.发票号码 FROM v JOIN WYZJ w ON w.ZJ_ID = v.zj "
                                             "ORDER BY w.ZJ_ID")
                                  .arg(v),
                              {rows});
        while (q.next())
            if (!updated.contains(q.value(0).toLongLong()) && (q.value(1).isNull() || !q.value(2).isNull()))
                refused << q.value(0).toLongLong();
        if (!refused.isEmpty()) WithheldThrow(db, refused, QStringLiteral("票据"));
        // Another workstation came in between: the rows not on their receipt now (a row on another
        // workstation's receipt is not on this one's).
        QSet<qint64> on;
        QSqlQuery w = db.exec(QStringLiteral("WITH v AS (%1) SELECT w.ZJ_ID FROM v JOIN WYZJ w ON w.ZJ_ID = v.zj "
                                             "WHERE w.发票号码 = v.number AND w.票据入库单编号 = v.book").arg(v),
                              {rows});
        while (w.next()) on.insert(w.value(0).toLongLong());
        QList<qint64> changed;
        for (qint64 id : keys)
            if (!on.contains(id)) changed << id;
        if (!changed.isEmpty()) WithheldThrow(db, changed, QStringLiteral("票据"));
    }
}

}  // namespace ledger
