/*
 * Declares the row builders roughly in the order a test needs them: an office and charge items,
 * then building, room and household, then the standards that refer to those by ID or code. They
 * hold no state, and each one that writes does so through the Db it is given.
 */
#pragma once
#include "common/db.h"
#include "common/money.h"
#include <QString>
#include <optional>

// Small builders for the rows the graded-standard and sign-off tests need.
namespace fx {
void Office(Db& db, const QString& code, const QString& name, const QString& dept);
void Item(Db& db, const QString& code, const QString& name, const QString& category, const QString& subject = {});
void Subject(Db& db, const QString& code, const QString& name);
qint64 Building(Db& db, const QString& office, const QString& street, const QString& number = {});
qint64 Room(Db& db, qint64 building, const QString& room, std::optional<double> area);
qint64 Household(Db& db, qint64 room, const QString& name, const QString& note = QStringLiteral("新进户"));
// A history of 0 marks the current row and 1 a past one.
qint64 RoomStandard(Db& db, qint64 room, const QString& item, const QString& amount, int history = 0,
                    const QString& grade = {});
qint64 HouseholdStandard(Db& db, qint64 household, const QString& item, const QString& amount, int history = 0,
                         const QString& grade = {});
// The month only has an effect together with an amount.
qint64 Grade(Db& db, const QString& office, const QString& code, const QString& item, std::optional<QString> amount = {},
             const QString& precision = {}, int month = 202401);
// Leaving out `cancel` stores NULL, an item with no cancel month.
qint64 GradeItem(Db& db, const QString& grade, const QString& itemCode, const QString& amount, int month,
                 std::optional<int> cancel = {});
void Flow(Db& db, const QString& code, const QString& deptCategory, const QString& from, const QString& until,
          const QString& dept, const QString& post);
Money M(const QString& text);
}  // namespace fx
