#include "common/flex_grid.h"
#include "support/builders.h"
#include "common/screens_requests.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/screens.h"
#include "common/session.h"
#include "estate_fixture.h"
#include "property/estate_browser_form.h"
#include "property/office_info_form.h"
#include "property/register.h"
#include "support/db_fixture.h"
#include "common/year_month.h"
#include <QComboBox>
#include <QFontMetrics>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <map>

namespace {
// Stand-ins for the dialogs of other areas: they record what they were given,
// run `action` and close with `result`.
std::map<QString, ScreenRequest>& Requests() {
    static std::map<QString, ScreenRequest> r;
    return r;
}
void RegisterStandIn(const QString& name, std::function<QVariantMap(const ScreenRequest&)> action = {}) {
    RegisterScreen(name, ScreenKind::Modal, [name, action](const ScreenRequest& req) -> QWidget* {
        Requests()[name] = req;
        auto* d = new QDialog;
        QTimer::singleShot(0, d, [d, req, action] {
            if (action) d->setProperty("result", action(req));
            d->accept();
        });
        return d;
    });
}

class EstateFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1004", "D00", "P04");
        gAllOffices = true;
        db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('A', '住宅')");
        AddOffice(db(), "01", "东城管理处");
        b = AddBuilding(db(), "01", "长江路");
        r1 = AddRoom(db(), b, "1", "A", 90.0);
        h1 = AddHousehold(db(), r1, {.姓名 = "王五"});
        r2 = AddRoom(db(), b, "2");
        db().exec("INSERT INTO 投诉信息 (S_ID, 投诉时间, 投诉内容, 处理时间, 结果满意度) VALUES (?, '2024-01-01', '噪音', '2024-01-02', 1)",
                  {r1});
        db().exec("INSERT INTO PG派工单 (ZH_ID, 报修时间, 报修内容) VALUES (?, '2024-02-01 08:00:00', '门锁')", {h1});
    }
    std::unique_ptr<frm产业信息> openBrowser() {
        auto f = std::make_unique<frm产业信息>(db());
        f->resize(1000, 700);
        f->show();
        f->Combo1->setCurrentIndex(f->Combo1->findData("01"));
        f->Combo1_Click();
        return f;
    }
    qint64 b = 0, r1 = 0, r2 = 0, h1 = 0;
};
}

TEST_F(EstateFormTest, ScreensAreRegisteredByFormName) {
    RegisterEstateScreens();
    EXPECT_TRUE(HasScreen("frm产业信息"));
    EXPECT_TRUE(HasScreen("frm项目信息"));
    EXPECT_EQ(KindOfScreen("frm产业信息"), ScreenKind::MdiChild);
}

