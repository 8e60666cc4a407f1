#include "common/flex_grid.h"
#include "common/sharing_record_search_form.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

class SharingRecordSearch : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const qint64 b1 = building("01", "长江路", "0", nullptr, "0");
        const qint64 b2 = building("01", "长江路", "12", "3", "5");
        const qint64 far = building("02", "长江路", nullptr, nullptr, "1");
        const qint64 r1 = MakeRoom(db(), {.building = b1, .area = std::nullopt});
        record(b1, 0, 1, "2009-03-05", "100", 0);
        record(b1, 0, 1, "2009-03-05", "50.5", 0);
        record(b1, r1, 1, "2009-03-05", "20", 0);
        record(b2, 0, 2, "2009-03-20", "30", 1);
        record(b2, 0, 2, "2009/03/07", "10", 1);
        record(b2, 0, 9, "2009-03-31", "5", 0);
        record(b1, 0, 1, "2009-04-01", "999", 0);
        record(far, 0, 1, "2009-03-05", "77", 0);
    }
    qint64 building(const char* office, const char* road, const char* lane, const char* sub, const char* no) {
        auto text = [](const char* s) { return s ? QString::fromUtf8(s) : QString(); };
        return MakeBuilding(db(), {.office = text(office),
                                   .street = QString(),
                                   .road = text(road),
                                   .lane = text(lane),
                                   .subLane = text(sub),
                                   .houseNo = text(no)});
    }
    void record(qint64 lId, qint64 sId, int item, const char* date, const char* amount, int shared) {
        db().exec("INSERT INTO WYYH (L_ID, S_ID, MX_ID, YH_zfrq, YH_je, YH_CLBZ) VALUES (?, ?, ?, ?, ?, ?)",
                  {lId, sId ? QVariant(sId) : QVariant(QMetaType::fromType<qint64>()), item, QString::fromUtf8(date),
                   QVariant::fromValue(Money::Parse(QString::fromUtf8(amount))), shared});
    }
    static ScreenRequest Request() {
        return {.request = SharingSearchRequest{QStringLiteral("01 东城管理处"),
                                                {SharingSearchItem{QStringLiteral("物业费"), 1}, SharingSearchItem{QStringLiteral("水费"), 2}}}};
    }
    static QStringList Lines(const FlexGrid& g) {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.cols(); ++c) cells << g.textMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(SharingRecordSearch, ListsTheChosenRecordsOfTheMonthSummedPerLine) {
    struct Case {
        const char* name;
        QRadioButton* Frm搜索::*option;
        bool rooms;
        QStringList lines;
        const char* total;
    };
    const Case cases[] = {
        {"not shared, buildings", &Frm搜索::Opt未分摊数据, false,
         {"1|长江路0号|2009-03-05|物业费|150.50", "2|长江路12弄3支弄5号|2009-03-31||5.00"}, "155.5"},
        {"not shared, with rooms", &Frm搜索::Opt未分摊数据, true,
         {"1|长江路0号|2009-03-05|物业费|150.50", "2|长江路0号101室|2009-03-05|物业费|20.00",
          "3|长江路12弄3支弄5号|2009-03-31||5.00"}, "175.5"},
        {"shared", &Frm搜索::Opt已分摊数据, false,
         {"1|长江路12弄3支弄5号|2009-03-20|水费|30.00", "2|长江路12弄3支弄5号|2009/03/07|水费|10.00"}, "40"},
        {"all", &Frm搜索::Opt所有数据, false,
         {"1|长江路0号|2009-03-05|物业费|150.50", "2|长江路12弄3支弄5号|2009-03-20|水费|30.00",
          "3|长江路12弄3支弄5号|2009-03-31||5.00", "4|长江路12弄3支弄5号|2009/03/07|水费|10.00"}, "195.5"},
    };
    for (const Case& c : cases) {
        Frm搜索 f(db(), Request());
        f.Text1[3]->setText("200903");
        (f.*c.option)->setChecked(true);
        f.Check1->setChecked(c.rooms);
        f.Cmd刷新_Click();
        QStringList lines = Lines(*f.Grid1);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(f.Text1[0]->text(), QString::number(c.lines.size())) << c.name;
        EXPECT_EQ(f.Text1[1]->text(), c.total) << c.name;
        EXPECT_EQ(f.Text1[2]->text(), "01 东城管理处") << c.name;
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(SharingRecordSearch, AMonthThatIsNoMonthListsNothing) {
    Frm搜索 f(db(), Request());
    EXPECT_EQ(f.windowTitle(), "搜索结果");
    EXPECT_TRUE(f.Opt未分摊数据->isChecked());
    EXPECT_FALSE(f.Check1->isChecked());
    for (const char* month : {"", "abc", "2009-3", "200913"}) {
        f.Text1[3]->setText(QString::fromUtf8(month));
        f.Opt所有数据->setChecked(true);
        f.Cmd刷新_Click();
        EXPECT_EQ(f.Grid1->rows(), 1) << month;
        EXPECT_EQ(f.Text1[0]->text(), "0") << month;
        EXPECT_EQ(f.Text1[1]->text(), "0") << month;
    }
    EXPECT_EQ(SharingAddress({"路", "", "0", "0", "", 0, {}, {}}), "路0号");
}
