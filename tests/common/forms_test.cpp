/*
 * Drives the shared form helpers and checks what a clerk would see: in the UiTest fixtures a test
 * calls a helper or sends key events, then reads the recorded boxes through ui.messages and
 * ui.lastText(). Key filters, error boxes, dates and amounts are checked by value; focus,
 * clipboard and sub-windows are checked on real widgets. Some helpers work on state shared by the
 * whole process, such as the main client area and gLockDate, so the tests that set it put it back
 * before they end. Tests that depend on focus first activate their window, and those that wait for
 * a later reaction do so with WaitFor.
 */
#include "common/date_box.h"
#include "common/forms.h"
#include "common/db.h"
#include "common/money.h"
#include "support/wait.h"
#include "common/session.h"
#include "support/db_fixture.h"
#include "support/wait.h"
#include "support/keys.h"
#include "common/values.h"
#include "common/screens.h"
#include <QApplication>
#include <QIcon>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class Forms : public UiTest {};

TEST_F(Forms, DecimalFilterLetsDigitsAndOnePointThrough) {
    // key is the character code asked about and text is what the box already holds. kept is the
    // filter's answer: the same code lets the key through, 0 swallows it.
    struct Case { int key; const char* text; int kept; const char* message; };
    // The answer depends on the text as well as the key: '.' is refused for "12.5" but kept for
    // "". Codes 8 and 13 pass silently, while the control codes 22, 3 and 27 are refused with a
    // message, so a box must not ask the filter about keys that arrive with such codes.
    const Case cases[] = {
        {'.', "12.5", 0, "小数点已经存在"}, {'7', "12.5", '7', ""}, {8, "12.5", 8, ""}, {13, "12.5", 13, ""},
        {'.', "", '.', ""}, {'-', "1", '-', ""}, {',', "", 0, "只能输入数字和小数点"},
        {22, "", 0, "只能输入数字和小数点"}, {3, "", 0, "只能输入数字和小数点"}, {27, "", 0, "只能输入数字和小数点"},
    };
    for (const Case& c : cases) {
        // lastText() reads the latest message, so one left by the case before would be mistaken
        // for this case's and break those that expect none.
        ui.clear();
        EXPECT_EQ(DecimalKeyFilter(c.key, QString::fromUtf8(c.text)), c.kept) << c.key;
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message)) << c.key;
    }
}

// A list too long for a message box is shown in one the clerk can scroll, and saved as text.
TEST_F(Forms, ALongListIsShownWholeAndSavedAsText) {
    QStringList lines;
    for (int i = 1; i <= 500; ++i) lines << QStringLiteral("第%1行 未导入").arg(i);
    ShowLines("以下500行未导入：", "系统提示", lines);
    // One box carries everything: the heading is its text and the 500 rows travel separately in
    // lines, uncut.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.last().text, "以下500行未导入：");
    EXPECT_EQ(ui.messages.last().lines, lines);
    const QString path = tempPath("未导入.txt");
    // The result is an error text, so "" means the file was written.
    EXPECT_EQ(SaveLinesToFile(path, lines.mid(0, 2)), "");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read without text mode, so the raw bytes are compared: UTF-8 with no byte order mark, and
    // "\r\n" after each line, the last one included.
    EXPECT_EQ(f.readAll(), QStringLiteral("第1行 未导入\r\n第2行 未导入\r\n").toUtf8());
    // A missing folder is not created; the caller gets a text to show instead.
    EXPECT_NE(SaveLinesToFile(tempPath("no/such/folder/x.txt"), lines), "");
}

