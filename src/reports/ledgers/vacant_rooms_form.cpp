/*
 * Lets the user tick buildings in a tree grouped by office and lists their rooms that are not
 * occupied. Command2_Click gathers the ticked buildings, the day and the office texts into a
 * VacantRoomsRun, and the report runner passes the buildings to ListVacantRooms. The delivered
 * rows become a table through VacantRoomsTable, and the run is kept in run_. Changing a tick
 * clears run_ and the grid, and the export looks at run_ to decide whether it has a date to print.
 */
#include "reports/ledgers/vacant_rooms_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "reports/frame/estate_report_tree.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frm空房情况统计::frm空房情况统计(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("空房情况统计"), parent) {
    resize(TwipsToPixels(12000), TwipsToPixels(7500));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    const QString captions[4] = {QStringLiteral("管理项目"), QString(), QStringLiteral("空房清单"), QString()};
    for (int i = 0; i < 4; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], this), QStringLiteral("Label1_%1").arg(i));
    Label1[1]->hide();

    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(Label1[0]);
    head->addStretch();
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("选择全部管理处"), this), QStringLiteral("Check1"));
    head->addWidget(Check1);
    left->addLayout(head);
    TreeView1 = ReportNamed(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(TwipsToPixels(3600));
    left->addWidget(TreeView1, 1);
    body->addLayout(left);

    Picture2 = ReportNamed(new QWidget(this), QStringLiteral("Picture2"));
    auto* right = new QVBoxLayout(Picture2);
    QFont bold = Label1[2]->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Label1[2]->setFont(bold);
    Label1[2]->setAlignment(Qt::AlignCenter);
    // Both labels were created with the screen as parent; adding them to this layout makes them
    // children of Picture2.
    right->addWidget(Label1[2]);
    right->addWidget(Label1[3]);
    MSFlexGrid1 = ReportGrid(Picture2, QStringLiteral("MSFlexGrid1"), kVacantRoomsFormat);
    MSFlexGrid1->setRows(2);
    right->addWidget(MSFlexGrid1, 1);
    body->addWidget(Picture2, 1);

    Picture1 = ReportNamed(new QWidget(this), QStringLiteral("Picture1"));
    auto* buttons = new QHBoxLayout(Picture1);
    Command2 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), Picture1), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("导出至Excel"), Picture1), QStringLiteral("Command3"));
    Command4 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command4"));
    buttons->addStretch();
    for (QPushButton* b : {Command2, Command3, Command4}) buttons->addWidget(b);
    root->addWidget(Picture1);
    // makePlainStatusBar fills in this pointer, so it has to run before setRunMessagePanel
    // receives the panel.
    QLabel* panel = nullptr;
    root->addWidget(makePlainStatusBar(&panel, 1, {1}));
    setRunMessagePanel(panel);

    QWidget* order[] = {Check1, TreeView1, Command2, Command3, Command4, stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    runner()->setLockedWhileRunning({Command2, Command3, Check1, TreeView1});

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // itemChanged reports any change to an item, including those made by code, so
    // TreeView1_NodeCheck has to filter and block for itself.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { close(); });
    // The tree is filled before the clearing handler below is attached, so loading it does not
    // count as a changed choice.
    Form_Load();
    selectAllFollows({{Check1, TreeView1}});
    clearOnChoice({TreeView1, Check1}, [this] {
        // Without run_, Command3_Click exports with no date line until another run delivers rows.
        run_.reset();
        MSFlexGrid1->clearSpans();
        MSFlexGrid1->setRows(1);
    });
}

void frm空房情况统计::Form_Load() {
    // Shows today's date until a run replaces it with its own day.
    Label1[3]->setText(QStringLiteral("统计截止日期：") + Today().toString(QStringLiteral("yyyy-MM-dd")));
    try {
        FillEstateTree(TreeView1,
                       LoadEstateTree(db_, LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false})),
                       EstateKeys::Starred, true);
    } catch (const DbError& e) {
        // After a failed load the tree offers no buildings to tick, so Command2_Click ends at its
        // check for an empty selection.
        MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
    }
}

void frm空房情况统计::Check1_Click() { TickAllNodes(TreeView1, Check1->isChecked()); }

void frm空房情况统计::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    // Office nodes have keys starting with '*'; a change to another node ends here, so ticks are
    // passed down from an office and not up from a building.
    if (!node || !NodeKey(node).startsWith(u'*')) return;
    // Each setCheckState below would emit itemChanged again. With the block, ticking an office
    // with 30 buildings reaches the tree's listeners once, for the office, instead of 31 times.
    const QSignalBlocker block(TreeView1);
    for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, node->checkState(0));
}

void frm空房情况统计::Command2_Click() {
    if (runner()->running()) return;
    MSFlexGrid1->setRows(1);
    VacantRoomsRun run;
    run.buildings = TickedBuildings(TreeView1);
    if (run.buildings.isEmpty()) {
        MsgBox(QStringLiteral("请选择要统计的项目及门牌地址"));
        return;
    }
    // Fixed at the start, so a run that passes midnight still shows the day on which it began.
    run.day = Today();
    // All offices are collected, ticked or not; VacantRoomsTable looks up just the codes that
    // occur in the rows, and a code not found gives an empty cell.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* o = TreeView1->topLevelItem(i);
        // mid(1) drops the leading '*': a node keyed "*012" is stored under "012", the form in
        // which the rows carry their office.
        run.officeTexts.insert(NodeKey(o).mid(1), o->text(0));
    }
    // Both callbacks hold copies of run: the query reads its buildings, and the result handler
    // later uses the office texts and day captured with them, not the tree's state at that time.
    runner()->start<std::vector<VacantRoomRow>>(
        db_, [run](Db& db, ReportProgress& p) { return ListVacantRooms(db, run.buildings, &p); },
        [=, this](std::vector<VacantRoomRow>&& rowsDone) mutable {
            std::optional<std::vector<VacantRoomRow>> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                run_ = run;
                ShowReportTable(*MSFlexGrid1,
                                std::make_shared<const ReportTable>(VacantRoomsTable(*rows, run.officeTexts)), this);
                Label1[3]->setText(QStringLiteral("统计截止日期：") + run.day.toString(QStringLiteral("yyyy-MM-dd")));
            } catch (const DbError& e) {
                MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) {
            MsgBox(QString::number(e.number()) + u' ' + e.text(), kAppTitle, MsgIcon::Information);
        });
}

void frm空房情况统计::Command3_Click() {
    // The label shows a date even before the first run, so run_ and not the label's text decides
    // whether the export gets a date line.
    ShowGridExport(MSFlexGrid1, QStringLiteral("空房清单"), QStringLiteral("空房清单"),
                   run_ ? Label1[3]->text() : QString(), this);
}
