/*
 * Lets a user pick buildings, rooms, charge items and a cut-off month, then shows and prints one
 * dunning sheet per household. The selection form fills its trees from the database and turns the
 * ticks into a `DunningRequest`. From that it builds a work table and hands it to a modal dialog,
 * which owns it and reads each sheet from it by table name when needed. Screen and paper share
 * `DrawDunningPage`; only its `paper` flag differs. In the selection form, `syncing_` marks ticks
 * set by code, so that the trees' change handlers ignore them.
 */
#include "notices/dunning_forms.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/notice_painter.h"
#include "common/offices.h"
#include "common/run_progress.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "notices/notice_toolbar.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

DunningPageWidget::DunningPageWidget(QWidget* parent) : QWidget(parent) {
    // A twip is 1/1440 inch, so the page is about 7.7 by 6.65 inches; the fixed size makes the
    // scroll area scroll instead of squeezing the drawing.
    setFixedSize(TwipsToPixels(11085), TwipsToPixels(9570));
}

void DunningPageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    NoticePainter t(p, 1440);
    DrawDunningPage(t, sheet, office, false);
}

// Takes over the work table for the dialog's lifetime, because sheets are read from it on every
// page turn, not all at once.
frm催缴通知单::frm催缴通知单(Db& db, std::unique_ptr<WorkTable> table, const QString& officeCode, QWidget* parent)
    : QDialog(parent), db_(db), table_(std::move(table)) {
    setObjectName(QStringLiteral("frm催缴通知单"));
    setWindowTitle(QStringLiteral("催缴通知单"));
    auto* root = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    // The single letters are the keys that `Toolbar1_ButtonClick` compares; the constructor also
    // finds them in each action's data when it disables buttons.
    AddNoticeToolKeys(Toolbar1, this,
                      {{QStringLiteral("最前"), QStringLiteral("F"), QKeySequence(Qt::CTRL | Qt::Key_Home)},
                       {QStringLiteral("向前"), QStringLiteral("R"), QKeySequence(Qt::Key_PageUp)},
                       {QStringLiteral("向后"), QStringLiteral("N"), QKeySequence(Qt::Key_PageDown)},
                       {QStringLiteral("最后"), QStringLiteral("L"), QKeySequence(Qt::CTRL | Qt::Key_End)},
                       {},
                       {QStringLiteral("打印"), QStringLiteral("P"), QKeySequence(Qt::CTRL | Qt::Key_P)},
                       {},
                       {QStringLiteral("退出"), QStringLiteral("C"), QKeySequence(Qt::Key_Escape)}},
                      [this](const QString& k) { Toolbar1_ButtonClick(k); });
    root->addWidget(Toolbar1);
    auto* scroll = new QScrollArea(this);
    Picture2 = new DunningPageWidget;
    scroll->setWidget(Picture2);
    root->addWidget(scroll, 1);
    auto* status = new QStatusBar(this);
    Panel1 = new QLabel(status);
    status->addWidget(Panel1, 1);
    root->addWidget(status);
    resize(Picture2->width() + 40, Picture2->height() + 100);

    try {
        // If either read fails, `households` stays empty, and the dialog opens with the exit
        // button as its only working key.
        Picture2->office = DunningOfficeOf(db_, officeCode);
        households = DunningHouseholds(db_, tableName());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
    if (households.isEmpty()) {
        for (QAction* a : Toolbar1->actions())
            if (a->data().toString() != QStringLiteral("C")) a->setEnabled(false);
    } else ShowSheet(1);
}

// Defined here and not inline because destroying `table_` needs the complete `WorkTable` type,
// which dunning.h only forward-declares.
frm催缴通知单::~frm催缴通知单() = default;

QString frm催缴通知单::tableName() const { return table_ ? table_->name() : QString(); }

// `pos` counts from 1, as in the status text, while the list counts from 0: sheet 1 is
// `households[0]`. A position out of range is ignored and leaves the current sheet showing.
void frm催缴通知单::ShowSheet(int pos) {
    if (pos < 1 || pos > households.size()) return;
    position = pos;
    Picture2->sheet = DunningSheetOf(db_, tableName(), households[pos - 1]);
    Picture2->update();
    Panel1->setText(QStringLiteral("第 %1 户，共 %2 户").arg(pos).arg(households.size()));
}

// `first` and `last` are 1-based and inclusive. Each household takes one page, so a page range
// chosen in the print dialog is used directly as a range of sheets and replaces both arguments.
void frm催缴通知单::printNotes(int first, int last) {
    RunPrintJob(windowTitle(), [&](QPrinter& printer) {
        int from = first, to = last;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = printer.fromPage();
            to = printer.toPage();
            if (to < from) std::swap(from, to);
        }
        // Pages 8 to 20 of 10 households become 8 to 10. `std::clamp` needs an upper bound of at
        // least 1, which holds because `Toolbar1_ButtonClick` returns early when there are no
        // households.
        from = std::clamp(from, 1, int(households.size()));
        to = std::clamp(to, 1, int(households.size()));
        if (to < from) std::swap(from, to);
        QPainter painter(&printer);
        RunProgress progress(this, QStringLiteral("正在打印催缴通知单"), to - from + 1);
        int printed = from;
        // Converts to the 0-based, half-open range of the reader. For sheets 3 to 5 it passes 2
        // and 5, the callback gets i = 2, 3, 4, and the progress steps are 1, 2, 3 of 3.
        ReadDunningSheets(db_, tableName(), households, from - 1, to, [&](int i, const DunningSheetData& sheet) {
            // The painter already starts on a blank page, so a new one is begun only before the
            // second and later sheets.
            if (i > from - 1) printer.newPage();
            NoticePainter t(painter, 1440);
            DrawDunningPage(t, sheet, Picture2->office, true);
            // Recorded before the progress check, so a stopped run still shows the last sheet
            // drawn.
            printed = i + 1;
            if (progress.step(i - from + 2)) return true;
            printer.abort();  // stopped: the job is not sent
            return false;
        });
        ShowSheet(printed);  // the last sheet printed is the one on show
    }, false);
}

