/*
 * Checks the recording, closing and listing of renovation violations against a real database,
 * together with their selectable kinds and attachments. Most tests act through the service
 * functions or a ViolationRegister and then count rows with SQL, so that what is stored is checked
 * as well as what the call returns. The register carries state between calls: which violation is
 * shown, and whether a new entry is being typed. That state decides whether a save adds a row or
 * changes one, so the steps inside a test depend on their order. Refusals are compared by their
 * text.
 */
#include "common/clock.h"
#include "services/attachment_files.h"
#include "services/violations.h"
#include "violation_fixture.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <sys/stat.h>

namespace {
using Violations = ViolationTest;

// Only the date, reporter, kind and description are set; the remaining fields stay at their
// defaults, and the tests rely on that when they look for empty or NULL columns. The quotes in the
// description check that it reaches the database unharmed.
ViolationInput Entry(const QString& kind) {
    ViolationInput in;
    in.foundOn = QDate(2024, 5, 20);
    in.reporter = "测试员";
    in.kind = kind;
    in.what = "拆除'承重墙'";
    return in;
}

const ViolationStamp kStamp{"1001", "2024-05-21 10:00:00"};
}  // namespace

// The 2023 violation is stored last but expected last in the household's list, so the order is by
// date found, newest first, and not by insertion. It has registration 0, so it appears only when
// the list is asked for without a registration.
TEST_F(Violations, TheListIsTheRegistrationsOrWithoutOneTheHouseholds) {
    const qint64 older = storeViolation("2024-05-02", "噪音", registration_);
    const qint64 newer = storeViolation("2024-05-10", "占道", registration_);
    const qint64 before = storeViolation("2023-01-05", "乱搭建", 0);
    auto ids = [](const QList<ViolationRow>& rows) {
        QList<qint64> out;
        for (const ViolationRow& r : rows) out << r.id;
        return out;
    };
    EXPECT_EQ(ids(LoadViolations(db(), registration_, zhang_)), QList<qint64>({newer, older}));
    EXPECT_EQ(ids(LoadViolations(db(), 0, zhang_)), QList<qint64>({newer, older, before}));
    EXPECT_EQ(LoadViolations(db(), registration_, zhang_).first().foundOn, "2024-05-10");
}

