#include "support/builders.h"
#include "support/test_actor.h"
#include "common/db.h"
#include "common/values.h"
#include "generation_fixture.h"
#include "ledger/receivables.h"
#include "receivables/adjustment.h"

class AdjustmentTest : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转帐')");
    }
    void close(const QVariant& dept, const QVariant& office, const QString& month, const QVariant& date) {
        db().exec("INSERT INTO 封帐 (职能部门代号, 管理处, 封帐年月, 封帐日期) VALUES (?, ?, ?, ?)",
                  {dept.isValid() ? dept : NullText(), office.isValid() ? office : NullText(), month,
                   date.isValid() ? date : NullText()});
    }
    AdjustmentRow row(qint64 id) { return ReadAdjustmentReceivable(db(), id, nullptr); }
    SaveReceivableRequest change(qint64 id) {
        SaveReceivableRequest r;
        r.householdId = house1_;
        r.itemCode = "01";
        r.zjId = id;
        r.expected = row(id);
        const AdjustmentRow& x = r.expected;
        r.edits = {x.month, x.number, x.amount, x.collected, x.settled, x.adjusted, x.refunded, x.lateEntry,
                   x.book, x.receiptNo, x.mark, x.natureCode, {}, true};
        r.edits.natureCode = "01";
        r.userCode = "1001";
        r.deptCode = "D01";
        return r;
    }
    QList<BatchRow> batch(std::initializer_list<qint64> ids) {
        QList<BatchRow> out;
        for (qint64 id : ids) out << BatchRow{id, row(id)};
        return out;
    }
};

TEST_F(AdjustmentTest, ListsAHouseholdsRowsOfTheItemMonthFirstLatestCollectionFirst) {
    const qint64 a = addReceivable(house1_, "01", "202402", "120.50");
    const qint64 b = addReceivable(house1_, "01", "202401", "100");
    const qint64 c = addReceivable(house1_, "01", "202401", "20");
    addReceivable(house1_, "02", "202401", "9");
    addReceivable(house2_, "01", "202401", "9");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-01-20', HBDJHM = 7 WHERE ZJ_ID = ?", {c});
    const QList<AdjustmentRow> rows = ListAdjustmentReceivables(db(), house1_, "01");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].zjId, c);
    EXPECT_TRUE(rows[0].printed);
    EXPECT_EQ(rows[1].zjId, b);
    EXPECT_EQ(rows[2].zjId, a);
    EXPECT_EQ(rows[2].amount, "120.5");
    EXPECT_FALSE(rows[2].printed);
}

// The adjustment screens test the ledger's closed periods: the three boundaries of the
// department and the office's own month lock.
TEST_F(AdjustmentTest, ClosedPeriodBoundaries) {
    close("D01", "01", "202403", "2024-03-31");
    using P = ledger::PeriodTest;
    struct Case {
        P test;
        QString value;
        bool closed;
    } cases[] = {
        {P::DeptMonthAfter("D01"), "202403", false},     // the save: the month itself passes
        {P::DeptMonthAfter("D01"), "202402", true},
        {P::DeptMonthAtOrAfter("D01"), "202403", true},  // the delete: the month itself is closed
        {P::DeptMonthAtOrAfter("D01"), "202404", false},
        {P::DeptDate("D01"), "2024-03-31", true},
        {P::DeptDate("D01"), "2024-04-01", false},
        {P::OfficeMonth("01"), "202403", true},  // the batches and the row click
        {P::OfficeMonth("01"), "202404", false},
        {P::OfficeMonth("02"), "202401", false},
        {P::DeptMonthAfter("D02"), "202401", false},
        {P::DeptMonthAfter("D01"), "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.test.closed(db(), c.value), c.closed) << int(c.test.kind()) << ' ' << c.test.code().toStdString() << ' '
                                                          << c.value.toStdString();
}

TEST_F(AdjustmentTest, SaveValidatesInOrder) {
    const qint64 id = addReceivable(house1_, "01", "202402", "100");
    struct Case {
        std::function<void(SaveReceivableRequest&)> edit;
        QString message;
        AdjustField focus;
    } cases[] = {
        {[](auto& r) { r.edits.month = "202413"; }, "202413为非法年月!", AdjustField::Month},
        {[](auto& r) { r.edits.month = "20241"; }, "20241为非法年月!", AdjustField::Month},
        {[](auto& r) { r.edits.amount = ""; }, "请输入应收金额!", AdjustField::Amount},
        {[](auto& r) { r.edits.amount = "12x"; }, "12x为非法金额!", AdjustField::Amount},
        {[](auto& r) { r.edits.collected = "2024-02-30"; }, "2024-02-30为非法日期", AdjustField::Collected},
        {[](auto& r) { r.edits.refunded = "2024-03-01"; }, "单据未收过款，不能做退款处理！", AdjustField::Refunded},
        {[](auto& r) { r.edits.natureCode = ""; }, "请选择房屋性质", AdjustField::None},
        {[](auto& r) { r.itemCode = ""; }, "请选择收费项目", AdjustField::None},
    };
    for (const Case& c : cases) {
        SaveReceivableRequest r = change(id);
        c.edit(r);
        const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
        EXPECT_FALSE(res.saved);
        EXPECT_EQ(res.message, c.message);
        EXPECT_EQ(res.focus, c.focus) << c.message.toStdString();
    }
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {id})), Money::Yuan(100));
}

