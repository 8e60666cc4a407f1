/*
 * Checks the sign-off panel and the document functions beneath it against a real database: pricing
 * lines, numbering, saving, submitting, applying and voiding. A document goes from draft through
 * submission and approval to application, and its status text follows from the dates stored on its
 * row. Panel calls report a refusal by returning false with a message, while the functions beneath
 * throw ConcurrencyError when the stored row no longer allows the step. A second connection plays
 * the approval or another workstation, so that the panel holds an outdated copy.
 */
#include "fixtures.h"
#include "common/clock.h"
#include "common/schema.h"
#include "common/session.h"
#include "standards/signoff_documents.h"
#include "standards/signoff_panel.h"
#include "support/db_fixture.h"
#include "standards/standards_race.h"

// Office 01 (D01), daily item 01; rooms A (100 m², household 张三 with a current standard),
// B (50 m², no current household) and C (80 m², household 王五 without a standard).
class SignOff : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        SetFixedClock(QDateTime(QDate(2026, 3, 16), QTime(9, 30)));
        LoginAs();
        PostRecord r = LoginRecord();
        // The user name is later expected as drafter and handler of the document, and the category
        // K1 selects the approval flow at submission.
        r.userName = "张明";
        r.deptCategoryCode = "K1";
        SetLoginRecord(r);
        fx::Office(db(), "01", "东城管理处", "D01");
        fx::Item(db(), "01", "物业管理费", "日常收费");
        qint64 b = fx::Building(db(), "01", "长江路", "1号");
        roomA = fx::Room(db(), b, "101", 100);
        roomB = fx::Room(db(), b, "102", 50);
        roomC = fx::Room(db(), b, "103", 80);
        // A household that moved out is seeded before the current one, so a lookup that ignored
        // the state would show the wrong name or list room A twice.
        fx::Household(db(), roomA, "前户", "迁出");
        houseA = fx::Household(db(), roomA, "张三");
        houseC = fx::Household(db(), roomC, "王五");
        fx::RoomStandard(db(), roomA, "01", "180");
        // The trailing 1 marks a history row. Its 150 must neither appear as the old standard nor
        // come back when a document is applied.
        fx::RoomStandard(db(), roomA, "01", "150", 1);
        fx::HouseholdStandard(db(), houseA, "01", "180");
        fx::HouseholdStandard(db(), houseA, "01", "150", 1);
        fx::RoomStandard(db(), roomB, "01", "90");
        // A standard of another item on the same room, which applying a document for item 01 has
        // to leave current.
        fx::RoomStandard(db(), roomA, "02", "20");
        db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城物业部')");
        db().exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 工号) VALUES ('P02', '管理员', '1002')");
        // This post has no employee number, so it has no holder to show, unlike P02.
        db().exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称) VALUES ('P03', '主管')");
        db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1002', '李华')");
    }
    void TearDown() override {
        SetFixedClock({});
        DbTest::TearDown();
    }
    // A new document of office 01, item 01, drafted at 1.8 per m², 角 rounded.
    void draft(SignOffPanel& p, const QList<qint64>& rooms) {
        // newDocument comes first because the fields below belong to the document it starts.
        // addLines comes last because it prices the rooms with the unit price and rounding set by
        // then.
        p.newDocument("01");
        p.doc.itemCode = "01";
        p.doc.subject = "物业费调整";
        p.doc.reason = "按新标准收费";
        p.doc.effectiveDate = QDate(2026, 4, 1);
        p.unitPriceText = "1.8";
        p.round = true;
        ASSERT_TRUE(p.addLines(rooms));
    }
    // The outside approval: it ends the document's approval.
    void approve(const QString& number, bool agreed) {
        // Written through another connection, so a panel that has the document open does not learn
        // of it until it reads the row again. The submission date is not touched.
        openSecond()->exec("UPDATE 签报情况表 SET 审批日期 = '2026-03-17', 同意修改 = ? WHERE 文号字 = ?", {agreed ? 1 : 0, number});
    }
    qint64 roomA = 0, roomB = 0, roomC = 0, houseA = 0, houseC = 0;
};

