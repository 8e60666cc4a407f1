#pragma once
#include "common/values.h"
#include "common/db.h"
#include "common/money.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Values, checks and refusals shared by the building, room, room-standard and
// house-nature saves.

// A number written plainly, without trailing zeros (92.5, 80, 0.3).
QString PlainNumberText(double value);
// Whether the whole text (blanks aside) is a number, and whether a whole number.
// A stored date or date-time shown as a date ("YYYY-MM-DD").
QString DateOnlyText(const QVariant& stored);

// The refusals of a save: the office is locked for editing.
inline const QString kPropertyLockedText = QStringLiteral("该管理处的房产信息已锁定，不能修改！");
inline const QString kBuildingDeletedText = QStringLiteral("该门牌数据已被其他用户删除，未保存！");
inline const QString kRoomDeletedText = QStringLiteral("该室数据已被其他用户删除，未保存！");
inline const QString kStandardDeletedText = QStringLiteral("该收费标准已被其他用户删除，未保存！");

class PropertyLockedError : public DbError {
public:
    PropertyLockedError() : DbError(-2147217800, kPropertyLockedText) {}
};

// A refused input of a save (a number that is no number, a duplicate room, dates in
// the wrong order); the text says which.
class PropertyInputError : public DbError {
public:
    explicit PropertyInputError(const QString& text) : DbError(-2147217900, text) {}
};

// A number box as stored: empty gives `empty`; a whole number that fits the column's
// integer, or a plain decimal number (no thousands marks, no exponent) from 0 up to
// a thousand million for an area. nullopt when the text is none of these.
std::optional<int> ParseFloorText(const QString& text);
std::optional<double> ParseAreaText(const QString& text);
// The 建筑面积 box of an entry screen following its 住房面积 and 车位面积 boxes while
// they are typed in: the sum of the two areas, each read whole (an empty box is 0); empty
// while either holds no area (the save refuses that box in words).
QString AreaSumText(const QString& residential, const QString& parking);
// The text of a refused number box: "<label>必须是整数" / "<label>必须是不小于0的数字".
QString FloorProblemText(const QString& label);
QString AreaProblemText(const QString& label);

// Throws PropertyLockedError when the office's property data is locked.
void CheckPropertyEditable(Db& db, const QString& officeCode);
// The office of a building or of a room's building; nullopt when the row is gone.
std::optional<QString> OfficeOfBuilding(Db& db, qint64 lId);
std::optional<QString> OfficeOfRoom(Db& db, qint64 sId);
// Inside a save: takes the building's (room's) row for the rest of the transaction, so that
// another workstation writing it or its rooms waits, and returns its office; a row that is
// gone refuses (ConcurrencyError).
QString TakeBuilding(Db& db, qint64 lId);
QString TakeRoom(Db& db, qint64 sId);
// Inside a save: the room must still exist (ConcurrencyError otherwise) and its
// office must not be locked (PropertyLockedError).
void CheckRoomWritable(Db& db, qint64 sId);

