/*
 * Drives the screen for an office's invoice item settings the way a user does, mostly by keyboard,
 * and compares the grid, the messages and the stored rows. Choosing an office loads its rows into
 * the grid, a cell editor walks along the columns, and a save writes the rows and loads them
 * again. Three side panels copy settings to other offices, set the export numbering and choose the
 * exchange folders. Unsaved edits block copying and raise a question before they can be lost.
 * Message boxes are answered from a list that a test fills beforehand.
 */
#include "common/flex_grid.h"
#include "common/screens.h"
#include "common/session.h"
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_goods_form.h"
#include "invoicing/invoice_goods_register.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "tax_goods_rows.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class InvoiceGoodsFormTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        // A global switch that offers the offices regardless of the user's posts. It outlives the
        // test, which is why the tear-down sets it back.
        gAllOffices = true;
        // Item 01 has a display name and an account of its own and item 02 has neither, so both
        // the defaults and their absence can be checked.
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 显示名称, 应税科目) VALUES ('01', '物业服务费', '物业费', '22210101'), "
                  "('02', '停车费', NULL, NULL)");
        // One parent with two children is the smallest tree in which a second child can be picked.
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('2221', '应交税费', NULL), "
                  "('22210101', '销项税额', '2221'), ('22210102', '进项税额', '2221')");
        MakeOffice(db(), {"01", "东城管理处", "D01"});
        MakeOffice(db(), {"02", "西城管理处", "D02"});
        MakeOffice(db(), {"03", "南城管理处", "D03"});
    }
    void TearDown() override
    {
        gAllOffices = false;
        DbTest::TearDown();
    }
    // Chooses the office at `index` of the list with the arrow keys.
    static void chooseOffice(frm开票项目设置& f, int index)
    {
        // From no choice, -1, one key press reaches the first office. Offices in between are
        // really loaded on the way. A cancelled switch leaves the index unchanged, so the loops
        // count on having no unsaved lines; the test of that question presses the key itself.
        f.Combo1->setFocus();
        while (f.Combo1->currentIndex() < index)
            QTest::keyClick(f.Combo1, Qt::Key_Down);
        while (f.Combo1->currentIndex() > index)
            QTest::keyClick(f.Combo1, Qt::Key_Up);
    }
    // Opens the cell editor on a cell from the grid by keyboard.
    static void editCell(frm开票项目设置& f, int row, int col)
    {
        // The cell has to be current before Enter, because the key opens the editor on the grid's
        // current cell.
        f.MSFlexGrid1->setFocus();
        f.MSFlexGrid1->setRow(row);
        f.MSFlexGrid1->setCol(col);
        QTest::keyClick(f.MSFlexGrid1, Qt::Key_Return);
    }
    static void type(QWidget* w, const QString& text) { TypeText(w, text); }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Each stored row is one text of item, goods code, name, rate and account, with NULL spelled
    // out, in the form the expectations below use.
    QStringList rows(const QString& office) { return TaxGoodsRows(db(), office); }
};

