/*
 * Computes the same sums of money along several independent roads (the ledger's own SQL, the
 * reports, the desk, notices, dunning and the bank) and states where they part. An auditor walks
 * the scope's offices, adding each road's amount as a figure under a group name; figures sharing a
 * group answer one question and should be equal to the fen. The figures are then judged group by
 * group, and two finished cross-checks can be compared figure by figure. Roads that write,
 * collecting at the desk and building a bank batch, run inside transactions rolled back at once,
 * so later roads still read the company as it stood.
 */
#include "company_crosscheck.h"
#include "collection/bank_withholding.h"
#include "collection/cashier_state.h"
#include "collection/front_desk.h"
#include "common/db.h"
#include "common/payment_methods.h"
#include "ledger/states.h"
#include "notices/dunning.h"
#include "notices/notice_data.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/arrears/item_statistics.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_lists.h"
#include "reports/monthly/monthly_run.h"
#include <QSqlQuery>
#include <map>
#include <optional>

namespace st = ledger::states;

// The scope that fits the generated company: its codes, names and dates are literals and must
// follow the generator's, or the sums come out over nothing. Offices and departments are paired by
// position, so B1 collects as D01 and B2 as D02.
CrossCheckScope GeneratedCompanyScope() {
    CrossCheckScope s;
    s.offices = {{QStringLiteral("B1"), QStringLiteral("测试管理处1")}, {QStringLiteral("B2"), QStringLiteral("测试管理处2")}};
    s.departments = {QStringLiteral("D01"), QStringLiteral("D02")};
    for (int i = 1; i <= 6; ++i) {
        // Builds "01" to "06"; the literal zero in front gives two places for single digits alone,
        // so a tenth item would need real padding.
        s.items << QStringLiteral("0%1").arg(i);
        s.itemNames << QStringLiteral("收费项目%1").arg(i);
    }
    s.natures = {QStringLiteral("01"), QStringLiteral("02")};
    s.months = {QStringLiteral("202403"), QStringLiteral("202409")};
    // Each cut-off is the last day of its month, as is today below. The monthly report is asked by
    // month alone, so a cut-off in mid-month would part from it as soon as money moved in the days
    // after.
    s.cutoffs = {QDate(2024, 6, 30), QDate(2024, 12, 31)};
    s.today = QDate(2025, 1, 31);
    // The notices and the bank batch are asked from this month on, while the ledger's sum of what
    // is owed has no lower bound. It must therefore be no later than the oldest open charge month,
    // or those roads would show less than the ledger.
    s.firstMonth = QStringLiteral("202301");
    s.bankItems = {QStringLiteral("01"), QStringLiteral("06")};
    s.userCode = QStringLiteral("1001");
    s.userName = QStringLiteral("出纳员");
    return s;
}

namespace {
// Words that account for a figure: a road's own of what it left out or refused. Words that
// blame another workstation account for nothing: none works on the company meanwhile.
bool Accounts(const QString& said) { return !said.isEmpty() && !said.contains(QStringLiteral("其他工作站")); }

// Gathers the figures of one scope. Its methods return little: they push figures into figures_,
// and a monthly report that could not be made also leaves a line in problems_, both read by run()
// at the end. The scope is held by reference and must outlive the auditor.
class CompanyAuditor {
public:
    // Pairs each item code with its name for the reports that want both; a code without a name at
    // its position gets an empty one.
    CompanyAuditor(Db& db, const CrossCheckScope& s) : db_(db), s_(s) {
        for (int i = 0; i < s.items.size(); ++i) itemList_ << ReportCode{s.items[i], s.itemNames.value(i)};
    }

