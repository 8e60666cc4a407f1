#pragma once
#include "reports/monthly/monthly_detail.h"
#include "reports/monthly/monthly_grid.h"
#include "reports/monthly/monthly_inputs.h"
#include "reports/frame/report_screen.h"
#include <QFrame>
#include <memory>
#include <optional>

class FlexGrid;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What one run of the report left: its choices, the caption of its grouping and the report.
// The grid shows this report; the drill-down and the workbook read these choices, never the
// boxes as they stand later.
struct MonthlyScreenRun {
    MonthlyInputs inputs;
    MonthlyGroupingWord word;
    std::shared_ptr<const MonthlyReport> report;
};

// The floating detail panel; edition C lets the mouse drag it by its own surface.
class MonthlyDetailPanel : public QFrame {
public:
    MonthlyDetailPanel(bool draggable, QWidget* parent);
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool draggable_;
    bool mPanelDragging = false;
    int mPanelDragX = 0, mPanelDragY = 0;
};

// "综合月报表B" (edition B, amounts without tax) and "综合月报表B(营改增)" (edition C, with the
// VAT columns): one window given its edition. The scope panel on the left (offices, charge
// items, house natures) and the settings panel at the bottom (daily or parking charges,
// grouping, door numbers and rooms, garages, month, report numbers) fold out over the report
// grid; "统计确定" runs the report, a summed cell opens into the receivables behind it, and
// "输出Excel" writes the month's sheet of a workbook.
class frm综合月报表 : public ReportScreen {
public:
    frm综合月报表(Db& db, MonthlyEditionKind edition, QWidget* parent = nullptr);
    const MonthlyEdition& edition() const { return edition_; }
    const std::optional<MonthlyScreenRun>& lastRun() const { return run_; }

    // ---- The window --------------------------------------------------------------------
    void Form_Load();
    void Form_Resize();
    void Image1_Click(int index);  // 0 opens the scope panel, 1 closes it
    void Image2_Click(int index);  // 0 opens the settings panel, 1 closes it
    void Command2_Click();         // 保存编号
    void Command4_Click();         // 退出
    // Lays the grid out for a grouping word ("按小区统计" ...), with no data row.
    void BT(const QString& grouping);

    // ---- Offices, grouping, door numbers and rooms ---------------------------------------
    void Combo1_Click();
    void Check3_Click();
    void Option1_Click(int index);
    void Check4_Click();
    void Command5_Click();
    void Check8_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command6_Click(int index);
    void 加载室节点(QTreeWidgetItem* doorNode);

    // ---- Charge items, house natures, parking, statistic kind -----------------------------
    void TreeView2_NodeCheck(QTreeWidgetItem* node);
    void Check6_Click();
    void Check7_Click();
    void List1_Click();
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Command9_Click();
    void Check5_Click();

    // ---- The run ------------------------------------------------------------------------
    // The run's choices as the controls hold them now.
    MonthlyInputs TakeInputs() const;
    void Command1_Click();

    // ---- Drill-down -----------------------------------------------------------------------
    void MSFlexGrid1_Click(int row, int col);
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void MSFlexGrid2_Click(int row);
    int highlightedRow() const { return mHighlightedRow; }
    bool detailShown() const;

    // ---- Workbook -------------------------------------------------------------------------
    void Command13_Click();
    void Command3_Click();
    void Command7_Click();
    void Command8_Click();

    // Controls, named as the form names them.
    QLabel* Label1[7];
    FlexGrid* MSFlexGrid1;
    QWidget* Picture3;
    QToolButton* Image1[2];
    QWidget* Picture6;
    QGroupBox* Frame5;
    QCheckBox* Check3;
    QListWidget* Combo1;
    QGroupBox* Frame4;
    QCheckBox* Check6;
    QTreeWidget* TreeView2;
    QGroupBox* Frame6;
    QCheckBox* Check7;
    QListWidget* List1;
    QWidget* Picture4;
    QPushButton* Command1;
    QPushButton* Command13;
    QPushButton* Command4;
    QWidget* Picture5;
    QToolButton* Image2[2];
    QFrame* Frame7;
    QRadioButton* Option3[2];
    QGroupBox* Frame1;
    QRadioButton* Option1[4];
    QCheckBox* Check4;
    QPushButton* Command5;
    QWidget* Picture2;
    QRadioButton* Option6[3];
    QGroupBox* Frame8;
    QRadioButton* Option4[3];
    QCheckBox* Check5;
    QPushButton* Command9;
    QGroupBox* Frame9;
    QRadioButton* Option2[3];
    QListWidget* List3;
    QLineEdit* Text1;
    QFrame* Frame10;
    QLineEdit* Text3[3];
    QPushButton* Command2;
    QGroupBox* Frame2;
    QTreeWidget* TreeView1;
    QListWidget* List2;
    QCheckBox* Check8;
    QPushButton* Command6[2];
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QPushButton* Command3;
    QCheckBox* Check1;
    QPushButton* Command8;
    QPushButton* Command7;
    MonthlyDetailPanel* Picture1;
    QRadioButton* Option5[2];
    QPushButton* Command11;
    QPushButton* Command12;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command10;
    QWidget* StatusBar1;
    QLabel* StatusPanel[5];

    // The markers the scope rules keep: Frame2's mode ("2" door numbers, "3" rooms) and
    // Command5's "OK" (the door-number or room choice is kept when the chooser opens again).
    QString frame2Tag, command5Tag;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScopePanel();
    void buildSettingsPanel();
    void buildChooser();
    void buildButtonBar();
    void buildDetailPanel();
    void buildExcelFrame();
    void connectScope();
    void layoutScopePanel();
    // The button bar beside the strip of the choices, wherever the strip stands.
    void placeButtonBar();
    void layoutDetailPanel();
    void placeGarageList();
    // Chooses an option that is not chosen and runs its click rule; unchooses one.
    void choose(QRadioButton* option, const std::function<void()>& rule);
    void unchoose(QRadioButton* option);
    int chosen(QRadioButton* const* options, int count) const;
    // Check4 and Command5 as the grouping (0 to 3) allows them.
    void enableChooser(int grouping);
    QButtonGroup* groupOf(QRadioButton* option) const;
    // Fills the door-number list and tree with the office's buildings.
    void loadBuildings(const QString& officeCode);
    void setNodeTick(QTreeWidgetItem* node, bool on);
    // The grid rows' group and the drill-down's report column of a cell.
    const MonthlyGroup* groupAt(int row) const;
    void paintRow(int row, const QColor& color);
    // The boxes of a failure: the error number, a blank and its description, a stop icon.
    void showFailure(int number, const QString& description);
    void dropWorkTables();

    MonthlyEditionKind editionKind_;
    const MonthlyEdition& edition_;
    std::optional<MonthlyScreenRun> run_;
    int mHighlightedRow = 0;
    // The drill-down button's report column.
    std::optional<MonthlyCol> drillColumn_;
    // Picture2 marked as shown: the office grouping's row kind counts.
    bool officeRowKind_ = false;
    // The scope panel stands open until a run or the arrows fold it (it opens with the window).
    bool scopeOpen_ = true;
    QList<QButtonGroup*> groups_;
};