TEST_F(InvoiceGoodsFormTest, AnOfficesSettingsAreTypedAndSavedByKeyboard)
{
    RegisterInvoiceGoodsScreens();
    EXPECT_TRUE(HasScreen("frm开票项目设置"));
    EXPECT_EQ(KindOfScreen("frm开票项目设置"), ScreenKind::Modal);

    frm开票项目设置 f(db());
    f.show();
    EXPECT_EQ(f.windowTitle(), "开票项目设置");
    EXPECT_EQ(f.Combo1->count(), 3);
    // No office is chosen at the start, so there is nothing to save or copy and the buttons are
    // off.
    EXPECT_EQ(f.Combo1->currentIndex(), -1);
    EXPECT_FALSE(f.Command1->isEnabled());
    for (QPushButton* link : f.Label2)
        EXPECT_FALSE(link->isEnabled());
    // One heading row and the two items; items appear before an office is chosen.
    ASSERT_EQ(f.MSFlexGrid1->rows(), 3);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(0, 4), "税控盘对应项目编号");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 1), "01 物业服务费");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 2), "物业费");
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 3), "22210101 销项税额");
    // Column 7 holds the row ids and is hidden by its zero width.
    EXPECT_EQ(f.MSFlexGrid1->colWidth(7), 0);

    chooseOffice(f, 0);
    EXPECT_TRUE(f.Command1->isEnabled());
    // The list offers targets for copying, so the chosen office is left out: 3 - 1 = 2.
    EXPECT_EQ(f.List1->count(), 2);
    EXPECT_EQ(f.List1->item(0)->text(), "02 西城管理处");

    // Goods code: a letter has no effect; Enter moves on and offers the item name.
    editCell(f, 1, 4);
    ASSERT_TRUE(f.Text1->isVisible());
    type(f.Text1, "30408x01");
    EXPECT_EQ(f.Text1->text(), "3040801");
    enter(f.Text1);
    EXPECT_EQ(f.MSFlexGrid1->col(), 5);
    EXPECT_EQ(f.Text1->text(), "物业服务费");
    EXPECT_FALSE(f.Label2[0]->isEnabled());   // no copy of unsaved edits
    // The typed text replaces the offered name instead of following it, as the stored row below
    // shows.
    type(f.Text1, "物业服务");
    enter(f.Text1);
    EXPECT_EQ(f.MSFlexGrid1->col(), 6);
    type(f.Text1, "6.5.");   // a second decimal point has no effect
    EXPECT_EQ(f.Text1->text(), "6.5");
    enter(f.Text1);
    // The rate is the last column to fill in, so Enter closes the editor instead of moving on.
    EXPECT_FALSE(f.Text1->isVisible());
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "6.5");

    // A row with goods code and name but no rate stops the save at its number.
    editCell(f, 2, 4);
    type(f.Text1, "3040502");
    enter(f.Text1);
    // The second Enter accepts the offered item name and leaves the rate empty, which makes the
    // row incomplete.
    enter(f.Text1);
    f.Command1->setFocus();
    QTest::keyClick(f.Command1, Qt::Key_Space);
    EXPECT_EQ(ui.lastText(), "第2行，数据不完整，请核对");
    // Row 1 was complete, yet nothing is stored: one incomplete row holds back the whole save.
    EXPECT_EQ(rows("01"), QStringList{});

    editCell(f, 2, 6);
    type(f.Text1, "9");
    enter(f.Text1);
    f.Command1->setFocus();
    QTest::keyClick(f.Command1, Qt::Key_Space);
    // Item 02 has no account and is stored with NULL, so a missing account does not make a row
    // incomplete.
    EXPECT_EQ(rows("01"), (QStringList{"01|3040801|物业服务|6.5|22210101", "02|3040502|停车费|9|NULL"}));
    // The save reloads the office: ids shown, copying allowed again.
    EXPECT_NE(f.MSFlexGrid1->textMatrix(1, 7), "");
    EXPECT_TRUE(f.Label2[0]->isEnabled());
}

TEST_F(InvoiceGoodsFormTest, TheAccountIsPickedFromTheSubjectTree)
{
    frm开票项目设置 f(db());
    f.show();
    // The tree: two subjects under their parent, collapsed.
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* top = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(top->text(0), "2221 应交税费");
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "22210101 销项税额");
    EXPECT_FALSE(top->isExpanded());

    chooseOffice(f, 0);
    editCell(f, 2, 3);
    // In the account column a button for the subject tree appears beside the locked text box; F4
    // opens the same tree.
    ASSERT_TRUE(f.Command3->isVisible());
    type(f.Text1, "abc");   // typing is locked
    EXPECT_EQ(f.Text1->text(), "");
    QTest::keyClick(f.Text1, Qt::Key_F4);
    ASSERT_TRUE(f.Picture5->isVisible());
    // Setting the current item only moves the selection; Enter takes it over into the cell and
    // closes the tree.
    f.TreeView1->setCurrentItem(top->child(1));
    QTest::keyClick(f.TreeView1, Qt::Key_Return);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 3), "22210102 进项税额");
    EXPECT_FALSE(f.Picture5->isVisible());
    EXPECT_EQ(f.MSFlexGrid1->col(), 4);   // the editor moved on

    // The picker opens on the subject shown.
    editCell(f, 1, 3);
    f.Command3->click();
    // Item 01 shows its default account, so the tree must find and select that entry rather than
    // keep the last pick.
    EXPECT_EQ(f.TreeView1->currentItem(), top->child(0));
    EXPECT_EQ(f.Text6->text(), "22210101 销项税额");
}

