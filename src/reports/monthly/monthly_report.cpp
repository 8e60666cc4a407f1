/*
 * Turns ledger rows into the cells of the report: finds or creates a group's row by key, adds
 * rounded amounts to it, then works out derived amounts, rates and the total. The steps depend on
 * their order. Rows are created from the group list, filled by the statistic, completed, and then
 * totalled, because the rates divide by 应收合计, a derived amount, and the total sums derived cells
 * too.
 */
#include "reports/monthly/monthly_report.h"

namespace {
// The quotient in hundredths of a percent, rounded half away from zero.
qint64 MonthlyRatePercent(Money num, Money div) {
    // The product can exceed 64 bits, hence __int128. The divisor must not be 0; MonthlyRate
    // checks that.
    const __int128 n = __int128(num.raw()) * 10000;
    const __int128 d = div.raw();
    __int128 q = n / d;
    const __int128 rest = n % d;
    const __int128 twice = rest < 0 ? -rest * 2 : rest * 2;
    const __int128 absD = d < 0 ? -d : d;
    // Division truncates toward zero, so a rest of at least half the divisor moves the quotient
    // one step outward: 2.00 of 3.00 gives 6666 and becomes 6667, or 66.67%. The direction comes
    // from the operands' signs, as a quotient of 0 has lost its own.
    if (twice >= absD) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return qint64(q);
}

void MonthlyRate(MonthlyRow& row, MonthlyCol col, Money num, Money div) {
    MonthlyCell c;
    if (div.isZero()) {
        c.kind = MonthlyCell::Kind::NoRate;
    } else {
        c.kind = MonthlyCell::Kind::Rate;
        c.rate = MonthlyRatePercent(num, div);
    }
    row.cells[int(col)] = c;
}

// The prefix keeps equal IDs of the two key spaces apart: key 12 becomes O12 for an owner's space
// and G12 otherwise.
QString MonthlyKeyOf(const QString& key, bool ownerSpace) {
    return (ownerSpace ? QStringLiteral("O") : QStringLiteral("G")) + key;
}
}  // namespace

QString MonthlyCell::text() const {
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Amount: return amount.toString(2);
    case Kind::NoRate: return QStringLiteral("—");
    case Kind::Rate: {
        // The sign is written separately because -50 / 100 is 0 and would lose it: -50 shows as
        // -0.50%.
        const qint64 a = rate < 0 ? -rate : rate;
        return QStringLiteral("%1%2.%3%").arg(rate < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
    }
    }
    return {};
}

void MonthlyRow::set(MonthlyCol c, Money amount) {
    MonthlyCell& cell = cells[int(c)];
    cell.kind = MonthlyCell::Kind::Amount;
    cell.amount = amount;
}

// Rounding at each addition matters: 0.004 added three times stays 0.00, while the sum 0.012 would
// give 0.01.
void MonthlyRow::add(MonthlyCol c, Money amount) {
    set(c, (value(c) + amount).RoundTo(2, Money::Round::HalfUp));
}

void MonthlyRow::touch() {
    touched = true;
    for (int i = 0; i < kMonthlyCols; ++i) {
        const MonthlyCol c = MonthlyCol(i);
        // Rate and arrears cells stay empty here; 率计算 writes them later.
        if (IsMonthlyRateCol(c) || IsMonthlyArrearsCol(c)) continue;
        if (cells[i].kind == MonthlyCell::Kind::Empty) set(c, Money());
    }
}

void 率计算(MonthlyRow& row) {
    using C = MonthlyCol;
    // The collections at their whole amounts, as the receivables they are compared with.
    const Money 当年 = row.value(C::当年累计数含税), 旧欠 = row.value(C::旧欠累计数含税), 合计 = row.value(C::应收合计);
    MonthlyRate(row, C::回收率当月, row.value(C::收当月含税) + row.value(C::预收转入), row.value(C::当月应收));
    MonthlyRate(row, C::回收率当年, 当年, row.value(C::当年累计应收));
    MonthlyRate(row, C::回收率旧欠, 旧欠, row.value(C::旧欠应收));
    MonthlyRate(row, C::累计回收率当年, 当年, 合计);
    MonthlyRate(row, C::累计回收率旧欠, 旧欠, 合计);
    MonthlyRate(row, C::累计回收率, 当年 + 旧欠, 合计);
    row.set(C::欠收当年, row.value(C::当年累计应收) - 当年);
    row.set(C::欠收旧欠, row.value(C::旧欠应收) - 旧欠);
    row.set(C::欠收合计, row.value(C::欠收当年) + row.value(C::欠收旧欠));
}

void DeriveMonthlyAmounts(MonthlyRow& row) {
    using C = MonthlyCol;
    // No formula here reads a cell that another one sets, and cells are overwritten, so a repeated
    // call gives the same result.
    const auto v = [&](C c) { return row.value(c); };
    row.set(C::应收合计, v(C::当年累计应收) + v(C::旧欠应收));
    row.set(C::实收合计, v(C::收当月) + v(C::收当年) + v(C::收旧欠) + v(C::预收) + v(C::当月税额));
    row.set(C::账面累计合计, v(C::账面累计实收) + v(C::账面累计实收税额));
    row.set(C::收欠费, v(C::收当年) + v(C::收旧欠));
    row.set(C::当月欠收, v(C::当月应收) - v(C::收当月含税) - v(C::预收转入));
}

