/*
 * Stores, lists, submits and voids income and transfer vouchers in 收入凭证 and its two detail tables.
 * InsertVoucher writes a numbered header with its lines, and the attachments follow under the ID
 * it returns. A voucher's state is not stored as such but derived from its audit columns, where
 * Null means that the step has not happened. SubmitVoucher and VoidVoucher therefore test those
 * columns inside their UPDATE and take the affected row count as the answer.
 */
#include "accounting/voucher_records.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include "ledger/vouchers.h"
#include <QSqlQuery>

namespace {

// Keeps Null apart from an empty text, because VoucherAuditState asks only whether a value is
// there.
std::optional<QString> RecordOpt(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// The counterpart of RecordMoney: an amount that a line does not have is stored as Null and read
// back as nullopt, not as zero.
QVariant RecordMoneyOrNull(const std::optional<Money>& m) { return m ? QVariant::fromValue(*m) : NullText(); }

std::optional<Money> RecordMoney(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v);
}

QString RecordDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// 'I', "202612" and 1 give "I202612000001"; serial 1234567 is not cut and gives "I2026121234567".
QString IncomeVoucherNumberText(QChar prefix, const QString& yearMonth, qint64 serial) {
    return QString(prefix) + yearMonth + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
}

// The maximum is taken without regard to month, so the serial runs on: I202612000041 can be
// followed by I202701000042. The format function captures prefix and month by value because it is
// called after this function has returned.
SerialSpec IncomeVoucherSerial(QChar prefix, const QString& yearMonth) {
    SerialSpec s;
    s.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 收入凭证");
    s.format = [prefix, yearMonth](qint64 n) { return IncomeVoucherNumberText(prefix, yearMonth, n); };
    s.taken = [](Db& db, const QString& number) {
        return db.exists(QStringLiteral("SELECT 1 FROM 收入凭证 WHERE 凭证编号 = ?"), {number});
    };
    return s;
}

// The order of the tests matters: 作废日期 counts only while the voucher is not submitted, and the
// approval only once a decision date exists. A decision with a Null approval reads as "审核未通过".
QString VoucherAuditState(const std::optional<QString>& submitted, const std::optional<QString>& voided,
                          const std::optional<QString>& decided, std::optional<int> approved) {
    if (!submitted) return voided ? QStringLiteral("已作废") : kVoucherNotSubmitted;
    if (!decided) return QStringLiteral("审核中");
    return approved.value_or(0) != 0 ? QStringLiteral("审核通过") : QStringLiteral("审核未通过");
}

// Compares months as "YYYYMM" text, which sorts by time because the width is fixed. For a cut-off
// of 2026-05-20, 202512 is "收历年", 202603 "收当年", 202609 "预收当年" and 202701 "预收明年". Each test relies
// on the ones before it having failed.
QString CollectionPeriodNature(const QString& chargeMonth, const QDate& cutoff) {
    const QString year = cutoff.toString(QStringLiteral("yyyy"));
    const QString month = YearMonth::FromDate(cutoff);
    if (chargeMonth < year + QStringLiteral("01")) return QStringLiteral("收历年");
    if (chargeMonth <= month) return QStringLiteral("收当年");
    if (chargeMonth <= year + QStringLiteral("12")) return QStringLiteral("预收当年");
    return QStringLiteral("预收明年");
}

std::vector<VoucherListRow> ListVouchers(Db& db, const QString& deptCode, VoucherFilter filter, const QDate& from,
                                         const QDate& to, const QDate& today) {
    QString where;
    QVariantList ps{deptCode};
    switch (filter) {
    // Shows the current month in whatever state, plus older vouchers still waiting for submission
    // or decision. The outer brackets keep the ORs from escaping the department condition.
    case VoucherFilter::Default: {
        // On 2026-12-15 the window runs from 2026-12-01 up to, but without, 2027-01-01.
        const QDate first(today.year(), today.month(), 1);
        where = QStringLiteral(" AND ((凭证日期 >= ? AND 凭证日期 < ?) OR (交审日期 IS NULL AND 作废日期 IS NULL) "
                               "OR (交审日期 IS NOT NULL AND 审批日期 IS NULL AND 作废日期 IS NULL))");
        ps << RecordDay(first) << RecordDay(first.addMonths(1));
        break;
    }
    case VoucherFilter::NotSubmitted:
        where = QStringLiteral(" AND 交审日期 IS NULL AND 作废日期 IS NULL");
        break;
    case VoucherFilter::InAudit:
        where = QStringLiteral(" AND 交审日期 IS NOT NULL AND 审批日期 IS NULL AND 作废日期 IS NULL");
        break;
    case VoucherFilter::Approved:
    case VoucherFilter::Refused:
        // 审批未通过 lists what the state column shows as such: 审批同意 0 or Null.
        where = QStringLiteral(" AND 交审日期 IS NOT NULL AND 审批日期 IS NOT NULL AND 作废日期 IS NULL "
                               "AND 凭证日期 >= ? AND 凭证日期 < ? AND ") +
                (filter == VoucherFilter::Approved ? QStringLiteral("审批同意 = 1")
                                                   : QStringLiteral("(审批同意 = 0 OR 审批同意 IS NULL)"));
        // The day after `to` with "<" also catches values on the last day that carry a time.
        ps << RecordDay(from) << RecordDay(to.addDays(1));
        break;
    }
    // The department's placeholder comes first and the filter's follow, which is the order of ps.
    // The q.value indexes below follow this column list, so a new column belongs at its end.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 凭证编号, 凭证日期, 摘要, 收款方式, 借方金额, 金额, 交审日期, 打印, "
                                         "作废日期, 审批日期, 审批同意, 制单人, 转帐 FROM 收入凭证 "
                                         "WHERE 收款部门编号 = ? AND 收款方式 IS NOT NULL") +
                              where + QStringLiteral(" ORDER BY 凭证编号"),
                          ps);
    std::vector<VoucherListRow> rows;
    while (q.next()) {
        VoucherListRow r;
        r.id = q.value(0).toLongLong();
        r.number = TextOf(q.value(1));
        r.date = TextOf(q.value(2)).left(10);
        r.summary = TextOf(q.value(3));
        r.method = TextOf(q.value(4));
        r.debit = RecordMoney(q.value(5));
        r.credit = Money::FromVariant(q.value(6));
        r.submitted = TextOf(q.value(7)).left(10);
        r.printed = q.value(8).toInt() != 0;
        std::optional<int> approved;
        if (!q.value(11).isNull()) approved = q.value(11).toInt();
        // Takes the raw columns, since r.submitted is already "" for Null and could no longer tell
        // the two apart.
        r.state = VoucherAuditState(RecordOpt(q.value(7)), RecordOpt(q.value(9)), RecordOpt(q.value(10)), approved);
        r.maker = TextOf(q.value(12));
        r.transfer = q.value(13).toInt() != 0;
        rows.push_back(r);
    }
    return rows;
}

