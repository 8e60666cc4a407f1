/*
 * Builds and drives a screen with two statistics over one office's buildings, arrears and
 * overpayments. Each has its own tab and building list; charge items, house natures and the
 * cut-off date are shared. A statistics button checks the input, copies it into a run and hands
 * that to the runner, which calculates off the window's thread and then shows the table. The
 * finished run is kept in arrearsRun_ or overpaymentRun_, and prints, exports and month details
 * take their values from it, because the boxes may have changed since. Choosing another office
 * drops both runs and empties their grids.
 */
#include "reports/arrears/arrears_form.h"
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "ledger/states.h"
#include "common/year_month.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/statistics_grid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The cut-off day as the box shows it and the printouts name it.
const QString kArrearsCutoffFormat = QStringLiteral("yyyy/MM/dd");

// A caption with its "全选" box above a list with tick boxes.
// (A page of its own gets the column as its layout.)
QVBoxLayout* ArrearsTickColumn(QWidget* parent, const QString& caption, QCheckBox*& all, QListWidget*& list,
                               const QString& allName, const QString& listName) {
    auto* column = new QVBoxLayout;
    // A widget holds one layout only. A bare page gets the column here; where the parent already
    // has a layout, as the shared list panel does, the caller must add the returned column to it
    // or the widgets stay unplaced.
    if (!parent->layout()) {
        parent->setLayout(column);
        column->setContentsMargins(0, 0, 0, 0);
    }
    auto* head = new QHBoxLayout;
    auto* label = new QLabel(caption, parent);
    // all and list are references to the caller's members, so both are set before the constructor
    // connects them.
    all = ReportNamed(new QCheckBox(QStringLiteral("全选"), parent), allName);
    list = ReportNamed(new QListWidget(parent), listName);
    label->setBuddy(list);
    head->addWidget(label);
    head->addStretch(1);
    head->addWidget(all);
    column->addLayout(head);
    column->addWidget(list, 1);
    return column;
}
}  // namespace

