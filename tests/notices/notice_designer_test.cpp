#include "notices/notice_designer.h"
#include "support/wait.h"
#include "notices/notice_designer_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QDir>
#include <QFileInfo>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
QPoint Px(DesignerPaper* p, double xMm, double yMm) { return p->toPx(QPointF(xMm, yMm)).toPoint(); }
QByteArray DesignerFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(NoticeDesignerModel, NumbersMenusSelectionAndAlignment) {
    NoticeDesigner m;
    m.setPaper(200, 100);
    for (int i = 0; i < 3; ++i) m.add(DesignFamily::Total, QStringLiteral("合计金额"), QStringLiteral("C"));
    m.cur = {int(DesignFamily::Total), 2};
    m.add(DesignFamily::TotalInCapitals, QStringLiteral("合计金额(大写)"), QStringLiteral("C"));  // number 1 of its own family
    m.cur = {int(DesignFamily::Total), 2};
    m.deleteCurrent();
    EXPECT_EQ(m.lists[int(DesignFamily::TotalInCapitals)].size(), 1);
    EXPECT_EQ(m.add(DesignFamily::Total, QStringLiteral("合计金额")).n, 2);
    EXPECT_EQ(m.lists[int(DesignFamily::Total)].last().n, 2);
    EXPECT_EQ(m.add(DesignFamily::Total, QStringLiteral("合计金额")).n, 4);

    // Labels A and B selected with a modifier; dragging an unselected C moves all three.
    m.clear();
    const DesignRef a = m.add(DesignFamily::FixedText, QStringLiteral("甲"));
    const DesignRef b = m.add(DesignFamily::FixedText, QStringLiteral("乙乙"));
    const DesignRef c = m.add(DesignFamily::FixedText, QStringLiteral("丙丙丙"));
    m.element(a)->left = 50;
    m.element(b)->left = 10;
    m.pressElement(a, Qt::LeftButton, Qt::ShiftModifier, {});
    m.pressElement(b, Qt::LeftButton, Qt::ShiftModifier, {});
    EXPECT_EQ(m.selGroup.size(), 2);
    EXPECT_FALSE(m.dragging);
    const double cLeft = m.element(c)->left;
    m.pressElement(c, Qt::MiddleButton, {}, QPointF(1, 1));
    m.moveElement(c, QPointF(6, 3));
    m.release();
    EXPECT_DOUBLE_EQ(m.element(c)->left, cLeft + 5);
    EXPECT_DOUBLE_EQ(m.element(a)->left, 55);
    EXPECT_DOUBLE_EQ(m.element(b)->left, 15);
    // A right press on a bordered label asks for the alignment menu, on another the element menu.
    EXPECT_EQ(m.pressElement(a, Qt::RightButton, {}, {}), DesignMenu::Align);
    m.align(DesignAlign::Right);
    EXPECT_NEAR(m.element(b)->left + m.width(*m.element(b)), 55 + m.width(*m.element(a)), 1e-9);
    m.align(DesignAlign::Left);
    EXPECT_DOUBLE_EQ(m.element(b)->left, 55);
    EXPECT_EQ(m.pressElement(c, Qt::RightButton, {}, {}), DesignMenu::Element);
    m.clickPaper();
    EXPECT_TRUE(m.selGroup.isEmpty());
    EXPECT_FALSE(m.element(a)->bordered);

    // Lines are picked within 1 mm (sloped lines 1.414 mm measured vertically) inside their ends.
    const int h = m.addLine();
    *m.line(h) = {h, 10, 30, 110, 30};
    const int s = m.addLine();
    *m.line(s) = {s, 0, 0, 10, 100};  // rising 10 mm per millimetre
    const struct { double x, y; int picked; } presses[] = {{50, 31, h}, {50, 31.5, 0}, {111, 30, 0}, {5.2, 50, 0}, {5.0, 51, s}};
    for (const auto& p : presses) {
        m.handleLine = 0;
        m.pressPaper({p.x, p.y}, Qt::LeftButton);
        EXPECT_EQ(m.handleLine, p.picked) << p.x << "," << p.y;
    }
    // The middle handle moves the whole line; an end handle only its end.
    m.selectLine(h);
    m.pressHandle({0.5, 0.5});
    m.moveHandle(1, {2.5, 5.5});
    EXPECT_DOUBLE_EQ(m.line(h)->x1, 12);
    EXPECT_DOUBLE_EQ(m.line(h)->y2, 35);
    EXPECT_DOUBLE_EQ(m.line(h)->x2 - m.line(h)->x1, 100);
}

class NoticeDesignerScreen : public DbTest {};

