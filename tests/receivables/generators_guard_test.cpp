#include "common/clock.h"
#include "generation_fixture.h"
#include "receivables/completeness.h"
#include "receivables/generation.h"
#include "receivables/missing_receivables.h"
#include "support/test_actor.h"
#include <chrono>
#include <thread>

// The guard "one raised row per household, item and month" across the generators: two
// workstations raise the same month at once, one through the monthly generation and one
// through the missing-receivables run, in either order. The first holds its transaction
// open while the second starts; the second waits for the household and then skips.
class GeneratorsGuard : public GenerationTest {
protected:
    GenerationRequest monthly() const {
        GenerationRequest r;
        r.officeCode = "01";
        r.fromMonth = r.toMonth = "202401";
        r.itemCodes = {"01"};
        r.natureCodes = {"01"};
        r.payers = {house1_};
        r.userCode = "1001";
        r.today = QDate(2024, 1, 15);
        return r;
    }
    CompletenessResult missing() const {
        CompletenessResult list;
        list.itemCode = "01";
        list.officeCode = "01";
        list.rows = {MissingReceivable{{}, "张三", "202401", Money::Yuan(100), house1_, "01"}};
        return list;
    }
};

TEST_F(GeneratorsGuard, TheMonthlyAndTheMissingRunRacingRaiseOneRow) {
    addStandard(house1_, "01", "100");
    for (bool monthlyFirst : {true, false}) {
        SCOPED_TRACE(monthlyFirst ? "monthly first" : "missing first");
        db().exec("DELETE FROM WYZJ");
        int secondWritten = -1, secondSkipped = -1;
        QString secondError;
        {
            Transaction first(db());
            if (monthlyFirst) ASSERT_EQ(GenerateReceivables(db(), monthly()).rowsWritten, 1);
            else ASSERT_EQ(GenerateMissingReceivables(db(), TestActor(), missing(), false).written, 1);
            // The other workstation starts while this one has not committed.
            std::thread other([&] {
                try {
                    std::unique_ptr<Db> conn = openSecond();
                    if (monthlyFirst) {
                        const MissingGenerationResult r = GenerateMissingReceivables(*conn, TestActor(), missing(), false);
                        secondWritten = r.written;
                        secondSkipped = r.present;
                    } else {
                        const GenerationResult r = GenerateReceivables(*conn, monthly());
                        secondWritten = r.rowsWritten;
                        secondSkipped = r.rowsSkipped;
                    }
                } catch (const std::exception& e) {
                    secondError = QString::fromUtf8(e.what());
                }
            });
            awaitAnotherWaiting();  // the other run waits for the payers this one holds
            first.commit();
            other.join();
        }
        EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
        EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND ZJ_CNY = '202401'", {house1_}), 1);
        EXPECT_EQ(secondWritten, 0);
        EXPECT_EQ(secondSkipped, 1);
    }
}

// The rows the monthly insert finds present are counted and shown, not lost silently.
TEST_F(GeneratorsGuard, TheMonthlyRunCountsTheRowsItSkips) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    addReceivable(house1_, "01", "202401", "100");  // raised before, without GYD
    GenerationRequest r = monthly();
    r.payers = {house1_, house2_};
    r.toMonth = "202402";
    const GenerationResult result = GenerateReceivables(db(), r);
    EXPECT_EQ(result.rowsWritten, 3);
    EXPECT_EQ(result.rowsSkipped, 1);
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202401'", {house1_}), 1);
}

// A writer that takes no payer lock (another program writing into the table) and raises the
// same month meanwhile: on PostgreSQL the unique index stops the run, which is undone whole
// and says so in words; on SQLite the run waits for the other writer and skips the month.
TEST_F(GeneratorsGuard, AClashWithAWriterWithoutLockUndoesTheRunInWords) {
    addStandard(house1_, "01", "100");
    addStandard(house2_, "01", "80");
    GenerationRequest r = monthly();
    r.payers = {house1_, house2_};
    const ConnectionSpec spec = db().spec();
    QString error;
    int written = -1;
    {
        std::unique_ptr<Db> outside = Db::Open(spec, "tv_outside_writer");
        Transaction t(*outside);
        outside->exec("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, GYD) VALUES (?, '01', '202401', 100, '01')", {house1_});
        std::thread run([&] {
            try {
                std::unique_ptr<Db> conn = openSecond("tv_generating");
                written = GenerateReceivables(*conn, r).rowsWritten;
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        });
        // On PostgreSQL the run waits for the other writer's row in the unique index; on
        // SQLite for the file.
        awaitAnotherWaiting();
        t.commit();
        run.join();
    }
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_CNY = '202401'", {house1_}), 1);
    if (db().dialect().isPostgres()) {
        EXPECT_EQ(error, "其他工作站正在生成同一业户、同一月份的应收，本次生成未保存，请稍后重新生成！");
        EXPECT_EQ(count("WYZJ WHERE ZH_ID = ?", {house2_}), 0);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(written, 1);
    }
}
