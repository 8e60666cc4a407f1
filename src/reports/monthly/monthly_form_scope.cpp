// The scope of the comprehensive monthly report's window: offices, grouping, door numbers and
// rooms; charge items, house natures, parking and the statistic kind.
#include "common/forms.h"
#include "common/ui_services.h"
#include "property/building_entry.h"
#include "property/room_entry.h"
#include "reports/monthly/monthly_form.h"
#include "reports/monthly/monthly_window.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Converts the twip measurements of the scope and settings panels to the pixels that Qt geometry
// calls expect.
int ScopePx(double twips) { return TwipsToPixels(twips); }

// A frame whose "全部" box stands at the right end of its caption line, above its list.
QGroupBox* ScopeFrame(QWidget* parent, const QString& name, const QString& caption, QCheckBox*& all, QWidget* list) {
    auto* frame = ReportNamed(new QGroupBox(caption, parent), name);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(4, 2, 4, 4);
    auto* head = new QHBoxLayout;
    // The stretch comes first and takes the free width, which pushes the box to the right edge.
    head->addStretch();
    head->addWidget(all);
    // The tick boxes arrive without a parent; adding this row to the frame's layout makes the
    // frame their parent and so their owner.
    v->addLayout(head);
    list->setParent(frame);
    v->addWidget(list, 1);
    return frame;
}

// Returns a list without a parent, so the caller must give it one, by setParent or through a
// layout. Tick boxes come from the items' check states, not from the selection.
QListWidget* TickList(const QString& name) {
    auto* l = ReportNamed(new QListWidget, name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// Like TickList, this leaves the parent to the caller. The header is hidden because the trees have
// one unnamed column.
QTreeWidget* TickTree(const QString& name) {
    auto* t = ReportNamed(new QTreeWidget, name);
    t->setHeaderHidden(true);
    return t;
}
}  // namespace

// Creates the three scope frames for offices, charge items and house natures, each with its own
// tick-all box. The panel stays hidden at the end.
void frm综合月报表::buildScopePanel() {
    Picture6 = ReportNamed(new QWidget(this), QStringLiteral("Picture6"));
    Picture6->setAutoFillBackground(true);
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("全部")), QStringLiteral("Check3"));
    Combo1 = TickList(QStringLiteral("Combo1"));
    Frame5 = ScopeFrame(Picture6, QStringLiteral("Frame5"), QStringLiteral("请选择管理处（小区）"), Check3, Combo1);
    Check6 = ReportNamed(new QCheckBox(QStringLiteral("全部")), QStringLiteral("Check6"));
    TreeView2 = TickTree(QStringLiteral("TreeView2"));
    Frame4 = ScopeFrame(Picture6, QStringLiteral("Frame4"), QStringLiteral("请选择收费项目"), Check6, TreeView2);
    // Only the height matters here: layoutScopePanel keeps the heights of Frame4 and Frame6 and
    // recomputes their width and position.
    Frame4->resize(Frame4->width(), ScopePx(2745));
    Check7 = ReportNamed(new QCheckBox(QStringLiteral("全部")), QStringLiteral("Check7"));
    List1 = TickList(QStringLiteral("List1"));
    Frame6 = ScopeFrame(Picture6, QStringLiteral("Frame6"), QStringLiteral("请选择房屋性质"), Check7, List1);
    Frame6->resize(Frame6->width(), ScopePx(edition_.vat ? 3045 : 2955));
    // The y set here is the fixed top that layoutScopePanel reads back for Frame5.
    Frame5->move(ScopePx(60), ScopePx(60));
    Picture6->hide();
}

// Stacks the frames from the bottom up, and the office frame gets what is left. With a height of
// 800, a margin of 6, Frame6 200 high, Frame4 180 high and Frame5 at y 4, the tops are 594 and 408
// and Frame5 becomes 398 high.
void frm综合月报表::layoutScopePanel() {
    const int inner = Picture6->height(), margin = ScopePx(90), left = ScopePx(60);
    const int width = std::max(0, Picture6->width() - 2 * left);
    Frame6->setGeometry(left, inner - Frame6->height() - margin, width, Frame6->height());
    Frame4->setGeometry(left, Frame6->y() - Frame4->height() - margin, width, Frame4->height());
    // Depends on the new place of Frame4, which in turn depends on Frame6, so the order of these
    // calls matters. The clamp covers a panel too low for all three.
    Frame5->setGeometry(left, Frame5->y(), width, std::max(0, Frame4->y() - Frame5->y() - margin));
}

