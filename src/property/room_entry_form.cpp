/*
 * Runs a dialog that steps through a building's rooms, edits one or adds new ones. List1 holds the
 * rooms, and a change of its current row loads the record into the boxes through List1_Click.
 * loadedRow decides what saving does: a row of 0 or more updates that room, -1 inserts a new one.
 * asRead_ keeps the record as loaded, so UpdateRoom can refuse a save over someone else's change.
 * Construction has to go in the order widgets, natures and charge items, request, activation,
 * since each step uses what the earlier ones set up.
 */
#include "property/room_entry_form.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/rights.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/building_entry.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/entry_widgets.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frm室数据输入New::frm室数据输入New(Db& db, const ScreenRequest& request, QWidget* parent) : QDialog(parent), db_(db) {
    buildUi();
    // Form_Load
    {
        BusyCursor busy;
        prepareGrid();
        try {
            Combo1->addItem(QStringLiteral("无"));
            // natureCodes_ runs parallel to Combo1: entry 0 is the empty code for 无, and entry i
            // belongs to combo item i. Both are extended together in the loop.
            natureCodes_ = {QString()};
            for (const NatureEntry& n : LoadNatures(db_)) {
                Combo1->addItem(n.text());
                natureCodes_ << n.code;
            }
            Combo1->setCurrentIndex(0);
        } catch (const DbError& e) {
            ShowErrorBrief(e);
        }
        loadChargeItems();
    }
    setUpFrom(request);
    Form_Activate();
}

