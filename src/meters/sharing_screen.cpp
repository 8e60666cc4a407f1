/*
 * Shows the estates' shared energy bills: it starts sharing runs, lists their records by month,
 * turns a record into receivables, and deletes or exports it. SharingPanel holds the grid, totals
 * and input form of one kind, while SharingScreen stacks one panel per kind and drives whichever
 * is current. An estate has to be chosen first, since that sets officeCode_ and enables new runs;
 * the tree then offers the records of that estate, kind and year. The calculation, checks and
 * saving lie in RunSharing, BillSharingRecord and DeleteSharingRecord, whose refusals come back as
 * text to show. The chosen record's number is kept in RecordLabel, and billing and deleting read
 * it from there.
 */
#include "meters/sharing_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/run_progress.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/ledger.h"
#include "meters/meter_register_form.h"
#include "property/building_entry.h"
#include "standards/charge_items.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// The object name lets the button be found by name later; the parent owns it and deletes it.
QPushButton* SharingButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

// Fills the boxes of a settings form and hands the estates back through `estates`, in the order of
// the estate box, so a box index is also an index into that list. A database error is shown and
// the function goes on, leaving the boxes with whatever was read before it.
void FillSharingSettingsLists(Db& db, QList<SharingEstate>& estates, QComboBox* estateBox, QComboBox* natureBox,
                              const QList<QComboBox*>& itemBoxes) {
    try {
        estates = LoadSharingEstates(db);
        const ItemList items(LoadItemsInUse(db, kDailyCategory));
        for (QComboBox* c : itemBoxes) items.fill(c);
        // An entry shows code and name, but its data is the trimmed code alone, so code that looks
        // up a stored nature must compare against the trimmed form.
        QSqlQuery q = db.exec(QStringLiteral("SELECT FWXZ_DH, FWXZ_XZ FROM FWXZK ORDER BY FWXZ_DH"));
        while (q.next()) natureBox->addItem(TextOf(q.value(0)).trimmed() + u' ' + TextOf(q.value(1)), TextOf(q.value(0)).trimmed());
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    for (const SharingEstate& e : estates) estateBox->addItem(e.text(), e.code);
    // Qt selects the first entry when items are added to an empty combo box. Resetting to -1
    // leaves each box blank, so an estate, nature or item counts as chosen only once somebody
    // picks it.
    estateBox->setCurrentIndex(-1);
    natureBox->setCurrentIndex(-1);
    for (QComboBox* c : itemBoxes) c->setCurrentIndex(-1);
}

// Builds the page of one kind. The widgets a kind does not use are still created and only hidden,
// so the screen can read and reset them for every kind without testing for null.
SharingPanel::SharingPanel(SharingKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const bool water = kind == SharingKind::Water;
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    buildingsValue = new QLabel(this);
    categoryValue = new QLabel(this);
    if (estate()) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("能耗类别"), this));
        line->addWidget(categoryValue, 1);
        left->addLayout(line);
        buildingsValue->hide();
    } else {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("楼栋："), this));
        line->addWidget(buildingsValue, 1);
        left->addLayout(line);
        categoryValue->hide();
    }
    // The format string fixes the number, order and width of the columns, and showDetails fills
    // cells purely by position. A column added or moved here must be moved in showDetails too. The
    // lift kind, for example, has 12 titled columns and 4 untitled ones, matching the 16 cells of
    // a row there.
    grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("MSFlexGrid"));
    grid->setFixedRows(1);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionByRow(true);
    if (estate())
        grid->setFormatString(QStringLiteral("序   |<室号%1|<性质%2|<业主姓名%3|>面积      |>分摊量%4|>单价     |>分摊金额 |"
                                             "<收费项目%3|<财务科目%3|^应收生成|||||")
                                  .arg(QString(37, u' '), QString(21, u' '), QString(18, u' '), QString(24, u' ')));
    else if (kind == SharingKind::ApartmentLift)
        grid->setFormatString(QStringLiteral("序   |<室号%1|<业主姓名%2|>面积        |<段     |>分摊系数|>分摊电量%3|>电价       |"
                                             ">分摊金额     |<收费项目%2|<财务科目%2|^应收生成||||")
                                  .arg(QString(33, u' '), QString(18, u' '), QString(20, u' ')));
    else if (IsApartmentKind(kind))
        grid->setFormatString(QStringLiteral("序   |<室号%1|<业主姓名%2|>面积        |>分摊电量%3|>电价       |>分摊金额     |"
                                             "<收费项目%2|<财务科目%2|^应收生成||||")
                                  .arg(QString(kind == SharingKind::ApartmentPump ? 28 : 32, u' '), QString(18, u' '),
                                       QString(20, u' ')));
    else
        grid->setFormatString(QStringLiteral("序  |<室号%1|<业主姓名%2|>面积      |>%3%4|>%5     |>分摊金额 |<收费项目%2|"
                                             "<财务科目%2|^应收生成||||")
                                  .arg(QString(kind == SharingKind::Lift ? 24 : 28, u' '), QString(18, u' '),
                                       water ? QStringLiteral("分摊水量") : QStringLiteral("分摊电量"), QString(20, u' '),
                                       water ? QStringLiteral("水价") : QStringLiteral("电价")));
    for (int c = 0; c < grid->cols(); ++c) grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    // The untitled last columns carry keys, not text for the user, and get width 0: room,
    // household, receivable and detail ids, preceded for the estate kind by the house nature code,
    // which makes five instead of four.
    for (int c = grid->cols() - (estate() ? 5 : 4); c < grid->cols(); ++c) grid->setColWidth(c, 0);
    grid->setRows(1);
    left->addWidget(grid, 1);
    root->addLayout(left, 1);

    info = new QGroupBox(QStringLiteral("分摊信息"), this);
    auto* infoGrid = new QGridLayout(info);
    const QString consumption = estate() ? QStringLiteral("总耗量") : water ? QStringLiteral("总耗水量") : QStringLiteral("总耗电量");
    const QString price = estate() ? QStringLiteral("单价") : water ? QStringLiteral("水价") : QStringLiteral("电价");
    const QString quantity = estate() ? QStringLiteral("分摊耗量合计") : water ? QStringLiteral("分摊水量合计") : QStringLiteral("分摊电量合计");
    const QString fee = estate() ? QStringLiteral("总费用") : water ? QStringLiteral("总水费") : QStringLiteral("总电费");
    // The two arrays are paired by position: values[i] receives the label that stands beside
    // captions[i]. Inserting an entry in one alone would put figures under the wrong caption, and
    // the loop bound and the stretch row 7 follow the same count.
    QLabel** values[] = {&totalValue, &priceValue, &quantityTotal, &amountTotal, &areaValue, &feeValue, &monthValue};
    const QString captions[] = {consumption, price, quantity, QStringLiteral("分摊金额合计"),
                                kind == SharingKind::ApartmentPump ? QStringLiteral("分摊户数") : QStringLiteral("分摊面积"), fee,
                                QStringLiteral("分摊年月")};
    for (int i = 0; i < 7; ++i) {
        infoGrid->addWidget(new QLabel(captions[i], info), i, 0);
        *values[i] = new QLabel(info);
        infoGrid->addWidget(*values[i], i, 1);
    }
    infoGrid->setRowStretch(7, 1);
    root->addWidget(info);

    // The form floats over the grid: it is in no layout, so adjustSize gives it its size at the
    // end and newSharing places it by hand.
    input = new QFrame(this);
    input->setFrameShape(QFrame::Panel);
    input->setAutoFillBackground(true);
    auto* form = new QGridLayout(input);
    int r = 0;
    // Outside the estate kind the box stays hidden at index -1, so confirm reads an empty category
    // from it.
    categoryBox = new QComboBox(input);
    categoryBox->addItems({QStringLiteral("外景观用电"), QStringLiteral("清洁、绿化、景观池用水")});
    categoryBox->setCurrentIndex(-1);
    if (estate()) {
        form->addWidget(new QLabel(QStringLiteral("能耗类别"), input), r, 0);
        form->addWidget(categoryBox, r++, 1, 1, 2);
    } else {
        categoryBox->hide();
    }
    monthBox = new QLineEdit(input);
    totalBox = new QLineEdit(input);
    priceBox = new QLineEdit(input);
    form->addWidget(new QLabel(QStringLiteral("年月"), input), r, 0);
    form->addWidget(monthBox, r++, 1, 1, 2);
    form->addWidget(new QLabel(consumption, input), r, 0);
    form->addWidget(totalBox, r++, 1, 1, 2);
    form->addWidget(new QLabel(price, input), r, 0);
    form->addWidget(priceBox, r++, 1, 1, 2);
    for (QLineEdit* e : {monthBox, totalBox, priceBox}) {
        InstallDecimalFilter(e);
        EnterMovesFocus(e);
    }
    buildingBox = new QLineEdit(input);
    buildingBox->setReadOnly(true);
    dropButton = SharingButton(input, QStringLiteral("dropButton"), QStringLiteral("▼"));
    // The button and the list below are children of the panel, not of the form. A child widget is
    // clipped to its parent, so inside the small form the dropped list would be cut off.
    pickButton = SharingButton(this, QStringLiteral("pickButton"), QStringLiteral("选定"));
    buildingList = new QListWidget(this);
    buildingList->setSelectionMode(QAbstractItemView::MultiSelection);
    buildingList->hide();
    pickButton->hide();
    if (!estate()) {
        form->addWidget(new QLabel(QStringLiteral("楼栋"), input), r, 0);
        form->addWidget(buildingBox, r, 1);
        form->addWidget(dropButton, r++, 2);
    } else {
        buildingBox->hide();
        dropButton->hide();
    }
    auto* precisionRow = new QHBoxLayout;
    precisionRow->addWidget(new QLabel(QStringLiteral("精度"), input));
    auto* group = new QButtonGroup(input);
    // The position of a button is its number of decimals: 元 is 0, 角 is 1 and 分 is 2. decimals()
    // returns this index, so the order must stay.
    for (int i = 0; i < 3; ++i) {
        precision[i] = new QRadioButton(QStringList{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}[i], input);
        group->addButton(precision[i]);
        precisionRow->addWidget(precision[i]);
    }
    // Sharing to 分 is the starting choice. newSharing does not reset it, so the precision last
    // picked on a panel carries over to its next run.
    precision[2]->setChecked(true);
    form->addLayout(precisionRow, r++, 0, 1, 3);
    okButton = SharingButton(input, QStringLiteral("okButton"), QStringLiteral("确定"));
    cancelButton = SharingButton(input, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    form->addWidget(okButton, r, 1);
    form->addWidget(cancelButton, r, 2);
    input->adjustSize();
    input->hide();
    clearInfo();
}

