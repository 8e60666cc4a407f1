/*
 * Runs a report's work on a worker thread with its own database connection while the screen stays
 * responsive. startCore locks the screen's controls and starts the thread, a timer shows progress,
 * and finish, back on the runner's thread, restores the controls and calls at most one of the two
 * callbacks. ReportProgress is the object both threads share: the worker registers there how to
 * interrupt its connection, and a stop request uses that. One runner handles one run at a time.
 */
#include "reports/frame/report_runner.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// Atomic because worker threads increment it. The number also makes each connection name unique,
// as Qt identifies connections by name.
std::atomic<int> gReportRuns{0};

// Interrupts the statement running on the connection, from another thread; the returned
// release frees what the interrupt holds once it is no longer called.
struct ReportInterrupt {
    std::function<void()> interrupt;
    std::function<void()> release;
};

// An empty result means the running statement cannot be interrupted from outside. The caller must
// keep the connection open for as long as the SQLite interrupt can be called, since it uses the
// connection's own handle.
ReportInterrupt ReportInterruptOf(Db& db) {
    const QVariant h = db.raw().driver()->handle();
    if (!h.isValid()) return {};
    if (qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        if (!handle) return {};
        return {[handle] { sqlite3_interrupt(handle); }, {}};
    }
    // The driver names the handle by its struct ("pg_conn*") or by its typedef ("PGconn*").
    if (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0) {
        PGconn* conn = *static_cast<PGconn* const*>(h.constData());
        // PQgetCancel makes a separate object that another thread may use while the connection is
        // busy; it has to be freed, hence the release function.
        PGcancel* cancel = conn ? PQgetCancel(conn) : nullptr;
        if (!cancel) return {};
        return {[cancel] {
                    char buf[256];
                    PQcancel(cancel, buf, sizeof buf);
                },
                [cancel] { PQfreeCancel(cancel); }};
    }
    return {};
}
}  // namespace

void ReportProgress::setStage(const QString& text) {
    QMutexLocker lock(&mutex_);
    stage_ = text;
}

QString ReportProgress::stage() const {
    QMutexLocker lock(&mutex_);
    return stage_;
}

// The flag is set before the lock is taken and setInterrupt looks at it after storing the
// function, so a stop that arrives before the interrupt is registered still takes effect.
void ReportProgress::requestStop() {
    stop_ = true;
    QMutexLocker lock(&mutex_);
    if (interrupt_) interrupt_();
}

// Passing an empty function withdraws the interrupt. The lock makes this wait for a call in
// progress, so afterwards the caller can free what the function used.
void ReportProgress::setInterrupt(std::function<void()> interrupt) {
    QMutexLocker lock(&mutex_);
    interrupt_ = std::move(interrupt);
    if (stop_ && interrupt_) interrupt_();
}

namespace {
bool gReportHandlersWait = false;
}

// When set, startCore returns only after the run has ended and its callback has been called.
void ReportRunner::setHandlersWait(bool wait) { gReportHandlersWait = wait; }

ReportRunner::ReportRunner(QWidget* screen, QProgressBar* bar, QPushButton* stop,
                           std::function<void(const QString&)> status)
    : QObject(screen), screen_(screen), bar_(bar), stop_(stop), status_(std::move(status)) {
    if (stop_) {
        stop_->setEnabled(false);
        connect(stop_, &QPushButton::clicked, this, [this] { this->stop(); });
    }
    tick_ = new QTimer(this);
    tick_->setInterval(100);
    connect(tick_, &QTimer::timeout, this, [this] { showProgress(); });
}

ReportRunner::~ReportRunner() {
    // A window destroyed while its run goes: the run is stopped and its result dropped.
    if (worker_) {
        // Disconnecting first keeps finish from being called on a runner that is going away. The
        // wait blocks this thread until the work has ended.
        worker_->disconnect(this);
        if (progress_) progress_->requestStop();
        worker_->wait();
        delete worker_;
    }
}

int ReportRunner::runsStarted() { return gReportRuns; }

void ReportRunner::stop() {
    if (running_ && progress_) progress_->requestStop();
}

// True means the close was refused for now: the run is asked to stop, and finish closes the screen
// afterwards.
bool ReportRunner::holdClose(QCloseEvent* e) {
    if (!running_) return false;
    closeWhenDone_ = true;
    stop();
    e->ignore();
    return true;
}

void ReportRunner::showProgress() {
    if (!progress_) return;
    // An interrupt reaches only a statement that is running at that moment. Repeating the request
    // on each tick catches work that was between two statements the first time.
    if (progress_->stopRequested()) progress_->requestStop();
    if (bar_) {
        const qint64 total = progress_->total();
        if (total <= 0) {
            // A range of 0 to 0 makes the bar show a busy indicator, used while the total is
            // unknown.
            bar_->setRange(0, 0);
        } else {
            // The bar counts in thousandths, whatever the size of the work.
            bar_->setRange(0, 1000);
            // 250 of 2000 gives 125 thousandths; the minimum holds the bar at 1000 if more is done
            // than was announced.
            bar_->setValue(int(std::min<qint64>(1000, progress_->done() * 1000 / total)));
        }
    }
    if (status_) {
        const QString stage = progress_->stage();
        if (!stage.isEmpty()) status_(stage);
    }
}

