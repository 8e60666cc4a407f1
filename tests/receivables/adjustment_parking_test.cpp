/*
 * Checks the functions behind the parking adjustment directly against the database: trees, lists,
 * save, delete and the batch collection date. A change, a delete and a batch each receive the row
 * as the caller last read it, so tests take a snapshot with row() or change() just before the
 * call, or keep an old one on purpose to provoke a refusal. The payer of a receivable is held in
 * three columns, ZH_ID, DJ_ID and CW_ID, which addParking() fills or leaves out.
 */
#include "support/test_actor.h"
#include "support/builders.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/values.h"
#include "generation_fixture.h"
#include "receivables/parking_adjustment.h"

// Office 01 with garage G1: household 1 rents space 1 (registration reg1_), a car owner
// without household rents space 2 (regAlone_), an owner holds space 3 (owned_).
class ParkingAdjustmentTest : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        db().exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('转帐')");
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('31', '停车费', '停车收费')");
        db().exec("INSERT INTO 车库名 (管理处, 车库名, 车库编号) VALUES ('01', '东库', 'G1'), ('02', '西库', 'G9')");
        db().exec("INSERT INTO 车位说明表 (管理处, 车位名称, 车位编号, 车库编号) VALUES "
                  "('01', '一号', '1', 'G1'), ('01', '二号', '2', 'G1'), ('01', '三号', '3', 'G1')");
        reg1_ = db().insertReturningId(
            "INSERT INTO 车位申请登记表 (ZH_ID, 管理处, 车库编号, 车位编号, 车位名称, 牌照号, 车主姓名) "
            "VALUES (?, '01', 'G1', '1', '一号', '粤A1', '张三') RETURNING 登记ID",
            {house1_});
        regAlone_ = db().insertReturningId(
            "INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车位名称, 牌照号, 车主姓名) "
            "VALUES ('01', 'G1', '2', '二号', '粤B2', '李四') RETURNING 登记ID");
        // 车位产权 refers to a space by its ID, not by its number, so the id is looked up first. The
        // 费用 of 80 matters too: an owned space with a fee of 0 does not appear in the garage tree.
        const qint64 space3 = db().scalar("SELECT ID FROM 车位说明表 WHERE 车位编号 = '3'").toLongLong();
        owned_ = db().insertReturningId(
            "INSERT INTO 车位产权 (产权人, 费用, 车位ID, 车牌号) VALUES ('王五', 80, ?, '粤C3') RETURNING ID", {space3});
    }
    // An invalid QVariant, written {}, means that the receivable has no such key: registration and
    // space are then passed as nullopt and the household as 0. The remark 原备注 is stored so that
    // tests can see whether it is shown or overwritten.
    qint64 addParking(const QVariant& household, const QVariant& reg, const QVariant& space, const QString& month,
                      const QString& amount) {
        auto key = [](const QVariant& v) { return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt; };
        return MakeReceivable(db(), {.household = household.isValid() ? household.toLongLong() : 0, .item = "31",
                                     .month = month, .amount = Money::Parse(amount), .registration = key(reg),
                                     .ownedSpace = key(space), .nature = "01", .remark = "原备注", .capitals = "旧"});
    }
    ParkingRow row(qint64 id) { return ReadParkingReceivable(db(), id, nullptr); }
    // Builds a save that starts from the stored values: the row just read serves both as the
    // expected state and as the edits, so a test alters only the fields it is about. The edits are
    // given by position, so their order must follow the declaration of the struct; the last two
    // start empty.
    ParkingSaveRequest change(qint64 id) {
        ParkingSaveRequest r;
        r.itemCode = "31";
        r.zjId = id;
        r.expected = row(id);
        const ParkingRow& x = r.expected;
        r.edits = {x.month, x.number, x.amount, x.collected, x.settled, x.adjusted, x.refunded, x.lateEntry,
                   x.issued, x.book, x.receiptNo, x.mark, {}, {}};
        r.userCode = "1001";
        r.userName = "管理员";
        r.deptCode = "D01";
        return r;
    }
    // Receivable months are held against 封帐年月 and collection dates against 封帐日期, so a test that
    // closes a period gives both.
    void close(const QString& month, const QString& date) {
        db().exec("INSERT INTO 封帐 (职能部门代号, 管理处, 封帐年月, 封帐日期) VALUES ('D01', '01', ?, ?)", {month, date});
    }
    qint64 reg1_ = 0, regAlone_ = 0, owned_ = 0;
};

