/*
 * Runs the collection summary for chosen offices, items, days and a payment method, and opens the
 * entries behind a row. 汇总统计 builds a run from the widgets, has it summed by the runner, and keeps
 * run and rows in run_ and rows_ beside the grid. Opening a row goes through Command2_Click to
 * 明细统计, which combines the row's hidden key with rows_ to find its source and reads the detail
 * under the stored run. Summary and detail share one place as two pages of frames_. Grid, run_ and
 * rows_ must change together, because a grid row is matched to rows_ by its position.
 */
#include "reports/collection/collection_summary_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_lists.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The summary's and the detail's grids centre their header and number cells.
FlexGrid* SummaryGrid(QWidget* parent, const QString& name, const QString& format) {
    FlexGrid* g = ReportGrid(parent, name, format);
    for (int c = 0; c < g->cols(); ++c) g->setFixedAlignment(c, FlexGrid::CenterCenter);
    return g;
}
}  // namespace

// Panels and grids are built before the signals are connected, and the lists are loaded after
// that. The select-all link and the clearing callback come last, when the first filling is over.
frm收款汇总表::frm收款汇总表(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("收款汇总表"), parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    Frame1 = ReportNamed(new QGroupBox(QStringLiteral("管理项目"), this), QStringLiteral("Frame1"));
    Frame1->setMaximumWidth(TwipsToPixels(4200));
    auto* choices = new QVBoxLayout(Frame1);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check1"));
    List1 = ReportNamed(new QListWidget(Frame1), QStringLiteral("List1"));
    // In this mode a click switches one office on or off and leaves the others alone, so several
    // can be chosen without a modifier key.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    choices->addWidget(Check1);
    choices->addWidget(List1, 1);
    auto* itemsHead = new QHBoxLayout;
    // Only index 2 has a label in this window; the other two pointers are null and must not be
    // used.
    Label1[0] = Label1[1] = nullptr;
    Label1[2] = ReportNamed(new QLabel(QStringLiteral("收费项目"), Frame1), QStringLiteral("Label1_2"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check2"));
    itemsHead->addWidget(Label1[2]);
    itemsHead->addStretch();
    itemsHead->addWidget(Check2);
    choices->addLayout(itemsHead);
    TreeView1 = ReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    choices->addWidget(TreeView1, 2);
    left->addWidget(Frame1, 1);

    Picture1 = ReportNamed(new QWidget(this), QStringLiteral("Picture1"));
    Picture1->setMaximumWidth(TwipsToPixels(4200));
    auto* run = new QGridLayout(Picture1);
    Combo4 = ReportNamed(new QComboBox(Picture1), QStringLiteral("Combo4"));
    DTPicker1 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker2"));
    Combo2 = ReportNamed(new QComboBox(Picture1), QStringLiteral("Combo2"));
    const std::pair<QString, QWidget*> rows[] = {{QStringLiteral("统计方式"), Combo4},
                                                 {QStringLiteral("收款日期"), DTPicker1},
                                                 {QStringLiteral("至"), DTPicker2},
                                                 {QStringLiteral("收款方式"), Combo2}};
    int r = 0;
    // r moves on with the second addWidget, so a caption and its box share a row.
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(caption, Picture1);
        label->setBuddy(box);
        run->addWidget(label, r, 0);
        run->addWidget(box, r++, 1);
    }
    left->addWidget(Picture1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* frameHolder = new QWidget(this);
    // Shows one of its two pages at a time: the summary in Frame2 or the detail in Frame3. The
    // current page is also the sole record of which one is open, as detailShown reads it.
    frames_ = new QStackedLayout(frameHolder);
    Frame2 = ReportNamed(new QGroupBox(QStringLiteral("收费汇总清单"), frameHolder), QStringLiteral("Frame2"));
    auto* summary = new QVBoxLayout(Frame2);
    MSFlexGrid1 = SummaryGrid(Frame2, QStringLiteral("MSFlexGrid1"), kCollectionSummaryFormat);
    // Column 8 holds the row's key. It is given no width but can still be read as text, which
    // rowKey relies on.
    MSFlexGrid1->setColWidth(8, 0);
    MSFlexGrid1->installEventFilter(this);
    summary->addWidget(MSFlexGrid1);
    // The button is a child of the grid's viewport, so a cell's visualRect can be used as its
    // geometry without converting coordinates.
    Command2 = ReportNamed(new QPushButton(QStringLiteral("…"), MSFlexGrid1->viewport()), QStringLiteral("Command2"));
    Command2->hide();
    frames_->addWidget(Frame2);
    Frame3 = ReportNamed(new QGroupBox(QStringLiteral("收费明细清单"), frameHolder), QStringLiteral("Frame3"));
    auto* detail = new QVBoxLayout(Frame3);
    MSFlexGrid2 = SummaryGrid(Frame3, QStringLiteral("MSFlexGrid2"), kCollectionDetailFormat);
    MSFlexGrid2->setColWidth(13, 0);
    detail->addWidget(MSFlexGrid2, 1);
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addStretch();
    Command4 = ReportNamed(new QPushButton(QStringLiteral("输出EXCEL"), Frame3), QStringLiteral("Command4"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("关闭"), Frame3), QStringLiteral("Command3"));
    detailButtons->addWidget(Command4);
    detailButtons->addWidget(Command3);
    detail->addLayout(detailButtons);
    frames_->addWidget(Frame3);
    frames_->setCurrentWidget(Frame2);
    right->addWidget(frameHolder, 1);

    Picture2 = ReportNamed(new QWidget(this), QStringLiteral("Picture2"));
    auto* buttons = new QHBoxLayout(Picture2);
    const QString names[4] = {QStringLiteral("统计"), QStringLiteral("输出EXCEL"), QStringLiteral("退出"),
                              QStringLiteral("打印")};
    // The index is the number that Command1_Click switches on, not the place on screen. Printing
    // (3) is placed before the stretch, and exit (2) is created afterwards so that it sits apart
    // on the right.
    for (int i : {0, 1, 3}) {
        Command1[i] = ReportNamed(new QPushButton(names[i], Picture2), QStringLiteral("Command1_%1").arg(i));
        buttons->addWidget(Command1[i]);
    }
    buttons->addStretch();
    Command1[2] = ReportNamed(new QPushButton(names[2], Picture2), QStringLiteral("Command1_2"));
    buttons->addWidget(Command1[2]);
    buttons->addSpacing(TwipsToPixels(300));
    right->addWidget(Picture2);
    root->addWidget(makeStatusBar(StatusPanel));

    QWidget* order[] = {Check1,     List1,       Check2,      TreeView1,   Combo4,       DTPicker1,
                        DTPicker2,  Combo2,      Command1[0], Command1[1], Command1[3], Command1[2],
                        stopButton(), MSFlexGrid1, MSFlexGrid2, Command4,  Command3};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Exit, Command1[2], is not on the list, and neither are the two grids.
    runner()->setLockedWhileRunning({Command1[0], Command1[1], Command1[3], Command2, Command4, Command3, Frame1, Picture1});

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    for (int i = 0; i < 4; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int col) { MSFlexGrid1_Click(row, col); });
    // The current row has to be set first, since Command2_Click takes no row and reads it from the
    // grid.
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int row, int) {
        MSFlexGrid1->setRow(row);
        Command2_Click();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    maximizeWhenActive();
    Form_Load();
    selectAllFollows({{Check2, TreeView1}});
    // Takes back all that a run has left, the detail included, and returns to the summary page.
    // Check1 needs no entry, as it works through the selection of List1.
    clearOnChoice({List1, TreeView1, Check2, Combo4, DTPicker1, DTPicker2, Combo2}, [this] {
        run_.reset();
        rows_.clear();
        MSFlexGrid1->clearSpans();
        MSFlexGrid1->setRows(1);
        MSFlexGrid2->setRows(1);
        Command2->hide();
        frames_->setCurrentWidget(Frame2);
        StatusPanel[4]->clear();
    });
}

// Fills the lists from the database, then the dates. After a DbError the remaining lists stay
// unfilled, but both dates are still set to today.
void frm收款汇总表::Form_Load() {
    CenterForm(this);
    try {
        List1->clear();
        for (const ReportCode& o : LoadReportOffices(db_, gDeptCode, gAllOffices)) {
            // The entry shows the office's text, while its code is kept as data. 汇总统计 takes the
            // code from the data and the name from the text after the first blank.
            auto* e = new QListWidgetItem(o.text(), List1);
            e->setData(Qt::UserRole, o.code);
        }
        FillItemTree(TreeView1, LoadCurrentItems(db_));
        FillMethodBox(db_, Combo2);
        Combo4->clear();
        Combo4->addItems(CountingOptionTexts());
        Combo4->setCurrentIndex(0);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

bool frm收款汇总表::detailShown() const { return frames_->currentWidget() == Frame3; }

void frm收款汇总表::Check1_Click() {
    // Gives every office the state of the box, so clearing the tick clears the whole selection.
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(Check1->isChecked());
}

void frm收款汇总表::Check2_Click() { TickAllNodes(TreeView1, Check2->isChecked()); }

void frm收款汇总表::TreeView1_NodeCheck(QTreeWidgetItem* node) { CascadeTick(node); }

bool frm收款汇总表::eventFilter(QObject* watched, QEvent* event) {
    // Enter on an item row opens its detail, as the button over its 明细 cell does.
    if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt has two codes here: Return on the main keys and Enter on the number pad. Returning
        // true ends the event, so the grid doesn't handle the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command2_Click();
            return true;
        }
    }
    return ReportScreen::eventFilter(watched, event);
}

// Splits at the first blank and leaves later ones in the item code: "03 12 A" gives "03" and "12
// A". An office code must therefore contain no blank. Subtotal and total rows have no key and give
// two empty strings.
std::pair<QString, QString> frm收款汇总表::rowKey(int row) const {
    const QString key = MSFlexGrid1->textMatrix(row, 8);
    if (key.isEmpty()) return {};
    return {key.section(u' ', 0, 0), key.section(u' ', 1)};
}

void frm收款汇总表::MSFlexGrid1_Click(int row, int col) {
    if (MSFlexGrid1->rows() <= 1) return;
    // Column 7 is the 明细 cell, where the button appears; a click in another column takes it away.
    if (col != 7) {
        Command2->hide();
        return;
    }
    if (rowKey(row).first.isEmpty()) return;
    // The grid counts its header rows and the model doesn't: with one header row, grid row 3 is
    // model row 2.
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row - MSFlexGrid1->fixedRows(), col));
    Command2->setGeometry(cell);
    Command2->show();
    Command2->raise();
}

