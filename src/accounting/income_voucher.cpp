#include "accounting/income_voucher.h"
#include "common/session.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include <QSqlQuery>
#include <algorithm>

namespace {

// SQL text with its bound values in the order of their marks. `<<` is sequenced left to
// right, so a value goes in where its mark is written.
struct IncomeBind {
    QVariant value;
};
struct IncomeValues {
    QStringList list;
};

class IncomeSql {
public:
    IncomeSql& operator<<(const QString& text) {
        sql += text;
        return *this;
    }
    IncomeSql& operator<<(const IncomeBind& b) {
        sql += QStringLiteral("?");
        params << b.value;
        return *this;
    }
    IncomeSql& operator<<(const IncomeValues& v) {
        QStringList marks;
        for (const QString& s : v.list) {
            marks << QStringLiteral("?");
            params << s;
        }
        sql += marks.join(QStringLiteral(", "));
        return *this;
    }
    QString sql;
    QVariantList params;
};

QString IncomeDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The conditions of the gathering on a 票据 row `p`, up to the cut-off (dates before the
// next day), for the chosen methods.
struct IncomeConditions {
    QString next;          // the day after the cut-off
    QStringList methods;

    void method(IncomeSql& s) const { s << QStringLiteral("p.收款方式 IN (") << IncomeValues{methods} << QStringLiteral(")"); }
    void collected(IncomeSql& s) const {
        s << QStringLiteral("(p.收款凭证编号 IS NULL AND p.收款日期 < ") << IncomeBind{next} << QStringLiteral(" AND ");
        method(s);
        s << QStringLiteral(")");
    }
    void issuedUnpaid(IncomeSql& s) const {
        s << QStringLiteral("(p.税额凭证编号 IS NULL AND p.开票日期 < ") << IncomeBind{next}
          << QStringLiteral(" AND (p.收款日期 IS NULL OR p.收款日期 >= ") << IncomeBind{next} << QStringLiteral("))");
    }
    void refunded(IncomeSql& s) const {
        s << QStringLiteral("(p.退票凭证编号 IS NULL AND p.退票日期 < ") << IncomeBind{next} << QStringLiteral(" AND ");
        method(s);
        s << QStringLiteral(")");
    }
    void exchanged(IncomeSql& s, bool bookedBefore) const {
        s << QStringLiteral("(p.内换凭证编号 IS NULL AND p.内换日期 < ") << IncomeBind{next} << QStringLiteral(" AND ");
        if (bookedBefore) s << QStringLiteral("p.收款凭证编号 IS NOT NULL AND ");
        method(s);
        s << QStringLiteral(")");
    }
    void taxBooked(IncomeSql& s) const {
        s << QStringLiteral("(p.税额凭证编号 IS NULL AND p.开票日期 < ") << IncomeBind{next} << QStringLiteral(" AND (");
        method(s);
        s << QStringLiteral(" OR p.预开 = 1))");
    }
};

// The receipt kinds: the receipt types and the layouts printed on managed books.
const QString kIncomeKnownKind = QStringLiteral(
    "(b.票据类型编号 IN (SELECT 票据类型代号 FROM 票据类型) "
    "OR b.票据类型编号 IN (SELECT 编号字 FROM 票据自定义格式 WHERE 票据管理 = 1))");

// The attachment work table: each receipt of the department taken by one of the four
// cases (once, also when two cases take it) with the sides it books and what it accounts.
QString IncomeAttachmentSelect(const IncomeConditions& c, QVariantList& params, const QString& dept) {
    IncomeSql s;
    s << QStringLiteral("SELECT q.*, ")
      // What the voucher accounts for the receipt: its income and its tax, per booked side.
      << QStringLiteral("(CASE WHEN q.记收款 = 1 THEN q.净额 ELSE 0 END - CASE WHEN q.记退票 = 1 THEN q.净额 ELSE 0 END "
                        "- CASE WHEN q.记内换 = 1 THEN q.净额 ELSE 0 END) AS 记入收入, "
                        "(CASE WHEN q.记税额 = 1 THEN q.税额0 ELSE 0 END - CASE WHEN q.记退票 = 1 THEN q.税额0 ELSE 0 END "
                        "- CASE WHEN q.记内换 = 1 THEN q.税额0 ELSE 0 END) AS 记入税额 FROM (")
      << QStringLiteral("SELECT p.ID, p.入库单编号 AS 票据本, p.票据编号, p.付款人, p.地址, p.开票日期, p.收款日期, p.退票日期, "
                        "p.内换日期, COALESCE(p.预开, 0) AS 预开, p.开票部门编号, p.作废日期, p.作废原因, p.作废人, p.核销日期, "
                        "p.核销人, p.收款方式, p.收款凭证编号, p.税额凭证编号, p.开票人, p.收款人, "
                        "COALESCE(p.金额, 0) - COALESCE(p.税额, 0) AS 净额, COALESCE(p.税额, 0) AS 税额0, "
                        "CASE WHEN EXISTS (SELECT 1 FROM 票据入库单 b JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 "
                        "WHERE b.入库单编号 = p.入库单编号 AND t.定额 = 1) THEN 1 ELSE 0 END AS 定额组, ");
    s << QStringLiteral("CASE WHEN ");
    c.collected(s);
    s << QStringLiteral(" THEN 1 ELSE 0 END AS 记收款, CASE WHEN ");
    c.taxBooked(s);
    s << QStringLiteral(" THEN 1 ELSE 0 END AS 记税额, CASE WHEN ");
    c.refunded(s);
    s << QStringLiteral(" THEN 1 ELSE 0 END AS 记退票, CASE WHEN ");
    c.exchanged(s, false);
    s << QStringLiteral(" THEN 1 ELSE 0 END AS 记内换 FROM 票据 p WHERE p.开票部门编号 = ") << IncomeBind{dept}
      << QStringLiteral(" AND p.作废日期 IS NULL AND (");
    // Managed books: collected or issued-unpaid (any kind), refunded or exchanged (known kinds).
    s << QStringLiteral("(EXISTS (SELECT 1 FROM 票据入库单 b WHERE b.入库单编号 = p.入库单编号) AND (");
    c.collected(s);
    s << QStringLiteral(" OR ");
    c.issuedUnpaid(s);
    s << QStringLiteral(")) OR (EXISTS (SELECT 1 FROM 票据入库单 b WHERE b.入库单编号 = p.入库单编号 AND ") << kIncomeKnownKind
      << QStringLiteral(") AND (");
    c.refunded(s);
    s << QStringLiteral(" OR ");
    c.exchanged(s, true);
    // Layouts whose numbers are generated without books: all four cases.
    s << QStringLiteral(")) OR (p.入库单编号 IN (SELECT f.编号字 FROM 票据自定义格式 f WHERE f.格式名称 IN "
                        "(SELECT g.格式名称 FROM 票据自定义格式 g WHERE g.票据管理 = 0)) AND (");
    c.collected(s);
    s << QStringLiteral(" OR ");
    c.issuedUnpaid(s);
    s << QStringLiteral(" OR ");
    c.refunded(s);
    s << QStringLiteral(" OR ");
    c.exchanged(s, true);
    // A receipt taken but booking nothing (issued, unpaid, another method) is no attachment.
    s << QStringLiteral(")))) q WHERE q.记收款 = 1 OR q.记税额 = 1 OR q.记退票 = 1 OR q.记内换 = 1");
    params = s.params;
    return s.sql;
}

// The credit lines, summed by subject name, summary and subject, ordered by subject code;
// what has no finance subject (an item of no period nature's subject, a subject that is no
// finance subject) goes to `unresolved`, summed the same way.
std::vector<VoucherLine> IncomeCreditLines(Db& db, const QString& att, const QDate& cutoff,
                                           std::vector<VoucherLine>& unresolved) {
    const QString year = cutoff.toString(QStringLiteral("yyyy"));
    const QString lines = QStringLiteral(" FROM 票据开票数据 d JOIN %1 a ON d.入库单编号 = a.票据本 AND d.票据编号 = a.票据编号 ")
                              .arg(att);
    const QString sql =
        // The receivables paid by the collected receipts that carry a daily line, with the period
        // nature of their valid charge month. A receivable without one is of no later month, so
        // no prepayment (no transfer ever moves it): income of earlier years, as an empty month
        // always was.
        QStringLiteral("WITH recv AS (SELECT DISTINCT w.ZJ_ID, w.ZJ_LX, "
                       "CASE WHEN w.收入 IS NOT NULL AND w.收入 <> 0 THEN w.收入 ELSE w.ZJ_JE END AS je, "
                       "CASE WHEN %2 IS NULL OR %2 < ? THEN '收历年' WHEN %2 <= ? THEN '收当年' WHEN %2 <= ? "
                       "THEN '预收当年' ELSE '预收明年' END AS 性质 "
                       "FROM WYZJ w JOIN %1 a ON w.票据入库单编号 = a.票据本 AND w.发票号码 = a.票据编号 "
                       "WHERE a.记收款 = 1 AND EXISTS (SELECT 1 FROM 票据开票数据 d WHERE d.入库单编号 = a.票据本 "
                       "AND d.票据编号 = a.票据编号 AND COALESCE(d.非日常, 0) = 0)), ")
            .arg(att, ledger::states::ValidChargeMonth(QStringLiteral("w"))) +
        // An item without the nature's subject keeps its nature and name, and no subject.
        QStringLiteral("parts AS (SELECT CASE WHEN n.对应科目代号 IS NULL THEN r.性质 || COALESCE((SELECT MIN(x.XM) FROM SETUPSFXM x "
                       "WHERE x.DH = r.ZJ_LX), (SELECT MIN(m.收费项目名称) FROM 收款年月性质对应科目设置 m WHERE m.收费项目代号 = r.ZJ_LX), "
                       "r.ZJ_LX) ELSE COALESCE(n.性质, '') || COALESCE(n.收费项目名称, '') END AS 项目, "
                       "n.对应科目代号 AS 科目代号, r.je AS amt FROM recv r LEFT JOIN 收款年月性质对应科目设置 n "
                       "ON n.收费项目代号 = r.ZJ_LX AND n.性质 = r.性质 ") +
        // Non-daily lines of collected receipts; every line of refunds and exchanges reversed.
        QStringLiteral("UNION ALL SELECT d.项目, d.科目代号, COALESCE(d.金额, 0) - COALESCE(d.税额, 0)") + lines +
        QStringLiteral("WHERE a.记收款 = 1 AND d.非日常 = 1 ") +
        QStringLiteral("UNION ALL SELECT d.项目, d.科目代号, COALESCE(d.税额, 0) - COALESCE(d.金额, 0)") + lines +
        QStringLiteral("WHERE a.记退票 = 1 ") +
        QStringLiteral("UNION ALL SELECT d.项目, d.科目代号, COALESCE(d.税额, 0) - COALESCE(d.金额, 0)") + lines +
        QStringLiteral("WHERE a.记内换 = 1 ") +
        // VAT, and its reversals.
        QStringLiteral("UNION ALL SELECT '增值税额', d.应税科目, COALESCE(d.税额, 0)") + lines + QStringLiteral("WHERE a.记税额 = 1 ") +
        QStringLiteral("UNION ALL SELECT '增值税额', d.应税科目, -COALESCE(d.税额, 0)") + lines + QStringLiteral("WHERE a.记退票 = 1 ") +
        QStringLiteral("UNION ALL SELECT '增值税额', d.应税科目, -COALESCE(d.税额, 0)") + lines + QStringLiteral("WHERE a.记内换 = 1) ") +
        // A subject without a finance subject row is unresolved.
        QStringLiteral("SELECT p.项目, p.科目代号, s.科目名称, SUM(p.amt), CASE WHEN s.科目代号 IS NULL THEN 1 ELSE 0 END "
                       "FROM parts p LEFT JOIN 财务科目 s ON s.科目代号 = p.科目代号 "
                       "GROUP BY s.科目名称, p.项目, p.科目代号, CASE WHEN s.科目代号 IS NULL THEN 1 ELSE 0 END");
    QSqlQuery q = db.exec(sql, {year + QStringLiteral("01"), YearMonth::FromDate(cutoff), year + QStringLiteral("12")});
    std::vector<VoucherLine> out;
    while (q.next()) {
        const Money sum = Money::FromVariant(q.value(3));
        if (sum.isZero()) continue;
        VoucherLine l;
        l.summary = TextOf(q.value(0));
        l.code = TextOf(q.value(1));
        l.name = TextOf(q.value(2));
        l.credit = sum;
        (q.value(4).toInt() == 1 ? unresolved : out).push_back(l);
    }
    // By subject code, then summary, compared by character codes: the same order on both databases.
    for (std::vector<VoucherLine>* list : {&out, &unresolved})
        std::stable_sort(list->begin(), list->end(), [](const VoucherLine& a, const VoucherLine& b) {
            const int c = a.code.compare(b.code);
            return c != 0 ? c < 0 : a.summary.compare(b.summary) < 0;
        });
    return out;
}

QString IncomeMarks(const QVariant& refunded, const QVariant& exchanged, int preIssued, const QString& collected,
                    const QDate& cutoff) {
    QString marks;
    if (!TextOf(refunded).isEmpty()) marks += QStringLiteral("(退票)");
    if (!TextOf(exchanged).isEmpty()) marks += QStringLiteral("(换票)");
    const QDate paid = ParseDate(collected, kStoredDateRules);
    if (preIssued != 0 && (!paid.isValid() || paid > cutoff)) marks += QStringLiteral("(预开)");
    return marks;
}

// The attachment list: the single receipts, then the quota groups.
void IncomeAttachments(Db& db, const QString& att, IncomeProposal& p) {
    // Both queries give the book first and, from the fourth column on, the same columns.
    const auto attachment = [&p](const QSqlQuery& q, const QString& number, const QString& payer) {
        IncomeAttachment a;
        a.row.book = TextOf(q.value(0));
        a.row.number = number + IncomeMarks(q.value(10), q.value(11), q.value(12).toInt(), TextOf(q.value(9)), p.cutoff);
        a.row.payer = payer;
        a.row.issueDate = TextOf(q.value(4)).left(10);
        a.row.amount = Money::FromVariant(q.value(5));
        a.row.tax = Money::FromVariant(q.value(6));
        a.row.issuer = TextOf(q.value(7));
        a.row.payee = TextOf(q.value(8));
        a.row.collectDate = TextOf(q.value(9)).left(10);
        a.hadCollectionVoucher = !q.value(13).isNull();
        return a;
    };
    QSqlQuery q = db.exec(QStringLiteral("SELECT 票据本, 票据编号, 地址, 付款人, 开票日期, 记入收入 + 记入税额, 记入税额, 开票人, "
                                         "收款人, 收款日期, 退票日期, 内换日期, 预开, 收款凭证编号 FROM %1 WHERE 定额组 = 0 "
                                         "ORDER BY 票据本, 票据编号")
                              .arg(att));
    while (q.next()) {
        p.attachments.push_back(attachment(q, TextOf(q.value(1)), TextOf(q.value(2)) + u' ' + TextOf(q.value(3))));
        p.attachmentCount += 1;
    }
    // Quota receipts of equal state form one group, shown by the range of their numbers.
    const QString same = QStringLiteral("票据本, 开票部门编号, 开票日期, 退票日期, 内换日期, 付款人, 预开, 收款日期, 开票人, 收款人, "
                                        "作废日期, 作废原因, 作废人, 核销日期, 核销人, 收款方式, 收款凭证编号, 税额凭证编号");
    q = db.exec(QStringLiteral("SELECT 票据本, MIN(票据编号), MAX(票据编号), 付款人, 开票日期, SUM(记入收入 + 记入税额), "
                               "SUM(记入税额), 开票人, 收款人, 收款日期, 退票日期, 内换日期, 预开, 收款凭证编号, COUNT(*) FROM %1 "
                               "WHERE 定额组 = 1 GROUP BY %2 ORDER BY 票据本, MIN(票据编号)")
                    .arg(att, same));
    while (q.next()) {
        IncomeAttachment a = attachment(q, TextOf(q.value(1)) + u'-' + TextOf(q.value(2)), TextOf(q.value(3)));
        a.single = false;
        // The receipts the group books: a number of its range booked by another voucher is none of them.
        p.attachmentCount += q.value(14).toInt();
        p.attachments.push_back(std::move(a));
    }
}

}  // namespace

QString CheckIncomeGathering(const IncomeGathering& g) {
    if (!g.choice) return QStringLiteral("请选择收款方式");
    if (!g.choice->closing && g.choice->fee != FeeKind::None && g.feeText.trimmed().isEmpty())
        return QStringLiteral("您没有输入") + g.choice->text +
               (g.choice->fee == FeeKind::Amount ? QStringLiteral("的手续费费用") : QStringLiteral("的手续费费率")) +
               QStringLiteral("\n【提醒】本次不计算手续费，请输入0");
    if (!g.choice->closing && g.choice->fee == FeeKind::Amount && !ParseAmount(g.feeText).ok())
        return g.choice->text + QStringLiteral("的手续费费用“%1”不是数字，请改正！").arg(g.feeText);
    return {};
}

Money IncomeProposal::attachmentAmount() const {
    Money m;
    for (const IncomeAttachment& a : attachments) m += a.row.amount;
    return m;
}

Money IncomeProposal::attachmentTax() const {
    Money m;
    for (const IncomeAttachment& a : attachments) m += a.row.tax;
    return m;
}

IncomeProposal GatherIncomeVoucher(Db& db, const IncomeGathering& g) {
    IncomeProposal p;
    p.cutoff = g.cutoff;
    p.method = g.choice ? g.choice->text : QString();
    if (!g.methods.isEmpty()) {
        IncomeConditions c{IncomeDay(g.cutoff.addDays(1)), g.methods};
        QVariantList params;
        const QString select = IncomeAttachmentSelect(c, params, g.deptCode);
        WorkTable att(db, QStringLiteral("票据_收入凭证_附件"), select, params);
        p.lines = IncomeCreditLines(db, att.name(), g.cutoff, p.unresolved);
        IncomeAttachments(db, att.name(), p);
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 票据本, 票据编号, 记收款, 记税额, 记退票, 记内换 FROM %1 ORDER BY ID")
                                  .arg(att.name()));
        while (q.next()) {
            ledger::ReceiptBooking b;
            b.receiptId = q.value(0).toLongLong();
            b.book = TextOf(q.value(1));
            b.number = TextOf(q.value(2));
            b.collection = q.value(3).toInt() == 1;
            b.tax = q.value(4).toInt() == 1;
            b.refund = q.value(5).toInt() == 1;
            b.exchange = q.value(6).toInt() == 1;
            p.bookings.push_back(b);
        }
    }
    // The sheets: the credit lines, then the fee of a method that carries one.
    p.sheets.reset();
    for (const VoucherLine& l : p.lines) {
        p.sheets.append(l);
        p.total += *l.credit;
    }
    if (g.choice && !g.choice->closing && g.choice->fee != FeeKind::None) {
        Money fee;
        if (g.choice->fee == FeeKind::Rate) fee = p.total.times(g.choice->rate, 2);
        else fee = ParseAmount(g.feeText, {.emptyIsZero = true}).value.RoundTo(2);  // CheckIncomeGathering judged it
        if (!fee.isZero()) {
            VoucherLine f;
            f.summary = g.choice->text + QStringLiteral("手续费");
            f.code = g.choice->subjectCode;
            f.name = g.choice->subjectName;
            f.credit = -fee;
            p.fee = f;
            p.sheets.appendFee(f);
            p.total -= fee;
        }
    }
    p.sheets.dropTrailing();
    return p;
}

