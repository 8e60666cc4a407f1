#pragma once
#include "common/offices.h"
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class Db;

// The five states of a room on the estate map; the index is that of its legend swatch.
enum class RoomStatus : int { Vacant = 0, NotMovedIn = 1, Renovating = 2, MovedIn = 3, Let = 4 };
constexpr int kRoomStatusCount = 5;

// Legend colours and captions, shared by the legend and the map.
QColor RoomStatusColour(RoomStatus s);
QString RoomStatusCaption(RoomStatus s);
// Back colour of the building header rows (11451834).
inline const QColor BuildingHeaderColour = QColor(186, 189, 174);

// One row of the map query: a building with one of its rooms (or none) and the
// room's current household (or none).
struct EstateRoomRecord {
    qint64 L_ID = 0;
    QString DZ;           // the building's address
    bool hasRoom = false;  // false for a building without rooms
    qint64 S_ID = 0;
    QString 室, 字;
    bool hasNature = false;
    QString 房屋性质;
    bool hasHousehold = false;
    qint64 ZH_ID = 0;
    QString 姓名, 说明;
    QString 进户日期, 装修日期, 装修结束日期;  // empty when not set
    bool 出租 = false;
    QString roomText() const { return 室 + 字; }
};

// The status of a room, the one rule of the map, its refreshes and the details:
// no nature vacant; no current household or no move-in date not moved in;
// renovating wins over let.
RoomStatus MapRoomStatus(const EstateRoomRecord& r);

// Every building and room of the office with what decides its status, in map
// order, fetched by one query.
QList<EstateRoomRecord> LoadEstateRooms(Db& db, const QString& officeCode);

// Offices the browser offers: 商用物业 0 or 2; every one with gAllOffices, else
// those of the user's department; natural order of their codes.
using EstateOffice = OfficeEntry;
QList<EstateOffice> LoadEstateOffices(Db& db);

// One cell of the map.
struct MapCell {
    QString text;
    bool room = false;        // holds a room (CellRoomId is valid)
    int status = -1;          // RoomStatus of a coloured room cell; -1 white
    qint64 roomId = 0;        // CellRoomId
    QString address;          // CellAddress
    qint64 householdId = 0;   // CellHouseholdId
};

struct MapRow {
    bool header = false;
    qint64 L_ID = 0;          // row data
    QString address;          // header text
    std::vector<MapCell> cells;
};

// The command bar as the browser's state leaves it.
struct EstateCommands {
    QString cmd1Caption = QStringLiteral("新增房产信息");
    bool cmd1Enabled = false;
    QString cmd2Caption = QStringLiteral("入住处理");
    bool cmd2Enabled = false;
    bool cmd3Enabled = false;
    bool cmd4Enabled = false;
    QString cmd9Caption = QStringLiteral("统计信息");
    bool cmd9Enabled = false;
};

// The estate browser without widgets: the map of the chosen office, the chosen
// room and its keys, the command bar, and the refresh of one cell after a hand-off.
class EstateBrowserState {
public:
    // Draws the map of the office with `cols` columns (at least one). Throws
    // DbError; the rows drawn so far stay and the commands keep their states.
    void draw(Db& db, const QString& officeCode, int cols);
    // Lays out already fetched rows; draw() uses it.
    void build(const QList<EstateRoomRecord>& records, int cols);
    void clear();

    const QString& officeCode() const { return office_; }
    bool EditAllowed() const { return editAllowed_; }
    int cols() const { return cols_; }
    int rowCount() const { return int(rows_.size()); }
    const MapRow& row(int r) const { return rows_[size_t(r)]; }
    const MapCell* cell(int r, int c) const;
    QColor cellColour(int r, int c) const;
    int roomCount() const;

    // Clicking a cell of the map. False for a header row or an empty cell.
    bool clickCell(int r, int c);
    int SelectedRow() const { return selRow_; }
    int SelectedCol() const { return selCol_; }
    int currentRow() const { return curRow_; }
    bool highlightVisible() const { return highlight_; }
    void hideHighlight() { highlight_ = false; }
    // Keys of the chosen room, as the details and its tabs read them.
    QString Label3Tag() const { return roomTag_; }          // S_ID
    QString Label3Caption() const { return roomCaption_; }  // room text
    QString Picture3Tag() const { return addressTag_; }     // building address
    QString Picture4Tag() const { return householdTag_; }   // ZH_ID, "0" for none
    void setPicture4Tag(const QString& t) { householdTag_ = t; }
    // The household key when it is a number above 0.
    qint64 householdKey() const;
    // The room's address as the hand-offs give it: building address + room text.
    QString roomAddress() const;

    const EstateCommands& commands() const { return cmd_; }
    // Opening and closing the statistics panel flips the caption of Command9.
    void setStatisticsShown(bool shown);
    bool statisticsShown() const { return statsShown_; }

    // Building list for the building entry form: header rows in map order and the
    // index of the current row's building (0 when none matches).
    struct BuildingItem { QString address; qint64 L_ID; };
    QList<BuildingItem> buildingList(int* selectedIndex) const;

    // Recolouring the chosen cell after a hand-off: each reads the room and its
    // current household again and colours the cell as a full draw would.
    void afterHouseholdForm(Db& db, const QVariant& returnedKey);
    void afterRenovation(Db& db);
    void afterLease(Db& db);
    // Re-reads the chosen room after the room entry form: text and colour of its
    // cell. A room that no longer exists leaves an empty cell.
    void afterRoomForm(Db& db);
    // The widest room text of the map, as `width` measures it.
    int widestCellText(const std::function<int(const QString&)>& width) const;

    // Tabs 2 to 5 of the details are filled on their first visit.
    void openDetails();
    bool tabNeedsLoad(int tab) const;  // tab 1..5
    void markTabLoaded(int tab);

private:
    MapCell* currentCell();
    void refreshCurrentCell(Db& db);

    QString office_;
    bool editAllowed_ = false;
    int cols_ = 1;
    std::vector<MapRow> rows_;
    int selRow_ = -1, selCol_ = -1, curRow_ = 0;
    bool highlight_ = false;
    QString roomTag_, roomCaption_, addressTag_, householdTag_;
    EstateCommands cmd_;
    bool statsShown_ = false;
    bool tabLoaded_[5] = {true, false, false, false, false};
};
