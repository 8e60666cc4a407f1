// The outputs of the comprehensive monthly report's window: the drill-down into a cell with
// its detail panel, and the month's sheet of the report workbook.
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "reports/monthly/monthly_form.h"
#include "reports/monthly/monthly_workbook.h"
#include "reports/frame/statistics_grid.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Measurements in this window are written in twips, 1/1440 of an inch, and pass through here
// before they reach a widget.
int OutputPx(double twips) { return TwipsToPixels(twips); }
const QColor kMonthlyChosenRow(192, 192, 255);
}  // namespace

// Builds the drill-down panel once, hidden. Command10_Click later sizes, fills and shows it, and
// Command12_Click hides it again. The grid's font and offset depend on the edition.
void frm综合月报表::buildDetailPanel() {
    const bool c = edition_.vat;
    Picture1 = ReportNamed(new MonthlyDetailPanel(c, this), QStringLiteral("Picture1"));
    Picture1->resize(OutputPx(12465), OutputPx(8985));
    Label1[1] = ReportNamed(new QLabel(QStringLiteral("统计详细信息"), Picture1), QStringLiteral("Label1_1"));
    QFont heading = Label1[1]->font();
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    Label1[1]->setFont(heading);
    Label1[1]->setStyleSheet(QStringLiteral("color: blue"));
    Label1[1]->adjustSize();
    Label1[1]->move(0, OutputPx(90));
    auto* sort = new QButtonGroup(this);
    Option5[0] = ReportNamed(new QRadioButton(QStringLiteral("按年月排序"), Picture1), QStringLiteral("Option5_0"));
    Option5[1] = ReportNamed(new QRadioButton(QStringLiteral("按项目排序"), Picture1), QStringLiteral("Option5_1"));
    for (int i = 0; i < 2; ++i) {
        sort->addButton(Option5[i], i);
        Option5[i]->adjustSize();
        Option5[i]->move(OutputPx(60 + 1500 * i), OutputPx(120));
    }
    // By item is the starting order; Command10_Click reads only Option5[0] and takes every other
    // state as by item.
    Option5[1]->setChecked(true);
    Command11 = ReportNamed(new QPushButton(QStringLiteral("输出Excel"), Picture1), QStringLiteral("Command11"));
    Command12 = ReportNamed(new QPushButton(QStringLiteral("关闭"), Picture1), QStringLiteral("Command12"));
    // The x of 0 is provisional: layoutDetailPanel sets the horizontal place of both buttons and
    // keeps the y and size given here.
    Command11->setGeometry(0, OutputPx(60), OutputPx(1215), OutputPx(345));
    Command12->setGeometry(0, OutputPx(60), OutputPx(1185), OutputPx(345));
    // An empty detail is enough here, because just the column format of the resulting table is
    // used; the rows come with the first drill-down.
    MSFlexGrid2 = ReportGrid(Picture1, QStringLiteral("MSFlexGrid2"), MonthlyDetailTable(edition_, {}).format);
    MSFlexGrid2->setFont(QFont(c ? QStringLiteral("微软雅黑") : QStringLiteral("宋体"), 9));
    MSFlexGrid2->move(OutputPx(c ? 1050 : 60), OutputPx(c ? 735 : 510));
    // Hooked up only now that the label, buttons and grid exist, since the layout dereferences
    // them all. The resize at the top came before the hook, so the layout is also run once by
    // hand.
    Picture1->resized = [this] { layoutDetailPanel(); };
    layoutDetailPanel();
    Picture1->hide();
}

// Moves children horizontally and stretches the grid; the y values set in buildDetailPanel are
// kept. A panel 1000 wide with a title 200 wide puts the title at x 400.
void frm综合月报表::layoutDetailPanel() {
    const int w = Picture1->width(), h = Picture1->height();
    Label1[1]->move((w - Label1[1]->width()) / 2, Label1[1]->y());
    Command12->move(w - Command12->width() - OutputPx(50), Command12->y());
    // Measured from Command12, so Command12 must already have its new place.
    Command11->move(Command12->x() - Command11->width() - OutputPx(40), Command11->y());
    // The grid's left offset is repeated as its right margin. The clamp to zero keeps a very small
    // panel from asking for a negative size.
    MSFlexGrid2->resize(std::max(0, w - 2 * MSFlexGrid2->x()), std::max(0, h - MSFlexGrid2->y() - OutputPx(200)));
}