TEST_F(AdjustmentTest, ChangeWritesAmountCapitalsCollectorAndStampInOneRow) {
    const qint64 id = addReceivable(house1_, "01", "202402", "100");
    db().exec("UPDATE WYZJ SET HBDJHM = 5, 收款方式 = '转帐' WHERE ZJ_ID = ?", {id});
    SaveReceivableRequest r = change(id);
    r.edits.amount = "80.5";
    r.edits.collected = "2024/2/3";
    r.edits.printed = false;
    const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    ASSERT_TRUE(res.saved) << res.message.toStdString();
    EXPECT_EQ(res.row.amount, "80.5");
    EXPECT_EQ(res.row.collected, "2024-02-03");
    EXPECT_EQ(res.row.capitals, "捌拾圆伍角");
    EXPECT_EQ(res.row.method, "转帐");  // no method chosen: the stored one stays
    EXPECT_FALSE(res.row.printed);
    EXPECT_EQ(text("SELECT 收款人ID FROM WYZJ WHERE ZJ_ID = ?", {id}), "1001");
    EXPECT_EQ(text("SELECT updatedate FROM WYZJ WHERE ZJ_ID = ?", {id}), "2024-01-15");

    // A second collection date leaves the collector alone; a refund on a collected row is kept.
    r = change(id);
    r.userCode = "2002";
    r.edits.refunded = "2024-02-10";
    ASSERT_TRUE(SaveAdjustmentReceivable(db(), r).saved);
    EXPECT_EQ(text("SELECT 收款人ID FROM WYZJ WHERE ZJ_ID = ?", {id}), "1001");
    EXPECT_EQ(row(id).refunded, "2024-02-10");
}

