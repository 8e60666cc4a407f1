// The screens of a large company (by default 20,000 households in two offices, 2.88 million
// receivables, 200,000 receipts with 1.2 million lines; one office measured) beside the bare
// SQL that reads the same rows, on SQLite and, when TENVARA_TEST_PG names a server
// ("host:port:user"), on PostgreSQL in a scratch database. Each step runs in a process of
// its own (the program starts itself with --step), so that its memory is its own.
//
// Prints one line per screen and database (and the clerk's path by keyboard, with the
// longest wait for the event loop of each action), then "ratio <sqlite|pg> <worst screen /
// bare>" per database over the steps whose bare took at least 50 ms, "rss_mb <report|export> <peak of the step>" per
// database, and at the end "rss_mb export <peak of the report's export>" over both.
//
//   bench_company_scale [--households N] [--folder DIR] [--pg-database NAME] [--only STEP,STEP]
//                       [--databases sqlite,pg]
//
// With --folder the SQLite company is kept in DIR/company.db, and with --pg-database the
// PostgreSQL one in that database; later runs use them again.
#include "collection/front_desk_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "common/ui_services.h"
#include "company_generator.h"
#include "company_runs.h"
#include "households/register_form.h"
#include "invoicing/invoice_report.h"
#include "invoicing/invoice_report_form.h"
#include "receivables/difference.h"
#include "receivables/payment_notices.h"
#include "ledger/ledger.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace {
const QString kScaleUser = QStringLiteral("1001");

// ---- Measuring --------------------------------------------------------------------------

