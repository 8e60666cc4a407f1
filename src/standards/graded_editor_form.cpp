/*
 * Edits the graded standards of an office and daily charge item, working down four levels:
 * standard in TreeView1, dated batch in List1, component row in MSFlexGrid1, and the entry fields
 * that Command3_Click saves. Choosing on one level clears and refills those below it. The members
 * code_, batchMonth_, shownNode_ and shownRow_ record what is on display, since a click has
 * already moved the widget's own selection when its handler runs. The handlers that would replace
 * a typed item ask work_ first, and mark it again after filling the fields by code.
 */
#include "standards/graded_editor_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
template <typename W>
W* EditorNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
QPushButton* EditorButton(const QString& name, const QString& caption, QWidget* parent) {
    return EditorNamed(new QPushButton(caption, parent), name);
}
// Runs a handler's work; refused input and database errors end in a message box.
template <typename F>
bool EditorGuarded(F&& work) {
    // The result is false for each of the three caught errors, so callers return before changing
    // the window; other exceptions pass through.
    try {
        work();
        return true;
    } catch (const GradedRefusal& r) {
        MsgBox(r.message());
    } catch (const ConcurrencyError& e) {
        MsgBox(e.text());
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    return false;
}
// A tree node carries two values: "D" plus the standard's id under Qt::UserRole, used for
// deleting, and its code under this role, used for loading batches and components.
const int kCodeRole = Qt::UserRole + 1;
}  // namespace

frm分等收费标准设置::frm分等收费标准设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("分等收费标准设置"));
    resize(900, 600);
    // build() creates the combo boxes that loadLists() fills, so it has to run first.
    build();
    loadLists();
}

