/*
 * Fills the test database that the standards tests start from and gives them short calls for
 * adding rows and reading single values. SetUp runs before each test body and stores the keys of
 * one building, room and household in the fixture. Most add functions pass their arguments to the
 * shared builders; addItem and addStandard write their own SQL. Amounts arrive as text and are
 * parsed to Money before they are bound.
 */
#include "standards_fixture.h"
#include "common/session.h"
#include "support/builders.h"

QVariant Amount(const QString& text) { return QVariant::fromValue(Money::Parse(text)); }

// The base SetUp runs first because every later step writes through db(). The order of the last
// three calls matters too: each one needs the key returned by the one before. Item 01 is the one
// tied to account 510101, whose name the household sheet shows, and item 12 is already withdrawn
// at the end of 2023.
void StandardsTest::SetUp() {
    DbTest::SetUp();
    LoginAs();
    addOffice("01", "东城管理处", "D01");
    addItem("01", "物业管理费", "日常收费", {}, "510101");
    addItem("02", "水费");
    addItem("05", "公共维修基金", "进户收费");
    addItem("12", "垃圾清运费", "日常收费", "2023-12-31");
    db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510101', '物业管理收入')");
    building_ = addBuilding("01", "长江路", "号");
    room_ = addRoom(building_, "101");
    household_ = addHousehold(room_);
}

qint64 StandardsTest::addOffice(const QString& code, const QString& name, const QString& dept, int commercial) {
    return MakeOffice(db(), {.code = code, .name = name, .dept = dept, .commercial = commercial});
}

qint64 StandardsTest::addBuilding(const QString& office, const QVariant& addr1, const QVariant& zi1, const QVariant& addr2,
                                  const QVariant& zi2) {
    // An argument left out becomes a null QString, which the builder stores as NULL; a given empty
    // string stays an empty string.
    auto t = [](const QVariant& v) { return v.isValid() ? v.toString() : QString(); };
    return MakeBuilding(db(), {.office = office, .street = t(addr1), .streetWord = t(zi1), .number = t(addr2),
                               .numberWord = t(zi2)});
}

qint64 StandardsTest::addRoom(qint64 building, const QString& room, double area) {
    return MakeRoom(db(), {.building = building, .room = room, .area = area});
}

qint64 StandardsTest::addHousehold(qint64 room, const QString& note, const QString& start) {
    return MakeHousehold(db(), {.room = room, .note = note, .chargeFrom = start});
}

void StandardsTest::addItem(const QString& code, const QString& name, const QString& category, const QVariant& withdrawn,
                            const QString& subject) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 终止日期, 对应科目) VALUES (?, ?, ?, ?, ?)",
              {code, name, category, withdrawn.isValid() ? QVariant(withdrawn.toString()) : QVariant(QMetaType::fromType<QString>()),
               subject});
}

qint64 StandardsTest::addRoomStandard(qint64 room, const QString& item, const QString& date, const QString& standard,
                                      const QString& actual, int history, const QString& kind) {
    // Both change sizes are stored as zero, not as NULL.
    return MakeRoomStandard(db(), {.room = room, .item = item, .date = date, .standard = Money::Parse(standard),
                                   .actual = Money::Parse(actual), .standardChange = Money(), .actualChange = Money(),
                                   .history = history, .kind = kind});
}

qint64 StandardsTest::addStandard(qint64 household, const QString& item, const QString& date, const QString& standard,
                                  const QString& actual, const QVariant& history, const QVariant& tzId) {
    // An invalid history or tzId is bound as a typed NULL, so a test can store a row whose Histroy
    // is NULL instead of 0.
    return db().insertReturningId(
        "INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, Histroy, TZ_ID) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID",
        {household, item, date, Amount(standard), Amount(actual),
         history.isValid() ? history : QVariant(QMetaType::fromType<int>()),
         tzId.isValid() ? tzId : QVariant(QMetaType::fromType<int>())});
}

Money StandardsTest::money(const QString& sql, const QVariantList& params) {
    return Money::FromVariant(db().scalar(sql, params));
}
QString StandardsTest::text(const QString& sql, const QVariantList& params) { return db().scalar(sql, params).toString(); }
int StandardsTest::integer(const QString& sql, const QVariantList& params) { return db().scalar(sql, params).toInt(); }