double ScaleMs(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

double ScaleMedianMs(int times, const std::function<void()>& run) {
    std::vector<double> v;
    for (int i = 0; i < times; ++i) v.push_back(ScaleMs(run));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same, for runs that time their own part (after setting up what they need).
double ScaleBestOfMs(int times, const std::function<double()>& run) {
    double best = 0;
    for (int i = 0; i < times; ++i) {
        const double ms = run();
        if (i == 0 || ms < best) best = ms;
    }
    return best;
}
constexpr int kScaleRuns = 5;

long ScaleRssKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

QString gScaleLastMessage;  // the last message a screen showed

// The screens' questions answered without a dialog.
class ScaleUi : public UiServices {
public:
    MsgResult msgBox(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        gScaleLastMessage = text;
        std::printf("  message: %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool runPrintJob(const QString&, const std::function<void(QPrinter&)>&, bool) override { return false; }
    bool openWithRegisteredProgram(const QString&) override { return true; }
    bool choosePrinter(QPrinter&) override { return false; }
};

// ---- The steps, each in a process of its own ---------------------------------------------

struct ScaleStep {
    double screenMs = 0, bareMs = 0;
    QString note;
};

void ScaleSettle() { QApplication::processEvents(); }

// The invoicing report of the office over the range, as the clerk runs it: every item and
// receipt type ticked, "选择全部" methods.
void ScaleRunReport(frm开票数据统计& f, const GeneratedCompany& c) {
    f.Combo1->setCurrentIndex(f.Combo1->findData(c.reportOffice));
    f.Check1->setChecked(true);
    f.Check1_Click();
    f.Check2->setChecked(true);
    f.Check2_Click();
    f.DTPicker1->setDate(c.reportFrom);
    f.DTPicker2->setDate(c.reportTo);
    f.Command1_Click(0);
    ScaleSettle();
}

// The same rows of the report, read by the plainest query, in the order the report lists them
// (by book, number and payer).
qint64 ScaleBareReport(Db& db, const GeneratedCompany& c) {
    return BenchReadAll(db.execStreamed(
        QStringLiteral("SELECT t.入库单编号, t.票据编号, t.付款人, l.项目, l.摘要, l.金额, l.税额, t.开票日期, t.开票人, t.收款日期 "
                       "FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id "
                       "WHERE t.开票部门编号 = (SELECT 对应部门代号 FROM 设置管理处 WHERE GYD_DH = ?) "
                       "AND t.开票日期 >= ? AND t.开票日期 < ? ORDER BY t.入库单编号, t.票据编号, t.付款人, t.ID, l.ID"),
        {c.reportOffice, c.reportFrom.toString(Qt::ISODate), c.reportTo.addDays(1).toString(Qt::ISODate)}));
}

ScaleStep ScaleReportStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    const qint64 rows = ScaleBareReport(db, c);  // warms the cache
    frm开票数据统计 f(db);
    f.show();
    ScaleSettle();
    for (int i = 0; i < 3; ++i) {
        const double bare = ScaleMs([&] { ScaleBareReport(db, c); });
        const double screen = ScaleMs([&] { ScaleRunReport(f, c); });
        if (i == 0 || bare < s.bareMs) s.bareMs = bare;
        if (i == 0 || screen < s.screenMs) s.screenMs = screen;
    }
    s.note = QStringLiteral("%1 lines listed, %2 read bare").arg(f.records().size()).arg(rows);
    return s;
}

// The report's export through the export dialog; its baseline is writing the same cells
// with the library directly (step export_library).
ScaleStep ScaleExportStep(Db& db, const GeneratedCompany& c, const QString& folder) {
    ScaleStep s;
    frm开票数据统计 f(db);
    f.show();
    ScaleSettle();
    ScaleRunReport(f, c);
    const long before = ScaleRssKb();
    frmToExcel dlg;
    dlg.Config(f.MSFlexGrid1, QStringLiteral("开票明细表"), QStringLiteral("开票明细表"));
    dlg.Check1->setChecked(false);
    QFile::remove(folder + QStringLiteral("/export.xlsx"));  // a new workbook, as most exports are
    dlg.Text1[0]->setText(folder + QStringLiteral("/export.xlsx"));
    bool ok = false;
    // The better of two exports into a new workbook (the machine's other work only adds time).
    s.screenMs = BenchBestMs(2, [&] {
        QFile::remove(folder + QStringLiteral("/export.xlsx"));
        ok = dlg.To_Execl(f.MSFlexGrid1, QStringLiteral("开票明细表"), QStringLiteral("开票明细表"));
    });
    s.note = QStringLiteral("%1 lines, %2 MB file; rss %3 MB before the export, peak %4 MB")
                 .arg(f.MSFlexGrid1->rows())
                 .arg(QFile(folder + QStringLiteral("/export.xlsx")).size() / 1048576.0, 0, 'f', 1)
                 .arg(before / 1024)
                 .arg(BenchPeakRssKb() / 1024);
    if (!ok) s.note += QStringLiteral(" FAILED: ") + dlg.LastError();
    return s;
}

ScaleStep ScaleExportLibraryStep(Db& db, const GeneratedCompany& c, const QString& folder) {
    ScaleStep s;
    InvoiceDetailQuery q;
    q.officeCode = c.reportOffice;
    q.from = c.reportFrom;
    q.to = c.reportTo;
    q.itemCodes = c.estate.itemCodes;
    q.typeCodes = {c.receiptType};
    q.allMethods = true;
    const InvoiceDetailList records = ListInvoiceDetail(db, q);
    s.screenMs = BenchBestMs(2, [&] {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(folder + QStringLiteral("/direct.xlsx")).constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "direct");
        lxw_format* body = workbook_add_format(wb);
        format_set_border(body, LXW_BORDER_THIN);
        format_set_font_size(body, 10.5);
        for (int i = 0; i < records.size(); ++i) {
            const InvoiceDetailLine r = records[i];
            const lxw_row_t row = lxw_row_t(i + 4);
            worksheet_write_number(ws, row, 0, i + 1, body);
            const QString texts[] = {r.入库单编号(), r.票据编号(), r.付款人(), r.项目(), r.摘要(), r.开票日期(), r.开票人(), r.收款日期()};
            const int cols[] = {1, 2, 3, 4, 5, 8, 9, 10};
            for (int k = 0; k < 8; ++k) worksheet_write_string(ws, row, lxw_col_t(cols[k]), texts[k].toUtf8().constData(), body);
            worksheet_write_number(ws, row, 6, r.金额().toDouble(), body);
            if (const std::optional<Money> tax = r.税额()) worksheet_write_number(ws, row, 7, tax->toDouble(), body);
            else worksheet_write_blank(ws, row, 7, body);
        }
        workbook_close(wb);
    });
    s.note = QStringLiteral("%1 lines written with libxlsxwriter").arg(records.size());
    return s;
}

// Opens every building of a tree as the arrow key or the expander does, and lets the tree
// paint; returns the nodes shown under them.
int ScaleOpenEveryBuilding(QTreeWidget* tree) {
    int nodes = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = tree->topLevelItem(i);
        b->setExpanded(true);
        nodes += b->childCount();
    }
    ScaleSettle();
    return nodes;
}

// The register with every building of the office opened, building by building.
ScaleStep ScaleRegisterStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    auto bare = [&] {
        BenchReadAll(db.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ?"), {c.reportOffice}));
        return BenchReadAll(db.exec(QStringLiteral("SELECT R.L_ID, R.S_ID, R.室, R.字, R.建筑面积 FROM 室表 R "
                                                   "JOIN 楼表 L ON L.L_ID = R.L_ID WHERE L.管理处 = ? ORDER BY R.L_ID, R.S_ID"),
                                    {c.reportOffice}));
    };
    const qint64 rooms = bare();
    s.bareMs = BenchBestMs(kScaleRuns, [&] { bare(); });
    int nodes = 0, buildings = 0;
    s.screenMs = ScaleBestOfMs(kScaleRuns, [&] {
        frm业主及使用人信息管理 f(db);
        f.show();
        ScaleSettle();
        const double ms = ScaleMs([&] {
            f.Combo1->setCurrentIndex(f.Combo1->findData(c.reportOffice));
            nodes = ScaleOpenEveryBuilding(f.TreeView1);
        });
        buildings = f.TreeView1->topLevelItemCount();
        return ms;
    });
    s.note = QStringLiteral("%1 buildings, %2 rooms shown, %3 read bare; peak rss %4 MB")
                 .arg(buildings)
                 .arg(nodes)
                 .arg(rooms)
                 .arg(BenchPeakRssKb() / 1024);
    return s;
}

// One room clicked in the register (the median of clicks on rooms across the office). The
// click is timed beside the bare SQL; the repaint of the household panel that follows it
// (a fixed cost, whatever the size of the company) is shown apart.
ScaleStep ScaleRoomClickStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    frm业主及使用人信息管理 f(db);
    f.show();
    f.Combo1->setCurrentIndex(f.Combo1->findData(c.reportOffice));
    std::vector<QTreeWidgetItem*> rooms;
    const int buildings = f.TreeView1->topLevelItemCount();
    for (int i = 0; i < buildings; i += std::max(1, buildings / 25)) {
        QTreeWidgetItem* b = f.TreeView1->topLevelItem(i);
        f.TreeView1_NodeClick(b);
        if (b->childCount() > 0) rooms.push_back(b->child((i * 7) % b->childCount()));
    }
    ScaleSettle();
    std::vector<int> sIds;
    for (QTreeWidgetItem* r : rooms) sIds.push_back(r->data(0, Qt::UserRole).toString().chopped(1).toInt());
    size_t next = 0;
    auto bare = [&] {
        const int sId = sIds[next++ % sIds.size()];
        QSqlQuery h = db.exec(QStringLiteral("SELECT * FROM 业主表 WHERE S_ID = ? AND 说明 = '新进户'"), {sId});
        const qint64 zh = h.next() ? h.value(QStringLiteral("ZH_ID")).toLongLong() : 0;
        BenchReadAll(db.exec(QStringLiteral("SELECT COUNT(*) FROM WYDJ WHERE ZH_ID = ? AND Histroy = 0"), {zh}));
        BenchReadAll(db.exec(QStringLiteral("SELECT * FROM ZHZL WHERE ZH_ID = ?"), {zh}));
    };
    bare();
    s.bareMs = ScaleMedianMs(int(sIds.size()), bare);
    next = 0;
    std::vector<double> repaints;
    std::vector<double> clicks;
    for (size_t i = 0; i < rooms.size(); ++i) {
        QTreeWidgetItem* room = rooms[i];
        clicks.push_back(ScaleMs([&] {
            f.TreeView1_NodeClick(room);
            f.TreeView1->setCurrentItem(room);
        }));
        repaints.push_back(ScaleMs(ScaleSettle));
    }
    std::sort(clicks.begin(), clicks.end());
    s.screenMs = clicks[clicks.size() / 2];
    std::sort(repaints.begin(), repaints.end());
    s.note = QStringLiteral("median of %1 rooms; then a repaint of %2 ms")
                 .arg(rooms.size())
                 .arg(repaints[repaints.size() / 2], 0, 'f', 1);
    return s;
}

