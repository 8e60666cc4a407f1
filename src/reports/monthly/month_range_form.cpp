/*
 * Drives the month-range report screen: it gathers the choices, starts a run for the tab shown,
 * fills that tab's grid, and prints or exports it. Each tab has a grid and a kept report, and
 * these two change together: a changed choice empties both, and a finished run fills both. The
 * estate, unit and building tabs share rangeChoices for the common boxes, while runRange and
 * printRange take the grid and report as arguments. The month boxes are checked and put in order
 * before a run reads them. Printing works from the kept report's own choices, so its headings
 * match the figures shown.
 */
#include "reports/monthly/month_range_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/session.h"
#include "common/twips_printer.h"
#include "common/text_order.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "reports/monthly/month_range_scope.h"
#include "reports/frame/report_lists.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kRangeCaption = QStringLiteral("月报表");

QListWidget* RangeList(QWidget* parent, const QString& name) {
    auto* list = ReportNamed(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

// The code and the name are stored beside the shown text, under the two roles RangeChosen reads
// back; a change of roles has to be made in both places.
void RangeFill(QListWidget* list, const QList<ReportCode>& entries) {
    list->clear();
    for (const ReportCode& c : entries) {
        auto* e = new QListWidgetItem(c.text(), list);
        e->setData(Qt::UserRole, c.code);
        e->setData(Qt::UserRole + 1, c.name);
    }
}

// The chosen entries, in list order.
QList<ReportCode> RangeChosen(const QListWidget* list) {
    QList<ReportCode> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << ReportCode{list->item(i)->data(Qt::UserRole).toString(), list->item(i)->data(Qt::UserRole + 1).toString()};
    return out;
}

QStringList RangeCodes(const QList<ReportCode>& entries) {
    QStringList out;
    for (const ReportCode& c : entries) out << c.code;
    return out;
}

// The body font size at which the printed grid fits the paper's width: the columns scale with
// the printed width of the font's sample text, so a smaller font narrows them alike.
// The width PrintGrid centres its title over in the body font `size`: the table's columns and
// the room before them.
double RangeTableWidth(TwipsPrinter& probe, const FlexGrid& grid, const QString& fontName, double size, double sample,
                       double rightPad) {
    // The probe must carry the body font before it measures. Column widths belong to a sample text
    // of width `sample`, so they scale by how wide that text prints: with a sample of 600 printed
    // at 900, a column of 1000 takes 1500. One printed sample is the room before the columns, and
    // the padding of right-aligned columns is added unscaled.
    probe.setFont(fontName, size);
    const double printed = probe.textWidth(QStringLiteral("测试123"));
    const double ratio = sample > 0 ? printed / sample : 1.0;
    double width = printed;
    for (int c = 0; c < grid.cols(); ++c)
        width += grid.colWidth(c) * ratio + (grid.colAlignment(c) == FlexGrid::RightCenter ? rightPad : 0);
    return width;
}

double RangeFittingFontSize(QPrinter& printer, const FlexGrid& grid, const QString& fontName, double size, double sample,
                            double rightPad) {
    TwipsPrinter probe(printer);  // measures only: nothing is drawn
    // One step is not exact, because the padding does not shrink with the font and text widths do
    // not follow the size strictly, so each pass measures again. At size 9 with 12000 needed and
    // 10000 available, the next size is 9 * 10000 / 12000 * 0.98 = 7.35. The size stops at 4
    // points, where the table may still be wider than the page.
    for (int i = 0; i < 4; ++i) {
        const double need = RangeTableWidth(probe, grid, fontName, size, sample, rightPad) + 100;
        const double room = probe.printableWidth();
        if (need <= room || size <= 4) break;
        size = std::max(4.0, size * room / need * 0.98);
    }
    return size;
}

// The title as it fits the page: PrintGrid prints it in 16 points of the printout's face,
// centred over the table.
QString RangeFittingTitle(QPrinter& printer, const RangeRun& run, const FlexGrid& grid, const QString& fontName, double size,
                          double sample, double rightPad) {
    TwipsPrinter probe(printer);  // measures only: nothing is drawn
    const double table = RangeTableWidth(probe, grid, fontName, size, sample, rightPad);
    // The title is centred over the table, not over the page, so a wide table pushes it to the
    // right. With a table of 12000 on a page of 10000 the centre lies at 6000, leaving 4000 to the
    // right edge and so 8000 for the title. A narrow table limits the title to its own width.
    const double room = std::min(table, 2 * probe.printableWidth() - table);
    // The probe holds one font at a time, so the title's font is set after the table has been
    // measured; the callback below then measures in it.
    probe.setFont(kSongTi, 16);
    return RangePrintTitle(run, [&](const QString& title) { return probe.textWidth(title) <= room; });
}

QString RangeProgramTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? kAppTitle : name;
}
}  // namespace