TEST_F(AdjustmentTest, AddGivesNumberAndCapitals) {
    SaveReceivableRequest r;
    r.adding = true;
    r.householdId = house1_;
    r.itemCode = "01";
    r.edits.month = "202403";
    r.edits.amount = "100";
    r.edits.natureCode = "01";
    r.edits.method = "现金";
    r.edits.mark = "差额";
    r.userCode = "1001";
    r.deptCode = "D01";
    const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    ASSERT_TRUE(res.saved) << res.message.toStdString();
    EXPECT_EQ(res.row.number, QStringLiteral("%1").arg(res.row.zjId, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(res.row.capitals, "壹佰圆整");
    EXPECT_EQ(res.row.method, "现金");
    EXPECT_EQ(res.row.mark, "差额");
    EXPECT_EQ(text("SELECT ZJ_LX FROM WYZJ WHERE ZJ_ID = ?", {res.row.zjId}), "01");
    EXPECT_TRUE(db().scalar("SELECT 收款人ID FROM WYZJ WHERE ZJ_ID = ?", {res.row.zjId}).isNull());
}

TEST_F(AdjustmentTest, SaveRefusesClosedNewAndStoredValues) {
    close("D01", "01", "202403", "2024-03-31");
    const qint64 open = addReceivable(house1_, "01", "202404", "100");
    const qint64 old = addReceivable(house1_, "01", "202402", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-20' WHERE ZJ_ID = ?", {old});

    SaveReceivableRequest r = change(open);
    r.edits.month = "202402";  // moved into a closed month
    SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    EXPECT_EQ(res.message, "该月已封帐,不能处理!");
    EXPECT_TRUE(res.monthClosed);

    r = change(open);
    r.edits.collected = "2024-03-31";
    EXPECT_EQ(SaveAdjustmentReceivable(db(), r).message, "该月已封帐,不能收款!");

    // The stored row lies in a closed month: moving it out is refused too.
    r = change(old);
    r.edits.month = "202405";
    r.edits.collected = "2024-04-02";
    EXPECT_EQ(SaveAdjustmentReceivable(db(), r).message, "该月已封帐,不能处理!");
    EXPECT_EQ(row(old).month, "202402");

    // The closed month itself may still be saved when the collection date is open.
    r = change(open);
    r.edits.month = "202403";
    EXPECT_TRUE(SaveAdjustmentReceivable(db(), r).saved);

    // Adding with a late-entry date: only the dates count.
    SaveReceivableRequest add;
    add.adding = true;
    add.householdId = house1_;
    add.itemCode = "01";
    add.edits.month = "202401";
    add.edits.amount = "5";
    add.edits.natureCode = "01";
    add.deptCode = "D01";
    add.edits.lateEntry = "2024-03-31";
    EXPECT_EQ(SaveAdjustmentReceivable(db(), add).message, "该月已封帐,不能收款!");
    add.edits.lateEntry = "2024-04-01";
    EXPECT_TRUE(SaveAdjustmentReceivable(db(), add).saved);
}

// Every date a save writes lies outside the department's closed period: a refund,
// write-off, adjustment or late-entry date on or before the closing date is refused (a
// refund dated in a closed period was saved before), and so is an amount typed with more
// than two decimals.
TEST_F(AdjustmentTest, SaveRefusesEveryDateInAClosedPeriodAndFractionsOfAFen) {
    close("D01", "01", "202403", "2024-03-31");
    const qint64 id = addReceivable(house1_, "01", "202404", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-04-05' WHERE ZJ_ID = ?", {id});
    QString ReceivableEdits::*dates[] = {&ReceivableEdits::refunded, &ReceivableEdits::settled,
                                         &ReceivableEdits::adjusted, &ReceivableEdits::lateEntry};
    for (auto d : dates) {
        SaveReceivableRequest r = change(id);
        r.edits.*d = "2024-03-20";
        const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
        EXPECT_FALSE(res.saved);
        EXPECT_TRUE(res.closedPeriod);
        EXPECT_EQ(res.message, "该月已封帐,不能处理!");
        EXPECT_EQ(row(id).refunded + row(id).settled + row(id).adjusted + row(id).lateEntry, "");
    }
    SaveReceivableRequest r = change(id);
    r.edits.refunded = "2024-04-20";
    EXPECT_TRUE(SaveAdjustmentReceivable(db(), r).saved);

    r = change(id);
    r.edits.amount = "12.34567";
    const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    EXPECT_FALSE(res.saved);
    EXPECT_EQ(res.message, ledger::FractionOfFenText("12.34567"));
    EXPECT_EQ(res.focus, AdjustField::Amount);
    EXPECT_EQ(row(id).amount, "100");
}

TEST_F(AdjustmentTest, SaveOfARowChangedOrDeletedElsewhereIsRefused) {
    const qint64 id = addReceivable(house1_, "01", "202402", "100");
    SaveReceivableRequest r = change(id);
    r.edits.amount = "90";
    auto other = openSecond();
    other->exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-01' WHERE ZJ_ID = ?", {id});
    SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    EXPECT_FALSE(res.saved);
    EXPECT_TRUE(res.message.contains("其他工作站修改"));
    EXPECT_EQ(row(id).amount, "100");
    other->exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {id});
    res = SaveAdjustmentReceivable(db(), r);
    EXPECT_FALSE(res.saved);
    EXPECT_TRUE(res.message.contains("不存在"));
}

TEST_F(AdjustmentTest, DeleteReleasesReadingsAndRefusesClosedOrShared) {
    close("D01", "01", "202402", "2024-02-29");
    const qint64 closedRow = addReceivable(house1_, "01", "202402", "100");
    const qint64 collectedEarly = addReceivable(house1_, "01", "202403", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-29' WHERE ZJ_ID = ?", {collectedEarly});
    const qint64 metered = addReceivable(house1_, "02", "202403", "30");
    db().exec("INSERT INTO 单元表具设置 (表具种类, 项目ID) VALUES ('水表', '02')");
    db().exec("INSERT INTO 单元抄表信息 (年月, 表具种类, 分摊, 单据生成, 单据ID) VALUES ('202403', '水表', 0, 1, ?)", {metered});

    auto del = [&](qint64 id, const QString& item) {
        return DeleteAdjustmentReceivable(db(), {id, row(id), item, "D01"});
    };
    EXPECT_EQ(del(closedRow, "01").message, "该月已封帐,不能删除!");
    EXPECT_EQ(del(collectedEarly, "01").message, "该月已封帐,不能删除!");
    db().exec("UPDATE 单元抄表信息 SET 分摊 = 1");
    EXPECT_EQ(del(metered, "02").message, "该单据已做过分摊,不能删除该月份的应收");
    EXPECT_EQ(count("WYZJ"), 3);
    db().exec("UPDATE 单元抄表信息 SET 分摊 = 0");
    EXPECT_TRUE(del(metered, "02").deleted);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {metered}), 0);
    EXPECT_EQ(count("单元抄表信息 WHERE 单据生成 = 0 AND 单据ID IS NULL"), 1);
}

// A row without a valid month lies in every closed period: the screen refuses its delete and
// its batch change in its own words, and leaves it as it was; in an open office both go.
TEST_F(AdjustmentTest, ARowWithoutAValidMonthIsClosedOnceItsOfficeIs) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const QVariant& month : {NullText(), QVariant(QString("")), QVariant(QString("2024年3月"))}) {
        for (bool closed : {true, false}) {
            SCOPED_TRACE("month '" + month.toString().toStdString() + (month.isNull() ? "' (Null)" : "'") +
                         (closed ? " closed" : " open"));
            if (closed) close("D01", "01", "202402", "2024-02-29");
            const qint64 id = addReceivable(house1_, "01", "202403", "100");
            db().exec("UPDATE WYZJ SET ZJ_CNY = ? WHERE ZJ_ID = ?", {month, id});
            const BatchResult batch = BatchSetAmount(db(), TestActor(), "01", this->batch({id}), "80");
            EXPECT_EQ(batch.done, !closed) << batch.message.toStdString();
            EXPECT_EQ(row(id).amount, closed ? "100" : "80");
            if (closed) EXPECT_TRUE(batch.message.startsWith("202402已封帐,")) << batch.message.toStdString();
            const DeleteReceivableResult del = DeleteAdjustmentReceivable(db(), {id, row(id), "01", "D01"});
            EXPECT_EQ(del.deleted, !closed) << del.message.toStdString();
            if (closed) EXPECT_EQ(del.message, "该月已封帐,不能删除!");
            EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {id}), closed ? 1 : 0);
            db().exec("DELETE FROM 封帐");
        }
    }
}

