/*
 * The screen gathers an office, charge items, receipt types, issue dates and a payment method,
 * reads the matching receipt lines, and shows them in a grid that can be filtered by payer,
 * exported or printed. One list of lines feeds both grids, which read their cells from it on
 * demand; the filter picks positions in that list and does not query again. Reading and filtering
 * share one run protocol: beginRun locks the inputs, keepPainting handles events and reports a
 * stop, endRun unlocks. Since events are handled in the middle of a run, running_ has to guard
 * against a second run and an early close.
 */
#include "invoicing/invoice_report_form.h"
#include "common/date_box.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/grid_print.h"
#include "common/payment_methods.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {
// Hands back the widget with its own type, so a control can be created, named and assigned in one
// expression.
template <typename W>
W* InvoiceReportNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The column order must match the switch in InvoiceReportFill. The closing bar opens a twelfth
// column, number 11, which has no case there and is kept at width 0.
const QString kInvoiceReportFormat = QStringLiteral(
    "^序 |<票据簿编号|<票据号码  |<付款人                    |<收费项目          |<摘    要                    "
    "|>金额       |>税额     |<开票日期  |<开票人|<收款日期  |");
// The same columns as above with a shorter tax caption, so InvoiceReportFill can serve both grids.
const QString kInvoiceReportFilterFormat = QStringLiteral(
    "^序 |<票据簿编号|<票据号码  |<付款人                    |<收费项目          |<摘    要                    "
    "|>金额       |>税额   |<开票日期  |<开票人|<收款日期  |");
const QColor kInvoiceReportTotalsBack(0xE0, 0xE0, 0xE0);
const QString kInvoiceReportAllMethods = QStringLiteral("选择全部");

// The key Form_Load stored with the node: 'S' and the category name, 'X' and the item code, or the
// receipt type code and 'P'.
QString InvoiceReportKey(const QTreeWidgetItem* n) { return n->data(0, Qt::UserRole).toString(); }

// Shows the records (those at `picked`, when given) as the grid's data rows (its header
// kept), and `totals` as a last row when given: the grid reads each cell from the records
// when it is drawn or exported, nothing is copied.
void InvoiceReportFill(FlexGrid& grid, const InvoiceDetailList& records,
                       const std::optional<QList<int>>& picked = {}, const QStringList& totals = {}) {
    // A `picked` that is given but empty shows no lines, while a missing one shows them all. The
    // totals row takes the index after the last line: 3 lines with totals make 4 data rows, and
    // row 3 is the totals.
    const int shown = int(picked ? picked->size() : records.size());
    // The reader captures its own copies of the list, the picks and the totals, so the grid can go
    // on drawing after the form's records_ is replaced or the caller's picks are gone.
    grid.setDataRows({shown + (totals.isEmpty() ? 0 : 1), [records, picked, totals, shown](int i, int col) -> QString {
                          // This test must come before the lookup below, since `shown` is one past
                          // the last line. value() gives an empty text for the columns the totals
                          // leave out.
                          if (i == shown) return totals.value(col);
                          const InvoiceDetailLine r = records[picked ? picked->at(i) : i];
                          switch (col) {
                          // 序 counts the rows shown, not the positions in the list: with picks 4
                          // and 9 the rows are numbered 1 and 2.
                          case 0: return QString::number(i + 1);
                          case 1: return r.入库单编号();
                          case 2: return r.票据编号();
                          case 3: return r.付款人();
                          case 4: return r.项目();
                          case 5: return r.摘要();
                          case 6: return r.amountText();
                          case 7: return r.taxText();
                          case 8: return r.开票日期();
                          case 9: return r.开票人();
                          case 10: return r.收款日期();
                          default: return {};
                          }
                      }});
}

// Makes an empty grid, header row only, that selects by row and cannot be edited;
// InvoiceReportFill supplies the data rows later.
FlexGrid* InvoiceReportGrid(QWidget* parent, const QString& name, const QString& format) {
    auto* g = InvoiceReportNamed(new FlexGrid(parent), name);
    g->setFixedRows(1);
    g->setFormatString(format);
    g->setFixedCols(1);
    g->setRows(1);
    g->setColWidth(11, 0);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionByRow(true);
    return g;
}
}  // namespace

