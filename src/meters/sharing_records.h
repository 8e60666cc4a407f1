#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;
namespace ledger {
struct Actor;
}

// Energy bills shared by floor area (shop lift, water and lighting over an estate's shop
// rooms; an estate's public energy over all its rooms), each run kept as a numbered
// sharing record: a header and one detail row per room, then turned into receivables.

enum class SharingKind { Lift = 0, Water = 1, Lighting = 2, Estate = 3 };

// What differs between the kinds; table and column names come from this fixed list.
struct SharingKindInfo {
    QString header, detail, prefix;
    QString totalColumn, priceColumn;        // header: 总电量/总耗量, 电价/单价
    QString quantityColumn, unitColumn;      // detail: 分摊电量/分摊量, 电价/单价
    QString settingsColumn;                  // the estate's item of the kind (设置管理处)
    QString noteWord;                        // "电梯电费", "水费", "照明电费"; the estate's is the category
};
const SharingKindInfo& KindInfo(SharingKind kind);

// ---- Settings --------------------------------------------------------------------------

// ShopSharingSettings of an estate (设置管理处): the shop rooms' house nature and the items.
struct ShopSharingSettings {
    QString nature, liftItem, waterItem, lightingItem;
    QString estateItem;  // 小区能耗项目: the estate's public energy item
};
struct SharingEstate {
    QString code, name;
    ShopSharingSettings settings;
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
    QString area;           // 分摊面积 as stored
    QString precision;
    bool billed = false;
};
std::optional<SharingHeader> LoadSharingHeader(Db& db, SharingKind kind, const QString& number);

struct SharingDetailRow {
    qint64 id = 0, roomId = 0;
    std::optional<qint64> householdId, receivableId;
    QString room, householdName, natureCode, natureName, item, subject;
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
    QList<qint64> buildings;   // shop kinds: the chosen buildings
    QString buildingText;      // their addresses joined by ","
    int decimals = 2;          // 元 0, 角 1, 分 2
    QString natureCode;        // shop kinds: the estate's shop house nature
    QString itemCode;          // the estate's item of the kind
    QString userCode;
    QString today;             // "yyyy-MM-dd"
};
struct SharingRun {
    QString problem;           // refused: nothing saved
    QString number;            // the new record
    QString fee, area;         // price × total and the area total, "0.00"
};
// Checks the inputs, shares the total over the rooms by floor area (each room's area at
// two decimals; quantity = area × total ÷ area total at six decimals; amount = price ×
// quantity rounded once to the precision) and saves the header and its details in one
// transaction, numbered prefix + office + "-" + month + "-" + eight-digit serial.
SharingRun RunSharing(Db& db, const SharingRunInput& in, const QList<SharingItem>& items);

// Deletes a record not yet billed; the message when refused.
QString DeleteSharingRecord(Db& db, SharingKind kind, const QString& number);

// Adds each detail's amount to the open receivable of the room's current household for the
// record's item and month, or raises a new one, links the details and marks the record, in
// one transaction; refused when the record is billed already (by another workstation too)
// or a detail has no item. Rooms without a household get no receivable and are named.
struct SharingBilling {
    QString problem;
    int billed = 0;
    QStringList vacant;  // the room labels of details without a household
};
SharingBilling BillSharingRecord(Db& db, const ledger::Actor& actor, SharingKind kind, const QString& number,
                                 const QString& shopNature);
