#pragma once
#include "households/household_values.h"
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Db;

// Owner fund accounts (ZHSZ): one account of a room under its owners' committee.

// The boxes Text2(0) .. Text2(7): 业主号, 业主姓名, 维修基金, 街坊基金, 水电基金, 购房日期,
// 分摊日期, 开户日期.
inline constexpr int kFundBoxes = 8;
using FundBoxes = std::array<QString, kFundBoxes>;

// One room of a committee's buildings with its account, as the account list shows it.
struct FundAccountRow {
    qint64 sId = 0;
    qint64 szId = 0;  // 0: no account yet
    QString street{}, lane{}, subLane{}, houseNo{}, room{}, nature{};  // 路, 弄, 支弄, 号, 室, 房屋性质
    FundBoxes boxes{};  // amounts "0.00", dates "YYYY-MM-DD", Null as ""
};
// The rooms of the committee's buildings, in the order of buildings and rooms.
QList<FundAccountRow> LoadFundAccountRows(Db& db, qint64 committeeId);

// The checks of 确定 in their order (box: the box to focus; the account number's
// second check selects its first seven characters).
std::optional<InputProblem> CheckFundAccount(const FundBoxes& boxes, const QString& committeeCode);
inline const QString kFundNoNatureText = QStringLiteral("该室无房屋性质,请修改后重试!");

// Saves the row's account: updates account szId, or (szId 0) creates the room's account
// with the room's house nature. `asRead` holds the values the row showed: a save over
// an account that another workstation changed since is refused (ConcurrencyError).
// Returns the account's key (0 when a new account is refused because the room has no
// house nature, kFundNoNatureText) and its values as stored.
struct SavedFundAccount {
    qint64 szId = 0;
    FundBoxes stored{};
};
SavedFundAccount SaveFundAccount(Db& db, qint64 szId, qint64 sId, const FundBoxes& boxes, const FundBoxes& asRead);