TEST_F(SignOff, DraftingPricesEachRoomOnceWithItsCurrentStandard) {
    SignOffPanel p(db());
    draft(p, {roomC, roomA, roomB});
    ASSERT_EQ(p.lines.size(), 3);
    // The rooms were passed as C, A, B but the lines come out by room number.
    EXPECT_EQ(p.lines[0].address, "长江路1号101  [张三]");
    EXPECT_EQ(p.lines[0].oldText, "180.00");
    EXPECT_EQ(p.lines[0].newText, "180.0");
    // 1.8 × 100 = 180 equals the current standard. The history row of 150 would have given 30.00.
    EXPECT_EQ(p.lines[0].diffText, "0.00");
    EXPECT_EQ(p.lines[0].unitPriceText, "1.8");
    EXPECT_EQ(p.lines[1].address, "长江路1号102");  // no current household: no name
    EXPECT_EQ(p.lines[1].diffText, "0.00");
    EXPECT_EQ(p.lines[2].oldText, "0");             // no current standard
    EXPECT_EQ(p.lines[2].diffText, "144.00");
    EXPECT_EQ(p.doc.precisionLabel, "金额：角 四舍五入");
    // Pressing 确定 again with the same ticks adds no room twice.
    EXPECT_TRUE(p.addLines({roomA}));
    // Adding a room already listed still returns true. The line count stays and the message tells
    // how many were left out.
    EXPECT_EQ(p.lines.size(), 3);
    EXPECT_EQ(ui.lastText(), "已在调整业户列表中的1户没有重复添加。");
    // The graded basis prices from the grade's component total.
    fx::Grade(db(), "01", "A1", "01", "2", "角");
    // The component sum 1.2 + 0.6 = 1.8 prices the line, not the 2 passed with the grade: 1.8 ×
    // 100 = 180, shown without decimals at yuan precision.
    fx::GradeItem(db(), "A1", "21", "1.2", 202401);
    fx::GradeItem(db(), "A1", "22", "0.6", 202401);
    SignOffPanel g(db());
    g.newDocument("01");
    g.doc.itemCode = "01";
    g.chooseBasis(SignOffBasis::Graded);
    // The graded basis has no price until a grade is chosen, so adding lines is refused before
    // that.
    EXPECT_FALSE(g.addLines({roomA}));
    EXPECT_EQ(ui.lastText(), "请选择分等收费标准");
    g.chooseGrade("A1");
    g.precision = AmountPrecision::Yuan;
    ASSERT_TRUE(g.addLines({roomA}));
    EXPECT_EQ(g.lines[0].unitPriceText, "1.8");
    EXPECT_EQ(g.lines[0].gradeCode, "A1");
    EXPECT_EQ(g.lines[0].newText, "180");
    EXPECT_EQ(g.doc.precisionLabel, "金额：元 去角");
}

TEST_F(SignOff, SaveChecksInOrderAndTypedLinesNeedAnAmount) {
    SignOffPanel p(db());
    p.newDocument("01");
    p.doc.itemCode = "01";
    // The checks run in a fixed order: lines, subject, reason, then amounts. Each step below
    // supplies one thing and expects the next complaint.
    EXPECT_FALSE(p.save());
    EXPECT_EQ(ui.lastText(), "请选择需调整收费标准的业户");
    p.chooseBasis(SignOffBasis::Typed);
    ASSERT_TRUE(p.addLines({roomA, roomC}));
    // Kind 0 is a line with a typed amount; a line priced from a unit price has kind 1.
    EXPECT_EQ(p.lines[0].kind, 0);
    EXPECT_FALSE(p.save());
    EXPECT_EQ(ui.lastText(), "请输入主题");
    p.doc.subject = " ";  // blanks are a subject
    EXPECT_FALSE(p.save());
    EXPECT_EQ(ui.lastText(), "请输入调整说明");
    p.doc.reason = "调整";
    p.typeAmount(0, "200");
    EXPECT_EQ(p.lines[0].diffText, "20.00");
    EXPECT_FALSE(p.save());
    EXPECT_EQ(ui.lastText(), "您有没有输入新收费标准的业户");
    // The other line gets a valid amount, so each refusal in the loop can come only from the first
    // line.
    p.typeAmount(1, "12.5");
    // An amount must be a well-formed number not below zero.
    for (const char* bad : {".", "-50", "12,5", "1e3", "200元"}) {
        p.typeAmount(0, bad);
        // Reading just the leading digits of "12,5" would show 12 − 180 = −168. "-50" is left out
        // of this check because it is a well-formed number that is refused for its sign.
        if (QString(bad) != "-50") EXPECT_EQ(p.lines[0].diffText, "") << bad;  // no difference from leading digits
        EXPECT_FALSE(p.save()) << bad;
        EXPECT_EQ(ui.lastText(), QStringLiteral("长江路1号101  [张三] 的新收费标准“%1”不是合法金额，请输入不小于零的数字")
                                     .arg(QString::fromUtf8(bad)));
    }
    EXPECT_EQ(count("签报情况表"), 0);
    p.typeAmount(0, "");  // emptied again: not entered
    EXPECT_FALSE(p.save());
    // saveFailed lets a caller learn of the refusal after the call has returned.
    EXPECT_TRUE(p.saveFailed);
    EXPECT_EQ(count("签报情况表"), 0);
    p.typeAmount(0, "200");
    EXPECT_TRUE(p.save());
    // Typed lines store neither unit price nor grade, and the empty unit price is how they are
    // recognised when loaded again.
    EXPECT_EQ(count("日常收费标准调整签报明细 WHERE 单价 IS NULL AND 分等标准 IS NULL"), 2);
}

