#include "app/main_window.h"
#include "support/wait.h"
#include "demo_posts.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/rights.h"
#include "common/schema.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/to_excel_form.h"
#include "common/xlsx.h"
#include "invoicing/invoice_report_form.h"
#include "receivables/adjustment_form.h"
#include "receivables/completeness_form.h"
#include "receivables/difference_form.h"
#include "receivables/receivable_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The demo manager (1004, 经理 of every office) goes through a month by keyboard on the
// demo estate: generates the month, runs the completeness check and generates what is
// missing, makes a difference receivable, adjusts one receivable and exports the
// invoicing report. Each screen is opened through the menu entry the manager's post reaches.
namespace {
void Focus(QWidget* w) {
    // A screen just opened comes to the front once more when the event loop settles
    // (on a loaded machine that can take a while).
    WaitFor([] { return PendingScreenRaises() == 0; });
    WaitFor([w] {
        if (QApplication::focusWidget() == w) return true;
        if (!w->window()->isActiveWindow()) ActivateWindow(w->window());
        w->setFocus();
        return QApplication::focusWidget() == w;
    });
    ASSERT_EQ(QApplication::focusWidget(), w)
        << w->objectName().toStdString() << " visible " << w->isVisible() << " enabled " << w->isEnabled() << " focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
}
// Replaces a box's text as a clerk does: select all, then type.
void Retype(QLineEdit* box, const QString& text) {
    Focus(box);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(box, text);
}
void Press(QWidget* w, int key) {
    Focus(w);
    PressKey(w, key);
}
// Moves the combo box down by keyboard until its entry's code is `code`.
void ChooseCode(QComboBox* c, const QString& code) {
    Focus(c);
    for (int i = 0; i <= c->count() && c->currentText().section(u' ', 0, 0) != code; ++i) PressKey(Qt::Key_Down);
    ASSERT_EQ(c->currentText().section(u' ', 0, 0), code);
}
template <class Screen>
Screen* Opened(MDIForm1& w, const QString& entry, const QString& formName) {
    EXPECT_TRUE(w.isEntryEnabled(entry)) << entry.toStdString();
    w.trigger(entry);
    WaitFor([&] { return dynamic_cast<Screen*>(FindOpenScreen(formName)) != nullptr; });
    auto* s = dynamic_cast<Screen*>(FindOpenScreen(formName));
    EXPECT_NE(s, nullptr) << formName.toStdString();
    return s;
}
}  // namespace

class ManagerRound : public DbTest {};