// A print job's name, offered by the print dialog as the name of a PDF file (with ".pdf"): a
// short title as it is; a longer one cut to the file system's 255 bytes between its beginning
// and its ending, at whole characters.
TEST(PrintJobNames, ALongTitleIsCutBetweenItsBeginningAndItsEnding) {
    const QString shortTitle = QStringLiteral("物业管理费、水费月表报");
    EXPECT_EQ(PrintJobName(shortTitle), shortTitle);
    // 251 one-byte letters and the 4 bytes of ".pdf" make exactly 255, the longest name that must
    // come back uncut.
    const QString justFits = QString(251, u'a');
    EXPECT_EQ(PrintJobName(justFits), justFits);
    struct Case {
        const char* what;
        QString title;
    };
    // The limit counts bytes of UTF-8, not characters. The first title has 303 bytes; the second
    // has 8 x 14 + 3 = 115 characters but 345 bytes; the third has 80 x 4 + 9 = 329. All are past
    // 251 and must be cut, though the second would pass a limit counted in characters.
    const Case cases[] = {
        {"letters", QString(300, u'b') + QStringLiteral("end")},
        {"Chinese", QStringLiteral("第一号楼公共区域专项维修费、").repeated(8) + QStringLiteral("月表报")},
        {"characters of four bytes", QString::fromUtf8("\xF0\xA0\x80\x80").repeated(80) + QStringLiteral("月表报")},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = PrintJobName(c.title);
        EXPECT_LE((name + ".pdf").toUtf8().size(), 255);
        EXPECT_GT((name + ".pdf").toUtf8().size(), 240);  // cut no shorter than it needs
        // None of the titles contains "…" itself, so the first one found marks the cut. What
        // stands before it must begin the title and what stands after it must end the title.
        const qsizetype gap = name.indexOf(QStringLiteral("…"));
        ASSERT_GT(gap, 0) << name.toStdString();
        EXPECT_TRUE(c.title.startsWith(name.left(gap)));
        EXPECT_TRUE(c.title.endsWith(name.mid(gap + 1)));
        // More than three UTF-16 units must survive after the cut, so the whole of "end" or "月表报"
        // is kept with something before it.
        EXPECT_GT(name.size() - gap - 1, 3) << name.toStdString();
        // toUcs4() turns half of a surrogate pair into U+FFFD. The third title is mostly such
        // pairs, so a cut that counted QChars could split one.
        EXPECT_FALSE(name.toUcs4().contains(0xFFFD)) << "a character was split";
        // Creating the file proves that the file system itself takes the name, beyond the byte
        // count above. The temporary folder removes it afterwards.
        QFile pdf(folder.filePath(name + ".pdf"));
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly)) << pdf.errorString().toStdString();
    }
}

TEST_F(Forms, IntegerFilterRefusesThePoint) {
    // The point is refused even with nothing typed yet: this filter is not given the box's text,
    // as its answer needs only the key. The minus sign and code 13 pass as they do in the decimal
    // filter.
    EXPECT_EQ(IntegerKeyFilter('.'), 0);
    EXPECT_EQ(ui.lastText(), QString::fromUtf8("只能输入数字"));
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::None);
    EXPECT_EQ(IntegerKeyFilter('-'), '-');
    EXPECT_EQ(IntegerKeyFilter(13), 13);
}

TEST_F(Forms, FilterOnALineEditSwallowsRefusedKeys) {
    QLineEdit edit;
    InstallDecimalFilter(&edit);
    // The second point and the letter are dropped while the keys around them still arrive, which
    // leaves "12.53". Each refused key gives one message, in the order typed.
    QTest::keyClicks(&edit, "12.5.3a");
    EXPECT_EQ(edit.text(), "12.53");
    EXPECT_EQ(ui.texts(), (QStringList{QString::fromUtf8("小数点已经存在"), QString::fromUtf8("只能输入数字和小数点")}));
}

TEST_F(Forms, ErrorBoxes) {
    ShowError(-2147217900, "Combo1_Click", "某窗体");
    EXPECT_EQ(ui.messages.last().text,
              QString::fromUtf8("操作没有完成（错误号 -2147217900，Combo1_Click）。请重试；如仍不成功，请与系统管理员联系。"));
    EXPECT_EQ(ui.messages.last().title, "Tenvara");
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::None);
    // With no title passed, the box gets the same title as ShowError's; a third argument replaces
    // it, as "提示" does below.
    ShowErrorDetails(3021, "无当前记录");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("错误号：3021\r\n错误描述：无当前记录"));
    EXPECT_EQ(ui.messages.last().title, "Tenvara");
    ShowErrorDetails(5, "x", "提示");
    EXPECT_EQ(ui.messages.last().title, QString::fromUtf8("提示"));
    ShowErrorBrief(3021, "无当前记录");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("无当前记录（错误号 3021）"));
    EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
}

