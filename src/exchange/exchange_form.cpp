/*
 * Builds the exchange screen in code and runs its search half: finding receipts, choosing a
 * household as a search condition, and starting a fresh exchange list. The constructor creates the
 * widgets, connects them to their handlers and ends with Form_Load, which fills the lists and sets
 * the starting state. A search turns the search panel into an ExchangeSearch, has it checked,
 * queries the database and refills the result tree. Tree nodes carry just an id or key, and found_
 * holds the receipts behind the result nodes, so tree and table must be refilled together.
 * collection_ is the shared working state: typing in the new-receipt fields and in the cell editor
 * writes straight into it, and a successful search empties its entries and lines.
 */
#include "exchange/exchange_form.h"
#include "common/date_box.h"
#include "invoicing/invoice_settings_files.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "receivables/completeness.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Returns the pointer with its own type, so a widget can be created, named and stored in a typed
// member in one expression.
template <class W>
W* ExNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Shared by the old-receipt grid and the new-receipt grid, so both number their columns alike.
// Eleven titled columns (0 to 10) are followed by three untitled ones (11 to 13), which Form_Load
// sets to width 0. Adding a column here means moving that range too.
const QString kExLineGridFormat = QStringLiteral(
    "^序|<项  目          |<摘  要                |^单位|>数量|>单价    |>金额      |>税率|>税额    |<对应科目  |<应税科目  |||");

// The panel is a child frame of the form and not a window, so it lies over the other panels and
// needs its own filled background to cover them. The caller adds its rows by casting layout() to
// QVBoxLayout, so the layout type made here must stay that one.
QFrame* ExPopup(QWidget* parent, const QString& name, const QString& title) {
    auto* f = ExNamed(new QFrame(parent), name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(f);
    auto* t = new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b>"), f);
    v->addWidget(t);
    f->hide();
    return f;
}
}  // namespace

