/*
 * Shows a room's adjustments of one item beside the tree, with boxes to enter, correct or delete a
 * line. Choosing a room or item runs Grid2_Click, which fills Grid3 and adds an empty last line;
 * Grid3_Click copies the chosen line into the boxes. Enter in the last box and the 确定 button both
 * lead through Text1_KeyPress to save, which inserts from the last line and corrects from the
 * others. grid3Tag_ holds the room's S_ID as text; while it is empty, nothing is inserted or
 * queried. work_ is asked before the user moves to another node, item or line.
 */
#include "standards/room_standards_form.h"
#include "standards/standard_guards.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/money.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match the headings in Grid3's format string and the tab-joined cells of
// Grid2_Click. cId also carries the row's version as cell data.
enum RoomCol { cNo, cDate, cStandard, cActual, cKind, cStandardChange, cActualChange, cWenHao, cId, cCount };
// Indexes into Text1, and their order matters: Text1_KeyPress treats fStandard to fActualChange as
// the amount boxes and fWenHao as the last box, where Enter saves.
enum RoomField { fDate, fStandard, fActual, fStandardChange, fActualChange, fWenHao };
// Character codes, because Text1_KeyPress works with characters and not with Qt key numbers.
constexpr int kEnter = 13, kBackspace = 8;

// A missing node gives an empty key, which fails the prefix tests, so callers need no null check
// of their own.
QString KeyOf(const QTreeWidgetItem* n) { return n ? n->data(0, Qt::UserRole).toString() : QString(); }

// Enter moves on like Tab: to the next enabled field in tab order.
void FocusAfter(QWidget* w) {
    // The focus chain is a ring, so the walk ends when it is back at w; if no other field can take
    // the focus, it stays where it is.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) {
            n->setFocus();
            return;
        }
}

void ShowCritical(const DbError& e) {
    MsgBox(e.text(), kAppTitle, MsgIcon::Critical);
}
// A conflict is told in words; other errors in the screen's short form.
void ShowProcError(const DbError& e, const QString& proc) {
    if (dynamic_cast<const ConcurrencyError*>(&e)) ShowErrorBrief(e);
    else ShowError(e, proc);
}
}