// The order counts: widgets first, then the connections, then Form_Load, which fills the widgets,
// and last the hooks that follow ticks and the office choice.
frm欠收与溢收汇总::frm欠收与溢收汇总(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("欠收与溢收"), parent) {
    // Sizes are given in twips, 1440 to the inch, and converted to pixels.
    resize(TwipsToPixels(15500), TwipsToPixels(9500));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    root->addLayout(top);
    auto* officeLabel = new QLabel(QStringLiteral("管理项目"), this);
    Combo1 = ReportNamed(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(TwipsToPixels(2800));
    officeLabel->setBuddy(Combo1);
    // Both radio buttons have the same parent, so Qt lets only one be on. The first goes with
    // Text1, the second with Text3 and Text4.
    Option1[0] = ReportNamed(new QRadioButton(QStringLiteral("应收截止年月"), this), QStringLiteral("Option1_0"));
    Option1[1] = ReportNamed(new QRadioButton(QStringLiteral("应收年月范围"), this), QStringLiteral("Option1_1"));
    Text1 = ReportNamed(new QLineEdit(this), QStringLiteral("Text1"));
    Text3 = ReportNamed(new QLineEdit(this), QStringLiteral("Text3"));
    Text4 = ReportNamed(new QLineEdit(this), QStringLiteral("Text4"));
    Text2 = ReportNamed(new ReportDateEdit(this), QStringLiteral("Text2"));
    Text2->setDisplayFormat(kArrearsCutoffFormat);
    for (QLineEdit* t : {Text1, Text3, Text4}) t->setMaximumWidth(TwipsToPixels(900));
    auto* cutoffLabel = new QLabel(QStringLiteral("收款截止日期"), this);
    cutoffLabel->setBuddy(Text2);
    Check8 = ReportNamed(new QCheckBox(QStringLiteral("不含补生成应收款"), this), QStringLiteral("Check8"));
    top->addWidget(officeLabel);
    top->addWidget(Combo1);
    top->addWidget(Option1[0]);
    top->addWidget(Text1);
    top->addWidget(Option1[1]);
    top->addWidget(Text3);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(Text4);
    top->addWidget(cutoffLabel);
    top->addWidget(Text2);
    top->addWidget(Check8);
    top->addStretch(1);

    // One column of lists at the left, as wide as one list, so that the grids keep the rest of
    // the width: the shown tab's buildings over the charge items and house natures both tabs share.
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* lists = new QWidget(this);
    lists->setMaximumWidth(TwipsToPixels(2600));
    auto* shared = new QVBoxLayout(lists);
    shared->setContentsMargins(0, 0, 0, 0);
    auto* buildings = new QStackedWidget(lists);
    auto* arrearsBuildings = new QWidget(buildings);
    auto* overBuildings = new QWidget(buildings);
    // The pages must stand in the order of the tabs, arrears 0 and overpayment 1, because the
    // tab's index is passed straight to this stack.
    for (QWidget* page : {arrearsBuildings, overBuildings}) buildings->addWidget(page);
    ArrearsTickColumn(arrearsBuildings, QStringLiteral("楼号"), Check1, List1, QStringLiteral("Check1"), QStringLiteral("List1"));
    ArrearsTickColumn(overBuildings, QStringLiteral("楼号"), Check2, List2, QStringLiteral("Check2"), QStringLiteral("List2"));
    shared->addWidget(buildings, 1);
    shared->addLayout(ArrearsTickColumn(lists, QStringLiteral("收费项目"), Check4, List3, QStringLiteral("Check4"), QStringLiteral("List3")), 1);
    shared->addLayout(ArrearsTickColumn(lists, QStringLiteral("房屋性质"), Check3, List4, QStringLiteral("Check3"), QStringLiteral("List4")), 1);
    body->addWidget(lists);

    SSTab1 = ReportNamed(new QTabWidget(this), QStringLiteral("SSTab1"));
    body->addWidget(SSTab1, 1);
    connect(SSTab1, &QTabWidget::currentChanged, buildings, &QStackedWidget::setCurrentIndex);
    // 欠收统计
    auto* arrearsTab = new QWidget;
    auto* arrearsRight = new QVBoxLayout(arrearsTab);
    auto* area = new QWidget(arrearsTab);
    // Shows one of three widgets: the list, its subtotals or the month details. The current widget
    // is itself the state that subtotalsShown and monthsShown read, so no flag has to be kept in
    // step.
    arrearsArea_ = new QStackedLayout(area);
    Grid1 = ReportGrid(area, QStringLiteral("Grid1"), kArrearsListFormat, 1, 2);
    Grid4 = ReportGrid(area, QStringLiteral("Grid4"), kArrearsListFormat);
    for (FlexGrid* g : {Grid1, Grid4}) {
        // Width 0 hides the household and item keys from the user, while showMonths still reads
        // them back from the row.
        g->setColWidth(kArrearsHousehold, 0);
        g->setColWidth(kArrearsItem, 0);
        // The keyboard's way to the month details, beside the small buttons. g is captured by
        // value because the loop variable is gone when the handler runs.
        OpenOnEnter(g, [this, g] { showMonths(*g); });
    }
    // A child of the viewport lies over the cells and is hidden together with its grid. It stays
    // out of sight until a click on a fitting cell places it.
    Command7 = ReportNamed(new QPushButton(QStringLiteral("…"), Grid1->viewport()), QStringLiteral("Command7"));
    Command9 = ReportNamed(new QPushButton(QStringLiteral("…"), Grid4->viewport()), QStringLiteral("Command9"));
    Command7->hide();
    Command9->hide();
    Picture3 = ReportNamed(new QWidget(area), QStringLiteral("Picture3"));
    auto* months = new QVBoxLayout(Picture3);
    auto* monthsHead = new QHBoxLayout;
    monthsHead->addWidget(new QLabel(QStringLiteral("欠费明细"), Picture3), 1);
    Command8 = ReportNamed(new QPushButton(QStringLiteral("关闭"), Picture3), QStringLiteral("Command8"));
    monthsHead->addWidget(Command8);
    months->addLayout(monthsHead);
    // Has no office of its own to follow: it is filled by showMonths from the run behind the list.
    Grid3 = ReportGrid(Picture3, QStringLiteral("Grid3"), kArrearsMonthsFormat);
    months->addWidget(Grid3, 1);
    arrearsArea_->addWidget(Grid1);
    arrearsArea_->addWidget(Grid4);
    arrearsArea_->addWidget(Picture3);
    arrearsArea_->setCurrentWidget(Grid1);
    arrearsRight->addWidget(area, 1);
    auto* arrearsButtons = ReportNamed(new QWidget(arrearsTab), QStringLiteral("Picture1"));
    auto* ab = new QHBoxLayout(arrearsButtons);
    Check6 = ReportNamed(new QCheckBox(QStringLiteral(" 显示欠费小计"), arrearsButtons), QStringLiteral("Check6"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), arrearsButtons), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("打印"), arrearsButtons), QStringLiteral("Command2"));
    Command5 = ReportNamed(new QPushButton(QStringLiteral("输出EXCEL"), arrearsButtons), QStringLiteral("Command5"));
    Command6 = ReportNamed(new QPushButton(QStringLiteral("退出"), arrearsButtons), QStringLiteral("Command6"));
    // The element type is spelled out because the pointers have different classes, from which no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Check6, Command1, Command2, Command5, Command6}) ab->addWidget(w);
    ab->addStretch(1);
    arrearsRight->addWidget(arrearsButtons);
    SSTab1->addTab(arrearsTab, QStringLiteral("欠收统计"));
    // 溢收统计
    auto* overTab = new QWidget;
    auto* overRight = new QVBoxLayout(overTab);
    Grid2 = ReportGrid(overTab, QStringLiteral("Grid2"), kOverpaymentListFormat, 1, 2);
    overRight->addWidget(Grid2, 1);
    auto* overButtons = ReportNamed(new QWidget(overTab), QStringLiteral("Picture2"));
    auto* ob = new QHBoxLayout(overButtons);
    Command3 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), overButtons), QStringLiteral("Command3"));
    Command4 = ReportNamed(new QPushButton(QStringLiteral("打印"), overButtons), QStringLiteral("Command4"));
    ob->addWidget(Command3);
    ob->addWidget(Command4);
    ob->addStretch(1);
    overRight->addWidget(overButtons);
    SSTab1->addTab(overTab, QStringLiteral("溢收统计"));
    root->addWidget(makeStatusBar(StatusPanel));

    // The order of this array is the order in which Tab moves; the loop links each entry to the
    // one after it. A new input has to be added here to take its place in it.
    QWidget* order[] = {Combo1, Option1[0], Text1, Option1[1], Text3, Text4, Text2, Check8, Check1, List1, Check2, List2,
                        Check4, List3, Check3, List4, SSTab1, Grid1, Grid4, Check6, Command1, Command2, Command5, Command6,
                        Grid2, Command3, Command4, stopButton()};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QWidget* t : std::initializer_list<QWidget*>{Text1, Text2, Text3, Text4}) EnterMovesFocus(t);
    // Command7 and Command9 start runs too, so they are locked with the statistics buttons. The
    // month boxes and Check8 are not in the list; a run works on its own copy of their values.
    runner()->setLockedWhileRunning({Command1, Command2, Command3, Command4, Command5, Command7, Command9, Combo1,
                                     List1, List2, List3, List4, Check6});

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    for (QRadioButton* o : Option1) connect(o, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    // clicked comes from the user only, so a setChecked in code does not tick or clear a whole
    // list.
    connect(Check1, &QCheckBox::clicked, this, [this] { TickAll(List1, Check1->isChecked()); });
    connect(Check2, &QCheckBox::clicked, this, [this] { TickAll(List2, Check2->isChecked()); });
    // The numbers cross: Check3 belongs to the natures in List4, Check4 to the items in List3.
    connect(Check3, &QCheckBox::clicked, this, [this] { TickAll(List4, Check3->isChecked()); });
    connect(Check4, &QCheckBox::clicked, this, [this] { TickAll(List3, Check4->isChecked()); });
    // toggled, unlike clicked, also follows a change made in code, so the shown grid keeps up with
    // the box.
    connect(Check6, &QCheckBox::toggled, this, [this] { Check6_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { close(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int row, int col) { Grid1_Click(row, col); });
    connect(Grid4, &FlexGrid::cellClicked, this, [this](int row, int col) { Grid4_Click(row, col); });
    // The overpayment tab has no export button; the right mouse button on its grid takes that
    // part.
    OfferExportOnRightButton(Grid2, [this] { exportOverpayment(); });
    maximizeWhenActive();
    Form_Load();
    selectAllFollows({{Check1, List1}, {Check2, List2}, {Check3, List4}, {Check4, List3}});
    // The lists, their prints and exports follow their runs; another office's runs are not shown
    // beside its buildings.
    clearOnChoice({Combo1}, [this] {
        // Without a run showMonths returns at once, and prints and exports fall back to the values
        // in the boxes.
        arrearsRun_.reset();
        // The subtotals are built from list_, so it has to go together with the run.
        list_ = {};
        overpaymentRun_.reset();
        // Each grid as the screen opens: the lists with one empty row.
        for (FlexGrid* g : {Grid1, Grid4, Grid2}) {
            g->clearSpans();
            // Cutting to the header first drops the old data; going straight to two rows would
            // leave the first data row with its old text.
            g->setRows(1);
            if (g != Grid4) g->setRows(2);
        }
        Command7->hide();
        Command9->hide();
        // Also leaves the month details, which belonged to the run just dropped.
        arrearsArea_->setCurrentWidget(Check6->isChecked() ? Grid4 : Grid1);
        // The panel may still say that a statistic is finished, which no longer fits the emptied
        // grids.
        StatusPanel[4]->clear();
    });
}

// Fills the office, nature and item lists and sets the starting dates. The buildings are not
// loaded here: they come with the choice of an office in Combo1_Click.
void frm欠收与溢收汇总::Form_Load() {
    CenterForm(this);
    try {
        // The lambda runs before FillOfficeCombo is entered, so a database error while reading
        // leaves the combo untouched.
        FillOfficeCombo(Combo1, [this] {
            QList<ReportCode> out;
            for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, true}))
                out << ReportCode{o.code, o.name};
            return out;
        }());
        QList<ReportCode> natures;
        // The id as last sort key keeps the order stable where codes are equal or missing.
        QSqlQuery n = db_.exec(QStringLiteral("SELECT FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH NULLS FIRST, FWXZ_ID"));
        while (n.next()) natures << ReportCode{TextOf(n.value(0)), TextOf(n.value(1))};
        FillTickList(List4, natures);
        items_.clear();
        // Takes items that have a code and no end date, whether that is Null or empty. Sorting by
        // length first puts code "2" before "10"; plain text order would put "10" first.
        QSqlQuery i = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                              "AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY length(DH), DH, ID"));
        while (i.next()) items_ << ReportCode{TextOf(i.value(0)).trimmed(), TextOf(i.value(1))};
        // items_ is kept beside the tick list because a run takes the whole item list as well as
        // the ticked codes.
        FillTickList(List3, items_);
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Form_Load"), windowTitle());
    }
    // Stands after the catch, so the boxes get their starting values even when a list could not be
    // loaded.
    const QString month = YearMonth::Current();
    for (QLineEdit* t : {Text1, Text3, Text4}) t->setText(month);
    Text2->setDate(Today());
    Option1[0]->setChecked(true);
    // setChecked does not emit clicked, so the boxes have to be enabled by hand this first time.
    Option1_Click();
}

