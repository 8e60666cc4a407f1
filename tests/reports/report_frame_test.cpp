#include "common/flex_grid.h"
#include "common/session.h"
#include "reports/arrears/item_statistics_form.h"
#include "reports/arrears/yearly_receipts_form.h"
#include "reports/monthly/graded_monthly_form.h"
#include "reports/monthly/monthly_form.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/report_runner.h"
#include "reports/frame/statistics_grid.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QSemaphore>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include "support/wait.h"
#include "support/keys.h"

TEST(ReportFilterRules, AllMeansNoConditionAndAnEmptyChoiceMatchesNothing) {
    struct Case {
        ReportFilter filter;
        QString sql;
        QVariantList params;
        bool matchesEmpty;
    };
    const Case cases[] = {
        {ReportFilter::All(), "1 = 1", {}, true},
        {ReportFilter::Of({}), "1 = 0", {}, false},
        {ReportFilter::Of({"01", "02"}), "w.ZJ_LX IN (?, ?)", {"01", "02"}, false},
    };
    for (const Case& c : cases) {
        QVariantList params;
        EXPECT_EQ(c.filter.sql("w.ZJ_LX", params), c.sql);
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(c.filter.matches(QString()), c.matchesEmpty);
    }
}

TEST(ReportRangeRules, TheLastDayIsInsideWholeAndTheNextDayIsNot) {
    const ReportRange r{QDate(2024, 1, 1), QDate(2024, 1, 31)};
    QVariantList params;
    EXPECT_EQ(r.sql("t.收款日期", params), "t.收款日期 >= ? AND t.收款日期 < ?");
    EXPECT_EQ(params, (QVariantList{"2024-01-01", "2024-02-01"}));
    const std::pair<QVariant, bool> stored[] = {
        {"2024-01-31 23:59:59", true}, {"2024-01-31", true},  {"2024/1/5", true},          {"2024-02-01", false},
        {"2023-12-31 23:00:00", false}, {QVariant(), false}, {QString("不是日期"), false},
    };
    for (const auto& [value, inside] : stored) EXPECT_EQ(r.contains(value), inside) << value.toString().toStdString();
    EXPECT_EQ(r.text(), "日期范围:2024年01月01日至2024年01月31日");
}

TEST(ReportFigures, PercentIsExactWithHalvesAwayFromZero) {
    EXPECT_EQ(ReportPercent(Money::Parse(QStringLiteral("98.765")), Money::Yuan(100)), "98.77%");
    EXPECT_EQ(ReportPercent(Money::Parse(QStringLiteral("60")), Money::Yuan(100)), "60.00%");
    EXPECT_EQ(ReportPercent(Money::Yuan(1), Money::Yuan(3)), "33.33%");
    EXPECT_EQ(ReportPercent(Money::Yuan(2), Money::Yuan(3)), "66.67%");
    EXPECT_EQ(ReportPercent(Money::Yuan(5), Money()), "-");
    EXPECT_EQ(ReportPercent(qint64(1), qint64(8)), "12.50%");
    EXPECT_EQ(ReportPercent(qint64(0), qint64(0)), "-");
    EXPECT_EQ(ReportDay("2024-03-05 17:30:00"), "2024-03-05");
    EXPECT_EQ(ReportDay("2024/3/5"), "2024-03-05");
    EXPECT_EQ(ReportDay(QVariant()), "");
}

namespace {
// A statement that runs until it is interrupted.
// The report screens are driven step by step in these tests: a click on a run button returns
// once its run has ended and shows its result (the runner's own tests below start runs
// without waiting).
const bool kReportHandlersWait = [] {
    ReportRunner::setHandlersWait(true);
    return true;
}();

// What a started run ended with: its result, its error, or nothing (stopped).
template <class T>
struct RunEnd {
    std::optional<T> result;
    std::optional<QString> error;
};

// Starts the work without the handlers' wait and waits for the run's end.
template <class T>
RunEnd<T> RunToEnd(ReportRunner& runner, Db& db, std::function<T(Db&, ReportProgress&)> work, bool* started = nullptr) {
    ReportRunner::setHandlersWait(false);
    auto end = std::make_shared<RunEnd<T>>();
    const bool ok = runner.start<T>(
        db, std::move(work), [end](T&& r) { end->result = std::move(r); },
        [end](const DbError& e) { end->error = e.text(); });
    if (started) *started = ok;
    ReportRunner::setHandlersWait(kReportHandlersWait);
    EXPECT_TRUE(WaitFor([&] { return !runner.running(); }));
    return *end;
}

const QString kEndlessCount = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000000) SELECT COUNT(*) FROM n");
}  // namespace

class ReportRunnerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        screen = new QWidget;
        runButton = new QPushButton(QStringLiteral("统计"), screen);
        stopButton = new QPushButton(QStringLiteral("停止"), screen);
        bar = new QProgressBar(screen);
        runner = new ReportRunner(screen, bar, stopButton, [this](const QString& s) { statuses << s; });
        runner->setLockedWhileRunning({runButton});
        screen->show();
    }
    void TearDown() override {
        delete screen;
        DbTest::TearDown();
    }
    QWidget* screen = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* stopButton = nullptr;
    QProgressBar* bar = nullptr;
    ReportRunner* runner = nullptr;
    QStringList statuses;
};

TEST_F(ReportRunnerTest, TheWorkRunsOnAConnectionOfItsOwnAndHandsItsResultBack) {
    db().exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('01', '住宅'), ('02', '商铺')");
    const int before = ReportRunner::runsStarted();
    const std::optional<int> n = RunToEnd<int>(*runner, db(), [&](Db& own, ReportProgress& p) {
                                     EXPECT_NE(&own, &db());
                                     p.setStage(QStringLiteral("正在统计"));
                                     return own.scalar("SELECT COUNT(*) FROM FWXZK").toInt();
                                 }).result;
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, 2);
    EXPECT_EQ(ReportRunner::runsStarted(), before + 1);
    EXPECT_TRUE(runButton->isEnabled());
    EXPECT_FALSE(stopButton->isEnabled());
}

TEST_F(ReportRunnerTest, AnErrorOfTheWorkReachesTheCaller) {
    const RunEnd<int> end = RunToEnd<int>(
        *runner, db(), [](Db& own, ReportProgress&) { return own.scalar("SELECT nothing FROM 不存在").toInt(); });
    EXPECT_FALSE(end.result);
    ASSERT_TRUE(end.error);
    EXPECT_FALSE(end.error->isEmpty());
    EXPECT_TRUE(runButton->isEnabled());
}

// While a statement runs: the run button is off, the focus waits on the stop button, a
// second run is refused, and the stop button interrupts the statement itself.
TEST_F(ReportRunnerTest, TheStopButtonInterruptsTheRunningStatementAndASecondRunIsRefused) {
    ASSERT_TRUE(ActivateWindow(screen));
    runButton->setFocus();
    bool sawLocked = false, secondRefused = false;
    QTimer::singleShot(300, screen, [&] {
        sawLocked = !runButton->isEnabled() && stopButton->isEnabled() && screen->focusWidget() == stopButton && runner->running();
        secondRefused = !runner->start<int>(
            db(), [](Db&, ReportProgress&) { return 1; }, [](int&&) {}, {});
        stopButton->click();
    });
    // An endless statement: the run ends (RunToEnd waits for it) only where the stop ends it.
    const RunEnd<qint64> r = RunToEnd<qint64>(
        *runner, db(), [](Db& own, ReportProgress&) { return own.scalar(kEndlessCount).toLongLong(); });
    EXPECT_FALSE(r.result.has_value());
    EXPECT_FALSE(r.error.has_value());
    EXPECT_TRUE(sawLocked);
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(statuses.value(statuses.size() - 1), "统计已停止");
    EXPECT_TRUE(runButton->isEnabled());
    EXPECT_TRUE(FocusComesTo(runButton));
}

TEST_F(ReportRunnerTest, ClosingTheScreenStopsTheRunAndClosesItAfterwards) {
    class Screen : public QWidget {
    public:
        ReportRunner* runner = nullptr;
        void closeEvent(QCloseEvent* e) override {
            if (runner && runner->holdClose(e)) return;
            QWidget::closeEvent(e);
        }
    } s;
    ReportRunner own(&s, nullptr, nullptr);
    s.runner = &own;
    s.show();
    bool heldOpen = false;
    QTimer::singleShot(300, &s, [&] {
        s.close();
        heldOpen = s.isVisible();
    });
    const RunEnd<qint64> r =
        RunToEnd<qint64>(own, db(), [](Db& d, ReportProgress&) { return d.scalar(kEndlessCount).toLongLong(); });
    EXPECT_FALSE(r.result.has_value());
    EXPECT_TRUE(heldOpen);
    EXPECT_TRUE(WaitFor([&] { return !s.isVisible(); }));
}

