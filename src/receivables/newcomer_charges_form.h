#pragma once
#include "receivables/newcomer_charges.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UnsavedWork;

// "新进户收费处理": the new households of an office with a move-in amount still to pay
// (收费处理), or with a payment date in a range (查询修正); the clerk types each payment
// date into the editing strip and saves. The print panel prints the three move-in reports.
class frm新进户收费处理 : public QWidget {
public:
    explicit frm新进户收费处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Option4_Click();   // 收费处理
    void Option5_Click();   // 查询修正
    // Takes grid row `row` into the editing strip (a click, an arrow key, the end of a list).
    void Grid1_Click(int row);
    void MaskedEdit1_Enter();
    void Command1_Click();  // 刷新
    void Command2_Click();  // 确定
    void Command3_Click();  // 打印
    void Command4_Click();  // 确定 of the print panel
    void Command5_Click();  // 取消

    int ListedRowCount() const { return listed_; }
    // The row the editing strip shows and writes into (0: none).
    int stripRow() const { return stripRow_; }

    QComboBox* Combo1;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QDateEdit* Text1[2];     // the 查询修正 range
    QLineEdit* StripText[2];  // the strip's address and name (the form's Text1(2) and Text1(3))
    FlexGrid* Grid1;
    QLineEdit* MaskedEdit1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QFrame* Picture1;  // the print panel
    QCheckBox* Check1;
    QDateEdit* MaskedEdit2[2];  // the print range
    QRadioButton* Option1;  // 欠帐
    QRadioButton* Option2;  // 收费
    QRadioButton* Option3;  // 按项目收费汇总
    QPushButton* Command4;
    QPushButton* Command5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(const QList<NewcomerRow>& rows, bool withDates);
    void runList();
    // Lists again by 收费处理 or 查询修正 once the dates typed into the list may go.
    void listBy(QRadioButton* chosen);
    QString officeCode() const;
    // The listed households whose payment date in the grid is not the one read.
    QList<NewcomerPayment> changedPayments() const;

    Db& db_;
    QList<NewcomerRow> rows_;  // the listed households as read
    int listed_ = 0;
    int stripRow_ = 0;
    bool chooseDateOnRelease_ = false;  // the click that gave 收款日期 the focus chooses its whole date
    UnsavedWork* work_ = nullptr;
};