// The cashier's payer tree with every building of the office expanded.
ScaleStep ScalePayerTreeStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    auto bare = [&] {
        BenchReadAll(db.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ?"), {c.reportOffice}));
        return BenchReadAll(db.exec(QStringLiteral("SELECT R.L_ID, R.S_ID, Z.ZH_ID, R.室, R.字, Z.姓名 FROM 室表 R "
                                                   "JOIN 业主表 Z ON Z.S_ID = R.S_ID JOIN 楼表 L ON L.L_ID = R.L_ID "
                                                   "WHERE L.管理处 = ? AND Z.说明 = '新进户' ORDER BY R.L_ID, R.S_ID"),
                                    {c.reportOffice}));
    };
    const qint64 households = bare();
    s.bareMs = BenchBestMs(kScaleRuns, [&] { bare(); });
    int nodes = 0, buildings = 0;
    s.screenMs = ScaleBestOfMs(kScaleRuns, [&] {
        frm前台收款处理 f(db);
        f.show();
        ScaleSettle();
        const double ms = ScaleMs([&] {
            for (int i = 1; i < f.Combo3->count(); ++i)
                if (f.Combo3->itemData(i).toString() == c.reportOffice) f.Combo3->setCurrentIndex(i);
            f.Combo3_Click();
            nodes = ScaleOpenEveryBuilding(f.TreeView1);
        });
        buildings = f.TreeView1->topLevelItemCount();
        return ms;
    });
    s.note = QStringLiteral("%1 buildings, %2 households shown, %3 read bare")
                 .arg(buildings)
                 .arg(nodes)
                 .arg(households);
    return s;
}