    CrossCheckResult run() {
        // The office's index also picks its department; where the department list is shorter,
        // value() gives an empty code instead of failing.
        for (int o = 0; o < s_.offices.size(); ++o) {
            const ReportCode& office = s_.offices[o];
            const QList<qint64> buildings = buildingsOf(office.code);
            for (const QString& month : s_.months) collected(office, s_.departments.value(o), buildings, month);
            for (const QDate& cutoff : s_.cutoffs) owed(office, buildings, cutoff);
            if (s_.today.isValid()) {
                // The cut-off of today opens the same "owed" group that desk() and notices() add
                // to, which is how those roads meet the ledger. Today must not also stand among
                // the cut-offs: its figures would be added twice under the same names, and
                // CompareCompanyFigures needs names to be unique.
                owed(office, buildings, s_.today);
                bank(office, s_.departments.value(o), buildings);
                desk(office, s_.departments.value(o));
                notices(office);
            }
        }
        // Judged first, problems added after: a failed monthly report is thus listed as a
        // difference even where its zero happens to agree with the rest of the group.
        CrossCheckResult out = JudgeCompanyFigures(figures_);
        out.differences += problems_;
        return out;
    }

private:
    // The group decides what a figure is compared with, so two roads meet only if they build
    // exactly the same group text. `said` carries the road's own words about what it left out,
    // empty when it has nothing to say.
    void add(const QString& group, const QString& source, Money amount, const QString& said = {}) {
        figures_.push_back({group, source, amount, said});
    }

    QList<qint64> buildingsOf(const QString& office) {
        QList<qint64> out;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID"), {office});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }

    // The ledger's sum of the receivables of an office's payers (by their rooms) and the items
    // (the scope's, or `items`) under `condition`, whose parameters follow the office's and the items'.
    Money ledger(const QString& office, const QString& condition, const QVariantList& params, const QStringList& items = {}) {
        return Money::FromVariant(ledgerValue(QStringLiteral("SUM(w.ZJ_JE)"), office, condition, params, items));
    }
    // The parameters must stand in the order of the question marks in the text: the office, then
    // those the item filter appends to `all`, then the condition's. The joins are inner, so a
    // receivable whose payer has no room, or whose room has no building, is not counted for any
    // office.
    QVariant ledgerValue(const QString& aggregate, const QString& office, const QString& condition, const QVariantList& params,
                         const QStringList& items) {
        QVariantList all{office};
        const QString itemSql = ReportFilter::Of(items.isEmpty() ? s_.items : items).sql(QStringLiteral("w.ZJ_LX"), all);
        all += params;
        return db_.scalar(QStringLiteral("SELECT %1 FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                                         "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = ? AND %2 AND %3")
                              .arg(aggregate, itemSql, condition),
                          all);
    }

    // Reads the amount back from the text of a report's cell, so that what is compared is the
    // figure a reader of the report sees, rounding included.
    static Money shown(const QString& text) { return Money::Parse(text.trimmed()); }
    // The column of a grid's format whose header holds `name`.
    static int column(const QString& format, const QString& name) {
        const QStringList cols = format.split(u'|');
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].contains(name)) return i;
        return -1;
    }
    // The amount of the table's last row (its total) in the column headed `name`; 0 without rows.
    static Money lastRow(const ReportTable& t, const QString& name) {
        if (t.rows.empty()) return {};
        return shown(t.rows.text(t.rows.size() - 1, column(t.format, name)));
    }

    // What was collected in one month, by collection date whatever month the money was charged
    // for. Two groups are filled: the amounts, with the ledger's sum among them, and the tax,
    // where the reports are held against each other without a ledger figure.
    void collected(const ReportCode& office, const QString& dept, const QList<qint64>& buildings, const QString& month) {
        const QDate from = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        // From the first of the month to the day before the first of the next, so the length of
        // the month needs no table: 202403 gives 2024-03-01 to 2024-03-31.
        const ReportRange range{from, from.addMonths(1).addDays(-1)};
        const QString group = QStringLiteral("collected %1 %2").arg(office.code, month);
        const QString taxGroup = QStringLiteral("tax %1 %2").arg(office.code, month);

        QVariantList p;
        // Kept as a statement of its own because it fills p as well as giving the text. Written
        // inside the call below, p could be copied before it was filled, since C++ leaves the
        // order of arguments open.
        const QString inMonth = range.sql(QStringLiteral("w.ZJ_SKRQ"), p);
        add(group, QStringLiteral("总账"), ledger(office.code, QStringLiteral("NOT %1 AND %2").arg(st::Uncollected(QStringLiteral("w")), inMonth), p));

        CollectionSummaryRun summary;
        summary.offices = {office};
        summary.items = ReportFilter::Of(s_.items);
        summary.dates = range;
        summary.deptCode = dept;
        const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db_, summary));
        add(group, QStringLiteral("收款汇总表"), sums.amount);
        add(taxGroup, QStringLiteral("收款汇总表"), sums.tax);

