#pragma once
#include "common/db.h"
#include "support/qt_print.h"
#include "support/ui_recorder.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh database with the whole schema for every test, on the backend that
// TENVARA_TEST_BACKEND names ("sqlite", the default, or "pg", which needs
// TENVARA_TEST_PG = "host:port:user"). The connection is also the program's gConn,
// so screens under test use it. Messages, files and prints go to `ui`.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Db& db();
    // A second workstation on the same database; on SQLite its waits for the file's lock
    // are counted for awaitAnotherWaiting.
    std::unique_ptr<Db> openSecond(const QString& name = {});
    // PostgreSQL: a connection to another database of the server made from the template this
    // test's came from (its tables bear the same oids), dropped with the test's.
    std::unique_ptr<Db> openSiblingDatabase();
    bool isPostgres() const;
    QString tempPath(const QString& name) const { return tmp_.filePath(name); }
    // Count of rows of a query (parameters bound).
    int count(const QString& sqlWhere, const QVariantList& params = {});
    // Returns once another connection waits for a lock this test holds: seen in the
    // server's sessions on PostgreSQL, and on SQLite when a connection of openSecond
    // starts waiting for the file. Fails the test after kEventWaitMs.
    void awaitAnotherWaiting();
    // PostgreSQL: a role of the test's own (no login), dropped after the test's database goes.
    QString makeRole();

    UiRecorder ui;

private:
    QTemporaryDir tmp_;
    ConnectionSpec spec_;
    QString pgDatabase_;
    QStringList siblings_;
    QStringList roles_;
};

// PostgreSQL: drops a database a test made (named tvt_<pid>_...) and the program's login roles
// that held rights or objects in it alone, as the schema's query login does. On the server's
// maintenance database `admin`.
void DropTestDatabase(Db& admin, const QString& database);

// A test of code that needs no database but the program's folder and the recorder.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString tempPath(const QString& name) const { return tmp_.filePath(name); }
    UiRecorder ui;

private:
    QTemporaryDir tmp_;
};

// The database as a version before the one form of stored values left it: without the triggers
// that bring a later write to form (schema_conform.cpp). The caller sets the schema version.
void DropConformTriggers(Db& db);

// The receivables (WYZJ) as a version before the valid charge month left them: without the
// column 有效收费年月, its triggers and its index, the guard of generated rows on the month as
// stored. The caller sets the schema version.
void MakeReceivablesOlderThanTheValidMonth(Db& db);

// Sets the login record to an ordinary user of department D01, post P01.
void LoginAs(const QString& userCode = QStringLiteral("1001"), const QString& deptCode = QStringLiteral("D01"),
             const QString& postCode = QStringLiteral("P01"));