// Builds the daily charges, the parking charges and the report numbers side by side, then sets the
// starting choices and matches the enabled and visible state to them by hand.
void frm综合月报表::buildSettingsPanel() {
    const bool c = edition_.vat;
    Frame7 = ReportNamed(new QFrame(this), QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);
    Frame7->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(Frame7);

    // Daily charges: the option on the frame's caption line, the frame beneath it.
    auto* dailyColumn = new QVBoxLayout;
    Option3[0] = ReportNamed(new QRadioButton(QStringLiteral("日常收费统计范围设置"), Frame7), QStringLiteral("Option3_0"));
    Frame1 = ReportNamed(new QGroupBox(Frame7), QStringLiteral("Frame1"));
    auto* daily = new QGridLayout(Frame1);
    // The position in this array is the grouping index used by Option1_Click, enableChooser and
    // Command5_Click: 0 office, 1 neighbourhood, 2 door number, 3 room. Reordering it would change
    // what those methods do.
    const QString groupings[] = {QStringLiteral("按管理处(小区)统计"), QStringLiteral("按街坊(业委会)统计"),
                                 QStringLiteral("按楼(门牌号)统计"), QStringLiteral("按单元(室)统计")};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = ReportNamed(new QRadioButton(groupings[i], Frame1), QStringLiteral("Option1_%1").arg(i));
        daily->addWidget(Option1[i], i, 0);
    }
    // These row kinds matter only when grouping by office; Option1_Click shows the frame for index
    // 0 and hides it otherwise.
    Picture2 = ReportNamed(new QFrame(Frame1), QStringLiteral("Picture2"));
    static_cast<QFrame*>(Picture2)->setFrameShape(QFrame::StyledPanel);
    auto* kinds = new QVBoxLayout(Picture2);
    kinds->setContentsMargins(4, 2, 4, 2);
    const QString rowKinds[] = {QStringLiteral("按管理处"), c ? QStringLiteral("按房屋性质") : QStringLiteral("按性质"),
                                c ? QStringLiteral("按收费项目") : QStringLiteral("按项目")};
    for (int i = 0; i < 3; ++i) {
        Option6[i] = ReportNamed(new QRadioButton(rowKinds[i], Picture2), QStringLiteral("Option6_%1").arg(i));
        kinds->addWidget(Option6[i]);
    }
    // Spans the first three rows, which leaves the fourth free for Check4 beside the room option.
    daily->addWidget(Picture2, 0, 1, 3, 1);
    Check4 = ReportNamed(new QCheckBox(QStringLiteral("有选择统计"), Frame1), QStringLiteral("Check4"));
    Command5 = ReportNamed(new QPushButton(QStringLiteral("门牌号/室选择"), Frame1), QStringLiteral("Command5"));
    daily->addWidget(Check4, 3, 1);
    daily->addWidget(Command5, 4, 0, 1, 2);
    dailyColumn->addWidget(Option3[0]);
    dailyColumn->addWidget(Frame1, 1);
    row->addLayout(dailyColumn);

    // Parking charges.
    auto* parkingColumn = new QVBoxLayout;
    Option3[1] = ReportNamed(new QRadioButton(QStringLiteral("停车收费统计范围设置"), Frame7), QStringLiteral("Option3_1"));
    Frame8 = ReportNamed(new QGroupBox(Frame7), QStringLiteral("Frame8"));
    auto* parking = new QGridLayout(Frame8);
    // Index 2, by owner, is the one for which Option4_Click loads the garages and enables
    // Command9.
    const QString parkingGroupings[] = {QStringLiteral("按管理处(小区)统计"), QStringLiteral("按小区车库统计"),
                                        QStringLiteral("按车主及车位产权人统计")};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = ReportNamed(new QRadioButton(parkingGroupings[i], Frame8), QStringLiteral("Option4_%1").arg(i));
        parking->addWidget(Option4[i], i, 0);
    }
    Check5 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame8), QStringLiteral("Check5"));
    Command9 = ReportNamed(new QPushButton(QStringLiteral("选择车库"), Frame8), QStringLiteral("Command9"));
    parking->addWidget(Check5, 3, 0);
    parking->addWidget(Command9, 3, 1);
    Frame9 = ReportNamed(new QGroupBox(QStringLiteral("统计方式"), Frame8), QStringLiteral("Frame9"));
    auto* payers = new QVBoxLayout(Frame9);
    const QString payerTexts[] = {QStringLiteral("按车位业主和租用户统计"), QStringLiteral("按车位业主统计"),
                                  QStringLiteral("按租用户统计")};
    for (int i = 0; i < 3; ++i) {
        Option2[i] = ReportNamed(new QRadioButton(payerTexts[i], Frame9), QStringLiteral("Option2_%1").arg(i));
        payers->addWidget(Option2[i]);
    }
    parking->addWidget(Frame9, 0, 1, 3, 1);
    parkingColumn->addWidget(Option3[1]);
    parkingColumn->addWidget(Frame8, 1);
    row->addLayout(parkingColumn);
    // Kept out of the layouts on purpose of floating over the options: placeGarageList gives it
    // its geometry when Command9 opens it.
    List3 = TickList(QStringLiteral("List3"));
    List3->setParent(Frame7);
    List3->hide();

    // Report numbers (the month stands on the button bar).
    auto* other = new QGridLayout;
    Frame10 = ReportNamed(new QFrame(Frame7), QStringLiteral("Frame10"));
    Frame10->setFrameShape(QFrame::StyledPanel);
    auto* numbers = new QGridLayout(Frame10);
    Label1[5] = ReportNamed(new QLabel(QStringLiteral("应收表编号"), Frame10), QStringLiteral("Label1_5"));
    Label1[6] = ReportNamed(new QLabel(QStringLiteral("实收表编号"), Frame10), QStringLiteral("Label1_6"));
    // Index 1 pairs Text3[1] with Label1[5] in row 0, and index 2 pairs Text3[2] with Label1[6] in
    // row 1. Text3[0] is the title box of the export frame.
    for (int i : {1, 2}) {
        Text3[i] = ReportNamed(new QLineEdit(Frame10), QStringLiteral("Text3_%1").arg(i));
        Label1[4 + i]->setBuddy(Text3[i]);
        numbers->addWidget(Label1[4 + i], i - 1, 0);
        numbers->addWidget(Text3[i], i - 1, 1);
    }
    Text3[1]->setText(MonthlyReportNumbers().receivables);
    Text3[2]->setText(MonthlyReportNumbers().collections);
    Command2 = ReportNamed(new QPushButton(QStringLiteral("保存编号"), Frame10), QStringLiteral("Command2"));
    numbers->addWidget(Command2, 2, 1);
    other->addWidget(Frame10, 0, 0, 1, 2);
    other->setRowStretch(1, 1);
    row->addLayout(other);
    row->addStretch();

    // Each option array gets its own button group, so a choice in one leaves the others alone. The
    // groups are kept in groups_ because unchoose must find an option's group to lift its
    // exclusivity.
    for (QRadioButton* const* options : {static_cast<QRadioButton* const*>(Option3), static_cast<QRadioButton* const*>(Option1),
                                         static_cast<QRadioButton* const*>(Option6), static_cast<QRadioButton* const*>(Option4),
                                         static_cast<QRadioButton* const*>(Option2)}) {
        auto* g = new QButtonGroup(this);
        groups_ << g;
        // Option1 has four buttons and Option3 two; the remaining three arrays have three each. An
        // array of another size needs its own case here, or the loop would miss buttons or read
        // past the end.
        const int n = options == Option1 ? 4 : options == Option3 ? 2 : 3;
        for (int i = 0; i < n; ++i) g->addButton(options[i], i);
    }
    // setChecked does not emit clicked, so none of the Option handlers run for these defaults.
    Option3[0]->setChecked(true);
    Option1[2]->setChecked(true);
    Option6[0]->setChecked(true);
    Option4[0]->setChecked(true);
    Option2[0]->setChecked(true);
    // These lines repeat what the handlers would have done for the defaults: door numbers need no
    // row kinds, daily charges disable the parking frame, and parking by office needs no garage
    // button. Changing a default means changing these too.
    Picture2->hide();
    Frame8->setEnabled(false);
    Command9->setEnabled(false);
    Check5->hide();
    Frame7->hide();
}

