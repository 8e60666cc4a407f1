/*
 * Follows the use a master meter shows beyond its sub-meters from the calculation to the
 * households' receivables. The path is fixed: LoadSubMeters and TotalsOf give the difference,
 * ShareDifference splits it in memory, SaveShares stores the parts and marks the master reading,
 * and BillShares turns stored parts into charges. UndoShares leads back from the saved state, but
 * not from the billed one. The fixture supplies one master with three sub-meters, and the tests
 * cover the figures, the refusals, repeated billing and the clerk's screen.
 */
#include "collection/front_desk.h"
#include "common/flex_grid.h"
#include "ledger/ledger.h"
#include "meters/difference_form.h"
#include "meters/difference_sharing.h"
#include "meters_fixture.h"
#include "support/builders.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Master M1 read 1000 → 1400 in January 2024 (400); its sub-meters H1 100 at 0.5, H2 150 at
// 0.6 (surcharge 5 %, item 12) and H3 50 at 0.4567: the difference is 100.
class DifferenceSharing : public MeterTest {
protected:
    // The master is added before the sub-meters that name it. H2 alone carries a surcharge, so
    // that one household shows both the share and the charge derived from it.
    void SetUp() override {
        MeterTest::SetUp();
        addMeter("M1", {}, "0001");
        for (const QString& m : {"H1", "H2", "H3"}) addMeter(m, "M1");
        const qint64 links[3] = {addLink(house1_, "H1", "0.5"), addLink(house2_, "H2", "0.6", [](MeterLinkSave& s) {
                                     s.surcharge = true;
                                     s.surchargeRate = "0.05";
                                     s.surchargeItemCode = "12";
                                 }),
                                 addLink(house3_, "H3", "0.4567")};
        const qint64 households[3] = {house1_, house2_, house3_};
        const int uses[3] = {100, 150, 50};
        const char* prices[3] = {"0.5", "0.6", "0.4567"};
        // The sub-meters' readings are already billed (单据生成 1), as only the master's difference is
        // still open in these tests. Each row carries its link's ID, which ties the use to a
        // household.
        for (int i = 0; i < 3; ++i)
            db().exec("INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 耗量, "
                      "倍率, 单价, 收费项目, 单据生成, 分摊) VALUES (?, ?, '01', '202401', '电表', ?, 0, ?, ?, 1, ?, '03', 1, 0)",
                      {links[i], households[i], QString("H%1").arg(i + 1), uses[i], uses[i], QString(prices[i])});
        // No 耗量 is given for the master; its use of 400 comes from 1400 - 1000 at multiplier 1.
        // Both flags start at 0: neither billed nor shared.
        master_ = db().insertReturningId(
            "INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 倍率, 单据生成, 分摊) "
            "VALUES ('01', '202401', '电表', 'M1', 1000, 1400, 1, 0, 0) RETURNING ID");
    }
    const DifferenceScope scope_{"01", "电表", "202401"};
    qint64 master_ = 0;
    // Loads the rows afresh and shares the difference in memory only; nothing is stored until
    // SaveShares. ShareDifference fills in the rows and the totals it is handed, and an empty
    // answer means success. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    QList<SubMeterShare> share(bool equal, DifferenceTotals* totalsOut = nullptr) {
        QList<SubMeterShare> rows = LoadSubMeters(db(), scope_, "M1").rows;
        DifferenceTotals t = TotalsOf("400", rows);
        EXPECT_TRUE(ShareDifference("M1", rows, t, equal, 2).isEmpty());
        if (totalsOut) *totalsOut = t;
        return rows;
    }
    // One line of text for each meter, as number, use, share, price and amount, so that a failed
    // comparison prints the figures side by side.
    static QStringList Figures(const QList<SubMeterShare>& rows) {
        QStringList out;
        for (const SubMeterShare& r : rows) out << r.meter + u' ' + r.use + u' ' + r.share + u' ' + r.price + u' ' + r.amount;
        return out;
    }
};

