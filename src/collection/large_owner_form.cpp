/*
 * Builds the large-owner collection window and drives its listing half: choosing an office,
 * setting conditions, ticking and exporting. Picking an office loads its charge items into `state`
 * and enables the two step buttons. Step one opens the condition panel, whose confirm button runs
 * the query and stores the rows in `state`. The grid and totals are only a picture of `state`, so
 * handlers change it first and then redraw. Grid row i + 1 shows state row i, and the click
 * handlers depend on that. The condition, receipt and option panels float over the list, and
 * placePanels positions them together.
 */
#include "collection/large_owner_form.h"
#include "collection/floating_panels.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/offices.h"
#include "common/payment_methods.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/xlsx.h"
#include "common/year_month.h"
#include "property/room_entry.h"
#include "invoicing/invoice_settings_files.h"
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kLargeOwnerTick = QStringLiteral("√");
const QColor kLargeOwnerDue(249, 243, 214);

}  // namespace

frm大业主收款处理::frm大业主收款处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("大业主收款处理"));
    setObjectName(kLargeOwnerForm);
    // Closing the window deletes it, and the list and ticks go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    Combo3 = new QComboBox(this);
    Combo3->setMinimumWidth(220);
    Command18 = new QPushButton(QStringLiteral("退出"), this);
    Command2 = new QPushButton(QStringLiteral("第一步   应收清单"), this);
    Command17 = new QPushButton(QStringLiteral("第二步    票据信息"), this);
    // Both steps stay disabled until Combo3_Click has handled a chosen office.
    Command2->setEnabled(false);
    Command17->setEnabled(false);
    StatusBar1 = new QStatusBar(this);
    for (int i = 0; i < 4; ++i) {
        statusPanels[i] = new QLabel(this);
        StatusBar1->addWidget(statusPanels[i]);
    }
    statusPanels[0]->setText(QStringLiteral("部门"));
    statusPanels[2]->setText(QStringLiteral("岗位"));

    // buildList comes first because Picture2 goes into the body layout below. All the builders
    // have to finish before the window is laid out, since placePanels runs on every resize and
    // uses the list area and the floating panels without testing for null.
    buildList();
    buildConditions();
    buildReceipt();
    buildOptions();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    top->addWidget(Combo3);
    top->addStretch(1);
    top->addWidget(Command18);
    auto* left = new QVBoxLayout;
    left->addWidget(Command2);
    left->addWidget(Command17);
    left->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(Picture2, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar1);
    resize(1200, 720);

    // Connecting needs the widgets made by the build calls above. Form_Load comes last because it
    // fills those widgets and calls a handler itself.
    connectHandlers();
    Form_Load();
}

void frm大业主收款处理::buildList() {
    Picture2 = new QWidget(this);
    auto* v = new QVBoxLayout(Picture2);
    auto* head = new QHBoxLayout;
    Label1_0 = new QLabel(QStringLiteral("应收列表"), Picture2);
    Picture7 = new QPushButton(kLargeOwnerTick, Picture2);
    Picture7->setToolTip(QStringLiteral("全部勾选或取消勾选"));
    Picture7->setFixedWidth(32);
    Label2_0 = new QPushButton(QStringLiteral("导出勾选清单"), Picture2);
    Label2_1 = new QPushButton(QStringLiteral("导出清单"), Picture2);
    head->addWidget(Label1_0);
    head->addWidget(Picture7);
    head->addStretch(1);
    head->addWidget(Label2_0);
    head->addWidget(Label2_1);
    v->addLayout(head);
    MSFlexGrid1 = new FlexGrid(Picture2);
    // Bars separate the columns and a leading < or > sets the alignment. The four bars at the end
    // add columns 8 to 11 without headings.
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序  |<收|<地址                                                           |<姓名（名称）          |<收费项目               "
        "|<应收年月   |>应收金额       |<对应科目                          ||||"));
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    // These zero-width columns carry ZH_ID, the nature code, the item code and ZJ_ID, which
    // showRows fills in.
    for (int c = 8; c <= 11; ++c) MSFlexGrid1->setColWidth(c, 0);
    MSFlexGrid1->setSelectionByRow(true);
    // Lets eventFilter turn Space and Enter into ticks.
    MSFlexGrid1->installEventFilter(this);
    v->addWidget(MSFlexGrid1, 1);
    auto* totals = new QHBoxLayout;
    Label1_2 = new QLabel(QStringLiteral("0.00"), Picture2);
    Label1_9 = new QLabel(QStringLiteral("0.00"), Picture2);
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("勾选合计金额："), Picture2));
    totals->addWidget(Label1_2);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("合计金额："), Picture2));
    totals->addWidget(Label1_9);
    v->addLayout(totals);
}