// Writes the dates only when both pass, so after a message the caller's values are unchanged.
// Either pointer may be null, and equal dates are accepted.
QString CheckVoucherDateRange(const QString& fromText, const QString& toText, QDate* from, QDate* to) {
    if (fromText.trimmed().isEmpty()) return QStringLiteral("起始日期不能为空!");
    if (toText.trimmed().isEmpty()) return QStringLiteral("结束日期不能为空!");
    const QDate f = ParseDate(fromText, kDatabaseDateRules);
    const QDate t = ParseDate(toText, kDatabaseDateRules);
    if (!f.isValid() || !t.isValid()) return QStringLiteral("日期格式输入不正确!");
    if (f > t) return QStringLiteral("结束日期不能小于起始日期!");
    if (from) *from = f;
    if (to) *to = t;
    return {};
}

// The inner join yields no lines when the header row is absent, even if detail rows carry that ID.
// 序号 is the position that InsertVoucher gave each line.
std::vector<VoucherLine> ReadVoucherLines(Db& db, qint64 voucherId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT d.摘要, d.科目代号, d.科目名称, d.贷方金额, d.借方金额 "
                                         "FROM 收入凭证明细 d JOIN 收入凭证 v ON v.ID = d.凭证ID "
                                         "WHERE d.凭证ID = ? ORDER BY d.序号"),
                          {voucherId});
    std::vector<VoucherLine> lines;
    while (q.next()) {
        VoucherLine l;
        l.summary = TextOf(q.value(0));
        l.code = TextOf(q.value(1));
        l.name = TextOf(q.value(2));
        l.credit = RecordMoney(q.value(3));
        l.debit = RecordMoney(q.value(4));
        lines.push_back(l);
    }
    return lines;
}

