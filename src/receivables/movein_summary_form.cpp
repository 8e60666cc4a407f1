/*
 * Shows two statistics of collected move-in charges on two tabs: a summary by household in Grid1
 * and a sheet by office in Grid2 that the clerk can correct. The refresh buttons read the dates
 * and ticked items, call the Fill functions and keep the returned extent in TongJiHangShu and
 * TongJiLieShu or in ZHB_HangShu and ZHB_LieShu. Clicks on the sheet and its correction buttons
 * work from the ZHB pair, so a change to Grid2's size must go through the functions that update
 * it. Both tabs share printFont_, which sizes the columns at a refresh and sets the text in print.
 */
#include "receivables/movein_summary_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QDateEdit>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QComboBox>

namespace {
QPushButton* SummaryButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

QDateEdit* SummaryDateBox(QWidget* parent, const QString& name) {
    auto* e = new DateBox(Today(), parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
    e->setMaximumWidth(110);
    return e;
}

// Constructing the item with the list as parent already inserts it, so the calls after that reach
// the list's itemChanged handlers. Form_Load adds offices to List2 while List2_Click is connected,
// and that handler returns early because they are unticked.
QListWidgetItem* SummaryCheckItem(QListWidget* list, const QString& text, bool on, const QVariant& data = {}) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, data);
    return item;
}
}  // namespace

