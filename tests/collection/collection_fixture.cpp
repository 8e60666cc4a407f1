/*
 * Builds the rows the cashier tests start from, straight through the test database. SetUp lays
 * down one office with its staff, items and households, and the add helpers let a test extend
 * that. Helpers that create a row others refer to return its key, so a building must exist before
 * its rooms and a room before its household. Offices, items and receipt types are linked by their
 * code instead. Optional arguments left out end up as NULL in their columns.
 */
#include "collection_fixture.h"
#include "common/session.h"
#include "support/builders.h"

// A null that still carries the string type: isValid() is true while isNull() is true, so it binds
// as SQL NULL.
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }

namespace {
// Empty text is stored as NULL, so a test cannot write an empty string through this.
QVariant OrNull(const QString& s) { return s.isEmpty() ? NullText() : QVariant(s); }
// Tests validity, not content: a default QVariant becomes NULL, while an empty string passes
// through unchanged.
QVariant VarOrNull(const QVariant& v) { return v.isValid() ? v : NullText(); }
}

// The base SetUp comes first because every later line needs its database. No receivable, receipt
// type, book or payment method is added here.
void CollectionTest::SetUp() {
    DbTest::SetUp();
    LoginAs();
    // The clerk holds the cashier's post of D01: the staff lists name the drawer and cashier.
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '测试员')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P01', '收费员', 'D01', '1001')");
    // Matches the default nature "01" that addRoom gives a room.
    db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅')");
    addOffice("01", "东城管理处", "D01");
    addItem("01", "物业管理费", "日常收费", "510101");
    addItem("02", "水费", "日常收费", "510102");
    addItem("04", "停车费", "停车收费", "510104");
    // Only item 01 gets a tax setting; items 02 and 04 have none until a test adds one.
    addTax("01", "01", 6, "22210101", "3040801", "物业服务");
    building_ = addBuilding("01", "长江路", "号");
    room1_ = addRoom(building_, "101");
    room2_ = addRoom(building_, "102");
    zh1_ = addHousehold(room1_, "张三");
    zh2_ = addHousehold(room2_, "李四");
}

// Returns the generated GYD_ID, though the other helpers refer to an office by its code.
qint64 CollectionTest::addOffice(const QString& code, const QString& name, const QString& dept, int commercial) {
    return db().insertReturningId(
        "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES (?, ?, ?, ?) RETURNING GYD_ID",
        {code, name, dept, commercial});
}

qint64 CollectionTest::addBuilding(const QString& office, const QString& addr1, const QString& zi1) {
    return MakeBuilding(db(), {.office = office, .street = addr1, .streetWord = zi1});
}

// An invalid `room` leaves 室 NULL.
qint64 CollectionTest::addRoom(qint64 building, const QVariant& room, const QString& nature) {
    return MakeRoom(db(), {.building = building, .room = room.toString(), .word = QStringLiteral("室"), .nature = nature,
                           .area = 80});
}

qint64 CollectionTest::addHousehold(qint64 room, const QString& name, const QString& note) {
    return MakeHousehold(db(), {.room = room, .name = name, .note = note, .mobile = QStringLiteral("13900000000")});
}

void CollectionTest::addItem(const QString& code, const QString& name, const QString& category, const QString& subject,
                             const QVariant& ended) {
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目, 终止日期) VALUES (?, ?, ?, ?, ?)",
              {code, name, category, OrNull(subject), VarOrNull(ended)});
}

void CollectionTest::addTax(const QString& office, const QString& item, double percent, const QString& account,
                            const QString& goodsCode, const QString& goodsName) {
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率, 应税科目, SKDH, SKXM) VALUES (?, ?, ?, ?, ?, ?)",
              {office, item, percent, OrNull(account), OrNull(goodsCode), OrNull(goodsName)});
}