void frm分等收费标准设置::build() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("管理项目（小区）"), this));
    Combo1 = EditorNamed(new QComboBox(this), QStringLiteral("Combo1"));
    left->addWidget(Combo1);
    left->addWidget(new QLabel(QStringLiteral("对应业户收费项目"), this));
    Combo2 = EditorNamed(new QComboBox(this), QStringLiteral("Combo2"));
    left->addWidget(Combo2);
    left->addWidget(new QLabel(QStringLiteral("分等收费标准代号名称"), this));
    TreeView1 = EditorNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    auto* codeButtons = new QHBoxLayout;
    Command1 = EditorButton(QStringLiteral("Command1"), QStringLiteral("添加代号及名称"), this);
    Command6 = EditorButton(QStringLiteral("Command6"), QStringLiteral("删除代号及名称"), this);
    codeButtons->addWidget(Command1);
    codeButtons->addWidget(Command6);
    left->addLayout(codeButtons);
    root->addLayout(left, 1);

    auto* right = new QGridLayout;
    Label1[5] = new QLabel(QStringLiteral("分等收费标准 （元/月.平方米）"), this);
    right->addWidget(Label1[5], 0, 0);
    Text2 = EditorNamed(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("Text2"));
    // The amount comes from the chosen standard or batch and is not typed here. Command3_Click()
    // passes it on as the batch amount when a component is saved.
    Text2->setReadOnly(true);
    right->addWidget(Text2, 0, 1);
    Command10 = EditorNamed(new QToolButton(this), QStringLiteral("Command10"));
    Command10->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    right->addWidget(Command10, 0, 2);
    Label1[6] = EditorNamed(new QLabel(QStringLiteral("计算精度："), this), QStringLiteral("Label1_6"));
    right->addWidget(Label1[6], 0, 3);
    Command9 = EditorButton(QStringLiteral("Command9"), QStringLiteral("新收费标准"), this);
    right->addWidget(Command9, 0, 4);
    MSFlexGrid1 = EditorNamed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    right->addWidget(MSFlexGrid1, 1, 0, 1, 5);
    right->setRowStretch(1, 1);
    Label1[16] = new QLabel(QStringLiteral("分等明细合计"), this);
    Label1[18] = EditorNamed(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label1_18"));
    Label1[17] = new QLabel(QStringLiteral("分等明细百分比合计"), this);
    Label1[19] = EditorNamed(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label1_19"));
    right->addWidget(Label1[16], 2, 0);
    right->addWidget(Label1[18], 2, 1);
    right->addWidget(Label1[17], 2, 2);
    right->addWidget(Label1[19], 2, 3);
    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("分等收费项目"), this), 0, 0);
    Combo3 = EditorNamed(new QComboBox(this), QStringLiteral("Combo3"));
    entry->addWidget(Combo3, 0, 1, 1, 3);
    entry->addWidget(new QLabel(QStringLiteral("金额"), this), 1, 0);
    Text1 = EditorNamed(new QLineEdit(QStringLiteral("0.0000"), this), QStringLiteral("Text1"));
    entry->addWidget(Text1, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("开始年月"), this), 1, 2);
    Text5 = EditorNamed(new QLineEdit(QStringLiteral("200408"), this), QStringLiteral("Text5"));
    entry->addWidget(Text5, 1, 3);
    entry->addWidget(new QLabel(QStringLiteral("取消年月"), this), 1, 4);
    Text6 = EditorNamed(new QLineEdit(QStringLiteral("200408"), this), QStringLiteral("Text6"));
    entry->addWidget(Text6, 1, 5);
    right->addLayout(entry, 3, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    Command2 = EditorButton(QStringLiteral("Command2"), QStringLiteral("添加"), this);
    Command3 = EditorButton(QStringLiteral("Command3"), QStringLiteral("确定"), this);
    Command4 = EditorButton(QStringLiteral("Command4"), QStringLiteral("删除"), this);
    Command13 = EditorButton(QStringLiteral("Command13"), QStringLiteral("全部取消"), this);
    Command5 = EditorButton(QStringLiteral("Command5"), QStringLiteral("关闭"), this);
    for (QPushButton* b : {Command2, Command3, Command4, Command13}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command5);
    right->addLayout(buttons, 4, 0, 1, 5);
    root->addLayout(right, 2);

    // The history list floats under the picture button.
    List1 = EditorNamed(new QListWidget(this), QStringLiteral("List1"));
    List1->setGeometry(420, 40, 260, 160);
    List1->hide();

    // Like List1, Frame1 and Picture1 belong to no layout. They sit at fixed positions over the
    // other widgets, which is why they are raised after being shown.
    Frame1 = EditorNamed(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Panel);
    // Without a filled background the widgets underneath would show through the panel.
    Frame1->setAutoFillBackground(true);
    auto* f1 = new QGridLayout(Frame1);
    f1->addWidget(new QLabel(QStringLiteral("代号"), Frame1), 0, 0);
    Text3 = EditorNamed(new QLineEdit(Frame1), QStringLiteral("Text3"));
    f1->addWidget(Text3, 0, 1);
    f1->addWidget(new QLabel(QStringLiteral("名称"), Frame1), 1, 0);
    Text4 = EditorNamed(new QLineEdit(Frame1), QStringLiteral("Text4"));
    f1->addWidget(Text4, 1, 1);
    Command7 = EditorButton(QStringLiteral("Command7"), QStringLiteral("确定"), Frame1);
    Command8 = EditorButton(QStringLiteral("Command8"), QStringLiteral("取消"), Frame1);
    f1->addWidget(Command7, 2, 0);
    f1->addWidget(Command8, 2, 1);
    Frame1->setGeometry(20, 200, 260, 120);
    Frame1->hide();

    Picture1 = EditorNamed(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setAutoFillBackground(true);
    auto* p1 = new QGridLayout(Picture1);
    p1->addWidget(new QLabel(QStringLiteral("开始年月"), Picture1), 0, 0);
    Text8 = EditorNamed(new QLineEdit(QStringLiteral("201406"), Picture1), QStringLiteral("Text8"));
    // Lets through digits alone, but also an empty field and a number of any length, so the text
    // is not yet known to be a month when Command12_Click() hands it on.
    Text8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Text8));
    p1->addWidget(Text8, 0, 1);
    p1->addWidget(new QLabel(QStringLiteral("分等收费合计"), Picture1), 1, 0);
    Text7 = EditorNamed(new QLineEdit(QStringLiteral("0"), Picture1), QStringLiteral("Text7"));
    // Allows at most one decimal point: "1.25" can be typed, "1.2.3" cannot. An empty field and a
    // lone "." also pass, so this does not guarantee a number.
    Text7->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), Text7));
    p1->addWidget(Text7, 1, 1);
    p1->addWidget(new QLabel(QStringLiteral("元/月.平方米"), Picture1), 1, 2);
    p1->addWidget(new QLabel(QStringLiteral("计算精度："), Picture1), 2, 0);
    auto* units = new QHBoxLayout;
    const QStringList unitTexts{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
    // The buttons share Picture1 as parent, which makes them exclude one another. Their index is
    // what Command12_Click() maps to yuan, jiao or fen.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = EditorNamed(new QRadioButton(unitTexts[i], Picture1), QStringLiteral("Option1_%1").arg(i));
        units->addWidget(Option1[i]);
    }
    Option1[2]->setChecked(true);
    p1->addLayout(units, 2, 1, 1, 2);
    Check1 = EditorNamed(new QCheckBox(QStringLiteral("现有项目保持不变"), Picture1), QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check2 = EditorNamed(new QCheckBox(QStringLiteral("新标准为当前标准"), Picture1), QStringLiteral("Check2"));
    p1->addWidget(Check1, 3, 0, 1, 3);
    p1->addWidget(Check2, 4, 0, 1, 3);
    Command12 = EditorButton(QStringLiteral("Command12"), QStringLiteral("确定"), Picture1);
    Command11 = EditorButton(QStringLiteral("Command11"), QStringLiteral("放弃"), Picture1);
    p1->addWidget(Command12, 5, 1);
    p1->addWidget(Command11, 5, 2);
    Picture1->setGeometry(420, 60, 320, 220);
    Picture1->hide();

    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(QStringLiteral("<序 |<项目                |<对应科目名称     |<对应科目代号    |>金额        "
                                                "|>比例%           |<执行年月 |<取消年月 |"));
    // Hidden column 8 holds each component's id as text and its version as cell data. Saving,
    // deleting and cancelling read the id back from here, so the column has to stay although
    // nobody sees it.
    MSFlexGrid1->setColWidth(8, 0);
    // Runs after setFormatString(), which sets up the columns that cols() counts.
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionByRow(true);

    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command6, Command13}) b->setEnabled(false);

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] {
        // work_ is created at the end of build(), after this connection. That is fine because the
        // lambda reads the member when the signal arrives, not when it is connected.
        if (work_->mayLeave(Combo1)) Combo1_Click();
    });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] {
        // Both boxes lead to the same handler, since the list of standards depends on the pair of
        // office and item.
        if (work_->mayLeave(Combo2)) Combo1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Frame1->hide(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List1_Click(List1->row(i)); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    connect(Command10, &QToolButton::clicked, this, [this] { Command10_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { close(); });
    // The item row being typed is the work; it is saved by 保存 (Command3).
    work_ = new UnsavedWork(this, QStringLiteral("分等收费项目"));
    work_->watch({Combo3, Text1, Text2, Text5, Text6});
    work_->chooses({Combo1, Combo2});
    // Command3's enabled state doubles as the answer to whether the typed item can be saved, so
    // enabling or disabling that button elsewhere also affects the question about unsaved work.
    work_->savesBy([this] { Command3_Click(); }, [this] { return Command3->isEnabled(); });
}

void frm分等收费标准设置::loadLists() {
    // One try block covers the three loads: if one fails, the lists after it stay empty, but the
    // selections below are still reset.
    try {
        for (const OfficeEntry& o : LoadGradedOffices(db_)) Combo1->addItem(o.text(), o.code);
        dailyItems_ = LoadDailyChargeItems(db_);
        // The entry's data is its position in dailyItems_, as it is in componentItems_ for Combo3.
        // Neither list may be reordered or shortened while the box is filled from it.
        for (int i = 0; i < dailyItems_.size(); ++i) Combo2->addItem(dailyItems_[i].text(), i);
        componentItems_ = LoadGradedComponentItems(db_);
        for (int i = 0; i < componentItems_.size(); ++i) Combo3->addItem(componentItems_[i].text(), i);
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u'\n' + QStringLiteral("出现") + e.text() + QStringLiteral("错误"), {},
               MsgIcon::Critical);
    }
    // The first entry added to an empty box becomes current, so the selection is removed again to
    // make the user choose.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
}

QString frm分等收费标准设置::officeCode() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentData().toString(); }

