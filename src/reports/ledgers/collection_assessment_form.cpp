/*
 * Shows the collection assessment of one department and month on two tabs, a matrix of advance
 * collections and a table of actual collections per item. Command1_Click checks the choices and
 * packs them into an AssessmentRun, which runAdvance or runActual gives to the runner; when the
 * query has ended, a callback fills the grid. advanceRun_ and actualRun_ hold the choices behind
 * each tab's figures. Through them a change of tab can count the other side for the same choices
 * and the export can name its month, and a changed choice resets both.
 */
#include "reports/ledgers/collection_assessment_form.h"
#include "ledger/states.h"
#include "common/session.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "reports/frame/report_lists.h"
#include <QStatusBar>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frm考核统计::frm考核统计(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("考核统计"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(8600));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    Label1 = ReportNamed(new QLabel(QStringLiteral("考核统计部门"), this), QStringLiteral("Label1"));
    Combo1 = ReportNamed(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(3000));
    Label1->setBuddy(Combo1);
    head->addWidget(Label1);
    head->addWidget(Combo1);
    head->addStretch();
    root->addLayout(head);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    SSTab1 = ReportNamed(new QTabWidget(this), QStringLiteral("SSTab1"));
    MSFlexGrid2 = ReportNamed(new FlexGrid(SSTab1), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid1 = ReportGrid(SSTab1, QStringLiteral("MSFlexGrid1"), ActualFormat());
    MSFlexGrid1->setRows(2);
    SSTab1->addTab(MSFlexGrid2, QStringLiteral("预收"));
    SSTab1->addTab(MSFlexGrid1, QStringLiteral("实收"));
    body->addWidget(SSTab1, 1);

    auto* side = new QVBoxLayout;
    Frame1[1] = ReportNamed(new QGroupBox(QStringLiteral("收费项目"), this), QStringLiteral("Frame1_1"));
    auto* items = new QVBoxLayout(Frame1[1]);
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1[1]), QStringLiteral("Check3"));
    Combo2 = ReportNamed(new QListWidget(Frame1[1]), QStringLiteral("Combo2"));
    items->addWidget(Check3);
    items->addWidget(Combo2, 1);
    side->addWidget(Frame1[1], 1);
    Picture1 = ReportNamed(new QWidget(this), QStringLiteral("Picture1"));
    auto* run = new QVBoxLayout(Picture1);
    Frame1[0] = ReportNamed(new QGroupBox(QStringLiteral("统计年月范围"), Picture1), QStringLiteral("Frame1_0"));
    auto* monthBox = new QHBoxLayout(Frame1[0]);
    Text1 = ReportNamed(new QLineEdit(Frame1[0]), QStringLiteral("Text1"));
    Text1->setMaxLength(7);
    monthBox->addWidget(Text1);
    run->addWidget(Frame1[0]);
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("输出Excel"), Picture1), QStringLiteral("Command2"));
    run->addWidget(Command1);
    run->addWidget(Command2);
    side->addWidget(Picture1);
    body->addLayout(side);
    root->addWidget(makeStatusBar(StatusPanel));

    // The grid has the shape of the 16 x 16 arrays of AdvanceLabels and AdvanceMatrix: two header
    // rows, the receipt periods in column 0 and a spare column 15. Cells are copied by equal
    // indexes, so these sizes must change together.
    MSFlexGrid2->setFixedRows(2);
    MSFlexGrid2->setCols(16);
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setRows(16);
    for (int c = 0; c < 16; ++c) {
        MSFlexGrid2->setFixedAlignment(c, FlexGrid::CenterCenter);
        MSFlexGrid2->setColAlignment(c, c == 0 ? FlexGrid::CenterCenter : FlexGrid::RightCenter);
        MSFlexGrid2->setColWidth(c, c == 0 ? 1100 : 1000);
    }
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid2->setSelectionByRow(true);

    QWidget* order[] = {Combo1, SSTab1, Check3, Combo2, Text1, Command1, Command2, stopButton(), MSFlexGrid2, MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The choices stay fixed during a run, because its figures are stored together with the
    // choices it started from. Frame1[1] stands for Check3 and Combo2, which are its children.
    runner()->setLockedWhileRunning({Command1, Command2, Combo1, SSTab1, Frame1[1], Text1});

    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Text1, &QLineEdit::editingFinished, this, [this] { LabelAdvanceGrid(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The other tab of a run shows its figures of the same choices without a second 统计.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // A second run must not start while one is under way.
        if (runner()->running()) return;
        // Runs when just the other tab has figures. After counting 202405 under 预收, opening 实收
        // counts 202405 as well; coming back starts nothing, since both runs are then recorded.
        if (tab == 1 && advanceRun_ && !actualRun_) runActual(*advanceRun_);
        else if (tab == 0 && actualRun_ && !advanceRun_) runAdvance(*actualRun_);
    });
    // Comes before clearOnChoice, so that filling in the first choices is not taken for a change
    // of them.
    Form_Load();
    selectAllFollows({{Check3, Combo2}});
    // The matrix's years follow the month box: its figures of another month or year do not stay.
    clearOnChoice({Combo1, Check3, Combo2, Text1}, [this] {
        // Starts at row 2 and column 1 to leave the month headings and period labels standing.
        ClearGridCells(*MSFlexGrid2, 2, 1);
        MSFlexGrid1->setRows(1);
        // With both runs forgotten, changing tabs starts nothing until 统计 is pressed again, and an
        // export carries no month.
        advanceRun_.reset();
        actualRun_.reset();
    });
}

