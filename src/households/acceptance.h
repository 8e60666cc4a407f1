#pragma once
#include "households/household_values.h"
#include <QString>
#include <array>
#include <optional>

class Db;

// The acceptance record of a new household (新进户验收情况表): the boxes Text1(0)..(3)
// = 新进户验收日期, 物业验收人员, 开发商验收人员, 验收情况.
struct AcceptanceRecord {
    std::array<QString, 4> text;
};

// The record of room sId and household zhId, if there is one.
std::optional<AcceptanceRecord> LoadAcceptance(Db& db, int sId, qint64 zhId);
// The checks of a save, in order, each with its message (title "警告").
std::optional<InputProblem> CheckAcceptance(const AcceptanceRecord& r);
// Inserts the record or overwrites the one of that room and household.
void SaveAcceptance(Db& db, int sId, qint64 zhId, const AcceptanceRecord& r);
void DeleteAcceptance(Db& db, int sId, qint64 zhId);
