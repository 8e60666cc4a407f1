#include "services/refund_voucher_print_form.h"
#include "common/ui_services.h"
#include "services/renovation_form.h"
#include "services/renovation_sheets.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frm退款凭证打印::frm退款凭证打印(const RefundVoucherPrintRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName(kRefundVoucherPrintForm);
    setWindowTitle(QStringLiteral("退款凭证打印"));
    auto* root = new QVBoxLayout(this);
    Picture1 = new FormSheetView(this);
    Picture1->setFormSheet(BuildRefundVoucherSheet(request));
    root->addWidget(Picture1, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("打印"), this);
    Command2 = new QPushButton(QStringLiteral("退出"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Command1->setFocus();
}

void frm退款凭证打印::Command1_Click() {
    bool printed = true;
    RunPrintJob(windowTitle(), [this, &printed](QPrinter& p) { printed = PrintFormSheet(p, sheet()); }, false);
    if (!printed) MsgBox(QStringLiteral("打印出错：打印机不能打印，请检查打印机后重试。"), kAppTitle, MsgIcon::Warning);
}

void frm退款凭证打印::Command2_Click() { accept(); }