TEST_F(EstateFormTest, MapShowsRoomsInTheirColoursAndTheChosenRoomsDetails) {
    auto f = openBrowser();
    EXPECT_EQ(f->windowTitle(), "产业信息");
    EXPECT_EQ(f->Combo1->itemText(0), "01 东城管理处");
    FlexGrid* map = f->MSFlexGrid1;
    ASSERT_EQ(map->rows(), 2);
    EXPECT_EQ(f->mapCols(), (int(std::lround(PixelsToTwips(1000) - 60)) - 200) / 700);
    EXPECT_EQ(map->cols(), f->mapCols());
    EXPECT_EQ(map->textMatrix(0, 0), "长江路号");
    EXPECT_EQ(map->cellBackColor(0, 0), BuildingHeaderColour);
    EXPECT_EQ(map->rowData(1).toLongLong(), b);
    EXPECT_EQ(map->textMatrix(1, 0), "1");
    EXPECT_EQ(map->cellBackColor(1, 0), f->Picture2[3]->palette().color(QPalette::Window));  // 已入住
    EXPECT_EQ(map->cellBackColor(1, 1), f->Picture2[1]->palette().color(QPalette::Window));  // 未入住
    EXPECT_EQ(f->Label2[4]->text(), "出租");
    EXPECT_TRUE(f->Command9->isEnabled());
    EXPECT_EQ(f->Command1->isEnabled(), HasScreen("frm门牌号数据输入"));  // only with the building entry form

    f->MSFlexGrid1_Click(1, 0);
    EXPECT_EQ(gWheelGrid, f->MSFlexGrid1);
    EXPECT_TRUE(f->Picture3->isVisible());
    EXPECT_EQ(f->Label3->text(), "1");
    EXPECT_EQ(f->Command2->text(), "修改业户信息");
    EXPECT_EQ(f->Command2->isEnabled(), HasScreen("frm业户信息"));
    EXPECT_FALSE(f->Command3->isEnabled());  // no renovation window in this program yet

    f->Picture3_Click();
    EXPECT_TRUE(f->Picture4->isVisible());
    EXPECT_EQ(f->Label4[0]->text(), "90.00");
    EXPECT_EQ(f->Label4[1]->text(), "住宅");
    EXPECT_EQ(f->Label4[2]->text(), "王五");
    EXPECT_EQ(f->Label4[4]->text(), "无");
    EXPECT_EQ(f->Label4[5]->text(), "长江路号1");
    EXPECT_TRUE(f->Picture6[0]->isVisible());

    f->TabStrip1->setCurrentIndex(4);  // 投诉信息
    EXPECT_TRUE(f->Picture6[4]->isVisible());
    EXPECT_EQ(f->MSFlexGrid6->rows(), 2);
    EXPECT_EQ(f->MSFlexGrid6->textMatrix(1, 4), "认可");
    EXPECT_EQ(f->Label1[21]->text(), "投诉处理结果认可数： 1");
    f->TabStrip1->setCurrentIndex(2);  // 报修信息
    EXPECT_EQ(f->MSFlexGrid4->textMatrix(1, 2), "门锁");
    f->TabStrip1->setCurrentIndex(1);  // 业户详细信息
    EXPECT_EQ(f->Text2[0]->text(), "王五");
    EXPECT_EQ(f->Grid2->rows(), 1);

    // 缴费情况: the household's receivables; unpaid ones of months come count, no colours.
    db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业管理费')");
    const QString thisMonth = YearMonth::Current(), nextMonth = YearMonth::Next(thisMonth);
    MakeReceivable(db(), {.household = h1, .month = thisMonth, .amount = Money::Yuan(120)});
    MakeReceivable(db(), {.household = h1, .month = nextMonth, .amount = Money::Parse(u"120.5")});
    MakeReceivable(db(), {.household = h1, .item = "99", .month = thisMonth, .amount = Money::Yuan(7)});
    f->TabStrip1->setCurrentIndex(3);
    ASSERT_EQ(f->MSFlexGrid5->rows(), 3);
    EXPECT_EQ(f->MSFlexGrid5->textMatrix(0, 2).trimmed(), "年月");
    EXPECT_EQ(f->MSFlexGrid5->textMatrix(1, 3), "120");
    EXPECT_EQ(f->MSFlexGrid5->textMatrix(2, 3), "120.5");
    EXPECT_FALSE(f->MSFlexGrid5->cellBackColor(1, 1).isValid());
    EXPECT_EQ(f->Label1[16]->text(), "欠费合计120.00");

    // A tab once filled is not read again until the details are opened again.
    db().exec("INSERT INTO PG派工单 (ZH_ID, 报修时间, 报修内容) VALUES (?, '2024-03-01 08:00:00', '窗户')", {h1});
    f->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(f->MSFlexGrid4->rows(), 2);
    f->Picture3_Click();
    EXPECT_EQ(f->TabStrip1->currentIndex(), 0);
    f->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(f->MSFlexGrid4->rows(), 3);

    f->Command7_Click();
    EXPECT_FALSE(f->Picture4->isVisible());
}

