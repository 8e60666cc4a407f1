/*
 * Builds a database with a month of household readings whose amounts are known in advance, for
 * tests that save and bill them. SetUp stores the master meter, its linked household meters and
 * the month's bill. readAndSave then loads the grid, fills in the present readings and stores
 * them, while storeH1Elsewhere stores a different first reading over a second connection.
 * receivables turns what was billed into text that can be compared.
 */
#pragma once
#include "meters/readings.h"
#include "meters/tou_bill.h"
#include "meters_fixture.h"

// Three household meters under a time-of-use master, read for January 2024:
//   H1 fixed price 0.5, multiplier 2, subsidy 3, 1000 → 1100: 2 x 100 x 0.5 + 3 = 103.0,
//      surcharge 10 % = 10.3 (item 12);
//   H2 at the bill's price 0.6375 with its contract share 300 (660 over the 100 and 120 m²
//      of the two links priced by the bill), 0 → 200 and off-peak 0 → 40 at 0.3:
//      127.5 + 300 + 12 = 439.5, surcharge 43.95 → 44.0;
//   H3 likewise, 0 → 50: 31.875 + 360 = 391.875 → 391.9 (rounded once), surcharge 39.19 → 39.2.
class ReadingBills : public MeterTest {
protected:
    void SetUp() override {
        MeterTest::SetUp();
        addMeter("M1", {}, "0001");
        db().exec("UPDATE 电表设置 SET 分时电表 = 1, 单价测算 = 1 WHERE 电表编号 = 'M1'");
        for (const QString& m : {"H1", "H2", "H3"}) addMeter(m, "M1");
        const auto surcharge = [](MeterLinkSave& s) {
            s.surcharge = true;
            s.surchargeRate = "0.1";
            s.surchargeItemCode = "12";
        };
        addLink(house1_, "H1", "0.5", [&](MeterLinkSave& s) {
            surcharge(s);
            s.initial = "1000";
            s.multiplier = "2";
            s.subsidy = true;
            s.subsidyAmount = "3";
            s.note = "南面";
        });
        // The link's own price stays 0: with flow 1 the grid takes its price from the month's bill
        // of M1.
        addLink(house2_, "H2", "0", [&](MeterLinkSave& s) {
            surcharge(s);
            s.flow = 1;
        });
        addLink(house3_, "H3", "0", [&](MeterLinkSave& s) {
            surcharge(s);
            s.flow = 1;
        });
        TouSave bill{"M1", "202401", "1002", 1, 0, {}};
        // The first pair is the contract line: 22 x 30 = 660, shared 100 : 120 as 300 and 360.
        const QString q[4] = {"22", "1000", "1000", "2000"}, p[4] = {"30", "1.0", "0.3", "0.6"};
        for (int i = 0; i < 4; ++i) {
            bill.boxes.quantity[i] = q[i];
            bill.boxes.price[i] = p[i];
            bill.boxes.amount[i] = TouLineAmount(q[i], p[i]);
        }
        bill.boxes.powerFactor = "50";
        // Agrees with the other boxes: (1000 + 300 + 1200 + 50) / 4000 = 0.6375. Change them
        // together.
        bill.boxes.unitPrice = "0.6375";
        ASSERT_TRUE(SaveTouBill(db(), bill).problem.isEmpty());
    }
    // January's grid with the readings typed and saved.
    QList<ReadingRow> readAndSave() {
        using namespace HouseholdCol;
        // Rows are addressed by position below, so the grid must list H1, H2, H3 in that order.
        QList<ReadingRow> rows = LoadHouseholdReadings(db(), selection(), 1);
        const QString present[3] = {"1100", "200", "50"};
        for (int i = 0; i < 3; ++i) {
            rows[i][CurNormal] = present[i];
            rows[i][Date] = "2024-01-31";
        }
        rows[1][CurValley] = "40";
        rows[1][ValleyPrice] = "0.3";
        for (ReadingRow& r : rows) {
            // Setting a cell recomputes nothing, so consumption and then the amount are worked out
            // here before saving.
            RecomputeHouseholdUse(r);
            RecomputeHouseholdAmount(r, 1);
        }
        // EXPECT, because ASSERT cannot be used in a method that returns a value. The save also
        // puts the stored keys into `rows`.
        EXPECT_TRUE(SaveHouseholdReadings(db(), selection(), rows, "张明").problem.isEmpty());
        return rows;
    }
    // Another workstation (`other`) loads January's grid, types H1's present reading and saves it.
    void storeH1Elsewhere(Db& other, const QString& present) {
        using namespace HouseholdCol;
        // Loaded afresh so the rows carry the keys already stored; saving H1 as a new reading
        // would raise ConcurrencyError.
        QList<ReadingRow> theirs = LoadHouseholdReadings(other, selection(), 1);
        theirs[0][CurNormal] = present;
        RecomputeHouseholdUse(theirs[0]);
        RecomputeHouseholdAmount(theirs[0], 1);
        ASSERT_TRUE(SaveHouseholdReadings(other, selection(), theirs, "李华").problem.isEmpty());
    }
    ReadingSelection selection() { return {"01", "电表", "202401", building_}; }
    // One line per receivable, starting 1, 2 or 3 in place of the generated household key; H1's
    // charge begins "1 03 103.00".
    QString receivables() {
        QStringList out;
        QSqlQuery q = db().exec("SELECT ZH_ID, ZJ_LX, ZJ_JE, ZJ_DX, 单价, 实耗数, 上次抄见数, 本次抄见数, 抄表日期, 表具种类, ZJ_BZ "
                                "FROM WYZJ ORDER BY ZH_ID, ZJ_LX, ZJ_ID");
        while (q.next()) {
            QString line = QString::number(q.value(0).toLongLong() == house1_ ? 1 : q.value(0).toLongLong() == house2_ ? 2 : 3)
                           + u' ' + q.value(1).toString() + u' ' + Money::FromVariant(q.value(2)).toString(2) + u' '
                           + q.value(3).toString();
            // Only item 03 lists price, consumption and readings; a surcharge line goes straight
            // on to ZJ_BZ.
            if (q.value(1).toString() == "03")
                line += u' ' + Money::FromVariant(q.value(4)).toString(4) + u' ' + QString::number(q.value(5).toDouble()) + u' '
                        + QString::number(q.value(6).toDouble()) + u' ' + QString::number(q.value(7).toDouble()) + u' '
                        + q.value(8).toString() + u' ' + q.value(9).toString();
            line += u' ' + q.value(10).toString();
            out << line;
        }
        return out.join(u'\n');
    }
};