namespace {
// Two report windows run at once: the first one's result shows when its own run ends, while
// the second one's run still goes; the handlers that started them returned at once.
TEST_F(DbTest, EachWindowShowsItsResultWhenItsOwnRunEnds) {
    ReportRunner::setHandlersWait(false);
    QWidget first, second;
    ReportRunner a(&first, nullptr, nullptr), b(&second, nullptr, nullptr);
    first.show();
    second.show();
    auto releaseA = std::make_shared<QSemaphore>(), releaseB = std::make_shared<QSemaphore>();
    std::optional<int> shownA, shownB;
    ASSERT_TRUE(a.start<int>(
        db(),
        [releaseA](Db& own, ReportProgress&) {
            releaseA->acquire();
            return own.scalar("SELECT 1").toInt();
        },
        [&](int&& r) { shownA = r; }, {}));
    ASSERT_TRUE(b.start<int>(
        db(),
        [releaseB](Db& own, ReportProgress&) {
            releaseB->acquire();
            return own.scalar("SELECT 2").toInt();
        },
        [&](int&& r) { shownB = r; }, {}));
    EXPECT_TRUE(a.running() && b.running());
    releaseA->release();
    EXPECT_TRUE(WaitFor([&] { return shownA.has_value(); }));
    EXPECT_EQ(shownA, 1);
    EXPECT_FALSE(shownB.has_value());
    EXPECT_TRUE(b.running());
    releaseB->release();
    EXPECT_TRUE(WaitFor([&] { return shownB.has_value(); }));
    EXPECT_EQ(shownB, 2);
    ReportRunner::setHandlersWait(kReportHandlersWait);
}
}  // namespace

namespace {
// Every entry of a list ticked is "all": no condition, so rows without a code count too.
TEST(ReportLists, EveryEntryTickedIsNoCondition) {
    QListWidget list;
    FillTickList(&list, QList<ReportCode>{{"01", "住宅"}, {"02", "商铺"}});
    EXPECT_TRUE(TickedOrAll(&list).all);  // none ticked
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(TickedOrAll(&list).codes, QStringList{"01"});
    EXPECT_FALSE(EveryEntryTicked(&list));
    list.item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(EveryEntryTicked(&list));
    EXPECT_TRUE(TickedOrAll(&list).all);
    QVariantList params;
    EXPECT_EQ(TickedOrAll(&list).sql("w.FWXZ_DH", params), "1 = 1");
}
}  // namespace

namespace {
// A shown table: the grid reads the marks and merges from the table (a later mark paints
// over an earlier one, bold adds up), a colour or bold set on the grid's cell goes first,
// and removing a row keeps the looks of the others.
// The drill-down button over a cell stands at its left edge; a column too narrow for the button
// and the amount beside it is widened until the whole amount reads right of the button, a wide
// one keeps its width, and the button lies inside its cell.
TEST(ReportCellButton, ANarrowColumnIsWidenedSoTheAmountReadsBesideTheButton) {
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("<项目|>金额|>金额|"));
    grid.setRows(2);
    grid.setTextMatrix(1, 1, QStringLiteral("1234567.89"));
    grid.setTextMatrix(1, 2, QStringLiteral("1234567.89"));
    grid.setColWidth(1, 300);   // far narrower than the amount
    grid.setColWidth(2, 6000);  // room for both
    grid.resize(900, 200);
    grid.show();
    QPushButton button(QStringLiteral("…"), grid.viewport());
    const int buttonWidth = 20;
    const int wide = grid.columnWidth(2);
    for (int col : {1, 2}) {
        SCOPED_TRACE(col);
        ShowButtonOverCell(&button, grid, 1, col, buttonWidth);
        const QRect cell = grid.visualRect(grid.model()->index(0, col));
        EXPECT_TRUE(button.isVisible());
        EXPECT_EQ(button.width(), buttonWidth);
        EXPECT_TRUE(cell.contains(button.geometry()));
        EXPECT_GE(grid.columnWidth(col), grid.cellWidthNeeded(1, col) + buttonWidth);
        EXPECT_LE(button.geometry().right(), cell.right() - grid.fontMetrics().horizontalAdvance(grid.textMatrix(1, col)));
    }
    EXPECT_EQ(grid.columnWidth(2), wide);
}

