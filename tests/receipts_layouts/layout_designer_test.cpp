#include "common/db.h"
#include "support/wait.h"
#include "common/screens.h"
#include "receipt_layouts/layout_designer_form.h"
#include "receipt_layouts/layout_register.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QGroupBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

namespace {
class LayoutDesignerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
    }
    // Drags on the sheet from a point by a distance, both in millimetres.
    static void drag(LayoutSheet* sheet, QPointF fromMm, QPointF byMm, Qt::MouseButton button = Qt::LeftButton) {
        const double s = sheet->scale();
        const QPointF a = fromMm * s, b = (fromMm + byMm) * s;
        QMouseEvent press(QEvent::MouseButtonPress, a, sheet->mapToGlobal(a), button, button, {});
        QApplication::sendEvent(sheet, &press);
        const QPointF mid = (a + b) / 2;
        QMouseEvent move1(QEvent::MouseMove, mid, sheet->mapToGlobal(mid), Qt::NoButton, button, {});
        QApplication::sendEvent(sheet, &move1);
        QMouseEvent move2(QEvent::MouseMove, b, sheet->mapToGlobal(b), Qt::NoButton, button, {});
        QApplication::sendEvent(sheet, &move2);
        QMouseEvent release(QEvent::MouseButtonRelease, b, sheet->mapToGlobal(b), button, Qt::NoButton, {});
        QApplication::sendEvent(sheet, &release);
    }
    static void doubleClick(LayoutSheet* sheet, QPointF atMm) {
        const QPointF a = atMm * sheet->scale();
        QMouseEvent press(QEvent::MouseButtonPress, a, sheet->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, a, sheet->mapToGlobal(a), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(sheet, &release);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, a, sheet->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &dbl);
        QApplication::sendEvent(sheet, &release);
    }
    static QString cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
    // A click on a grid cell, as the user does it.
    static void clickCell(QTableWidget* g, int r, int c) {
        g->setCurrentCell(r, c);
        emit g->cellClicked(r, c);
    }
    // Types characters, Chinese ones too, as key presses carrying their text.
    static void type(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            const int key = ch.unicode() < 0x80 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), QString(ch), Qt::NoModifier);
        }
    }
    // Types into a cell editor over what it holds, then Enter.
    static void typeEnter(QLineEdit* e, const QString& text) {
        e->selectAll();
        type(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // An editor floats exactly over the current cell of its grid.
    static bool coversCurrentCell(QWidget* w, QTableWidget* g) {
        return w->parentWidget() == g->viewport() && !w->isHidden() &&
               w->geometry() == g->visualRect(g->model()->index(g->currentRow(), g->currentColumn()));
    }
    // A "…" button stands at the right end of the current cell.
    static bool onCellsRightEnd(QWidget* w, QTableWidget* g) {
        const QRect cell = g->visualRect(g->model()->index(g->currentRow(), g->currentColumn()));
        return w->parentWidget() == g->viewport() && !w->isHidden() && w->geometry().right() == cell.right() &&
               w->geometry().top() == cell.top() && w->height() == cell.height();
    }
};
}

