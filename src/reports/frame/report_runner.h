#pragma once
#include "common/db.h"
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QProgressBar;
class QPushButton;
class QWidget;

// A run the user stopped.
class ReportStopped : public DbError {
public:
    ReportStopped() : DbError(-2147217842, QStringLiteral("统计已停止")) {}
};

// What a running report tells its window, and how the window tells it to stop. Shared by
// the run (any thread) and the window; every member is safe to call from either.
class ReportProgress {
public:
    // The words of the step the run is at ("正在统计 东城管理处……").
    void setStage(const QString& text);
    QString stage() const;
    // The amount of work and how much is done; a total of 0 shows a busy bar.
    void setTotal(qint64 total) { total_ = total; }
    void setDone(qint64 done) { done_ = done; }
    void advance(qint64 n = 1) { done_ += n; }
    qint64 total() const { return total_; }
    qint64 done() const { return done_; }

    // Throws ReportStopped once a stop was asked for; a run calls it between rows and steps.
    void checkStop() const {
        if (stop_) throw ReportStopped();
    }
    bool stopRequested() const { return stop_; }
    // Asks the run to stop; the statement running now is interrupted. The window calls it
    // again while the run goes, as a statement that started just after it would not hear it.
    void requestStop();
    // How to interrupt the connection's running statement (set by the runner).
    void setInterrupt(std::function<void()> interrupt);

private:
    mutable QMutex mutex_;
    QString stage_;
    std::function<void()> interrupt_;
    std::atomic<qint64> total_{0}, done_{0};
    std::atomic<bool> stop_{false};
};

// Runs a report's work off the window's thread, on a connection of its own to the same
// database, while the window stays live: the progress bar follows the run, the stop button
// stops it (the statement running is interrupted), the screen's run buttons are off, a
// second run is refused and a close waits for the run to end. A run never waits inside the
// handler that started it: the handler returns at once and the result is shown by `done`
// when this run ends, whatever runs another window starts or ends meanwhile.
class ReportRunner : public QObject {
public:
    // `bar` and `stop` may be null; `status` receives the stage words while running and
    // the closing words ("统计已停止") when stopped.
    ReportRunner(QWidget* screen, QProgressBar* bar, QPushButton* stop,
                 std::function<void(const QString&)> status = {});
    ~ReportRunner() override;

    // The controls that are off while a run goes (buttons, lists that start or change a run).
    void setLockedWhileRunning(QList<QWidget*> controls) { locked_ = std::move(controls); }
    bool running() const { return running_; }

    // Starts `work`; when it has ended, `done` gets its result on the window's thread, or
    // `failed` its error (a DbError; the error's words when it was none). Nothing follows a
    // run the user stopped, and nothing starts while a run goes (false).
    template <class Result>
    bool start(Db& db, std::function<Result(Db&, ReportProgress&)> work, std::function<void(Result&&)> done,
               std::function<void(const DbError&)> failed) {
        auto out = std::make_shared<std::optional<Result>>();
        return startCore(
            db, [out, work = std::move(work)](Db& own, ReportProgress& p) { out->emplace(work(own, p)); },
            [out, done = std::move(done)] {
                if (*out) done(std::move(**out));
            },
            std::move(failed));
    }
    // Asks the running run to stop.
    void stop();
    // For the screen's closeEvent: while a run goes, the close is held (true), the run is
    // stopped and the screen closes once it has ended.
    bool holdClose(QCloseEvent* e);

    // The number of runs started on connections of their own (tests).
    static int runsStarted();
    // Tests that drive a screen step by step: the handler that starts a run returns only
    // once the run has ended and its result is shown.
    static void setHandlersWait(bool wait);

private:
    bool startCore(Db& db, std::function<void(Db&, ReportProgress&)> work, std::function<void()> done,
                   std::function<void(const DbError&)> failed);
    void finish();
    void showProgress();

    QPointer<QWidget> screen_;
    QPointer<QProgressBar> bar_;
    QPointer<QPushButton> stop_;
    std::function<void(const QString&)> status_;
    QList<QWidget*> locked_;
    std::shared_ptr<ReportProgress> progress_;
    bool running_ = false;
    bool closeWhenDone_ = false;

    // The run going now.
    class QThread* worker_ = nullptr;
    class QTimer* tick_ = nullptr;
    std::shared_ptr<std::exception_ptr> failure_;
    std::function<void()> done_;
    std::function<void(const DbError&)> failed_;
    QPointer<QWidget> hadFocus_;
    bool lockedHasFocus_ = false;
    QList<QPointer<QWidget>> wereOn_;
    QPointer<class QEventLoop> waitLoop_;
};