// The payment notices of the office for one open month (a notice per household), beside
// the bare statements that write the same notices and link the same rows (rolled back).
ScaleStep ScaleNoticesStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    const QString month = QStringLiteral("202412");
    const QList<qint64> payers = EstateHouseholds(db, c.reportOffice);
    auto bare = [&] {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO HBDD (ZH_ID, DZ, ZH_Name, ZJ_CNY, JinE, LXTJ, DaXie) "
                               "SELECT w.ZH_ID, '', MIN(y.姓名), ?, SUM(w.ZJ_JE), '01,02,03,04,05,06', '' FROM WYZJ w "
                               "JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 r ON r.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = r.L_ID "
                               "WHERE l.管理处 = ? AND w.有效收费年月 = ? AND w.ZJ_SKRQ IS NULL AND w.HBDJHM IS NULL "
                               "GROUP BY w.ZH_ID"),
                {month, c.reportOffice, month});
        db.exec(QStringLiteral("UPDATE WYZJ SET HBDJHM = h.HB_ID FROM HBDD h WHERE h.ZH_ID = WYZJ.ZH_ID AND h.ZJ_CNY = ? "
                               "AND WYZJ.有效收费年月 = ? AND WYZJ.ZJ_SKRQ IS NULL AND WYZJ.HBDJHM IS NULL"),
                {month, month});
        // rolled back when t leaves
    };
    bare();
    s.bareMs = BenchBestMs(3, bare);
    NoticeRequest r;
    r.fromMonth = r.toMonth = month;
    r.itemCodes = c.estate.itemCodes;
    r.payers = payers;
    int notices = 0;
    s.screenMs = ScaleBestOfMs(3, [&] {
        const double ms = ScaleMs([&] { notices = BuildNotices(db, r).notices; });
        Transaction t(db);  // the bench's own undoing, for the next run
        db.exec(QStringLiteral("UPDATE WYZJ SET HBDJHM = NULL WHERE HBDJHM IS NOT NULL"));
        db.exec(QStringLiteral("DELETE FROM HBDD"));
        t.commit();
        return ms;
    });
    s.note = QStringLiteral("%1 notices of %2 households").arg(notices).arg(payers.size());
    return s;
}

// Difference receivables: 33 households of the office pay another standard for item 01
// since 2024, so a year holds 396 differences; generated beside the bare statement that
// raises the same rows (rolled back).
ScaleStep ScaleDifferencesStep(Db& db, const GeneratedCompany& c) {
    ScaleStep s;
    QList<qint64> households;
    for (qint64 h : EstateHouseholds(db, c.reportOffice))
        if (households.size() < 33 && h % 300 == 7) households << h;
    {
        Transaction t(db);
        for (qint64 h : households)
            db.exec(QStringLiteral("UPDATE WYDJ SET JE = JE + 1.5, StDate = '2023-01-01' WHERE ZH_ID = ? AND DH = '01' AND Histroy = 0"),
                    {h});
        t.commit();
    }
    DifferenceResult list = FindDifferences(db, {QStringLiteral("01"), QStringLiteral("202401"), QStringLiteral("202412"), households});
    list.officeCode = c.reportOffice;
    QVariantList ps;
    for (qint64 h : households) ps << h;
    QStringList marks;
    for (int i = 0; i < households.size(); ++i) marks << QStringLiteral("?");
    auto bare = [&] {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_BZ, CZY_ID, updatedate, interacted) "
                               "SELECT w.ZH_ID, w.ZJ_LX, w.ZJ_CNY, d.JE - SUM(w.ZJ_JE), '差额', '1001', '2025-01-01', 0 "
                               "FROM WYZJ w JOIN WYDJ d ON d.ZH_ID = w.ZH_ID AND d.DH = w.ZJ_LX AND d.Histroy = 0 "
                               "WHERE w.ZJ_LX = '01' AND w.有效收费年月 BETWEEN '202401' AND '202412' AND w.ZH_ID IN (") +
                    marks.join(u',') + QStringLiteral(") GROUP BY w.ZH_ID, w.ZJ_LX, w.ZJ_CNY, d.JE"),
                ps);
    };
    bare();
    s.bareMs = BenchBestMs(3, bare);
    int written = 0;
    const ledger::Actor actor = ledger::Actor::At(kScaleUser, QStringLiteral("出纳员"), QStringLiteral("D01"));
    s.screenMs = ScaleBestOfMs(3, [&] {
        const double ms = ScaleMs([&] { written = int(GenerateDifferences(db, actor, list).size()); });
        Transaction t(db);  // the bench's own undoing, for the next run
        db.exec(QStringLiteral("DELETE FROM WYZJ WHERE ZJ_BZ = '差额'"));
        t.commit();
        return ms;
    });
    s.note = QStringLiteral("%1 differences found, %2 written").arg(list.rows.size()).arg(written);
    return s;
}

