/*
 * Checks the building picker from its filter text to the result it hands back. The tests build the
 * dialog from a request and call its click handlers directly, then read the "result" property,
 * which holds the filter and the keys. The last test opens it by its registered name instead, so
 * the modal run is covered too.
 */
#include "common/door_number_picker_form.h"
#include "common/register.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

TEST(DoorNumberFilter, JoinsTheChosenKeysInListOrder) {
    EXPECT_EQ(DoorNumberFilter({7}), "L_ID=7");
    EXPECT_EQ(DoorNumberFilter({12, 15, 31}), "L_ID=12 OR L_ID=15 OR L_ID=31");
    EXPECT_EQ(DoorNumberFilter({}), "");
}

class DoorNumberPicker : public UiTest {
protected:
    static ScreenRequest Request() {
        QList<DoorNumberEntry> entries;
        // Row i of the list, counted from 0, gets the key 101 + i, so rows 1 and 4 stand for 102
        // and 105.
        for (int i = 1; i <= 6; ++i) entries << DoorNumberEntry{QStringLiteral("长江路%1号").arg(i), 100 + i};
        return {.role = QStringLiteral("综合月报表B"), .request = DoorNumberPickerRequest{entries}};
    }
};

TEST_F(DoorNumberPicker, HandsTheChosenBuildingsToTheReport) {
    frm选择门牌 f(Request());
    EXPECT_EQ(f.windowTitle(), "选择门牌");
    ASSERT_EQ(f.List1->count(), 6);
    f.Command1_Click();
    EXPECT_EQ(ui.texts(), QStringList{"请选择门牌"});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    // Without a choice no result is set; the same dialog is then used again.
    EXPECT_FALSE(f.property("result").isValid());

    // Row 4 is selected before row 1, yet 102 must come first: the list's order counts, not the
    // order of selection.
    f.List1->item(4)->setSelected(true);
    f.List1->item(1)->setSelected(true);
    f.Command1_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QVariantMap r = f.property("result").toMap();
    EXPECT_EQ(r.value("Tag").toString(), "L_ID=102 OR L_ID=105");
    EXPECT_EQ(r.value("L_ID").toList(), (QVariantList{qint64(102), qint64(105)}));
}

TEST_F(DoorNumberPicker, ChooseAllAndClearToggle) {
    frm选择门牌 f(Request());
    EXPECT_EQ(f.Command3->text(), "选择全部");
    f.Command3_Click();
    EXPECT_EQ(f.List1->selectedItems().size(), 6);
    EXPECT_EQ(f.Command3->text(), "取消选择");
    f.Command3_Click();
    EXPECT_TRUE(f.List1->selectedItems().isEmpty());
    EXPECT_EQ(f.Command3->text(), "选择全部");
    f.Command3_Click();
    f.Command1_Click();
    EXPECT_EQ(f.property("result").toMap().value("Tag").toString(),
              "L_ID=101 OR L_ID=102 OR L_ID=103 OR L_ID=104 OR L_ID=105 OR L_ID=106");
}

TEST_F(DoorNumberPicker, OpenedByNameCancelClearsTheReportsChoice) {
    RegisterSharedDialogs();
    // Queued before RunScreen, which does not return until the dialog closes; the timer fires
    // inside the dialog's own event loop and presses cancel there.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<frm选择门牌*>(w); f && f->isVisible()) f->Command2_Click();
    });
    const QVariantMap r = RunScreen(kDoorNumberPickerForm, Request());
    EXPECT_EQ(r.value("Tag"), QVariant(QString()));
    EXPECT_EQ(r.value("Check4"), QVariant(false));
}