void frm收款汇总表::Command1_Click(int index) {
    switch (index) {
    case 0: 汇总统计(); break;
    case 1: {
        // Uses the days of the stored run while there is one, so the heading fits the rows in the
        // grid. Without a run the pickers are read.
        const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
        ShowGridExport(MSFlexGrid1, QStringLiteral("收款汇总统计表"), QStringLiteral(" 收款汇总统计表"), range.text(), this);
        break;
    }
    case 2: close(); break;
    case 3: {
        const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
        // The office names come from the run alone; without one the brackets in the title stay
        // empty.
        const QString offices = run_ ? run_->officeNames() : QString();
        PrintReportGrid(*MSFlexGrid1, u'(' + offices + QStringLiteral(")收款汇总统计表"),
                        range.text(QStringLiteral("日期范围:"), QStringLiteral("-")));
        break;
    }
    default: break;
    }
}

// Checks the input, copies it into a run and starts the count. The checks go in order: no count in
// progress, a method chosen, the days in order, at least one item ticked. A missing method ends it
// without a message, the last two with one.
void frm收款汇总表::汇总统计() {
    if (runner()->running()) return;
    StatusPanel[1]->setText(u' ' + gDeptName);
    StatusPanel[3]->setText(u' ' + gPostName);
    if (Combo2->currentIndex() < 0) return;
    // The same day in both pickers is allowed and counts that one day.
    if (DTPicker1->date() > DTPicker2->date()) {
        MsgBox(QStringLiteral("收款日期起始日期不能大于终止日期，请重新选择！"), kAppTitle);
        return;
    }
    CollectionSummaryRun run;
    run.items = ReportFilter::Of(TickedItemCodes(TreeView1));
    if (run.items.codes.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), QStringLiteral("提示"));
        return;
    }
    // Goes through the list from top to bottom, so the offices come in list order and not in the
    // order of clicking. An entry "03 东区" gives the name "东区".
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            run.offices << ReportCode{List1->item(i)->data(Qt::UserRole).toString(), List1->item(i)->text().section(u' ', 1)};
    run.methods = MethodChoice(Combo2);
    run.dates = {DTPicker1->date(), DTPicker2->date()};
    // No selection, -1, becomes the first counting option.
    run.option = std::max(0, Combo4->currentIndex());
    // Stored with the run, so a later detail uses the same department as the summary did.
    run.deptCode = gDeptCode;
    StatusPanel[4]->setText(QStringLiteral("请稍候，正在进行统计..."));
    runner()->start<std::vector<CollectionSummaryRow>>(
        db_, [run](Db& db, ReportProgress& p) { return SummarizeCollections(db, run, &p); },
        [=, this](std::vector<CollectionSummaryRow>&& rowsDone) mutable {
            std::optional<std::vector<CollectionSummaryRow>> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                run_ = run;
                // Kept beside the grid because the grid's key names just office and item. An item
                // with several sources has several rows with one key, and rows_ tells which is
                // which.
                rows_ = *rows;
                ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(CollectionSummaryTable(rows_)), this);
                StatusPanel[4]->setText(QStringLiteral("统计结束！"));
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) {
            MsgBox(QString::number(e.number()) + e.text(), kAppTitle, MsgIcon::Information);
        });
}