TEST_F(LayoutDesignerTest, ALayoutDesignedWithTheMouseIsSavedAndReloadedIdentical) {
    RegisterReceiptLayoutScreens();
    EXPECT_TRUE(HasScreen("frm自定义票据格式设置"));

    frm自定义票据格式设置 f(db());
    f.show();
    // No layout yet: a new one on a 290 by 210 sheet.
    EXPECT_EQ(f.Command9->text(), "取消新增");
    EXPECT_EQ(f.Text3->text(), "290");
    EXPECT_EQ(f.Text4->text(), "210");
    EXPECT_FALSE(f.Command10->isEnabled());
    // On the page tab, in its frame.
    EXPECT_EQ(f.TabStrip1->currentWidget(), f.Frame5);
    auto* page = qobject_cast<QGroupBox*>(f.Frame5);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "页面大小");
    f.Combo2->setEditText("物业收费收据");
    f.Text3->setText("100");
    f.Text4->setText("180");
    f.Text9->setText("SJ");
    f.Text10->setText("");
    f.纸张尺寸调整();
    EXPECT_EQ(f.Picture4->width(), qCeil(180 * f.Picture4->scale()));

    f.Command3_Click();
    ASSERT_EQ(f.MSFlexGrid2->rowCount(), 1);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 1), "请输入文本");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 2), "5.82");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 3), "4.23");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 6), "否");
    // The new row's 内容 cell is open in the floating editor.
    ASSERT_TRUE(coversCurrentCell(f.Text2, f.MSFlexGrid2));
    EXPECT_EQ(f.Text2->text(), "请输入文本");
    typeEnter(f.Text2, "物业服务费收据");

    f.Command5_Click();
    EXPECT_TRUE(onCellsRightEnd(f.Command16, f.MSFlexGrid3));
    EXPECT_TRUE(f.Text8->isHidden());
    f.Command16_Click();
    EXPECT_FALSE(f.List1->isHidden());
    f.List1->setCurrentRow(8);
    f.List1_Click();
    EXPECT_TRUE(f.List1->isHidden());
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 1), "付款人");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 4), "10.05");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 5), "1");
    clickCell(f.MSFlexGrid3, 0, 4);
    typeEnter(f.Text8, "40");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 4), "40");

    f.Command1_Click();
    ASSERT_EQ(f.model.elements.lines.size(), 1);

    // The field lies over the text at the template place: drag the field away first.
    const LayoutField field0 = f.model.elements.fields[0];
    drag(f.Picture4, {field0.l + 1, field0.t + 1}, {20, 30});
    EXPECT_NEAR(f.model.elements.fields[0].l, 25.82, 1e-9);
    EXPECT_NEAR(f.model.elements.fields[0].t, 34.23, 1e-9);
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 2), "25.82");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 3), "34.23");
    // Then the text, 10 mm right and 5 mm down.
    drag(f.Picture4, {7, 5}, {10, 5});
    EXPECT_NEAR(f.model.elements.texts[0].l, 15.82, 1e-9);
    EXPECT_NEAR(f.model.elements.texts[0].t, 9.23, 1e-9);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 2), "15.82");
    // The end of the line by its handle.
    const LayoutLine line0 = f.model.elements.lines[0];
    drag(f.Picture4, {line0.x2, line0.y2}, {0, 15});
    EXPECT_NEAR(f.model.elements.lines[0].y2, line0.y2 + 15, 1e-9);
    EXPECT_EQ(f.model.elements.lines[0].x1, line0.x1);
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 4), LayoutNumberText(line0.y2 + 15));
    // A press on the empty paper clears the selection; nothing moves.
    const ReceiptLayoutElements before = f.model.elements;
    drag(f.Picture4, {170, 95}, {-3, -3});
    EXPECT_EQ(f.model.elements, before);
    EXPECT_EQ(f.Picture4->selectedLine(), -1);

    f.Command13_Click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(';').toStdString();
    EXPECT_EQ(f.Command9->text(), "新增格式");
    EXPECT_EQ(f.Combo2->count(), 1);
    EXPECT_TRUE(f.Command10->isEnabled());
    EXPECT_EQ(count("票据自定义格式 WHERE 格式名称 = '物业收费收据' AND 部门编号 = 'D01' AND 高 = 100 AND 宽 = 180 "
                    "AND 编号字 = 'SJ' AND 份数 = 0"),
              1);
    const ReceiptLayoutElements saved = f.model.elements;
    ASSERT_NE(saved.texts[0].id, 0);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 7), QString::number(saved.texts[0].id));

    // A fresh designer loads the same layout.
    frm自定义票据格式设置 g(db());
    EXPECT_FALSE(g.Picture1->isEnabled());
    g.Command12_Click();
    EXPECT_TRUE(g.Picture1->isEnabled());
    EXPECT_EQ(g.model.elements, saved);
    EXPECT_EQ(g.Text3->text(), "100");
    EXPECT_EQ(cell(g.MSFlexGrid2, 0, 1), "物业服务费收据");
    EXPECT_EQ(cell(g.MSFlexGrid3, 0, 4), "40");
    // Saving it unchanged inserts nothing.
    g.Command13_Click();
    EXPECT_EQ(count("票据自定义格式文字"), 1);
    EXPECT_EQ(count("票据自定义格式内容"), 1);
    EXPECT_EQ(count("票据自定义格式线"), 1);
}

