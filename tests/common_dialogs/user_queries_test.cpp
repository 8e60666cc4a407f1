#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/money.h"
#include "common/user_queries_form.h"
#include "support/db_fixture.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TEST(QueryText, RefusesWritesEmptyPlaceholdersAndSecondStatements) {
    struct Case { const char* text; const char* refusal; };
    const Case cases[] = {
        {"select * from t where a = 'delete'", "不能使用DELETE!"},
        {"SELECT LastUpdate FROM t", "不能使用UPDATE!"},
        {"SELECT a FROM t WHERE b = {}", "必须用统计条件替换花括号中的内容"},
        {"SELECT 1; SELECT 2", "只能执行一条查询语句!"},
        {"SELECT 1;INSERT INTO t VALUES (1)", "只能执行一条查询语句!"},
        {"SELECT 1 {;} DROP TABLE t", "只能执行一条查询语句!"},
        {"SELECT 1;", ""},
        {"SELECT ';' AS a, \"x;y\" FROM t ;  ", ""},
        {"SELECT 'it''s; fine' -- ; DROP TABLE t", ""},
        {"SELECT 1 /* ; /* nested ; */ still */ FROM t", ""},
        {"SELECT 1; -- nothing after this", ""},
        {"SELECT a FROM t WHERE b = '{200903}'", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryTextRefusal(QString::fromUtf8(c.text)), QString::fromUtf8(c.refusal)) << c.text;
    EXPECT_EQ(QueryTextToRun("WHERE a = '{200903}' AND {b = 1}"), "WHERE a = '200903' AND b = 1");
}

class UserQueries : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().exec("INSERT INTO 自定义查询 (查询名称, 查询字符串) VALUES (?, ?)",
                  {"按月应收", "SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{月份}' ORDER BY ZJ_ID"});
        db().exec("INSERT INTO 自定义查询 (查询名称, 查询字符串) VALUES (?, ?)", {"A全部楼", "SELECT L_ID FROM 楼表"});
        for (const auto& [month, amount, usage] :
             {std::tuple{"200903", "12.5", QVariant(2.5)}, std::tuple{"200903", "7", QVariant(QMetaType::fromType<double>())},
              std::tuple{"200904", "1", QVariant(1.0)}})
            db().exec("INSERT INTO WYZJ (ZJ_CNY, ZJ_JE, 实耗数) VALUES (?, ?, ?)",
                      {QString::fromUtf8(month), QVariant::fromValue(Money::Parse(QString::fromUtf8(amount))), usage});
        db().exec("INSERT INTO 楼表 (管理处) VALUES ('01')");
    }
    static QStringList Row(const FlexGrid& g, int r) {
        QStringList l;
        for (int c = 0; c < g.cols(); ++c) l << g.textMatrix(r, c);
        return l;
    }
    static QString Header(const FlexGrid& g) { return Row(g, 0).join(u'|').toLower(); }
};

TEST_F(UserQueries, RunsTheChosenQueryWithItsPlaceholderFilledIn) {
    frm查询 f;
    EXPECT_EQ(f.windowTitle(), "查询");
    ASSERT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List1->item(0)->text(), "A全部楼");
    f.List1->setCurrentRow(1);
    EXPECT_EQ(f.Text1->toPlainText(),
              "SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{月份}' ORDER BY ZJ_ID");
    f.Text1->setPlainText("SELECT ZJ_ID, ZJ_CNY, ZJ_JE, 实耗数 FROM WYZJ WHERE ZJ_CNY = '{200903}' ORDER BY ZJ_ID");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"执行完成"});
    EXPECT_EQ(ui.messages.last().title, "警告");
    const FlexGrid& g = *f.Grid1;
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(Header(g), "序|zj_cny|zj_je|实耗数");
    EXPECT_EQ(Row(g, 1), (QStringList{"1", "200903", "12.50", "2.5"}));
    EXPECT_EQ(Row(g, 2), (QStringList{"2", "200903", "7.00", ""}));

    // choosing an entry again throws the edits away
    f.List1->setCurrentRow(0);
    f.List1->setCurrentRow(1);
    EXPECT_TRUE(f.Text1->toPlainText().contains("{月份}"));
}