// Returns false and changes nothing when a run is already going. True only says the run was
// started; its outcome comes through `done` or `failed`, and a stopped run calls neither.
bool ReportRunner::startCore(Db& db, std::function<void(Db&, ReportProgress&)> work, std::function<void()> done,
                             std::function<void(const DbError&)> failed) {
    if (running_) return false;
    running_ = true;
    progress_ = std::make_shared<ReportProgress>();
    done_ = std::move(done);
    failed_ = std::move(failed);
    // The focus goes to Stop before its control is locked (a locked control would otherwise
    // hand it on until nothing has it), and comes back when the run ends.
    hadFocus_ = QApplication::focusWidget();
    lockedHasFocus_ = hadFocus_ && std::any_of(locked_.cbegin(), locked_.cend(), [&](QWidget* w) {
                          return w && (w == hadFocus_ || w->isAncestorOf(hadFocus_));
                      });
    if (stop_) {
        stop_->setEnabled(true);
        if (lockedHasFocus_) stop_->setFocus();
    }
    wereOn_.clear();
    for (QWidget* w : locked_)
        if (w && w->isEnabled()) {
            // Only controls that were enabled are remembered, so finish does not switch on one the
            // screen had disabled itself.
            wereOn_ << w;
            w->setEnabled(false);
        }
    if (bar_) {
        bar_->setRange(0, 0);
        bar_->show();
    }

    // The worker gets a copy of the connection settings, not `db`, because a Qt SQL connection may
    // be used only in the thread that created it.
    const ConnectionSpec spec = db.spec();
    std::shared_ptr<ReportProgress> progress = progress_;
    failure_ = std::make_shared<std::exception_ptr>();
    worker_ = QThread::create([spec, progress, work = std::move(work), failure = failure_] {
        try {
            std::unique_ptr<Db> own = Db::Open(spec, QStringLiteral("tv_report_%1").arg(++gReportRuns));
            ReportInterrupt interrupt = ReportInterruptOf(*own);
            // Declared after `own`, so it is destroyed first, even when the work throws: the
            // interrupt is withdrawn, then freed, and only then does the connection close.
            struct Detach {
                ReportProgress& p;
                ReportInterrupt& i;
                ~Detach() {
                    p.setInterrupt({});
                    if (i.release) i.release();
                }
            } detach{*progress, interrupt};
            progress->setInterrupt(interrupt.interrupt);
            progress->checkStop();
            work(*own, *progress);
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    // Queued, so finish runs from the event loop of the runner's thread, where widgets may be
    // touched.
    connect(worker_, &QThread::finished, this, &ReportRunner::finish, Qt::QueuedConnection);
    worker_->start();
    tick_->start();
    if (gReportHandlersWait) {
        QEventLoop loop;
        waitLoop_ = &loop;
        loop.exec();  // finish() ends it
    }
    return true;
}

void ReportRunner::finish() {
    if (!worker_) return;
    // Ends the waiting loop on every return path, after the callback has run. It holds its own
    // pointer to the loop and so does not need the runner at that point.
    struct EndWait {
        QPointer<QEventLoop> loop;
        ~EndWait() {
            if (loop) loop->quit();
        }
    } endWait{waitLoop_};
    waitLoop_ = nullptr;
    // The finished signal is sent shortly before the thread really ends, and a QThread must not be
    // deleted while running. After the wait the stored exception can be read without a lock.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    tick_->stop();

    const bool stopped = progress_->stopRequested();
    for (const QPointer<QWidget>& w : wereOn_)
        if (w) w->setEnabled(true);
    wereOn_.clear();
    // Read before Stop is disabled, because disabling a focused button moves the focus away.
    const bool stopHadFocus = stop_ && stop_->hasFocus();
    if (stop_) stop_->setEnabled(false);
    // The focus goes back only if it is still on Stop or nowhere; if the user has moved to another
    // control, it stays there.
    if (lockedHasFocus_ && (stopHadFocus || !QApplication::focusWidget()) && hadFocus_ && hadFocus_->isEnabled())
        hadFocus_->setFocus();
    if (bar_) {
        bar_->setRange(0, 1000);
        bar_->setValue(stopped ? 0 : 1000);
    }
    running_ = false;
    progress_.reset();
    // The callbacks are moved out and the run's state is cleared before either is called, so a
    // callback may start the next run at once.
    const std::function<void()> done = std::move(done_);
    const std::function<void(const DbError&)> failed = std::move(failed_);
    const std::exception_ptr failure = failure_ ? *failure_ : nullptr;
    failure_.reset();
    // A held close comes before any outcome, so no callback is called. The close is posted for
    // after this method returns; as `running_` is already false, holdClose lets it through.
    if (closeWhenDone_ && screen_) {
        closeWhenDone_ = false;
        QTimer::singleShot(0, screen_, [s = screen_] {
            if (s) s->close();
        });
        return;
    }
    if (stopped) {
        // Whatever the interrupted statement said, the user stopped the run.
        if (status_) status_(ReportStopped().text());
        return;
    }
    // The worker's exception is rethrown here so that `failed` runs on the runner's thread. Other
    // standard exceptions are wrapped as a DbError with code 0.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const DbError& e) {
            if (failed) failed(e);
        } catch (const std::exception& e) {
            if (failed) failed(DbError(0, QString::fromLocal8Bit(e.what())));
        }
        return;
    }
    if (done) done();
}
