#include "common/forms.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class Forms : public UiTest {};

TEST_F(Forms, DecimalFilterLetsDigitsAndOnePointThrough) {
    struct Case { int key; const char* text; int kept; const char* message; };
    const Case cases[] = {
        {'.', "12.5", 0, "小数点已经存在"}, {'7', "12.5", '7', ""}, {8, "12.5", 8, ""}, {13, "12.5", 13, ""},
        {'.', "", '.', ""}, {'-', "1", '-', ""}, {',', "", 0, "只能输入数字和小数点"},
        {22, "", 0, "只能输入数字和小数点"}, {3, "", 0, "只能输入数字和小数点"}, {27, "", 0, "只能输入数字和小数点"},
    };
    for (const Case& c : cases) {
        ui.clear();
        EXPECT_EQ(DecimalKeyFilter(c.key, QString::fromUtf8(c.text)), c.kept) << c.key;
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message)) << c.key;
    }
}

TEST_F(Forms, IntegerFilterRefusesThePoint) {
    EXPECT_EQ(IntegerKeyFilter('.'), 0);
    EXPECT_EQ(ui.lastText(), QString::fromUtf8("只能输入数字"));
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::None);
    EXPECT_EQ(IntegerKeyFilter('-'), '-');
    EXPECT_EQ(IntegerKeyFilter(13), 13);
}

TEST_F(Forms, FilterOnALineEditSwallowsRefusedKeys) {
    QLineEdit edit;
    InstallDecimalFilter(&edit);
    QTest::keyClicks(&edit, "12.5.3a");
    EXPECT_EQ(edit.text(), "12.53");
    EXPECT_EQ(ui.texts(), (QStringList{QString::fromUtf8("小数点已经存在"), QString::fromUtf8("只能输入数字和小数点")}));
}

TEST_F(Forms, ErrorBoxes) {
    ShowError(-2147217900, "Combo1_Click", "某窗体");
    EXPECT_EQ(ui.messages.last().text, "-2147217900 Combo1_Click");
    EXPECT_EQ(ui.messages.last().title, "Tenvara");
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::None);
    ShowErrorDetails(3021, "无当前记录");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("错误号：3021\r\n错误描述：无当前记录"));
    EXPECT_EQ(ui.messages.last().title, "Tenvara");
    ShowErrorDetails(5, "x", "提示");
    EXPECT_EQ(ui.messages.last().title, QString::fromUtf8("提示"));
    ShowErrorBrief(3021, "无当前记录");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("3021 无当前记录"));
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
}

TEST_F(Forms, LockDateIsNeverSetSoEveryDateIsAfterIt) {
    EXPECT_TRUE(IsAfterLockDate(QDate(1990, 1, 1)));
    EXPECT_TRUE(IsAfterLockDate(QDate(2099, 1, 1)));
}

TEST_F(Forms, CenterFormPlacesAChildInTheClientArea) {
    QMdiArea area;
    area.resize(800, 600);
    SetMainClientArea(&area);
    auto* w = new QWidget;
    w->resize(1000, 200);
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->resize(1000, 200);
    CenterForm(w);
    EXPECT_LT(sub->x(), 0);  // wider than the client area
    EXPECT_EQ(sub->y(), (area.viewport()->height() - sub->height()) / 2);
    SetMainClientArea(nullptr);
}