TEST_F(AdjustmentTest, BatchCollectionDateStopsAtAClosedRowWithNothingWritten) {
    close(QVariant(), "01", "202402", QVariant());
    const qint64 a = addReceivable(house1_, "01", "202403", "100");
    const qint64 b = addReceivable(house1_, "01", "202401", "100");
    BatchResult res = BatchSetCollectionDate(db(), TestActor(), "01", batch({a, b}), "2024/04/05");
    EXPECT_FALSE(res.done);
    EXPECT_EQ(res.stoppedAt, 1);
    EXPECT_EQ(res.message, "202402已封帐,202401单据不能做修改处理!");
    EXPECT_EQ(row(a).collected, "");

    // A new date inside the closed month is refused as well.
    res = BatchSetCollectionDate(db(), TestActor(), "01", batch({a}), "2024-02-10");
    EXPECT_FALSE(res.done);
    EXPECT_EQ(BatchSetCollectionDate(db(), TestActor(), "01", batch({a}), "2024-13-01").message, "请输入正确的收款日期");

    db().exec("UPDATE WYZJ SET 收款人 = '张', 收款方式 = '现金', 发票号码 = 'P1' WHERE ZJ_ID = ?", {a});
    res = BatchSetCollectionDate(db(), TestActor(), "01", batch({a}), "2024/04/05");
    ASSERT_TRUE(res.done) << res.message.toStdString();
    EXPECT_EQ(row(a).collected, "2024-04-05");
    EXPECT_EQ(row(a).receiptNo, "P1");
}

