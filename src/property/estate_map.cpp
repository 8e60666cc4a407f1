/*
 * Builds the room map of one office and keeps the browser's state: chosen cell, command captions
 * and enabling, statistics switch and loaded tabs. draw() loads the office's rooms in building
 * order, and build() folds them into header rows and rows of room cells. clickCell() then stores
 * the chosen position together with the room, address and household tags. The after... methods
 * rely on that choice: they read the one room again and rewrite its cell by the same status rule
 * as the full map.
 */
#include "property/estate_map.h"
#include "common/values.h"
#include "common/offices.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/session.h"
#include "common/text_order.h"
#include <algorithm>

namespace {
// Null becomes an empty text, and the status rules below take an empty text as "no such date".
QString DateText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
bool MapFlag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// The current households: the rows of 业主表 marked 新进户.
const QString kCurrentHouseholds = QStringLiteral(
    "(SELECT ZH_ID, S_ID, 姓名, 进户日期, 装修日期, 装修结束日期, 说明, 出租 FROM 业主表 WHERE 说明 = '新进户')");

// Renovation is under way from the moment a start date exists until an end date is entered; the
// dates are not compared with today.
bool Renovating(const EstateRoomRecord& r) { return !r.装修日期.isEmpty() && r.装修结束日期.isEmpty(); }
}

// clickCell() picks its commands by comparing these colours, so the colours for Vacant and
// NotMovedIn must stay distinct from the other three.
QColor RoomStatusColour(RoomStatus s) {
    switch (s) {
    case RoomStatus::Vacant: return QColor(255, 255, 255);
    case RoomStatus::NotMovedIn: return QColor(249, 252, 124);
    case RoomStatus::Renovating: return QColor(255, 224, 192);
    case RoomStatus::MovedIn: return QColor(224, 254, 222);
    case RoomStatus::Let: return QColor(209, 207, 254);
    }
    return QColor(255, 255, 255);
}

QString RoomStatusCaption(RoomStatus s) {
    switch (s) {
    case RoomStatus::Vacant: return QStringLiteral("空置房");
    case RoomStatus::NotMovedIn: return QStringLiteral("未入住");
    case RoomStatus::Renovating: return QStringLiteral("装修中");
    case RoomStatus::MovedIn: return QStringLiteral("已入住");
    case RoomStatus::Let: return QStringLiteral("出租");
    }
    return {};
}

// The first matching rule wins. A room without a nature is vacant even if a household is recorded,
// and renovation hides letting: a let room with a move-in date and an open renovation shows as
// Renovating, and turns to Let once the end date is filled.
RoomStatus MapRoomStatus(const EstateRoomRecord& r) {
    if (!r.hasNature) return RoomStatus::Vacant;
    if (!r.hasHousehold || r.进户日期.isEmpty()) return RoomStatus::NotMovedIn;
    if (Renovating(r)) return RoomStatus::Renovating;
    if (r.出租) return RoomStatus::Let;
    return RoomStatus::MovedIn;
}

// The left joins give a building without rooms one record with hasRoom false, so it still appears
// on the map. The result must keep each building's records together, because build() starts a new
// header whenever L_ID changes.
QList<EstateRoomRecord> LoadEstateRooms(Db& db, const QString& officeCode) {
    // Buildings in natural order of their address parts; a building's rooms stay
    // together even when two buildings share an address (L_ID breaks the tie).
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    order << QStringLiteral("L.L_ID") << NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')")) << QStringLiteral("S.S_ID NULLS FIRST");
    const QString sql =
        QStringLiteral("SELECT %1 AS DZ, L.L_ID, S.室, S.字, H.姓名, H.说明, H.ZH_ID, S.S_ID, S.房屋性质, H.出租, "
                       "H.装修日期, H.装修结束日期, H.进户日期 "
                       "FROM 楼表 L LEFT JOIN 室表 S ON S.L_ID = L.L_ID "
                       "LEFT JOIN %2 H ON H.S_ID = S.S_ID "
                       "WHERE L.管理处 = ? ORDER BY %3")
            .arg(AddressSql(QStringLiteral("L")), kCurrentHouseholds, order.join(QStringLiteral(", ")));
    // The values are read by position, so the select list and the indexes below have to change
    // together.
    QSqlQuery q = db.exec(sql, {officeCode});
    QList<EstateRoomRecord> out;
    while (q.next()) {
        EstateRoomRecord r;
        r.DZ = TextOf(q.value(0));
        r.L_ID = q.value(1).toLongLong();
        r.室 = TextOf(q.value(2));
        r.字 = TextOf(q.value(3));
        r.姓名 = TextOf(q.value(4));
        r.说明 = TextOf(q.value(5));
        // toLongLong() turns Null into 0, so presence is kept in separate flags for household,
        // room and nature.
        r.hasHousehold = !q.value(6).isNull();
        r.ZH_ID = q.value(6).toLongLong();
        r.hasRoom = !q.value(7).isNull();
        r.S_ID = q.value(7).toLongLong();
        r.hasNature = !q.value(8).isNull();
        r.房屋性质 = TextOf(q.value(8));
        r.出租 = MapFlag(q.value(9));
        r.装修日期 = DateText(q.value(10));
        r.装修结束日期 = DateText(q.value(11));
        r.进户日期 = DateText(q.value(12));
        out << r;
    }
    return out;
}