TEST_F(SignOff, NumbersRunPerYearAndDepartmentAndSkipTakenOnes) {
    auto saveNew = [&](const QString& dept) {
        // Logging in again sets up a new login record, so the department category is put back
        // before each draft.
        LoginAs("1001", dept);
        PostRecord r = LoginRecord();
        r.deptCategoryCode = "K1";
        SetLoginRecord(r);
        SignOffPanel p(db());
        draft(p, {roomA});
        EXPECT_TRUE(p.save());
        return p.doc.number;
    };
    EXPECT_EQ(saveNew("D01"), "2026-D01-000001");
    EXPECT_EQ(saveNew("D01"), "2026-D01-000002");
    EXPECT_EQ(saveNew("D02"), "2026-D02-000001");
    // A number held by a document of another kind is skipped.
    db().exec("INSERT INTO 签报情况表 (文号字, 签报类型) VALUES ('2026-D01-000003', '减免')");
    // 000003 is taken by a document of another kind. Numbers are unique across kinds, so the save
    // moves on to 000004.
    EXPECT_EQ(saveNew("D01"), "2026-D01-000004");
    EXPECT_EQ(count("签报情况表 WHERE 签报类型 = '收费标准调整' AND 流水号 IS NULL"), 0);  // the serial is stored
    EXPECT_EQ(count("签报情况表 WHERE 文号字 = '2026-D01-000004' AND 流水号 = 4"), 1);
    // Another writer filled 流水号 of the series up to 41; other series go on from their own.
    db().exec("UPDATE 签报情况表 SET 流水号 = 41 WHERE 签报类型 = '减免'");
    // The next serial follows the highest stored 流水号, 41 + 1 = 42, although the highest number
    // text of the series is 000004. Gaps are allowed.
    EXPECT_EQ(saveNew("D01"), "2026-D01-000042");
    EXPECT_EQ(saveNew("D02"), "2026-D02-000002");
    SetFixedClock(QDateTime(QDate(2027, 1, 4), QTime(8, 0)));
    db().exec("UPDATE 签报情况表 SET 流水号 = NULL");
    // The year is part of the series, so the first document of 2027 starts at 1 whatever 2026
    // reached.
    EXPECT_EQ(saveNew("D01"), "2027-D01-000001");
}

TEST_F(SignOff, NumberTakenByAnotherWorkstationBetweenCheckAndInsertIsTakenAgain) {
    // The other workstation stores 2026-D01-000001 after our check found it free.
    openSecond()->exec("INSERT INTO 签报情况表 (文号字, 签报类型, 管理处) VALUES ('2026-D01-000001', '收费标准调整', '02')");
    SerialSpec blind = SignOffNumbering(2026, "D01");
    // The real check is copied out before the member is replaced; calling blind.taken inside its
    // own replacement would recurse without end.
    const auto taken = blind.taken;
    int asked = 0;  // the first look finds it free; after the clash it is found taken
    // On the first call ++asked is 1, so the number is reported free without looking and the
    // insert runs into the stored row. From the second call on the real check answers.
    blind.taken = [&](Db& d, const QString& number) { return ++asked > 1 && taken(d, number); };
    SignOffPanel p(db());
    draft(p, {roomA, roomB});
    SaveSignOff(db(), p.doc, p.lines, &blind);
    EXPECT_EQ(p.doc.number, "2026-D01-000002");
    EXPECT_EQ(count("日常收费标准调整签报明细 WHERE 签报编号 = '2026-D01-000002'"), 2);
    // Two lines in total and two under the final number: the attempt that clashed left no lines
    // behind.
    EXPECT_EQ(count("日常收费标准调整签报明细"), 2);
    // The other workstation's document carries office 02, so office 01 here shows that our header
    // was stored under the new number.
    EXPECT_EQ(count("签报情况表 WHERE 文号字 = '2026-D01-000002' AND 管理处 = '01' AND 拟稿人 = '张明' AND 部门编号 = 'K1'"), 1);
}

TEST_F(SignOff, SecondSaveUpdatesTheSameDocumentAndAddsOnlyNewLines) {
    SignOffPanel p(db());
    draft(p, {roomA});
    ASSERT_TRUE(p.save());
    qint64 id = p.doc.id;
    qint64 line = p.lines[0].lineId;
    // A line has a positive id once it is stored. The next save uses it to tell stored lines from
    // new ones.
    EXPECT_GT(line, 0);
    p.doc.subject = "物业费调整（修订）";
    p.unitPriceText = "2";
    ASSERT_TRUE(p.addLines({roomC}));
    ASSERT_TRUE(p.save());
    EXPECT_EQ(p.doc.id, id);
    EXPECT_EQ(count("签报情况表"), 1);
    EXPECT_EQ(count("签报情况表 WHERE 签报标题 = '物业费调整（修订）' AND 精度 = '金额：角 四舍五入' AND 计算方式 = '建筑面积×单价'"), 1);
    EXPECT_EQ(count("日常收费标准调整签报明细"), 2);
    // The stored line keeps its row; a save that deleted and rewrote the lines would change the
    // id.
    EXPECT_EQ(p.lines[0].lineId, line);
    // Removing a saved line deletes its row at once (after the question).
    EXPECT_TRUE(p.removeLine(0));
    // The question is asked because the line is already stored. With no answer queued it counts as
    // accepted.
    EXPECT_EQ(ui.lastText(), "所选行数据已经保存，是否要删除？");
    EXPECT_EQ(count("日常收费标准调整签报明细"), 1);
    // A queued answer serves one question: the first clearLines is declined, the second one goes
    // through.
    ui.answers = {MsgResult::No};
    EXPECT_FALSE(p.clearLines());
    EXPECT_EQ(count("日常收费标准调整签报明细"), 1);
    EXPECT_TRUE(p.clearLines());
    EXPECT_EQ(ui.lastText(), "是否要清空列表，无论是否已经保存过的数据？");
    EXPECT_EQ(count("日常收费标准调整签报明细"), 0);
}

