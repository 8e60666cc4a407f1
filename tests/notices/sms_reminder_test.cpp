#include "common/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "notices/sms_reminder_form.h"
#include "notices/sms_reminders.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include "support/widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include "common/flex_grid.h"

class SmsReminders : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        MakeOffice(db(), {});
        MakeOffice(db(), {.code = QStringLiteral("02"), .name = QStringLiteral("西城管理处"), .dept = QStringLiteral("D02")});
        const qint64 b = MakeBuilding(db(), {.street = QStringLiteral("长江路"), .number = QStringLiteral("1"), .numberWord = QStringLiteral("号")});
        const qint64 room = MakeRoom(db(), {.building = b, .room = QStringLiteral("101")});
        cur = MakeHousehold(db(), {.room = room, .name = QStringLiteral("王一"), .mobile = QStringLiteral("13800000001")});
        old = MakeHousehold(db(), {.room = room, .name = QStringLiteral("老王"), .note = QStringLiteral("迁出"),
                                   .mobile = QStringLiteral("13800000009")});
        none = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("102")}), .name = QStringLiteral("无号")});
        other = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = MakeBuilding(db(), {.office = QStringLiteral("02")}), .room = QStringLiteral("9")}),
                                     .name = QStringLiteral("他处"), .mobile = QStringLiteral("139")});
        for (auto [dh, xm, cat, shown, end] : {std::tuple{"01", "物业费", "物业", "物业费", ""}, {"02", "水费", "能耗", "水费", ""},
                                                {"03", "旧水费", "能耗", "水费", "2023-12-31"}})
            db().exec(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 显示名称, 终止日期) VALUES (?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(dh), QString::fromUtf8(xm), QString::fromUtf8(cat), QString::fromUtf8(shown),
                       *end ? QVariant(QString::fromUtf8(end)) : QVariant(QMetaType::fromType<QString>())});
    }
    void due(qint64 h, const char* item, const char* month, const char* amount, const char* writtenOff = nullptr) {
        ReceivableSpec r{.household = h, .item = QString::fromUtf8(item), .month = QString::fromUtf8(month),
                         .amount = Money::Parse(QString::fromUtf8(amount))};
        if (writtenOff) {
            r.state = ReceivableSpec::Settled;
            r.settledOn = QString::fromUtf8(writtenOff);
        }
        MakeReceivable(db(), r);
    }
    qint64 cur = 0, old = 0, none = 0, other = 0;
};

TEST_F(SmsReminders, ArrearsPerHouseholdAndDisplayName) {
    due(cur, "01", "202404", "100");
    due(cur, "01", "202405", "20");
    due(cur, "01", "202406", "999");              // after the cut-off
    due(cur, "02", " 202303", "0.5");             // stored with a space before it: that month
    due(cur, "03", "202304", "1");                // an ended item under a ticked name
    due(cur, "03", "202305", "7", "2023-05-10");  // written off by a settlement: owed no more
    due(old, "02", "202401", "-3");
    due(other, "01", "202401", "50");
    MakeReceivable(db(), {.household = cur, .item = QStringLiteral("01"), .month = QStringLiteral("202403"), .paidOn = QStringLiteral("2024-03-05")});

    const QList<ArrearsRow> rows = ArrearsStatistic(db(), QStringLiteral("01"), {QStringLiteral("物业费"), QStringLiteral("水费")},
                                                    QStringLiteral("202405"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].地址, QStringLiteral("长江路1号101室"));
    EXPECT_EQ(rows[0].姓名, QStringLiteral("王一"));
    EXPECT_EQ(rows[0].显示名称, QStringLiteral("水费"));
    EXPECT_EQ(rows[0].欠费金额.toString(2), QStringLiteral("1.50"));
    EXPECT_EQ(rows[0].period(), QStringLiteral("202303-202304"));
    EXPECT_EQ(rows[1].欠费金额.toString(2), QStringLiteral("120.00"));
    EXPECT_EQ(rows[2].姓名, QStringLiteral("老王"));
    EXPECT_EQ(rows[2].欠费金额.toString(2), QStringLiteral("-3.00"));

    const QList<SmsCategory> tree = SmsItemTree(db());
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].category, QStringLiteral("物业"));
    EXPECT_EQ(tree[1].displayNames, QStringList{QStringLiteral("水费")});
}

