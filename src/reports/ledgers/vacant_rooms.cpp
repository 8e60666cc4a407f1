#include "reports/ledgers/vacant_rooms.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "reports/frame/report_runner.h"
#include <QSqlQuery>

namespace {
QString VacantAddressOrder() {
    QString order;
    for (int i = 1; i <= 4; ++i) order += QStringLiteral(", ") + NaturalOrderSql(QStringLiteral("COALESCE(l.地址%1, '')").arg(i));
    return order + QStringLiteral(", ") + NaturalOrderSql(QStringLiteral("COALESCE(s.室, '')"));
}
}  // namespace

std::vector<VacantRoomRow> ListVacantRooms(Db& db, const QList<qint64>& buildings, ReportProgress* progress) {
    if (progress) progress->setStage(QStringLiteral("正在统计，请稍候……"));
    QVariantList params;
    const QString chosen = ReportKeysSql(QStringLiteral("s.L_ID"), buildings, params);
    // Every room with its current households, each marked when both its dates are set; a room
    // with such a household is occupied and left out.
    const QString sql =
        QStringLiteral("SELECT l.管理处, ") + AddressSql(QStringLiteral("l"))
        + QStringLiteral(
              " || COALESCE(s.室, '') || COALESCE(s.字, ''), y.ZH_ID, y.姓名, s.房屋性质, s.S_ID,"
              " CASE WHEN COALESCE(y.进户日期, '') <> '' AND COALESCE(y.开始收费日期, '') <> '' THEN 1 ELSE 0 END"
              " FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID"
              " LEFT JOIN 业主表 y ON y.S_ID = s.S_ID AND y.说明 = '新进户' WHERE ")
        + chosen + QStringLiteral(" ORDER BY l.管理处 NULLS FIRST") + VacantAddressOrder()
        + QStringLiteral(", s.S_ID, y.ZH_ID NULLS FIRST");
    // A room's rows are kept until its last household is read: one household with both dates
    // drops them all; otherwise the room gives one row per household lacking a date, or one
    // row without a household.
    std::vector<VacantRoomRow> out;
    qint64 lastRoom = -1;
    bool occupied = false;
    size_t roomStart = 0;
    const auto close = [&] {
        if (occupied) out.resize(roomStart);
    };
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const qint64 room = q.value(5).toLongLong();
        const bool household = !q.value(2).isNull();
        if (room != lastRoom) {
            close();
            lastRoom = room;
            occupied = false;
            roomStart = out.size();
        } else if (occupied) {
            continue;
        }
        if (q.value(6).toInt() == 1) {
            occupied = true;
            continue;
        }
        out.push_back({TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), !household && q.value(4).isNull(),
                       household ? TextOf(q.value(3)) : QString()});
    }
    close();
    return out;
}

ReportTable VacantRoomsTable(const std::vector<VacantRoomRow>& rows, const QHash<QString, QString>& officeTexts) {
    ReportTable t;
    t.format = kVacantRoomsFormat;
    const QString vacant = QStringLiteral("空置房"), notMovedIn = QStringLiteral("未办理进户");
    qint64 n = 0;
    for (const VacantRoomRow& r : rows) {
        t.rows.startRow();
        t.rows.appendCount(++n);
        for (const QString& cell : {officeTexts.value(r.office), r.address, r.vacant ? vacant : notMovedIn, r.name}) t.rows.appendText(cell);
    }
    return t;
}