TEST_F(SignOff, FromDraftThroughApprovalToAppliedStandards) {
    // The flow names the user's category K1 and has no end date, so it is in force today and
    // submission opens a first step instead of approving.
    fx::Flow(db(), "LC01", "K1", "2026-01-01", {}, "D01", "P02");
    SignOffPanel p(db());
    draft(p, {roomA, roomB, roomC});
    ASSERT_TRUE(p.save());
    EXPECT_EQ(p.actions().submit, true);
    ui.answers = {MsgResult::No};
    EXPECT_FALSE(p.submit());
    // Declining the question leaves the submission date empty, so the document is still a draft.
    EXPECT_EQ(count("签报情况表 WHERE 提交日期 IS NULL"), 1);
    ASSERT_TRUE(p.submit());
    EXPECT_EQ(ui.messages[ui.messages.size() - 1].text, "确认要提交 2026-D01-000001 号日常收费标准调整签报？");
    EXPECT_EQ(p.doc.status, "审批中");
    EXPECT_EQ(count("签报流转情况表 WHERE 签报文号 = ? AND 部门编号 = 'D01' AND 岗位编号 = 'P02' AND 顺序 = 1 AND 流程序 = 1 "
                    "AND 附加流程 = 0 AND 日期 IS NULL", {p.doc.number}), 1);
    QList<ApprovalStepRow> steps = p.approvalSteps();
    ASSERT_EQ(steps.size(), 1);
    // A step nobody has signed shows the post's holder, with a blank before the bracket. Once
    // signed it shows the stored approver without that blank.
    EXPECT_EQ(steps[0].approver, "东城物业部 管理员 [李华]");
    EXPECT_EQ(steps[0].verdict, "");
    EXPECT_FALSE(p.actions().apply);

    // The approval agrees; the document is opened again and applied.
    openSecond()->exec("UPDATE 签报流转情况表 SET 审批人 = '李华', 日期 = '2026-03-17', 意见 = '同意', 同意 = 1");
    // The flow step and the approval on the document are separate writes; it is the document's own
    // dates that open the way to applying.
    approve(p.doc.number, true);
    // A second panel loads the document afresh, because p still holds the state from before the
    // approval.
    SignOffPanel q(db());
    ASSERT_TRUE(q.open(p.doc.id));
    EXPECT_EQ(q.doc.status, "审批通过，未处理");
    EXPECT_EQ(q.lines.size(), 3);
    EXPECT_EQ(q.approvalSteps()[0].approver, "东城物业部 管理员[李华]");
    EXPECT_EQ(q.approvalSteps()[0].verdict, "同意");
    EXPECT_TRUE(q.actions().apply);
    ASSERT_TRUE(q.apply());
    EXPECT_EQ(q.doc.status, "审批通过，已处理");
    EXPECT_EQ(count("签报情况表 WHERE 数据修改日期 = '2026-03-16' AND 处理人 = '张明'"), 1);

    // Room A: old rows history, one new current row of each kind.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {roomA}), 1);
    // Two history rows: the seeded 150 and the 180 that was current until now.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 1", {roomA}), 2);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '02' AND Histroy = 0", {roomA}), 1);  // other item untouched
    QSqlQuery r = db().exec("SELECT WENHAO, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, 分等标准 FROM WYZJ_TZ WHERE S_ID = ? "
                            "AND TZ_LX = '01' AND Histroy = 0", {roomA});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), "2026-D01-000001");
    // The start date is the effective date entered in the draft, not the day of applying, which
    // goes to 数据修改日期.
    EXPECT_EQ(r.value(1).toString(), "2026-04-01");
    EXPECT_EQ(Money::FromVariant(r.value(2)).toString(2), "180.00");
    EXPECT_EQ(Money::FromVariant(r.value(3)).toString(2), "180.00");
    // TZ_BZJETZS holds the change: 180 − 180 for room A, and 144 − 0 for room C further down.
    EXPECT_EQ(Money::FromVariant(r.value(4)).toString(2), "0.00");
    EXPECT_TRUE(r.value(5).isNull());
    // The household's standards turn over together with the room's: 150 and the former 180 are
    // history, and one new row is current.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 1", {houseA}), 2);
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0 AND WenHao = '2026-D01-000001' "
                    "AND StDate = '2026-04-01' AND JE = 180 AND BZ = 180", {houseA}), 1);
    // Room B has no current household: only its room standard changes.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND Histroy = 0 AND TZ_JE = 90 AND TZ_BZJETZS = 0", {roomB}), 1);
    // Household C had no standard: its new row is simply added.
    EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND Histroy = 0 AND JE = 144", {houseC}), 1);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND Histroy = 0 AND TZ_JE = 144 AND TZ_BZJETZS = 144", {roomC}), 1);

    // Applied is final: no second application, no voiding.
    EXPECT_FALSE(q.apply());
    EXPECT_FALSE(q.actions().voidIt);
    // One room row for each of the three lines; a second application would have added three more.
    EXPECT_EQ(count("WYZJ_TZ WHERE WENHAO = '2026-D01-000001'"), 3);
}

