/*
 * Builds and drives a two-view window over one database handle: the first view generates
 * receivables and builds payment notices, the second deletes notices. Choices cascade from office
 * to buildings to payers, and the action handlers read the selected rows back through chosenCodes
 * and chosenKeys. The list rows carry their database key and code as item data, so the handlers
 * work from those and not from the visible text. Generation and notice building run on the GUI
 * thread and pump events through progress callbacks, with running_ and the disabled window
 * guarding against re-entry. The handlers catch DbError and show it.
 */
#include "receivables/receivable_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/screens.h"
#include "common/screens_requests.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "receivables/generation.h"
#include "receivables/ledger.h"
#include "receivables/payment_notices.h"
#include "receivables/typed_values.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Second data slot of a list row. Qt::UserRole holds the numeric key that chosenKeys reads, and
// this one holds the text code that chosenCodes reads.
constexpr int kReceivableEntryCode = Qt::UserRole + 1;

void ReceivableNamed(QWidget* w, const char* name) { w->setObjectName(QString::fromUtf8(name)); }

// MultiSelection lets a plain click toggle one row without Ctrl or Shift, so a set of rows builds
// up click by click.
QListWidget* ReceivableList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    ReceivableNamed(l, name);
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    return l;
}

// Replaces the whole content, so any selection in the list is lost as well. Passing the list as
// the parent both appends the item and gives the list ownership, so nothing here has to delete it.
void ReceivableFill(QListWidget* list, const QList<ReceivableListEntry>& entries) {
    list->clear();
    for (const ReceivableListEntry& e : entries) {
        auto* item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.key);
        item->setData(kReceivableEntryCode, e.code);
    }
}

// The busy pointer from here to the end of the scope.
QString ReceivableOfficeCode(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : OfficeCodeOf(c->currentText()); }
}

