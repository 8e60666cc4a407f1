/*
 * Searches for receipts that can be swapped, loads the chosen one, turns its lines into text cells
 * and later into invoice lines, and compares the new pages with the old amounts. A line begins in
 * TakeSwapLine and passes through RecomputeSwapLine after its quantity is typed; both finish with
 * the same step, which derives rate, tax and goods cells from the tax settings. The search and the
 * explanation of an empty result share one SQL builder, so they apply the same conditions. Amounts
 * live in the cells as text and are parsed again wherever they are needed.
 */
#include "exchange/swap_exchange.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace {

QString SwapDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<qint64> SwapOptId(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

QString SwapQuantityText(const std::optional<double>& q) {
    // Twelve significant digits hide binary noise and trailing zeros: a stored 2.5 shows as 2.5,
    // and 0.1 + 0.2 as 0.3. A missing quantity shows as 0.
    return q ? QString::number(*q, 'g', 12) : QStringLiteral("0");
}

// The rate of a setting as a fraction (6 % -> 0.06, 1.5 % -> 0.015).
Money SwapRateOf(const ItemTaxSetting& s) { return Money::FromRaw(s.税率.raw() / 100); }

// Reads the item code and amount cells, so both must be filled before the call. Rate, tax, taxable
// subject and goods cells are overwritten each time.
void SwapApplySetting(SwapLine& l, const std::vector<ItemTaxSetting>& settings) {
    const ItemTaxSetting s = FindItemTaxSetting(settings, l.cells[kSwapItemCode]);
    const Money rate = SwapRateOf(s);
    // A rate that fits two decimals is shown with two, such as 0.06. For 1.5 % two decimals would
    // lose the last digit of 0.015, so it is written out in full.
    l.cells[kSwapRate] = rate.raw() % 100 == 0 ? rate.toString(2) : PlainNumber(rate);
    // The tax is worked out from the setting's own fraction, not from the rate text just written.
    l.cells[kSwapTax] = TaxShare(l.amount(), s.rateFraction(), 2).toString(2);
    l.cells[kSwapTaxable] = s.应税科目;
    l.cells[kSwapGoodsCode] = s.SKDH;
    l.cells[kSwapGoodsName] = s.SKXM;
}

}  // namespace

// ---- Finding the old receipt -----------------------------------------------------------

QString CheckSwapSearch(const SwapSearch& s) {
    if (!s.payer && !s.number && !s.issued) return QStringLiteral("请选择查询条件");
    return {};
}

namespace {
// The search's statement: the department's receipts, or with `elsewhere` those of every other
// department, under the same conditions.
std::pair<QString, QVariantList> SwapSearchSql(const SwapSearch& s, bool elsewhere) {
    // COALESCE matters for receipts without a department: a plain <> on NULL is not true in SQL,
    // so they would drop out of the search of other departments.
    QString sql = QStringLiteral(
        "SELECT p.ID, p.入库单编号, p.票据编号, p.付款人 FROM 票据 p LEFT JOIN 票据入库单 b ON b.入库单编号 = p.入库单编号 "
        "WHERE ") + (elsewhere ? QStringLiteral("COALESCE(p.开票部门编号, '') <> ?") : QStringLiteral("p.开票部门编号 = ?")) +
        QStringLiteral(" AND p.作废日期 IS NULL AND p.退票日期 IS NULL AND p.内换日期 IS NULL "
                       "AND p.对应调换票据入库单 IS NULL AND p.对应调换票据编号 IS NULL AND ");
    // Values are bound by position, so each condition added below must append its text and its
    // value in the same order.
    QVariantList ps{s.deptCode};
    // These receipts carry the type code itself as their book, as SaveSwap writes it, so the type
    // is tested without the joined book table. The LEFT JOIN keeps them even if that table has no
    // row for the code.
    if (s.type.cls == ExchangeTypeClass::GeneratedLayout) sql += QStringLiteral("p.入库单编号 = ?");
    else sql += QStringLiteral("b.票据类型编号 = ?");
    ps << s.type.code;
    if (s.payer) {
        // Contains the text; a receipt without payer is never found this way.
        sql += QStringLiteral(" AND lower(p.付款人) LIKE lower(?)") + kLikeEscape;
        ps << LikePattern(*s.payer);
    }
    if (s.number) {
        sql += QStringLiteral(" AND p.票据编号 = ?");
        ps << *s.number;
    }
    if (s.issued) {
        sql += QStringLiteral(" AND p.开票日期 >= ? AND p.开票日期 < ?");
        // The upper bound is the day after the last one, exclusive. A range from the 1st to the
        // 31st thus becomes "before the 1st of the next month", and a time of day on the 31st
        // still counts.
        ps << SwapDay(s.issued->first) << SwapDay(s.issued->second.addDays(1));
    }
    return {sql, ps};
}
}  // namespace