TEST_F(SignOff, WithoutAFlowInForceTheDocumentIsApprovedAtSubmission) {
    // The end date is exclusive and the start date inclusive. This flow still holds on 2026-03-15
    // but no longer on 2026-03-16, while NEW below already holds on its first day.
    fx::Flow(db(), "OLD", "K1", "2025-01-01", "2026-03-16", "D01", "P02");  // ends today: no longer in force
    fx::Flow(db(), "OTHER", "K2", "2026-01-01", {}, "D01", "P02");          // another department category
    EXPECT_FALSE(FirstApprovalStep(db(), "K1", QDate(2026, 3, 16)).has_value());
    EXPECT_TRUE(FirstApprovalStep(db(), "K1", QDate(2026, 3, 15)).has_value());
    fx::Flow(db(), "NEW", "K1", "2026-03-16", {}, "D02", "P03");  // starts today: in force
    EXPECT_EQ(FirstApprovalStep(db(), "K1", QDate(2026, 3, 16))->post, "P03");
    // With NEW removed no flow for K1 is left today, which the submission below depends on.
    db().exec("DELETE FROM 签报流程 WHERE 流程代号 = 'NEW'");

    SignOffPanel p(db());
    draft(p, {roomA});
    ASSERT_TRUE(p.save());
    ASSERT_TRUE(p.submit());
    EXPECT_EQ(p.doc.status, "审批通过，未处理");
    // Submission and approval get the same day, and no flow step is written.
    EXPECT_EQ(count("签报情况表 WHERE 提交日期 = '2026-03-16' AND 审批日期 = '2026-03-16' AND 同意修改 = 1"), 1);
    EXPECT_EQ(count("签报流转情况表"), 0);
    EXPECT_TRUE(p.actions().apply);
    EXPECT_TRUE(p.actions().voidIt);
    // Approval at submission closes the document to editing, though it can still be applied or
    // voided.
    EXPECT_FALSE(p.actions().draft);
}

TEST_F(SignOff, VoidingEndsADraftOrAnApprovedDocumentAndNothingElse) {
    SignOffPanel p(db());
    draft(p, {roomA});
    ASSERT_TRUE(p.save());
    ui.answers = {MsgResult::No};
    EXPECT_FALSE(p.voidDocument());
    EXPECT_EQ(ui.lastText(), "是否要作废编号为 2026-D01-000001 的日常收费标准调整签报？");
    EXPECT_EQ(count("签报情况表 WHERE 作废日期 IS NULL"), 1);
    ASSERT_TRUE(p.voidDocument());
    EXPECT_EQ(p.doc.status, "已作废");
    EXPECT_TRUE(p.actions().voidStamp);
    EXPECT_FALSE(p.actions().save);
    EXPECT_EQ(count("签报情况表 WHERE 作废日期 = '2026-03-16' AND 处理人 = '张明'"), 1);

    // A voided document is never applied, even if the approval writes to it afterwards.
    approve(p.doc.number, true);
    // Submission and approval are now both filled in, so the voiding date alone is left to stop
    // the application.
    openSecond()->exec("UPDATE 签报情况表 SET 提交日期 = '2026-03-16'");
    // The function is called directly because the panel would turn the exception into a message.
    EXPECT_THROW(ApplySignOff(db(), p.doc, QDate(2026, 4, 1)), ConcurrencyError);
    EXPECT_EQ(count("WYZJ_TZ WHERE WENHAO IS NOT NULL"), 0);

    // An approved document may be voided; one still in approval may not.
    SignOffPanel a(db());
    draft(a, {roomA});
    ASSERT_TRUE(a.save());
    // Limited to the new document by ID, since the voided one is still in the table.
    openSecond()->exec("UPDATE 签报情况表 SET 提交日期 = '2026-03-16' WHERE ID = ?", {a.doc.id});
    EXPECT_THROW(VoidSignOff(db(), a.doc), ConcurrencyError);
    approve(a.doc.number, true);
    // a.doc has not been loaded again since the refusal two steps above. The stored row has
    // changed, so it is the row and not the copy in memory that decides.
    VoidSignOff(db(), a.doc);
    EXPECT_EQ(count("签报情况表 WHERE 作废日期 IS NOT NULL"), 2);
}

TEST_F(SignOff, SecondWorkstationApplyingTheSameDocumentLosesCleanly) {
    SignOffPanel p(db());
    draft(p, {roomA, roomC});
    ASSERT_TRUE(p.save());
    ASSERT_TRUE(p.submit());  // no flow: approved at once
    // Both workstations have the document open as approved; the other applies first.
    auto other = openSecond();
    // The other workstation loads its own copy after the submission, so both sides start from an
    // approved document.
    SignOffDocument theirs = *LoadSignOffDocument(*other, p.doc.id);
    ApplySignOff(*other, theirs, QDate(2026, 4, 1));
    // Earlier messages are cleared so that the text checked below comes from this apply.
    ui.clear();
    EXPECT_FALSE(p.apply());
    EXPECT_TRUE(ui.lastText().startsWith("该签报已经处理或已作废")) << ui.lastText().toStdString();
    EXPECT_EQ(p.doc.status, "审批通过，已处理");  // the status read again
    // One new row for each of the two rooms. Had the losing side written anything, there would be
    // more.
    EXPECT_EQ(count("WYZJ_TZ WHERE WENHAO = ?", {p.doc.number}), 2);
    EXPECT_EQ(count("WYDJ WHERE WenHao = ?", {p.doc.number}), 2);
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {roomA}), 1);
}

