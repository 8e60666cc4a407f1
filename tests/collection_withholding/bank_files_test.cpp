// The bank's files in their folder: one file and one reply per batch, exports that take turns,
// what cut-short exports leave, and a COMMIT whose answer is lost; on both databases.
#include "../common/lost_commit.h"
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/bank_withholding_form.h"
#include "support/lock_wait_clerk.h"
#include "support/widgets.h"
#include "common/clock.h"
#include <QTreeWidget>
#include "support/zip_parts.h"
#include "withholding_fixture.h"
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <optional>
#include <sqlite3.h>

namespace {
void BankFilesWrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}
QByteArray BankFilesRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// An export of another workstation, on a thread and a connection of its own. On SQLite it can
// stop inside its write transaction as it records its file, until release(); its waits for the
// file's lock are counted.
class ExportElsewhere {
public:
    ExportElsewhere(const ConnectionSpec& spec, const QString& number, const QString& folder, bool stopInside)
        : stopInside_(stopInside) {
        static std::atomic<int> exports{0};
        const QString name = QStringLiteral("tv_export_elsewhere_%1").arg(++exports);
        thread_.reset(QThread::create([this, spec, number, folder, name] {
            try {
                std::unique_ptr<Db> own = Db::Open(spec, name);
                sqlite3* h = nullptr;
                if (own->dialect().isPostgres()) {
                    pid = own->scalar("SELECT pg_backend_pid()").toLongLong();
                } else {
                    h = *static_cast<sqlite3* const*>(own->raw().driver()->handle().constData());
                    sqlite3_busy_handler(h, &ExportElsewhere::busy, this);
                    if (stopInside_) sqlite3_update_hook(h, &ExportElsewhere::updated, this);
                }
                result = ExportBankFile(*own, number, "898", "10704", folder, "1002", QDateTime(QDate(2024, 4, 21), QTime(9, 31)),
                                        [](const QString&) { return true; });
                if (h) sqlite3_update_hook(h, nullptr, nullptr);
            } catch (const DbError& e) {
                failure = e.text();
            }
            done = true;
        }));
        thread_->start();
    }
    ~ExportElsewhere() {
        release();
        thread_->wait();
    }
    void release() { go_.release(); }
    std::atomic<bool> done{false}, inside{false}, waitedForFile{false};
    std::atomic<qint64> pid{0};
    BankExportResult result;
    QString failure;

private:
    static int busy(void* self, int tries) {
        static_cast<ExportElsewhere*>(self)->waitedForFile = true;
        if (tries >= kEventWaitMs) return 0;
        sqlite3_sleep(1);
        return 1;
    }
    static void updated(void* self, int, const char*, const char* table, sqlite3_int64) {
        auto* e = static_cast<ExportElsewhere*>(self);
        if (e->inside || QString::fromUtf8(table) != QStringLiteral("业主银行扣缴单")) return;
        e->inside = true;
        e->go_.tryAcquire(1, kEventWaitMs);
    }
    bool stopInside_;
    QSemaphore go_;
    std::unique_ptr<QThread> thread_;
};
}  // namespace

class BankFolder : public WithholdingTest {
protected:
    void SetUp() override {
        WithholdingTest::SetUp();
        if (HasFatalFailure()) return;
        folder = tempPath("银行代收文件");
        QDir().mkpath(folder);
    }
    // A batch of office 01 for `month` holding that month's open receivables of item 01.
    QString batchOf(const QString& month) {
        const CandidateList c = ListCandidates(db(), "01", {"01"}, month, month, {});
        const WithholdingBatchResult r =
            BuildWithholdingBatch(db(), {"01", "东城管理处", month, month, month, {"01"}, c.rows}, actorOn(QDate(2024, 4, 20)));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.number;
    }
    BankExportResult exportOn(Db& on, const QString& number, const BankFileReplace& replace = {}) {
        return ExportBankFile(on, number, "898", "10704", folder, "1001", QDateTime(QDate(2024, 4, 21), QTime(9, 30)), replace);
    }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }
    QStringList files() const {
        QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        all.sort();
        return all;
    }
    // The fen of the file's first line (K2): which batch wrote it.
    QString firstFen(const QString& path) { return ReadSheet(path, kBankFileSheet).text(1, 10); }
    QString folder;
};

