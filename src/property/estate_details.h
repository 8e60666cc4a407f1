#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class Db;

// Tab 1 of the room details: the value boxes Label4(0) .. Label4(7).
struct RoomDetails {
    std::array<QString, 8> Label4;  // 0 area, 1 nature, 2 name, 3 phones, 4 arrears, 5 title, 6 graded, 7 actual
    bool standardsDiffer = false;   // shows "【标准不相符】"
};
// `roomId` the room's S_ID, `householdTag` the current household's key as the
// map keeps it ("0" for none, empty before any room was chosen).
RoomDetails LoadRoomDetails(Db& db, qint64 roomId, const QString& householdTag, const QString& address,
                            const QString& roomText);

// Household arrears: uncollected receivables of months up to the current one.
QString ArrearsText(Db& db, qint64 householdId);

// Tab 3: repair orders of the household, newest first. Columns: 序, 报修日期,
// 报修内容, 派工时间, 完成时间 (the closing date), 完成 (the state text).
inline const QString kRepairsFormat = QStringLiteral("序 |报修日期  |报修内容              |派工时间  |完成时间  |完成");
QList<QStringList> LoadRoomRepairs(Db& db, const QString& householdTag);
// The state text of an order.
QString RepairStateText(bool dispatched, bool closed, bool completed, const QString& reason);

// Tab 5: complaints about the room, newest first, with the three count captions.
inline const QString kComplaintsFormat = QStringLiteral("序|投诉时间  |投诉内容                       |处理时间    |认可");
struct RoomComplaints {
    QList<QStringList> rows;  // 序, 投诉时间, 投诉内容, 处理时间, 认可
    int handled = 0, accepted = 0;
    QString totalCaption() const;
    QString handledCaption() const;
    QString acceptedCaption() const;
};
RoomComplaints LoadRoomComplaints(Db& db, qint64 roomId);

// Tab 2: the household's fields and its members.
inline const QString kMembersFormat = QStringLiteral(
    "<序 |<姓名   |<关系  |<性别|<出生日期   |<出生地       |<籍贯         |<文化程度 |<婚姻状况|<身份证                "
    "|<固定电话  |<移动电话    |<服务处所            |<宗教       |<民族        |<备注                     |ID");
struct HouseholdTab {
    std::array<QString, 7> Text2;  // 姓名, 固定电话, 移动电话, 身份证, 户籍所在地, 进户日期, 工作单位
    QList<QStringList> members;    // 17 columns
};
HouseholdTab LoadHouseholdTab(Db& db, const QString& householdTag);

// The rooms of a building for the room entry form: text 室 + 字, key S_ID.
