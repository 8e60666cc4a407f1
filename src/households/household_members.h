#pragma once
#include "households/household_values.h"
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Db;

// A member of a household (ZHZL). `values` holds the fifteen person columns in the
// order of the members grid: ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_csd, ZL_jg, ZL_whcd,
// ZL_hy, ZL_sfz, ZL_dh, ZL_yddh, ZL_fwcs, ZL_zj, ZL_mz, ZL_bz. A null value is a
// null QVariant (an empty cell in the grid).
inline constexpr int kMemberColumns = 15;

struct Member {
    qint64 zlId = 0;
    std::array<QVariant, kMemberColumns> values;
    QString cell(int i) const { return TextOf(values[i]); }
};

const std::array<QString, kMemberColumns>& MemberColumns();

// The members of a household, in the order the database keeps them (by key).
QList<Member> LoadMembers(Db& db, qint64 zhId);

// Checks the date of birth (grid order index 3): empty or a real day, else
// "输入了非法日期".
std::optional<InputProblem> CheckMemberValues(const std::array<QVariant, kMemberColumns>& values);

// Inserts a member of household zhId and returns it as stored (with its new key).
Member InsertMember(Db& db, qint64 zhId, const std::array<QVariant, kMemberColumns>& values);
// Writes the person columns of member zlId; ConcurrencyError when it is gone.
Member UpdateMember(Db& db, qint64 zlId, const std::array<QVariant, kMemberColumns>& values);
// Deletes member zlId; deleting a member that is gone already is no error.
void DeleteMember(Db& db, qint64 zlId);