TEST_F(UserQueries, OneColumnEmptyResultsAndRejectedTexts) {
    frm查询 f;
    f.Text1->setPlainText("SELECT L_ID FROM 楼表");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(Header(*f.Grid1), "序");
    EXPECT_EQ(Row(*f.Grid1, 1), QStringList{"1"});

    f.Text1->setPlainText("SELECT ZJ_ID, ZJ_CNY FROM WYZJ WHERE ZJ_CNY = '199901'");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(f.Grid1->rows(), 1);
    EXPECT_EQ(ui.lastText(), "执行完成");

    // a placeholder left in place: braces removed, the database rejects the rest
    ui.clear();
    f.Text1->setPlainText("SELECT ZJ_ID FROM WYZJ WHERE {统计条件}");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.texts(), QStringList{"替换内容错误！或联系软件商。"});
    f.Text1->setPlainText("");
    f.cmdExecuteSQL_Click();
    EXPECT_EQ(ui.lastText(), "替换内容错误！或联系软件商。");
    EXPECT_EQ(f.Text1->toPlainText(), "");
    EXPECT_EQ(f.Grid1->rows(), 1);  // the grid keeps what it held
}

TEST_F(UserQueries, NothingTheUserTypesCanWrite) {
    frm查询 f;
    const char* writes[] = {
        "INSERT INTO 楼表 (管理处) VALUES ('99')",
        "DROP TABLE 楼表",
        "CREATE TABLE 新表 (a INTEGER)",
        "delete from 楼表",
        "Update 楼表 SET 管理处 = '99'",
        "SELECT 1; INSERT INTO 楼表 (管理处) VALUES ('99')",
        "SELECT 1 FROM 楼表; DROP TABLE 楼表",
        "COMMIT",
        // statements that return rows and would write
        "INSERT INTO 楼表 (管理处) VALUES ('99') RETURNING L_ID",
        "WITH x AS (INSERT INTO 楼表 (管理处) VALUES ('99') RETURNING L_ID) SELECT * FROM x",
    };
    for (const char* text : writes) {
        ui.clear();
        f.Text1->setPlainText(QString::fromUtf8(text));
        f.cmdExecuteSQL_Click();
        ASSERT_EQ(ui.messages.size(), 1) << text;
        EXPECT_NE(ui.lastText(), "执行完成") << text;
        EXPECT_EQ(ui.messages.last().title, "警告");
    }
    EXPECT_TRUE(db().tableExists("楼表"));
    EXPECT_FALSE(db().tableExists("新表"));
    EXPECT_EQ(count("楼表 WHERE 管理处 = '01'"), 1);
    EXPECT_EQ(count("楼表"), 1);
    // a read-only run straight through the function refuses a second statement too
    EXPECT_THROW(RunReadOnlyQuery(db(), "SELECT 1; DELETE FROM 楼表"), DbError);
    EXPECT_EQ(count("楼表"), 1);
    // the connection writes normally again afterwards
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('02')");
    Transaction t(db());
    db().exec("INSERT INTO 楼表 (管理处) VALUES ('03')");
    t.commit();
    EXPECT_EQ(count("楼表"), 3);
}

namespace {
QWidget* exportScreen = nullptr;
ScreenRequest handed;
}

TEST_F(UserQueries, HandsTheResultToTheExportDialog) {
    RegisterScreen(kGridExportForm, ScreenKind::MdiChild, [](const ScreenRequest& r) -> QWidget* {
        handed = r;
        exportScreen = new QWidget;
        return exportScreen;
    });
    {
        frm查询 f;
        ASSERT_TRUE(f.Command1->isEnabled());
        f.Command1_Click();  // no query chosen: empty titles
        ASSERT_NE(exportScreen, nullptr);
        ASSERT_NE(RequestAs<GridOutputRequest>(handed), nullptr);
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->grid, f.Grid1);
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->title, "");
        delete exportScreen;
        f.List1->setCurrentRow(0);
        f.Command1_Click();
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->title, "A全部楼");
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->sheetName, "A全部楼");
        EXPECT_EQ(RequestAs<GridOutputRequest>(handed)->subtitle, "");
        delete exportScreen;
    }
}
