#pragma once
#include "reports/frame/report_screen.h"
#include "reports/ledgers/resident_ledger.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "住户台帐": the room list and the resident summary of the ticked buildings, printed as
// the program's own paged lists.
class frm住户台帐 : public ReportScreen {
public:
    explicit frm住户台帐(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click();  // resident summary
    void Command3_Click();  // room list

    // The run of the last list printed.
    const std::optional<ResidentLedgerRun>& lastRun() const { return run_; }

    QTreeWidget* TreeView1;
    QCheckBox* Check4;
    QGroupBox* Frame2;
    QCheckBox* Check1;
    QComboBox* Combo2;
    QCheckBox* Check2;
    QDateEdit* MaskedEdit1[2];
    QCheckBox* Check3;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    FlexGrid* Report1;  // the list as it prints (not shown)

private:
    // The filter checks of a list (the room list makes the first only); false after a refusal.
    bool checkFilters(bool all);
    std::optional<ResidentLedgerRun> takeRun(bool summary);
    void printList(const ResidentLedgerRun& run, bool summary);

    std::optional<ResidentLedgerRun> run_;
};