// Builds the popup that Command5 opens. The tree of rooms and the flat list of door numbers share
// one place, and Command5_Click shows one of them at a time.
void frm综合月报表::buildChooser() {
    Frame2 = ReportNamed(new QGroupBox(QStringLiteral("门牌号选择"), this), QStringLiteral("Frame2"));
    Frame2->setAutoFillBackground(true);
    Frame2->setGeometry(ScopePx(4000), ScopePx(600), ScopePx(3750), ScopePx(edition_.vat ? 6945 : 7095));
    auto* v = new QVBoxLayout(Frame2);
    TreeView1 = TickTree(QStringLiteral("TreeView1"));
    List2 = TickList(QStringLiteral("List2"));
    v->addWidget(TreeView1, 1);
    v->addWidget(List2, 1);
    List2->hide();
    auto* buttons = new QHBoxLayout;
    Check8 = ReportNamed(new QCheckBox(QStringLiteral("全部"), Frame2), QStringLiteral("Check8"));
    Command6[0] = ReportNamed(new QPushButton(QStringLiteral("确定"), Frame2), QStringLiteral("Command6_0"));
    Command6[1] = ReportNamed(new QPushButton(QStringLiteral("取消"), Frame2), QStringLiteral("Command6_1"));
    buttons->addWidget(Check8);
    buttons->addStretch();
    buttons->addWidget(Command6[0]);
    buttons->addWidget(Command6[1]);
    v->addLayout(buttons);
    Frame2->hide();
}

