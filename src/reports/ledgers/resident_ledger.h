#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <QDate>
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The resident ledger (住户台帐) prints two lists of chosen buildings: the room list (one line
// per room and current household, a room without one on a line of its own) and the resident
// summary (one line per current household), narrowed by house nature and, for the summary,
// by move-in days and contract unit.
struct ResidentLedgerRun {
    QList<qint64> buildings;
    bool byNature = false;
    ReportCode nature;            // the chosen house nature
    bool byMoveIn = false;
    QDate from, to;               // move-in days, both whole days included
    QString fromText, toText;     // as typed, for the title
    bool byUnit = false;
    QString unit;                 // 合同单位: equal, or contained when it is the only filter
};
// The titles as the lists print them under their headings.
QString RoomListTitle(const ResidentLedgerRun& run);
QString ResidentSummaryTitle(const ResidentLedgerRun& run);

struct ResidentLedgerRow {
    qint64 room = 0;
    QString address, name, nature, moveIn, chargeFrom, contact;
    std::optional<Money> area;  // 建筑面积, exact at four decimals
};
// In the order of the room's address (路, 弄, 支弄, 号, 室; the building's address where the
// older parts are missing).
std::vector<ResidentLedgerRow> RoomListRows(Db& db, const ResidentLedgerRun& run, ReportProgress* progress = nullptr);
// In the order of the buildings' addresses.
std::vector<ResidentLedgerRow> ResidentSummaryRows(Db& db, const ResidentLedgerRun& run,
                                                  ReportProgress* progress = nullptr);

// The printed layouts: the rows with a total line of the rooms and their area (each room
// once, however many households it has).
ReportTable RoomListTable(const std::vector<ResidentLedgerRow>& rows);
ReportTable ResidentSummaryTable(const std::vector<ResidentLedgerRow>& rows);

inline const QString kRoomListHeading = QStringLiteral("楼室信息");
inline const QString kResidentSummaryHeading = QStringLiteral("住户台帐");