void frm欠收与溢收汇总::Combo1_Click() {
    try {
        // The buildings are collected first, so that one query serves the lists of both tabs.
        QList<std::pair<QString, QString>> buildings;
        // The building key as last sort key settles the order of buildings that are otherwise
        // equal.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT l.L_ID, ") + AddressTextSql(QStringLiteral("l")) +
                                   QStringLiteral(" FROM 楼表 l WHERE l.管理处 = ? ORDER BY ") + BuildingOrderSql(QStringLiteral("l")) +
                                   QStringLiteral(", l.L_ID"),
                               {OfficeChoice(Combo1).code});
        while (q.next()) buildings << std::pair{q.value(0).toString(), TextOf(q.value(1))};
        // Each entry shows the building's address and keeps its key.
        for (QListWidget* l : {List1, List2}) {
            // Keeps the list from sending a change signal for each entry while it is emptied and
            // filled.
            const QSignalBlocker block(l);
            l->clear();
            for (const auto& [key, address] : buildings) {
                auto* e = new QListWidgetItem(address, l);
                // The statistics buttons turn this key back into a number for the run; the address
                // is only for display.
                e->setData(Qt::UserRole, key);
                e->setFlags(e->flags() | Qt::ItemIsUserCheckable);
                // Qt draws a tick box only once an entry has a check state, so setting the flag
                // alone would not be enough.
                e->setCheckState(Qt::Unchecked);
            }
        }
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Combo1_Click"), windowTitle());
    }
    Command7->hide();
}