// Buttons are connected through clicked, which a setChecked from code does not emit, so code that
// changes an option must run its rule itself. The itemChanged signals also fire for changes made
// by code, which is why the tree is filled and ticked under signal blockers.
void frm综合月报表::connectScope() {
    connect(Combo1, &QListWidget::itemChanged, this, [this] { Combo1_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    for (int i = 0; i < 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Check8, &QCheckBox::clicked, this, [this] { Check8_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // Opening a door number by keyboard reads its rooms as a click does.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    for (int i = 0; i < 2; ++i) connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView2_NodeCheck(n); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    connect(Check7, &QCheckBox::clicked, this, [this] { Check7_Click(); });
    connect(List1, &QListWidget::itemChanged, this, [this] { List1_Click(); });
    for (int i = 0; i < 2; ++i) connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    for (int i = 0; i < 3; ++i) connect(Option4[i], &QRadioButton::clicked, this, [this, i] { Option4_Click(i); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
}

// ---- Option helpers ------------------------------------------------------------------------

QButtonGroup* frm综合月报表::groupOf(QRadioButton* option) const {
    // Searches the groups made in buildSettingsPanel; a button that belongs to none gives null,
    // which unchoose tolerates.
    for (QButtonGroup* g : groups_)
        if (g->buttons().contains(option)) return g;
    return nullptr;
}

// Selects an option from code as if it had been clicked. The rule runs after the check, so it sees
// the new state, and is skipped when the option was already chosen, which avoids repeating its
// work.
void frm综合月报表::choose(QRadioButton* option, const std::function<void()>& rule) {
    if (option->isChecked()) return;
    option->setChecked(true);
    rule();
}

// Leaves a group with nothing chosen. No rule runs, so the caller sets the dependent widgets
// itself.
void frm综合月报表::unchoose(QRadioButton* option) {
    if (!option->isChecked()) return;
    QButtonGroup* g = groupOf(option);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // one call and restored after it.
    if (g) g->setExclusive(false);
    option->setChecked(false);
    if (g) g->setExclusive(true);
}

// Returns -1 when no option is chosen, a state unchoose can produce, so callers must test before
// using the index.
int frm综合月报表::chosen(QRadioButton* const* options, int count) const {
    for (int i = 0; i < count; ++i)
        if (options[i]->isChecked()) return i;
    return -1;
}

// ---- Offices and grouping ------------------------------------------------------------------

void frm综合月报表::loadBuildings(const QString& officeCode) {
    // The query comes before the lists are cleared: if it throws, the earlier entries are still in
    // place and the caller reports the error.
    const QList<BuildingListEntry> buildings = LoadOfficeBuildings(db_, officeCode);
    // Without the blocker on the tree, setting a node's tick would reach TreeView1_NodeCheck,
    // which reads the rooms of an empty door number, so filling the tree would run one query per
    // building.
    const QSignalBlocker blockList(List2), blockTree(TreeView1);
    List2->clear();
    TreeView1->clear();
    for (const BuildingListEntry& b : buildings) {
        auto* entry = new QListWidgetItem(b.text, List2);
        entry->setData(Qt::UserRole, b.L_ID);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
        auto* node = new QTreeWidgetItem(TreeView1, {b.text});
        // The letter tells the levels apart: L42 is the door number with id 42, and rooms get keys
        // beginning with S. The handlers test the letter, and 加载室节点 cuts it off to recover the id.
        node->setData(0, Qt::UserRole, QStringLiteral("L%1").arg(b.L_ID));
        node->setCheckState(0, Qt::Unchecked);
        // Rooms are read only on demand, so the node has no children yet. The indicator is forced
        // so that the user can open it, and opening it triggers the read.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

// Adapts the window to the number of ticked offices. One office allows every grouping, several
// allow only grouping by office, and none disables the start button Command1. It runs for each
// tick that changes, including ticks set by Check3_Click.
void frm综合月报表::Combo1_Click() {
    Frame1->setEnabled(true);
    BusyCursor busy;
    const QList<ReportCode> ticked = TickedEntries(Combo1);
    // Starts at 1 because grouping by office stays available whatever the number of offices.
    const auto setGroupings = [this](bool on) {
        for (int i = 1; i < 4; ++i) Option1[i]->setEnabled(on);
    };
    if (ticked.size() == 1) {
        try {
            loadBuildings(ticked.first().code);
        } catch (const DbError& e) {
            ShowError(e.number(), QStringLiteral("Combo1_Click"), windowTitle());
            // After a failed read the groupings and buttons keep their earlier state.
            return;
        }
        setGroupings(true);
        Option4[1]->setEnabled(true);
        // Brings parking back to the office grouping, and its rule switches off the garage button,
        // whose list belonged to the previous office.
        choose(Option4[0], [this] { Option4_Click(0); });
        Option4[2]->setEnabled(true);
        // After all offices were unticked there may be no grouping chosen; then k is -1 and the
        // chooser controls stay as they are until one is clicked.
        if (const int k = chosen(Option1, 4); k >= 0) enableChooser(k);
        Command1->setEnabled(true);
    } else if (ticked.size() > 1) {
        // Door numbers and rooms are loaded for a single office, so with several the grouping
        // falls back to office. This runs before the finer options are disabled.
        choose(Option1[0], [this] { Option1_Click(0); });
        setGroupings(false);
        Check4->setEnabled(false);
        List2->clear();
        Command1->setEnabled(true);
        Command5->setEnabled(false);
        Option4[1]->setEnabled(false);
        choose(Option4[0], [this] { Option4_Click(0); });
        Option4[2]->setEnabled(false);
    } else {
        Command1->setEnabled(false);
        List2->clear();
        Command5->setEnabled(false);
        // With no office left, the office options are cleared rather than replaced, so no grouping
        // by office remains marked.
        unchoose(Option1[0]);
        setGroupings(false);
        Check4->setEnabled(false);
        Option4[1]->setEnabled(false);
        unchoose(Option4[0]);
        unchoose(Option4[2]);
    }
}

void frm综合月报表::Check3_Click() {
    const Qt::CheckState state = Check3->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Each tick that changes runs the office rule.
    for (int i = 0; i < Combo1->count(); ++i) Combo1->item(i)->setCheckState(state);
    Frame2->hide();
    // The final state is set here explicitly, because offices that already had the wanted tick
    // emit no signal. It also overrides what Combo1_Click allowed: with 全部 ticked, a list of just
    // one office is still grouped by office.
    for (int i = 1; i < 4; ++i) Option1[i]->setEnabled(false);
    Check4->setEnabled(false);
    Command5->setEnabled(false);
    if (Check3->isChecked()) {
        choose(Option1[0], [this] { Option1_Click(0); });
        Command1->setEnabled(true);
    } else {
        Command1->setEnabled(false);
        List2->clear();
        unchoose(Option1[0]);
    }
}

// Shared by Option1_Click and Combo1_Click, so that a changed grouping and a changed office lead
// to the same button state.
void frm综合月报表::enableChooser(int grouping) {
    // By door number: the chooser once 有选择统计 is ticked; by room: always; else neither.
    Check4->setEnabled(grouping == 2);
    Command5->setEnabled(grouping == 3 || (grouping == 2 && Check4->isChecked()));
}

// Runs for a click on a daily grouping and, through choose, when the office rule falls back to
// index 0.
void frm综合月报表::Option1_Click(int index) {
    // An empty tag means nothing was picked since the grouping changed; Command5_Click then starts
    // the door number list without ticks.
    command5Tag.clear();
    officeRowKind_ = index == 0;
    Picture2->setVisible(officeRowKind_);
    enableChooser(index);
}

// Check4 is enabled only for grouping by door number, so here the button can simply follow the
// box.
void frm综合月报表::Check4_Click() { Command5->setEnabled(Check4->isChecked()); }

// Opens the chooser with the list for door numbers or the tree for rooms, places it for the
// edition and gives it the focus. frame2Tag records which one is shown, for Check8_Click.
void frm综合月报表::Command5_Click() {
    const auto untickAll = [this] {
        if (!Check8->isChecked()) return;
        Check8->setChecked(false);
        // Called directly because setChecked emits no clicked signal. frame2Tag still has its
        // earlier value at this point, so the ticks removed are those of the list that 全部 was last
        // applied to.
        Check8_Click();
    };
    if (chosen(Option1, 4) == 2) {
        if (command5Tag.isEmpty())
            for (int i = 0; i < List2->count(); ++i) List2->item(i)->setCheckState(Qt::Unchecked);
        untickAll();
        TreeView1->hide();
        List2->show();
        frame2Tag = QStringLiteral("2");
    } else {
        if (command5Tag.isEmpty()) TreeView1->clearSelection();
        untickAll();
        List2->hide();
        TreeView1->show();
        frame2Tag = QStringLiteral("3");
    }
    if (edition_.vat) {
        // Frame2 is a child of the window while Frame1 lies inside Frame7, so the position is
        // first taken relative to Frame7 and then shifted by Frame7's own place.
        const QPoint frame1 = Frame1->mapTo(Frame7, QPoint(0, 0));
        // With Frame7 at y 600 and heights of 460 for Frame2, 200 for Frame1 and 25 for Command5,
        // the top is 315 and the bottom 775, so the popup rises above the settings and overlaps
        // their upper part.
        Frame2->move(frame1.x() + Frame7->x(), Frame7->y() - Frame2->height() + Frame1->height() - Command5->height());
    } else {
        // The y comes from buildChooser; only the x follows Frame7.
        Frame2->move(Frame7->x(), Frame2->y());
    }
    Frame2->show();
    Frame2->raise();
    (frame2Tag == QStringLiteral("2") ? static_cast<QWidget*>(List2) : TreeView1)->setFocus();
}

// Sets a tick without emitting itemChanged. Otherwise TreeView1_NodeCheck would run for each node,
// cascade to its rooms and mark the choice as made by the user.
void frm综合月报表::setNodeTick(QTreeWidgetItem* node, bool on) {
    const QSignalBlocker block(TreeView1);
    node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Ticks or unticks everything in whichever of the two choosers frame2Tag names.
void frm综合月报表::Check8_Click() {
    const bool on = Check8->isChecked();
    if (frame2Tag == QStringLiteral("2")) {
        for (int i = 0; i < List2->count(); ++i) List2->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // The nodes present when the click starts; rooms read meanwhile are ticked as they come.
    QList<QTreeWidgetItem*> nodes;
    // The nodes are collected first because reading rooms adds children, which must not happen
    // under a running iterator.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) nodes << *it;
    for (QTreeWidgetItem* node : nodes) {
        // Only ticking needs the rooms to be read: rooms loaded later start unticked anyway, so
        // unticking can skip unread door numbers.
        if (on && NodeKey(node).startsWith(u'L') && node->childCount() == 0) {
            加载室节点(node);
            // These rooms are not in the collected list. With one door number already holding 3
            // rooms and another unread with 4, the list has 5 nodes, and this loop ticks the other
            // 4.
            for (int i = 0; i < node->childCount(); ++i) setNodeTick(node->child(i), true);
        }
        setNodeTick(node, on);
    }
}

void frm综合月报表::TreeView1_NodeClick(QTreeWidgetItem* node) {
    // Having no children is the sign that rooms were not read. A door number without rooms, or one
    // whose read failed, is therefore queried again at the next click or expansion.
    if (node && NodeKey(node).startsWith(u'L') && node->childCount() == 0) 加载室节点(node);
}

// A tick on a door number passes down to its rooms, which are read first if needed. A tick on a
// room changes only that room; the door number above is not adjusted.
void frm综合月报表::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (!node) return;
    if (NodeKey(node).startsWith(u'L')) {
        if (node->childCount() == 0) 加载室节点(node);
        const bool on = node->checkState(0) == Qt::Checked;
        for (int i = 0; i < node->childCount(); ++i) setNodeTick(node->child(i), on);
    }
    // Command5_Click finds the tag filled and does not reset the choice when the chooser is opened
    // again, until Option1_Click clears it.
    command5Tag = QStringLiteral("OK");
}

void frm综合月报表::Command6_Click(int) { Frame2->hide(); }

// Adds the rooms under a door number, all unticked; callers that want them ticked do so
// afterwards. A database error is reported here and not passed on, so a loop over several door
// numbers continues with the next.
void frm综合月报表::加载室节点(QTreeWidgetItem* doorNode) {
    BusyCursor busy;
    try {
        // Dropping the first letter of the key leaves the building id: L42 becomes 42.
        const QList<RoomListEntry> rooms = LoadBuildingRooms(db_, NodeKey(doorNode).mid(1).toLongLong());
        // Keeps the new nodes from reaching TreeView1_NodeCheck as if the user had ticked them.
        const QSignalBlocker block(TreeView1);
        for (const RoomListEntry& r : rooms) {
            auto* node = new QTreeWidgetItem(doorNode, {r.text});
            node->setData(0, Qt::UserRole, QStringLiteral("S%1").arg(r.S_ID));
            node->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("加载室节点"), windowTitle());
    }
}

// ---- Charge items, house natures, parking ------------------------------------------------

void frm综合月报表::TreeView2_NodeCheck(QTreeWidgetItem* node) {
    // Only nodes whose key begins with L pass their tick on; a change on any other node ends here.
    if (node && NodeKey(node).startsWith(u'L')) CascadeTick(node);
}

void frm综合月报表::Check6_Click() { TickAllNodes(TreeView2, Check6->isChecked()); }

void frm综合月报表::Check7_Click() {
    // Every tick that really changes emits itemChanged and so reaches List1_Click.
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setCheckState(Check7->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void frm综合月报表::List1_Click() { command5Tag = QStringLiteral("OK"); }

// Exactly one of the two ranges is open at a time; disabling a frame also disables the controls
// inside it.
void frm综合月报表::Option3_Click(int index) {
    Frame1->setEnabled(index == 0);
    Frame8->setEnabled(index == 1);
}

// Only grouping by owner, index 2, needs garages, so the other two return without a query.
void frm综合月报表::Option4_Click(int index) {
    Command9->setEnabled(index == 2);
    if (index != 2) return;
    const QList<ReportCode> ticked = TickedEntries(Combo1);
    try {
        // Uses the first ticked office. Combo1_Click disables this option when several are ticked,
        // so normally there is just one; with none ticked an empty code is passed.
        const QList<ReportCode> garages = LoadMonthlyGarages(db_, ticked.isEmpty() ? QString() : ticked.first().code);
        FillTickList(List3, garages);
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Option4_Click"), windowTitle());
    }
}

// Computed at each opening because the layouts may have moved the options and the button since the
// last one.
void frm综合月报表::placeGarageList() {
    // Over the parking groupings, just above the garage button.
    const QPoint top = Option4[0]->mapTo(Frame7, QPoint(0, 0));
    // List3 is a child of Frame7 while the button lies deeper in Frame8, so its corner is mapped
    // to Frame7 first.
    const QPoint button = Command9->mapTo(Frame7, QPoint(0, 0));
    // The width runs from the left edge of the options to the right edge of the button; both x
    // values are relative to Frame8, so no mapping is needed. With the option at 10 and a button
    // at 150 that is 90 wide, it is 230, unless the minimum is larger.
    List3->setGeometry(top.x(), top.y(), std::max(ScopePx(2400), Command9->x() + Command9->width() - Option4[0]->x()),
                       std::max(ScopePx(600), button.y() - top.y()));
}

// One button opens and closes the garage list, and its caption tells which comes next. Closing
// only hides the list, so it keeps its ticks.
void frm综合月报表::Command9_Click() {
    // isHidden looks at the list's own flag, whereas isVisible would also be false when a parent
    // is not shown.
    const bool show = List3->isHidden();
    if (show) placeGarageList();
    List3->setVisible(show);
    // The list overlaps the parking options, so it has to be raised above them.
    if (show) List3->raise();
    Check5->setVisible(show);
    Command9->setText(show ? QStringLiteral("选择确定") : QStringLiteral("选择车库"));
}

void frm综合月报表::Check5_Click() { TickAll(List3, Check5->isChecked()); }