QList<EstateOffice> LoadEstateOffices(Db& db) {
    QList<EstateOffice> out;
    for (const OfficeEntry& o : LoadOffices(db, {OfficeFilter::Kind::ResidentialOrMixed, false})) out << EstateOffice{o.code, o.name};
    return out;
}

// The selected position and the tags keep their values, but cell() finds nothing while there are
// no rows.
void EstateBrowserState::clear() {
    rows_.clear();
    curRow_ = 0;
    highlight_ = false;
}

void EstateBrowserState::draw(Db& db, const QString& officeCode, int cols) {
    statsShown_ = false;
    cmd_.cmd9Caption = QStringLiteral("统计信息");
    highlight_ = false;
    rows_.clear();
    curRow_ = 0;
    // -1 lies outside the grid, so currentCell() returns null until a cell is clicked.
    selRow_ = selCol_ = -1;
    cmd_.cmd1Caption = QStringLiteral("新增房产信息");
    cols_ = std::max(1, cols);
    office_ = officeCode;
    // Without an office the map stays empty and the database is not asked.
    if (officeCode.isEmpty()) return;
    // Kept for later clicks, where it decides between the captions for editing and viewing.
    editAllowed_ = !IsPropertyEditLocked(db, officeCode);
    build(LoadEstateRooms(db, officeCode), cols_);
    cmd_.cmd1Enabled = editAllowed_;
    cmd_.cmd9Enabled = true;
    // These three act on a chosen room, and a fresh map has none.
    cmd_.cmd2Enabled = cmd_.cmd3Enabled = cmd_.cmd4Enabled = false;
}

// Each building takes a header row followed by rows of exactly cols_ cells. With 3 columns, a
// building of 5 rooms gives a header, a full row, and a row with 2 rooms and one blank cell.
void EstateBrowserState::build(const QList<EstateRoomRecord>& records, int cols) {
    cols_ = std::max(1, cols);
    rows_.clear();
    curRow_ = 0;
    // 0 stands for "no building yet", so the first record needs a nonzero L_ID to get its header
    // and room row.
    qint64 previous = 0;
    int c = 0;
    rows_.reserve(size_t(records.size() / cols_ + 64));
    auto appendRoomRow = [this](qint64 lid) {
        MapRow row;
        row.L_ID = lid;
        row.cells.resize(size_t(cols_));
        rows_.push_back(std::move(row));
    };
    for (const EstateRoomRecord& r : records) {
        if (r.L_ID != previous) {
            MapRow header;
            header.header = true;
            header.L_ID = r.L_ID;
            header.address = r.DZ;
            rows_.push_back(std::move(header));
            // The room row is added at once, so the last row is always one with cells when the
            // record is placed below, even for a building without rooms.
            appendRoomRow(r.L_ID);
            c = 0;
            // The increment happens in the test itself: with 3 columns the fourth room makes c 3,
            // which is above 2, and wraps to column 0 of a new row.
            previous = r.L_ID;
        } else if (++c > cols_ - 1) {
            c = 0;
            appendRoomRow(r.L_ID);
        }
        MapCell& cell = rows_.back().cells[size_t(c)];
        cell.text = r.roomText();
        // A building without rooms leaves its first cell unmarked, with no room id or status set.
        if (!r.hasRoom) continue;
        cell.room = true;
        cell.roomId = r.S_ID;
        cell.address = r.DZ;
        cell.householdId = r.hasHousehold ? r.ZH_ID : 0;
        cell.status = int(MapRoomStatus(r));
    }
}