// Office 01's first batches of March and April, and the first batch of another office of the
// same merchant number, exported on one day: each is written under a name of its own without
// a question, and the reply of one is no reply of another.
TEST_F(BankFolder, BatchesOfOneMerchantAndDayTakeFilesAndRepliesOfTheirOwn) {
    due(zh1_, "01", "202403", "120");
    due(zh2_, "01", "202403", "80");
    due(zh1_, "01", "202404", "130");
    const QString march = batchOf("202403"), april = batchOf("202404");
    addOffice("02", "西城管理处", "D01");
    db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 流水号, 总金额) VALUES (' 西城管理处202404-01', '02', '202404', 1, 50)");
    db().exec("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 银行代码, 开户行名称, 账号, 账户名, 金额) "
              "VALUES (' 西城管理处202404-01', 1, '102', '中国工商银行', '6222020000000099', '王五', 50)");
    QStringList paths;
    for (const QString& number : {march, april, QStringLiteral(" 西城管理处202404-01")}) {
        const BankExportResult e = exportOn(db(), number);  // a question would be refused: none is asked
        ASSERT_TRUE(e.ok) << e.message.toStdString();
        paths << QDir::fromNativeSeparators(e.path);
    }
    EXPECT_EQ(paths, (QStringList{file("898_S0220240421_00001.xlsx"), file("898_S0220240421_00002.xlsx"),
                                  file("898_S0220240421_00003.xlsx")}));
    EXPECT_EQ(firstFen(paths[0]), "12000");  // March's file is March's still
    EXPECT_EQ(firstFen(paths[1]), "13000");
    EXPECT_EQ(firstFen(paths[2]), "5000");
    EXPECT_EQ(LoadBatch(db(), april)->fileName, QDir::toNativeSeparators(paths[1]));

    // March answered and confirmed: its reply, still in the folder, is no reply to April.
    const QString marchReply = file(BankReplyName(QFileInfo(paths[0]).fileName()));
    BankFilesWrite(marchReply, "reply");
    ASSERT_EQ(ConfirmAllWithheld(db(), march), "");
    EXPECT_EQ(CheckReplyFile(marchReply, LoadBatch(db(), april)->fileName),
              "文件名不符，文件名应该是898_S0220240421_00002_rnt.xlsx");
    EXPECT_EQ(CheckReplyAnswers(db(), *LoadBatch(db(), april), file("898_S0220240421_00002_rnt.xlsx")), "");

    // A reply already lying in the folder under a free name passes that name over; a batch's own
    // serial is kept where it is free.
    BankFilesWrite(file("898_S0220240421_00004_rnt.xlsx"), "stale");
    EXPECT_EQ(FreeBankFileName(db(), "898", QDate(2024, 4, 21), 1, folder), "898_S0220240421_00005.xlsx");
    EXPECT_EQ(FreeBankFileName(db(), "898", QDate(2024, 4, 21), 12, folder), "898_S0220240421_00012.xlsx");
    EXPECT_EQ(FreeBankFileName(db(), "898", QDate(2024, 4, 22), 1, folder), "898_S0220240422_00001.xlsx");
    EXPECT_EQ(FreeBankFileName(db(), "8980", QDate(2024, 4, 21), 1, folder), "8980_S0220240421_00001.xlsx");
}

