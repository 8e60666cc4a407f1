#include "support/builders.h"

namespace {
QVariant BuilderText(const QString& s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant BuilderMoney(Money m) { return QVariant::fromValue(m); }
QVariant BuilderMoney(const std::optional<Money>& m) {
    return m ? QVariant::fromValue(*m) : QVariant(QMetaType::fromType<QString>());
}
}

qint64 MakeOffice(Db& db, const OfficeSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES (?, ?, ?, ?) RETURNING GYD_ID"),
        {s.code, s.name, BuilderText(s.dept), s.commercial});
}

qint64 MakeBuilding(Db& db, const BuildingSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 楼表 (管理处, 地址1, 字1, 地址2, 字2, 楼宇属性, 路, 弄, 支弄, 号) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING L_ID"),
        {BuilderText(s.office), BuilderText(s.street), BuilderText(s.streetWord), BuilderText(s.number),
         BuilderText(s.numberWord), BuilderText(s.attribute), BuilderText(s.road), BuilderText(s.lane),
         BuilderText(s.subLane), BuilderText(s.houseNo)});
}

qint64 MakeRoom(Db& db, const RoomSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 室表 (L_ID, 室, 字, 房屋性质, 建筑面积, S_CYBH) VALUES (?, ?, ?, ?, ?, ?) RETURNING S_ID"),
        {s.building, BuilderText(s.room), BuilderText(s.word), BuilderText(s.nature),
         s.area ? QVariant(*s.area) : QVariant(QMetaType::fromType<double>()), BuilderText(s.memberNo)});
}

qint64 MakeHousehold(Db& db, const HouseholdSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明, 进户日期, 开始收费日期, 装修日期, 装修结束日期, 出租, 购房日期, "
                       "身份证, 固定电话, 移动电话) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ZH_ID"),
        {s.room, BuilderText(s.name), BuilderText(s.note), BuilderText(s.moveIn), BuilderText(s.chargeFrom),
         BuilderText(s.renovationFrom), BuilderText(s.renovationTo),
         s.rented ? QVariant(*s.rented) : QVariant(QMetaType::fromType<int>()), BuilderText(s.bought),
         BuilderText(s.idCard), BuilderText(s.phone), BuilderText(s.mobile)});
}

qint64 MakeStandard(Db& db, const StandardSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, Histroy, 分等标准, TZ_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                       "RETURNING ID"),
        {s.household, s.item, BuilderText(s.date), BuilderMoney(s.standard), BuilderMoney(s.actual), s.history,
         BuilderText(s.grade), s.roomStandard ? QVariant(*s.roomStandard) : QVariant(QMetaType::fromType<qint64>())});
}

qint64 MakeRoomStandard(Db& db, const RoomStandardSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs, Histroy, TZ_SM, 分等标准) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING TZ_ID"),
        {s.room, s.item, BuilderText(s.date), BuilderMoney(s.standard), BuilderMoney(s.actual), BuilderMoney(s.standardChange),
         BuilderMoney(s.actualChange), s.history, BuilderText(s.kind), BuilderText(s.grade)});
}

qint64 MakeReceivable(Db& db, const ReceivableSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_SKRQ) VALUES (?, ?, ?, ?, ?) RETURNING ZJ_ID"),
        {s.household, s.item, s.month, BuilderMoney(s.amount), BuilderText(s.paidOn)});
}