TEST_F(Violations, TheViolationShownIsTheOneSavedAndClosedWhateverTheListReloads) {
    ViolationRegister reg(registration_, zhang_);
    reg.reload(db());
    EXPECT_TRUE(reg.entering());  // an empty list begins a new entry
    const qint64 first = reg.save(db(), Entry("私拆承重墙"), kStamp);
    EXPECT_FALSE(reg.entering());
    ASSERT_TRUE(reg.shown());
    EXPECT_EQ(reg.shown()->id, first);
    // An on-site measure left out is stored as an empty string, while the legal basis, opinion and
    // handler left out are stored as NULL.
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 登记ID = ? AND ZH_ID = ? AND 发现日期 = '2024-05-20' AND 违章情况 = '拆除''承重墙''' "
                    "AND 现场处置 = '' AND 法规依据 IS NULL AND 处理意见 IS NULL AND 处理人 IS NULL AND CZYDH = '1001'",
                    {first, registration_, zhang_}),
              1);

    // Another workstation records a newer violation; the list reloads, the shown one stays.
    const qint64 other = storeViolation("2024-05-21", "占道", registration_);
    // The other violation is dated a day later and takes the first place in the list, so a
    // register that remembered a position instead of an ID would now show the wrong one.
    reg.reload(db());
    ASSERT_EQ(reg.rows().size(), 2);
    EXPECT_EQ(reg.rows().first().id, other);
    EXPECT_EQ(reg.shown()->id, first);
    ViolationInput changed = Entry("私拆承重墙");
    changed.legalBasis = " ";  // a blank is kept as typed
    changed.onSite = "责令恢复";
    reg.save(db(), changed, kStamp);
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 现场处置 = '责令恢复' AND 法规依据 = ' '", {first}), 1);
    // The save had to change the shown row only, not the one now heading the list.
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 现场处置 = ''", {other}), 1);

    // Closing: an opinion and a handler are needed, and a day not before the day it was found.
    auto closing = [](const QString& opinion, const QString& handler) {
        ViolationInput in = Entry("私拆承重墙");
        in.onSite = "责令恢复，已复查";  // changed with the closing: stored with it
        in.opinion = opinion;
        in.handler = handler;
        return in;
    };
    EXPECT_EQ(refusalOf([&] { reg.close(db(), closing("", "李工"), QDate(2024, 5, 21), kStamp); }), "请输入处理情况或处理结果");
    EXPECT_EQ(refusalOf([&] { reg.close(db(), closing("已恢复", ""), QDate(2024, 5, 21), kStamp); }), "请输入或选择处理人");
    // The closing day is one day before the day found, 2024-05-19 against 2024-05-20.
    EXPECT_EQ(refusalOf([&] { reg.close(db(), closing("已恢复", "李工"), QDate(2024, 5, 19), kStamp); }),
              "处理结束日期2024-05-19早于违章日期2024-05-20，请改正。");
    reg.reload(db());
    reg.close(db(), closing("已恢复", "李工"), QDate(2024, 5, 21), kStamp);
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 处理情况 = '处理结束' AND 处理结束日期 = '2024-05-21' AND 处理人 = '李工' "
                    "AND 处理意见 = '已恢复' AND 现场处置 = '责令恢复，已复查'",
                    {first}),
              1);
    EXPECT_EQ(count("装修违章记录 WHERE 处理结束日期 IS NOT NULL"), 1);
    EXPECT_TRUE(reg.shown()->closed);
    EXPECT_FALSE(reg.shownOpen());

    // A closed violation is kept as it is, also against a save or closing that gets there.
    EXPECT_NE(refusalOf([&] { reg.save(db(), Entry("改了"), kStamp); }), "no refusal");
    // This call names the violation by ID and bypasses the register, so the refusal has to come
    // from the service function itself.
    EXPECT_NE(refusalOf([&] { CloseViolation(db(), first, closing("再次", "李工"), QDate(2024, 5, 22), kStamp); }), "no refusal");
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 违章性质 = '私拆承重墙' AND 处理结束日期 = '2024-05-21'", {first}), 1);

    // A new entry is saved as a new violation of the registration.
    reg.beginNew();
    const qint64 third = reg.save(db(), Entry("夜间施工"), kStamp);
    EXPECT_EQ(reg.shown()->id, third);
    // The three are the first violation, the other workstation's and this new one.
    EXPECT_EQ(count("装修违章记录 WHERE 登记ID = ?", {registration_}), 3);
}

// A violation belongs to a saved registration: before its first save the household's violations
// are listed, and none is recorded with 登记ID 0.
TEST_F(Violations, ARenovationNotYetSavedRecordsNoViolation) {
    storeViolation("2024-05-20", "夜间施工", registration_);
    ViolationRegister reg(0, zhang_);
    reg.reload(db());
    EXPECT_EQ(reg.rows().size(), 1);
    // Without a registration, beginning a new entry has no effect.
    reg.beginNew();
    EXPECT_FALSE(reg.entering());
    EXPECT_EQ(refusalOf([&] { InsertViolation(db(), 0, zhang_, Entry("乱搭建"), kStamp); }), kViolationNeedsRegistrationText);
    EXPECT_EQ(count("装修违章记录 WHERE 登记ID = 0"), 0);
}

TEST_F(Violations, KindsAreAddedAsTypedRenamedAndDeleted) {
    EXPECT_EQ(refusalOf([&] { AddViolationKind(db(), "   "); }), kEmptyKindText);
    const qint64 wall = AddViolationKind(db(), " 私拆承重墙");
    const qint64 noise = AddViolationKind(db(), "夜间施工");
    // The same table holds other lists too; this row must not turn up among the violation kinds,
    // which stay at two.
    db().exec("INSERT INTO 编辑列表信息 (Index_Text, NewAdd_Text) VALUES ('其他列表', '不相干')");
    const qint64 v = storeViolation("2024-05-20", "夜间施工", registration_);

    RenameViolationKind(db(), noise, "夜间噪音施工");
    QList<ViolationKind> kinds = LoadViolationKinds(db());
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0].text, " 私拆承重墙");  // leading blanks are kept
    EXPECT_EQ(kinds[1].text, "夜间噪音施工");
    EXPECT_EQ(count("装修违章记录 WHERE ID = ? AND 违章性质 = '夜间施工'", {v}), 1);  // recorded violations keep their text

    DeleteViolationKind(db(), wall);
    EXPECT_EQ(LoadViolationKinds(db()).size(), 1);
    // Renaming a kind that is already gone is refused instead of passing as a change of no rows.
    EXPECT_NE(refusalOf([&] { RenameViolationKind(db(), wall, "已删除"); }), "no refusal");
}

