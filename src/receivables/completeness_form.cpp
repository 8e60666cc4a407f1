/*
 * Lets the user pick an office, an item, rooms and a month range, lists the receivables that are
 * missing, and has them generated. Choosing an office rebuilds the room tree; the search button
 * checks the months and calls DJHD, which gathers the ticked rooms and stores the findings in
 * list_. The grid and the totals are redrawn from list_, and deleting a line removes it there, so
 * generation receives what is left. passingTicks_ is raised while code changes tick boxes, so that
 * the tree's change signal does not start another round.
 */
#include "receivables/completeness_form.h"
#include "ledger/ledger.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "receivables/missing_receivables.h"
#include "receivables/typed_values.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename W>
W* CompletenessNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The first character of the key tells the level: "$" with a building id, "@" with a room id.
QString CompletenessNodeKey(const QTreeWidgetItem* n) { return n->data(0, Qt::UserRole).toString(); }

// Lets the progress display repaint during a long loop. User input is held back, so a click or key
// cannot start a second action in the middle of the first.
void CompletenessRepaint() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

frm日常应收数据完整性核对::frm日常应收数据完整性核对(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("日常应收数据完整性核对"));
    resize(TwipsToPixels(11955), TwipsToPixels(8100));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理处(小区)"), this));
    Combo1 = CompletenessNamed(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    top->addWidget(Combo1);
    top->addWidget(new QLabel(QStringLiteral("收费项目"), this));
    Combo2 = CompletenessNamed(new QComboBox(this), QStringLiteral("Combo2"));
    Combo2->setMinimumWidth(160);
    top->addWidget(Combo2);
    top->addStretch();
    root->addLayout(top);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* treeHead = new QHBoxLayout;
    treeHead->addWidget(new QLabel(QStringLiteral("楼室信息"), this));
    Check2 = CompletenessNamed(new QCheckBox(QStringLiteral("全选"), this), QStringLiteral("Check2"));
    treeHead->addWidget(Check2);
    treeHead->addStretch();
    left->addLayout(treeHead);
    TreeView1 = CompletenessNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(TwipsToPixels(2775));
    left->addWidget(TreeView1, 1);
    columns->addLayout(left);

    auto* middle = new QVBoxLayout;
    auto* gridHead = new QHBoxLayout;
    gridHead->addWidget(new QLabel(QStringLiteral("未生成的应收清单"), this));
    gridHead->addStretch();
    Check1 = CompletenessNamed(new QCheckBox(QStringLiteral("注记补生成日期"), this), QStringLiteral("Check1"));
    gridHead->addWidget(Check1);
    middle->addLayout(gridHead);
    Grid1 = CompletenessNamed(new FlexGrid(this), QStringLiteral("Grid1"));
    Grid1->setFixedRows(1);
    Grid1->setFormatString(QStringLiteral("<序  |<地址                          |<住户    |<单据年月|>金额     |ZID|FID"));
    Grid1->setFixedCols(1);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionByRow(true);
    Grid1->setMinimumWidth(TwipsToPixels(7140));
    middle->addWidget(Grid1, 1);
    columns->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    const QString labels[4] = {QStringLiteral("合计金额"), QStringLiteral("单据数量"), QStringLiteral("起始年月"),
                               QStringLiteral("终止年月")};
    // The months are placed above the totals, while the indices stay fixed: 0 is the total, 1 the
    // count, 2 the first month and 3 the last.
    for (int i : {2, 3, 0, 1}) {
        right->addWidget(new QLabel(labels[i], this));
        Text1[i] = CompletenessNamed(new QLineEdit(this), QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setMaximumWidth(140);
        right->addWidget(Text1[i]);
    }
    Text1[0]->setReadOnly(true);
    Text1[1]->setReadOnly(true);
    Command1 = CompletenessNamed(new QPushButton(QStringLiteral("应收生成"), this), QStringLiteral("Command1"));
    Command3 = CompletenessNamed(new QPushButton(QStringLiteral("重新搜索"), this), QStringLiteral("Command3"));
    right->addWidget(Command1);
    right->addWidget(Command3);
    auto* hint = new QLabel(QStringLiteral("提示"), this);
    QFont f = hint->font();
    f.setUnderline(true);
    f.setPointSizeF(10.5);
    hint->setFont(f);
    right->addWidget(hint);
    for (const char* line : {"用鼠标在清单表中选", "择不要生成的单据，", "然后按[DELETE]键删", "除一行"})
        right->addWidget(new QLabel(QString::fromUtf8(line), this));
    right->addStretch();
    columns->addLayout(right);
    root->addLayout(columns, 1);

    ProgressBar1 = CompletenessNamed(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    root->addWidget(ProgressBar1);
    StatusBar1 = CompletenessNamed(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 7; ++i) {
        StatusPanel[i] = new QLabel(this);
        // Panel 4 takes the spare width, as it shows the running messages.
        StatusBar1->addWidget(StatusPanel[i], i == 4 ? 1 : 0);
    }
    StatusPanel[0]->setText(QStringLiteral("部门"));
    StatusPanel[2]->setText(QStringLiteral("岗位"));
    root->addWidget(StatusBar1);

    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, TreeView1);
    setTabOrder(TreeView1, Grid1);
    setTabOrder(Grid1, Text1[2]);
    setTabOrder(Text1[2], Text1[3]);
    setTabOrder(Text1[3], Command3);
    setTabOrder(Command3, Command1);
    for (QPushButton* b : {Command1, Command3}) b->setAutoDefault(true);
    EnterMovesFocus(Text1[2]);
    EnterMovesFocus(Text1[3]);

    // activated fires on a user's choice only, so setting the index in Form_Load loads no tree.
    // Choosing the same office again does reload it and drops the ticks.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // itemChanged also fires for changes made by code, which is why TreeView1_NodeCheck looks at
    // passingTicks_ first.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    // clicked, unlike toggled, stays silent when Combo1_Click resets the box with setChecked.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Two filters are needed: keys arrive at the grid itself, mouse events at its viewport.
    Grid1->installEventFilter(this);
    Grid1->viewport()->installEventFilter(this);

    // Comes last because it fills widgets that must all exist by then.
    Form_Load();
}

bool frm日常应收数据完整性核对::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
        Grid1_MouseUp(Qt::RightButton);  // the menu key asks what the right button asks
        // The menu key is consumed here; the other events are handled and then still passed on to
        // the grid.
        return true;
    }
    if (watched == Grid1 && event->type() == QEvent::KeyRelease) {
        Grid1_KeyUp(static_cast<QKeyEvent*>(event)->key());
    } else if (watched == Grid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        Grid1_MouseUp(static_cast<QMouseEvent*>(event)->button());
    }
    return QWidget::eventFilter(watched, event);
}

