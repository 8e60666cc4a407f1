#pragma once
#include "reports/arrears/arrears_lists.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;

// "欠收与溢收": one office's arrears at a cut-off per household and charge item (with room
// subtotals and each row's months), and what was collected ahead of its month.
class frm欠收与溢收汇总 : public ReportScreen {
public:
    explicit frm欠收与溢收汇总(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Option1_Click();
    void Command1_Click();  // the arrears list
    void Check6_Click();    // the subtotal view
    void Grid1_Click(int row, int col);
    void Grid4_Click(int row, int col);
    void Command7_Click();  // the months of Grid1's current row
    void Command9_Click();  // the months of Grid4's current row
    void Command8_Click();  // closes the months
    void Command2_Click();  // prints the arrears list
    void Command5_Click();  // exports the arrears list
    void Command3_Click();  // the overpayment list
    void Command4_Click();  // prints the overpayment list
    void exportOverpayment();

    const std::optional<ArrearsRun>& lastArrearsRun() const { return arrearsRun_; }
    bool subtotalsShown() const;
    bool monthsShown() const;

    QComboBox* Combo1;
    QRadioButton* Option1[2];
    QLineEdit* Text1;
    ReportDateEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QCheckBox* Check8;
    QCheckBox* Check4;
    QListWidget* List3;
    QCheckBox* Check3;
    QListWidget* List4;
    QTabWidget* SSTab1;
    QCheckBox* Check1;
    QListWidget* List1;
    FlexGrid* Grid1;
    FlexGrid* Grid4;
    QPushButton* Command7;
    QPushButton* Command9;
    QWidget* Picture3;
    QPushButton* Command8;
    FlexGrid* Grid3;
    QCheckBox* Check6;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command5;
    QPushButton* Command6;
    QCheckBox* Check2;
    QListWidget* List2;
    FlexGrid* Grid2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* StatusPanel[7];

private:
    // The house natures of a run: the ticked ones, or every nature when the user agrees.
    std::optional<ReportFilter> chosenNatures();
    QList<ReportCode> itemList() const;
    void showMonths(FlexGrid& grid);
    QString officeText() const;
    QString printSubtitle(const QString& month, const QString& cutoff) const;

    QStackedLayout* arrearsArea_ = nullptr;
    std::optional<ArrearsRun> arrearsRun_;
    ArrearsList list_;
    std::optional<OverpaymentRun> overpaymentRun_;
    QList<ReportCode> items_;  // the charge items of List3 (ItemNames / ItemCodes)
};