// Batches that an older version wrote under one name: the reply is taken only for the batch
// whose file was written last under it, and only when it is newer than that file.
TEST_F(BankFolder, AReplySharedByNameAnswersOnlyTheBatchWrittenLastUnderIt) {
    due(zh1_, "01", "202403", "120");
    due(zh1_, "01", "202404", "120");
    const QString march = batchOf("202403"), april = batchOf("202404");
    const QString shared = QDir::toNativeSeparators(file("898_S0220240421_00001.xlsx"));
    db().exec("UPDATE 业主银行扣缴单 SET 导出文件名 = ?, 文件导出日期 = '2024-04-21 09:00:00' WHERE 扣缴单编号 = ?", {shared, march});
    db().exec("UPDATE 业主银行扣缴单 SET 导出文件名 = ?, 文件导出日期 = '2024-04-21 10:00:00' WHERE 扣缴单编号 = ?", {shared, april});
    const QString reply = file("898_S0220240421_00001_rnt.xlsx");
    BankFilesWrite(reply, "reply");
    EXPECT_EQ(CheckReplyAnswers(db(), *LoadBatch(db(), march), reply),
              "导入文件非银行回复文件，请核对\n扣缴单 东城管理处202403-01 的扣缴文件 898_S0220240421_00001.xlsx 已被同名的扣缴单 "
              "东城管理处202404-01 的扣缴文件替换，这个回复文件答复的是扣缴单 东城管理处202404-01，未导入。");
    EXPECT_EQ(CheckReplyAnswers(db(), *LoadBatch(db(), april), reply), "");
    // A reply older than April's file answers March's.
    QFile f(reply);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 4, 21), QTime(9, 45)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(CheckReplyAnswers(db(), *LoadBatch(db(), april), reply),
              "导入文件非银行回复文件，请核对\n这个回复文件早于扣缴单 东城管理处202404-01 的扣缴文件（导出于 2024-04-21 10:00:00），"
              "是此前同名的扣缴单（东城管理处202403-01）的回复，未导入。");
}

// Two workstations export one batch at once: the second is told the first exported it, and the
// first's file stands whole under the name, with nothing beside it.
TEST_F(BankFolder, TheLaterOfTwoExportsAtOnceIsToldTheOtherExported) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    BankFilesWrite(file("898_S0220240421_00001.xlsx"), "old");
    auto second = openSecond();
    BankExportResult first;
    const BankExportResult later = exportOn(db(), number, [&](const QString&) {
        first = exportOn(*second, number, [](const QString&) { return true; });
        return true;
    });
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_FALSE(later.ok);
    EXPECT_EQ(later.message, "扣缴单 东城管理处202403-01 已被其他工作站导出或删除");
    EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
    EXPECT_EQ(firstFen(file("898_S0220240421_00001.xlsx")), "12000");
    EXPECT_EQ(LoadBatch(db(), number)->fileName, first.path);
}