void frm大业主收款处理::buildConditions() {
    Picture3 = FloatingPanel(this);
    Image3 = PanelCloseButton(Picture3);
    auto* v = new QVBoxLayout(Picture3);
    v->addLayout(PanelTitle(Picture3, QStringLiteral("应收列表条件"), Image3));
    auto* g = new QGridLayout;
    const QStringList names = {QStringLiteral("业主名称"), QStringLiteral("房屋性质"), QStringLiteral("截止日期"),
                               QStringLiteral("全部已到期的应收账")};
    // The two arrays do not pair up at the last index. Fields 0 to 2 belong to the name, nature
    // and cut-off boxes, but Text2[3] holds the required charge item, while Check1[3] is the
    // due-only option and has no field.
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(names[i], Picture3);
        Text2[i] = new QLineEdit(Picture3);
        // All but the name are filled from pickers, so nature and item keep the "code name" form
        // that the query splits at the first space.
        if (i > 0) Text2[i]->setReadOnly(true);
    }
    Command4 = new QPushButton(QStringLiteral("…"), Picture3);
    Command5 = new QPushButton(QStringLiteral("…"), Picture3);
    Command6 = new QPushButton(QStringLiteral("…"), Picture3);
    for (QPushButton* b : {Command4, Command5, Command6}) b->setFixedWidth(32);
    g->addWidget(Check1[0], 0, 0);
    g->addWidget(Text2[0], 0, 1);
    g->addWidget(Check1[1], 1, 0);
    g->addWidget(Text2[1], 1, 1);
    g->addWidget(Command5, 1, 2);
    auto* item = new QLabel(QStringLiteral("收费项目 <font color=red>(必选)</font>"), Picture3);
    g->addWidget(item, 2, 0);
    g->addWidget(Text2[3], 2, 1);
    g->addWidget(Command6, 2, 2);
    g->addWidget(Check1[2], 3, 0);
    g->addWidget(Text2[2], 3, 1);
    g->addWidget(Command4, 3, 2);
    g->addWidget(Check1[3], 4, 0, 1, 2);
    v->addLayout(g);
    List1 = new QListWidget(Picture3);
    TreeView3 = new QTreeWidget(Picture3);
    TreeView3->setHeaderHidden(true);
    MonthView1 = new QCalendarWidget(Picture3);
    // Each picker is hidden before its filter is installed. The filter answers a hide with
    // placePanels, which uses Picture5, and that panel is not built until buildOptions runs.
    for (QWidget* w : std::initializer_list<QWidget*>{List1, TreeView3, MonthView1}) {
        w->hide();
        w->installEventFilter(this);  // the panel grows while a picker shows, and shrinks again
        v->addWidget(w);
    }
    auto* buttons = new QHBoxLayout;
    Command12 = new QPushButton(QStringLiteral("确定"), Picture3);
    Command14 = new QPushButton(QStringLiteral("退出"), Picture3);
    buttons->addStretch(1);
    buttons->addWidget(Command12);
    buttons->addWidget(Command14);
    v->addLayout(buttons);
    Picture3->setMinimumWidth(460);
}

