#pragma once
// PostgreSQL: the answer to a COMMIT lost with its connection, as a network or a server that
// goes away loses it, with the transaction stored, undone or still open on the server. The test's
// connection goes through a relay of the test's own (a loopback socket between it and the
// server), which loses the answer: nothing of the server's settings changes.
#include "common/db.h"
#include "support/wait.h"
#include <gtest/gtest.h>
#include <QByteArray>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <thread>

// Relays the connections of one Db to the server, client bytes message by message. On the first
// connection it takes, the first COMMIT of a transaction that wrote is dealt with as asked.
class CommitRelay {
public:
    enum class Cut {
        AfterAnswer,  // the COMMIT goes to the server; its answer goes nowhere and both ends close
        Never,        // nothing is cut: the server itself ends the session (its answer, then its close)
        Withheld,     // the COMMIT never reaches the server, whose session stays in its transaction
    };
    CommitRelay(const ConnectionSpec& server, Cut cut, bool noReturn) : server_(server), cut_(cut), noReturn_(noReturn) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe(wake_) != 0)
            throw std::runtime_error("the relay cannot listen on the loopback");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~CommitRelay() { stop(); }
    CommitRelay(const CommitRelay&) = delete;
    CommitRelay& operator=(const CommitRelay&) = delete;

    int port() const { return port_; }
    // The server's session of the first connection, whose COMMIT is dealt with.
    void arm(qint64 backendPid) { armedPid_ = backendPid; }
    // True once the COMMIT was dealt with (and, with noReturn, no connection is taken any more).
    bool cutDone() const { return cutDone_; }
    // Ends every connection; a session kept in its transaction ends (undone) before this returns.
    void stop() {
        if (!thread_.joinable()) return;
        stopping_ = true;
        const char c = 0;
        (void)!::write(wake_[1], &c, 1);
        thread_.join();
        for (Pair& p : pairs_) {
            closeFd(p.client);
            if (p.server >= 0) {
                // The server ends the session when it reads the end: wait for its own close.
                ::shutdown(p.server, SHUT_WR);
                char sink[4096];
                pollfd f{p.server, POLLIN, 0};
                while (::poll(&f, 1, kEventWaitMs) > 0 && ::read(p.server, sink, sizeof sink) > 0) {
                }
                closeFd(p.server);
            }
        }
        pairs_.clear();
        closeFd(listener_);
        closeFd(wake_[0]);
        closeFd(wake_[1]);
    }

private:
    struct Pair {
        int client = -1, server = -1;
        QByteArray fromClient;  // bytes of a message not yet whole
        bool typed = false;     // past the startup messages, each message has its type byte
        bool armed = false;
        bool cutting = false;   // the COMMIT went to the server: its answer decides the cut
    };
    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    static bool sendAll(int fd, const char* data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= n;
        }
        return true;
    }
    int connectServer() const {
        addrinfo hints{}, *found = nullptr;
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        const QByteArray host = server_.host.isEmpty() ? QByteArray("127.0.0.1") : server_.host.toUtf8();
        if (::getaddrinfo(host.constData(), QByteArray::number(server_.port).constData(), &hints, &found) != 0) return -1;
        int fd = -1;
        for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) closeFd(fd);
        }
        ::freeaddrinfo(found);
        return fd;
    }
    // Whether the session has a transaction id: a transaction that wrote nothing commits as any read.
    bool sessionWrote() {
        try {
            if (!asker_) asker_ = Db::Open(server_, QStringLiteral("tv_commit_relay_asker"));
            return asker_->scalar(QStringLiteral("SELECT backend_xid IS NOT NULL FROM pg_stat_activity WHERE pid = ?"), {armedPid_.load()})
                .toBool();
        } catch (const DbError& e) {
            ADD_FAILURE() << "the relay could not ask the server about the COMMIT's session: " << e.text().toStdString();
            return true;
        }
    }
    void endPair(Pair& p) {
        closeFd(p.client);
        closeFd(p.server);
    }
    void lose() {
        if (noReturn_) closeFd(listener_);
        cutDone_ = true;
    }
    // Forwards the whole messages the client has sent; false when the pair is to end.
    bool forward(Pair& p) {
        for (;;) {
            const qsizetype head = p.typed ? 5 : 4;
            if (p.fromClient.size() < head) return true;
            quint32 be;
            std::memcpy(&be, p.fromClient.constData() + (p.typed ? 1 : 0), 4);
            const qsizetype whole = qsizetype(ntohl(be)) + (p.typed ? 1 : 0);
            if (p.fromClient.size() < whole) return true;
            const QByteArray message = p.fromClient.left(whole);
            p.fromClient.remove(0, whole);
            if (!p.typed) {
                // The encryption requests (answered by one byte) come before the startup message.
                quint32 code = 0;
                if (whole >= 8) std::memcpy(&code, message.constData() + 4, 4);
                code = ntohl(code);
                if (code != 80877103 && code != 80877104) p.typed = true;
            } else if (p.armed && message.at(0) == 'Q' && cut_ != Cut::Never &&
                       message.mid(5).trimmed().toUpper().startsWith("COMMIT") && sessionWrote()) {
                p.armed = false;
                if (cut_ == Cut::Withheld) {
                    lose();
                    closeFd(p.client);
                    return true;  // the server's end stays open until stop()
                }
                p.cutting = true;
            }
            if (!sendAll(p.server, message.constData(), message.size())) return false;
        }
    }
    void run() {
        char buffer[65536];
        while (!stopping_) {
            std::vector<pollfd> fds;
            fds.push_back({wake_[0], POLLIN, 0});
            if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
            for (Pair& p : pairs_) {
                if (p.client >= 0) fds.push_back({p.client, POLLIN, 0});
                if (p.server >= 0 && p.client >= 0) fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            for (const pollfd& f : fds) {
                if (!f.revents || stopping_) continue;
                if (f.fd == wake_[0]) continue;
                if (f.fd == listener_) {
                    const int client = ::accept(listener_, nullptr, nullptr);
                    if (client < 0) continue;
                    Pair p;
                    p.client = client;
                    p.server = connectServer();
                    p.armed = pairs_.empty();
                    if (p.server < 0) closeFd(p.client);
                    pairs_.push_back(std::move(p));
                    break;  // the list changed: poll again
                }
                const auto pair = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
                    return p.client == f.fd || p.server == f.fd;
                });
                if (pair == pairs_.end()) continue;
                Pair& p = *pair;
                const bool fromClient = f.fd == p.client;
                const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
                if (fromClient) {
                    if (n <= 0) {
                        endPair(p);
                        continue;
                    }
                    p.fromClient.append(buffer, n);
                    if (!forward(p)) endPair(p);
                    continue;
                }
                if (p.cutting && (cut_ == Cut::AfterAnswer || n <= 0)) {
                    // The server has answered the COMMIT (it is carried out): the answer is lost.
                    lose();
                    endPair(p);
                    continue;
                }
                if (n <= 0) {
                    // The server ended the session: with noReturn no connection is taken from now on.
                    if (p.armed || p.cutting) lose();
                    endPair(p);
                    continue;
                }
                if (!sendAll(p.client, buffer, n)) endPair(p);
            }
        }
        asker_.reset();
    }

    ConnectionSpec server_;
    Cut cut_;
    bool noReturn_;
    int listener_ = -1, port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false}, cutDone_{false};
    std::atomic<qint64> armedPid_{0};
    std::list<Pair> pairs_;
    std::unique_ptr<Db> asker_;  // of the relay's thread
};