// Falls back to two decimals, the same value as the preset button, when none is checked.
int SharingPanel::decimals() const {
    for (int i = 0; i < 3; ++i)
        if (precision[i]->isChecked()) return i;
    return 2;
}

// Puts the zero texts into the totals and blanks the building, month and category labels. Neither
// the grid nor the input form is touched; callers pair this with emptyGrid where the rows have to
// go as well.
void SharingPanel::clearInfo() {
    for (QLabel* l : {totalValue, quantityTotal, areaValue}) l->setText(QStringLiteral("0"));
    priceValue->setText(Money().toString(4));
    for (QLabel* l : {amountTotal, feeValue}) l->setText(Money().toString(2));
    buildingsValue->clear();
    monthValue->clear();
    categoryValue->clear();
}

// One row is left because the first is the fixed title row.
void SharingPanel::emptyGrid() { grid->setRows(1); }

// Sets what the stored header knows. The sums of quantity and amount are not among it: showDetails
// adds them up from the rows, so both calls are needed to show a record in full.
void SharingPanel::showHeader(const SharingHeader& h) {
    totalValue->setText(h.total);
    priceValue->setText(h.price);
    feeValue->setText(h.fee.toString(2));
    areaValue->setText(h.area);
    monthValue->setText(h.month);
    buildingsValue->setText(h.buildings);
    categoryValue->setText(h.category);
}

