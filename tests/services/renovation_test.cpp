/*
 * Covers the life of a renovation registration and the files attached to it. SaveRegistration is
 * called with ID 0 to create and with an existing ID to change, and it also marks the household
 * row, which LoadRenovationOpening and EndRenovation then work from. The attachment test follows a
 * file from the check before adding, through the save, to the copy written out for viewing. Tests
 * start from one valid input and spoil single fields of it, then compare the stored rows.
 */
#include "common/clock.h"
#include "common/db.h"
#include "renovation_fixture.h"
#include "services/renovation.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
class Renovation : public RenovationTest {
protected:
    // A complete registration that passes CheckRegistration. The start date is written as
    // 2024/5/25 on purpose: the save has to store it as 2024-05-25.
    RegistrationInput input() const {
        RegistrationInput in;
        in.address = "长江路9号101室";
        in.ownerName = "张三";
        in.ownerContact = "139";
        in.startDate = "2024/5/25";
        in.firm = "美家装饰";
        in.manager = "王工";
        in.managerPhone = "137";
        return in;
    }
    // Writes a file into the test's own temporary folder and returns its path. The QFile closes
    // when the function returns, so the bytes are on disk before the code under test opens the
    // path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = tempPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};
}  // namespace

TEST_F(Renovation, ANewRegistrationMarksTheHouseholdAndIsTheOnlyOpenOne) {
    const RenovationOpening opening = LoadRenovationOpening(db(), zhang_);
    EXPECT_FALSE(opening.open);
    EXPECT_EQ(opening.ownerName, "张三");
    EXPECT_EQ(opening.ownerContact, "139");  // the mobile number before the fixed one

    // ID 0 asks for a new registration. Passing first.id further down changes that one instead.
    const RegistrationSaved first = SaveRegistration(db(), zhang_, 0, input(), {}, "测试员", Today());
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.registeredOn, "2024-05-21");
    // Saving touches two tables: the registration itself and the household, whose start mark is
    // today and whose end mark is empty while the work is open.
    EXPECT_EQ(count("业主表 WHERE ZH_ID = ? AND 装修日期 = '2024-05-21' AND 装修结束日期 IS NULL", {zhang_}), 1);
    EXPECT_EQ(count("装修登记 WHERE ID = ? AND 开工日期 = '2024-05-25' AND 办理人 = '测试员'", {first.id}), 1);

    // A second workstation registering the same household meanwhile is refused.
    auto second = openSecond();
    EXPECT_THROW(SaveRegistration(*second, zhang_, 0, input(), {}, "李华", Today()), DuplicateRowError);
    EXPECT_EQ(count("装修登记"), 1);

    // A later save changes the editable columns only; the household stays as it was.
    db().exec("UPDATE 业主表 SET 装修日期 = '2024-05-01' WHERE ZH_ID = ?", {zhang_});
    RegistrationInput changed = input();
    changed.firm = "新美家";
    changed.address = "别处";
    // Both firm and address differ in this input, but only the firm is taken over. The clerk is
    // replaced by whoever saved last.
    SaveRegistration(db(), zhang_, first.id, changed, {}, "李华", Today());
    EXPECT_EQ(count("装修登记 WHERE 装修单位 = '新美家' AND 地址 = '长江路9号101室' AND 办理人 = '李华'"), 1);
    // The mark was set by hand to 1 May. Had the second save marked the household again, it would
    // read 21 May.
    EXPECT_EQ(count("业主表 WHERE 装修日期 = '2024-05-01'"), 1);
    const RenovationOpening reopened = LoadRenovationOpening(db(), zhang_);
    ASSERT_TRUE(reopened.open);
    EXPECT_EQ(reopened.open->id, first.id);

    // Ended: the next opening starts a new registration.
    EXPECT_FALSE(HasUnsettledFees(db(), first.id));
    EndRenovation(db(), first.id, zhang_, Today());
    EXPECT_EQ(count("业主表 WHERE 装修结束日期 = '2024-05-21'"), 1);
    // Ending works once. The second call finds no open renovation to close and reports that, so an
    // end date already set is not overwritten.
    EXPECT_THROW(EndRenovation(db(), first.id, zhang_, Today()), ConcurrencyError);
    EXPECT_FALSE(LoadRenovationOpening(db(), zhang_).open);
}

// The first case spoils two fields, an empty contact and the start date "x", and expects only the
// contact message, which proves the order. 2024-02-30 has the form of a date but is no day of the
// calendar, so it must be refused as well.
TEST_F(Renovation, TheChecksOfARegistrationComeInTheOrderOfTheBoxes) {
    struct Case {
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(RegistrationInput&);
        const char* message;
    } cases[] = {
        {[](RegistrationInput& i) { i.ownerContact.clear(); i.startDate = "x"; }, "请输入业主的联系方式"},
        {[](RegistrationInput& i) { i.startDate.clear(); }, "请输入开工日期"},
        {[](RegistrationInput& i) { i.startDate = "2024-02-30"; }, "开工日期非法"},
        {[](RegistrationInput& i) { i.firm.clear(); }, "请输入装修单位"},
        {[](RegistrationInput& i) { i.manager.clear(); }, "请输入装修负责人"},
        {[](RegistrationInput& i) { i.managerPhone.clear(); }, "请输入装修负责人的联系电话"},
        {[](RegistrationInput& i) { i.manager = " "; }, ""},  // blanks are content
    };
    for (const Case& c : cases) {
        RegistrationInput in = input();
        c.change(in);
        EXPECT_EQ(CheckRegistration(in).toStdString(), c.message);
    }
}

