#pragma once
#include "common/money.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// The boxes of a room (室表) as room entry shows them. Text columns store an empty
// box as Null; number columns store the number the box begins with (0 for none).
struct RoomFields {
    QString 室, 字, 室_ENG, 字_ENG, S_CYBH, 层次, 房型, 建筑面积, S_symj, 车位面积;
    bool operator==(const RoomFields&) const = default;
};

struct RoomRecord {
    RoomFields fields;
    QString 房屋性质;      // empty: none yet
    QString 分等收费标准;  // empty: none
    QString 段;            // empty: none
    bool operator==(const RoomRecord&) const = default;
};

struct RoomListEntry {
    qint64 S_ID = 0;
    QString text;  // 室 followed by 字
    double area = 0;  // 建筑面积
};

// The list text of a room: 室 followed by 字.
QString RoomListText(const QString& room, const QString& word);
// A building's rooms in natural order of 室.
QList<RoomListEntry> LoadBuildingRooms(Db& db, qint64 lId);
// The rooms of every building of an office, by building (L_ID), each in natural order of 室.
QHash<qint64, QList<RoomListEntry>> LoadOfficeRooms(Db& db, const QString& officeCode);
std::optional<RoomRecord> LoadRoom(Db& db, qint64 sId);

// House natures (FWXZK) by code.
struct NatureEntry {
    QString code, name;
    QString text() const { return code + u' ' + name; }
};
QList<NatureEntry> LoadNatures(Db& db);

// An office's graded charge standards (分等收费标准).
struct RoomGradedStandard {
    qint64 id = 0;
    QString 代号, 名称, itemName, itemCode;
    Money perSquareMetre;  // 金额; Null read as 0
    QString precision;     // 精度 "元" / "角" / "分"; Null read as "0"
    QString text() const { return 代号 + u' ' + 名称; }
};
QList<RoomGradedStandard> LoadGradedStandards(Db& db, const QString& officeCode);
// An office's lift segments (段号) in natural order.
QStringList LoadLiftSegments(Db& db, const QString& officeCode);

// What a save of room entry writes.
struct RoomSave {
    RoomFields fields;
    QString nature;   // the chosen nature's code; empty for "无"
    QString graded;   // the graded standard's 代号; empty for none
    QString segment;  // the lift segment; empty for none
};

// The number boxes of a save: 层次 a whole number that fits, the areas plain numbers
// from 0. `box` is the room entry box to focus (Text1 index).
struct RoomInputProblem {
    QString message;
    int box = -1;
};
std::optional<RoomInputProblem> CheckRoomInput(const RoomFields& f);
// The refusal of a room number that the building already has.
QString RoomTakenText(const QString& roomText);
// Another room of the building (not sId) with the same number (室, blanks aside)
// refuses the save (PropertyInputError).
void CheckRoomNumberFree(Db& db, qint64 lId, qint64 sId, const RoomFields& f);
// Whether a save changes an area box against the stored room.
bool RoomAreasDiffer(const RoomFields& stored, const RoomFields& typed);
inline const QString kRoomChangedText = QStringLiteral("该室数据已被其他用户修改，未保存！请重新读取后再修改。");

// Updates a room in one transaction. The nature is written only while the stored
// one is Null, and then the room's first history row ("第一次输入") goes with it.
// Returns whether the nature was written. Refuses input that CheckRoomInput refuses
// or a number another room of the building has (PropertyInputError), a change of an
// area box while the office is locked (PropertyLockedError), a room deleted meanwhile
// or, with `asRead`, changed since it was read (ConcurrencyError).
bool UpdateRoom(Db& db, qint64 sId, const RoomSave& save, const RoomRecord* asRead = nullptr);
// Adds a room to a building in one transaction, with its first history row
// ("新增室数据输入") when it has a nature; returns the new S_ID. Refuses what
// UpdateRoom refuses (areas other than 0 count as a change) and a building deleted
// meanwhile.
qint64 InsertRoom(Db& db, qint64 lId, const RoomSave& save);

// The first history row of a room's nature (WYXZ_GG), dated today.
void AddFirstNatureRow(Db& db, qint64 sId, const QString& natureCode, const QString& note);
