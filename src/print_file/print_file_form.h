#pragma once
#include "print_file/batch_print.h"
#include "print_file/print_file.h"
#include "receipts/receipts.h"
#include <QAbstractTableModel>
#include <QDialog>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

class Db;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// A cell picture of the batch grid, a drawing of a panel: each caption and text where it
// stands (pixels) and the picture's size. An entry takes its place of the panel's design
// (twips), moved right of the entry before it on its line and below the line before it where
// the font needs the room, and the picture grows to hold every text whole.
struct BatchPanelEntry {
    QString text;
    int left = 0, top = 0;  // twips; the entries of one line share their top
    bool caption = false;
};
struct BatchPanelText {
    QString text;
    QRect rect;
    bool caption = false;
};
struct BatchPanelLayout {
    QSize size;
    std::vector<BatchPanelText> texts;
};
BatchPanelLayout LayOutBatchPanel(const QFont& font, QSize designTwips, const std::vector<BatchPanelEntry>& entries);
// The payer picture (付款方式, 手机, 付款方, 证件 with the five payer texts) and the number
// picture (票据编号, 实际票据编号).
BatchPanelLayout PayerPanelLayout(const QFont& font, const QStringList& texts);
BatchPanelLayout NumberPanelLayout(const QFont& font, const QStringList& texts);

// The batch grid: five rows per receipt; columns 0, 1 and 5 of a receipt form one tall
// cell, columns 1 and 5 show the payer and number pictures.
class BatchPrintGridModel : public QAbstractTableModel {
public:
    explicit BatchPrintGridModel(BatchPrintState* state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void rebuild();
    void setPicture(int receipt, int col, const QPixmap& picture);
    QPixmap picture(int receipt, int col) const { return pictures_.value(qMakePair(receipt, col)); }

private:
    BatchPrintState* state_;
    std::vector<BatchGridRow> rows_;
    QMap<QPair<int, int>, QPixmap> pictures_;
};

// "打印文件导出": writes a receipt (single mode) or a bank-withholding batch into the print
// file of the outside receipt-printing program and ties the printed receipts to unused
// receipt rows. Single mode answers through ReceiptPrintRequest::result, batch mode
// through BulkPrintRequest::done.
class frm打印文件导出 : public QDialog {
public:
    frm打印文件导出(Db& db, const QString& role, QWidget* parent = nullptr);

    // What a single-receipt caller hands over; false (after the message) when the
    // receipt has more lines than the print file carries.
    bool takeReceipt(const ReceiptPrintRequest& request);
    void takeBatch(const BulkPrintRequest& request);

    void Form_Load();
    bool 导出文件();
    void 加载票据簿();
    void 加载未用票据();
    void 加载批量未用票据();
    void DataToPicture8(int index);
    void PrintTopicture10();
    void DataToPicture11(int index);
    void PrintTopicture12();
    void BuildBatchGrid();

    void Command1_Click();   // 处理结束
    void Command2_Click();   // 取消 (settings)
    void Command3_Click();   // 浏览 folder
    void Command4_Click();   // 生成导出文件
    void Command5_Click();   // 浏览导出文件
    void Command6_Click();   // 浏览 template
    void Command7_Click();   // 保存 settings
    void Command8_Click();   // 设置
    void Command9_Click();   // 取消打印
    void Command10_Click();  // 确定
    void Command11_Click();  // drop List4
    void Command12_Click();  // 票据作废
    void Command13_Click();  // 批打印票据完成
    void Combo1_Click();
    void List4_Click(int row);
    void List6_Click(int row);   // a pick by the user in the number panel
    void Picture9_Click(int index);
    void MSFlexGrid1_Click(int row, int col);

    SinglePrintData singleData() const;
    bool batchMode() const { return !Picture7Tag.isEmpty(); }

    QString Tag;                      // caller role
    QString ReceiptTypeCode, ReceiptTypeName;
    QString Picture7Tag;              // "", "pcl", "pclok"
    QString currentFile;              // the print file made last

    QLabel* Label1_3;                 // invoice date
    QLineEdit *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text13, *Text14;
    QLineEdit* Text12[15];
    QRadioButton* Option1[2];
    QToolButton *Picture3, *Picture4, *Picture5;
    QListWidget *List1, *List2, *List3, *List4, *List5, *List6;

    QFrame* Picture7;                 // batch grid panel
    QTableView* MSFlexGrid1;
    BatchPrintGridModel* gridModel = nullptr;

    QFrame* Picture2;                 // settings
    QLineEdit* Text1[2];
    QPushButton *Command6, *Command3, *Command7, *Command2;

    QGroupBox* Picture6;              // completion
    QComboBox* Combo1;
    QLabel *Label1_7, *Label1_2;
    QLineEdit *Text16, *Text2;
    QPushButton *Command11, *Command10, *Command12;

    QPushButton *Command4, *Command5, *Command1, *Command8, *Command9, *Command13;

    QFrame* Picture8;                 // batch payer panel
    QLineEdit* Text15[5];
    QFrame* Picture11;                // batch number panel
    QLineEdit* Text17[2];
    QString Text17_0Tag;              // ReceiptId of the number shown
    int Picture8Tag = 0, Picture11Tag = 0;   // the receipt a batch panel edits
    QString List6Tag;                 // "-1": the book has no unused receipt; "0": loaded
    QToolButton* Picture9[7];
    QPixmap Picture10, Picture12;

    std::unique_ptr<BatchPrintState> batch;

protected:
    // A click on the form closes the pick lists; Escape closes an open pick list or panel
    // before it would cancel the dialog.
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    void hidePickLists();
    void togglePickList(QListWidget* list, QWidget* under);
    void closeBatchPanels();
    // Widens the picture columns and heightens the rows to the pictures the grid holds.
    void fitPictureCells();
    void showCompletionPanel();
    void numberBatch();
    void completeSingle();
    void answerSingle(const PrintResult& r);
    QString chosenBook() const;

    Db& db_;
    std::shared_ptr<std::optional<PrintResult>> result_;
    std::function<void(Db&, const PrintResult&)> storeWithReceipt_;
    std::shared_ptr<bool> batchDone_;
    QString numberPanelPickedBook_;
    QString List3Tag;                 // "pcl": a pick goes to the payer panel
    QPointer<QWidget> pickReturn_;    // the field a dropped pick list returns the focus to
};