// Replaces the grid's rows and recomputes both sums from the details. An empty list leaves the
// title row and sums of zero. The grid is hidden while it is filled, so it does not repaint for
// every cell.
void SharingPanel::showDetails(const QList<SharingDetailRow>& rows) {
    grid->hide();
    // Cutting down to the title row first drops the old cells, so nothing of a record shown before
    // can remain in the rows created next.
    grid->setRows(1);
    grid->setRows(int(rows.size()) + 1);
    Decimal quantity;
    Money amount;
    for (int i = 0; i < rows.size(); ++i) {
        const SharingDetailRow& d = rows[i];
        // The cells are appended in the column order of the constructor's format string, with the
        // kind's extra cells in between. Quantity therefore lands in column 4 for a shop, column 5
        // for the estate (after the nature) and column 6 for the apartment lift (after segment and
        // coefficient).
        QStringList cells{QString::number(i + 1), d.room};
        if (estate()) cells << d.natureName;
        cells << d.householdName << d.area;
        if (kind_ == SharingKind::ApartmentLift) cells << d.segment << d.coefficient;
        cells << d.quantity << d.price << d.amount.toString(2) << d.item << d.subject
              << (d.receivableId ? QStringLiteral("是") : QString());
        if (estate()) cells << d.natureCode;
        // These fill the zero-width key columns. A missing household or receivable becomes an
        // empty cell rather than 0, so it cannot be taken for a key.
        cells << QString::number(d.roomId) << (d.householdId ? QString::number(*d.householdId) : QString())
              << (d.receivableId ? QString::number(*d.receivableId) : QString()) << QString::number(d.id);
        for (int c = 0; c < cells.size(); ++c) grid->setTextMatrix(i + 1, c, cells[c]);
        // Quantities arrive as stored text and are summed as decimals, so many-digit shares add up
        // without binary rounding.
        quantity = DecimalSum(quantity, CellNumber(d.quantity));
        amount += d.amount;
    }
    quantityTotal->setText(PlainDecimal(quantity));
    amountTotal->setText(amount.toString(2));
    grid->show();
}