        DailyCollectionRun daily;
        // Copies the ReportRun part of the summary's settings into the daily run, so that both
        // reports are asked about the same selection; settings that belong to the daily report
        // alone keep their defaults.
        static_cast<ReportRun&>(daily) = summary;
        const DailyCollectionTotals day = SumDailyCollections(ListDailyCollections(db_, daily));
        add(group, QStringLiteral("收款日报表"), day.amount);
        add(taxGroup, QStringLiteral("收款日报表"), day.tax);

        ChargeSummaryRun charges;
        charges.offices = {office};
        charges.items = summary.items;  // without it, the money of a code that is no listed item is counted too
        charges.dates = range;
        charges.fromText = range.from.toString(QStringLiteral("yyyy/MM/dd"));
        charges.toText = range.to.toString(QStringLiteral("yyyy/MM/dd"));
        charges.comparisonYear = month.left(4);
        charges.itemList = LoadCurrentItems(db_);
        charges.natureList = LoadReportNatures(db_);
        const std::vector<ChargeSummaryBlock> blocks = SummarizeCharges(db_, charges);
        add(group, QStringLiteral("收费汇总"), ChargeSummaryTotal(blocks).total(), withoutMonth(ChargeSummaryWithoutMonth(blocks)));

        CollectionAnalysisRun analysis;
        analysis.buildings = buildings;
        analysis.items = s_.items;
        analysis.dates = range;
        const CollectionAnalysisResult analysed = AnalyseCollections(db_, analysis);
        add(group, QStringLiteral("收款分析"), analysed.grand, withoutMonth(analysed.withoutMonth));

