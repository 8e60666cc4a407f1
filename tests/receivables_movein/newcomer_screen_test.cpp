#include "common/flex_grid.h"
#include "newcomer_fixture.h"
#include "receivables/movein_summary_form.h"
#include "receivables/newcomer_charges_form.h"
#include "support/keys.h"
#include "support/widgets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

class NewcomerScreens : public NewcomerTest {
protected:
    static void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    static void Press(QPushButton* b) { PressOn(b, Qt::Key_Return); }
    static void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        TypeText(e, text);
    }
    template <class Form>
    static void Open(Form& f) {
        f.show();
        QApplication::setActiveWindow(&f);
    }
    QString paid(qint64 household) { return db().scalar("SELECT ZH_skrq FROM 业主表 WHERE ZH_ID = ?", {household}).toString(); }
};

TEST_F(NewcomerScreens, ClerkEntersPaymentDatesAndCorrectsThemByKeyboard) {
    frm新进户收费处理 f(db());
    Open(f);
    ASSERT_EQ(f.Combo1->count(), 2);  // 01 and 011, the department's
    // No office chosen yet.
    Press(f.Command1);
    EXPECT_EQ(f.ListedRowCount(), 0);
    f.Option5->click();
    EXPECT_EQ(ui.lastText(), "请选定管理处(小区)");
    f.Option4->click();
    Key(f.Combo1, Qt::Key_Down);
    // Choosing an office shows its unpaid households, the first one in the strip.
    EXPECT_TRUE(f.Option4->isChecked());
    ASSERT_EQ(f.ListedRowCount(), 2);
    EXPECT_EQ(f.Grid1->textMatrix(1, 1) + u'|' + f.Grid1->textMatrix(1, 3) + u'|' + f.Grid1->textMatrix(1, 6),
              "长江路8号101室|01 住宅|3000.00");
    EXPECT_EQ(f.stripRow(), 1);
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit1));
    EXPECT_EQ(f.StripText[1]->text(), "张三");
    TypeText(f.MaskedEdit1, "2024/03/15");
    Key(f.MaskedEdit1, Qt::Key_Return);
    EXPECT_EQ(f.Grid1->textMatrix(1, 5), "2024/03/15");
    Key(f.MaskedEdit1, Qt::Key_Up);  // nothing above row 1
    EXPECT_EQ(f.stripRow(), 1);
    Key(f.MaskedEdit1, Qt::Key_Down);
    EXPECT_EQ(f.stripRow(), 2);
    EXPECT_EQ(f.StripText[1]->text(), "王五");
    Type(f.MaskedEdit1, "2024/02/30");
    Key(f.MaskedEdit1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), "非法日期");
    EXPECT_EQ(f.Grid1->textMatrix(2, 5), "");
    Key(f.MaskedEdit1, Qt::Key_Down);  // nothing below the last household
    EXPECT_EQ(f.stripRow(), 2);
    Press(f.Command2);
    // Only 张三 received a date: he leaves the list, 王五 stays.
    EXPECT_EQ(paid(zh), "2024-03-15");
    EXPECT_TRUE(paid(wang).isEmpty());
    ASSERT_EQ(f.ListedRowCount(), 1);
    EXPECT_EQ(f.Grid1->textMatrix(1, 2), "王五");

    // 查询修正: the range, the question before a paid row is taken, and the strip writes
    // into the row it shows.
    f.Option5->click();
    EXPECT_TRUE(FocusComesTo(f.Text1[0]));
    TypeText(f.Text1[0], "2024/03/01");
    Key(f.Text1[0], Qt::Key_Return);
    EXPECT_TRUE(FocusComesTo(f.Text1[1]));
    TypeText(f.Text1[1], "2024/03/31");
    Key(f.Text1[1], Qt::Key_Return);
    ASSERT_EQ(f.ListedRowCount(), 2);  // 张三 and 李四
    EXPECT_EQ(f.Grid1->textMatrix(2, 5), "2024/03/10");
    ui.answers = {MsgResult::Yes};
    f.Grid1_Click(1);
    EXPECT_EQ(ui.lastText(), "确定要修改所选定的收款日期?");
    EXPECT_EQ(f.MaskedEdit1->text(), "2024/03/15");
    ui.answers = {MsgResult::No};
    Key(f.MaskedEdit1, Qt::Key_Down);
    EXPECT_EQ(f.stripRow(), 1);
    EXPECT_EQ(f.Grid1->row(), 1);
    Type(f.MaskedEdit1, "2024/03/16");
    Key(f.MaskedEdit1, Qt::Key_Return);
    EXPECT_EQ(f.Grid1->textMatrix(1, 5), "2024/03/16");
    EXPECT_EQ(f.Grid1->textMatrix(2, 5), "2024/03/10");
    // Another workstation changes 张三's date first: nothing is written.
    auto other = openSecond();
    other->exec("UPDATE 业主表 SET ZH_skrq = '2024-03-17' WHERE ZH_ID = ?", {zh});
    const QString before = db().scalar("SELECT updatedate FROM 业主表 WHERE ZH_ID = ?", {li}).toString();
    Press(f.Command2);
    EXPECT_TRUE(ui.lastText().contains("张三"));
    EXPECT_EQ(paid(zh), "2024-03-17");
    ui.clear();
    ui.answers = {MsgResult::No};
    Press(f.Command1);  // the refused date is dropped
    EXPECT_EQ(ui.texts(), QStringList{"收款日期尚未保存，是否保存？"});
    ui.answers = {MsgResult::Yes};
    f.Grid1_Click(1);
    Type(f.MaskedEdit1, "2024/03/16");
    Key(f.MaskedEdit1, Qt::Key_Return);
    Press(f.Command2);
    EXPECT_EQ(paid(zh), "2024-03-16");
    // 李四's row was not changed and is not written.
    EXPECT_EQ(db().scalar("SELECT updatedate FROM 业主表 WHERE ZH_ID = ?", {li}).toString(), before);
    EXPECT_EQ(paid(li), "2024-03-10 14:00:00");

    // The owing report of the office by move-in date, printed.
    Press(f.Command3);
    ASSERT_TRUE(f.Picture1->isVisible());
    Key(f.Check1, Qt::Key_Space);
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit2[0]));
    TypeText(f.MaskedEdit2[0], "20240301");
    TypeText(f.MaskedEdit2[1], "20240331");
    f.Option1->setFocus();
    Key(f.Option1, Qt::Key_Space);
    Press(f.Command4);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("新进户欠帐汇总"));
    EXPECT_TRUE(printed.contains("王五"));
    EXPECT_TRUE(printed.contains("800.00"));
    EXPECT_FALSE(printed.contains("孙七"));
    Press(f.Command5);
    EXPECT_FALSE(f.Picture1->isVisible());
}

