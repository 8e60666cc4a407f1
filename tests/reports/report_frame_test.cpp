#include "reports/frame/report_frame.h"
#include "reports/frame/report_runner.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include "support/wait.h"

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
    const std::optional<int> n = runner->run<int>(db(), [&](Db& own, ReportProgress& p) {
        EXPECT_NE(&own, &db());
        p.setStage(QStringLiteral("正在统计"));
        return own.scalar("SELECT COUNT(*) FROM FWXZK").toInt();
    });
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, 2);
    EXPECT_EQ(ReportRunner::runsStarted(), before + 1);
    EXPECT_TRUE(runButton->isEnabled());
    EXPECT_FALSE(stopButton->isEnabled());
}

TEST_F(ReportRunnerTest, AnErrorOfTheWorkReachesTheCaller) {
    EXPECT_THROW(runner->run<int>(db(), [](Db& own, ReportProgress&) { return own.scalar("SELECT nothing FROM 不存在").toInt(); }),
                 DbError);
    EXPECT_TRUE(runButton->isEnabled());
}

// While a statement runs: the run button is off, the focus waits on the stop button, a
// second run is refused, and the stop button interrupts the statement itself.
TEST_F(ReportRunnerTest, TheStopButtonInterruptsTheRunningStatementAndASecondRunIsRefused) {
    QApplication::setActiveWindow(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen, kEventWaitMs));
    runButton->setFocus();
    bool sawLocked = false, secondRefused = false;
    QTimer::singleShot(300, screen, [&] {
        sawLocked = !runButton->isEnabled() && stopButton->isEnabled() && stopButton->hasFocus() && runner->running();
        secondRefused = !runner->run<int>(db(), [](Db&, ReportProgress&) { return 1; }).has_value();
        stopButton->click();
    });
    QElapsedTimer t;
    t.start();
    const std::optional<qint64> r =
        runner->run<qint64>(db(), [](Db& own, ReportProgress&) { return own.scalar(kEndlessCount).toLongLong(); });
    EXPECT_FALSE(r.has_value());
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(sawLocked);
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(statuses.value(statuses.size() - 1), "统计已停止");
    EXPECT_TRUE(runButton->isEnabled());
    EXPECT_TRUE(runButton->hasFocus());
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
    const std::optional<qint64> r =
        own.run<qint64>(db(), [](Db& d, ReportProgress&) { return d.scalar(kEndlessCount).toLongLong(); });
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(heldOpen);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.isVisible());
}