TEST_F(ParkingAdjustmentTest, TreesShowTheOfficesPayers) {
    const QList<ParkingHouseholdNode> h = LoadParkingHouseholdTree(db(), "01", false);
    // The household tree lists registrations that have a household, so regAlone_ does not appear
    // here and turns up in the garage tree instead.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].registrationId, reg1_);
    EXPECT_EQ(h[0].householdId, house1_);
    EXPECT_EQ(h[0].text, "东库 车位：1<一号> [张三]");
    // A cancelled registration shows only with moved-out households included.
    db().exec("UPDATE 车位申请登记表 SET 注销日期 = '2000-01-01' WHERE 登记ID = ?", {reg1_});
    EXPECT_TRUE(LoadParkingHouseholdTree(db(), "01", false).isEmpty());
    db().exec("UPDATE 业主表 SET 说明 = '已迁出' WHERE ZH_ID = ?", {house1_});
    ASSERT_EQ(LoadParkingHouseholdTree(db(), "01", true).size(), 1);
    EXPECT_TRUE(LoadParkingHouseholdTree(db(), "01", true)[0].text.endsWith("已迁出]"));

    QList<ParkingGarageNode> g = LoadParkingGarageTree(db(), "01");
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].garageText, "G1 东库");
    ASSERT_EQ(g[0].registrations.size(), 1);
    EXPECT_EQ(g[0].registrations[0].first, regAlone_);
    EXPECT_EQ(g[0].registrations[0].second, "车位：2<二号> 车牌：粤B2 李四");
    ASSERT_EQ(g[0].spaces.size(), 1);
    EXPECT_EQ(g[0].spaces[0].second, "车位：3<三号》 车牌：粤C3 王五");
    // Settled registrations and owned spaces without a fee drop out.
    db().exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-01-01' WHERE 登记ID = ?", {regAlone_});
    db().exec("UPDATE 车位产权 SET 费用 = 0");
    g = LoadParkingGarageTree(db(), "01");
    EXPECT_TRUE(g[0].registrations.isEmpty());
    EXPECT_TRUE(g[0].spaces.isEmpty());
    EXPECT_TRUE(LoadParkingGarageTree(db(), "03").isEmpty());
}

TEST_F(ParkingAdjustmentTest, ListsByHouseholdWithDescriptionAndByPayer) {
    // The later month is stored first, so finding b ahead of a shows that the list is ordered by
    // month and not by id.
    const qint64 a = addParking(house1_, reg1_, {}, "202402", "120.50");
    const qint64 b = addParking(house1_, {}, {}, "202401", "10");
    const qint64 c = addParking({}, regAlone_, {}, "202401", "20");
    const qint64 d = addParking({}, {}, owned_, "202401", "30");
    const QList<ParkingRow> h = ListParkingByHousehold(db(), house1_, "31");
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].zjId, b);
    EXPECT_EQ(h[0].remark, "");
    EXPECT_EQ(h[1].zjId, a);
    EXPECT_EQ(h[1].amount, "120.5");
    // The list by household builds this text from the registration. The stored 原备注 does not
    // appear, and b, which has no registration, gets an empty remark.
    EXPECT_EQ(h[1].remark, "车库:G1 车位:1 车牌:粤A1");
    // The flag tells what the id stands for: true a registration, false an owned space. This list
    // leaves the remark empty even though c has a registration.
    const QList<ParkingRow> r = ListParkingByPayer(db(), regAlone_, true, "31");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].zjId, c);
    EXPECT_EQ(r[0].remark, "");
    const QList<ParkingRow> s = ListParkingByPayer(db(), owned_, false, "31");
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].zjId, d);
}

