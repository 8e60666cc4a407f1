#include "ledger/invariants.h"
#include "ledger/fees.h"
#include "ledger/internal.h"
#include "ledger/refund_vouchers.h"
#include "ledger/states.h"
#include "common/key_list.h"
#include "common/values.h"
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <set>

namespace ledger {

namespace {

QString InvReceiptLabel(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）").arg(number, book);
}

// The broken invariants of one receipt, in words (1 to 3). `waitingForPosting`: the named
// exception of a receipt a print screen issued in the open transaction, whose receivables the
// cashier posts in a transaction of their own (it has none yet).
QStringList InvReceiptBreaches(Db& db, const QString& book, const QString& number, const ReceiptSums& s,
                               bool waitingForPosting) {
    QStringList out;
    if (!s.found || !s.issued || s.voided) return out;
    const QString label = InvReceiptLabel(book, number);
    const Money amount = s.amount.value_or(Money());
    if (s.lineCount > 0 && amount != s.lines)
        out << QStringLiteral("%1的金额 %2 与其明细合计 %3 不符").arg(label, amount.toString(2), s.lines.toString(2));
    if (s.lineCount > 0 && s.rowCount > 0 && s.rows != s.dailyLines)
        out << QStringLiteral("%1的应收合计 %2 与其应收明细合计 %3 不符").arg(label, s.rows.toString(2), s.dailyLines.toString(2));
    // Lines of receivables with every receivable taken off the receipt (a receipt given up in an
    // exchange has passed them on).
    if (s.dailyLineCount > 0 && s.rowCount == 0 && !waitingForPosting && !s.exchanged)
        out << QStringLiteral("%1开具了应收明细 %2，而其应收已全部移出").arg(label, s.dailyLines.toString(2));
    if ((s.lineCount > 0 || s.rowCount > 0) && !s.refundDocument && amount <= Money())
        out << QStringLiteral("%1的金额为 %2：收款票据必须大于0").arg(label, amount.toString(2));
    // Renovation fees are lines of their own (非日常): the fees on the receipt are its lines.
    if (s.lineCount > 0 && s.lines != s.dailyLines) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(金额) FROM 装修收款 WHERE 票据入库单编号 = ? AND 票据编号 = ?"),
                              {book, number});
        if (q.next() && q.value(0).toInt() > 0 && Money::FromVariant(q.value(1)) != s.lines)
            out << QStringLiteral("%1的装修收费合计 %2 与其明细合计 %3 不符")
                       .arg(label, Money::FromVariant(q.value(1)).toString(2), s.lines.toString(2));
    }
    return out;
}

