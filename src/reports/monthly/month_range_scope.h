#pragma once
#include "reports/monthly/month_range.h"
#include <QList>

// The unit and building runs of the month-range report (按单元统计, 按楼统计): the rooms of
// one building, or buildings of one office, in place of whole estates.

struct RangeScope {
    enum Kind { Units, Buildings };
    Kind kind = Units;
    qint64 building = 0;         // the unit tab's building; 0 when none is chosen
    bool wholeBuilding = false;  // the unit tab's "(所有)" ticked: every room of the building
    QList<qint64> ids;           // the ticked rooms (S_ID) or buildings (L_ID), "(所有)" aside
};

// The checks of a unit or building run, in order: scope, house natures, charge items.
std::optional<RangeMessage> CheckScopeRange(const RangeRun& run, const RangeScope& scope);
// 按单元统计 / 按楼统计 after the checks.
RangeReport RunScopeRange(Db& db, const RangeRun& run, const RangeScope& scope, ReportProgress* progress = nullptr);