TEST_F(DifferenceSharing, SharesAreWorkedOutToTheFenProportionallyAndEqually) {
    // A master read with no use this month has nothing to share.
    addMeter("M2", {}, "0001");
    db().exec("INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 倍率, 单据生成, 分摊) "
              "VALUES ('01', '202401', '电表', 'M2', 500, 500, 1, 0, 0)");
    const QList<MasterReading> masters = LoadMasterReadings(db(), scope_);
    // M2 has 500 - 500 = 0 and is left out, so M1 is the only master offered.
    ASSERT_EQ(masters.size(), 1);
    EXPECT_EQ(masters[0].use, "400");
    DifferenceTotals t;
    // 100 / 300 = 0.333 shown; the shares are the difference's exact parts, 33.3333, 50 and
    // 16.6667, cut to three decimals (99.999) with the last unit to the largest remainder:
    // they add up to the difference.
    EXPECT_EQ(Figures(share(false, &t)), QStringList({"H1 100 33.333 0.5000 16.67", "H2 150 50 0.6000 30.00",
                                                      "H3 50 16.667 0.4567 7.61"}));
    EXPECT_EQ(QStringList({t.subTotal, t.difference, t.coefficient, t.shareTotal}),
              QStringList({"300", "100", "0.333", "100"}));
    // Equally: 33.333 each and the unit left to the first; priced at four decimals, rounded once.
    EXPECT_EQ(Figures(share(true, &t)), QStringList({"H1 100 33.334 0.5000 16.67", "H2 150 33.333 0.6000 20.00",
                                                     "H3 50 33.333 0.4567 15.22"}));
    EXPECT_EQ(t.shareTotal, "100");
    // Nothing to share over.
    QList<SubMeterShare> none;
    // Without sub-meters the whole 400 is the difference, but there is no one to carry it; the
    // answer is a message for the clerk and not a division by zero.
    DifferenceTotals empty{"0", "400", {}, {}};
    EXPECT_EQ(ShareDifference("M1", none, empty, true, 2), "M1 没有分表抄见数，不能分摊");
}

