// What a household owes is one definition: the payment notice, the dunning sheet and the text
// message ask the same, and rows a settlement wrote off are owed by none of them.
#include "common/session.h"
#include "notices/dunning.h"
#include "notices/notice_data.h"
#include "notices/sms_reminders.h"
#include "support/builders.h"
#include "support/db_fixture.h"

TEST_F(DbTest, ThePaymentNoticeTheDunningSheetAndTheMessageOweTheSame) {
    LoginAs();
    MakeOffice(db(), {});
    const qint64 b = MakeBuilding(db(), {.street = QStringLiteral("长江路"), .number = QStringLiteral("1"), .numberWord = QStringLiteral("号")});
    const qint64 h = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("101")}),
                                          .name = QStringLiteral("王一"), .mobile = QStringLiteral("13800000001")});
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 显示名称) VALUES ('01', '物业费', '物业', '物业费')");
    // Owed: January, and March on a receipt issued before payment. A settlement on 2024-03-10
    // wrote off February and April; May was paid.
    for (const auto& [month, cents, state] : {std::tuple{"202401", 4000, ReceivableSpec::Open},
                                              {"202402", 10000, ReceivableSpec::Settled},
                                              {"202403", 2500, ReceivableSpec::PreIssued},
                                              {"202404", 6000, ReceivableSpec::Settled},
                                              {"202405", 9900, ReceivableSpec::Collected}})
        MakeReceivable(db(), {.household = h, .month = QString::fromUtf8(month), .amount = Money::FromCents(cents),
                              .state = state, .settledOn = QStringLiteral("2024-03-10")});
    const Money owed = Money::FromCents(6500);

    NoticeBuildParams p;
    p.officeCode = QStringLiteral("01");
    p.households = {h};
    p.firstMonth = QStringLiteral("202401");
    p.lastMonth = QStringLiteral("202405");
    p.range = true;
    const QList<NoticeRecord> notices = BuildNoticeSet(db(), p);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].value(QStringLiteral("本月应收")).value<Money>(), owed);
    EXPECT_EQ(ReadNoticeDetails(db(), p, h).total, owed);

    auto table = BuildDunningTable(db(), {{h}, {QStringLiteral("01")}, QStringLiteral("202405")});
    const QList<DunningHousehold> dunned = DunningHouseholds(db(), table->name());
    ASSERT_EQ(dunned.size(), 1);
    EXPECT_EQ(DunningSheetOf(db(), table->name(), dunned[0]).total, owed);

    const QList<ArrearsRow> arrears = ArrearsStatistic(db(), QStringLiteral("01"), {QStringLiteral("物业费")}, QStringLiteral("202405"));
    ASSERT_EQ(arrears.size(), 1);
    EXPECT_EQ(arrears[0].欠费金额, owed);
}
