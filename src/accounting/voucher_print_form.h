#pragma once
#include "accounting/voucher_print.h"
#include <QDialog>
#include <QPrinter>
#include <functional>

class Db;
class NoticePaperWidget;
class QLabel;
class QPushButton;

inline const QString kVoucherPrintForm = QStringLiteral("frm收款凭证打印");

// "收款凭证打印": one stored voucher previewed sheet by sheet on the ruled accounting voucher
// and printed, every sheet on a page of its own. Opened modally by the voucher screen's
// 凭证打印 with the voucher and the captions it shows.
class frm收款凭证打印 : public QDialog {
public:
    frm收款凭证打印(Db& db, const VoucherPrintRequest& request, QWidget* parent = nullptr);

    // Reads the lines and shows sheet 1.
    void Form_Activate();
    void 凭证显示(int sheet);
    void Command1_Click();      // 打印
    void Command2_Click();      // 打印设置
    void Command3_Click();      // 取消
    void Command4_Click(int i); // 0 "<", 1 ">", 2 "|<", 3 ">|"

    int sheetCount() const { return data_.sheets.count(); }
    int currentSheet() const { return current_; }
    const VoucherPrintData& data() const { return data_; }

    NoticePaperWidget* Picture1;
    QPushButton* Command4[4];
    QLabel* Label1;
    QPushButton *Command2, *Command1, *Command3;
    // The printer's set-up (tests replace the dialog); false when cancelled.
    std::function<bool(QPrinter&)> printerSetup;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    VoucherPrintRequest request_;
    VoucherPrintData data_;
    int current_ = 1;
    bool loaded_ = false;
    QPrinter printer_;
    bool printerChosen_ = false;
};
