#pragma once
#include "common/db.h"
#include "reports/monthly/monthly_edition.h"
#include "reports/monthly/monthly_report.h"
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What one run of the comprehensive monthly report is asked: every choice of the report
// screen taken at the start of the run. The later steps and the drill-down read this value,
// never the screen.

enum class MonthlyScope { Daily, Parking };  // 日常收费, 停车收费
enum class MonthlyGrouping {
    None,
    Office, Nature, Item, Committee, Building, Room,  // daily charges
    ParkingOffice, Garage, Space,                     // parking charges
};
// Who pays the parking charges counted: 按车位业主和租用户统计, 按车位业主统计, 按租用户统计.
enum class MonthlyPayers { RentersAndOwners, Owners, Renters };

struct MonthlyInputs {
    MonthlyEditionKind edition = MonthlyEditionKind::B;
    QString month;  // the report month box, "YYYYMM"
    MonthlyScope scope = MonthlyScope::Daily;
    MonthlyGrouping grouping = MonthlyGrouping::None;
    MonthlyPayers payers = MonthlyPayers::RentersAndOwners;
    QStringList offices;    // office codes (GYD_DH)
    QStringList items;      // charge item codes (SETUPSFXM.DH)
    QStringList itemNames;  // their names, for titles
    QStringList natures;    // house nature codes (FWXZ_DH), daily charges
    bool allNatures = false;  // every nature ticked: no condition (rows without a nature count)
    QList<qint64> units;    // buildings (L_ID) or rooms (S_ID) of those groupings
    QStringList garages;    // garage codes (车库编号), grouping by parking space

    // The grouping when it belongs to the scope, else None.
    MonthlyGrouping effectiveGrouping() const;
    bool renters() const { return payers != MonthlyPayers::Owners; }
    bool owners() const { return payers != MonthlyPayers::Renters; }
};

// The caption of the group column of a grouping ("小区（项目）", "室号" ...).
QString MonthlyGroupingCaption(MonthlyGrouping g);

// The checks of a run, in the order of the messages: offices, charge items, house natures
// (daily charges), the month (six digits and a real month), the buildings or rooms of those
// groupings, the garages of the grouping by parking space. The first that fails, with the
// edition's message; nothing when all hold.
std::optional<MonthlyMessage> CheckMonthlyInputs(const MonthlyInputs& in);

// The statistic's progress: texts for the status bar, rows counted for the bar. A false
// answer of `rows` stops the run.
struct MonthlyProgress {
    std::function<void(const QString&)> status;
    std::function<bool(qint64)> rows;
};

// The buildings or rooms of a run as a work table of the connection, for lists of any size.
class MonthlyUnitTable {
public:
    MonthlyUnitTable(Db& db, const QList<qint64>& units);
    // "SELECT k FROM <table>", for an IN (...).
    QString select() const;

private:
    WorkTable table_;
};

// What the queries of one run share: the inputs, the report month and, for the groupings by
// building and room, the table of the chosen units.
struct MonthlySqlContext {
    MonthlySqlContext(Db& db, const MonthlyInputs& in);
    Db& db;
    const MonthlyInputs& in;
    ReportMonth month;
    std::unique_ptr<MonthlyUnitTable> units;
};

// 查询语句A: the groups of the chosen grouping, one per group in the list's order (offices,
// natures and items by code, committees by name, buildings and rooms by address, garages and
// spaces by code). The grouping by parking space lists the owned spaces of the chosen garages
// too when owners are counted. The inputs must have passed the checks.
std::vector<MonthlyGroup> LoadMonthlyGroups(MonthlySqlContext& ctx);

// Bits of SQL the queries share.
namespace monthly_sql {
// "?,?,?" for n values.
QString Marks(int n);
QVariantList Values(const QStringList& list);
// The month "YYYYMM" of a stored date column in SQL: "YYYY-MM-DD", "YYYY-M-D", "YYYY/MM/DD",
// "YYYYMMDD", a time after it allowed; NULL for NULL or a blank text.
QString MonthOfDate(const QString& column);
// The label of a rented parking space (registration D): garage code, the space's number
// ("非固定" and the registration's key for a space without one), address, holder and plate.
extern const QString kSpaceLabel;
// The label of an owned space (V, its owner P): garage code, number, owner, plate, "[产权人]".
extern const QString kOwnedSpaceLabel;
}  // namespace monthly_sql
