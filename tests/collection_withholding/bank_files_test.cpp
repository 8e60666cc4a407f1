// The bank's files in their folder: one file and one reply per batch, exports that take turns,
// what cut-short exports leave, and a COMMIT whose answer is lost; on both databases.
#include "../common/lost_commit.h"
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/bank_withholding_form.h"
#include "withholding_fixture.h"
#include <QDir>
#include <QFile>
#include <QSqlDriver>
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
// next export settle them by what the database holds.
TEST_F(BankFolder, WhatCutShortExportsLeftIsSettledAtTheStartAndTheNextExport) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    db().exec("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 流水号, 导出文件名, 文件导出日期) "
              "VALUES ('旧', '01', '202402', 1, ?, '2024-04-21 08:00:00')",
              {QDir::toNativeSeparators(file("898_S0220240421_00009.xlsx"))});
    const auto leave = [&] {
        BankFilesWrite(file(".898_S0220240421_00007.xlsx.part.0badc0de.tmp"), "half");   // cut while written
        BankFilesWrite(file("898_S0220240421_00007.xlsx.part"), "whole");                 // before it took its name
        BankFilesWrite(file("898_S0220240421_00008.xlsx.old"), "older 8");                // the older moved aside
        BankFilesWrite(file("898_S0220240421_00009.xlsx"), "recorded 9");                 // taken its name, recorded
        BankFilesWrite(file("898_S0220240421_00009.xlsx.old"), "older 9");
        BankFilesWrite(file("898_S0220240421_00010.xlsx"), "unrecorded 10");              // taken its name, not recorded
        BankFilesWrite(file("898_S0220240421_00010.xlsx.old"), "older 10");
        BankFilesWrite(file("说明.xlsx.old"), "the clerk's");                              // no bank file
    };
    const auto settled = [&] {
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00008.xlsx")), "older 8");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00009.xlsx")), "recorded 9");
        EXPECT_EQ(BankFilesRead(file("898_S0220240421_00010.xlsx")), "older 10");
        EXPECT_EQ(BankFilesRead(file("说明.xlsx.old")), "the clerk's");
    };
    leave();
    {
        frm银行扣缴处理 f(db());
        f.bankFolder = folder;
        f.show();
        EXPECT_EQ(files(), (QStringList{"898_S0220240421_00008.xlsx", "898_S0220240421_00009.xlsx",
                                        "898_S0220240421_00010.xlsx", "说明.xlsx.old"}));
        settled();
    }
    for (const QString& name : files()) QFile::remove(file(name));
    leave();
    const BankExportResult e = exportOn(db(), number);
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", "898_S0220240421_00008.xlsx", "898_S0220240421_00009.xlsx",
                                    "898_S0220240421_00010.xlsx", "说明.xlsx.old"}));
    settled();
}

// The answer to the export's COMMIT lost with the connection: what the clerk is told, and the
// file under the bank's name, follow what the database holds, read back before anything is said.
TEST_F(BankFolder, AnExportWhoseCommitAnswerIsLostFollowsWhatTheDatabaseHolds) {
    due(zh1_, "01", "202403", "120");
    const QString number = batchOf("202403");
    const QString path = file("898_S0220240421_00001.xlsx");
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
        EXPECT_EQ(files(), (QStringList{"898_S0220240421_00001.xlsx", "898_S0220240421_00001.xlsx.old"}));
        lost.end();
        TidyBankFolder(db(), folder);
        EXPECT_EQ(exported(), outcome == Outcome::Stored);
        EXPECT_EQ(files(), QStringList{"898_S0220240421_00001.xlsx"});
        if (outcome == Outcome::Stored) EXPECT_EQ(firstFen(path), "12000");
        else EXPECT_EQ(BankFilesRead(path), "old");
    }
}