// Translates the flat test struct into the builder's spec. Amounts are text, parsed into Money
// here.
qint64 CollectionTest::addReceivable(const Receivable& r) {
    // Zero means "no link": ZL_ID = 0 becomes nullopt, 7 stays 7. ZH_ID does not go through this.
    auto key = [](qint64 v) { return v ? std::optional<qint64>(v) : std::nullopt; };
    ReceivableSpec s{.household = r.ZH_ID, .item = r.item, .month = r.month, .amount = Money::Parse(r.amount),
                     .paidOn = r.paidOn, .book = r.book, .receiptNo = r.invoice, .method = r.method, .payee = r.cashier,
                     .tenant = key(r.ZL_ID), .registration = key(r.DJ_ID), .ownedSpace = key(r.CW_ID),
                     .adjustedOn = r.adjustedOn, .remark = r.note};
    // Only settledOn changes the state; a row with just paidOn keeps the builder's default state.
    if (!r.settledOn.isEmpty()) {
        s.state = ReceivableSpec::Settled;
        s.settledOn = r.settledOn;
    }
    return MakeReceivable(db(), s);
}

qint64 CollectionTest::addReceivable(qint64 zh, const QString& item, const QString& month, const QString& amount) {
    Receivable r;
    r.ZH_ID = zh;
    r.item = item;
    r.month = month;
    r.amount = amount;
    return addReceivable(r);
}

void CollectionTest::addGarage(const QString& office, const QString& code, const QString& name) {
    db().exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES (?, ?, ?)", {office, code, name});
}

// The returned ID is the key addOwnership takes, whereas addRegistration names a space by office,
// garage and number.
qint64 CollectionTest::addSpace(const QString& office, const QString& garage, const QString& number, const QVariant& name) {
    return db().insertReturningId("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称) VALUES (?, ?, ?, ?) RETURNING ID",
                                  {office, garage, number, VarOrNull(name)});
}

qint64 CollectionTest::addRegistration(const QString& office, const QString& garage, const QString& space,
                                       const QString& owner, const QString& plate, const QVariant& zh,
                                       const QVariant& settled) {
    // An absent household is bound as a null of integer type, in keeping with the key column.
    return db().insertReturningId(
        "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车主姓名, 牌照号, 联系电话, ZH_ID, 结账日期) "
        "VALUES (?, ?, ?, ?, ?, '021-1', ?, ?) RETURNING 登记ID",
        {office, garage, space, owner, plate, zh.isValid() ? zh : QVariant(QMetaType::fromType<int>()), VarOrNull(settled)});
}

qint64 CollectionTest::addOwnership(qint64 space, const QString& owner, const QString& plate, const QVariant& fee,
                                    const QVariant& zh) {
    return db().insertReturningId(
        "INSERT INTO 车位产权 (车位ID, 产权人, 车牌号, 联系电话, 费用, ZH_ID) VALUES (?, ?, ?, '021-2', ?, ?) RETURNING ID",
        {space, owner, plate, fee.isValid() ? QVariant::fromValue(Money::Parse(fee.toString())) : NullText(),
         zh.isValid() ? zh : QVariant(QMetaType::fromType<int>())});
}

void CollectionTest::addReceiptType(const QString& code, const QString& name, int quota, int noNumbers,
                                    const QVariant& lines, const QVariant& face) {
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值) VALUES (?, ?, ?, ?, ?, ?)",
              {code, name, quota, noNumbers, lines.isValid() ? lines : QVariant(QMetaType::fromType<int>()),
               face.isValid() ? QVariant::fromValue(Money::Parse(face.toString())) : NullText()});
}

// Writes the whole chain: receipt into stock, issue record, issue list, then the single numbers.
// The issue record's key is "R" plus the book, so book "ZB" gets "RZB".
void CollectionTest::addBook(const QString& book, const QString& type, const QString& dept, int first, int count,
                             const QVariant& returned) {
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, ?)", {book, type});
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES (?, ?)", {"R" + book, dept});
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES (?, ?, ?)", {"R" + book, book, VarOrNull(returned)});
    // With first 501 and count 2 this writes 00000501 and 00000502. A count of 0 leaves a book
    // without numbers.
    for (int i = 0; i < count; ++i)
        db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)",
                  {book, QStringLiteral("%1").arg(first + i, 8, 10, QLatin1Char('0'))});
}

void CollectionTest::addMethod(const QString& name) { db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES (?)", {name}); }

// NULL and empty text both come back as an empty string, so use another query to tell them apart.
QString CollectionTest::text(const QString& sql, const QVariantList& params) { return db().scalar(sql, params).toString(); }