// Creates one panel per entry of `kinds`, in that order, and connects every panel's buttons to the
// same handlers. Those handlers work on panel(), the visible page, which is the only one whose
// buttons can be clicked.
SharingScreen::SharingScreen(Db& db, const QList<SharingKind>& kinds, QWidget* parent) : QWidget(parent), db_(db) {
    resize(1100, 660);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(180);
    top->addWidget(Combo1);
    RecordLabel = new QLabel(this);
    RecordLabel->setObjectName(QStringLiteral("RecordLabel"));
    top->addWidget(RecordLabel, 1);
    root->addLayout(top);
    auto* body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(260);
    // A record names all its buildings: the tree scrolls sideways to show them whole.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    body->addWidget(TreeView1);
    panels = new QStackedWidget(this);
    for (SharingKind k : kinds) {
        auto* p = new SharingPanel(k, panels);
        kindPanels << p;
        panels->addWidget(p);
        connect(p->dropButton, &QPushButton::clicked, this, [this] { dropBuildings(); });
        connect(p->pickButton, &QPushButton::clicked, this, [this] { pickBuildings(); });
        connect(p->okButton, &QPushButton::clicked, this, [this] { confirm(); });
        connect(p->cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        // The list belongs to the panel, so the screen sees its Enter key only through this
        // filter; see eventFilter.
        p->buildingList->installEventFilter(this);
    }
    body->addWidget(panels, 1);
    root->addLayout(body, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("年份"), this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(60);
    bar->addWidget(Text1);
    // With a single kind there is nothing to choose, so the option buttons are left out and the
    // first page stays current.
    if (kinds.size() > 1) {
        bar->addWidget(new QLabel(QStringLiteral("分摊类别："), this));
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < kinds.size(); ++i) {
            auto* o = new QRadioButton(KindInfo(kinds[i]).caption, this);
            o->setObjectName(QStringLiteral("Option1_%1").arg(i));
            // The button's id is the page's position in the stack, which chooseKind passes
            // straight to setCurrentIndex.
            group->addButton(o, i);
            Option1 << o;
            bar->addWidget(o);
        }
        Option1[0]->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { chooseKind(i); });
    }
    Command1 = SharingButton(this, QStringLiteral("Command1"), QStringLiteral("新分摊"));
    Generate = SharingButton(this, kinds.size() > 1 ? QStringLiteral("Command8") : QStringLiteral("Command5"),
                             QStringLiteral("生成应收"));
    Command2 = SharingButton(this, QStringLiteral("Command2"), QStringLiteral("删除"));
    Command3 = SharingButton(this, QStringLiteral("Command3"), QStringLiteral("导出到Excel"));
    Command4 = SharingButton(this, QStringLiteral("Command4"), QStringLiteral("关闭"));
    for (QPushButton* b : {Command1, Generate, Command2, Command3, Command4}) bar->addWidget(b);
    bar->addStretch();
    root->addLayout(bar);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = new QLabel(this);
        // The second argument is the stretch factor: the first label keeps its natural width and
        // the second, which shows the billing messages, takes the rest.
        status->addWidget(StatusPanel[i], i);
    }
    root->addWidget(status);

    // activated comes only from the user's choice, so setting the index in code does not start a
    // load, while picking the same estate again reloads it.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // Three signals lead to one handler because each covers a case: clicking the node that is
    // already current changes nothing yet must reload it, and moving with the arrow keys sends no
    // click. A click on another node runs the handler more than once, so it must stay repeatable.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* n) { n->setIcon(0, MeterTreeIcon(2)); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* n) { n->setIcon(0, MeterTreeIcon(1)); });
    connect(Command1, &QPushButton::clicked, this, [this] { newSharing(); });
    connect(Generate, &QPushButton::clicked, this, [this] { generate(); });
    connect(Command2, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(Command3, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);
}

