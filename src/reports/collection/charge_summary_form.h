#pragma once
#include "reports/collection/charge_summary.h"
#include "reports/frame/report_screen.h"
#include <QElapsedTimer>
#include <QPoint>
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "收费汇总": per office, charge item and house nature, the collections and refunds of a
// range of days, this charge year's apart from earlier ones, with opening balances; printed
// as a ruled table and exported.
class frm收费汇总 : public ReportScreen {
public:
    explicit frm收费汇总(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check1_Click(int index);
    void Command1_Click();  // 汇总确定
    void Command2_Click();  // 打印
    void Command3_Click();  // the totals panel's 确定
    void Command4_Click();  // 显示合计
    void Command5_Click();  // 输出至Excel

    const std::optional<ChargeSummaryRun>& lastRun() const { return run_; }
    const std::vector<ChargeSummaryBlock>& blocks() const { return blocks_; }
    bool totalsShown() const;

    QListWidget* Combo1;  // the offices: a list with check boxes, as the form names it
    QListWidget* List1;
    QListWidget* List2;
    QCheckBox* Check1[3];
    QDateEdit* Text1[2];
    QComboBox* Combo2;
    QComboBox* Combo3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command5;
    FlexGrid* Grid1;
    QFrame* Picture1;
    QLineEdit* Text2[4];
    QLabel* Label1[4];
    QPushButton* Command3;
    QLabel* StatusPanel[2];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString dateLine() const;
    std::optional<ChargeSummaryRun> run_;
    std::vector<ChargeSummaryBlock> blocks_;
    QList<ReportItem> items_;
    QList<ReportCode> natures_;
    bool dragging_ = false;
    QPoint dragFrom_;
};
