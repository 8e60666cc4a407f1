#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <type_traits>
#include <vector>

class Db;
struct ReportFilter;
struct ReportRun;
enum class CountingOption;

// Pieces the collection reports share when they read receipts and receivables.

// Which receipts count for an office under a counting option. A receipt's office is the one
// the ledger reads (report_states::ReceiptOffice): the office it names, or for a receipt that
// names none the lowest office of its receivables, so that a receipt of two offices' rows
// counts once, under the lower.
struct ReceiptScope {
    bool any = true;             // false: no receipt can count (no office of the department)
    QString dept;                // 开票部门编号 of the receipts that count
    QString office;              // set: only receipts of this office (按管理项目统计)
    bool withoutOffice = false;  // only receipts of no office (按部门统计)
    QStringList notOffices;      // receipts of one of these offices go elsewhere
    QString exchangeDept;        // the office's department, whose exchanges are left out

    // The scope's condition on the receipt alias, values bound.
    QString sql(const QString& receipt, QVariantList& params) const;
};
// 不分部门统计: every receipt of the office's department; 按部门统计: the receipts of the user's
// department of no office (none when no office belongs to that department);
// 按管理项目统计: the receipts of the office's department that are the office's.
ReceiptScope ReceiptScopeOf(Db& db, CountingOption option, const QString& office, const QString& userDept);
// The department that looks after the office; empty when none.
QString OfficeDepartment(Db& db, const QString& office);
// The scopes of several offices chosen together: each receipt counts under one of them.
// 不分部门统计: a receipt goes to its office when that office is chosen, otherwise
// to the first chosen office of its department; 按部门统计: the user's department's
// receipts of no office go to the first chosen office of that department (or the first
// chosen office when none is of it); 按管理项目统计: to their office.
QList<ReceiptScope> ReceiptScopesOf(Db& db, CountingOption option, const QStringList& offices, const QString& userDept);

// "FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id WHERE …": the lines of the scope's
// receipts that stand (not refunded, not voided, not an exchange issue) of the items.
QString ReceiptLinesFrom(const ReceiptScope& scope, const ReportFilter& items, QVariantList& params);

// The payments without receipt of the offices in the run's days, items, methods and cashier:
// the rows collected without a receipt's book or number (report_states::PaidWithoutReceiptNamed)
// or on a book and number that no receipt holds (report_states::UnheldCollections),
// whatever the book. One row per office, payer, item, day, cashier and book and number, by
// every payer road. Columns: 0 payer, 1 the payer's address, 2 item code, 3 day, 4 cashier,
// 5 first and 6 last charge month, 7 amount, 8 income (ledger::states::NetIncome), 9 tax
// (amount less income), 10 the road (report_states::PayerRoad::Kind), 11 book and 12 number
// ('' when none), 13 office; named payer, address, code, day, cashier, first_month,
// last_month, amount, income, tax, road, book, number, office.
QString PaymentsWithoutReceiptSql(const QStringList& offices, const ReportRun& run, QVariantList& params);

// The names of the charge items by code (the current item's where a code has several rows).
QHash<QString, QString> ItemNames(Db& db);

// The rows ordered by receipt book, receipt number and payer as text (rows without book, the
// payments without receipt, first), a receipt's lines in the order they were written; rows
// equal in all of these keep the order they came in. Rows that come in this order (read
// ordered by the database) are not sorted again: only the rows after the longest ordered
// start are sorted and merged into it. The positions are ordered and each row moved once, so
// that `rows` (a vector or a deque) may be read as it comes without moving its rows as it
// grows; rows that came in order and go out in a container of their own type are not moved.
template <class Rows, class Out = std::vector<typename Rows::value_type>>
Out SortedByReceipt(Rows& rows) {
    using Row = typename Rows::value_type;
    const auto before = [&rows](std::uint32_t x, std::uint32_t y) {
        const Row &a = rows[x], &b = rows[y];
        if (int c = a.book.compare(b.book)) return c < 0;
        if (int c = a.number.compare(b.number)) return c < 0;
        if (int c = a.payer.compare(b.payer)) return c < 0;
        if (a.order != b.order) return a.order < b.order;
        return x < y;
    };
    const auto n = std::uint32_t(rows.size());
    std::uint32_t ordered = n == 0 ? 0 : 1;
    while (ordered < n && before(ordered - 1, ordered)) ++ordered;
    if constexpr (std::is_same_v<Rows, Out>)
        if (ordered == n) return std::move(rows);
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin() + ordered, order.end(), before);
    std::inplace_merge(order.begin(), order.begin() + ordered, order.end(), before);
    Out sorted;
    if constexpr (requires { sorted.reserve(n); }) sorted.reserve(n);
    for (std::uint32_t i : order) sorted.push_back(std::move(rows[i]));
    return sorted;
}
// Texts that repeat from row to row (items, clerks, days, receipts of several lines) kept as
// one shared copy. A caller reading several columns gives each its own slot (0 .. 15), so
// that a text equal to the row before's in its column is found without a lookup.
class ReportTexts {
public:
    QString shared(QString text, int slot = 0) {
        if (text.isEmpty()) return {};
        QString& last = last_[size_t(slot)];
        if (last == text) return last;
        if (auto it = seen_.constFind(text); it != seen_.cend()) return last = *it;
        if (seen_.size() < 8192) seen_.insert(text);
        return last = text;
    }

    // A text that repeats only from row to row (a receipt's number on each of its lines): the
    // row before's copy when equal, else the text as it is.
    QString sharedWithLast(QString text, int slot) {
        QString& last = last_[size_t(slot)];
        if (last == text) return last;
        return last = text;
    }

private:
    std::array<QString, 16> last_;
    QSet<QString> seen_;
};