TEST_F(ParkingAdjustmentTest, AddGivesThePayerKeysNumberAndCapitals) {
    // Each case names the key columns that must be filled; a 0 in the payer has to become NULL in
    // WYZJ, not a stored 0.
    struct Case {
        ParkingPayer payer;
        bool household, registration, space;
    } cases[] = {{{house1_, reg1_, 0}, true, true, false},
                 {{0, regAlone_, 0}, false, true, false},
                 {{0, 0, owned_}, false, false, true}};
    for (const Case& c : cases) {
        ParkingSaveRequest r;
        r.adding = true;
        r.payer = c.payer;
        r.itemCode = "31";
        r.edits.month = "202403";
        r.edits.amount = "100";
        r.edits.collected = "2024/3/5";
        r.userCode = "1001";
        r.userName = "管理员";
        r.deptCode = "D01";
        const ParkingSaveResult res = SaveParkingReceivable(db(), r);
        ASSERT_TRUE(res.saved) << res.message.toStdString();
        const qint64 id = res.row.zjId;
        // The number is the new id padded to eight digits: id 12 gives 00000012.
        EXPECT_EQ(res.row.number, QStringLiteral("%1").arg(id, 8, 10, QChar('0')));
        EXPECT_EQ(res.row.capitals, AmountInChineseCapitals("100.00"));
        EXPECT_EQ(res.row.collected, "2024-03-05");
        EXPECT_EQ(!db().scalar("SELECT ZH_ID FROM WYZJ WHERE ZJ_ID = ?", {id}).isNull(), c.household);
        EXPECT_EQ(!db().scalar("SELECT DJ_ID FROM WYZJ WHERE ZJ_ID = ?", {id}).isNull(), c.registration);
        EXPECT_EQ(!db().scalar("SELECT CW_ID FROM WYZJ WHERE ZJ_ID = ?", {id}).isNull(), c.space);
        EXPECT_EQ(TextOf(db().scalar("SELECT 收款人 FROM WYZJ WHERE ZJ_ID = ?", {id})), "管理员");
    }
    ParkingSaveRequest none;
    none.adding = true;
    none.itemCode = "31";
    none.edits.month = "202403";
    none.edits.amount = "1";
    EXPECT_FALSE(SaveParkingReceivable(db(), none).saved);
}

TEST_F(ParkingAdjustmentTest, ChangeKeepsNatureAndRemarkAndRefusesBadInput) {
    const qint64 id = addParking(house1_, reg1_, {}, "202401", "10");
    // The cases cover month 13 written with and without a hyphen, an empty and a non-numeric
    // amount, 30 February, text as an issue date, and a refund date without a collection date.
    // Where a text is rejected, the message must repeat it as typed.
    struct Bad {
        QString month, amount, collected, refunded, issued, message;
    } bad[] = {{"202313", "1", "", "", "", "202313为非法年月!"},
               {"2023-13", "1", "", "", "", "2023-13为非法年月!"},
               {"202401", "", "", "", "", "请输入应收金额!"},
               {"202401", "abc", "", "", "", "abc为非法金额!"},
               {"202401", "1", "2024-02-30", "", "", "2024-02-30为非法日期"},
               {"202401", "1", "", "", "x", "x为非法日期"},
               {"202401", "1", "", "2024-01-02", "", "单据未收过款，不能做退款处理！"}};
    for (const Bad& b : bad) {
        ParkingSaveRequest r = change(id);
        r.edits.month = b.month;
        r.edits.amount = b.amount;
        r.edits.collected = b.collected;
        r.edits.refunded = b.refunded;
        r.edits.issued = b.issued;
        const ParkingSaveResult res = SaveParkingReceivable(db(), r);
        EXPECT_FALSE(res.saved);
        EXPECT_EQ(res.message, b.message);
    }
    EXPECT_EQ(row(id).amount, "10");

    ParkingSaveRequest r = change(id);
    r.edits.amount = "25.5";
    r.edits.collected = "2024-01-20";
    r.edits.method = "现金";
    // The description that the household list shows comes back here as the remark edit. It must
    // not replace the stored text, which is why 备注 is still 原备注 after the save.
    r.edits.remark = "车库:G1 车位:1 车牌:粤A1";
    ParkingSaveResult res = SaveParkingReceivable(db(), r);
    ASSERT_TRUE(res.saved) << res.message.toStdString();
    EXPECT_EQ(res.row.capitals, AmountInChineseCapitals("25.50"));
    EXPECT_EQ(TextOf(db().scalar("SELECT FWXZ_DH FROM WYZJ WHERE ZJ_ID = ?", {id})), "01");
    EXPECT_EQ(TextOf(db().scalar("SELECT 备注 FROM WYZJ WHERE ZJ_ID = ?", {id})), "原备注");
    EXPECT_EQ(TextOf(db().scalar("SELECT 收款人 FROM WYZJ WHERE ZJ_ID = ?", {id})), "管理员");
    EXPECT_EQ(TextOf(db().scalar("SELECT 收款方式 FROM WYZJ WHERE ZJ_ID = ?", {id})), "现金");

    // A second save from the old row state is refused, nothing changes.
    r.edits.amount = "99";
    // r.expected still holds the amount 10 from before the first save, while the row now has 25.5.
    // Saving from a stale state has to fail, or a change made in between would be overwritten
    // unseen.
    res = SaveParkingReceivable(db(), r);
    EXPECT_FALSE(res.saved);
    EXPECT_EQ(row(id).amount, "25.5");
}