// Exit is handled before the empty check so that it works without households. Next and previous
// stop at the ends: on sheet 10 of 10, next asks for min(11, 10) and shows 10 again. Database
// errors from reading a sheet end here as a message.
void frm催缴通知单::Toolbar1_ButtonClick(const QString& key) {
    try {
        if (key == QStringLiteral("C")) {
            close();
            return;
        }
        if (households.isEmpty()) return;
        if (key == QStringLiteral("F")) ShowSheet(1);
        else if (key == QStringLiteral("L")) ShowSheet(int(households.size()));
        else if (key == QStringLiteral("N")) ShowSheet(std::min(position + 1, int(households.size())));
        else if (key == QStringLiteral("R")) ShowSheet(std::max(position - 1, 1));
        else if (key == QStringLiteral("P")) printNotes(1, int(households.size()));
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
}

frm催缴通知单打印::frm催缴通知单打印(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    // Qt deletes the form when it closes, so it must be created with `new` and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frm催缴通知单打印"));
    setWindowTitle(QStringLiteral("催缴通知单打印"));
    // Holds what `Command3_Click` does with the finished dialog; unless replaced, it blocks in
    // `exec()` until the dialog closes.
    runSheet = [](frm催缴通知单& sheet) { sheet.exec(); };
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo1 = new QComboBox(this);
    top->addWidget(Combo1, 1);
    root->addLayout(top);
    auto* trees = new QHBoxLayout;
    auto* rooms = new QGroupBox(QStringLiteral("选择楼室"), this);
    auto* rl = new QVBoxLayout(rooms);
    TreeView1 = new QTreeWidget(rooms);
    TreeView1->setHeaderHidden(true);
    rl->addWidget(TreeView1);
    Check2 = new QCheckBox(QStringLiteral("全选"), rooms);
    rl->addWidget(Check2);
    trees->addWidget(rooms, 1);
    auto* items = new QGroupBox(QStringLiteral("选择收费项目"), this);
    auto* il = new QVBoxLayout(items);
    TreeView3 = new QTreeWidget(items);
    TreeView3->setHeaderHidden(true);
    il->addWidget(TreeView3);
    il->addWidget(new QLabel(QStringLiteral("注：收费项目选择不能超过三种。"), items));
    trees->addWidget(items, 1);
    root->addLayout(trees, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("截止日期"), this));
    Text1 = new QLineEdit(YearMonth::Current(), this);
    Text1->setMaxLength(6);
    InstallIntegerFilter(Text1);
    bottom->addWidget(Text1);
    Check1 = new QCheckBox(QStringLiteral("计算滞纳金"), this);
    bottom->addWidget(Check1);
    Command3 = new QPushButton(QStringLiteral("打印"), this);
    Command1 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Command3, Command1}) {
        b->setAutoDefault(true);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    // `activated` fires only on a user's choice, so filling the list and resetting its index below
    // load no buildings.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    // Rooms are fetched when a building first becomes current. The node is null when the tree has
    // no current item, for example after it is cleared.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        if (n && !n->parent()) loadRooms(n);
    });
    // Ticking a category copies its state to its items. Categories are only a shortcut:
    // `Command3_Click` reads the ticks of the items alone.
    connect(TreeView3, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) {
        if (syncing_ || n->parent()) return;
        syncing_ = true;
        for (int i = 0; i < n->childCount(); ++i) n->child(i)->setCheckState(0, n->checkState(0));
        syncing_ = false;
    });
    // `clicked`, unlike `toggled`, is not emitted by `setChecked`. Otherwise unticking one room,
    // which clears this box in code, would run `Check2_Click` and untick every other room too.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { reloadRooms(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });

    try {
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::Residential, false})) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
        // Setting data or a check state on an item already in the tree emits `itemChanged`, so the
        // flag stays up during the fill and is lowered on the error path as well.
        syncing_ = true;
        for (const DunningNode& c : DunningItemTree(db_)) {
            auto* cat = new QTreeWidgetItem(TreeView3, {c.text});
            cat->setData(0, Qt::UserRole, c.key);
            cat->setCheckState(0, Qt::Unchecked);
            for (const DunningNode& i : c.children) {
                auto* item = new QTreeWidgetItem(cat, {i.text});
                item->setData(0, Qt::UserRole, i.key);
                item->setCheckState(0, Qt::Unchecked);
            }
        }
        TreeView3->expandAll();
        syncing_ = false;
    } catch (const DbError& e) {
        syncing_ = false;
        MsgBox(e.text());
    }
}