// Builds the controls first, then the tab order and the locks, then the signals, and loads the
// lists last but for the clearing of old runs.
Frm月报表::Frm月报表(Db& db, QWidget* parent) : ReportScreen(db, kRangeCaption, parent) {
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QGridLayout;
    body->addLayout(left);
    const QString captions[6] = {QStringLiteral("管理处"),   QStringLiteral("房屋性质"), QStringLiteral("收费项目"),
                                 QStringLiteral("统计年月"), QStringLiteral("至"),       QStringLiteral("打印标题")};
    for (int i = 0; i < 6; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], this), QStringLiteral("Label1_%1").arg(i));
    List1 = RangeList(this, QStringLiteral("List1"));
    List2 = RangeList(this, QStringLiteral("List2"));
    List3 = RangeList(this, QStringLiteral("List3"));
    for (int i = 0; i < 2; ++i) {
        txtNY[i] = ReportNamed(new QLineEdit(this), QStringLiteral("txtNY_%1").arg(i));
        // Six characters are just enough for a month as YYYYMM.
        txtNY[i]->setMaxLength(6);
    }
    txt标题 = ReportNamed(new QLineEdit(this), QStringLiteral("txt标题"));
    QListWidget* lists[3] = {List1, List2, List3};
    for (int i = 0; i < 3; ++i) {
        Label1[i]->setBuddy(lists[i]);
        left->addWidget(Label1[i], 2 * i, 0, 1, 4);
        left->addWidget(lists[i], 2 * i + 1, 0, 1, 4);
    }
    Label1[3]->setBuddy(txtNY[0]);
    Label1[4]->setBuddy(txtNY[1]);
    Label1[5]->setBuddy(txt标题);
    left->addWidget(Label1[3], 6, 0);
    left->addWidget(txtNY[0], 6, 1);
    left->addWidget(Label1[4], 6, 2);
    left->addWidget(txtNY[1], 6, 3);
    left->addWidget(Label1[5], 7, 0);
    left->addWidget(txt标题, 7, 1, 1, 3);
    auto* buttons = new QGridLayout;
    cmd统计 = ReportNamed(new QPushButton(QStringLiteral("统计(&T)"), this), QStringLiteral("cmd统计"));
    cmd打印 = ReportNamed(new QPushButton(QStringLiteral("打印(&P)"), this), QStringLiteral("cmd打印"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("字体设置(&F)"), this), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("打印设置(&S)"), this), QStringLiteral("Command2"));
    buttons->addWidget(cmd统计, 0, 0);
    buttons->addWidget(cmd打印, 0, 1);
    buttons->addWidget(Command1, 1, 0);
    buttons->addWidget(Command2, 1, 1);
    left->addLayout(buttons, 8, 0, 1, 4);

    STab = ReportNamed(new QTabWidget(this), QStringLiteral("STab"));
    Grd单元 = ReportGrid(this, QStringLiteral("Grd单元"), kRangeFormat, 2);
    Grd楼 = ReportGrid(this, QStringLiteral("Grd楼"), kRangeFormat, 2);
    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), kRangeFormat, 2);
    // The order of the tabs is fixed by cmd统计_Click and cmd打印_Click, which choose by index: 0 for
    // units, 1 for buildings, anything else for estates.
    STab->addTab(unitPage(), QStringLiteral("按单元统计"));
    STab->addTab(buildingPage(), QStringLiteral("按楼统计"));
    auto* estatePage = new QWidget(STab);
    (new QVBoxLayout(estatePage))->addWidget(MSFlexGrid1, 1);
    STab->addTab(estatePage, QStringLiteral("按小区统计"));
    STab->setCurrentIndex(0);
    body->addWidget(STab, 1);

    root->addWidget(makePlainStatusBar(StatusPanel, 3, {1, 1, 0}));
    ShowClockIn(StatusPanel[2], QStringLiteral("yyyy-MM-dd"));
    setRunMessagePanel(StatusPanel[1]);

    QWidget* order[] = {List1, List2, List3, txtNY[0], txtNY[1], txt标题, cmd统计, cmd打印, Command1, Command2, stopButton(), STab};
    // setTabOrder links two widgets at a time, so the whole order is a chain of neighbouring
    // pairs.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // From the tab bar into the choices and grid of the tab shown.
    QWidget* pages[] = {STab->tabBar(), cbo小区[0], cbo楼, lst单元, Grd单元, cbo小区[1], lst楼, Grd楼, MSFlexGrid1};
    for (size_t i = 1; i < std::size(pages); ++i) setTabOrder(pages[i - 1], pages[i]);
    // The choices are locked while a run works, so the report that arrives still belongs to what
    // the boxes show. The title box is left open, because it is read when printing and not by the
    // run.
    runner()->setLockedWhileRunning({cmd统计, cmd打印, Command1, Command2, List1, List2, List3, txtNY[0], txtNY[1], STab,
                                     cbo小区[0], cbo小区[1], cbo楼, lst单元, lst楼});

    printFont_ = font();
    // The dialogs are held as functions, so the click handlers depend on an answer and not on a
    // particular dialog. The font passed in changes only when the user accepts.
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QString());
        if (ok) f = chosen;
        return ok;
    };
    connect(cmd统计, &QPushButton::clicked, this, [this] { cmd统计_Click(); });
    connect(cmd打印, &QPushButton::clicked, this, [this] { cmd打印_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    printerSetup = [this](QPrinter& p) { return QPageSetupDialog(&p, this).exec() == QDialog::Accepted; };
    for (FlexGrid* grid : {Grd单元, Grd楼, MSFlexGrid1}) {
        // Mouse events of a scrolling widget arrive at its viewport and key presses at the widget
        // with the focus, so the filter is needed on both.
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
    }
    maximizeWhenActive();
    // The lists and month boxes are filled before the clearing below is connected, so the loading
    // itself does not count as a changed choice.
    Form_Load();
    // A tab's report stands under its own choices and the shared ones.
    const auto clearRun = [](FlexGrid* grid, std::optional<RangeReport>& kept) {
        // Report and grid are emptied together. A report left behind would let printRange put the
        // old run's headings over an empty grid.
        kept.reset();
        grid->setDataRows({});
        grid->setRows(1);
    };
    // These boxes feed all three kinds of run through rangeChoices, so a change in them makes each
    // tab's report stale.
    clearOnChoice({List2, List3, txtNY[0], txtNY[1]}, [this, clearRun] {
        clearRun(Grd单元, unit_);
        clearRun(Grd楼, building_);
        clearRun(MSFlexGrid1, estate_);
        StatusPanel[1]->clear();
    });
    // Choices that belong to one tab clear that tab alone; the reports of the other two still
    // match their boxes.
    clearOnChoice({cbo小区[0], cbo楼, lst单元}, [this, clearRun] { clearRun(Grd单元, unit_); });
    clearOnChoice({cbo小区[1], lst楼}, [this, clearRun] { clearRun(Grd楼, building_); });
    clearOnChoice({List1}, [this, clearRun] { clearRun(MSFlexGrid1, estate_); });
}

// Fills the lists within one try block: after a database error the lists already filled stay, the
// rest remain empty, and the month boxes below are still set.
void Frm月报表::Form_Load() {
    CenterForm(this);
    try {
        QList<ReportCode> offices = LoadReportOffices(db_, gDeptCode, gAllOffices);
        // The sorted list fills both the estate list and the two combos. Its order also reaches
        // the calculation, because the estate run adds its opening balances in list order.
        std::stable_sort(offices.begin(), offices.end(),
                         [](const ReportCode& a, const ReportCode& b) { return NaturalLess(a.code, b.code); });
        RangeFill(List1, offices);
        FillOfficeCombo(cbo小区[0], offices);
        FillOfficeCombo(cbo小区[1], offices);
        RangeFill(List2, LoadReportNatures(db_));
        // NoUpdate makes the first row current for the keyboard without selecting it; a plain
        // setCurrentRow would choose a nature the user did not pick.
        if (List2->count() > 0) List2->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QList<ReportCode> items;
        for (const ReportItem& i : LoadCurrentItems(db_)) items << ReportCode{i.code, i.name};
        // Charge items are ordered by plain text comparison of their codes, unlike the estates
        // above.
        std::stable_sort(items.begin(), items.end(), [](const ReportCode& a, const ReportCode& b) { return a.code < b.code; });
        RangeFill(List3, items);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
    txtNY[0]->setText(YearMonth::Current());
    txtNY[1]->setText(YearMonth::Current());
}

// Writes the months back in order, so the boxes show what the run covers. It has to come before
// rangeChoices, which takes the texts from the boxes as they are.
bool Frm月报表::DateCheck() {
    QString first = txtNY[0]->text(), last = txtNY[1]->text();
    if (const std::optional<int> bad = CheckRangeMonths(first, last)) {
        MsgBox(QStringLiteral("非法年月设置"), kRangeCaption);
        // The returned value is the index of the box at fault, so the focus lands where the
        // correction is needed.
        txtNY[*bad]->setFocus();
        return false;
    }
    txtNY[0]->setText(first);
    txtNY[1]->setText(last);
    return true;
}

void Frm月报表::cmd统计_Click() {
    // The running test stands first, so that a click during a run neither raises the month message
    // nor rewrites the boxes.
    if (runner()->running() || !DateCheck()) return;
    StatusPanel[1]->setText(QStringLiteral("正在统计..."));
    // The run's end says "统计完成" with its time.
    switch (STab->currentIndex()) {
        case 0:
            按单元统计();
            break;
        case 1:
            按楼统计();
            break;
        default:
            按小区统计();
            break;
    }
}

void Frm月报表::cmd打印_Click() {
    StatusPanel[0]->setText(QStringLiteral("正在输出到打印机..."));
    // Set by the print method of the tab shown. The inner block ends the busy cursor before the
    // closing status text is written.
    bool printed = false;
    {
        BusyCursor busy;
        switch (STab->currentIndex()) {
        case 0: printed = 按单元打印(); break;
        case 1: printed = 按楼打印(); break;
        default: printed = 按小区打印(); break;
        }
    }
    // Done only when it printed: a preview closed without printing says nothing.
    if (printed) StatusPanel[0]->setText(QStringLiteral("输出到打印机完成"));
    else StatusPanel[0]->clear();
}

void Frm月报表::Command1_Click() {
    // Works on a copy, so a cancelled dialog leaves the print font untouched.
    QFont f = printFont_;
    if (chooseFont && chooseFont(f)) printFont_ = f;
}

bool Frm月报表::按小区统计() {
    // The shared choices carry no estates, so they are added here before the check looks for them.
    RangeRun run = rangeChoices();
    run.offices = RangeChosen(List1);
    // The work holds its own copy of the choices and does not read the boxes while it runs. The
    // check is evaluated before runRange is entered, and runRange then decides whether to start.
    return runRange(MSFlexGrid1, estate_, CheckEstateRange(run),
                    [run](Db& db, ReportProgress& p) { return RunEstateRange(db, run, &p); });
}

bool Frm月报表::按小区打印() { return printRange(MSFlexGrid1, estate_); }

Frm月报表::~Frm月报表() = default;

// Override cursors are stacked, one entry per set call, so the loop removes each of them; a single
// restore could leave the wait cursor over the message box.
void Frm月报表::Err_Msg(const QString& procName, const QString& description) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MsgBox(procName + QStringLiteral("出错\n错误为：") + description, kAppTitle, MsgIcon::None, MsgButtons::Ok);
}

// Leaves `offices` empty, because the estates are a choice of the estate tab alone.
RangeRun Frm月报表::rangeChoices() const {
    RangeRun run;
    run.natures = RangeCodes(RangeChosen(List2));
    // The count test matters for an empty list: 0 chosen of 0 would otherwise pass as every nature
    // chosen and switch the condition off.
    run.allNatures = List2->count() > 0 && run.natures.size() == List2->count();
    const QList<ReportCode> items = RangeChosen(List3);
    run.items = RangeCodes(items);
    run.first = txtNY[0]->text();
    run.last = txtNY[1]->text();
    // The print names what the run covers: every chosen item and every chosen nature.
    QStringList names, natures;
    for (const ReportCode& c : items) names << c.name;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->isSelected()) natures << List2->item(i)->text();
    // The titles and nature texts are taken now and kept with the run, so a later print does not
    // depend on the state of the lists.
    run.titleItems = names;
    run.natureText = natures.join(QStringLiteral("、"));
    return run;
}