// The sums of many receipts by (book, number) (ReadReceiptSums reads one so): three
// statements for each few hundred receipts in place of four round trips a receipt (a bulk
// invoicing touches tens of thousands of them).
std::map<std::pair<QString, QString>, ReceiptSums> InvReceiptSumsOf(Db& db, const std::vector<std::pair<QString, QString>>& keys) {
    std::map<std::pair<QString, QString>, ReceiptSums> out;
    constexpr size_t kReceiptsAStatement = 500;
    const Dialect& d = db.dialect();
    const QString k = ValuesFromJson(d, {QStringLiteral("ord"), QStringLiteral("book"), QStringLiteral("number")},
                                     {QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("TEXT")});
    for (size_t from = 0; from < keys.size(); from += kReceiptsAStatement) {
        const size_t n = std::min(kReceiptsAStatement, keys.size() - from);
        std::vector<QVariantList> rows;
        for (size_t i = from; i < from + n; ++i) {
            rows.push_back({qint64(i), keys[i].first, keys[i].second});
            out[keys[i]];
        }
        const QString value = JsonRows(d, rows);
        // The receipt of each key: its first row by ID.
        std::vector<QVariantList> found;
        QHash<qint64, size_t> keyOf;  // a receipt's key by its ID
        QSqlQuery q = db.exec(QStringLiteral("WITH k AS (%1) SELECT k.ord, t.ID, t.金额, t.开票日期, t.作废日期, t.退款原因, "
                                             "CASE WHEN %2 THEN 1 ELSE 0 END FROM k JOIN 票据 t ON t.ID = (SELECT MIN(x.ID) FROM 票据 x "
                                             "WHERE x.入库单编号 = k.book AND x.票据编号 = k.number)")
                                  .arg(k, states::ExchangedReceipt(QStringLiteral("t"))),
                              {value});
        while (q.next()) {
            const size_t i = size_t(q.value(0).toLongLong());
            ReceiptSums& s = out[keys.at(i)];
            s.found = true;
            s.id = q.value(1).toLongLong();
            if (!q.value(2).isNull()) s.amount = Money::FromVariant(q.value(2));
            s.issued = !q.value(3).isNull();
            s.voided = !q.value(4).isNull();
            s.refundDocument = !TextOf(q.value(5)).trimmed().isEmpty();
            s.exchanged = q.value(6).toInt() != 0;
            keyOf.insert(s.id, i);
            found.push_back({s.id, keys[i].first, keys[i].second});
        }
        if (!found.empty()) {
            // Its lines: those of its key, and those of its book and number that name no key.
            const QString r = ValuesFromJson(d, {QStringLiteral("id"), QStringLiteral("book"), QStringLiteral("number")},
                                             {QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("TEXT")});
            // SQLite looks each receipt's lines up by the list of their keys: joined as two
            // branches, it would build a filter of the lines without a receipt by reading every
            // line of the table, at each commit.
            const QString lines =
                d.isPostgres()
                    ? QStringLiteral("SELECT r.id, x.金额, x.非日常 FROM r JOIN 票据开票数据 x ON x.票据id = r.id "
                                     "UNION ALL SELECT r.id, x.金额, x.非日常 FROM r JOIN 票据开票数据 x ON x.票据id IS NULL "
                                     "AND x.入库单编号 = r.book AND x.票据编号 = r.number")
                    : QStringLiteral("SELECT r.id, x.金额, x.非日常 FROM r JOIN 票据开票数据 x ON x.ID IN "
                                     "(SELECT o.ID FROM 票据开票数据 o WHERE o.票据id = r.id UNION ALL SELECT o.ID FROM 票据开票数据 o "
                                     "WHERE o.票据id IS NULL AND o.入库单编号 = r.book AND o.票据编号 = r.number)");
            QSqlQuery l = db.exec(
                QStringLiteral("WITH r AS (%1), d AS (%2) "
                               "SELECT id, COUNT(*), SUM(金额), SUM(CASE WHEN COALESCE(非日常, 0) = 0 THEN 金额 ELSE 0 END), "
                               "SUM(CASE WHEN COALESCE(非日常, 0) = 0 THEN 1 ELSE 0 END) FROM d GROUP BY id")
                    .arg(r, lines),
                {JsonRows(d, found)});
            while (l.next()) {
                ReceiptSums& s = out[keys.at(keyOf.value(l.value(0).toLongLong()))];
                s.lineCount = l.value(1).toInt();
                s.lines = Money::FromVariant(l.value(2));
                s.dailyLines = Money::FromVariant(l.value(3));
                s.dailyLineCount = l.value(4).toInt();
            }
        }
        QSqlQuery w = db.exec(QStringLiteral("WITH k AS (%1) SELECT k.ord, COUNT(*), SUM(w.ZJ_JE) FROM k JOIN WYZJ w "
                                             "ON w.票据入库单编号 = k.book AND w.发票号码 = k.number GROUP BY k.ord")
                                  .arg(k),
                              {value});
        while (w.next()) {
            ReceiptSums& s = out[keys.at(size_t(w.value(0).toLongLong()))];
            s.rowCount = w.value(1).toInt();
            s.rows = Money::FromVariant(w.value(2));
        }
    }
    return out;
}