// The pointer is valid until rows are added to the report.
const MonthlyRow* MonthlyReport::find(const QString& key, bool ownerSpace) const {
    for (const MonthlyRow& r : rows)
        if (r.group.ownerSpace == ownerSpace && r.group.key == key) return &r;
    return nullptr;
}

QString MonthlyReport::gridText(int row, int gridCol) const {
    const bool isTotal = row == int(rows.size());
    const MonthlyRow& r = isTotal ? total : rows.at(row);
    const MonthlyEdition& e = editionInfo();
    // The total is numbered as well: after five groups it shows 6.
    if (gridCol == 0) return QString::number(row + 1);
    if (gridCol == 1) return isTotal ? QStringLiteral("合计") : r.group.label;
    if (gridCol == e.keyCol()) return isTotal ? QString() : r.group.key;
    for (int i = 0; i < kMonthlyCols; ++i)
        if (e.gridCol[i] == gridCol) return r.cells[i].text();
    return {};
}

MonthlyReport NewMonthlyReport(MonthlyEditionKind edition, const ReportMonth& month,
                               const std::vector<MonthlyGroup>& groups) {
    MonthlyReport r;
    r.edition = edition;
    r.month = month;
    r.rows.reserve(groups.size());
    for (const MonthlyGroup& g : groups) {
        MonthlyRow row;
        row.group = g;
        r.rows.push_back(std::move(row));
    }
    r.total.group.label = QStringLiteral("合计");
    return r;
}

QHash<QString, int> MonthlyRowIndex(const MonthlyReport& report) {
    // Filled from the last row backwards, so that the first of two equal keys overwrites the later
    // one, in agreement with find().
    QHash<QString, int> index;
    // Of equal keys the first row is the group's.
    for (int i = int(report.rows.size()) - 1; i >= 0; --i) {
        const MonthlyGroup& g = report.rows[i].group;
        index.insert(MonthlyKeyOf(g.key, g.ownerSpace), i);
    }
    return index;
}

int MonthlyRowFor(MonthlyReport& report, QHash<QString, int>& index, const QString& key, bool ownerSpace,
                  const QString& label) {
    // A NULL key is a group of its own (keys of the group lists are never empty).
    const QString groupKey = key.isNull() ? QStringLiteral("") : key;
    const QString k = MonthlyKeyOf(groupKey, ownerSpace);
    auto it = index.constFind(k);
    if (it != index.constEnd()) return *it;
    MonthlyRow row;
    row.group = {groupKey, label, ownerSpace};
    row.listed = false;
    report.rows.push_back(std::move(row));
    // Without this entry the next record of the same key would get another row. Positions stay
    // valid because rows are added at the end.
    index.insert(k, int(report.rows.size()) - 1);
    return int(report.rows.size()) - 1;
}

// Keeps a reference, so the report must outlive it. The index is taken once: a row added elsewhere
// while this object is in use is unknown to it, and its key would get a second row.
MonthlyStatistic::MonthlyStatistic(MonthlyReport& report)
    : report_(report), index_(MonthlyRowIndex(report)), vat_(report.editionInfo().vat) {}

void MonthlyStatistic::add(const LedgerRow& r) {
    // last_ < 0 forces the first lookup, since a first row with a NULL key would match the initial
    // lastKey_.
    if (last_ < 0 || r.key != lastKey_ || r.key.isNull() != lastKey_.isNull() || r.ownerSpace != lastOwner_) {
        last_ = MonthlyRowFor(report_, index_, r.key, r.ownerSpace, r.label);
        lastKey_ = r.key;
        lastOwner_ = r.ownerSpace;
    }
    MonthlyRow& row = report_.rows[last_];
    if (!row.touched) row.touch();
    // Each column takes the sum of its rules for the row, and is written rounded to the fen
    // (an amount of four places, such as 收入, thus rounds row by row).
    std::array<Money, kMonthlyCols> delta{};
    for (const MonthlyRule& rule : MonthlyRules()) delta[int(rule.col)] += ApplyMonthlyRule(rule, r, report_.month, vat_);
    for (int i = 0; i < kMonthlyCols; ++i)
        if (!delta[i].isZero()) row.add(MonthlyCol(i), delta[i]);
    // Counts receivables, not rows, as one summed row can stand for several.
    added_ += r.receivables;
}

void CompleteMonthlyRows(MonthlyReport& report) {
    for (MonthlyRow& row : report.rows) {
        // An untouched group keeps its cells blank instead of showing zeros and dashes.
        if (!row.touched) continue;
        DeriveMonthlyAmounts(row);
        率计算(row);
    }
}

void AddMonthlyTotal(MonthlyReport& report) {
    MonthlyRow& t = report.total;
    for (int i = 0; i < kMonthlyCols; ++i) {
        const MonthlyCol c = MonthlyCol(i);
        // Rates cannot be summed: 50.00 of 100.00 and 300.00 of 300.00 make 350.00 of 400.00, or
        // 87.50%. They are worked out from the summed amounts below, and so are the arrears.
        if (IsMonthlyRateCol(c) || IsMonthlyArrearsCol(c)) continue;
        Money sum;
        for (const MonthlyRow& r : report.rows) sum += r.value(c);
        t.set(c, sum);
    }
    t.touched = true;
    率计算(t);
}
