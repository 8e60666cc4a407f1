#pragma once
#include "common/db.h"
#include "common/money.h"
#include <QString>
#include <QVariant>
#include <optional>

// Builders of the estate rows most tests need. Each takes a struct whose fields default
// to a plain row, so a test names only what matters to it:
//   qint64 room = MakeRoom(db(), {.building = b, .room = "101", .area = 85.5});
// Null texts (QString()) and unset optionals are stored as NULL, an empty text "" as
// an empty text; each returns the new key.

struct OfficeSpec {
    QString code = QStringLiteral("01");
    QString name = QStringLiteral("东城管理处");
    QString dept = QStringLiteral("D01");
    int commercial = 0;
};
qint64 MakeOffice(Db& db, const OfficeSpec& s = {});

struct BuildingSpec {
    QString office = QStringLiteral("01");
    QString street = QStringLiteral("长江路");  // 地址1
    QString streetWord{};  // 字1 ("路")
    QString number{};  // 地址2
    QString numberWord{};  // 字2 ("号", "幢")
    QString attribute{};  // 楼宇属性
    QString road{}, lane{}, subLane{}, houseNo{};  // 路, 弄, 支弄, 号
};
qint64 MakeBuilding(Db& db, const BuildingSpec& s = {});

struct RoomSpec {
    qint64 building = 0;
    QString room = QStringLiteral("101");
    QString word{};  // 字 ("室")
    QString nature{};  // 房屋性质
    std::optional<double> area = 85.5;
    QString memberNo{};  // S_CYBH
};
qint64 MakeRoom(Db& db, const RoomSpec& s);

struct HouseholdSpec {
    qint64 room = 0;
    QString name = QStringLiteral("张三");
    QString note = QStringLiteral("新进户");  // 说明: 新进户, 迁出 ...
    QString moveIn{};  // 进户日期
    QString chargeFrom{};  // 开始收费日期
    QString renovationFrom{}, renovationTo{};  // 装修日期, 装修结束日期
    std::optional<int> rented{};  // 出租
    QString bought{};  // 购房日期
    QString idCard{};  // 身份证
    QString phone{};  // 固定电话
    QString mobile{};  // 移动电话
};
qint64 MakeHousehold(Db& db, const HouseholdSpec& s);

// A household's charge standard (WYDJ).
struct StandardSpec {
    qint64 household = 0;
    QString item = QStringLiteral("01");  // DH
    QString date = QStringLiteral("2024-01-01");
    Money standard{}, actual{};  // BZ, JE
    int history = 0;
    QString grade{};  // 分等标准
    std::optional<qint64> roomStandard{};  // TZ_ID
};
qint64 MakeStandard(Db& db, const StandardSpec& s);

// A room's charge standard (WYZJ_TZ).
struct RoomStandardSpec {
    qint64 room = 0;
    QString item = QStringLiteral("01");  // TZ_LX
    QString date = QStringLiteral("2024-01-01");
    Money standard{}, actual{};  // TZ_JE, TZ_sszj
    std::optional<Money> standardChange{}, actualChange{};  // TZ_BZJETZS, TZ_ssjetzs
    int history = 0;
    QString kind{};  // TZ_SM
    QString grade{};  // 分等标准
};
qint64 MakeRoomStandard(Db& db, const RoomStandardSpec& s);

// A receivable of a household (WYZJ); paid when `paidOn` is set.
struct ReceivableSpec {
    qint64 household = 0;
    QString item = QStringLiteral("01");  // ZJ_LX
    QString month = QStringLiteral("202401");  // ZJ_CNY
    Money amount = Money::Yuan(100);  // ZJ_JE
    QString paidOn{};  // ZJ_SKRQ
};
qint64 MakeReceivable(Db& db, const ReceivableSpec& s);