// Builds the small export dialog as a hidden child of the window. Text3[0], the sheet title, lives
// here, while Text3[1] and Text3[2] belong to the settings panel.
void frm综合月报表::buildExcelFrame() {
    Frame3 = ReportNamed(new QGroupBox(QStringLiteral("输出至Excel"), this), QStringLiteral("Frame3"));
    Frame3->setAutoFillBackground(true);
    Frame3->resize(OutputPx(6435), OutputPx(2625));
    auto* grid = new QGridLayout(Frame3);
    Label1[3] = ReportNamed(new QLabel(QStringLiteral("输出Excel路径文件名"), Frame3), QStringLiteral("Label1_3"));
    Text2 = ReportNamed(new QLineEdit(Frame3), QStringLiteral("Text2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("浏览"), Frame3), QStringLiteral("Command3"));
    Label1[4] = ReportNamed(new QLabel(QStringLiteral("用户名（标题）"), Frame3), QStringLiteral("Label1_4"));
    Text3[0] = ReportNamed(new QLineEdit(Frame3), QStringLiteral("Text3_0"));
    // A buddy ties the label to its field, which also gives assistive tools a name for the edit
    // box.
    Label1[3]->setBuddy(Text2);
    Label1[4]->setBuddy(Text3[0]);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("启动Excel"), Frame3), QStringLiteral("Check1"));
    Command8 = ReportNamed(new QPushButton(QStringLiteral("确定"), Frame3), QStringLiteral("Command8"));
    Command7 = ReportNamed(new QPushButton(QStringLiteral("取消"), Frame3), QStringLiteral("Command7"));
    grid->addWidget(Label1[3], 0, 0);
    grid->addWidget(Text2, 0, 1);
    grid->addWidget(Command3, 0, 2);
    grid->addWidget(Label1[4], 1, 0);
    grid->addWidget(Text3[0], 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command8);
    buttons->addWidget(Command7);
    grid->addLayout(buttons, 2, 0, 1, 3);
    Frame3->hide();
}

// ---- Drill-down ------------------------------------------------------------------------

const MonthlyGroup* frm综合月报表::groupAt(int row) const {
    if (!run_) return nullptr;
    // Three header rows precede the data. With five report rows, grid rows 3 to 7 give indexes 0
    // to 4, and row 8 gives 5, which is past the end and yields null. The returned pointer refers
    // into run_, so it must not outlive that run.
    const int i = row - 3;
    if (i < 0 || i >= int(run_->report->rows.size())) return nullptr;
    return &run_->report->rows[size_t(i)].group;
}

// Leaves the first two columns and the last one uncoloured: in a grid of 12 columns it paints 2 to
// 10.
void frm综合月报表::paintRow(int row, const QColor& color) {
    for (int c = 2; c <= MSFlexGrid1->cols() - 2; ++c) MSFlexGrid1->setCellBackColor(row, c, color);
}

