#pragma once
#include "receipt_layouts/receipt_draft.h"
#include <QDialog>
#include <memory>
#include <vector>

class Db;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QStatusBar;
class LayoutPrintSheetView;

// "自定义票据打印": prints one receipt of its caller on a department's layout. The
// caller's role and receipt come in a ReceiptPrintRequest; when a receipt has been
// numbered, saved and printed the screen sets request.result and closes accepted.
class frm自定义票据打印 : public QDialog {
public:
    frm自定义票据打印(Db& db, const ReceiptPrintRequest& request, QWidget* parent = nullptr);
    ~frm自定义票据打印() override;

    // Controls (public for the tests).
    QScrollArea* Picture1 = nullptr;       // viewport
    LayoutPrintSheetView* Picture2 = nullptr;  // the sheet
    QWidget* Picture3 = nullptr;           // button bar
    QPushButton* Command4 = nullptr;       // "票据选择"
    QPushButton* Command3 = nullptr;       // "选择打印机"
    QPushButton* Command2 = nullptr;       // "退出"
    QPushButton* Command1 = nullptr;       // "打印" / "重新打印"
    QLabel* Label2 = nullptr;              // the printer
    QFrame* Picture4 = nullptr;            // book and number panel
    QComboBox* Combo1 = nullptr;           // "票据簿编号"
    QComboBox* Combo2 = nullptr;           // "票据编号"
    QPushButton* Command5 = nullptr;       // "确定"
    QPushButton* Command6 = nullptr;       // "作废票据"
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel6 = nullptr;              // the managed receipt type entry
    // One box per data field of the layout, in the layout's field order.
    std::vector<QLineEdit*> fieldBoxes;

    const ReceiptDraft& draft() const { return intake_.draft; }
    const ReceiptIntake& intake() const { return intake_; }
    // The printer the receipt goes to (tests point it at a PDF file).
    QPrinter& printer() { return *printer_; }

    // Book list, intake and print button; runs once, when the screen is first shown.
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void 票据簿列表();
    void 票据号刷新();
    // Draws the sheet on the printer; false when the printer could not print.
    bool 票据打印();
    void 票据作废();

    void reject() override;  // Escape and the window's close button: "退出"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildSheet();
    void syncBoxes();
    void enablePrintWhenReady();
    void handBack();
    void setStep(LayoutPrintStep step);
    void focusFirstButton();
    ChosenReceiptNumber chosenNumber() const;

    Db& db_;
    ReceiptPrintRequest request_;
    ReceiptIntake intake_;
    std::unique_ptr<QPrinter> printer_;
    bool activated_ = false;
    LayoutPrintStep step_ = LayoutPrintStep::Issue;
    // The receipt numbered and saved in this opening (0: none yet).
    qint64 receiptId_ = 0;
    QString book_, number_;
};