TEST(ReportTableShown, MarksAndMergesAreReadFromTheTable) {
    const QColor band(0xFF, 0xF0, 0xC0), stripe(0xE0, 0xE0, 0xE0), total(0xC0, 0xE0, 0xFF);
    auto table = std::make_shared<ReportTable>();
    table->format = QStringLiteral("<序|<管理处|<业户|>金额|");
    table->add({"1", "东城", "甲", "1.00", "k1"});
    table->add({"2", "东城", "甲", "2.00", "k2"});
    table->add({"3", "西城", "乙", "3.00", "k3"});
    const int last = table->add({"", "合计", "合计", "6.00", ""});
    table->mark(last, total, 1, -1, true);  // marks of a row need not come in the order of the rows
    for (int r = 0; r < 3; ++r) {
        table->mark(r, stripe, 1, 3);
        table->mark(r, band, 1, 1);
    }
    table->mergeCols = {1, 2};
    table->hiddenCols = {4};
    FlexGrid grid;
    grid.setFixedRows(1);
    ShowReportTable(grid, table);

    ASSERT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.cellBackColor(1, 1), band);
    EXPECT_EQ(grid.cellBackColor(1, 2), stripe);
    EXPECT_EQ(grid.cellBackColor(3, 3), stripe);
    EXPECT_FALSE(grid.cellBackColor(1, 0).isValid());
    EXPECT_FALSE(grid.cellFontBold(1, 1));
    EXPECT_EQ(grid.cellBackColor(4, 4), total);
    EXPECT_TRUE(grid.cellFontBold(4, 2));
    EXPECT_FALSE(grid.cellFontBold(4, 0));
    // As the view draws them.
    QAbstractItemModel* model = grid.model();
    EXPECT_EQ(model->data(model->index(1, 2), Qt::BackgroundRole).value<QColor>(), stripe);
    EXPECT_TRUE(model->data(model->index(3, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::FontRole).isValid());
    EXPECT_EQ(grid.mergedCell(2, 1), QRect(1, 1, 1, 2));
    EXPECT_EQ(grid.mergedCell(2, 2), QRect(2, 1, 1, 2));
    EXPECT_EQ(grid.mergedCell(4, 1), QRect(1, 4, 1, 1));  // 合计 across is not a merge down
    EXPECT_EQ(grid.mergedCells(), (QList<QRect>{QRect(1, 1, 1, 2), QRect(2, 1, 1, 2)}));
    EXPECT_EQ(grid.rowSpan(0, 2), 2);
    EXPECT_EQ(grid.colWidth(4), 0);
    EXPECT_EQ(grid.textMatrix(3, 4), QStringLiteral("k3"));

    grid.setCellBackColor(2, 2, Qt::red);
    grid.setCellFontBold(4, 2, false);
    EXPECT_EQ(grid.cellBackColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(grid.cellBackColor(2, 3), stripe);
    EXPECT_FALSE(grid.cellFontBold(4, 2));
    EXPECT_TRUE(grid.cellFontBold(4, 3));

    grid.removeItem(1);
    ASSERT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.cellBackColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid.cellBackColor(1, 1), band);
    EXPECT_EQ(grid.cellBackColor(2, 3), stripe);
    EXPECT_EQ(grid.cellBackColor(3, 1), total);
    EXPECT_FALSE(grid.cellFontBold(3, 2));
    EXPECT_TRUE(grid.cellFontBold(3, 1));
    EXPECT_TRUE(grid.mergedCells().isEmpty());

    // The next run's table replaces the looks too.
    auto plain = std::make_shared<ReportTable>();
    plain->format = table->format;
    plain->add({"1", "北城", "丙", "9.00", ""});
    ShowReportTable(grid, plain);
    EXPECT_FALSE(grid.cellBackColor(1, 1).isValid());
    EXPECT_FALSE(grid.cellBackColor(1, 2).isValid());
}
}  // namespace

// The report screens' status bars name the login's department and post, or show nothing where
// the login has no names: never the bare words "部门" and "岗位".
TEST_F(DbTest, TheStatusBarsNameTheLoginsDepartmentAndPost) {
    using Make = std::function<QWidget*(Db&)>;
    const std::pair<const char*, Make> screens[] = {
        {"综合月报表B", [](Db& d) { return new frm综合月报表(d, MonthlyEditionKind::B); }},
        {"综合月报表C", [](Db& d) { return new frm综合月报表(d, MonthlyEditionKind::C); }},
        {"分等综合月报表", [](Db& d) { return new frm分等综合月报表(d); }},
        {"项目溢收统计", [](Db& d) { return new frm项目溢收统计(d); }},
        {"项目实收年度汇总统计", [](Db& d) { return new frm项目实收年度汇总统计(d); }},
    };
    const auto panelTexts = [](QWidget* screen) {
        QStringList out;
        for (QLabel* l : screen->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>())
            out << l->text().trimmed();
        return out;
    };
    for (const bool named : {true, false}) {
        PostRecord login{.userCode = "1001", .userName = "张明", .deptCode = "D01", .postCode = "P01"};
        if (named) {
            login.deptName = "东城物业部";
            login.postName = "收费员";
        }
        SetLoginRecord(login);
        for (const auto& [caption, make] : screens) {
            SCOPED_TRACE(std::string(caption) + (named ? "" : ", a login without names"));
            std::unique_ptr<QWidget> screen(make(db()));
            const QStringList texts = panelTexts(screen.get());
            EXPECT_EQ(texts.contains("东城物业部"), named) << texts.join(u'|').toStdString();
            EXPECT_EQ(texts.contains("收费员"), named) << texts.join(u'|').toStdString();
            if (!named) EXPECT_FALSE(texts.contains("部门") || texts.contains("岗位")) << texts.join(u'|').toStdString();
        }
    }
}
