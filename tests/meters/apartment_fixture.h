#pragma once
#include "common/clock.h"
#include "meters/sharing_records.h"
#include "meters_fixture.h"
#include "support/builders.h"

// A small apartment building (建国路88弄, house nature 01) of office 01, today 2024-05-31:
//   101 floor 1,  80 m², segment 1, 张一      102 floor 1, 100 m², segment 1, 李二 (and 赵四)
//   201 floor 2, 120 m², segment 2, 王三      301 floor 3,  50 m², segment 2, vacant
//   302 floor 3,  60 m², no segment, 钱五     303 floor 3,  40 m², segment 1, a shop (02)
// Segment 1 has the coefficient 1, segment 2 1.5; the pump is shared from floor 2; the
// three kinds bill item 03 电费 (subject 510103).
class ApartmentTest : public MeterTest {
protected:
    void SetUp() override {
        MeterTest::SetUp();
        SetFixedClock(QDateTime(QDate(2024, 5, 31), QTime(9, 0)));
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510103', '代收电费收入')");
        db().exec("UPDATE SETUPSFXM SET 对应科目 = '510103' WHERE DH = '03'");
        db().exec("UPDATE 设置管理处 SET 公寓电梯电费房屋性质 = '01', 公寓电梯电费项目 = '03', 公寓水泵楼层 = 2, "
                  "公寓水泵电费项目 = '03', 公寓楼内照明电费项目 = '03' WHERE GYD_DH = '01'");
        room4_ = MakeRoom(db(), {.building = building_, .room = "301", .area = 50});
        room5_ = MakeRoom(db(), {.building = building_, .room = "302", .area = 60});
        const qint64 shop = MakeRoom(db(), {.building = building_, .room = "303", .nature = "02", .area = 40});
        house5_ = MakeHousehold(db(), {.room = room5_, .name = "钱五"});
        second_ = MakeHousehold(db(), {.room = room2_, .name = "赵四"});
        const struct {
            qint64 room;
            int floor;
            const char* segment;
        } rooms[] = {{room1_, 1, "1"}, {room2_, 1, "1"}, {room3_, 2, "2"}, {room4_, 3, "2"}, {room5_, 3, nullptr}, {shop, 3, "1"}};
        for (const auto& r : rooms)
            db().exec("UPDATE 室表 SET 层次 = ?, 段 = ?, 房屋性质 = COALESCE(房屋性质, '01') WHERE S_ID = ?",
                      {r.floor, r.segment ? QVariant(QString::fromUtf8(r.segment)) : QVariant(QMetaType::fromType<QString>()),
                       r.room});
        AddLiftSegment(db(), "01", "1", "1", "低区");
        AddLiftSegment(db(), "01", "2", "1.5", "高区");
    }
    void TearDown() override {
        SetFixedClock({});
        MeterTest::TearDown();
    }
    SharingRunInput run(SharingKind kind, const QString& total, const QString& price, int decimals = 2) {
        SharingRunInput in;
        in.kind = kind;
        in.office = "01";
        in.month = "202405";
        in.total = total;
        in.price = price;
        in.buildings = {building_};
        in.buildingText = "建国路88弄";
        in.decimals = decimals;
        in.natureCode = "01";
        in.itemCode = "03";
        in.pumpFloor = "2";
        in.userCode = "1001";
        in.today = "2024-05-31";
        return in;
    }
    // room|name|amount of each line.
    QStringList lines(SharingKind kind, const QString& number) {
        QStringList out;
        for (const SharingDetailRow& d : LoadSharingDetails(db(), kind, number))
            out << d.room + u'|' + d.householdName + u'|' + d.amount.toString(2);
        return out;
    }
    qint64 room4_ = 0, room5_ = 0, house5_ = 0, second_ = 0;
};
