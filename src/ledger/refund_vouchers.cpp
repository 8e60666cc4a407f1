#include "ledger/refund_vouchers.h"
#include "ledger/internal.h"
#include "common/values.h"
#include <QSqlQuery>
#include <functional>

Money ReimbursementVoucher::total() const {
    Money t;
    for (const ReimbursementLine& l : lines) t += l.amount;
    return t;
}

QString SettlementRefundVoucherNumber(int year, const QString& deptCode, qint64 serial) {
    return QStringLiteral("%1-%2-%3").arg(year).arg(deptCode).arg(serial, 6, 10, QChar(u'0'));
}

QString RenovationRefundNumber(const QString& deptCode, qint64 serial) {
    return QStringLiteral("%1-%2").arg(deptCode).arg(serial, 8, 10, QChar(u'0'));
}

QString RefundVoucherNumber(int year, qint64 serial) {
    return QStringLiteral("TK-%1%2").arg(year, 4, 10, QChar(u'0')).arg(serial, 8, 10, QChar(u'0'));
}

namespace {
std::optional<ReimbursementVoucher> LoadVoucherWhere(Db& db, const QString& column, const QString& number) {
    // The column is one of the two fixed calls below.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT 报销单ID, 报销单编号, 流水号, 部门类别编号, 部门代号, 报销费用类别, 报销类型, 报销日期, 付款方式, "
                       "发卡银行, 银行卡种类, 银行卡号, 报销单类型, 制单人, 报销人, 备注, CzyDH, updatedate, "
                       "报批日期, 财务支付确认日期, 审批日期, 审批通过, 审批人, 凭证编号, 凭证流水号 "
                       "FROM 报销单表 WHERE %1 = ?").arg(column),
        {number});
    if (!q.next()) return std::nullopt;
    ReimbursementVoucher v;
    v.id = q.value(0).toLongLong();
    v.number = TextOf(q.value(1));
    v.serial = q.value(2).toLongLong();
    QString* texts[] = {&v.deptCategoryCode, &v.deptCode, &v.category, &v.budgetKind, &v.date, &v.payMethod,
                        &v.cardBank, &v.cardKind, &v.cardNumber, &v.type, &v.maker, &v.payee, &v.remark,
                        &v.userCode, &v.updated};
    for (int i = 0; i < int(std::size(texts)); ++i) *texts[i] = TextOf(q.value(3 + i));
    v.submittedDate = TextOf(q.value(18));
    v.paidDate = TextOf(q.value(19));
    v.approvedDate = TextOf(q.value(20));
    v.approved = q.value(21).toInt() != 0;
    v.approver = TextOf(q.value(22));
    v.voucherNumber = TextOf(q.value(23));
    v.voucherSerial = q.value(24).toLongLong();
    QSqlQuery l = db.exec(QStringLiteral("SELECT 摘要, 科目代号, 金额, ID FROM 报销单明细 WHERE 报销单ID = ? ORDER BY ID"), {v.id});
    while (l.next())
        v.lines.push_back({TextOf(l.value(0)), TextOf(l.value(1)), Money::FromVariant(l.value(2)), l.value(3).toLongLong()});
    return v;
}
}  // namespace

std::optional<ReimbursementVoucher> LoadReimbursementVoucher(Db& db, const QString& number) {
    return LoadVoucherWhere(db, QStringLiteral("报销单编号"), number);
}

std::optional<ReimbursementVoucher> LoadRefundVoucher(Db& db, const QString& voucherNumber) {
    return LoadVoucherWhere(db, QStringLiteral("凭证编号"), voucherNumber);
}

namespace ledger {

namespace {

// The serial shared by every voucher: the highest 流水号 of the whole table plus one, moved
// past numbers in use.
SerialSpec VoucherSerialSpec(std::function<QString(qint64)> format) {
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 报销单表");
    spec.format = std::move(format);
    spec.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 报销单表 WHERE 报销单编号 = ?"), {number});
    };
    return spec;
}

// What every voucher is before it is stored: lines of whole fen, above zero in all, its date
// open.
void RequireStorableVoucher(Db& db, const ReimbursementVoucher& v, const ClosedPeriods& periods) {
    for (const ReimbursementLine& l : v.lines) RequireWholeFen(l.amount, QStringLiteral("报销单金额"));
    if (v.lines.empty() || v.total() <= Money())
        throw LedgerError(Refusal::Invalid, QStringLiteral("报销单金额合计为 %1：退款金额必须大于0，本次保存未执行。")
                                                .arg(v.total().toString(2)));
    if (periods.dates.closed(db, v.date))
        throw LedgerError(Refusal::ClosedPeriod,
                          QStringLiteral("退款日期 %1 已封帐，不能退款！").arg(v.date.left(10)));
}

void InsertVoucherLines(Db& db, ReimbursementVoucher& v) {
    for (ReimbursementLine& l : v.lines)
        l.id = db.insertReturningId(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 摘要, 科目代号, 金额, CzyDH, updatedate) "
                                                   "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID"),
                                    {v.id, l.summary, TextOrNull(l.subject), QVariant::fromValue(l.amount), v.userCode, v.updated});
}

}  // namespace