// Creates the widgets first, then the layouts, the hidden deletion view and the signal
// connections, and loads data last. Qt's parent-child tree owns the widgets, so the raw member
// pointers need no delete.
Frm应收款处理::Frm应收款处理(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("应收帐处理"));
    resize(980, 640);

    // ---- generation view
    cobGYD = new QComboBox(this);
    ReceivableNamed(cobGYD, "cobGYD");
    const char* text5[] = {"Text5_0", "Text5_1"};
    for (int i = 0; i < 2; ++i) {
        Text5[i] = new QLineEdit(this);
        ReceivableNamed(Text5[i], text5[i]);
        Text5[i]->setMaxLength(6);
    }
    Option1[0] = new QRadioButton(QStringLiteral("业主"), this);
    Option1[1] = new QRadioButton(QStringLiteral("租赁户"), this);
    ReceivableNamed(Option1[0], "Option1_0");
    ReceivableNamed(Option1[1], "Option1_1");
    // Radio buttons under the same parent exclude one another. These two sit directly on the form
    // and the three Option2 buttons sit in Frame4, so the two sets do not disturb each other.
    Option1[0]->setChecked(true);
    List1 = ReceivableList(this, "List1");
    List4 = ReceivableList(this, "List4");
    List2 = ReceivableList(this, "List2");
    List3 = ReceivableList(this, "List3");
    Check1 = new QCheckBox(QStringLiteral("全选"), this);
    Check2 = new QCheckBox(QStringLiteral("全选"), this);
    Check3 = new QCheckBox(QStringLiteral("全选"), this);
    Check4 = new QCheckBox(QStringLiteral("全选"), this);
    ReceivableNamed(Check1, "Check1");
    ReceivableNamed(Check2, "Check2");
    ReceivableNamed(Check3, "Check3");
    ReceivableNamed(Check4, "Check4");
    Command2 = new QPushButton(QStringLiteral("应收生成"), this);
    ReceivableNamed(Command2, "Command2");
    CmdPrint = new QPushButton(QStringLiteral("打印通知单"), this);
    ReceivableNamed(CmdPrint, "CmdPrint");
    Command1 = new QPushButton(QStringLiteral("通知单删除"), this);
    ReceivableNamed(Command1, "Command1");
    labText = new QLabel(this);
    ReceivableNamed(labText, "labText");
    FramePrint = new QGroupBox(QStringLiteral("打印通知单"), this);
    Check5 = new QCheckBox(QStringLiteral("按月份合并"), FramePrint);
    ReceivableNamed(Check5, "Check5");
    Text7 = new QLineEdit(FramePrint);
    ReceivableNamed(Text7, "Text7");
    InstallIntegerFilter(Text7);
    Check8 = new QCheckBox(QStringLiteral("只打印差额（备注为差额的应收）"), FramePrint);
    ReceivableNamed(Check8, "Check8");
    auto* printLayout = new QGridLayout(FramePrint);
    printLayout->addWidget(Check5, 0, 0);
    printLayout->addWidget(new QLabel(QStringLiteral("合并月份数"), FramePrint), 0, 1);
    printLayout->addWidget(Text7, 0, 2);
    printLayout->addWidget(new QLabel(QStringLiteral("个月"), FramePrint), 0, 3);
    printLayout->addWidget(Check8, 1, 0, 1, 4);

    StatusBar1 = new QStatusBar(this);
    // The empty texts are slots filled below or at run time. Panel 4 is the one that stretches,
    // and CmdPrint_Click writes its ready message there.
    const char* panelTexts[] = {"部门", "", "岗位", "", "", "", ""};
    for (int i = 0; i < 7; ++i) {
        Panels[i] = new QLabel(QString::fromUtf8(panelTexts[i]), StatusBar1);
        StatusBar1->addWidget(Panels[i], i == 4 ? 1 : 0);
    }
    Panels[1]->setText(u' ' + gDeptName);
    Panels[3]->setText(u' ' + gPostName);
    Panels[5]->setText(Today().toString(QStringLiteral("yyyy-MM-dd")));
    Panels[6]->setText(Now().toString(QStringLiteral("HH:mm:ss")));

    // Wraps a list and its select-all box in a titled frame. The layout belongs to the frame, so
    // adding the two widgets moves them from the form to the frame as children.
    auto boxed = [this](const QString& title, QListWidget* list, QCheckBox* all) {
        auto* g = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(g);
        v->addWidget(all);
        v->addWidget(list);
        return g;
    };
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    top->addWidget(cobGYD, 1);
    top->addWidget(new QLabel(QStringLiteral("年月范围"), this));
    top->addWidget(Text5[0]);
    top->addWidget(new QLabel(QStringLiteral("—"), this));
    top->addWidget(Text5[1]);
    top->addWidget(Option1[0]);
    top->addWidget(Option1[1]);
    auto* left = new QVBoxLayout;
    left->addWidget(boxed(QStringLiteral("地址(门牌)"), List1, Check1), 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(boxed(QStringLiteral("收费项目选择"), List2, Check2));
    lower->addWidget(boxed(QStringLiteral("房屋性质选择"), List3, Check3));
    left->addLayout(lower, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(boxed(QStringLiteral("地址(室号)"), List4, Check4), 1);
    right->addWidget(FramePrint);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(CmdPrint);
    buttons->addWidget(Command1);
    right->addLayout(buttons);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addWidget(labText);
    main->addWidget(StatusBar1);

    // ---- deletion view, laid over the generation controls
    Picture1 = new QWidget(this);
    ReceivableNamed(Picture1, "Picture1");
    Picture1->setAutoFillBackground(true);
    Combo2 = new QComboBox(Picture1);
    ReceivableNamed(Combo2, "Combo2");
    Combo3 = new QComboBox(Picture1);
    ReceivableNamed(Combo3, "Combo3");
    List5 = new QListWidget(Picture1);
    ReceivableNamed(List5, "List5");
    Check6 = new QCheckBox(QStringLiteral("显示已退户的业户"), Picture1);
    ReceivableNamed(Check6, "Check6");
    for (int i = 0; i < 2; ++i) {
        Text6[i] = new QLineEdit(Picture1);
        Text6[i]->setReadOnly(true);
        Text8[i] = new QLineEdit(Picture1);
        Text8[i]->setMaxLength(6);
    }
    ReceivableNamed(Text6[0], "Text6_0");
    ReceivableNamed(Text6[1], "Text6_1");
    ReceivableNamed(Text8[0], "Text8_0");
    ReceivableNamed(Text8[1], "Text8_1");
    Grid2 = new FlexGrid(Picture1);
    ReceivableNamed(Grid2, "Grid2");
    // The format has four columns, and the last has no heading: List5_Click stores the raw notice
    // id there, and Grid2_Click and Command11_Click read it back. Changing the column order means
    // changing those three together.
    Grid2->setFormatString(QStringLiteral("<序  |<年月    |<号码         |"));
    Grid2->setSelectionByRow(true);
    ResetGrid(*Grid2);
    Grid3 = new FlexGrid(Picture1);
    ReceivableNamed(Grid3, "Grid3");
    Grid3->setFormatString(QStringLiteral("<序 |<年月   |<收费项目               |>应收金额 "));
    ResetGrid(*Grid3);
    Command11 = new QPushButton(QStringLiteral("删除所选通知单"), Picture1);
    ReceivableNamed(Command11, "Command11");
    Check7 = new QCheckBox(QStringLiteral("同时删除应收账"), Picture1);
    ReceivableNamed(Check7, "Check7");
    Frame4 = new QGroupBox(QStringLiteral("批处理删除"), Picture1);
    const char* scopes[] = {"按小区/管理处", "按所选门牌", "按所选住户"};
    const char* scopeNames[] = {"Option2_0", "Option2_1", "Option2_2"};
    auto* frame4 = new QVBoxLayout(Frame4);
    for (int i = 0; i < 3; ++i) {
        Option2[i] = new QRadioButton(QString::fromUtf8(scopes[i]), Frame4);
        ReceivableNamed(Option2[i], scopeNames[i]);
        frame4->addWidget(Option2[i]);
    }
    // The household scope is preselected, the narrowest of the three, so a batch reaches a whole
    // building or office only after a deliberate change.
    Option2[2]->setChecked(true);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("年月范围："), Frame4));
    range->addWidget(new QLabel(QStringLiteral("从"), Frame4));
    range->addWidget(Text8[0]);
    range->addWidget(new QLabel(QStringLiteral("到"), Frame4));
    range->addWidget(Text8[1]);
    frame4->addLayout(range);
    Command4 = new QPushButton(QStringLiteral("开始批处理删除"), Frame4);
    ReceivableNamed(Command4, "Command4");
    Command3 = new QPushButton(QStringLiteral("返回生成界面"), Frame4);
    ReceivableNamed(Command3, "Command3");
    frame4->addWidget(Command4);
    frame4->addWidget(Command3);
    auto* remind = new QLabel(QStringLiteral("【提醒】\n对已经销账的应收帐将不删除，您可以在应收帐调整中删除。"), Frame4);
    remind->setWordWrap(true);
    frame4->addWidget(remind);
    frame4->addStretch(1);

    auto* delLeft = new QVBoxLayout;
    delLeft->addWidget(new QLabel(QStringLiteral("小区"), Picture1));
    delLeft->addWidget(Combo2);
    delLeft->addWidget(new QLabel(QStringLiteral("门牌"), Picture1));
    delLeft->addWidget(Combo3);
    delLeft->addWidget(Check6);
    delLeft->addWidget(new QLabel(QStringLiteral("室/住户"), Picture1));
    delLeft->addWidget(List5, 1);
    delLeft->addWidget(new QLabel(QStringLiteral("业户姓名"), Picture1));
    delLeft->addWidget(Text6[0]);
    delLeft->addWidget(new QLabel(QStringLiteral("通知单数量"), Picture1));
    delLeft->addWidget(Text6[1]);
    auto* delMiddle = new QVBoxLayout;
    auto* delButtons = new QHBoxLayout;
    delButtons->addWidget(Check7);
    delButtons->addWidget(Command11);
    delMiddle->addLayout(delButtons);
    delMiddle->addWidget(new QLabel(QStringLiteral("付款通知单列表"), Picture1));
    delMiddle->addWidget(Grid2, 1);
    delMiddle->addWidget(new QLabel(QStringLiteral("对应通知单应收明细列表"), Picture1));
    delMiddle->addWidget(Grid3, 1);
    auto* del = new QHBoxLayout(Picture1);
    del->addLayout(delLeft, 1);
    del->addLayout(delMiddle, 2);
    del->addWidget(Frame4, 1);
    Picture1->hide();

    // ---- handlers
    connect(cobGYD, &QComboBox::activated, this, [this](int) { cobGYD_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List1_Click(); });
    for (QRadioButton* o : Option1) connect(o, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    // clicked likewise stays silent on setChecked, so code that unticks a select-all box must also
    // restore its caption and deal with the lists itself.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { CheckAll_Click(Check2, List2); });
    connect(Check3, &QCheckBox::clicked, this, [this] { CheckAll_Click(Check3, List3); });
    connect(Check4, &QCheckBox::clicked, this, [this] { CheckAll_Click(Check4, List4); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List5_Click(); });
    connect(Grid2, &FlexGrid::cellClicked, this, [this](int, int) { Grid2_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // With auto-default on, Enter presses whichever of these buttons has the focus when the form
    // is shown inside a dialog.
    for (QPushButton* b : {Command2, CmdPrint, Command1, Command11, Command4, Command3}) b->setAutoDefault(true);

    // Comes last because it fills widgets created above. It reports a DbError itself, so a failed
    // read leaves lists empty but does not stop the window from being constructed.
    loadLists();
}

// Defined here and not in the header because WorkTable is only forward declared there, and
// destroying the unique_ptr needs the complete type.
Frm应收款处理::~Frm应收款处理() = default;

// Centres the window on its first showing only. Later show events leave it wherever the user has
// moved it.
void Frm应收款处理::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

void Frm应收款处理::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the overlay one pixel inside the form and clear of the status bar. At 980 by 640 with
    // a bar 22 high it becomes 978 by 616. The resize call early in the constructor does not reach
    // this line before Picture1 exists, since Qt holds the resize event of a hidden widget until
    // it is shown.
    Picture1->setGeometry(1, 1, width() - 2, height() - 2 - StatusBar1->height());
}

void Frm应收款处理::closeEvent(QCloseEvent* e) {
    // The progress callbacks process events, so a close request can arrive while the generation or
    // notice build is still on the call stack. Accepting it then could take the window away
    // beneath the running handler.
    if (running_) e->ignore();
    else QWidget::closeEvent(e);
}

// Fills the lists that do not depend on a choice. The order matters on failure: a DbError skips
// whatever follows it, so the lists loaded earlier stay usable.
void Frm应收款处理::loadLists() {
    try {
        for (const OfficeEntry& o : LoadOffices(db_)) {
            cobGYD->addItem(o.text(), o.code);
            Combo2->addItem(o.text(), o.code);
        }
        // A combo box selects its first entry as soon as one is added. Going back to -1 makes the
        // user choose an office, and the handlers test for that value.
        cobGYD->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        // Kept as a member because itemText later turns the item codes of receivables into names
        // without another query.
        items_ = DailyChargeItemEntries(db_);
        ReceivableFill(List2, items_);
        ReceivableFill(List3, HouseNatureEntries(db_));
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

// Returns the codes in row order, not in the order of clicking. The result is empty when nothing
// is selected, which CmdPrint_Click uses as its test.
QStringList Frm应收款处理::chosenCodes(const QListWidget* list) const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->data(kReceivableEntryCode).toString();
    return out;
}

// Same walk as chosenCodes, but over the numeric key. It serves the lists whose rows stand for
// database records: buildings in List1 and payers in List4.
QList<qint64> Frm应收款处理::chosenKeys(const QListWidget* list) const {
    QList<qint64> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

// Both sides are trimmed so that padding in a stored code does not spoil the match. A code absent
// from the items loaded at start gives an empty text.
QString Frm应收款处理::itemText(const QString& code) const {
    for (const ReceivableListEntry& e : items_)
        if (e.code.trimmed() == code.trimmed()) return e.text;
    return {};
}

// Empty until a notice print has built its table, and again if a later build fails, because
// CmdPrint_Click drops the old table first.
QString Frm应收款处理::workTableName() const { return workTable_ ? workTable_->name() : QString(); }

// ---- generation view ---------------------------------------------------------

void Frm应收款处理::cobGYD_Click() {
    if (cobGYD->count() == 0 || cobGYD->currentIndex() < 0) return;
    try {
        // Remembers which office the lists belong to. Command2_Click and CmdPrint_Click prefer
        // this value to the current text of the box.
        listOffice_ = cobGYD->currentData().toString();
        ReceivableFill(List1, BuildingEntries(db_, listOffice_));
        Check1->setChecked(false);
        Check1->setText(QStringLiteral("全选"));
        // The refilled building list has no selection yet, so this call ends up emptying the payer
        // list and resetting its select-all box.
        ShouDatatoList4();
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

// Rebuilds the payer list from the selected buildings and the owner or tenant choice. The clearing
// comes before the early return, so that payers of deselected buildings do not linger when no
// building is left. Exceptions pass to the calling handler, which shows them.
void Frm应收款处理::ShouDatatoList4() {
    List4->clear();
    Check4->setChecked(false);
    Check4->setText(QStringLiteral("全选"));
    QList<qint64> buildings = chosenKeys(List1);
    if (buildings.isEmpty()) return;
    ReceivableFill(List4, PayerEntries(db_, buildings, Option1[1]->isChecked()));
}

void Frm应收款处理::List1_Click() {
    // While the select-all box is ticked, Check1_Click has already loaded the payers, and a click
    // on a single building leaves that list as it is.
    if (Check1->isChecked() || clearing_) return;
    try {
        ShouDatatoList4();
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

void Frm应收款处理::Option1_Click() {
    // Without an office there are no buildings to read payers from, so the switch between owners
    // and tenants takes effect once an office is picked.
    if (cobGYD->currentIndex() < 0) return;
    try {
        ShouDatatoList4();
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

void Frm应收款处理::Check1_Click() {
    try {
        if (Check1->isChecked()) {
            Check1->setText(QStringLiteral("取消"));
            List1->selectAll();
            // selectAll does not emit itemClicked, so List1_Click will not run and the payers have
            // to be loaded here.
            ShouDatatoList4();
        } else {
            Check1->setText(QStringLiteral("全选"));
            clearing_ = true;
            List1->clearSelection();
            List4->clear();
            // The flag is lowered here and again in the catch branch. Left raised, it would make
            // List1_Click ignore later clicks on buildings.
            clearing_ = false;
        }
    } catch (const DbError& e) {
        clearing_ = false;
        ShowErrorDetails(e);
    }
}

// Shared by the item, nature and payer lists. The box has already changed state when clicked
// arrives, so isChecked gives the new state. No other list depends on these three, hence no
// reload, unlike in Check1_Click.
void Frm应收款处理::CheckAll_Click(QCheckBox* box, QListWidget* list) {
    if (box->isChecked()) {
        box->setText(QStringLiteral("取消"));
        list->selectAll();
    } else {
        box->setText(QStringLiteral("全选"));
        list->clearSelection();
    }
}

// Collects the choices into one request, has it checked, then runs the generation with the window
// disabled. The clock starts first, so the time reported at the end includes the check.
void Frm应收款处理::Command2_Click() {
    QElapsedTimer clock;
    clock.start();
    BusyCursor busy;
    GenerationRequest r;
    // The office whose buildings produced the payer list, not what the box shows now.
    r.officeCode = listOffice_.isEmpty() ? ReceivableOfficeCode(cobGYD) : listOffice_;
    r.fromMonth = TypedMonth(Text5[0]->text());
    r.toMonth = TypedMonth(Text5[1]->text());
    r.itemCodes = chosenCodes(List2);
    r.natureCodes = chosenCodes(List3);
    r.payers = chosenKeys(List4);
    r.tenants = Option1[1]->isChecked();
    r.userCode = gUserCode;
    r.progress = [this](const GenerationProgress& p) {
        labText->setText(QStringLiteral("正在生成应收账,请稍等......记录数") + QString::number(p.rowsWritten));
        // Lets the label repaint during the run, which otherwise blocks the event loop. Because
        // other events are delivered too, the window must be disabled and running_ set before the
        // run starts.
        QCoreApplication::processEvents();
    };
    try {
        // The refusals are settled before the window is locked, so these branches can simply
        // return. None is the only value that goes on to the generation.
        switch (CheckGeneration(db_, r)) {
        case GenerationRefusal::InvalidMonths:
            MsgBox(QStringLiteral("年月非法"), kAppTitle);
            Text5[0]->setFocus();
            return;
        case GenerationRefusal::ClosedPeriod:
            MsgBox(QStringLiteral("该月已封帐,不能补打!"), kAppTitle, MsgIcon::Information);
            labText->setText(QStringLiteral("就绪"));
            return;
        case GenerationRefusal::NoItems:
            MsgBox(QStringLiteral("请选择收费项目!"), kAppTitle, MsgIcon::Information);
            return;
        case GenerationRefusal::NoNatures:
            MsgBox(QStringLiteral("请选择房屋性质!"), kAppTitle, MsgIcon::Information);
            return;
        case GenerationRefusal::NoPayers:
            MsgBox(QStringLiteral("请选择室信息!"), kAppTitle, MsgIcon::Information);
            return;
        case GenerationRefusal::None:
            break;
        }
        labText->setText(QStringLiteral("正在生成应收账,请稍等......记录数0"));
        setEnabled(false);  // the window repaints during the run but takes no clicks
        running_ = true;
        GenerationResult result;
        // Unlocks the window for any exception type and then rethrows. A DbError continues to the
        // outer handler. Without this step a failed run would leave the form disabled and refusing
        // to close.
        try {
            result = GenerateReceivables(db_, r);
        } catch (...) {
            setEnabled(true);
            running_ = false;
            throw;
        }
        setEnabled(true);
        running_ = false;
        // The run returns a refusal of its own, so a closed period is handled here too, even
        // though CheckGeneration let the request through.
        if (result.refusal == GenerationRefusal::ClosedPeriod) {
            MsgBox(QStringLiteral("该月已封帐,不能补打!"), kAppTitle, MsgIcon::Information);
            labText->setText(QStringLiteral("就绪"));
            return;
        }
        // With 120 rows written, 5 skipped and 2345 ms elapsed, the label reads
        // 应收账生成完毕！记录数120，已有应收跳过5条 完成!耗时2.345秒. With no skipped rows the middle part is left out.
        labText->setText(QStringLiteral("应收账生成完毕！记录数") + QString::number(result.rowsWritten) +
                         (result.rowsSkipped > 0
                              ? QStringLiteral("，已有应收跳过") + QString::number(result.rowsSkipped) + QStringLiteral("条")
                              : QString()) +
                         QStringLiteral(" 完成!耗时") + QString::number(clock.elapsed() / 1000.0, 'f', 3) + QStringLiteral("秒"));
        if (!result.leftMonths.isEmpty()) MsgBox(LeftMonthsText(result.leftMonths), kAppTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        labText->setText(QStringLiteral("应收账生成失败，未写入任何记录"));
        ShowErrorDetails(e);
    }
}

// Checks the input, builds the notices, then fills a work table with the notices to print and
// passes the choice to the print screen. The input checks come before the lock and the database
// calls, so a refusal changes no data.
void Frm应收款处理::CmdPrint_Click() {
    const QString from = TypedMonth(Text5[0]->text()), to = TypedMonth(Text5[1]->text());
    if (!YearMonth::IsValid(from) || !YearMonth::IsValid(to)) {
        MsgBox(QStringLiteral("年月非法"), kAppTitle);
        return;
    }
    if (chosenCodes(List2).isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目!"), {}, MsgIcon::Information);
        return;
    }
    // NoticeRequest does not carry the natures. They are required because the work table built
    // further down is filtered by them.
    if (chosenCodes(List3).isEmpty()) {
        MsgBox(QStringLiteral("请选择房屋性质!"), {}, MsgIcon::Information);
        return;
    }
    if (chosenKeys(List4).isEmpty()) {
        MsgBox(QStringLiteral("请选择室信息!"), {}, MsgIcon::Information);
        return;
    }
    NoticeRequest r;
    r.fromMonth = from;
    r.toMonth = to;
    r.itemCodes = chosenCodes(List2);
    r.payers = chosenKeys(List4);
    r.tenants = Option1[1]->isChecked();
    r.differenceOnly = Check8->isChecked();
    r.inBlocks = Check5->isChecked();
    if (r.inBlocks) {
        bool ok = false;
        // An empty text fails the conversion and 0 fails the lower bound, so both are refused,
        // while 3 gives blocks of three months. The field is read only when merging is ticked, so
        // its content does not matter otherwise.
        r.blockLength = Text7->text().trimmed().toInt(&ok);
        if (!ok || r.blockLength < 1) {
            MsgBox(QStringLiteral("合并月份数必须是不小于1的整数!"), kAppTitle, MsgIcon::Information);
            Text7->setFocus();
            return;
        }
    }
    // Progress goes to the panel that showed the department name, not to labText as in the
    // generation. Events are pumped here as well, so the same locking is needed around the build.
    r.progress = [this](int n) {
        Panels[1]->setText(QStringLiteral("正在生成通知单,请稍等......记录数") + QString::number(n));
        QCoreApplication::processEvents();
    };
    Panels[1]->setText(QStringLiteral("准备打印单据"));
    Panels[4]->clear();
    BusyCursor busy;
    try {
        setEnabled(false);
        running_ = true;
        NoticeBuildResult built;
        // Same unlocking pattern as in Command2_Click: restore the window and the flag for any
        // exception, then let the outer handler report a DbError.
        try {
            built = BuildNotices(db_, r);
        } catch (...) {
            setEnabled(true);
            running_ = false;
            throw;
        }
        setEnabled(true);
        running_ = false;
        const QString office = listOffice_.isEmpty() ? ReceivableOfficeCode(cobGYD) : listOffice_;
        auto params = NoticeReportParams(db_, office);
        // An empty result keeps the parameters of the previous print, which reportParams would
        // otherwise hand out as an empty list.
        if (!params.isEmpty()) reportParams_ = params;
        NoticeWorkRequest w;
        w.fromMonth = from;
        w.toMonth = to;
        w.itemCodes = r.itemCodes;
        w.natureCodes = chosenCodes(List3);
        w.payers = r.payers;
        w.tenants = r.tenants;
        // Destroys the old table object before the new one is built. Assignment alone would keep
        // the old one alive until the new one existed, and after a failed build the name of the
        // old table would still be handed out.
        workTable_.reset();
        workTable_ = BuildNoticeWorkTable(db_, w);
        const int listed = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + workTable_->name()).toInt();
        Panels[4]->setText(QStringLiteral("就绪"));
        // The two figures can differ: the first counts notices created by this run, the second the
        // rows now in the work table.
        MsgBox(QStringLiteral("本次生成付款通知单%1张，待打印的通知单共%2张。").arg(built.notices).arg(listed),
               kAppTitle, MsgIcon::Information);
        if (built.withoutMonth) MsgBox(ledger::states::NoChargeMonthText(built.withoutMonth), kAppTitle, MsgIcon::Warning);
        // The notices are printed on the payment-notice screen, opened on this choice.
        if (!r.tenants && HasScreen(QStringLiteral("frm付款请求书打印"))) {
            // Reached only for owners, and only if the print screen is available. For tenants the
            // handler ends with the work table and the messages above.
            ScreenRequest open;
            open.caller = this;
            open.request = PaymentNoticeRequest{office, r.payers, r.itemCodes, from, to};
            BringScreenToFront(ShowScreen(QStringLiteral("frm付款请求书打印"), open));
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

// ---- deletion view -----------------------------------------------------------

void Frm应收款处理::Command1_Click() {
    // The button's caption is the state of this toggle. Whatever hides the overlay must also
    // restore the caption, or the next click takes the wrong branch.
    if (Command1->text() != QStringLiteral("通知单删除")) {
        Command1->setText(QStringLiteral("通知单删除"));
        Picture1->hide();
    } else {
        Command1->setText(QStringLiteral("返回"));
        // Sets the geometry at once instead of waiting for a resize event, and raise below lifts
        // the overlay over its sibling controls.
        Picture1->setGeometry(1, 1, width() - 2, height() - 2 - StatusBar1->height());
        Picture1->show();
        Picture1->raise();
    }
}

void Frm应收款处理::Command3_Click() {
    // The way back from the deletion view, since the overlay covers Command1. Resetting the
    // caption makes the next click on that button open the view again.
    Picture1->hide();
    Command1->setText(QStringLiteral("通知单删除"));
}

// The deletion view has its own office choice, independent of listOffice_ and cobGYD. Without a
// choice the code is empty.
QString Frm应收款处理::deletionOffice() const { return Combo2->currentIndex() < 0 ? QString() : Combo2->currentData().toString(); }

void Frm应收款处理::Combo2_Click() {
    if (Combo2->currentIndex() < 0) return;
    try {
        // Read before the box is cleared, so a failed query leaves the old entries in place.
        // Command4_Click also calls this handler to refresh after a batch.
        const QList<ReceivableListEntry> buildings = BuildingEntries(db_, deletionOffice());
        Combo3->clear();
        for (const ReceivableListEntry& b : buildings) Combo3->addItem(b.text, b.key);
        // Undoes the automatic selection of the first building, so that a building-wide batch
        // cannot take one the user did not pick.
        Combo3->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
}

void Frm应收款处理::Combo3_Click() {
    if (Combo3->currentIndex() < 0) return;
    // Households and both grids belong to the previous building, so they are emptied before the
    // query. If it fails, the view shows nothing instead of stale rows.
    List5->clear();
    ResetGrid(*Grid2);
    ResetGrid(*Grid3);
    try {
        // Check6 has no handler of its own. Its state is read here, so a change shows when a
        // building is next picked.
        for (const ReceivableListEntry& h : NoticeHouseholdEntries(db_, Combo3->currentData().toLongLong(), Check6->isChecked())) {
            auto* item = new QListWidgetItem(h.text, List5);
            item->setData(Qt::UserRole, h.key);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    Text6[0]->clear();
    Text6[1]->clear();
}

// Lists the notices of the current household. Command11_Click calls it again after a deletion, so
// it must cope with having no current item.
void Frm应收款处理::List5_Click() {
    QListWidgetItem* item = List5->currentItem();
    if (!item) return;
    try {
        const QList<NoticeRow> notices = NoticesOfHousehold(db_, item->data(Qt::UserRole).toLongLong());
        ResetGrid(*Grid2);
        ResetGrid(*Grid3);
        // One heading row plus the notices, but at least two rows: 3 notices give 4 rows, and none
        // gives 2, the second one blank. Because of that blank row, readers of the grid must test
        // the id column.
        Grid2->setRows(std::max<int>(2, int(notices.size()) + 1));
        for (int i = 0; i < notices.size(); ++i) {
            Grid2->setTextMatrix(i + 1, 0, QString::number(i + 1));
            Grid2->setTextMatrix(i + 1, 1, notices[i].month);
            Grid2->setTextMatrix(i + 1, 2, ReceivableNumber(notices[i].id));
            // The raw id goes into the unheaded column, since column 2 holds a formatted number
            // meant for display.
            Grid2->setTextMatrix(i + 1, 3, QString::number(notices[i].id));
        }
        const QString text = item->text();
        const int at = text.indexOf(QStringLiteral("室"));
        // Takes the name from the row text by skipping 室 and the one character after it. In "101室
        // 甲" the mark is at index 3, so the text from index 5 is 甲. Without the mark the field
        // stays empty.
        Text6[0]->setText(at < 0 ? QString() : text.mid(at + 2));
        Text6[1]->setText(QString::number(notices.size()));
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void Frm应收款处理::Grid2_Click() {
    const int row = Grid2->row();
    // Skips the heading row and the blank filler row of an empty list, neither of which has a
    // notice id.
    if (row < 1 || Grid2->textMatrix(row, 3).isEmpty()) return;
    try {
        const QList<NoticeReceivable> rows = ReceivablesOfNotice(db_, Grid2->textMatrix(row, 3).toLongLong());
        Grid3->setRows(std::max<int>(2, int(rows.size()) + 1));
        Grid3->clearCells();
        // The headings are set again after the cells have been cleared, so this order should be
        // kept.
        Grid3->setFormatString(QStringLiteral("<序 |<年月   |<收费项目               |>应收金额 "));
        for (int i = 0; i < rows.size(); ++i) {
            Grid3->setTextMatrix(i + 1, 0, QString::number(i + 1));
            Grid3->setTextMatrix(i + 1, 1, rows[i].month);
            Grid3->setTextMatrix(i + 1, 2, itemText(rows[i].itemCode));
            Grid3->setTextMatrix(i + 1, 3, rows[i].amount.toString(2));
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Deletes the notice in the current grid row, after a confirmation that quotes its displayed
// number. The receivables behind it go along only if Check7 is ticked.
void Frm应收款处理::Command11_Click() {
    const int row = Grid2->row();
    if (row < 1 || Grid2->textMatrix(row, 3).isEmpty()) return;
    if (MsgBox(QStringLiteral("删除") + Grid2->textMatrix(row, 2) + QStringLiteral("单据?"), kAppTitle, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const bool withReceivables = Check7->isChecked();
    if (withReceivables) MsgBox(QStringLiteral("提醒:已经销账的应收账将不删除"), kAppTitle);
    try {
        // Only the closed period is singled out. Other outcomes go on to the refresh, whereas a
        // DbError returns without one.
        if (DeleteNotice(db_, Grid2->textMatrix(row, 3).toLongLong(), deletionOffice(), withReceivables) ==
            NoticeDeleteOutcome::ClosedPeriod) {
            MsgBox(QStringLiteral("该月已封帐,不能删除单据!"), QStringLiteral("警告!"), MsgIcon::Critical);
            return;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    // Reads the notices again, which also empties the detail grid that may still show the deleted
    // notice.
    List5_Click();
}

// Deletes notices over a month range for one office, building or household. The office is required
// for all three scopes, because the period lock is checked by office.
void Frm应收款处理::Command4_Click() {
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处(小区)"), QStringLiteral("警告！"), MsgIcon::Warning);
        return;
    }
    const bool withReceivables = Check7->isChecked();
    if (withReceivables)
        MsgBox(QStringLiteral("提醒:对已经销账的应收帐将不删除\n您可以在应收帐调整中删除"), kAppTitle);
    NoticeBatchScope s;
    s.officeCode = deletionOffice();
    s.fromMonth = TypedMonth(Text8[0]->text());
    s.toMonth = TypedMonth(Text8[1]->text());
    try {
        // The order test compares text, not numbers. It follows the calendar as long as both
        // months are written year first at equal width, as 202312 sorts before 202401. Validity is
        // tested first, so malformed input is refused before the comparison.
        if (!YearMonth::IsValid(s.fromMonth) || !YearMonth::IsValid(s.toMonth) || s.fromMonth > s.toMonth) {
            MsgBox(QStringLiteral("年月非法"), kAppTitle);
            Text8[0]->setFocus();
            return;
        }
        // Asks about the first month of the range, before the user is made to confirm.
        // DeleteNoticesInBatch can still report a closed period, which is handled after the call.
        if (OfficeMonthLock(db_, s.officeCode, s.fromMonth)) {
            MsgBox(QStringLiteral("该月份范围已封帐,不能删除!"), QStringLiteral("警告"));
            return;
        }
        if (MsgBox(QStringLiteral("确定要删除单据?"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
        // Each branch sets the kind and only the id that belongs to it. The building and household
        // branches stop if nothing is picked, so a missing choice does not widen or empty the
        // scope.
        if (Option2[0]->isChecked()) {
            s.kind = NoticeBatchScope::Kind::Office;
        } else if (Option2[1]->isChecked()) {
            if (Combo3->currentIndex() < 0) {
                MsgBox(QStringLiteral("请确定门牌号"), kAppTitle);
                return;
            }
            s.kind = NoticeBatchScope::Kind::Building;
            s.buildingId = Combo3->currentData().toLongLong();
        } else {
            if (!List5->currentItem()) {
                MsgBox(QStringLiteral("请确定住户"), kAppTitle);
                return;
            }
            s.kind = NoticeBatchScope::Kind::Household;
            s.householdId = List5->currentItem()->data(Qt::UserRole).toLongLong();
        }
        NoticeBatchResult result = DeleteNoticesInBatch(db_, s, withReceivables);
        if (result.outcome == NoticeDeleteOutcome::ClosedPeriod) {
            MsgBox(QStringLiteral("该月份范围已封帐,不能删除!"), QStringLiteral("警告"));
            return;
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    // Reloads the buildings of the office and leaves none selected, so a further building-wide
    // batch needs a new pick. The refusals and errors above return before this point.
    Combo2_Click();
}