// Widgets come first, then the connections, then Form_Load, which touches widgets from all the
// panels and so has to run last.
frm内部凭证换税控发票处理::frm内部凭证换税控发票处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kInternalExchangeForm);
    setWindowTitle(QStringLiteral("内部凭证换税控发票处理"));
    auto* root = new QVBoxLayout(this);

    // Top panel: the found receipts, the old receipt and the exchange list.
    Picture3 = ExNamed(new QFrame(this), QStringLiteral("Picture3"));
    auto* p3 = new QVBoxLayout(Picture3);
    auto* p3top = new QHBoxLayout;
    p3top->addWidget(new QLabel(QStringLiteral("<b>票据调换处理</b>"), Picture3));
    Command12 = ExNamed(new QPushButton(QStringLiteral("票据检索"), Picture3), QStringLiteral("Command12"));
    p3top->addWidget(Command12);
    p3top->addStretch();
    Command6 = ExNamed(new QPushButton(QStringLiteral("退出"), Picture3), QStringLiteral("Command6"));
    p3top->addWidget(Command6);
    p3->addLayout(p3top);
    auto* p3body = new QHBoxLayout;
    auto* treeCol = new QVBoxLayout;
    auto* treeHead = new QHBoxLayout;
    treeHead->addWidget(new QLabel(QStringLiteral("票据列表"), Picture3));
    Label2 = ExNamed(new QPushButton(QStringLiteral("展开"), Picture3), QStringLiteral("Label2"));
    Label2->setFlat(true);
    treeHead->addWidget(Label2);
    treeHead->addStretch();
    treeCol->addLayout(treeHead);
    TreeView1 = ExNamed(new QTreeWidget(Picture3), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // A found receipt's number, date and payer read whole: the list scrolls sideways.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    treeCol->addWidget(TreeView1, 1);
    auto* treeBox = new QWidget(Picture3);
    // Label2_Click finds this box and the old-receipt column by their object names, so a name
    // changed here must be changed there as well.
    treeBox->setObjectName(QStringLiteral("TreeBox"));
    treeBox->setLayout(treeCol);
    // Label2_Click sets the same width again when the list is folded back, so the two numbers
    // belong together.
    treeBox->setFixedWidth(TwipsToPixels(4515));
    p3body->addWidget(treeBox);
    auto* oldCol = new QWidget(Picture3);
    oldCol->setObjectName(QStringLiteral("OldReceipt"));
    auto* oc = new QVBoxLayout(oldCol);
    oc->setContentsMargins(0, 0, 0, 0);
    auto* og = new QGridLayout;
    const QString oldLabels[11] = {QStringLiteral("票据类型"), QStringLiteral("入库单"),   QStringLiteral("编号"),
                                   QStringLiteral("开票日期"), QStringLiteral("付款人"),   QStringLiteral("企业税号"),
                                   QStringLiteral("地址"),     QStringLiteral("银行账号"), QStringLiteral("合计金额"),
                                   QStringLiteral("合计税额"), QStringLiteral("收款方式")};
    // Four label and field pairs go on a row. Field 9 (合计税额) lands on row 9 / 4 = 2, with its
    // label in column (9 % 4) * 2 = 2 and its box in column 3.
    for (int i = 0; i < 11; ++i) {
        Text2[i] = ExNamed(new QLineEdit(oldCol), QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setReadOnly(true);
        og->addWidget(new QLabel(oldLabels[i], oldCol), i / 4, (i % 4) * 2);
        og->addWidget(Text2[i], i / 4, (i % 4) * 2 + 1);
    }
    oc->addLayout(og);
    MSFlexGrid1 = ExNamed(new FlexGrid(oldCol), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(kExLineGridFormat);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    oc->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    Command3 = ExNamed(new QPushButton(QStringLiteral("↓   添加至换票列表中"), oldCol), QStringLiteral("Command3"));
    Command2 = ExNamed(new QPushButton(QStringLiteral("移除票据"), oldCol), QStringLiteral("Command2"));
    Command4 = ExNamed(new QPushButton(QStringLiteral("移除全部票据"), oldCol), QStringLiteral("Command4"));
    for (QPushButton* b : {Command3, Command2, Command4}) buttons->addWidget(b);
    buttons->addStretch();
    oc->addLayout(buttons);
    Picture5 = ExNamed(new QFrame(oldCol), QStringLiteral("Picture5"));
    auto* p5 = new QVBoxLayout(Picture5);
    p5->setContentsMargins(0, 0, 0, 0);
    auto* p5head = new QHBoxLayout;
    p5head->addWidget(new QLabel(QStringLiteral("换票票据列表"), Picture5));
    Check3 = ExNamed(new QCheckBox(QStringLiteral("按收费项目合并"), Picture5), QStringLiteral("Check3"));
    p5head->addStretch();
    p5head->addWidget(Check3);
    p5->addLayout(p5head);
    MSFlexGrid2 = ExNamed(new FlexGrid(Picture5), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFixedRows(1);
    // Columns 0 to 9 are titled, and the five untitled ones, 10 to 14, are hidden by Form_Load.
    // The handler of Text8 relies on 负票入库单 being column 8.
    MSFlexGrid2->setFormatString(QStringLiteral(
        "^序|<入库单编号|<票据编号  |<付款人          |<开票日期  |>金额      |>税额    |^负票红冲|<负票入库单|<负票号码  |||||"));
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p5->addWidget(MSFlexGrid2, 1);
    // The editor and its two buttons are children of the viewport, so they share the coordinates
    // of the cells and are clipped with them. The two lists below belong to Picture5 instead,
    // which lets them reach beyond the grid.
    Text8 = ExNamed(new QLineEdit(MSFlexGrid2->viewport()), QStringLiteral("Text8"));
    Command8 = ExNamed(new QPushButton(QStringLiteral("▼"), MSFlexGrid2->viewport()), QStringLiteral("Command8"));
    Command9 = ExNamed(new QPushButton(QStringLiteral("▼"), MSFlexGrid2->viewport()), QStringLiteral("Command9"));
    List2 = ExNamed(new QListWidget(Picture5), QStringLiteral("List2"));
    List3 = ExNamed(new QListWidget(Picture5), QStringLiteral("List3"));
    for (QWidget* w : std::initializer_list<QWidget*>{Text8, Command8, Command9, List2, List3}) w->hide();
    oc->addWidget(Picture5, 1);
    p3body->addWidget(oldCol, 1);
    p3->addLayout(p3body, 1);
    root->addWidget(Picture3, 3);

    // Bottom panel: the new receipt.
    Picture1 = ExNamed(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* p1 = new QHBoxLayout(Picture1);
    Picture4 = ExNamed(new QFrame(Picture1), QStringLiteral("Picture4"));
    auto* p4 = new QVBoxLayout(Picture4);
    p4->setContentsMargins(0, 0, 0, 0);
    p4->addWidget(new QLabel(QStringLiteral("新票据信息"), Picture4));
    auto* ng = new QGridLayout;
    const QString newLabels[8] = {QStringLiteral("付款人"), QStringLiteral("企业税号"), QStringLiteral("地址"),
                                  QStringLiteral("银行账号"), QStringLiteral("备注"),   QStringLiteral("合计金额"),
                                  QStringLiteral("合计税额"), QStringLiteral("收款方式")};
    for (int i = 0; i < 8; ++i) {
        Text7[i] = ExNamed(new QLineEdit(Picture4), QStringLiteral("Text7_%1").arg(i));
        ng->addWidget(new QLabel(newLabels[i], Picture4), i / 4, (i % 4) * 2);
        ng->addWidget(Text7[i], i / 4, (i % 4) * 2 + 1);
        // Fields 0 to 4 can be typed in and are written to the collection header further down. The
        // two totals and the payment method, 5 to 7, are for display.
        if (i >= 5) Text7[i]->setReadOnly(true);
        else EnterMovesFocus(Text7[i]);
    }
    p4->addLayout(ng);
    MSFlexGrid3 = ExNamed(new FlexGrid(Picture4), QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFixedRows(1);
    MSFlexGrid3->setFormatString(kExLineGridFormat);
    MSFlexGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p4->addWidget(MSFlexGrid3, 1);
    p1->addWidget(Picture4, 1);
    Picture7 = ExNamed(new QFrame(Picture1), QStringLiteral("Picture7"));
    auto* p7 = new QGridLayout(Picture7);
    Combo6 = ExNamed(new QComboBox(Picture7), QStringLiteral("Combo6"));
    Combo2 = ExNamed(new QComboBox(Picture7), QStringLiteral("Combo2"));
    Combo3 = ExNamed(new QComboBox(Picture7), QStringLiteral("Combo3"));
    Text3 = ExNamed(new QLineEdit(Picture7), QStringLiteral("Text3"));
    Command7 = ExNamed(new QPushButton(QStringLiteral("▼"), Picture7), QStringLiteral("Command7"));
    DTPicker3 = ExNamed(new DateBox(Picture7), QStringLiteral("DTPicker3"));
    DTPicker3->setCalendarPopup(true);
    DTPicker3->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Check1 = ExNamed(new QCheckBox(QStringLiteral("不打印票据"), Picture7), QStringLiteral("Check1"));
    Command5 = ExNamed(new QPushButton(QStringLiteral("换票确定"), Picture7), QStringLiteral("Command5"));
    // Parented to the form and not to Picture7, so the list is not cut off at the edge of that
    // small panel.
    List1 = ExNamed(new QListWidget(this), QStringLiteral("List1"));
    List1->hide();
    const std::pair<QString, QWidget*> rows[] = {{QStringLiteral("税率标准"), Combo6}, {QStringLiteral("票据类型"), Combo2},
                                                 {QStringLiteral("入库单"), Combo3},   {QStringLiteral("发票编号"), Text3},
                                                 {QStringLiteral("开票日期"), DTPicker3}};
    for (int r = 0; r < 5; ++r) {
        p7->addWidget(new QLabel(rows[r].first, Picture7), r, 0);
        p7->addWidget(rows[r].second, r, 1);
    }
    // Grid row 3 is the row of 发票编号 in the table above, which puts the drop-down button beside
    // Text3. Reordering the table means moving this button.
    p7->addWidget(Command7, 3, 2);
    p7->addWidget(Check1, 5, 1);
    p7->addWidget(Command5, 6, 1);
    auto* note = new QLabel(QStringLiteral("一张内部收据只能换税控发票一次。且换票后，信息就不能修改，所以在换票确定前，认真核对数据。"),
                            Picture7);
    note->setWordWrap(true);
    note->setMaximumWidth(260);
    p7->addWidget(note, 7, 0, 1, 3);
    p1->addWidget(Picture7);
    root->addWidget(Picture1, 2);
    StatusBar1 = ExNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    // The search panel, over the top left of the top panel.
    Picture2 = ExPopup(this, QStringLiteral("Picture2"), QStringLiteral("票据检索"));
    auto* sg = new QGridLayout;
    DTPicker1 = ExNamed(new DateBox(Picture2), QStringLiteral("DTPicker1"));
    DTPicker2 = ExNamed(new DateBox(Picture2), QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    sg->addWidget(new QLabel(QStringLiteral("日期范围"), Picture2), 0, 0);
    sg->addWidget(DTPicker1, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("至"), Picture2), 0, 2);
    sg->addWidget(DTPicker2, 0, 3);
    Combo1 = ExNamed(new QComboBox(Picture2), QStringLiteral("Combo1"));
    sg->addWidget(new QLabel(QStringLiteral("票据类型"), Picture2), 1, 0);
    sg->addWidget(Combo1, 1, 1, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("以下选项非必选项"), Picture2), 2, 0, 1, 4);
    const QString options[4] = {QStringLiteral("按票据台头查询（可模糊查询）"), QStringLiteral("按业户查询"),
                                QStringLiteral("按车主查询"), QStringLiteral("按车位产权人查询（可模糊查询）")};
    const QString labels[4] = {QStringLiteral("付款人"), QStringLiteral("业户"), QStringLiteral("选项"), QStringLiteral("产权人")};
    // An exclusive group would refuse to uncheck its last checked button, but Command12_Click has
    // to clear all four.
    auto* optionGroup = new QButtonGroup(Picture2);
    optionGroup->setExclusive(false);  // none chosen is allowed; the handler keeps at most one
    for (int i = 0; i < 4; ++i) {
        Option1[i] = ExNamed(new QRadioButton(options[i], Picture2), QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setAutoExclusive(false);
        optionGroup->addButton(Option1[i], i);
        Text1[i] = ExNamed(new QLineEdit(Picture2), QStringLiteral("Text1_%1").arg(i));
        EnterMovesFocus(Text1[i]);
        sg->addWidget(Option1[i], 3 + 2 * i, 0, 1, 4);
        sg->addWidget(new QLabel(labels[i], Picture2), 4 + 2 * i, 0);
        // Option i sits on row 3 + 2i with its field on the row below. Field 1 stops after column
        // 2 to leave column 3 of row 6 for Command10; field 2 starts at column 2 because Combo4
        // takes column 1 of row 8.
        sg->addWidget(Text1[i], 4 + 2 * i, i == 2 ? 2 : 1, 1, i == 2 ? 2 : (i == 1 ? 2 : 3));
    }
    // idClicked comes from a click and not from setChecked, so unchecking the others does not call
    // this again. Clicking a checked option unchecks it, and the first line then leaves the rest
    // alone.
    connect(optionGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (!Option1[id]->isChecked()) return;
        for (int i = 0; i < 4; ++i)
            if (i != id) Option1[i]->setChecked(false);
    });
    // The search uses the household id kept in this field's Tag property, not its text. Typing
    // here would let the two drift apart, so both come from Command14_Click.
    Text1[1]->setReadOnly(true);
    Command10 = ExNamed(new QPushButton(QStringLiteral("…"), Picture2), QStringLiteral("Command10"));
    sg->addWidget(Command10, 6, 3);
    Combo4 = ExNamed(new QComboBox(Picture2), QStringLiteral("Combo4"));
    sg->addWidget(Combo4, 8, 1);
    Command1 = ExNamed(new QPushButton(QStringLiteral("检索"), Picture2), QStringLiteral("Command1"));
    Command11 = ExNamed(new QPushButton(QStringLiteral("取消"), Picture2), QStringLiteral("Command11"));
    Image3 = ExNamed(new QPushButton(QStringLiteral("×"), Picture2), QStringLiteral("Image3"));
    Image3->setFlat(true);
    auto* sb = new QHBoxLayout;
    sb->addStretch();
    for (QPushButton* b : {Command1, Command11, Image3}) sb->addWidget(b);
    static_cast<QVBoxLayout*>(Picture2->layout())->addLayout(sg);
    static_cast<QVBoxLayout*>(Picture2->layout())->addLayout(sb);

    // The household picker, at the same place.
    Picture6 = ExPopup(this, QStringLiteral("Picture6"), QStringLiteral("业主选择"));
    auto* pg = new QGridLayout;
    pg->addWidget(new QLabel(QStringLiteral("管理项目"), Picture6), 0, 0);
    Combo5 = ExNamed(new QComboBox(Picture6), QStringLiteral("Combo5"));
    pg->addWidget(Combo5, 0, 1);
    TreeView2 = ExNamed(new QTreeWidget(Picture6), QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setMinimumHeight(220);
    pg->addWidget(TreeView2, 1, 0, 1, 2);
    Label1_35 = ExNamed(new QLabel(QStringLiteral("请选择业户"), Picture6), QStringLiteral("Label1_35"));
    pg->addWidget(Label1_35, 2, 0, 1, 2);
    Command14 = ExNamed(new QPushButton(QStringLiteral("确定"), Picture6), QStringLiteral("Command14"));
    Command13 = ExNamed(new QPushButton(QStringLiteral("取消"), Picture6), QStringLiteral("Command13"));
    Image4 = ExNamed(new QPushButton(QStringLiteral("×"), Picture6), QStringLiteral("Image4"));
    Image4->setFlat(true);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    for (QPushButton* b : {Command14, Command13, Image4}) pb->addWidget(b);
    static_cast<QVBoxLayout*>(Picture6->layout())->addLayout(pg);
    static_cast<QVBoxLayout*>(Picture6->layout())->addLayout(pb);

    // Outside a dialog a push button does not react to Enter unless auto-default is switched on.
    // The loop reaches the buttons that exist by now, so it has to come after the last one is
    // created.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(true);
    // Arrows move between cells; Tab leaves a grid.
    MSFlexGrid2->installEventFilter(this);
    Text3->installEventFilter(this);

    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Image3, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // activated reports a choice made by the user and stays silent on setCurrentIndex. Code that
    // selects an entry itself must call the handler, as Form_Load does for Combo6 and Combo2.
    connect(Combo5, qOverload<int>(&QComboBox::activated), this, [this] { Combo5_Click(); });
    // itemClicked serves the mouse and itemActivated the Enter key. One double click can raise
    // both, so the handler has to bear a second run on the same node; for a building whose rooms
    // are loaded it returns at once.
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(TreeView2, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Image4, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Label2, &QPushButton::clicked, this, [this] { Label2_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Inside an MDI area the parent is the subwindow frame, and that frame has to close along with
    // the form. Standing alone, the form closes itself.
    connect(Command6, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) parentWidget()->close();
        else close();
    });
    connect(Combo6, qOverload<int>(&QComboBox::activated), this, [this] { Combo6_Click(); });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, [this] { Combo3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List1_Click(i); });
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List1_Click(i); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid2_Click(r, c); });
    // The model index counts from the first row below the header, while MSFlexGrid2_Click counts
    // the header as row 0, hence the + 1: model row 0 is grid row 1.
    connect(MSFlexGrid2, &QTableView::activated, this,
            [this](const QModelIndex& i) { MSFlexGrid2_Click(i.row() + 1, i.column()); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List2_Click(i); });
    connect(List2, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List2_Click(i); });
    connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List3_Click(i); });
    connect(List3, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { List3_Click(i); });
    connect(Text8, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Grid rows start at 1 below the header and entries at 0, so row 3 edits entries[2]. Row
        // 0, or a row beyond the list, is ignored before it can be used as an index.
        if (editorRow_ < 1 || size_t(editorRow_) > collection_.entries.size()) return;
        ExchangeEntry& e = collection_.entries[size_t(editorRow_ - 1)];
        if (editorCol_ == 8) {
            e.negBook = t;
        } else {
            e.negNumber = t;
            e.negId = 0;  // a number typed by hand is looked up in its book at the commit
        }
        // The cell under the editor is updated along with the entry, so the grid shows the typed
        // text without being rebuilt.
        MSFlexGrid2->setTextMatrix(editorRow_, editorCol_, t);
    });
    // The editor is placed over one cell, and scrolling moves that cell away from under it.
    connect(MSFlexGrid2->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideCellEditor(); });
    // Box i writes header field i, so this order must match newLabels: box 1 is 企业税号 and goes to
    // taxNo. textEdited fires for typing and not for setText, so filling the boxes from code does
    // not write back.
    for (int i = 0; i < 5; ++i)
        connect(Text7[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            QString* fields[5] = {&collection_.header.payer, &collection_.header.taxNo, &collection_.header.address,
                                  &collection_.header.account, &collection_.header.remark};
            *fields[i] = t;
        });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // The exchange data is read from the screen when a job is printed, not now. setPrinter can
    // replace this default afterwards.
    printer_ = [this](const ExchangePrintJob& job) { return printInvoice(job, commitOnScreen()); };
    Form_Load();
}

