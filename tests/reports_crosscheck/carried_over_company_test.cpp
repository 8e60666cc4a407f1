// A generated company and its copy as an older version or another server's copying tool leaves
// it: the reports agree with each other and with the ledger, and the copy, once the program has
// opened it, states the same figures to the fen.
#include "carried_over_company.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/conform_record.h"
#include "company_crosscheck.h"
#include "company_generator.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "support/db_fixture.h"
#include <map>

namespace {
constexpr int kHouseholds = 120;  // two buildings of B1 and 20 households of B2

class CarriedOverCompanyTest : public DbTest {
protected:
    CrossCheckFigure stated(const CrossCheckResult& r, const QString& group, const QString& source) {
        for (const CrossCheckFigure& f : r.figures)
            if (f.group == group && f.source == source) return f;
        ADD_FAILURE() << "no figure " << group.toStdString() << " / " << source.toStdString();
        return {};
    }
    Money figure(const CrossCheckResult& r, const QString& group, const QString& source) { return stated(r, group, source).amount; }
};

TEST_F(CarriedOverCompanyTest, everyReportOfTheCompanyAgreesWithTheLedgerAndTheOthers) {
    GenerateCompany(db(), kHouseholds);
    const QString open = QStringLiteral("WYZJ WHERE ZJ_SKRQ IS NULL AND 扣缴清单ID IS NULL");
    const int openRows = count(open);
    const CrossCheckResult own = CrossCheckCompany(db(), GeneratedCompanyScope());
    EXPECT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();
    // Per office: collected and tax of two months, owed and ahead at two cut-offs and on the day
    // the roads are read, and what the bank would withhold.
    EXPECT_EQ(own.agreeing, 2 * (2 * 2 + 3 * 2 + 1));
    // The figures hold money: B1's 100 households paid two months of six items in March; B2's 20
    // owed May and June at the end of June; B1 owed the last four months at the year's end, less
    // December's of the two households whose December was entered in January, and with them on
    // the day the desk collects all of it; of items 01 and 06 the bank withholds a third.
    EXPECT_EQ(figure(own, "collected B1 202403", "总账").toString(2), "28788.00");
    EXPECT_EQ(figure(own, "owed B2 at 2024-06-30", "总账").toString(2), "6765.60");
    EXPECT_EQ(figure(own, "owed B1 at 2024-12-31", "总账").toString(2), "57280.98");
    EXPECT_EQ(figure(own, "owed B1 at 2025-01-31", "收费处理 收款").toString(2), "57576.00");
    EXPECT_EQ(figure(own, "bank B1 at 2025-01-31", "银行扣缴 扣缴单").toString(2), "19192.00");

    // The desk's collection and the bank's batch were undone: nothing of them is left.
    EXPECT_EQ(count(open), openRows);
    EXPECT_EQ(count("业主银行扣缴单清单"), 0);
}

// 'NULL' for an unset collection date on one owed row in five, as another program writes it
// (past the program's triggers, without an upgrade): the text sorts after every day, so the
// ledger's cut-off rules and the arrears lists still count those rows owed, while the desk
// neither lists nor collects them and the notices, the dunning sheets and the bank leave them
// out. The cross-check names each of those roads short by exactly those rows' money.
TEST_F(CarriedOverCompanyTest, aTextNullOnOwedRowsIsSeenWhereTheDeskTheNoticesAndTheBankLeaveThemOut) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckScope scope = GeneratedCompanyScope();
    DropConformTriggers(db());
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = 'NULL' WHERE ZJ_SKRQ IS NULL AND ZJ_ID % 5 = 0");