TEST_F(SignOff, SavingADocumentAnotherWorkstationSubmittedIsUndone) {
    SignOffPanel p(db());
    draft(p, {roomA});
    ASSERT_TRUE(p.save());
    openSecond()->exec("UPDATE 签报情况表 SET 提交日期 = '2026-03-16'");
    p.doc.subject = "改过的主题";
    p.unitPriceText = "2";
    // The panel still takes the document for a draft and accepts the new line; the clash surfaces
    // when it saves.
    ASSERT_TRUE(p.addLines({roomC}));
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(ui.lastText().startsWith("该签报已被其他工作站提交或作废"));
    EXPECT_EQ(count("签报情况表 WHERE 签报标题 = '物业费调整'"), 1);
    // The new subject and the new line are undone together: the old title is still stored and the
    // line count is still one.
    EXPECT_EQ(count("日常收费标准调整签报明细"), 1);
    // After the clash the panel reads the status again, so its buttons match what is stored.
    EXPECT_EQ(p.doc.status, "审批中");
    EXPECT_FALSE(p.actions().save);
    // Lines of a submitted document are not deleted either.
    EXPECT_THROW(DeleteSignOffLines(db(), p.doc.number, {p.lines[0].lineId}), ConcurrencyError);
    EXPECT_EQ(count("日常收费标准调整签报明细"), 1);
}

TEST_F(SignOff, RegisterFiltersAndListedLines) {
    auto add = [&](const QString& number, const QString& drafted, const QVariant& submitted, const QVariant& approved,
                   int agreed, const QVariant& applied, const QVariant& voided) {
        // No status is stored: each document is given dates and the agreed flag, and the expected
        // texts are derived from those.
        db().exec("INSERT INTO 签报情况表 (文号字, 签报类型, 管理处, 收费项目, 拟稿日期, 签报标题, 计算方式, 提交日期, 审批日期, "
                  "同意修改, 数据修改日期, 作废日期) VALUES (?, '收费标准调整', '01', '01', ?, '主题', '建筑面积×单价', ?, ?, ?, ?, ?)",
                  {number, drafted, submitted, approved, agreed, applied, voided});
    };
    // A null variant of string type is bound as SQL NULL, which is what the date checks look for.
    QVariant none(QMetaType::fromType<QString>());
    add("N1", "2025-11-02", none, none, 0, none, none);                                  // old draft
    add("N2", "2026-01-05", "2026-01-06", none, 0, none, none);                          // in approval
    add("N3", "2026-01-05", "2026-01-06", "2026-03-02", 1, none, none);                  // approved this month
    add("N4", "2025-12-01", "2025-12-02", "2025-12-05", 1, "2025-12-06", none);          // applied long ago
    add("N5", "2026-03-10", none, none, 0, none, "2026-03-11");                          // voided draft
    add("N6", "2026-02-01", "2026-02-02", "2026-02-03", 0, none, none);                  // refused
    // Neither X1, which is of another kind, nor X2, whose item 99 does not exist, may show up
    // under a filter.
    db().exec("INSERT INTO 签报情况表 (文号字, 签报类型, 管理处, 收费项目, 拟稿日期) VALUES ('X1', '减免', '01', '01', '2026-03-10')");
    db().exec("INSERT INTO 签报情况表 (文号字, 签报类型, 管理处, 收费项目, 拟稿日期) VALUES ('X2', '收费标准调整', '01', '99', '2026-03-10')");
    auto numbers = [&](SignOffFilter f, QDate from = {}, QDate to = {}) {
        QStringList out;
        for (const SignOffRegisterRow& r : ListSignOffs(db(), "01", f, from, to)) out << r.number + ":" + r.status;
        return out;
    };
    // The default list keeps open documents whatever their age, such as N1 from 2025, but leaves
    // out N4, applied in December, and N6, refused in February.
    EXPECT_EQ(numbers(SignOffFilter::Default),
              (QStringList{"N1:未提交", "N2:审批中", "N3:审批通过，未处理", "N5:已作废"}));
    // A voided document that was not submitted still counts as a draft for this filter, so N5 is
    // listed with its voided status.
    EXPECT_EQ(numbers(SignOffFilter::Draft), (QStringList{"N1:未提交", "N5:已作废"}));
    EXPECT_EQ(numbers(SignOffFilter::InApproval), (QStringList{"N2:审批中"}));
    EXPECT_EQ(numbers(SignOffFilter::Unapplied), (QStringList{"N3:审批通过，未处理"}));
    // The range goes by drafting date and includes both ends, so one day given twice finds that
    // day's documents. A range that ends before it starts finds nothing.
    EXPECT_EQ(numbers(SignOffFilter::DateRange, QDate(2026, 1, 5), QDate(2026, 1, 5)),
              (QStringList{"N2:审批中", "N3:审批通过，未处理"}));
    EXPECT_TRUE(numbers(SignOffFilter::DateRange, QDate(2026, 1, 6), QDate(2026, 1, 5)).isEmpty());
    EXPECT_EQ(ListSignOffs(db(), "01", SignOffFilter::Draft)[0].itemText, "01 物业管理费");

    // Saved lines list with the room's current household only.
    db().exec("INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 单价, 原金额, 新金额, 差额) VALUES ('N1', ?, 1.8, 180, 200, 20)", {roomA});
    db().exec("INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 原金额, 新金额, 差额) VALUES ('N1', ?, 90, 95.5, 5.5)", {roomB});
    QList<SignOffLine> lines = LoadSignOffLines(db(), "N1");
    ASSERT_EQ(lines.size(), 2);
    // Room A also has a household that moved out; joining it as well would give three lines
    // instead of two.
    EXPECT_EQ(lines[0].address, "长江路1号101[张三]");
    EXPECT_EQ(lines[0].kind, 1);
    EXPECT_EQ(lines[0].unitPriceText, "1.8");
    EXPECT_EQ(lines[1].address, "长江路1号102");
    // The second line was stored without a unit price, so it loads as a typed one.
    EXPECT_EQ(lines[1].kind, 0);
    EXPECT_EQ(lines[1].newText, "95.50");
    EXPECT_EQ(lines[1].unitPriceText, "");
}