        monthly(group, QStringLiteral("综合月报表 实收合计"), office.code, month, MonthlyEditionKind::B, MonthlyCol::实收合计);
        monthly(taxGroup, QStringLiteral("综合月报表 当月税额"), office.code, month, MonthlyEditionKind::C, MonthlyCol::当月税额);
    }

    static QString owedGroup(const QString& office, const QDate& cutoff) {
        return QStringLiteral("owed %1 at %2").arg(office, cutoff.toString(Qt::ISODate));
    }

    // The ledger's owed at a cut-off: of a month up to the cut-off's, entered by the cut-off
    // day, not collected by it, not refunded, not closed by a settlement by then. The rows that
    // are so but of no valid charge month belong to no month: they are left out, in words.
    void owedLedger(const QString& group, const QString& office, const QDate& cutoff, const QStringList& items = {}) {
        // Compared with the day after by "<" and ">=", so that a date carrying a time still counts
        // to its own day: at a cut-off of 2024-06-30, "2024-06-30 15:20" lies before "2024-07-01",
        // whereas "<= 2024-06-30" would miss it.
        const QString w = QStringLiteral("w"), dayAfter = cutoff.addDays(1).toString(Qt::ISODate);
        const QString owed = QStringLiteral("(w.ZJ_BDRQ IS NULL OR w.ZJ_BDRQ < ?) AND (%1 OR w.ZJ_SKRQ >= ?) AND %2 AND %3")
                                 .arg(st::Uncollected(w), st::Unrefunded(w), st::OpenAtCutoff(w));
        // Three times the same day: for the entry date, for the collection date and for the mark
        // inside OpenAtCutoff. The month's parameter goes in front of them in the sum below, as
        // its condition does in the text.
        const QVariantList days{dayAfter, dayAfter, dayAfter};
        const Money amount = ledger(office, QStringLiteral("%1 <= ? AND ").arg(st::ValidChargeMonth(w)) + owed,
                                    QVariantList{cutoff.toString(QStringLiteral("yyyyMM"))} + days, items);
        // A comparison with NULL is not true in SQL, so rows without a valid month have already
        // dropped out of the sum above. Counting them under the same remaining conditions lets the
        // ledger say how many it left out, as the reports do; a count of 0 gives no words.
        const qint64 monthless =
            ledgerValue(QStringLiteral("COUNT(*)"), office, QStringLiteral("%1 IS NULL AND ").arg(st::ValidChargeMonth(w)) + owed, days, items)
                .toLongLong();
        add(group, QStringLiteral("总账"), amount, withoutMonth(monthless));
    }

    // The arrears list's total of the items (the scope's, or `items`) at a cut-off.
    // With the list's words of the rows it left out.
    std::pair<Money, QString> arrearsTotal(const ReportCode& office, const QList<qint64>& buildings, const QDate& cutoff,
                                           const QStringList& items = {}) {
        // Late entries are left out because owedLedger likewise drops rows whose ZJ_BDRQ lies
        // after the cut-off day. The total is read from the table's last row, which is looked at
        // only when the list has data rows; otherwise the figure is zero.
        ArrearsRun arrears;
        arrears.office = office;
        arrears.buildings = buildings;
        arrears.items = items.isEmpty() ? s_.items : items;
        arrears.itemList = itemList_;
        arrears.months.month = cutoff.toString(QStringLiteral("yyyyMM"));
        arrears.cutoff = cutoff;
        arrears.withoutLateEntries = true;
        const ArrearsList list = ListArrears(db_, arrears);
        return {list.dataRows == 0 ? Money() : shown(list.table.rows.text(list.table.rows.size() - 1, kArrearsAmount)),
                withoutMonth(list.withoutMonth)};
    }

    // Two questions at one cut-off: what is owed up to its month, and what was paid ahead for
    // later months. No receivable falls in both ledger sums, since one takes months up to the
    // cut-off's and the other months after it: at 2024-06-30, a row of 202409 collected on
    // 2024-06-12 counts as ahead, not as owed.
    void owed(const ReportCode& office, const QList<qint64>& buildings, const QDate& cutoff) {
        const QString month = cutoff.toString(QStringLiteral("yyyyMM"));
        const QString dayAfter = cutoff.addDays(1).toString(Qt::ISODate);
        const QString group = owedGroup(office.code, cutoff);
        const QString ahead = QStringLiteral("ahead %1 at %2").arg(office.code, cutoff.toString(Qt::ISODate));
        const QString w = QStringLiteral("w");

        owedLedger(group, office.code, cutoff);
        // Collected by the cut-off day for a later month, not refunded.
        add(ahead, QStringLiteral("总账"),
            ledger(office.code, QStringLiteral("NOT %1 AND w.ZJ_SKRQ < ? AND %2 > ? AND %3").arg(st::Uncollected(w), st::ValidChargeMonth(w), st::Unrefunded(w)),
                   {dayAfter, month}));
        const auto [listed, listSaid] = arrearsTotal(office, buildings, cutoff);
        add(group, QStringLiteral("欠收与溢收汇总 欠费"), listed, listSaid);

        monthly(group, QStringLiteral("综合月报表 欠收合计"), office.code, month, MonthlyEditionKind::B, MonthlyCol::欠收合计);
        monthly(ahead, QStringLiteral("综合月报表 预收余额"), office.code, month, MonthlyEditionKind::B, MonthlyCol::预收余额);

        OverpaymentRun over;
        over.office = office;
        over.buildings = buildings;
        over.items = s_.items;
        over.itemList = itemList_;
        over.month = month;
        over.cutoff = cutoff;
        add(ahead, QStringLiteral("欠收与溢收汇总 溢收"), lastRow(ListOverpayment(db_, over), QStringLiteral("金额")));

        // One statistic, run in its two kinds, serves both questions; the kind decides which group
        // its total joins.
        for (const ItemStatistic kind : {ItemStatistic::ArrearsSummary, ItemStatistic::OverpaymentSummary}) {
            ItemStatisticsRun items;
            items.kind = kind;
            items.cutoff = cutoff;
            items.offices = {office};
            items.items = itemList_;
            const ItemStatisticsResult r = RunItemStatistic(db_, items);
            const bool arrearsKind = kind == ItemStatistic::ArrearsSummary;
            add(arrearsKind ? group : ahead, arrearsKind ? QStringLiteral("项目欠费汇总统计") : QStringLiteral("项目溢收汇总统计"),
                r.dataRows == 0 ? Money() : lastRow(r.table, QStringLiteral("合计金额")), withoutMonth(r.withoutMonth));
        }
    }

    // ---- The roads that collect, read on `today` -----------------------------------------

    QString todayMonth() const { return s_.today.toString(QStringLiteral("yyyyMM")); }
    // Shared by bank() and desk(): the desk's open receivables of the bank's items are held
    // against the bank's own figures.
    QString bankGroup(const QString& office) const {
        return QStringLiteral("bank %1 at %2").arg(office, s_.today.toString(Qt::ISODate));
    }
    // A fixed hour on the scope's day instead of the clock's time, so that what the batch is built
    // with does not change from run to run.
    ledger::Actor actor(const QString& dept) const {
        return ledger::Actor::At(s_.userCode, s_.userName, dept, QDateTime(s_.today, QTime(10, 0)));
    }
    // The first line of a road's words: enough to name it.
    static QString firstLine(const QString& words) { return words.section(u'\n', 0, 0); }
    // The words of several households, each once, with how many said them.
    static QString saidOf(const std::map<QString, int>& words) {
        // The map keeps the texts sorted and counts repeats, so the same refusals give the same
        // words whatever order they came in. CompareCompanyFigures relies on this, as it compares
        // words exactly. A text said three times gets "（3户）" after it, one said once stands alone.
        QStringList out;
        for (const auto& [text, n] : words) out << (n > 1 ? QStringLiteral("%1（%2户）").arg(text).arg(n) : text);
        return out.join(QStringLiteral("；"));
    }

    // The desk: each household of the office's rooms, current or moved out, as the cashier's two
    // trees list them, with its open receivables; every row ticked and collected without a
    // receipt (不记录票据信息) in cash, as the screen collects, in a transaction undone afterwards.
    void desk(const ReportCode& office, const QString& dept) {
        CashierState state;
        state.setOffice(office.code, LoadChargeItemTaxes(db_, office.code));
        state.receiptTypes = LoadReceiptTypes(db_, dept);
        int noRecord = -1;
        for (int i = 0; i < state.receiptTypes.size(); ++i)
            if (state.receiptTypes[i].kind == ReceiptKind::NoRecord) noRecord = i;
        const QList<PaymentMethod> methods = LoadPaymentMethods(db_);
        const int method = DefaultPaymentMethod(methods);

        Money listed, bankListed, collected;
        std::map<QString, int> refusals;
        // One household from its open rows to the undone collection. The rows are added to
        // `listed` before anything can be refused, and `collected` grows only on success, so the
        // gap between the two is the money refused, with its reasons in `refusals`.
        const auto collect = [&](const CashierRoomHousehold& h) {
            const QList<FrontDeskReceivable> rows = HouseholdReceivables(db_, {h.ZH_ID}, ReceivableOrder::ByItem, false);
            for (const FrontDeskReceivable& r : rows) {
                listed += r.amount;
                if (s_.bankItems.contains(r.itemCode)) bankListed += r.amount;
            }
            if (rows.isEmpty()) return;
            // The one state serves household after household, so the order matters: the household,
            // its rows and the receipt type are set before the clicks, and the request is filled
            // from the state after them.
            state.chooseHousehold(h.ZH_ID);
            state.setRows(rows);
            state.chooseReceiptType(noRecord);
            for (int i = 0; i < rows.size(); ++i)
                if (const CashierOutcome o = state.click(i); !o.done) ++refusals[o.message];
            CollectRequest req;
            req.kind = ReceiptKind::NoRecord;
            req.noPrint = state.noPrint;
            // Takes the rows that are ticked once the clicks are done, not the rows that were
            // listed: a row whose click was refused stays out of the request, and tickedTotal()
            // below counts the same ticked rows.
            for (const CashierRow& r : state.rows())
                if (r.ticked) req.ticked.push_back({r.ZJ_ID, r.itemName, r.itemCode, r.month, r.amount, r.subject});
            req.lines = state.receiptLines();
            // Everything after the first blank of the household's text, so "101 A B" gives the
            // payer "A B".
            req.header.payer = h.text.section(u' ', 1);
            req.header.issuer = req.header.payee = s_.userName;
            req.header.method = method >= 0 ? methods[method].name : QString();
            req.header.issueDate = req.header.collectDate = s_.today;
            req.header.officeCode = office.code;
            req.deptCode = dept;
            req.userName = s_.userName;
            req.userCode = s_.userCode;
            req.today = s_.today;
            // Undone whether Collect succeeded or not, and before the next household is read. Were
            // it kept, these receivables would be collected when notices() reads them, and its
            // figures would fall short of the ledger's taken earlier.
            Transaction undone(db_);
            const CollectResult r = Collect(db_, req);
            undone.rollback();
            if (r.ok) collected += state.tickedTotal();
            else ++refusals[firstLine(r.message)];
        };
        // A household may be listed both as current and as moved out; it is collected the first
        // time it is met, so its money is not counted twice.
        QSet<qint64> seen;
        const QList<CashierBuilding> buildings = OfficeBuildings(db_, office.code);
        for (const bool movedOut : {false, true}) {
            const QHash<qint64, QList<CashierRoomHousehold>> rooms = OfficeHouseholds(db_, office.code, movedOut);
            for (const CashierBuilding& b : buildings)
                for (const CashierRoomHousehold& h : rooms.value(b.L_ID))
                    if (!seen.contains(h.ZH_ID)) {
                        seen.insert(h.ZH_ID);
                        collect(h);
                    }
        }
        const QString group = owedGroup(office.code, s_.today);
        add(group, QStringLiteral("收费处理 应收"), listed);
        add(group, QStringLiteral("收费处理 收款"), collected, saidOf(refusals));
        // Without bank items bank() adds nothing, and a lone zero would form a group that agrees
        // with itself and be counted as agreeing.
        if (!s_.bankItems.isEmpty()) add(bankGroup(office.code), QStringLiteral("收费处理 应收"), bankListed);
    }

    // The payment notices of the office's households over the months up to today's, one notice
    // a household (合并输出), and the dunning sheets of every building's rooms up to today's
    // month, three items a sheet as the screen allows.
    void notices(const ReportCode& office) {
        NoticeBuildParams p;
        p.officeCode = office.code;
        for (const NoticeChoice& c : NoticeHouseholds(db_, office.code)) p.households << c.key.toLongLong();
        p.itemCodes = s_.items;
        p.firstMonth = s_.firstMonth;
        p.lastMonth = todayMonth();
        p.range = true;
        p.operatorName = s_.userName;
        Money notices, details;
        for (const NoticeRecord& r : BuildNoticeSet(db_, p)) notices += r.value(QStringLiteral("本月应收")).value<Money>();
        // The callback returns true to ask for the next household's details; the number it is
        // handed first is not needed for a sum.
        ReadNoticeDetailsOf(db_, p, p.households, [&](int, const NoticeDetails& d) {
            details += d.total;
            return true;
        });
        const QString group = owedGroup(office.code, s_.today);
        const QString left = withoutMonth(NoticeRowsWithoutMonth(db_, p));
        add(group, QStringLiteral("缴款通知单"), notices, left);
        add(group, QStringLiteral("缴款通知单明细"), details, left);

        DunningRequest dunning;
        dunning.cutoffMonth = todayMonth();
        // The keys of the tree's nodes carry more than an id: two characters stand before a
        // building's number and one after a household's, and they are cut off before the
        // conversion.
        for (const DunningNode& b : DunningBuildings(db_, office.code))
            for (const DunningNode& room : DunningRooms(db_, b.key.mid(2).toLongLong(), dunning.cutoffMonth))
                dunning.households << room.key.chopped(1).toLongLong();
        Money sheets;
        qint64 undated = 0;
        // Six items make two rounds, 01 to 03 and 04 to 06; seven would make a third of one item,
        // as mid() stops at the end of the list. The rounds share no item, so their totals and
        // their counts of undated rows can simply be added up.
        for (int i = 0; i < s_.items.size(); i += 3) {
            dunning.itemCodes = s_.items.mid(i, 3);
            qint64 left = 0;
            // The work table is held until the end of the round because both calls below find it
            // by its name.
            const std::unique_ptr<WorkTable> table = BuildDunningTable(db_, dunning, &left);
            undated += left;
            const QList<DunningHousehold> households = DunningHouseholds(db_, table->name());
            ReadDunningSheets(db_, table->name(), households, 0, int(households.size()), [&](int, const DunningSheetData& d) {
                sheets += d.total;
                return true;
            });
        }
        add(group, QStringLiteral("催款通知单"), sheets, withoutMonth(undated));
    }

    // The bank: the candidates of a batch of the bank's items over the months up to today's, and
    // the lines of the batch built of them, in a transaction undone afterwards.
    void bank(const ReportCode& office, const QString& dept, const QList<qint64>& buildings) {
        if (s_.bankItems.isEmpty()) return;
        const QString group = bankGroup(office.code);
        owedLedger(group, office.code, s_.today, s_.bankItems);
        const auto [listed, listSaid] = arrearsTotal(office, buildings, s_.today, s_.bankItems);
        add(group, QStringLiteral("欠收与溢收汇总 欠费"), listed, listSaid);

        // The candidates' total and the batch's lines are separate figures, so money lost between
        // choosing the households and writing the batch shows up as a difference.
        const CandidateList candidates =
            ListCandidates(db_, office.code, s_.bankItems, s_.firstMonth, todayMonth(), HouseholdAddresses(db_, office.code));
        add(group, QStringLiteral("银行扣缴 扣缴业主"), candidates.total);
        NewWithholdingBatch batch;
        batch.officeCode = office.code;
        batch.officeName = office.name;
        batch.month = batch.toMonth = todayMonth();
        batch.fromMonth = s_.firstMonth;
        batch.itemCodes = s_.bankItems;
        batch.candidates = candidates.rows;
        Money lines;
        QString said;
        {
            Transaction undone(db_);
            const WithholdingBatchResult r = BuildWithholdingBatch(db_, batch, actor(dept));
            if (r.ok) {
                // The lines are read back before the rollback, since the batch exists only inside
                // this transaction. A batch refused leaves the sum at zero, with the first line of
                // the refusal as its words.
                for (const WithholdingLine& l : BatchLines(db_, r.number)) lines += l.amount;
            } else {
                said = firstLine(r.message);
            }
            undone.rollback();
        }
        add(group, QStringLiteral("银行扣缴 扣缴单"), lines, said);
    }

    // The figure of a 综合月报表 column, with the screen's words of rows it left out.
    void monthly(const QString& group, const QString& source, const QString& office, const QString& month, MonthlyEditionKind edition,
                 MonthlyCol col) {
        MonthlyInputs in;
        in.edition = edition;
        in.month = month;
        in.grouping = MonthlyGrouping::Office;
        in.offices = {office};
        in.items = s_.items;
        in.itemNames = s_.itemNames;
        in.natures = s_.natures;
        const MonthlyRun run = RunMonthlyReport(db_, in);
        // A report that could not be made still adds a figure, of zero and with the problem as its
        // words, so the group shows that this road was tried. The problem also goes to problems_,
        // which run() lists whatever the group's verdict.
        if (run.problem || !run.report) {
            const QString problem = run.problem ? run.problem->text : QStringLiteral("no report");
            problems_ << QStringLiteral("综合月报表 %1 %2: %3").arg(office, month, problem);
            add(group, source, {}, problem);
            return;
        }
        // The run is for a single office, so where the report has no row under the office's code,
        // its total row stands in for it.
        const MonthlyRow* row = run.report->find(office);
        add(group, source, shown((row ? *row : run.report->total)[col].text()), withoutMonth(run.report->withoutMonth));
    }

    // The words of the screens that leave out rows without a charge month.
    static QString withoutMonth(qint64 rows) { return rows ? st::NoChargeMonthText(rows) : QString(); }

    Db& db_;
    const CrossCheckScope& s_;
    QList<ReportCode> itemList_;
    std::vector<CrossCheckFigure> figures_;
    QStringList problems_;
};
}  // namespace