void frm室数据输入New::buildUi() {
    setWindowTitle(QStringLiteral("室数据输入"));
    auto* top = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Text3->setFocusPolicy(Qt::NoFocus);
    Text3->setPlaceholderText(QStringLiteral("室地址"));
    Command11 = new QPushButton(this);
    Command11->setObjectName(QStringLiteral("Command11"));
    Command11->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Command11->setToolTip(QStringLiteral("室列表"));
    titleRow->addWidget(Text3, 1);
    titleRow->addWidget(Command11);
    top->addLayout(titleRow);

    Frame1 = new QGroupBox(QStringLiteral("基本信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    for (int i = 0; i < 10; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        // The Text1 numbers do not follow the layout: 0 and 7 are the room number and its word, 8
        // and 9 their English forms, 2 the floor, and 4, 5 and 6 the areas. CheckRoomInput returns
        // these same numbers for the focus.
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    }
    Text1[7]->setMaximumWidth(48);
    Text1[9]->setMaximumWidth(48);
    Text1[7]->setPlaceholderText(QStringLiteral("字"));
    Text1[9]->setPlaceholderText(QStringLiteral("字"));
    auto label = [&](const QString& text, int r, int c) { g->addWidget(new QLabel(text, Frame1), r, c); };
    auto pair = [&](QLineEdit* a, QLineEdit* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(b);
        return h;
    };
    label(QStringLiteral("室号"), 0, 0);
    g->addLayout(pair(Text1[0], Text1[7]), 0, 1);
    label(QStringLiteral("室号(英文)"), 0, 2);
    g->addLayout(pair(Text1[8], Text1[9]), 0, 3);
    Combo3 = new QComboBox(Frame1);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    label(QStringLiteral("所处层次"), 1, 0);
    g->addWidget(Text1[2], 1, 1);
    label(QStringLiteral("段号"), 1, 2);
    g->addWidget(Combo3, 1, 3);
    label(QStringLiteral("产业编号"), 2, 0);
    g->addWidget(Text1[1], 2, 1);
    label(QStringLiteral("房型"), 2, 2);
    g->addWidget(Text1[3], 2, 3);
    label(QStringLiteral("车位面积"), 3, 0);
    g->addWidget(Text1[6], 3, 1);
    label(QStringLiteral("住房面积"), 3, 2);
    g->addWidget(Text1[5], 3, 3);
    label(QStringLiteral("建筑面积"), 4, 0);
    g->addWidget(Text1[4], 4, 1);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    label(QStringLiteral("房屋性质"), 4, 2);
    g->addWidget(Combo1, 4, 3);
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Enabled by List1_Click once a room without a graded standard is loaded.
    Combo2->setEnabled(false);
    label(QStringLiteral("分等收费标准"), 5, 0);
    g->addWidget(Combo2, 5, 1, 1, 3);
    Label1_4 = new QLabel(Frame1);
    Label1_4->setObjectName(QStringLiteral("Label1(4)"));
    Label1_4->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(Label1_4, 6, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    Command3 = MakeStepButtons(Frame1, QStringLiteral("室"));
    Command9 = new QPushButton(QStringLiteral("输入新的数据"), Frame1);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command9->setEnabled(false);
    Command1 = new QPushButton(QStringLiteral("确定(&R)"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command8 = new QPushButton(QStringLiteral("修改门牌数据"), Frame1);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command2 = new QPushButton(QStringLiteral("关闭"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command3[0], Command3[1], Command9, Command1, Command8, Command2}) {
        // Push buttons in a dialog answer the Enter key by default. That would clash with
        // EnterMovesFocus, which uses Enter to go on to the next box.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 7, 0, 1, 4);
    top->addWidget(Frame1);

    buildStandardsUi();
    top->addWidget(Frame3, 1);

    // Belongs to the dialog but to no layout, because Command11_Click lays it over Frame1 when it
    // is needed.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    Command11->setAutoDefault(false);

    QList<QWidget*> order{Text1[0], Text1[7], Text1[8], Text1[9], Text1[1], Text1[2], Text1[3], Text1[6], Text1[5], Text1[4],
                          Combo1, Command1, Command3[0], Command3[1], Command9, Command8, Command2, Combo2, Combo3};
    // Chains neighbours in the list, so the Tab key follows the order of entry instead of the
    // order in which the widgets were created.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    for (int i = 0; i < 10; ++i) {
        EnterMovesFocus(Text1[i]);
        SelectAllOnFocus(Text1[i]);
        // textChanged also fires when code fills a box, so loading or clearing the boxes rewrites
        // Text3 too. Code that wants another text there must set it afterwards.
        connect(Text1[i], &QLineEdit::textChanged, this, [this] { updateText3(); });
    }
    for (int i : {2, 4, 5}) InstallDecimalFilter(Text1[i]);
    // textEdited fires for typing alone. Loading a room therefore leaves its stored 建筑面积 as it is,
    // even where it differs from the sum of the two parts.
    connect(Text1[5], &QLineEdit::textEdited, this, [this] { sumAreas(); });
    connect(Text1[6], &QLineEdit::textEdited, this, [this] { sumAreas(); });

    // Reacts to the current row and not to clicks, so the step buttons and the preselection load a
    // room the same way as the mouse does.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    // A click on the row that is already current changes no row, so the list needs this to close
    // in that case as well.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1->hide(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
}

// Takes the building, the room and the rights from the request and fills List1. A request of
// another type counts as an empty one. The role decides on the buttons: from the browser a single
// room is edited, with a way to the door number, otherwise rooms can be stepped through and added.
void frm室数据输入New::setUpFrom(const ScreenRequest& request) {
    const RoomEntryRequest none;
    const RoomEntryRequest& d = RequestAs<RoomEntryRequest>(request) ? *RequestAs<RoomEntryRequest>(request) : none;
    officeCode = d.office;
    buildingKey = d.buildingId;
    qint64 room = d.roomId;
    try {
        for (const RoomListEntry& r : LoadBuildingRooms(db_, buildingKey)) {
            auto* item = new QListWidgetItem(r.text, List1);
            item->setData(Qt::UserRole, r.S_ID);
            // The new item was just appended, so its row is the count less one. The row is
            // selected later in Form_Activate, when the combo lists exist.
            if (r.S_ID == room) preselect = List1->count() - 1;
        }
        if (request.role == kRoleFromBrowser) {
            Command8->show();
            Command9->setEnabled(false);
            Command3[0]->hide();
            Command3[1]->hide();
            if (d.address) {
                addressPrefix = *d.address;
            } else if (std::optional<BuildingListEntry> b = LoadBuildingListEntry(db_, buildingKey)) {
                addressPrefix = b->text;
            }
            // The caller's answer has priority, and the database is asked about the lock only when
            // the request leaves it open.
            EditAllowed = d.editAllowed ? *d.editAllowed : !IsPropertyEditLocked(db_, officeCode);
            // Just the three area boxes become read-only, which matches the rule in UpdateRoom
            // that a locked office refuses changed areas.
            for (int i : {4, 5, 6}) Text1[i]->setReadOnly(!EditAllowed);
        } else {
            Command8->hide();
            Command9->setEnabled(true);
            Command3[0]->show();
            Command3[1]->show();
            EditAllowed = d.editAllowed.value_or(false);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm室数据输入New::loadLists() {
    Combo2->clear();
    graded_.clear();
    Combo2->addItem(QStringLiteral("无"));
    Combo3->clear();
    Combo3->addItem(QStringLiteral("无"));
    graded_ = LoadGradedStandards(db_, officeCode);
    // Item i of Combo2 stands for graded_[i - 1], because 无 takes position 0.
    for (const RoomGradedStandard& s : graded_) Combo2->addItem(s.text(), s.id);
    for (const QString& s : LoadLiftSegments(db_, officeCode)) Combo3->addItem(s);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
}

// Runs at the end of construction and again after the door number screen returns. activated_ keeps
// the lists from being loaded a second time, while the preselected room is read anew on each run.
void frm室数据输入New::Form_Activate() {
    BusyCursor busy;
    try {
        if (!activated_) {
            activated_ = true;
            loadLists();
        }
        Label1_4->clear();
        if (preselect >= 0 && preselect < List1->count()) {
            // Setting the row that is already current emits no signal, so the room is reloaded by
            // a direct call.
            if (List1->currentRow() == preselect) List1_Click();
            else List1->setCurrentRow(preselect);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    if (!EditAllowed) {
        Command4->setEnabled(false);
        Command5->setEnabled(false);
        Command6->setEnabled(false);
    }
}

// Returns 0 when no room is loaded. It goes by loadedRow and not by the list's current row, which
// stays where it was after Command9_Click.
qint64 frm室数据输入New::loadedRoom() const {
    if (loadedRow < 0 || loadedRow >= List1->count()) return 0;
    return List1->item(loadedRow)->data(Qt::UserRole).toLongLong();
}

void frm室数据输入New::List1_Click() {
    int row = List1->currentRow();
    if (row < 0) {
        emptyStandards();
        Frame3->setEnabled(false);
        return;
    }
    qint64 sId = List1->item(row)->data(Qt::UserRole).toLongLong();
    try {
        std::optional<RoomRecord> r = LoadRoom(db_, sId);
        // Kept for the comparison in UpdateRoom and replaced with every load.
        asRead_ = r;
        if (r) {
            const RoomFields& f = r->fields;
            ShowRoomBoxes(Text1.data(), f);
            Text1[8]->setText(f.室_ENG);
            Text1[9]->setText(f.字_ENG);
            // A nature can be chosen here only while the room has none, in line with UpdateRoom,
            // which writes it just over Null.
            if (r->房屋性质.isEmpty()) {
                Combo1->setCurrentIndex(0);
                Combo1->setEnabled(true);
            } else {
                // The search starts at 1 to pass over the empty code of 无.
                int i = natureCodes_.indexOf(r->房屋性质, 1);
                if (i > 0) Combo1->setCurrentIndex(i);
                Combo1->setEnabled(false);
            }
            Combo2->setCurrentIndex(0);
            if (r->分等收费标准.isEmpty()) {
                Combo2->setEnabled(true);
            } else {
                Combo2->setEnabled(false);
                // The part of the item text before the first blank is the 代号, so "A1 xyz" matches
                // a stored A1. This relies on codes that contain no blank, and Command1_Click cuts
                // the code out in the same way.
                for (int i = 1; i < Combo2->count(); ++i)
                    if (Combo2->itemText(i).section(u' ', 0, 0) == r->分等收费标准) {
                        Combo2->setCurrentIndex(i);
                        break;
                    }
            }
            Combo3->setCurrentIndex(0);
            if (!r->段.isEmpty()) {
                int i = Combo3->findText(r->段);
                if (i > 0) Combo3->setCurrentIndex(i);
            }
            // Has to come after the boxes are filled, since each change there resets Text3 to the
            // bare number without the address.
            Text3->setText(addressPrefix + List1->item(row)->text());
        } else {
            // Gone meanwhile: the entry stays the loaded room, so a save reports it
            // instead of adding a room.
            Text3->clear();
        }
        loadedRow = row;
        loadStandards(sId);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    Frame3->setEnabled(true);
    List1->hide();
    Command9->setText(QStringLiteral("输入新的数据"));
}

void frm室数据输入New::Command11_Click() {
    if (List1->isVisible()) {
        List1->hide();
        return;
    }
    // Covers the boxes but leaves the button row at the bottom free, so the step buttons stay
    // within reach. List1 and Frame1 have the same parent, so the frame's coordinates can be used
    // directly.
    QRect r = Frame1->geometry();
    r.setBottom(r.bottom() - Command1->height() - 16);
    List1->setGeometry(r);
    List1->show();
    List1->raise();
}

// Index 0 goes down the list and 1 goes up, stopping at the ends: with three rooms and row 2
// current, index 0 does nothing. Without a current row, index 0 starts at the first room. The
// loading itself is done by List1_Click through the row change.
void frm室数据输入New::Command3_Click(int index) {
    int n = List1->count();
    if (n == 0) return;
    int cur = List1->currentRow();
    if (index == 0) {
        if (cur < 0) List1->setCurrentRow(0);
        else if (cur < n - 1) List1->setCurrentRow(cur + 1);
    } else if (cur > 0) {
        List1->setCurrentRow(cur - 1);
    }
}

RoomFields frm室数据输入New::boxes() const {
    // The shared helper leaves out the two English boxes, so they are added here. List1_Click does
    // the same when it shows a room.
    RoomFields f = ReadRoomBoxes(Text1.data());
    f.室_ENG = Text1[8]->text();
    f.字_ENG = Text1[9]->text();
    return f;
}

void frm室数据输入New::clearBoxes() {
    for (QLineEdit* e : Text1) e->clear();
}

void frm室数据输入New::updateText3() { Text3->setText(Text1[0]->text() + Text1[7]->text()); }

void frm室数据输入New::sumAreas() {
    // Overwrites 建筑面积 whenever one of its parts is typed. Setting the text by code emits no
    // textEdited, so this cannot start itself again.
    Text1[4]->setText(AreaSumText(Text1[5]->text(), Text1[6]->text()));
}

void frm室数据输入New::Command1_Click() {
    // Text3 follows boxes 0 and 7, so it is empty when neither a number nor a word has been typed.
    if (Text3->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入室编号或门牌号"), kAppTitle);
        Text1[0]->setFocus();
        return;
    }
    RoomSave s;
    s.fields = boxes();
    // Checked here although the save functions check again, because the box to focus is known just
    // at this point.
    if (std::optional<RoomInputProblem> problem = CheckRoomInput(s.fields)) {
        MsgBox(problem->message, kAppTitle);
        if (problem->box >= 0) Text1[problem->box]->setFocus();
        return;
    }
    BusyCursor busy;
    // Index 0 is 无 in all three combos and leaves the field empty, which is stored as Null.
    if (Combo1->currentIndex() > 0) s.nature = natureCodes_.value(Combo1->currentIndex());
    if (Combo2->currentIndex() > 0) s.graded = Combo2->currentText().section(u' ', 0, 0);
    if (Combo3->currentIndex() > 0) s.segment = Combo3->currentText();
    try {
        if (loadedRow >= 0) {
            bool natureSet = UpdateRoom(db_, loadedRoom(), s, asRead_ ? &*asRead_ : nullptr);
            saved_ = true;
            // Reads back what was just written. With the old record a second save of the same room
            // would look like a change by someone else and be refused.
            asRead_ = LoadRoom(db_, loadedRoom());
            // The list is not reloaded after a save, so the row keeps its place even if the new
            // number would sort elsewhere.
            List1->item(loadedRow)->setText(RoomListText(s.fields.室, s.fields.字));
            if (natureSet) Combo1->setEnabled(false);
        } else {
            qint64 sId = InsertRoom(db_, buildingKey, s);
            saved_ = true;
            auto* item = new QListWidgetItem(RoomListText(s.fields.室, s.fields.字));
            item->setData(Qt::UserRole, sId);
            // Keeps the new row from starting List1_Click, which would load a room in the middle
            // of adding one. loadedRow stays -1, so after the boxes are cleared the next room can
            // be typed straight away.
            QSignalBlocker block(List1);
            List1->addItem(item);
            clearBoxes();
            emptyStandards();
            Text1[0]->setFocus();
            Text3->clear();
        }
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

void frm室数据输入New::Command9_Click() {
    clearBoxes();
    emptyStandards();
    Text1[0]->setFocus();
    List1->hide();
    Text3->clear();
    addressPrefix.clear();
    // Switches Command1_Click from updating to inserting. The row in List1 stays current, which is
    // why saving does not go by it.
    loadedRow = -1;
    Frame3->setEnabled(false);
    // A loaded room with a nature has disabled this combo, but a new room may choose one.
    Combo1->setEnabled(true);
}

void frm室数据输入New::Command8_Click() {
    // 0 tells the other screen that no room is selected.
    const qint64 room = List1->currentItem() ? List1->currentItem()->data(Qt::UserRole).toLongLong() : 0;
    RunScreen(kBuildingEntryForm,
              ScreenRequest{.role = kRoleEditDoorNumber, .caller = this,
                            .request = BuildingEntryRequest{.office = officeCode, .buildingId = buildingKey, .roomId = room}});
    // Shows the preselected room again, so changes made on the other screen appear in the boxes.
    Form_Activate();
}

void frm室数据输入New::Command2_Click() {
    // Leaves the outcome in a property that the caller can read after the dialog has closed. saved
    // turns true with the first successful save and stays so, and S_ID is 0 when no room is
    // loaded, for instance after adding new ones.
    setProperty("result", QVariantMap{{QStringLiteral("saved"), saved_}, {QStringLiteral("S_ID"), loadedRoom()}});
    QDialog::accept();
}

// Escape and the window's close button end in reject(), so they too leave the result and close as
// accepted. The direct call of QDialog::accept() in Command2_Click keeps this from going round in
// circles.
void frm室数据输入New::reject() { Command2_Click(); }
