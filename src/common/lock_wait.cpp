#include "common/lock_wait.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <vector>

bool IsLockWait(const DbError& e) {
    const QString code = e.nativeCode();
    // PostgreSQL's SQLSTATE has five characters; SQLite's result codes are shorter numbers.
    if (code.size() == 5) return code == QLatin1String("55P03") || code == QLatin1String("40P01");
    bool number = false;
    const int n = code.toInt(&number);
    return number && n > 0 && n % 256 == 5;
}

namespace {
QString LockWaitWho(const QString& holders) {
    return holders.isEmpty() ? QStringLiteral("其他工作站") : QStringLiteral("其他工作站（%1）").arg(holders);
}

// What the wait is for: on SQLite the whole file, which one writer holds at a time.
QString LockWaitUse(const LockWaitWords& words, const QString& database) {
    return database.isEmpty() ? QStringLiteral("对%1的使用").arg(words.what) : QStringLiteral("对数据库文件“%1”的写入").arg(database);
}
}  // namespace

QString LockWaitText(const LockWaitWords& words, const QString& holders, const QString& database, int seconds, int boundSeconds) {
    return QStringLiteral("正在等待%1结束%2，然后%3，请稍候……\n已等待 %4 秒（最多等待 %5 秒）；点“取消”停止等待，本次不%3。")
        .arg(LockWaitWho(holders), LockWaitUse(words, database), words.doing)
        .arg(seconds)
        .arg(boundSeconds);
}

QString LockWaitEndedText(const LockWaitWords& words, const QString& holders, const QString& database, bool cancelled,
                          int boundSeconds) {
    const QString who = LockWaitWho(holders), use = LockWaitUse(words, database);
    if (cancelled)
        return QStringLiteral("已停止等待%1结束%2：%3没有完成，已全部撤销。").arg(who, use, words.doing);
    if (boundSeconds <= 0)
        return QStringLiteral("%1还没有结束%2：%3没有完成，已全部撤销。请稍后再试。").arg(who, use, words.doing);
    return QStringLiteral("等待%1结束%2已超过 %3 秒：%4没有完成，已全部撤销。请稍后再试；如一直如此，请检查该工作站的网络，"
                          "或与系统管理员联系。")
        .arg(who, use)
        .arg(boundSeconds)
        .arg(words.doing);
}

namespace lock_wait_detail {
namespace {
// The connections whose save waits in a bounded wait on this thread.
thread_local std::vector<Db*> tWaiting;

// PostgreSQL: a connection of its own, on a thread of its own, asks the server which sessions hold
// what the waiting session's attempts wait for (pg_blocking_pids answers only while a statement
// waits, and the waiting connection is busy then) and keeps the last answer.
class HolderWatch {
public:
    explicit HolderWatch(const ConnectionSpec& spec) {
        static std::atomic<int> watches{0};
        const QString name = QStringLiteral("tv_lock_wait_%1").arg(++watches);
        thread_.reset(QThread::create([this, spec, name] { run(spec, name); }));
        thread_->start();
    }
    ~HolderWatch() {
        {
            QMutexLocker hold(&mutex_);
            stop_ = true;
        }
        woken_.wakeAll();
        thread_->wait();
    }
    HolderWatch(const HolderWatch&) = delete;
    HolderWatch& operator=(const HolderWatch&) = delete;
    void watch(qint64 pid) {
        QMutexLocker hold(&mutex_);
        pid_ = pid;
    }
    QString holders() {
        QMutexLocker hold(&mutex_);
        return holders_;
    }

private:
    void run(const ConnectionSpec& spec, const QString& name) {
        std::unique_ptr<Db> own;
        try {
            own = Db::Open(spec, name);
        } catch (const DbError&) {
            return;  // the words then name no session
        }
        for (;;) {
            qint64 pid = 0;
            {
                QMutexLocker hold(&mutex_);
                if (!stop_) woken_.wait(&mutex_, 20);
                if (stop_) break;
                pid = pid_;
            }
            if (pid == 0) continue;
            QStringList who;
            try {
                QSqlQuery q = own->exec(QStringLiteral("SELECT COALESCE(host(a.client_addr), ''), COALESCE(a.application_name, '') "
                                                       "FROM pg_stat_activity a WHERE a.pid = ANY (pg_blocking_pids(?)) ORDER BY a.pid"),
                                        {pid});
                while (q.next()) {
                    const QString one = SessionHolderText(q.value(0).toString(), q.value(1).toString());
                    if (!one.isEmpty() && !who.contains(one)) who << one;
                }
            } catch (const DbError&) {
                if (own->connectionBroken()) break;
            }
            if (!who.isEmpty()) {
                QMutexLocker hold(&mutex_);
                holders_ = who.join(QStringLiteral("、"));
            }
        }
    }