// ---- The clerk's path by keyboard ---------------------------------------------------------

// Watches one action: how long it took, the longest the event loop went unserved meanwhile
// (the window froze that long), and whether a progress bar was seen.
class ScaleWatch {
public:
    explicit ScaleWatch(QProgressBar* bar = nullptr) : bar_(bar), watchesBar_(bar != nullptr) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            gap_ = std::max(gap_, now - last_);
            last_ = now;
            if (bar_ && bar_->isVisible()) progress_ = true;
        });
    }
    QString run(const QString& what, const std::function<void()>& action) {
        clock_.start();
        last_ = 0;
        gap_ = 0;
        progress_ = false;
        timer_.start();
        action();
        QApplication::processEvents();
        const qint64 total = clock_.elapsed();
        gap_ = std::max(gap_, total - last_);
        timer_.stop();
        const QString line = QStringLiteral("  keyboard: %1 in %2 ms; longest wait for the event loop %3 ms%4")
                                 .arg(what)
                                 .arg(total)
                                 .arg(gap_)
                                 .arg(watchesBar_ ? (progress_ ? QStringLiteral("; progress shown") : QStringLiteral("; no progress shown"))
                                           : QString());
        std::printf("%s\n", qPrintable(line));
        return line;
    }

private:
    QPointer<QProgressBar> bar_;  // a dialog that closes itself takes its bar with it
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, gap_ = 0;
    bool watchesBar_ = false, progress_ = false;
};

void ScaleKey(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    if (!w) throw DbError(-1, QStringLiteral("no widget has the focus"));
    QTest::keyClick(w, Qt::Key(key), m);
}

// Shows a screen as the active window, with the keyboard's focus in it.
void ScaleShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

