// What a clerk types into 应收帐调整 goes through the stored forms' one check before any test
// or save: months and dates, the receipt book and numbers, as an input method leaves them.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/schema.h"
#include "common/session.h"
#include "receivables/adjustment.h"
#include "receivables/adjustment_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
QString FullWidth(const QString& s) {
    QString out;
    for (QChar c : s) out += c.unicode() > 0x20 && c.unicode() < 0x7F ? QChar(c.unicode() + 0xFEE0) : c;
    return out;
}
}  // namespace

// The month and the dates as the adjustment screens read them: what the description brings is
// taken in its form, what it cannot read is refused in the screens' words.
TEST(AdjustmentTypedValues, MonthsAndDatesAreReadByTheOneCheck) {
    const struct {
        QString month, collected, message, month6, day;
    } cases[] = {
        {"２０２４０３", "", "", "202403", ""},
        {" 202403\t", "", "", "202403", ""},
        {"2024-03", "", "", "202403", ""},
        {"2023-1", "", "", "202301", ""},
        {"202403", "２０２４－０３－０５", "", "202403", "2024-03-05"},
        {"202403", "2024/3/5 10:20", "", "202403", "2024-03-05"},
        {"202403", "　2024-03-05　", "", "202403", "2024-03-05"},
        {"202413", "", "202413为非法年月!", "", ""},
        {"2024年3月", "", "2024年3月为非法年月!", "", ""},
        {"", "", "为非法年月!", "", ""},
        {"202403", "2024-02-30", "2024-02-30为非法日期", "", ""},
        {"202403", "0000-00-00", "0000-00-00为非法日期", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.month + " / " + c.collected).toStdString());
        const EditsCheck check =
            CheckReceivableEdits(c.month, "10", {{&c.collected, AdjustField::Collected}}, c.collected, QString());
        EXPECT_EQ(check.message, c.message);
        if (c.message.isEmpty()) {
            EXPECT_EQ(check.month, c.month6);
            EXPECT_EQ(AdjustmentDate(c.collected), c.day);
        }
    }
}

namespace {
// 应收帐调整 on the demo estate as 李华, 管理员 of 东城物业部, who corrects its receivables there:
// the household whose rows of 物业管理费 are collected on the receipt SJ2026901 00000901 and who
// has open rows of the item besides.
class DemoAdjustment : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoData(db());
        SetLoginRecord({"1002", "李华", "D01", "东城物业部", "P02", "管理员", "K1", "管理处", "C1", "管理岗位"});
        QSqlQuery q = db().exec(
            "SELECT w.ZH_ID, w.ZJ_ID, w.票据入库单编号, w.发票号码, (SELECT MIN(o.ZJ_ID) FROM WYZJ o WHERE o.ZH_ID = w.ZH_ID "
            "AND o.ZJ_LX = w.ZJ_LX AND o.ZL_ID IS NULL AND o.ZJ_SKRQ IS NULL AND o.发票号码 IS NULL AND o.ZJ_JZRQ IS NULL) "
            "FROM WYZJ w JOIN 票据 p ON p.入库单编号 = w.票据入库单编号 AND p.票据编号 = w.发票号码 "
            "WHERE w.ZJ_LX = '01' AND w.ZL_ID IS NULL AND w.ZJ_SKRQ IS NOT NULL AND p.作废日期 IS NULL "
            "AND EXISTS (SELECT 1 FROM 票据开票数据 d WHERE d.票据ID = p.ID AND d.非日常 = 0) "
            "AND EXISTS (SELECT 1 FROM WYZJ o WHERE o.ZH_ID = w.ZH_ID AND o.ZJ_LX = w.ZJ_LX AND o.ZL_ID IS NULL "
            "AND o.ZJ_SKRQ IS NULL AND o.发票号码 IS NULL AND o.ZJ_JZRQ IS NULL) ORDER BY w.ZJ_ID DESC LIMIT 1");
        ASSERT_TRUE(q.next()) << "the demo estate has a household with rows on a receipt and open rows";
        zh = q.value(0).toLongLong();
        onReceipt = q.value(1).toLongLong();
        book = q.value(2).toString();
        number = q.value(3).toString();
        open = q.value(4).toLongLong();
    }
    static void ArrowTo(QComboBox* c, const QString& prefix) {
        TabTo(c);
        PressKey(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && !c->currentText().startsWith(prefix); ++i) PressKey(c, Qt::Key_Down);
        ASSERT_TRUE(c->currentText().startsWith(prefix)) << prefix.toStdString();
    }
    // Office 01, item 01 and the household, by keyboard.
    void choose(frm应收帐调整& f) {
        f.show();
        ASSERT_TRUE(ActivateWindow(&f));
        ASSERT_NO_FATAL_FAILURE(ArrowTo(f.Combo6, "01 "));
        ASSERT_NO_FATAL_FAILURE(ArrowTo(f.Combo3, "01 "));
        QTreeWidgetItem* node = FindNodeByKey(f.TreeView1, QStringLiteral("%1Z").arg(zh));
        ASSERT_TRUE(node);
        TabTo(f.TreeView1);
        f.TreeView1->setCurrentItem(node);
        PressKey(f.TreeView1, Qt::Key_Return);
        ASSERT_EQ(f.chosenHousehold(), zh);
    }
    // The line of the receivable chosen in the grid by Enter: the editors show it.
    void line(frm应收帐调整& f, qint64 zjId) {
        FlexGrid& g = *f.MSFlexGrid1;
        int row = -1;
        for (int r = 1; r < g.rows(); ++r)
            if (g.rowData(r).toLongLong() == zjId) row = r;
        ASSERT_GT(row, 0);
        TabTo(&g);
        g.setRow(row);
        PressKey(&g, Qt::Key_Return);
        ASSERT_EQ(f.shownReceivable(), zjId);
    }
    static void retype(QLineEdit* e, const QString& text) {
        FocusOn(e);
        PressKey(e, Qt::Key_A, Qt::ControlModifier);
        TypeText(e, text);
    }
    static void save(frm应收帐调整& f) { PressOn(f.SSCommand4); }
    QString stored(qint64 zjId, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM WYZJ WHERE ZJ_ID = ?").arg(QString::fromUtf8(column)), {zjId}).toString();
    }
    qint64 zh = 0, onReceipt = 0, open = 0;
    QString book, number;
};
}  // namespace