TEST_F(EstateFormTest, StatisticsPanelOpensAndCloses) {
    auto f = openBrowser();
    const int fullHeight = f->MSFlexGrid1->height();
    f->Command9_Click();
    EXPECT_TRUE(f->Picture5->isVisible());
    EXPECT_EQ(f->Command9->text(), "关闭统计信息");
    EXPECT_LT(f->MSFlexGrid1->height(), fullHeight);
    EXPECT_EQ(f->MSFlexGrid2->textMatrix(0, 0), "住宅");
    EXPECT_EQ(f->MSFlexGrid2->textMatrix(0, 2), "100.00%");
    EXPECT_EQ(f->MSFlexGrid3->rows(), 5);
    EXPECT_EQ(f->MSFlexGrid3->textMatrix(2, 0), "已入住户数：");
    EXPECT_EQ(f->MSFlexGrid3->textMatrix(2, 1), "1");
    EXPECT_EQ(f->MSFlexGrid7->textMatrix(0, 1).trimmed(), "户数");

    f->Image1_Click();
    EXPECT_TRUE(f->MSFlexGrid8->isVisible());
    f->MSFlexGrid8_Hover(3);
    EXPECT_EQ(f->Label6->text(), "欠缴户数统计");
    f->Picture8_Click();
    EXPECT_EQ(ui.lastText(), "欠缴户数统计");

    f->Command9_Click();
    EXPECT_FALSE(f->Picture5->isVisible());
    EXPECT_EQ(f->Command9->text(), "统计信息");
    EXPECT_EQ(f->MSFlexGrid1->height(), fullHeight);
}

TEST_F(EstateFormTest, HandOffsPassTheRoomAndRecolourAfterwards) {
    RegisterStandIn("frm门牌号数据输入", [this](const ScreenRequest&) {
        AddBuilding(db(), "01", "黄河路");
        return QVariantMap{};
    });
    RegisterStandIn("frm室数据输入New", [this](const ScreenRequest&) {
        db().exec("UPDATE 室表 SET 字 = 'B' WHERE S_ID = ?", {r2});
        return QVariantMap{};
    });
    RegisterStandIn("frm业户信息", [this](const ScreenRequest& req) {
        qint64 key = AddHousehold(db(), RequestAs<HouseholdInfoRequest>(req)->roomId, {.姓名 = "新户"});
        return QVariantMap{{"ZH_ID", key}};
    });
    RegisterStandIn("frm租赁信息", [this](const ScreenRequest& req) {
        db().exec("UPDATE 业主表 SET 出租 = 1 WHERE ZH_ID = ?", {RequestAs<LeaseRequest>(req)->householdId});
        return QVariantMap{};
    });
    auto f = openBrowser();
    FlexGrid* map = f->MSFlexGrid1;

    // The building form gets the office and its buildings; the map is drawn again.
    ASSERT_TRUE(f->Command1->isEnabled());
    EXPECT_EQ(f->Command1->text(), "新增房产信息");
    f->Command1_Click();
    const ScreenRequest& building = Requests()["frm门牌号数据输入"];
    EXPECT_EQ(building.role, "新增房产信息");
    const auto* buildingRequest = RequestAs<BuildingEntryRequest>(building);
    ASSERT_NE(buildingRequest, nullptr);
    EXPECT_EQ(buildingRequest->office, "01");
    ASSERT_TRUE(buildingRequest->buildings.has_value());
    EXPECT_EQ(buildingRequest->buildings->size(), 1);
    EXPECT_EQ(buildingRequest->buildingId, b);
    EXPECT_EQ(f->Panels[0]->text(), "重新刷新数据");
    EXPECT_EQ(map->rows(), 4);
    EXPECT_EQ(map->textMatrix(2, 0), "黄河路号");

    // The room form gets the office, building and room; its cell is read again.
    f->MSFlexGrid1_Click(1, 1);
    EXPECT_EQ(f->Command1->text(), "修改产业信息");
    EXPECT_EQ(f->Command2->text(), "入住处理");
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command4->isEnabled());
    f->Command1_Click();
    const ScreenRequest& room = Requests()["frm室数据输入New"];
    EXPECT_EQ(room.role, "产业信息");
    const auto* roomRequest = RequestAs<RoomEntryRequest>(room);
    ASSERT_NE(roomRequest, nullptr);
    EXPECT_EQ(roomRequest->roomId, r2);
    EXPECT_EQ(roomRequest->buildingId, b);
    EXPECT_EQ(roomRequest->address, QStringLiteral("长江路号"));
    EXPECT_EQ(roomRequest->office, "01");
    EXPECT_EQ(roomRequest->editAllowed, true);
    EXPECT_EQ(map->textMatrix(1, 1), "2B");
    EXPECT_EQ(f->Label3->text(), "2B");

    // Move-in through the household window: the new key comes back, the cell turns 已入住.
    f->Command2_Click();
    ASSERT_NE(RequestAs<HouseholdInfoRequest>(Requests()["frm业户信息"]), nullptr);
    EXPECT_EQ(RequestAs<HouseholdInfoRequest>(Requests()["frm业户信息"])->householdId, 0);
    EXPECT_EQ(map->cellBackColor(1, 1), RoomStatusColour(RoomStatus::MovedIn));
    EXPECT_GT(f->state().cell(1, 1)->householdId, 0);

    // Lease of room 1.
    f->MSFlexGrid1_Click(1, 0);
    ASSERT_TRUE(f->Command4->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());  // no renovation window in this program yet
    f->Command4_Click();
    ASSERT_NE(RequestAs<LeaseRequest>(Requests()["frm租赁信息"]), nullptr);
    EXPECT_EQ(RequestAs<LeaseRequest>(Requests()["frm租赁信息"])->address, "长江路号1");
    EXPECT_EQ(map->cellBackColor(1, 0), RoomStatusColour(RoomStatus::Let));
}