void frm大业主收款处理::buildOptions() {
    Picture5 = FloatingPanel(this);
    Image5 = PanelCloseButton(Picture5);
    auto* v = new QVBoxLayout(Picture5);
    v->addLayout(PanelTitle(Picture5, QStringLiteral("票据金额与清单金额不符处理选项"), Image5));
    Option1[0] = new QRadioButton(QStringLiteral("票据金额按清单金额"), Picture5);
    Option1[1] = new QRadioButton(QStringLiteral("所勾选应收按票据金额进行修正"), Picture5);
    Option1[2] = new QRadioButton(QStringLiteral("自动进行应收与票据金额进行匹配（局部调整）"), Picture5);
    // Radio buttons exclude each other within one parent. A separate parent for the Option2 pair
    // lets one of them stay chosen alongside an Option1 choice.
    Picture6 = new QWidget(Picture5);
    auto* sub = new QHBoxLayout(Picture6);
    sub->setContentsMargins(24, 0, 0, 0);
    Option2[0] = new QRadioButton(QStringLiteral("平均处理"), Picture6);
    Option2[1] = new QRadioButton(QStringLiteral("局部调整"), Picture6);
    sub->addWidget(Option2[0]);
    sub->addWidget(Option2[1]);
    sub->addStretch(1);
    v->addWidget(Option1[0]);
    v->addWidget(Option1[1]);
    v->addWidget(Picture6);
    v->addWidget(Option1[2]);
    auto* buttons = new QHBoxLayout;
    Command7 = new QPushButton(QStringLiteral("确定"), Picture5);
    Command8 = new QPushButton(QStringLiteral("取消"), Picture5);
    buttons->addStretch(1);
    buttons->addWidget(Command7);
    buttons->addWidget(Command8);
    v->addLayout(buttons);
}

void frm大业主收款处理::connectHandlers() {
    // activated fires when the user picks an entry, not when code changes the index. Filling the
    // boxes therefore does not run these handlers.
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { close(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    for (QPushButton* b : {Command14, Image3}) connect(b, &QPushButton::clicked, Picture3, &QWidget::hide);
    for (QPushButton* b : {Command3, Image4}) connect(b, &QPushButton::clicked, Picture4, &QWidget::hide);
    // The close button of the options panel goes through Command8_Click, the same path as its
    // cancel button, whereas those of the other two panels merely hide them.
    connect(Image5, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        MonthView1->setVisible(!MonthView1->isVisible());
        if (MonthView1->isVisible()) MonthView1->setFocus();
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        List1->setVisible(!List1->isVisible());
        if (List1->isVisible()) List1->setFocus();
    });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // Both signals are connected so that keyboard and mouse can choose. Where one click raises
    // both, the second run just sets the same text again.
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List1_Click(); });
    connect(TreeView3, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n, int) { TreeView3_NodeClick(n); });
    connect(TreeView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n, int) { TreeView3_NodeClick(n); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](QDate) { MonthView1_DateClick(); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate) { MonthView1_DateClick(); });
    // Ctrl has to be the only modifier here; Ctrl together with Shift acts as a plain click.
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) {
        MSFlexGrid1_Click(row, QGuiApplication::keyboardModifiers() == Qt::ControlModifier);
    });
    connect(Picture7, &QPushButton::clicked, this, [this] { Picture7_Click(); });
    connect(Label2_0, &QPushButton::clicked, this, [this] { exportList(true); });
    connect(Label2_1, &QPushButton::clicked, this, [this] { exportList(false); });

    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
    connect(Check6, &QCheckBox::clicked, this, [this](bool) { Check6_Click(); });
    connect(Combo5, &QComboBox::activated, this, [this](int) { Combo5_Click(); });
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int col) { MSFlexGrid2_Click(col); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    for (int i = 0; i < 3; ++i) connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
}