void frm日常应收数据完整性核对::Form_Load() {
    StatusPanel[1]->setText(u' ' + gDeptName);
    StatusPanel[3]->setText(u' ' + gPostName);
    StatusPanel[5]->setText(Today().toString(QStringLiteral("yyyy-MM-dd")));
    StatusPanel[6]->setText(Now().toString(QStringLiteral("HH:mm")));
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo1->addItem(o.text(), o.code);
        // No office is preselected, so the tree stays empty until the user picks one.
        Combo1->setCurrentIndex(-1);
        items_ = ItemList(LoadItemsInUse(db_));
        items_.fill(Combo2);
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    // These steps run even if loading the lists failed. The default range is the whole current
    // year, for example 202401 to 202412 during 2024.
    const QString year = QString::number(Today().year());
    Text1[2]->setText(year + QStringLiteral("01"));
    Text1[3]->setText(year + QStringLiteral("12"));
    Command1->setEnabled(false);
    ResetGrid(*Grid1);
    // Columns 5 and 6 hold the household id and the nature code; zero width keeps them out of
    // sight.
    Grid1->setColWidth(5, 0);
    Grid1->setColWidth(6, 0);
}

void frm日常应收数据完整性核对::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    const QString office = Combo1->currentData().toString();
    // Setting texts, keys and check states below fires itemChanged for nodes still under
    // construction.
    passingTicks_ = true;
    TreeView1->clear();
    Check2->setChecked(false);  // the new tree starts unticked
    try {
        for (const CheckBuilding& b : LoadCheckBuildings(db_, office)) {
            auto* node = new QTreeWidgetItem(TreeView1, {b.text});
            node->setData(0, Qt::UserRole, QStringLiteral("$%1").arg(b.buildingId));
            node->setCheckState(0, Qt::Unchecked);
            for (const CheckRoom& r : b.rooms) {
                auto* room = new QTreeWidgetItem(node, {r.text});
                room->setData(0, Qt::UserRole, QStringLiteral("@%1").arg(r.roomId));
                room->setCheckState(0, Qt::Unchecked);
            }
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    // Reached after an error too, as the catch does not return; a flag left on would stop
    // buildings from passing their ticks to their rooms.
    passingTicks_ = false;
}

void frm日常应收数据完整性核对::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    // A room has no children, so its tick changes nothing else; its building's box keeps its state
    // even if the two then differ. DJHD reads rooms only, so that difference does not affect a
    // search.
    if (passingTicks_ || !node || node->childCount() == 0) return;
    CheckSunItem(node, node->checkState(0) == Qt::Checked);
}