// Enables the boxes of the chosen mode. Text1 still counts while disabled: the arrears run checks
// it when Check8 is ticked, and the overpayment run reads it in either mode.
void frm欠收与溢收汇总::Option1_Click() {
    const bool range = Option1[1]->isChecked();
    Text1->setEnabled(!range);
    Text3->setEnabled(range);
    Text4->setEnabled(range);
}

QList<ReportCode> frm欠收与溢收汇总::itemList() const { return items_; }

// Has three outcomes: no condition, a condition on the ticked natures, or nullopt when none is
// ticked and the user declines to ignore the nature. The callers must stop on nullopt without a
// further message, since the user has just answered one.
std::optional<ReportFilter> frm欠收与溢收汇总::chosenNatures() {
    const QStringList natures = TickedCodes(List4);
    if (EveryEntryTicked(List4)) return ReportFilter::All();  // every nature: no condition
    if (!natures.isEmpty()) return ReportFilter::Of(natures);
    if (MsgBox(QStringLiteral("未选择房屋性质,是否忽略房屋性质？"), QStringLiteral("提示！"), MsgIcon::Information,
               MsgButtons::YesNo) != MsgResult::Yes)
        return std::nullopt;
    return ReportFilter::All();
}

// Checks the input from month to natures and stops at the first failure, before anything shown has
// changed. Only a complete run reaches the runner.
void frm欠收与溢收汇总::Command1_Click() {
    // The runner takes one run at a time, so a second start is dropped here.
    if (runner()->running()) return;
    // Returns nothing, so that a check can show its message, set the focus and leave the handler
    // in one return statement. box is null where there is no single line to correct.
    auto refuse = [](const QString& text, QLineEdit* box, const QString& title = QStringLiteral("提醒")) {
        MsgBox(text, title);
        if (box) box->setFocus();
    };
    const bool range = Option1[1]->isChecked();
    // The statistic month counts in up-to mode, and for the late entries in both modes.
    if ((!range || Check8->isChecked()) && !ArrearsMonthValid(Text1->text().trimmed()))
        return refuse(QStringLiteral("请输入统计年月！"), Text1);
    const QDate cutoff = Text2->date();
    if (range) {
        if (!ArrearsMonthValid(Text3->text().trimmed())) return refuse(QStringLiteral("请输入统计年月！"), Text3);
        if (!ArrearsMonthValid(Text4->text().trimmed())) return refuse(QStringLiteral("请输入统计年月！"), Text4);
        // Both texts have passed the month check, and as text "202312" sorts before "202401".
        // Equal months are allowed and give a range of one month.
        if (Text4->text().trimmed() < Text3->text().trimmed()) {
            MsgBox(QStringLiteral("起始年月不能大于截止年月，请重新输入！"), QStringLiteral("提醒！"), MsgIcon::Information);
            return;
        }
    }
    ArrearsRun run;
    for (const QString& key : TickedCodes(List1)) run.buildings << key.toLongLong();
    if (run.buildings.isEmpty()) return refuse(QStringLiteral("请选择门牌号"), nullptr);
    run.items = TickedCodes(List3);
    if (run.items.isEmpty()) return refuse(QStringLiteral("请选择统计项目"), nullptr, kAppTitle);
    // Asked last, so the user gets this question only when the other input is complete.
    const std::optional<ReportFilter> natures = chosenNatures();
    if (!natures) return;
    run.natures = *natures;
    run.office = OfficeChoice(Combo1);
    run.itemList = itemList();
    // The mode goes along with all three months, so the calculation itself picks the ones that
    // count.
    run.months = {range, Text1->text().trimmed(), Text3->text().trimmed(), Text4->text().trimmed()};
    run.cutoff = cutoff;
    run.withoutLateEntries = Check8->isChecked();
    run.monthText = Text1->text();
    // Kept in the form of the printouts, so that a later print names the day this run used.
    run.cutoffText = cutoff.toString(kArrearsCutoffFormat);

    StatusPanel[4]->setText(QStringLiteral("请稍候，正在进行统计..."));
    std::optional<ArrearsList> list;
    // The work captures only its copy of run and uses the Db it is handed, so it touches no
    // widget. The two lambdas after it take the result or the error and do update the window.
    runner()->start<ArrearsList>(
        db_, [run](Db& db, ReportProgress& p) { return ListArrears(db, run, &p); },
        [=, this](ArrearsList&& listDone) mutable {
            list = std::move(listDone);
            if (!list) return;
            // Run, list and grid change together and only on success. After a failed run the
            // earlier three still belong to each other.
            arrearsRun_ = run;
            list_ = std::move(*list);
            // The table is copied, not moved, because list_ is needed again for the subtotals.
            ShowReportTable(*Grid1, std::make_shared<const ReportTable>(list_.table), this);
            // Without data only the header stays, and the click handlers and showMonths then
            // return at their row check.
            if (list_.dataRows == 0) Grid1->setRows(1);
            MergeEqualCells(*Grid1, {1, 2, 3}, true);
            // An open subtotal view follows the new list.
            if (Check6->isChecked()) Check6_Click();
            StatusPanel[4]->setText(QStringLiteral("统计结束，请核对数据！"));
            // Comes after the table is shown, so the user sees the result behind the warning. A
            // count of 0 gives no message.
            if (list_.withoutMonth) MsgBox(ledger::states::NoChargeMonthText(list_.withoutMonth), kAppTitle, MsgIcon::Warning);
        },
        [=](const DbError& e) {
            ShowErrorBrief(e);
            return;
        });
}