// Replaces the whole tree with the chosen office's buildings, so ticks made for the previous
// office are dropped. Rooms are left to `loadRooms`.
void frm催缴通知单打印::Combo1_Click() {
    syncing_ = true;
    TreeView1->clear();
    Check2->setChecked(false);
    try {
        for (const DunningNode& b : DunningBuildings(db_, OfficeCodeOf(Combo1->currentText()))) {
            auto* n = new QTreeWidgetItem(TreeView1, {b.text});
            n->setData(0, Qt::UserRole, b.key);
            n->setCheckState(0, Qt::Unchecked);
            n->setExpanded(true);
        }
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("%1\n出现%2错误").arg(e.number()).arg(e.text()));
    }
    syncing_ = false;
}

// Having children is the sign that a building is loaded, so repeated calls cost no query; a
// building without matching rooms is queried again each time. On success the caller's `syncing_`
// value is restored, so it can be called inside a guarded loop.
void frm催缴通知单打印::loadRooms(QTreeWidgetItem* building) {
    if (building->childCount() > 0) return;
    try {
        const bool was = syncing_;
        syncing_ = true;
        // The key is "ID" plus the building's id, so "ID57" gives 57. A cut-off that is not a
        // month makes `DunningRooms` throw, which is reported below.
        for (const DunningNode& r : DunningRooms(db_, building->data(0, Qt::UserRole).toString().mid(2).toLongLong(), Text1->text())) {
            auto* n = new QTreeWidgetItem(building, {r.text});
            n->setData(0, Qt::UserRole, r.key);
            n->setCheckState(0, Qt::Unchecked);
        }
        building->setExpanded(true);
        syncing_ = was;
    } catch (const std::invalid_argument& e) {
        syncing_ = false;
        MsgBox(QString::fromStdString(e.what()), kAppTitle);
    } catch (const DbError& e) {
        syncing_ = false;
        MsgBox(e.text(), kAppTitle);
    }
}

// The list of rooms depends on the cut-off month, so loaded buildings are read again when it
// changes. This runs on each keystroke and does nothing until the text is a valid month. Buildings
// not yet loaded are skipped, since they will use the new month when opened.
void frm催缴通知单打印::reloadRooms() {
    if (!YearMonth::IsValid(Text1->text().trimmed())) return;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        if (b->childCount() == 0) continue;
        QStringList ticked;
        for (int j = 0; j < b->childCount(); ++j)
            if (b->child(j)->checkState(0) == Qt::Checked) ticked << b->child(j)->data(0, Qt::UserRole).toString();
        const bool was = syncing_;
        syncing_ = true;
        // `takeChildren` hands over ownership, so the items are deleted here. The building must be
        // empty first, or `loadRooms` would return at once.
        qDeleteAll(b->takeChildren());
        loadRooms(b);
        // `loadRooms` lowers the flag when it fails, so it is raised again before ticks are set.
        syncing_ = true;
        for (int j = 0; j < b->childCount(); ++j) {
            QTreeWidgetItem* room = b->child(j);
            // Ticks are carried over by room key. With "101S" ticked, a month that adds "103S"
            // leaves the new room unticked, unless the building itself is ticked, which covers all
            // its rooms.
            const bool on = b->checkState(0) == Qt::Checked || ticked.contains(room->data(0, Qt::UserRole).toString());
            room->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
        syncing_ = was;
    }
}