// Returns null outside the grid and for headers, which have no cells to index. Callers use that
// null as the test for "no room cell here".
const MapCell* EstateBrowserState::cell(int r, int c) const {
    if (r < 0 || r >= rowCount() || c < 0 || c >= cols_) return nullptr;
    const MapRow& row = rows_[size_t(r)];
    if (row.header) return nullptr;
    return &row.cells[size_t(c)];
}

// Headers are tested first because cell() returns null for them, which would otherwise give them
// the vacant colour.
QColor EstateBrowserState::cellColour(int r, int c) const {
    if (r >= 0 && r < rowCount() && rows_[size_t(r)].header) return BuildingHeaderColour;
    const MapCell* x = cell(r, c);
    if (!x || x->status < 0) return RoomStatusColour(RoomStatus::Vacant);
    return RoomStatusColour(RoomStatus(x->status));
}

int EstateBrowserState::roomCount() const {
    int n = 0;
    for (const MapRow& r : rows_)
        for (const MapCell& c : r.cells) n += c.room ? 1 : 0;
    return n;
}

// Everything tied to a room is switched off first, so a click on a header or blank cell returns
// false with only the command for new property data left as the edit right allows. The tags are
// overwritten only when a cell with text is hit.
bool EstateBrowserState::clickCell(int r, int c) {
    highlight_ = false;
    cmd_.cmd2Enabled = cmd_.cmd3Enabled = cmd_.cmd4Enabled = false;
    cmd_.cmd1Caption = QStringLiteral("新增房产信息");
    cmd_.cmd1Enabled = editAllowed_;
    selRow_ = r;
    selCol_ = c;
    // The current row follows clicks on headers too, so buildingList() can preselect that
    // building.
    if (r >= 0 && r < rowCount()) curRow_ = r;
    const MapCell* x = cell(r, c);
    if (!x || x->text.isEmpty()) return false;
    highlight_ = true;
    roomCaption_ = x->text;
    roomTag_ = QString::number(x->roomId);
    addressTag_ = x->address;
    // A room without a household gets the tag "0", which householdKey() reports as 0.
    householdTag_ = QString::number(x->householdId);
    QColor back = cellColour(r, c);
    if (back == RoomStatusColour(RoomStatus::Vacant) || back == RoomStatusColour(RoomStatus::NotMovedIn)) {
        cmd_.cmd2Caption = QStringLiteral("入住处理");
    } else {
        cmd_.cmd2Caption = QStringLiteral("修改业户信息");
        cmd_.cmd3Enabled = cmd_.cmd4Enabled = true;
    }
    cmd_.cmd2Enabled = true;
    // Enabled even when editing is locked, because the command then only opens the data for
    // viewing, as the caption says.
    cmd_.cmd1Enabled = true;
    cmd_.cmd1Caption = editAllowed_ ? QStringLiteral("修改产业信息") : QStringLiteral("查看产业信息");
    return true;
}

// An empty, non-numeric or negative tag gives 0, so callers need to test only for a positive key.
qint64 EstateBrowserState::householdKey() const {
    bool ok = false;
    qint64 k = householdTag_.toLongLong(&ok);
    return ok && k > 0 ? k : 0;
}

QString EstateBrowserState::roomAddress() const {
    const MapCell* x = cell(selRow_, selCol_);
    return x ? x->address + x->text : QString();
}

void EstateBrowserState::setStatisticsShown(bool shown) {
    statsShown_ = shown;
    cmd_.cmd9Caption = shown ? QStringLiteral("关闭统计信息") : QStringLiteral("统计信息");
}

