// The cashier's desk on the demo estate as 张明 (收费员 of 东城物业部), by keyboard: a receipt
// number typed as an input method leaves it is the number the database keeps, and the rows the
// upgrade left that no money rule reads are named where the desk meets them.
#include "collection/front_desk_form.h"
#include "collection/register.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/schema.h"
#include "common/session.h"
#include "ledger/states.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/ui_recorder.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
// Digits and letters as a full-width input method types them.
QString FullWidth(const QString& s) {
    QString out;
    for (QChar c : s) out += c.unicode() > 0x20 && c.unicode() < 0x7F ? QChar(c.unicode() + 0xFEE0) : c;
    return out;
}

class DemoDesk : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoData(db());
        PostRecord r;
        r.userCode = QStringLiteral("1001");
        r.userName = QStringLiteral("张明");
        r.deptCode = QStringLiteral("D01");
        r.deptName = QStringLiteral("东城物业部");
        r.postCode = QStringLiteral("P01");
        r.postName = QStringLiteral("收费员");
        SetLoginRecord(r);
        RegisterCommonScreens();
        RegisterCollectionScreens();
        // A household of 东城管理处 with open receivables, found by its room number.
        QSqlQuery q = db().exec(
            "SELECT Z.ZH_ID, R.室 FROM 业主表 Z JOIN 室表 R ON R.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = R.L_ID "
            "WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND R.室 IS NOT NULL AND (SELECT COUNT(*) FROM WYZJ W WHERE "
            "W.ZH_ID = Z.ZH_ID AND W.ZL_ID IS NULL AND W.ZJ_SKRQ IS NULL AND W.发票号码 IS NULL AND W.ZJ_JZRQ IS NULL) >= 3 "
            "AND NOT EXISTS (SELECT 1 FROM 室表 R2 JOIN 楼表 L2 ON L2.L_ID = R2.L_ID WHERE L2.管理处 = '01' "
            "AND R2.S_ID <> R.S_ID AND R2.室 LIKE R.室 || '%') ORDER BY Z.ZH_ID LIMIT 1");
        ASSERT_TRUE(q.next()) << "the demo estate has a household with open receivables";
        zh = q.value(0).toLongLong();
        room = q.value(1).toString();
    }
    // The household's own open receivables, by key.
    std::vector<qint64> openRows() {
        std::vector<qint64> out;
        QSqlQuery q = db().exec("SELECT ZJ_ID FROM WYZJ WHERE ZH_ID = ? AND ZL_ID IS NULL AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL "
                                "AND ZJ_JZRQ IS NULL ORDER BY ZJ_ID",
                                {zh});
        while (q.next()) out.push_back(q.value(0).toLongLong());
        return out;
    }
    static void ArrowTo(QComboBox* c, const QString& prefix) {
        TabTo(c);
        PressKey(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && !c->currentText().startsWith(prefix); ++i) PressKey(c, Qt::Key_Down);
        ASSERT_TRUE(c->currentText().startsWith(prefix)) << prefix.toStdString();
    }
    // The office, then the household by its room number.
    void choose(frm前台收款处理& f) {
        f.resize(1024, 768);
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
        ASSERT_NO_FATAL_FAILURE(ArrowTo(f.Combo3, "01 "));
        TabTo(f.TreeView1);
        TypeText(f.TreeView1, room);
        ASSERT_TRUE(f.TreeView1->currentItem());
        PressKey(f.TreeView1, Qt::Key_Return);
        ASSERT_EQ(f.state.mZH_ID, zh);
    }
    // Every listed row ticked from the top down, then the receipt panel, 无需打印票据 and the
    // book SJ2026001 of "01 收据".
    void tickAllAndChooseTheBook(frm前台收款处理& f) {
        TabTo(f.MSFlexGrid1);
        for (int r = 1; r < f.MSFlexGrid1->rows(); ++r) {
            f.MSFlexGrid1->setRow(r);
            PressKey(f.MSFlexGrid1, Qt::Key_Space);
        }
        ASSERT_EQ(int(f.state.tickedKeys().size()), f.MSFlexGrid1->rows() - 1);
        TabTo(f.Command17);
        PressKey(f.Command17, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(ArrowTo(f.Combo2, "01 "));
        TabTo(f.Check6);
        PressKey(f.Check6, Qt::Key_Space);  // 无需打印票据
        ASSERT_TRUE(f.Check6->isChecked());
        ASSERT_NO_FATAL_FAILURE(ArrowTo(f.Combo5, "SJ2026001"));
    }
    qint64 zh = 0;
    QString room;
};
}  // namespace