    const CrossCheckResult r = CrossCheckCompany(db(), scope);
    const QString today = scope.today.toString(Qt::ISODate);
    // What each office owes that day, of every item and of the bank's (as the company without
    // the 'NULL' states it).
    const std::map<QString, std::pair<QString, QString>> owes = {{"B1", {"57576.00", "19192.00"}}, {"B2", {"13531.20", "4510.40"}}};
    for (const ReportCode& office : scope.offices) {
        const auto moved = [&](const char* items) {
            return Money::FromVariant(db().scalar(QStringLiteral("SELECT COALESCE(SUM(ZJ_JE), 0) FROM WYZJ WHERE ZJ_SKRQ = 'NULL' "
                                                                 "AND GYD = ? AND ZJ_LX IN (%1)").arg(QString::fromUtf8(items)),
                                                  {office.code}));
        };
        const Money all = moved("'01', '02', '03', '04', '05', '06'"), bank = moved("'01', '06'");
        ASSERT_GT(bank, Money());
        const QString owed = QStringLiteral("owed %1 at %2").arg(office.code, today);
        const QString withheld = QStringLiteral("bank %1 at %2").arg(office.code, today);
        const Money owesAll = Money::Parse(owes.at(office.code).first), owesBank = Money::Parse(owes.at(office.code).second);
        for (const char* source : {"总账", "欠收与溢收汇总 欠费"}) {
            EXPECT_EQ(figure(r, owed, source), owesAll) << source;
            EXPECT_EQ(figure(r, withheld, source), owesBank) << source;
        }
        for (const char* source : {"收费处理 应收", "收费处理 收款", "缴款通知单", "缴款通知单明细", "催款通知单"})
            EXPECT_EQ(figure(r, owed, source), owesAll - all) << source;
        for (const char* source : {"收费处理 应收", "银行扣缴 扣缴业主", "银行扣缴 扣缴单"})
            EXPECT_EQ(figure(r, withheld, source), owesBank - bank) << source;
        for (const QString& group : {owed, withheld}) {
            EXPECT_EQ(r.differences.filter(group + QStringLiteral(": ")).size(), 1) << group.toStdString();
            EXPECT_TRUE(r.silent.contains(group)) << group.toStdString();  // no road says a word of them
        }
    }
}

// A collection date of no known form, on a household's March rows and on their receipts, is left
// by the upgrade; every report and the ledger read it as the database compares it, as collected
// on the last day its text sorts under (2024-12-31 for "2024年3月15日"), so the figures agree.
TEST_F(CarriedOverCompanyTest, aCollectionDateLeftAsItStandsIsReadAlikeByEveryReport) {
    GenerateCompany(db(), kHouseholds);
    CrossCheckScope scope = GeneratedCompanyScope();
    scope.months << QStringLiteral("202412");
    const CrossCheckResult own = CrossCheckCompany(db(), scope);
    ASSERT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();
    const qint64 household = db().scalar("SELECT MIN(ZH_ID) FROM WYZJ WHERE ZJ_SKRQ LIKE '2024-03%' AND GYD = 'B1'").toLongLong();
    const Money moved = Money::FromVariant(
        db().scalar("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ LIKE '2024-03%'", {household}));
    ASSERT_GT(moved, Money());

    DropConformTriggers(db());
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    db().exec("UPDATE 票据 SET 收款日期 = '2024年3月15日' WHERE EXISTS (SELECT 1 FROM WYZJ w WHERE w.ZH_ID = ? "
              "AND w.ZJ_SKRQ LIKE '2024-03%' AND w.票据入库单编号 = 票据.入库单编号 AND w.发票号码 = 票据.票据编号)",
              {household});
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024年3月15日' WHERE ZH_ID = ? AND ZJ_SKRQ LIKE '2024-03%'", {household});
    EnsureSchema(db(), {});
    ASSERT_GT(count("WYZJ WHERE ZJ_SKRQ = '2024年3月15日'"), 0);

    const CrossCheckResult left = CrossCheckCompany(db(), scope);
    EXPECT_TRUE(left.differences.isEmpty()) << left.differences.join(u'\n').toStdString();
    EXPECT_EQ(figure(left, "collected B1 202403", "总账"), figure(own, "collected B1 202403", "总账") - moved);
    EXPECT_EQ(figure(left, "collected B1 202412", "总账"), figure(own, "collected B1 202412", "总账") + moved);
}

// What the cashier would collect is what the collection itself takes, in its words: with D01's
// books closed through the day the roads are read, the desk lists B1's rows and collects none of
// them, saying why; B2's desk collects all it lists.
TEST_F(CarriedOverCompanyTest, whatTheDeskWouldCollectIsWhatItsCollectionTakes) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckScope scope = GeneratedCompanyScope();
    db().exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', ?)", {scope.today.toString(Qt::ISODate)});

    const CrossCheckResult r = CrossCheckCompany(db(), scope);
    const QString b1 = QStringLiteral("owed B1 at 2025-01-31");
    EXPECT_EQ(figure(r, b1, "收费处理 应收").toString(2), "57576.00");
    const CrossCheckFigure collected = stated(r, b1, "收费处理 收款");
    EXPECT_EQ(collected.amount, Money());
    EXPECT_EQ(collected.said, "该月已封帐,不能收款!（100户）");
    ASSERT_EQ(r.differences.size(), 1) << r.differences.join(u'\n').toStdString();
    EXPECT_TRUE(r.differences[0].startsWith(b1 + ": ")) << r.differences[0].toStdString();
    EXPECT_TRUE(r.differences[0].contains("收费处理 收款 0.00 (“该月已封帐,不能收款!（100户）”)")) << r.differences[0].toStdString();
    EXPECT_TRUE(r.silent.isEmpty()) << r.silent.join(u'\n').toStdString();
    EXPECT_EQ(figure(r, "owed B2 at 2025-01-31", "收费处理 收款").toString(2), "13531.20");
}