// A row on the receipt: its number retyped in full width is the number it holds, so the save of
// a late-entry date typed in full width is no change of its receipt (which the ledger refuses
// until the receipt is voided), and both are stored in their forms.
TEST_F(DemoAdjustment, ARowsReceiptNumberRetypedInFullWidthIsNoOtherReceipt) {
    frm应收帐调整 f(db());
    ASSERT_NO_FATAL_FAILURE(choose(f));
    ASSERT_NO_FATAL_FAILURE(line(f, onReceipt));
    ASSERT_EQ(f.Text1[10]->text(), number);
    retype(f.Text1[10], FullWidth(number) + QStringLiteral("　"));
    retype(f.Text1[9], FullWidth(book.toLower()));
    retype(f.Text1[8], FullWidth("2026-11-20"));
    ui.clear();
    save(f);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(onReceipt, "ZJ_BDRQ"), "2026-11-20");
    EXPECT_EQ(stored(onReceipt, "发票号码"), number);
    EXPECT_EQ(stored(onReceipt, "票据入库单编号"), book);
}

// An open row put on the receipt by its book and number typed as an input method leaves them: the
// receipt they denote is the one tested, and its receivables would no longer be what it was issued
// for, so the ledger refuses in its words and the row stays open (PostgreSQL, whose database brings
// the typed text to form, would otherwise store the row on the receipt untested). A number with a
// blank inside, and a book two registered books match, are refused naming their box.
TEST_F(DemoAdjustment, ABookAndNumberTypedInFullWidthAreTheReceiptTheyDenote) {
    frm应收帐调整 f(db());
    ASSERT_NO_FATAL_FAILURE(choose(f));
    ASSERT_NO_FATAL_FAILURE(line(f, open));
    retype(f.Text1[3], "2026-11-20");
    retype(f.Text1[9], FullWidth(book.toLower()) + u' ');
    retype(f.Text1[10], QStringLiteral("　") + FullWidth(number));
    ui.clear();
    save(f);
    EXPECT_NE(ui.lastText().indexOf(number), -1) << ui.lastText().toStdString();
    EXPECT_NE(ui.lastText().indexOf(book), -1) << ui.lastText().toStdString();
    EXPECT_NE(ui.lastText().indexOf("不符"), -1) << ui.lastText().toStdString();
    EXPECT_TRUE(stored(open, "ZJ_SKRQ").isEmpty());
    EXPECT_TRUE(stored(open, "发票号码").isEmpty());

    retype(f.Text1[10], number.left(4) + u' ' + number.mid(4));
    save(f);
    EXPECT_EQ(ui.lastText(), "“票据号码”中间有空格，编号中不能有空格。");
    EXPECT_TRUE(FocusComesTo(f.Text1[10]));
    // A book that two registered books match but for their case is none of them.
    db().exec("INSERT INTO 票据入库单 (入库单编号) VALUES ('XY01'), ('xy01')");
    retype(f.Text1[10], "00000901");
    retype(f.Text1[9], FullWidth("Xy01"));
    save(f);
    EXPECT_EQ(ui.lastText(), "“票据簿编号”与多个登记的代码相同，不能确定是哪一个，请写登记的代码。");
    EXPECT_TRUE(FocusComesTo(f.Text1[9]));
    EXPECT_TRUE(stored(open, "ZJ_SKRQ").isEmpty());
}

// An amount the upgrade left as a text in SQLite's column of numbers (every sum reads it as
// 0.00): the list and the editor show it as it stands, the save refuses it in the screen's
// words until the clerk types an amount, and then writes the number.
TEST_F(DemoAdjustment, AnAmountLeftAsATextIsShownAndCorrected) {
    if (isPostgres()) GTEST_SKIP() << "PostgreSQL's column of numbers holds no text";
    DropConformTriggers(db());  // the row as the upgrade left it
    db().exec("UPDATE WYZJ SET ZJ_JE = '50元' WHERE ZJ_ID = ?", {open});
    frm应收帐调整 f(db());
    ASSERT_NO_FATAL_FAILURE(choose(f));
    ASSERT_NO_FATAL_FAILURE(line(f, open));
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(f.MSFlexGrid1->row(), 5), "50元");
    EXPECT_EQ(f.Text1[2]->text(), "50元");
    save(f);
    EXPECT_EQ(ui.lastText(), "50元为非法金额!");
    retype(f.Text1[2], "50");
    ui.clear();
    save(f);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(db().scalar("SELECT typeof(ZJ_JE) || ':' || ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {open}).toString(), "integer:50");
}