void frm大业主收款处理::Form_Load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
    statusPanels[1]->setText(u' ' + gDeptName);
    statusPanels[3]->setText(u' ' + gPostName);
    // A database error ends the loading at that point and is shown. The window still opens, with
    // the later boxes left unfilled.
    try {
        清空输入信息();
        管理处刷新();
        Combo1->clear();
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo1->addItem(m.name, m.id);
        刷新房屋性质();
        types_ = LoadReceiptTypes(db_, gDeptCode);
        Combo2->clear();
        for (const ReceiptTypeEntry& t : types_) Combo2->addItem(t.text, int(t.kind));
        const int def = DefaultReceiptType(types_);
        // Setting the index in code does not emit activated, so Combo2_Click is called by hand
        // below when there is a default.
        Combo2->setCurrentIndex(def);
        const QStringList staff = DepartmentStaff(db_, gDeptCode);
        Combo6->addItems(staff);
        Combo7->addItems(staff);
        // The current user is preselected in both staff boxes. With duplicate names the first
        // match wins; a user who is not in the department list gives -1, which leaves both boxes
        // blank.
        int me = -1;
        for (int i = 0; i < staff.size() && me < 0; ++i)
            if (staff[i].trimmed() == gUserName.trimmed()) me = i;
        Combo6->setCurrentIndex(me);
        Combo7->setCurrentIndex(me);
        Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
        if (def >= 0) Combo2_Click();
    } catch (const DbError& e) {
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
    }
    // Qt stacks override cursors, so each one set needs its own restore. Catching DbError above
    // makes sure this line is reached after a failed query.
    QApplication::restoreOverrideCursor();
    Combo3->setFocus();
}

void frm大业主收款处理::管理处刷新() {
    Combo3->clear();
    for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false}))
        Combo3->addItem(o.text());
    // A combo box selects its first entry when it is filled. Resetting to -1 makes the clerk
    // choose an office, which is what runs Combo3_Click and enables the steps.
    Combo3->setCurrentIndex(-1);
}

void frm大业主收款处理::刷新房屋性质() {
    List1->clear();
    for (const NatureEntry& n : LoadNatures(db_)) List1->addItem(n.text());
}

void frm大业主收款处理::清空输入信息() {
    for (QLineEdit* e : Text1)
        if (e) e->clear();
    for (QLineEdit* e : Text2) e->clear();
    for (QLineEdit* e : Text5) e->clear();
}

void frm大业主收款处理::Combo3_Click() {
    if (Combo3->currentIndex() < 0) return;
    // Read before the refresh, because setOffice replaces the code in `state`. Choosing the same
    // office again therefore keeps the list and its ticks.
    const QString before = state.officeCode;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        收费项目设置刷新();
    } catch (const DbError& e) {
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
    }
    // Also empties the charge item field, whose text came from the tree that was shown before.
    清空输入信息();
    // Another office's list and totals are not this office's to collect.
    if (state.officeCode != before) {
        state.clearList();
        showRows();
    }
    Command2->setEnabled(true);
    Command17->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void frm大业主收款处理::收费项目设置刷新() {
    const QString office = OfficeCodeOf(Combo3->currentText());
    // The items are loaded while the arguments are evaluated, so a DbError is thrown before
    // setOffice is entered and `state` stays as it was. An empty office code gives an empty list
    // without a query.
    state.setOffice(office, office.isEmpty() ? QList<ChargeItemTax>{} : LoadChargeItemTaxes(db_, office));
    TreeView3->clear();
    QTreeWidgetItem* root = nullptr;
    QString category;
    for (int n = 0; n < state.chargeItems.size(); ++n) {
        const ChargeItemTax& it = state.chargeItems[n];
        // A new category node starts whenever the category changes, so items have to arrive
        // grouped; a category that came back later would get a second node. The test on root
        // covers a first item with an empty category, which equals the initial value of category.
        if (!root || it.收费类别 != category) {
            category = it.收费类别;
            root = new QTreeWidgetItem(TreeView3, {category.isEmpty() ? QStringLiteral("（未分类）") : category});
            root->setData(0, Qt::UserRole, QStringLiteral("L") + category);
        }
        auto* node = new QTreeWidgetItem(root, {it.DH + u' ' + it.XM});
        // The prefix tells items (X) from categories (L), and TreeView3_NodeClick ignores the
        // latter. The number below is an index into state.chargeItems, so the tree has to be
        // rebuilt whenever that list is replaced.
        node->setData(0, Qt::UserRole, QStringLiteral("X") + it.DH);
        node->setData(0, Qt::UserRole + 1, n);
    }
    TreeView3->expandAll();
}