// Builds the subtotals from list_ on each call, so they can't lag behind it. Runs when the box
// changes and again when a new list arrives while the box is ticked.
void frm欠收与溢收汇总::Check6_Click() {
    // The buttons sit over a cell of the earlier view and would point to the wrong row after the
    // switch.
    Command7->hide();
    Command9->hide();
    Grid4->clearSpans();
    Grid4->setRows(1);
    if (!Check6->isChecked()) {
        arrearsArea_->setCurrentWidget(Grid1);
        return;
    }
    // With an empty list Grid4 is still shown, but with its header alone.
    if (list_.dataRows > 0) {
        ShowReportTable(*Grid4, std::make_shared<const ReportTable>(ArrearsSubtotals(list_)), this);
        MergeEqualCells(*Grid4, {1, 2, 3}, true);
    }
    arrearsArea_->setCurrentWidget(Grid4);
}

// Reads the visible widget, not Check6: while the month details are open this is false even with
// the box ticked.
bool frm欠收与溢收汇总::subtotalsShown() const { return arrearsArea_->currentWidget() == Grid4; }
bool frm欠收与溢收汇总::monthsShown() const { return arrearsArea_->currentWidget() == Picture3; }

void frm欠收与溢收汇总::Grid1_Click(int row, int col) {
    // The last row gets no button: in a grid of 6 rows, a click on row 5 ends here.
    if (Grid1->rows() <= 1 || row == Grid1->rows() - 1) return;
    if (col == kArrearsDetail) ShowButtonOverCell(Command7, *Grid1, row, col);
    else Command7->hide();
}

