/*
 * Edits an office's owners' committees on the first tab and decides which buildings belong to each
 * on the second. Choosing an office loads the committees into Grid1, the current grid row fills
 * the eight boxes, and 确定 writes the boxes to the database and then to the grid. The grid is more
 * than a display: its cells are the values an update is checked against, so they change only after
 * a successful write. The second tab works by keys held in item data, and its lists likewise
 * follow the database.
 */
#include "households/committees_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/unsaved_work.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "households/fund_accounts_form.h"
#include "households/register_tree.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The caption of Command2 doubles as the form's mode: while it shows this text Command1_Click
// inserts a committee, and with kCommitteeNew it updates the current row.
const QString kCommitteeAdding = QStringLiteral("取消新增");
const QString kCommitteeNew = QStringLiteral("新增");
const QString kCommitteeTitle = QStringLiteral("业主委员会设置");
// Column 0 holds the row number and field i sits in column i + 1, so the code (field 1) is in
// column 2 and the key follows the eight fields. This has to agree with the column order in the
// format string of Grid1.
constexpr int kCommitteeIdCol = 9;
// The building key L_ID is stored in the list item itself, so it goes along when the item moves
// between the lists.
constexpr int kBuildingKeyRole = Qt::UserRole;
}

// Builds both tabs and connects them before the offices are loaded; no committee is read until an
// office is chosen.
frm业主委员会设置::frm业主委员会设置(Db& db, const ScreenRequest&, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm业主委员会设置"));
    setWindowTitle(kCommitteeTitle);
    resize(TwipsToPixels(12000), TwipsToPixels(7800));

    auto* outer = new QVBoxLayout(this);
    Combo1 = AddOfficeRow(outer, this, QStringLiteral("管理处(小区)"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1, 1);

    auto* tab0 = new QWidget(SSTab1);
    auto* t0 = new QVBoxLayout(tab0);
    Grid1 = new FlexGrid(tab0);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFormatString(QStringLiteral("^序|<业主委员会名称      |<业主委员会代号|<办公地址            |<电话        |<主任    |"
                                          "<银行帐号            |<开户银行      |<备注            |<ID"));
    Grid1->setFixedCols(1);
    Grid1->setSelectionByRow(true);
    ResetGrid(*Grid1);
    t0->addWidget(Grid1, 1);
    auto* boxes = new QGridLayout;
    const char* labels[] = {"名称", "代码", "办公地址", "电话", "主任", "帐号", "银行", "备注"};
    for (int i = 0; i < kCommitteeFields; ++i) {
        Text1[i] = new QLineEdit(tab0);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // The filter gives the boxes their handling of Enter and of incoming focus, see
        // eventFilter.
        Text1[i]->installEventFilter(this);
        auto* l = new QLabel(QString::fromUtf8(labels[i]), tab0);
        l->setBuddy(Text1[i]);
        // Two fields share a layout row, each a label followed by its box: field 5 gets row 2,
        // with the label in column 2 and the box in column 3.
        boxes->addWidget(l, i / 2, (i % 2) * 2);
        boxes->addWidget(Text1[i], i / 2, (i % 2) * 2 + 1);
    }
    t0->addLayout(boxes);
    auto* b0 = new QHBoxLayout;
    Command2 = new QPushButton(kCommitteeNew, tab0);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("确定"), tab0);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("删除"), tab0);
    Command3->setObjectName(QStringLiteral("Command3"));
    b0->addWidget(Command2);
    b0->addWidget(Command1);
    b0->addWidget(Command3);
    b0->addStretch(1);
    b0->addWidget(new QLabel(QStringLiteral("*按回车键或TAB键切换输入框*"), tab0));
    t0->addLayout(b0);
    SSTab1->addTab(tab0, QStringLiteral("业主委员会设置"));

    auto* tab1 = new QWidget(SSTab1);
    auto* t1 = new QVBoxLayout(tab1);
    auto* c2 = new QHBoxLayout;
    auto* committeeLabel = new QLabel(QStringLiteral("业主委员会"), tab1);
    Combo2 = new QComboBox(tab1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setMinimumWidth(TwipsToPixels(3600));
    Combo2->setPlaceholderText(QStringLiteral("请选择... ..."));
    committeeLabel->setBuddy(Combo2);
    Command5 = new QPushButton(QStringLiteral("开户数据"), tab1);
    Command5->setObjectName(QStringLiteral("Command5"));
    // Stays off until Combo2_Click has a committee whose accounts can be opened.
    Command5->setEnabled(false);
    c2->addWidget(committeeLabel);
    c2->addWidget(Combo2);
    c2->addStretch(1);
    c2->addWidget(Command5);
    t1->addLayout(c2);
    auto* lists = new QHBoxLayout;
    auto* moves = new QVBoxLayout;
    const char* arrows[] = {">", "<", ">>", "<<"};
    for (int i = 0; i < 2; ++i) {
        List1[i] = new QListWidget(tab1);
        List1[i]->setObjectName(QStringLiteral("List1_%1").arg(i));
    }
    moves->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        Command4[i] = new QPushButton(QString::fromUtf8(arrows[i]), tab1);
        Command4[i]->setObjectName(QStringLiteral("Command4_%1").arg(i));
        moves->addWidget(Command4[i]);
    }
    moves->addStretch(1);
    lists->addWidget(List1[0], 1);
    lists->addLayout(moves);
    lists->addWidget(List1[1], 1);
    t1->addLayout(lists, 1);
    SSTab1->addTab(tab1, QStringLiteral("所属范围设置"));

    // Tab order: the boxes in their order, then 确定, 新增 and 删除.
    for (int i = 0; i + 1 < kCommitteeFields; ++i) setTabOrder(Text1[i], Text1[i + 1]);
    setTabOrder(Text1[kCommitteeFields - 1], Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Combo2, List1[0]);
    setTabOrder(List1[0], Command4[0]);
    setTabOrder(Command4[3], List1[1]);
    setTabOrder(List1[1], Command5);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int, int) { Grid1_Click(); });
    // Moving through the grid by keyboard has to refill the boxes as a click does. The focus test
    // keeps row changes made by code, while another widget has the focus, from running
    // Grid1_Click.
    connect(Grid1, &FlexGrid::currentCellChanged, this, [this](int, int) {
        if (Grid1->hasFocus()) Grid1_Click();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // The signal reports only the new tab, but SSTab1_Click needs the one being left, so shownTab_
    // remembers it. Connecting after both addTab calls keeps the building of the tabs from
    // counting as a tab change.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int now) {
        const int before = shownTab_;
        shownTab_ = now;
        SSTab1_Click(before);
    });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int) { Combo2_Click(); });
    for (int i = 0; i < 4; ++i) connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(List1[i], &QListWidget::itemActivated, this, [this, i](QListWidgetItem*) { List1_DblClick(i); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // Has to exist before the offices are filled in below, because a change of Combo1 runs
    // Combo1_Click, which uses work_ at once.
    work_ = new UnsavedWork(this, kCommitteeTitle);
    work_->watch(QList<QWidget*>(Text1.begin(), Text1.end()));
    work_->chooses({Combo1});
    // Saving from the unsaved-work question takes the same path as 确定, so it passes the same
    // checks and depends on the same current grid row.
    work_->savesBy([this] { Command1_Click(); });

    // Form_Load: the offices, none chosen.
    try {
        FillOfficeBox(db_, Combo1, {OfficeFilter::Kind::Residential, true});
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    CenterForm(this);
}

// Gives an empty code while no office is chosen; otherwise the code is taken out of the text of
// the chosen entry.
QString frm业主委员会设置::office() const {
    return Combo1->currentIndex() < 0 ? QString() : OfficeCodeOf(Combo1->currentText());
}

// The text is handed over exactly as typed, without trimming, so CheckCommittee judges the same
// characters that are then written.
CommitteeFields frm业主委员会设置::boxes() const {
    CommitteeFields f;
    for (int i = 0; i < kCommitteeFields; ++i) f[i] = Text1[i]->text();
    return f;
}

// Makes Enter on either key block step to the next widget, as the hint under the boxes promises,
// and reports incoming focus to Text1_GotFocus. Focus events are still passed on so that the edit
// box handles them itself.
bool frm业主委员会设置::eventFilter(QObject* o, QEvent* e) {
    for (int i = 0; i < kCommitteeFields; ++i) {
        if (o != Text1[i]) continue;
        if (e->type() == QEvent::FocusIn) Text1_GotFocus(i);
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                // The key press ends here; the edit box must not handle Enter as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Entering the bank box (field 6) while it is empty puts in 建行 as a default, which is then saved
// like typed text unless the user replaces it.
void frm业主委员会设置::Text1_GotFocus(int index) {
    QLineEdit* box = Text1[index];
    if (index == 6 && box->text().isEmpty()) box->setText(QStringLiteral("建行"));
    // Selecting waits for the event loop because a mouse press that brings the focus goes on to
    // place the cursor, which would drop a selection made right now.
    QTimer::singleShot(0, box, &QLineEdit::selectAll);
}

// Grid rows count the heading as row 0, while selectRow counts from the first data row: row 3 is
// selected as 2. With the heading current the first data row is taken, and a grid without data
// rows is left alone.
void frm业主委员会设置::highlightRow() {
    if (Grid1->rows() > 1) Grid1->selectRow(Grid1->row() < 1 ? 0 : Grid1->row() - 1);
}

// Writes the committees from row 1 on and ends with the last one current and shown in the boxes.
// Rows are added when needed but never removed, so the caller has to reset the grid first, as
// Combo1_Click does. An empty list leaves the boxes untouched.
void frm业主委员会设置::PutDataToGrid(const QList<Committee>& committees) {
    int r = 1;
    for (const Committee& c : committees) {
        if (r >= Grid1->rows()) Grid1->setRows(r + 1);
        Grid1->setTextMatrix(r, 0, QString::number(r));
        for (int i = 0; i < kCommitteeFields; ++i) Grid1->setTextMatrix(r, i + 1, c.fields[i]);
        Grid1->setTextMatrix(r, kCommitteeIdCol, QString::number(c.id));
        ++r;
    }
    GridWidenShownColumns(*Grid1, this);
    // Command1_Click places a new committee at committeeRows_ + 1, so this count has to match the
    // filled rows.
    committeeRows_ = int(committees.size());
    if (committeeRows_ > 0) {
        // The boxes are filled by an explicit call because the signal of setRow is ignored while
        // the grid lacks the focus.
        Grid1->setRow(committeeRows_);
        PutGridToText();
    }
}

// Copies the current row into the boxes, or empties them when the heading is current. It replaces
// whatever the boxes hold without asking, so any question about unsaved work has to come first.
void frm业主委员会设置::PutGridToText() {
    const int r = Grid1->row();
    for (int i = 0; i < kCommitteeFields; ++i) Text1[i]->setText(r >= 1 ? Grid1->textMatrix(r, i + 1) : QString());
    // Grid1_Click compares this with the row clicked to tell whether another committee was chosen.
    // Marking comes after the boxes are filled, so that their new text does not count as unsaved
    // input.
    shownRow_ = r;
    work_->mark();
}

// Belongs after a successful update only: the next update takes these cells as the values last
// read from the database.
void frm业主委员会设置::PutTextToGrid() {
    const int r = Grid1->row();
    for (int i = 0; i < kCommitteeFields; ++i) Grid1->setTextMatrix(r, i + 1, Text1[i]->text());
}

// Switches the form to another office. When unsaved work keeps the user on the old one, nothing
// here is touched.
void frm业主委员会设置::Combo1_Click() {
    if (Combo1->currentIndex() < 0 || !work_->mayLeave(Combo1)) return;
    for (QPushButton* b : Command4) b->setEnabled(false);
    Command5->setEnabled(false);
    // If the second tab was showing, this runs SSTab1_Click, which empties Combo2; a committee of
    // the former office can then no longer be chosen there.
    SSTab1->setCurrentIndex(0);
    List1[0]->clear();
    List1[1]->clear();
    try {
        // Read before the grid is reset, since PutDataToGrid needs a grid without the former
        // office's rows and a failed read should not get that far.
        const QList<Committee> committees = LoadCommittees(db_, office());
        ResetGrid(*Grid1);
        for (QLineEdit* b : Text1) b->clear();
        PutDataToGrid(committees);
        highlightRow();
        Text1[0]->setFocus();
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Combo1_Click"));
    }
    work_->mark();
}

// Shows the clicked committee in the boxes, after asking about unsaved work when the row differs
// from the one shown. Command3_Click calls it as well to refill the boxes after a deletion.
void frm业主委员会设置::Grid1_Click() {
    if (Grid1->row() != shownRow_) {
        // Another committee while the boxes hold unsaved work: asked on the committee shown.
        const int wanted = Grid1->row();
        // A save chosen in the question goes to Grid1->row(), so the row of the boxes has to be
        // current while it is asked. With row 2 in the boxes and a click on row 5, the first
        // callback goes back to 2 and the second on to 5.
        const auto showRow = [this](int r) {
            // Without the blocker setRow would report a changed cell and enter Grid1_Click again
            // in the middle of the question.
            const QSignalBlocker quiet(Grid1);
            Grid1->setRow(r);
            highlightRow();
        };
        if (!work_->mayLeave([&] { showRow(shownRow_); }, [&] { showRow(wanted); })) return;
    }
    if (Grid1->rows() > 1) {
        // The heading cannot be edited, so the first committee stands in for it.
        if (Grid1->row() < 1) Grid1->setRow(1);
        PutGridToText();
    }
    highlightRow();
}

// Switches between adding and editing. The grid row stays where it is while adding, which lets
// 取消新增 bring that committee back into the boxes.
void frm业主委员会设置::Command2_Click() {
    if (Command2->text() == kCommitteeNew) {
        for (QLineEdit* b : Text1) b->clear();
        // The emptied boxes become the starting point, so add mode begins without unsaved work.
        work_->mark();
        Command2->setText(kCommitteeAdding);
    } else {
        Command2->setText(kCommitteeNew);
        if (Grid1->rows() > 1) PutGridToText();
    }
    Text1[0]->setFocus();
}

// Inserts or updates, depending on the caption of Command2. The checks come before the database is
// touched, and the grid is changed only after the write has succeeded.
void frm业主委员会设置::Command1_Click() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请首先选择管理处！"), kCommitteeTitle);
        return;
    }
    const CommitteeFields fields = boxes();
    if (auto problem = CheckCommittee(fields)) {
        MsgBox(problem->message, kAppTitle);
        return;
    }
    try {
        if (Command2->text() == kCommitteeAdding) {
            const qint64 id = InsertCommittee(db_, office(), fields, gUserCode, TodayText());
            // With three committees listed the new one goes to row 4, and the grid then needs five
            // rows including the heading.
            const int r = committeeRows_ + 1;
            if (r >= Grid1->rows()) Grid1->setRows(r + 1);
            Grid1->setTextMatrix(r, 0, QString::number(r));
            for (int i = 0; i < kCommitteeFields; ++i) Grid1->setTextMatrix(r, i + 1, fields[i]);
            Grid1->setTextMatrix(r, kCommitteeIdCol, QString::number(id));
            ++committeeRows_;
            GridWidenShownColumns(*Grid1, this);
            Grid1->setRow(r);
            highlightRow();
            // The boxes already hold the text of the new row, so it is enough to record the row as
            // shown; PutGridToText is not needed.
            shownRow_ = r;
            work_->mark();
        } else {
            const int r = Grid1->row();
            // An update needs a data row with a committee key; without one nothing is written.
            if (Grid1->rows() <= 1 || r < 1 || Grid1->textMatrix(r, kCommitteeIdCol).isEmpty()) return;
            // The cells still hold what was loaded or last saved, not what was typed.
            // UpdateCommittee compares them with the database to detect a change made at another
            // workstation.
            CommitteeFields asRead;
            for (int i = 0; i < kCommitteeFields; ++i) asRead[i] = Grid1->textMatrix(r, i + 1);
            if (UpdateCommittee(db_, office(), Grid1->textMatrix(r, kCommitteeIdCol).toLongLong(), fields, asRead,
                                gUserCode, TodayText())) {
                PutTextToGrid();
                GridWidenShownColumns(*Grid1, this);
                work_->mark();
            }
        }
        // Skipped when the write throws, so after a failed insert the form is still in add mode
        // with the typed text in place, ready for another try.
        Command2->setText(kCommitteeNew);
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Deletes the current committee, and with it its building assignments, after a confirmation that
// names it. The row leaves the grid only once the database has deleted it.
void frm业主委员会设置::Command3_Click() {
    const int r = Grid1->row();
    if (Grid1->rows() <= 1 || r < 1 || Grid1->textMatrix(r, kCommitteeIdCol).isEmpty()) {
        committeeRows_ = 0;
        return;
    }
    if (MsgBox(QStringLiteral("确认要删除") + Grid1->textMatrix(r, 1) + QStringLiteral("业主委员会?"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteCommittee(db_, office(), Grid1->textMatrix(r, kCommitteeIdCol).toLongLong());
        // Two rows are the heading and the last committee. No neighbour is left to show, so the
        // grid is cut back to its heading and the boxes are emptied.
        if (Grid1->rows() == 2) {
            Grid1->setRows(1);
            for (QLineEdit* b : Text1) b->clear();
            work_->mark();
        } else {
            Grid1->removeItem(r);
            // The following committee moves up into row r. After deleting row 4 of 4 the grid has
            // four rows with the heading, so min(4, 3) picks row 3.
            Grid1->setRow(std::min(r, Grid1->rows() - 1));
            Grid1_Click();
        }
        committeeRows_ = std::max(0, committeeRows_ - 1);
        Command2->setText(kCommitteeNew);
        // The numbers in column 0 are plain text and would keep a gap where the row was removed.
        for (int i = 1; i < Grid1->rows(); ++i) Grid1->setTextMatrix(i, 0, QString::number(i));
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Runs after the tab has changed and starts the second tab without a chosen committee. The
// committee list is read anew on each move away from the first tab, so additions, renamings and
// deletions made there show up.
void frm业主委员会设置::SSTab1_Click(int previousTab) {
    if (Combo1->currentIndex() < 0) return;
    {
        const QSignalBlocker block(Combo2);
        Combo2->clear();
        Combo2->setCurrentIndex(-1);
    }
    Command5->setEnabled(false);
    if (previousTab != 0) return;
    try {
        // Index changes during filling must not run Combo2_Click and load buildings; the index of
        // -1 afterwards leaves the choice to the user.
        const QSignalBlocker block(Combo2);
        // An entry reads code, then name, and carries the committee's key as data. Later steps use
        // that key and not the text.
        for (const Committee& c : LoadCommittees(db_, office()))
            Combo2->addItem(c.fields[1] + u' ' + c.fields[0], c.id);
        Combo2->setCurrentIndex(-1);
        List1[0]->clear();
        List1[1]->clear();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Loads both lists for the chosen committee: side 0 the office's buildings outside it, side 1
// those inside. Only now do the move buttons and 开户数据 become available.
void frm业主委员会设置::Combo2_Click() {
    if (Combo2->currentIndex() < 0) return;
    for (QPushButton* b : Command4) b->setEnabled(true);
    Command5->setEnabled(true);
    try {
        const qint64 committee = Combo2->currentData().toLongLong();
        for (int side = 0; side < 2; ++side) {
            List1[side]->clear();
            const QList<CommitteeBuilding> buildings = side == 0 ? LoadBuildingsOutside(db_, office(), committee)
                                                                 : LoadBuildingsInside(db_, office(), committee);
            for (const CommitteeBuilding& b : buildings) {
                // Creating the item with the list as its parent also inserts it, and the list then
                // owns it.
                auto* item = new QListWidgetItem(b.text, List1[side]);
                item->setData(kBuildingKeyRole, b.lId);
            }
        }
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Combo2_Click"));
    }
}

// Assigns the buildings at the given rows of the left list, then moves the accepted ones to the
// right. The rows must be in ascending order. An error from the database goes to the caller before
// any item has moved.
void frm业主委员会设置::moveIn(const QList<int>& rows) {
    const qint64 committee = Combo2->currentData().toLongLong();
    QList<qint64> ids;
    for (int r : rows) ids << List1[0]->item(r)->data(kBuildingKeyRole).toLongLong();
    const QList<RefusedBuilding> refused = AssignBuildings(db_, committee, ids, gUserCode, TodayText());
    QStringList refusedText;
    // Going from the bottom up keeps the smaller row numbers valid while items are taken out. With
    // rows 0, 1, 2 and building 1 refused, item 2 moves, item 1 stays and item 0 moves.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        QListWidgetItem* item = List1[0]->item(rows[i]);
        const qint64 lId = item->data(kBuildingKeyRole).toLongLong();
        auto it = std::find_if(refused.begin(), refused.end(), [lId](const RefusedBuilding& b) { return b.lId == lId; });
        if (it != refused.end()) {
            // Prepending undoes the backward walk, so the message names the buildings in list
            // order. The text in brackets is the committee that holds the building.
            refusedText.prepend(item->text() + QStringLiteral("（") + it->committee + QStringLiteral("）"));
            continue;
        }
        // takeItem gives up ownership of the item and addItem hands it to the other list, so it
        // must not be deleted here.
        List1[1]->addItem(List1[0]->takeItem(rows[i]));
    }
    if (List1[1]->count() > 0) List1[1]->setCurrentRow(0);
    if (!refusedText.isEmpty())
        MsgBox(QStringLiteral("以下楼宇已属于其他业主委员会，请先从该业主委员会中移出：\n") +
                   refusedText.join(u'\n'),
               kAppTitle, MsgIcon::Information);
}

// Handles > < >> << as index 0 to 3. Each case writes to the database first and moves items
// afterwards, so a DbError leaves the lists as they were.
void frm业主委员会设置::Command4_Click(int index) {
    if (Combo2->currentIndex() < 0) return;
    try {
        switch (index) {
        case 0: {
            QListWidgetItem* item = List1[0]->currentItem();
            if (!item || !item->isSelected()) return;
            const qint64 lId = item->data(kBuildingKeyRole).toLongLong();
            // A building already listed on the right is not assigned a second time.
            for (int i = 0; i < List1[1]->count(); ++i)
                if (List1[1]->item(i)->data(kBuildingKeyRole).toLongLong() == lId) return;
            moveIn({List1[0]->row(item)});
            break;
        }
        case 1: {
            QListWidgetItem* item = List1[1]->currentItem();
            if (!item || !item->isSelected()) return;
            ReleaseBuildings(db_, {item->data(kBuildingKeyRole).toLongLong()});
            List1[0]->addItem(List1[1]->takeItem(List1[1]->row(item)));
            if (List1[1]->count() > 0) List1[1]->setCurrentRow(0);
            break;
        }
        case 2: {
            QList<int> rows;
            for (int i = 0; i < List1[0]->count(); ++i) rows << i;
            if (!rows.isEmpty()) moveIn(rows);
            break;
        }
        case 3: {
            QList<qint64> ids;
            // The keys are gathered for a single call, so all buildings are released in one
            // transaction or none are.
            for (int i = 0; i < List1[1]->count(); ++i) ids << List1[1]->item(i)->data(kBuildingKeyRole).toLongLong();
            if (ids.isEmpty()) return;
            ReleaseBuildings(db_, ids);
            while (List1[1]->count() > 0) List1[0]->addItem(List1[1]->takeItem(0));
            break;
        }
        default: break;
        }
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Activating an entry moves it across: on the left like >, on the right like <.
void frm业主委员会设置::List1_DblClick(int index) { Command4_Click(index == 0 ? 0 : 1); }

// Reads the committees again and finds the chosen one by key, so the request carries its present
// code and name as separate values. If it has been deleted meanwhile, no key matches and no screen
// opens.
void frm业主委员会设置::Command5_Click() {
    if (Combo2->currentIndex() < 0) return;
    const qint64 committee = Combo2->currentData().toLongLong();
    for (const Committee& c : LoadCommittees(db_, office())) {
        if (c.id != committee) continue;
        ShowScreen(QStringLiteral("frm业主开户数据"),
                   {.role = QStringLiteral("开户数据"), .caller = this,
                    .request = FundAccountListRequest{.office = office(), .committeeId = c.id, .committeeCode = c.fields[1],
                                                      .committeeName = c.fields[0]}});
        return;
    }
}