// Marks the clicked row and decides whether the drill-down button appears over the cell. Header
// rows are ignored, and the last row only hides the button, leaving the highlight where it was.
void frm综合月报表::MSFlexGrid1_Click(int row, int col) {
    if (MSFlexGrid1->rows() <= 3 || row < 3) return;
    if (row == MSFlexGrid1->rows() - 1) {
        Command10->hide();
        return;
    }
    // Repainting is held back so that clearing the old row and colouring the new one appear as one
    // change.
    MSFlexGrid1->setUpdatesEnabled(false);
    // Zero means no row is highlighted yet; it cannot be mistaken for a real one because rows
    // below 3 were refused above.
    if (mHighlightedRow != 0) paintRow(mHighlightedRow, QColor());
    paintRow(row, kMonthlyChosenRow);
    mHighlightedRow = row;
    MSFlexGrid1->setUpdatesEnabled(true);
    // Command10_Click asks the grid for its current row, so the row must be set here before the
    // button can be used.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    // Both conditions must hold: the row belongs to a report group and the column is one that can
    // be broken down. Otherwise drillColumn_ is emptied, which also makes Command10_Click do
    // nothing.
    drillColumn_ = groupAt(row) ? MonthlyDrillColumn(edition_, col) : std::nullopt;
    if (!drillColumn_) {
        Command10->hide();
        return;
    }
    ShowButtonOverCell(Command10, *MSFlexGrid1, row, col, OutputPx(165));
}

bool frm综合月报表::detailShown() const { return Picture1->isVisible(); }

// Starts the query for the chosen cell through the runner and opens the panel without looking at
// the result; the rows reach MSFlexGrid2 through the completion callback.
void frm综合月报表::Command10_Click() {
    if (runner()->running() || !run_ || !drillColumn_) return;
    const MonthlyGroup* group = groupAt(MSFlexGrid1->row());
    if (!group) return;
    // The inputs, group and column are copied so that the job holds its own values and does not
    // depend on run_ or drillColumn_ while it works.
    const MonthlyInputs in = run_->inputs;
    const MonthlyGroup g = *group;
    const MonthlyCol col = *drillColumn_;
    const MonthlyDetailOrder order = Option5[0]->isChecked() ? MonthlyDetailOrder::ByMonth : MonthlyDetailOrder::ByItem;
    runner()
        ->start<std::optional<MonthlyCellDetail>>(
            db_,
            [in, g, col, order](Db& db, ReportProgress& p) {
                const MonthlyProgress progress{[&p](const QString& text) { p.setStage(text); },
                                               [&p](qint64 n) {
                                                   p.setDone(n);
                                                   // A false return reports to the listing that a stop
                                                   // was requested.
                                                   return !p.stopRequested();
                                               }};
                return ListMonthlyCell(db, in, g, col, order, progress);
            },
            [=, this](std::optional<MonthlyCellDetail>&& detailDone) mutable {
                std::optional<std::optional<MonthlyCellDetail>> detail(std::move(detailDone));
                try {
                    // An empty result leaves the detail grid as it was.
                    if (!detail || !*detail) return;
                    ShowReportTable(*MSFlexGrid2,
                                    std::make_shared<const ReportTable>(MonthlyDetailTable(edition_, **detail)), this);
                } catch (const DbError& e) {
                    MsgBox(e.text(), kAppTitle);
                    return;
                }
            },
            [=](const DbError& e) {
                MsgBox(e.text(), kAppTitle);
                return;
            });
    const int extra = edition_.vat ? Picture4->height() : OutputPx(400);
    // The panel covers the main grid and reaches a little below it, by the height of Picture4 or
    // by a fixed amount depending on the edition.
    Picture1->setGeometry(MSFlexGrid1->x(), Label1[0]->y(), MSFlexGrid1->width(), MSFlexGrid1->height() + extra);
    Picture1->show();
    Picture1->raise();
    // The scope and settings frames are locked while the panel is open. Command12_Click unlocks
    // the same four, so the two lists must stay in step. The casts give the braced list a single
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame5), static_cast<QWidget*>(Frame6),
                       static_cast<QWidget*>(Frame7)})
        w->setEnabled(false);
    Command12->setFocus();
}

// Hands over the detail grid as it stands, with today's date and a file path in the program
// folder.
void frm综合月报表::Command11_Click() {
    ShowGridOutput(MSFlexGrid2, QStringLiteral("详细信息"), Today().toString(QStringLiteral("yyyy-MM-dd")),
                   QStringLiteral("详细信息"), QDir(ProgramFolder()).filePath(QStringLiteral("详细信息.XLS")), this);
}

