/*
 * Sells fixed-value receipts in bulk and builds the data for printed vouchers. A sale is checked
 * first, then one prepared issue and one prepared line are written for each free number inside a
 * single transaction, so the batch is committed whole or not at all. The voucher functions only
 * read: one loads the lines of a receipt, another turns them into text, and a separate query
 * groups selected charges by item and amount. Callers get refusals as a message in the result,
 * with ok left unset.
 */
#include "receipts/receipts.h"
#include "ledger/states.h"
#include "common/clock.h"
#include "ledger/receipts.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include <QSqlQuery>

// Rereading the raw digits at scale 6 turns the percentage into a fraction, given that Money
// counts ten-thousandths: 5 percent is raw 50000, which reads as 0.05. The last argument asks for
// two decimals.
Money QuotaTax(Money ratePercent, Money faceValue) {
    return TaxShare(faceValue, Decimal{ratePercent.raw(), 6}, 2);
}

// Gives nullopt both when the book is unknown or not of a fixed-value type and when its type has
// no face value, so the caller has one message for both cases.
std::optional<Money> QuotaFaceValue(Db& db, const QString& book) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.面值 FROM 票据入库单 b JOIN 票据类型 t ON t.票据类型代号 = b.票据类型编号 "
                                         "WHERE b.入库单编号 = ? AND t.定额 = 1"), {book});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return Money::FromVariant(q.value(0));
}