// Clearing the collection date skips a row on a receipt (its receipt is voided first) and a
// refunded row (it would be refunded but never collected), and says how many it skipped.
TEST_F(AdjustmentTest, BatchClearingSkipsReceiptAndRefundedRowsAndCountsThem) {
    const qint64 onReceipt = MakeReceivable(db(), {.household = house1_, .month = "202403",
                                                   .state = ReceivableSpec::Collected, .receiptNo = "P1"});
    const qint64 refunded = MakeReceivable(db(), {.household = house1_, .month = "202404", .state = ReceivableSpec::Refunded});
    const qint64 plain = MakeReceivable(db(), {.household = house1_, .month = "202405", .state = ReceivableSpec::Collected});
    BatchResult res = BatchSetCollectionDate(db(), TestActor(), "01", batch({onReceipt, refunded, plain}), "");
    ASSERT_TRUE(res.done) << res.message.toStdString();
    EXPECT_EQ(res.skipped, 2);
    EXPECT_EQ(res.message, "有2条已开票据或已退款的应收帐款没有清除收款日期（开了票据的须先作废票据）。");
    EXPECT_EQ(row(onReceipt).collected, "2024-02-10");
    EXPECT_EQ(row(refunded).collected, "2024-02-10");
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 收款人 IS NULL AND 收款方式 IS NULL", {plain}), 1);
    ASSERT_EQ(res.rows.size(), 3);
    EXPECT_EQ(res.rows[0].collected, "2024-02-10");
    // A new date is set on all of them.
    res = BatchSetCollectionDate(db(), TestActor(), "01", batch({onReceipt, refunded, plain}), "2024-04-06");
    ASSERT_TRUE(res.done);
    EXPECT_EQ(res.skipped, 0);
    EXPECT_EQ(count("WYZJ WHERE ZJ_SKRQ = '2024-04-06'"), 3);
}

// A row on a receipt that is not paid yet (pre-issued) keeps its amount too, with the words for it.
TEST_F(AdjustmentTest, BatchAmountRefusesAnInvoicedUnpaidRow) {
    const qint64 a = addReceivable(house1_, "01", "202403", "100");
    const qint64 invoiced = MakeReceivable(db(), {.household = house1_, .month = "202404", .state = ReceivableSpec::PreIssued});
    BatchResult res = BatchSetAmount(db(), TestActor(), "01", batch({a, invoiced}), "80");
    EXPECT_FALSE(res.done);
    EXPECT_EQ(res.stoppedAt, 1);
    EXPECT_EQ(res.message, "已经收过款的应收金额不能调整！");
    EXPECT_EQ(res.title, "提醒");
    EXPECT_EQ(row(a).amount, "100");
    EXPECT_EQ(row(invoiced).amount, "100");
}

// A receivable on a receipt is deleted only once the receipt is voided.
TEST_F(AdjustmentTest, DeleteRefusesAReceivableOnAReceipt) {
    const qint64 paid = MakeReceivable(db(), {.household = house1_, .month = "202403", .state = ReceivableSpec::Collected,
                                              .book = "SJ01", .receiptNo = "00000012"});
    const qint64 invoiced = MakeReceivable(db(), {.household = house1_, .month = "202404", .state = ReceivableSpec::PreIssued});
    DeleteReceivableResult res = DeleteAdjustmentReceivable(db(), {paid, row(paid), "01", "D01"});
    EXPECT_FALSE(res.deleted);
    EXPECT_EQ(res.message, "该应收帐款已开在票据 00000012（票据簿 SJ01） 上，不能删除；请先作废该票据，再删除！");
    EXPECT_FALSE(DeleteAdjustmentReceivable(db(), {invoiced, row(invoiced), "01", "D01"}).deleted);
    EXPECT_EQ(count("WYZJ"), 2);
    // Collected without a receipt: deleted.
    const qint64 cash = MakeReceivable(db(), {.household = house1_, .month = "202405", .state = ReceivableSpec::Collected});
    EXPECT_TRUE(DeleteAdjustmentReceivable(db(), {cash, row(cash), "01", "D01"}).deleted);
}