// The clerk ticks rows by keyboard and sends: one message per household and phone, one
// row each, and the same reminder a second time on one day is asked about first.
TEST_F(SmsReminders, ScreenQueuesOneMessagePerHouseholdAndPhone) {
    due(cur, "01", "202405", "120");
    due(cur, "02", "202405", "30.5");
    due(old, "01", "202401", "10");
    due(none, "01", "202405", "5");
    QFile top(SmsTemplatePath(true));
    ASSERT_TRUE(top.open(QIODevice::WriteOnly));
    top.write("\xc4\xfa\xba\xc3\r\n");  // "您好" in GBK
    top.close();

    auto* f = new frm欠费短信提醒(db());
    f->show();
    EXPECT_EQ(f->Text1->toPlainText(), QStringLiteral("您好"));
    ASSERT_EQ(f->Combo1->count(), 1) << ui.texts().join(u'|').toStdString();  // the offices of the user's department only
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("请选择管理处！"));
    f->Combo1->setCurrentIndex(0);
    f->Command1_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("未选择收费项目，请选择收费项目！"));
    f->Check3->setFocus();
    QTest::keyClick(f->Check3, Qt::Key_Space);
    EXPECT_EQ(FindNodeByKey(f->TreeView1, QStringLiteral("X水费"))->checkState(0), Qt::Checked);
    f->DTPicker1->setDate(QDate(2024, 5, 1));
    f->Command1_Click();
    ASSERT_EQ(f->MSFlexGrid1->rows(), 5);
    EXPECT_EQ(f->MSFlexGrid1->textMatrix(1, 6), QStringLiteral("30.50"));  // 水费 sorts before 物业费

    // The reminder list as a spreadsheet program reads its export.
    RegisterCommonScreens();
    f->Command2_Click();
    auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen(QStringLiteral("frmToExcel")));
    ASSERT_NE(dlg, nullptr);
    const QString path = tempPath(QStringLiteral("提醒.xlsx"));
    dlg->Text1[0]->setText(path);
    dlg->Toolbar1_ButtonClick(QStringLiteral("输出"));
    delete FindOpenScreen(QStringLiteral("frmToExcel"));
    const QString csv = SpreadsheetCsv(path);
    EXPECT_TRUE(csv.startsWith(QStringLiteral("\"应收帐款到期提醒清单\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"王一\",\"水费\",\"202405-202405\",30.50,"))) << csv.toStdString();
    ui.clear();
    // 发送 with nothing ticked says that nothing was sent.
    f->Command5->setFocus();
    QTest::keyClick(f->Command5, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有勾选要提醒的业户，没有发送任何短信。"));
    EXPECT_EQ(f->Panel1->text(), QStringLiteral("没有发送短信。"));
    EXPECT_EQ(count(QStringLiteral("发送短信表")), 0);

    f->MSFlexGrid1->setFocus();
    for (int row = 1; row <= 4; ++row) {
        f->MSFlexGrid1->setRow(row);
        QTest::keyClick(f->MSFlexGrid1, Qt::Key_Space);
    }
    EXPECT_TRUE(f->ticked(1));
    EXPECT_FALSE(f->ticked(4));  // no mobile number
    f->Text2->setPlainText(QStringLiteral("请尽快缴费"));
    f->Command5_Click();
    EXPECT_EQ(count(QStringLiteral("发送短信表")), 2);
    EXPECT_EQ(f->Panel1->text(), QStringLiteral("发送结束！共2条短信已排入发送队列。"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT 部门代号, 电话号码, 发送内容, 发送时间 FROM 发送短信表 ORDER BY ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("D01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("13800000001"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("长江路1号101室您好水费 30.50; 物业费 120.00; 请尽快缴费"));
    EXPECT_EQ(q.value(3).toString().size(), 19);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("13800000009"));

    ui.answers = {MsgResult::No};
    f->Command5_Click();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("今天已经发送过"))) << ui.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("发送短信表")), 2);
    f->Command5_Click();  // answered yes
    EXPECT_EQ(count(QStringLiteral("发送短信表")), 4);

    f->Text2->setPlainText(QStringLiteral("  末段\n第二行  "));
    f->Text1->clear();
    f->Command4_Click();
    QFile bottom(SmsTemplatePath(false));
    ASSERT_TRUE(bottom.open(QIODevice::ReadOnly));
    EXPECT_EQ(bottom.readAll(), QByteArray("\xc4\xa9\xb6\xce\r\n\xb5\xda\xb6\xfe\xd0\xd0\r\n"));
    EXPECT_EQ(ReadSmsTemplate(true), QStringLiteral("您好"));  // an empty box leaves its file
    f->close();
}