TEST_F(DifferenceSharing, SavedSharesAreBilledOnceIntoTheHouseholdsReceivables) {
    QList<SubMeterShare> rows = share(false);
    ASSERT_TRUE(SaveShares(db(), scope_, "M1", master_, rows).isEmpty());
    EXPECT_EQ(count("差额分摊"), 3);
    EXPECT_EQ(db().scalar("SELECT 分摊 FROM 单元抄表信息 WHERE ID = ?", {master_}).toInt(), 1);
    // The saved rows know their shares, so the screen can bill them without reading them again.
    QList<qint64> saved, known;
    for (QSqlQuery q = db().exec("SELECT ID FROM 差额分摊 ORDER BY ID"); q.next();) saved << q.value(0).toLongLong();
    for (const SubMeterShare& r : rows)
        if (r.shareId != 0) known << r.shareId;
    EXPECT_EQ(known, saved);
    // A second save of the same sharing is refused.
    QList<SubMeterShare> again = share(false);
    // The non-empty answer is the refusal, and the count below shows that it came before any row
    // was written.
    EXPECT_FALSE(SaveShares(db(), scope_, "M1", master_, again).isEmpty());
    EXPECT_EQ(count("差额分摊"), 3);
    rows = LoadSubMeters(db(), scope_, "M1").rows;

    // Household 3 has no receivable of the month yet: nothing is billed.
    const qint64 r1 = MakeReceivable(db(), {.household = house1_, .item = "03", .month = "202401", .amount = Money::Yuan(50)});
    MakeReceivable(db(), {.household = house2_, .item = "03", .month = "202401", .amount = Money::Yuan(90), .paidOn = "2024-02-01"});
    // Household 1's share could have been billed, but the missing receivable of household 3 stops
    // the whole batch. The two checks that follow show that no share is marked and the 50.00 is
    // untouched: the billing is all or nothing.
    EXPECT_THROW(BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2), ledger::LedgerError);
    EXPECT_EQ(count("差额分摊 WHERE 单据生成 = 1"), 0);
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {r1}), Money::Yuan(50));

    MakeReceivable(db(), {.household = house3_, .item = "03", .month = "202401", .amount = Money::Yuan(20)});
    // An older, ended link of H1 as a water meter of the same household: the share goes by the
    // electricity link's item.
    db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('02', '水费', '日常收费')");
    db().exec("INSERT INTO 单元表具设置 (设置ID, ZH_ID, 表具编号, 表具种类, 项目ID, 收附加费, 终止日期) "
              "VALUES (0, ?, 'H1', '水表', '02', 0, '2023-12-31')",
              {house1_});
    // A copy from before the billing, standing for what another workstation still has on its
    // screen.
    QList<SubMeterShare> stale = rows;
    const ShareBilling b = BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2);
    ASSERT_TRUE(b.problem.isEmpty());
    EXPECT_TRUE(b.masterBilled);
    // Three things change together on a receivable that takes a share: the amount, the note and
    // the amount in words. 50.00 + 16.67 = 66.67 is 陆拾陆圆陆角柒分. The section call drops the amount's
    // text form, which is compared as Money below.
    EXPECT_EQ(text("SELECT CAST(ZJ_JE AS TEXT) || '|' || 备注 || '|' || ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {r1}).section('|', 1),
              " 应收加上差额分摊数16.67|陆拾陆圆陆角柒分");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {r1}), Money::FromCents(6667));
    // Household 2's receivable is collected: its share is a new receivable; 5 % of 30.00 is 1.50.
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03' AND ZJ_SKRQ IS NULL", {house2_}),
              Money::FromCents(3000));
    EXPECT_EQ(text("SELECT 备注 FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house2_}), "电费差额分摊数30.00×0.05");
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '12'", {house2_}), Money::FromCents(150));
    // 20.00 + 7.61, on the receivable made after the failed attempt.
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house3_}), Money::FromCents(2761));
    // The number H1 and the household alone would also match the ended water link; a row under
    // item 02 would mean that the kind of meter was ignored.
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '02'"), 0);
    EXPECT_EQ(db().scalar("SELECT 单据生成 FROM 单元抄表信息 WHERE ID = ?", {master_}).toInt(), 1);
    // The cashier lists the new amount.
    bool listed = false;
    for (const FrontDeskReceivable& r : HouseholdReceivables(db(), {house1_}, ReceivableOrder::ByItem, false))
        listed = listed || (r.ZJ_ID == r1 && r.amount == Money::FromCents(6667));
    EXPECT_TRUE(listed);

    // Billing again, from this screen or another workstation's stale one, writes nothing more;
    // and billed shares cannot be undone.
    const int receivables = count("WYZJ");
    const Money total = money("SELECT SUM(ZJ_JE) FROM WYZJ");
    auto other = openSecond();
    // These rows still say unbilled, so whatever stops the second billing has to be looked up in
    // the database and not taken from the caller. The number of receivables and their sum are both
    // compared, since a share added again to an existing row would alter only the sum.
    BillShares(*other, ledger::CurrentActor(), scope_, master_, stale, 2);
    BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2);
    EXPECT_EQ(count("WYZJ"), receivables);
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM WYZJ"), total);
    EXPECT_FALSE(UndoShares(db(), scope_, "M1", master_).isEmpty());
    EXPECT_EQ(count("差额分摊"), 3);
}