TEST_F(AdjustmentTest, BatchAmountStopsAtACollectedRowAndRecomputesCapitals) {
    const qint64 a = addReceivable(house1_, "01", "202403", "100");
    const qint64 b = addReceivable(house1_, "01", "202404", "100");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-04-02' WHERE ZJ_ID = ?", {b});
    EXPECT_EQ(BatchSetAmount(db(), TestActor(), "01", batch({a, b}), "abc").message, "请输入调整后的应收金额");
    BatchResult res = BatchSetAmount(db(), TestActor(), "01", batch({a, b}), "80.5");
    EXPECT_EQ(res.stoppedAt, 1);
    EXPECT_EQ(res.message, "已经收过款的应收金额不能调整！");
    EXPECT_EQ(row(a).amount, "100");
    res = BatchSetAmount(db(), TestActor(), "01", batch({a}), "-80.5");
    ASSERT_TRUE(res.done);
    EXPECT_EQ(row(a).amount, "-80.5");
    EXPECT_EQ(row(a).capitals, "负捌拾圆伍角");
}

// A receivable on a receipt keeps the amount the receipt was issued with: the adjustment
// refuses to change it (the receipt is voided first), and collecting the pre-issued receipt
// then pays the amount printed.
TEST_F(AdjustmentTest, TheAmountOfAReceivableOnAReceiptIsNotChanged) {
    const qint64 receipt = MakeReceipt(db(), {.book = "SJ01", .number = "00000001", .state = ReceiptSpec::PreIssued,
                                              .amount = Money::FromCents(10037)});
    MakeReceiptLine(db(), {.receipt = receipt, .amount = Money::FromCents(10037), .itemCode = "01"});
    const qint64 id = MakeReceivable(db(), {.household = house1_, .month = "202402", .amount = Money::FromCents(10037),
                                            .state = ReceivableSpec::PreIssued, .book = "SJ01", .receiptNo = "00000001",
                                            .nature = "01"});
    for (const char* field : {"amount", "receipt"}) {
        SCOPED_TRACE(field);
        SaveReceivableRequest r = change(id);
        if (QString::fromUtf8(field) == "amount") r.edits.amount = "600.37";
        else r.edits.receiptNo = "00000002";
        const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
        EXPECT_FALSE(res.saved);
        EXPECT_TRUE(res.message.contains("作废该票据")) << res.message.toStdString();
    }
    EXPECT_EQ(row(id).amount, "100.37");
    EXPECT_EQ(row(id).receiptNo, "00000001");
}

// Months stored with spaces around them (by an older program) list where those months stand; a
// row without a valid month first, as one without a month.
TEST_F(AdjustmentTest, MonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    for (const char* month : {" 202403", "202401  ", "", "202402"}) addReceivable(house1_, "01", month, "10");
    QStringList months;
    for (const AdjustmentRow& r : ListAdjustmentReceivables(db(), house1_, "01")) months << r.month;
    EXPECT_EQ(months, QStringList({"", "202401  ", "202402", " 202403"}));
}

// A number typed by hand another household's collection used: the save is refused in the
// ledger's words naming the number, not as a row changed meanwhile, and nothing is written.
TEST_F(AdjustmentTest, ARowPutOnATypedNumberAnotherCollectionUsedIsRefusedNamingIt) {
    const qint64 used = addReceivable(house2_, "01", "202402", "80");
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-01', 票据入库单编号 = ?, 发票号码 = 'WL0009' WHERE ZJ_ID = ?",
              {ledger::kTypedReceiptBook, used});
    const qint64 id = addReceivable(house1_, "01", "202402", "100");
    SaveReceivableRequest r = change(id);
    r.edits.collected = "2024-03-01";
    r.edits.book = ledger::kTypedReceiptBook;
    r.edits.receiptNo = "WL0009";
    const SaveReceivableResult res = SaveAdjustmentReceivable(db(), r);
    EXPECT_FALSE(res.saved);
    EXPECT_TRUE(res.message.startsWith("票据编号WL0009已经用于其他应收款的收款")) << res.message.toStdString();
    EXPECT_TRUE(row(id).collected.isEmpty());
    EXPECT_TRUE(row(id).receiptNo.isEmpty());
}