TEST_F(ParkingAdjustmentTest, ClosedPeriodsAreTestedOnStoredAndNewValues) {
    close("202403", "2024-03-31");
    const qint64 old = addParking(house1_, reg1_, {}, "202402", "10");
    const qint64 open = addParking(house1_, reg1_, {}, "202405", "10");
    // Closing 202403 also covers the earlier month 202402, and moving the old row to the open
    // month 202405 does not free it. The collection date 2024-03-31 is refused and 2024-04-01
    // accepted, so the closing date itself still counts as closed. The accepted case stands last
    // because it changes the row that the two before it start from.
    struct Case {
        qint64 id;
        QString month, collected;
        bool saved;
    } cases[] = {{old, "202405", "", false},            // stored month closed
                 {open, "202402", "", false},           // new month closed
                 {open, "202405", "2024-03-31", false}, // collection date closed
                 {open, "202403", "2024-04-01", true}};
    for (const Case& c : cases) {
        ParkingSaveRequest r = change(c.id);
        r.edits.month = c.month;
        r.edits.collected = c.collected;
        const ParkingSaveResult res = SaveParkingReceivable(db(), r);
        EXPECT_EQ(res.saved, c.saved) << c.month.toStdString();
        EXPECT_EQ(res.closedPeriod, !c.saved);
    }
    EXPECT_EQ(row(old).month, "202402");
    // Deleting is bound by the closing as well: the row is unchanged and uncollected, but its
    // month 202402 is closed.
    const ParkingDeleteResult del = DeleteParkingReceivable(db(), TestActor(), row(old));
    EXPECT_FALSE(del.deleted);
    EXPECT_TRUE(del.closedPeriod);
    EXPECT_TRUE(ReadParkingReceivable(db(), old, nullptr).zjId == old);
}

// A parking row without a valid month (Null, empty, no such month) lies before every month:
// once its office and department closed one, neither the batch's 收款日期 nor 确定 changes it.
TEST_F(ParkingAdjustmentTest, ARowWithoutAValidMonthIsClosedOnceItsOfficeIs) {
    // Months as another program stored them before the database kept their form.
    DropConformTriggers(db());
    close("202402", "2024-02-29");
    const qint64 valid = addParking(house1_, reg1_, {}, "202405", "10");
    for (const QVariant& month : {NullText(), QVariant(QStringLiteral("")), QVariant(QStringLiteral("2024年3月"))}) {
        SCOPED_TRACE(month.isNull() ? std::string("(Null)") : month.toString().toStdString());
        const qint64 id = addParking(house1_, reg1_, {}, "202406", "10");
        db().exec("UPDATE WYZJ SET ZJ_CNY = ? WHERE ZJ_ID = ?", {month, id});
        // The good row goes first, so stoppedAt is 1, the zero-based index of the second.
        const BatchResult batch =
            BatchSetParkingCollectionDate(db(), TestActor(), "01", {ParkingBatchRow{valid, row(valid)}, ParkingBatchRow{id, row(id)}},
                                          "2024-06-07");
        EXPECT_FALSE(batch.done);
        EXPECT_EQ(batch.stoppedAt, 1);
        ParkingSaveRequest r = change(id);
        // The new month 202406 is open, so the refusal rests on the month already stored.
        r.edits.month = "202406";
        const ParkingSaveResult saved = SaveParkingReceivable(db(), r);
        EXPECT_FALSE(saved.saved);
        EXPECT_TRUE(saved.closedPeriod);
        // The count is 0 only if the batch left both rows without a date, including the good one
        // it met first, and the save did not write the new month.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL OR ZJ_CNY = '202406'").toInt(), 0);
        db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {id});
    }
    // The good row on its own goes through, which shows that the refusals above came from the row
    // beside it.
    EXPECT_TRUE(BatchSetParkingCollectionDate(db(), TestActor(), "01", {ParkingBatchRow{valid, row(valid)}}, "2024-06-07").done);
}