// Returns false without starting when the check holds a message, otherwise what the runner's start
// returns. `kept` is captured by reference and written when the run ends, so callers must pass a
// member of the form, not a local.
bool Frm月报表::runRange(FlexGrid* grid, std::optional<RangeReport>& kept, const std::optional<RangeMessage>& check,
                         const std::function<RangeReport(Db&, ReportProgress&)>& work) {
    // The check comes before the clearing, so a missing choice leaves the previous report on the
    // screen.
    if (check) {
        StatusPanel[1]->clear();
        MsgBox(check->text, check->title.isEmpty() ? RangeProgramTitle() : check->title, check->icon);
        return false;
    }
    grid->setDataRows({});
    grid->setRows(1);
    kept.reset();
    QElapsedTimer clock;
    clock.start();
    return runner()->start<RangeReport>(
        db_, work,
        [this, grid, &kept, clock](RangeReport&& done) {
            kept = std::move(done);
            // The grid asks for its cells later, through the callback below. The callback shares
            // ownership of this copy of the rows, so it stays valid even after `kept` has been
            // reset.
            auto rows = std::make_shared<const std::vector<QStringList>>(kept->rows);
            grid->setDataRows({int(rows->size()), [rows](int i, int col) { return (*rows)[size_t(i)].value(col); }});
            // Columns fit the run's widest amount, whichever row holds it.
            GridAutoColWidthAll(*grid, this);
            // Milliseconds are divided as a decimal number: 2534 ms is shown as 2.53 seconds.
            StatusPanel[1]->setText(QStringLiteral("统计完成!耗时") +
                                    QString::number(clock.elapsed() / 1000.0, 'f', 2) + QStringLiteral("秒"));
            // The message comes after the grid is filled, so the user sees the result the left-out
            // receivables are missing from.
            if (const std::optional<RangeMessage> m = RangeSkippedMessage(kept->skipped))
                MsgBox(m->text, kRangeCaption, m->icon);
        },
        [](const DbError& e) {
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kRangeCaption, MsgIcon::Critical);
        });
}

