#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Db;
namespace ledger {
struct Actor;
}

// Energy bills shared over an estate's rooms (shop lift, water and lighting over the shop
// rooms by floor area; an estate's public energy over all its rooms by floor area; an
// apartment estate's lift electricity by floor area times the room's lift segment
// coefficient, its water-pump electricity equally over the rooms from a floor up and its
// lighting by floor area), each run kept as a numbered sharing record: a header and one
// detail row per room, then turned into receivables.

enum class SharingKind {
    Lift = 0, Water = 1, Lighting = 2, Estate = 3,                     // shops, estate
    ApartmentLift = 4, ApartmentPump = 5, ApartmentLighting = 6,       // apartments
};

// What differs between the kinds; table and column names come from this fixed list.
struct SharingKindInfo {
    QString header, detail, prefix;
    QString totalColumn, priceColumn;        // header: 总电量/总耗量, 电价/单价
    QString quantityColumn, unitColumn;      // detail: 分摊电量/分摊量, 电价/单价
    QString settingsColumn;                  // the estate's item of the kind (设置管理处)
    QString noteWord;                        // "电梯电费", "水费", "照明电费"; the estate's is the category
    QString areaColumn;                      // header: 分摊面积, or 分摊户数 (apartment pump)
    QString caption;                         // the kind's option on the sharing screen
};
const SharingKindInfo& KindInfo(SharingKind kind);
bool IsApartmentKind(SharingKind kind);

// ---- Settings --------------------------------------------------------------------------

// ShopSharingSettings of an estate (设置管理处): the shop rooms' house nature and the items.
struct ShopSharingSettings {
    QString nature, liftItem, waterItem, lightingItem;
    QString estateItem;  // 小区能耗项目: the estate's public energy item
};
// ApartmentSharingSettings of an estate (设置管理处): the house nature of the rooms that
// share (all three kinds), the items of the three kinds and the floor from which rooms
// share the water pump.
struct ApartmentSharingSettings {
    QString nature, liftItem, pumpFloor, pumpItem, lightingItem;
};
struct SharingEstate {
    QString code, name;
    ShopSharingSettings settings;
    ApartmentSharingSettings apartment;
    QString text() const { return code + u' ' + name; }
};
// The estates the sharing screens list: 商用物业 0 or 2; all with gAllOffices, else the
// user's department's; in natural order of their codes.
QList<SharingEstate> LoadSharingEstates(Db& db);
enum class ShopSetting { Lift, Water, Lighting };
// Saves an item setting; the lift item goes with the shop rooms' nature.
void SaveShopSetting(Db& db, const QString& office, ShopSetting which, const QString& itemCode,
                     const QString& natureCode = {});

// A daily charge item in force with its finance subject.
struct SharingItem {
    QString code, name, subjectCode, subjectName;
    QString itemText() const { return code + u' ' + name; }
    QString subjectText() const { return subjectCode + u' ' + subjectName; }
};
QList<SharingItem> LoadSharingItems(Db& db);

// ---- Records ---------------------------------------------------------------------------

struct SharingRecordNode {
    QString number, month, label;  // label: the buildings (shop) or the category (estate)
};
// An estate's records of a kind whose month lies in `year`.
QList<SharingRecordNode> LoadSharingRecords(Db& db, SharingKind kind, const QString& office, const QString& year);

struct SharingHeader {
    QString number, office, month, buildings, category;
    QString total, price;   // as stored
    Money fee;              // 总金额
    QString area;           // 分摊面积 (or 分摊户数) as stored
    QString precision;
    bool billed = false;
};
std::optional<SharingHeader> LoadSharingHeader(Db& db, SharingKind kind, const QString& number);

struct SharingDetailRow {
    qint64 id = 0, roomId = 0;
    std::optional<qint64> householdId, receivableId;
    QString room, householdName, natureCode, natureName, item, subject;
    QString segment, coefficient;  // apartment lift: 段号 and 分摊系数 as stored
    QString area, quantity;  // as stored
    QString price;           // four decimals
    Money amount;
};
// A record's details in natural order of the room label (the estate's only with a house
// nature of FWXZK).
QList<SharingDetailRow> LoadSharingDetails(Db& db, SharingKind kind, const QString& number);

// ---- A run -----------------------------------------------------------------------------

