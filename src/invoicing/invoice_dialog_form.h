#pragma once
#include "invoicing/invoice_dialog.h"
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>

class Db;
class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The tax-control invoice dialog (caption "增值税发票打印"): writes the invoice as the
// outside program's import file, waits for its result file with the window responsive,
// locates the printed number among the department's books, voids skipped numbers and
// hands book, number and receipt row back through the request's result.
class frm增值税发票打印 : public QDialog {
public:
    frm增值税发票打印(Db& db, const ReceiptPrintRequest& request, QWidget* parent = nullptr);

    // The longest wait for the result file (90 seconds), and the pause between looks.
    void setWaitLimit(int ms) { waitLimitMs_ = ms; }
    void setPollInterval(int ms) { waitTimer_.setInterval(ms); }
    bool waiting() const { return waitTimer_.isActive(); }
    const QString& exportNumber() const { return exportNumber_; }

    std::array<QLabel*, 11> Label1{};
    QComboBox* Combo1;        // receipt type of the invoice books
    FlexGrid* MSFlexGrid1;    // invoice lines
    FlexGrid* MSFlexGrid2;    // buyer
    QLineEdit* Text2;         // goods-code version
    QPushButton* Command8;    // 保存 (version)
    QPushButton* Command1;    // 批量导出文件
    QPushButton* Command5;    // 手动导出文件
    QPushButton* Command3;    // 取消打印
    QPushButton* Command9;    // 取消等待: ends the wait for the result file
    QFrame* Picture1;         // locating panel
    QLineEdit* Text1;         // invoice number
    QComboBox* Combo2;        // books
    QListWidget* List1;       // unissued lower numbers
    QPushButton* Command4;    // 标志为废票
    QPushButton* Command2;    // 打印完成
    QPushButton* Command6;    // 导出成功
    QPushButton* Command7;    // 导出失败

    void 票据类型列表();
    void Combo1_Click();
    void Command1_Click();
    void Command5_Click();
    bool 建立接口文件(bool manual);
    void 解析回写文件();
    void 票据定位();
    void Combo2_Click();
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();

    void reject() override;

protected:
    // Escape is the cancel button: it ends a wait, cancels while 取消打印 is offered and
    // enabled, and once a file went out (the invoice may be printed) says why it stays.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillFromRequest();
    void 可用入库单列表();
    void 未用票据列表();
    void waitStep();
    void endWait();
    void timedOut();
    void showPanel();
    void setExportButtons(bool on);
    QList<InvoiceLine> gridLines() const;
    InvoiceBuyer gridBuyer() const;
    QString typeCode() const;

    Db& db_;
    ReceiptPrintRequest req_;
    QString role_;
    QString officeText_;       // the buyer grid's tag: office code, blank, name
    QString savedType_;        // the saved default type (ZPDYPJLX.INI)
    QString exportNumber_;
    QString resultFolder_;
    QString pendingImport_;  // the import file written last, while no answer has been read
    qint64 locatedId_ = 0;     // the tag of Text1
    QString locatedNumber_;    // the number that row was located for
    std::vector<FreeNumber> lower_;
    QTimer waitTimer_;
    QElapsedTimer waitClock_;
    int waitLimitMs_ = 90000;
    qint64 unreadableSinceMs_ = -1;
};
