#pragma once
#include "households/rental_equipment.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// The kits of public rental flats, per office: standard kits (形式 '标配'), whose items a
// flat's list takes over, and lease kits ('租赁'), whose items a tenant may lease; with
// their items and the lookup lists the items draw on.

// A kit (公租房套内配套设备表). Kits are never deleted; one with a 终止日期 is left out.
struct Kit {
    QString number, name, flatType, form;  // 配套编号, 配套名称, 对应房型, 形式
};
// The text of a kit node: number, a blank, name, " [", flat type, "]".
QString KitNodeText(const Kit& kit);
// The office's current kits, by number.
QList<Kit> LoadKits(Db& db, const QString& office);
std::optional<Kit> LoadKit(Db& db, const QString& number);
// The kit number: the office code, "-" and the serial with at least four digits.
QString KitNumber(const QString& office, qint64 serial);
// The checks of a kit's header, in order: "请输入类别名称", "请输入对于房型".
std::optional<QString> CheckKitHeader(const QString& name, const QString& flatType);
// Creates a kit of the office under the next free number (one more than the highest serial
// of the office's kits; a number another workstation took a moment earlier is passed over)
// and returns it. The form must be '标配' or '租赁'.
Kit CreateKit(Db& db, const QString& office, const QString& name, const QString& flatType, const QString& form);
// Saves a kit's name, flat type and form. ConcurrencyError when the kit is gone.
void UpdateKit(Db& db, const Kit& kit);

// An item of a kit (公租房套内配套设备详细表). Texts as shown; 数量 as typed.
struct KitItem {
    qint64 id = 0;  // 0: not stored yet
    QString kit;    // 配套编号
    QString 类别, 名称, 规格型号, 单位, 数量, 产权人, 维修单位, 备注;
};
// A kit's items by 类别, then 名称.
QList<KitItem> LoadKitItems(Db& db, const QString& kit);
// The items of the office's current lease kits, by kit, then 类别 and 名称.
QList<KitItem> LoadLeaseItems(Db& db, const QString& office);
// The checks before an item is saved: 类别, 名称, 单位 and 数量 filled
// ("数据不完整，请核对！"), and 数量 a number.
std::optional<QString> CheckKitItem(const KitItem& item);
// Inserts the item into its kit (id 0) or saves it; returns its key. An item keeps its kit.
qint64 SaveKitItem(Db& db, const KitItem& item);
// The row a kit item gives a flat's list, of form `form`, not stored yet.
FlatItem FlatItemOfKit(const KitItem& item, const QString& form);

// The lookup lists of an office. Entries are ended (终止 = 1), never deleted.
enum class KitList { Categories, Owners, RepairUnits };
struct KitListEntry {
    qint64 id = 0;  // 0: not stored yet
    QString name, phone, contact;  // phone and contact: owners and repair units only
};
QList<KitListEntry> LoadKitList(Db& db, KitList list, const QString& office);
QStringList KitListNames(Db& db, KitList list, const QString& office);
// A category needs a name ("请输入类别名称"), a unit too ("请输入单位名称").
std::optional<QString> CheckKitListEntry(KitList list, const KitListEntry& entry);
// Inserts the entry (id 0) or saves it; returns its key.
qint64 SaveKitListEntry(Db& db, KitList list, const QString& office, const KitListEntry& entry);
void EndKitListEntry(Db& db, KitList list, qint64 id);