TEST_F(SignOff, ApprovalStepsShowOnlyKnownPostsWithApproverOrHolder) {
    auto step = [&](const QString& post, int order, const QVariant& who, const QVariant& date, int agreed) {
        // No document S1 exists; the steps are found by the number on their own rows.
        db().exec("INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 顺序, 审批人, 日期, 意见, 同意) "
                  "VALUES ('S1', 'D01', ?, ?, ?, ?, '意见', ?)",
                  {post, order, who, date, agreed});
    };
    QVariant none(QMetaType::fromType<QString>());
    step("P02", 1, "李华", "2026-03-01", 1);
    // Dated but not agreed reads as a refusal. No approver is stored and the post has no holder,
    // so no name follows the post.
    step("P03", 2, none, "2026-03-02", 0);
    step("P09", 3, none, none, 0);  // unknown post: not shown
    step("P02", 4, none, none, 0);
    QList<ApprovalStepRow> rows = LoadApprovalSteps(db(), "S1");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].approver, "东城物业部 管理员[李华]");
    EXPECT_EQ(rows[0].verdict, "同意");
    EXPECT_EQ(rows[1].approver, "东城物业部 主管");
    EXPECT_EQ(rows[1].verdict, "不同意");
    EXPECT_EQ(rows[1].opinion, "意见");
    // The order is the stored one: dropping the unknown post in third place does not renumber the
    // step after it.
    EXPECT_EQ(rows[2].order, "4");
    EXPECT_EQ(rows[2].approver, "东城物业部 管理员 [李华]");
    // An open step has an empty date text.
    EXPECT_EQ(rows[2].date, "");
}

// The demo estate's graded standards, flow and sign-offs load on both databases.

// The whole demo estate, loaded on an empty database, holds one sign-off in each state.
class SignOffDemo : public DbTest {};

TEST_F(SignOffDemo, DemoDataHoldsASignOffInEveryState) {
    LoadDemoData(db());
    QList<qint64> ids;
    // Sorting by number makes the position in the status list below match the serial, so the
    // fourth entry belongs to 2025-D01-000004.
    QSqlQuery q = db().exec("SELECT ID FROM 签报情况表 WHERE 文号字 LIKE '2025-D01-%' ORDER BY 文号字");
    while (q.next()) ids << q.value(0).toLongLong();
    QStringList statuses;
    for (qint64 id : ids) statuses << LoadSignOffDocument(db(), id)->status;
    EXPECT_EQ(statuses, (QStringList{"未提交", "审批中", "审批通过，未处理", "审批通过，已处理", "审批未通过", "已作废"}));
    EXPECT_EQ(LoadGradeComponents(db(), "DF01").size(), 4);
    EXPECT_EQ(FindGradedStandard(db(), "DF01")->amount->toString(2), "1.80");
    EXPECT_GE(count("日常收费标准调整签报明细 WHERE 签报编号 = '2025-D01-000004'"), 2);
    // The applied document's rooms carry its number in their current standard.
    EXPECT_EQ(count("WYZJ_TZ WHERE WENHAO = '2025-D01-000004' AND Histroy = 0"),
              count("日常收费标准调整签报明细 WHERE 签报编号 = '2025-D01-000004'"));
    // Counts the current rows of item 01 on the same rooms, whatever number they carry. A room
    // with two current rows would make this larger than the number of lines.
    EXPECT_EQ(count("WYZJ_TZ W JOIN 日常收费标准调整签报明细 D ON D.S_ID = W.S_ID WHERE D.签报编号 = '2025-D01-000004' "
                    "AND W.TZ_LX = '01' AND W.Histroy = 0"), count("日常收费标准调整签报明细 WHERE 签报编号 = '2025-D01-000004'"));
    EXPECT_TRUE(FirstApprovalStep(db(), "K1", QDate(2026, 3, 16)).has_value());
    EXPECT_EQ(LoadApprovalSteps(db(), "2025-D01-000005").size(), 2);
    // Every current household standard of the demo has its actual amount; documents their serial.
    EXPECT_EQ(count("WYDJ WHERE Histroy = 0 AND JE IS NULL"), 0);
    EXPECT_GT(count("WYDJ WHERE Histroy = 0"), 0);
    EXPECT_EQ(count("签报情况表 WHERE 流水号 IS NULL"), 0);
}