namespace {
// A picture whose header says 20000 x 20000 pixels (a 1 x 1 PNG with its size changed): more
// than the decoder will hold, as a large photograph.
quint32 PngCrc(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char ch : bytes) {
        // Without the cast a signed char such as 0x89, the first byte of a PNG, would be
        // sign-extended and flip the upper bits of the CRC as well.
        crc ^= quint8(ch);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray HugePictureBytes() {
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    one.save(&buffer, "PNG");
    QByteArray png = buffer.data();
    // PNG numbers are big-endian: 20000 is 0x4E20 and is written as 00 00 4E 20.
    auto put = [&png](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (8 * (3 - i))) & 0xff);
    };
    // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
    put(16, 20000);
    put(20, 20000);
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12. It must be
    // computed after both sizes are written, or the header would be rejected as damaged before its
    // size counts.
    put(29, PngCrc(png.mid(12, 17)));
    return png;
}
}

TEST_F(Violations, AttachmentsAreReadWholeKeptWithAnOpenViolationAndOpenedAsPrivateCopies) {
    auto hugeBitmap = [this] { return documentFile("huge.png", HugePictureBytes()); };
    // /dev/zero never reaches an end, so reading it whole would not finish.
    auto deviceLink = [this] {
        QFile::link("/dev/zero", tempPath("scan.pdf"));
        return tempPath("scan.pdf");
    };
    // Opening a pipe for reading normally waits for a writer, and none comes here; the test would
    // hang if the file type were not checked first.
    auto namedPipe = [this] {
        ::mkfifo(QFile::encodeName(tempPath("photo.jpg")).constData(), 0600);
        return tempPath("photo.jpg");
    };
    const qint64 v = storeViolation("2024-05-20", "占道", registration_);
    const qint64 notice = AddViolationAttachment(db(), v, documentFile("整改通知.pdf"), false);
    // The picture is added after the document, so its first place in the list comes from its type
    // and not from the order of adding.
    const qint64 photo = AddViolationAttachment(db(), v, pictureFile("现场.png"), true);
    // Pictures first, then documents.
    const QList<ViolationAttachment> listed = LoadViolationAttachments(db(), v);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, photo);
    EXPECT_TRUE(listed[0].picture);
    EXPECT_EQ(listed[1].name, "整改通知.pdf");
    EXPECT_EQ(count("装修违章记录附件 WHERE ID = ? AND 类别 = '文件'", {notice}), 1);

    struct Case {
        const char* what;
        QString path;
        bool picture;
        const char* refusal;  // the start of it
    } cases[] = {
        {"a missing file", tempPath("none.jpg"), true, "无法读取附件"},
        {"a document as a picture", documentFile("fake.jpg", "not a picture"), true, "“fake.jpg”不是可以显示的图片"},
        {"a picture too large to show", hugeBitmap(), true, "“huge.png”是20000×20000像素的图片，太大了，无法显示，没有添加。"},
        {"a link to a device", deviceLink(), false, "无法读取附件"},
        {"a named pipe", namedPipe(), true, "无法读取附件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = refusalOf([&] { AddViolationAttachment(db(), v, c.path, c.picture); });
        EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    }
    // The name is already taken by the stored picture, and offering it as a document does not make
    // it a different attachment.
    EXPECT_TRUE(refusalOf([&] { AddViolationAttachment(db(), v, documentFile("现场.png"), false); })
                    .endsWith("资料已经添加。如果是不同的资料，请改变文件名称"));
    // None of the six refused additions left a row behind.
    EXPECT_EQ(count("装修违章记录附件"), 2);

    QString error;
    const QString copy = WriteStoredFileCopy(db(), ViolationFileRef(notice), &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_TRUE(copy.endsWith("/整改通知.pdf"));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 notice"));

    // A closed violation keeps its attachments as they are.
    ViolationInput cleared = Entry("占道");
    cleared.opinion = "已清理";
    cleared.handler = "李工";
    CloseViolation(db(), v, cleared, QDate(2024, 5, 21), kStamp);
    EXPECT_NE(refusalOf([&] { AddViolationAttachment(db(), v, pictureFile("后来.png"), true); }), "no refusal");
    EXPECT_NE(refusalOf([&] { DeleteViolationAttachment(db(), photo); }), "no refusal");
    EXPECT_EQ(count("装修违章记录附件 WHERE 违章ID = ?", {v}), 2);
}