// Gives nullopt both for no selection and for a stored position outside dailyItems_, so callers
// need just one test.
std::optional<ChargeItemEntry> frm分等收费标准设置::dailyItem() const {
    int i = Combo2->currentIndex() < 0 ? -1 : Combo2->currentData().toInt();
    if (i < 0 || i >= dailyItems_.size()) return std::nullopt;
    return dailyItems_[i];
}

// The `off` list is applied last, so a button named in both ends up disabled.
void frm分等收费标准设置::setButtons(std::initializer_list<QPushButton*> on, std::initializer_list<QPushButton*> off) {
    for (QPushButton* b : on) b->setEnabled(true);
    for (QPushButton* b : off) b->setEnabled(false);
}

void frm分等收费标准设置::emptyGrid() {
    MSFlexGrid1->setRows(1);
    // Row 0 is the header, so 0 stands for "no component row shown".
    shownRow_ = 0;
    showTotals();
}

// batches_ and List1 are cleared together because a row in List1 is used as an index into
// batches_. A batchMonth_ of 0 means that no batch is shown.
void frm分等收费标准设置::forgetStandard() {
    code_.clear();
    batchMonth_ = 0;
    batches_.clear();
    List1->clear();
}

void frm分等收费标准设置::clearEntry() {
    Combo3->setCurrentIndex(-1);
    Text1->setText(QStringLiteral("0"));
    Text5->clear();
    Text6->clear();
}

