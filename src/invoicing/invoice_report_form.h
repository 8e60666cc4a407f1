#pragma once
#include "invoicing/invoice_report.h"
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class Db;
class QCloseEvent;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "开票数据统计": the invoiced receipt lines of an office over a range of issue
// dates, with totals, a payer filter, export to Excel and printing.
class frm开票数据统计 : public QWidget {
public:
    explicit frm开票数据统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check1_Click();
    void Check2_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Label6_Click();
    // The run behind "统计".
    void 开票明细统计();

    // The records of the last run that found lines.
    const InvoiceDetailList& records() const { return records_; }
    // Asks the running 统计 or 筛选 to stop (the 停止 button).
    void stopRun() { stopAsked_ = running_; }
    bool running() const { return running_; }

    QFrame* Picture4;
    QLabel* Label6;
    QWidget* Picture2;
    QGroupBox* Frame1;
    QComboBox* Combo1;
    QLabel* Label1[3];
    QCheckBox* Check1;
    QCheckBox* Check2;
    QTreeWidget* TreeView1;
    QTreeWidget* TreeView2;
    QWidget* Picture1;
    QLabel* Label2;
    QDateEdit* DTPicker1;
    QLabel* Label3;
    QDateEdit* DTPicker2;
    QLabel* Label4;
    QComboBox* Combo2;
    QCheckBox* Check3;
    // 0 统计, 1 输出, 2 退出, 3 筛选, 4 打印
    QPushButton* Command1[5];
    QWidget* Picture3;
    QLabel* Label7;
    QLineEdit* Text1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* Label5;
    QGroupBox* Frame2;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    QStatusBar* StatusBar1;
    QProgressBar* ProgressBar1;
    QPushButton* cmdStop;  // 停止, while 统计 or 筛选 runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showRecords();
    void printShownList();
    FlexGrid* shownGrid() const;
    void setAllChecks(QTreeWidget* tree, bool on);
    QString officeName() const;
    // A long 统计 or 筛选: the inputs are locked, the bar and 停止 shown, and the window
    // painted every 50 ms (`total` 0: a bar without an end).
    void beginRun(int total);
    // Paints the window when it is due; false once 停止 was pressed.
    bool keepPainting(int done);
    void endRun(const QString& stoppedText);

    Db& db_;
    InvoiceDetailList records_;
    QStackedLayout* bottomStack_ = nullptr;
    QStackedLayout* gridStack_ = nullptr;
    bool passingTicks_ = false;
    bool running_ = false;
    bool stopAsked_ = false;
    bool closeWhenDone_ = false;
    QElapsedTimer sincePaint_;
    QPointer<QWidget> focusBeforeRun_;
};
