// The record of the bringing to form as the administrator and an auditor use it: never lost or
// cut by a start that ends while writing it, opened as stored (text cells only), and the values
// left named at every start to a post that administers the system until they are corrected.
#include "common/conform_record.h"
#include "common/connection.h"
#include "common/db.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/spreadsheet.h"
#include <QDir>
#include <QFile>
#include <QThread>

namespace {
// A start that ends under the record's write, as a start killed then would.
struct StartEnded {};

QStringList SheetNames(const QList<XlsxSheet>& sheets) {
    QStringList out;
    for (const XlsxSheet& s : sheets) out << s.name();
    return out;
}

// A sheet's rows below its heading, each as its cells joined by "|".
QStringList Rows(const XlsxSheet& sheet, int from = 1) {
    QStringList out;
    for (int r = from; r < sheet.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sheet.columnCount(); ++c) cells << sheet.text(r, c);
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        out << cells.join(u'|');
    }
    return out;
}
}  // namespace

class ConformRecordTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        MakeOffice(db());
        // The office's department is registered (a code no register holds is named as left).
        db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '东城物业部')");
        building = MakeBuilding(db());
        household = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building, .room = "101"}), .name = "张三"});
        db().exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', '物业费'), ('A1', '车位费'), ('a1', '车位管理费'), ('QA1', '车位费'), ('qa1', '车位管理费')");
        // A cashier's post and one that administers the system (the menu 系统设置).
        db().execScript(R"(
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '前台收款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '系统设置WY', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '系统设置WY', 0);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G03', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P01', 0);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P02', 1);
)");
    }
    qint64 receivable(const char* month, const char* amount) {
        return MakeReceivable(db(), {.household = household, .item = "01", .month = month, .amount = Money::Parse(QString::fromUtf8(amount)),
                                     .office = "01"});
    }
    void store(qint64 row, const char* column, const QString& value) {
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = ? WHERE ZJ_ID = ?").arg(QString::fromUtf8(column)), {value, row});
    }
    // The database as an earlier version left it, for the next start to upgrade.
    void makeOlder() {
        DropConformTriggers(db());
        db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    }
    QString lastRun() { return db().scalar("SELECT MAX(整理时间) FROM tv_conform_runs").toString(); }
    QString recordPath(const QString& time) const { return QDir(ProgramFolder()).filePath(ConformRecordFileName(time)); }
    // The boxes a login of that post is shown by the start.
    QList<RecordedMessage> shownTo(const QString& post) {
        ui.clear();
        LoginAs(QStringLiteral("1001"), QStringLiteral("D01"), post);
        ShowConformNotice(db());
        return ui.messages;
    }
    qint64 building = 0, household = 0;
};