bool Frm月报表::printRange(FlexGrid* grid, const std::optional<RangeReport>& report) {
    // The texts of the run the grid shows; before a run, those of the screen.
    const RangeRun run = report ? report->run : rangeChoices();
    // The subtitle carries the text typed into the title box, while the large title is built from
    // the names of the charge items.
    const QString subtitle = RangePrintSubtitle(run, txt标题->text());
    // Measured once in the chosen print font, before any shrinking. It is the reference against
    // which the smaller font's sample text is compared.
    const double sample = GridPrintSampleWidth(printFont_);
    // The grid is wider than most paper: its font shrinks until the columns fit the page, and
    // the title names as many items as fit over it.
    return RunPrintJob(RangePrintTitle(run), [&](QPrinter& printer) {
        // The page layout has to be applied before anything is measured, since paper size and
        // margins decide the printable width.
        if (printer_) printer.setPageLayout(printer_->pageLayout());
        const double size =
            RangeFittingFontSize(printer, *grid, printFont_.family(), printFont_.pointSizeF(), sample, sample / 9);
        // Uses the size found above, since the room for the title depends on the table as it will
        // be printed. The print job itself is named with the full title.
        const QString title = RangeFittingTitle(printer, run, *grid, printFont_.family(), size, sample, sample / 9);
        int rowsPerPage = 0;
        // Must receive the same font, size, sample and padding as the two measurements above, or
        // the table would come out in another width than the one fitted.
        PrintGrid(printer, *grid, title, subtitle, printFont_.family(), size, sample, rowsPerPage, true, sample / 9, true);
    });
}