// A layout drawn with the mouse and the toolbar is saved, loaded again and saved again
// byte for byte; the type is registered once.
TEST_F(NoticeDesignerScreen, DesignedWithTheMouseSavedAndReloadedIdentical) {
    db().exec(QStringLiteral("INSERT INTO SETUPSFXM (ID, DH, XM) VALUES (7, '02', '水费')"));
    auto* f = new frm特殊单据格式设置(db());
    f->show();
    f->Text3[0]->setText(QStringLiteral("150"));
    f->Text3[1]->setText(QStringLiteral("100"));
    f->Command1_Click();
    EXPECT_EQ(DesignerFileBytes(QDir(NoticeLayoutFolder()).filePath(QStringLiteral("ZhiZhang.INI"))), QByteArray("150,100\r\n"));
    DesignerPaper* paper = f->picPrint;

    // A notice field: chosen in its panel, given its format, then dragged with the mouse.
    f->Toolbar1_ButtonClick(QStringLiteral("Fields"));
    f->List1->setCurrentRow(2);  // 客户名称
    f->Command2_Click(0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("请设置对应打印格式"));
    f->List5->setCurrentRow(0);
    f->Command6_Click();
    const DesignElement field = *f->model.element(f->model.cur);
    EXPECT_EQ(field.tag, QStringLiteral("T"));
    const QPoint grab = Px(paper, field.left + 1, field.top + 1);
    QTest::mousePress(paper, Qt::LeftButton, {}, grab);
    QTest::mouseMove(paper, grab + QPoint(-200, -150));
    QTest::mouseRelease(paper, Qt::LeftButton, {}, grab + QPoint(-200, -150));
    const DesignElement moved = *f->model.element(f->model.cur);
    EXPECT_NEAR(moved.left, field.left - 200 / paper->scale(), 0.3);

    // An item column with its charge item, a total, a fixed text typed in place, a line.
    f->Toolbar1_ButtonClick(QStringLiteral("Item"));
    f->List3->setCurrentRow(8);  // 本月应收
    f->Command4_Click(0);
    f->List7->setCurrentRow(0);
    f->Command7_Click();
    EXPECT_EQ(f->model.element(f->model.cur)->caption, QStringLiteral("本月应收_02\t水费"));
    f->Toolbar1_ButtonClick(QStringLiteral("HJ"));
    f->model.element(f->model.cur)->top = 60;
    f->Toolbar1_ButtonClick(QStringLiteral("Caption"));
    EXPECT_TRUE(f->Text2->isVisible());
    EXPECT_EQ(f->Text2->selectedText(), QStringLiteral("请输入文字"));
    TypeText(f->Text2, QStringLiteral("应缴,费用"));
    QTest::keyClick(f->Text2, Qt::Key_Return);
    EXPECT_FALSE(f->Text2->isVisible());
    EXPECT_EQ(f->model.element(f->model.cur)->caption, QStringLiteral("应缴,费用"));
    f->Command5_Click(0);
    ASSERT_EQ(f->model.lines.size(), 1);
    // Drag the line's end handle to 120, 30 mm.
    const DesignLine line = f->model.lines[0];
    const QPoint end = Px(paper, line.x2, line.y2);
    QTest::mousePress(paper, Qt::LeftButton, {}, end);
    QTest::mouseMove(paper, Px(paper, 120, 30));
    QTest::mouseRelease(paper, Qt::LeftButton, {}, Px(paper, 120, 30));
    EXPECT_NEAR(f->model.lines[0].x2, 120, 0.3);
    EXPECT_NEAR(f->model.lines[0].y2, 30, 0.3);

    // A panel is dragged by its frame.
    f->Toolbar1_ButtonClick(QStringLiteral("Line"));
    const QPoint at = f->PicLine->pos();
    QTest::mousePress(f->PicLine, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(f->PicLine, QPoint(44, 24));
    QTest::mouseRelease(f->PicLine, Qt::LeftButton, {}, QPoint(44, 24));
    EXPECT_EQ(f->PicLine->pos(), at + QPoint(40, 20));

    f->Text1->setText(QStringLiteral("../坏名"));
    f->保存数据();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("不能用作文件名"))) << ui.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("通知单类型")), 0);
    // The paper's size is saved only as whole numbers above 0: "2,100" would come back as 2.
    f->Text1->setText(QStringLiteral("物业通知"));
    for (const char* typed : {"2,100", "150mm", "0", ""}) {
        f->Text3[0]->setText(QString::fromUtf8(typed));
        f->保存数据();
        EXPECT_EQ(ui.lastText(), QStringLiteral("纸张的宽和长必须是大于0的数字")) << typed;
        EXPECT_FALSE(QFileInfo::exists(NoticeLayoutFile(QStringLiteral("物业通知")))) << typed;
    }
    EXPECT_EQ(count(QStringLiteral("通知单类型")), 0);
    f->Text3[0]->setText(QStringLiteral("150"));
    f->保存数据();
    f->保存数据();
    EXPECT_EQ(count(QStringLiteral("通知单类型")), 1);
    const QByteArray saved = DesignerFileBytes(NoticeLayoutFile(QStringLiteral("物业通知")));
    const NoticeLayout before = f->model.layout();
    ASSERT_EQ(before.size(), 5);
    EXPECT_EQ(before[0].ItemName, QStringLiteral("客户名称"));
    EXPECT_EQ(before[1].Kind, 3);

    // Load it again in a new screen: the same layout, written again byte for byte.
    auto* g = new frm特殊单据格式设置(db());
    ASSERT_EQ(g->List8->count(), 1);
    g->Command9_Click();
    EXPECT_EQ(g->Command9->text(), QStringLiteral("隐藏"));
    g->List8->setCurrentRow(0);
    g->LoadNoticeLayout();
    EXPECT_EQ(g->Command9->text(), QStringLiteral("选择"));
    EXPECT_EQ(g->Text3[0]->text(), QStringLiteral("150"));
    auto lines = [](const NoticeLayout& l) {
        QStringList out;
        for (const NoticeLayoutItem& i : l) out << NoticeLayoutLine(i);
        return out;
    };
    EXPECT_EQ(lines(g->model.layout()), lines(before));
    g->保存数据();
    EXPECT_EQ(DesignerFileBytes(NoticeLayoutFile(QStringLiteral("物业通知"))), saved);

    // The layout text editor writes back the file it read.
    g->Toolbar1_ButtonClick(QStringLiteral("Change"));
    g->Text1->setText(QStringLiteral("别的名字"));
    g->Command8_Click(0);
    EXPECT_EQ(DesignerFileBytes(NoticeLayoutFile(QStringLiteral("物业通知"))), saved);
    g->close();
    f->close();
}