TEST_F(InvoiceGoodsFormTest, SwitchingOfficesKeepsNothingOfThePreviousOne)
{
    // Both offices have a row for item 02. Office 01 uses a real account, while office 02 names
    // one that does not exist among the subjects.
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES "
              "('01', '02', '1', '甲', 6, '22210102'), ('02', '02', '2', '乙', 9, 'nosuch')");
    frm开票项目设置 f(db());
    f.show();
    chooseOffice(f, 0);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 3), "22210102 进项税额");
    chooseOffice(f, 1);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 3), "");   // the item's own account, not office 01's
    // The goods code shows that office 02's row was loaded, so the empty account above is not a
    // sign of a failed load.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 4), "2");
    chooseOffice(f, 2);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 4), "");
    // Office 03 has no rows, so the hidden id has to be cleared as well as the visible cells; a
    // leftover id would still belong to office 02's row.
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(2, 7), "");
    EXPECT_EQ(f.List1->count(), 2);
    // With office 03 chosen the list holds 01 and 02, so it is rebuilt on each switch.
    EXPECT_EQ(f.List1->item(1)->text(), "02 西城管理处");
    // A save of office 02 writes its own row, not office 01's account.
    chooseOffice(f, 1);
    f.Command1->click();
    // The account that does not exist is shown as empty and saved as NULL, while the goods code,
    // name and rate stay as they were.
    EXPECT_EQ(rows("02"), QStringList{"02|2|乙|9|NULL"});
}

// Lines typed and not saved are not dropped by another office or by 关闭 without a question;
// saved from it, they are stored for the office they were typed for.
TEST_F(InvoiceGoodsFormTest, UnsavedLinesAreNotDroppedWithoutAQuestion)
{
    const QString question = "开票项目设置尚未保存，是否保存？";
    frm开票项目设置 f(db());
    f.show();
    chooseOffice(f, 0);
    editCell(f, 1, 4);
    type(f.Text1, "3040801");
    enter(f.Text1);
    // This Enter accepts the offered item name, so the row is complete and could be saved from the
    // question.
    enter(f.Text1);
    type(f.Text1, "6");
    enter(f.Text1);
    // Cancel has to undo the switch: the list goes back to office 01 and the typed rate is still
    // in the grid.
    ui.answers = {MsgResult::Cancel};
    f.Combo1->setFocus();
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(f.Combo1->currentIndex(), 0);
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 6), "6");
    ui.answers = {MsgResult::Cancel};
    f.Command2->setFocus();
    QTest::keyClick(f.Command2, Qt::Key_Space);  // 关闭
    EXPECT_TRUE(f.isVisible());
    ui.clear();
    // Yes saves first and switches afterwards. The order matters, since the rows are stored for
    // the office being left, not for the one being entered.
    ui.answers = {MsgResult::Yes};
    f.Combo1->setFocus();
    QTest::keyClick(f.Combo1, Qt::Key_Down);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(rows("01"), QStringList{"01|3040801|物业服务费|6|22210101"});
    EXPECT_EQ(rows("02"), QStringList{});
    EXPECT_EQ(f.Combo1->currentIndex(), 1);
    // After the save and the switch nothing is unsaved, so closing must not ask again.
    ui.clear();
    f.Command2->setFocus();
    QTest::keyClick(f.Command2, Qt::Key_Space);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(InvoiceGoodsFormTest, CopyToMarkedOfficesAfterConfirmation)
{
    // Office 01 has a setting for item 01 and office 03 one for item 02, so merging and replacing
    // would give different results.
    db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES "
              "('01', '01', '3040801', '物业服务', 6, '22210101'), ('03', '02', '9', '旧', 3, NULL)");
    frm开票项目设置 f(db());
    f.show();
    chooseOffice(f, 0);
    // The copy link can be used at once, because loading an office leaves no unsaved edits.
    f.Label2[0]->setFocus();
    QTest::keyClick(f.Label2[0], Qt::Key_Space);
    ASSERT_TRUE(f.Picture1->isVisible());
    // The grid is locked while the panel is open, so what is copied cannot change meanwhile.
    EXPECT_FALSE(f.MSFlexGrid1->isEnabled());

    f.Command4->click();
    EXPECT_EQ(ui.lastText(), "您没有选择要应用的项目，请选择项目后再应用");

    // Mark office 03 with the keyboard; the first answer refuses, the second goes on.
    f.List1->setFocus();
    // Row 1 of the list is office 03, because the chosen office 01 is missing from it.
    f.List1->setCurrentRow(1);
    QTest::keyClick(f.List1, Qt::Key_Space);
    ASSERT_EQ(f.List1->item(1)->checkState(), Qt::Checked);
    ui.answers = {MsgResult::No, MsgResult::Yes};
    f.Command4->click();
    EXPECT_EQ(ui.lastText(), "一旦应用到所选项目，将会覆盖所选项目原有设置\n是否要继续应用？");
    EXPECT_EQ(rows("03"), QStringList{"02|9|旧|3|NULL"});
    f.Command4->click();
    EXPECT_EQ(ui.lastText(), "应用到其他项目完成！");
    // The copy replaces the office's whole set: its old row for item 02 is gone, not merely joined
    // by the new one.
    EXPECT_EQ(rows("03"), QStringList{"01|3040801|物业服务|6|22210101"});
    EXPECT_EQ(rows("02"), QStringList{});
    EXPECT_FALSE(f.Picture1->isVisible());
    EXPECT_TRUE(f.MSFlexGrid1->isEnabled());
}

