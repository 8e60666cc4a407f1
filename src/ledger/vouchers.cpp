/*
 * Puts a voucher's number on the receipt sides it books, and takes it off receipts or receivables
 * again. BookReceipts groups the bookings by their set of sides, updates each group in parts, and
 * reads back a part whose row count falls short, so that one refusal can name receipts from all
 * groups. That refusal comes after other parts may have been written, so the caller has to roll
 * back its transaction.
 */
#include "ledger/vouchers.h"
#include "common/values.h"
#include <QSqlQuery>
#include <map>

namespace ledger {

namespace {

// Receipts per statement. Each ID is a bound parameter, so a part binds at most 404 values: four
// sides and 400 IDs.
constexpr qsizetype kVoucherPart = 400;

// The columns of the sides a booking names, in a fixed order.
QStringList VoucherSideColumns(const ReceiptBooking& b) {
    QStringList cols;
    if (b.collection) cols << QStringLiteral("收款凭证编号");
    if (b.tax) cols << QStringLiteral("税额凭证编号");
    if (b.refund) cols << QStringLiteral("退票凭证编号");
    if (b.exchange) cols << QStringLiteral("内换凭证编号");
    return cols;
}

// The date a side books: collected, issued, refunded, exchanged.
QString VoucherSideDate(const QString& column) {
    if (column == QStringLiteral("收款凭证编号")) return QStringLiteral("收款日期");
    if (column == QStringLiteral("税额凭证编号")) return QStringLiteral("开票日期");
    if (column == QStringLiteral("退票凭证编号")) return QStringLiteral("退票日期");
    // What remains is 内换凭证编号, the last column VoucherSideColumns can yield.
    return QStringLiteral("内换日期");
}

QString VoucherPlaces(qsizetype n) {
    QStringList p;
    for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

QString VoucherReceiptLabel(const ReceiptBooking& b) {
    return QStringLiteral("票据%1（票据簿%2）").arg(b.number, b.book);
}

}  // namespace

void BookReceipts(Db& db, const Actor& actor, const QString& voucherNo, const std::vector<ReceiptBooking>& bookings) {
    RequireTransaction(db, "BookReceipts");
    Q_UNUSED(actor);
    // Receipts with the same sides go in one statement per part.
    std::map<QStringList, std::vector<const ReceiptBooking*>> groups;
    for (const ReceiptBooking& b : bookings) {
        const QStringList cols = VoucherSideColumns(b);
        // A booking with no side set is dropped, as it would leave the SET list empty. The fixed
        // column order makes equal choices of sides equal keys.
        if (!cols.isEmpty()) groups[cols].push_back(&b);
    }
    QList<RefusedRow> refused;
    for (const auto& [cols, members] : groups) {
        QStringList sets, unbooked, booked;
        for (const QString& c : cols) {
            sets << c + QStringLiteral(" = ?");
            // Not booked yet, and still in the state the side books (reopened meanwhile: no date).
            unbooked << c + QStringLiteral(" IS NULL AND ") + VoucherSideDate(c) + QStringLiteral(" IS NOT NULL");
            booked << c + QStringLiteral(" = ?");
        }
        // A group of 900 receipts runs as 0 to 399, 400 to 799 and 800 to 899.
        for (size_t from = 0; from < members.size(); from += size_t(kVoucherPart)) {
            const size_t to = std::min(members.size(), from + size_t(kVoucherPart));
            QVariantList ps;
            // One copy of the number for each mark in SET, then the IDs; the other conditions bind
            // nothing.
            for (qsizetype i = 0; i < cols.size(); ++i) ps << voucherNo;
            QVariantList ids;
            for (size_t i = from; i < to; ++i) ids << members[i]->receiptId;
            ps << ids;
            db.exec(QStringLiteral("UPDATE 票据 SET %1 WHERE ID IN (%2) AND 作废日期 IS NULL AND %3")
                        .arg(sets.join(QStringLiteral(", ")), VoucherPlaces(ids.size()),
                             unbooked.join(QStringLiteral(" AND "))),
                    ps);
            // A receipt listed twice in a part is updated once, so the count falls short, but the
            // read-back finds it booked and does not refuse it.
            if (db.lastAffected() == ids.size()) continue;
            // Name the receipts that did not take the number.
            QVariantList qs;
            for (qsizetype i = 0; i < cols.size(); ++i) qs << voucherNo;
            qs << ids;
            // The UPDATE sets all sides of a receipt or none, so a receipt counts as done only
            // when every column of the group holds the number.
            QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM 票据 WHERE %1 AND ID IN (%2)")
                                      .arg(booked.join(QStringLiteral(" AND ")), VoucherPlaces(ids.size())),
                                  qs);
            QSet<qint64> done;
            while (q.next()) done.insert(q.value(0).toLongLong());
            for (size_t i = from; i < to; ++i)
                if (!done.contains(members[i]->receiptId))
                    refused << RefusedRow{QStringLiteral("票据"), members[i]->receiptId, VoucherReceiptLabel(*members[i]),
                                          Refusal::Changed};
        }
    }
    if (refused.isEmpty()) return;
    QStringList labels;
    for (const RefusedRow& r : refused.mid(0, 5)) labels << r.label;
    // The figure is the total, not the rest: 7 refused receipts give five labels and 等7份. The
    // exception still carries all the rows.
    if (refused.size() > 5) labels << QStringLiteral("等%1份").arg(refused.size());
    throw LedgerError(Refusal::Changed,
                      labels.join(QStringLiteral("、")) +
                          QStringLiteral("已被其他凭证记账、已作废或已重开，本凭证未保存，请重新获取数据。"),
                      refused);
}

int UnbookReceipts(Db& db, const Actor& actor, const QString& voucherNo) {
    RequireTransaction(db, "UnbookReceipts");
    Q_UNUSED(actor);
    // An empty number names no voucher, so it must not be used to match rows.
    if (voucherNo.isEmpty()) return 0;
    int changed = 0;
    // The columns in the order the void has always emptied them.
    for (const char* col : {"收款凭证编号", "税额凭证编号", "退票凭证编号", "内换凭证编号"}) {
        const QString c = QString::fromUtf8(col);
        // Each column is tested and emptied by itself, so a side booked under another number keeps
        // its mark.
        db.exec(QStringLiteral("UPDATE 票据 SET %1 = NULL WHERE %1 = ?").arg(c), {voucherNo});
        // Adds up rows per column: a receipt whose collection and tax sides both hold the number
        // adds 2.
        changed += db.lastAffected();
    }
    return changed;
}

int UnbookReceivables(Db& db, const Actor& actor, const QString& voucherNo) {
    RequireTransaction(db, "UnbookReceivables");
    Q_UNUSED(actor);
    if (voucherNo.isEmpty()) return 0;
    db.exec(QStringLiteral("UPDATE WYZJ SET 凭证号码 = NULL WHERE 凭证号码 = ?"), {voucherNo});
    // The mark is a single column here, so each receivable counts once.
    return db.lastAffected();
}

}  // namespace ledger