std::vector<SwapCandidate> SearchSwapReceipts(Db& db, const SwapSearch& s) {
    auto [sql, ps] = SwapSearchSql(s, false);
    // The order is added here and not in the builder, whose plain statement is also wrapped as a
    // subquery.
    sql += QStringLiteral(" ORDER BY p.入库单编号, p.票据编号");
    std::vector<SwapCandidate> out;
    QSqlQuery q = db.exec(sql, ps);
    while (q.next()) out.push_back({q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))});
    return out;
}

QString SwapSearchFoundNoneText(Db& db, const SwapSearch& s, const QString& deptName) {
    QStringList conditions;
    // Lists just the conditions that were set, so the text mirrors the search that was run.
    if (s.payer) conditions << QStringLiteral("付款人含“%1”").arg(*s.payer);
    if (s.number) conditions << QStringLiteral("票据编号为%1").arg(*s.number);
    if (s.issued)
        conditions << QStringLiteral("开票日期在%1至%2之间")
                          .arg(s.issued->first.toString(QStringLiteral("yyyy-MM-dd")), s.issued->second.toString(QStringLiteral("yyyy-MM-dd")));
    QString text = QStringLiteral("没有找到可以调换的票据：只查询本部门（%1）开出的、尚未作废、退票或调换的“%2”票据（%3）。")
                       .arg(deptName.isEmpty() ? s.deptCode : deptName, s.type.text, conditions.join(QStringLiteral("，")));
    // Runs the same conditions against the other departments. A single hit is enough to add the
    // hint that the issuing department must do the swap.
    const auto [sql, ps] = SwapSearchSql(s, true);
    if (db.exists(QStringLiteral("SELECT 1 FROM (") + sql + QStringLiteral(") x"), ps))
        text += QStringLiteral("\n其他部门开出的票据符合这些条件，须由开票的部门调换。");
    return text;
}

// ---- The old receipt ---------------------------------------------------------------------

std::optional<SwapOldReceipt> LoadSwapOldReceipt(Db& db, qint64 id) {
    // The values below are read by their position in this list, so a column inserted in the middle
    // shifts all those after it.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, 票据编号, 付款人, 开票日期, 开票人, 金额, 收款方式, 税额, 地址, 税号, 账号, "
                                         "ZH_ID, DJ_ID, CW_ID, 管理处, 备注, 合同编号 FROM 票据 WHERE ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    SwapOldReceipt r;
    r.id = id;
    r.book = TextOf(q.value(0));
    r.number = TextOf(q.value(1));
    r.lines = LoadStoredReceiptLines(db, r.book, r.number);
    r.hasHeader = !r.lines.empty();
    // A receipt without lines returns early, leaving its amount at zero and its payer and other
    // header fields empty.
    if (!r.hasHeader) return r;
    r.payer = TextOf(q.value(2));
    // Keeps the ten characters of yyyy-MM-dd and drops a time of day.
    r.issueDate = TextOf(q.value(3)).left(10);
    r.issuer = TextOf(q.value(4));
    r.amount = Money::FromVariant(q.value(5));
    r.method = TextOf(q.value(6));
    r.tax = Money::FromVariant(q.value(7));
    r.address = TextOf(q.value(8));
    r.taxNo = TextOf(q.value(9));
    r.account = TextOf(q.value(10));
    // A NULL key stays empty instead of turning into 0, so SwapIssue can pass its absence on to
    // the new receipts.
    r.zhId = SwapOptId(q.value(11));
    r.djId = SwapOptId(q.value(12));
    r.cwId = SwapOptId(q.value(13));
    r.office = TextOf(q.value(14));
    r.remark = TextOf(q.value(15));
    r.contract = TextOf(q.value(16));
    return r;
}

// ---- Lines of the new receipts -----------------------------------------------------------

SwapLine TakeSwapLine(const StoredReceiptLine& old, const std::vector<ItemTaxSetting>& settings) {
    SwapLine l;
    l.cells[kSwapItem] = old.项目;
    l.cells[kSwapSummary] = old.摘要;
    l.cells[kSwapUnit] = old.单位;
    l.cells[kSwapQuantity] = SwapQuantityText(old.数量);
    l.cells[kSwapPrice] = old.单价.value_or(Money()).toString(2);
    // The stored amount is taken over, not recomputed. An old line of 3 x 33.33 stored as 100.00
    // keeps 100.00 and still matches the old receipt, where a product would give 99.99.
    l.cells[kSwapAmount] = old.金额.value_or(Money()).toString(2);
    l.cells[kSwapSubject] = old.科目代号;
    l.cells[kSwapItemCode] = old.收费项目代号;
    // Must come last, since it looks up the item code and taxes the amount set above.
    SwapApplySetting(l, settings);
    return l;
}