// A household moved out with rows still owed is collected at the desk's second tree: the desk
// lists and collects its money as the ledger, the arrears list and the bank count it, while the
// notices and the dunning sheets, which reach current households alone, are short by exactly it.
TEST_F(CarriedOverCompanyTest, theDeskCollectsWhatAMovedOutHouseholdOwesWhereTheNoticesNoLongerReach) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckScope scope = GeneratedCompanyScope();
    const qint64 household =
        db().scalar("SELECT MIN(ZH_ID) FROM WYZJ WHERE GYD = 'B1' AND ZJ_SKRQ IS NULL AND ZJ_LX = '01'").toLongLong();
    const auto owes = [&](const char* items) {
        return Money::FromVariant(db().scalar(
            QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NULL AND ZJ_LX IN (%1)").arg(QString::fromUtf8(items)),
            {household}));
    };
    const Money all = owes("'01', '02', '03', '04', '05', '06'");
    ASSERT_GT(owes("'01', '06'"), Money());
    db().exec("UPDATE 业主表 SET 说明 = '迁出', 退户日期 = '2025-01-15' WHERE ZH_ID = ?", {household});

    const CrossCheckResult r = CrossCheckCompany(db(), scope);
    const QString owed = QStringLiteral("owed B1 at 2025-01-31"), withheld = QStringLiteral("bank B1 at 2025-01-31");
    for (const char* source : {"总账", "欠收与溢收汇总 欠费", "收费处理 应收", "收费处理 收款"})
        EXPECT_EQ(figure(r, owed, source).toString(2), "57576.00") << source;
    for (const char* source : {"缴款通知单", "缴款通知单明细", "催款通知单"})
        EXPECT_EQ(figure(r, owed, source), Money::Parse(QStringLiteral("57576.00")) - all) << source;
    // The bank withholds of a household by its account, moved out or not.
    for (const char* source : {"总账", "欠收与溢收汇总 欠费", "收费处理 应收", "银行扣缴 扣缴业主", "银行扣缴 扣缴单"})
        EXPECT_EQ(figure(r, withheld, source).toString(2), "19192.00") << source;
    EXPECT_EQ(r.differences.size(), 1) << r.differences.join(u'\n').toStdString();
}

// A group agrees where its figures state the same fen; one that differs is silent unless the
// figures that say nothing of it agree among themselves, and words that blame another
// workstation say nothing (none works on the company meanwhile).
TEST_F(CarriedOverCompanyTest, aGroupThatDiffersIsSilentUnlessEachRoadReadingItAnotherWaySaysWhy) {
    const auto yuan = [](const char* text) { return Money::Parse(QString::fromUtf8(text)); };
    const QString closed = QStringLiteral("该月已封帐,不能收款!");
    const QString elsewhere = QStringLiteral("以下应收已由其他工作站收款或已不存在，本次收款未保存：");
    const QString monthless = QStringLiteral("有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计");
    const CrossCheckResult r = JudgeCompanyFigures({
        {"same fen", "总账", yuan("100.00"), {}}, {"same fen", "收款汇总表", yuan("100.004"), {}},
        {"said why", "总账", yuan("100.00"), {}}, {"said why", "收费处理 收款", yuan("0.00"), closed},
        {"blames another workstation", "总账", yuan("100.00"), {}}, {"blames another workstation", "收费处理 收款", yuan("0.00"), elsewhere},
        {"quiet apart", "总账", yuan("100.00"), {}}, {"quiet apart", "欠收与溢收汇总 欠费", yuan("90.00"), {}},
        {"quiet apart", "综合月报表 欠收合计", yuan("80.00"), monthless},
        {"quiet alike", "总账", yuan("100.00"), monthless}, {"quiet alike", "缴款通知单", yuan("90.00"), {}},
        {"quiet alike", "催款通知单", yuan("90.00"), {}},
    });
    EXPECT_EQ(r.agreeing, 1);
    QStringList groups;
    for (const QString& d : r.differences) groups << d.section(QStringLiteral(": "), 0, 0);
    EXPECT_EQ(groups, QStringList({"said why", "blames another workstation", "quiet apart", "quiet alike"}));
    EXPECT_EQ(r.differences.value(0), "said why: 总账 100.00, 收费处理 收款 0.00 (“" + closed + "”)");
    EXPECT_EQ(r.silent, QStringList({"blames another workstation", "quiet apart"}));
}