// Enter in the current panel's building list confirms the selection like the pick button.
// Returning true consumes the key; all other events go on to the usual handling.
bool SharingScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == panel()->buildingList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            pickBuildings();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The cast relies on the stack holding nothing but SharingPanel pages, as the constructor sets it
// up.
SharingPanel* SharingScreen::panel() const { return static_cast<SharingPanel*>(panels->currentWidget()); }

// An empty label means that no record is chosen; generate and deleteRecord then do nothing.
QString SharingScreen::chosenRecord() const { return RecordLabel->text(); }

// Loads the estates and charge items once for the life of the screen. Combo1 gets its entries in
// the order of estates_, and confirm and generate use the combo index to look up settings there,
// so the box must not be sorted or filtered on its own.
void SharingScreen::Form_Load() {
    CenterForm(this);
    try {
        estates_ = LoadSharingEstates(db_);
        items_ = LoadSharingItems(db_);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    for (const SharingEstate& e : estates_) Combo1->addItem(e.text(), e.code);
    Combo1->setCurrentIndex(-1);
    Text1->setText(QString::number(Today().year()));
    for (QPushButton* b : {Command1, Generate, Command2, Command3}) b->setEnabled(false);
}

// Starts afresh for the chosen estate: every panel is emptied, not only the visible one, since
// each keeps its own building list. deleteRecord also calls this to reset the screen after a
// deletion.
void SharingScreen::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    officeCode_ = Combo1->currentData().toString();
    Command1->setEnabled(true);
    for (QPushButton* b : {Generate, Command2, Command3}) b->setEnabled(false);
    for (SharingPanel* p : kindPanels) {
        p->clearInfo();
        p->input->hide();
        p->buildingList->hide();
        p->pickButton->hide();
        p->emptyGrid();
        p->buildingList->clear();
        // The estate kind shares over all rooms of the estate, so it has no buildings to offer.
        if (p->estate()) continue;
        try {
            for (const BuildingListEntry& b : LoadOfficeBuildings(db_, officeCode_)) {
                auto* item = new QListWidgetItem(b.text, p->buildingList);
                // The building's key travels with the entry; pickBuildings collects these keys,
                // and the text serves only for display and the record's building names.
                item->setData(Qt::UserRole, b.L_ID);
            }
        } catch (const DbError& e) {
            ShowErrorDetails(e, kAppTitle);
        }
    }
    RecordLabel->clear();
    刷新列表();
}

// Records are listed per kind, so the tree has to be rebuilt after the page is switched; the order
// matters because 刷新列表 asks panel() for the kind.
void SharingScreen::chooseKind(int index) {
    panels->setCurrentIndex(index);
    panel()->emptyGrid();
    panel()->input->hide();
    panel()->buildingList->hide();
    panel()->pickButton->hide();
    刷新列表();
}

// Rebuilds the tree for the year in Text1: twelve month nodes, with the current kind's records
// beneath them. The month nodes appear even before an estate is chosen.
void SharingScreen::刷新列表() {
    // Clearing the tree changes its current item, which would call TreeView1_NodeClick and wipe
    // the panel and the chosen number in the middle of a refresh.
    TreeView1->blockSignals(true);
    TreeView1->clear();
    const QString year = Text1->text().trimmed();
    QHash<QString, QTreeWidgetItem*> months;
    for (int m = 1; m <= 12; ++m) {
        // The month is padded to two digits to match the stored form: year 2024 and m = 3 give
        // "202403".
        const QString month = year + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        auto* node = new QTreeWidgetItem(TreeView1, {month});
        // The first letter of the key tells the node types apart: N for a month, F for a record,
        // followed by the month or the record number. TreeView1_NodeClick and confirm depend on
        // it.
        node->setData(0, kMeterNodeKey, u'N' + month);
        node->setIcon(0, MeterTreeIcon(1));
        months.insert(month, node);
    }
    if (!officeCode_.isEmpty()) {
        try {
            for (const SharingRecordNode& r : LoadSharingRecords(db_, panel()->kind(), officeCode_, year)) {
                QTreeWidgetItem* month = months.value(r.month);
                // A record whose month is not one of the twelve keys has no node to hang on and is
                // left out.
                if (!month) continue;
                auto* node = new QTreeWidgetItem(month, {r.number + QStringLiteral(" [") + r.label + u']'});
                node->setData(0, kMeterNodeKey, u'F' + r.number);
                node->setIcon(0, MeterTreeIcon(3));
            }
        } catch (const DbError& e) {
            ShowErrorDetails(e, kAppTitle);
        }
    }
    TreeView1->blockSignals(false);
}