TEST_F(InvoiceGoodsFormTest, NumberingPanelStoresThePrefixAndNextNumber)
{
    // Gives office 02 the prefix that office 01 will try to take further down.
    db().exec("UPDATE 设置管理处 SET 编号字 = 12, 起始编号 = 100 WHERE GYD_DH = '02'");
    frm开票项目设置 f(db());
    f.show();
    // Without an office there is no prefix, and the preview shows a plain number of nine digits.
    EXPECT_EQ(f.Label1_11->text(), "【说明】导出文件的编号将从000000001开始");
    chooseOffice(f, 0);
    f.Label2[2]->click();
    ASSERT_TRUE(f.Picture4->isVisible());
    // Office 01 has no numbering yet, so the panel proposes 888 and 1. The preview pads the number
    // to eight digits after the prefix: 888 and 00000001.
    EXPECT_EQ(f.Text5[0]->text(), "888");
    EXPECT_EQ(f.Text5[1]->text(), "1");
    EXPECT_EQ(f.Label1_11->text(), "【说明】导出文件的编号将从88800000001开始");

    // A leading 0 and a fourth digit cannot be typed.
    f.Text5[0]->clear();
    type(f.Text5[0], "0120");
    EXPECT_EQ(f.Text5[0]->text(), "120");
    // Setting the text directly skips the key filter; the clash with another office is found only
    // when the panel is confirmed.
    f.Text5[0]->setText("12");   // office 02's prefix
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "[12]已经被其他项目使用，请设置另外的编号字");
    f.Text5[0]->setText("7");
    f.Text5[1]->clear();
    // Nine digits are longer than the padding of eight, and the preview shows them in full after
    // the 7 instead of cutting them.
    type(f.Text5[1], "100000000");
    EXPECT_EQ(f.Label1_11->text(), "【说明】导出文件的编号将从7100000000开始");
    f.Command10->click();
    EXPECT_FALSE(f.Picture4->isVisible());
    QSqlQuery q = db().exec("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'");
    ASSERT_TRUE(q.next());
    // Prefix and next number are stored apart and as plain numbers, without the padding of the
    // preview.
    EXPECT_EQ(q.value(0).toLongLong(), 7);
    EXPECT_EQ(q.value(1).toLongLong(), 100000000);
}

TEST_F(InvoiceGoodsFormTest, FoldersPanelChoosesCreatesAndSavesTheFolders)
{
    QDir().mkpath(tempPath("exchange/out"));
    frm开票项目设置 f(db());
    f.show();
    chooseOffice(f, 0);
    f.Label2[1]->click();
    ASSERT_TRUE(f.Picture2->isVisible());
    for (QLineEdit* box : f.Text2)
        EXPECT_EQ(box->text(), "");

    // The chooser opens on the folder of the box and makes new folders there.
    f.Text2[0]->setText(tempPath("exchange"));
    f.Command6[0]->click();
    ASSERT_TRUE(f.Picture3->isVisible());
    EXPECT_EQ(f.Label1_7->text(), "导出文件目录");
    // Compared in cleaned form, since the chooser keeps a normalised path.
    EXPECT_EQ(f.chooserFolder(), QDir::cleanPath(tempPath("exchange")));
    f.Command9->click();
    EXPECT_TRUE(QFileInfo(tempPath("exchange/新建文件夹")).isDir());
    f.Command9->click();
    EXPECT_TRUE(QFileInfo(tempPath("exchange/新建文件夹1")).isDir());
    ASSERT_TRUE(f.Text4->isVisible());
    EXPECT_EQ(f.Text4->selectedText(), "新建文件夹1");
    // The new folder's name is selected in the box, so typing replaces it, and Enter renames the
    // folder on disk instead of making a third one.
    type(f.Text4, "result");
    enter(f.Text4);
    EXPECT_TRUE(QFileInfo(tempPath("exchange/result")).isDir());
    EXPECT_FALSE(QFileInfo::exists(tempPath("exchange/新建文件夹1")));
    EXPECT_FALSE(f.Text4->isVisible());
    EXPECT_EQ(f.Dir1->currentItem()->text().trimmed(), "result");

    // Moving into "out" and taking it for folder 0.
    for (int i = 0; i < f.Dir1->count(); ++i) {
        // The texts are trimmed before comparing because entries in the folder list can carry
        // indentation.
        if (f.Dir1->item(i)->text().trimmed() == "out")
            f.Dir1->setCurrentRow(i);
    }
    // Selecting a row does not enter it; Enter does, and the path box follows in the platform's
    // notation.
    QTest::keyClick(f.Dir1, Qt::Key_Return);
    EXPECT_EQ(f.Text3->text(), QDir::toNativeSeparators(QDir::cleanPath(tempPath("exchange/out"))));
    f.Command7->click();
    EXPECT_FALSE(f.Picture3->isVisible());
    EXPECT_EQ(f.Text2[0]->text(), f.Text3->text());

    // The backup folder may not equal the export folder; the manual one may.
    f.Command6[2]->click();
    f.Command7->click();
    EXPECT_EQ(ui.lastText(), "不能与其他两个目录中任何目录相同，请重新选择");
    EXPECT_TRUE(f.Picture3->isVisible());
    EXPECT_EQ(f.Text2[2]->text(), "");
    // Leaves the chooser without taking a folder, so that it can be opened again for the manual
    // one.
    f.Command8->click();
    f.Command6[3]->click();
    f.Command7->click();
    EXPECT_EQ(f.Text2[3]->text(), f.Text2[0]->text());

    // This folder does not exist yet; confirming the panel saves the settings and creates it.
    f.Text2[1]->setText(tempPath("exchange/back"));
    f.Command5->click();
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_TRUE(QFileInfo(tempPath("exchange/back")).isDir());
    const InvoiceFolders saved = ReadInvoiceFolders("01");
    // The backup box was left empty and is stored as empty, so a partly filled panel can be saved.
    EXPECT_EQ(saved.paths, (std::array<QString, 4>{f.Text2[0]->text(), tempPath("exchange/back"), "",
                                                   f.Text2[0]->text()}));

    // Reopening the panel reads the file again.
    f.Text2[1]->clear();
    f.Label2[1]->click();
    EXPECT_EQ(f.Text2[1]->text(), tempPath("exchange/back"));
}

