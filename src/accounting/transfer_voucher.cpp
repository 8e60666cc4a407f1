/*
 * Gathers one department's prepaid receivables of a charge month into paired debit and credit
 * lines, and saves them as a voucher. The candidates go into a work table first; the grouped sums
 * and the list of receivable ids are both read from it through the same joins, so what is marked
 * matches what was summed. Saving inserts the voucher and links those ids to its number in one
 * transaction.
 */
#include "accounting/transfer_voucher.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
#include <QSqlQuery>

namespace {

QString TransferDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The receivables the month's voucher may take, with the period they were collected in
// (0: a year before the month's, 1: its own year).
const QString kTransferCandidates = QStringLiteral(
    "SELECT DISTINCT w.ZJ_ID, w.ZJ_SKRQ, w.ZJ_JE, w.ZJ_LX, CASE WHEN w.ZJ_SKRQ < ? THEN 0 ELSE 1 END AS 期 FROM WYZJ w "
    "WHERE {month} AND w.ZJ_SKRQ IS NOT NULL AND w.ZJ_SKRQ < ? AND w.凭证号码 IS NULL "
    "AND w.ZJ_LX IN (SELECT 收费项目代号 FROM 收款年月性质对应科目设置 WHERE 性质 LIKE '预收%') "
    "AND (EXISTS (SELECT 1 FROM 业主表 z JOIN 室表 r ON r.S_ID = z.S_ID JOIN 楼表 l ON l.L_ID = r.L_ID "
    "JOIN 设置管理处 g ON g.GYD_DH = l.管理处 WHERE z.ZH_ID = w.ZH_ID AND g.对应部门代号 = ?) "
    "OR EXISTS (SELECT 1 FROM 车位申请登记表 d JOIN 设置管理处 g ON g.GYD_DH = d.管理处 "
    "WHERE d.登记ID = w.DJ_ID AND g.对应部门代号 = ? AND d.ZH_ID IS NULL AND d.客户编号 IS NULL))");

// The subjects of a candidate: all inner joins, so a missing subject forms no line.
const QString kTransferJoins = QStringLiteral(
    " FROM %1 t JOIN SETUPSFXM x ON x.DH = t.ZJ_LX JOIN 财务科目 c ON c.科目代号 = x.对应科目 "
    "JOIN 收款年月性质对应科目设置 n ON n.收费项目代号 = t.ZJ_LX AND n.性质 = '预收当年' "
    "JOIN 财务科目 b ON b.科目代号 = n.对应科目代号 ");

}  // namespace

TransferProposal GatherTransferVoucher(Db& db, const QString& deptCode, const QDate& monthDate) {
    TransferProposal p;
    p.month = YearMonth::FromDate(monthDate);
    p.date = monthDate;
    // For March 2024 a receivable collected on 2023-12-30 falls in period 0 and one of 2024-02-10
    // in period 1; one of 2024-03-01 is left out, since only days before the first of the month
    // count.
    const QDate first(monthDate.year(), monthDate.month(), 1);
    const QDate january(monthDate.year(), 1, 1);
    // The values must follow the order of the question marks in the query text: January for the
    // CASE, then whatever ChargeMonthIs appends for {month}, then the first of the month, then the
    // department once for rooms and once for parking.
    QVariantList params{TransferDay(january)};
    const QString ofMonth = ledger::states::ChargeMonthIs(QStringLiteral("w"), p.month, params);
    params << TransferDay(first) << deptCode << deptCode;
    WorkTable work(db, QStringLiteral("转帐_"), QString(kTransferCandidates).replace(QStringLiteral("{month}"), ofMonth), params);
    const QString joins = kTransferJoins.arg(work.name());
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.期, x.对应科目, c.科目名称, n.收费项目名称, n.对应科目代号, b.科目名称, "
                                         "SUM(t.ZJ_JE)") +
                          joins +
                          QStringLiteral("GROUP BY t.期, x.对应科目, c.科目名称, n.收费项目名称, n.对应科目代号, b.科目名称 "
                                         "ORDER BY t.期, x.对应科目, n.收费项目名称"));
    while (q.next()) {
        TransferGroup g;
        g.earlierYears = q.value(0).toInt() == 0;
        g.creditCode = TextOf(q.value(1));
        g.creditName = TextOf(q.value(2));
        g.itemName = TextOf(q.value(3));
        g.debitCode = TextOf(q.value(4));
        g.debitName = TextOf(q.value(5));
        g.amount = Money::FromVariant(q.value(6));
        p.groups.push_back(g);
    }
    // Using the joins again leaves out receivables that form no line, so none is marked without
    // having been summed. DISTINCT keeps an id single if a join matches it more than once.
    q = db.exec(QStringLiteral("SELECT DISTINCT t.ZJ_ID") + joins + QStringLiteral("ORDER BY t.ZJ_ID"));
    while (q.next()) p.receivables.push_back(q.value(0).toLongLong());
    // Each group as a debit line and its credit line.
    std::vector<VoucherLine> lines;
    for (const TransferGroup& g : p.groups) {
        VoucherLine debit;
        debit.summary = (g.earlierYears ? QStringLiteral("历年预收") : QStringLiteral("今年预收")) + g.itemName +
                        QStringLiteral("款");
        debit.code = g.debitCode;
        debit.name = g.debitName;
        debit.debit = g.amount;
        lines.push_back(debit);
        // Only the debit side is added: a group of 100.00 raises the total by 100.00, not 200.00,
        // and the same figure serves as the voucher's debit and credit total.
        p.total += g.amount;
        VoucherLine credit;
        credit.summary = g.itemName + QStringLiteral("收入");
        credit.code = g.creditCode;
        credit.name = g.creditName;
        credit.credit = g.amount;
        lines.push_back(credit);
    }
    p.sheets.lay(lines);
    return p;
}

SavedVoucher SaveTransferVoucher(Db& db, const ledger::Actor& actor, const TransferProposal& p) {
    // An empty proposal is refused before the transaction opens, so no voucher number is used for
    // it.
    if (!p.confirmable()) throw DbError(-2147217900, QStringLiteral("没有可保存的凭证分录。"));
    Transaction t(db);
    NewVoucher v;
    v.prefix = kTransferVoucherPrefix;
    v.yearMonth = p.month;
    v.deptCode = actor.deptCode;
    v.date = TransferDay(p.date);
    v.method = QStringLiteral("");  // listed with an empty payment method (Null is never listed)
    const std::vector<VoucherLine> lines = p.sheets.lines();
    v.summary = lines.empty() ? QString() : lines.front().summary;
    v.credit = p.total;
    v.debit = p.total;
    v.maker = actor.userName.trimmed();
    v.transfer = true;
    const SavedVoucher saved = InsertVoucher(db, v, lines);
    // The link needs the number that InsertVoucher returned, so it comes second. If it throws,
    // commit is not reached and the inserted voucher is not kept either.
    ledger::SetLink(db, actor, ledger::Link::Voucher, p.receivables, QVariant(), saved.number);
    t.commit();
    return saved;
}