ReimbursementVoucher StoreSettlementRefundVoucher(Db& db, ReimbursementVoucher v, QDate today, const QString& now,
                                                  const ClosedPeriods& periods) {
    RequireTransaction(db, "StoreSettlementRefundVoucher");
    v.date = today.toString(QStringLiteral("yyyy-MM-dd"));
    v.updated = now;
    v.type = kSettlementRefundVoucherType;
    v.payMethod = kVoucherCashPayment;
    RequireStorableVoucher(db, v, periods);
    const int year = today.year();
    const QString dept = v.deptCode;
    const SerialSpec spec = VoucherSerialSpec([year, dept](qint64 n) { return SettlementRefundVoucherNumber(year, dept, n); });
    const SerialNumber sn = InsertWithSerial(db, spec, [&](const SerialNumber& s) {
        v.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 报销单表 (报销单编号, 部门类别编号, 部门代号, 流水号, 报销费用类别, 报销类型, 报销日期, "
                           "付款方式, 发卡银行, 银行卡种类, 银行卡号, 报销单类型, 制单人, 报销人, 备注, CzyDH, updatedate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING 报销单ID"),
            {s.number, v.deptCategoryCode, v.deptCode, s.serial, v.category, v.budgetKind, v.date, v.payMethod,
             v.cardBank, v.cardKind, v.cardNumber, v.type, v.maker, v.payee, v.remark, v.userCode, v.updated});
    });
    v.number = sn.number;
    v.serial = sn.serial;
    InsertVoucherLines(db, v);
    return v;
}

ReimbursementVoucher StoreRenovationRefundVoucher(Db& db, ReimbursementVoucher v, QDate today, const QString& now,
                                                  const ClosedPeriods& periods) {
    RequireTransaction(db, "StoreRenovationRefundVoucher");
    v.updated = now;
    v.type = kRenovationRefundVoucherType;
    v.payMethod = kVoucherCashPayment;
    v.submittedDate = v.date;
    v.paidDate = v.approvedDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    v.approved = true;
    RequireStorableVoucher(db, v, periods);
    const QString dept = v.deptCode;
    const SerialNumber sn = InsertWithSerial(db, VoucherSerialSpec([dept](qint64 n) { return RenovationRefundNumber(dept, n); }),
                                             [&](const SerialNumber& s) {
        v.id = db.insertReturningId(
            QStringLiteral("INSERT INTO 报销单表 (报销单编号, 流水号, 报销费用类别, 报销类型, 付款方式, 报销日期, 报批日期, 制单人, "
                           "报销人, 财务支付确认日期, 报销单类型, 审批日期, 审批通过, 审批人, 备注) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?) RETURNING 报销单ID"),
            {s.number, s.serial, v.category, v.budgetKind, v.payMethod, v.date, v.submittedDate, v.maker, v.payee,
             v.paidDate, v.type, v.approvedDate, TextOrNull(v.approver), v.remark});
    });
    v.number = sn.number;
    v.serial = sn.serial;
    SerialSpec voucher;
    voucher.maxSql = QStringLiteral("SELECT MAX(凭证流水号) FROM 报销单表");
    const int year = today.year();
    voucher.format = [year](qint64 n) { return RefundVoucherNumber(year, n); };
    voucher.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 报销单表 WHERE 凭证编号 = ?"), {number});
    };
    const qint64 id = v.id;
    const SerialNumber vn = InsertWithSerial(db, voucher, [&](const SerialNumber& s) {
        db.exec(QStringLiteral("UPDATE 报销单表 SET 凭证编号 = ?, 凭证流水号 = ? WHERE 报销单ID = ? AND 凭证编号 IS NULL"),
                {s.number, s.serial, id});
        if (db.lastAffected() != 1)
            throw LedgerError(Refusal::Changed, QStringLiteral("报销单 %1 已有凭证编号，本次退款未保存。").arg(v.number));
    });
    v.voucherNumber = vn.number;
    v.voucherSerial = vn.serial;
    InsertVoucherLines(db, v);
    return v;
}

void AttachToVoucherLine(Db& db, const Actor& actor, const VoucherAttachment& a) {
    RequireTransaction(db, "AttachToVoucherLine");
    Q_UNUSED(actor);
    RequireWholeFen(a.amount, QStringLiteral("附件金额"));
    // The line as stored, of the amount attached.
    db.exec(QStringLiteral("INSERT INTO 报销附件 (报销单明细ID, 附件类型, 项目, 金额, 附件数量, CzyDH, updatedate) "
                           "SELECT ID, ?, ?, ?, 1, ?, ? FROM 报销单明细 WHERE ID = ? AND 金额 = ?"),
            {a.kind, a.item, QVariant::fromValue(a.amount), a.userCode, a.stamp, a.lineId, QVariant::fromValue(a.amount)});
    if (db.lastAffected() != 1)
        throw LedgerError(Refusal::Changed,
                          QStringLiteral("报销单明细 %1 已不存在或金额已改变，本次退款未保存。").arg(a.lineId));
}

}  // namespace ledger