// Shows the record of a node, or empties the panel for a month node. The node is null when the
// tree loses its current item.
void SharingScreen::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    RecordLabel->clear();
    const QString key = node->data(0, kMeterNodeKey).toString();
    if (!key.startsWith(u'F')) {
        // No record chosen: nothing of the record shown before stays, nor its totals.
        panel()->clearInfo();
        panel()->emptyGrid();
        Generate->setEnabled(false);
        Command2->setEnabled(false);
        return;
    }
    const QString number = key.mid(1);
    RecordLabel->setText(number);
    Command3->setEnabled(true);
    std::optional<SharingHeader> h;
    try {
        h = LoadSharingHeader(db_, panel()->kind(), number);
        if (h) {
            panel()->showHeader(*h);
            panel()->showDetails(LoadSharingDetails(db_, panel()->kind(), number));
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    // The tree may be older than the database: a record deleted elsewhere since it was built has
    // no header any more, so the panel is emptied and both buttons below go off.
    if (!h) {
        panel()->clearInfo();
        panel()->emptyGrid();
    }
    // Only a record that exists and is not yet billed may be billed or deleted.
    Generate->setEnabled(h && !h->billed);
    Command2->setEnabled(h && !h->billed);
}

// Opens the input form for a new run, emptied except for the current month. An apartment lift run
// needs at least one segment with its coefficient, so without any the form does not open; whether
// each room's segment has one is checked later by RunSharing.
void SharingScreen::newSharing() {
    SharingPanel* p = panel();
    p->clearInfo();
    RecordLabel->clear();
    if (p->kind() == SharingKind::ApartmentLift) {
        bool segments = false;
        try {
            segments = !LoadApartmentLiftSegments(db_, officeCode_).isEmpty();
        } catch (const DbError& e) {
            return ShowErrorDetails(e, kAppTitle);
        }
        if (!segments)
            return void(MsgBox(Combo1->currentText()
                               + QStringLiteral("未设置电梯电费段分摊系数，请先设置这个分摊参数，再进行分摊")));
    }
    p->emptyGrid();
    p->buildingList->hide();
    p->pickButton->hide();
    p->monthBox->setText(YearMonth::Current());
    p->totalBox->clear();
    p->priceBox->clear();
    p->buildingBox->clear();
    // The keys are cleared together with the text, or a run could use buildings that the form no
    // longer shows.
    p->chosenBuildings.clear();
    p->categoryBox->setCurrentIndex(-1);
    // Centres the form in the panel. The lower bound of 0 matters when the panel is the smaller
    // one: a width of 200 against a form of 240 would give -20 and push the left edge out of view.
    p->input->move(std::max(0, (p->width() - p->input->width()) / 2), std::max(0, (p->height() - p->input->height()) / 2));
    p->input->show();
    p->input->raise();
    (p->estate() ? static_cast<QWidget*>(p->categoryBox) : p->monthBox)->setFocus();
    // No saved record is on show while the form is open. confirm switches the buttons on again
    // after a saved run; after a cancelled one, choosing a record does.
    for (QPushButton* b : {Generate, Command2, Command3}) b->setEnabled(false);
}

// Works as a toggle: a second press closes the list without changing the buildings picked before.
void SharingScreen::dropBuildings() {
    SharingPanel* p = panel();
    if (p->buildingList->isVisible()) {
        p->buildingList->hide();
        p->pickButton->hide();
        return;
    }
    // The list's parent is the panel while the box sits in the form, so the box's lower edge has
    // to be translated into panel coordinates. The pick button goes at 162, two pixels below the
    // list's height of 160.
    const QPoint at = p->buildingBox->mapTo(p, QPoint(0, p->buildingBox->height() + 2));
    p->buildingList->setGeometry(at.x(), at.y(), std::max(p->buildingBox->width(), 220), 160);
    p->pickButton->move(at.x(), at.y() + 162);
    p->buildingList->show();
    p->pickButton->show();
    p->buildingList->raise();
    p->pickButton->raise();
    p->buildingList->setFocus();
}

// Takes over the selected buildings as joined text and as keys, in list order. With nothing
// selected it returns early, so the list stays open and an earlier choice is kept.
void SharingScreen::pickBuildings() {
    SharingPanel* p = panel();
    QStringList texts;
    QList<qint64> keys;
    for (int i = 0; i < p->buildingList->count(); ++i)
        if (p->buildingList->item(i)->isSelected()) {
            texts << p->buildingList->item(i)->text();
            keys << p->buildingList->item(i)->data(Qt::UserRole).toLongLong();
        }
    if (keys.isEmpty()) return;
    p->buildingBox->setText(texts.join(u','));
    p->chosenBuildings = keys;
    p->buildingList->hide();
    p->pickButton->hide();
    p->okButton->setFocus();
}

// Only hides the form and its list. confirm uses it as well, to close the form after a successful
// run.
void SharingScreen::cancel() {
    panel()->input->hide();
    panel()->buildingList->hide();
    panel()->pickButton->hide();
}

// Gathers the form and the estate's settings into one input, runs the sharing and shows the saved
// record. On a refusal or database error it returns before cancel(), so the form stays open with
// its entries for correction.
void SharingScreen::confirm() {
    SharingPanel* p = panel();
    const int index = Combo1->currentIndex();
    // Without a valid estate the settings are empty, and the run gets an empty nature and item
    // code.
    const ShopSharingSettings settings = index >= 0 && index < estates_.size() ? estates_[index].settings : ShopSharingSettings{};
    SharingRunInput in;
    in.kind = p->kind();
    in.office = officeCode_;
    in.month = p->monthBox->text();
    in.total = p->totalBox->text();
    in.price = p->priceBox->text();
    in.category = p->categoryBox->currentText();
    in.buildings = p->chosenBuildings;
    in.buildingText = p->buildingBox->text();
    in.decimals = p->decimals();
    const ApartmentSharingSettings apartment =
        index >= 0 && index < estates_.size() ? estates_[index].apartment : ApartmentSharingSettings{};
    in.natureCode = IsApartmentKind(in.kind) ? apartment.nature : settings.nature;
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a kind is added.
    switch (in.kind) {
    case SharingKind::Lift: in.itemCode = settings.liftItem; break;
    case SharingKind::Water: in.itemCode = settings.waterItem; break;
    case SharingKind::Lighting: in.itemCode = settings.lightingItem; break;
    case SharingKind::Estate: in.itemCode = settings.estateItem; break;
    case SharingKind::ApartmentLift: in.itemCode = apartment.liftItem; break;
    case SharingKind::ApartmentPump: in.itemCode = apartment.pumpItem; break;
    case SharingKind::ApartmentLighting: in.itemCode = apartment.lightingItem; break;
    }
    // Set for every kind, though only the apartment pump shares from a floor up.
    in.pumpFloor = apartment.pumpFloor;
    in.userCode = gUserCode;
    in.today = TodayText();
    // A month of this year while the tree shows another year shows this year's tree first.
    const QString month = in.month.trimmed();
    // If the tree shows 2023, today is in 2024 and the month is 202405, Text1 becomes 2024;
    // otherwise the new record would have no node to select below. A valid month of some other
    // year leaves the tree as it is, and the record is then shown without a selected node.
    if (YearMonth::IsValid(month) && month.left(4) == in.today.left(4) && month.left(4) != Text1->text().trimmed()) {
        Text1->setText(month.left(4));
        刷新列表();
    }
    SharingRun run;
    try {
        // The three steps are the three moments at which RunSharing asks for progress. A false
        // answer stops the run, and its text comes back in run.problem. The object lives inside
        // the try block, so it is destroyed before any message box opens.
        RunProgress progress(this, QStringLiteral("正在分摊"), 3);
        run = RunSharing(db_, in, items_, [&](int done, int) { return progress.step(done); });
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
        return;
    }
    // The totals are filled before the refusal is checked, so a refused run also shows the figures
    // it was given and whatever fee and area came back.
    p->totalValue->setText(in.total);
    p->priceValue->setText(Money::Parse(in.price).toString(4));  // as a saved record shows it
    p->feeValue->setText(run.fee);
    p->areaValue->setText(run.area);
    p->monthValue->setText(in.month);
    p->buildingsValue->setText(in.buildingText);
    p->categoryValue->setText(in.category);
    if (!run.problem.isEmpty()) {
        MsgBox(run.problem);
        return;
    }
    刷新列表();
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, kMeterNodeKey).toString() == u'F' + run.number) {
            (*it)->parent()->setExpanded(true);
            // The details are loaded just below, so selecting the node must not run
            // TreeView1_NodeClick and load them a first time. The month was expanded before the
            // block, which lets itemExpanded still change its icon.
            TreeView1->blockSignals(true);
            TreeView1->setCurrentItem(*it);
            TreeView1->blockSignals(false);
        }
    RecordLabel->setText(run.number);
    try {
        p->showDetails(LoadSharingDetails(db_, p->kind(), run.number));
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    cancel();
    // A record just saved is not billed yet, so billing and deleting are both open to it.
    for (QPushButton* b : {Generate, Command2, Command3}) b->setEnabled(true);
}

