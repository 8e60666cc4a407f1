/*
 * Seeds the rows the withholding tests start from and turns listed candidates into a batch. SetUp
 * extends the base estate through setBank and payByBank, and build then reads those rows back over
 * the connection it is given.
 */
#include "withholding_fixture.h"

void WithholdingTest::SetUp() {
    CollectionTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the statements below would still run.
    if (HasFatalFailure()) return;
    db().exec("INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 终止日期) VALUES ('D01', '01', NULL)");
    // Two ID numbers share one field, and the two phone numbers have stray blanks around them and
    // a comma between.
    db().exec("UPDATE 业主表 SET 身份证 = '310101199001011234 310101199001011235', 移动电话 = ' 13911112222 ,13800000000' "
              "WHERE ZH_ID = ?",
              {zh1_});
    setBank(zh1_, "中国工商银行", "6222020000000001", "张三", "上海", "上海");
    setBank(zh2_, "中国建设银行", "6217000000000002", "李四");
    payByBank(zh1_, "01");
    payByBank(zh1_, "02");
    payByBank(zh2_, "01");
}

void WithholdingTest::setBank(qint64 zh, const QString& bank, const QString& account, const QString& holder,
                              const QString& province, const QString& city) {
    // An omitted province or city is bound as NullText(), not as an empty string; zh2_ in SetUp
    // takes this path for both.
    db().exec("UPDATE 业主表 SET 银行 = ?, 账号 = ?, 账户名 = ?, 所在省 = ?, 所在市 = ? WHERE ZH_ID = ?",
              {bank, account, holder, province.isEmpty() ? NullText() : QVariant(province),
               city.isEmpty() ? NullText() : QVariant(city), zh});
}

void WithholdingTest::payByBank(qint64 zh, const QString& item) {
    db().exec("INSERT INTO WYDJ (ZH_ID, DH, StDate, 银行划转) VALUES (?, ?, '2024-01-01', 1)", {zh, item});
}

QVariant WithholdingTest::column(qint64 zjId, const QString& col) {
    // `col` comes from the tests' own texts.
    return db().scalar("SELECT " + col + " FROM WYZJ WHERE ZJ_ID = ?", {zjId});
}

WithholdingBatchResult WithholdingTest::build(Db& on, const QStringList& items) {
    // The range given here must equal fromMonth and toMonth below, since the batch carries it
    // separately from the candidates.
    const CandidateList c = ListCandidates(on, "01", items, "202401", "202403", HouseholdAddresses(on, "01"));
    NewWithholdingBatch b;
    b.officeCode = "01";
    b.officeName = "东城管理处";
    b.month = "202403";
    b.fromMonth = "202401";
    b.toMonth = "202403";
    b.itemCodes = items;
    b.candidates = c.rows;
    // The fixed day keeps the actor's date independent of the clock.
    return BuildWithholdingBatch(on, b, actorOn(QDate(2024, 3, 20)));
}