std::optional<Decimal> SwapQuantityOf(const QString& text) {
    if (!IsNumberText(text)) return std::nullopt;
    bool ok = false;
    const Decimal d = Decimal::Parse(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return d;
}

QString SwapQuantityRefusal(const SwapLine& line, int row) {
    if (SwapQuantityOf(line.cells[kSwapQuantity])) return {};
    return QStringLiteral("第%1行（%2）的数量“%3”不是数字，请改正！").arg(row).arg(line.cells[kSwapItem], line.cells[kSwapQuantity]);
}

void RecomputeSwapLine(SwapLine& line, const std::vector<ItemTaxSetting>& settings) {
    const std::optional<Decimal> quantity = SwapQuantityOf(line.cells[kSwapQuantity]);
    // The product is rounded to two decimals, so 3 x 33.33 gives 99.99. A quantity that is no
    // number gives 0.00. The amount has to be written before the settings are applied, because the
    // tax is taken from it.
    line.cells[kSwapAmount] = (quantity ? SwapCellMoney(line.cells[kSwapPrice]).times(*quantity, 2) : Money()).toString(2);
    SwapApplySetting(line, settings);
}

QString SwapLineLimitText(const QString& typeText, int limit) {
    return QStringLiteral("【") + typeText + QStringLiteral("】类票据最多可输入") + QString::number(limit) +
           QStringLiteral("行，请新建一张票据");
}

int SwapLineLimit(Db& db, const QString& deptCode, const ExchangeType& type) {
    if (type.isLayout()) return 12;
    // If several rows fit the type and department, the lowest ID decides, which keeps the limit
    // the same from call to call.
    const QVariant v = db.scalar(QStringLiteral("SELECT 行数 FROM 票据税控机 WHERE 对应票据类型 = ? AND 使用单位 = ? ORDER BY ID LIMIT 1"),
                                 {type.code, deptCode});
    return v.isNull() || v.toInt() <= 0 ? 12 : v.toInt();
}

// ---- Checks ------------------------------------------------------------------------------

QString SwapAmountCheck(const std::vector<StoredReceiptLine>& old, const SwapPages& pages) {
    // Sums per item name, in the order the items first appear; an old receipt whose first line
    // has no item keeps the pair (no name, 0), which lines without a name must match.
    std::vector<std::pair<QString, Money>> before{{QString(), Money()}};
    bool first = true;
    // Traced: old lines A 60, B 40, A 10 give A 70 and B 40. New pages with A 50, A 20 and B 40
    // pass; with B 30 the message names B.
    for (const StoredReceiptLine& l : old) {
        // New cells hold two decimals, so an old amount with a third could never match unless it
        // is rounded first. A missing amount counts as 0.
        const Money amount = l.金额.value_or(Money()).RoundTo(2);
        // A line without an item adds nothing to the sums, whatever its amount. As the first line
        // it also leaves the starting pair in place.
        if (l.项目.isEmpty()) {
            first = false;
            continue;
        }
        if (first) {
            // The first named line takes over the starting pair, so the nameless entry is then no
            // longer demanded of the new pages.
            before[0] = {l.项目, amount};
            first = false;
            continue;
        }
        auto it = std::find_if(before.begin(), before.end(), [&](const auto& p) { return p.first == l.项目; });
        if (it != before.end()) it->second += amount;
        else before.push_back({l.项目, amount});
    }
    // Starts with a nameless pair at 0, so the nameless entry of the old side is found even when
    // no new line lacks an item.
    std::vector<std::pair<QString, Money>> after{{QString(), Money()}};
    for (const SwapPage& p : pages.pages)
        for (const SwapLine& l : p.lines) {
            auto it = std::find_if(after.begin(), after.end(), [&](const auto& a) { return a.first == l.cells[kSwapItem]; });
            if (it != after.end()) it->second += l.amount();
            else after.push_back({l.cells[kSwapItem], l.amount()});
        }
    for (const auto& pair : before) {
        const QString& item = pair.first;
        const Money amount = pair.second;
        auto it = std::find_if(after.begin(), after.end(), [&](const auto& a) { return a.first == item; });
        if (it == after.end()) return QStringLiteral("新票据中没有找到 ") + item + QStringLiteral(" 这个收费项目，请核对!");
        if (it->second != amount) return item + QStringLiteral(" 的新票据金额合计与原票据的金额不符，请核对!");
    }
    return {};
}

std::vector<ExchangeInvoiceLine> SwapInvoiceLines(const SwapPage& page) {
    std::vector<ExchangeInvoiceLine> out;
    // Passes on each line, also one without an item, whereas FinishSwapReceipt stops at the first
    // such line.
    for (const SwapLine& s : page.lines) {
        ExchangeInvoiceLine l;
        l.项目 = s.cells[kSwapItem];
        l.摘要 = s.cells[kSwapSummary];
        l.单位 = s.cells[kSwapUnit];
        if (const auto q = SwapQuantityOf(s.cells[kSwapQuantity])) l.数量 = q->toDouble();
        // A blank price becomes 0 here, while FinishSwapReceipt leaves it untouched.
        l.单价 = SwapCellMoney(s.cells[kSwapPrice]);
        l.金额 = s.amount();
        l.rate = SwapCellMoney(s.cells[kSwapRate]);
        l.税额 = s.tax();
        l.科目代号 = s.cells[kSwapSubject];
        l.应税科目 = s.cells[kSwapTaxable];
        l.收费项目代号 = s.cells[kSwapItemCode];
        l.SKDH = s.cells[kSwapGoodsCode];
        l.SKXM = s.cells[kSwapGoodsName];
        out.push_back(l);
    }
    return out;
}