TEST_F(Renovation, AttachmentsAreComparedByNameReadWholeAndOpenedAsPrivateCopies) {
    const QString plan = file("plan.doc", "PLAN");
    const QString myplan = file("myplan.doc", "MINE");
    const QString script = file("run.sh", "#!/bin/sh\necho hi\n");
    EXPECT_TRUE(CheckNewAttachment(myplan, {"plan.doc"}).isEmpty());  // a name containing another is another file
    EXPECT_TRUE(CheckNewAttachment(plan, {"plan.doc"}).endsWith("资料已经添加。如果是不同的资料，请改变文件名称"));
    EXPECT_TRUE(CheckNewAttachment(tempPath("gone.pdf"), {}).startsWith("无法读取附件"));
    const QString big = tempPath("big.pdf");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Extending the file gives it the length without writing 20 MB of data. It is one byte
        // over the limit: 20,971,520 + 1 = 20,971,521. Both sizes round to 20.0MB, which is why
        // the message has to show the bytes too.
        ASSERT_TRUE(f.resize(kAttachmentLimitBytes + 1));
    }
    EXPECT_TRUE(CheckNewAttachment(big, {}).contains("有20.0MB（20,971,521字节），超过了20.0MB（20,971,520字节）的上限"))
        << CheckNewAttachment(big, {}).toStdString();
    // Not a regular file: a link to a device, a named pipe (never waited on).
    ASSERT_TRUE(QFile::link("/dev/zero", tempPath("scan.pdf")));
    // Opening a pipe for reading normally blocks until a writer appears, so the kind of file must
    // be tested before it is opened, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath("pipe.jpg")).constData(), 0600), 0);
    for (const QString& odd : {tempPath("scan.pdf"), tempPath("pipe.jpg")}) {
        EXPECT_TRUE(CheckNewAttachment(odd, {}).contains("这不是普通文件")) << odd.toStdString();
        QString refusal;
        // The read makes the same test by itself, because a path can change between being added
        // and being saved.
        EXPECT_TRUE(ReadAttachmentFile(odd, &refusal).isEmpty());
        EXPECT_TRUE(refusal.contains("这不是普通文件")) << refusal.toStdString();
    }

    // A file that went away before the save refuses the whole save.
    const QString vanishing = file("photo.jpg", "JPEG");
    QFile::remove(vanishing);
    // The readable plan.doc comes first in the list, and still neither the registration nor that
    // attachment may remain: the save is all or nothing.
    EXPECT_THROW(SaveRegistration(db(), zhang_, 0, input(), {plan, vanishing}, "测试员", Today()), DbError);
    EXPECT_EQ(count("装修登记"), 0);
    EXPECT_EQ(count("装修附件情况"), 0);

    // A script may be stored as an attachment; it is refused only later, when a copy is to be
    // opened.
    const RegistrationSaved saved = SaveRegistration(db(), zhang_, 0, input(), {plan, script}, "测试员", Today());
    ASSERT_EQ(saved.stored.size(), 2);
    EXPECT_EQ(saved.stored[0].fileName, "plan.doc");
    const QList<StoredAttachment> listed = RenovationAttachments(db(), saved.id);
    ASSERT_EQ(listed.size(), 2);

    QString error;
    const QString copy = WriteStoredFileCopy(db(), RenovationFileRef(listed[0].id), &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_TRUE(copy.startsWith(QDir(tempPath("Temp")).absolutePath()));
    EXPECT_EQ(QFileInfo(copy).fileName(), "plan.doc");
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "PLAN");
    // The mask picks out owner execute, group read and others read, and none of them may be set:
    // the copy is not executable by its owner and cannot be read by other accounts.
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // A script is never opened, and a stored name cannot leave the folder.
    EXPECT_TRUE(WriteStoredFileCopy(db(), RenovationFileRef(listed[1].id), &error).isEmpty());
    EXPECT_TRUE(error.contains("不能直接打开"));
    // Puts a path in place of the stored name. Of '../../escape.pdf' only the last part may be
    // used, so the copy still lands under Temp.
    db().exec("UPDATE 装修附件情况 SET 文件名 = '../../escape.pdf' WHERE ID = ?", {listed[0].id});
    const QString cleaned = WriteStoredFileCopy(db(), RenovationFileRef(listed[0].id), &error);
    EXPECT_EQ(QFileInfo(cleaned).fileName(), "escape.pdf");
    EXPECT_TRUE(cleaned.startsWith(QDir(tempPath("Temp")).absolutePath()));

    DeleteRenovationAttachment(db(), listed[1].id);
    EXPECT_EQ(RenovationAttachments(db(), saved.id).size(), 1);
}
