#pragma once
// PostgreSQL: the answer to a COMMIT lost with its connection, as a network or a server that
// goes away loses it, with the transaction stored or undone on the server.
#include "common/db.h"
#include "support/wait.h"
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>

class LostCommitAnswer {
public:
    enum class Outcome {
        // The COMMIT is carried out: it waits for a standby that never answers (the commit is
        // written by then), and a session of its own ends the session while it waits.
        Stored,
        // The session ends itself as the COMMIT begins (a deferred trigger on `table`, which the
        // transaction writes): the transaction is undone.
        Undone,
    };
    // `second` is another connection to the test's database, for the settings; with `noReturn`
    // the database takes no new connection until this is gone, so that the outcome cannot be asked.
    LostCommitAnswer(Db& db, Db& second, Outcome outcome, const QString& table = {}, bool noReturn = false)
        : second_(second), outcome_(outcome), table_(table), noReturn_(noReturn) {
        try {
            setUp(db);
        } catch (...) {
            end();
            throw;
        }
    }
private:
    void setUp(Db& db) {
        const QString database = db.spec().database;
        if (outcome_ == Outcome::Stored) {
            // The standby setting is the whole server's: test programs that run at the same time
            // take their turns with it, by a lock of the server's own database (a lock of the
            // test's database would not meet another test's).
            ConnectionSpec shared = db.spec();
            shared.database = QStringLiteral("postgres");
            turn_ = Db::Open(shared, QStringLiteral("tv_lost_commit_turn"));
            turn_->exec(QStringLiteral("SELECT pg_advisory_lock(7326015)"));
            // Only a session that asks for it waits for the standby: the test server's sessions
            // commit without waiting (synchronous_commit off), as its other tests' do meanwhile.
            const QString everyone = second_.scalar(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'synchronous_commit'")).toString();
            EXPECT_TRUE(everyone == QLatin1String("off") || everyone == QLatin1String("local"))
                << "the test server must run with synchronous_commit off or local, as scripts/test starts it";
            second_.exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'tv_absent_standby'"));
            second_.exec(QStringLiteral("SELECT pg_reload_conf()"));
            EXPECT_TRUE(WaitFor([&] {
                return db.scalar(QStringLiteral("SHOW synchronous_standby_names")).toString() == QLatin1String("tv_absent_standby");
            }));
            db.exec(QStringLiteral("SET synchronous_commit = on"));
            // The session that ends the waiting one, on a connection of its own thread.
            const ConnectionSpec spec = db.spec();
            const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            auto ready = std::make_shared<std::atomic<bool>>(false);
            ender_ = std::thread([spec, pid, ready] {
                std::unique_ptr<Db> ender = Db::Open(spec, QStringLiteral("tv_lost_commit_ender"));
                *ready = true;
                ender->exec(QStringLiteral("DO $$ BEGIN FOR i IN 1..12000 LOOP "
                                           "IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'SyncRep') THEN "
                                           "PERFORM pg_terminate_backend(%1); RETURN; END IF; PERFORM pg_sleep(0.005); END LOOP; END $$")
                                .arg(pid));
                ender.reset();
            });
            EXPECT_TRUE(WaitFor([&] { return ready->load(); }));
        } else {
            second_.exec(QStringLiteral("CREATE FUNCTION tv_end_own_session() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30); RETURN NULL; END $$"));
            second_.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER tv_lost_commit AFTER INSERT OR UPDATE ON %1 "
                                       "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION tv_end_own_session()")
                             .arg(table_));
        }
        database_ = database;
        if (noReturn_) {
            // A database takes that only from a session of another one.
            ConnectionSpec other = db.spec();
            other.database = QStringLiteral("postgres");
            admin_ = Db::Open(other);
            admin_->exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(database));
            allowed_ = false;
        }
    }
public:
    ~LostCommitAnswer() { end(); }
    // Puts the server back as it was (the database takes connections again).
    void end() {
        if (ended_) return;
        ended_ = true;
        if (ender_.joinable()) ender_.join();
        if (!allowed_) admin_->exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(database_));
        admin_.reset();
        if (outcome_ == Outcome::Stored) {
            second_.exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
            second_.exec(QStringLiteral("SELECT pg_reload_conf()"));
            turn_.reset();  // its lock goes with it
        } else {
            second_.exec(QStringLiteral("DROP TRIGGER IF EXISTS tv_lost_commit ON %1").arg(table_));
            second_.exec(QStringLiteral("DROP FUNCTION IF EXISTS tv_end_own_session()"));
        }
    }
    LostCommitAnswer(const LostCommitAnswer&) = delete;
    LostCommitAnswer& operator=(const LostCommitAnswer&) = delete;

private:
    Db& second_;
    Outcome outcome_;
    QString table_, database_;
    bool noReturn_ = false, ended_ = false, allowed_ = true;
    std::thread ender_;
    std::unique_ptr<Db> admin_, turn_;
};