void frm分等收费标准设置::Combo1_Click() {
    // The guard marks the work on each way out, including the early returns, after the fields have
    // been filled. Without it, values set by code would count as typed input.
    const auto marked = qScopeGuard([this] { work_->mark(); });
    TreeView1->clear();
    // clear() has just destroyed the nodes, so the old pointer must not be used again.
    shownNode_ = nullptr;
    forgetStandard();
    setButtons({}, {Command2, Command3, Command4, Command6});
    clearEntry();
    Text2->setText(QStringLiteral("0"));
    emptyGrid();
    std::optional<ChargeItemEntry> item = dailyItem();
    if (officeCode().isEmpty() || !item) return;
    QList<GradedStandard> standards;
    if (!EditorGuarded([&] { standards = LoadGradedStandards(db_, officeCode(), item->code); })) return;
    for (const GradedStandard& s : standards) {
        auto* node = new QTreeWidgetItem(TreeView1, QStringList{s.text()});
        // Standard 17 is stored as "D17"; Command6_Click() cuts off the first character to get the
        // id back.
        node->setData(0, Qt::UserRole, u'D' + QString::number(s.id));
        node->setData(0, kCodeRole, s.code);
        node->setIcon(0, FileNodeIcon());
    }
    Command1->setEnabled(true);
    // With no standard to choose, the panel for a new one opens at once.
    if (standards.isEmpty()) {
        Frame1->show();
        Frame1->raise();
    } else {
        Frame1->hide();
    }
}

void frm分等收费标准设置::Command1_Click() {
    Frame1->show();
    Frame1->raise();
    Text3->setFocus();
}

void frm分等收费标准设置::Command7_Click() {
    std::optional<ChargeItemEntry> item = dailyItem();
    if (officeCode().isEmpty() || !item) return;
    qint64 id = 0;
    QString code = Text3->text(), name = Text4->text();
    // After a failure the focus depends on what was typed. An empty code leads to Text3, a code
    // without a name to Text4, and if both are filled the code is taken as the one to change, so
    // Text3 again.
    if (!EditorGuarded([&] { id = CreateGradedStandard(db_, officeCode(), *item, code, name); })) {
        (code.trimmed().isEmpty() || !name.trimmed().isEmpty() ? Text3 : Text4)->setFocus();
        return;
    }
    // Built with the same two data values as the nodes in Combo1_Click(), so the click and delete
    // handlers treat it alike. It is not made current, so the standard on display stays.
    auto* node = new QTreeWidgetItem(TreeView1, QStringList{code + u' ' + name});
    node->setData(0, Qt::UserRole, u'D' + QString::number(id));
    node->setData(0, kCodeRole, code);
    node->setIcon(0, FileNodeIcon());
    Frame1->hide();
}