void frm大业主收款处理::Command2_Click() {
    Picture3->show();
    Picture3->raise();
    // The fields start afresh each time and the month returns to the current one, but the check
    // boxes keep their last setting.
    Text2[0]->clear();
    Text2[1]->clear();
    Text2[3]->clear();
    Text2[2]->setText(YearMonth::Current());
    // The other two panels are placed over the same area, so they are hidden while the conditions
    // are open.
    Picture5->hide();
    Picture4->hide();
    Picture4->setEnabled(true);
    placePanels();
    Check1[0]->setFocus();
}

void frm大业主收款处理::Command6_Click() {
    TreeView3->setVisible(!TreeView3->isVisible());
    // A second press only closes the tree. On opening, the item already in the field is searched
    // by its full node text and scrolled into view.
    if (!TreeView3->isVisible()) return;
    TreeView3->setFocus();
    const QString current = Text2[3]->text();
    if (current.isEmpty()) return;
    for (QTreeWidgetItemIterator it(TreeView3); *it; ++it)
        if ((*it)->text(0) == current) {
            TreeView3->setCurrentItem(*it);
            TreeView3->scrollToItem(*it);
            break;
        }
}

void frm大业主收款处理::TreeView3_NodeClick(QTreeWidgetItem* node) {
    // Clicking a category leaves the field and the open tree as they are.
    if (!node || node->data(0, Qt::UserRole).toString().startsWith(u'L')) return;
    Text2[3]->setText(node->text(0));
    TreeView3->hide();
    const int n = node->data(0, Qt::UserRole + 1).toInt();
    // The stored index is checked against the current list before it is used to look up the
    // subject.
    if (n >= 0 && n < state.chargeItems.size()) state.currentSubject = state.chargeItems[n].对应科目;
    Command6->setFocus();
}

void frm大业主收款处理::List1_Click() {
    if (!List1->currentItem()) return;
    Text2[1]->setText(List1->currentItem()->text());
    List1->hide();
    Command5->setFocus();
}

void frm大业主收款处理::MonthView1_DateClick() {
    // A full date is picked, but only its year and month go into the field.
    Text2[2]->setText(YearMonth::FromDate(MonthView1->selectedDate()));
    MonthView1->hide();
    Command4->setFocus();
}

void frm大业主收款处理::Command12_Click() {
    LargeOwnerConditions c;
    c.officeCode = OfficeCodeOf(Combo3->currentText());
    c.byName = Check1[0]->isChecked();
    c.name = Text2[0]->text();
    c.byNature = Check1[1]->isChecked();
    c.natureText = Text2[1]->text();
    c.itemText = Text2[3]->text();
    c.byCutoff = Check1[2]->isChecked();
    c.cutoffMonth = Text2[2]->text();
    c.onlyDueTicked = Check1[3]->isChecked();
    LargeOwnerList list;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        list = ListLargeOwnerReceivables(db_, c, YearMonth::Current());
    } catch (const DbError& e) {
        // Restored before the message box opens, so the clerk does not face it with a wait cursor.
        QApplication::restoreOverrideCursor();
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
        return;
    }
    QApplication::restoreOverrideCursor();
    // A refusal leaves the panel open with its entries, and the list shown before stays in `state`
    // and on the grid.
    if (!list.refusal.isEmpty()) {
        MsgBox(list.refusal);
        return;
    }
    // Has to precede showRows, which reads its rows from `state` and not from this result.
    state.setList(c.itemText, list.rows);
    showRows();
    if (!list.left.isEmpty()) MsgBox(list.left, windowTitle(), MsgIcon::Information);
    Picture3->hide();
    MSFlexGrid1->setFocus();
}