// The two hidden buttons: the room's household opened for viewing, the cell left as it was
// whatever the window did; and the household's payment history.
TEST_F(EstateFormTest, HiddenButtonsViewTheHouseholdAndItsPayments) {
    RegisterStandIn("frm业户信息", [this](const ScreenRequest&) {
        db().exec("UPDATE 业主表 SET 进户日期 = NULL WHERE ZH_ID = ?", {h1});
        return QVariantMap{{"ZH_ID", h1}};
    });
    RegisterStandIn("frm业户缴费信息");
    auto f = openBrowser();
    FlexGrid* map = f->MSFlexGrid1;
    f->MSFlexGrid1_Click(1, 0);
    EXPECT_FALSE(f->Command5->isVisible());
    EXPECT_FALSE(f->Command6->isVisible());
    EXPECT_EQ(f->Command5->text(), "查看业户详细信息");
    EXPECT_EQ(f->Command6->text(), "查看业户缴费信息");

    f->Command5_Click();
    const auto* viewed = RequestAs<HouseholdInfoRequest>(Requests()["frm业户信息"]);
    ASSERT_NE(viewed, nullptr);
    EXPECT_EQ(viewed->householdId, h1);
    EXPECT_EQ(viewed->roomId, r1);
    EXPECT_TRUE(viewed->viewOnly);
    EXPECT_EQ(map->cellBackColor(1, 0), RoomStatusColour(RoomStatus::MovedIn));

    f->Command6_Click();
    const auto* payments = RequestAs<PaymentHistoryRequest>(Requests()["frm业户缴费信息"]);
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->householdId, h1);

    // A room without a household is viewed as an empty household of that room.
    f->MSFlexGrid1_Click(1, 1);
    f->Command5_Click();
    viewed = RequestAs<HouseholdInfoRequest>(Requests()["frm业户信息"]);
    EXPECT_EQ(viewed->householdId, 0);
    EXPECT_EQ(viewed->roomId, r2);
}

// A user with one office (a cashier of one department) finds its map open, its buttons live.
TEST_F(EstateFormTest, OneOfficeOpensOnItsMap) {
    gAllOffices = false;
    LoginAs("1005", "D01", "P05");
    frm产业信息 f(db());
    f.resize(1000, 700);
    f.show();
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo1->currentIndex(), 0);
    EXPECT_EQ(f.MSFlexGrid1->rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 0), "1");
    EXPECT_TRUE(f.Command9->isEnabled());
}

