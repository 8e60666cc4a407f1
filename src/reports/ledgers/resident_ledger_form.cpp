/*
 * Lets the user tick buildings, set filters and print either the resident summary or the room
 * list. Each filter box enables its own inputs. Both print buttons go through takeRun, which
 * checks the controls and copies them into a ResidentLedgerRun, and then printList, which has the
 * runner read the rows, fills the hidden grid Report1 and prints it. The run is a copy, so later
 * changes to the controls do not affect a list already started.
 */
#include "reports/ledgers/resident_ledger_form.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "property/entry_widgets.h"
#include "property/room_entry.h"
#include "reports/frame/estate_report_tree.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

frm住户台帐::frm住户台帐(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("住户台帐"), parent) {
    resize(TwipsToPixels(8400), TwipsToPixels(6600));
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    TreeView1 = ReportNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(TwipsToPixels(3800));
    left->addWidget(TreeView1, 1);
    Check4 = ReportNamed(new QCheckBox(QStringLiteral("选择全部"), this), QStringLiteral("Check4"));
    left->addWidget(Check4);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    Frame2 = ReportNamed(new QGroupBox(QStringLiteral("统计方法"), this), QStringLiteral("Frame2"));
    auto* filters = new QVBoxLayout(Frame2);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("选择房屋性质"), Frame2), QStringLiteral("Check1"));
    Combo2 = ReportNamed(new QComboBox(Frame2), QStringLiteral("Combo2"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("按进户日期"), Frame2), QStringLiteral("Check2"));
    auto* dates = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        MaskedEdit1[i] = ReportNamed(new ReportDateEdit(Frame2), QStringLiteral("MaskedEdit1_%1").arg(i));
        MaskedEdit1[i]->setDate(Today());
        dates->addWidget(MaskedEdit1[i]);
    }
    Check3 = ReportNamed(new QCheckBox(QStringLiteral("按合同单位"), Frame2), QStringLiteral("Check3"));
    Text1 = ReportNamed(new QLineEdit(Frame2), QStringLiteral("Text1"));
    SelectAllOnFocus(Text1);
    filters->addWidget(Check1);
    filters->addWidget(Combo2);
    filters->addWidget(Check2);
    filters->addLayout(dates);
    filters->addWidget(Check3);
    filters->addWidget(Text1);
    right->addWidget(Frame2);
    Command1 = ReportNamed(new QPushButton(QStringLiteral("住户台帐打印"), this), QStringLiteral("Command1"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("楼室信息打印"), this), QStringLiteral("Command3"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command3, Command2}) right->addWidget(b);
    right->addStretch();
    auto* progress = new QHBoxLayout;
    progress->addWidget(progressBar());
    progress->addWidget(stopButton());
    right->addLayout(progress);
    body->addLayout(right);
    Report1 = ReportNamed(new FlexGrid(this), QStringLiteral("Report1"));
    // Never shown in the layout; it carries the finished table from ShowReportTable to
    // PrintReportGrid.
    Report1->hide();
    // The inputs start disabled to match their unticked boxes; from then on Check1_Click,
    // Check2_Click and Check3_Click keep the two in step.
    for (QWidget* w : {static_cast<QWidget*>(Combo2), static_cast<QWidget*>(MaskedEdit1[0]),
                       static_cast<QWidget*>(MaskedEdit1[1]), static_cast<QWidget*>(Text1)})
        w->setEnabled(false);

    QWidget* order[] = {TreeView1, Check4, Check1, Combo2, Check2, MaskedEdit1[0], MaskedEdit1[1],
                        Check3, Text1, Command1, Command3, Command2, stopButton()};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Covers both print buttons and the controls a run is built from; the stop button must stay
    // off this list to be usable during a run.
    runner()->setLockedWhileRunning({Command1, Command3, TreeView1, Check4, Frame2});

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    // toggled, unlike clicked, also fires when code changes the box. TreeView1_NodeCheck relies on
    // this: its setChecked(false) gets the ticks cleared through Check4_Click.
    connect(Check4, &QCheckBox::toggled, this, [this] { Check4_Click(); });
    // itemChanged fires for icon changes as well as ticks, so the setIcon calls in Form_Load also
    // reach the handler.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    Form_Load();
}

void frm住户台帐::Form_Load() {
    CenterForm(this);
    try {
        FillEstateTree(TreeView1,
                       LoadEstateTree(db_, LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false})),
                       EstateKeys::Prefixed, true);
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* o = TreeView1->topLevelItem(i);
            o->setIcon(0, FolderNodeIcon());
            for (int j = 0; j < o->childCount(); ++j) o->child(j)->setIcon(0, FileNodeIcon());
        }
        Combo2->clear();
        // The code travels as item data, where takeRun reads it back; the text is for display and
        // the title.
        for (const NatureEntry& n : LoadNatures(db_)) Combo2->addItem(n.text(), n.code);
        // Adding to an empty combo box selects the first entry. Resetting to -1 makes the user
        // choose, and checkFilters refuses the nature filter until then.
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        // If the tree fails to load, the natures are skipped too and the combo box stays empty.
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
}

