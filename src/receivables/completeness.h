#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <functional>

class Db;

// The completeness check: household-months for which the ledger WYZJ holds no
// receivable of an item while the household's standard in force asks for one.

// A building of an office with its current rooms, as the check's tree shows them.
struct CheckRoom {
    qint64 roomId = 0;
    QString text;  // 室 + 字
};
struct CheckBuilding {
    qint64 buildingId = 0;
    QString text;  // the building's address
    QList<CheckRoom> rooms;
};
// The office's buildings in natural order of their address parts, each with its
// rooms without 结束日期 in natural order of 室.
QList<CheckBuilding> LoadCheckBuildings(Db& db, const QString& officeCode);

struct CompletenessSearch {
    QString itemCode;
    QString firstMonth, lastMonth;  // YYYYMM; a first month after the last finds nothing
    QList<qint64> roomIds;
};

// One missing household-month.
struct MissingReceivable {
    QString address;     // street address of the room; without road and number, the building's
                         // address parts with the room and its own word
    QString name;        // the household's 姓名
    QString month;       // YYYYMM
    Money amount;        // JE of the standard in force
    qint64 householdId = 0;
    QString natureCode;  // the room's 房屋性质, "0" when it has none
};

// What a search found, with the item it searched: the generation writes that item.
struct CompletenessResult {
    QString itemCode;
    QList<MissingReceivable> rows;
    QString officeCode;  // the office searched (set by the screen): its closed months are kept
};

// Every household of the rooms (current or moved out) with a standard of the item
// whose JE and BZ are not 0, month by month: a month is missing when WYZJ holds no row
// of the household, item and month, and the latest standard that began in or before
// the month has JE and BZ not 0; its JE is the amount. Months before the household's
// 开始收费日期 are not charged and so never missing. `progress` is told the number of
// households (done 0) and then each one done.
CompletenessResult FindMissingReceivables(Db& db, const CompletenessSearch& search,
                                          const std::function<void(int done, int total)>& progress = {});

// The street address of the check: 路, 弄 + "弄" and 支弄 + "支弄" (each when set and
// not '0'), 号 + "号", 室 + "室"; empty when 路, 号 or 室 is missing.
QString StreetAddress(const QVariant& road, const QVariant& lane, const QVariant& branchLane,
                      const QVariant& number, const QVariant& room);