// A grade with an earlier batch of 2.55 and a current one of 3.00 prices 89.5 m² at 268.5.
TEST_F(SignOff, GradedDraftingPricesFromTheBatchInForce) {
    // The new room goes into room A's building, so no further building has to be seeded.
    qint64 building = db().scalar("SELECT L_ID FROM 室表 WHERE S_ID = ?", {roomA}).toLongLong();
    qint64 room = fx::Room(db(), building, "104", 89.5);
    // Both batches start after the fixed day in March 2026, so today's date is not what picks the
    // batch. The one current for the grade starts in 202707.
    fx::Grade(db(), "01", "DF03", "01", "3.00", "分", 202707);
    db().exec("INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES ('DF03', 202701, 2.55, '分')");
    fx::GradeItem(db(), "DF03", "21", "2.00", 202701);
    fx::GradeItem(db(), "DF03", "22", "0.55", 202701);
    fx::GradeItem(db(), "DF03", "21", "3.00", 202707);
    SignOffPanel g(db());
    g.newDocument("01");
    g.doc.itemCode = "01";
    g.chooseBasis(SignOffBasis::Graded);
    g.chooseGrade("DF03");
    EXPECT_EQ(g.gradeTotalText, "3");
    // Just the 202707 component counts; the two of 202701 add up to the earlier 2.55.
    ASSERT_EQ(g.gradeComponents.size(), 1);
    g.precision = AmountPrecision::Jiao;
    g.round = true;
    ASSERT_TRUE(g.addLines({room}));
    // 89.5 × 3 = 268.5. The earlier batch would have given 89.5 × 2.55 = 228.225.
    EXPECT_EQ(g.lines[0].newText, "268.5");
    EXPECT_EQ(g.lines[0].unitPriceText, "3");
    // A grade with no batch made current prices nothing.
    fx::Grade(db(), "01", "DF04", "01");
    fx::GradeItem(db(), "DF04", "21", "1.00", 202701);
    g.chooseGrade("DF04");
    // DF04 has a component of 1.00 but no current batch, so its total stays empty instead of
    // showing 1.
    EXPECT_TRUE(g.gradeTotalText.isEmpty());
}

// A room left with two current rows (written before the database kept one): drafting shows
// the newer one as 原标准.
TEST_F(SignOff, DraftingReadsTheRoomsNewestCurrentStandard) {
    // The unique index would refuse a second current row, so it is dropped to build this state.
    db().exec("DROP INDEX ux_wyzj_tz_current");
    // Room B already has a current 90 from the fixture; this 120 is written later and is the one
    // to be shown.
    fx::RoomStandard(db(), roomB, "01", "120");
    SignOffPanel p(db());
    draft(p, {roomB});
    EXPECT_EQ(p.lines[0].oldText, "120.00");
}

TEST_F(SignOff, SerialIsStoredSoTheNextNumberIsOneLookup) {
    // 1,600 documents of the series exist; the next save takes 1,601 at once.
    db().exec("INSERT INTO 签报情况表 (文号字, 流水号, 签报类型) VALUES ('2026-D01-001600', 1600, '收费标准调整')");
    SignOffPanel p(db());
    draft(p, {roomA});
    ASSERT_TRUE(p.save());
    EXPECT_EQ(p.doc.number, "2026-D01-001601");
    EXPECT_EQ(count("签报情况表 WHERE 文号字 = '2026-D01-001601' AND 流水号 = 1601"), 1);
    // The serial just used was stored with the document, so the following lookup gives 1601 + 1.
    SerialNumber next = NextSerialNumber(db(), SignOffNumbering(2026, "D01"));
    EXPECT_EQ(next.serial, 1602);
}

// Eight workstations apply eight approved documents that touch the same rooms at once:
// each room and household keeps one current standard of the item.
TEST_F(SignOff, DocumentsAppliedAtOnceLeaveOneCurrentStandardPerRoom) {
    QList<qint64> ids;
    for (int i = 0; i < 8; ++i) {
        SignOffPanel p(db());
        // Even and odd documents name the two rooms in opposite order, so the outcome must not
        // depend on how a draft was put together.
        draft(p, i % 2 ? QList<qint64>{roomA, roomC} : QList<qint64>{roomC, roomA});
        ASSERT_TRUE(p.save());
        ids << p.doc.id;
    }
    // All eight are approved directly in the table, which leaves the applications as the one step
    // that runs in parallel.
    db().exec("UPDATE 签报情况表 SET 提交日期 = '2026-03-16', 审批日期 = '2026-03-17', 同意修改 = 1");
    // Each worker loads and applies its own document on its own connection. The shared id list is
    // complete before the race starts and is only read in it.
    QStringList errors = RaceOnConnections(db().spec(), 8, [&](Db& own, int i) {
        ApplySignOff(own, *LoadSignOffDocument(own, ids[i]), QDate(2026, 4, 1));
    });
    // An error is returned as text for its worker, so a lock conflict that reached a caller would
    // show up here.
    for (const QString& e : errors) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_EQ(count("签报情况表 WHERE 数据修改日期 IS NOT NULL"), 8);
    for (qint64 room : {roomA, roomC})
        EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01' AND Histroy = 0", {room}), 1);
    for (qint64 household : {houseA, houseC})
        EXPECT_EQ(count("WYDJ WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0", {household}), 1);
    // The two seeded rows of item 01 plus one from each of the eight documents: nothing was lost
    // or overwritten, and nine of the ten are history.
    EXPECT_EQ(count("WYZJ_TZ WHERE S_ID = ? AND TZ_LX = '01'", {roomA}), 2 + 8);
    // The database itself refuses a second current row.
    EXPECT_THROW(db().exec("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, Histroy) VALUES (?, '01', 0)", {roomA}), DbError);
    EXPECT_THROW(db().exec("INSERT INTO WYDJ (ZH_ID, DH, Histroy) VALUES (?, '01', 0)", {houseA}), DbError);
}