// The upgrade's start ends while it writes the record (and another write fails half way): the
// upgrade stands, nothing whole stands under the record's name, and the next start writes it
// whole from the tables, over a cut file and beside the leftovers of the write that ended.
TEST_F(ConformRecordTest, AStartEndedWhileWritingTheRecordLeavesTheNextStartWritingItWhole) {
    makeOlder();
    for (int month = 1; month <= 12; ++month) receivable(qPrintable(QStringLiteral("2024%1").arg(month, 2, 10, QChar(u'0'))), "10.005");
    store(receivable("202501", "20.00"), "ZJ_SKRQ", "2024年3月15日");
    // An earlier version's run, recorded in the table and in a CSV file (cut or not, and misread).
    const QString earlier = QStringLiteral("2024-12-01 09:00:00");
    db().exec("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 原值, 新值, 结果) VALUES (?, 'WYZJ', '1', 'ZJ_HM', '00000001 ', "
              "'00000001', '已整理')",
              {earlier});
    SchemaStart start;
    start.waiting = [](const QString& words) {
        if (words.startsWith(QStringLiteral("正在写数据整理记录"))) throw StartEnded();
    };
    EXPECT_THROW(EnsureSchema(db(), start), StartEnded);
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    const QString time = lastRun();
    const qint64 logged = db().scalar("SELECT COUNT(*) FROM tv_conform_log WHERE 整理时间 = ?", {time}).toLongLong();
    ASSERT_GE(logged, 13);
    EXPECT_EQ(ConformRecordsToWrite(db()), (QStringList{earlier, time}));
    EXPECT_FALSE(QFile::exists(recordPath(time)));

    ConformRecordOptions halfWay;
    halfWay.progress = [](qint64 written, qint64) {
        if (written == 5) throw XlsxError(QStringLiteral("磁盘已满"));
    };
    EXPECT_THROW(ConformWriteRecord(db(), time, halfWay), XlsxError);
    EXPECT_EQ(ConformRecordsToWrite(db()), (QStringList{earlier, time}));
    EXPECT_FALSE(QFile::exists(recordPath(time)));
    // What a start killed under an earlier write leaves: a cut file under the name (as one
    // written in place leaves it) and the temporary file beside it.
    const QString leftover = QDir(ProgramFolder()).filePath(u'.' + ConformRecordFileName(time) + QStringLiteral(".0badf00d.tmp"));
    for (const QString& path : {recordPath(time), leftover}) {
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write("PK\x03\x04\x14\x00\x00\x00");
    }

    // The next start, a window's: the record is written off its thread, the window told how far.
    QStringList said;
    ASSERT_TRUE(OpenConnection([&](const QString& words) { said << words; },
                               [](int ms) {
                                   QThread::msleep(ulong(ms));
                                   return true;
                               }))
        << ui.lastText().toStdString();
    EXPECT_TRUE(ConformRecordsToWrite(db()).isEmpty());
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(db().scalar("SELECT 记录文件 FROM tv_conform_runs WHERE 整理时间 = ?", {time}).toString(),
              QDir::toNativeSeparators(recordPath(time)));
    EXPECT_FALSE(db().scalar("SELECT 完成时间 FROM tv_conform_runs WHERE 整理时间 = ?", {time}).isNull());
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().startsWith(QStringLiteral("正在写数据整理记录"))) << said.last().toStdString();
    const XlsxSheet rows = ReadSheet(recordPath(time), QStringLiteral("逐条记录"));
    EXPECT_EQ(rows.rowCount() - 1, logged);
    EXPECT_EQ(Rows(ReadSheet(recordPath(earlier), QStringLiteral("逐条记录"))), QStringList{earlier + "|WYZJ|1|ZJ_HM||00000001 |00000001|已整理"});
    EXPECT_TRUE(Rows(rows).filter(QStringLiteral("|ZJ_SKRQ|")).join(u'\n').contains(QStringLiteral("2024年3月15日")));
    // The start after that writes nothing again.
    const QDateTime written = QFileInfo(recordPath(time)).lastModified();
    ASSERT_TRUE(OpenConnection());
    EXPECT_EQ(QFileInfo(recordPath(time)).lastModified(), written);
}

// A record that cannot be written is said in words to the administrator, and written by the
// first start that can.
TEST_F(ConformRecordTest, ARecordThatCannotBeWrittenIsSaidInWordsAndWrittenOnceItCan) {
    makeOlder();
    store(receivable("202405", "20.00"), "ZJ_SKRQ", "2024年3月15日");
    // The program's folder cannot be made: a file stands where it would be.
    const QString home = qEnvironmentVariable("TENVARA_HOME");
    const QString blocked = tempPath("blocked");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("TENVARA_HOME", (blocked + QStringLiteral("/home")).toUtf8());
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    const QString time = lastRun();
    EXPECT_EQ(ConformRecordsToWrite(db()), QStringList{time});
    EXPECT_TRUE(shownTo("P01").isEmpty());
    const QList<RecordedMessage> said = shownTo("P02");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("的数据整理记录“%1”还没有写成（写的时候出错：").arg(ConformRecordFileName(time))))
        << said[0].text.toStdString();
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("没有丢失；每次启动都会再写这个文件")));
    EXPECT_EQ(said[0].lines.size(), 1);  // the value left, as ever

    qputenv("TENVARA_HOME", home.toUtf8());
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_TRUE(ConformRecordsToWrite(db()).isEmpty());
    EXPECT_EQ(ReadSheet(recordPath(time), QStringLiteral("逐条记录")).rowCount(), 2);
    const QList<RecordedMessage> after = shownTo("P02");
    ASSERT_EQ(after.size(), 1);
    EXPECT_FALSE(after[0].text.contains(QStringLiteral("还没有写成"))) << after[0].text.toStdString();
}