// A program ended or a machine stopped in the middle of an export leaves whole bank workbooks
// beside the bank's files, which a clerk or an upload could send: the screen's start and the
// next export settle what this database's exports left by what the database holds (a file
// recorded by its name, in any spelling of the folder), and keep every other file: a clerk's
// own copies, another company's files and what its exports left.
TEST_F(BankFolder, WhatCutShortExportsLeftIsSettledAtTheStartAndTheNextExport) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 流水号, 导出文件名, 文件导出日期) "
              "VALUES ('旧', '01', '202402', 1, ?, '2024-04-21 08:00:00')",
              {QDir::toNativeSeparators(file("898_S0220240421_00009.xlsx"))});
    // Recorded through another workstation's spelling of the folder.
    db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 流水号, 导出文件名, 文件导出日期) "
              "VALUES ('旧2', '01', '202402', 2, 'Z:\\银行代收文件\\898_S0220240421_00014.xlsx', '2024-04-21 08:10:00')");
    const auto ours = [&](const QString& name, bool older) { return BankLeftoverName(db(), name, older); };
    const auto leave = [&] {
        BankFilesWrite(file("." + ours("898_S0220240421_00007.xlsx", false) + ".0badc0de.tmp"), "half");  // cut while written
        BankFilesWrite(file(ours("898_S0220240421_00007.xlsx", false)), "whole");  // before it took its name
        BankFilesWrite(file(ours("898_S0220240421_00008.xlsx", true)), "older 8");  // the older moved aside
        BankFilesWrite(file("898_S0220240421_00009.xlsx"), "recorded 9");           // taken its name, recorded
        BankFilesWrite(file(ours("898_S0220240421_00009.xlsx", true)), "older 9");
        BankFilesWrite(file("898_S0220240421_00010.xlsx"), "unrecorded 10");        // taken its name, not recorded
        BankFilesWrite(file(ours("898_S0220240421_00010.xlsx", true)), "older 10");
        BankFilesWrite(file("898_S0220240421_00014.xlsx"), "recorded 14");
        BankFilesWrite(file(ours("898_S0220240421_00014.xlsx", true)), "older 14");
        BankFilesWrite(file("说明.xlsx.old"), "the clerk's");                        // no bank file
        BankFilesWrite(file("898_S0220240421_00011.xlsx.old"), "the clerk's old 11");  // the clerk's copies
        BankFilesWrite(file("898_S0220240421_00011.xlsx.part"), "the clerk's part 11");
        // Another company's, of another database sharing the folder: an older version's
        // leftover, and one of its mark.
        BankFilesWrite(file("777_S0220240421_00001.xlsx"), "theirs 1");
        BankFilesWrite(file("777_S0220240421_00001.xlsx.old"), "their older 1");
        BankFilesWrite(file("777_S0220240421_00002.xlsx"), "theirs 2");
        BankFilesWrite(file("777_S0220240421_00002.xlsx.00000000deadbeef.old"), "their older 2");
    };
    const QStringList kept = {"777_S0220240421_00001.xlsx", "777_S0220240421_00001.xlsx.old", "777_S0220240421_00002.xlsx",
                              "777_S0220240421_00002.xlsx.00000000deadbeef.old", "898_S0220240421_00008.xlsx",
                              "898_S0220240421_00009.xlsx", "898_S0220240421_00010.xlsx", "898_S0220240421_00011.xlsx.old",
                              "898_S0220240421_00011.xlsx.part", "898_S0220240421_00014.xlsx", "说明.xlsx.old"};
    const auto settled = [&] {
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00008.xlsx")), "older 8");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00009.xlsx")), "recorded 9");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00010.xlsx")), "older 10");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00014.xlsx")), "recorded 14");
        EXPECT_EQ(BankFilesRead(file("说明.xlsx.old")), "the clerk's");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00011.xlsx.old")), "the clerk's old 11");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00011.xlsx.part")), "the clerk's part 11");
        EXPECT_EQ(BankFilesRead(file("777_S0220240421_00001.xlsx")), "theirs 1");
        EXPECT_EQ(BankFilesRead(file("777_S0220240421_00001.xlsx.old")), "their older 1");
        EXPECT_EQ(BankFilesRead(file("777_S0220240421_00002.xlsx")), "theirs 2");
        EXPECT_EQ(BankFilesRead(file("777_S0220240421_00002.xlsx.00000000deadbeef.old")), "their older 2");
    };
    leave();
    {
        frm银行扣缴处理 f(db());
        f.bankFolder = folder;
        f.show();
        QStringList expected = kept;
        expected.sort();
        EXPECT_EQ(files(), expected);
        settled();
    }
    for (const QString& name : files()) QFile::remove(file(name));
    leave();
    const BankExportResult e = exportOn(db(), number);
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    QStringList expected = kept + QStringList{"898_S0220240421_00001.xlsx"};
    expected.sort();
    EXPECT_EQ(files(), expected);
    settled();
}

// An export cut short between its two renames (the older file moved aside, the new workbook not
// yet under the name) left the folder for the next export: that export puts the older file back
// first, and asks, as of any file no batch holds, whether to replace it.
TEST_F(BankFolder, AfterAnExportCutShortBetweenItsRenamesTheNextAsksAboutTheOlderFile) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    const QString name = "898_S0220240421_00001.xlsx";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        BankFilesWrite(file(BankLeftoverName(db(), name, false)), "cut short");
        BankFilesWrite(file(BankLeftoverName(db(), name, true)), "older");
        QStringList asked;
        const BankExportResult e = exportOn(db(), number, [&](const QString& path) {
            asked << path;
            return replace;
        });
        EXPECT_EQ(asked, QStringList{file(name)});
        EXPECT_EQ(files(), QStringList{name});
        if (replace) {
            ASSERT_TRUE(e.ok) << e.message.toStdString();
            EXPECT_EQ(firstFen(file(name)), "12000");
        } else {
            EXPECT_FALSE(e.ok);
            EXPECT_EQ(e.message, BankFileKeptText(file(name)));
            EXPECT_EQ(BankFilesRead(file(name)), "older");
            EXPECT_EQ(LoadBatch(db(), number)->state(), WithholdingBatchState::NotExported);
        }
    }
}