// The broken invariants of a renovation fee: a refunded fee has exactly one voucher line, of
// the amount refunded, and its receipt is not voided.
QStringList InvFeeBreaches(Db& db, qint64 feeId) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 退款支付凭证编号, 退款金额, 票据入库单编号, 票据编号, 收费项目, 金额 FROM 装修收款 "
                                         "WHERE ID = ? AND 退款支付凭证编号 IS NOT NULL"),
                          {feeId});
    if (!q.next()) return out;
    const QString voucher = TextOf(q.value(0)), book = TextOf(q.value(2)), number = TextOf(q.value(3));
    const Money refunded = Money::FromVariant(q.value(1));
    const QString label = QStringLiteral("装修收款“%1 %2”").arg(TextOf(q.value(4)), Money::FromVariant(q.value(5)).toString(2));
    QSqlQuery l = db.exec(QStringLiteral("SELECT COUNT(*), SUM(d.金额) FROM 报销单明细 d JOIN 报销单表 v ON v.报销单ID = d.报销单ID "
                                         "WHERE v.凭证编号 = ?"),
                          {voucher});
    const int lines = l.next() ? l.value(0).toInt() : 0;
    const Money paid = lines > 0 ? Money::FromVariant(l.value(1)) : Money();
    if (lines != 1 || paid != refunded)
        out << QStringLiteral("%1退款 %2，而其退款凭证%3有%4行明细、合计 %5")
                   .arg(label, refunded.toString(2), voucher)
                   .arg(lines)
                   .arg(paid.toString(2));
    if (db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NOT NULL"), {book, number}))
        out << QStringLiteral("%1已由退款凭证%2退款，而其%3已作废").arg(label, voucher, InvReceiptLabel(book, number));
    return out;
}

// The broken invariants of bank lines (4), in key order: one statement for the thousands of
// lines of a batch, their keys in one parameter.
QStringList InvLineBreaches(Db& db, const std::vector<qint64>& lineIds) {
    QStringList out;
    if (lineIds.empty()) return out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT l.金额, l.扣缴单编号, (SELECT SUM(w.ZJ_JE) FROM WYZJ w WHERE w.扣缴清单ID = l.扣缴清单ID) "
                                         "FROM 业主银行扣缴单清单 l WHERE %1 ORDER BY l.扣缴清单ID")
                              .arg(KeyListIn(db.dialect(), QStringLiteral("l.扣缴清单ID"))),
                          {KeyListValue(db.dialect(), QList<qint64>(lineIds.begin(), lineIds.end()))});
    while (q.next()) {
        const Money amount = Money::FromVariant(q.value(0)), rows = Money::FromVariant(q.value(2));
        const QString label = QStringLiteral("扣缴单%1的扣缴清单").arg(TextOf(q.value(1)).trimmed());
        if (amount != rows) out << QStringLiteral("%1金额 %2 与其应收合计 %3 不符").arg(label, amount.toString(2), rows.toString(2));
        if (amount <= Money()) out << QStringLiteral("%1金额为 %2：银行扣缴必须大于0").arg(label, amount.toString(2));
    }
    return out;
}

// What a voucher pays and what its receivables are paid back (5).
std::pair<Money, Money> InvVoucherSums(Db& db, const QString& number) {
    const Money lines = Money::FromVariant(db.scalar(
        QStringLiteral("SELECT SUM(d.金额) FROM 报销单明细 d JOIN 报销单表 v ON v.报销单ID = d.报销单ID WHERE v.报销单编号 = ?"),
        {number}));
    Money paidBack;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_JE, ZJ_SKRQ FROM WYZJ WHERE 退款凭证编号 = ?"), {number});
    while (q.next()) {
        const Money amount = ToFen(Money::FromVariant(q.value(0)));
        paidBack += q.value(1).isNull() ? -amount : amount;
    }
    return {lines, paidBack};
}