TEST_F(InvoiceGoodsFormTest, WithoutTheRightOnlyOfficesOfCurrentPostsAreOffered)
{
    // Turns off the switch from the set-up, so the offices now depend on the user's posts.
    gAllOffices = false;
    db().exec("INSERT INTO 职能部门new (职能部门编号) VALUES ('D01'), ('D02')");
    // The post in D02 has no end date and the one in D01 ended long ago, so office 02 alone
    // remains. The login was made with D01, which therefore does not decide the list.
    db().exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号, 终止日期) VALUES "
              "('P1', '1001', 'D02', NULL), ('P2', '1001', 'D01', '2000-01-01')");
    frm开票项目设置 f(db());
    ASSERT_EQ(f.Combo1->count(), 1);
    EXPECT_EQ(f.Combo1->itemText(0), "02 西城管理处");
}

} // namespace

// Escape closes the open panel on top, never the screen with its unsaved edits; Enter
// on a panel's close picture closes it.
TEST_F(InvoiceGoodsFormTest, EscapeClosesThePanelNotTheScreen)
{
    frm开票项目设置 f(db());
    f.show();
    chooseOffice(f, 0);
    editCell(f, 1, 4);
    type(f.Text1, "3040801");
    enter(f.Text1);
    f.Label2[2]->click();                               // numbering panel
    ASSERT_TRUE(f.Picture4->isVisible());
    QTest::keyClick(f.Text5[0], Qt::Key_Escape);
    EXPECT_FALSE(f.Picture4->isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.MSFlexGrid1->textMatrix(1, 4), "3040801");   // the edit is still there
    f.Label2[1]->click();                               // folders panel, its chooser on top
    f.Command6[0]->click();
    ASSERT_TRUE(f.Picture3->isVisible());
    // The chooser lies on top of the folders panel, so one Escape closes the chooser and leaves
    // the panel beneath it open.
    QTest::keyClick(f.Dir1, Qt::Key_Escape);
    EXPECT_FALSE(f.Picture3->isVisible());
    EXPECT_TRUE(f.Picture2->isVisible());
    QTest::keyClick(static_cast<QWidget*>(f.Image2), Qt::Key_Return);
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_TRUE(f.isVisible());
    ui.clear();
    // No drops the edit and lets the screen close, where Cancel would keep it open and Yes would
    // save first.
    ui.answers = {MsgResult::No};
    QTest::keyClick(f.MSFlexGrid1, Qt::Key_Escape);     // nothing open: Escape closes the screen
    EXPECT_EQ(ui.texts(), QStringList{"开票项目设置尚未保存，是否保存？"});  // once the edit is dropped
    EXPECT_FALSE(f.isVisible());
}