// The values left are named at every start, to a login that administers the system and not to a
// cashier, each once however many upgrades recorded it, until it is corrected.
TEST_F(ConformRecordTest, ValuesLeftAreNamedAtEveryStartToAnAdministratorUntilCorrected) {
    makeOlder();
    const qint64 first = receivable("202405", "20.00"), second = receivable("202406", "30.00"), code = receivable("202407", "40.00");
    store(first, "ZJ_SKRQ", "2024年3月15日");
    store(second, "ZJ_SKRQ", "2024年4月1日");
    store(code, "ZJ_LX", "ｑＡ１");  // QA1 and qa1 are both registered
    const QStringList named = {
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024年3月15日”：不是能识别的日期").arg(first),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_SKRQ”为“2024年4月1日”：不是能识别的日期").arg(second),
        QStringLiteral("数据表“WYZJ”主键 %1 的“ZJ_LX”为“ｑＡ１”：与多个登记的代码相同，不能确定是哪一个").arg(code),
    };
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();  // before the login, to no one
    EXPECT_TRUE(shownTo("P01").isEmpty());
    QList<RecordedMessage> said = shownTo("P02");
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].lines, named);
    EXPECT_TRUE(said[0].text.contains(QStringLiteral("以下 3 个值不能整理为本系统的格式，已原样保留，至今没有改正"))) << said[0].text.toStdString();
    EXPECT_TRUE(said[0].text.contains(ConformRecordFileName(lastRun()))) << said[0].text.toStdString();

    // The next start, after another upgrade that found them again and one of them corrected.
    makeOlder();
    EnsureSchema(db());
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-03-15' WHERE ZJ_ID = ?", {first});
    ASSERT_TRUE(OpenConnection()) << ui.lastText().toStdString();
    EXPECT_TRUE(shownTo("P01").isEmpty());
    said = shownTo("P02");
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].lines, named.mid(1));
    gUserCode = kSuperUserCode;
    ui.clear();
    ShowConformNotice(db());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].lines, named.mid(1));

    // All corrected (and a row gone): nothing more to say.
    db().exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-04-01' WHERE ZJ_ID = ?", {second});
    db().exec("UPDATE WYZJ SET ZJ_LX = 'A1' WHERE ZJ_ID = ?", {code});
    EXPECT_TRUE(shownTo("P02").isEmpty());
    EXPECT_TRUE(ConformLeftValues(db()).lines.isEmpty());
}

