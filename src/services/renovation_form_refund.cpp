/*
 * Runs the refund panel of the renovation form: a hidden frame that opens over the form for one
 * stored fee row, takes a new refund or shows a saved one, and prints its voucher. Command10_Click
 * reads the fee from the database, keeps its id in panelFee_ and decides between typing and
 * read-only. Command6_Click and Command15_Click work on that id, whatever the grid selects later.
 * Saving goes through CheckRefund and SaveRefund, after which 显示凭证 refills the boxes from the
 * stored voucher. Either the save button or the print button is enabled, depending on whether a
 * voucher exists.
 */
#include "common/capitals.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "services/renovation_form.h"
#include "services/renovation_refund.h"
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The boxes of the refund panel: typed into while the refund is new, read-only once it is
// saved (what a saved refund shows and prints is its stored voucher).
void RefundBoxesEditable(frm装修登记& f, bool editable) {
    // Box 2, the subject name, is left out: buildRefundPanel makes it read-only for good, and it
    // is filled by code only.
    for (int i : {0, 1, 3}) f.Text3[i]->setReadOnly(!editable);
    f.Text5->setReadOnly(!editable);
    f.Text6->setReadOnly(!editable);
    // Radio buttons have no read-only mode, so they are disabled instead.
    for (QRadioButton* o : f.Option2) o->setEnabled(editable);
    f.DTPicker1->setEnabled(editable);
}
}  // namespace