Frm收费标准调整::Frm收费标准调整(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("收费标准调整处理"));
    resize(980, 600);
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromUtf8(name)); };

    Frame2 = new QGroupBox(QStringLiteral("选择管理项目"), this);
    named(Frame2, "Frame2");
    TreeView1 = new QTreeWidget(Frame2);
    named(TreeView1, "TreeView1");
    TreeView1->setHeaderHidden(true);
    auto* treeLayout = new QVBoxLayout(Frame2);
    treeLayout->addWidget(TreeView1);

    Combo2 = new QComboBox(this);
    named(Combo2, "Combo2");
    // Text may be typed to find an item, but NoInsert keeps it out of the list. An added entry
    // would shift the positions by which chosenItemCode looks up codes in items_.
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Grid3 = new FlexGrid(this);
    named(Grid3, "Grid3");
    Grid3->setFormatString(QStringLiteral("序|<调整日期|>标准金额|>应收金额|<调整说明|>调整标准金额|>调整实收金额|<文号|ID"));
    Grid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row means just the headings: row 0 is the header and adjustments start at row 1.
    Grid3->setRows(1);
    const char* names[] = {"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4", "Text1_5"};
    for (int i = 0; i < 6; ++i) {
        Text1[i] = new QLineEdit(this);
        named(Text1[i], names[i]);
        Text1[i]->installEventFilter(this);
    }
    for (int i : {fStandard, fActual, fStandardChange, fActualChange}) Text1[i]->setText(QStringLiteral("0.00"));
    Combo3 = new QComboBox(this);
    named(Combo3, "Combo3");
    Combo3->addItems(RoomAdjustmentKinds());
    // No kind is preselected. entryFields then returns an empty kind, which the check refuses, so
    // the user has to choose one.
    Combo3->setCurrentIndex(-1);
    EnterMovesFocus(Combo3);
    SSCommand2 = new QPushButton(QStringLiteral("确定"), this);
    named(SSCommand2, "SSCommand2");
    Command3D4 = new QPushButton(QStringLiteral("删除"), this);
    named(Command3D4, "Command3D4");
    SSCommand1 = new QPushButton(QStringLiteral("查询"), this);
    named(SSCommand1, "SSCommand1");

    Frame1 = new QFrame(this);
    named(Frame1, "Frame1_0");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    Label1_8 = new QLabel(QStringLiteral("室数据"), Frame1);
    named(Label1_8, "Label1_8");
    Grid1 = new FlexGrid(Frame1);
    named(Grid1, "Grid1");
    Grid1->setFormatString(QStringLiteral("序|项目|标准金额|实收金额"));
    Grid1->setRows(1);
    Command1 = new QPushButton(QStringLiteral("确定"), Frame1);
    named(Command1, "Command1");
    auto* popup = new QVBoxLayout(Frame1);
    popup->addWidget(Label1_8);
    popup->addWidget(Grid1, 1);
    popup->addWidget(Command1, 0, Qt::AlignRight);
    // Frame1 is in no layout of the form. It lies over the other controls at a fixed place and
    // stays hidden until SSCommand1_Click has filled it.
    Frame1->setGeometry(260, 60, 520, 320);
    Frame1->hide();

    StatusBar1 = new QStatusBar(this);
    named(StatusBar1, "StatusBar1");
    const QStringList panels = {QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName, QString(),
                                Today().toString(QStringLiteral("yyyy-MM-dd")), Now().toString(QStringLiteral("HH:mm"))};
    // Panel 4 is the empty one that takes up the spare width; panels 5 and 6 are the date and the
    // time, which are handed to ShowClockIn with their formats.
    for (int i = 0; i < panels.size(); ++i) {
        auto* panel = new QLabel(panels[i], this);
        if (i >= 5) ShowClockIn(panel, i == 5 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm"));
        StatusBar1->addWidget(panel, i == 4 ? 1 : 0);
    }

    auto* fields = new QGridLayout;
    // A field takes two grid columns, so c = 2 puts the label in column 4 and its box in column 5.
    auto field = [&](int r, int c, const QString& label, QWidget* w) {
        fields->addWidget(new QLabel(label, this), r, c * 2);
        fields->addWidget(w, r, c * 2 + 1);
    };
    field(0, 0, QStringLiteral("调整日期"), Text1[fDate]);
    field(0, 1, QStringLiteral("标准金额"), Text1[fStandard]);
    field(0, 2, QStringLiteral("应收金额"), Text1[fActual]);
    field(1, 0, QStringLiteral("说明"), Combo3);
    field(1, 1, QStringLiteral("标准金额调整数"), Text1[fStandardChange]);
    field(1, 2, QStringLiteral("应收金额调整数"), Text1[fActualChange]);
    field(2, 0, QStringLiteral("签报文号"), Text1[fWenHao]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SSCommand2);
    buttons->addWidget(Command3D4);
    buttons->addWidget(SSCommand1);
    auto* item = new QHBoxLayout;
    item->addWidget(new QLabel(QStringLiteral("收费项目"), this));
    item->addWidget(Combo2, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(item);
    right->addWidget(Grid3, 1);
    right->addLayout(fields);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(Frame2, 1);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    // FocusAfter follows this chain, so it sets the way of the Enter key as well as that of Tab.
    setTabOrder(Text1[fDate], Text1[fStandard]);
    setTabOrder(Text1[fStandard], Text1[fActual]);
    setTabOrder(Text1[fActual], Combo3);
    setTabOrder(Combo3, Text1[fStandardChange]);
    setTabOrder(Text1[fStandardChange], Text1[fActualChange]);
    setTabOrder(Text1[fActualChange], Text1[fWenHao]);
    setTabOrder(Text1[fWenHao], SSCommand2);

    // The line being typed is the work; 确定 saves it.
    work_ = new UnsavedWork(this, QStringLiteral("收费标准调整"));
    work_->chooses({Combo2});
    work_->savesBy([this] { SSCommand2_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) {
        // The first function puts the selection back on the node whose data is shown, the second
        // moves it to the clicked one. When the answer is false, nothing is loaded here.
        if (!work_->mayLeave([this] { TreeView1->setCurrentItem(shownNode_); }, [this, n] { TreeView1->setCurrentItem(n); }))
            return;
        TreeView1->setCurrentItem(n);
        TreeView1_NodeClick(n);
    });
    // activated comes from a choice by the user and not from setCurrentIndex, which is why the
    // start-up code below calls Grid2_Click itself.
    connect(Combo2, &QComboBox::activated, this, [this] {
        if (work_->mayLeave(Combo2)) Grid2_Click();
    });
    connect(Grid3, &FlexGrid::cellClicked, this, [this](int r, int) {
        if (!work_->mayLeave([this] { Grid3->setRow(shownRow_); }, [this, r] { Grid3->setRow(r); })) {
            // setRow counts the header and selectRow does not. With one fixed row, grid row 3 is
            // selectRow(2).
            Grid3->selectRow(shownRow_ - Grid3->fixedRows());
            return;
        }
        // Grid3_Click reads the row from the grid, so it has to be set first.
        Grid3->setRow(r);
        Grid3_Click();
    });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(Command3D4, &QPushButton::clicked, this, [this] { Command3D4_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(Command1, &QPushButton::clicked, Frame1, &QWidget::hide);

    // Start-up: offices, items, today's date.
    try {
        TreeView1->clear();
        const QIcon& folder = FolderNodeIcon();
        for (const TreeEntry& o : LoadAdjustmentOffices(db_)) {
            auto* n = new QTreeWidgetItem(TreeView1, {o.text});
            n->setData(0, Qt::UserRole, o.key);
            n->setIcon(0, folder);
        }
        if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        // Combo2 is filled from items_, and later a position in the combo is used as a position in
        // items_; the two must keep the same order.
        items_ = ItemList(LoadItemsInUse(db_, kDailyCategory));
        items_.fill(Combo2);
        Text1[fDate]->setText(Today().toString(QStringLiteral("yyyy/MM/dd")));
        // The ID column is hidden, not left out: correction and deletion read the key from it.
        Grid3->setColWidth(cId, 0);
        if (items_.size() > 0) {
            Combo2->setCurrentIndex(0);
            // The current node is an office at this point, or there is none, so the call ends
            // before it loads rows; the list stays empty until a room is clicked.
            Grid2_Click();
        }
    } catch (const DbError& e) {
        // A failed load is reported and the constructor goes on, so the form opens with what was
        // loaded so far.
        ShowError(e, QStringLiteral("Form_Load"));
    }
    // The boxes are handed over last, after the start-up code has put in its own values.
    work_->watch({Text1[fDate], Text1[fStandard], Text1[fActual], Combo3, Text1[fStandardChange], Text1[fActualChange],
                  Text1[fWenHao]});
}

void Frm收费标准调整::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The form is centred the first time it is shown; when shown again it stays where the user
    // moved it.
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

QString Frm收费标准调整::chosenItemCode() const {
    int i = Combo2->currentIndex();
    // In an editable combo the index can still point at an old entry while other text is typed, so
    // it counts only when its text matches. Otherwise an exact match is looked up, and without one
    // the code is empty.
    if (i >= 0 && Combo2->itemText(i) == Combo2->currentText()) return items_.codeAt(i);
    i = Combo2->findText(Combo2->currentText(), Qt::MatchExactly);
    return i >= 0 ? items_.codeAt(i) : QString();
}

void Frm收费标准调整::TreeView1_NodeClick(QTreeWidgetItem* node) {
    shownNode_ = node;
    // The guard runs on every way out, including the return for a missing node and a database
    // error.
    const auto marked = qScopeGuard([this] { work_->mark(); });
    try {
        // The list and the room are cleared before the node's level is looked at, so after a click
        // on an office or building no earlier room is left as the target of a save.
        Grid3->setRows(1);
        grid3Tag_.clear();
        const QString key = KeyOf(node);
        if (!node) return;
        // Children are read when the node is clicked while it has none; later clicks reuse them. A
        // node that turned out empty is queried again on the next click.
        if (key.startsWith(QLatin1String("GYD")) && node->childCount() == 0) {
            const QIcon& folder = FolderNodeIcon();
            for (const TreeEntry& b : LoadBuildingTreeEntries(db_, key.mid(3))) {
                auto* n = new QTreeWidgetItem(node, {b.text});
                n->setData(0, Qt::UserRole, b.key);
                n->setIcon(0, folder);
            }
            node->setExpanded(true);
        } else if (key.startsWith(u'L') && node->childCount() == 0) {
            const QIcon& room = FileNodeIcon();
            for (const TreeEntry& r : LoadRoomTreeEntries(db_, key.mid(1).toLongLong())) {
                auto* n = new QTreeWidgetItem(node, {r.text});
                n->setData(0, Qt::UserRole, r.key);
                n->setIcon(0, room);
            }
            node->setExpanded(true);
        } else if (key.startsWith(u'S')) {
            // Grid2_Click takes the room from the tree's current item, not from node, so the click
            // handler must have set that item before.
            Grid2_Click();
        }
    } catch (const DbError& e) {
        ShowCritical(e);
    }
}

void Frm收费标准调整::Grid2_Click() {
    try {
        const QString code = chosenItemCode();
        if (code.isEmpty()) {
            MsgBox(QStringLiteral("请选择收费项目"), kAppTitle);
            Combo2->setFocus();
            return;
        }
        const QString key = KeyOf(TreeView1->currentItem());
        // With an office or building selected there is nothing to list, and the grid is left as it
        // is.
        if (!key.startsWith(u'S', Qt::CaseInsensitive)) return;
        // "S128" becomes "128"; from here on saving and the query work on this room.
        grid3Tag_ = key.mid(1);
        const QVector<RoomAdjustment> rows = ListRoomAdjustments(db_, grid3Tag_.toLongLong(), code);
        Grid3->setRows(1);
        for (const RoomAdjustment& a : rows) {
            QStringList cells(cCount);
            // The row count before the line is added is the line's own number, because the header
            // takes up row 0.
            cells[cNo] = QString::number(Grid3->rows());
            cells[cDate] = a.date;
            cells[cStandard] = a.standard.toString(2);
            cells[cActual] = a.actual.toString(2);
            cells[cKind] = a.kind;
            cells[cStandardChange] = a.standardChange.toString(2);
            cells[cActualChange] = a.actualChange.toString(2);
            cells[cWenHao] = a.wenHao;
            cells[cId] = QString::number(a.id);
            Grid3->addItem(cells.join(u'\t'));
            // The version travels with the line, and 修正 hands it back so that a change made by
            // another workstation in between is noticed.
            Grid3->setCellData(Grid3->rows() - 1, cId, a.version);
        }
        const int line = Grid3->rows();
        // The extra last line stands for the adjustment still to be entered. save tells an insert
        // from a correction by whether this line is the selected one.
        Grid3->addItem(QString::number(line));
        if (line > Grid3->topRow() + 17) Grid3->setTopRow(line - 17);
        Grid3->setTextMatrix(line, cNo, QStringLiteral(">"));
        Grid3->setRow(line);
        // The new line has no texts yet, so loading it empties the boxes; empty amounts later
        // count as zero.
        Grid3_Click();
        Text1[fDate]->setFocus();
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Grid2_Click"));
    }
}

void Frm收费标准调整::Grid3_Click() {
    const int row = Grid3->row();
    // Row 0 is the header, and the row can lie outside the list while the grid is being rebuilt.
    if (row < 1 || row >= Grid3->rows()) return;
    // The whole number column is rewritten, because the line chosen before still shows ">" in
    // place of its number.
    for (int r = 1; r < Grid3->rows(); ++r) Grid3->setTextMatrix(r, cNo, QString::number(r));
    Grid3->setTextMatrix(row, cNo, QStringLiteral(">"));
    Text1[fDate]->setText(Grid3->textMatrix(row, cDate));
    Text1[fStandard]->setText(Grid3->textMatrix(row, cStandard));
    Text1[fActual]->setText(Grid3->textMatrix(row, cActual));
    // A stored kind that is not in the list gives -1 and leaves the combo empty, so a kind has to
    // be chosen before that line can be saved.
    Combo3->setCurrentIndex(Combo3->findText(Grid3->textMatrix(row, cKind), Qt::MatchExactly));
    Text1[fStandardChange]->setText(Grid3->textMatrix(row, cStandardChange));
    Text1[fActualChange]->setText(Grid3->textMatrix(row, cActualChange));
    Text1[fWenHao]->setText(Grid3->textMatrix(row, cWenHao));
    Grid3->selectRow(row - Grid3->fixedRows());
    // The last line has not been stored yet, so there is nothing to delete.
    Command3D4->setEnabled(row != Grid3->rows() - 1);
    Text1[fDate]->setFocus();
    // Remembered as the line to go back to when the user decides to stay with unsaved entries.
    shownRow_ = row;
    work_->mark();
}

bool Frm收费标准调整::eventFilter(QObject* o, QEvent* e) {
    for (int i = 0; i < int(Text1.size()); ++i) {
        if (o != Text1[i]) continue;
        if (e->type() == QEvent::FocusIn) {
            QLineEdit* edit = Text1[i];
            // The delay lets the mouse click that gave the focus finish first; it would otherwise
            // place the cursor and drop the selection. With edit as context, the call is dropped
            // if the box is gone by then.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        int code = -1;
        // Both Enter keys become 13. Keys without text, such as the arrows, keep -1 and go to the
        // box untouched.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) code = kEnter;
        else if (k->key() == Qt::Key_Backspace) code = kBackspace;
        else if (!k->text().isEmpty()) code = k->text().at(0).unicode();
        if (code < 0) return false;  // navigation keys
        // A result of 0 means the key is used up: the filter returns true and the box does not see
        // it.
        return Text1_KeyPress(i, code) == 0;
    }
    return QWidget::eventFilter(o, e);
}

// Returns the code when the box should handle the key itself, or 0 when it has been dealt with
// here or is refused.
int Frm收费标准调整::Text1_KeyPress(int index, int keyAscii) {
    try {
        if (keyAscii == kEnter) {
            const int row = Grid3->row();
            const bool newLine = Grid3->rows() == row + 1;
            // The change is worked out only for a line being added. On a stored line, Enter leaves
            // the change boxes alone so that a correction keeps what they hold.
            if (newLine && (index == fStandard || index == fActual)) {
                const int target = index == fStandard ? fStandardChange : fActualChange;
                const int column = index == fStandard ? cStandard : cActual;
                // The change from the line above, when both are amounts; the save judges the boxes.
                const AmountResult typed = ParseAmount(Text1[index]->text(), {.emptyIsZero = true});
                const AmountResult above = ParseAmount(Grid3->textMatrix(row - 1, column), {.emptyIsZero = true});
                // More than two rows means a stored line stands above the new one: 20.00 above and
                // 25.50 typed give 5.5, and 15 typed gives 5, as the sign is dropped. With the new
                // line alone, the row above is the header, and the typed amount itself becomes the
                // change.
                if (Grid3->rows() > 2) {
                    if (typed.ok() && above.ok()) Text1[target]->setText(PlainNumber((typed.value - above.value).abs()));
                } else {
                    Text1[target]->setText(Text1[index]->text());
                }
            }
            if (index < fWenHao) {
                FocusAfter(Text1[index]);
                return 0;
            }
            // Reached from the last box only, since the boxes before it have moved the focus and
            // returned.
            save();
            return 0;
        }
        // The date and the document number take any character; the sign and digit rules below are
        // for the four amounts.
        if (index < fStandard || index > fActualChange) return keyAscii;
        AmountKeyOutcome o = RoomAmountKey(Text1[index]->text(), QChar(keyAscii), keyAscii == kBackspace);
        if (o.textChanged) Text1[index]->setText(o.text);
        return o.accept ? keyAscii : 0;
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Text1_KeyPress"));
        return 0;
    }
}

RoomAdjustmentEntry Frm收费标准调整::entryFields() const {
    RoomAdjustmentEntry e;
    e.date = Text1[fDate]->text();
    e.standard = Text1[fStandard]->text();
    e.actual = Text1[fActual]->text();
    // No selection gives an empty kind, whatever the combo displays, and the check then asks for
    // one.
    e.kind = Combo3->currentIndex() >= 0 ? Combo3->currentText() : QString();
    e.standardChange = Text1[fStandardChange]->text();
    e.actualChange = Text1[fActualChange]->text();
    e.wenHao = Text1[fWenHao]->text();
    return e;
}

void Frm收费标准调整::SSCommand2_Click() {
    // The button acts like Enter in the last box, so both ways of saving run the same code.
    // Without a room it does nothing.
    if (!grid3Tag_.isEmpty()) Text1_KeyPress(fWenHao, kEnter);
}

void Frm收费标准调整::save() {
    // This check has to pass before 新增 or 修正 runs, because the functions they call convert the
    // amounts without testing them.
    if (std::optional<EntryFailure> f = CheckRoomAdjustment(entryFields(), chosenItemCode())) {
        MsgBox(f->message, kAppTitle);
        if (f->focus == EntryField::Date) Text1[fDate]->setFocus();
        return;
    }
    if (Grid3->rows() == Grid3->row() + 1) {
        新增();
        if (saved_) appendNewLine();  // nothing was written: the line stays the new line
    } else {
        修正();
        // After a correction the selection moves to the last line, so that Grid3_Click readies the
        // boxes for a new entry.
        Grid3->setRow(Grid3->rows() - 1);
    }
    Grid3_Click();
}

void Frm收费标准调整::appendNewLine() {
    const int line = Grid3->rows();
    Grid3->addItem(QString::number(line));
    Grid3->setRow(line);
    if (Grid3->topRow() + 12 < line) Grid3->setTopRow(line - 12);
    Grid3->setTextMatrix(line, cNo, QStringLiteral(">"));
}

// Puts the entry into the line as typed, so an amount can read "20" until the next load shows
// "20.00". The number and ID columns are left to the caller.
void Frm收费标准调整::setLine(int row, const RoomAdjustmentEntry& e) {
    Grid3->setTextMatrix(row, cDate, e.date);
    Grid3->setTextMatrix(row, cStandard, e.standard);
    Grid3->setTextMatrix(row, cActual, e.actual);
    Grid3->setTextMatrix(row, cKind, e.kind);
    Grid3->setTextMatrix(row, cStandardChange, e.standardChange);
    Grid3->setTextMatrix(row, cActualChange, e.actualChange);
    Grid3->setTextMatrix(row, cWenHao, e.wenHao);
}

void Frm收费标准调整::新增() {
    // Reset first, so that a missing room, a refusal or an error leaves it false and save does not
    // add another line.
    saved_ = false;
    if (grid3Tag_.isEmpty()) return;
    try {
        const RoomAdjustmentEntry e = entryFields();
        // Asked before the save, so no transaction is open while the message waits. "No" still
        // writes the room's adjustment and leaves the household's standard alone.
        const bool carry = MsgBox(QStringLiteral("是否要修改当前业户的收费标准？"), kAppTitle, MsgIcon::Warning,
                                  MsgButtons::YesNo) == MsgResult::Yes;
        RoomSaveResult r = SaveNewRoomAdjustment(db_, grid3Tag_.toLongLong(), chosenItemCode(), e, carry);
        if (r.failure) {
            MsgBox(r.failure->message, kAppTitle);
            return;
        }
        const int row = Grid3->row();
        Grid3->setTextMatrix(row, cNo, QString::number(row));
        setLine(row, e);
        Grid3->setTextMatrix(row, cId, QString::number(r.roomStandardId));
        // Lets the new line be corrected without a reload. With an empty version the correction
        // would skip its conflict check.
        Grid3->setCellData(row, cId, CurrentRowVersion(db_, StandardTable::RoomStandard, r.roomStandardId));
        saved_ = true;
        Text1[fDate]->setFocus();
    } catch (const MoneyRangeError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    } catch (const DbError& e) {
        ShowProcError(e, QStringLiteral("新增"));
    }
}

void Frm收费标准调整::修正() {
    try {
        const int row = Grid3->row();
        const RoomAdjustmentEntry e = entryFields();
        const qint64 id = Grid3->textMatrix(row, cId).toLongLong();
        RoomCorrectionResult r = CorrectRoomAdjustment(db_, id, e, Grid3->cellData(row, cId).toString());
        // If the adjustment no longer exists, the line keeps its old texts, though the linked
        // household row may have been corrected.
        if (r.roomStandardFound) {
            setLine(row, e);
            // The correction changed the stored row, so its version is read again; the old one
            // would make the next correction of this line look like a conflict with someone else.
            Grid3->setCellData(row, cId, CurrentRowVersion(db_, StandardTable::RoomStandard, id));
        }
        Text1[fDate]->setFocus();
    } catch (const MoneyRangeError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    } catch (const DbError& e) {
        ShowProcError(e, QStringLiteral("修正"));
    }
}

void Frm收费标准调整::Command3D4_Click() {
    try {
        const int row = Grid3->row();
        const QString id = Grid3->textMatrix(row, cId);
        // An empty ID belongs to the line not stored yet, and the text "ID" is the heading of the
        // column, read when the header row is current.
        if (id.isEmpty() || id == QLatin1String("ID")) return;
        if (MsgBox(QStringLiteral("确定要删除第 ") + QString::number(row) + QStringLiteral(" 行数据"), QStringLiteral("Tenvara"),
                   MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes) {
            DeleteRoomAdjustment(db_, id.toLongLong());
            // With just the header and the deleted line, the grid is rebuilt with one empty line,
            // so that there is still a line to select and type in.
            if (Grid3->rows() < 3) {
                Grid3->setRows(1);
                Grid3->addItem(QString());
            } else {
                Grid3->removeItem(row);
            }
            // The lines below the deleted one have moved up, so the numbers are written anew.
            for (int r = 1; r < Grid3->rows(); ++r) Grid3->setTextMatrix(r, cNo, QString::number(r));
        }
        // Runs after a "No" as well: in both cases the selection goes to the last line and the
        // boxes are loaded from it.
        const int last = Grid3->rows() - 1;
        Grid3->setRow(last);
        Grid3_Click();
        if (Grid3->topRow() + 11 < last) Grid3->setTopRow(last - 11);
        Text1[fDate]->setFocus();
    } catch (const DbError& e) {
        ShowProcError(e, QStringLiteral("Command3D4_Click"));
    }
}

void Frm收费标准调整::SSCommand1_Click() {
    if (grid3Tag_.isEmpty()) return;
    try {
        Grid1->setRows(1);
        // Without a household the popup still opens, showing just the headings.
        if (std::optional<qint64> household = RoomHousehold(db_, grid3Tag_.toLongLong())) {
            for (const CurrentStandardLine& l : CurrentHouseholdStandards(db_, *household)) {
                const int n = Grid1->rows();
                Grid1->addItem(QStringList{QString::number(n), items_.textOf(l.itemCode), l.standard.toString(2),
                                           l.actual.toString(2)}
                                   .join(u'\t'));
                GridAutoColWidthAll(*Grid1, this);
            }
        }
        QTreeWidgetItem* node = TreeView1->currentItem();
        // A top-level node has no parent, so the caption then starts with the node's own text; for
        // a room, the building's address comes first.
        const QString parentText = node && node->parent() ? node->parent()->text(0) : QString();
        Label1_8->setText(parentText + (node ? node->text(0) : QString()) + QStringLiteral(" 目前日常收费标准"));
        Frame1->show();
        // The frame shares its place with the other controls, so it has to be brought to the front
        // to be seen.
        Frame1->raise();
    } catch (const DbError& e) {
        ShowProcError(e, QStringLiteral("SSCommand1_Click"));
    }
}