// Two workstations export batches into one folder, which the second reaches under another
// spelling (a share mapped apart): one export while the other asks its clerk, and one cut short
// after its commit, settled by the other's screen. Nothing of either is lost or replaced, and
// each is told the file it wrote.
TEST_F(BankFolder, TwoExportsTakingTurnsKeepEachOthersFiles) {
    due(zh1_, "01", "202403", "120");
    due(zh1_, "01", "202404", "130");
    due(zh1_, "01", "202405", "140");
    const QString march = batchOf("202403"), april = batchOf("202404"), may = batchOf("202405");
    const QString shared = tempPath("共享");
    ASSERT_TRUE(QFile::link(folder, shared));
    auto second = openSecond();
    const auto exportThere = [&](const QString& number, const BankFileReplace& replace) {
        return ExportBankFile(*second, number, "898", "10704", shared, "1002", QDateTime(QDate(2024, 4, 21), QTime(9, 31)), replace);
    };
    // March and April both take serial 1. A file of that name no batch holds lies in the folder:
    // while the first clerk is asked about it, the second replaces it with April's.
    BankFilesWrite(file("898_S0220240421_00001.xlsx"), "stray");
    QStringList askedHere, askedThere;
    BankExportResult there;
    const BankExportResult here = exportOn(db(), march, [&](const QString& path) {
        askedHere << path;
        there = exportThere(april, [&](const QString& p) {
            askedThere << p;
            return true;
        });
        return true;
    });
    EXPECT_EQ(askedHere, QStringList{file("898_S0220240421_00001.xlsx")});
    EXPECT_EQ(askedThere, QStringList{QDir(shared).filePath("898_S0220240421_00001.xlsx")});
    ASSERT_TRUE(there.ok) << there.message.toStdString();
    ASSERT_TRUE(here.ok) << here.message.toStdString();
    EXPECT_EQ(there.path, QDir::toNativeSeparators(QDir(shared).filePath("898_S0220240421_00001.xlsx")));
    EXPECT_EQ(here.path, QDir::toNativeSeparators(file("898_S0220240421_00002.xlsx")));
    EXPECT_EQ(LoadBatch(db(), april)->fileName, there.path);
    EXPECT_EQ(LoadBatch(db(), march)->fileName, here.path);
    EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", "898_S0220240421_00002.xlsx"}));
    EXPECT_EQ(firstFen(file("898_S0220240421_00001.xlsx")), "13000");
    EXPECT_EQ(firstFen(file("898_S0220240421_00002.xlsx")), "12000");

    // May's export by the second workstation ends after its commit, before it removes the older
    // file it replaced: the first workstation's screen keeps May's recorded file.
    BankFilesWrite(file("898_S0220240421_00003.xlsx"), "stray 3");
    const BankExportResult mayThere = exportThere(may, [](const QString&) { return true; });
    ASSERT_TRUE(mayThere.ok) << mayThere.message.toStdString();
    EXPECT_EQ(LoadBatch(db(), may)->fileName, mayThere.path);
    BankFilesWrite(file(BankLeftoverName(db(), "898_S0220240421_00003.xlsx", true)), "stray 3");
    {
        frm银行扣缴处理 f(db());
        f.bankFolder = folder;
        f.show();
    }
    EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", "898_S0220240421_00002.xlsx", "898_S0220240421_00003.xlsx"}));
    EXPECT_EQ(firstFen(file("898_S0220240421_00001.xlsx")), "13000");
    EXPECT_EQ(firstFen(file("898_S0220240421_00002.xlsx")), "12000");
    EXPECT_EQ(firstFen(file("898_S0220240421_00003.xlsx")), "14000");
}