void frm大业主收款处理::showRows() {
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    // The loop below colours due rows but never resets a colour. The old rows are dropped first so
    // that none of their content is carried into the new list.
    g.setRows(1);
    const QList<LargeOwnerRow>& rows = state.rows();
    g.setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const LargeOwnerRow& r = rows[i];
        const int row = i + 1;
        const QStringList cells = {QString::number(row), r.ticked ? kLargeOwnerTick : QString(), r.address, r.name,
                                   r.itemName, r.month, r.amount.toString(2), r.subject, QString::number(r.ZH_ID),
                                   r.natureCode, r.itemCode, QString::number(r.ZJ_ID)};
        for (int c = 0; c < cells.size(); ++c) g.setTextMatrix(row, c, cells[c]);
        // Column 0, the running number, keeps its normal background.
        if (r.due)
            for (int c = 1; c <= 11; ++c) g.setCellBackColor(row, c, kLargeOwnerDue);
    }
    g.setColAlignment(1, FlexGrid::CenterCenter);
    for (int c = 0; c <= 7; ++c) {
        int need = 0;
        // Only the first 200 grid rows, header included, are measured, which bounds the work on
        // long lists. Longer text further down does not widen its column, and a column is never
        // narrowed.
        for (int row = 0; row < std::min(g.rows(), 200); ++row) need = std::max(need, g.cellWidthNeeded(row, c));
        // The measured width is in pixels and the column width in twips, so it is converted before
        // comparing.
        if (PixelsToTwips(need) > g.colWidth(c)) g.setColWidth(c, PixelsToTwips(need));
    }
    if (rows.size() > 0) g.setRow(1);
    g.setUpdatesEnabled(true);
    showTotals();
}

void frm大业主收款处理::showTotals() {
    Label1_2->setText(state.tickedTotal().toString(2));
    Label1_9->setText(state.listTotal().toString(2));
}

void frm大业主收款处理::MSFlexGrid1_Click(int row, bool ctrl) {
    // Row 0 is the header, and a row past the list has no entry in `state`; both are ignored.
    if (row < 1 || row > state.rows().size()) return;
    if (ctrl) {
        // ctrlPress runs before click and may refuse. In that case no click follows, and the grid
        // and the receipt panel stay untouched.
        const QString refusal = state.ctrlPress(row - 1);
        if (!refusal.isEmpty()) {
            MsgBox(refusal, QApplication::applicationName(), MsgIcon::Information);
            return;
        }
    }
    Picture4->hide();
    state.click(row - 1);
    // With Ctrl a whole run of rows can change, so every tick cell is rewritten and not just the
    // clicked one.
    for (int i = 0; i < state.rows().size(); ++i)
        MSFlexGrid1->setTextMatrix(i + 1, 1, state.rows()[i].ticked ? kLargeOwnerTick : QString());
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(1);
    showTotals();
}

void frm大业主收款处理::Picture7_Click() {
    if (state.rows().isEmpty()) return;
    state.toggleAll();
    // Read after toggleAll, so that the button and the rows below show the same new state.
    Picture7->setText(state.headerTicked ? kLargeOwnerTick : QString());
    for (int i = 0; i < state.rows().size(); ++i)
        MSFlexGrid1->setTextMatrix(i + 1, 1, state.rows()[i].ticked ? kLargeOwnerTick : QString());
    showTotals();
}