// The plain input checks come first and return before anything is written. The caller must test
// ok, since the other fields have meaning only on success.
CollectResult SellQuotaReceipts(Db& db, const QuotaSale& sale) {
    CollectResult r;
    if (sale.count <= 0) {
        r.message = QStringLiteral("请输入核销的票据数量");
        return r;
    }
    if (sale.item.DH.isEmpty()) {
        r.message = QStringLiteral("没有选择项目");
        return r;
    }
    const ReceiptHeader& h = sale.header;
    // Answers early for a closed month. The same department and date go to the ledger again
    // through the periods below, so a refusal there gives the same text.
    if (DeptDateLock(db, sale.deptCode, h.collectDate.toString(QStringLiteral("yyyy-MM-dd")))) {
        r.message = QStringLiteral("该月已封帐,不能收款!");
        return r;
    }
    const std::optional<Money> face = QuotaFaceValue(db, sale.book);
    if (!face) {
        r.message = QStringLiteral("票据簿%1不是定额票据或其票据类型没有面值").arg(sale.book);
        return r;
    }
    // Stays at its default when the header names neither a household nor a usable parking key.
    ledger::ReceiptPayer link;
    if (h.link.kind == PayerLink::Kind::Household) {
        link = {ledger::ReceiptPayer::Kind::Household, h.link.zhId};
    } else if (h.link.kind == PayerLink::Kind::Parking) {
        // The link is text of the form column=key. For example " dj_id = 42" gives column DJ_ID
        // and key 42, a Registration link; a key that is not a whole number fails the conversion
        // and sets no link.
        const QString col = h.link.parkingLink.section(u'=', 0, 0).trimmed().toUpper();
        bool ok = false;
        const qint64 key = h.link.parkingLink.section(u'=', 1).trimmed().toLongLong(&ok);
        if (ok && col == QLatin1String("DJ_ID")) link = {ledger::ReceiptPayer::Kind::Registration, key};
        else if (ok && col == QLatin1String("CW_ID")) link = {ledger::ReceiptPayer::Kind::OwnedSpace, key};
    }
    // Tax is worked out on one face value, not on the whole sale, because every receipt in the
    // batch carries its own amount and tax.
    const Money tax = QuotaTax(sale.item.税率, *face);
    const double rate = StoredRate(sale.item.rateFraction()).toDouble();
    const ledger::Actor actor = ledger::Actor::At({}, h.issuer, sale.deptCode);
    ledger::ReceiptIssue issue;
    issue.issueDate = h.issueDate.toString(QStringLiteral("yyyy-MM-dd"));
    issue.issuer = h.issuer;
    // An empty payer or office is left unset instead of being stored as an empty string.
    if (!sale.payer.isEmpty()) issue.payer = sale.payer;
    issue.collectDate = h.collectDate.toString(QStringLiteral("yyyy-MM-dd"));
    issue.payee = h.payee;
    issue.method = QStringLiteral("现金");
    issue.amount = *face;
    issue.tax = tax;
    if (!h.officeCode.isEmpty()) issue.office = h.officeCode;
    issue.link = link;
    issue.printed = true;
    ledger::ReceiptLineRow line;
    line.项目 = sale.item.XM;
    line.摘要 = sale.summary;
    line.金额 = *face;
    line.税率 = rate;
    line.税额 = tax;
    line.科目代号 = sale.item.对应科目;
    line.收费项目代号 = sale.item.DH;
    line.应税科目 = sale.item.应税科目;
    line.非日常 = true;
    // The receivable-month test is waived with a stated reason, while the department's collection
    // date is still tested at each issue.
    const ledger::ClosedPeriods periods{
        ledger::PeriodTest::NotTested(QStringLiteral("quota receipts: no receivable month is written")),
        ledger::PeriodTest::DeptDate(sale.deptCode)};
    try {
        Transaction t(db);
        // The free numbers are read inside the transaction and used in list order. With 5 free and
        // 6 asked for, nothing is written at all.
        const std::vector<FreeNumber> free = FreeNumbers(db, sale.book);
        if (sale.count > int(free.size())) {
            r.message = QStringLiteral("票据剩余不够，不能核销");
            return r;
        }
        for (int i = 0; i < sale.count; ++i) {
            const FreeNumber& n = free[size_t(i)];
            try {
                // Both calls get the same id, book and number, and the lines are written before
                // the receipt is issued.
                ledger::WriteLines(db, actor, {n.id, sale.book, n.number}, {line}, true);
                ledger::Issue(db, actor, {n.id, sale.book, n.number}, issue, periods);
            } catch (const ledger::LedgerError& e) {
                // A ledger refusal ends the whole sale, not just this number: returning here skips
                // the commit for the receipts already written in the loop.
                r.message = e.reason() == ledger::Refusal::ClosedPeriod
                                ? QStringLiteral("该月已封帐,不能收款!")
                                : QStringLiteral("票据%1已被其他工作站使用，本次销账未保存，请重试。").arg(n.number);
                return r;
            }
            // Keeps the first number only: a sale of 101 to 103 reports 101.
            r.number = r.number.isEmpty() ? n.number : r.number;
        }
        t.commit();
        r.ok = true;
        r.book = sale.book;
    } catch (const DbError& e) {
        // Starts from a fresh result so that a number noted in the loop does not go out with the
        // failure message.
        r = CollectResult{};
        r.message = SaveFailedText(QStringLiteral("定额发票销账失败，已全部撤销："), e);
    }
    return r;
}

// ---- Plain receipt voucher ---------------------------------------------------------------

QString ChargeItemSubject(Db& db, const QString& code) {
    return TextOf(db.scalar(QStringLiteral("SELECT 对应科目 FROM SETUPSFXM WHERE DH = ?"), {code}));
}

// Names come from MIN subqueries instead of joins, so a code listed twice does not double a
// receipt line and an unknown code still yields the line with an empty name. A null amount stays
// unset, which differs from zero.
std::vector<ReceiptVoucherLine> ReceiptVoucherLines(Db& db, const QString& book, const QString& number) {
    std::vector<ReceiptVoucherLine> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT l.项目, (SELECT MIN(s.XM) FROM SETUPSFXM s WHERE s.DH = l.项目), l.科目代号, "
        " (SELECT MIN(k.科目名称) FROM 财务科目 k WHERE k.科目代号 = l.科目代号), l.金额 "
        "FROM 票据开票数据 l WHERE l.入库单编号 = ? AND l.票据编号 = ? ORDER BY l.ID"), {book, number});
    while (q.next()) {
        ReceiptVoucherLine v;
        v.项目 = q.value(0).toString();
        v.itemName = q.value(1).toString();
        v.科目代号 = q.value(2).toString();
        v.subjectName = q.value(3).toString();
        if (!q.value(4).isNull()) v.金额 = Money::FromVariant(q.value(4));
        out.push_back(v);
    }
    return out;
}