struct SharingRunInput {
    SharingKind kind = SharingKind::Lift;
    QString office, month, total, price, category;
    QList<qint64> buildings;   // shop and apartment kinds: the chosen buildings
    QString buildingText;      // their addresses joined by ","
    int decimals = 2;          // 元 0, 角 1, 分 2
    QString natureCode;        // the estate's shop (or apartment) house nature
    QString itemCode;          // the estate's item of the kind
    QString pumpFloor;         // apartment pump: the first floor that shares
    QString userCode;
    QString today;             // "yyyy-MM-dd"
};
struct SharingRun {
    QString problem;           // refused: nothing saved
    QString number;            // the new record
    QString fee, area;         // price × total "0.00"; the area shared (the apartment lift's
                               // weighted area in full, the pump's number of rooms)
};
// Checks the inputs, shares the total over the rooms and saves the header and its details
// in one transaction, numbered prefix + office + "-" + month + "-" + eight-digit serial.
// Each room's area is taken at two decimals, and one line is made per room, for its first
// current household (none: a vacant room). The lines' amounts are the bill (price × total)
// at the precision, shared by each kind's weight so that they add up to it: each line its
// exact part cut down, the largest remainders taking the units left (ledger::ShareOut).
//  - by floor area (shops, estate, apartment lighting): quantity = area × total ÷ area
//    total (six decimals for the shops and the estate); the amount by area;
//  - apartment lift: quantity = area × coefficient × total ÷ Σ segment area × coefficient,
//    at six decimals; the amount by area × coefficient. A room whose segment has no
//    coefficient set refuses the run, naming the segments;
//  - apartment pump: the rooms on or above the pump floor share equally: quantity = total ÷
//    rooms; the amount equally.
inline const QString kSharingStoppedText = QStringLiteral("已取消，本次操作未保存。");
// `progress` is asked after the rooms are read, before the lines are written and after; a
// false answer stops the run with kSharingStoppedText and nothing saved.
using SharingProgress = std::function<bool(int done, int total)>;
SharingRun RunSharing(Db& db, const SharingRunInput& in, const QList<SharingItem>& items,
                      const SharingProgress& progress = {});

// Deletes a record not yet billed; the message when refused.
QString DeleteSharingRecord(Db& db, SharingKind kind, const QString& number);

// Adds each detail's amount to the open receivable of the room's current household for the
// record's item and month, or raises a new one, links the details and marks the record, in
// one transaction; refused when the record is billed already (by another workstation too),
// a detail has no item, or the details do not add up to the bill at its precision (a record
// made before they did: it is deleted and shared again). Rooms without a household get no
// receivable and are named. The whole record goes at once, in a fixed number of statements
// whatever its size (ledger::ShareOntoHouseholds); `progress` (may be empty) hears the
// details done of all before the writing (none) and after it (all), and when it returns
// false the run stops with kSharingStoppedText and nothing is written.
struct SharingBilling {
    QString problem;
    int billed = 0;
    QStringList vacant;  // the room labels of details without a household
};
SharingBilling BillSharingRecord(Db& db, const ledger::Actor& actor, SharingKind kind, const QString& number,
                                 const QString& nature, const SharingProgress& progress = {});

// ---- Apartment settings --------------------------------------------------------------------

// A lift segment of an apartment estate (公寓电梯分摊段号设置).
struct LiftSegment {
    qint64 id = 0;
    QString number, coefficient, remark;  // 段号, 分摊系数 (as stored), 说明
};
// An estate's segments in natural order of their numbers.
QList<LiftSegment> LoadApartmentLiftSegments(Db& db, const QString& office);
// The problem of a segment's input, or "" when it may be saved: a number and a
// coefficient are needed ("数据不完整，请核对！"); the coefficient is a number.
QString CheckLiftSegment(const QString& number, const QString& coefficient);
// Adds a segment and returns its key; a number the estate has already is refused with
// DuplicateRowError ("段号重复，请核对！"), also when another workstation saved it first.
qint64 AddLiftSegment(Db& db, const QString& office, const QString& number, const QString& coefficient,
                      const QString& remark);
// Rewrites a saved segment's coefficient and remark; ConcurrencyError when it is gone.
void UpdateLiftSegment(Db& db, qint64 id, const QString& coefficient, const QString& remark);
void DeleteLiftSegment(Db& db, qint64 id);
inline const QString kLiftSegmentTakenText = QStringLiteral("段号重复，请核对！");

enum class ApartmentSetting { Lift, Pump, Lighting };
// Saves an estate's setting: the lift item with the house nature, the pump item with the
// pump floor (a whole number), or the lighting item.
void SaveApartmentSetting(Db& db, const QString& office, ApartmentSetting which, const QString& itemCode,
                          const QString& natureOrFloor = {});
