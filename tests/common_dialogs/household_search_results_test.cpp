/*
 * Checks the household search and the window that lists its hits. The fixture fills a database
 * with households that differ in office, state, name and address; the search tests read the hits
 * directly, and the window tests pass them on to the results window. A fake register screen
 * records which rooms the window asks for and decides whether it can show them, which in turn
 * decides whether the window stays open.
 */
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/household_search_results_form.h"
#include "common/register.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// The register screen as the results window sees it.
class FakeRegister : public QWidget, public HouseholdRoomNavigator {
public:
    // Records the request before answering, so a refused room is counted as well.
    bool ShowHouseholdRoom(qint64 lId, qint64 sId) override {
        calls << qMakePair(lId, sId);
        return answer;
    }
    QList<QPair<qint64, qint64>> calls;
    bool answer = true;
};
}

class HouseholdSearchResults : public DbTest {
protected:
    // Number 10 is made before number 9, and room 10 before room 2, so neither creation order nor
    // plain text order gives the expected list. 张五 has moved out and 张六 belongs to office 02; both
    // match the name and must still be missing. 李张 shows that the text may stand anywhere in the
    // name.
    void SetUp() override {
        DbTest::SetUp();
        RegisterSharedDialogs();
        b1 = MakeBuilding(db(), {.streetWord = "", .number = "10", .numberWord = "号"});
        b2 = MakeBuilding(db(), {.streetWord = "", .number = "9", .numberWord = "号"});
        qint64 other = MakeBuilding(db(), {.office = "02", .street = "黄河路"});
        r10 = room(b1, "10");
        r2 = room(b1, "2");
        r9 = room(b2, "1");
        qint64 rOther = room(other, "1");
        household(r10, "新进户", "张三", "2009-03-05 00:00:00");
        household(r2, "新进户", "张四", nullptr);
        household(r2, "迁出", "张五", nullptr);
        household(r9, "新进户", "李张", "2010/1/2");
        household(rOther, "新进户", "张六", nullptr);
    }
    qint64 room(qint64 lId, const char* no) {
        return MakeRoom(db(), {.building = lId, .room = QString::fromUtf8(no), .area = std::nullopt});
    }
    // The ID card and phone hold the room's key, so the two households of one room share them.
    void household(qint64 sId, const char* state, const char* name, const char* bought) {
        MakeHousehold(db(), {.room = sId,
                             .name = QString::fromUtf8(name),
                             .note = QString::fromUtf8(state),
                             .bought = bought ? QString::fromUtf8(bought) : QString(),
                             .idCard = QStringLiteral("ID-%1-X").arg(sId),
                             .phone = QStringLiteral("5%_%1").arg(sId)});
    }
    qint64 b1 = 0, b2 = 0, r10 = 0, r2 = 0, r9 = 0;
};

TEST_F(HouseholdSearchResults, FindsCurrentHouseholdsOfTheOfficeInAddressOrder) {
    const QList<HouseholdHit> hits = SearchHouseholds(db(), {"01", "张", {}, {}, {}});
    ASSERT_EQ(hits.size(), 3);
    // building "长江路9号" before "长江路10号", and room 2 before room 10
    EXPECT_EQ(hits[0].地址, "长江路9号1室");
    EXPECT_EQ(hits[0].姓名, "李张");
    EXPECT_EQ(hits[0].购房日期, "2010-01-02");
    EXPECT_EQ(hits[1].地址, "长江路10号2室");
    EXPECT_EQ(hits[1].S_ID, r2);
    EXPECT_EQ(hits[1].购房日期, "");
    EXPECT_EQ(hits[2].地址, "长江路10号10室");
    EXPECT_EQ(hits[2].L_ID, b1);
    EXPECT_EQ(hits[2].购房日期, "2009-03-05");
    // With all boxes empty the search finds nobody, not everybody.
    EXPECT_TRUE(SearchHouseholds(db(), {"01", {}, {}, {}, {}}).isEmpty());
}

