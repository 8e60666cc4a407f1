#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Db;

// Copies of the hub: rooms of a building after template rooms (simple: "*" + number on
// the template's floor; automatic: floor by floor), and a whole building with its rooms.
// Each copy is one transaction: it checks the user's right and the edit lock of the
// office, refuses numbers that are taken, and writes all or nothing.

// The boxes of the automatic copy: 从, 到 (whole floors) and 保留室号位数 (the number as
// far as the text reads as one, rounded half to even; empty gives 0, below 0 refused).
struct AutoCopyRange {
    int from = 0, to = 0, keep = 0;
};
// Reads the boxes into `range`; the refusal's text otherwise.
std::optional<QString> ReadAutoCopyRange(const QString& from, const QString& to, const QString& keep, AutoCopyRange& range);
// The number of a room copied onto `floor`: the floor followed by the last `keep`
// characters of the template's number (all of it when shorter).
QString AutoCopyRoomNumber(int floor, const QString& templateRoom, int keep);

struct RoomCopyRequest {
    QList<qint64> templates;  // S_ID, in the order they were chosen
    bool automatic = false;
    AutoCopyRange range;      // automatic only
    bool copyNature = false;  // the template's 房屋性质, with a history row "复制"
};
// Copies every column of each template but its key, number (and, automatic, floor) and,
// unless asked, its nature; its detail lines go with it, and each new room gets the
// default owner of its office. Returns the new rooms' S_ID in the order made. A number
// that the building or the copy has already refuses the whole copy (PropertyInputError).
// `progress` is told the rooms made of the total after each; when it answers false the copy
// stops and nothing is written (PropertyInputError kRoomCopyStoppedText).
QList<qint64> CopyRooms(Db& db, const RoomCopyRequest& request,
                        const std::function<bool(int done, int total)>& progress = {});
inline const QString kRoomCopyStoppedText = QStringLiteral("复制已取消，没有复制任何室。");

struct UnitCopyRequest {
    qint64 sourceId = 0;  // L_ID of the building copied
    QString 楼编号;
    QString 地址[4], 字[4];
    bool copyNature = false;
};
struct UnitCopyResult {
    qint64 lId = 0;
    QList<qint64> rooms;
};
// A new building of the source's office with the typed number and address and every
// other column of the source (小区代号, 结构 and 终止日期 empty), and a copy of each of
// its rooms with their detail lines. Refuses an address without a 地址 part, and a 幢编号
// or an address that another building of the office has.
UnitCopyResult CopyUnit(Db& db, const UnitCopyRequest& request);
inline const QString kCopyNote = QStringLiteral("复制");
