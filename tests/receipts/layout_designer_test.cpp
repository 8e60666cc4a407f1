/*
 * Designs a receipt layout through the designer's own controls and simulated mouse drags, saves
 * it, and checks that a second designer loads the same elements. The elements live in the form's
 * model, the grids show them as text and the sheet draws them, so a change made in one place is
 * checked in the others. Drags are given in millimetres and turned into pixels by the sheet's
 * scale. The second test deletes a stored line and checks that the table changes without a save.
 */
#include "common/db.h"
#include "common/screens.h"
#include "receipts/layout_designer_form.h"
#include "receipts/layout_register.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

namespace {
class LayoutDesignerTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Layouts are stored by department, and the login makes it D01, the value looked for in
        // the table later.
        LoginAs("1001", "D01");
    }
    // Drags on the sheet from a point by a distance, both in millimetres.
    static void drag(LayoutSheet* sheet, QPointF fromMm, QPointF byMm) {
        // The events are sent directly and handled in order before drag returns. A stop half way
        // gives the sheet two moves to add up, and the left button is reported as held until the
        // release.
        const double s = sheet->scale();
        const QPointF a = fromMm * s, b = (fromMm + byMm) * s;
        QMouseEvent press(QEvent::MouseButtonPress, a, sheet->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &press);
        const QPointF mid = (a + b) / 2;
        QMouseEvent move1(QEvent::MouseMove, mid, sheet->mapToGlobal(mid), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move1);
        QMouseEvent move2(QEvent::MouseMove, b, sheet->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(sheet, &move2);
        QMouseEvent release(QEvent::MouseButtonRelease, b, sheet->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(sheet, &release);
    }
    // A cell that was never filled has no item and reads as empty text.
    static QString cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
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
    f.Combo2->setEditText("物业收费收据");
    f.Text3->setText("100");
    f.Text4->setText("180");
    f.Text9->setText("SJ");
    f.Text10->setText("");
    // Applies the typed size to the sheet. Text4 is the width and Text3 the height, as the 宽 = 180
    // and 高 = 100 of the saved row confirm.
    f.纸张尺寸调整();
    EXPECT_EQ(f.Picture4->width(), qCeil(180 * f.Picture4->scale()));

    f.Command3_Click();
    ASSERT_EQ(f.MSFlexGrid2->rowCount(), 1);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 1), "请输入文本");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 2), "5.82");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 3), "4.23");
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 6), "否");
    // Typing in the grid has to reach the model, since the reload below expects this text.
    f.MSFlexGrid2->item(0, 1)->setText("物业服务费收据");

    f.Command5_Click();
    f.Command16_Click();
    EXPECT_FALSE(f.List1->isHidden());
    // Entry 8 of the list is the payer. Choosing it fills the field's row and hides the list.
    f.List1->setCurrentRow(8);
    f.List1_Click();
    EXPECT_TRUE(f.List1->isHidden());
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 1), "付款人");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 4), "10.05");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 5), "1");
    // Replaces the preset 10.05; the reloaded layout must show 40.
    f.MSFlexGrid3->item(0, 4)->setText("40");

    f.Command1_Click();
    ASSERT_EQ(f.model.elements.lines.size(), 1);

    // The field lies over the text at the template place: drag the field away first.
    const LayoutField field0 = f.model.elements.fields[0];
    // The press lands 1 mm inside the field and moves it by the whole distance: 5.82 + 20 = 25.82
    // and 4.23 + 30 = 34.23.
    drag(f.Picture4, {field0.l + 1, field0.t + 1}, {20, 30});
    EXPECT_NEAR(f.model.elements.fields[0].l, 25.82, 1e-9);
    EXPECT_NEAR(f.model.elements.fields[0].t, 34.23, 1e-9);
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 2), "25.82");
    EXPECT_EQ(cell(f.MSFlexGrid3, 0, 3), "34.23");
    // Then the text, 10 mm right and 5 mm down.
    drag(f.Picture4, {7, 5}, {10, 5});
    // The press at 7, 5 falls on the text, which starts at 5.82, 4.23, and moves it to 15.82,
    // 9.23.
    EXPECT_NEAR(f.model.elements.texts[0].l, 15.82, 1e-9);
    EXPECT_NEAR(f.model.elements.texts[0].t, 9.23, 1e-9);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 2), "15.82");
    // The end of the line by its handle.
    const LayoutLine line0 = f.model.elements.lines[0];
    // Caught at its end point, the line is stretched and not moved: y2 grows by 15 while x1 stays.
    drag(f.Picture4, {line0.x2, line0.y2}, {0, 15});
    EXPECT_NEAR(f.model.elements.lines[0].y2, line0.y2 + 15, 1e-9);
    EXPECT_EQ(f.model.elements.lines[0].x1, line0.x1);
    EXPECT_EQ(cell(f.MSFlexGrid1, 0, 4), LayoutNumberText(line0.y2 + 15));
    // A press on the empty paper clears the selection; nothing moves.
    const ReceiptLayoutElements before = f.model.elements;
    drag(f.Picture4, {170, 95}, {-3, -3});
    EXPECT_EQ(f.model.elements, before);
    EXPECT_EQ(f.Picture4->selectedLine(), -1);

    // Saving turns the new layout into a stored one, so the first button offers a new layout again
    // and Command10 becomes available.
    f.Command13_Click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join(';').toStdString();
    EXPECT_EQ(f.Command9->text(), "新增格式");
    EXPECT_EQ(f.Combo2->count(), 1);
    EXPECT_TRUE(f.Command10->isEnabled());
    EXPECT_EQ(count("票据自定义格式 WHERE 格式名称 = '物业收费收据' AND 部门编号 = 'D01' AND 高 = 100 AND 宽 = 180 "
                    "AND 编号字 = 'SJ' AND 份数 = 0"),
              1);
    // Copied after the save so that it holds the keys the database gave out. The comparison with
    // the second designer then covers them too.
    const ReceiptLayoutElements saved = f.model.elements;
    ASSERT_NE(saved.texts[0].id, 0);
    EXPECT_EQ(cell(f.MSFlexGrid2, 0, 7), QString::number(saved.texts[0].id));

    // A fresh designer loads the same layout.
    frm自定义票据格式设置 g(db());
    // The drawing area stays off until Command12 has loaded a layout.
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
    // The four lines differ in X1, 1 to 4, so a row can be recognised after the others move.
    const qint64 a = db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                            "VALUES ('D01', '甲', 100, 100, 'J', 0, 0) RETURNING ID");
    for (int i = 1; i <= 4; ++i)
        db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, ?, 1, 50, 1, 1)", {a, i});
    frm自定义票据格式设置 f(db());
    f.Command12_Click();
    ASSERT_EQ(f.MSFlexGrid1->rowCount(), 4);
    // Column 6 holds the line's key, noted here before the rows shift.
    const QString third = cell(f.MSFlexGrid1, 2, 6);
    // This table counts rows from 0 without a header row, so row 1 is the second line, as the
    // question says.
    f.MSFlexGrid1->setCurrentCell(1, 1);
    ui.answers = {MsgResult::No};
    f.Command2_Click();
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 4);
    EXPECT_EQ(ui.lastText(), "确认要删除第2条线段？");
    // The queued No is used up, so this time the answer is Yes.
    f.Command2_Click();
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 3);
    // The former third line moves up: it is numbered 2 but keeps its X1 of 3 and its key.
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 0), "2");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 1), "3");
    EXPECT_EQ(cell(f.MSFlexGrid1, 1, 6), third);
    // The row is gone from the table although the layout has not been saved.
    EXPECT_EQ(count("票据自定义格式线 WHERE X1 = 2"), 0);
    EXPECT_EQ(count("票据自定义格式线"), 3);
}