TEST_F(DifferenceSharing, TwoSharesOfOneHouseholdBothGoOntoItsReceivable) {
    // A second sub-meter of household 1 (use 40): its share and H1's land on the one receivable.
    addMeter("H4", "M1");
    const qint64 link = addLink(house1_, "H4", "0.5");
    db().exec("INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 耗量, 倍率, 单价, "
              "收费项目, 单据生成, 分摊) VALUES (?, ?, '01', '202401', '电表', 'H4', 0, 40, 40, 1, 0.5, '03', 1, 0)",
              {link, house1_});
    QList<SubMeterShare> rows = LoadSubMeters(db(), scope_, "M1").rows;
    // The subtotal is now 340 and the difference 60. H1 gets 100 / 340 of it, 17.647, which costs
    // 8.82; H4 gets 40 / 340, about 7.059, which costs 3.53.
    DifferenceTotals t = TotalsOf("400", rows);
    ASSERT_TRUE(ShareDifference("M1", rows, t, false, 2).isEmpty());
    ASSERT_TRUE(SaveShares(db(), scope_, "M1", master_, rows).isEmpty());
    const qint64 r1 = MakeReceivable(db(), {.household = house1_, .item = "03", .month = "202401", .amount = Money::Yuan(50)});
    MakeReceivable(db(), {.household = house2_, .item = "03", .month = "202401", .amount = Money::Yuan(90)});
    MakeReceivable(db(), {.household = house3_, .item = "03", .month = "202401", .amount = Money::Yuan(20)});
    // The rows go from SaveShares straight into the billing without a reload, relying on the share
    // IDs that the save filled in.
    const ShareBilling b = BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2);
    ASSERT_TRUE(b.problem.isEmpty());
    EXPECT_EQ(b.billed.size(), 4);
    // Both shares must count: 50.00 + 8.82 + 3.53 = 62.35. Were the second worked out from the
    // amount before the first, one of them would be lost.
    Money expected = Money::Yuan(50);
    QStringList notes;
    for (const SubMeterShare& r : rows)
        if (r.householdId == house1_) {
            expected = expected + CellMoney(r.amount);
            notes << QStringLiteral(" 应收加上差额分摊数") + r.amount;
        }
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {r1}), expected);
    // The notes are appended one after the other in row order, so the joined text is compared with
    // the end of the stored note, whatever stood there before.
    EXPECT_EQ(text("SELECT 备注 FROM WYZJ WHERE ZJ_ID = ?", {r1}).right(notes.join("").size()), notes.join(""));
    EXPECT_EQ(count("WYZJ"), 3 + 1);  // household 2's surcharge is new
}