// Turns the chosen record into receivables. The nature is picked by kind in the same way as in
// confirm, and each early return clears the status text so that it does not go on claiming work in
// progress.
void SharingScreen::generate() {
    const QString number = chosenRecord();
    if (number.isEmpty()) return;
    const int index = Combo1->currentIndex();
    QString nature;
    if (index >= 0 && index < estates_.size())
        nature = IsApartmentKind(panel()->kind()) ? estates_[index].apartment.nature : estates_[index].settings.nature;
    StatusPanel[1]->setText(QStringLiteral("正在生成应收，请稍等… …"));
    SharingBilling b;
    try {
        // The total is the number of details: all grid rows except the title row.
        RunProgress progress(this, QStringLiteral("正在生成应收"), panel()->grid->rows() - 1);
        b = BillSharingRecord(db_, ledger::CurrentActor(), panel()->kind(), number, nature,
                              [&](int done, int) { return progress.step(done); });
    } catch (const DbError& e) {
        StatusPanel[1]->clear();
        MsgBox(e.text() + u'\n' + QStringLiteral("应收没有生成。"), kAppTitle, MsgIcon::Information);
        return;
    }
    if (!b.problem.isEmpty()) {
        StatusPanel[1]->clear();
        MsgBox(b.problem, kAppTitle, MsgIcon::Information);
        return;
    }
    // The receivables are already saved here. The reload only fills in the 是 marks and receivable
    // keys, so its failure is passed over and the success message still appears.
    try {
        panel()->showDetails(LoadSharingDetails(db_, panel()->kind(), number));
    } catch (const DbError&) {
    }
    // A billed record can be neither billed again nor deleted.
    Generate->setEnabled(false);
    Command2->setEnabled(false);
    QString text = QStringLiteral("应收生成完成");
    if (!b.vacant.isEmpty())
        text += u'\n' + QStringLiteral("以下房间没有当前业户，未生成应收：") + b.vacant.join(QStringLiteral("、"));
    MsgBox(text);
    StatusPanel[1]->setText(QStringLiteral("应收生成完成"));
}

// Asks first, then leaves the decision to DeleteSharingRecord, which refuses a billed record with
// a message. In that case the screen stays as it was.
void SharingScreen::deleteRecord() {
    const QString number = chosenRecord();
    if (number.isEmpty()) return;
    if (MsgBox(QStringLiteral("确认要删除 ") + number + QStringLiteral(" 分摊记录？"), kAppTitle, MsgIcon::None, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    try {
        const QString problem = DeleteSharingRecord(db_, panel()->kind(), number);
        if (!problem.isEmpty()) {
            MsgBox(problem, kAppTitle, MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    // Rebuilds the tree, clears the chosen number and disables the record buttons, so nothing
    // still refers to the deleted record.
    Combo1_Click();
}

// Exports the current panel's grid as it stands, titled with the window title and the record
// number and accompanied by the estate's name.
void SharingScreen::exportGrid() {
    ShowGridExport(panel()->grid, windowTitle(), windowTitle() + QStringLiteral(" ") + chosenRecord(),
                   Combo1->currentText(), this);
}