QString IncomeProposal::unresolvedText() const {
    if (unresolved.empty()) return {};
    QStringList items;
    for (const VoucherLine& l : unresolved)
        items << l.summary + (l.code.isEmpty() ? QString() : QStringLiteral("（科目 %1）").arg(l.code)) + QStringLiteral("：") +
                     l.credit.value_or(Money()).toString(2);
    return QStringLiteral("以下收入没有对应的会计科目，本凭证不能生成，请先设置收款年月性质对应科目或财务科目：\n") +
           items.join(u'\n');
}

SavedVoucher SaveIncomeVoucher(Db& db, const ledger::Actor& actor, const IncomeProposal& p) {
    if (!p.unresolved.empty()) throw DbError(-2147217900, p.unresolvedText());
    if (!p.confirmable()) throw DbError(-2147217900, QStringLiteral("没有可保存的凭证分录。"));
    Transaction t(db);
    NewVoucher v;
    v.prefix = kIncomeVoucherPrefix;
    v.yearMonth = YearMonth::FromDate(actor.today);
    v.deptCode = actor.deptCode;
    v.date = actor.todayText();
    v.method = p.method;
    const std::vector<VoucherLine> lines = p.sheets.lines();
    v.summary = lines.empty() ? QString() : lines.front().summary;
    v.credit = p.total;
    v.maker = actor.userName.trimmed();
    const SavedVoucher saved = InsertVoucher(db, v, lines);
    std::vector<VoucherAttachment> rows;
    for (const IncomeAttachment& a : p.attachments) rows.push_back(a.row);
    InsertVoucherAttachments(db, saved.id, rows);
    ledger::BookReceipts(db, actor, saved.number, p.bookings);
    t.commit();
    return saved;
}