// Sorts the figures into groups and judges each one. Equal to the fen counts as agreeing;
// otherwise the group is a difference, and also "silent" if even the figures without an accounting
// word disagree. With 100.00, 100.00 and 98.00 where the last says what it left out, the group is
// a difference but not silent; without those words it is both.
CrossCheckResult JudgeCompanyFigures(std::vector<CrossCheckFigure> figures) {
    CrossCheckResult out;
    // Moved into the result before the groups take pointers to its elements; the vector must not
    // grow or be reassigned while those pointers are in use.
    out.figures = std::move(figures);
    std::map<QString, std::vector<const CrossCheckFigure*>> groups;
    // The map sorts by name, so the order in which groups first appeared is kept apart and used
    // for the output.
    QStringList order;
    for (const CrossCheckFigure& f : out.figures) {
        if (!groups.count(f.group)) order << f.group;
        groups[f.group].push_back(&f);
    }
    for (const QString& g : order) {
        const auto& list = groups[g];
        bool same = true;
        for (const CrossCheckFigure* f : list) same = same && f->amount.RoundTo(2) == list.front()->amount.RoundTo(2);
        if (same) {
            ++out.agreeing;
            continue;
        }
        // The figures that say nothing of it must agree among themselves: the others say why.
        std::optional<Money> quiet;
        // Stays false when fewer than two figures are without an accounting word, as there is then
        // nothing left to disagree.
        bool silent = false;
        for (const CrossCheckFigure* f : list) {
            if (Accounts(f->said)) continue;
            if (!quiet) quiet = f->amount.RoundTo(2);
            else silent = silent || *quiet != f->amount.RoundTo(2);
        }
        if (silent) out.silent << g;
        QStringList named;
        for (const CrossCheckFigure* f : list)
            named << f->source + u' ' + f->amount.toString(2) + (f->said.isEmpty() ? QString() : QStringLiteral(" (“%1”)").arg(f->said));
        // Names each figure of the group, not just the odd one out, as the judgement does not know
        // which road is right.
        out.differences << g + QStringLiteral(": ") + named.join(QStringLiteral(", "));
    }
    return out;
}