// "定位票据": a number typed in full width with ideographic spaces around it finds that number of
// the book, and the collection is recorded on it; blanks inside it are refused naming the box.
TEST_F(DemoDesk, ATypedReceiptNumberIsTheNumberTheDatabaseKeeps) {
    frm前台收款处理 f(db());
    ASSERT_NO_FATAL_FAILURE(choose(f));
    ASSERT_NO_FATAL_FAILURE(tickAllAndChooseTheBook(f));
    const std::vector<ledger::FreeNumber> free = ledger::FreeNumbers(db(), "SJ2026001");
    ASSERT_GE(free.size(), 2u);
    ASSERT_EQ(f.state.number, free[0].number);
    const QString wanted = free[1].number;

    TabTo(f.Text10);
    TypeText(f.Text10, QStringLiteral("　") + FullWidth(wanted) + QStringLiteral("　"));
    PressKey(f.Text10, Qt::Key_Return);
    EXPECT_EQ(f.Combo8->currentText(), wanted) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(f.state.number, wanted);
    EXPECT_EQ(f.state.numberId, free[1].id);

    PressKey(f.Text10, Qt::Key_A, Qt::ControlModifier);
    TypeText(f.Text10, wanted.left(4) + u' ' + wanted.mid(4));
    PressKey(f.Text10, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "“定位票据”中间有空格，编号中不能有空格。");
    EXPECT_EQ(f.state.number, wanted);

    const int ticked = int(f.state.tickedKeys().size());
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 收款确定
    EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND 票据入库单编号 = 'SJ2026001' AND 发票号码 = ? AND ZJ_SKRQ IS NOT NULL", {zh, wanted}),
              ticked)
        << ui.texts().join(" | ").toStdString();
}

// Rows of the household as the upgrade left them: one of an item code no registered code
// matches (no list shows it), and on SQLite one whose amount is a text (every sum reads it as
// 0.00). Listing the household names both; collecting the listed rows is refused naming the
// amount, not as if another workstation had taken them, and nothing is collected. On
// PostgreSQL, whose column of numbers holds no text, the listed rows are collected and the
// row of no item stays open.
TEST_F(DemoDesk, RowsTheUpgradeLeftAreNamedWhereTheDeskMeetsThem) {
    const std::vector<qint64> open = openRows();
    ASSERT_GE(open.size(), 3u);
    DropConformTriggers(db());  // the rows as the upgrade left them
    db().exec("UPDATE WYZJ SET ZJ_LX = 'ＺＺ' WHERE ZJ_ID = ?", {open[0]});
    if (!isPostgres()) db().exec("UPDATE WYZJ SET ZJ_JE = '50元' WHERE ZJ_ID = ?", {open[1]});
    const int paid = count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL", {zh});

    frm前台收款处理 f(db());
    ASSERT_NO_FATAL_FAILURE(choose(f));
    EXPECT_EQ(f.MSFlexGrid1->rows(), 1 + int(open.size()) - 1);
    const QString listed = ui.lastText();
    EXPECT_TRUE(listed.startsWith("以下应收有升级数据库时未能整理的值（见数据整理记录），不能收款：")) << listed.toStdString();
    EXPECT_NE(listed.indexOf("收费项目代码“ＺＺ”不是登记的收费项目代码"), -1) << listed.toStdString();
    EXPECT_EQ(listed.indexOf("应收金额“50元”不是能识别的金额") != -1, !isPostgres()) << listed.toStdString();

    ASSERT_NO_FATAL_FAILURE(tickAllAndChooseTheBook(f));
    ui.clear();
    TabTo(f.Command1);
    PressKey(f.Command1, Qt::Key_Return);  // 收款确定
    if (!isPostgres()) {
        EXPECT_TRUE(ui.lastText().startsWith("以下应收有升级数据库时未能整理的值（见数据整理记录），不能收款：")) << ui.lastText().toStdString();
        EXPECT_NE(ui.lastText().indexOf("应收金额“50元”不是能识别的金额"), -1) << ui.lastText().toStdString();
        EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL", {zh}), paid);
    } else {
        EXPECT_EQ(count("WYZJ WHERE ZH_ID = ? AND ZJ_SKRQ IS NOT NULL", {zh}), paid + int(open.size()) - 1)
            << ui.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL", {open[0]}), 1);
}