// A statistic's list stands only under its own choice: another month or item clears it, and a
// new statistic's rows start unticked with "选择全部客户" cleared.
TEST_F(SmsReminders, TheListFollowsTheMonthAndItemsChosen) {
    due(cur, "01", "202405", "120");
    due(old, "01", "202401", "10");
    auto* f = new frm欠费短信提醒(db());
    f->show();
    f->Combo1->setCurrentIndex(0);
    f->Check3->setFocus();
    QTest::keyClick(f->Check3, Qt::Key_Space);
    f->DTPicker1->setDate(QDate(2024, 5, 1));
    const auto run = [&] {
        f->Command1->setFocus();
        QTest::keyClick(f->Command1, Qt::Key_Return);
    };
    run();
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    f->Check1->setFocus();
    QTest::keyClick(f->Check1, Qt::Key_Space);
    ASSERT_TRUE(f->ticked(1) && f->ticked(2));
    // One household unticked by the space bar: 选择全部客户 no longer says every one.
    f->MSFlexGrid1->setFocus();
    f->MSFlexGrid1->setRow(2);
    QTest::keyClick(f->MSFlexGrid1, Qt::Key_Space);
    ASSERT_FALSE(f->ticked(2));
    EXPECT_FALSE(f->Check1->isChecked());
    QTest::keyClick(f->MSFlexGrid1, Qt::Key_Space);
    f->Command5_Click();
    ASSERT_FALSE(f->Panel1->text().isEmpty());

    run();
    EXPECT_FALSE(f->ticked(1) || f->ticked(2));
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_TRUE(f->Panel1->text().isEmpty()) << f->Panel1->text().toStdString();

    // Another month by the arrow key: the list of 202405 is not left under 202406.
    f->DTPicker1->setFocus();
    f->DTPicker1->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(f->DTPicker1, Qt::Key_Up);
    ASSERT_EQ(f->cutoffMonth(), QStringLiteral("202406"));
    EXPECT_EQ(f->MSFlexGrid1->rows(), 1);
    run();
    ASSERT_EQ(f->MSFlexGrid1->rows(), 3);
    // An item unticked: the list clears until 统计 runs again, and 全选 no longer says every item.
    ASSERT_TRUE(f->Check3->isChecked());
    f->TreeView1->setFocus();
    f->TreeView1->setCurrentItem(FindNodeByKey(f->TreeView1, QStringLiteral("X水费")));
    QTest::keyClick(f->TreeView1, Qt::Key_Space);
    ASSERT_EQ(FindNodeByKey(f->TreeView1, QStringLiteral("X水费"))->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f->MSFlexGrid1->rows(), 1);
    EXPECT_FALSE(f->Check3->isChecked());
    ui.clear();
    f->Command5_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("您没有需要发送的欠费信息！"));
    f->close();
}

// Only what is owed above zero is a reminder, and each valid mobile number of the field
// gets its own message; a household without one is named, not queued to nonsense.
TEST(SmsCompose, OnlyArrearsAboveZeroAndOneValidNumberAMessage) {
    auto row = [](qint64 household, const char* address, const char* item, const char* amount, const char* mobile) {
        ArrearsRow r;
        r.household = household;
        r.地址 = QString::fromUtf8(address);
        r.显示名称 = QString::fromUtf8(item);
        r.欠费金额 = Money::Parse(QString::fromUtf8(amount));
        r.移动电话 = QString::fromUtf8(mobile);
        return r;
    };
    const QList<ArrearsRow> ticked = {
        row(1, "1号101室", "物业费", "-50.00", "13800000001"),
        row(2, "1号102室", "水费", "-20.00", "13800000002/13900000003"),
        row(2, "1号102室", "物业费", "120.00", "13800000002/13900000003"),
        row(2, "1号102室", "电费", "0.00", "13800000002/13900000003"),
        row(3, "1号103室", "物业费", "10.00", "139"),
        row(4, "1号104室", "物业费", "5.00", "138 0000 0004"),
        row(5, "1号105室", "物业费", "6.00", "+8613800000005，abc；13800000005"),
    };
    QStringList skipped;
    const QList<ReminderMessage> m =
        ComposeReminders(ticked, "您好", "请缴费", "D01", QDateTime(QDate(2024, 5, 6), QTime(9, 0)), &skipped);
    QStringList got;
    for (const ReminderMessage& r : m) got << r.电话号码 + u'|' + r.发送内容;
    EXPECT_EQ(got, (QStringList{"13800000002|1号102室您好物业费 120.00; 请缴费", "13900000003|1号102室您好物业费 120.00; 请缴费",
                                "13800000004|1号104室您好物业费 5.00; 请缴费", "13800000005|1号105室您好物业费 6.00; 请缴费"}));
    EXPECT_EQ(skipped, QStringList{"1号103室"});

    struct Case {
        const char* field;
        QStringList numbers;
    };
    const Case cases[] = {
        {"13800000001", {"13800000001"}},
        {" 13800000001 , 13900000002 ", {"13800000001", "13900000002"}},
        {"13800000001、13900000002;13700000003", {"13800000001", "13900000002", "13700000003"}},
        {"138-0000-0001", {"13800000001"}},
        {"8613800000001", {"13800000001"}},
        {"0571-88000001", {}},
        {"1380000000", {}},
        {"138000000012", {}},
        {"12800000001", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MobileNumbers(QString::fromUtf8(c.field)), c.numbers) << c.field;
}