TEST_F(HouseholdSearchResults, TypedTextIsMatchedLiterallyAndBoxesAreJoinedWithOr) {
    // every household's 固定电话 holds "5%_"; a pattern must not treat % and _ as wildcards
    EXPECT_EQ(SearchHouseholds(db(), {"01", {}, QStringLiteral("5%_"), {}, {}}).size(), 3);
    // As wildcards, both this pattern and the next would match each phone number here.
    EXPECT_TRUE(SearchHouseholds(db(), {"01", {}, QStringLiteral("5__"), {}, {}}).isEmpty());
    EXPECT_TRUE(SearchHouseholds(db(), {"01", {}, QStringLiteral("5%%"), {}, {}}).isEmpty());
    EXPECT_TRUE(SearchHouseholds(db(), {"01", QStringLiteral("'; --"), {}, {}, {}}).isEmpty());
    // One box finds 张三 in r10 and the other finds r9, so two hits prove the OR. The dash after the
    // key keeps ID-1- from matching ID-11-.
    const QList<HouseholdHit> hits =
        SearchHouseholds(db(), {"01", QStringLiteral("张三"), {}, {}, QStringLiteral("ID-%1-").arg(r9)});
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].S_ID, r9);
    EXPECT_EQ(hits[1].S_ID, r10);
    // The escape character is itself escaped: ! becomes !!, % becomes !% and _ becomes !_, before
    // the outer wildcards are added.
    EXPECT_EQ(LikePattern("a!%_"), "%a!!!%!_%");
}

TEST_F(HouseholdSearchResults, ResultsWindowGoesToTheChosenRoomsAndStaysOpen) {
    FakeRegister reg;
    // A QPointer, because the window may be deleted while the test still refers to it.
    QPointer<QWidget> w = ShowHouseholdSearchResults(&reg, SearchHouseholds(db(), {"01", "张", {}, {}, {}}));
    auto* f = dynamic_cast<Frm业户查询*>(w.data());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "业户查询结果");
    FlexGrid& g = *f->Grid1;
    // Three hits and the heading row.
    ASSERT_EQ(g.rows(), 4);
    ASSERT_EQ(g.cols(), 12);
    EXPECT_EQ(g.textMatrix(0, 1), "地址");
    EXPECT_EQ(g.textMatrix(0, 11), "");
    // The last column carries the building key at zero width, and the room key is kept as row
    // data; together they make the call to the register.
    EXPECT_EQ(g.colWidth(11), 0);
    EXPECT_GT(g.colWidth(1), 0);
    EXPECT_EQ(g.textMatrix(2, 0), "2");
    EXPECT_EQ(g.textMatrix(2, 2), "张四");
    EXPECT_EQ(g.textMatrix(2, 11), QString::number(b1));
    EXPECT_EQ(g.rowData(2).toLongLong(), r2);

    g.setRow(2);
    f->Command2_Click();
    g.setRow(1);
    f->Command2_Click();
    ASSERT_EQ(reg.calls.size(), 2);
    EXPECT_EQ(reg.calls[0], qMakePair(b1, r2));
    EXPECT_EQ(reg.calls[1], qMakePair(b2, r9));
    EXPECT_TRUE(w && w->isVisible());

    // a new search while the window is open replaces its list
    ShowHouseholdSearchResults(&reg, SearchHouseholds(db(), {"01", "张三", {}, {}, {}}));
    // Read through the old pointer `f`: the open window was reused, and now has the heading and
    // one hit.
    EXPECT_EQ(f->Grid1->rows(), 2);

    // a room that the register screen cannot show: the window closes
    reg.answer = false;
    f->Grid1->setRow(1);
    f->Command2_Click();
    EXPECT_TRUE(!w || !w->isVisible());
    // The window may only be hidden by now; if it has gone, the pointer is null and the delete
    // does nothing.
    delete w.data();
}

TEST_F(HouseholdSearchResults, ExitClosesItsFrameInTheMainWindow) {
    QMdiArea area;
    SetMainClientArea(&area);
    QPointer<QWidget> w = ShowHouseholdSearchResults(nullptr, SearchHouseholds(db(), {"01", "张", {}, {}, {}}));
    ASSERT_TRUE(w);
    ASSERT_EQ(area.subWindowList().size(), 1);
    // without a register screen to go to, "确定" closes the window like "退出"
    dynamic_cast<Frm业户查询*>(w.data())->Command2_Click();
    // Deletion of the closed window is deferred, and no event loop runs here, so the event has to
    // be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(w);
    // The area is local to this test, so the shared pointer to it must be cleared before it is
    // destroyed.
    SetMainClientArea(nullptr);
}
