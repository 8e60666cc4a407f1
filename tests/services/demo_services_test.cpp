#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "services/renovation_form.h"
#include "services/service_desk_form.h"
#include "services/violation_form.h"
#include <QComboBox>
#include "support/db_fixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
class DemoServices : public DbTest {};
}

// The demo estate holds a repair order and a complaint the desk of 东城 lists, and a renovation
// in 西城 whose paid deposit the manager can refund, with an open violation.
TEST_F(DemoServices, TheDemoOrderComplaintAndRenovationAreThere) {
    LoadDemoData(db());
    LoginAs("1002", "D01", "P02");
    SetFixedClock(QDateTime(QDate(2026, 11, 3), QTime(9, 0)));
    {
        frm服务受理 desk(db());
        EXPECT_EQ(desk.MSFlexGrid1->rows(), 2);
        EXPECT_EQ(desk.MSFlexGrid1->textMatrix(1, 1), "00000001");
        EXPECT_EQ(desk.MSFlexGrid11->rows(), 2);
        EXPECT_EQ(desk.MSFlexGrid11->textMatrix(1, 2), "噪音扰民");
    }
    LoginAs("1004", "D00", "P04");
    const qint64 zh = db().scalar("SELECT ZH_ID FROM 装修登记").toLongLong();
    frm装修登记 f(db(), RenovationRequest{.householdId = zh});
    f.show();
    ASSERT_NE(f.registrationId(), 0);
    ASSERT_EQ(f.fees().rowCount(), 2);
    EXPECT_EQ(f.fees().row(1).amount, "5000.00");
    EXPECT_EQ(f.fees().row(1).mark, FeeMark::Recorded);
    f.setCurrentCell(1, 0);
    f.MSFlexGrid1_Click();
    f.Command10_Click();
    f.Command6_Click();  // 经理 holds the refund right: no approver is asked for
    EXPECT_EQ(f.Label1_19->text(), "TK-202600000001") << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(count("报销单表 WHERE 审批人 = '测试员' AND 报销单编号 = 'D00-00000001'"), 1);
    // Its violation, open, with the kinds to choose from.
    frm装修违章处理 violations(db(), RenovationViolationRequest{f.registrationId(), zh});
    violations.show();
    ASSERT_EQ(violations.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(violations.MSFlexGrid1->textMatrix(1, 2), "夜间或休息日违规施工");
    EXPECT_EQ(violations.Combo2->count(), 4);
    SetFixedClock({});
}
