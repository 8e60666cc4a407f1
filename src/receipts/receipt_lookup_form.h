#pragma once
#include "receipts/receipt_lookup.h"
#include <QAbstractListModel>
#include <QDialog>
#include <vector>

class Db;
class FlexGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStatusBar;

// The receipt list of one book: one entry per receipt, "number (state)", the 票据.ID as
// item data (Qt::UserRole).
class LookupReceiptListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void reset(std::vector<LookupReceiptEntry> entries);
    int size() const { return int(entries_.size()); }
    const LookupReceiptEntry& entry(int row) const { return entries_[size_t(row)]; }
    void setState(int row, const QString& state);
    void remove(int row);
private:
    std::vector<LookupReceiptEntry> entries_;
};

// The receipt lookup of the user's department: its books in pages of 500, the receipts of
// the chosen book with their states, the detail of a receipt, the pre-issued receipts and
// the desk corrections. Opened modally by the cashier.
class frm票据查询 : public QDialog {
public:
    explicit frm票据查询(Db& db, QWidget* parent = nullptr);

    std::vector<LookupBookRecord> books;  // LookupBookRecord list, as read at opening
    int pageCount = 0;

    // Top row: books, paging, type, current payment method.
    QComboBox* Combo4;
    QWidget* pagingPanel;
    QLabel* Label1_25;         // page count
    QPushButton* Label1_27;    // current page; a click asks for a page
    QPushButton* Command12[2]; // previous, next page
    QLineEdit* Text2;          // page entry
    QPushButton* Label7;       // "GO"
    QLabel *Label2, *Label3, *Label5;
    // Receipts of the chosen book.
    QListView* List1;
    LookupReceiptListModel* List1Model;
    // Detail pane.
    QWidget* Picture1;
    QLineEdit* Text3[9];
    QComboBox *Combo3, *Combo2, *Combo1;
    QDateEdit* DTPicker1;
    FlexGrid* MSFlexGrid1;
    // Bottom row.
    QLineEdit* Text1;
    QPushButton* Command5;
    QCheckBox* Check1;
    QPushButton *Command9, *Command2, *Command3, *Command1, *Command4;
    // Pre-issued panel.
    QWidget* Picture2;
    QLabel* Label6;
    FlexGrid* MSFlexGrid2;
    QPushButton *Command6, *Command11, *Command10;
    // Payment-method change.
    QGroupBox* Frame1;
    QLabel* Label4;
    QComboBox* Combo5;
    QPushButton *Command7, *Command8;
    QAction* ChangeMethodAction;  // List1's context entry "更改收款方式..." shows Frame1
    QLabel* StatusText = nullptr;  // the status bar's text: why a receipt offers no correction
    QStatusBar* StatusBar1;

    void LoadDeptBooks();
    void 入库单列表(int page);
    void Combo4_Click();
    void Check1_Click();
    void List1_Click();
    void Command12_Click(int index);
    void Label1_27_Click();
    void Label7_Click();
    void Command5_Click();   // 查询
    void Command9_Click();   // 预开票据查询
    void Command6_Click();   // 去收款
    void Command11_Click();  // 输出EXCEL
    void Command10_Click();  // 关闭
    void MSFlexGrid2_Click();
    void Command2_Click();   // 预开发票收款确认
    void Command3_Click();   // 票据重开
    void Command1_Click();   // 票据作废
    void ShowChangeMethod();
    void Command7_Click();   // 确定 (payment method)
    void Command8_Click();   // 关闭 (payment method)

    int currentPage() const;
    QString chosenBook() const;   // the chosen book entry's number, trimmed
    int chosenReceipt() const;    // row of the chosen receipt entry, -1 when none

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void showReceipt(int row);
    void chooseReceipt(int row);
    void setCorrections(const ReceiptCorrections& c);
    void placePreIssuedPanel();
    LookupTarget target(int row) const;
    void reportOutcome(const LookupOutcome& o, bool askOnClosed = false);
    Db& db_;
    bool listing_ = false;
};
