#pragma once
#include "common/money.h"
#include "property/room_entry.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// The standards tab of the room entry screen (frm室数据输入New): a room's current standards
// with their items and subjects.

// A daily charge item that a room standard may take (SETUPSFXM with its finance subject).
struct RoomStandardItem {
    QString code, name, subjectName, subjectCode;
    QString text() const { return code + u' ' + name; }
};
// The items in use whose category is 日常收费 and that have a finance subject, by code.
QList<RoomStandardItem> LoadRoomStandardItems(Db& db);

// A current standard of a room (WYZJ_TZ, Histroy 0) with its item and subject.
struct RoomStandard {
    qint64 TZ_ID = 0;
    QString itemCode, itemName, subjectName, subjectCode;
    Money amount;
};
QList<RoomStandard> LoadRoomStandards(Db& db, qint64 sId);

// Adds a new item's standard to a room ("新增", dated today); returns TZ_ID. An item
// the room has already is refused (DuplicateRowError: the item's code and name,
// "已经存在，不能新增！"), also when another workstation added it a moment before.
qint64 AddRoomStandard(Db& db, qint64 sId, const QString& itemCode, Money amount);
// Changes the amount of a standard; ConcurrencyError when it was deleted meanwhile.
void ChangeRoomStandardAmount(Db& db, qint64 tzId, Money amount);
// Deletes a standard (a standard already gone deletes nothing).
void DeleteRoomStandard(Db& db, qint64 tzId);

// The monthly amount of a graded standard for a floor area, rounded half up to
// whole yuan ("元"), one decimal ("角") or two ("分"); nullopt for another precision.
std::optional<Money> GradedMonthlyAmount(double area, const RoomGradedStandard& g);
// The monthly amount as the line shows it ("0", "0.0", "0.00").
QString GradedAmountText(Money amount, const QString& precision);
// The line shown under the lists for a chosen graded standard.
QString GradedStandardLine(const RoomGradedStandard& g, double area);
// Adds a room's first standard from a graded standard, in one transaction, only
// while the room has no current standard. Returns whether it was added (not when
// another workstation added the room's first standard first).
bool AddGradedFirstStandard(Db& db, qint64 sId, const QString& itemCode, Money amount);

// Every save above refuses a locked office (PropertyLockedError) and a room that
// is gone (ConcurrencyError) and writes nothing then.