// Until the clerk picks a font for printing, 宋体 at 9 points is what the Fill functions measure the
// item headings with.
frm进户收费汇总::frm进户收费汇总(Db& db, QWidget* parent) : QWidget(parent), db_(db), printFont_(QStringLiteral("宋体"), 9) {
    setObjectName(QStringLiteral("frm进户收费汇总"));
    setWindowTitle(QStringLiteral("进户收费汇总"));
    resize(1000, 640);
    auto* root = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    root->addWidget(SSTab1);

    // 收款汇总
    auto* summary = new QWidget(SSTab1);
    auto* s = new QGridLayout(summary);
    auto* choice = new QGroupBox(summary);
    auto* c = new QGridLayout(choice);
    c->addWidget(new QLabel(QStringLiteral("管理处(小区)"), choice), 0, 0);
    Combo1 = new QComboBox(choice);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(180);
    c->addWidget(Combo1, 0, 1, 1, 3);
    c->addWidget(new QLabel(QStringLiteral("统计时间范围"), choice), 1, 0);
    MaskedEdit1[0] = SummaryDateBox(choice, QStringLiteral("MaskedEdit1_0"));
    MaskedEdit1[1] = SummaryDateBox(choice, QStringLiteral("MaskedEdit1_1"));
    c->addWidget(MaskedEdit1[0], 1, 1);
    c->addWidget(new QLabel(QStringLiteral("至"), choice), 1, 2);
    c->addWidget(MaskedEdit1[1], 1, 3);
    s->addWidget(choice, 0, 0);
    auto* itemsBox = new QGroupBox(QStringLiteral("收费项目"), summary);
    auto* il = new QVBoxLayout(itemsBox);
    List1 = new QListWidget(itemsBox);
    List1->setObjectName(QStringLiteral("List1"));
    il->addWidget(List1);
    s->addWidget(itemsBox, 1, 0);
    auto* buttons = new QHBoxLayout;
    Command1 = SummaryButton(summary, "Command1", QStringLiteral("刷新"));
    Command2 = SummaryButton(summary, "Command2", QStringLiteral("打印"));
    Command3 = SummaryButton(summary, "Command3", QStringLiteral("打印机设置"));
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    s->addLayout(buttons, 2, 0);
    auto* help = new QVBoxLayout;
    for (const char* line : {"【操作说明】", "1、选择管理处(所)", "2、输入统计时间范围", "3、确定要统计的项目", "4、按刷新键"})
        help->addWidget(new QLabel(QString::fromUtf8(line), summary));
    help->addStretch();
    s->addLayout(help, 3, 0);
    Grid1 = new FlexGrid(summary);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The grid spans the four rows of the left side, and the stretch gives it the extra width when
    // the window grows.
    s->addWidget(Grid1, 0, 1, 4, 1);
    s->setColumnStretch(1, 1);
    SSTab1->addTab(summary, QStringLiteral("收款汇总"));

    // 综合表
    auto* sheet = new QWidget(SSTab1);
    auto* z = new QGridLayout(sheet);
    auto* officesBox = new QGroupBox(QStringLiteral("管理处"), sheet);
    auto* ol = new QVBoxLayout(officesBox);
    List2 = new QListWidget(officesBox);
    List2->setObjectName(QStringLiteral("List2"));
    ol->addWidget(List2);
    z->addWidget(officesBox, 0, 0);
    auto* items3 = new QGroupBox(QStringLiteral("收费项目"), sheet);
    auto* l3 = new QVBoxLayout(items3);
    List3 = new QListWidget(items3);
    List3->setObjectName(QStringLiteral("List3"));
    l3->addWidget(List3);
    z->addWidget(items3, 0, 1);
    auto* range = new QGroupBox(QStringLiteral("统计日期范围"), sheet);
    auto* rl = new QGridLayout(range);
    rl->addWidget(new QLabel(QStringLiteral("起始日期"), range), 0, 0);
    MaskEdBox1[0] = SummaryDateBox(range, QStringLiteral("MaskEdBox1_0"));
    rl->addWidget(MaskEdBox1[0], 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("终止日期"), range), 1, 0);
    MaskEdBox1[1] = SummaryDateBox(range, QStringLiteral("MaskEdBox1_1"));
    rl->addWidget(MaskEdBox1[1], 1, 1);
    Command4 = SummaryButton(range, "Command4", QStringLiteral("刷新"));
    Command5 = SummaryButton(range, "Command5", QStringLiteral("打印"));
    rl->addWidget(Command4, 2, 0);
    rl->addWidget(Command5, 2, 1);
    z->addWidget(range, 0, 2);
    auto* fix = new QGroupBox(QStringLiteral("综合表修正"), sheet);
    auto* fl = new QGridLayout(fix);
    auto* data = new QGroupBox(QStringLiteral("数据修正"), fix);
    auto* dl = new QGridLayout(data);
    dl->addWidget(new QLabel(QStringLiteral("数据输入"), data), 0, 0);
    Text2 = new QLineEdit(data);
    Text2->setObjectName(QStringLiteral("Text2"));
    dl->addWidget(Text2, 0, 1);
    Command9 = SummaryButton(data, "Command9", QStringLiteral("修正确定"));
    Command10 = SummaryButton(data, "Command10", QStringLiteral("生成合计行"));
    dl->addWidget(Command9, 1, 0);
    dl->addWidget(Command10, 1, 1);
    fl->addWidget(data, 0, 0);
    auto* add = new QGroupBox(QStringLiteral("新增一列"), fix);
    auto* al = new QHBoxLayout(add);
    Text1 = new QLineEdit(add);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command6 = SummaryButton(add, "Command6", QStringLiteral("确定"));
    al->addWidget(Text1);
    al->addWidget(Command6);
    fl->addWidget(add, 0, 1);
    auto* merge = new QGroupBox(QStringLiteral("合并列"), fix);
    auto* ml = new QGridLayout(merge);
    // The index has a fixed meaning in Command8_Click: 0 is the column to merge from, 1 the column
    // to merge into, 2 the new title.
    for (int i = 0; i < 3; ++i) {
        Text3[i] = new QLineEdit(merge);
        Text3[i]->setObjectName(QStringLiteral("Text3_%1").arg(i));
    }
    Text3[0]->setMaximumWidth(50);
    Text3[1]->setMaximumWidth(50);
    ml->addWidget(new QLabel(QStringLiteral("从第"), merge), 0, 0);
    ml->addWidget(Text3[0], 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("列合并到"), merge), 0, 2);
    ml->addWidget(Text3[1], 0, 3);
    ml->addWidget(new QLabel(QStringLiteral("标题"), merge), 1, 0);
    ml->addWidget(Text3[2], 1, 1, 1, 3);
    Command8 = SummaryButton(merge, "Command8", QStringLiteral("确定"));
    ml->addWidget(Command8, 2, 3);
    fl->addWidget(merge, 0, 2);
    auto* del = new QHBoxLayout;
    del->addWidget(new QLabel(QStringLiteral("列号"), fix));
    Text4 = new QLineEdit(fix);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setMaximumWidth(50);
    del->addWidget(Text4);
    Command7 = SummaryButton(fix, "Command7", QStringLiteral("删除一列"));
    del->addWidget(Command7);
    fl->addLayout(del, 1, 0, 1, 3);
    z->addWidget(fix, 1, 0, 1, 3);
    Grid2 = new FlexGrid(sheet);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    z->addWidget(Grid2, 2, 0, 1, 3);
    z->setRowStretch(2, 1);
    SSTab1->addTab(sheet, QStringLiteral("综合表"));

    for (FlexGrid* g : {Grid1, Grid2}) {
        // Neither grid can be edited in place. Grid2 is changed through Text2 and Command9, which
        // keeps a correction within the rows that Grid2_Click accepts.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g] { exportGrid(g); });
    }
    const QList<QWidget*> summaryOrder{Combo1, MaskedEdit1[0], MaskedEdit1[1], List1, Command1, Command2, Command3, Grid1};
    // Each call links one neighbouring pair, so the list order becomes the tab order. The Enter
    // key follows the same chain through eventFilter.
    for (int i = 0; i + 1 < summaryOrder.size(); ++i) setTabOrder(summaryOrder[i], summaryOrder[i + 1]);
    const QList<QWidget*> sheetOrder{List2,   List3,   MaskEdBox1[0], MaskEdBox1[1], Command4, Command5, Text2, Command9,
                                     Command10, Text1, Command6, Text3[0], Text3[1], Text3[2], Command8, Text4,
                                     Command7, Grid2};
    for (int i = 0; i + 1 < sheetOrder.size(); ++i) setTabOrder(sheetOrder[i], sheetOrder[i + 1]);
    // The casts give the braced list a single element type, which the loop needs because combo box
    // and date boxes are different classes.
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(MaskedEdit1[0]),
                       static_cast<QWidget*>(MaskedEdit1[1]), static_cast<QWidget*>(MaskEdBox1[0]),
                       static_cast<QWidget*>(MaskEdBox1[1])})
        w->installEventFilter(this);

    // The caller's font is changed only when the dialog is accepted, and the result tells the
    // print handlers whether to go on.
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QString());
        if (ok) f = chosen;
        return ok;
    };
    // The dialog needs a printer to work on, so a temporary one is given the present layout; the
    // layout is copied back only on acceptance.
    pageSetup = [this](QPageLayout& layout) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        if (QPageSetupDialog(&printer, this).exec() != QDialog::Accepted) return false;
        layout = printer.pageLayout();
        return true;
    };
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the combo box in Form_Load does not start Combo1_Click.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(List2, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { List2_Click(i); });
    // Both signals are needed: moving with the arrow keys sends no click, and clicking the cell
    // that is already current changes no current cell.
    connect(Grid2, &FlexGrid::cellClicked, this, [this](int r, int col) { Grid2_Click(r, col); });
    connect(Grid2, &FlexGrid::currentCellChanged, this, [this](int r, int col) { Grid2_Click(r, col); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // Comes last because it fills widgets and relies on everything created above.
    Form_Load();
}

// A database error while reading the offices is reported and the rest of the setup still runs, so
// the form opens with the offices read so far.
void frm进户收费汇总::Form_Load() {
    CenterForm(this);
    try {
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::Residential, true})) {
            // The office code travels as item data in both the combo box and List2, and the
            // refresh handlers read it from there instead of parsing the visible text.
            Combo1->addItem(o.text(), o.code);
            SummaryCheckItem(List2, o.text(), false, o.code);
        }
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    // Adding the first entry to an empty combo box makes it current. Clearing that leaves the
    // choice of office to the clerk, and it is that choice which loads the item list.
    Combo1->setCurrentIndex(-1);
    List1->clear();
    Grid1->setTextMatrix(0, 0, QStringLiteral("NO."));
    Grid1->setColWidth(0, 550);
    Grid1->setTextMatrix(0, 1, QStringLiteral("地") + QString(16, u' ') + QStringLiteral("址"));
    Grid1->setColWidth(1, 4000);
    Grid2->setTextMatrix(0, 0, QStringLiteral("代号"));
    Grid2->setColWidth(0, 550);
    for (FlexGrid* g : {Grid1, Grid2})
        for (int col : {0, 1}) g->setFixedAlignment(col, FlexGrid::LeftBottom);
    // With no filled rows recorded, Grid2_Click rejects every row: row 0 and row 1 as headings,
    // the rest as lying beyond the last filled row.
    ZHB_HangShu = ZHB_LieShu = 0;
}

