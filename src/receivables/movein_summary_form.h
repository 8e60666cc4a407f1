#pragma once
#include "receivables/movein_summary.h"
#include <QFont>
#include <QPageLayout>
#include <QWidget>
#include <functional>

class Db;
class FlexGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QPushButton;
class QTabWidget;

// "进户收费汇总": the move-in charges collected in a date range, per household of one office
// (收款汇总) and per office (综合表, the comprehensive sheet, which the clerk corrects by
// hand: a cell, a total row, a new column, a merge of two columns, a deleted column).
// Both print; either grid goes to the Excel export from its context menu.
class frm进户收费汇总 : public QWidget {
public:
    explicit frm进户收费汇总(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void List2_Click(QListWidgetItem* item);
    void Command1_Click();   // 刷新 (summary)
    void Command2_Click();   // 打印 (summary)
    void Command3_Click();   // 打印机设置
    void Command4_Click();   // 刷新 (sheet)
    void Command5_Click();   // 打印 (sheet)
    void Command6_Click();   // 新增一列
    void Command7_Click();   // 删除一列
    void Command8_Click();   // 合并列
    void Command9_Click();   // 修正确定
    void Command10_Click();  // 生成合计行
    void Grid2_Click(int row, int col);
    void exportGrid(FlexGrid* grid);
    // The summary's own page print of Grid1 (PrintMoveInSummary) in the font last chosen for
    // printing; nothing on the screen calls it (打印 uses PrintGrid).
    void HuiZongBiaoDaYin();

    int TongJiHangShu = 0, TongJiLieShu = 0, ZHB_HangShu = 0, ZHB_LieShu = 0;

    QTabWidget* SSTab1;
    QComboBox* Combo1;
    QDateEdit* MaskedEdit1[2];
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* Grid1;
    QListWidget* List2;
    QListWidget* List3;
    QDateEdit* MaskEdBox1[2];
    QPushButton* Command4;
    QPushButton* Command5;
    QLineEdit* Text2;      // 数据输入
    QPushButton* Command9;
    QPushButton* Command10;
    QLineEdit* Text1;      // title of a new column
    QPushButton* Command6;
    QLineEdit* Text3[3];   // 合并列: from, into, title
    QPushButton* Command8;
    QLineEdit* Text4;      // 列号
    QPushButton* Command7;
    FlexGrid* Grid2;

    // The font dialog (preset 宋体 8 points; false when cancelled) and the printer setup;
    // tests replace them.
    std::function<bool(QFont&)> chooseFont;
    std::function<bool(QPageLayout&)> pageSetup;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList checked(const QListWidget* list) const;
    bool checkDates(QDateEdit* const boxes[2], const QString& message);
    void print(const QString& title, const std::function<void(QPrinter&)>& job);

    Db& db_;
    QFont printFont_;
    QPageLayout pageLayout_;
    bool pageChosen_ = false;
    int sheetRow_ = 0, sheetCol_ = 0;  // the sheet's cell last clicked
};