// A refusal the program words itself shows as its words; a database's failure keeps its number.
TEST_F(Forms, ErrorBoxesShowARefusalAsItsWords) {
    const QString numbered = QStringLiteral("错误号: %1 错误描述: %2");
    // The text holds a "%1" of its own, which must come out unchanged. Filling a pattern with
    // chained arg() calls, text first, would put the number into that "%1" instead of its proper
    // place.
    const DbError failure(-2147217900, "数据库没有完成这次操作（%1）", false, DbError::Kind::Failure);
    ShowErrorDetails(failure, "提示");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("错误号：-2147217900\r\n错误描述：数据库没有完成这次操作（%1）"));
    EXPECT_EQ(ErrorDetailsText(failure, numbered), QString::fromUtf8("错误号: -2147217900 错误描述: 数据库没有完成这次操作（%1）"));
    ShowError(failure, "SSCommand4_click");
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("数据库没有完成这次操作（%1）（错误号 -2147217900，SSCommand4_click）"));
    ShowErrorBrief(failure);
    EXPECT_EQ(ui.messages.last().text, QString::fromUtf8("数据库没有完成这次操作（%1）（错误号 -2147217900）"));
    // The last of these has the same number as the failure above but is not marked Kind::Failure,
    // so it is the kind and not the number that decides whether the number is shown. For a refusal
    // the caller's pattern and the name of the event are dropped too.
    for (const DbError& refusal : std::initializer_list<DbError>{ConcurrencyError("第1行已被其他工作站修改，请重新显示！"),
                                                                DuplicateRowError("段号重复，请核对！"), MoneyRangeError(),
                                                                DbError(-2147217900, "没有可保存的凭证分录。")}) {
        ShowErrorDetails(refusal, "提示");
        EXPECT_EQ(ui.messages.last().text, refusal.text());
        EXPECT_EQ(ui.messages.last().title, QString::fromUtf8("提示"));
        EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(ErrorDetailsText(refusal, numbered), refusal.text());
        ShowError(refusal, "SSCommand4_click");
        EXPECT_EQ(ui.messages.last().text, refusal.text());
        ShowErrorBrief(refusal);
        EXPECT_EQ(ui.messages.last().text, refusal.text());
        EXPECT_EQ(ui.messages.last().icon, MsgIcon::Information);
    }
}

TEST_F(Forms, LockDateIsNeverSetSoEveryDateIsAfterIt) {
    // Relies on gLockDate being empty, so a test that sets it has to clear it again.
    EXPECT_TRUE(IsAfterLockDate(QDate(1990, 1, 1)));
    EXPECT_TRUE(IsAfterLockDate(QDate(2099, 1, 1)));
}

// The lock date is read by common's one date parser (a stored time may follow).
TEST_F(Forms, LockDateIsReadByTheDateParser) {
    for (const char* stored : {"2024-05-01", "2024/5/1", "2024-05-01 00:00:00"}) {
        gLockDate = QString::fromLatin1(stored);
        // The lock day itself counts as locked; the first free day is the one after it. A stored
        // time does not change that.
        EXPECT_FALSE(IsAfterLockDate(QDate(2024, 5, 1))) << stored;
        EXPECT_TRUE(IsAfterLockDate(QDate(2024, 5, 2))) << stored;
    }
    // February 30 cannot be read as a date. The answer is then "not after" even for 2099, with a
    // message, so an unreadable lock date locks everything instead of nothing.
    gLockDate = "2024-02-30";
    EXPECT_FALSE(IsAfterLockDate(QDate(2099, 1, 1)));
    EXPECT_EQ(ui.lastText(), "类型不匹配");
    // gLockDate is global; left set, it would lock dates in tests that run later in the same
    // process.
    gLockDate.clear();
}