// Two workstations export at once: the second meets the first's turn while the first, inside
// it, records the file it has chosen, and waits; then it takes the next name. Without the turn both
// would record one file, and one batch's lines would never reach the bank. On PostgreSQL the first
// stops at its batch's row, which a third workstation holds; on SQLite inside its write
// transaction, which is the turn there.
TEST_F(BankFolder, TheSecondOfTwoExportsAtOnceWaitsForTheFirstsTurn) {
    due(zh1_, "01", "202403", "120");
    due(zh1_, "01", "202404", "130");
    const QString march = batchOf("202403"), april = batchOf("202404");
    auto watch = openSecond();
    const auto waitsForALock = [&](qint64 pid) {
        return pid != 0 && watch->exists("SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'", {pid});
    };
    std::optional<ExportElsewhere> first, second;  // ended after the holder lets go
    auto holder = openSecond();
    EndsItselfAfterTheBound(*holder);
    std::optional<Transaction> gate;
    if (isPostgres()) {
        gate.emplace(*holder);
        holder->exec("SELECT 扣缴单编号 FROM 业主银行扣缴单 WHERE 扣缴单编号 = ? FOR UPDATE", {march});
    }
    first.emplace(db().spec(), march, folder, !isPostgres());
    ASSERT_TRUE(WaitFor([&] { return first->done || (isPostgres() ? waitsForALock(first->pid) : first->inside.load()); }));
    ASSERT_FALSE(first->done) << first->failure.toStdString() << first->result.message.toStdString();
    second.emplace(db().spec(), april, folder, false);
    EXPECT_TRUE(WaitFor([&] { return second->done || (isPostgres() ? waitsForALock(second->pid) : second->waitedForFile.load()); }));
    EXPECT_FALSE(second->done) << "the second export did not wait for the first's turn";
    if (gate) gate->rollback();
    first->release();
    ASSERT_TRUE(WaitFor([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->result.ok) << first->failure.toStdString() << first->result.message.toStdString();
    ASSERT_TRUE(second->result.ok) << second->failure.toStdString() << second->result.message.toStdString();
    EXPECT_EQ(first->result.path, QDir::toNativeSeparators(file("898_S0220240421_00001.xlsx")));
    EXPECT_EQ(second->result.path, QDir::toNativeSeparators(file("898_S0220240421_00002.xlsx")));
    EXPECT_EQ(LoadBatch(db(), march)->fileName, first->result.path);
    EXPECT_EQ(LoadBatch(db(), april)->fileName, second->result.path);
    EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", "898_S0220240421_00002.xlsx"}));
    EXPECT_EQ(firstFen(file("898_S0220240421_00001.xlsx")), "12000");
    EXPECT_EQ(firstFen(file("898_S0220240421_00002.xlsx")), "13000");
}

// Another workstation holds the bank files' turn (an export of its own under way, or one whose
// workstation the network lost): 导出 waits for it with the window live and says so; 取消 leaves
// the batch unexported and the folder as it was, in words, and the clerk's answer about a file of
// the bank's name is asked once however often the export is tried; the export goes on by itself
// once the other's turn ends. Opening the screen meanwhile does not wait at all: what cut-short
// exports left stays for the next export.
TEST_F(BankFolder, AnExportWaitsLiveForAnotherWorkstationsTurnAndTheScreenOpensAtOnce) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    db().exec("UPDATE 设置管理处 SET 银联账号 = '898', 代收业务类型 = '10704' WHERE GYD_DH = '01'");
    auto other = openSecond();
    EndsItselfAfterTheBound(*other);
    std::optional<Transaction> turn(std::in_place, *other);
    // As an export takes it; on SQLite the write transaction holds the whole file.
    if (isPostgres()) other->exec("SELECT GYD_DH FROM 设置管理处 ORDER BY GYD_DH FOR UPDATE");
    const QString leftover = file(BankLeftoverName(db(), "898_S0220240420_00007.xlsx", false));
    BankFilesWrite(leftover, "cut short");
    BankFilesWrite(file("898_S0220240421_00001.xlsx"), "stray");
    SetFixedClock(QDateTime(QDate(2024, 4, 21), QTime(9, 30)));
    frm银行扣缴处理 f(db());
    f.bankFolder = folder;
    f.show();
    EXPECT_TRUE(QFileInfo::exists(leftover));
    EXPECT_NO_THROW(other->exec("SELECT 1")) << "the other's turn was ended meanwhile";
    f.Text1->setText("2024");
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    QTreeWidgetItem* node = FindNodeByKey(f.TreeView1, "D" + number);
    ASSERT_TRUE(node);
    f.TreeView1->setCurrentItem(node);
    f.TreeView1_NodeClick(node);
    ASSERT_TRUE(f.Command2->isEnabled());

    const QString file = isPostgres() ? QString() : QFileInfo(db().spec().database).fileName();
    const QString holder = LocalHolderWords(*other);
    const QString words = LockWaitText(kBankExportWait, holder, file, 0, 0).section(u'\n', 0, 0);
    const QString question = BankFileReplaceQuestion(this->file("898_S0220240421_00001.xlsx"));
    ui.clear();
    {
        LockWaitClerk clerk([&](QDialog* box, const QString& w) {
            if (w.section(u'\n', 0, 0) != words) return false;
            LockWaitClerk::cancel(box);
            return true;
        });
        f.Command2_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
        EXPECT_GT(clerk.ticksWhileShown(), 0);
    }
    EXPECT_EQ(ui.lastText(), LockWaitEndedText(kBankExportWait, holder, file, true, kLockWaitBoundMs / 1000));
    EXPECT_EQ(LoadBatch(db(), number)->state(), WithholdingBatchState::NotExported);
    EXPECT_EQ(BankFilesRead(this->file("898_S0220240421_00001.xlsx")), "stray");
    EXPECT_TRUE(QFileInfo::exists(leftover));
    EXPECT_EQ(files().size(), 2) << files().join(' ').toStdString();

    ui.clear();
    {
        LockWaitClerk clerk([&](QDialog*, const QString& w) {
            if (w.section(u'\n', 0, 0) != words) return false;
            turn->rollback();
            return true;
        });
        f.Command2_Click();
        EXPECT_TRUE(clerk.acted()) << clerk.words().join('|').toStdString();
    }
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.texts().count(question), 1) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(ui.lastText().startsWith("文件导出成功，文件保存为")) << ui.lastText().toStdString();
    EXPECT_EQ(LoadBatch(db(), number)->state(), WithholdingBatchState::AwaitingConfirmation);
    EXPECT_EQ(firstFen(this->file("898_S0220240421_00001.xlsx")), "12000");
    EXPECT_FALSE(QFileInfo::exists(leftover));  // the export settled it
}