TEST_F(ParkingAdjustmentTest, DeleteRefusesCollectedAndChangedRows) {
    const qint64 a = addParking(house1_, reg1_, {}, "202401", "10");
    const qint64 b = addParking(house1_, reg1_, {}, "202402", "10");
    const qint64 c = addParking(house1_, reg1_, {}, "202403", "10");
    // A receipt book number alone counts as collected, just as a collection date does, and both
    // give the same message.
    db().exec("UPDATE WYZJ SET 票据入库单编号 = 'B1' WHERE ZJ_ID = ?", {a});
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-02-03' WHERE ZJ_ID = ?", {b});
    for (qint64 id : {a, b}) {
        const ParkingDeleteResult res = DeleteParkingReceivable(db(), TestActor(), row(id));
        EXPECT_FALSE(res.deleted);
        EXPECT_EQ(res.message, "已经进行过收款处理，不能删除该条记录！");
    }
    // The snapshot is taken while the amount is 10. Once the row has 11, deleting with the
    // snapshot fails and deleting with a fresh row succeeds.
    const ParkingRow seen = row(c);
    db().exec("UPDATE WYZJ SET ZJ_JE = 11 WHERE ZJ_ID = ?", {c});
    EXPECT_FALSE(DeleteParkingReceivable(db(), TestActor(), seen).deleted);
    EXPECT_TRUE(DeleteParkingReceivable(db(), TestActor(), row(c)).deleted);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 2);
}

TEST_F(ParkingAdjustmentTest, BatchDateSkipsReceiptsAndStopsAtClosedRowsWithNothingWritten) {
    const qint64 a = addParking(house1_, reg1_, {}, "202405", "10");
    const qint64 b = addParking(house1_, reg1_, {}, "202406", "10");
    const qint64 withBook = addParking(house1_, reg1_, {}, "202406", "10");
    db().exec("UPDATE WYZJ SET 票据入库单编号 = 'B1' WHERE ZJ_ID = ?", {withBook});
    // Reads each row at the moment of the call, so the snapshots match the database; a list kept
    // from before an earlier batch would be out of date.
    auto rows = [&](std::initializer_list<qint64> ids) {
        QList<ParkingBatchRow> out;
        for (qint64 id : ids) out << ParkingBatchRow{id, row(id)};
        return out;
    };
    EXPECT_EQ(BatchSetParkingCollectionDate(db(), TestActor(), "01", rows({a}), "2024-13-01").message, "请输入正确的收款日期");
    QList<qint64> changed;
    BatchResult res = BatchSetParkingCollectionDate(db(), TestActor(), "01", rows({a, b, withBook}), "2024-6-7", &changed);
    ASSERT_TRUE(res.done) << res.message.toStdString();
    // withBook carries a receipt book number and is passed over without stopping the batch, so
    // changed does not contain it. The extra parentheses keep the macro from splitting its
    // arguments at the comma in the braces.
    EXPECT_EQ(changed, (QList<qint64>{a, b}));
    EXPECT_EQ(row(a).collected, "2024-06-07");
    EXPECT_EQ(row(withBook).collected, "");

    db().exec("UPDATE WYZJ SET 收款人 = 'x', 收款方式 = '现金'");
    // An empty date takes the collection back: 收款人 and 收款方式 are cleared along with the date.
    res = BatchSetParkingCollectionDate(db(), TestActor(), "01", rows({a}), "", &changed);
    ASSERT_TRUE(res.done);
    EXPECT_TRUE(db().scalar("SELECT 收款人 FROM WYZJ WHERE ZJ_ID = ?", {a}).isNull());
    EXPECT_TRUE(db().scalar("SELECT 收款方式 FROM WYZJ WHERE ZJ_ID = ?", {a}).isNull());

    // A closed row stops the whole change before anything is written.
    close("202405", "2024-05-31");
    // b is in the open month 202406 and comes first; a is in the closed 202405. The batch stops at
    // index 1, and b keeps 2024-06-07 instead of getting 2024-07-01, so nothing is kept even for
    // rows ahead of the closed one.
    res = BatchSetParkingCollectionDate(db(), TestActor(), "01", rows({b, a}), "2024-07-01");
    EXPECT_FALSE(res.done);
    EXPECT_EQ(res.stoppedAt, 1);
    EXPECT_EQ(row(b).collected, "2024-06-07");
    EXPECT_EQ(row(a).collected, "");
}

// Months stored with spaces around them (by an older program) list where those months stand, by
// household and by payer.
TEST_F(ParkingAdjustmentTest, MonthsStoredWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    // Sorted as plain text, " 202403" would come first, because a space sorts before a digit.
    for (const char* month : {" 202403", "202401  ", "202402"}) addParking(house1_, reg1_, {}, month, "10");
    const auto months = [](const QList<ParkingRow>& rows) {
        QStringList out;
        for (const ParkingRow& r : rows) out << r.month;
        return out;
    };
    // The months are listed as stored, with their spaces; only the order ignores them.
    const QStringList expected{"202401  ", "202402", " 202403"};
    EXPECT_EQ(months(ListParkingByHousehold(db(), house1_, "31")), expected);
    EXPECT_EQ(months(ListParkingByPayer(db(), reg1_, true, "31")), expected);
}