// Two companies agree on a road only where it states the same money in the same words.
TEST_F(CarriedOverCompanyTest, theFiguresOfTwoCompaniesAreComparedWithTheirWords) {
    const QString group = QStringLiteral("owed B1 at 2025-01-31"), desk = QStringLiteral("收费处理 收款");
    CrossCheckResult own, other;
    own.figures = {{group, desk, Money::Yuan(100), {}}, {group, QStringLiteral("总账"), Money::Yuan(100), {}}};
    other.figures = {{group, desk, Money::Yuan(100), QStringLiteral("该月已封帐,不能收款!")}};
    EXPECT_EQ(CompareCompanyFigures(own, other),
              QStringList({group + " / 收费处理 收款: 100.00, the other 100.00 (“该月已封帐,不能收款!”)", group + " / 总账: 100.00, the other has none"}));
}

// An item code that two registered codes match once folded ('ｑＡ１' when the register holds 'QA1'
// and 'qa1'), on a household's March rows of one item and on those lines of their receipts, is
// left by the upgrade and named at the start, and so is its open row of that item for December.
// It is no registered item: the ledger, every report, the desk, the notices and the bank leave
// those rows and lines out of a list of the register's items alike, so their money leaves
// March's collected figure and what is owed from December on in every source, and no other
// figure moves.
TEST_F(CarriedOverCompanyTest, anItemCodeOfTwoRegisteredCodesLeftAsItStandsIsReadAlikeByEveryReport) {
    GenerateCompany(db(), kHouseholds);
    CrossCheckScope scope = GeneratedCompanyScope();
    // Two items whose codes fold to one, each a copy of item 01 but for its code and name, both
    // ticked in every report.
    QStringList columns = db().tableColumns("SETUPSFXM");
    columns.removeIf([](const QString& c) { return QStringList{"ID", "DH", "XM"}.contains(c, Qt::CaseInsensitive); });
    for (const QString& code : {QStringLiteral("QA1"), QStringLiteral("qa1")}) {
        db().exec(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, %1) SELECT ?, ?, %1 FROM SETUPSFXM WHERE DH = '01'").arg(columns.join(u", ")),
                  {code, QStringLiteral("收费项目") + code});
        scope.items << code;
        scope.itemNames << QStringLiteral("收费项目") + code;
    }
    const CrossCheckResult own = CrossCheckCompany(db(), scope);
    ASSERT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();
    const qint64 household = db().scalar("SELECT MIN(ZH_ID) FROM WYZJ WHERE ZJ_SKRQ LIKE '2024-03%' AND GYD = 'B1'").toLongLong();
    const QString rows = QStringLiteral("w.ZH_ID = %1 AND w.ZJ_SKRQ LIKE '2024-03%' AND w.ZJ_LX = '01'").arg(household);
    const Money moved = Money::FromVariant(db().scalar(QStringLiteral("SELECT SUM(w.ZJ_JE) FROM WYZJ w WHERE ") + rows));
    ASSERT_GT(moved, Money());
    // The lines of item 01 on the receipts those rows are on.
    const QString lines = QStringLiteral("收费项目代号 = '01' AND 票据id IN (SELECT p.ID FROM 票据 p JOIN WYZJ w "
                                         "ON w.票据入库单编号 = p.入库单编号 AND w.发票号码 = p.票据编号 WHERE %1)")
                              .arg(rows);
    ASSERT_EQ(Money::FromVariant(db().scalar(QStringLiteral("SELECT SUM(金额) FROM 票据开票数据 WHERE ") + lines)), moved);
    const qint64 owedRow =
        db().scalar("SELECT ZJ_ID FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = '01' AND ZJ_CNY = '202412' AND ZJ_SKRQ IS NULL", {household}).toLongLong();
    ASSERT_GT(owedRow, 0);
    const Money owedMoved = Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {owedRow}));
    const QDate entered = QDate::fromString(db().scalar("SELECT ZJ_BDRQ FROM WYZJ WHERE ZJ_ID = ?", {owedRow}).toString(), Qt::ISODate);

    DropConformTriggers(db());
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    // The departments' register, which a company has (the generated one names its departments
    // in the offices alone): without it the upgrade names every receipt's department.
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT DISTINCT 对应部门代号, 对应部门代号 FROM 设置管理处 "
              "WHERE 对应部门代号 IS NOT NULL");
    db().exec(QStringLiteral("UPDATE 票据开票数据 SET 收费项目代号 = 'ｑＡ１' WHERE ") + lines);
    db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_LX = 'ｑＡ１' WHERE ZJ_ID IN (SELECT w.ZJ_ID FROM WYZJ w WHERE %1) OR ZJ_ID = ?").arg(rows),
              {owedRow});
    EnsureSchema(db(), {});
    ASSERT_EQ(count("WYZJ WHERE ZJ_LX = 'ｑＡ１'"), 3);  // the two months the receipt paid, and December
    ASSERT_EQ(count("票据开票数据 WHERE 收费项目代号 = 'ｑＡ１'"), 1);
    const ConformLeft named = ConformLeftValues(db());
    EXPECT_EQ(named.lines.filter(QStringLiteral("“ｑＡ１”：与多个登记的代码相同")).size(), 4) << named.lines.join(u'\n').toStdString();

    const CrossCheckResult left = CrossCheckCompany(db(), scope);
    EXPECT_TRUE(left.differences.isEmpty()) << left.differences.join(u'\n').toStdString();
    EXPECT_TRUE(left.silent.isEmpty()) << left.silent.join(u'\n').toStdString();
    // Every source of March's collected figure drops the moved money, every source of what is
    // owed at a cut-off that holds December's row drops that row, and no other figure moves.
    std::map<QString, Money> drops{{QStringLiteral("collected B1 202403"), moved},
                                   {QStringLiteral("bank B1 at %1").arg(scope.today.toString(Qt::ISODate)), owedMoved}};
    for (const QDate& cutoff : scope.cutoffs + QList<QDate>{scope.today})
        if (cutoff >= QDate(2024, 12, 31) && entered <= cutoff) drops[QStringLiteral("owed B1 at %1").arg(cutoff.toString(Qt::ISODate))] = owedMoved;
    QStringList expected;
    for (const CrossCheckFigure& f : own.figures)
        if (const auto drop = drops.find(f.group); drop != drops.end())
            expected << QStringLiteral("%1 / %2: %3, the other %4").arg(f.group, f.source, f.amount.toString(2), (f.amount - drop->second).toString(2));
    EXPECT_EQ(CompareCompanyFigures(own, left), expected);

    // With no item chosen, the reports that allow it keep the money in March under an item of
    // its own, 'ｑＡ１', neither QA1's nor qa1's.
    CollectionSummaryRun open;
    open.offices = {scope.offices[0]};
    open.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)};
    open.deptCode = scope.departments[0];
    const Money march = figure(own, "collected B1 202403", "总账");
    const std::vector<CollectionSummaryRow> summary = SummarizeCollections(db(), open);
    EXPECT_EQ(SumCollectionRows(summary).amount, march);
    DailyCollectionRun daily;
    static_cast<ReportRun&>(daily) = open;
    EXPECT_EQ(SumDailyCollections(ListDailyCollections(db(), daily)).amount, march);
    ChargeSummaryRun charges;
    static_cast<ReportRun&>(charges) = open;
    charges.comparisonYear = QStringLiteral("2024");
    charges.itemList = LoadCurrentItems(db());
    charges.natureList = LoadReportNatures(db());
    const std::vector<ChargeSummaryBlock> blocks = SummarizeCharges(db(), charges);
    EXPECT_EQ(ChargeSummaryTotal(blocks).total(), march);
    std::map<QString, Money> summaryItems, chargeItems;
    for (const CollectionSummaryRow& r : summary) summaryItems[r.itemCode] += r.amount;
    for (const ChargeSummaryEntry& e : blocks.front().entries) chargeItems[e.itemCode] += e.figures.total();
    for (const auto* items : {&summaryItems, &chargeItems}) {
        EXPECT_EQ(items->count(QStringLiteral("ｑＡ１")) ? items->at(QStringLiteral("ｑＡ１")) : Money(), moved);
        EXPECT_FALSE(items->count(QStringLiteral("QA1")) || items->count(QStringLiteral("qa1")));
    }
}