// A child window opens whole inside the work area and carries the program's icon.
TEST_F(Forms, ChildWindowsOpenInsideTheWorkAreaWithTheProgramIcon) {
    QMdiArea area;
    area.resize(1024, 768);
    area.show();
    SetMainClientArea(&area);
    auto* w = new QWidget;
    // Larger than the 1024 x 768 area and then moved to 300, 200, so both the size and the
    // position have to be corrected.
    w->resize(1400, 900);
    QMdiSubWindow* sub = AddMdiChild(&area, w);
    sub->move(300, 200);
    sub->show();
    // The correction may come only once events are handled, so they are given time here. The
    // result is not checked because the expectation below repeats the condition and prints the
    // geometry.
    WaitFor([&] { return area.viewport()->rect().contains(sub->geometry()); });
    const QRect inside = area.viewport()->rect();
    EXPECT_TRUE(inside.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().width();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // QIcon has no comparison, so both icons are drawn at 16 pixels and the images compared.
    EXPECT_EQ(sub->windowIcon().pixmap(16).toImage(), ProgramIcon().pixmap(16).toImage());
    // The area is local to this test and must not stay registered after it is destroyed.
    SetMainClientArea(nullptr);
}

TEST(Values, LeadingNumbersThroughOneReader) {
    EXPECT_EQ(LeadingNumber(" 12.5cm"), 12.5);
    // Reading stops at the first character that cannot belong to the number. Without the exponent
    // option that is the "e", giving 1.5; with it the same text gives 150.
    EXPECT_EQ(LeadingNumber("1.5e2"), 1.5);
    EXPECT_EQ(LeadingNumber("1.5e2", {.exponent = true}), 150);
    EXPECT_EQ(LeadingNumber("1e309", {.exponent = true}), 0);  // beyond a double: no number
    // A thousands comma ends the number as well, so "1,234.50" is one yuan. An amount too large
    // for Money throws, whereas the number reader above answers 0.
    EXPECT_EQ(LeadingAmount("1,234.50"), Money::Yuan(1));
    EXPECT_THROW(LeadingAmount("99999999999999999999"), MoneyRangeError);
}

// A date text of no known form stands for the day the queries' text comparisons put it under.
TEST(Values, AStoredDateOfNoKnownFormStandsForTheDayItSortsUnder) {
    // The day is the last one whose yyyy-MM-dd text does not sort after the stored text. "2024年…"
    // and "2024-13-01" sort after "2024-12-31" but before 2025; "2024-02-3x" falls between
    // February 29 and March 1; "2023-" comes before "2023-01-01", hence 2022-12-31. "+1" sorts
    // before every digit and gets the first day, "三" after them all and gets the last. Blank and
    // null give an invalid date.
    const struct {
        QVariant stored;
        QDate day;
    } cases[] = {
        {QStringLiteral("2024-03-15 10:20:00"), QDate(2024, 3, 15)},
        {QStringLiteral("2024/03/15"), QDate(2024, 3, 15)},
        {QStringLiteral("2024-03-15上午"), QDate(2024, 3, 15)},
        {QStringLiteral("2024年3月15日"), QDate(2024, 12, 31)},
        {QStringLiteral("2024-13-01"), QDate(2024, 12, 31)},
        {QStringLiteral("2024-02-3x"), QDate(2024, 2, 29)},
        {QStringLiteral("2023-"), QDate(2022, 12, 31)},
        {QStringLiteral("+1"), QDate(1, 1, 1)},
        {QStringLiteral("三月十五日"), QDate(9999, 12, 31)},
        {QStringLiteral(" "), QDate()},
        {QVariant(), QDate()},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredDateAsCompared(c.stored), c.day) << c.stored.toString().toStdString();
}

TEST_F(Forms, CenterFormPlacesAChildInTheClientArea) {
    QMdiArea area;
    area.resize(800, 600);
    SetMainClientArea(&area);
    auto* w = new QWidget;
    w->resize(1000, 200);
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->resize(1000, 200);
    // Called with the inner widget, yet it is the frame around it that is moved and narrowed. The
    // height already fits, so vertically the frame is centred.
    CenterForm(w);
    // wider than the client area: it is narrowed to fit and opens inside it
    EXPECT_EQ(sub->x(), 0);
    EXPECT_LE(sub->width(), area.viewport()->width());
    EXPECT_EQ(sub->y(), (area.viewport()->height() - sub->height()) / 2);
    SetMainClientArea(nullptr);
}

#include "common/clock.h"
#include "common/money_edit.h"
#include "common/values.h"
#include "common/screens.h"
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A key press as an X11 session delivers it: Tab carries "\t", Delete U+007F,
// Ctrl+letter the control character.
void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    // sendEvent hands the key straight to w and returns once it is handled, so the caller can
    // check the result on its next line.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// A form with an amount box between two plain boxes, and a decimal and an integer box.
class NumericBoxes : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* l = new QVBoxLayout(&form);
        // Adding a box to the layout makes the form its parent, and the order of joining becomes
        // the Tab order: before, money, after, decimal, integer. The tests below count on it.
        for (QWidget* w : std::initializer_list<QWidget*>{before, money, after, decimal, integer}) l->addWidget(w);
        InstallDecimalFilter(decimal);
        InstallIntegerFilter(integer);
        form.show();
        // Qt gives keyboard focus only within an active window. If activation fails here, the test
        // body is not run.
        ASSERT_TRUE(ActivateWindow(&form));
    }
    QWidget form;
    // The boxes start without a parent and belong to the form once SetUp has laid them out; the
    // form deletes them with itself.
    QLineEdit* before = new QLineEdit;
    MoneyEdit* money = new MoneyEdit;
    QLineEdit* after = new QLineEdit;
    QLineEdit* decimal = new QLineEdit;
    QLineEdit* integer = new QLineEdit;
};
}

