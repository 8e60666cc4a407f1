#pragma once
#include "common/clock.h"
#include "common/session.h"
#include "receivables/movein_charges.h"
#include "support/builders.h"
#include "support/db_fixture.h"

// Office 01 (D01) and office 03 (D02); building 长江路8号 (路 长江路, 号 8) with room 101
// of 85.5 and its current household 张三; the move-in items 05 维修基金 (subject 2181),
// 11 清洁费 and 31 垃圾清运 (510109), an ended move-in item 13, a move-in item 14
// without subject and a daily item 01. Today is 2024-03-15; the clerk is 1002 of D01.
class MoveInTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs(QStringLiteral("1002"), QStringLiteral("D01"), QStringLiteral("P02"));
        gAllOffices = false;
        SetFixedClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        MakeOffice(db(), {.code = "01", .name = "东城管理处", .dept = "D01"});
        MakeOffice(db(), {.code = "03", .name = "西城管理处", .dept = "D02"});
        const qint64 b = MakeBuilding(db(), {.office = "01", .street = "长江路", .number = "8", .numberWord = "号",
                                             .road = "长江路", .houseNo = "8"});
        room = MakeRoom(db(), {.building = b, .room = "101", .area = 85.5});
        zh = MakeHousehold(db(), {.room = room, .name = "张三"});
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('2181', '专项维修资金'), ('510109', '进户清洁收入'), "
                  "('5101', '物业费收入')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目, 终止日期) VALUES "
                  "('05', '维修基金', '进户收费', '2181', NULL), ('11', '清洁费', '进户收费', '510109', NULL), "
                  "('31', '垃圾清运', '进户收费', '510109', NULL), ('13', '旧装修押金', '进户收费', '510109', '2020-01-01'), "
                  "('14', '无科目费', '进户收费', '9999', NULL), ('01', '物业费', '日常收费', '5101', NULL)");
    }
    void TearDown() override {
        SetFixedClock({});
        DbTest::TearDown();
    }
    // A list of office 01 with the three move-in items: by area 40, fixed 200, by quantity 35 x 3.
    void makeList(const QString& code = QStringLiteral("DC01")) {
        db().exec("INSERT INTO 进户收费清单 (管理处, 代号, 名称) VALUES ('01', ?, '住宅进户')", {code});
        db().exec("INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型) "
                  "VALUES (?, '05', '维修基金', '专项维修资金', '2181', 40, 1, 0, NULL, '收据'), "
                  "(?, '11', '清洁费', '进户清洁收入', '510109', 200, 0, 0, NULL, '发票'), "
                  "(?, '31', '垃圾清运', '进户清洁收入', '510109', 35, 0, 1, 3, '发票')",
                  {code, code, code});
    }
    QVariant wyzj(const QString& col, qint64 id) {
        return db().scalar(QStringLiteral("SELECT %1 FROM WYZJ WHERE ZJ_ID = ?").arg(col), {id});
    }
    qint64 room = 0, zh = 0;
};
