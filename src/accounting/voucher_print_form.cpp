/*
 * Shows a voucher's sheets in a dialog and prints them from the same loaded data. The first show
 * event loads data_ once; after that the arrow buttons change current_ and ask for a repaint, and
 * the preview's draw callback reads both when it paints. Printing passes data_ to
 * PrintVoucherSheets without reading the database again, adding the page layout if one was
 * accepted in the set-up.
 */
#include "accounting/voucher_print_form.h"
#include "common/db.h"
#include "common/notice_painter.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm收款凭证打印::frm收款凭证打印(Db& db, const VoucherPrintRequest& request, QWidget* parent)
    : QDialog(parent), db_(db), request_(request) {
    setObjectName(kVoucherPrintForm);
    setWindowTitle(QStringLiteral("收款凭证打印"));
    printerSetup = [this](QPrinter& p) { return QPageSetupDialog(&p, this).exec() == QDialog::Accepted; };

    auto* root = new QVBoxLayout(this);
    Picture1 = new NoticePaperWidget(this);
    Picture1->setPaperMm(191, 119);
    // Runs at each repaint, possibly before loading or with no sheets to show; the guard then
    // leaves the paper blank.
    Picture1->draw = [this](NoticePainter& p) {
        if (loaded_ && current_ >= 1 && current_ <= data_.sheets.count())
            DrawVoucherSheet(p, data_, current_, VoucherSurface::Preview);
    };
    root->addWidget(Picture1, 0, Qt::AlignHCenter);

    auto* bar = new QHBoxLayout;
    const char* captions[4] = {"<", ">", "|<", ">|"};
    for (int i = 0; i < 4; ++i) {
        Command4[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        // Push buttons in a QDialog are auto-default, so Enter would press the focused one; this
        // turns that off.
        Command4[i]->setAutoDefault(false);
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    // From the left: |<, <, >, >|.
    bar->addWidget(Command4[2]);
    bar->addWidget(Command4[0]);
    bar->addWidget(Command4[1]);
    bar->addWidget(Command4[3]);
    Label1 = new QLabel(this);
    bar->addWidget(Label1);
    bar->addStretch(1);
    Command2 = new QPushButton(QStringLiteral("打印设置"), this);
    Command1 = new QPushButton(QStringLiteral("打印"), this);
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {Command2, Command1, Command3}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    root->addLayout(bar);
    // The buttons were created in index order, which differs from their order on the bar, so the
    // Tab order is set by hand.
    setTabOrder(Command4[2], Command4[0]);
    setTabOrder(Command4[0], Command4[1]);
    setTabOrder(Command4[1], Command4[3]);
    setTabOrder(Command4[3], Command2);
    setTabOrder(Command2, Command1);
    setTabOrder(Command1, Command3);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm收款凭证打印::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Hiding and showing the dialog again keeps the loaded data and the current sheet.
    if (!loaded_) Form_Activate();
    // The clerk starts on 打印, once the window is active.
    QTimer::singleShot(0, Command1, [this] { Command1->setFocus(); });
}

void frm收款凭证打印::Form_Activate() {
    try {
        data_ = LoadVoucherPrint(db_, request_, gCompanyName);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        // Clears whatever an earlier call loaded. loaded_ still becomes true below, so a failed
        // read is not repeated at the next show.
        data_ = VoucherPrintData{};
        data_.request = request_;
    }
    loaded_ = true;
    const int n = data_.sheets.count();
    Label1->setText(QStringLiteral("第 1 张 共 %1张").arg(n));
    for (QPushButton* b : Command4) b->setEnabled(n >= 2);
    current_ = 1;
    凭证显示(1);
}

// Leaves the label to the caller, and the range check to the draw callback.
void frm收款凭证打印::凭证显示(int sheet) {
    current_ = sheet;
    Picture1->update();
}

// The steps stop at both ends: on sheet 3 of 3, ">" stays at 3. The buttons are enabled only from
// two sheets up, so a click finds n at least 2.
void frm收款凭证打印::Command4_Click(int i) {
    const int n = data_.sheets.count();
    int k = current_;
    switch (i) {
    case 0: if (k > 1) --k; break;
    case 1: if (n > k) ++k; break;
    case 2: k = 1; break;
    case 3: k = n; break;
    }
    Label1->setText(QStringLiteral("第 %1 张 共 %2 张").arg(k).arg(n));
    凭证显示(k);
}

void frm收款凭证打印::Command1_Click() {
    RunPrintJob(windowTitle(), [this](QPrinter& p) {
        // The job brings its own printer, so the accepted paper size, orientation and margins are
        // copied over from printer_; without an accepted set-up the job's own layout stays.
        if (printerChosen_) p.setPageLayout(printer_.pageLayout());
        PrintVoucherSheets(p, data_);
    }, false);
}

void frm收款凭证打印::Command2_Click() {
    // A cancelled set-up changes nothing and says nothing.
    if (printerSetup && printerSetup(printer_)) printerChosen_ = true;
}

void frm收款凭证打印::Command3_Click() { reject(); }