// A reply whose package names its sheet twice (the first part saying withheld, the second
// not) is refused in words: neither is read as the bank's answer.
TEST_F(BankFolder, AReplyNamingItsSheetTwiceIsRefusedInWords) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    const BankExportResult e = exportOn(db(), number);
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    const QList<WithholdingLine> lines = BatchLines(db(), number);
    const auto replyOf = [&](const QString& code) {
        XlsxSheet s("Sheet1");
        s.setText(1, 0, "000001");
        s.setText(1, 4, lines[0].account);
        s.setText(1, 10, "12000");
        s.setText(1, 19, code);
        const QString path = tempPath(code + ".xlsx");
        WriteWorkbook(path, {s});
        return ZipParts(path);
    };
    const QMap<QString, QByteArray> withheld = replyOf("0000"), failed = replyOf("3008");
    QList<std::pair<QString, QByteArray>> entries;
    for (auto it = withheld.begin(); it != withheld.end(); ++it) entries << std::pair{it.key(), it.value()};
    entries << std::pair{QStringLiteral("xl/worksheets/sheet1.xml"), failed.value("xl/worksheets/sheet1.xml")};
    const QString reply = file("898_S0220240421_00001_rnt.xlsx");
    ASSERT_TRUE(WriteZipEntries(reply, entries));
    try {
        ReadBankReply(reply, lines);
        ADD_FAILURE() << "a reply naming its sheet twice was read";
    } catch (const XlsxError& x) {
        EXPECT_EQ(x.text(), "文件不是有效的Excel工作簿(.xlsx)：" + reply + "（部件 xl/worksheets/sheet1.xml 出现两次）");
    }
}