// The workbook holds text cells alone, each value as stored: a summary sheet first, the rows on
// sheets of at most the limit's rows, the keys of the changes counted by rule, and the rows no
// net-income rate was found for.
TEST_F(ConformRecordTest, TheWorkbookHoldsTextCellsAsStoredWithTheSummaryFirstAndSheetsSplitAtTheLimit) {
    const QString time = QStringLiteral("2025-06-01 08:30:00");
    ConformRecordRun(db(), time);
    const QString longValue = QString(5000, u'x');
    struct Logged {
        const char* table;
        const char* key;
        const char* column;
        const char* rule;
        QString old, now, outcome;
    };
    const QString done = QStringLiteral("已整理"), left = QStringLiteral("未整理：不是能识别的日期");
    const std::vector<Logged> logged = {
        {"WYZJ", "7", "发票号码", "票号", QStringLiteral("00000001 "), QStringLiteral("00000001"), done},
        {"WYZJ", "8", "ZJ_LX", "登记的代码", QStringLiteral("03"), QStringLiteral("03"), done},
        {"WYZJ", "9", "ZJ_SKRQ", "日期", QStringLiteral("=1+1"), QString(), left},
        {"WYZJ", "10", "ZJ_SKRQ", "日期", QStringLiteral("2024/3/5"), QStringLiteral("2024-03-05"), done},
        {"WYZJ", "11", "ZJ_JE", "金额", QStringLiteral("1,000.005"), QStringLiteral("1000.01"), done},
        {"票据", "12", "票据编号", "票号", QStringLiteral("\t0001\r\n\u200b"), QStringLiteral("0001"), done},
        {"票据", "13", "收款日期", "日期", longValue, QString(), left},
    };
    for (const Logged& l : logged)
        db().exec("INSERT INTO tv_conform_log (整理时间, 数据表, 主键, 列, 规则, 原值, 新值, 结果) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {time, QString::fromUtf8(l.table), QString::fromUtf8(l.key), QString::fromUtf8(l.column), QString::fromUtf8(l.rule), l.old,
                   l.now.isEmpty() ? QVariant() : QVariant(l.now), l.outcome});
    // A change of notation counted, with keys past one cell.
    QStringList ranges;
    for (int k = 0; k < 6000; ++k) ranges << QStringLiteral("%1-%2").arg(10 * k + 1).arg(10 * k + 3);
    const QString keys = ranges.join(u',');
    db().exec("INSERT INTO tv_conform_counts (整理时间, 数据表, 列, 规则, 个数, 主键) VALUES (?, 'WYZJ', 'ZJ_SKRQ', '日期', 18000, ?), "
              "(?, 'WYZJ', 'GYD', '去掉空格', 2, '1-2')",
              {time, keys, time});
    // The rows the run's upgrade named, not those of another.
    ConformRecordRun(db(), QStringLiteral("2025-07-01 10:00:00"));
    db().exec("INSERT INTO tv_income_unrated (ZJ_ID, 管理处, ZJ_LX, ZJ_SKRQ, ZJ_JE, 升级时间) VALUES (41, '01', '07', '2024-03-15', 123.45, "
              "'2025-06-01 08:31:10'), (42, '01', '07', '2024-03-16', 1, '2025-06-01 08:00:00'), (43, '01', '07', '2024-03-17', 2, "
              "'2025-07-01 10:01:00')");

    ConformRecordOptions options;
    options.sheetRows = 5;  // a heading and four rows
    const QString path = ConformWriteRecord(db(), time, options);
    ASSERT_EQ(QFileInfo(path).fileName(), QStringLiteral("数据整理记录-20250601-083000.xlsx"));
    XlsxReadLimits limits;
    const QList<XlsxSheet> sheets = ReadWorkbook(path, limits);
    ASSERT_EQ(SheetNames(sheets), (QStringList{"汇总", "逐条记录", "逐条记录2", "按规则计数", "未找到税率"}));
    for (const XlsxSheet& s : sheets)
        for (const auto& [at, cell] : s.cells()) {
            EXPECT_NE(cell.kind, XlsxCell::Kind::Number) << s.name().toStdString() << " " << XlsxCellName(at.first, at.second).toStdString();
            EXPECT_FALSE(cell.formula) << s.name().toStdString() << " " << XlsxCellName(at.first, at.second).toStdString();
        }

    EXPECT_EQ(Rows(sheets[0], 0),
              (QStringList{"整理时间|2025-06-01 08:30:00", "", "数据表|列|规则|个数|已整理|未整理", "WYZJ|GYD|去掉空格|2|2|0",
                           "WYZJ|ZJ_JE|金额|1|1|0", "WYZJ|ZJ_LX|登记的代码|1|1|0", "WYZJ|ZJ_SKRQ|日期|18002|18001|1",
                           "WYZJ|发票号码|票号|1|1|0", "票据|收款日期|日期|1|0|1", "票据|票据编号|票号|1|1|0", "合计|||18009|18007|2", "",
                           "没有找到净收入税率的收款|||1|||收入按不扣税额填写，见工作表“未找到税率”"}));
    QStringList rows;
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(Rows(sheets[s], 0).value(0), "整理时间|数据表|主键|列|规则|原值|新值|结果");
        EXPECT_LE(sheets[s].rowCount(), options.sheetRows);
        rows << Rows(sheets[s]);
    }
    QStringList expected;
    for (const Logged& l : logged) {
        const QString old = l.old.size() > 4000 ? l.old.left(4000) + QStringLiteral("……（全文共 5000 个字符，见数据库中的记录）") : l.old;
        expected << QStringList{time, QString::fromUtf8(l.table), QString::fromUtf8(l.key), QString::fromUtf8(l.column), QString::fromUtf8(l.rule),
                                old, l.now, l.outcome}.join(u'|');
    }
    EXPECT_EQ(rows, expected);
    // The keys of a change, a cell's worth to a row, each cut after a range: whole again when joined.
    const QStringList counted = Rows(sheets[3]);
    ASSERT_EQ(counted.size(), 4);
    EXPECT_EQ(counted[0], "WYZJ|GYD|去掉空格|2|1-2");
    QString joined;
    for (int i = 1; i < 4; ++i) {
        const QStringList cells = counted[i].split(u'|');
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(cells.mid(0, 3), (QStringList{"WYZJ", "ZJ_SKRQ", "日期"}));
        EXPECT_EQ(cells[3], i == 1 ? QStringLiteral("18000") : QString());
        EXPECT_LE(cells[4].size(), 32767);
        EXPECT_TRUE(cells[4].endsWith(u',') || i == 3);
        joined += cells[4];
    }
    EXPECT_EQ(joined, keys);
    EXPECT_EQ(Rows(sheets[4], 0), (QStringList{"ZJ_ID|管理处|ZJ_LX|ZJ_SKRQ|ZJ_JE|升级时间", "41|01|07|2024-03-15|123.45|2025-06-01 08:31:10"}));

    // As a spreadsheet program reads the rows: every cell text, none a number or a formula's result.
    const QString csv = SpreadsheetCsv(path, 2);
    EXPECT_TRUE(csv.contains(QStringLiteral("\"00000001 \""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"03\",\"03\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"=1+1\""))) << csv.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral(",2,"))) << csv.toStdString();
}