// Types text as a keyboard does, one key a character (Chinese ones included).
void ScaleType(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Tab until `target` has the focus; false when it is never reached.
bool ScaleTabTo(QWidget* target, int most = 40) {
    for (int i = 0; i < most && QApplication::focusWidget() != target; ++i) ScaleKey(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// The clerk's path on the generated company, keys only: the invoicing report (office,
// every item and type, dates, 统计, the payer filter, the export), the register (office,
// a building opened by the arrow key, a room by Enter) and the cashier (office, a building
// opened, a household by Enter).
ScaleStep ScaleKeyboardStep(Db& db, const GeneratedCompany& c, const QString& folder) {
    ScaleStep s;
    QStringList problems;
    {
        frm开票数据统计 f(db);
        ScaleShowActive(f);
        ScaleWatch watch(f.ProgressBar1);
        f.Combo1->setFocus();
        ScaleKey(Qt::Key_Down);
        if (f.Combo1->currentData().toString() != c.reportOffice) problems << QStringLiteral("report: office not chosen");
        ScaleKey(Qt::Key_Tab);
        ScaleKey(Qt::Key_Space);  // every item
        ScaleTabTo(f.Check1);
        ScaleKey(Qt::Key_Space);  // every receipt type
        if (!ScaleTabTo(f.DTPicker1)) problems << QStringLiteral("report: no date box by Tab");
        QTest::keyClicks(f.DTPicker1, c.reportFrom.toString(QStringLiteral("yyyyMMdd")));
        ScaleKey(Qt::Key_Tab);
        QTest::keyClicks(f.DTPicker2, c.reportTo.toString(QStringLiteral("yyyyMMdd")));
        if (!ScaleTabTo(f.Command1[0])) problems << QStringLiteral("report: 统计 not reached by Tab");
        s.screenMs = ScaleMs([&] { watch.run(QStringLiteral("统计 (Enter)"), [] { ScaleKey(Qt::Key_Return); }); });
        s.note = QStringLiteral("%1 lines").arg(f.records().size());
        const QString payer = f.records().isEmpty() ? QString() : f.records()[0].付款人();
        ScaleTabTo(f.Command1[3]);
        ScaleKey(Qt::Key_Return);  // 筛选
        ScaleType(f.Text1, payer);
        watch.run(QStringLiteral("筛选 on a payer (Enter)"), [] { ScaleKey(Qt::Key_Return); });
        if (f.MSFlexGrid2->rows() < 3) problems << QStringLiteral("report: the payer filter found nothing");
        ScaleTabTo(f.Command4);
        ScaleKey(Qt::Key_Return);  // 关闭
        ScaleTabTo(f.Command1[1]);
        ScaleKey(Qt::Key_Return);  // 输出
        auto* dlg = dynamic_cast<frmToExcel*>(FindOpenScreen(QStringLiteral("frmToExcel")));
        if (!dlg) {
            problems << QStringLiteral("report: the export dialog did not open");
        } else {
            // The offscreen platform leaves the caller active where a window system would
            // activate the new window.
            QApplication::setActiveWindow(dlg);
            (void)QTest::qWaitForWindowActive(dlg);
            dlg->Check1->setChecked(false);  // no spreadsheet program to open here
            QFile::remove(folder + QStringLiteral("/keyboard.xlsx"));
            if (!ScaleTabTo(dlg->Text1[0])) problems << QStringLiteral("export: the path box not reached by Tab");
            ScaleType(dlg->Text1[0], folder + QStringLiteral("/keyboard.xlsx"));
            QWidget* output = dlg->Toolbar1->widgetForAction(dlg->Toolbar1->actions().value(0));
            if (!ScaleTabTo(output)) problems << QStringLiteral("export: 输出 not reached by Tab");
            ScaleWatch exportWatch(dlg->ProgressBar1);
            gScaleLastMessage.clear();
            exportWatch.run(QStringLiteral("export 输出 (Enter)"), [] { ScaleKey(Qt::Key_Return); });
            const bool written = QFile::exists(folder + QStringLiteral("/keyboard.xlsx"));
            // A list longer than a worksheet is refused in words, and the dialog stays for another choice.
            const bool tooLong = f.records().size() >= 1048576;
            if (tooLong) {
                if (written || !gScaleLastMessage.contains(QStringLiteral("超出工作表的范围")))
                    problems << QStringLiteral("export: a list longer than a worksheet not refused in words");
                delete FindOpenScreen(QStringLiteral("frmToExcel"));
            } else {
                if (!written) problems << QStringLiteral("export: no file");
                if (QWidget* open = FindOpenScreen(QStringLiteral("frmToExcel"))) {
                    problems << QStringLiteral("export: the dialog stayed open");
                    delete open;
                }
            }
        }
    }
    {
        frm业主及使用人信息管理 f(db);
        ScaleShowActive(f);
        ScaleWatch watch;
        f.Combo1->setFocus();
        watch.run(QStringLiteral("register office (Down)"), [] { ScaleKey(Qt::Key_Down); });
        if (!ScaleTabTo(f.TreeView1)) problems << QStringLiteral("register: tree not reached by Tab");
        ScaleKey(Qt::Key_Down);
        watch.run(QStringLiteral("register building opened (Right)"), [] { ScaleKey(Qt::Key_Right); });
        ScaleKey(Qt::Key_Down);
        watch.run(QStringLiteral("register room opened (Enter)"), [] { ScaleKey(Qt::Key_Return); });
        if (f.Label1[16]->text().isEmpty() || f.householdKey() == 0) problems << QStringLiteral("register: room not opened");
    }
    {
        frm前台收款处理 f(db);
        ScaleShowActive(f);
        ScaleWatch watch;
        f.Combo3->setFocus();
        ScaleKey(Qt::Key_Down);
        watch.run(QStringLiteral("cashier office (Down)"), [] { ScaleKey(Qt::Key_Down); });
        if (!ScaleTabTo(f.TreeView1)) problems << QStringLiteral("cashier: tree not reached by Tab");
        ScaleKey(Qt::Key_Down);
        watch.run(QStringLiteral("cashier building opened (Right)"), [] { ScaleKey(Qt::Key_Right); });
        ScaleKey(Qt::Key_Down);
        watch.run(QStringLiteral("cashier household (Enter)"), [] { ScaleKey(Qt::Key_Return); });
        if (f.Text2[1]->text().isEmpty()) problems << QStringLiteral("cashier: household not chosen");
    }
    if (!problems.isEmpty()) s.note += QStringLiteral(" PROBLEMS: ") + problems.join(QStringLiteral("; "));
    return s;
}

ScaleStep ScaleRunStep(const QString& step, Db& db, const GeneratedCompany& c, const QString& folder) {
    if (step == QLatin1String("keyboard")) return ScaleKeyboardStep(db, c, folder);
    if (step == QLatin1String("report")) return ScaleReportStep(db, c);
    if (step == QLatin1String("export")) return ScaleExportStep(db, c, folder);
    if (step == QLatin1String("export_library")) return ScaleExportLibraryStep(db, c, folder);
    if (step == QLatin1String("register")) return ScaleRegisterStep(db, c);
    if (step == QLatin1String("room_click")) return ScaleRoomClickStep(db, c);
    if (step == QLatin1String("payer_tree")) return ScalePayerTreeStep(db, c);
    if (step == QLatin1String("notices")) return ScaleNoticesStep(db, c);
    if (step == QLatin1String("differences")) return ScaleDifferencesStep(db, c);
    CompanyRunTiming run;
    if (RunCompanyRun(step, db, c, &run)) return ScaleStep{run.runMs, run.bareMs, run.note};
    throw DbError(-1, QStringLiteral("unknown step ") + step);
}

// The description of the company that the steps measure (what GenerateCompany returns).
GeneratedCompany ScaleCompany() {
    GeneratedCompany c;
    c.reportOffice = QStringLiteral("B1");
    c.reportFrom = QDate(2023, 7, 1);
    c.reportTo = QDate(2024, 5, 31);
    c.receiptType = QStringLiteral("T1");
    for (int i = 1; i <= 6; ++i) c.estate.itemCodes << QStringLiteral("0%1").arg(i);
    c.estate.officeCodes = {QStringLiteral("B1"), QStringLiteral("B2")};
    return c;
}

// A child: runs one step and prints "step <screen ms> <bare ms> <peak rss kb> <note>".
int ScaleChild(const QString& step, const QString& database, const QString& folder) {
    static ScaleUi ui;
    SetUiServices(&ui);
    InstallDesktopConventions();  // as the program starts: Enter on a focused button clicks it
    gUserCode = kScaleUser;
    PostRecord post;
    post.userCode = kScaleUser;
    post.userName = QStringLiteral("出纳员");
    post.deptCode = QStringLiteral("D01");
    post.deptName = QStringLiteral("东城物业部");
    post.postCode = QStringLiteral("P01");
    post.postName = QStringLiteral("经理");
    SetLoginRecord(post);
    gAllOffices = true;
    RegisterCommonScreens();
    RegisterExportScreens();
    try {
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        const ScaleStep s = ScaleRunStep(step, *db, ScaleCompany(), folder);
        std::printf("step %.3f %.3f %ld %s\n", s.screenMs, s.bareMs, BenchPeakRssKb(), qPrintable(s.note));
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

struct ScaleLine {
    QString label, step, baseline;
};
const ScaleLine kScaleLines[] = {
    {QStringLiteral("invoicing report on screen, one office"), QStringLiteral("report"), QStringLiteral("bare SQL")},
    {QStringLiteral("export of the invoicing report"), QStringLiteral("export"), QStringLiteral("library")},
    {QStringLiteral("register, every building expanded"), QStringLiteral("register"), QStringLiteral("bare SQL")},
    {QStringLiteral("register, one room click"), QStringLiteral("room_click"), QStringLiteral("bare SQL")},
    {QStringLiteral("cashier payer tree, every building expanded"), QStringLiteral("payer_tree"), QStringLiteral("bare SQL")},
    {QStringLiteral("payment notices, office x month"), QStringLiteral("notices"), QStringLiteral("bare SQL")},
    {QStringLiteral("difference receivables"), QStringLiteral("differences"), QStringLiteral("bare SQL")},
};

// Generates the company in `database`, then runs every step on it.
struct ScaleDbOutcome {
    double worst = 0;
    long exportPeakKb = 0;
};

ScaleDbOutcome ScaleOnDatabase(const QString& name, const QString& database, const QString& folder, int households,
                               bool reuse, const QStringList& only) {
    ScaleDbOutcome o;
    {
        // A kept company is brought up to this program's schema, as the program's start would.
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        QElapsedTimer upgrade;
        upgrade.start();
        const int version = SchemaVersion(*db);
        EnsureSchema(*db);
        if (reuse && version != SchemaVersion(*db))
            std::printf("%s: schema brought from version %d to %d in %.1f s\n", qPrintable(name), version, SchemaVersion(*db),
                        upgrade.elapsed() / 1000.0);
    }
    if (!reuse) {
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        QElapsedTimer clock;
        clock.start();
        GenerateCompany(*db, households);
        std::printf("%s: company of %d households written in %.1f s (%lld receivables, %lld receipts, %lld lines)\n",
                    qPrintable(name), households, clock.elapsed() / 1000.0,
                    static_cast<long long>(db->scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ")).toLongLong()),
                    static_cast<long long>(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 票据")).toLongLong()),
                    static_cast<long long>(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据")).toLongLong()));
    }
    // --only names the steps to run (all when empty).
    auto wanted = [&](const QString& step) { return only.isEmpty() || only.contains(step); };
    QStringList ratios;
    const CompanyStepResult library =
        wanted(QStringLiteral("export")) ? SpawnCompanyStep(QStringLiteral("export_library"), database, folder) : CompanyStepResult{};
    for (const ScaleLine& line : kScaleLines) {
        if (!wanted(line.step)) continue;
        CompanyStepResult r = SpawnCompanyStep(line.step, database, folder);
        if (line.step == QLatin1String("export")) {
            r.bareMs = library.screenMs;
            o.exportPeakKb = r.peakKb;
        }
        if (!r.ok) {
            std::printf("%s %s: FAILED\n", qPrintable(line.label), qPrintable(name));
            o.worst = std::max(o.worst, 1e9);
            continue;
        }
        const double ratio = r.bareMs > 0 ? r.screenMs / r.bareMs : 0;
        CountInVerdict(o.worst, ratio, r.bareMs);
        std::printf("%s %s: %.1f ms, %s %.1f ms, ratio %.2f (%s)\n", qPrintable(line.label), qPrintable(name), r.screenMs,
                    qPrintable(line.baseline), r.bareMs, ratio, qPrintable(r.note));
        if (line.step == QLatin1String("report")) ratios << QStringLiteral("ratio report %1").arg(ratio, 0, 'f', 2);
        if (line.step == QLatin1String("report") || line.step == QLatin1String("export"))
            ratios << QStringLiteral("rss_mb %1 %2").arg(line.step).arg(r.peakKb / 1024);
    }
    // The long runs, each with its own ratio line and the peak memory of its process.
    QStringList rss;
    for (const CompanyRun& run : CompanyRuns()) {
        if (!wanted(QString::fromLatin1(run.step))) continue;
        const CompanyStepResult r = SpawnCompanyStep(QString::fromLatin1(run.step), database, folder);
        if (!r.ok) {
            std::printf("%s %s: FAILED\n", run.label, qPrintable(name));
            ratios << QStringLiteral("ratio %1 FAILED").arg(QString::fromLatin1(run.step));
            o.worst = std::max(o.worst, 1e9);
            continue;
        }
        const double ratio = r.bareMs > 0 ? r.screenMs / r.bareMs : 0;
        CountInVerdict(o.worst, ratio, r.bareMs);
        std::printf("%s %s: %.1f ms, bare SQL %.1f ms, ratio %.2f (%s)\n", run.label, qPrintable(name), r.screenMs, r.bareMs,
                    ratio, qPrintable(r.note));
        ratios << QStringLiteral("ratio %1 %2").arg(QString::fromLatin1(run.step)).arg(ratio, 0, 'f', 2);
        rss << QStringLiteral("rss_mb %1 %2").arg(QString::fromLatin1(run.step)).arg(r.peakKb / 1024);
    }
    ratios << rss;
    for (const QString& line : ratios) std::printf("%s\n", qPrintable(line));
    // The clerk's path by keyboard, with the longest time the window went unpainted.
    if (!wanted(QStringLiteral("keyboard"))) return o;
    const CompanyStepResult keys = SpawnCompanyStep(QStringLiteral("keyboard"), database, folder);
    std::printf("clerk's path by keyboard %s: %s\n", qPrintable(name), keys.ok ? qPrintable(keys.note) : "FAILED");
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const CompanyBenchArgs args = ParseCompanyBenchArgs(app.arguments());
    if (!args.step.isEmpty()) {
        qputenv("TENVARA_HOME", args.folder.toUtf8());
        return ScaleChild(args.step, args.database, args.folder);
    }
    if (args.households < 200) {
        std::fprintf(stderr, "usage: %s [--households N], N at least 200\n", argv[0]);
        return 2;
    }
    QTemporaryDir temporary;
    const QString folder = args.folder.isEmpty() ? temporary.path() : QDir(args.folder).absolutePath();
    QDir().mkpath(folder);
    qputenv("TENVARA_HOME", folder.toUtf8());
    gUserCode = kScaleUser;
    QStringList lines;
    long exportPeakKb = 0;
    try {
        RunCompanyBench(args, folder, QStringLiteral("tv_scale"), [&](const QString& label, const QString& database, bool reuse) {
            const ScaleDbOutcome o = ScaleOnDatabase(label, database, folder, args.households, reuse, args.only);
            lines << QStringLiteral("ratio %1 %2").arg(label).arg(o.worst, 0, 'f', 2);
            exportPeakKb = std::max(exportPeakKb, o.exportPeakKb);
        });
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    for (const QString& l : lines) std::printf("%s\n", qPrintable(l));
    std::printf("rss_mb export %ld\n", exportPeakKb / 1024);
    return 0;
}
