/*
 * Seeds the database with the charge items, receipt book and print layout that the renovation
 * tests share, on top of what the base fixture sets up. The two helpers then add a registration
 * through SaveRegistration and a fee row by direct insert, each returning the new row's ID.
 */
#include "renovation_fixture.h"
#include "common/clock.h"
#include "services/renovation.h"

void RenovationTest::SetUp() {
    ServicesTest::SetUp();
    db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('510106', '装修管理收入'), ('2241', '其他应付款')");
    // The third item has another 收费类别, so a query that fails to filter on it returns three items,
    // not two.
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 对应科目, 收费类别) VALUES ('07', '装修管理费', '510106', '装修收费'), "
              "('13', '装修押金', '2241', '装修收费'), ('01', '物业管理费', '510101', '日常收费')");
    db().exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('01', '收据', 0), ('09', '定额发票', 1)");
    // Book SJ01 reaches D01 only through these three rows: the book, the issue record L1, and the
    // list entry joining them.
    db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('SJ01', '01')");
    db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
    db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'SJ01')");
    for (const char* n : {"00000001", "00000002", "00000003"}) MakeReceipt(db(), {.book = "SJ01", .number = n});
    db().exec("INSERT INTO 票据税控机 (使用单位, 对应票据类型, 软件名称, 行数) VALUES ('D01', '01', '打印程序', 5)");
    const qint64 layout = db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                                 "VALUES ('D01', '东城收款收据', 105, 210, 'ZD01', 0, 0) RETURNING ID");
    const QString field = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) VALUES (?, ?, ?, ?, ?, ?, '宋体', 10.5, 0)";
    // Each line sits 8 lower than the last: T is 38, 46 and 54 for 行 1 to 3.
    for (int line = 1; line <= 3; ++line) {
        db().exec(field, {layout, "项目", 15, 30 + 8 * line, 50, line});
        db().exec(field, {layout, "金额", 120, 30 + 8 * line, 30, line});
    }
    db().exec(field, {layout, "付款人", 30, 20, 60, 1});
    db().exec(field, {layout, "票据编号", 150, 10, 40, 1});
}

qint64 RenovationTest::registerZhang() {
    RegistrationInput in;
    in.address = "长江路9号101室";
    in.ownerName = "张三";
    in.ownerContact = "139";
    in.startDate = "2024-05-25";
    in.firm = "美家装饰";
    in.manager = "王工";
    in.managerPhone = "137";
    return SaveRegistration(db(), zhang_, 0, in, {}, "测试员", Today()).id;
}

// Quantity is 1, so `amount` serves as both 单价 and 金额. Code 13 and subject 2241 are stored
// whatever `item` says, and number 00000009 stays clear of the three receipts made in SetUp.
qint64 RenovationTest::storeFee(qint64 renovation, const QString& item, const QString& amount) {
    return db().insertReturningId("INSERT INTO 装修收款 (装修ID, 收费项目, 收费项目代号, 科目编号, 数量, 单价, 金额, 票据类型, 票据打印, "
                                  "票据入库单编号, 票据编号, 处理结束) VALUES (?, ?, '13', '2241', 1, ?, ?, '01 收据', 0, 'SJ01', '00000009', 0) "
                                  "RETURNING ID",
                                  {renovation, item, amount, amount});
}
