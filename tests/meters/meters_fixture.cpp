/*
 * Fills the test database with the estate and gives the tests short ways to add meters and links
 * and to read values back. Attributes, meters and links go in through AddMeterAttribute, AddMeter
 * and SaveLink, and their problem text, where checked, fails the test. SetUp comes first, since
 * the helpers name the office, type, attribute and item codes it stores.
 */
#include "meters_fixture.h"
#include "meters/meter_types.h"
#include "support/builders.h"

void MeterTest::SetUp() {
    DbTest::SetUp();
    LoginAs();
    MakeOffice(db());
    // Building, rooms and households go in this order because each takes the id returned by the
    // one before.
    building_ = MakeBuilding(db(), {.street = QStringLiteral("建国路"), .number = QStringLiteral("88"),
                                    .numberWord = QStringLiteral("弄")});
    room1_ = MakeRoom(db(), {.building = building_, .room = QStringLiteral("101"), .area = 80});
    room2_ = MakeRoom(db(), {.building = building_, .room = QStringLiteral("102"), .area = 100});
    room3_ = MakeRoom(db(), {.building = building_, .room = QStringLiteral("201"), .area = 120});
    house1_ = MakeHousehold(db(), {.room = room1_, .name = QStringLiteral("张一")});
    house2_ = MakeHousehold(db(), {.room = room2_, .name = QStringLiteral("李二")});
    house3_ = MakeHousehold(db(), {.room = room3_, .name = QStringLiteral("王三")});
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('03', '电费', '日常收费'), ('12', '电费附加费', '日常收费')");
    db().exec("INSERT INTO 表具类型列表 (表具类型) VALUES ('电表')");
    // The order of these two calls fixes the codes: 总表 gets 0001 and 户表 0002, which linkSave and
    // addMeter's default rely on.
    AddMeterAttribute(db(), QStringLiteral("电表"), QStringLiteral("总表"), false);
    AddMeterAttribute(db(), QStringLiteral("电表"), QStringLiteral("户表"), true);
}

void MeterTest::addMeter(const QString& number, const QString& master, const QString& attribute, const QString& name) {
    MeterSave m;
    m.number = number;
    m.name = name;
    m.attribute = attribute;
    m.master = master;
    m.multiplier = QStringLiteral("1");
    const QString problem = AddMeter(db(), QStringLiteral("01"), QStringLiteral("电表"), m);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
}

MeterLinkSave MeterTest::linkSave(qint64 household, const QString& meter, const QString& price) {
    MeterLinkSave s;
    s.householdId = household;
    s.meter = meter;
    s.type = QStringLiteral("电表");
    s.attributeCode = QStringLiteral("0002");
    s.itemCode = QStringLiteral("03");
    s.firstMonth = QStringLiteral("202401");
    s.initial = QStringLiteral("0");
    s.multiplier = QStringLiteral("1");
    s.fixedPrice = price;
    s.flow = 0;
    return s;
}

qint64 MeterTest::addLink(qint64 household, const QString& meter, const QString& price,
                          const std::function<void(MeterLinkSave&)>& adjust) {
    MeterLinkSave s = linkSave(household, meter, price);
    // Runs after the defaults, so it can override them before the save; an empty function would
    // throw if called. It should leave householdId and meter alone, as the lookup below uses the
    // arguments.
    if (adjust) adjust(s);
    const QString problem = SaveLink(db(), s);
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return db().scalar("SELECT 设置ID FROM 单元表具设置 WHERE ZH_ID = ? AND 表具编号 = ?", {household, meter}).toLongLong();
}

Money MeterTest::money(const QString& sql, const QVariantList& params) {
    return Money::FromVariant(db().scalar(sql, params));
}

QString MeterTest::text(const QString& sql, const QVariantList& params) { return db().scalar(sql, params).toString(); }
