/*
 * Walks one clerk's path from demo data to a printed PDF, then checks that loading and saving a
 * layout in the designer leaves its file unchanged. The data, the login and the layouts must be in
 * place before the forms open, and the month comes from the data itself.
 */
#include "common/db.h"
#include "support/wait.h"
#include "common/schema.h"
#include "common/session.h"
#include "notices/demo_layouts.h"
#include "notices/notice_designer_form.h"
#include "notices/notice_layout.h"
#include "notices/payment_notice_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include "support/pdf_words.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class DemoNotices : public DbTest {};

// On the demo estate a clerk of 东城 prints the payment notices of the month by keyboard
// alone, and the demo layout is one that the designer writes back byte for byte.
TEST_F(DemoNotices, ClerkPrintsTheDemoPaymentNoticesByKeyboard) {
    LoadDemoData(db());
    LoginAs(QStringLiteral("1002"), QStringLiteral("D01"), QStringLiteral("P02"));
    InstallDemoNoticeLayouts(db());
    // Picks the month in which the most different accounts of office 01 still owe, counting each
    // account once however many rows it has; a tie goes to the later month. This makes several
    // notices likely.
    const QString month = db().scalar(QStringLiteral(
        "SELECT w.ZJ_CNY FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
        "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE w.ZJ_SKRQ IS NULL AND y.说明 = '新进户' AND l.管理处 = '01' "
        "GROUP BY w.ZJ_CNY ORDER BY COUNT(DISTINCT w.ZH_ID) DESC, w.ZJ_CNY DESC LIMIT 1")).toString();
    ASSERT_FALSE(month.isEmpty());

    auto* f = new frm付款请求书打印(db());
    f->show();
    ASSERT_TRUE(ActivateWindow(f));
    f->Combo2->setFocus();
    QTest::keyClick(f->Combo2, Qt::Key_Down);  // 01 东城管理处
    QTest::keyClick(f->Combo2, Qt::Key_Return);
    f->Combo2_Click();
    ASSERT_GT(f->List2->count(), 0);
    f->Command1->setFocus();
    QTest::keyClick(f->Command1, Qt::Key_Return);
    // The changed caption shows that the customers are selected; a further press would offer to
    // cancel that.
    EXPECT_EQ(f->Command1->text(), QStringLiteral("取消全部客户"));
    f->Text5[0]->setFocus();
    f->Text5[0]->selectAll();
    TypeText(f->Text5[0], month);
    f->Combo1->setFocus();
    QTest::keyClick(f->Combo1, Qt::Key_Down);
    f->Combo1_Click();
    ASSERT_TRUE(f->Command3->isEnabled());
    f->Command3->setFocus();
    QTest::keyClick(f->Command3, Qt::Key_Return);
    ASSERT_FALSE(f->NoticeSet.isEmpty()) << ui.texts().join(u'|').toStdString();
    // Page Down can reach index 1 only if there are at least two notices, as current counts from
    // 0.
    ASSERT_GT(f->NoticeSet.size(), 1);
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(f->current, 1);
    PressKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(ui.printedPdfs.size(), 1);
    // Printing covers the whole set, one page per notice, although the second notice is on
    // display.
    EXPECT_EQ(PdfPageCount(ui.printedPdfs[0]), f->NoticeSet.size());
    const QString text = PdfText(ui.printedPdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("客户：")) && text.contains(QStringLiteral("东城管理处"))) << text.toStdString();
    f->close();

    QFile file(NoticeLayoutFile(QStringLiteral("物业费通知单")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept and the file closed before the designer saves, so the second read sees
    // what was written.
    const QByteArray demo = file.readAll();
    file.close();
    auto* d = new frm特殊单据格式设置(db());
    d->List8->setCurrentRow(0);
    d->LoadNoticeLayout();
    d->保存数据();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), demo);
    d->close();
}
