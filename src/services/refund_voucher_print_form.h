#pragma once
#include "common/screens_requests.h"
#include "services/form_sheet.h"
#include <QDialog>

class QPushButton;

// "退款凭证打印": the refund voucher of a renovation deposit, shown as it prints, and printed
// once a press (a printer, or a PDF file). Opened modally by the renovation screen's 凭证打印.
class frm退款凭证打印 : public QDialog {
public:
    frm退款凭证打印(const RefundVoucherPrintRequest& request, QWidget* parent = nullptr);

    void Command1_Click();  // 打印
    void Command2_Click();  // 退出

    const FormSheet& sheet() const { return Picture1->formSheet(); }

    FormSheetView* Picture1;
    QPushButton *Command1, *Command2;
};