// "00101-00150(x)" is cut at the bracket and gives 150 - 101 + 1 = 50, both ends included. Cutting
// first keeps a "-" inside the marks from passing for a range. A number without "-", or with an
// end that is not a whole number, counts as one receipt.
int VoucherAttachment::receiptCount() const {
    // A quota range "lowest-highest" (marks after it) counts its numbers, as gathered and as stored.
    const QString range = number.section(u'(', 0, 0);
    if (!range.contains(u'-')) return 1;
    const QString low = range.section(u'-', 0, 0), high = range.section(u'-', 1);
    if (!IsWholeNumberText(low) || !IsWholeNumberText(high)) return 1;
    return int(high.trimmed().toLongLong() - low.trimmed().toLongLong()) + 1;
}

std::vector<VoucherAttachment> ReadVoucherAttachments(Db& db, qint64 voucherId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 票据本编号, 票据编号, 付款人, 开票日期, 金额, 税额, 开票人, 收款人, "
                                         "收款日期 FROM 收入凭证附件清单 WHERE 凭证ID = ? ORDER BY ID"),
                          {voucherId});
    std::vector<VoucherAttachment> rows;
    while (q.next()) {
        VoucherAttachment a;
        a.id = q.value(0).toLongLong();
        a.book = TextOf(q.value(1));
        a.number = TextOf(q.value(2));
        a.payer = TextOf(q.value(3));
        a.issueDate = TextOf(q.value(4)).left(10);
        a.amount = Money::FromVariant(q.value(5));
        a.tax = Money::FromVariant(q.value(6));
        a.issuer = TextOf(q.value(7));
        a.payee = TextOf(q.value(8));
        a.collectDate = TextOf(q.value(9)).left(10);
        rows.push_back(a);
    }
    return rows;
}

// The ORs test one row at a time, so a receipt with the number in two of the columns still counts
// once.
int CountVoucherReceipts(Db& db, const QString& voucherNo) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 收款凭证编号 = ? OR 退票凭证编号 = ? OR 内换凭证编号 = ?"),
                     {voucherNo, voucherNo, voucherNo})
        .toInt();
}

// Differs from CountVoucherReceipts by 税额凭证编号: a receipt that holds the number only there is
// counted here and not there.
int CountBookedReceipts(Db& db, const QString& voucherNo) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 收款凭证编号 = ? OR 税额凭证编号 = ? OR 退票凭证编号 = ? "
                                    "OR 内换凭证编号 = ?"),
                     {voucherNo, voucherNo, voucherNo, voucherNo})
        .toInt();
}

