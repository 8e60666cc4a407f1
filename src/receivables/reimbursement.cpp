#include "receivables/reimbursement.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/twips_printer.h"
#include "common/values.h"
#include <QPrinter>
#include <QSqlQuery>

namespace {
constexpr double kVoucherTwipsPerMm = 1440.0 / 25.4;
double VoucherMm(double mm) { return mm * kVoucherTwipsPerMm; }
}

const QStringList& ReimbursementCategories() {
    static const QStringList list = {QStringLiteral("代收代付"), QStringLiteral("管理费用"), QStringLiteral("物资费用"),
                                     QStringLiteral("人事费用"), QStringLiteral("其他")};
    return list;
}

const QStringList& ReimbursementBudgetKinds() {
    static const QStringList list = {QStringLiteral("预算"), QStringLiteral("非预算")};
    return list;
}

Money ReimbursementVoucher::total() const {
    Money t;
    for (const ReimbursementLine& l : lines) t += l.amount;
    return t;
}

QString SettlementRefundVoucherNumber(int year, const QString& deptCode, qint64 serial) {
    return QStringLiteral("%1-%2-%3").arg(year).arg(deptCode).arg(serial, 6, 10, QChar(u'0'));
}

namespace {
// The serial shared by every reimbursement voucher: the highest 流水号 of the whole table plus
// one, moved past numbers in use.
SerialSpec VoucherSerialSpec(std::function<QString(qint64)> format) {
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 报销单表");
    spec.format = std::move(format);
    spec.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 报销单表 WHERE 报销单编号 = ?"), {number});
    };
    return spec;
}

void InsertVoucherLines(Db& db, ReimbursementVoucher& v) {
    for (ReimbursementLine& l : v.lines)
        l.id = db.insertReturningId(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 摘要, 科目代号, 金额, CzyDH, updatedate) "
                                                   "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID"),
                                    {v.id, l.summary, TextOrNull(l.subject), QVariant::fromValue(l.amount), v.userCode, v.updated});
}
}

ReimbursementVoucher SaveSettlementRefundVoucher(Db& db, ReimbursementVoucher v, QDate today, const QString& now) {
    v.date = today.toString(QStringLiteral("yyyy-MM-dd"));
    v.updated = now;
    v.type = kSettlementRefundVoucherType;
    v.payMethod = kVoucherCashPayment;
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

QString RenovationRefundNumber(const QString& deptCode, qint64 serial) {
    return QStringLiteral("%1-%2").arg(deptCode).arg(serial, 8, 10, QChar(u'0'));
}

QString RefundVoucherNumber(int year, qint64 serial) {
    return QStringLiteral("TK-%1%2").arg(year, 4, 10, QChar(u'0')).arg(serial, 8, 10, QChar(u'0'));
}

ReimbursementVoucher SaveRenovationRefundVoucher(Db& db, ReimbursementVoucher v, QDate today, const QString& now) {
    v.updated = now;
    v.type = kRenovationRefundVoucherType;
    v.payMethod = kVoucherCashPayment;
    v.submittedDate = v.date;
    v.paidDate = v.approvedDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    v.approved = true;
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
    const SerialNumber vn = InsertWithSerial(db, voucher, [&](const SerialNumber& s) {
        db.exec(QStringLiteral("UPDATE 报销单表 SET 凭证编号 = ?, 凭证流水号 = ? WHERE 报销单ID = ?"), {s.number, s.serial, v.id});
    });
    v.voucherNumber = vn.number;
    v.voucherSerial = vn.serial;
    InsertVoucherLines(db, v);
    return v;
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
}

std::optional<ReimbursementVoucher> LoadReimbursementVoucher(Db& db, const QString& number) {
    return LoadVoucherWhere(db, QStringLiteral("报销单编号"), number);
}

std::optional<ReimbursementVoucher> LoadRefundVoucher(Db& db, const QString& voucherNumber) {
    return LoadVoucherWhere(db, QStringLiteral("凭证编号"), voucherNumber);
}

void PrintReimbursementVoucher(QPrinter& printer, const ReimbursementVoucher& v, const QString& companyName,
                               const QString& deptName) {
    TwipsPrinter p(printer);
    const double left = VoucherMm(10);
    const double width = std::min(p.printableWidth() - 2 * left, VoucherMm(180));
    const double right = left + width;
    double y = VoucherMm(8);

    p.setFont(QStringLiteral("黑体"), 18, true);
    const QString title = companyName.isEmpty() ? QStringLiteral("报  销  单") : companyName + QStringLiteral("报销单");
    p.printText(left + (width - p.textWidth(title)) / 2, y, title);
    y += p.textHeight(title) + VoucherMm(4);

    p.setFont(kSongTi, 10.5);
    const double row = p.textHeight() + VoucherMm(2.5);
    p.printText(left, y, QStringLiteral("报销单编号：") + v.number);
    const QString date = QStringLiteral("报销日期：") + v.date;
    p.printText(right - p.textWidth(date), y, date);
    y += row;
    p.printText(left, y, QStringLiteral("部门：") + (deptName.isEmpty() ? v.deptCode : v.deptCode + u' ' + deptName));
    p.printText(left + width * 0.45, y, QStringLiteral("报销类别：") + v.category);
    const QString kind = QStringLiteral("报销类型：") + v.budgetKind;
    p.printText(right - p.textWidth(kind), y, kind);
    y += row;
    p.printText(left, y, QStringLiteral("单据类型：") + v.type);
    y += row;

    // The lines: 摘要 | 科目代号 | 金额, a total row, ruled.
    const double c1 = left + width * 0.62, c2 = left + width * 0.80;
    const double pad = VoucherMm(1.5);
    auto rule = [&](double at) { p.line(left, at, right, at); };
    const double top = y;
    rule(y);
    p.setFontBold(true);
    p.printText(left + pad, y + pad, QStringLiteral("摘    要"));
    p.printText(c1 + pad, y + pad, QStringLiteral("科目代号"));
    const QString head = QStringLiteral("金额（元）");
    p.printText(right - pad - p.textWidth(head), y + pad, head);
    p.setFontBold(false);
    y += row;
    rule(y);
    for (const ReimbursementLine& l : v.lines) {
        p.printText(left + pad, y + pad, l.summary);
        p.printText(c1 + pad, y + pad, l.subject);
        const QString amount = l.amount.toString();
        p.printText(right - pad - p.textWidth(amount), y + pad, amount);
        y += row;
        rule(y);
    }
    const QString total = v.total().toString();
    p.printText(left + pad, y + pad, QStringLiteral("合计金额（大写）：") + AmountInChineseCapitals(total));
    p.printText(right - pad - p.textWidth(total), y + pad, total);
    y += row;
    rule(y);
    for (double x : {left, right}) p.line(x, top, x, y);
    for (double x : {c1, c2}) p.line(x, top, x, y - row);
    y += VoucherMm(2);

    p.printText(left, y, QStringLiteral("付款方式：") + v.payMethod);
    p.printText(left + width * 0.30, y, QStringLiteral("发卡银行：") + v.cardBank);
    p.printText(left + width * 0.62, y, QStringLiteral("卡种：") + v.cardKind);
    y += row;
    p.printText(left, y, QStringLiteral("银行卡号：") + v.cardNumber);
    y += row + VoucherMm(2);
    p.printText(left, y, QStringLiteral("报销人：") + v.payee);
    p.printText(left + width * 0.30, y, QStringLiteral("制单人：") + v.maker);
    p.printText(left + width * 0.55, y, QStringLiteral("审批："));
    p.printText(left + width * 0.78, y, QStringLiteral("财务："));
    p.endDoc();
}