TEST_F(LayoutDesignerTest, DeletingAStoredElementAsksAndDeletesItAtOnce) {
    const qint64 a = db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                            "VALUES ('D01', '甲', 100, 100, 'J', 0, 0) RETURNING ID");
    for (int i = 1; i <= 4; ++i)
        db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, ?, 1, 50, 1, 1)", {a, i});
    frm自定义票据格式设置 f(db());
    f.Command12_Click();
    ASSERT_EQ(f.MSFlexGrid1->rowCount(), 4);
    const QString third = cell(f.MSFlexGrid1, 2, 6);
    f.MSFlexGrid1->setCurrentCell(1, 1);
    ui.answers = {MsgResult::No};
    f.Command2_Click();
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 4);
    EXPECT_EQ(ui.lastText(), "确认要删除第2条线段？");
    f.Command2_Click();
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 0), "2");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 1), "3");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 6), third);
    EXPECT_EQ(count("票据自定义格式线 WHERE X1 = 2"), 0);
    EXPECT_EQ(count("票据自定义格式线"), 3);
    EXPECT_EQ(f.Picture4->selectedLine(), -1);

    // An element never stored touches no table; the only text takes its delete button
    // with it, the only line leaves its button enabled.
    f.Command3_Click();
    f.Command4_Click();
    EXPECT_EQ(f.MSFlexGrid2->rowCount(), 0);
    EXPECT_FALSE(f.Command4->isEnabled());
    for (int i = 0; i < 3; ++i) {
        clickCell(f.MSFlexGrid1, 0, 1);
        f.Command2_Click();
    }
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 0);
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(count("票据自定义格式线"), 0);
    const auto asked = ui.messages.size();
    f.Command2_Click();  // finds nothing to delete
    EXPECT_EQ(ui.messages.size(), asked);
}