TEST_F(DifferenceSharing, ClerkSharesSavesUndoesByKeyboard) {
    frm总分表差额分摊处理 f(db());
    f.show();
    EXPECT_TRUE(ActivateWindow(&f));
    // The month is set before the office and the kind are chosen, so that the list of masters is
    // for January 2024.
    f.Text1->setText("202401");
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    QTest::keyClick(f.Combo2, Qt::Key_Down);
    ASSERT_EQ(f.MSFlexGrid1->rows(), 2);
    FocusOn(f.MSFlexGrid1);
    // Moving onto the master's row is enough to load its sub-meters: their total and the
    // difference appear without a button.
    QTest::keyClick(f.MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(f.Text2[0]->text(), "300");
    EXPECT_EQ(f.Text2[1]->text(), "100");
    EXPECT_TRUE(f.Command1->isEnabled());
    FocusOn(f.Check1);
    QTest::keyClick(f.Check1, Qt::Key_Space);
    f.Option1[2]->click();
    FocusOn(f.Command1);
    QTest::keyClick(f.Command1, Qt::Key_Return);
    // In equal sharing this box shows the part of one meter, 100 / 3, where the proportional way
    // has the coefficient 0.333.
    EXPECT_EQ(f.Text2[2]->text(), "33.333");
    // The 15.22 of H3 proves that the tick took effect; the proportional amount would be 7.61.
    EXPECT_EQ(f.MSFlexGrid2->textMatrix(3, 5), "15.22");
    FocusOn(f.Command2);
    QTest::keyClick(f.Command2, Qt::Key_Return);
    EXPECT_EQ(count("差额分摊"), 3);
    // Once saved, sharing is off and undoing is on; after the undo the master can be shared anew.
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_TRUE(f.Command3->isEnabled());
    FocusOn(f.Command3);
    QTest::keyClick(f.Command3, Qt::Key_Return);  // 是否要恢复分摊？ answered Yes
    EXPECT_EQ(count("差额分摊"), 0);
    EXPECT_EQ(db().scalar("SELECT 分摊 FROM 单元抄表信息 WHERE ID = ?", {master_}).toInt(), 0);
    EXPECT_TRUE(f.Command1->isEnabled());
}

// A master reading billed, or shared by another workstation meanwhile, is not shared again.
TEST_F(DifferenceSharing, AMasterReadingSharedOrBilledIsNotSharedAgain) {
    // These rows are worked out while the master is still open, so both refusals below rest on the
    // state at the time of saving.
    QList<SubMeterShare> rows = share(false);
    db().exec("UPDATE 单元抄表信息 SET 单据生成 = 1 WHERE ID = ?", {master_});
    EXPECT_EQ(SaveShares(db(), scope_, "M1", master_, rows), "总表【M1】本月的差额已经分摊，请重新选择总表！");
    EXPECT_EQ(count("差额分摊"), 0);
    db().exec("UPDATE 单元抄表信息 SET 单据生成 = 0 WHERE ID = ?", {master_});
    // The billed flag is back at 0 and the master's own 分摊 is still 0, so the stored share row is
    // the sole reason left for the refusal.
    db().exec("INSERT INTO 差额分摊 (管理处, 年月, 种类, 总表编号, 表具编号, 耗量, 单据生成) VALUES ('01', '202401', '电表', 'M1', 'H1', 100, 0)");
    EXPECT_EQ(SaveShares(db(), scope_, "M1", master_, rows), "总表【M1】本月的差额已经分摊，请重新选择总表！");
    EXPECT_EQ(count("差额分摊"), 1);
    EXPECT_EQ(db().scalar("SELECT 分摊 FROM 单元抄表信息 WHERE ID = ?", {master_}).toInt(), 0);
}

// The office's closed month stops the billing of the month's shares, writing nothing.
TEST_F(DifferenceSharing, AClosedMonthStopsTheBilling) {
    QList<SubMeterShare> rows = share(false);
    ASSERT_TRUE(SaveShares(db(), scope_, "M1", master_, rows).isEmpty());
    rows = LoadSubMeters(db(), scope_, "M1").rows;
    // With a receivable for every household in the sharing, a missing one cannot be what stops the
    // billing.
    for (qint64 h : {house1_, house2_, house3_})
        MakeReceivable(db(), {.household = h, .item = "03", .month = "202401", .amount = Money::Yuan(50)});
    db().exec("INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202401')");
    const Money before = money("SELECT SUM(ZJ_JE) FROM WYZJ");
    const ShareBilling b = BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2);
    // A closed month comes back as a message in problem, whereas a missing receivable is thrown as
    // a LedgerError.
    EXPECT_EQ(b.problem, "202401已经封帐,不能再生成该月份的单据");
    EXPECT_EQ(money("SELECT SUM(ZJ_JE) FROM WYZJ"), before);
    EXPECT_EQ(count("差额分摊 WHERE 单据生成 = 1"), 0);
}

// A receivable whose charge month is stored with spaces around it is the household's
// receivable of that month: the share goes onto it.
TEST_F(DifferenceSharing, AShareGoesOntoAReceivableWhoseMonthIsStoredWithSpacesAround) {
    QList<SubMeterShare> rows = share(false);
    ASSERT_TRUE(SaveShares(db(), scope_, "M1", master_, rows).isEmpty());
    rows = LoadSubMeters(db(), scope_, "M1").rows;
    // A space before, a space after, and two on both sides: a plain comparison with 202401 would
    // match none of the three.
    const qint64 r1 = MakeReceivable(db(), {.household = house1_, .item = "03", .month = " 202401", .amount = Money::Yuan(50)});
    const qint64 r2 = MakeReceivable(db(), {.household = house2_, .item = "03", .month = "202401 ", .amount = Money::Yuan(90)});
    MakeReceivable(db(), {.household = house3_, .item = "03", .month = "  202401  ", .amount = Money::Yuan(20)});
    const ShareBilling b = BillShares(db(), ledger::CurrentActor(), scope_, master_, rows, 2);
    ASSERT_TRUE(b.problem.isEmpty());
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {r1}), Money::FromCents(6667));
    // 90.00 + 30.00, as this receivable is not collected here.
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {r2}), Money::FromCents(12000));
    EXPECT_EQ(money("SELECT ZJ_JE FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '03'", {house3_}), Money::FromCents(2761));
    // Still three: no share opened a second receivable beside the padded one. The surcharge goes
    // under item 12 and is not counted.
    EXPECT_EQ(count("WYZJ WHERE ZJ_LX = '03'"), 3);
}