// The insert may run more than once when a number is already taken; saved.id is overwritten each
// time, so the lines below go under the header that was finally stored. The caller's transaction
// is what keeps header and lines together.
SavedVoucher InsertVoucher(Db& db, const NewVoucher& v, const std::vector<VoucherLine>& lines) {
    SavedVoucher saved;
    const SerialNumber sn = WordUniqueViolation(QStringLiteral("凭证编号已被其他工作站使用，请重新保存。"), [&] {
        return InsertWithSerial(db, IncomeVoucherSerial(v.prefix, v.yearMonth), [&](const SerialNumber& n) {
            // 转帐 is stored as 1 or Null. Readers use toInt, which turns Null into 0, so both forms
            // of "not a transfer" read alike.
            saved.id = db.insertReturningId(
                QStringLiteral("INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号, 凭证日期, 收款方式, 摘要, 金额, 借方金额, "
                               "制单人, 转帐) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                {n.number, n.serial, v.deptCode, v.date, v.method, v.summary, QVariant::fromValue(v.credit),
                 RecordMoneyOrNull(v.debit), v.maker.trimmed(), v.transfer ? QVariant(1) : NullText()});
        });
    });
    saved.number = sn.number;
    saved.serial = sn.serial;
    // Numbers the lines from 1 in the order of the vector; ReadVoucherLines sorts by this.
    int seq = 0;
    for (const VoucherLine& l : lines) {
        db.exec(QStringLiteral("INSERT INTO 收入凭证明细 (凭证ID, 序号, 摘要, 科目代号, 科目名称, 贷方金额, 借方金额) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {saved.id, ++seq, l.summary, l.code, l.name, RecordMoneyOrNull(l.credit), RecordMoneyOrNull(l.debit)});
    }
    return saved;
}

// Ignores a.id, as the database assigns the row IDs; ReadVoucherAttachments sorts by them.
void InsertVoucherAttachments(Db& db, qint64 voucherId, const std::vector<VoucherAttachment>& rows) {
    for (const VoucherAttachment& a : rows)
        db.exec(QStringLiteral("INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 金额, 税额, 开票人, "
                               "收款人, 收款日期) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {voucherId, a.book, a.number, a.payer, TextOrNull(a.issueDate), QVariant::fromValue(a.amount),
                 QVariant::fromValue(a.tax), a.issuer, a.payee, TextOrNull(a.collectDate)});
}

// Test and change are one statement, so of two workstations submitting the same voucher only one
// finds 交审日期 still Null.
void SubmitVoucher(Db& db, const ledger::Actor& actor, qint64 voucherId) {
    db.exec(QStringLiteral("UPDATE 收入凭证 SET 交审日期 = ? WHERE ID = ? AND 交审日期 IS NULL AND 作废日期 IS NULL"),
            {actor.todayText(), voucherId});
    // No row is affected either when the voucher has moved on or when the ID does not exist.
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该凭证已提交审核或已作废（可能是其他工作站刚刚处理），本次未提交。请刷新列表。"));
}

void VoidVoucher(Db& db, const ledger::Actor& actor, qint64 voucherId) {
    Transaction t(db);
    // Number and kind are read first because the bookings are released by voucher number, not by
    // ID.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 凭证编号, 转帐 FROM 收入凭证 WHERE ID = ?"), {voucherId});
    if (!q.next()) throw ConcurrencyError(QStringLiteral("该凭证已不存在，本次未作废。"));
    const QString number = TextOf(q.value(0));
    const bool transfer = q.value(1).toInt() != 0;
    // Ends the SELECT before the next statements run; both values have been copied out by now.
    q.finish();
    db.exec(QStringLiteral("UPDATE 收入凭证 SET 作废日期 = ? WHERE ID = ? AND 交审日期 IS NULL AND 作废日期 IS NULL"),
            {actor.todayText(), voucherId});
    // Must come before the release below, or the bookings of a voucher already under audit would
    // be freed.
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("凭证%1已提交审核或已作废（可能是其他工作站刚刚处理），本次未作废。请刷新列表。")
                                   .arg(number));
    if (transfer) ledger::UnbookReceivables(db, actor, number);
    else ledger::UnbookReceipts(db, actor, number);
    // Committed last, so that the voiding and the release of the bookings take effect together.
    t.commit();
}