// The answer to the export's COMMIT lost with the connection: what the clerk is told, and the
// file under the bank's name, follow what the database holds, read back before anything is said.
TEST_F(BankFolder, AnExportWhoseCommitAnswerIsLostFollowsWhatTheDatabaseHolds) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    const QString path = file("898_S0220240421_00001.xlsx");
    const QString movedAside = BankLeftoverName(db(), "898_S0220240421_00001.xlsx", true);
    const auto fresh = [&] {
        db().exec("UPDATE 业主银行扣缴单 SET 导出文件名 = NULL, 文件导出日期 = NULL WHERE 扣缴单编号 = ?", {number});
        for (const QString& name : files()) QFile::remove(file(name));
        BankFilesWrite(path, "old");  // a file of the name that no batch holds, replaced when asked
    };
    const auto yes = [](const QString&) { return true; };
    const auto exported = [&] { return LoadBatch(db(), number)->state() == WithholdingBatchState::AwaitingConfirmation; };
    const QString undone = "与数据库的连接中断了，本次保存没有完成，已全部撤销。请稍后重试。";
    auto second = openSecond();
    if (!isPostgres()) {
        // SQLite answers: a COMMIT it refuses leaves the older file under its name.
        fresh();
        sqlite3* handle = *static_cast<sqlite3* const*>(db().raw().driver()->handle().constData());
        sqlite3_commit_hook(handle, [](void*) { return 1; }, nullptr);
        EXPECT_THROW(exportOn(db(), number, yes), DbError);
        sqlite3_commit_hook(handle, nullptr, nullptr);
        EXPECT_FALSE(exported());
        EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
        EXPECT_EQ(BankFilesRead(path), "old");
        return;
    }
    using Outcome = LostCommitAnswer::Outcome;
    // Stored: the export stands, with its file.
    fresh();
    {
        LostCommitAnswer lost(db(), *second, Outcome::Stored);
        const BankExportResult e = exportOn(db(), number, yes);
        EXPECT_TRUE(e.ok) << e.message.toStdString();
    }
    EXPECT_TRUE(exported());
    EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
    EXPECT_EQ(firstFen(path), "12000");
    // Undone: the older file is back.
    fresh();
    {
        LostCommitAnswer lost(db(), *second, Outcome::Undone, "业主银行扣缴单");
        try {
            exportOn(db(), number, yes);
            ADD_FAILURE() << "an undone export was taken";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), undone);
        }
    }
    EXPECT_FALSE(exported());
    EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
    EXPECT_EQ(BankFilesRead(path), "old");
    // Neither to be learnt: said so, both files kept until the database can tell.
    for (const Outcome outcome : {Outcome::Stored, Outcome::Undone}) {
        SCOPED_TRACE(outcome == Outcome::Stored ? "stored" : "undone");
        fresh();
        LostCommitAnswer lost(db(), *second, outcome, "业主银行扣缴单", true);
        const BankExportResult e = exportOn(db(), number, yes);
        EXPECT_TRUE(e.unknown);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.message.startsWith(kCommitUnknownText)) << e.message.toStdString();
        EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", movedAside}));
        lost.end();
        TidyBankFolder(db(), folder);
        EXPECT_EQ(exported(), outcome == Outcome::Stored);
        EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
        if (outcome == Outcome::Stored) EXPECT_EQ(firstFen(path), "12000");
        else EXPECT_EQ(BankFilesRead(path), "old");
    }
}
