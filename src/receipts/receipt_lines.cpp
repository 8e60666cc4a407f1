/*
 * Turns ticked receivables into the lines of one receipt, works out tax and totals, and converts
 * the finished lines into the ledger's row type. BuildReceiptLines takes item settings of the kind
 * LoadItemTaxSettings reads, merges matching ticks, and ends with RecomputeTotals. Each built line
 * keeps the ids and unrounded amounts of its receivables, which IncomeShares later needs to split
 * the net income. The list of receipt types offered to a department is also put together here.
 */
#include "receipts/receipts.h"
#include "ledger/income.h"
#include "ledger/ledger.h"
#include "common/db.h"
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <QVariant>

namespace {
constexpr int kLinesDefaultLimit = 200;

// The result points into the caller's vector, so it is valid only while that vector is unchanged.
// With duplicate codes the first entry wins.
const ItemTaxSetting* LinesFindItem(const std::vector<ItemTaxSetting>& items, const QString& code) {
    for (const ItemTaxSetting& s : items)
        if (s.DH == code) return &s;
    return nullptr;
}

// 金额 must be final before this runs. Tax comes from the full rate, not from the rounded
// rateFraction kept on the line; an unset amount counts as zero.
void LinesWorkOutTax(ReceiptLine& line, Decimal rate) {
    line.rateFraction = StoredRate(rate);
    line.税额 = LineTax(line.金额.value_or(Money()), rate);
}
}

Money LineTax(Money amount, Decimal rateFraction) { return ledger::TaxAt(amount, rateFraction); }

Money StoredRate(Decimal rateFraction) {
    // rate x 1: exact, rounded once to the currency's precision
    return Money::Yuan(1).times(rateFraction, 4);
}

// Drops trailing zeros but keeps two decimals: "0.0600" is cut to "0.060" and then "0.06", where
// the loop stops, while "0.0650" ends as "0.065".
QString RateText(Money storedRate) {
    QString t = storedRate.toString(4);
    while (t.endsWith(u'0') && t.indexOf(u'.') >= 0 && t.size() - t.indexOf(u'.') > 3) t.chop(1);
    return t;
}

std::vector<ItemTaxSetting> LoadItemTaxSettings(Db& db, const QString& officeCode) {
    std::vector<ItemTaxSetting> out;
    // The office is tested in the join condition, not in WHERE, so an item without a setting for
    // this office still comes back, with its tax columns NULL.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT s.DH, s.XM, s.对应科目, s.收费类别, t.税率, t.应税科目, t.SKDH, t.SKXM FROM SETUPSFXM s "
        "LEFT JOIN 税控盘收费项目设置 t ON t.DH = s.DH AND t.管理处 = ? "
        "WHERE s.终止日期 IS NULL ORDER BY s.收费类别 NULLS FIRST, s.DH NULLS FIRST"), {officeCode});
    while (q.next()) {
        ItemTaxSetting s;
        s.DH = q.value(0).toString();
        s.XM = q.value(1).toString();
        s.对应科目 = q.value(2).toString();
        s.收费类别 = q.value(3).toString();
        s.税率 = Money::FromVariant(q.value(4));
        s.应税科目 = q.value(5).toString();
        s.SKDH = q.value(6).toString();
        s.SKXM = q.value(7).toString();
        out.push_back(s);
    }
    return out;
}