// The print range boxes take a whole date however it is typed: after a click on the year
// (before its first digit, or inside it) and where 按日期 puts the focus; the report prints
// the range typed.
TEST_F(NewcomerScreens, PrintRangeTakesAWholeDateTyped) {
    frm新进户收费处理 f(db());
    Open(f);
    ChooseByPrefix(f.Combo1, "01");
    Press(f.Command3);
    Key(f.Check1, Qt::Key_Space);
    ASSERT_TRUE(FocusComesTo(f.MaskedEdit2[0]));
    TypeText(f.MaskedEdit2[0], "2024-3-1");
    Key(f.MaskedEdit2[0], Qt::Key_Return);  // Enter moves on to the second box
    EXPECT_EQ(f.MaskedEdit2[0]->date(), QDate(2024, 3, 1)) << f.MaskedEdit2[0]->text().toStdString();
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit2[1]));
    for (QDateEdit* box : f.MaskedEdit2)
        for (int at : {0, 2})
            for (const char* typed : {"2025-1-1", "20250101", "2025/01/01", "2025.1.31"}) {
                SCOPED_TRACE(box->objectName().toStdString() + ", at " + std::to_string(at) + ", " + typed);
                box->setDate(QDate(2026, 12, 1));
                f.Check1->setFocus();
                ClickIntoDateBox(box, at);
                TypeText(box, QString::fromLatin1(typed));
                Key(box, Qt::Key_Return);
                EXPECT_EQ(box->date().toString(Qt::ISODate), typed[7] == '3' ? "2025-01-31" : "2025-01-01")
                    << box->text().toStdString();
            }
    ClickIntoDateBox(f.MaskedEdit2[0], 0);
    TypeText(f.MaskedEdit2[0], "2024-3-1");
    ClickIntoDateBox(f.MaskedEdit2[1], 0);
    TypeText(f.MaskedEdit2[1], "20240331");
    Key(f.MaskedEdit2[1], Qt::Key_Return);
    f.Option1->setFocus();
    Key(f.Option1, Qt::Key_Space);
    Press(f.Command4);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString printed = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(printed.contains("2024-03-01 - 2024-03-31")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("王五"));
}