class LostCommitAnswer {
public:
    enum class Outcome {
        // The COMMIT is carried out; its answer is lost with the connection.
        Stored,
        // The session ends itself as the COMMIT begins (a deferred trigger on `table`, which the
        // transaction writes): the transaction is undone.
        Undone,
        // The COMMIT never reaches the server, and the session stays in its transaction until
        // end(): asked meanwhile, the server knows the transaction as still in progress.
        Pending,
    };
    // `db` is connected anew through the relay, until end(); `second` is another connection to
    // the test's database, for the trigger. With `noReturn` no new connection reaches the server
    // after the COMMIT until end(), so that the outcome cannot be asked.
    LostCommitAnswer(Db& db, Db& second, Outcome outcome, const QString& table = {}, bool noReturn = false)
        : db_(db), second_(second), outcome_(outcome), table_(table), host_(db.raw().hostName()), port_(db.raw().port()) {
        try {
            if (outcome_ == Outcome::Undone) {
                second_.exec(QStringLiteral("CREATE FUNCTION tv_end_own_session() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30); RETURN NULL; END $$"));
                second_.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER tv_lost_commit AFTER INSERT OR UPDATE ON %1 "
                                           "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION tv_end_own_session()")
                                 .arg(table_));
            }
            const CommitRelay::Cut cut = outcome_ == Outcome::Stored   ? CommitRelay::Cut::AfterAnswer
                                         : outcome_ == Outcome::Undone ? CommitRelay::Cut::Never
                                                                       : CommitRelay::Cut::Withheld;
            relay_ = std::make_unique<CommitRelay>(db.spec(), cut, noReturn);
            db_.raw().setHostName(QStringLiteral("127.0.0.1"));
            db_.raw().setPort(relay_->port());
            db_.reconnect();
            relay_->arm(db_.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
        } catch (...) {
            end();
            throw;
        }
    }
    ~LostCommitAnswer() {
        try {
            end();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the lost COMMIT answer could not be put back: " << e.what();
        }
    }
    // Ends the relay (a transaction it kept open is undone) and connects `db` to the server again.
    void end() {
        if (ended_) return;
        ended_ = true;
        if (relay_) relay_->stop();
        db_.raw().setHostName(host_);
        db_.raw().setPort(port_);
        if (relay_) db_.reconnect();
        relay_.reset();
        if (outcome_ == Outcome::Undone) {
            second_.exec(QStringLiteral("DROP TRIGGER IF EXISTS tv_lost_commit ON %1").arg(table_));
            second_.exec(QStringLiteral("DROP FUNCTION IF EXISTS tv_end_own_session()"));
        }
    }
    LostCommitAnswer(const LostCommitAnswer&) = delete;
    LostCommitAnswer& operator=(const LostCommitAnswer&) = delete;

private:
    Db& db_;
    Db& second_;
    Outcome outcome_;
    QString table_, host_;
    int port_;
    bool ended_ = false;
    std::unique_ptr<CommitRelay> relay_;
};
