/*
 * Query screen: picks a stored query, lets the user edit its text, runs it read-only and shows the
 * rows in a grid that can be exported. Choosing a list entry copies its text into the editor.
 * Executing checks that text, strips the braces and hands it to a worker thread while a local
 * event loop keeps the window responsive. Result and failure come back through locals of the
 * execute handler, which are read only after the worker has ended. While a run is active, running_
 * blocks a second run and cancel_ points at its cancel object.
 */
#include "common/user_queries_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <exception>
#include <QVBoxLayout>

namespace {
const QString kWarning = QStringLiteral("警告");
}

frm查询::frm查询(Db& db, const ScreenRequest&, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("查询"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* queryTab = new QWidget;
    auto* dataTab = new QWidget;
    SSTab1->addTab(queryTab, QStringLiteral("查询"));
    SSTab1->addTab(dataTab, QStringLiteral("数据"));

    const char* labels[3] = {"保存的查询:", "SQL 语句:", "注：必须用统计条件替换花括号中的内容。"};
    for (int i = 0; i < 3; ++i) {
        lblSQL[i] = new QLabel(QString::fromUtf8(labels[i]), queryTab);
        lblSQL[i]->setObjectName(QStringLiteral("lblSQL_%1").arg(i));
    }
    List1 = new QListWidget(queryTab);
    List1->setObjectName(QStringLiteral("List1"));
    Text1 = new QPlainTextEdit(queryTab);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setTabChangesFocus(true);  // Tab moves on to 执行
    cmdExecuteSQL = new QPushButton(QStringLiteral("执行(&E)"), queryTab);
    cmdExecuteSQL->setObjectName(QStringLiteral("cmdExecuteSQL"));
    cmdCancel = new QPushButton(QStringLiteral("取消查询(&C)"), queryTab);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setEnabled(false);
    Grid1 = new FlexGrid(dataTab);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Command1 = new QPushButton(QStringLiteral("输出至Excel"), dataTab);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Command1_Click makes the same check again before it opens the export.
    Command1->setEnabled(HasScreen(kGridExportForm));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* q = new QVBoxLayout(queryTab);
    q->addWidget(lblSQL[0]);
    q->addWidget(List1, 1);
    q->addWidget(lblSQL[1]);
    q->addWidget(Text1, 2);
    auto* run = new QHBoxLayout;
    run->addWidget(lblSQL[2], 1);
    run->addWidget(cmdExecuteSQL);
    run->addWidget(cmdCancel);
    q->addLayout(run);
    auto* d = new QVBoxLayout(dataTab);
    d->addWidget(Grid1, 1);
    auto* out = new QHBoxLayout;
    out->addStretch();
    out->addWidget(Command1);
    d->addLayout(out);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(StatusBar1);
    resize(760, 560);

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    // currentRowChanged does not fire for a click on the row that is already current. This second
    // connection lets such a click reload the stored text over the user's edits. Clicking a new
    // row may run the handler twice, with the same outcome.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(cmdExecuteSQL, &QPushButton::clicked, this, [this] { cmdExecuteSQL_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    Form_Load();
}

void frm查询::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again whenever the window is hidden and reshown; centring only once keeps
    // the place the user moved it to.
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

void frm查询::Form_Load() {
    try {
        const QList<StoredQuery> queries = LoadStoredQueries(db_);
        // List rows and texts_ must match index for index. Signals stay blocked until both are
        // refilled, so List1_Click cannot run on a half-built pair.
        QSignalBlocker block(List1);
        List1->clear();
        texts_.clear();
        for (const StoredQuery& s : queries) {
            List1->addItem(s.name);
            texts_ << s.text;
        }
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    Grid1->setRows(1);
    Text1->clear();
}

void frm查询::List1_Click() {
    const int i = List1->currentRow();
    // The row is -1 when nothing is current; the editor then keeps its text.
    if (i >= 0 && i < texts_.size()) Text1->setPlainText(texts_[i]);
}

void frm查询::cmdExecuteSQL_Click() {
    if (running_) return;
    const QString text = Text1->toPlainText();
    // The check needs the text as typed: QueryTextToRun removes the braces, after which an
    // unfilled "{}" could no longer be noticed.
    const QString refusal = QueryTextRefusal(text);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kWarning);
        return;
    }
    // The query runs on a connection of its own that can only read, in a worker
    // thread, so that the window stays live and the cancel button works.
    QueryResult result;
    // An exception must not leave the thread's function, so the worker stores it here and the
    // calling thread rethrows it after wait().
    std::exception_ptr failure;
    try {
        const ConnectionSpec spec = QueryConnectionSpec(db_);
        const QString sql = QueryTextToRun(text);
        QueryCancel cancel;
        // The lambda captures locals by reference, so this block must not be left before
        // worker->wait() has returned.
        QThread* worker = QThread::create([&] {
            try {
                result = RunQueryOn(spec, sql, limits, &cancel);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        QEventLoop loop;
        // The loop lives in this thread, so the quit is queued. If the worker ends between the
        // isFinished() test and exec(), the quit is still delivered once the loop runs.
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        running_ = true;
        cancel_ = &cancel;
        // The keyboard's focus goes to the cancel button while the query runs, and back (the
        // window's focus, also while another window is active).
        cmdCancel->setEnabled(true);
        // The cancel button has to be enabled before it can take the focus, and the focus moves
        // before the execute button is disabled, since Qt would otherwise pass it to some other
        // widget.
        if (focusWidget() == cmdExecuteSQL) cmdCancel->setFocus();
        cmdExecuteSQL->setEnabled(false);
        StatusBar1->showMessage(QStringLiteral("正在查询……"));
        worker->start();
        if (!worker->isFinished()) loop.exec();
        worker->wait();
        delete worker;
        running_ = false;
        // cancel_ points at a local of this block and must be cleared before that goes out of
        // scope.
        cancel_ = nullptr;
        cmdExecuteSQL->setEnabled(true);
        if (focusWidget() == cmdCancel) cmdExecuteSQL->setFocus();
        cmdCancel->setEnabled(false);
        StatusBar1->clearMessage();
        // Rethrown only after the buttons, the status bar and running_ are reset, so a failed
        // query leaves the screen ready for the next one.
        if (failure) std::rethrow_exception(failure);
    } catch (const QueryStopped& e) {
        MsgBox(e.text(), kWarning);
        return;
    } catch (const QueryUnsafe& e) {
        MsgBox(e.text(), kWarning);
        return;
    } catch (const QueryRefused& e) {
        MsgBox(e.text(), kWarning);
        return;
    } catch (const DbError& e) {
        // The three types caught above derive from DbError, so their handlers must stay ahead of
        // this one.
        if (e.number() == kConnectionLostError) MsgBox(e.text(), kWarning);
        else MsgBox(QStringLiteral("替换内容错误！或联系软件商。\n") + e.text(), kWarning);  // the database's words after
        return;
    }
    // Reached only after a successful run; after a failure the grid keeps the earlier result.
    fillGrid(result);
    const QString limited = QueryLimitText(result, limits);
    MsgBox(limited.isEmpty() ? QStringLiteral("执行完成") : limited, kWarning);
}

// Only requests the stop. The run ends in the worker, and cmdExecuteSQL_Click then reports the
// QueryStopped.
void frm查询::cmdCancel_Click() {
    if (cancel_) cancel_->cancel();
}

void frm查询::closeEvent(QCloseEvent* e) {
    // the running query is stopped first; the window closes once it has ended
    if (running_) {
        cmdCancel_Click();
        // cmdExecuteSQL_Click is still waiting in its event loop and will use these widgets when
        // it resumes.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Grid column 0 holds a running number in place of the result's first column: columns id, name,
// age appear as 序, name, age.
void frm查询::fillGrid(const QueryResult& result) {
    const int n = int(result.columns.size());
    Grid1->setUpdatesEnabled(false);
    Grid1->setRows(1);
    Grid1->setFixedRows(1);
    Grid1->setCols(n);
    if (n > 0) Grid1->setTextMatrix(0, 0, QStringLiteral("序"));
    for (int c = 1; c < n; ++c) Grid1->setTextMatrix(0, c, result.columns[c]);
    // One row more than the result, for the header: 3 result rows give 4 grid rows, and result row
    // 0 lands in grid row 1 with number 1.
    Grid1->setRows(int(result.rows.size()) + 1);
    for (int r = 0; r < result.rows.size(); ++r) {
        if (n == 0) break;
        Grid1->setTextMatrix(r + 1, 0, QString::number(r + 1));
        for (int c = 1; c < n; ++c) Grid1->setTextMatrix(r + 1, c, result.rows[r][c]);
    }
    // widths from the header and the first rows, so that a long result stays quick;
    // a column is at most 6000 twips wide, so long texts are measured by their start
    const QFontMetrics fm(font());
    const int measured = std::min<int>(Grid1->rows(), 500);
    for (int c = 0; c < n; ++c) {
        double w = 0;
        for (int r = 0; r < measured; ++r)
            w = std::max(w, fm.horizontalAdvance(Grid1->textMatrix(r, c).left(400)) * 15.0 + 120);
        // Pixels become twips at 15 each, plus 120 of margin: a 100 pixel text gives 1620, while
        // 400 pixels give 6120 and are cut to 6000.
        Grid1->setColWidth(c, std::min(w, 6000.0));
    }
    // Makes the last data row current; with the header alone there is none to choose.
    if (Grid1->rows() > 1) Grid1->setRow(Grid1->rows() - 1);
    Grid1->setUpdatesEnabled(true);
}

void frm查询::Command1_Click() {
    if (!HasScreen(kGridExportForm)) return;
    // The name is empty when no stored query is selected, as when the SQL was typed by hand.
    const QString name = List1->currentItem() ? List1->currentItem()->text() : QString();
    // Title and sheet name are the query's name; no second title.
    ShowGridOutput(Grid1, name, QString(), name, QString(), this);
}
