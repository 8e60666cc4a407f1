#pragma once
#include "reports/frame/report_frame.h"
#include <QDate>
#include <QHash>
#include <vector>

class Db;
class ReportProgress;

// The vacant-room list (空房情况统计): the rooms of chosen buildings that are not fully
// occupied. A room is occupied when a current household ('新进户') has both 进户日期 and
// 开始收费日期 (an empty text counts as not set); any other room is listed once per current
// household lacking a date, or once without a household: vacant ("空置房") when it has
// neither a nature nor such a household, else not moved in ("未办理进户").
struct VacantRoomRow {
    QString office;   // 楼表.管理处
    QString address;  // the building's address, 室 and 字
    bool vacant = false;
    QString name;  // the household lacking a date, empty without one
};
struct VacantRoomsRun {
    QList<qint64> buildings;
    QDate day;                            // the day of the run, shown with the list
    QHash<QString, QString> officeTexts;  // code -> "code name"
};
// In office, address and room order.
std::vector<VacantRoomRow> ListVacantRooms(Db& db, const QList<qint64>& buildings, ReportProgress* progress = nullptr);
ReportTable VacantRoomsTable(const std::vector<VacantRoomRow>& rows, const QHash<QString, QString>& officeTexts);

inline const QString kVacantRoomsFormat = QStringLiteral(
    "<序  |<项目                        |<地址                                   |<性质                |<业主姓名        ");