// A database error is reported and leaves the lists without their entries, but the screen still
// opens. The grid labels need no database, so they are written after the try block in either case.
void frm考核统计::Form_Load() {
    CenterForm(this);
    Text1->setText(YearMonth::Current());
    SSTab1->setCurrentIndex(0);
    try {
        FillOfficeCombo(Combo1, LoadCurrentDepartments(db_, gDeptCode, gAllOffices));
        QList<ReportItem> items = LoadEveryChargeItem(db_);
        // Codes compare as text, so "10" comes before "2". The stable sort leaves items of equal
        // code in the order in which they were loaded.
        std::stable_sort(items.begin(), items.end(), [](const ReportItem& a, const ReportItem& b) { return a.code < b.code; });
        FillTickList(Combo2, items);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    LabelAdvanceGrid();
}

void frm考核统计::Check3_Click() { TickAll(Combo2, Check3->isChecked()); }

// Rewrites the headings for the year in the month box and leaves the amounts alone. The year is
// the first four characters, unchecked: "202405" gives 202401 to 202412, while an unfinished "20"
// gives 2001 to 2012. Command1_Click does the checking before a run.
void frm考核统计::LabelAdvanceGrid() {
    QString labels[16][16];
    AdvanceLabels(Text1->text().trimmed().left(4), labels);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (r < 2 || c == 0) MSFlexGrid2->setTextMatrix(r, c, labels[r][c]);
    // AdvanceLabels repeats a text in every cell it should span, and merging shows it once: 业户
    // over the two header rows of column 0, 预收月份 across columns 1 to 14 of row 0.
    MSFlexGrid2->setMergeCol(0, true);
    MSFlexGrid2->setMergeRow(0, true);
    // Column 15 never gets a label or an amount, so it is hidden by a width of zero.
    MSFlexGrid2->setColWidth(15, 0);
}

// Empties the texts from the given cell to the bottom right corner; the number of rows and columns
// stays.
void frm考核统计::ClearGridCells(FlexGrid& grid, int firstRow, int firstCol) {
    for (int r = firstRow; r < grid.rows(); ++r)
        for (int c = firstCol; c < grid.cols(); ++c) grid.setTextMatrix(r, c, QString());
}

void frm考核统计::Command1_Click() {
    if (runner()->running()) return;
    BusyCursor busy;
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择考核统计部门！"), kAppTitle, MsgIcon::Information);
        return;
    }
    const QString month = Text1->text();
    // The run cuts the month by position, four characters for the year and the last two for the
    // month, so exactly six are required. Year 0000 is refused because QDate has no year 0 to
    // build the collection dates from.
    if (month.size() != 6 || !YearMonth::IsValid(month) || month.left(4).toInt() < 1) {
        MsgBox(QStringLiteral("年月非法"), kAppTitle, MsgIcon::Information);
        Text1->setFocus();
        return;
    }
    AssessmentRun run;
    run.deptCode = Combo1->currentData().toString();
    run.month = month;
    // Keeps what follows the first space of the entry's name: "01 abc def" becomes "abc def". This
    // text heads the item's row in the actual table, while the sums are matched by code.
    for (const ReportCode& e : TickedEntries(Combo2)) run.items << ReportCode{e.code, e.name.section(u' ', 1)};
    if (SSTab1->currentIndex() == 0) runAdvance(run);
    else if (SSTab1->currentIndex() == 1) runActual(run);
}