TEST_F(NoticeDesignerScreen, ElementMenuCommands) {
    auto* f = new frm特殊单据格式设置(db());
    f->show();
    f->Text3[0]->setText(QStringLiteral("100"));
    f->Text3[1]->setText(QStringLiteral("100"));
    f->Command1_Click();
    f->Toolbar1_ButtonClick(QStringLiteral("Fields"));
    f->List1->setCurrentRow(3);
    f->Command2_Click(0);
    f->List5->setCurrentRow(1);  // YYYY
    f->Command6_Click();
    const DesignRef field = f->model.cur;
    const DesignElement* e = f->model.element(field);
    // A right press on the field opens the element menu with 设置类型 on, 编辑文字 off.
    QTest::mousePress(f->picPrint, Qt::RightButton, {}, Px(f->picPrint, e->left + 0.5, e->top + 0.5));
    EXPECT_TRUE(f->menuAction(QStringLiteral("设置类型"))->isEnabled());
    EXPECT_FALSE(f->menuAction(QStringLiteral("编辑文字"))->isEnabled());
    f->右键->hide();
    f->menuAction(QStringLiteral("设置类型"))->trigger();
    EXPECT_EQ(f->List5->currentItem()->text(), QStringLiteral("YYYY   年份"));
    f->chooseFont = [](QString& name, double& size) {
        name = QStringLiteral("黑体");
        size = 14;
        return true;
    };
    const double w = f->model.width(*e);
    f->menuAction(QStringLiteral("设置字体"))->trigger();
    EXPECT_GT(f->model.width(*f->model.element(field)), w);
    f->menuAction(QStringLiteral("Grid"))->trigger();
    EXPECT_FALSE(f->model.gridOn);
    // By keyboard: the arrows move the element.
    const double left = f->model.element(field)->left;
    f->picPrint->setFocus();
    QTest::keyClick(f->picPrint, Qt::Key_Right);
    QTest::keyClick(f->picPrint, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(f->model.element(field)->left, left + 0.9, 1e-9);
    // Page Up and Page Down choose another element, in the order they were added.
    f->Toolbar1_ButtonClick(QStringLiteral("HJ"));
    const DesignRef total = f->model.cur;
    ASSERT_NE(total, field);
    QTest::keyClick(f->picPrint, Qt::Key_PageUp);
    EXPECT_EQ(f->model.cur, field);
    QTest::keyClick(f->picPrint, Qt::Key_PageDown);
    EXPECT_EQ(f->model.cur, total);
    QTest::keyClick(f->picPrint, Qt::Key_PageDown);  // round to the first
    EXPECT_EQ(f->model.cur, field);
    f->menuAction(QStringLiteral("删除"))->trigger();
    f->model.cur = total;
    f->menuAction(QStringLiteral("删除"))->trigger();
    EXPECT_TRUE(f->model.elements.isEmpty());
    EXPECT_TRUE(f->model.lists[0].isEmpty());
    f->close();
}

// 预览 shows the layout on its paper as it prints: one page with the texts of its elements.
TEST_F(NoticeDesignerScreen, PreviewShowsTheLayoutAsItPrints) {
    auto* f = new frm特殊单据格式设置(db());
    f->show();
    ASSERT_TRUE(ActivateWindow(f));
    f->Text3[0]->setText(QStringLiteral("150"));
    f->Text3[1]->setText(QStringLiteral("100"));
    f->Command1_Click();
    f->Toolbar1_ButtonClick(QStringLiteral("HJ"));
    f->Toolbar1_ButtonClick(QStringLiteral("Caption"));
    TypeText(f->Text2, QStringLiteral("物业费通知"));
    QTest::keyClick(f->Text2, Qt::Key_Return);
    QTest::keyClick(f, Qt::Key_0, Qt::AltModifier);  // 预览
    ASSERT_EQ(ui.printedPdfs.size(), 1) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), 1);
    const QString text = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("物业费通知"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("合计金额"))) << text.toStdString();
    f->close();
}