// Returns the ticked texts in list order, which becomes the order of the item columns in the grid.
QStringList frm进户收费汇总::checked(const QListWidget* list) const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

// Empties the grid, whose figures belong to the office chosen before, and loads the item names
// again with all of them ticked, so ticks removed earlier are lost. The figures come back only
// with Command1.
void frm进户收费汇总::Combo1_Click() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ResetGrid(*Grid1);
    Grid1->setRows(20);
    Grid1->setCols(7);
    List1->clear();
    try {
        for (const QString& item : LoadMoveInSummaryItems(db_)) SummaryCheckItem(List1, item, true);
    } catch (const DbError& e) {
        // Override cursors stack, so each way out needs its own restore; here it comes before the
        // message so that the clerk does not answer it under a wait cursor.
        QGuiApplication::restoreOverrideCursor();
        return ShowError(e, QStringLiteral("Combo1_Click"));
    }
    MaskedEdit1[0]->setFocus();
    QGuiApplication::restoreOverrideCursor();
}

// Ticking an office makes sure the item list is filled. The first tick loads all names; later ones
// add just the names not yet present, so an item the clerk has unticked stays unticked. Unticking
// an office changes nothing in List3.
void frm进户收费汇总::List2_Click(QListWidgetItem* item) {
    if (!item || item->checkState() != Qt::Checked) return;
    // Collected before the loop that adds items, so the comparison runs against the list as the
    // clerk left it.
    QStringList present;
    for (int i = 0; i < List3->count(); ++i) present << List3->item(i)->text();
    try {
        for (const QString& name : LoadMoveInSummaryItems(db_))
            if (!present.contains(name)) SummaryCheckItem(List3, name, true);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("List2_Click"));
    }
}