    std::unique_ptr<QThread> thread_;
    QMutex mutex_;
    QWaitCondition woken_;
    bool stop_ = false;
    qint64 pid_ = 0;
    QString holders_;
};

// While a save waits, its window takes no input but its box's, as a modal box would have it from
// the first moment: a key or click meant for the window (a second 确定) would run the window's
// handlers inside the wait, before the box shows. Another window's input goes on.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window) : window_(window ? window->window() : nullptr) { qApp->installEventFilter(this); }
    // The box's own input goes through.
    void letThrough(QDialog* box) { box_ = box; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: break;
        // The window's close button (a window closed by code closes): closed there, a screen
        // would be deleted under its own save.
        case QEvent::Close:
            if (!e->spontaneous()) return false;
            break;
        default: return false;
        }
        const QWidget* w = qobject_cast<QWidget*>(o);
        // A shortcut goes to its action, of the window that is active.
        if (!w && e->type() == QEvent::Shortcut) w = QApplication::activeWindow();
        if (!w || (box_ && w->window() == box_)) return false;
        if (window_ && w->window() != window_) return false;
        // A close stays refused; other input is dropped.
        if (e->type() == QEvent::Close) e->ignore();
        return true;
    }

private:
    QPointer<QWidget> window_;  // null: every window, as a box modal to the application
    QPointer<QDialog> box_;
};

// The words of the wait, modal to the waiting window, with 取消.
class WaitBox : public QDialog {
public:
    explicit WaitBox(QWidget* parent, std::function<void()> cancel) : QDialog(parent), cancel_(std::move(cancel)) {
        setWindowTitle(kLockWaitTitle);
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        words = new QLabel(this);
        words->setWordWrap(true);
        words->setMinimumWidth(420);
        layout->addWidget(words);
        auto* stop = new QPushButton(QStringLiteral("取消"), this);
        layout->addWidget(stop, 0, Qt::AlignRight);
        connect(stop, &QPushButton::clicked, this, [this] { cancel_(); });
    }
    // Esc and the window's close are 取消 too; the box goes when the wait does.
    void reject() override { cancel_(); }
    QLabel* words = nullptr;

private:
    std::function<void()> cancel_;
};
}  // namespace

class Wait::State {
public:
    State(Db& db, const LockWaitOptions& o) : db(db), options(o), window(o.window) {
        since.start();
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) hold = std::make_unique<InputHold>(o.window);
    }
    ~State() {
        hold.reset();
        delete box.data();  // unless its window took it along
        if (arrow) QApplication::restoreOverrideCursor();
    }
    Db& db;
    LockWaitOptions options;
    QPointer<QWidget> window;
    QElapsedTimer since;
    std::unique_ptr<HolderWatch> watch;
    QPointer<WaitBox> box;
    std::unique_ptr<InputHold> hold;  // the window's input while it waits
    QEventLoop* loop = nullptr;
    bool cancelled = false, arrow = false;

    QString holders() const { return watch ? watch->holders() : QString(); }
    QString database() const { return db.dialect().isPostgres() ? QString() : QFileInfo(db.spec().database).fileName(); }
    int boundSeconds() const { return (options.boundMs + 999) / 1000; }
    [[noreturn]] void end(bool byCancel) {
        throw LockWaitEnded(LockWaitEndedText(options.words, holders(), database(), byCancel, boundSeconds()), byCancel);
    }
    void say() {
        if (!box) {
            QWidget* parent = window ? window->window() : QApplication::activeWindow();
            box = new WaitBox(parent, [this] {
                cancelled = true;
                if (loop) loop->quit();
            });
            if (hold) hold->letThrough(box);
            // The pointer of a busy save would say that nothing can be clicked.
            if (!arrow && QApplication::overrideCursor()) {
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                arrow = true;
            }
        }
        box->words->setText(LockWaitText(options.words, holders(), database(), int(since.elapsed() / 1000), boundSeconds()));
        if (!box->isVisible()) box->show();
    }
};

Wait::Wait(Db& db, const LockWaitOptions& options) {
    if (db.transactionLevel() > 0 || std::find(tWaiting.begin(), tWaiting.end(), &db) != tWaiting.end()) return;
    db.setLockTimeout(kLockWaitSliceMs);
    tWaiting.push_back(&db);
    state_ = std::make_unique<State>(db, options);
    applies_ = true;
}

Wait::~Wait() {
    if (!applies_) return;
    Db& db = state_->db;
    state_.reset();
    std::erase(tWaiting, &db);
    try {
        db.setLockTimeout(-1);
    } catch (const DbError&) {
        // The connection went: opened again, it waits as it always does.
    }
}

void Wait::pause() {
    State& s = *state_;
    if (s.options.boundMs <= 0) s.end(false);
    if (s.db.dialect().isPostgres()) {
        if (!s.watch) s.watch = std::make_unique<HolderWatch>(s.db.spec());
        // Asked again each time: a connection opened anew has another session.
        s.watch->watch(s.db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    }
    if (s.since.elapsed() >= s.options.boundMs) s.end(false);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QThread::msleep(kLockWaitPauseMs);
        return;
    }
    if (s.since.elapsed() >= kLockWaitWordsAfterMs) s.say();
    QEventLoop loop;
    s.loop = &loop;
    QTimer::singleShot(kLockWaitPauseMs, &loop, &QEventLoop::quit);
    if (!s.cancelled) loop.exec();
    s.loop = nullptr;
    if (s.cancelled) s.end(true);
}
}  // namespace lock_wait_detail
