#pragma once
#include "common/screens_requests.h"
#include "services/renovation.h"
#include "services/renovation_collection.h"
#include "services/renovation_fees.h"
#include "services/renovation_refund.h"
#include <QDialog>
#include <QList>

class Db;
class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class UnsavedWork;

inline const QString kRenovationForm = QStringLiteral("frm装修登记");
inline const QString kViolationForm = QStringLiteral("frm装修违章处理");
inline const QString kRefundVoucherPrintForm = QStringLiteral("frm退款凭证打印");

// "装修登记": one household's renovation: the registration with its file attachments, its fees
// and deposits collected on receipts, deposit refunds by expense voucher, and its end. Opened
// modally from the estate browser for the current household of a room. The database work is in
// renovation, renovation_fees, renovation_collection and renovation_refund; the fee grid's state
// is the FeeGrid this screen shows.
class frm装修登记 : public QDialog {
public:
    frm装修登记(Db& db, const RenovationRequest& request, QWidget* parent = nullptr);

    // Registration and attachments.
    void Form_Activate();      // loads once per opening
    void Command1_Click();     // 登记 / 修改数据
    void Command4_Click();     // 添加资料
    void Command5_Click();     // 删除资料
    void ListView1_Click(QListWidgetItem* item);
    void ListView1_DblClick(QListWidgetItem* item);
    void Command3_Click();     // 装修结束
    void Command16_Click();    // 违章处理
    void Command2_Click();     // 关闭

    // The fee grid.
    void MSFlexGrid1_Click();
    void Text2_KeyPress(int key);
    void Command7_Click();     // List1, charge items
    void Command11_Click();    // List2, receipt entries
    void Command12_Click();    // List3, books
    void Command13_Click();    // List4, numbers
    void List1_Click();
    void List2_Click();
    void List3_Click();
    void List4_Click();
    void Command8_Click();     // 删除一行
    void 票据簿列表(int row);
    void Command9_Click();     // 票据打印/保存相关收费数据
    // Copies fee row `row` into the screen's list of receipt lines at that position (nothing
    // calls it).
    void 添加票据信息(int row);
    const std::vector<FeeReceiptLineRecord>& receiptLines() const { return receiptLines_; }
    // Records the listed rows ("2,3,5") of a receipt type not printed on their picked receipt,
    // adding to what it holds (ConsumeReceipt), dated the registration date and paid by the
    // owner; the rows are stored. Nothing calls it.
    void 票据消耗(const QString& rowList);

    // The refund panel.
    void Command10_Click();    // 退款处理
    void 显示凭证(const QString& voucherNumber);
    void Command6_Click();     // 确定
    void Command15_Click();    // 凭证打印
    void Command14_Click();    // 关闭/取消

    qint64 registrationId() const { return renovationId_; }
    const FeeGrid& fees() const { return fees_; }
    // Moves the grid's current cell (tests and the handlers).
    void setCurrentCell(int row, int col);

    QLineEdit* Text1[8] = {};
    QCheckBox* Check1[3] = {};
    QListWidget* ListView1;
    QPushButton *Command4, *Command5, *Command1, *Command3, *Command16, *Command2;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text2;
    QToolButton *Command7, *Command11, *Command12, *Command13;
    QListWidget *List1, *List2, *List3, *List4;
    QPushButton *Command8, *Command9, *Command10;
    // The refund panel.
    QFrame* Picture2;
    QLabel *Label1_19, *Label1_23;
    QDateEdit* DTPicker1;
    QRadioButton* Option2[2] = {};
    QLineEdit* Text3[4] = {};
    QLineEdit* Text5;
    QPlainTextEdit* Text6;
    QPushButton *Command15, *Command6, *Command14;

    // Escape and the window's close ask before typed registration data is dropped.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRegistration();
    void buildFees();
    void buildRefundPanel();
    void showFees();
    void showFeeRow(int r);
    void hideEditors();
    void placeOnCell(QWidget* w, int row, int col, bool rightEnd);
    void toggleList(QListWidget* list, bool alignRight);
    void afterPick(PickNext next, int r);
    void registeredState();
    RegistrationInput registrationInput() const;
    void printNumberedGroups(const QList<ReceiptGroup>& groups);
    void printLayoutGroups(const QList<ReceiptGroup>& groups);
    void applyStored(const QList<int>& rows, const QString& book, const QString& number, const std::vector<qint64>& ids,
                     FeeMark mark);

    Db& db_;
    UnsavedWork* work_ = nullptr;
    RenovationRequest request_;
    bool loaded_ = false;             // the form's Tag "OLD"
    qint64 renovationId_ = 0;         // Text1(0).Tag
    FeeGrid fees_;
    QList<RenovationChargeItem> items_;
    QList<ReceiptEntryChoice> entries_;
    QList<qint64> numberIds_;         // 票据.ID of List4's entries
    std::vector<FeeReceiptLineRecord> receiptLines_;
    bool editing_ = false;            // the cell editor is being filled
    qint64 panelFee_ = 0;             // the fee row the refund panel is open for
};