// A refunded row is paid back on a refund voucher, unless it is a refund of the opening
// settlement (ledger/states.h OpeningSettlementRefund), which pays back outside the vouchers,
// or one a settlement closed against its other rows, netting to 0.00 (NettedRefund).
QStringList InvRefundedRowBreaches(Db& db, const std::vector<qint64>& zjIds) {
    QStringList out;
    for (qint64 id : zjIds)
        if (db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZJ_ID = ? AND NOT (") + states::Unrefunded() +
                          QStringLiteral(") AND 退款凭证编号 IS NULL AND NOT ") + states::OpeningSettlementRefund() +
                          QStringLiteral(" AND NOT ") + states::NettedRefund(),
                      {id}))
            out << QStringLiteral("应收（%1）已退款，却没有退款凭证").arg(ReceivableLabel(db, id));
    return out;
}

QString InvVoucherBreach(const QString& number, Money lines, Money paidBack) {
    return QStringLiteral("报销单 %1 的金额合计 %2 与其退款的应收合计 %3 不符").arg(number, lines.toString(2), paidBack.toString(2));
}

// What the open transaction touched, tested before it commits.
class InvariantWatch : public Db::TransactionWatch {
public:
    explicit InvariantWatch(Db& db) : db_(db) {}
    void beforeCommit() override {
        QStringList breaches;
        const auto sums = InvReceiptSumsOf(db_, {receipts.begin(), receipts.end()});
        for (const auto& [key, s] : sums)
            breaches << InvReceiptBreaches(db_, key.first, key.second, s, issuedHere.count(key) > 0);
        breaches << InvRefundedRowBreaches(db_, std::vector<qint64>(refundedRows.begin(), refundedRows.end()));
        breaches << InvLineBreaches(db_, std::vector<qint64>(lines.begin(), lines.end()));
        for (const QString& v : vouchers) {
            const auto [paid, back] = InvVoucherSums(db_, v);
            if (paid != back) breaches << InvVoucherBreach(v, paid, back);
        }
        for (qint64 fee : fees) breaches << InvFeeBreaches(db_, fee);
        if (breaches.isEmpty()) return;
        throw LedgerError(Refusal::Invariant, QStringLiteral("本次保存违反了账务规则，已全部撤销，没有写入任何数据：\n") +
                                                  breaches.join(u'\n'));
    }
    std::set<std::pair<QString, QString>> receipts;
    std::set<qint64> lines;
    std::set<QString> vouchers;
    std::set<qint64> fees;
    std::set<qint64> refundedRows;
    // Receipts issued in this transaction: a print screen's, waiting for the cashier's posting.
    std::set<std::pair<QString, QString>> issuedHere;

private:
    Db& db_;
};

const char kInvariantWatchKey = 0;

InvariantWatch& InvWatch(Db& db) {
    if (Db::TransactionWatch* w = db.transactionWatch(&kInvariantWatchKey)) return static_cast<InvariantWatch&>(*w);
    auto watch = std::make_unique<InvariantWatch>(db);
    InvariantWatch& out = *watch;
    db.addTransactionWatch(&kInvariantWatchKey, std::move(watch));
    return out;
}

}  // namespace

void TouchReceipt(Db& db, const QString& book, const QString& number) {
    if (book.isEmpty() && number.isEmpty()) return;
    InvWatch(db).receipts.insert({book, number});
}

void TouchReceipt(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE ID = ?"), {id});
    if (q.next()) TouchReceipt(db, TextOf(q.value(0)), TextOf(q.value(1)));
}

void TouchWithholdingLine(Db& db, qint64 lineId) { InvWatch(db).lines.insert(lineId); }

void TouchRefundedRow(Db& db, qint64 zjId) { InvWatch(db).refundedRows.insert(zjId); }

void NoteIssuedHere(Db& db, const QString& book, const QString& number) { InvWatch(db).issuedHere.insert({book, number}); }

void TouchRefundVoucher(Db& db, const QString& number) {
    if (!number.isEmpty()) InvWatch(db).vouchers.insert(number);
}

