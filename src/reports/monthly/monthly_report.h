#pragma once
#include "common/money.h"
#include "reports/monthly/monthly_edition.h"
#include "reports/monthly/monthly_rules.h"
#include <QHash>
#include <QString>
#include <array>
#include <vector>

// The comprehensive monthly report as values: one row per group, the total row "合计", every
// cell exact. The grid, the prints and the exports show these cells through the edition's
// column map.

// One cell: empty, an amount ("#0.00"), a rate ("0.00%") or a rate without divisor ("—").
struct MonthlyCell {
    enum class Kind { Empty, Amount, Rate, NoRate };
    Kind kind = Kind::Empty;
    Money amount;
    qint64 rate = 0;  // the percentage in hundredths: 5000 is 50.00%
    QString text() const;
    Money value() const { return kind == Kind::Amount ? amount : Money(); }
};

// A group of the report: its key (BZ) and its label (DZ). The owners of parking spaces are
// grouped by space in a key space of their own (their keys are 车位产权.ID, the renters'
// 车位申请登记表.登记ID).
struct MonthlyGroup {
    QString key;
    QString label;
    bool ownerSpace = false;
};

struct MonthlyRow {
    MonthlyGroup group;
    bool listed = true;    // from the group list; false: added for a key the list lacks
    bool touched = false;  // ledger rows or opening receivables were added to it
    std::array<MonthlyCell, kMonthlyCols> cells;

    const MonthlyCell& operator[](MonthlyCol c) const { return cells[int(c)]; }
    Money value(MonthlyCol c) const { return cells[int(c)].value(); }
    void set(MonthlyCol c, Money amount);
    // The cell's value plus `amount`, written rounded to the fen, as each addition of the
    // statistic is written.
    void add(MonthlyCol c, Money amount);
    // Shows 0.00 in every amount cell not written yet.
    void touch();
};

// 率计算: the rates and arrears of one row from its amounts. A rate whose divisor is 0 is
// "—"; the arrears total is the sum of the two arrears cells. The collections count at their
// whole amounts (收当月含税, 当年累计数含税, 旧欠累计数含税), as the receivables do: in the VAT
// edition a month collected in full is owed 0.00 at 100.00% (and 当月欠收 is 0.00).
void 率计算(MonthlyRow& row);
// The derived amounts of a row of the statistic (应收合计, 实收合计, 账面 合计, 收欠费,
// 当月欠收) from the cells they add up.
void DeriveMonthlyAmounts(MonthlyRow& row);

struct MonthlyReport {
    MonthlyEditionKind edition = MonthlyEditionKind::B;
    ReportMonth month;
    std::vector<MonthlyRow> rows;  // the group list's rows, then rows added for other keys
    MonthlyRow total;              // "合计"
    bool stopped = false;          // the run was stopped before it ended
    qint64 withoutMonth = 0;       // receivables read without a charge month, in no column

    const MonthlyEdition& editionInfo() const { return Edition(edition); }
    // The row of a group (first of equal keys), or nullptr.
    const MonthlyRow* find(const QString& key, bool ownerSpace = false) const;
    // The text of a cell of a grid row (0-based row of `rows`, or rows.size() for the total)
    // and grid column, as the report grid shows it: position, label, cells, hidden key.
    QString gridText(int row, int gridCol) const;
};

// Starts a report with one empty row per group, in the list's order.
MonthlyReport NewMonthlyReport(MonthlyEditionKind edition, const ReportMonth& month,
                               const std::vector<MonthlyGroup>& groups);
// The position of a group's row, added at the end (with `label`) when the report has none.
int MonthlyRowFor(MonthlyReport& report, QHash<QString, int>& index, const QString& key, bool ownerSpace,
                  const QString& label);
// An index of the report's rows by group, for MonthlyRowFor.
QHash<QString, int> MonthlyRowIndex(const MonthlyReport& report);

// 统计New: adds ledger rows into their groups' rows, one column rule at a time. A row whose
// group the report does not list gets a row of its own at the end, never the row of
// another group.
class MonthlyStatistic {
public:
    explicit MonthlyStatistic(MonthlyReport& report);
    void add(const LedgerRow& row);
    qint64 receivablesAdded() const { return added_; }

private:
    MonthlyReport& report_;
    QHash<QString, int> index_;
    bool vat_;
    qint64 added_ = 0;
    // The row of the last group added to: rows mostly come by group.
    QString lastKey_;
    bool lastOwner_ = false;
    int last_ = -1;
};

// Completes each row that received ledger rows or opening receivables: its derived amounts,
// then its rates and arrears.
void CompleteMonthlyRows(MonthlyReport& report);
// The total row: every amount column summed over all rows, then its rates and arrears.
void AddMonthlyTotal(MonthlyReport& report);