void frm日常应收数据完整性核对::CheckSunItem(QTreeWidgetItem* node, bool on) {
    // Only the call that raised the flag lowers it. A nested call, or one made from Check2_Click,
    // finds it already up and leaves it, since lowering it early would let the next setCheckState
    // trigger TreeView1_NodeCheck.
    const bool outer = !passingTicks_;
    passingTicks_ = true;
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        CheckSunItem(node->child(i), on);
    }
    if (outer) passingTicks_ = false;
}

void frm日常应收数据完整性核对::Check2_Click() {
    const bool on = Check2->isChecked();
    // Held across all buildings, because both the building's own tick and those of its rooms fire
    // the change signal.
    passingTicks_ = true;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        TreeView1->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        CheckSunItem(TreeView1->topLevelItem(i), on);
    }
    passingTicks_ = false;
}

void frm日常应收数据完整性核对::Command3_Click() {
    // Checked before anything is cleared, so a mistyped month leaves the previous list on screen
    // and usable.
    if (!YearMonth::IsValid(TypedMonth(Text1[2]->text())) || !YearMonth::IsValid(TypedMonth(Text1[3]->text()))) {
        MsgBox(QStringLiteral("请输入正确的年月范围"), kAppTitle);
        return;
    }
    // The panels "部门" and "岗位" keep their words; the empty fifth panel tells what runs.
    StatusPanel[4]->setText(Command3->text());
    list_ = {};
    ResetGrid(*Grid1);
    DJHD();
}

void frm日常应收数据完整性核对::DJHD() {
    // Generation stays locked until a search ends with at least one row.
    Command1->setEnabled(false);
    list_ = {};
    CompletenessSearch search;
    // The criteria are read from the widgets once, here; later edits do not alter the list already
    // found.
    search.itemCode = ItemList::ChosenCode(Combo2);
    search.firstMonth = TypedMonth(Text1[2]->text());
    search.lastMonth = TypedMonth(Text1[3]->text());
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const QString key = CompletenessNodeKey(*it);
        // Building nodes are skipped by their "$" key. For a ticked room, "@57" becomes id 57.
        if (key.startsWith(u'@') && (*it)->checkState(0) == Qt::Checked) search.roomIds << key.mid(1).toLongLong();
    }
    if (search.roomIds.isEmpty()) {
        showList();  // the list is empty: so are its count and total
        MsgBox(QStringLiteral("请选择楼室！"), QStringLiteral("警告"));
        return;
    }
    // Has to be enabled again on both ways out, after success and in the catch.
    Command3->setEnabled(false);
    try {
        CompletenessResult found = FindMissingReceivables(db_, search, [this](int done, int total) {
            // The first call has done = 0 and brings the total. The maximum is kept at 1 or more
            // because a range of 0 to 0 turns a QProgressBar into a busy indicator.
            if (done == 0) ProgressBar1->setRange(0, std::max(total, 1));
            ProgressBar1->setValue(done);
            // Repaints at 0, 20, 40 and so on, as doing it for every household would slow the
            // search.
            if (done % 20 == 0) CompletenessRepaint();
        });
        list_ = found;
        // The office is stored with the list, so that choosing another office afterwards does not
        // change which one these rows belong to.
        list_.officeCode = Combo1->currentData().toString();
    } catch (const DbError& e) {
        Command3->setEnabled(true);
        ShowError(e, QStringLiteral("DJHD"));
        return;
    }
    Command3->setEnabled(true);
    showList();
    Command1->setEnabled(listCount() > 0);
}