LinesResult BuildReceiptLines(const std::vector<TickedReceivable>& ticked,
                              const std::vector<ItemTaxSetting>& items, int lineLimit, bool quotaMode) {
    LinesResult r;
    const int limit = lineLimit > 0 ? lineLimit : kLinesDefaultLimit;
    // rates and months run parallel to r.lines; a new line must be pushed to all three, or later
    // ticks would use another line's rate and months.
    std::vector<Decimal> rates;                                // per line
    std::vector<std::vector<std::pair<int, QString>>> months;  // per line: grid row and month, in tick order
    for (const TickedReceivable& t : ticked) {
        // An older amount with more places goes on the receipt rounded once to fen; the
        // receivable keeps the amount as read, which its collection expects.
        const Money fen = ledger::ToFen(t.amount);
        const ItemTaxSetting* setting = LinesFindItem(items, t.itemCode);
        const Decimal rate = setting ? setting->rateFraction() : Decimal{};
        // An index equal to the line count means that no line matches yet.
        size_t index = r.lines.size();
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const ReceiptLine& l = r.lines[i];
            if (!l.fromReceivables || l.项目 != t.item || l.收费项目代号 != t.itemCode) continue;
            // Outside quota mode only equal prices merge, so 数量 times 单价 stays equal to 金额. Three
            // ticks of 100.00 give 数量 3 and 金额 300.00; a fourth of 120.00 opens a second line.
            if (!quotaMode && l.单价 != fen) continue;
            index = i;
            break;
        }
        if (index < r.lines.size()) {
            ReceiptLine& line = r.lines[index];
            line.zjIds.push_back(t.zjId);
            line.amounts.push_back(t.amount);
            line.金额 = line.金额.value_or(Money()) + fen;
            // In quota mode 数量 stays 1 and the price follows the sum: 100.00 and 120.00 give one
            // line priced 220.00.
            if (quotaMode) line.单价 = line.金额;
            else line.数量 = line.数量.value_or(0) + 1;
            months[index].push_back({t.gridRow, t.yearMonth});
            // Tax is worked out again on the whole sum, so rounding differences of single ticks do
            // not add up.
            LinesWorkOutTax(line, rates[index]);
            continue;
        }
        // The limit stops new lines only. A later tick that matches an existing line is still
        // merged after others were refused.
        if (int(r.lines.size()) >= limit) {
            r.refused.push_back(t.zjId);
            r.message = QStringLiteral("您所选发票只能输入%1个收费项目").arg(limit);
            continue;
        }
        ReceiptLine l;
        l.项目 = t.item;
        l.单位 = quotaMode ? QStringLiteral("无") : QStringLiteral("月");
        l.数量 = 1;
        l.单价 = fen;
        l.金额 = fen;
        l.科目代号 = t.subject;
        l.收费项目代号 = t.itemCode;
        if (setting) {
            l.应税科目 = setting->应税科目;
            l.SKDH = setting->SKDH;
            l.SKXM = setting->SKXM;
        }
        l.fromReceivables = true;
        l.zjIds.push_back(t.zjId);
        l.amounts.push_back(t.amount);
        LinesWorkOutTax(l, rate);
        r.lines.push_back(l);
        rates.push_back(rate);
        months.push_back({{t.gridRow, t.yearMonth}});
    }
    for (size_t i = 0; i < r.lines.size(); ++i) {
        std::vector<std::pair<int, QString>>& m = months[i];
        // The months follow the grid rows, and ticks of the same row keep their tick order. Quota
        // mode leaves the tick order alone.
        if (!quotaMode)
            std::stable_sort(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList texts;
        for (const auto& [row, month] : m) texts << month;
        r.lines[i].摘要 = texts.join(u',');
    }
    RecomputeTotals(r);
    return r;
}

// Starts from zero, so it can be run again after lines were edited.
void RecomputeTotals(LinesResult& r) {
    r.total = Money();
    r.tax = Money();
    // A line without item is not stored on the receipt, nor counted in its totals.
    for (const ReceiptLine& l : r.lines) {
        if (l.项目.isEmpty()) continue;
        r.total += l.金额.value_or(Money());
        r.tax += l.税额;
    }
}

// Splits the amount less tax over the line's receivables. zjIds and amounts must stay parallel, as
// BuildReceiptLines fills them.
std::vector<Money> IncomeShares(const ReceiptLine& line) {
    return ledger::NetIncomeShares(line.金额.value_or(Money()) - line.税额, int(line.zjIds.size()), line.amounts);
}

// ---- Receipt types and book stock --------------------------------------------------------

std::vector<ReceiptTypeChoice> ReceiptTypeChoices(Db& db, const QString& deptCode) {
    std::vector<ReceiptTypeChoice> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT 票据类型代号, 票据类型, 无票据编号, 行数 FROM 票据类型 "
        "WHERE COALESCE(定额, 0) = 0 ORDER BY 票据类型代号 NULLS FIRST"));
    while (q.next())
        out.push_back({q.value(0).toString() + u' ' + q.value(1).toString(),
                       q.value(2).toInt() == 1 ? ReceiptKind::PrintFile : ReceiptKind::ManagedBook, q.value(3).toInt()});
    // Layouts carry a line count of 0, which BuildReceiptLines would read as its default limit.
    q = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 票据管理 = 1 ORDER BY ID"));
    while (q.next())
        out.push_back({q.value(0).toString() + u' ' + q.value(1).toString(), ReceiptKind::ManagedLayout, 0});
    q = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 "
                               "WHERE 部门编号 = ? AND COALESCE(票据管理, 0) = 0 ORDER BY ID"), {deptCode});
    while (q.next())
        out.push_back({q.value(0).toString() + u' ' + q.value(1).toString(), ReceiptKind::GeneratedLayout, 0});
    // Added last and without a query, so the list is never empty.
    out.push_back({kNoRecordText, ReceiptKind::NoRecord, 0});
    return out;
}

// Gives one row per line in the same order, including lines whose 项目 is empty, which
// RecomputeTotals skips.
std::vector<ledger::ReceiptLineRow> ReceiptLineRowsOf(const std::vector<ReceiptLine>& lines) {
    std::vector<ledger::ReceiptLineRow> out;
    for (const ReceiptLine& l : lines) {
        ledger::ReceiptLineRow r;
        r.项目 = l.项目;
        r.摘要 = l.摘要;
        r.单位 = l.单位;
        r.数量 = l.数量;
        r.单价 = l.单价;
        r.金额 = l.金额;
        // This is the rate rounded by StoredRate, not the full rate that the tax was computed
        // from.
        r.税率 = l.rateFraction.toDouble();
        r.税额 = l.税额;
        r.科目代号 = l.科目代号;
        r.收费项目代号 = l.收费项目代号;
        r.应税科目 = l.应税科目;
        r.非日常 = !l.fromReceivables;
        out.push_back(r);
    }
    return out;
}
