#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// What the service desk reads of the estate, the staff and the pick lists.

inline const QString kRepairReceptionRight = QStringLiteral("报修接待");

// What an office list keeps per entry (RepairOfficeEntries, ComplaintOfficeEntries).
struct DeskOfficeEntry {
    QString name, address, telephone, code;
    QString text() const { return code + u' ' + name; }  // the combo entry
};
// The repair half's offices: with the right '报修接待' (or the right to every office) every
// office whose 商用物业 is 0 or 2, else those of the department; in text order of the code.
QList<DeskOfficeEntry> RepairOffices(Db& db, const QString& deptCode, bool widened);
// The complaint half's offices: the department's (every office with the right to every
// office), whatever their 商用物业.
QList<DeskOfficeEntry> ComplaintOffices(Db& db, const QString& deptCode, bool allOffices);
// Whether the department and post hold '报修接待'.
bool HoldsRepairReception(Db& db, const QString& deptCode, const QString& postCode);

struct DeskBuilding {
    qint64 id = 0;    // L_ID
    QString address;  // AddressText of the building
};
// The office's buildings in natural order of their address parts.
QList<DeskBuilding> DeskBuildings(Db& db, const QString& officeCode);

// A room of the repair half's tree with its current household (none: id 0, texts empty).
struct DeskRoomNode {
    qint64 roomId = 0;
    QString roomText;  // 室 and 字
    qint64 householdId = 0;
    QString name, phone, mobile;
    QString nodeText() const { return roomText + QStringLiteral(" [") + name + u']'; }
    // "固定电话  移动电话" without blanks around it.
    QString telephone() const { return (phone + QStringLiteral("  ") + mobile).trimmed(); }
};
// Every room of the building, in natural order of 室, with its current household.
QList<DeskRoomNode> BuildingRooms(Db& db, qint64 buildingId);

// A current household of the complaint half's tree.
struct ComplaintHouseholdNode {
    qint64 roomId = 0, householdId = 0;
    QString roomText, name;
    QString key() const { return u'@' + QString::number(roomId) + u' ' + QString::number(householdId); }
    QString nodeText() const { return roomText + u' ' + name; }
};
// The current households of the building's rooms (a room with two shows two).
QList<ComplaintHouseholdNode> BuildingHouseholds(Db& db, qint64 buildingId);

// What a household node fills in a complaint.
struct Complainant {
    qint64 roomId = 0, householdId = 0;
    QString name, address, telephone;  // address: building, 室 and 字; telephone: 联系方式
};
std::optional<Complainant> LoadComplainant(Db& db, qint64 householdId);

// Complaint categories and channels as their lists show them: 编号, a blank and the name.
QStringList ComplaintCategoryEntries(Db& db);
QStringList ComplaintChannelEntries(Db& db);
// The name of a pick-list entry: the text after its first blank, the whole text without one.
QString PickListName(const QString& entry);