void frm日常应收数据完整性核对::showList() {
    ResetGrid(*Grid1);
    // Keeps one blank line under the header when the list is empty; three entries give four rows.
    Grid1->setRows(std::max(2, listCount() + 1));
    for (int i = 0; i < listCount(); ++i) {
        const MissingReceivable& r = list_.rows[i];
        // Grid row i + 1 shows list_.rows[i], a link Grid1_KeyUp relies on. The sequence number is
        // made anew at each redraw, so it has no gaps after a deletion.
        const QString cells[7] = {QString::number(i + 1), r.address, r.name, r.month, r.amount.toString(),
                                  QString::number(r.householdId), r.natureCode};
        for (int c = 0; c < 7; ++c) Grid1->setTextMatrix(i + 1, c, cells[c]);
    }
    showTotals();
}

void frm日常应收数据完整性核对::showTotals() {
    Money total;
    // Summed from the Money values in list_, not from the cell texts.
    for (const MissingReceivable& r : list_.rows) total += r.amount;
    Text1[0]->setText(total.toString());
    Text1[1]->setText(QString::number(listCount()));
}

void frm日常应收数据完整性核对::Grid1_KeyUp(int keyCode) {
    if (keyCode != Qt::Key_Delete) return;
    const int row = Grid1->row();
    // Row 0 is the header.
    if (row < 1) return;
    const QString question = QStringLiteral("是否要删除") + Grid1->textMatrix(row, 1) + u'/' + Grid1->textMatrix(row, 2)
                             + u'[' + Grid1->textMatrix(row, 3) + QStringLiteral("]单据？");
    if (MsgBox(question, kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
    // The check protects the blank line of an empty list, which has no entry behind it. Otherwise
    // grid row 3 removes list_.rows[2].
    if (row <= listCount()) list_.rows.removeAt(row - 1);
    showList();
    // The cursor stays in place and so lands on the following entry. After deleting the last of
    // five, the grid has 5 rows and min(5, 4) moves it up to row 4.
    Grid1->setRow(std::min(row, Grid1->rows() - 1));
}

void frm日常应收数据完整性核对::Grid1_MouseUp(Qt::MouseButton button) {
    // The menu key arrives here as a right button as well, so both ways ask the same question.
    if (button != Qt::RightButton) return;
    if (MsgBox(QStringLiteral("是否要输出到Execl文件?"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
    ShowGridExport(Grid1, Combo1->currentText() + windowTitle(), QStringLiteral("核对表"), {}, this);
}

void frm日常应收数据完整性核对::Command1_Click() {
    // Not enabled again in this method, even after an error: only a new search that finds rows
    // does that, so a second attempt starts from a fresh comparison with the ledger.
    Command1->setEnabled(false);
    const auto progressText = [](int i) { return QStringLiteral("正在生成应收，请稍等......  记录数%1").arg(i); };
    try {
        MissingGenerationResult r = GenerateMissingReceivables(db_, ledger::CurrentActor(), list_, Check1->isChecked(), [&](int done) {
            // The text is set for every record, but it is painted at the latest at the next
            // multiple of 20, when pending events are processed.
            StatusPanel[4]->setText(progressText(done));
            if (done % 20 == 0) CompletenessRepaint();
        });
        // Every listed row is now in the ledger, written here or by another workstation.
        StatusPanel[4]->setText(QStringLiteral("应收生成完毕！记录数%1").arg(r.written));
        // Reached only if the generation did not throw; after an error list_ and the grid keep
        // their rows.
        list_.rows.clear();
        showList();
        if (r.present > 0)
            MsgBox(QStringLiteral("有%1条应收在生成前已由其他工作站生成，没有重复生成。").arg(r.present), kAppTitle,
                   MsgIcon::Information);
    } catch (const ledger::LedgerError& e) {
        // A ledger refusal is only shown, without the offer of an error file that a database error
        // brings.
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        const QString question = QStringLiteral("生成单据时出现问题：") + e.text() + u'\n'
                                 + QStringLiteral("如您不能解决这一问题，请按[是]");
        if (MsgBox(question, kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
        const QString path = WriteCompletenessErrorFile(windowTitle(), e.text());
        // An empty path means that the file could not be written, so there is nothing to open.
        if (path.isEmpty()) {
            MsgBox(QStringLiteral("无法写入文件") + kCompletenessErrorFile, kAppTitle, MsgIcon::Information);
            return;
        }
        OpenWithRegisteredProgram(path);
    }
}
