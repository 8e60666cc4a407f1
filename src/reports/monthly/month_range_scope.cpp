/*
 * Checks the scope and choices of a unit or building run, then turns the scope into a
 * parameterised SQL condition for RunRangeOver.
 */
#include "reports/monthly/month_range_scope.h"
#include "reports/monthly/monthly_inputs.h"

std::optional<RangeMessage> CheckScopeRange(const RangeRun& run, const RangeScope& scope) {
    const QString caption = QStringLiteral("月报表");
    // A whole building needs no ticked rooms, only a non-zero id; otherwise an empty list stops
    // here, before RunScopeRange would build an IN list without ids.
    if (scope.kind == RangeScope::Units && !(scope.wholeBuilding && scope.building) && scope.ids.isEmpty())
        return RangeMessage{QStringLiteral("请确定室号"), MsgIcon::None, caption};
    if (scope.kind == RangeScope::Buildings && scope.ids.isEmpty())
        return RangeMessage{QStringLiteral("请确定楼(门牌)"), MsgIcon::None, caption};
    if (run.natures.isEmpty()) return RangeMessage{QStringLiteral("请选定房屋性质"), MsgIcon::Information};
    if (run.items.isEmpty()) return RangeMessage{QStringLiteral("请选择收费项目"), MsgIcon::None};
    return std::nullopt;
}

RangeReport RunScopeRange(Db& db, const RangeRun& run, const RangeScope& scope, ReportProgress* progress) {
    RangeScopeSql sql;
    // The whole building takes precedence: any ticked rooms in ids are then ignored.
    if (scope.kind == RangeScope::Units && scope.wholeBuilding) {
        sql.where = QStringLiteral("S.L_ID = ?");
        sql.params = {scope.building};
    } else {
        sql.where = QStringLiteral("%1 IN (%2)")
                        .arg(scope.kind == RangeScope::Units ? QStringLiteral("S.S_ID") : QStringLiteral("S.L_ID"),
                             monthly_sql::Marks(scope.ids.size()));
        // Values are bound in list order, one for each mark: buildings 4 and 7 need two marks
        // after S.L_ID.
        for (qint64 id : scope.ids) sql.params << id;
    }
    // One office holds the scope: its opening balances are one sum.
    sql.part = QStringLiteral("L.管理处");
    return RunRangeOver(db, run, sql, progress);
}
