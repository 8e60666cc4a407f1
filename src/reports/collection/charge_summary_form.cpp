/*
 * Collects the choices for the charge summary, starts the calculation through the runner and shows
 * the result in a grid and in a floating totals panel. The constructor builds the widgets, fills
 * them through Form_Load and then ties the clearing of old results to the choices. Command1_Click
 * copies the choices into a run object, and only a finished calculation stores that run in run_
 * beside its blocks. Printing and export take their dates and filters from run_ while it is set,
 * and from the input fields otherwise.
 */
#include "reports/collection/charge_summary_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "ledger/states.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

frm收费汇总::frm收费汇总(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("收费汇总"), parent) {
    resize(TwipsToPixels(14500), TwipsToPixels(8800));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* lists = new QHBoxLayout;
    root->addLayout(lists);
    const QString captions[3] = {QStringLiteral("管理处(小区)"), QStringLiteral("房屋性质"), QStringLiteral("收费项目")};
    // Holds the addresses of the member pointers so that the loop can create and assign them.
    // Despite its name Combo1 is a tick list like the other two.
    QListWidget** boxes[3] = {&Combo1, &List1, &List2};
    const QString names[3] = {QStringLiteral("Combo1"), QStringLiteral("List1"), QStringLiteral("List2")};
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        auto* label = new QLabel(captions[i], this);
        // The index pairs each box with its list: 0 offices, 1 natures, 2 items. Check1_Click
        // relies on the same order.
        Check1[i] = ReportNamed(new QCheckBox(QStringLiteral("全部"), this), QStringLiteral("Check1_%1").arg(i));
        head->addWidget(label);
        head->addStretch();
        head->addWidget(Check1[i]);
        column->addLayout(head);
        *boxes[i] = ReportNamed(new QListWidget(this), names[i]);
        (*boxes[i])->setMaximumHeight(TwipsToPixels(2200));
        label->setBuddy(*boxes[i]);
        column->addWidget(*boxes[i]);
        lists->addLayout(column, 1);
    }

    auto* choices = new QGridLayout;
    root->addLayout(choices);
    for (int i = 0; i < 2; ++i) {
        Text1[i] = ReportNamed(new ReportDateEdit(this), QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    Combo2 = ReportNamed(new QComboBox(this), QStringLiteral("Combo2"));
    Combo3 = ReportNamed(new QComboBox(this), QStringLiteral("Combo3"));
    auto* range = new QLabel(QStringLiteral("统计日期范围"), this);
    range->setBuddy(Text1[0]);
    choices->addWidget(range, 0, 0);
    choices->addWidget(Text1[0], 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    choices->addWidget(Text1[1], 0, 3);
    auto* method = new QLabel(QStringLiteral("收款方式"), this);
    method->setBuddy(Combo2);
    choices->addWidget(method, 0, 4);
    choices->addWidget(Combo2, 0, 5);
    auto* cashier = new QLabel(QStringLiteral("收款人"), this);
    cashier->setBuddy(Combo3);
    choices->addWidget(cashier, 0, 6);
    choices->addWidget(Combo3, 0, 7);
    auto* buttons = new QHBoxLayout;
    Command1 = ReportNamed(new QPushButton(QStringLiteral("汇总确定"), this), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("打印"), this), QStringLiteral("Command2"));
    Command4 = ReportNamed(new QPushButton(QStringLiteral("显示合计"), this), QStringLiteral("Command4"));
    Command5 = ReportNamed(new QPushButton(QStringLiteral("输出至Excel"), this), QStringLiteral("Command5"));
    for (QPushButton* b : {Command1, Command2, Command4, Command5}) buttons->addWidget(b);
    buttons->addStretch();
    choices->addLayout(buttons, 1, 0, 1, 8);

    Grid1 = ReportGrid(this, QStringLiteral("Grid1"), kChargeSummaryFormat);
    QFont gridFont(QStringLiteral("宋体"));
    gridFont.setPointSizeF(9);
    Grid1->setFont(gridFont);
    // These are the same columns that ChargeSummaryTable names in mergeCols.
    for (int c : {0, 1, 2}) Grid1->setMergeCol(c, true);
    root->addWidget(Grid1, 1);

    QStatusBar* status = makePlainStatusBar(StatusPanel, 2, {0, 1});
    // A label has no click signal, so eventFilter catches the mouse release on this panel and
    // opens the totals.
    StatusPanel[1]->installEventFilter(this);
    setRunMessagePanel(StatusPanel[1]);
    root->addWidget(status);

    // The totals panel floats over the screen and is dragged by the mouse.
    Picture1 = ReportNamed(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Raised);
    Picture1->setAutoFillBackground(true);
    auto* panel = new QGridLayout(Picture1);
    const QString totals[4] = {QStringLiteral("合计单据数"), QStringLiteral("合计收入旧租"), QStringLiteral("合计收入新租"),
                               QStringLiteral("合计收入")};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = ReportNamed(new QLabel(totals[i], Picture1), QStringLiteral("Label1_%1").arg(i));
        Text2[i] = ReportNamed(new QLineEdit(QStringLiteral("0"), Picture1), QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setReadOnly(true);
        Text2[i]->setAlignment(Qt::AlignRight);
        panel->addWidget(Label1[i], i, 0);
        panel->addWidget(Text2[i], i, 1);
    }
    Command3 = ReportNamed(new QPushButton(QStringLiteral("确定"), Picture1), QStringLiteral("Command3"));
    panel->addWidget(Command3, 4, 1);
    // The panel is in no layout of the screen, so it has to be given its size and place here; that
    // is also what lets it be dragged freely.
    Picture1->adjustSize();
    Picture1->move(TwipsToPixels(5000), TwipsToPixels(3000));
    Picture1->installEventFilter(this);
    Picture1->hide();

    // The tab order is linked pair by pair, so all these widgets have to exist before this point.
    QWidget* order[] = {Combo1, Check1[0], List1,    Check1[1], List2,    Check1[2], Text1[0], Text1[1],
                        Combo2, Combo3,    Command1, Command2,  Command4, Command5,  stopButton(), Grid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QDateEdit* t : Text1) EnterMovesFocus(t);
    // The inputs are locked so that the choices on the screen stay those of the calculation under
    // way. Command4 is left out because it only shows the totals panel.
    runner()->setLockedWhileRunning({Command1, Command2, Command5, Combo1, List1, List2, Check1[0], Check1[1], Check1[2],
                                     Text1[0], Text1[1], Combo2, Combo3});

    // The clicked signal comes from the user and not from setChecked, so a box changed by code
    // does not tick or untick its whole list.
    for (int i = 0; i < 3; ++i) connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // The lists and dates are filled before the handlers below are tied to them, so that loading
    // does not count as a choice by the user.
    Form_Load();
    selectAllFollows({{Check1[0], Combo1}, {Check1[1], List1}, {Check1[2], List2}});
    clearOnChoice({Combo1, List1, List2, Check1[0], Check1[1], Check1[2], Text1[0], Text1[1], Combo2, Combo3}, [this] {
        // Once a choice changes, the old figures no longer belong to what the screen shows, so the
        // run, blocks, grid, totals and message go together. Clearing only some of them would
        // leave a printout or export with mismatched dates.
        run_.reset();
        blocks_.clear();
        Grid1->clearSpans();
        // Leaves the header row alone, which Command2_Click takes as nothing to print.
        Grid1->setRows(1);
        for (QLineEdit* t : Text2) t->setText(QStringLiteral("0"));
        StatusPanel[1]->clear();
    });
}

void frm收费汇总::Form_Load() {
    CenterForm(this);
    // All reads share one try block: after a database error the remaining lists stay unfilled, but
    // the message is shown and the dates below are still set.
    try {
        FillTickList(Combo1, LoadReportOffices(db_, gDeptCode, gAllOffices));
        // Natures and items are kept as members because a run needs their order and names as well
        // as the ticked codes.
        natures_ = LoadReportNatures(db_);
        FillTickList(List1, natures_);
        FillMethodBox(db_, Combo2);
        FillChoiceBox(Combo3, LoadCashiers(db_, gDeptCode, CashierOrder::EveryPostByPost));
        items_ = LoadCurrentItems(db_);
        FillTickList(List2, items_, QStringLiteral("\t"));
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
    // The first and the last day of the current month.
    const QDate today = Today();
    Text1[0]->setDate(QDate(today.year(), today.month(), 1));
    // The length of the month is computed, so February 2024 ends on the 29th.
    Text1[1]->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
}

bool frm收费汇总::totalsShown() const { return Picture1->isVisible(); }

void frm收费汇总::Check1_Click(int index) {
    QListWidget* lists[3] = {Combo1, List1, List2};
    // Gives every entry of the list the state its box has after the click.
    TickAll(lists[index], Check1[index]->isChecked());
}

void frm收费汇总::Command1_Click() {
    // The button is locked during a run, but this also stops a direct call from clearing the grid
    // and starting a second one.
    if (runner()->running()) return;
    // The dates as typed: "yyyy/mm/dd" (or another form the one date parser reads).
    const QDate from = ParseDate(Text1[0]->text()), to = ParseDate(Text1[1]->text());
    // Checked before anything is cleared, so an unreadable date leaves the previous result on the
    // screen.
    if (!from.isValid() || !to.isValid()) {
        MsgBox(QStringLiteral("日期非法"), kAppTitle);
        return;
    }
    ChargeSummaryRun run;
    run.offices.clear();
    // Keeps what follows the first blank of the entry's text as the office name: "01 东区" becomes
    // "东区", and further blanks inside the name survive.
    for (const ReportCode& o : TickedEntries(Combo1)) run.offices << ReportCode{o.code, o.name.section(u' ', 1).trimmed()};
    run.natures = TickedOrAll(List1);
    run.items = TickedOrAll(List2);
    run.methods = MethodChoice(Combo2);
    run.cashier = NameChoice(Combo3);
    run.dates = {from, to};
    run.fromText = Text1[0]->text();
    run.toText = Text1[1]->text();
    // Taken from the text, so "2024/03/01" gives "2024"; trimming keeps a leading blank from
    // shifting the four characters.
    run.comparisonYear = run.fromText.trimmed().left(4);
    // The full lists give the order and names of the rows, while run.items and run.natures above
    // decide which receivables are counted.
    run.itemList = items_;
    run.natureList = natures_;
    run.deptCode = gDeptCode;

    for (QLineEdit* t : Text2) t->setText(QStringLiteral("0"));
    // The run before leaves nothing behind: a stopped run shows no figures and prints none.
    run_.reset();
    blocks_.clear();
    Grid1->setDataRows({});
    Grid1->setRows(Grid1->fixedRows());
    StatusPanel[0]->setText(QStringLiteral("状态："));
    StatusPanel[1]->setText(QStringLiteral("正在进行统计,请稍等......"));
    // Copied into the completion handler, where it still measures from this start.
    QElapsedTimer clock;
    clock.start();
    // The work gets its own copy of the run and uses the Db passed to it, not the member db_, so
    // it depends neither on this method's locals nor on the widgets.
    runner()->start<std::vector<ChargeSummaryBlock>>(
        db_, [run](Db& db, ReportProgress& p) { return SummarizeCharges(db, run, &p); },
        [=, this](std::vector<ChargeSummaryBlock>&& blocks) {
            // Set only here, so after an error run_ stays empty and the figures stay cleared.
            run_ = run;
            blocks_ = std::move(blocks);
            ShowReportTable(*Grid1, std::make_shared<const ReportTable>(ChargeSummaryTable(blocks_)), this);
            // Summed from the blocks, since the grid's rows also hold subtotals.
            const ChargeFigures total = ChargeSummaryTotal(blocks_);
            Text2[0]->setText(QString::number(total.documents));
            Text2[1]->setText(ReportAmount(total.oldArrears));
            Text2[2]->setText(ReportAmount(total.newCharges));
            Text2[3]->setText(ReportAmount(total.total()));
            // Milliseconds become seconds with up to seven significant digits: 1234 shows as
            // 1.234.
            StatusPanel[1]->setText(QStringLiteral("统计完成!耗时") + QString::number(clock.elapsed() / 1000.0, 'g', 7) +
                                    QStringLiteral("秒"));
            // The warning comes after the figures are shown and tells how many receivables they
            // leave out; zero gives no message.
            if (const qint64 n = ChargeSummaryWithoutMonth(blocks_))
                MsgBox(ledger::states::NoChargeMonthText(n), kAppTitle, MsgIcon::Warning);
        },
        [](const DbError& e) { MsgBox(QString::number(e.number()) + u'|' + e.text()); });
}

QString frm收费汇总::dateLine() const {
    // The dates of the finished run go first, as they are the ones the grid's figures were counted
    // with.
    const QString from = run_ ? run_->fromText : Text1[0]->text(), to = run_ ? run_->toText : Text1[1]->text();
    return QStringLiteral("统计日期范围：") + from + QStringLiteral(" 至 ") + to;
}

void frm收费汇总::Command2_Click() {
    // A single row is just the header.
    if (Grid1->rows() < 2) return;
    const QString line = dateLine();
    RunPrintJob(QStringLiteral("收费汇总"), [&](QPrinter& printer) { PrintChargeSummary(printer, *Grid1, line); });
}

void frm收费汇总::Command3_Click() { Picture1->hide(); }

void frm收费汇总::Command4_Click() {
    Picture1->show();
    // Brings the panel above the grid and the other widgets it shares the screen with.
    Picture1->raise();
}

void frm收费汇总::Command5_Click() {
    const QString from = run_ ? run_->fromText : Text1[0]->text(), to = run_ ? run_->toText : Text1[1]->text();
    QString subtitle = QStringLiteral("统计日期：") + from + QStringLiteral("至") + to;
    // Method and cashier follow the same choice as the dates: those of the run if there is one,
    // else those now selected.
    const ReportFilter methods = run_ ? run_->methods : MethodChoice(Combo2);
    const QString cashier = run_ ? run_->cashier : NameChoice(Combo3);
    // The method is named only when one was chosen, and value(0) yields an empty text instead of
    // failing if the list has no code.
    if (!methods.all) subtitle += QStringLiteral(" 收款方式：") + methods.codes.value(0);
    if (!cashier.isEmpty()) subtitle += QStringLiteral(" 收款人：") + cashier;
    ShowGridOutput(Grid1, windowTitle(), subtitle, windowTitle(), {}, this);
}

bool frm收费汇总::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release and consumes the event, so a click on the message opens the totals once.
    if (watched == StatusPanel[1] && event->type() == QEvent::MouseButtonRelease) {
        Command4_Click();
        return true;
    }
    if (watched == Picture1) {
        // Other events of the panel pass through here too, so m may be read only in the cases for
        // mouse events.
        auto* m = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragging_ = true;
            // Remembers where inside the panel it was gripped.
            dragFrom_ = m->position().toPoint();
            return true;
        case QEvent::MouseMove:
            // Positions are relative to the panel. Gripped at (10,5) with the pointer now at
            // (14,9), a panel at (200,100) moves to (204,104), which puts the pointer back at
            // (10,5) inside it; dragFrom_ therefore stays unchanged during the drag.
            if (dragging_) Picture1->move(Picture1->pos() + m->position().toPoint() - dragFrom_);
            // Moves without a pressed button are passed on and not swallowed.
            return dragging_;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        default: break;
        }
    }
    return ReportScreen::eventFilter(watched, event);
}
