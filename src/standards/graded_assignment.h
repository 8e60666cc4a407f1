#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Db;

// The household tree of an office: its buildings and the current households of their
// rooms, each with its current standard of one item and that standard's grade amount.
struct HouseholdTreeEntry {
    qint64 buildingId = 0, roomId = 0, householdId = 0;
    QString room, roomSuffix, name;     // 室, 字, 姓名
    std::optional<double> area;          // 建筑面积
    std::optional<Money> gradeAmount;    // 分等收费标准.金额 of the household's grade
    std::optional<Money> monthlyAmount;  // WYDJ.JE of the current standard
};
struct HouseholdTreeBuilding {
    qint64 id = 0;
    QString address;
    QList<HouseholdTreeEntry> households;
};
// One node per building and per household (the household's own current standard row
// decides the note, else the first tenant's), in natural order of the address parts and rooms.
QList<HouseholdTreeBuilding> LoadHouseholdTree(Db& db, const QString& office, const QString& itemCode);

// Node keys: "$" + L_ID for a building, "@" + S_ID + " Z" + ZH_ID for a household.
QString BuildingNodeKey(qint64 buildingId);
QString HouseholdNodeKey(qint64 roomId, qint64 householdId);
bool ParseHouseholdNodeKey(const QString& key, qint64* roomId, qint64* householdId);

// The room part, a blank and the name.
QString HouseholdNodeLabel(const HouseholdTreeEntry& e);

// The note behind a household's name: grade amount / actual amount per square metre.
struct GradeNote {
    QString text;
    bool red = false;  // the two amounts differ
};
GradeNote GradeNoteOf(std::optional<double> area, std::optional<Money> gradeAmount, std::optional<Money> monthlyAmount);

// The household's current standard of an item and its room, as the grade lookups see them.
struct HouseholdGradeLookup {
    bool hasCurrentStandard = false;  // a WYDJ row with Histroy = 0
    QString householdGrade;           // its 分等标准 (empty for none)
    QString roomGrade;                // 分等标准 of the room's current WYZJ_TZ row
    std::optional<double> area;
    Money monthlyAmount;              // JE of the current standard
};
HouseholdGradeLookup LookUpHouseholdGrade(Db& db, qint64 householdId, qint64 roomId, const QString& itemCode);

// Gives a grade to households: the household's own current WYDJ row of the item and the
// room's current WYZJ_TZ row of the item (history and tenants' rows stay), in one transaction.
void AssignGrade(Db& db, const QList<std::pair<qint64, qint64>>& householdsAndRooms, const QString& itemCode,
                 const QString& gradeCode);
// Only the household's own current WYDJ row of the item.
void AssignGradeToHouseholdOnly(Db& db, qint64 householdId, const QString& itemCode, const QString& gradeCode);
// Takes the grade away from the household's and the room's current rows of the item.
void RevokeGrade(Db& db, qint64 householdId, qint64 roomId, const QString& itemCode);

// The node text after a grade of total `totalText` was given: a new note when the text
// has none (and the household has a current standard and a floor area), else the graded
// amount in the note replaced. `red` is set only when a new note is made.
QString NodeTextAfterAssign(const QString& text, const QString& totalText, const HouseholdGradeLookup& l, bool* red);
// The node text without its note.
QString NodeTextWithoutNote(const QString& text);