void frm分等收费标准设置::Command6_Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    if (MsgBox(QStringLiteral("确认要删除") + node->text(0) + QStringLiteral("分等收费标准?"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    qint64 id = node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
    // The row goes first and the node after it, so a refused deletion leaves the tree unchanged.
    if (!EditorGuarded([&] { DeleteGradedStandard(db_, id); })) return;
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the count below no longer
    // includes it.
    delete node;
    forgetStandard();
    Text2->setText(QStringLiteral("0"));
    emptyGrid();
    Combo3->setCurrentIndex(-1);
    Text1->setText(QStringLiteral("0"));
    setButtons({}, {Command2, Command3, Command4, Command6});
    if (TreeView1->topLevelItemCount() == 0) {
        Frame1->show();
        Frame1->raise();
    }
}

void frm分等收费标准设置::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // The click has already moved the tree's current item. The first callback sets it back to the
    // node still on display, the second sets it to the clicked one.
    if (!node || !work_->mayLeave([this] { TreeView1->setCurrentItem(shownNode_); },
                                  [this, node] { TreeView1->setCurrentItem(node); }))
        return;
    TreeView1->setCurrentItem(node);
    shownNode_ = node;
    setButtons({Command2, Command6}, {Command3, Command4});
    clearEntry();
    work_->mark();  // what List1_Click then asks about is nothing
    const auto marked = qScopeGuard([this] { work_->mark(); });
    forgetStandard();
    emptyGrid();
    // Has to follow forgetStandard(), which clears code_; the two loads below depend on the new
    // value.
    code_ = node->data(0, kCodeRole).toString();
    std::optional<GradedStandard> s;
    if (!EditorGuarded([&] {
            batches_ = LoadGradedBatches(db_, code_);
            s = FindGradedStandard(db_, code_);
        }))
        return;
    for (const GradedBatch& b : batches_) List1->addItem(b.entryText());
    if (!s) return;
    // A standard without an amount gives an empty field, not "0".
    Text2->setText(s->amount ? PlainDecimalText(*s->amount) : QString());
    Label1[6]->setText(QStringLiteral("计算精度：") + s->precision);
    if (!s->startMonth) return;
    // Opens the batch whose month is the standard's start month. showBatch() is called directly
    // because setCurrentRow() does not emit itemClicked. Without a match the list is filled but
    // the grid stays empty until the user picks a batch.
    for (int i = 0; i < batches_.size(); ++i)
        if (batches_[i].month == *s->startMonth) {
            List1->setCurrentRow(i);
            showBatch(i);
            return;
        }
}

void frm分等收费标准设置::List1_Click(int entry) {
    if (entry < 0 || entry >= batches_.size() || code_.isEmpty()) return;
    // The row on display is worked out from batchMonth_, because List1's current row is already
    // the clicked one. With months 202301 and 202401 and batchMonth_ at 202301, it is 0; with no
    // batch on display it stays -1, which clears the selection.
    int shown = -1;
    for (int i = 0; i < batches_.size(); ++i)
        if (batches_[i].month == batchMonth_) shown = i;
    if (work_->mayLeave([this, shown] { List1->setCurrentRow(shown); }, [this, entry] { List1->setCurrentRow(entry); }))
        showBatch(entry);
}

// Expects a valid index into batches_ and a set code_; the callers see to both. It does not ask
// about unsaved work, so that has to happen before the call.
void frm分等收费标准设置::showBatch(int entry) {
    const auto marked = qScopeGuard([this] { work_->mark(); });
    // Command13 is switched on further down, once the batch is known to have components to cancel.
    setButtons({Command2, Command6}, {Command3, Command4, Command13});
    Combo3->setCurrentIndex(-1);
    // Set before the load, which selects by this month, and before enterAddMode(), which offers it
    // as the start month.
    batchMonth_ = batches_[entry].month;
    Text2->setText(PlainDecimalText(batches_[entry].amount));
    QList<GradedComponent> items;
    if (!EditorGuarded([&] { items = LoadBatchComponents(db_, code_, batchMonth_); })) return;
    // Repainting is held back while the rows are filled; there is no return between here and the
    // line that turns it on again.
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(int(items.size()) + 1);
    shownRow_ = 0;
    for (int i = 0; i < items.size(); ++i) fillRow(i + 1, items[i]);
    GridWidenShownColumns(*MSFlexGrid1, this);
    MSFlexGrid1->setUpdatesEnabled(true);
    // An empty batch has no row to select, so the form goes straight to entering the first
    // component.
    if (items.isEmpty()) {
        enterAddMode();
    } else {
        addMode_ = false;
        Command2->setText(QStringLiteral("添加"));
        Command13->setEnabled(true);
    }
    showTotals();
    // Reached just after a successful load; if the load failed, the list stays as it was and
    // another batch can be picked.
    List1->hide();
}

void frm分等收费标准设置::Command9_Click() {
    // The new batch is saved under code_, so the panel does not open without a chosen standard.
    if (code_.isEmpty()) {
        MsgBox(QStringLiteral("请选择分等收费标准"));
        return;
    }
    Picture1->show();
    Picture1->raise();
}

void frm分等收费标准设置::Command12_Click() {
    if (!work_->mayDrop()) return;  // the new batch is shown in place of the typed item
    NewGradedBatch b;
    b.code = code_;
    b.monthText = Text8->text();
    b.amountText = Text7->text();
    // Fen is the fallback when neither of the first two buttons is checked.
    b.precision = Option1[0]->isChecked() ? AmountPrecision::Yuan
                  : Option1[1]->isChecked() ? AmountPrecision::Jiao
                                            : AmountPrecision::Fen;
    b.keepItems = Check1->isChecked();
    b.makeCurrent = Check2->isChecked();
    GradedBatch saved;
    // The texts go over as typed. If they are refused, the panel stays open with its contents for
    // correction.
    if (!EditorGuarded([&] { saved = SaveGradedBatch(db_, b); })) return;
    // Appended to batches_ and List1 alike so that their positions keep matching: after two
    // existing batches the new one has index 2 in both, whatever its month.
    batches_ << saved;
    List1->addItem(saved.entryText());
    List1->setCurrentRow(int(batches_.size()) - 1);
    showBatch(int(batches_.size()) - 1);
    Picture1->hide();
}

void frm分等收费标准设置::enterAddMode() {
    addMode_ = true;
    Command2->setText(QStringLiteral("取消添加"));
    Command4->setEnabled(false);
    Command3->setEnabled(true);
    Combo3->setCurrentIndex(-1);
    Text1->setText(QStringLiteral("0"));
    // The batch's month is offered as the start month. Without a batch, batchMonth_ is 0 and the
    // field is left empty instead of showing "0".
    Text5->setText(batchMonth_ ? QString::number(batchMonth_) : QString());
    Text6->clear();
    work_->mark();
}

void frm分等收费标准设置::Command2_Click() {
    // The button is a toggle. In add mode it cancels by going through MSFlexGrid1_Click(), which
    // leaves add mode and puts the current row back into the fields. While the grid has no
    // component rows, that handler returns at once and add mode stays on.
    if (!addMode_ && work_->mayDrop()) enterAddMode();
    else MSFlexGrid1_Click();
}

void frm分等收费标准设置::MSFlexGrid1_Click() {
    int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || row < 1) return;
    // The grid's current row has already changed with the click, so the callbacks move it back to
    // shownRow_ or on to the new row, as in the tree.
    if (!work_->mayLeave([this] { MSFlexGrid1->setRow(shownRow_); }, [this, row] { MSFlexGrid1->setRow(row); })) return;
    const auto marked = qScopeGuard([this] { work_->mark(); });
    shownRow_ = row;
    addMode_ = false;
    Command2->setText(QStringLiteral("添加"));
    setButtons({Command3, Command4}, {});
    QString code = MSFlexGrid1->cellData(row, 1).toString();
    // The code kept in column 1's cell data identifies the item, not the displayed text. Its
    // position in componentItems_ is then looked up as entry data in Combo3.
    for (int i = 0; i < componentItems_.size(); ++i)
        if (componentItems_[i].code == code) Combo3->setCurrentIndex(Combo3->findData(i));
    Text1->setText(MSFlexGrid1->textMatrix(row, 4));
    Text5->setText(MSFlexGrid1->textMatrix(row, 6));
    Text6->setText(MSFlexGrid1->textMatrix(row, 7));
}