TEST_F(CarriedOverCompanyTest, theCarriedOverCopyOpensToTheSameFigures) {
    GenerateCompany(db(), kHouseholds);
    const CrossCheckResult own = CrossCheckCompany(db(), GeneratedCompanyScope());
    ASSERT_TRUE(own.differences.isEmpty()) << own.differences.join(u'\n').toStdString();

    // A share of forms that could move money large enough for each to show in a small company.
    WriteCarriedOverCompany(db(), {7, 300, 3});
    EXPECT_FALSE(db().tableExists("schema_version"));
    EXPECT_FALSE(db().tableExists("tv_holding_receipts"));
    EXPECT_FALSE(db().tableColumns("WYZJ").contains("有效收费年月", Qt::CaseInsensitive));
    // The forms are in the copy, in the registers and what refers to them, and in the fees.
    for (const char* where : {
             "WYZJ WHERE ZJ_SKRQ LIKE '____/__/__'", "WYZJ WHERE ZJ_SKRQ LIKE '____.__.__'", "WYZJ WHERE length(ZJ_SKRQ) = 8",
             "WYZJ WHERE ZJ_TKRQ = ''", "WYZJ WHERE ZJ_TKRQ = 'NULL'", "WYZJ WHERE ZJ_JZRQ = '0000-00-00'", "WYZJ WHERE ZJ_CNY LIKE '____-__'",
             "WYZJ WHERE ZJ_CNY LIKE ' %'", "WYZJ WHERE GYD = 'b1' OR GYD = 'b2'", "WYZJ WHERE GYD = 'Ｂ１' OR GYD = 'Ｂ２'",
             "WYZJ WHERE length(ZJ_LX) = 1", "WYZJ WHERE ZJ_LX LIKE '  %'", "WYZJ WHERE 发票号码 LIKE '% '", "WYZJ WHERE 票据入库单编号 LIKE 'rb%'",
             "WYZJ WHERE abs(ZJ_JE * 100 - round(ZJ_JE * 100)) > 0.1", "WYZJ WHERE 凭证号码 = ''", "票据 WHERE 入库单编号 LIKE 'rb%'",
             "票据 WHERE 票据编号 LIKE '% '", "票据 WHERE 收款日期 LIKE '____/__/__'", "票据 WHERE 作废日期 = '' OR 作废日期 = ' '",
             "票据开票数据 WHERE 收费项目代号 LIKE '０%'", "WYDJ WHERE DH LIKE '% '", "设置管理处 WHERE GYD_DH LIKE '%  '",
             "SETUPSFXM WHERE DH LIKE '%  '", "票据入库单 WHERE 入库单编号 LIKE '%  '", "职能部门new WHERE 职能部门编号 LIKE '%  '",
             "封帐 WHERE 管理处 LIKE '%  '", "业主表 WHERE GYD NOT IN ('B1', 'B2')",
             "装修收款 WHERE 收款日期 <> '2024-03-15' OR 票据编号 IS NOT NULL OR 退款日期 IS NOT NULL",
             // On owed rows, where the desk, the notices and the bank read them.
             "WYZJ WHERE ZJ_SKRQ = 'NULL' AND 发票号码 IS NULL", "WYZJ WHERE ZJ_SKRQ = '0000-00-00' AND 发票号码 IS NULL",
             "WYZJ WHERE ZJ_SKRQ IS NULL AND abs(ZJ_JE * 100 - round(ZJ_JE * 100)) > 0.1", "WYZJ WHERE ZJ_SKRQ IS NULL AND (length(ZJ_LX) = 1 OR ZJ_LX LIKE '０%')"})
        EXPECT_GT(count(QString::fromUtf8(where)), 0) << where;

    EnsureSchema(db(), {});
    EXPECT_EQ(SchemaVersion(db()), kSchemaVersion);
    const CrossCheckResult carried = CrossCheckCompany(db(), GeneratedCompanyScope());
    EXPECT_TRUE(carried.differences.isEmpty()) << carried.differences.join(u'\n').toStdString();
    const QStringList apart = CompareCompanyFigures(own, carried);
    EXPECT_TRUE(apart.isEmpty()) << apart.join(u'\n').toStdString();
}
}  // namespace
