#include "collection/bank_withholding.h"
#include "collection/large_owner.h"
#include "collection/merged_notice_collection.h"
#include "collection_withholding/withholding_fixture.h"
#include "notices/notice_data.h"
#include "receivables/payment_notices.h"
#include "receivables/temp_rent.h"
#include "reports/arrears/yearly_receipts.h"
#include "reports/collection/collection_status.h"
#include "reports/ledgers/collection_assessment.h"

namespace {
// What each reader of a charge month shows of 张三's March 2024: by reader, its figures.
using ReadersSeen = std::vector<std::pair<std::string, QStringList>>;

class ChargeMonthReaders : public WithholdingTest {
protected:
    // 张三 owes 120.00 of item 01 and paid 30.00 of item 02 ahead on 10 February, both of the
    // charge month stored as `month`; beside them he owes 7.00 of December 2023 and 11.00 of May
    // 2024 of item 01, stored with a space before them (so below the digits, where a bound on the
    // stored month lets every such row through), which a reader of March alone leaves out (one
    // that took a month up to or from March for March would not). What every reader makes of
    // them.
    ReadersSeen seen(const QString& month) {
        db().exec("DELETE FROM WYZJ");
        due(zh1_, "01", " 202312", "7");
        due(zh1_, "01", " 202405", "11");
        due(zh1_, "01", month, "120");
        Receivable paid;
        paid.ZH_ID = zh1_;
        paid.item = "02";
        paid.month = month;
        paid.amount = "30";
        paid.paidOn = "2024-02-10";
        addReceivable(paid);

        ReadersSeen out;
        auto add = [&out](const char* reader, const QStringList& figures) { out.emplace_back(reader, figures); };
        for (const auto& [from, to] : {std::pair{"202403", "202403"}, std::pair{"202401", "202403"}}) {
            const CandidateList c = ListCandidates(db(), "01", {"01"}, from, to, {});
            add("bank candidates", {QString::number(c.rows.size()), c.total.toString(2)});
        }
        LargeOwnerConditions owner;
        owner.officeCode = "01";
        owner.itemText = "01 物业管理费";
        owner.byCutoff = true;
        owner.cutoffMonth = "202403";
        add("large owner", {QString::number(ListLargeOwnerReceivables(db(), owner, "202403").rows.size())});
        add("notice collection", {QString::number(LoadNoticeReceivables(db(), {}, "202403", zh1_).size())});
        add("temp rent", {QString::number(ListTempRentReceivables(db(), zh1_, "01", "202403", "202403").size())});
        for (const bool range : {false, true}) {
            NoticeBuildParams p;
            p.officeCode = "01";
            p.households = {zh1_};
            p.firstMonth = range ? "202401" : "202403";
            p.lastMonth = "202403";
            p.range = range;
            add("notice details", {QString::number(BuildNoticeSet(db(), p).size()), ReadNoticeDetails(db(), p, zh1_).total.toString(2)});
        }

        YearlyReceiptsRun yearly;
        yearly.offices = {{"01", "东城管理处"}};
        yearly.items = {"01", "02"};
        yearly.dates = {QDate(2024, 1, 1), QDate(2024, 12, 31)};
        const std::optional<YearlyReceipts> y = SummarizeYearlyReceipts(db(), yearly);
        const auto last = [](const ReportTable& t) { return t.rows.empty() ? QStringList{} : t.rows.back(); };
        add("yearly receipts", y ? QStringList{y->table.format} + last(y->table) : QStringList{});
        add("yearly receipts of 2024", last(YearlyReceiptsDetail(db(), yearly, "01", 2024)));

        const AssessmentRun assessed{"D01", "202403", {{"01", "物业管理费"}, {"02", "水费"}}};
        QStringList advance, actual;
        for (const AdvanceSum& s : AdvanceSums(db(), assessed))
            advance << QStringLiteral("%1 %2 %3").arg(s.period).arg(s.month, s.amount ? s.amount->toString(2) : QString());
        for (const ItemPeriodSum& s : ActualSums(db(), assessed))
            actual << QStringLiteral("%1 %2 %3").arg(s.item).arg(s.column).arg(s.amount ? s.amount->toString(2) : QString());
        add("assessment advance", advance);
        add("assessment actual", actual);

        CollectionStatusRun status;
        status.buildings = {building_};
        status.year = "2024";
        status.period = 2;
        status.itemCode = "02";
        const CollectionStatusResult s = CollectionStatus(db(), status);
        add("collection status", {s.due.toString(2), s.collected.toString(2)});

        // Last, as it puts the row on a notice.
        NoticeRequest notices;
        notices.fromMonth = notices.toMonth = "202403";
        notices.itemCodes = {"01"};
        notices.payers = {zh1_};
        add("payment notices", {QString::number(BuildNotices(db(), notices).notices),
                                QString::number(count("WYZJ WHERE HBDJHM IS NOT NULL"))});
        return out;
    }
};
}  // namespace

// A charge month stored with spaces around it (as an import may leave it) is that month to
// every reader: each lists, sums and dates it as it does the month stored plain.
TEST_F(ChargeMonthReaders, AMonthWithSpacesAroundIsThatMonthToEveryReader) {
    const ReadersSeen plain = seen("202403");
    const ReadersSeen expected = {
        {"bank candidates", {"1", "120.00"}},
        {"bank candidates", {"1", "120.00"}},
        {"large owner", {"2"}},
        {"notice collection", {"2"}},
        {"temp rent", {"1"}},
        {"notice details", {"1", "120.00"}},
        {"notice details", {"1", "120.00"}},
        {"yearly receipts", {"<序|<管理处         |>2024年度|>实收合计", "", "实收小计", "30.00", "30.00"}},
        {"yearly receipts of 2024", {"", "合计", "", "", "30.00"}},
        {"assessment advance", {"2 202403 30.00"}},
        {"assessment actual", {"02 3 30.00"}},
        {"collection status", {"30.00", "30.00"}},
        {"payment notices", {"1", "1"}},
    };
    ASSERT_EQ(plain, expected);
    for (const char* month : {" 202403", "202403 ", "  202403  "}) EXPECT_EQ(seen(QString::fromUtf8(month)), plain) << month;
}

// The lists of a notice's rows and of a bank line's rows show months stored with spaces around
// them (by an older program) where those months stand.
TEST_F(ChargeMonthReaders, MonthsWithSpacesAroundListInTheirPlace) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    std::vector<qint64> keys;
    for (const char* month : {" 202403", "202401  ", "202402"}) keys.push_back(due(zh1_, "01", month, "10"));
    db().exec("UPDATE WYZJ SET HBDJHM = 77 WHERE ZH_ID = ?", {zh1_});
    const QStringList expected{"202401  ", "202402", " 202403"};
    QStringList months;
    for (const NoticeReceivable& r : LoadNoticeReceivables(db(), "77", {}, zh1_)) months << r.month;
    EXPECT_EQ(months, expected);
    months.clear();
    for (const CandidateReceivable& r : CandidateReceivables(db(), QList<qint64>(keys.begin(), keys.end()))) months << r.month;
    EXPECT_EQ(months, expected);
}