// Fills a row after loading and after saving, so both give the same layout. The order of the cells
// has to follow the format string, with the id last in hidden column 8.
void frm分等收费标准设置::fillRow(int row, const GradedComponent& c) {
    QStringList cells{QString::number(row), c.itemText(), c.subjectName, c.subjectCode, c.amount.toString(4), c.ratioText(),
                      c.execMonth ? QString::number(*c.execMonth) : QString(),
                      c.cancelMonth ? QString::number(*c.cancelMonth) : QString(), QString::number(c.id)};
    for (int i = 0; i < cells.size(); ++i) MSFlexGrid1->setTextMatrix(row, i, cells[i]);
    MSFlexGrid1->setCellData(row, 1, c.itemCode);
    // The version is sent back when the row is saved again, so it has to be refreshed along with
    // the visible cells.
    MSFlexGrid1->setCellData(row, 8, c.version);
}

void frm分等收费标准设置::Command3_Click() {
    GradedComponentInput in;
    in.standardCode = code_;
    int choice = Combo3->currentIndex() < 0 ? -1 : Combo3->currentData().toInt();
    // With no valid choice, in.item stays as constructed and SaveGradedComponent() gets it that
    // way.
    if (choice >= 0 && choice < componentItems_.size()) in.item = componentItems_[choice];
    in.amountText = Text1->text();
    in.batchAmountText = Text2->text();
    in.execMonthText = Text5->text();
    in.cancelMonthText = Text6->text();
    int row = MSFlexGrid1->row();
    // A change needs the id and version of the selected row. For a new component both stay as
    // constructed.
    if (!addMode_) {
        if (MSFlexGrid1->rows() <= 1 || row < 1) {
            MsgBox(QStringLiteral("请在列表中选择要修改的分等收费项目"));
            return;
        }
        in.id = MSFlexGrid1->textMatrix(row, 8).toLongLong();
        in.version = MSFlexGrid1->cellData(row, 8).toString();
    }
    GradedComponent saved;
    // After a refusal nothing below runs: the typed values and add mode stay, so the user can
    // correct and save again.
    if (!EditorGuarded([&] { saved = SaveGradedComponent(db_, in); })) return;
    if (addMode_) {
        // The old row count is the index of the new row: a header and three components count 4, so
        // the new one goes to row 4 and the grid grows to 5 rows.
        row = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(row + 1);
        addMode_ = false;
        Command2->setText(QStringLiteral("添加"));
    }
    // Filled from the saved component, not from the input fields, so the row carries the stored id
    // and version that the next save needs.
    fillRow(row, saved);
    GridWidenShownColumns(*MSFlexGrid1, this);
    MSFlexGrid1->setRow(row);
    shownRow_ = row;
    showTotals();
    work_->mark();
}