// Must run before the panel's other methods, which use these widgets without a null test.
// Everything hangs below Picture2, itself a child of the form, so Qt deletes it all with the form.
void frm装修登记::buildRefundPanel() {
    Picture2 = new QFrame(this);
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    auto* g = new QGridLayout(Picture2);
    auto* title = new QLabel(QStringLiteral("退款凭证"), Picture2);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    g->addWidget(title, 0, 0, 1, 4, Qt::AlignHCenter);
    g->addWidget(new QLabel(QStringLiteral("凭证编号"), Picture2), 1, 0);
    Label1_19 = new QLabel(QStringLiteral("<保存时自动获取>"), Picture2);
    g->addWidget(Label1_19, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("退款日期"), Picture2), 1, 2);
    DTPicker1 = new DateBox(Picture2);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    g->addWidget(DTPicker1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("报销类型"), Picture2), 2, 0);
    // The two radio buttons get a parent of their own because Qt makes radio buttons exclusive
    // among siblings; this keeps the pair apart from others on the form.
    auto* kinds = new QWidget(Picture2);
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    Option2[0] = new QRadioButton(QStringLiteral("预算"), kinds);
    Option2[1] = new QRadioButton(QStringLiteral("非预算"), kinds);
    kindRow->addWidget(Option2[0]);
    kindRow->addWidget(Option2[1]);
    Option2[0]->setChecked(true);
    g->addWidget(kinds, 2, 1, 1, 3);
    // The order here fixes what each index of Text3 means in the other methods: 0 summary, 1
    // subject code, 2 subject name, 3 amount.
    const char* heads[4] = {"摘  要", "科目代号", "科目名称", "借方金额"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(heads[i]), Picture2), 3, i);
        Text3[i] = new QLineEdit(Picture2);
        g->addWidget(Text3[i], 4, i);
    }
    Text3[2]->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("收款人"), Picture2), 5, 0);
    Text5 = new QLineEdit(Picture2);
    g->addWidget(Text5, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("付款方式：现金"), Picture2), 5, 2);
    Label1_23 = new QLabel(QStringLiteral("制单人："), Picture2);
    g->addWidget(Label1_23, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("相关情况说明"), Picture2), 6, 0);
    Text6 = new QPlainTextEdit(Picture2);
    // Tab leaves the box for the next one instead of being typed into the explanation.
    Text6->setTabChangesFocus(true);
    Text6->setFixedHeight(TwipsToPixels(900));
    g->addWidget(Text6, 6, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    Command15 = new QPushButton(QStringLiteral("凭证打印"), Picture2);
    Command6 = new QPushButton(QStringLiteral("确定"), Picture2);
    Command14 = new QPushButton(QStringLiteral("关闭/取消"), Picture2);
    buttons->addStretch(1);
    for (QPushButton* b : {Command15, Command6, Command14}) {
        // In a dialog, an auto-default button can be pressed by Enter in a text box; with this
        // off, Enter while typing neither saves nor prints.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 7, 0, 1, 4);
    // The size comes from the finished layout, so this follows the last widget added.
    Picture2->adjustSize();
    Picture2->move(TwipsToPixels(60), TwipsToPixels(1620));
    Picture2->hide();
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
}

// Opens the panel on the selected fee row. Rows run from 1 to just below entryRow(): with
// entryRow() at 4, rows 1 to 3 pass, while the heading and the entry row do nothing. The range is
// tested before row(r) is asked whether it is stored.
void frm装修登记::Command10_Click() {
    const int r = MSFlexGrid1->row();
    if (r < 1 || r >= fees_.entryRow() || !fees_.row(r).stored()) return;
    const FeeRow& x = fees_.row(r);
    std::optional<FeeRefundState> fee;
    try {
        // The refund state is read from the database rather than the grid, so a refund saved
        // elsewhere since the grid was filled opens read-only.
        fee = LoadFeeRefund(db_, x.id);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!fee) {
        MsgBox(QStringLiteral("该笔收费已不存在，请关闭后重新打开装修登记。"), kAppTitle);
        return;
    }
    // Set only once the fee is known to exist; a failed read leaves the panel on its earlier fee.
    panelFee_ = x.id;
    if (!fee->refunded()) {
        Text3[1]->setText(x.subject);
        for (const RenovationChargeItem& i : items_)
            if (i.subject == x.subject) {
                Text3[2]->setText(i.subjectName);
                break;
            }
        // Proposes the full amount of the row. The user may lower it, but CheckRefund refuses more
        // than was collected.
        Text3[3]->setText(x.amount);
        Text3[0]->setText(QStringLiteral("退") + x.item);
        Label1_23->setText(QStringLiteral("制单人：") + gUserName);
        Label1_19->setText(QStringLiteral("<保存时自动获取>"));
        Text5->setText(Text1[2]->text());
        Text6->clear();
        Option2[0]->setChecked(true);
        Command15->setEnabled(false);
        Command6->setEnabled(true);
        DTPicker1->setDate(Today());
        RefundBoxesEditable(*this, true);
    } else {
        // Explanation and date come from the fee row because RefundVoucherView carries neither;
        // 显示凭证 fills the rest.
        Text6->setPlainText(fee->explanation);
        DTPicker1->setDate(fee->refundDate);
        RefundBoxesEditable(*this, false);
        Command15->setEnabled(true);
        Command6->setEnabled(false);
        显示凭证(fee->voucherNumber);
    }
    Picture2->show();
    // Raised above the sibling widgets it covers. Focus then goes to the amount of a new refund,
    // or to the print button when the boxes are read-only.
    Picture2->raise();
    (Command6->isEnabled() ? static_cast<QWidget*>(Text3[3]) : Command15)->setFocus();
}

// Fills the boxes from the stored voucher, for a saved refund being opened and right after a save.
// Explanation and date are left as the caller set them.
void frm装修登记::显示凭证(const QString& voucherNumber) {
    std::optional<RefundVoucherView> v;
    try {
        v = LoadRefundVoucherView(db_, voucherNumber);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!v) {
        // The voucher can no longer be read: nothing of the row shown before stays.
        for (QLineEdit* t : Text3) t->clear();
        Text5->clear();
        Label1_19->setText(voucherNumber);
        Label1_23->setText(QStringLiteral("制单人："));
        return;
    }
    Text3[0]->setText(v->summary);
    Text3[1]->setText(v->subject);
    Text3[2]->setText(v->subjectName);
    Text3[3]->setText(v->amount);
    Label1_19->setText(v->voucherNumber);
    // Any stored kind other than 预算, an empty one included, selects 非预算.
    Option2[v->budgetKind == QStringLiteral("预算") ? 0 : 1]->setChecked(true);
    Text5->setText(v->payee);
    Label1_23->setText(QStringLiteral("制单人：") + v->maker);
}

// Saves the refund in two passes. The checks here run first so that nobody is asked for an
// approver on a refund that would be refused; SaveRefund repeats them inside its transaction.
void frm装修登记::Command6_Click() {
    RefundInput in;
    in.feeId = panelFee_;
    // The item name is found by fee id, since the grid's current row need not be the panel's fee
    // any more.
    for (int r = 1; r < fees_.entryRow(); ++r)
        if (fees_.row(r).id == panelFee_) in.item = fees_.row(r).item;
    in.summary = Text3[0]->text();
    in.subject = Text3[1]->text();
    in.amount = Text3[3]->text();
    in.payee = Text5->text();
    in.explanation = Text6->toPlainText();
    in.budget = Option2[0]->isChecked();
    in.date = DTPicker1->date();
    QString approver = gUserName;
    try {
        const auto fee = LoadFeeRefund(db_, in.feeId);
        if (!fee) {
            MsgBox(QStringLiteral("该笔收费已不存在，退款没有保存。"), kAppTitle);
            return;
        }
        if (const QString problem = CheckRefund(in, *fee); !problem.isEmpty()) {
            MsgBox(problem, kAppTitle);
            return;
        }
        if (!HoldsRefundRight(db_, gDeptCode, gPostCode)) {
            // Without the refund right the refund names who approved it.
            approver.clear();
            // Cancelling and entering only blanks end the same way: nothing has been written yet,
            // so returning is enough.
            if (!InputText(QStringLiteral("您没有装修退款的权限，请输入批准本次退款的人员姓名："), kAppTitle, approver) ||
                approver.trimmed().isEmpty()) {
                MsgBox(QStringLiteral("没有批准人，退款没有保存。"), kAppTitle);
                return;
            }
            approver = approver.trimmed();
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    RefundSaved saved;
    {
        BusyCursor busy;
        try {
            saved = SaveRefund(db_, in, approver, gUserCode, gUserName, gDeptCode, Today(), Now());
        } catch (const DbError& e) {
            // A ConcurrencyError from SaveRefund, or an error numbered 0, is shown in its own
            // words, such as the notice that the fee is already refunded. Other errors get the
            // text that all was undone, with their number.
            MsgBox(e.number() == 0 || dynamic_cast<const ConcurrencyError*>(&e)
                       ? e.text()
                       : SaveFailedText(QStringLiteral("退款没有保存（已全部撤销）：%1 ").arg(e.number()), e),
                   kAppTitle, MsgIcon::Warning);
            return;
        }
    }
    // From here the refund is committed: saving is closed against a second click and printing
    // opens.
    Command6->setEnabled(false);
    Command15->setEnabled(true);
    RefundBoxesEditable(*this, false);
    // The boxes show the voucher as stored.
    显示凭证(saved.voucherNumber);
    // Set again because 显示凭证 returns before reaching this label when its read fails; the user
    // still sees the number of the saved refund.
    Label1_19->setText(saved.voucherNumber);
    for (int row = 1; row < fees_.entryRow(); ++row)
        if (fees_.row(row).id == in.feeId) {
            fees_.settle(row);
            showFeeRow(row);
        }
}

void frm装修登记::Command15_Click() {
    // The voucher prints as stored, whatever the boxes hold.
    std::optional<FeeRefundState> fee;
    std::optional<RefundVoucherView> v;
    try {
        fee = LoadFeeRefund(db_, panelFee_);
        // The view stays empty if the fee is gone, is not refunded or has lost its voucher, so one
        // test below covers all three. Past that test, fee is known to hold a value.
        if (fee && fee->refunded()) v = LoadRefundVoucherView(db_, fee->voucherNumber);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!v) {
        MsgBox(QStringLiteral("该笔收费的退款凭证已不存在，不能打印。"), kAppTitle, MsgIcon::Warning);
        return;
    }
    RefundVoucherPrintRequest req;
    req.payee = v->payee;
    req.date = fee->refundDate.toString(QStringLiteral("yyyy-MM-dd"));
    req.summary = v->summary;
    // Figures and capitals are both made from this one value, so they cannot differ on the print:
    // a view amount of "1200.50" feeds both.
    const Money amount = ParseAmount(v->amount, {.emptyIsZero = true}).value;  // the stored amount, as shown
    req.amount = amount.toString(2);
    req.amountInCapitals = AmountInChineseCapitals(amount.toString(2));
    req.number = QStringLiteral("No.") + v->voucherNumber;
    RunScreen(kRefundVoucherPrintForm, ScreenRequest{.role = kRenovationForm, .caller = this, .request = req});
    BringScreenToFront(this);
}

// Only hides the panel; unsaved typing is not stored, and panelFee_ stays until another fee is
// opened.
void frm装修登记::Command14_Click() { Picture2->hide(); }
