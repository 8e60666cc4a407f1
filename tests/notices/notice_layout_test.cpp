#include "common/gbk_text.h"
#include "notices/notice_layout.h"
#include "support/db_fixture.h"
#include <QFile>
#include <chrono>
#include <thread>

namespace {
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void PutGbk(const QString& path, const QString& text) {
    QByteArray bytes;
    ASSERT_TRUE(EncodeGbk(text, &bytes));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(NoticeLayoutFormat, PositionsAndFontSizes) {
    const struct { double v; const char* text; } positions[] = {
        {12.34, "12.3"}, {0.46, ".5"}, {0, ".0"}, {-0.26, "-.3"}, {0.5, ".5"}, {-2.26, "-2.3"}, {80, "80.0"}, {2.25, "2.3"}};
    for (const auto& c : positions) EXPECT_EQ(FormatLayoutPosition(c.v), QString::fromUtf8(c.text)) << c.v;
    EXPECT_EQ(FormatLayoutFontSize(10.5), QStringLiteral("10.5"));
    EXPECT_EQ(FormatLayoutFontSize(9), QStringLiteral("9"));
    EXPECT_EQ(FormatLayoutFontSize(14.25), QStringLiteral("14.25"));
}

TEST(NoticeLayoutFormat, LinesOfEachKind) {
    NoticeLayoutItem field{QStringLiteral("客户名称"), 1, -1, 12.5, 20, 0, 0, QStringLiteral("宋体"), 10.5, QStringLiteral("T")};
    EXPECT_EQ(NoticeLayoutLine(field), QStringLiteral("客户名称,1,-1,12.5,20.0,0,0,宋体,10.5,T"));
    NoticeLayoutItem line{QStringLiteral("线0"), 3, -1, 5, 30, 30, 95, {}, 0, {}};
    EXPECT_EQ(NoticeLayoutLine(line), QStringLiteral("线0,3,-1,5.0,30.0,95.0,30.0,,,"));
    NoticeLayoutItem text{QStringLiteral("文字0"), 4, -1, 10, 20, 0, 0, QStringLiteral("宋体"), 9, QStringLiteral("应缴费用")};
    EXPECT_EQ(NoticeLayoutLine(text), QStringLiteral("文字0,4,-1,10.0,20.0,0,0,宋体,9,应缴费用"));
}

// A comma, a line break or a backslash in a text survives writing and reading; a text
// without them is written as it stands.
TEST(NoticeLayoutFormat, EscapedTextsReadBackWhole) {
    const QStringList texts = {QStringLiteral("甲,乙"), QStringLiteral("一行\r\n二行"), QStringLiteral("C:\\new"),
                               QStringLiteral("末尾\\"), QStringLiteral("a\\,b"), QStringLiteral("普通")};
    for (const QString& t : texts) {
        NoticeLayoutItem item{QStringLiteral("文字0"), 4, -1, 1, 2, 0, 0, QStringLiteral("宋体"), 9, t};
        const NoticeLayout back = ParseNoticeLayout(NoticeLayoutLine(item) + QStringLiteral("\r\n"));
        ASSERT_EQ(back.size(), 1) << t.toStdString();
        EXPECT_EQ(back[0].Tag, t);
    }
    EXPECT_TRUE(NoticeLayoutLine({QStringLiteral("x"), 4, -1, 0, 0, 0, 0, QStringLiteral("宋体"), 9, QStringLiteral("C:\\data")})
                    .endsWith(QStringLiteral(",C:\\data")));
}

// Records may run over lines; empty lines are passed over, and a record cut short at the
// end of the file still reads, its missing fields empty.
TEST(NoticeLayoutFormat, ReaderToleratesEditedFiles) {
    const NoticeLayout l = ParseNoticeLayout(QStringLiteral("客户名称,1,-1,12.5,20.0\r\n0,0,宋体,10.5,T\r\n\r\n"
                                                            "合计金额,7,-1,80.0,60.0,0,0,宋体"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Tag, QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(l[0].FontSize, 10.5);
    EXPECT_EQ(l[1].Kind, 7);
    EXPECT_EQ(l[1].FontName, QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(l[1].FontSize, 0);
    EXPECT_TRUE(ParseNoticeLayout(QString()).isEmpty());
    EXPECT_EQ(ParseNoticeLayout(QStringLiteral("a,x,y")).value(0).Kind, 0);  // no number: 0
}

TEST(NoticeLayoutNames, PathCharactersAndCollisionsAreRefused) {
    // "ZhiZhang" would name the designer's paper file.
    for (const char* bad : {"", " ", "../水费", "a/b", "a\\b", "水费:", "水费Print", "x\ny", " 水费", "ZhiZhang", "zhizhang"})
        EXPECT_FALSE(IsValidNoticeTypeName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"水费", "物业费 2024", "Type-1"}) EXPECT_TRUE(IsValidNoticeTypeName(QString::fromUtf8(good))) << good;
}

class NoticeLayoutFiles : public DbTest {};

TEST_F(NoticeLayoutFiles, StoredFileRoundTripsByteForByte) {
    const QString text = QStringLiteral(
        "地址,1,-1,10.0,12.0,0,0,宋体,10.5,T\r\n客户名称,1,-1,10.0,18.0,0,0,宋体,10.5,T\r\n名称,2,-1,30.0,5.0,0,0,黑体,14,T\r\n"
        "线0,3,-1,5.0,30.0,95.0,30.0,,,\r\n线1,3,-1,5.0,50.0,95.0,50.0,,,\r\n文字0,4,-1,10.0,20.0,0,0,宋体,9,应缴\\,费用\r\n"
        "本月应收_01\t物业费,5,-1,90.0,35.0,0,0,宋体,9,1\r\n打印日期,6,-1,60.0,80.0,0,0,宋体,9,T\r\n"
        "合计金额,7,-1,80.0,60.0,0,0,宋体,12,C\r\n合计金额(大写),8,-1,10.0,60.0,0,0,宋体,12,C\r\n条码,9,-1,10.0,85.0,0,0,宋体,9,\r\n");
    PutGbk(NoticeLayoutFile(QStringLiteral("水费")), text);
    const QByteArray before = FileBytes(NoticeLayoutFile(QStringLiteral("水费")));
    const std::optional<NoticeLayout> layout = ReadNoticeLayout(QStringLiteral("水费"));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->size(), 11);
    EXPECT_EQ((*layout)[5].Tag, QStringLiteral("应缴,费用"));
    WriteNoticeLayout(QStringLiteral("水费"), *layout);
    EXPECT_EQ(FileBytes(NoticeLayoutFile(QStringLiteral("水费"))), before);

    // The editors write their text back unchanged.
    const std::optional<QString> shown = ReadNoticeLayoutText(QStringLiteral("水费"));
    ASSERT_TRUE(shown);
    WriteNoticeLayoutText(QStringLiteral("水费"), *shown);
    EXPECT_EQ(FileBytes(NoticeLayoutFile(QStringLiteral("水费"))), before);
}

TEST_F(NoticeLayoutFiles, PagesLayoutsAndTypes) {
    EXPECT_FALSE(ReadNoticeLayout(QStringLiteral("电费")));
    const NoticePage made = ReadNoticePage(QStringLiteral("电费"));
    EXPECT_TRUE(made.made);
    EXPECT_EQ(FileBytes(NoticePageFile(QStringLiteral("电费"))), QByteArray("100,100\r\n"));
    WriteNoticePage(QStringLiteral("电费"), QStringLiteral("210"), QStringLiteral("100.5"));
    const NoticePage page = ReadNoticePage(QStringLiteral("电费"));
    EXPECT_FALSE(page.made);
    EXPECT_DOUBLE_EQ(page.height, 100.5);
    EXPECT_EQ(page.widthText, QStringLiteral("210"));

    WriteNoticeLayout(QStringLiteral("电费"), {});
    EXPECT_EQ(FileBytes(NoticeLayoutFile(QStringLiteral("电费"))), QByteArray());
    EXPECT_TRUE(ReadNoticeLayout(QStringLiteral("电费"))->isEmpty());
    EXPECT_THROW(NoticeLayoutFile(QStringLiteral("../x")), NoticeFileError);
    EXPECT_TRUE(NoticeLayoutFile(QStringLiteral("电费")).startsWith(NoticeLayoutFolder()));

    RegisterNoticeType(db(), QStringLiteral("电费"));
    RegisterNoticeType(db(), QStringLiteral("电费"));
    RegisterNoticeType(db(), QStringLiteral("水费"));
    auto second = openSecond();  // another workstation saves the same new type
    RegisterNoticeType(*second, QStringLiteral("水费"));
    EXPECT_EQ(NoticeTypeNames(db()), (QStringList{QStringLiteral("电费"), QStringLiteral("水费")}));
}

// Two workstations saving one new type at once: the second, whose save comes while the
// first one's is not committed yet, succeeds too, and the type is registered once.
TEST_F(NoticeLayoutFiles, WorkstationsRegisteringOneTypeAtOnce) {
    auto first = openSecond();
    QString error;
    {
        Transaction t(*first);
        first->exec("INSERT INTO 通知单类型 (类型名称) VALUES ('燃气费')");
        std::thread other([&] {
            std::unique_ptr<Db> ws = openSecond();
            try {
                RegisterNoticeType(*ws, QStringLiteral("燃气费"));
            } catch (const DbError& e) {
                error = e.text();
            }
        });
        awaitAnotherWaiting();
        t.commit();
        other.join();
    }
    EXPECT_EQ(error, QString());
    EXPECT_EQ(NoticeTypeNames(db()), QStringList{QStringLiteral("燃气费")});
}