// A database error is shown and loading goes on, so the screen still opens, with the lists
// concerned left empty.
void frm内部凭证换税控发票处理::Form_Load() {
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
        // One row is the fixed header row, so this empties the grid and keeps its titles.
        g->setRows(1);
        for (int c = 0; c < g->cols(); ++c) g->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid3})
        for (int c = 11; c <= 13; ++c) g->setColWidth(c, 0);
    for (int c = 10; c <= 14; ++c) MSFlexGrid2->setColWidth(c, 0);
    DTPicker1->setDate(Today().addMonths(-1));
    DTPicker2->setDate(Today());
    DTPicker3->setDate(Today());
    Combo4->clear();
    Combo4->addItems({QStringLiteral("按车牌号"), QStringLiteral("按车主姓名")});
    // Starting without a choice makes the user pick plate or owner name; Command1_Click refuses a
    // search by car while the index is negative.
    Combo4->setCurrentIndex(-1);
    // Nothing has been picked yet for these to work on. Command14, for example, waits until
    // TreeView2_NodeClick has a room.
    for (QWidget* w : std::initializer_list<QWidget*>{Command3, Command2, Command4, Command5, Command7, Command14, Combo3,
                                                      DTPicker3})
        w->setEnabled(false);
    try {
        types_ = LoadExchangeTypes(db_, gDeptCode, ExchangeTypeList::Internal);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    Combo1->clear();
    Combo2->clear();
    // This extra first entry shifts Combo1 by one against types_, while Combo2 matches it exactly:
    // index 3 means types_[2] in Combo1 but types_[3] in Combo2. Both lists must keep the order of
    // types_.
    Combo1->addItem(QStringLiteral("全部类型"), -1);
    for (const ExchangeType& t : types_) {
        Combo1->addItem(t.text, t.internalKind());
        Combo2->addItem(t.text, t.internalKind());
    }
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(-1);
    Combo6->clear();
    Combo5->clear();
    try {
        // The query finishes before the first entry is added, so a failure leaves both office
        // lists empty rather than half filled.
        for (const OfficeEntry& o : LoadExchangeOffices(db_)) {
            Combo6->addItem(o.text(), o.code);
            Combo5->addItem(o.text(), o.code);
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // With fewer than two offices there is nothing to choose, so the box is locked; a single
    // office is still selected below.
    Combo6->setEnabled(Combo6->count() >= 2);
    Combo5->setCurrentIndex(-1);
    if (Combo6->count() > 0) {
        Combo6->setCurrentIndex(0);
        Combo6_Click();
    } else {
        Combo6->setCurrentIndex(-1);
    }
    QStringList entries;
    for (int k = 0; k < Combo2->count(); ++k) entries << Combo2->itemText(k);
    // The choice is made from the entry texts. A negative result leaves the type unselected, and
    // Combo2_Click is then not run.
    const int i = DefaultReceiptTypeIndex(entries, -1);
    Combo2->setCurrentIndex(i);
    if (i >= 0) Combo2_Click();
}

// The two popups belong to no layout, so they have to be moved by hand when the form changes size.
void frm内部凭证换税控发票处理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePopups();
}

// Both popups are siblings of Picture3, so its geometry can be used for them unconverted. They
// share one spot below its top edge, and adjustSize does the sizing a parent layout would
// otherwise do.
void frm内部凭证换税控发票处理::placePopups() {
    for (QFrame* p : {Picture2, Picture6}) {
        p->adjustSize();
        p->move(Picture3->geometry().left(), Picture3->geometry().top() + TwipsToPixels(540));
    }
}

// Space on the exchange list acts as a click on the current cell, and Alt+Down in the number field
// opens its list as in a combo box. Returning true keeps the widget from handling the key as well;
// other keys pass through.
bool frm内部凭证换税控发票处理::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == MSFlexGrid2 && k->key() == Qt::Key_Space) {
            MSFlexGrid2_Click(MSFlexGrid2->row(), MSFlexGrid2->col());
            return true;
        }
        if (o == Text3 && k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) {
            Command7_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Search ----------------------------------------------------------------------------------

void frm内部凭证换税控发票处理::Command12_Click() {
    for (int i = 0; i < 4; ++i) {
        Option1[i]->setChecked(false);
        Text1[i]->clear();
        // An invalid QVariant removes the property, so the id of an earlier household cannot slip
        // into the next search. Dates, receipt type and Combo4 keep their last values.
        Text1[i]->setProperty("Tag", QVariant());
    }
    Picture6->hide();
    placePopups();
    Picture2->show();
    Picture2->raise();
    DTPicker1->setFocus();
}

// The household picker opens from the search panel and lies over it, so the two are closed
// together.
void frm内部凭证换税控发票处理::Command11_Click() {
    Picture2->hide();
    Picture6->hide();
}

// Criteria are built and checked, then the query runs, and after that the screen is changed. A
// refusal or database error returns early and leaves the former results and the exchange list as
// they were.
void frm内部凭证换税控发票处理::Command1_Click() {
    ExchangeSearch s;
    s.deptCode = gDeptCode;
    s.from = DTPicker1->date();
    s.to = DTPicker2->date();
    // Index 0 is 全部类型 and leaves typeCode at its default; index 3 picks types_[2].
    if (Combo1->currentIndex() > 0) s.typeCode = types_[size_t(Combo1->currentIndex() - 1)].code;
    using P = ExchangeSearch::Payer;
    // The click handler keeps at most one option checked, so the order of these tests does not
    // matter. With none checked, the payer condition stays at its default.
    if (Option1[0]->isChecked()) {
        s.payer = P::Header;
        s.text = Text1[0]->text();
    } else if (Option1[1]->isChecked()) {
        s.payer = P::Household;
        // A room without a household leaves an empty Tag, which reads as 0 here.
        s.householdId = Text1[1]->property("Tag").toLongLong();
    } else if (Option1[2]->isChecked()) {
        if (Combo4->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择按车牌号或按车主姓名查询"), kAppTitle);
            return;
        }
        // Relies on the order in which Form_Load adds the entries: 0 is the plate, 1 the owner's
        // name.
        s.payer = Combo4->currentIndex() == 0 ? P::CarPlate : P::CarOwner;
        s.text = Text1[2]->text();
    } else if (Option1[3]->isChecked()) {
        s.payer = P::SpaceOwner;
        s.text = Text1[3]->text();
    }
    // The check answers with the message to show, and an empty string means the search may run.
    if (const QString refused = CheckExchangeSearch(s); !refused.isEmpty()) {
        MsgBox(refused, kAppTitle);
        return;
    }
    std::vector<FoundReceipt> rows;
    {
        BusyCursor busy;
        try {
            rows = SearchExchangeReceipts(db_, s);
        } catch (const DbError& e) {
            MsgBox(e.text(), kAppTitle);
            return;
        }
    }
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    // Has to go together with the tree, because foundOf looks up the ids of the nodes in this
    // table.
    found_.clear();
    for (const FoundReceipt& r : rows) addFoundNode(r);
    TreeView1->setUpdatesEnabled(true);
    // A search starts a new collection.
    Text1[0]->clear();
    Command3->setEnabled(false);
    MSFlexGrid1->setRows(1);
    清空原票据信息();
    collection_.entries.clear();
    collection_.lines.clear();
    collection_.settingsProblem.clear();
    // The cell editor may still stand over a row whose entry has just been removed, so it is
    // closed before the list is redrawn.
    hideCellEditor();
    showExchangeList();
    showNewInvoice();
    for (QPushButton* b : {Command2, Command4, Command5}) b->setEnabled(false);
    Picture2->hide();
    Picture6->hide();
    StatusBar1->showMessage(QStringLiteral("找到票据%1张").arg(rows.size()));
    TreeView1->setFocus();
    // Making a node current raises neither itemClicked nor itemActivated, so the first receipt is
    // marked but not opened until the user clicks it or presses Enter.
    if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

// The node keeps the id and found_ the receipt. found_ holds one receipt per id: a second row with
// the same id would add another node, and both nodes would then lead to the later row. The tree
// owns the node.
void frm内部凭证换税控发票处理::addFoundNode(const FoundReceipt& r) {
    found_.insert(r.id, r);
    auto* n = new QTreeWidgetItem(TreeView1, {r.nodeText()});
    n->setData(0, Qt::UserRole, r.id);
    n->setIcon(0, SharedStandardIcon(QStyle::SP_FileIcon));
}

// Gives null for a missing node or an unknown id. The pointer leads into found_, so it must not be
// kept across a new search, which clears that table.
const FoundReceipt* frm内部凭证换税控发票处理::foundOf(QTreeWidgetItem* node) const {
    if (!node) return nullptr;
    auto it = found_.constFind(node->data(0, Qt::UserRole).toLongLong());
    return it == found_.constEnd() ? nullptr : &*it;
}

// ---- Household picker ----------------------------------------------------------------------

void frm内部凭证换税控发票处理::Command10_Click() {
    placePopups();
    Picture6->show();
    Picture6->raise();
    Combo5->setFocus();
}

void frm内部凭证换税控发票处理::业户列表() {
    const int i = Combo5->currentIndex();
    if (i < 0) return;
    // Tag holds the index of the office whose buildings are in the tree, so choosing the same
    // office again costs no query and keeps loaded rooms. Before the first load it reads as an
    // empty string, which matches no index.
    if (TreeView2->property("Tag").toString() != QString::number(i)) {
        BusyCursor busy;
        try {
            const QList<CheckBuilding> buildings = LoadCheckBuildings(db_, Combo5->currentData().toString());
            TreeView2->clear();
            for (const CheckBuilding& b : buildings) {
                auto* n = new QTreeWidgetItem(TreeView2, {b.text});
                n->setData(0, Qt::UserRole, QStringLiteral("$%1").arg(b.buildingId));
                n->setIcon(0, SharedStandardIcon(QStyle::SP_DirIcon));
            }
        } catch (const DbError&) {
            return;  // loaded again on the next choice
        }
    }
    TreeView2->setProperty("Tag", QString::number(i));
}

// A room picked under the former office must not be confirmed for the new one, so label, Tag and
// button are reset, even if the same office was chosen again.
void frm内部凭证换税控发票处理::Combo5_Click() {
    业户列表();
    Label1_35->setProperty("Tag", QString());
    Label1_35->setText(QStringLiteral("请选择业户"));
    Command14->setEnabled(false);
}

void frm内部凭证换税控发票处理::TreeView2_NodeClick(QTreeWidgetItem* node) {
    if (!node || TreeView2->topLevelItemCount() == 0) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (key.startsWith(u'$')) {
        // Rooms are loaded when their building is first clicked. A building that already has
        // children is left as it is, which prevents double entries.
        if (node->childCount() > 0) return;
        try {
            for (const ExchangeRoomNode& r : LoadExchangeRooms(db_, key.mid(1).toLongLong())) {
                auto* c = new QTreeWidgetItem(node, {r.text});
                // The first character tells the node kinds apart: building 12 is "$12", room 345
                // with household 678 is "@345*678", and a room with household id 0 is "@345*".
                c->setData(0, Qt::UserRole,
                           QStringLiteral("@%1*%2").arg(r.roomId).arg(r.householdId ? QString::number(r.householdId) : QString()));
                c->setIcon(0, SharedStandardIcon(QStyle::SP_FileIcon));
                if (r.movedOut) c->setForeground(0, Qt::red);
            }
        } catch (const DbError& e) {
            MsgBox(e.text(), kAppTitle);
            return;
        }
        node->setExpanded(true);
        return;
    }
    if (key.startsWith(u'@')) {
        // Takes what follows the star: "678" from "@345*678", and an empty string from "@345*".
        Label1_35->setProperty("Tag", key.section(u'*', 1));
        Label1_35->setText(node->text(0));
        Command14->setEnabled(true);
    }
}

// Text and Tag are copied together, as the field shows the one and Command1_Click searches by the
// other. The option just gets the focus here; the household counts in the search while that option
// is checked.
void frm内部凭证换税控发票处理::Command14_Click() {
    Text1[1]->setText(Label1_35->text());
    Text1[1]->setProperty("Tag", Label1_35->property("Tag"));
    Picture6->hide();
    Option1[1]->setFocus();
}

// The picked room stays in Label1_35, so it is still there when the picker is opened again.
void frm内部凭证换税控发票处理::Command13_Click() { Picture6->hide(); }

void frm内部凭证换税控发票处理::Label2_Click() {
    QWidget* treeBox = findChild<QWidget*>(QStringLiteral("TreeBox"));
    QWidget* old = findChild<QWidget*>(QStringLiteral("OldReceipt"));
    // The button's own caption is the state: 展开 means the list is narrow and can be widened, and
    // 恢复 means it is wide. Changing a caption means changing this test and the one set in the
    // constructor.
    if (Label2->text() != QStringLiteral("展开")) {
        treeBox->setFixedWidth(TwipsToPixels(4515));
        old->show();
        Label2->setText(QStringLiteral("展开"));
    } else {
        old->hide();
        // setFixedWidth set both the minimum and the maximum width, so both have to be released
        // before the layout can stretch the list.
        treeBox->setMinimumWidth(0);
        treeBox->setMaximumWidth(QWIDGETSIZE_MAX);
        Label2->setText(QStringLiteral("恢复"));
    }
}

// ---- Column widths ----------------------------------------------------------------------

void frm内部凭证换税控发票处理::setDesignWidths(FlexGrid* grid, std::vector<double> columnWidths, double gridWidth) {
    designWidths_.insert(grid, {std::move(columnWidths), gridWidth});
}

void frm内部凭证换税控发票处理::自适应宽度(FlexGrid* grid, int lastColumn) {
    const DesignWidths d = designWidths_.value(grid);
    const std::vector<double> widths = ProportionalColumnWidths(PixelsToTwips(grid->width()), d.columns, d.grid, lastColumn);
    for (size_t i = 0; i < widths.size(); ++i) grid->setColWidth(int(i), widths[i]);
}