// Lists one item per header. The preselected index belongs to the building of the current row:
// with that row in the third building it is 2. It is 0 when nothing matches or the map is empty,
// and selectedIndex may be null.
QList<EstateBrowserState::BuildingItem> EstateBrowserState::buildingList(int* selectedIndex) const {
    QList<BuildingItem> out;
    // The clamp needs at least one row, hence the test for an empty map before it.
    qint64 current = rows_.empty() ? 0 : rows_[size_t(std::clamp(curRow_, 0, rowCount() - 1))].L_ID;
    int index = 0;
    for (const MapRow& r : rows_) {
        if (!r.header) continue;
        if (r.L_ID == current && index == 0) index = int(out.size());
        out << BuildingItem{r.address, r.L_ID};
    }
    if (selectedIndex) *selectedIndex = index;
    return out;
}

// Reuses the bounds and header checks of cell(). The pointer is valid only until the rows are
// rebuilt.
MapCell* EstateBrowserState::currentCell() {
    return const_cast<MapCell*>(cell(selRow_, selCol_));
}


void EstateBrowserState::afterHouseholdForm(Db& db, const QVariant& returnedKey) {
    // A form that returns no key leaves the household of the last click in place.
    if (returnedKey.isValid() && !returnedKey.toString().isEmpty()) householdTag_ = returnedKey.toString();
    if (householdKey() <= 0) return;
    refreshCurrentCell(db);
}

void EstateBrowserState::afterRenovation(Db& db) { refreshCurrentCell(db); }

void EstateBrowserState::afterLease(Db& db) { refreshCurrentCell(db); }

void EstateBrowserState::afterRoomForm(Db& db) { refreshCurrentCell(db); }

// Needs an earlier clickCell(): the position says which cell to rewrite, and roomTag_ which room
// to read. Only this cell changes, so a room stays in its place even if its new number would sort
// elsewhere.
void EstateBrowserState::refreshCurrentCell(Db& db) {
    MapCell* c = currentCell();
    if (!c) return;
    // LIMIT 1 with this order takes the household with the lowest ZH_ID if the room has several
    // current ones.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.室, S.字, H.ZH_ID, S.房屋性质, H.进户日期, H.装修日期, H.装修结束日期, H.出租 "
                                         "FROM 室表 S LEFT JOIN %1 H ON H.S_ID = S.S_ID WHERE S.S_ID = ? "
                                         "ORDER BY H.ZH_ID NULLS LAST LIMIT 1")
                              .arg(kCurrentHouseholds),
                          {roomTag_.toLongLong()});
    curRow_ = selRow_;
    if (!q.next()) {
        // The room was deleted meanwhile: its cell can no longer be chosen.
        *c = MapCell{};
        highlight_ = false;
        roomCaption_.clear();
        return;
    }
    EstateRoomRecord r;
    r.hasRoom = true;
    r.室 = TextOf(q.value(0));
    r.字 = TextOf(q.value(1));
    r.hasHousehold = !q.value(2).isNull();
    r.ZH_ID = q.value(2).toLongLong();
    r.hasNature = !q.value(3).isNull();
    r.进户日期 = DateText(q.value(4));
    r.装修日期 = DateText(q.value(5));
    r.装修结束日期 = DateText(q.value(6));
    r.出租 = MapFlag(q.value(7));
    c->text = r.roomText();
    roomCaption_ = c->text;
    c->householdId = r.hasHousehold ? r.ZH_ID : 0;
    if (r.hasHousehold) householdTag_ = QString::number(r.ZH_ID);
    // The same rule as the whole map.
    c->status = int(MapRoomStatus(r));
}

// The caller supplies the measuring function, so the state needs no font. Headers are left out,
// and a map without rows gives 0.
int EstateBrowserState::widestCellText(const std::function<int(const QString&)>& width) const {
    int widest = 0;
    for (const MapRow& r : rows_)
        if (!r.header)
            for (const MapCell& c : r.cells) widest = std::max(widest, width(c.text));
    return widest;
}

void EstateBrowserState::openDetails() {
    // Indexes 1 to 4 are tabs 2 to 5, which must load again for the room now shown; the flag of
    // tab 1 is not touched.
    for (int i = 1; i < 5; ++i) tabLoaded_[i] = false;
}

// Tabs count from 1 and flags from 0. A number outside 1 to 5 never asks for loading.
bool EstateBrowserState::tabNeedsLoad(int tab) const { return tab >= 1 && tab <= 5 && !tabLoaded_[tab - 1]; }

void EstateBrowserState::markTabLoaded(int tab) {
    if (tab >= 1 && tab <= 5) tabLoaded_[tab - 1] = true;
}