// Stops at the first date that does not parse, shows the caller's message and puts the focus in
// that box. The refresh handlers call it before touching their grid, so a bad date leaves the old
// figures on screen.
bool frm进户收费汇总::checkDates(QDateEdit* const boxes[2], const QString& message) {
    for (int i = 0; i < 2; ++i)
        if (!ParseDate(boxes[i]->text(), kDatabaseDateRules).isValid()) {
            MsgBox(message, kAppTitle);
            boxes[i]->setFocus();
            return false;
        }
    return true;
}

void frm进户收费汇总::Command1_Click() {
    if (!checkDates(MaskedEdit1, QStringLiteral("非法日期"))) return;
    const QStringList items = checked(List1);
    try {
        const SummaryExtent e = FillMoveInSummary(db_, *Grid1, Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(),
                                                  ParseDate(MaskedEdit1[0]->text()), ParseDate(MaskedEdit1[1]->text()), items,
                                                  printFont_);
        // HuiZongBiaoDaYin prints exactly up to this row and column, so they have to be stored
        // together with each successful fill.
        TongJiHangShu = e.lastRow;
        TongJiLieShu = e.lastCol;
    } catch (const DbError& e) {
        return ShowError(e, QStringLiteral("刷新"));
    }
    // The message follows the fill, so without a ticked item the clerk sees it over a grid that
    // has just its headings.
    if (items.isEmpty()) MsgBox(QStringLiteral("请确定要统计的项目"), kAppTitle);
}

void frm进户收费汇总::print(const QString& title, const std::function<void(QPrinter&)>& job) {
    // RunPrintJob supplies the printer, so a layout chosen earlier can be applied only inside the
    // callback, before the job draws. As long as Command3 has not been accepted, the printer keeps
    // its own layout.
    RunPrintJob(title, [&](QPrinter& printer) {
        if (pageChosen_) printer.setPageLayout(pageLayout_);
        job(printer);
    });
}