void Frm月报表::Command2_Click() {
    // The dialog works on a new printer that starts with the current page layout, and it replaces
    // the kept one only when accepted.
    auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer_) chosen->setPageLayout(printer_->pageLayout());
    // A cancelled set-up keeps the page as it was.
    if (printerSetup && printerSetup(*chosen)) printer_ = std::move(chosen);
}

// Reached from the right mouse button and, through eventFilter, from the menu key. The export
// opens only after the question is answered with yes.
void Frm月报表::Grd_MouseUp(FlexGrid* grid, Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    if (MsgBox(QStringLiteral("是否要输出到Execl文件?"), RangeProgramTitle(), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    ShowGridExport(grid, QString(), QString(), QString(), this);
}

bool Frm月报表::eventFilter(QObject* watched, QEvent* event) {
    // The release is not consumed: after the question it still goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease)
        for (FlexGrid* grid : {Grd单元, Grd楼, MSFlexGrid1})
            if (watched == grid->viewport()) Grd_MouseUp(grid, static_cast<QMouseEvent*>(event)->button());
    // The menu key asks what the right button asks.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu)
        for (FlexGrid* grid : {Grd单元, Grd楼, MSFlexGrid1})
            if (watched == grid) {
                // The key counts as handled here, unlike the mouse release, and does not travel on
                // to the grid.
                Grd_MouseUp(grid, Qt::RightButton);
                return true;
            }
    return ReportScreen::eventFilter(watched, event);
}
