#pragma once
#include "households/household_values.h"
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Db;

// Owners' committees of an office (YWH) and the buildings each one covers (YWH_FW;
// a building belongs to one committee at most, kept by a unique index).

// The eight edit boxes Text1(0) .. Text1(7): 名称, 代码, 办公地址, 电话, 主任, 帐号, 银行, 备注.
inline constexpr int kCommitteeFields = 8;
using CommitteeFields = std::array<QString, kCommitteeFields>;
const std::array<QString, kCommitteeFields>& CommitteeColumns();

struct Committee {
    qint64 id = 0;
    CommitteeFields fields{};  // Null as ""
};
// The office's committees (in key order).
QList<Committee> LoadCommittees(Db& db, const QString& office);
// The committee code must have 7 or 10 characters.
std::optional<InputProblem> CheckCommittee(const CommitteeFields& fields);
inline const QString kCommitteeCodeText = QStringLiteral("请核对业主委员会代码,应该是十位或七位数码!");

// Inserts a committee of the office (empty boxes as Null, with the row stamp).
qint64 InsertCommittee(Db& db, const QString& office, const CommitteeFields& fields, const QString& user,
                       const QString& today);
// Rewrites a committee of the office; false when it is gone (nothing written).
// ConcurrencyError when another workstation changed it since it was read (`asRead`).
bool UpdateCommittee(Db& db, const QString& office, qint64 id, const CommitteeFields& fields,
                     const CommitteeFields& asRead, const QString& user, const QString& today);
// Deletes a committee and its buildings in one transaction.
void DeleteCommittee(Db& db, const QString& office, qint64 id);

struct CommitteeBuilding {
    qint64 lId = 0;
    QString text{};  // AddressText
};
// The office's buildings outside, respectively inside, the committee.
QList<CommitteeBuilding> LoadBuildingsOutside(Db& db, const QString& office, qint64 committeeId);
QList<CommitteeBuilding> LoadBuildingsInside(Db& db, const QString& office, qint64 committeeId);

// Puts buildings into a committee, in one transaction. A building that belongs to
// another committee stays there: it is returned with that committee's name. A building
// already in this committee is left as it is. ConcurrencyError when the committee is gone.
struct RefusedBuilding {
    qint64 lId = 0;
    QString committee{};
};
QList<RefusedBuilding> AssignBuildings(Db& db, qint64 committeeId, const QList<qint64>& lIds, const QString& user,
                                       const QString& today);
// Takes buildings out of whatever committee they are in, in one transaction.
void ReleaseBuildings(Db& db, const QList<qint64>& lIds);