TEST_F(LayoutDesignerTest, TheLineEditorTakesAValueOnlyWithEnterAndMovesOn) {
    frm自定义票据格式设置 f(db());
    f.show();
    f.Command1_Click();
    // The new line starts at the template and its X1 cell is open.
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 1), "10.58");
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 3), "65.09");
    ASSERT_TRUE(coversCurrentCell(f.Text1, f.MSFlexGrid1));
    EXPECT_EQ(f.MSFlexGrid1->currentColumn(), 1);
    EXPECT_EQ(f.Text1->text(), "10.58");
    EXPECT_EQ(f.Picture4->selectedLine(), 0);
    EXPECT_TRUE(f.Command2->isEnabled());

    typeEnter(f.Text1, "12");
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 1), "12");
    EXPECT_DOUBLE_EQ(f.model.elements.lines[0].x1, 12);
    EXPECT_EQ(f.MSFlexGrid1->currentColumn(), 2);  // on to Y1
    EXPECT_TRUE(coversCurrentCell(f.Text1, f.MSFlexGrid1));
    EXPECT_EQ(f.Text1->text(), "5.82");

    // Escape drops what was typed.
    type(f.Text1, "99");
    QTest::keyClick(f.Text1, Qt::Key_Escape);
    EXPECT_TRUE(f.Text1->isHidden());
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 2), "5.82");
    // Leaving the editor writes nothing; choosing another cell refills it from that cell.
    clickCell(f.MSFlexGrid1, 0, 2);
    type(f.Text1, "77");
    f.Command1->setFocus();
    EXPECT_FALSE(f.Text1->isHidden());
    EXPECT_DOUBLE_EQ(f.model.elements.lines[0].y1, 5.82);
    clickCell(f.MSFlexGrid1, 0, 4);
    EXPECT_EQ(f.Text1->text(), "5.82");
    EXPECT_DOUBLE_EQ(f.model.elements.lines[0].y1, 5.82);
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 2), "5.82");

    // A letter is refused as it is typed; a cell without a number is refused on Enter.
    ui.clear();
    type(f.Text1, "a");
    EXPECT_EQ(ui.lastText(), "只能输入数字和小数点");
    EXPECT_EQ(f.Text1->text(), "5.82");
    typeEnter(f.Text1, "-");
    EXPECT_EQ(ui.lastText(), "请输入数字");
    EXPECT_DOUBLE_EQ(f.model.elements.lines[0].y2, 5.82);
    EXPECT_FALSE(f.Text1->isHidden());

    // 线宽 is a whole number, halves to the even one; the editor stays on it.
    clickCell(f.MSFlexGrid1, 0, 5);
    typeEnter(f.Text1, "2.5");
    EXPECT_EQ(f.model.elements.lines[0].w, 2);
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 5), "2");
    EXPECT_EQ(f.MSFlexGrid1->currentColumn(), 5);
    EXPECT_TRUE(coversCurrentCell(f.Text1, f.MSFlexGrid1));
    typeEnter(f.Text1, "3.5");
    EXPECT_EQ(f.model.elements.lines[0].w, 4);

    // From the keyboard: Enter on a cell opens its editor.
    QTest::keyClick(f.Text1, Qt::Key_Escape);
    f.MSFlexGrid1->setCurrentCell(0, 3);
    QTest::keyClick(f.MSFlexGrid1, Qt::Key_Return);
    EXPECT_TRUE(coversCurrentCell(f.Text1, f.MSFlexGrid1));
    EXPECT_EQ(f.Text1->text(), "65.09");

    // A click on the empty paper ends the selection.
    drag(f.Picture4, {150, 200}, {0, 0});
    EXPECT_TRUE(f.Text1->isHidden());
    EXPECT_EQ(f.Picture4->selectedLine(), -1);
    EXPECT_FALSE(f.Command2->isEnabled());
}