TEST_F(NumericBoxes, TabAndShiftTabLeaveEveryNumericBox) {
    for (QLineEdit* box : {static_cast<QLineEdit*>(money), decimal, integer}) {
        box->setFocus();
        box->setText(QStringLiteral("12"));
        PressKey(box, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_NE(QApplication::focusWidget(), box) << "Tab stays in the box";
        box->setFocus();
        PressKey(box, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
        EXPECT_NE(QApplication::focusWidget(), box) << "Shift+Tab stays in the box";
        // The key carried "\t", which must neither be typed into the box nor disturb its text.
        EXPECT_EQ(box->text(), "12");
    }
    // The loop shows only that focus leaves; here it must reach the neighbour, and no filter may
    // have complained about the tab character.
    money->setFocus();
    PressKey(money, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(FocusComesTo(after));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
}

// A date box is left by one Tab or Shift+Tab, from whichever of its parts; the arrows move
// between its parts.
TEST_F(NumericBoxes, TabAndShiftTabLeaveADateBoxAtOnce) {
    auto* date = new DateBox(QDate(2024, 3, 15));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form.layout()->addWidget(date);
    auto* next = new QLineEdit;
    form.layout()->addWidget(next);
    // A QDateTimeEdit normally uses Tab to step through its year, month and day, so leaving is
    // tried from each of the three.
    for (int section = 0; section < 3; ++section) {
        date->setFocus();
        ASSERT_TRUE(FocusComesTo(date));
        date->setCurrentSectionIndex(section);
        // This PressKey names no widget, so it is not the helper above.
        PressKey(Qt::Key_Tab);
        EXPECT_TRUE(FocusComesTo(next)) << "from part " << section;
        date->setFocus();
        date->setCurrentSectionIndex(section);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        // The date box joined the form after the integer box, so that one comes before it in Tab
        // order.
        EXPECT_TRUE(FocusComesTo(integer)) << "from part " << section;
    }
    date->setFocus();
    date->setCurrentSectionIndex(0);
    // Five steps right from the year end in the month, so Up turns March into April and leaves
    // year and day alone.
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(date->date(), QDate(2024, 4, 15));
}

TEST_F(NumericBoxes, DeleteArrowsAndEditingShortcutsEdit) {
    money->setFocus();
    money->setText(QStringLiteral("123.45"));
    money->setCursorPosition(0);
    // Delete arrives with the text U+007F; treated as a typed character it would be refused
    // instead of removing the "1".
    PressKey(money, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    EXPECT_EQ(money->text(), "23.45");
    PressKey(money, Qt::Key_End, Qt::NoModifier, QString());
    PressKey(money, Qt::Key_Left, Qt::NoModifier, QString());
    EXPECT_EQ(money->cursorPosition(), 4);
    // These shortcuts carry control characters, some of which the decimal filter refuses when
    // asked directly. They must edit the text, and the last line checks that no message appeared.
    PressKey(money, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(money->selectedText(), "23.45");
    PressKey(money, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "23.45");
    PressKey(money, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    EXPECT_EQ(money->text(), "");
    PressKey(money, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(money->text(), "23.45");
    // One undo takes back the whole paste.
    PressKey(money, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(money->text(), "");
    PressKey(money, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
}

TEST_F(NumericBoxes, PastedTextIsCheckedLikeTypedText) {
    struct Case { QLineEdit* box; const char* before; const char* pasted; const char* after; const char* message; };
    // A paste is taken whole or not at all: "2a" after "1" leaves "1", not "12". The text is
    // judged together with what is already there, so ".5" fails on "1.5" for its second point. The
    // 16-digit amount has only valid characters and is refused for its size.
    const Case cases[] = {
        {money, "1", "2.5", "12.5", ""},
        {money, "1", "2a", "1", "只能输入数字和小数点"},
        {money, "1.5", ".5", "1.5", "小数点已经存在"},
        {money, "", "1000000000000000", "", "金额超出范围：金额不能超过 ±922337203685477.5807"},
        {integer, "7", "1.5", "7", "只能输入数字"},
        {decimal, "", "-3.25", "-3.25", ""},
    };
    for (const Case& c : cases) {
        ui.clear();
        c.box->setFocus();
        c.box->setText(QString::fromUtf8(c.before));
        // Puts the cursor at the end with nothing selected, so the paste adds to the text instead
        // of replacing it.
        c.box->end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        PressKey(c.box, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.after)) << c.pasted;
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message)) << c.pasted;
    }
}

TEST_F(NumericBoxes, AnAmountOutOfRangeIsRefusedAsItIsTyped) {
    money->setFocus();
    QTest::keyClicks(money, "922337203685477");
    EXPECT_TRUE(ui.messages.isEmpty());
    // A sixteenth digit would make 9223372036854779, past the limit, so the key is dropped and the
    // text stays.
    QTest::keyClicks(money, "9");
    EXPECT_EQ(money->text(), "922337203685477");
    EXPECT_EQ(ui.lastText(), kAmountOutOfRangeText);
    ui.clear();
    // This reaches the limit exactly: counted in ten-thousandths, 9223372036854775807 is the
    // largest signed 64-bit number.
    QTest::keyClicks(money, ".5807");
    EXPECT_EQ(money->text(), "922337203685477.5807");
    EXPECT_TRUE(money->hasValidValue());
    EXPECT_EQ(money->value().toString(4), "922337203685477.5807");
    money->setText(QStringLiteral("922337203685477.9999"));  // set by code: still no wrapped value
    // value() answers zero for a text it cannot hold, so only hasValidValue() tells this from a
    // real 0.
    EXPECT_FALSE(money->hasValidValue());
    EXPECT_TRUE(money->value().isZero());
}

TEST_F(NumericBoxes, EnterOnAFocusedButtonClicksItAndEnterInABoxStillMovesOn) {
    QDialog dlg;
    auto* l = new QVBoxLayout(&dlg);
    auto* box = new QLineEdit;
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    // In a QDialog an auto-default button becomes the default while it has focus. With that off,
    // 确定 stays the default, and Return on 取消 would click 确定 if the dialog's own rule applied.
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    ok->setDefault(true);
    l->addWidget(box);
    l->addWidget(ok);
    l->addWidget(cancel);
    int oks = 0, cancels = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
    EnterMovesFocus(box);
    dlg.show();
    ASSERT_TRUE(ActivateWindow(&dlg));

    cancel->setFocus();
    PressKey(cancel, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);  // the focused button, not the default one
    ok->setFocus();
    // The keypad's Enter is a different key code from Return and must work the same.
    PressKey(ok, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(oks, 1);
    ok->setEnabled(false);
    cancel->setFocus();
    box->setFocus();
    PressKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(FocusComesTo(cancel));  // the disabled 确定 is skipped
    // Still the two clicks from before: Enter in the box moved the focus and pressed nothing.
    EXPECT_EQ(oks + cancels, 2);
}

TEST(DesktopConventions, QtDialogsSpeakChineseAndScreenFontsMapToCjkFonts) {
    // translate() returns its source text when no translation is loaded, so a different result
    // proves that one is installed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    for (const char* family : {"宋体", "黑体", "隶书", "幼圆", "SimSun"}) {
        const QString name = QString::fromUtf8(family);
        const QStringList candidates = CjkSubstitutes(name);
        ASSERT_FALSE(candidates.isEmpty()) << family;
        // QFontInfo names the font really used, not the one asked for. It must be one of the
        // candidates, or the text would be shown in some unrelated font.
        EXPECT_TRUE(candidates.contains(QFontInfo(QFont(name, 9)).family())) << family << " shows as "
                                                                            << QFontInfo(QFont(name, 9)).family().toStdString();
    }
    EXPECT_TRUE(CjkSubstitutes(QStringLiteral("Arial")).isEmpty());
}

TEST(DesktopClock, StatusClocksFollowTheTimeEverySecond) {
    SetFixedClock(QDateTime(QDate(2026, 3, 1), QTime(9, 59, 58)));
    // On the heap because it is deleted halfway through, while the date label goes on.
    auto* time = new QLabel;
    QLabel date;
    ShowClockIn(time, QStringLiteral("HH:mm:ss"));
    ShowClockIn(&date, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(time->text(), "09:59:58");
    // Changing the fixed time does not touch the labels; they follow at the next tick, for which
    // the test waits.
    SetFixedClock(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1)));
    EXPECT_TRUE(WaitFor([&] { return time->text() == "00:00:01"; }));  // the one timer ticks each second
    EXPECT_EQ(time->text(), "00:00:01");
    EXPECT_EQ(date.text(), "2026-03-02");
    delete time;  // a closed panel drops out of the clock
    SetFixedClock(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 1)));
    // Ticks at once instead of waiting for the timer. The deleted label must not be written to,
    // and the remaining one must still be updated.
    TickClocks();
    EXPECT_EQ(date.text(), "2026-03-03");
    SetFixedClock({});
}

namespace {
class ScreensToFront : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        area.resize(900, 700);
        SetMainClientArea(&area);
        // Runs before each test, so the same two names are registered repeatedly in one process.
        for (const char* name : {"测试调用窗体", "测试被调窗体"})
            RegisterScreen(QString::fromUtf8(name), ScreenKind::MdiChild,
                           [](const ScreenRequest&) { return new QLabel(QStringLiteral("screen")); });
        area.show();
        ASSERT_TRUE(ActivateWindow(&area));
    }
    void TearDown() override {
        // Screens are closed and their postponed deletions carried out while the area is still
        // registered. No event loop is running here to handle deleteLater(), so those events are
        // sent by hand.
        area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMainClientArea(nullptr);
        UiTest::TearDown();
    }
    // A screen's parent is its frame in the area. The result is null for a widget without one, and
    // the tests use it unchecked.
    static QMdiSubWindow* FrameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    QMdiArea area;
};
}

TEST_F(ScreensToFront, AScreenOpenedAfterAMessageBoxComesToTheFrontOnceTheCallerIsActiveAgain) {
    QWidget* caller = ShowScreen(QString::fromUtf8("测试调用窗体"));
    FrameOf(caller)->showMaximized();
    QWidget* called = ShowScreen(QString::fromUtf8("测试被调窗体"));
    // The message box closes: the focus goes back to the maximised caller.
    area.setActiveSubWindow(FrameOf(caller));
    // Nothing asks for the called screen again at this point; it has to return to the front by
    // itself after the caller became active, hence the wait.
    WaitFor([&] { return area.activeSubWindow() == FrameOf(called); });
    EXPECT_EQ(area.activeSubWindow(), FrameOf(called));

    // Asked for again while open: the same screen comes to the front again.
    area.setActiveSubWindow(FrameOf(caller));
    // The same pointer comes back, so the open screen is reused and no second one is created.
    EXPECT_EQ(ShowScreen(QString::fromUtf8("测试被调窗体")), called);
    area.setActiveSubWindow(FrameOf(caller));
    WaitFor([&] { return area.activeSubWindow() == FrameOf(called); });
    EXPECT_EQ(area.activeSubWindow(), FrameOf(called));
}

TEST_F(ScreensToFront, AScreenThatClosesItselfTakesItsFrameAlong) {
    QWidget* screen = ShowScreen(QString::fromUtf8("测试调用窗体"));
    ASSERT_EQ(area.subWindowList().size(), 1);
    screen->close();  // its own 确定 or 退出
    // Deletion goes in two rounds, with ordinary events between them, so that a frame scheduled
    // for deletion only after its screen has gone is also removed before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST(OneDateParser, FormsAndRules) {
    struct Case { const char* text; DateRules rules; const char* date; };
    // An empty date means refused, since an invalid QDate prints as "". The rules decide some
    // cases: a time after the date passes only with kStoredDateRules, and 1700-01-01 is a date by
    // default but not with kDatabaseDateRules. Without a day, as in "2024-3", nothing is filled
    // in.
    const Case cases[] = {
        {"2024-03-05", {}, "2024-03-05"},        {" 2024/3/5 ", {}, "2024-03-05"},
        {"2024.3.5", {}, "2024-03-05"},          {"20240305", {}, "2024-03-05"},
        {"2024-02-30", {}, ""},                  {"2024-3", {}, ""},
        {"", {}, ""},                            {"abc", {}, ""},
        {"2024-03-05 13:45:07", {}, ""},         {"2024-03-05 13:45:07", kStoredDateRules, "2024-03-05"},
        {"2024-03-05T13:45:07.123", kStoredDateRules, "2024-03-05"},
        {"1700-01-01", {}, "1700-01-01"},        {"1700-01-01", kDatabaseDateRules, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text), c.rules).toString(QStringLiteral("yyyy-MM-dd")),
                  QString::fromUtf8(c.date)) << c.text;
}