TEST_F(ManagerRound, AMonthByKeyboardOnTheDemoEstate) {
    LoadDemoData(db());
    RegisterProgramScreensOnly();
    SetFixedClock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    LoginAs(QStringLiteral("1004"), QStringLiteral("D00"), QStringLiteral("P04"));
    MDIForm1 window;
    window.quitProgram = [] {};
    window.load();
    ASSERT_TRUE(gAllOffices);
    window.show();
    ASSERT_TRUE(ActivateWindow(&window));

    // 1. The month 202612 of office 01: every building, payer, item and nature.
    auto* gen = Opened<Frm应收款处理>(window, "应收帐款生成", "Frm应收款处理");
    ASSERT_TRUE(gen);
    EXPECT_GE(gen->cobGYD->count(), 2);  // every office
    ChooseCode(gen->cobGYD, "01");
    Retype(gen->Text5[0], "202612");
    Retype(gen->Text5[1], "202612");
    for (QCheckBox* all : {gen->Check1, gen->Check4, gen->Check2, gen->Check3}) Press(all, Qt::Key_Space);
    ASSERT_GT(gen->List4->count(), 0);
    const int already = count("WYZJ");
    Press(gen->Command2, Qt::Key_Return);
    const int generated = count("WYZJ") - already;
    EXPECT_GT(generated, 0);
    EXPECT_TRUE(gen->labText->text().startsWith(QStringLiteral("应收账生成完毕！记录数%1").arg(generated)))
        << gen->labText->text().toStdString();
    ui.clear();

    // 2. The completeness check of 2025, and the missing months generated.
    auto* check = Opened<frm日常应收数据完整性核对>(window, "应收帐完整性核对", "frm日常应收数据完整性核对");
    ASSERT_TRUE(check);
    ChooseCode(check->Combo1, "01");
    ChooseCode(check->Combo2, "01");
    Retype(check->Text1[2], "202501");
    Retype(check->Text1[3], "202512");
    Press(check->Check2, Qt::Key_Space);
    Press(check->Command3, Qt::Key_Return);
    ASSERT_EQ(check->listCount(), 2) << ui.lastText().toStdString();
    EXPECT_FALSE(check->Grid1->textMatrix(1, 1).isEmpty());  // every row has its address
    const int before = count("WYZJ");
    Press(check->Command1, Qt::Key_Return);
    EXPECT_EQ(count("WYZJ"), before + 2);
    EXPECT_EQ(check->listCount(), 0);
    Press(check->Command3, Qt::Key_Return);
    EXPECT_EQ(check->listCount(), 0);

    // 3. The difference of item 06 in 2025: one month, written once.
    auto* diff = Opened<frm应收差额生成>(window, "应收差额生成", "frm应收差额生成");
    ASSERT_TRUE(diff);
    EXPECT_GE(diff->Combo7->count(), 2);  // every office
    ChooseCode(diff->Combo7, "01");
    Press(diff->Check2, Qt::Key_Space);
    Retype(diff->Text2[0], "202501");
    Retype(diff->Text2[1], "202512");
    ChooseCode(diff->Combo4, "06");
    Press(diff->SSCommand6, Qt::Key_Return);
    ASSERT_EQ(diff->list().rows.size(), 1);
    EXPECT_EQ(diff->Grid3->textMatrix(1, 5), "5.00");
    ui.answers = {MsgResult::Yes};
    Press(diff->SSCommand1, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), QStringLiteral("差额应收生成成功，请核对！"));
    EXPECT_EQ(count("WYZJ WHERE ZJ_BZ = '差额' AND ZJ_LX = '06' AND ZJ_CNY = '202510' AND ZJ_JE = 5"), 1);
    ui.clear();

    // 4. One receivable of the month just generated, adjusted.
    auto* adj = Opened<frm应收帐调整>(window, "应收帐款调整", "frm应收帐调整");
    ASSERT_TRUE(adj);
    EXPECT_GE(adj->Combo6->count(), 2);
    ChooseCode(adj->Combo6, "01");
    ChooseCode(adj->Combo3, "01");
    Focus(adj->TreeView1);
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return})
        PressKey(key);
    ASSERT_NE(adj->chosenHousehold(), 0);
    ASSERT_GT(adj->MSFlexGrid1->rows(), 1);
    Focus(adj->MSFlexGrid1);
    PressKey(Qt::Key_End, Qt::ControlModifier);
    PressKey(Qt::Key_Return);
    const qint64 zj = adj->shownReceivable();
    ASSERT_NE(zj, 0);
    EXPECT_EQ(db().scalar("SELECT ZJ_CNY FROM WYZJ WHERE ZJ_ID = ?", {zj}).toString(), "202612");
    Retype(adj->Text1[2], "123.45");
    Press(adj->SSCommand4, Qt::Key_Return);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(Money::FromVariant(db().scalar("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?", {zj})), Money::Parse(u"123.45"));
    EXPECT_EQ(db().scalar("SELECT ZJ_DX FROM WYZJ WHERE ZJ_ID = ?", {zj}).toString(), QStringLiteral("壹佰贰拾叁圆肆角伍分"));

    // 5. The invoicing report of office 01 for the demo's receipts, exported.
    auto* report = Opened<frm开票数据统计>(window, "开票数据统计", "frm开票数据统计");
    ASSERT_TRUE(report);
    EXPECT_GE(report->Combo1->count(), 2);
    ChooseCode(report->Combo1, "01");
    Press(report->Check2, Qt::Key_Space);
    Press(report->Check1, Qt::Key_Space);
    Focus(report->DTPicker1);
    QTest::keyClicks(report->DTPicker1, "20261101");
    Focus(report->DTPicker2);
    QTest::keyClicks(report->DTPicker2, "20261231");
    Press(report->Command1[0], Qt::Key_Return);
    ASSERT_GT(report->records().size(), 0) << ui.lastText().toStdString();
    Press(report->Command1[1], Qt::Key_Return);
    auto* excel = dynamic_cast<frmToExcel*>(FindOpenScreen("frmToExcel"));
    ASSERT_NE(excel, nullptr);
    const QString path = tempPath("开票明细.xlsx");
    Retype(excel->Text1[0], path);
    excel->Toolbar1_ButtonClick("输出");
    const XlsxSheet sheet = ReadSheet(path, "开票明细表");
    EXPECT_EQ(sheet.text(0, 0), "(东城管理处) 开票明细表");
    EXPECT_GT(sheet.rowCount(), 4);
    delete excel;
    window.clientArea()->closeAllSubWindows();
    SetFixedClock({});
}
