#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// The fields of a building (楼表) as the building entry dialog shows them: texts
// as typed; an empty text is stored as Null.
struct BuildingFields {
    QString 楼编号, 楼宇属性;
    QString 地址[4], 字[4], 地址ENG[4], 字ENG[4];
    QString 开始日期;  // takeover date, shown "YYYY-MM-DD"
    QString 验收, 层数, L_Symj, L_车位面积, 建筑面积, 备注;
    bool operator==(const BuildingFields&) const = default;
};

// The title of the fields: 地址1 字1 ... 地址4 字4 joined without separators.
QString BuildingTitle(const BuildingFields& f);

// The pick list of building attributes.
QStringList LoadBuildingAttributes(Db& db);
// A building's fields; nullopt when the row is gone.
std::optional<BuildingFields> LoadBuilding(Db& db, qint64 lId);

struct BuildingListEntry {
    qint64 L_ID = 0;
    QString text;  // AddressText
};
// The order of an office's buildings: natural order of 地址1 .. 地址4, then L_ID.
QString BuildingOrderSql();
// An office's buildings in that order.
QList<BuildingListEntry> LoadOfficeBuildings(Db& db, const QString& officeCode);
// One building as a list entry; nullopt when it is gone.
std::optional<BuildingListEntry> LoadBuildingListEntry(Db& db, qint64 lId);

// The input checks of a save, in their order. `field` names the box to focus.
enum class BuildingField { None, 开始日期, 层数, L_Symj, L_车位面积, 建筑面积 };
struct BuildingInputProblem {
    QString message;
    BuildingField field = BuildingField::None;
};
std::optional<BuildingInputProblem> CheckBuildingInput(const BuildingFields& f);
// Its first refusal: all four 地址 boxes empty.
inline const QString kNoAddressText = QStringLiteral("至少填写一种地址栏和字号栏!");

inline const QString kBuildingChangedText = QStringLiteral("该门牌数据已被其他用户修改，未保存！请重新读取后再修改。");

// Saves a building in one transaction and returns its L_ID: a new row when `lId`
// is empty, else the existing row. Refuses input CheckBuildingInput refuses
// (PropertyInputError), a change of an area while the office is locked
// (PropertyLockedError), a row deleted meanwhile or, with `asRead`, changed since it
// was read (ConcurrencyError); then nothing is written. 结构 and 终止日期, which no box
// shows, are cleared unless `unshown` keeps them.
enum class UnshownColumns { Clear, Keep };
qint64 SaveBuilding(Db& db, const QString& officeCode, std::optional<qint64> lId, const BuildingFields& f,
                    const BuildingFields* asRead = nullptr, UnshownColumns unshown = UnshownColumns::Clear);