// Works as Grid1_Click does, but the button belongs in the note column, and only on rows with an
// item key. showMonths could do nothing for a row without one.
void frm欠收与溢收汇总::Grid4_Click(int row, int col) {
    if (Grid4->rows() <= 1 || row == Grid4->rows() - 1) return;
    if (col == kArrearsNote && !Grid4->textMatrix(row, kArrearsItem).isEmpty()) ShowButtonOverCell(Command9, *Grid4, row, col);
    else Command9->hide();
}

// Opens the months behind the grid's current row, for the button and the Enter key alike. The
// household and item come from the hidden columns; the months, cut-off and other conditions come
// from the run that made the list, so the details fit the amounts shown.
void frm欠收与溢收汇总::showMonths(FlexGrid& grid) {
    if (!arrearsRun_ || grid.rows() <= 1) return;
    const int row = grid.row();
    const QString item = grid.textMatrix(row, kArrearsItem);
    // A row without an item key has no single charge item to open.
    if (item.isEmpty()) return;
    // The month list runs as the lists do: off the window's thread, with progress and stop.
    const ArrearsRun run = *arrearsRun_;
    const qint64 household = grid.textMatrix(row, kArrearsHousehold).toLongLong();
    runner()->start<ReportTable>(
        db_, [run, household, item](Db& db, ReportProgress&) { return ArrearsMonths(db, run, household, item); },
        [this](ReportTable&& months) {
            // Must be read before the table is moved away in the next statement.
            const bool empty = months.rows.empty();
            ShowReportTable(*Grid3, std::make_shared<const ReportTable>(std::move(months)), this);
            if (empty) Grid3->setRows(1);
            Command7->hide();
            Command9->hide();
            arrearsArea_->setCurrentWidget(Picture3);
            // Moves the keyboard to the close button, so the details can be left without the
            // mouse.
            Command8->setFocus();
        },
        [](const DbError& e) { ShowErrorBrief(e); });
}