TEST_F(LayoutDesignerTest, TextAndFieldEditorsServeTheirColumnsAndHandOverToTheButtons) {
    frm自定义票据格式设置 f(db());
    f.show();
    f.Command3_Click();
    // On 内容 every key is taken; on L a letter is refused.
    typeEnter(f.Text2, "收款人");
    EXPECT_EQ(f.MSFlexGrid2->currentColumn(), 2);
    ui.clear();
    type(f.Text2, "x");
    EXPECT_EQ(ui.lastText(), "只能输入数字和小数点");
    typeEnter(f.Text2, "20");
    typeEnter(f.Text2, "8.5");
    // After T the "…" button takes the editor's place on 字体.
    EXPECT_EQ(f.MSFlexGrid2->currentColumn(), 4);
    EXPECT_TRUE(f.Text2->isHidden());
    EXPECT_TRUE(onCellsRightEnd(f.Command15, f.MSFlexGrid2));
    const LayoutText& t = f.model.elements.texts[0];
    EXPECT_EQ(t.内容, "收款人");
    EXPECT_DOUBLE_EQ(t.l, 20);
    EXPECT_DOUBLE_EQ(t.t, 8.5);
    EXPECT_TRUE(f.Picture4->markedTexts().contains(0));

    // The font dialog: cancelled changes nothing; a chosen font goes into the row.
    f.chooseFont = [](QFont&) { return false; };
    f.Command15_Click();
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 4), "宋体");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 6), "否");
    f.chooseFont = [](QFont& font) {
        font.setFamily("黑体");
        font.setPointSizeF(10.5);
        font.setBold(true);
        return true;
    };
    f.Command15_Click();
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 4), "黑体");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 5), "10.5");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 6), "是");
    EXPECT_TRUE(f.model.elements.texts[0].粗体);

    // A new field: the button on its 内容 cell; its label as wide as its caption.
    f.Command5_Click();
    EXPECT_TRUE(onCellsRightEnd(f.Command16, f.MSFlexGrid3));
    EXPECT_TRUE(f.Text8->isHidden());
    EXPECT_TRUE(f.Picture4->fieldCaptionSized(0));
    EXPECT_GT(f.Picture4->fieldRect(0).width(), 10.05);
    // The button shows and hides the field list under the cell.
    f.Command16_Click();
    EXPECT_FALSE(f.List1->isHidden());
    const QRect nameCell = f.MSFlexGrid3->visualRect(f.MSFlexGrid3->model()->index(0, 1));
    EXPECT_EQ(f.List1->x(), f.MSFlexGrid3->viewport()->mapTo(f.Frame3, nameCell.topLeft()).x());
    EXPECT_GE(f.List1->width(), nameCell.width());
    f.Command16_Click();
    EXPECT_TRUE(f.List1->isHidden());
    f.Command16_Click();
    f.List1->setCurrentRow(7);
    f.List1_Click();
    EXPECT_EQ(f.model.elements.fields[0].内容, "税额 ");
    EXPECT_DOUBLE_EQ(f.model.elements.fields[0].w, 10.05);

    // The editor serves L, T, W and 行; Enter on W gives the label its width.
    f.MSFlexGrid3->setCurrentCell(0, 4);
    QTest::keyClick(f.MSFlexGrid3, Qt::Key_F2);
    ASSERT_TRUE(coversCurrentCell(f.Text8, f.MSFlexGrid3));
    EXPECT_TRUE(f.Command16->isHidden());
    typeEnter(f.Text8, "30");
    EXPECT_FALSE(f.Picture4->fieldCaptionSized(0));
    EXPECT_DOUBLE_EQ(f.Picture4->fieldRect(0).width(), 30);
    typeEnter(f.Text8, "2");
    EXPECT_EQ(f.model.elements.fields[0].行, 2);
    EXPECT_EQ(f.MSFlexGrid3->currentColumn(), 6);
    EXPECT_TRUE(f.Text8->isHidden());
    EXPECT_TRUE(onCellsRightEnd(f.Command16, f.MSFlexGrid3));
    // The font of a field from its font cells.
    f.Command16_Click();
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 6), "黑体");
    EXPECT_TRUE(f.List1->isHidden());
}

TEST_F(LayoutDesignerTest, DragsAndInPlaceTextEditingKeepTheRowAndItsEditorInStep) {
    frm自定义票据格式设置 f(db());
    f.show();
    f.Command3_Click();
    clickCell(f.MSFlexGrid2, 0, 2);
    ASSERT_TRUE(coversCurrentCell(f.Text2, f.MSFlexGrid2));
    // The open editor on L follows the drag; the right button drags as the left one does.
    drag(f.Picture4, {7, 5}, {10, 0});
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 2), "15.82");
    EXPECT_EQ(f.Text2->text(), "15.82");
    drag(f.Picture4, {17, 5}, {0, 5}, Qt::RightButton);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 3), "9.23");
    EXPECT_EQ(f.Text2->text(), "15.82");
    // Dragged over the paper's edge: the negative place is kept.
    drag(f.Picture4, {17, 10}, {-20, 0});
    EXPECT_NEAR(f.model.elements.texts[0].l, -4.18, 1e-9);

    f.Command3_Click();
    // A press on the first text makes its row current without a border.
    f.clearSelection();
    drag(f.Picture4, {7, 5}, {0, 0});
    EXPECT_EQ(f.MSFlexGrid2->currentRow(), 1);
    EXPECT_TRUE(f.Picture4->markedTexts().isEmpty());
    EXPECT_EQ(f.model.elements.texts[1].l, LayoutDesignerModel::kTemplateLeft);

    // A double-click lays Text7 over the label; each change goes into label, row and editor.
    doubleClick(f.Picture4, {7, 5});
    ASSERT_FALSE(f.Text7->isHidden());
    const QRectF label = f.Picture4->textRect(f.model.elements.texts[1]);
    EXPECT_EQ(f.Text7->geometry(),
              QRectF(f.Picture4->toPixels(label.topLeft()), label.size() * f.Picture4->scale()).toAlignedRect());
    EXPECT_EQ(f.Text7->selectedText(), "请输入文本");
    type(f.Text7, "交款人");
    EXPECT_EQ(f.model.elements.texts[1].内容, "交款人");
    EXPECT_EQ(cell(f.MSFlexGrid2, 1, 1), "交款人");
    const QRectF grown = f.Picture4->textRect(f.model.elements.texts[1]);
    EXPECT_EQ(f.Text7->width(), qCeil((grown.width() + 3) * f.Picture4->scale()));
    QTest::keyClick(f.Text7, Qt::Key_Return);
    EXPECT_TRUE(f.Text7->isHidden());

    // A field label has no in-place editor.
    f.Command5_Click();
    drag(f.Picture4, {7, 5}, {0, 40});
    doubleClick(f.Picture4, {7, 45});
    EXPECT_TRUE(f.Text7->isHidden());
    EXPECT_NEAR(f.model.elements.fields[0].t, 44.23, 1e-9);
}