void frm考核统计::runAdvance(const AssessmentRun& run) {
    // Clears before the items are checked, so earlier figures do not remain beside a refused
    // request.
    ClearGridCells(*MSFlexGrid2, 2, 1);
    if (run.items.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), kAppTitle, MsgIcon::Information);
        return;
    }
    // Written by the run, read when it has ended.
    const auto withoutMonth = std::make_shared<qint64>(0);
    // Both callbacks hold the counter through a shared_ptr and the run as a copy, because they may
    // be called after this method has returned and its locals and the caller's reference are gone.
    // The query works on the Db handed to it, not on the screen's own db_.
    runner()->start<std::vector<AdvanceSum>>(
        db_, [run, withoutMonth](Db& db, ReportProgress& p) { return AdvanceSums(db, run, &p, withoutMonth.get()); },
        [=, this](std::vector<AdvanceSum>&& sumsDone) mutable {
            std::optional<std::vector<AdvanceSum>> sums(std::move(sumsDone));
            try {
                if (!sums) return;
                const AdvanceMatrix m = BuildAdvanceMatrix(run.month, *sums);
                // Copies every amount cell, empty ones included. For May, rows 8 to 14 (June to
                // December) arrive empty, while row 15 holds the totals.
                for (int r = 2; r < 16; ++r)
                    for (int c = 1; c < 15; ++c) MSFlexGrid2->setTextMatrix(r, c, m.cells[r][c]);
                // The columns take the run's widest amount; the spare last one stays hidden.
                GridAutoColWidthAll(*MSFlexGrid2, this);
                MSFlexGrid2->setColWidth(15, 0);
                // Recorded after the grid is filled, so a run that ends in an error is not taken
                // for the source of the figures.
                advanceRun_ = run;
                StatusPanel[4]->clear();
                if (!m.skipped.isEmpty())
                    MsgBox(QStringLiteral("以下应收年月不在统计表的年月中，未计入：") +
                               m.skipped.join(QStringLiteral("、")),
                           kAppTitle, MsgIcon::Information);
                // Comes last, so the figures are already on the screen when the message about the
                // receivables left out of them appears.
                if (*withoutMonth) MsgBox(ledger::states::NoChargeMonthText(*withoutMonth), kAppTitle, MsgIcon::Warning);
            } catch (const DbError& e) {
                MsgBox(e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) { MsgBox(e.text(), kAppTitle, MsgIcon::Information); });
}

void frm考核统计::runActual(const AssessmentRun& run) {
    // One row is the header alone; the table's size depends on the items, so its rows are dropped
    // and not just emptied as in the matrix.
    MSFlexGrid1->setRows(1);
    if (run.items.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), kAppTitle, MsgIcon::Information);
        return;
    }
    // Written by the run, read when it has ended.
    const auto withoutMonth = std::make_shared<qint64>(0);
    // Same pattern as runAdvance: the counter is shared and the run copied, so that both outlast
    // this call.
    runner()->start<std::vector<ItemPeriodSum>>(
        db_, [run, withoutMonth](Db& db, ReportProgress& p) { return ActualSums(db, run, &p, withoutMonth.get()); },
        [=, this](std::vector<ItemPeriodSum>&& sumsDone) mutable {
            std::optional<std::vector<ItemPeriodSum>> sums(std::move(sumsDone));
            try {
                if (!sums) return;
                // The rows follow the order of run.items and end with the totals row; an item
                // without collections keeps its row with empty amounts.
                ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(BuildActualTable(run, *sums)), this);
                actualRun_ = run;
                StatusPanel[4]->clear();
                if (*withoutMonth) MsgBox(ledger::states::NoChargeMonthText(*withoutMonth), kAppTitle, MsgIcon::Warning);
            } catch (const DbError& e) {
                MsgBox(e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) { MsgBox(e.text(), kAppTitle, MsgIcon::Information); });
}

// Exports the tab in front. The month in the subtitle is that of the recorded run and not the text
// of the box; with no recorded run the subtitle is empty.
void frm考核统计::Command2_Click() {
    const bool advance = SSTab1->currentIndex() == 0;
    const std::optional<AssessmentRun>& run = advance ? advanceRun_ : actualRun_;
    const QString name = advance ? QStringLiteral("预收考核统计") : QStringLiteral("实收考核统计");
    ShowGridExport(advance ? MSFlexGrid2 : MSFlexGrid1, name, name,
                   run ? QStringLiteral("统计年月：") + run->month : QString(), this);
}