void frm欠收与溢收汇总::Command7_Click() { showMonths(*Grid1); }
void frm欠收与溢收汇总::Command9_Click() { showMonths(*Grid4); }

void frm欠收与溢收汇总::Command8_Click() {
    // Check6 does not change when the details open, so it still tells which list to go back to.
    FlexGrid* grid = Check6->isChecked() ? Grid4 : Grid1;
    arrearsArea_->setCurrentWidget(grid);
    grid->setFocus();
}

// Stands in for the run's office in export names when no run has finished.
QString frm欠收与溢收汇总::officeText() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(); }

QString frm欠收与溢收汇总::printSubtitle(const QString& month, const QString& cutoff) const {
    return QStringLiteral("统计年月：") + month + QStringLiteral(" 收款截止日期：") + cutoff;
}

// Prints the list that Check6 selects, even while the month details cover it. Month and cut-off
// come from the run behind the list, and from the boxes only when there is none.
void frm欠收与溢收汇总::Command2_Click() {
    FlexGrid* grid = Check6->isChecked() ? Grid4 : Grid1;
    const QString month = arrearsRun_ ? arrearsRun_->monthText : Text1->text();
    const QString cutoff = arrearsRun_ ? arrearsRun_->cutoffText : Text2->date().toString(kArrearsCutoffFormat);
    PrintReportGrid(*grid, QStringLiteral("欠收统计"), printSubtitle(month, cutoff), true);
}