TEST_F(LayoutDesignerTest, AListThatCannotBeReadIsReportedAndNothingCanBeEdited) {
    db().exec("DROP TABLE 票据自定义格式");
    frm自定义票据格式设置 f(db());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(ui.lastText().isEmpty());
    EXPECT_FALSE(f.Picture1->isEnabled());
    EXPECT_EQ(f.Combo2->count(), 0);
}

// The clerk at the keyboard: a new layout's name stays as typed, Tab leaves a grid for its
// buttons, and leaving new-layout mode shows the name of the layout loaded again.
TEST_F(LayoutDesignerTest, TheClerkNamesALayoutAndMovesAboutWithTheKeyboard) {
    db().exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
              "VALUES ('D01', 'ABC收据', 100, 180, 'SJ', 0, 0)");
    const qint64 stored = db().scalar("SELECT ID FROM 票据自定义格式").toLongLong();
    db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, 10, 20, 100, 20, 1)", {stored});
    frm自定义票据格式设置 f(db());
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    f.Command12->setFocus();
    QTest::keyClick(f.Command12, Qt::Key_Return);  // 刷新
    ASSERT_EQ(f.MSFlexGrid1->rowCount(), 1);

    // Tab from the line grid reaches its buttons at once.
    f.MSFlexGrid1->setFocus();
    f.MSFlexGrid1->setCurrentCell(0, 1);
    QTest::keyClick(f.MSFlexGrid1, Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Command1));

    // A field added from the keyboard gets its name from the list with Enter, arrows, Enter.
    f.TabStrip1->setCurrentWidget(f.Frame3);
    f.Command5->setFocus();
    QTest::keyClick(f.Command5, Qt::Key_Return);  // 添加
    ASSERT_EQ(f.MSFlexGrid3->rowCount(), 1);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(f.List1->isVisible());
    f.List1->setCurrentRow(0);
    for (int i = 0; i < 8; ++i) QTest::keyClick(f.List1, Qt::Key_Down);
    QTest::keyClick(f.List1, Qt::Key_Return);
    EXPECT_FALSE(f.List1->isVisible());
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 1), "付款人");
    EXPECT_TRUE(FocusComesTo(f.MSFlexGrid3));

    // A new layout whose name begins like a stored one, in other case: kept as typed.
    f.Command9->setFocus();
    QTest::keyClick(f.Command9, Qt::Key_Return);  // 新增格式
    ASSERT_EQ(f.Command9->text(), "取消新增");
    QLineEdit* name = f.Combo2->lineEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "abc");
    EXPECT_EQ(f.Combo2->currentText(), "abc");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(f.Combo2->currentText(), "abc");
    EXPECT_EQ(f.Command9->text(), "取消新增");
    f.Text9->setText("SJ2");
    f.Command13->setFocus();
    QTest::keyClick(f.Command13, Qt::Key_Return);  // 保存格式
    EXPECT_EQ(count("票据自定义格式 WHERE 格式名称 = 'abc' AND 部门编号 = 'D01'"), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(count("票据自定义格式"), 2);

    // A name typed for a new layout and then cancelled: the loaded layout shows its own name
    // and saves under it.
    f.Combo2->setCurrentIndex(0);
    f.Combo2_Click(0);
    f.Command12_Click();
    f.Command9_Click();
    name->selectAll();
    QTest::keyClicks(name, "XYZ");
    f.Command9->setFocus();
    QTest::keyClick(f.Command9, Qt::Key_Return);  // 取消新增
    EXPECT_EQ(f.Command9->text(), "新增格式");
    EXPECT_EQ(f.Combo2->currentText(), "ABC收据");
    ui.clear();
    f.Text3->setText("120");
    f.Command13_Click();
    EXPECT_EQ(db().scalar("SELECT 高 FROM 票据自定义格式 WHERE ID = ?", {stored}).toDouble(), 120.0)
        << ui.texts().join('|').toStdString();
    EXPECT_EQ(count("票据自定义格式 WHERE 格式名称 = 'XYZ'"), 0);
}