void frm综合月报表::Command12_Click() {
    // The grid takes the focus from the panel; a choice that closes the panel as it changes keeps it.
    QWidget* focus = QApplication::focusWidget();
    // Must be worked out before hide(), because hiding a widget takes the focus away from its
    // children. No focus at all counts as the panel having had it.
    const bool panelHadFocus = !focus || Picture1->isAncestorOf(focus);
    Picture1->hide();
    for (QWidget* w : {static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame5), static_cast<QWidget*>(Frame6),
                       static_cast<QWidget*>(Frame7)})
        w->setEnabled(true);
    if (panelHadFocus) MSFlexGrid1->setFocus();
}

void frm综合月报表::MSFlexGrid2_Click(int row) {
    MSFlexGrid2->setRow(row);
    // setRow counts the header rows and selectRow does not: with two fixed rows, grid row 5 is
    // selected as row 3.
    MSFlexGrid2->selectRow(row - MSFlexGrid2->fixedRows());
}

// ---- The workbook ----------------------------------------------------------------------

void frm综合月报表::Command13_Click() {
    // Centres the frame over the grid at each opening, as the grid may have been resized: a grid
    // at x 100, 900 wide, puts a frame 400 wide at x 350.
    Frame3->move(MSFlexGrid1->x() + (MSFlexGrid1->width() - Frame3->width()) / 2,
                 MSFlexGrid1->y() + (MSFlexGrid1->height() - Frame3->height()) / 2);
    Frame3->show();
    Frame3->raise();
    Text2->setFocus();
}

void frm综合月报表::Command3_Click() {
    const QString file = ChooseSaveFile(QString(), QStringLiteral("Excel文件 *.XLSX (*.xlsx *.XLSX)"), ProgramFolder());
    // An empty name means nothing was chosen, so a path already typed is kept.
    if (!file.isEmpty()) Text2->setText(file);
}

void frm综合月报表::Command7_Click() { Frame3->hide(); }

// Checks the file name, gathers the heading texts, writes the sheet from the grid and only then
// closes the frame. Any failure returns early with the frame still open, so the user can correct
// the path and try again.
void frm综合月报表::Command8_Click() {
    if (Text2->text().trimmed().isEmpty()) {
        if (edition_.vat) MsgBox(QStringLiteral("请输入输出文件名"), QStringLiteral("系统提示"), MsgIcon::Information);
        else MsgBox(QStringLiteral("请输入输出文件名"), MonthlyProgramName());
        return;
    }
    MonthlyWorkbookTexts t;
    t.edition = editionKind_;
    t.title = Text3[0]->text();
    t.reportNumber = Text3[2]->text();
    // The month, items and caption come from the run that filled the grid, so they match its
    // figures even if the scope was changed afterwards. The title and report number are taken from
    // the boxes as they are now.
    if (run_) {
        t.month = run_->inputs.month;
        t.itemNames = run_->inputs.itemNames.join(QStringLiteral("、"));
        t.groupCaption = run_->word.caption;
    } else {
        // No run yet: the boxes as they stand, and no charge items.
        const MonthlyInputs in = TakeInputs();
        t.month = in.month;
        if (in.effectiveGrouping() != MonthlyGrouping::None) t.groupCaption = MonthlyGroupingWordOf(in.scope, in.grouping).caption;
    }
    const QString path = ExportWorkbookPath(Text2->text());
    try {
        // Declared inside the try block so that its scope ends before the catch block opens a
        // message box.
        BusyCursor busy;
        SaveSheetToWorkbook(path, MonthlyWorkbookSheet(t, *MSFlexGrid1));
    } catch (const std::exception& e) {
        // XlsxError carries its own text; other exceptions offer only what(), which is read as
        // UTF-8.
        const auto* x = dynamic_cast<const XlsxError*>(&e);
        MsgBox(QStringLiteral("输出Excel失败：") + (x ? x->text() : QString::fromStdString(e.what())), MonthlyProgramName(),
               MsgIcon::Critical);
        return;
    }
    Frame3->hide();
    if (Check1->isChecked()) OpenWithRegisteredProgram(path);
}