CrossCheckResult CrossCheckCompany(Db& db, const CrossCheckScope& scope) { return CompanyAuditor(db, scope).run(); }

// Compares two cross-checks, for instance of one company before and after its database was brought
// over. Figures are matched by group and source, so both must come from the same scope; a road
// whose amount is the same but whose words changed is reported too.
QStringList CompareCompanyFigures(const CrossCheckResult& own, const CrossCheckResult& other) {
    // An amount and, where the road said anything, its words.
    const auto stated = [](const CrossCheckFigure& f) {
        return f.amount.toString(2) + (f.said.isEmpty() ? QString() : QStringLiteral(" (“%1”)").arg(f.said));
    };
    QStringList out;
    std::map<QString, const CrossCheckFigure*> theirs;
    // A later figure of the same name would take the place of an earlier one here, hence the need
    // for unique names.
    for (const CrossCheckFigure& f : other.figures) theirs[f.group + QStringLiteral(" / ") + f.source] = &f;
    for (const CrossCheckFigure& f : own.figures) {
        const QString name = f.group + QStringLiteral(" / ") + f.source;
        const auto it = theirs.find(name);
        if (it == theirs.end()) {
            out << name + QStringLiteral(": ") + stated(f) + QStringLiteral(", the other has none");
            continue;
        }
        if (it->second->amount.RoundTo(2) != f.amount.RoundTo(2) || it->second->said != f.said)
            out << name + QStringLiteral(": ") + stated(f) + QStringLiteral(", the other ") + stated(*it->second);
        // What has been matched is taken out, so that the figures left at the end are those the
        // own side lacks.
        theirs.erase(it);
    }
    for (const auto& [name, f] : theirs) out << name + QStringLiteral(": none, the other ") + stated(*f);
    return out;
}