void frm进户收费汇总::Command2_Click() {
    // The dialog starts from the last family at 8 points, without the bold or italic chosen
    // before.
    QFont f(printFont_.family(), 8);
    if (!chooseFont || !chooseFont(f)) return;
    // Stored before printing because the job reads printFont_. It stays for the next refresh,
    // which then sizes the item columns by this font.
    printFont_ = f;
    const QString subtitle = Combo1->currentText() + QStringLiteral("  统计日期：") + MaskedEdit1[0]->text() + QStringLiteral(" - ")
                             + MaskedEdit1[1]->text();
    try {
        print(QStringLiteral("进户收费汇总"), [&](QPrinter& printer) {
            int rowsPerPage = 33;
            const double sample = GridPrintSampleWidth(printFont_);
            PrintGrid(printer, *Grid1, QStringLiteral("进 户 收 费 汇 总"), subtitle, printFont_.family(), printFont_.pointSizeF(),
                      sample, rowsPerPage, true, sample / 9, true);
        });
    } catch (const std::exception& e) {
        ShowErrorBrief(-1, QString::fromUtf8(e.what()));
    }
}

// Prints Grid1 through PrintMoveInSummary, with its own page layout and footer, where
// Command2_Click goes through PrintGrid. It asks for no font and takes the one chosen last.
void frm进户收费汇总::HuiZongBiaoDaYin() {
    const QString subtitle = Combo1->currentText() + QStringLiteral("  统计日期：") + MaskedEdit1[0]->text() + QStringLiteral(" - ")
                             + MaskedEdit1[1]->text();
    try {
        print(QStringLiteral("进户收费汇总"), [&](QPrinter& printer) {
            PrintMoveInSummary(printer, *Grid1, TongJiHangShu, TongJiLieShu, printFont_, subtitle);
        });
    } catch (const std::exception& e) {
        ShowErrorBrief(-1, QString::fromUtf8(e.what()));
    }
}

void frm进户收费汇总::Command3_Click() {
    // pageLayout_ goes in as the starting point, so the dialog opens with the previous choice.
    // Cancelling changes neither the layout nor the flag.
    if (pageSetup && pageSetup(pageLayout_)) pageChosen_ = true;
}

void frm进户收费汇总::Command4_Click() {
    if (!checkDates(MaskEdBox1, QStringLiteral("日期非法"))) return;
    // The offices are rebuilt from the list items: the code from the item data, the name from the
    // text after its first space. An entry "01 A B" gives the name "A B", since the section runs
    // to the end of the text.
    QList<OfficeEntry> offices;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->checkState() == Qt::Checked)
            offices << OfficeEntry{List2->item(i)->data(Qt::UserRole).toString(), List2->item(i)->text().section(u' ', 1)};
    const QStringList items = checked(List3);
    // Set after the date check, so the message box for a bad date does not appear under a wait
    // cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const SummaryExtent e = FillMoveInSheet(db_, *Grid2, offices, ParseDate(MaskEdBox1[0]->text()),
                                                ParseDate(MaskEdBox1[1]->text()), items, printFont_);
        ZHB_HangShu = e.lastRow;
        ZHB_LieShu = e.lastCol;
    } catch (const DbError& e) {
        QGuiApplication::restoreOverrideCursor();
        return ShowError(e, QStringLiteral("刷新"));
    }
    QGuiApplication::restoreOverrideCursor();
    // A cell picked in the previous sheet has no meaning in the new one. Row 0 makes
    // Command9_Click do nothing until a data cell is chosen again.
    sheetRow_ = sheetCol_ = 0;
    if (items.isEmpty()) MsgBox(QStringLiteral("请确定要统计的项目"), kAppTitle);
}