TEST_F(EstateFormTest, EmptyOfficeAndLockedOffice) {
    AddOffice(db(), "05", "空管理处");
    db().exec("INSERT INTO 房产信息编辑设定 (日期, 管理处, 锁定) VALUES ('2024-01-01', '01', 1)");
    RegisterStandIn("frm门牌号数据输入");
    {
        frm产业信息 fresh(db());  // no office chosen: an empty map and only 关闭
        EXPECT_EQ(fresh.MSFlexGrid1->rows(), 0);
        for (QPushButton* b : {fresh.Command1, fresh.Command2, fresh.Command3, fresh.Command4, fresh.Command9})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(fresh.Command8->isEnabled());
    }
    auto f = openBrowser();
    EXPECT_FALSE(f->Command1->isEnabled());  // locked
    f->MSFlexGrid1_Click(1, 0);
    EXPECT_EQ(f->Command1->text(), "查看产业信息");
    f->Combo1->setCurrentIndex(f->Combo1->findData("05"));
    f->Combo1_Click();
    EXPECT_EQ(f->MSFlexGrid1->rows(), 0);
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_TRUE(f->Command9->isEnabled());
    EXPECT_FALSE(f->Command2->isEnabled());
}

TEST_F(EstateFormTest, OfficeInformationScreen) {
    db().exec("UPDATE 设置管理处 SET 联系电话1 = '5678', 总建筑面积 = 1.5 WHERE GYD_DH = '01'");
    frm项目信息 f(db());
    EXPECT_EQ(f.windowTitle(), "管理项目信息");
    EXPECT_FALSE(f.Command3->isEnabled());
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    EXPECT_TRUE(f.Command3->isEnabled());
    EXPECT_EQ(f.boxText(7), "1.50");
    EXPECT_TRUE(f.Text9[5]->isReadOnly());
    f.setBoxText(0, " 负责人 ");
    f.setBoxText(9, "概况");
    f.Command3_Click();
    EXPECT_EQ(count("设置管理处 WHERE GYD_FzrName = '负责人' AND 管理处基本情况 = '概况' AND 联系电话1 = '5678'"), 1);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Attachments: add, refuse the same name, open into the temp folder, delete after asking.
    QString path = tempPath("说明.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("estate description");
    }
    ui.openFiles = QStringList{path, path};
    f.Command1_Click();
    ASSERT_EQ(f.ListView1->count(), 1);
    EXPECT_EQ(f.ListView1->item(0)->text(), "说明.txt");
    f.Command1_Click();
    EXPECT_EQ(ui.lastText(), path + "已经添加。如果是不同的资料，请先重命名文件名。");
    EXPECT_EQ(count("设置管理处资料"), 1);

    f.ListView1->setCurrentRow(0);
    f.ListView1_DblClick();
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_TRUE(ui.opened[0].startsWith(QDir(ProgramFolder()).filePath("Temp") + "/"));
    QFile opened(ui.opened[0]);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "estate description");

    ui.answers = {MsgResult::No};
    f.Command2_Click();
    EXPECT_EQ(ui.lastText(), "确认要删除 说明.txt 附件?");
    EXPECT_EQ(count("设置管理处资料"), 1);
    f.Command2_Click();  // answered Yes
    EXPECT_EQ(count("设置管理处资料"), 0);
    EXPECT_EQ(f.ListView1->count(), 0);

    // Switching to an office without a row leaves the boxes empty and disables saving.
    db().exec("DELETE FROM 设置管理处 WHERE GYD_DH = '01'");
    f.Combo1_Click();
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_TRUE(f.boxText(7).isEmpty());
}

TEST_F(EstateFormTest, EveryCellShowsItsFullRoomNumber) {
    AddRoom(db(), b, "12001");
    AddRoom(db(), b, "B001A");
    AddRoom(db(), b, "地下车库B2-018");
    auto f = openBrowser();
    FlexGrid* map = f->MSFlexGrid1;
    const QFontMetrics fm(map->font());
    QStringList seen;
    for (int r = 0; r < map->rows(); ++r)
        for (int c = 0; c < map->cols(); ++c) {
            const QString t = map->textMatrix(r, c);
            if (t.isEmpty() || map->cellBackColor(r, c) == BuildingHeaderColour) continue;
            seen << t;
            EXPECT_LE(fm.horizontalAdvance(t) + 6, map->columnWidth(c)) << t.toStdString();
        }
    for (const char* room : {"12001", "B001A", "地下车库B2-018"}) EXPECT_TRUE(seen.contains(QString::fromUtf8(room))) << room;
    EXPECT_GE(map->cols(), 1);
}