// Returns an empty list when the receipt has no lines, so no bare heading is printed. The total is
// printed as passed in and is not summed from the lines.
QStringList ReceiptVoucherText(Db& db, const QString& book, const QString& number, const QString& address,
                               const QString& typeText, const QString& quotaBookText, const QString& method,
                               Money total, const QString& payerName, QDate collectDate, const QString& payee,
                               QDate today) {
    const std::vector<ReceiptVoucherLine> lines = ReceiptVoucherLines(db, book, number);
    if (lines.empty()) return {};
    QStringList out;
    out << QStringLiteral("票 据 凭 证");
    out << QStringLiteral("业户地址： ") + address;
    out << QStringLiteral("票据编号： ") + number;
    out << QStringLiteral("票据类型： ") + typeText + QStringLiteral("   票据种类： ") + quotaBookText +
               QStringLiteral("   收款方式： ") + method;
    for (const ReceiptVoucherLine& l : lines) {
        QString text = QStringLiteral("项目： ") + l.项目 + u' ' + l.itemName + QStringLiteral("     金额： ") +
                       (l.金额 ? l.金额->toString() : QString()) + QStringLiteral(" 元     ");
        // The subject part is added only if the line has a subject code.
        if (!l.科目代号.isEmpty()) text += QStringLiteral("科目代号： ") + l.科目代号 + u' ' + l.subjectName;
        out << text;
    }
    out << QStringLiteral("总计： ") + total.toString() + QStringLiteral(" 元");
    // Month and day are not padded here, so 5 March prints as 3-5, while the collection date
    // prints as 03-05.
    out << QStringLiteral("开票日期： %1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()) +
               QStringLiteral("   付款人： ") + payerName + QStringLiteral("   收款日期： ") +
               collectDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("   收款人： ") + payee;
    return out;
}

// Amount is part of the grouping, so one item can fill several rows: three charges of 50 and one
// of 80 give a row with count 3 and sum 150, and a row with count 1 and sum 80. Charges whose type
// has no item are dropped by the inner join, but an item without a subject is kept.
std::vector<ReceivableSummaryRow> ReceivableSummary(Db& db, const std::vector<qint64>& zjIds) {
    std::vector<ReceivableSummaryRow> out;
    // Without ids the IN list would be empty, so the query is not run.
    if (zjIds.empty()) return out;
    QStringList marks;
    QVariantList params;
    // One placeholder per id keeps the marks and the bound values equal in number.
    for (qint64 id : zjIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The months from and to as valid charge months: one stored with spaces is that month.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT COUNT(*), MIN(%1), MAX(%1), w.ZJ_JE, SUM(w.ZJ_JE), s.XM, s.对应科目, k.科目名称 "
        "FROM WYZJ w JOIN SETUPSFXM s ON w.ZJ_LX = s.DH LEFT JOIN 财务科目 k ON s.对应科目 = k.科目代号 "
        "WHERE w.ZJ_ID IN (%2) "
        "GROUP BY s.XM, s.对应科目, k.科目名称, w.ZJ_JE ORDER BY s.XM NULLS FIRST, w.ZJ_JE")
                              .arg(ledger::states::ValidChargeMonth(QStringLiteral("w")), marks.join(u',')),
                          params);
    while (q.next()) {
        ReceivableSummaryRow r;
        r.数量 = q.value(0).toInt();
        r.ZJ_CNY = q.value(1).toString();
        r.ZJ_CNY1 = q.value(2).toString();
        r.ZJ_JE = Money::FromVariant(q.value(3));
        r.金额 = Money::FromVariant(q.value(4));
        r.XM = q.value(5).toString();
        r.对应科目 = q.value(6).toString();
        r.科目名称 = q.value(7).toString();
        out.push_back(r);
    }
    return out;
}