void frm分等收费标准设置::Command4_Click() {
    int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || row < 1) return;
    if (MsgBox(QStringLiteral("确认要删除") + MSFlexGrid1->textMatrix(row, 1) + QStringLiteral("项目?"), {}, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    qint64 id = MSFlexGrid1->textMatrix(row, 8).toLongLong();
    if (!EditorGuarded([&] { DeleteGradedComponent(db_, id); })) return;
    MSFlexGrid1->removeItem(row);
    // Keeps shownRow_ on the same component after the rows move up. With row 5 shown, deleting row
    // 3 makes it 4; deleting the shown row itself gives 0, no row.
    if (shownRow_ == row) shownRow_ = 0;
    else if (shownRow_ > row) --shownRow_;
    // The rows from the deleted position on have moved up by one, so their sequence numbers are
    // written anew.
    for (int r = row; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    showTotals();
}

void frm分等收费标准设置::Command13_Click() {
    QList<qint64> ids;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) ids << MSFlexGrid1->textMatrix(r, 8).toLongLong();
    // The month in Text6 applies to all listed components, which go over in a single call. The
    // grid is changed just after that call succeeds; on failure the focus returns to the month.
    if (!EditorGuarded([&] { CancelGradedComponents(db_, ids, Text6->text()); })) {
        Text6->setFocus();
        return;
    }
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 7, Text6->text().trimmed());
}

// Sums what the grid shows, not stored values, so it has to be called after each change of rows or
// amounts. A percentage cell that is not a number counts as 0.
void frm分等收费标准设置::showTotals() {
    Money amount;
    double percent = 0;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
        amount += Money::Parse(MSFlexGrid1->textMatrix(r, 4));
        percent += MSFlexGrid1->textMatrix(r, 5).toDouble();
    }
    Label1[18]->setText(amount.toString(4));
    // Rounding to eight decimals drops the noise of binary addition: 0.1 + 0.2 gives
    // 0.30000000000000004 and is shown as 0.3. The 'g' format leaves out trailing zeros, so a full
    // split reads "100".
    Label1[19]->setText(QString::number(std::round(percent * 1e8) / 1e8, 'g', 15));
}

void frm分等收费标准设置::Command10_Click() {
    List1->setVisible(!List1->isVisible());
    if (List1->isVisible()) List1->raise();
}