void frm欠收与溢收汇总::Command4_Click() {
    // The overpayment run has its own texts: the two tabs may have been calculated for different
    // months.
    const QString month = overpaymentRun_ ? overpaymentRun_->monthText : Text1->text();
    const QString cutoff = overpaymentRun_ ? overpaymentRun_->cutoffText : Text2->date().toString(kArrearsCutoffFormat);
    PrintReportGrid(*Grid2, QStringLiteral("溢收统计"), printSubtitle(month, cutoff), true);
}

// The sheet follows Check6, as the print does: subtotals go out as 表二, the plain list as 表一. The
// office in the name is the one the run was made for.
void frm欠收与溢收汇总::Command5_Click() {
    const bool subtotals = Check6->isChecked();
    const QString office = arrearsRun_ ? arrearsRun_->office.text() : officeText();
    ShowGridExport(subtotals ? Grid4 : Grid1, office + QStringLiteral("欠费明细清单"),
                   subtotals ? QStringLiteral("表二") : QStringLiteral("表一"), QString(), this);
}

void frm欠收与溢收汇总::exportOverpayment() {
    const QString office = overpaymentRun_ ? overpaymentRun_->office.text() : officeText();
    ShowGridExport(Grid2, office + QStringLiteral("各室溢收情况清单"), QStringLiteral("表2"), QString(), this);
}

// Follows the same steps as Command1_Click, but for a single month: it reads Text1 whichever mode
// is chosen, and the range boxes and Check8 play no part.
void frm欠收与溢收汇总::Command3_Click() {
    if (runner()->running()) return;
    auto refuse = [](const QString& text, QLineEdit* box) {
        MsgBox(text, kAppTitle);
        if (box) box->setFocus();
    };
    if (!ArrearsMonthValid(Text1->text().trimmed())) return refuse(QStringLiteral("请输入统计年月！"), Text1);
    const QDate cutoff = Text2->date();
    OverpaymentRun run;
    // The buildings come from this tab's own list; ticks on the arrears tab do not count here.
    for (const QString& key : TickedCodes(List2)) run.buildings << key.toLongLong();
    if (run.buildings.isEmpty()) return refuse(QStringLiteral("请选择门牌号"), nullptr);
    run.items = TickedCodes(List3);
    if (run.items.isEmpty()) return refuse(QStringLiteral("请选择统计项目"), nullptr);
    const std::optional<ReportFilter> natures = chosenNatures();
    // The user chose not to go on without a nature, so nothing starts and the earlier result
    // stays.
    if (!natures) return;
    run.natures = *natures;
    run.office = OfficeChoice(Combo1);
    run.itemList = itemList();
    run.month = Text1->text().trimmed();
    run.cutoff = cutoff;
    run.monthText = Text1->text();
    run.cutoffText = cutoff.toString(kArrearsCutoffFormat);
    std::optional<ReportTable> table;
    // As with the arrears, the work sees only its copy of run and the Db it is handed.
    runner()->start<ReportTable>(
        db_, [run](Db& db, ReportProgress& p) { return ListOverpayment(db, run, &p); },
        [=, this](ReportTable&& tableDone) mutable {
            table = std::move(tableDone);
            if (!table) return;
            overpaymentRun_ = run;
            // Here the table is moved: nothing is built from it later, so no member keeps a copy.
            ShowReportTable(*Grid2, std::make_shared<const ReportTable>(std::move(*table)), this);
        },
        [=](const DbError& e) {
            ShowErrorBrief(e);
            return;
        });
}
