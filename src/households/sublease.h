#pragma once
#include "households/household_values.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// The let state of a household (业主表.出租, 出租日期) and its name.
struct LetState {
    bool found = false;
    QString name;
    bool let = false;
    QString letDate;  // "" when Null
};
LetState LoadLetState(Db& db, qint64 zhId);

// Sets the let flag with its date, or clears it (出租 0, 出租日期 Null). Clearing is
// refused while a sub-lease of the household runs: returns the message
// "还有未退租租赁户，不能更改是否有出租的信息" and writes nothing.
std::optional<InputProblem> SetLetFlag(Db& db, qint64 zhId, bool let, const QDate& letDate);

// One sub-tenant (租赁户表).
struct SubTenant {
    qint64 zlId = 0;
    QString startDate, tenant, idCode, contractNo, endDate;  // "" for Null
};
// The household's sub-tenants in start-date order; running ones only unless withHistory.
QList<SubTenant> LoadSubTenants(Db& db, qint64 zhId, bool withHistory);

struct SubTenantInput {
    QString startDate, tenant, idCode, contractNo;
};
// Start date must be a date: else "租赁日期非法".
std::optional<InputProblem> CheckSubTenant(const SubTenantInput& in);
// Inserts a sub-tenant of the household. It also gets the key (租赁ID = its ZL_ID)
// and the name (户主名称 = 租赁人) by which receivables and the cashier know it.
SubTenant InsertSubTenant(Db& db, qint64 zhId, const SubTenantInput& in);
// Rewrites the four fields (and 户主名称); never the end date. ConcurrencyError when
// the row is gone.
SubTenant UpdateSubTenant(Db& db, qint64 zlId, const SubTenantInput& in);
// Ends (a date) or reopens (empty) the lease of zlId. `shownEndDate` is the end date
// the window showed: when another workstation changed it meanwhile, ConcurrencyError.
// A text that is no date gives "退租日期非法", an end before the start
// LeaseEndsBeforeStartText. UpdateSubTenant refuses a start after a stored end
// (HouseholdInputError, LeaseStartsAfterEndText).
std::optional<InputProblem> SetLeaseEnd(Db& db, qint64 zlId, const QString& endDateText, const QString& shownEndDate);
void DeleteSubTenant(Db& db, qint64 zlId);
QString LeaseEndsBeforeStartText(const QString& start);
QString LeaseStartsAfterEndText(const QString& end);