void frm住户台帐::Check1_Click() {
    // Enabling comes first, since a disabled widget cannot take the focus. Unticking keeps the
    // selected entry, but takeRun ignores it while the box is off.
    Combo2->setEnabled(Check1->isChecked());
    if (Check1->isChecked()) Combo2->setFocus();
}

void frm住户台帐::Check2_Click() {
    for (QDateEdit* e : MaskedEdit1) e->setEnabled(Check2->isChecked());
    if (Check2->isChecked()) MaskedEdit1[0]->setFocus();
}

void frm住户台帐::Check3_Click() {
    Text1->setEnabled(Check3->isChecked());
    if (Check3->isChecked()) Text1->setFocus();
}

void frm住户台帐::Check4_Click() { TickAllNodes(TreeView1, Check4->isChecked()); }

void frm住户台帐::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (!node) return;
    // Choosing a node ends "选择全部", which clears every node.
    if (Check4->isChecked()) Check4->setChecked(false);
    // Without the blocker each child's change would call this handler again. Only the tree
    // widget's own signals are held back, so the view still repaints.
    const QSignalBlocker block(TreeView1);
    for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, node->checkState(0));
}

// Shows a message for the first filter that fails, moves the focus to its control and returns
// false. With all false, as for the room list, only the house nature is checked.
bool frm住户台帐::checkFilters(bool all) {
    const auto refuse = [](const QString& text, QWidget* focus) {
        MsgBox(text);
        focus->setFocus();
        return false;
    };
    if (Check1->isChecked() && Combo2->currentIndex() < 0) return refuse(QStringLiteral("请确定要统计的房屋性质"), Combo2);
    if (!all) return true;
    // The date texts matter only while the move-in box is ticked; otherwise any content passes.
    for (QDateEdit* e : MaskedEdit1)
        if (Check2->isChecked() && !ParseDate(e->text()).isValid())
            return refuse(QStringLiteral("日期非法,请输入正确日期"), e);
    if (Check3->isChecked() && Text1->text().isEmpty()) return refuse(QStringLiteral("请输入合同单位"), Text1);
    return true;
}

std::optional<ResidentLedgerRun> frm住户台帐::takeRun(bool summary) {
    // The running test comes first, so no filter message appears while a list is being read.
    if (runner()->running() || !checkFilters(summary)) return std::nullopt;
    ResidentLedgerRun run;
    run.buildings = TickedBuildings(TreeView1);
    // Without a ticked building no run starts, and no message is shown.
    if (run.buildings.isEmpty()) return std::nullopt;
    run.byNature = Check1->isChecked();
    // The name is everything after the first space of the entry: "01 住宅" gives the code's name
    // "住宅". An entry without a space would give an empty name.
    if (run.byNature) run.nature = {Combo2->currentData().toString(), Combo2->currentText().section(u' ', 1)};
    // For the room list these fields keep their defaults, so both flags stay false. For the
    // summary, dates and unit are copied even when their box is off; the flags decide whether the
    // query and title use them.
    if (summary) {
        run.byMoveIn = Check2->isChecked();
        run.fromText = MaskedEdit1[0]->text();
        run.toText = MaskedEdit1[1]->text();
        run.from = ParseDate(run.fromText);
        run.to = ParseDate(run.toText);
        run.byUnit = Check3->isChecked();
        run.unit = Text1->text();
    }
    return run;
}

void frm住户台帐::printList(const ResidentLedgerRun& run, bool summary) {
    // The first function reads the rows, the second receives them when done, and the third reports
    // a failed read.
    runner()->start<std::vector<ResidentLedgerRow>>(
        db_,
        [run, summary](Db& db, ReportProgress& p) {
            return summary ? ResidentSummaryRows(db, run, &p) : RoomListRows(db, run, &p);
        },
        [=, this](std::vector<ResidentLedgerRow>&& rowsDone) mutable {
            std::optional<std::vector<ResidentLedgerRow>> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                // Set only once the rows have arrived, so a failed read leaves the previous run in
                // place.
                run_ = run;
                // Must come before printing, which takes its content from this same grid.
                ShowReportTable(
                    *Report1,
                    std::make_shared<const ReportTable>(summary ? ResidentSummaryTable(*rows) : RoomListTable(*rows)),
                    this);
                // The titles begin with a space before their first part; trimmed removes it, and
                // without filters the subtitle is empty.
                PrintReportGrid(*Report1, summary ? kResidentSummaryHeading : kRoomListHeading,
                                (summary ? ResidentSummaryTitle(run) : RoomListTitle(run)).trimmed());
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) {
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
        });
}

void frm住户台帐::Command1_Click() {
    // An empty result means a check failed, no building was ticked or a run is active; nothing is
    // started then.
    if (const std::optional<ResidentLedgerRun> run = takeRun(true)) printList(*run, true);
}

// Ticked date and unit boxes do not narrow this list: takeRun(false) leaves them out, and
// RoomListRows looks only at the buildings and the nature.
void frm住户台帐::Command3_Click() {
    if (const std::optional<ResidentLedgerRun> run = takeRun(false)) printList(*run, false);
}