// The guide grid: lines every step from the step on, none when unticked, and a step closer
// than a pixel draws none instead of painting for ever.
TEST_F(LayoutDesignerTest, TheGuideGridFollowsItsStepsAndAlwaysEnds) {
    frm自定义票据格式设置 f(db());  // no layout yet: a fresh 290 by 210 sheet
    f.show();
    auto linesAcross = [&f] {
        const QImage img = f.Picture4->grab().toImage();
        const int x = int(15 * f.Picture4->scale());  // between the 10 and 20 mm columns
        int lines = 0;
        bool inLine = false;
        for (int y = int(10 * f.Picture4->scale()); y < img.height(); ++y) {
            const bool ink = img.pixelColor(x, y) != QColor(Qt::white);
            if (ink && !inLine) ++lines;
            inLine = ink;
        }
        return lines;
    };
    ASSERT_TRUE(f.Check1->isChecked());
    EXPECT_EQ(linesAcross(), 57);  // 10, 15, … 290 mm
    f.Check1->setChecked(false);
    EXPECT_EQ(linesAcross(), 0);
    f.Text6->setText("0.0000001");
    f.Check1->setChecked(true);
    EXPECT_EQ(linesAcross(), 0);
}

// The listing of the chosen layout's lines fills the line grid with their values and an empty
// ID column, and puts nothing on the sheet.
TEST_F(LayoutDesignerTest, ListingTheLinesFillsTheGridAloneWithoutIds) {
    const qint64 a = db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                            "VALUES ('D01', '甲', 100, 100, 'J', 0, 0) RETURNING ID");
    db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, 1.5, 2, 50, 2, 1)", {a});
    db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, 3, 10, 3, 40, 2)", {a});
    frm自定义票据格式设置 f(db());
    ASSERT_EQ(f.model.chosen(), 0);
    f.图片列表();
    ASSERT_EQ(f.MSFlexGrid1->rowCount(), 2);
    const QStringList first{"1", "1.5", "2", "50", "2", "1", ""}, second{"2", "3", "10", "3", "40", "2", ""};
    for (int c = 0; c <= 6; ++c) {
        EXPECT_EQ(cell(f.MSFlexGrid1, 0, c), first[c]) << c;
        EXPECT_EQ(cell(f.MSFlexGrid1, 1, c), second[c]) << c;
    }
    EXPECT_TRUE(f.model.elements.lines.isEmpty());

    // After a load the listing adds no element to those the load made.
    f.Command12_Click();
    ASSERT_EQ(f.model.elements.lines.size(), 2);
    EXPECT_FALSE(cell(f.MSFlexGrid1, 1, 6).isEmpty());
    f.图片列表();
    EXPECT_EQ(f.model.elements.lines.size(), 2);
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 6), "");
    EXPECT_EQ(count("票据自定义格式线"), 2);
}