// Ticks flow down from a building to its rooms, but only unticking flows up: one unticked room
// unticks its building, while ticking every room by hand does not tick it.
void frm催缴通知单打印::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (syncing_) return;
    // Anything unticked: not every room is chosen any more.
    if (node->checkState(0) == Qt::Unchecked) Check2->setChecked(false);
    syncing_ = true;
    if (!node->parent()) {
        syncing_ = false;
        loadRooms(node);
        syncing_ = true;
        for (int i = 0; i < node->childCount(); ++i) node->child(i)->setCheckState(0, node->checkState(0));
    } else if (node->checkState(0) == Qt::Unchecked) node->parent()->setCheckState(0, Qt::Unchecked);
    syncing_ = false;
}

// Sets every building and room in one guarded pass, so `TreeView1_NodeCheck` does not run for each
// change. Unticking loads nothing, as buildings without rooms have no ticks to clear.
void frm催缴通知单打印::Check2_Click() {
    syncing_ = true;
    const Qt::CheckState s = Check2->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* b = TreeView1->topLevelItem(i);
        if (s == Qt::Checked) loadRooms(b);  // every room of the office, also of buildings not opened yet
        b->setCheckState(0, s);
        for (int j = 0; j < b->childCount(); ++j) b->child(j)->setCheckState(0, s);
    }
    syncing_ = false;
}

// Checks items, then rooms, then the month, and queries only when all three pass. The prefixes and
// suffixes of the tree keys are removed here: item "X12" becomes "12" and room "305S" becomes 305.
void frm催缴通知单打印::Command3_Click() {
    DunningRequest r;
    r.cutoffMonth = Text1->text().trimmed();
    for (int i = 0; i < TreeView3->topLevelItemCount(); ++i)
        for (int j = 0; j < TreeView3->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* n = TreeView3->topLevelItem(i)->child(j);
            if (n->checkState(0) == Qt::Checked) r.itemCodes << n->data(0, Qt::UserRole).toString().mid(1);
        }
    if (r.itemCodes.size() > 3) {
        MsgBox(QStringLiteral("收费项目选择不能超过三种，请重新选择收费项目！"));
        return;
    }
    if (r.itemCodes.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* n = TreeView1->topLevelItem(i)->child(j);
            if (n->checkState(0) == Qt::Checked) r.households << n->data(0, Qt::UserRole).toString().chopped(1).toLongLong();
        }
    if (r.households.isEmpty()) {
        MsgBox(QStringLiteral("请先选定室"));
        return;
    }
    // Needed although `reloadRooms` tests the month too: that one silently ignores a half-typed
    // value, which may still be in the box.
    if (!YearMonth::IsValid(r.cutoffMonth)) {
        MsgBox(r.cutoffMonth + QStringLiteral("是非法日期"));
        Text1->setFocus();
        return;
    }
    std::unique_ptr<WorkTable> table;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qint64 withoutMonth = 0;
        table = BuildDunningTable(db_, r, &withoutMonth);
        QApplication::restoreOverrideCursor();
        // Owed rows without a charge month appear on no sheet, so the user is told their number;
        // the run then continues.
        if (withoutMonth) MsgBox(ledger::states::NoChargeMonthText(withoutMonth), kAppTitle, MsgIcon::Warning);
        if (Check1->isChecked() && !LateFeeRatesExist(db_, r.itemCodes)) {
            MsgBox(QStringLiteral("没有设置过滞纳金计算标准，无法计算滞纳金"));
            return;  // the work table goes with `table`
        }
    } catch (const DbError& e) {
        // The error may come from `LateFeeRatesExist`, after the cursor was already restored,
        // hence the test.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        MsgBox(e.text());
        return;
    }
    // The dialog lives on the stack and now owns the table, so both end when this method returns;
    // `runSheet` must not keep the reference.
    frm催缴通知单 sheet(db_, std::move(table), OfficeCodeOf(Combo1->currentText()), this);
    runSheet(sheet);
}
