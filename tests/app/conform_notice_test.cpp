// The main window of a login that administers the system names the values the upgrades left, at
// every start until they are corrected; a cashier's names none.
#include "app/main_window.h"
#include "app_fixture.h"
#include "common/conform_record.h"
#include "common/session.h"
#include "support/builders.h"

class ConformNotice : public AppTest {};

TEST_F(ConformNotice, TheMainWindowNamesTheValuesLeftToAnAdministratorAlone) {
    db().execScript(R"(
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G1', '收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G2', '系统设置WY', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G1', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G2', 'P02', 1);
)");
    MakeOffice(db());
    const qint64 room = MakeRoom(db(), {.building = MakeBuilding(db()), .room = "101"});
    const qint64 row = MakeReceivable(db(), {.household = MakeHousehold(db(), {.room = room, .name = "张三"}), .item = "01", .month = "202405",
                                             .amount = Money::Yuan(20), .office = "01"});
    // As an upgrade left it: the date as it stood, and its record.
    DropConformTriggers(db());
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024年3月15日' WHERE ZJ_ID = ?", {row});
    db().exec("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 原值, 结果) VALUES ('2025-06-01 08:30:00', 'WYZJ', ?, 'ZJ_SKRQ', "
              "'2024年3月15日', '未整理：不是能识别的日期')",
              {QString::number(row)});
    const auto shown = [&](const char* post) {
        ui.clear();
        LoginAs(QStringLiteral("1001"), QStringLiteral("D01"), QString::fromUtf8(post));
        MDIForm1 window;
        window.load();
        return ui.messages;
    };
    EXPECT_TRUE(shown("P01").isEmpty()) << ui.lastText().toStdString();
    const QList<RecordedMessage> said = shown("P02");
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].title, QStringLiteral("数据整理"));
    EXPECT_EQ(said[0].lines, QStringList{QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024年3月15日”：不是能识别的日期").arg(row)});
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-15' WHERE ZJ_ID = ?", {row});
    EXPECT_TRUE(shown("P02").isEmpty()) << ui.lastText().toStdString();
}