// A payment date taken into the list is not dropped by another office, 查询修正, 刷新 or closing
// without a question: staying keeps it, dropping saves nothing, saving from the question saves it.
TEST_F(NewcomerScreens, PaymentDatesNotSavedAreAskedFor) {
    frm新进户收费处理 f(db());
    Open(f);
    Key(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.ListedRowCount(), 2);
    const auto enterDate = [&] {
        TypeText(f.MaskedEdit1, "2024/03/15");
        Key(f.MaskedEdit1, Qt::Key_Return);
        ASSERT_EQ(f.Grid1->textMatrix(1, 5), "2024/03/15");
    };
    enterDate();
    const QStringList question{"收款日期尚未保存，是否保存？"};
    ui.clear();
    ui.answers = {MsgResult::Cancel, MsgResult::Cancel, MsgResult::Cancel};
    Key(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(f.Combo1->currentIndex(), 0);
    f.Option5->click();
    EXPECT_TRUE(f.Option4->isChecked());
    EXPECT_FALSE(f.close());
    EXPECT_EQ(ui.texts(), question + question + question);
    EXPECT_EQ(f.Grid1->textMatrix(1, 5), "2024/03/15");

    ui.clear();
    ui.answers = {MsgResult::No};
    Press(f.Command1);
    EXPECT_EQ(ui.texts(), question);
    EXPECT_EQ(f.Grid1->textMatrix(1, 5), "");
    EXPECT_TRUE(paid(zh).isEmpty());
    f.Grid1_Click(1);
    enterDate();
    ui.clear();
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(f.close());
    EXPECT_EQ(ui.texts(), question);
    EXPECT_EQ(paid(zh), "2024-03-15");
}

TEST_F(NewcomerScreens, SummaryAndCorrectedSheetByKeyboard) {
    db().exec("UPDATE 业主表 SET ZH_skrq = '2024-03-05' WHERE ZH_ID IN (?, ?)", {zh, sun});
    frm进户收费汇总 f(db());
    f.chooseFont = [](QFont& font) {
        font = QFont("宋体", 10);
        return true;
    };
    Open(f);
    Key(f.Combo1, Qt::Key_Down);
    ASSERT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.Grid1->rows(), 20);
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit1[0]));
    TypeText(f.MaskedEdit1[0], "20240301");
    Key(f.MaskedEdit1[0], Qt::Key_Return);
    EXPECT_TRUE(FocusComesTo(f.MaskedEdit1[1]));
    TypeText(f.MaskedEdit1[1], "20240331");
    Press(f.Command1);
    EXPECT_EQ(f.TongJiHangShu, 3);
    EXPECT_EQ(f.Grid1->textMatrix(3, 4), "4500.00");
    Press(f.Command2);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    EXPECT_TRUE(PdfText(ui.printedPdfs[0]).contains("4500.00"));
    f.HuiZongBiaoDaYin();  // the screen's own page print of the same rows
    ASSERT_EQ(ui.printedPdfs.size(), 2);
    for (const char* word : {"4500.00", "合计:", "统计日期：2024/03/01", "制单"})
        EXPECT_TRUE(PdfText(ui.printedPdfs[1]).contains(QString::fromUtf8(word))) << word;

    // The sheet: offices ticked by keyboard bring their items.
    f.SSTab1->setCurrentIndex(1);
    f.List2->setFocus();
    f.List2->setCurrentRow(0);
    Key(f.List2, Qt::Key_Space);
    f.List2->setCurrentRow(1);
    Key(f.List2, Qt::Key_Space);
    ASSERT_EQ(f.List3->count(), 2);
    f.MaskEdBox1[0]->setFocus();
    TypeText(f.MaskEdBox1[0], "20240301");
    Key(f.MaskEdBox1[0], Qt::Key_Return);
    EXPECT_TRUE(FocusComesTo(f.MaskEdBox1[1]));
    TypeText(f.MaskEdBox1[1], "20240331");
    Press(f.Command4);
    EXPECT_EQ(f.ZHB_HangShu, 3);
    EXPECT_EQ(f.Grid2->textMatrix(2, 3), "3500.00");  // 01's 维修基金: 张三 2000 and 李四 1500
    EXPECT_EQ(f.Grid2->textMatrix(3, 3), "900.00");
    // A cell corrected, a total row, a merge of the two item columns.
    f.Grid2->setFocus();
    f.Grid2->setRow(3);
    f.Grid2->setCol(2);
    f.Grid2_Click(3, 2);
    EXPECT_EQ(f.Text4->text(), "2");
    Type(f.Text2, "10");
    Press(f.Command9);
    EXPECT_EQ(f.Grid2->textMatrix(3, 2), "10");
    Press(f.Command10);
    EXPECT_EQ(f.Grid2->textMatrix(4, 2), "1010.00");
    Type(f.Text3[0], "3");
    Type(f.Text3[1], "2");
    Type(f.Text3[2], "合计收费");
    Press(f.Command8);
    EXPECT_EQ(f.Grid2->textMatrix(1, 2), "合计收费");
    EXPECT_EQ(f.Grid2->textMatrix(4, 2), "5410.00");
    Type(f.Text1, "备注");
    Press(f.Command6);
    EXPECT_EQ(ui.lastText(), "请输入数据");
    EXPECT_EQ(f.Grid2->textMatrix(0, 3), "3");
    Press(f.Command5);
    ASSERT_EQ(ui.printedPdfs.size(), 3);
    const QString sheet = PdfText(ui.printedPdfs[2]);
    EXPECT_TRUE(sheet.contains("合计收费"));
    EXPECT_TRUE(sheet.contains("5410.00"));
    EXPECT_TRUE(sheet.contains("备注"));
    // The export asks first.
    ui.answers = {MsgResult::No};
    f.exportGrid(f.Grid2);
    EXPECT_EQ(ui.lastText(), "是否要输出到Execl文件?");
}
