#include "ledger/invariants.h"
#include "ledger/internal.h"
#include "common/key_list.h"
#include "common/values.h"
#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace ledger {

namespace {

QString InvReceiptLabel(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）").arg(number, book);
}

// The broken invariants of one receipt, in words (1 to 3).
QStringList InvReceiptBreaches(Db& db, const QString& book, const QString& number) {
    const ReceiptSums s = ReadReceiptSums(db, book, number);
    QStringList out;
    if (!s.found || !s.issued || s.voided) return out;
    const QString label = InvReceiptLabel(book, number);
    const Money amount = s.amount.value_or(Money());
    if (s.lineCount > 0 && amount != s.lines)
        out << QStringLiteral("%1的金额 %2 与其明细合计 %3 不符").arg(label, amount.toString(2), s.lines.toString(2));
    // A receipt a print screen saved before the cashier posts its receivables has none yet.
    if (s.lineCount > 0 && s.rowCount > 0 && s.rows != s.dailyLines)
        out << QStringLiteral("%1的应收合计 %2 与其应收明细合计 %3 不符").arg(label, s.rows.toString(2), s.dailyLines.toString(2));
    if ((s.lineCount > 0 || s.rowCount > 0) && !s.refundDocument && amount <= Money())
        out << QStringLiteral("%1的金额为 %2：收款票据必须大于0").arg(label, amount.toString(2));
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

QString InvVoucherBreach(const QString& number, Money lines, Money paidBack) {
    return QStringLiteral("报销单 %1 的金额合计 %2 与其退款的应收合计 %3 不符").arg(number, lines.toString(2), paidBack.toString(2));
}

// What the open transaction touched, tested before it commits.
class InvariantWatch : public Db::TransactionWatch {
public:
    explicit InvariantWatch(Db& db) : db_(db) {}
    void beforeCommit() override {
        QStringList breaches;
        for (const auto& [book, number] : receipts) breaches << InvReceiptBreaches(db_, book, number);
        breaches << InvLineBreaches(db_, std::vector<qint64>(lines.begin(), lines.end()));
        for (const QString& v : vouchers) {
            const auto [paid, back] = InvVoucherSums(db_, v);
            if (paid != back) breaches << InvVoucherBreach(v, paid, back);
        }
        if (breaches.isEmpty()) return;
        throw LedgerError(Refusal::Invariant, QStringLiteral("本次保存违反了账务规则，已全部撤销，没有写入任何数据：\n") +
                                                  breaches.join(u'\n'));
    }
    std::set<std::pair<QString, QString>> receipts;
    std::set<qint64> lines;
    std::set<QString> vouchers;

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

void TouchRefundVoucher(Db& db, const QString& number) {
    if (!number.isEmpty()) InvWatch(db).vouchers.insert(number);
}

ReceiptSums ReadReceiptSums(Db& db, const QString& book, const QString& number) {
    ReceiptSums s;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 金额, 开票日期, 作废日期, 退款原因 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? "
                                             "ORDER BY ID LIMIT 1"),
                              {book, number});
        if (q.next()) {
            s.found = true;
            s.id = q.value(0).toLongLong();
            if (!q.value(1).isNull()) s.amount = Money::FromVariant(q.value(1));
            s.issued = !q.value(2).isNull();
            s.voided = !q.value(3).isNull();
            s.refundDocument = !TextOf(q.value(4)).trimmed().isEmpty();
        }
    }
    if (s.found) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(金额), SUM(CASE WHEN COALESCE(非日常, 0) = 0 THEN 金额 ELSE 0 END) "
                                             "FROM 票据开票数据 WHERE 票据id = ? OR (票据id IS NULL AND 入库单编号 = ? AND 票据编号 = ?)"),
                              {s.id, book, number});
        if (q.next()) {
            s.lineCount = q.value(0).toInt();
            s.lines = Money::FromVariant(q.value(1));
            s.dailyLines = Money::FromVariant(q.value(2));
        }
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(ZJ_JE) FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ?"),
                          {book, number});
    if (q.next()) {
        s.rowCount = q.value(0).toInt();
        s.rows = Money::FromVariant(q.value(1));
    }
    return s;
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
    for (const auto& [book, number] : receipts) out << InvReceiptBreaches(db, book, number);
    std::vector<qint64> lines;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 扣缴清单ID FROM WYZJ WHERE 扣缴清单ID IS NOT NULL"));
        while (q.next()) lines.push_back(q.value(0).toLongLong());
    }
    std::sort(lines.begin(), lines.end());
    out << InvLineBreaches(db, lines);
    QStringList vouchers;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 退款凭证编号 FROM WYZJ WHERE 退款凭证编号 IS NOT NULL"));
        while (q.next()) vouchers << TextOf(q.value(0));
    }
    for (const QString& v : vouchers) {
        const auto [paid, back] = InvVoucherSums(db, v);
        if (paid != back) out << InvVoucherBreach(v, paid, back);
    }
    return out;
}

}  // namespace ledger