// Builds the controls, connects them and loads the choices last, because Form_Load fills widgets
// that must exist by then. The connections are already live during that load, which is why it sets
// passingTicks_.
frm开票数据统计::frm开票数据统计(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("开票数据统计"));
    resize(TwipsToPixels(14000), TwipsToPixels(8500));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    root->addLayout(body, 1);

    // The strip that hides and shows the left panel.
    Picture4 = InvoiceReportNamed(new QFrame(this), QStringLiteral("Picture4"));
    Picture4->setFixedWidth(TwipsToPixels(285));
    Picture4->setAutoFillBackground(true);
    QPalette stripPalette = Picture4->palette();
    stripPalette.setColor(QPalette::Window, QColor(0xD7, 0xD7, 0xD7));
    Picture4->setPalette(stripPalette);
    auto* strip = new QVBoxLayout(Picture4);
    strip->setContentsMargins(1, 4, 1, 4);
    Label6 = InvoiceReportNamed(new QLabel(QStringLiteral("隐藏"), Picture4), QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setWordWrap(true);
    Label6->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter and passed on
    // to Label6_Click.
    Label6->installEventFilter(this);
    strip->addWidget(Label6);
    strip->addStretch();
    body->addWidget(Picture4);

    // The left panel with every input.
    Picture2 = InvoiceReportNamed(new QWidget(this), QStringLiteral("Picture2"));
    Picture2->setFixedWidth(TwipsToPixels(3345));
    auto* leftBox = new QVBoxLayout(Picture2);
    leftBox->setContentsMargins(0, 0, 0, 0);
    Frame1 = InvoiceReportNamed(new QGroupBox(QStringLiteral("选择管理处"), Picture2), QStringLiteral("Frame1"));
    leftBox->addWidget(Frame1);
    auto* frame1Box = new QVBoxLayout(Frame1);
    Combo1 = InvoiceReportNamed(new QComboBox(Frame1), QStringLiteral("Combo1"));
    frame1Box->addWidget(Combo1);

    // The labels in use are numbers 1 and 2; slot 0 is set to null so that it holds no stray
    // pointer.
    Label1[0] = nullptr;
    auto* itemsHead = new QHBoxLayout;
    Label1[2] = InvoiceReportNamed(new QLabel(QStringLiteral("收费项目"), Frame1), QStringLiteral("Label1_2"));
    Check2 = InvoiceReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check2"));
    itemsHead->addWidget(Label1[2]);
    itemsHead->addStretch();
    itemsHead->addWidget(Check2);
    frame1Box->addLayout(itemsHead);
    TreeView1 = InvoiceReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    frame1Box->addWidget(TreeView1, 3);

    auto* typesHead = new QHBoxLayout;
    Label1[1] = InvoiceReportNamed(new QLabel(QStringLiteral("票据类型"), Frame1), QStringLiteral("Label1_1"));
    Check1 = InvoiceReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check1"));
    typesHead->addWidget(Label1[1]);
    typesHead->addStretch();
    typesHead->addWidget(Check1);
    frame1Box->addLayout(typesHead);
    TreeView2 = InvoiceReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setRootIsDecorated(false);
    TreeView2->header()->setStretchLastSection(false);
    TreeView2->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    frame1Box->addWidget(TreeView2, 2);

    // The bottom box, and the filter panel that covers it.
    bottomStack_ = new QStackedLayout;
    frame1Box->addLayout(bottomStack_);
    Picture1 = InvoiceReportNamed(new QWidget(Frame1), QStringLiteral("Picture1"));
    auto* p1 = new QGridLayout(Picture1);
    p1->setContentsMargins(0, 4, 0, 0);
    Label2 = new QLabel(QStringLiteral("开票日期"), Picture1);
    DTPicker1 = InvoiceReportNamed(new DateBox(Picture1), QStringLiteral("DTPicker1"));
    Label3 = new QLabel(QStringLiteral("至"), Picture1);
    DTPicker2 = InvoiceReportNamed(new DateBox(Picture1), QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // The size hint depends on the display format, so it is read after the format has been
        // set.
        d->setMinimumWidth(d->sizeHint().width());
    }
    Label4 = new QLabel(QStringLiteral("收款方式"), Picture1);
    Combo2 = InvoiceReportNamed(new QComboBox(Picture1), QStringLiteral("Combo2"));
    Check3 = InvoiceReportNamed(new QCheckBox(QStringLiteral("仅显示未收款票据"), Picture1), QStringLiteral("Check3"));
    p1->addWidget(Label2, 0, 0);
    p1->addWidget(DTPicker1, 0, 1);
    p1->addWidget(Label3, 1, 0, Qt::AlignRight);
    p1->addWidget(DTPicker2, 1, 1);
    p1->addWidget(Label4, 2, 0);
    p1->addWidget(Combo2, 2, 1);
    p1->addWidget(Check3, 3, 0, 1, 2);
    auto* buttons = new QGridLayout;
    // The position of a caption is the index Command1_Click receives: 0 runs, 1 exports, 2 closes,
    // 3 opens the filter, 4 prints. The places in the grid layout below follow a different order,
    // so moving a button there does not change what it does.
    const QString captions[5] = {QStringLiteral("统计"), QStringLiteral("输出"), QStringLiteral("退出"),
                                 QStringLiteral("筛选"), QStringLiteral("打印")};
    for (int i = 0; i < 5; ++i)
        Command1[i] = InvoiceReportNamed(new QPushButton(captions[i], Picture1), QStringLiteral("Command1_%1").arg(i));
    buttons->addWidget(Command1[0], 0, 0);
    buttons->addWidget(Command1[3], 0, 1);
    buttons->addWidget(Command1[1], 0, 2);
    buttons->addWidget(Command1[4], 1, 0);
    buttons->addWidget(Command1[2], 1, 2);
    p1->addLayout(buttons, 4, 0, 1, 2);
    bottomStack_->addWidget(Picture1);

    Picture3 = InvoiceReportNamed(new QWidget(Frame1), QStringLiteral("Picture3"));
    auto* p3 = new QGridLayout(Picture3);
    p3->setContentsMargins(0, 4, 0, 0);
    Label7 = new QLabel(QStringLiteral("输入付款人"), Picture3);
    Text1 = InvoiceReportNamed(new QLineEdit(Picture3), QStringLiteral("Text1"));
    Command2 = InvoiceReportNamed(new QPushButton(QStringLiteral("确定"), Picture3), QStringLiteral("Command2"));
    Command3 = InvoiceReportNamed(new QPushButton(QStringLiteral("输出"), Picture3), QStringLiteral("Command3"));
    Command4 = InvoiceReportNamed(new QPushButton(QStringLiteral("关闭"), Picture3), QStringLiteral("Command4"));
    p3->addWidget(Label7, 0, 0, 1, 3);
    p3->addWidget(Text1, 1, 0, 1, 3);
    p3->addWidget(Command2, 2, 0);
    p3->addWidget(Command3, 2, 1);
    p3->addWidget(Command4, 2, 2);
    p3->setRowStretch(3, 1);
    bottomStack_->addWidget(Picture3);
    bottomStack_->setCurrentWidget(Picture1);
    body->addWidget(Picture2);

    // The list.
    auto* right = new QVBoxLayout;
    Label5 = InvoiceReportNamed(new QLabel(QStringLiteral("开票数据明细表"), this), QStringLiteral("Label5"));
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSizeF(15);
    Label5->setFont(titleFont);
    Label5->setAlignment(Qt::AlignCenter);
    right->addWidget(Label5);
    Frame2 = InvoiceReportNamed(new QGroupBox(QStringLiteral("开票数据清单"), this), QStringLiteral("Frame2"));
    // Both grids occupy the same place. The one in front is the shown list, which shownGrid looks
    // up for printing.
    gridStack_ = new QStackedLayout(Frame2);
    MSFlexGrid1 = InvoiceReportGrid(Frame2, QStringLiteral("MSFlexGrid1"), kInvoiceReportFormat);
    MSFlexGrid2 = InvoiceReportGrid(Frame2, QStringLiteral("MSFlexGrid2"), kInvoiceReportFilterFormat);
    gridStack_->addWidget(MSFlexGrid1);
    gridStack_->addWidget(MSFlexGrid2);
    gridStack_->setCurrentWidget(MSFlexGrid1);
    right->addWidget(Frame2, 1);
    body->addLayout(right, 1);

    StatusBar1 = InvoiceReportNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = InvoiceReportNamed(new QProgressBar(StatusBar1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(TwipsToPixels(3000));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    StatusBar1->addPermanentWidget(ProgressBar1);
    cmdStop = InvoiceReportNamed(new QPushButton(QStringLiteral("停止"), StatusBar1), QStringLiteral("cmdStop"));
    cmdStop->hide();
    StatusBar1->addPermanentWidget(cmdStop);
    root->addWidget(StatusBar1);

    QWidget* order[] = {Combo1, Check2, TreeView1, Check1, TreeView2, DTPicker1, DTPicker2, Combo2, Check3,
                        Command1[0], Command1[3], Command1[1], Command1[4], Command1[2], Text1, Command2,
                        Command3, Command4, MSFlexGrid1, MSFlexGrid2};
    // Each call links one neighbouring pair, so the array reads as the whole tab chain from first
    // to last.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // clicked is sent for a user's click but not for setChecked, so ticking these boxes from code
    // would leave the trees as they are.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    // itemChanged comes for changes made by code as well as by the user; passingTicks_ tells the
    // two apart. TreeView2 is a flat list with nothing to pass down, so it needs no such handler.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    for (int i = 0; i < 5; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { Command2_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stopRun(); });

    Form_Load();
}

// Fills the lists from the database and sets both dates to today. A DbError ends the loading where
// it stands: lists filled before it keep their entries, later ones stay empty, and the dates are
// set all the same.
void frm开票数据统计::Form_Load() {
    const QIcon& itemIcon = FileNodeIcon();
    const QIcon& groupIcon = FolderNodeIcon();
    try {
        for (const OfficeEntry& o : LoadInvoiceReportOffices(db_)) Combo1->addItem(o.text(), o.code);
        // A combo box selects its first entry by itself when it is filled. Clearing that makes the
        // user choose an office, and 开票明细统计 does nothing until one is chosen.
        Combo1->setCurrentIndex(-1);

        // Every setCheckState below sends itemChanged; with the flag up TreeView1_NodeCheck
        // returns at once.
        passingTicks_ = true;
        TreeView1->clear();
        for (const InvoiceReportCategory& c : LoadInvoiceReportItems(db_)) {
            auto* node = new QTreeWidgetItem(TreeView1, {c.name});
            // The letter in front separates categories from items in the same tree. The run takes
            // the 'X' keys and cuts the letter off, so item code 012 is stored as X012.
            node->setData(0, Qt::UserRole, u'S' + c.name);
            node->setIcon(0, groupIcon);
            node->setCheckState(0, Qt::Unchecked);
            for (const InvoiceReportItem& item : c.items) {
                auto* child = new QTreeWidgetItem(node, {item.name});
                child->setData(0, Qt::UserRole, u'X' + item.code);
                child->setIcon(0, itemIcon);
                child->setCheckState(0, Qt::Unchecked);
            }
        }
        passingTicks_ = false;

        Combo2->clear();
        // This entry must stay first: the run recognises it by index 0 together with its text, and
        // collects the method names from index 1 on.
        Combo2->addItem(kInvoiceReportAllMethods);
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo2->addItem(m.name);
        Combo2->setCurrentIndex(0);

        TreeView2->clear();
        for (const InvoiceReportType& t : LoadInvoiceReportTypes(db_)) {
            auto* node = new QTreeWidgetItem(TreeView2, {t.code + u' ' + t.name});
            node->setData(0, Qt::UserRole, t.code + u'P');
            node->setIcon(0, t.taxControl ? groupIcon : itemIcon);
            node->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError& e) {
        // The exception may have skipped the reset above. With the flag left up, ticking a
        // category would no longer reach its items.
        passingTicks_ = false;
        ShowErrorBrief(e);
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

bool frm开票数据统计::eventFilter(QObject* watched, QEvent* event) {
    // Reacts to the release of the left button and consumes it; other events go on to the base
    // class.
    if (watched == Label6 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label6_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool frm开票数据统计::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        // Applies when the form sits in an MDI sub-window. The isMaximized test keeps later
        // activations from maximizing it again.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
    }
    return QWidget::event(e);
}

// The iterator visits parents and children alike, so each node gets its tick directly. The flag
// keeps a category from passing its tick to its items a second time.
void frm开票数据统计::setAllChecks(QTreeWidget* tree, bool on) {
    passingTicks_ = true;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    passingTicks_ = false;
}

void frm开票数据统计::Check1_Click() { setAllChecks(TreeView2, Check1->isChecked()); }
void frm开票数据统计::Check2_Click() { setAllChecks(TreeView1, Check2->isChecked()); }

// Ticks go down from a category to its items but not back up. Untick one of three items and the
// category stays ticked; the run still lists just the two, because it looks at items alone.
void frm开票数据统计::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (passingTicks_ || !node || node->childCount() == 0) return;
    const Qt::CheckState state = node->checkState(0);
    passingTicks_ = true;
    for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, state);
    passingTicks_ = false;
}

// Takes everything after the first space and keeps later spaces: "01 A B" gives "A B". A text
// without a space gives an empty name.
QString frm开票数据统计::officeName() const { return Combo1->currentText().section(u' ', 1); }

void frm开票数据统计::Command1_Click(int index) {
    switch (index) {
    case 0: 开票明细统计(); break;
    case 1:
        // The office name goes into the title, so nothing is exported while no office is chosen.
        if (Combo1->currentText().isEmpty()) return;
        ShowGridExport(MSFlexGrid1, QStringLiteral("开票明细表"),
                       u'(' + officeName() + u')' + QStringLiteral(" 开票明细表"),
                       InvoiceReportDateRange(DTPicker1->date(), DTPicker2->date()), this);
        break;
    case 2: close(); break;
    case 3:
        bottomStack_->setCurrentWidget(Picture3);
        Text1->setFocus();
        break;
    case 4: printShownList(); break;
    default: break;
    }
}

// Checks the inputs, turns the ticks into a query, and reads the lines between beginRun and
// endRun. Every check comes before beginRun, so an early return leaves nothing locked.
void frm开票数据统计::开票明细统计() {
    // keepPainting handles events during a run, so a call can arrive while another is still on the
    // stack.
    if (running_) return;
    if (Combo1->currentIndex() < 0 || Combo2->currentIndex() < 0) return;
    // Equal dates pass and give a range of one day.
    if (DTPicker1->date() > DTPicker2->date()) {
        MsgBox(QStringLiteral("收款日期起始日期不能大于终止日期，请重新选择！"), kAppTitle);
        return;
    }
    InvoiceDetailQuery query;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const QString key = InvoiceReportKey(*it);
        if (key.startsWith(u'X') && (*it)->checkState(0) == Qt::Checked) query.itemCodes << key.mid(1);
    }
    if (query.itemCodes.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目!"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked) query.typeCodes << InvoiceReportKey(*it).chopped(1);
    if (query.typeCodes.isEmpty()) {
        MsgBox(QStringLiteral("请选择票据类型!"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    if (Combo2->currentIndex() == 0 && Combo2->currentText() == kInvoiceReportAllMethods) {
        for (int i = 1; i < Combo2->count(); ++i) query.methods << Combo2->itemText(i);
        query.allMethods = true;
    } else {
        query.methods << Combo2->currentText();
    }
    query.officeCode = Combo1->currentData().toString();
    query.from = DTPicker1->date();
    query.to = DTPicker2->date();
    query.uncollectedOnly = Check3->isChecked();

    // The last run's lines go before the new ones are read, not after.
    records_ = {};
    // The grid's reader holds a copy that shares the old lines, so clearing records_ alone would
    // keep them in memory; refilling the grid drops that copy too.
    InvoiceReportFill(*MSFlexGrid1, records_);
    // The number of rows is not known beforehand. A total of 0 gives the bar the range 0 to 0,
    // which Qt shows as a busy indicator.
    beginRun(0);
    try {
        // The lines stream on a connection of their own: the windows work while they come, and
        // a statement another window runs on the program's connection would end the stream.
        static int runs = 0;
        // The counter is static, so all windows of this form share it and no two runs get the same
        // connection name: the first is tv_invoice_report_1, the next tv_invoice_report_2.
        const std::unique_ptr<Db> own = Db::Open(db_.spec(), QStringLiteral("tv_invoice_report_%1").arg(++runs));
        // keepPainting runs inside the reading. When it returns false the reading ends with an
        // empty list, and stopAsked_ tells that apart from a query that found nothing.
        InvoiceDetailList read = ListInvoiceDetail(*own, query, [this](int rows) { return keepPainting(rows); });
        // Stopped: the list stays empty, no part of the lines is shown.
        if (!stopAsked_) {
            records_ = std::move(read);
            showRecords();
            // A close asked for in that moment is not lost: closeWhenDone_ stays set and endRun
            // acts on it.
            stopAsked_ = false;  // 停止 pressed while the whole list was being shown: nothing left to stop
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // Reached after a full list, a stop and a DbError alike. Without it Frame1 would stay disabled
    // and running_ set, and no further run could start.
    endRun(QStringLiteral("统计已停止"));
}

// Every call needs a matching endRun. running_ goes up first because processEvents below may
// already deliver clicks.
void frm开票数据统计::beginRun(int total) {
    running_ = true;
    stopAsked_ = false;
    StatusBar1->clearMessage();
    // The focus goes to 停止 while the inputs are locked, and comes back when the run ends.
    focusBeforeRun_ = QApplication::focusWidget();
    cmdStop->setEnabled(true);
    cmdStop->show();
    // The focus moves only if it was on a control about to be disabled; focus elsewhere in the
    // program is left alone.
    if (focusBeforeRun_ && Frame1->isAncestorOf(focusBeforeRun_)) cmdStop->setFocus();
    Frame1->setEnabled(false);
    ProgressBar1->setRange(0, std::max(total, 0));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Lets the locked inputs and the bar appear before the work starts. The 50 ms of keepPainting
    // count from after this.
    QApplication::processEvents();
    sincePaint_.start();
}

// Cheap enough to call for many rows: it handles events at most once per 50 ms and otherwise just
// reads the flag. A press of 停止 is therefore noticed at the first call after that interval.
// Callers must expect other handlers to run inside it.
bool frm开票数据统计::keepPainting(int done) {
    // Painting more often would cost more than the rows between.
    if (sincePaint_.elapsed() >= 50) {
        // With a maximum of 0 the bar is a busy indicator and gets no value; otherwise `done` is
        // capped at the end of the range.
        if (ProgressBar1->maximum() > 0) ProgressBar1->setValue(std::min(done, ProgressBar1->maximum()));
        QApplication::processEvents();
        sincePaint_.restart();
    }
    return !stopAsked_;
}

void frm开票数据统计::endRun(const QString& stoppedText) {
    ProgressBar1->hide();
    cmdStop->hide();
    Frame1->setEnabled(true);
    // Frame1 has to be enabled before this, since a disabled control cannot take the focus. A
    // control that was hidden meanwhile is passed over.
    if (focusBeforeRun_ && focusBeforeRun_->isVisible() && focusBeforeRun_->isEnabled()) focusBeforeRun_->setFocus();
    focusBeforeRun_ = nullptr;
    if (stopAsked_) StatusBar1->showMessage(stoppedText);
    stopAsked_ = false;
    running_ = false;
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        // The close is posted to the event loop, so it happens after the method that ran the work
        // has returned. running_ is down by then, and closeEvent lets it through.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// While a run is going on the close is refused and turned into a stop request. The next
// keepPainting returns false, the run unwinds, and endRun closes the window.
void frm开票数据统计::closeEvent(QCloseEvent* e) {
    // A run in progress stops first; the screen closes once it has ended.
    if (running_) {
        closeWhenDone_ = true;
        stopAsked_ = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Puts records_ into the main grid. An empty list gets the header alone, without a totals row.
void frm开票数据统计::showRecords() {
    FlexGrid& g = *MSFlexGrid1;
    if (records_.isEmpty()) {
        InvoiceReportFill(g, records_);
    } else {
        const InvoiceDetailTotals totals = SumInvoiceDetail(records_);
        // The totals are placed by column number: the caption in 1, the amount in 6, the tax in 7.
        // The columns after that are empty.
        InvoiceReportFill(g, records_, {},
                          {QString(), QStringLiteral("合计："), {}, {}, {}, {}, totals.amount.toString(2), totals.tax.toString(2)});
        // Gives the screen a chance to catch up before the columns are measured. The answer is
        // ignored because the list is already complete.
        keepPainting(0);
        // The totals are the last row: 3 lines make 5 rows with the header, so this is row 4.
        const int row = g.rows() - 1;
        for (int c = 1; c < g.cols(); ++c) {
            g.setCellBackColor(row, c, kInvoiceReportTotalsBack);
            g.setCellFontBold(row, c, true);
        }
        // Every column, 序 and the bold totals included, as wide as its widest text; the
        // widths never narrow, so they carry over from run to run.
        GridWidenShownColumns(g, this);
        g.setRow(row);
    }
    for (int c : {0, 1, 2}) g.setMergeCol(c, true);
    // Comes after the widening, so column 11 is hidden again whatever happened to the widths
    // above.
    g.setColWidth(11, 0);
}

// Filters the lines already read by a part of the payer's name, matching case, and shows the hits
// with their total in the second grid. An empty payer changes nothing. Enter in Text1 leads here
// as well as the button.
void frm开票数据统计::Command2_Click() {
    if (running_) return;
    const QString payer = Text1->text().trimmed();
    if (payer.isEmpty()) return;
    beginRun(int(records_.size()));
    QList<int> shown;
    Money amount;
    // Starting at -1 makes the first line count as a new receipt, so `match` is worked out before
    // it is used.
    qsizetype receipt = -1;
    bool match = false;
    const InvoiceDetailList& records = records_;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i % 1024 == 0 && !keepPainting(int(i))) break;
        const InvoiceDetailLine r = records[i];
        // The payer belongs to the receipt, so it is compared once per receipt: four lines of
        // receipts 0, 0, 0, 1 take two comparisons.
        if (r.receipt() != receipt) {  // a receipt's lines stand together
            receipt = r.receipt();
            match = r.付款人().contains(payer, Qt::CaseSensitive);
        }
        if (match) {
            shown << int(i);
            amount += r.金额();
        }
    }
    // Stopped: the lists stay as they were.
    if (!stopAsked_ && !shown.isEmpty()) {
        FlexGrid& g = *MSFlexGrid2;
        // The picks are positions in records_, so the grid gets the same list along with them.
        // This total covers the amount and leaves the tax column empty.
        InvoiceReportFill(g, records_, shown, {QString(), QStringLiteral("合计"), {}, {}, {}, {}, amount.toString(2)});
        keepPainting(int(records.size()));
        GridWidenShownColumns(g, this);
        gridStack_->setCurrentWidget(MSFlexGrid2);
        stopAsked_ = false;  // pressed while the whole list was being shown
    } else if (!stopAsked_) {
        // No hit: `shown` is passed although it is empty, which leaves the header alone; without
        // it every line would appear. The stack is not switched, so the grid in front stays in
        // front.
        InvoiceReportFill(*MSFlexGrid2, records_, shown);
    }
    endRun(QStringLiteral("筛选已停止"));
}

// Exports the filtered grid with the payer in its title and file caption, so an empty payer
// exports nothing.
void frm开票数据统计::Command3_Click() {
    const QString payer = Text1->text().trimmed();
    if (payer.isEmpty()) return;
    ShowGridExport(MSFlexGrid2, payer + QStringLiteral("开票明细表"), u'(' + payer + u')' + QStringLiteral(" 开票明细表"),
                   InvoiceReportDateRange(DTPicker1->date(), DTPicker2->date()), this);
}

// Leaves the filter: the second grid goes back to its header and the full list comes to the front.
// records_ and the payer text stay, so the filter can be opened again without a new run.
void frm开票数据统计::Command4_Click() {
    MSFlexGrid2->setRows(1);
    gridStack_->setCurrentWidget(MSFlexGrid1);
    bottomStack_->setCurrentWidget(Picture1);
    // The 筛选 button sits on Picture1, which is why that page is brought up first.
    Command1[3]->setFocus();
}

// The label's text is the state, naming what the next click will do. It starts as 隐藏, so the first
// click hides the panel and turns it to 显示; the list then takes the freed width.
void frm开票数据统计::Label6_Click() {
    const bool hide = Label6->text() != QStringLiteral("显示");
    Label6->setText(hide ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    Picture2->setVisible(!hide);
}

FlexGrid* frm开票数据统计::shownGrid() const {
    return gridStack_->currentWidget() == MSFlexGrid2 ? MSFlexGrid2 : MSFlexGrid1;
}

void frm开票数据统计::printShownList() {
    FlexGrid* grid = shownGrid();
    // One row is the header alone, so there is nothing to print.
    if (grid->rows() < 2) return;
    // The title names whatever narrowed the list: the payer for the filtered grid, the office for
    // the full one.
    const QString who = grid == MSFlexGrid2 ? Text1->text().trimmed() : officeName();
    const QString title = u'(' + who + u')' + QStringLiteral(" 开票明细表");
    const QString subtitle = InvoiceReportDateRange(DTPicker1->date(), DTPicker2->date());
    const double sample = GridPrintSampleWidth(grid->font());
    RunPrintJob(title, [&](QPrinter& printer) {
        int rowsPerPage = 0;
        PrintGrid(printer, *grid, title, subtitle, QStringLiteral("宋体"), 9, sample, rowsPerPage, false, sample / 9,
                  true);
    });
}
