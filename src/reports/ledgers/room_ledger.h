#pragma once
#include "common/xlsx.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Db;
class FlexGrid;
class QPrinter;
struct NatureEntry;

// The room ledger (楼室台帐): a room's house-nature changes (WYXZ_GG) beside its household
// changes (业主信息变更), each in its own date order from the top, so that row k holds the
// k-th change of each; at least one (empty) row.

// A building's rooms for the tree: S_ID and 室, in natural order of 室.
struct LedgerRoom {
    qint64 S_ID = 0;
    QString room;
};
QList<LedgerRoom> LoadLedgerRooms(Db& db, qint64 lId);

// The ledger's body rows, six texts each: number, nature date, nature ("code name" of the
// nature list, empty for a code it lacks), change date, change, household (BG_xzh, else 备注).
std::vector<QStringList> LoadRoomLedger(Db& db, qint64 sId, const QList<NatureEntry>& natures);
// A stored date as the ledger shows it: the day, with the time of day when it is not midnight.
QString LedgerDateText(const QVariant& stored);

// The grid's two heading rows.
inline const QStringList kRoomLedgerHead0 = {QStringLiteral("序"),           QStringLiteral("房屋性质变更"),
                                             QStringLiteral("房屋性质变更"), QStringLiteral("住户变更"),
                                             QStringLiteral("住户变更"),     QStringLiteral("住户变更")};
inline const QStringList kRoomLedgerHead1 = {QStringLiteral("序"),       QStringLiteral("变更日期"),
                                             QStringLiteral("房屋性质"), QStringLiteral("变更日期"),
                                             QStringLiteral("变更说明"), QStringLiteral("住户")};

// The sheet "台帐表" of the ledger grid: `unitName` in A1, "楼室台帐" in A2, the room in A3
// ("【" building "】　 " room), the two heading rows, then the grid's rows from its second
// heading row on.
XlsxSheet RoomLedgerSheet(const FlexGrid& grid, const QString& unitName, const QString& building, const QString& room);

// The ruled ledger pages: on every page the title, the subtitle, a heading of the five
// change groups over the column titles (grid row 1), `rowsPerPage` ruled rows, and a foot
// with the print date, "审核", "制单" and the page number. Columns as wide as the grid's.
// Rows per page that fit the printer's paper in that font (at least 1).
int LedgerRowsPerPage(QPrinter& printer, const QString& fontName, double fontSize);
// Prints every data row of the grid (rows 2 on); false when there is none.
bool PrintLedgerPages(QPrinter& printer, const FlexGrid& grid, const QString& title, const QString& subtitle,
                      const QString& fontName, double fontSize);