// Reached by the button in the cell, by a double click and by Enter. Nothing happens without a
// stored run or on a row without a key, apart from hiding the button.
void frm收款汇总表::Command2_Click() {
    Command2->hide();
    if (!run_ || rowKey(MSFlexGrid1->row()).first.isEmpty()) return;
    frames_->setCurrentWidget(Frame3);
    // Empties the detail grid before its page is filled, so the entries of the row opened before
    // don't stay in view while the new ones are read.
    MSFlexGrid2->setRows(1);
    明细统计();
    Command3->setFocus();
}

// Finds the source of the current row and reads its entries. The summary grid must still show
// rows_ in their order, since equal keys are told apart by counting.
void frm收款汇总表::明细统计() {
    const int row = MSFlexGrid1->row();
    const std::pair<QString, QString> key = rowKey(row);
    const QString office = key.first, item = key.second;
    if (office.isEmpty() || !run_) return;
    // The row's source: the n-th row of its office and item is the n-th such row of the run.
    int nth = 0;
    // Counts the rows above that carry the same key. For the second of two rows with one key, nth
    // is 1.
    for (int r = MSFlexGrid1->fixedRows(); r < row; ++r)
        if (MSFlexGrid1->textMatrix(r, 8) == MSFlexGrid1->textMatrix(row, 8)) ++nth;
    int source = -1;
    // nth goes down only on a row with the same office and item, as the earlier conditions are
    // tested first. Starting from 1, the first match lowers it to 0 and the second one is taken;
    // if the two sources are 0 and 2, the result is 2. Without a match source stays -1, which
    // means every source.
    for (const CollectionSummaryRow& r : rows_)
        if (r.office.code == office && r.itemCode == item && nth-- == 0) {
            source = r.source;
            break;
        }
    StatusPanel[4]->setText(QStringLiteral("请稍候，正在统计明细..."));
    MSFlexGrid2->setRows(1);
    // The detail is read under the run that produced the summary and not under the current
    // widgets. The worker gets a copy, so it doesn't depend on run_ while it reads.
    const CollectionSummaryRun run = *run_;
    runner()->start<std::vector<CollectionDetailRow>>(
        db_, [run, office, item, source](Db& db, ReportProgress&) { return CollectionDetail(db, run, office, item, source); },
        [=, this](std::vector<CollectionDetailRow>&& rowsDone) mutable {
            std::optional<std::vector<CollectionDetailRow>> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                // Column 1 is the office's name. It is kept for the title that Command4_Click
                // gives the export.
                detailOffice_ = MSFlexGrid1->textMatrix(MSFlexGrid1->row(), 1);
                ShowReportTable(*MSFlexGrid2, std::make_shared<const ReportTable>(CollectionDetailTable(*rows)), this);
                StatusPanel[4]->setText(QStringLiteral("统计结束!"));
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) {
            MsgBox(QString::number(e.number()) + e.text(), kAppTitle, MsgIcon::Information);
        });
}

// Empties the detail and goes back to the summary. The focus returns to its grid, so Enter can
// open the next row at once.
void frm收款汇总表::Command3_Click() {
    MSFlexGrid2->setRows(1);
    frames_->setCurrentWidget(Frame2);
    MSFlexGrid1->setFocus();
}

void frm收款汇总表::Command4_Click() {
    // As for the summary's export, the days of the stored run go before those in the pickers.
    const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
    ShowGridExport(MSFlexGrid2, QStringLiteral("收款汇总明细统计"), detailOffice_ + QStringLiteral("收款汇总明细统计"),
                   range.text(), this);
}