void frm进户收费汇总::Command5_Click() {
    // Unlike Command2_Click this copies the whole font, so bold and italic chosen earlier are
    // offered again, and PrintMoveInSheet draws the body with them.
    QFont f = printFont_;
    f.setPointSizeF(8);
    if (!chooseFont || !chooseFont(f)) return;
    printFont_ = f;
    try {
        print(QStringLiteral("进户收费综合"), [&](QPrinter& printer) {
            PrintMoveInSheet(printer, *Grid2, printFont_, MaskEdBox1[0]->text(), MaskEdBox1[1]->text());
        });
    } catch (const std::exception& e) {
        ShowErrorBrief(-1, QString::fromUtf8(e.what()));
    }
}

void frm进户收费汇总::Command6_Click() {
    // ZHB_LieShu is passed by reference and moves to the new column. The clerk then fills it cell
    // by cell: a click on the cell, a value in Text2, and Command9.
    AddSheetColumn(*Grid2, ZHB_LieShu, Text1->text(), printFont_);
    MsgBox(QStringLiteral("请输入数据"), kAppTitle);
}

void frm进户收费汇总::Command7_Click() {
    if (Text4->text().trimmed().isEmpty()) return;
    if (const QString refusal = SheetColumnRefusal(QStringLiteral("删除一列的列号"), Text4->text()); !refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle);
        return;
    }
    // The number can be taken without a further test because SheetColumnRefusal returns an empty
    // text exactly when SheetColumnNumber finds one.
    DeleteSheetColumn(*Grid2, *SheetColumnNumber(Text4->text()), ZHB_LieShu);
}

void frm进户收费汇总::Command8_Click() {
    // An empty box is column 0, which the merge refuses.
    int cols[2] = {0, 0};
    // Both boxes are checked before the merge begins, so a typing error in the second leaves the
    // sheet as it was.
    for (int i : {0, 1}) {
        if (Text3[i]->text().trimmed().isEmpty()) continue;
        const QString box = i == 0 ? QStringLiteral("合并列的“从第”列") : QStringLiteral("合并列的“合并到”列");
        if (const QString refusal = SheetColumnRefusal(box, Text3[i]->text()); !refusal.isEmpty()) {
            MsgBox(refusal, kAppTitle);
            return;
        }
        cols[i] = *SheetColumnNumber(Text3[i]->text());
    }
    // The merge checks the positions itself and returns its refusal as text, for instance when the
    // target does not lie left of the source. An empty title box keeps the target column's
    // heading.
    const QString problem = MergeSheetColumns(*Grid2, cols[0], cols[1], Text3[2]->text(), ZHB_LieShu);
    if (!problem.isEmpty()) MsgBox(problem, kAppTitle);
}

void frm进户收费汇总::Command9_Click() {
    // Rows 0 and 1 are headings, and 0 also stands for no cell chosen since the last refresh.
    if (sheetRow_ < 2) return;
    // Any text is accepted and only this one cell changes. The amount is read later, when columns
    // are merged or a total row is made.
    Grid2->setTextMatrix(sheetRow_, sheetCol_, Text2->text());
}

// ZHB_HangShu moves down to the new total row, so Grid2_Click then lets that row be picked and
// corrected as well.
void frm进户收费汇总::Command10_Click() { AddSheetTotalRow(*Grid2, ZHB_HangShu); }

void frm进户收费汇总::Grid2_Click(int row, int col) {
    // Data rows run from 2 to ZHB_HangShu: with three offices those are rows 2 to 4. The test also
    // turns away row -1, which a table reports when it has no current cell.
    if (row > ZHB_HangShu || row < 2) return;
    sheetRow_ = row;
    sheetCol_ = col;
    // One click prepares two actions: the column number for deleting the column, and the cell's
    // text for correcting it. It replaces whatever was typed in these boxes.
    Text4->setText(QString::number(col));
    Text2->setText(Grid2->textMatrix(row, col));
}

// Reached by a right click on either grid; the grid under the pointer is the one exported.
void frm进户收费汇总::exportGrid(FlexGrid* grid) {
    if (MsgBox(QStringLiteral("是否要输出到Execl文件?"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) return;
    ShowGridExport(grid, QString(), QString(), QString(), this);
}

bool frm进户收费汇总::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, [box] { box->setSelection(0, 10); });
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the office box or a date box moves on like Tab. Returning true ends the
            // event here, so the box itself does not see the key.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
