#include "common/flex_grid.h"
#include "support/wait.h"
#include "common/schema.h"
#include "households/change_desk_form.h"
#include "households/change_entry_form.h"
#include "ownership_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// A clerk of the property post on the demo estate, keyboard only: office, building and
// room on the change desk, a record chosen and corrected through the entry form.
TEST_F(HouseholdTest, DemoDeskCorrectionByKeyboard) {
    LoadDemoData(db());
    LoginAs(QStringLiteral("1002"), QStringLiteral("D01"), QStringLiteral("P02"));
    frm产权人变更处理 d(db());
    d.show();
    ASSERT_TRUE(ActivateWindow(&d));
    d.Combo1->setFocus();
    PressKey(d.Combo1, Qt::Key_Down);
    ASSERT_EQ(d.Combo1->currentText(), "01 东城管理处");
    ASSERT_GT(d.TreeView1->topLevelItemCount(), 0);
    PressKey(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(d.TreeView1));
    // Down the tree (a building's rooms are read as it is reached) to the first room
    // that has records.
    for (int i = 0; i < 20 && (d.listedRoom() == 0 || d.Grid1->rows() <= 1); ++i) PressKey(d.TreeView1, Qt::Key_Down);
    ASSERT_NE(d.listedRoom(), 0);
    ASSERT_GT(d.Grid1->rows(), 1);
    EXPECT_TRUE(d.TreeView1->currentItem()->text(0).contains(u'('));
    PressKey(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(d.Grid1));
    PressKey(d.Grid1, Qt::Key_Down);
    ASSERT_TRUE(d.Command1->isEnabled());
    const QString id = d.Grid1->textMatrix(d.Grid1->row(), 13);
    PressOn(d.Command1, Qt::Key_Return);
    frm产权人变更数据输入* f = d.entryForm();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ActivateWindow(f));
    QCoreApplication::processEvents();
    f->Text1[kBox备注]->setFocus();
    TypeText(f->Text1[kBox备注], "补登");
    PressKey(Qt::Key_Tab);
    ASSERT_TRUE(FocusComesTo(f->Command1));
    PressKey(f->Command1, Qt::Key_Return);
    EXPECT_TRUE(db().scalar("SELECT 备注 FROM 业主信息变更 WHERE ID = ?", {id}).toString().endsWith("补登"));
    EXPECT_TRUE(d.Grid1->textMatrix(d.Grid1->row(), 12).endsWith("补登"));
}