void TouchFee(Db& db, qint64 feeId) {
    InvWatch(db).fees.insert(feeId);
    // The fee's receipt adds up with it.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 票据入库单编号, 票据编号 FROM 装修收款 WHERE ID = ?"), {feeId});
    if (q.next()) TouchReceipt(db, TextOf(q.value(0)), TextOf(q.value(1)));
}

ReceiptSums ReadReceiptSums(Db& db, const QString& book, const QString& number) {
    return InvReceiptSumsOf(db, {{book, number}}).begin()->second;
}

void RequireReceiptMatchesRows(Db& db, const QString& book, const QString& number, const QString& action) {
    const ReceiptSums s = ReadReceiptSums(db, book, number);
    if (!s.found || s.lineCount == 0 || s.rows == s.dailyLines) return;
    const QString label = InvReceiptLabel(book, number);
    throw LedgerError(Refusal::Invariant,
                      QStringLiteral("%1的应收金额合计 %2 与票据开具的金额 %3 不符，不能%4；请作废该票据后重新开票。")
                          .arg(label, s.rows.toString(2), s.dailyLines.toString(2), action),
                      {RefusedRow{QStringLiteral("票据"), s.id, label, Refusal::Invariant}});
}

void RequireVoucherPaysItsRefunds(Db& db, const QString& number) {
    if (number.isEmpty()) return;
    const auto [lines, paidBack] = InvVoucherSums(db, number);
    if (lines == paidBack) return;
    throw LedgerError(Refusal::Invariant, InvVoucherBreach(number, lines, paidBack) + QStringLiteral("，本次保存未执行。"));
}

QStringList InvariantBreaches(Db& db) {
    QStringList out;
    std::vector<std::pair<QString, QString>> receipts;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 入库单编号, 票据编号 FROM 票据 WHERE 开票日期 IS NOT NULL"));
        while (q.next()) receipts.emplace_back(TextOf(q.value(0)), TextOf(q.value(1)));
    }
    for (const auto& [key, s] : InvReceiptSumsOf(db, receipts)) out << InvReceiptBreaches(db, key.first, key.second, s, false);
    {
        std::vector<qint64> refunded;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE NOT (") + states::Unrefunded() +
                              QStringLiteral(") AND 退款凭证编号 IS NULL ORDER BY ZJ_ID"));
        while (q.next()) refunded.push_back(q.value(0).toLongLong());
        out << InvRefundedRowBreaches(db, refunded);
    }
    std::vector<qint64> lines;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 扣缴清单ID FROM WYZJ WHERE 扣缴清单ID IS NOT NULL"));
        while (q.next()) lines.push_back(q.value(0).toLongLong());
    }
    std::sort(lines.begin(), lines.end());
    out << InvLineBreaches(db, lines);
    QStringList vouchers;
    {
        // The vouchers rows name, and every settlement refund voucher (one whose rows lost its
        // number pays what nothing is paid back).
        QSqlQuery q = db.exec(QStringLiteral("SELECT 退款凭证编号 FROM WYZJ WHERE 退款凭证编号 IS NOT NULL UNION "
                                             "SELECT 报销单编号 FROM 报销单表 WHERE 报销单类型 = ? AND 报销单编号 IS NOT NULL "
                                             "ORDER BY 1"),
                              {kSettlementRefundVoucherType});
        while (q.next()) vouchers << TextOf(q.value(0));
    }
    for (const QString& v : vouchers) {
        const auto [paid, back] = InvVoucherSums(db, v);
        if (paid != back) out << InvVoucherBreach(v, paid, back);
    }
    std::vector<qint64> fees;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM 装修收款 WHERE 退款支付凭证编号 IS NOT NULL ORDER BY ID"));
        while (q.next()) fees.push_back(q.value(0).toLongLong());
    }
    for (qint64 fee : fees) out << InvFeeBreaches(db, fee);
    return out;
}

}  // namespace ledger
