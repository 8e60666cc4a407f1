#pragma once
#include "households/household_values.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Db;

// Public rental tenants: households of the register (业主表) checked into a flat with an
// acceptance of the flat and out again with a second one.

// The tenant panel's boxes Text2(0) .. Text2(17) and the 业主表 column of each.
inline constexpr int kTenantBoxes = 18;
const std::array<QString, kTenantBoxes>& TenantBoxColumns();
// The boxes that hold dates (申请, 批准, 入住, 开始收费, 入住验收) and meter readings.
inline constexpr std::array<int, 5> kTenantDateBoxes = {4, 5, 6, 7, 11};
inline constexpr std::array<int, 4> kTenantReadingBoxes = {13, 14, 15, 16};
// The boxes of the check-in acceptance (locked once it is recorded).
inline constexpr int kAcceptanceFirstBox = 10, kAcceptanceLastBox = 17;

// The check-out panel's boxes Text1(0) .. Text1(9) and their columns.
inline constexpr int kCheckOutBoxes = 10;
const std::array<QString, kCheckOutBoxes>& CheckOutBoxColumns();

struct TenantEntry {
    std::array<QString, kTenantBoxes> text2;
    bool sms = false;         // Check1 短信
    bool signedIn = false;    // Check2 入住承租人签字
};

struct CheckOutEntry {
    std::array<QString, kCheckOutBoxes> text1;
    bool signedOut = false;   // Check3 退租承租人签字
};

// A tenant household as the panel shows it: dates "YYYY-MM-DD", readings "0" when missing.
struct TenantRecord {
    qint64 zhId = 0;
    int sId = 0;
    TenantEntry entry;
    CheckOutEntry checkOut;   // the check-out columns, empty when missing
    bool movedIn() const { return !entry.text2[6].isEmpty(); }
    bool accepted() const { return !entry.text2[11].isEmpty(); }
    bool movedOut() const { return !checkOut.text1[0].isEmpty(); }
};
std::optional<TenantRecord> LoadTenant(Db& db, qint64 zhId);

// A room of the building tree, with its current household (0: vacant).
struct RentalRoom {
    int sId = 0;
    int lId = 0;
    QString text;  // 室 followed by 字
    double area = 0;
    qint64 currentZhId = 0;
};
// A building's rooms in natural order of their numbers.
QList<RentalRoom> LoadRentalRooms(Db& db, int lId);
// The rooms of every building of an office, by building.
QHash<int, QList<RentalRoom>> LoadOfficeRentalRooms(Db& db, const QString& office);

// A household of a room, current or ended.
struct Tenancy {
    qint64 zhId = 0;
    QString name, moveIn, moveOut;
    bool current = false;  // 说明 '新进户'
};
// Every household of the room, by key.
QList<Tenancy> LoadTenancies(Db& db, int sId);
// The node text: name, " 入住日期：" and the move-in date, and for any household that is not
// the current one " 退租日期：" and the move-out date.
QString TenancyText(const Tenancy& t);
// The node of a tenancy just checked out: name, " 入住日期：", the move-in date, " 退组日期:" and
// the check-out date, the dates as the boxes show them.
QString CheckedOutTenancyText(const QString& name, const QString& moveIn, const QString& checkOut);

// The checks of a check-in, in order (readings are numbers, none below 0); the first problem's
// message and the box it concerns.
std::optional<InputProblem> CheckCheckIn(const TenantEntry& e);
// The acceptance is recorded with the check-in when its date is filled.
inline bool RecordsAcceptance(const TenantEntry& e) { return !e.text2[11].isEmpty(); }
// Writes a check-in in one transaction and returns the household's key. With zhId 0 a
// new current household ('新进户') is put into room sId through the register's rule of one
// current household per room (ConcurrencyError when the room has one); otherwise the
// household is updated, refused when it has moved out or, with `asRead`, when a column the
// panel shows was changed by another workstation since it was read.
qint64 SaveCheckIn(Db& db, qint64 zhId, int sId, const TenantEntry& e, const TenantEntry* asRead = nullptr);

// The checks of a check-out, in order: with the check-in's entry, no reading below the one
// taken at check-in.
std::optional<InputProblem> CheckCheckOut(const CheckOutEntry& e, const TenantEntry* checkIn = nullptr);
// Checks the household out in one transaction: the register's move-out (the expected state
// is the room's current household) and the acceptance of the flat; the readings are checked
// against the stored check-in ones.
void SaveCheckOut(Db& db, qint64 zhId, const CheckOutEntry& e);
