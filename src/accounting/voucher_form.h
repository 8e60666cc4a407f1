#pragma once
#include "accounting/income_voucher.h"
#include "accounting/transfer_voucher.h"
#include "accounting/voucher_print.h"
#include "common/lock_wait.h"
#include <QWidget>
#include <optional>

class Db;
class FlexGrid;
class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

inline const QString kIncomeVoucherForm = QStringLiteral("frm收入凭证");
// What the voucher screen's saves wait for while another workstation holds it (common/lock_wait.h).
inline const LockWaitWords kIncomeVoucherSaveWait{QStringLiteral("凭证编号和所附的票据"), QStringLiteral("保存凭证")};
inline const LockWaitWords kTransferVoucherSaveWait{QStringLiteral("凭证编号和结转的应收款"), QStringLiteral("保存凭证")};
inline const LockWaitWords kVoucherSubmitWait{QStringLiteral("这张凭证"), QStringLiteral("提交审核")};
inline const LockWaitWords kVoucherVoidWait{QStringLiteral("这张凭证和它记过帐的票据、应收款"), QStringLiteral("作废凭证")};

// "收入凭证": a department's income and transfer vouchers. A voucher is gathered (获取数据),
// looked at on the voucher sheet, confirmed (确定), and managed in the list: submitted for
// audit, voided, printed, its attachment list printed and exported.
class frm收入凭证 : public QWidget {
public:
    explicit frm收入凭证(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void Option1_Click();
    void ImageCombo1_Click();
    void 收费方式刷新();
    void ShouDataToGrid1();
    void 收入凭证数据获取();
    void 转帐凭证数据获取();
    void 收入凭证确定();
    void 转帐凭证确定();
    void MSFlexGrid1_Click();
    void Command1_Click(int i);   // paging: 0 "<<", 1 "<", 2 ">", 3 ">>"
    void Command2_Click();        // 获取数据
    void Command3_Click();        // 确定
    void Command4_Click();        // 提交审核
    void Command5_Click();        // 作废
    void Command6_Click();        // 凭证打印
    void Command7_Click();        // 刷新
    void Command8_Click();        // 附件打印
    void Command9_Click();        // 导出附件
    void Command10_Click(int i);  // the calendar under a date box
    void MonthView1_DateClick(const QDate& d);

    // What 凭证打印 hands to the print screen (the captions on show).
    VoucherPrintRequest printRequest() const;
    bool transferMode() const;
    const std::vector<PaymentChoice>& paymentChoices() const { return choices_; }
    const VoucherSheets& sheets() const { return sheets_; }
    int sheetOnShow() const { return sheetNo_; }
    const std::optional<IncomeProposal>& incomeProposal() const { return income_; }
    const std::optional<TransferProposal>& transferProposal() const { return transfer_; }

    QRadioButton* Option1[2];
    QFrame* Picture2;
    QDateEdit* DTPicker2;
    QDateEdit* DTPicker1;
    QComboBox* ImageCombo1;
    QLabel* Label1_7;
    QLineEdit* Text6;
    QPushButton *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8, *Command9, *Command11;
    QRadioButton* Option4[5];
    QLineEdit* Text11[2];
    QPushButton* Command10[2];
    QCalendarWidget* MonthView1;
    QLabel* Label1_11;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture1;
    QLabel* Label5[6];
    QLineEdit* Text1[8];
    QLineEdit* Text2[7];
    QLineEdit* Text3[7];
    QLineEdit* Text4[8];
    QLineEdit* Text5[8];
    QLabel* Label6[2];
    QLabel* Label4;
    QLabel* Label3;
    QPushButton* Command1[4];
    FlexGrid* MSFlexGrid3;
    QStatusBar* StatusBar2;
    QLabel* Panel[6];

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void buildSheet(QFrame* area);
    void setListRow(int row, const VoucherListRow& v);
    int listRowOfVoucher(qint64 id) const;
    // The sheets on show.
    void showSheet(int n, bool emptyDebitTotal = false);
    void showEmptySheet();
    void showFirstSheet(bool emptyDebitTotal);
    void fillAttachments(const std::vector<VoucherAttachment>& rows, bool withTotal, const QString& totalCaption);
    void setVoucherButtons(bool submitAndVoid, bool printing);
    void afterConfirmation(const SavedVoucher& saved, const QString& method, const QString& date, const Money& credit,
                           const std::optional<Money>& debit, bool transfer, const QString& summary);

    Db& db_;
    std::vector<PaymentChoice> choices_;
    std::vector<VoucherListRow> list_;   // the list's rows, row 1 = list_[0]
    VoucherSheets sheets_;
    QString voucherNo_;                  // column 0 of the sheets: empty until saved
    int sheetNo_ = 0;
    qint64 shownVoucher_ = 0;            // the stored voucher on show (0: none, or a proposal)
    std::optional<IncomeProposal> income_;
    std::optional<TransferProposal> transfer_;
    QString creditTag_, debitTag_;       // the Tags of Label6(0) and Label6(1)
    int calendarFor_ = -1;
    bool maximised_ = false;
    bool filling_ = false;
};