void frm大业主收款处理::exportList(bool tickedOnly) {
    const QString path = ChooseSaveFile(QStringLiteral("导出清单"), QStringLiteral("Excel2007 (*.xlsx)"), ProgramFolder());
    // An empty path or an empty list ends here, with no file written or opened.
    if (path.isEmpty() || state.rows().isEmpty()) return;
    // Writing and opening both use this converted path, so the program opens the file that was
    // just written.
    const QString workbook = XlsxPath(path);
    try {
        ExportLargeOwnerList(workbook, state.rows(), tickedOnly);
    } catch (const XlsxError& e) {
        MsgBox(e.text(), windowTitle(), MsgIcon::Information);
        return;
    }
    OpenWithRegisteredProgram(workbook);  // left open for the clerk, as Excel would
}

bool frm大业主收款处理::eventFilter(QObject* o, QEvent* e) {
    // These events come when a picker itself is shown or hidden, not when the panel around it is,
    // so the panel is resized exactly when its content changes.
    if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) &&
        (o == List1 || o == TreeView3 || o == MonthView1))
        placePanels();
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == MSFlexGrid1 && (k->key() == Qt::Key_Space || enter)) {
            // Space or Enter ticks the current row as a click does; with Ctrl, the run down to it.
            MSFlexGrid1_Click(MSFlexGrid1->row(), k->modifiers() & Qt::ControlModifier);
            // Returning true keeps the grid from handling the same key as well.
            return true;
        }
        if (o == MSFlexGrid2 && (enter || k->key() == Qt::Key_F2)) {
            // Column 4 is passed on as it is; from any other column the key acts as a click on
            // column 5.
            MSFlexGrid2_Click(MSFlexGrid2->col() == 4 ? 4 : 5);
            return true;
        }
        if (o == Text4 && enter) {
            Text4_Enter();
            return true;
        }
        // Escape closes the editor without going through Text4_Enter and returns the focus to its
        // grid.
        if (o == Text4 && k->key() == Qt::Key_Escape) {
            Text4->hide();
            MSFlexGrid2->setFocus();
            return true;
        }
        if (o == Text10 && enter) {
            Text10_Enter();
            return true;
        }
    }
    // Selecting the text lets typing replace the old value. The event is still passed on below, so
    // the field gets its focus as usual.
    if (e->type() == QEvent::FocusIn && (o == Text4 || o == Text10)) static_cast<QLineEdit*>(o)->selectAll();
    return QWidget::eventFilter(o, e);
}

void frm大业主收款处理::placePanels() {
    // The panels are children of the form, as Picture2 is, so this geometry can be used for their
    // positions without conversion.
    const QRect area = Picture2->geometry();
    // Sizes come first, because the offsets below depend on the width and height of Picture4. The
    // size hint is raised to the minimum size, which keeps Picture3 at least 460 wide.
    for (QFrame* p : {Picture3, Picture4}) p->resize(p->sizeHint().expandedTo(p->minimumSize()));
    // Dividing by 2.5 puts the panel a little left of centre: in an area 1000 wide, a panel of 500
    // starts at 200 and not at 250. The lower bound of zero keeps the top edge in view when the
    // panel is taller than the area.
    Picture4->move(area.left() + int((area.width() - Picture4->width()) / 2.5),
                   area.top() + std::max(0, (area.height() - Picture4->height()) / 3));
    Picture3->move(Picture4->pos());
    Picture5->resize(Picture5->sizeHint());
    // Centred on Picture4, so it has to be moved after that panel has its final place.
    Picture5->move(Picture4->x() + (Picture4->width() - Picture5->width()) / 2,
                   Picture4->y() + (Picture4->height() - Picture5->height()) / 2);
}

void frm大业主收款处理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePanels();
}

void frm大业主收款处理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    // Set before showMaximized, so a further show event raised by that call returns early. Later
    // shows keep whatever size the clerk has chosen; outside an MDI subwindow the cast gives null
    // and nothing is maximized.
    shown_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}
