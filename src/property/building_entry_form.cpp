/*
 * Runs the entry dialog for one office's buildings and moves data between its boxes, a list that
 * is hidden until asked for, and the database. The list's current row decides which building is
 * shown: changing it loads the record, keeps a copy for the next save to compare with, and ends
 * add mode. Add mode lives in the caption of Command4 and decides whether Command1 inserts or
 * updates. buildUi has to run first, since the later steps use its widgets and rely on its signal
 * connections. Command2 and reject both close with the same result property.
 */
#include "property/building_entry_form.h"
#include "property/building_boxes.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/entry_screens.h"
#include "property/entry_values.h"
#include "property/entry_widgets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QLineEdit* Box(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
}

frm门牌号数据输入::frm门牌号数据输入(Db& db, const ScreenRequest& request, QWidget* parent) : QDialog(parent), db_(db) {
    // The order matters: setUpFrom selects a row, which fills the boxes through the connections
    // made here. Loading the attributes after that would reset cobLYSX and lose the attribute of
    // the shown building.
    buildUi();
    // Form_Load
    {
        BusyCursor busy;
        LoadBuildingAttributes();
    }
    setUpFrom(request);
}

void frm门牌号数据输入::buildUi() {
    setWindowTitle(QStringLiteral("门牌号数据输入"));
    auto* top = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    Text2 = Box(this, QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setPlaceholderText(QStringLiteral("门牌号"));
    QFont tf(QStringLiteral("宋体"));
    tf.setPointSizeF(15.75);
    tf.setBold(true);
    Text2->setFont(tf);
    Text2->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(255,128,0); background: palette(button); }"));
    Command6 = new QPushButton(this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Command6->setToolTip(QStringLiteral("门牌列表"));
    titleRow->addWidget(Text2, 1);
    titleRow->addWidget(Command6);
    top->addLayout(titleRow);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    int row = 0;
    auto label = [&](const QString& text, int r, int c) { g->addWidget(new QLabel(text, Frame1), r, c); };

    Text1[0] = Box(Frame1, QStringLiteral("Text1(0)"));
    cobLYSX = new QComboBox(Frame1);
    cobLYSX->setObjectName(QStringLiteral("cobLYSX"));
    cobLYSX->setEditable(true);
    cobLYSX->setInsertPolicy(QComboBox::NoInsert);
    label(QStringLiteral("幢 编 号"), row, 0);
    g->addWidget(Text1[0], row, 1, 1, 2);
    label(QStringLiteral("楼宇属性"), row, 3);
    g->addWidget(cobLYSX, row, 4, 1, 2);
    ++row;

    // Lays out two addresses per grid row, each taking three columns for label, wide box and
    // narrow box. For i = 3 this gives the second row and column 3, so the boxes land in columns 4
    // and 5; with the prefix _ENG the wide one is named txtDZ4_ENG.
    auto addressRow = [&](std::array<QLineEdit*, 4>& wide, std::array<QLineEdit*, 4>& narrow, const QString& prefix,
                          const QString& suffix, int i) {
        wide[i] = Box(Frame1, QStringLiteral("txtDZ%1%2").arg(i + 1).arg(prefix));
        narrow[i] = Box(Frame1, QStringLiteral("txtZ%1%2").arg(i + 1).arg(prefix));
        narrow[i]->setMaximumWidth(48);
        narrow[i]->setPlaceholderText(QStringLiteral("字"));
        int r = row + i / 2, c = (i % 2) * 3;
        label(QStringLiteral("地址%1%2").arg(i + 1).arg(suffix), r, c);
        g->addWidget(wide[i], r, c + 1);
        g->addWidget(narrow[i], r, c + 2);
    };
    for (int i = 0; i < 4; ++i) addressRow(txtDZ, txtZ, QString(), QString(), i);
    row += 2;
    auto* hint = new QLabel(QStringLiteral("例：地址1 填 建国路，地址2 填 88 字 弄，地址3 填 12 字 号"), Frame1);
    hint->setStyleSheet(QStringLiteral("color: teal;"));
    g->addWidget(hint, row++, 0, 1, 6);
    for (int i = 0; i < 4; ++i) addressRow(txtDZ_ENG, txtZ_ENG, QStringLiteral("_ENG"), QStringLiteral("(英文)"), i);
    row += 2;

    // The index is the place in Text1, while r and c give the place on screen, so 建筑面积 has index 8
    // but stands last, after the two areas it is summed from.
    const struct { int index; const char* text; int r; int c; } boxes[] = {
        {5, "接管日期", 0, 0}, {6, "接管验收", 0, 2}, {7, "楼 层 数", 0, 4},
        {9, "住房面积", 1, 0}, {10, "车位面积", 1, 2}, {8, "建筑面积", 1, 4},
    };
    for (const auto& b : boxes) {
        Text1[b.index] = Box(Frame1, QStringLiteral("Text1(%1)").arg(b.index));
        label(QString::fromUtf8(b.text), row + b.r, b.c);
        g->addWidget(Text1[b.index], row + b.r, b.c + 1);
    }
    row += 2;
    Text1_11 = new QPlainTextEdit(Frame1);
    Text1_11->setObjectName(QStringLiteral("Text1(11)"));
    Text1_11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1_11->setTabChangesFocus(true);
    Text1_11->setMaximumHeight(80);
    label(QStringLiteral("备    注"), row, 0);
    g->addWidget(Text1_11, row++, 1, 1, 5);

    auto* buttons = new QHBoxLayout;
    Check1 = new QCheckBox(QStringLiteral("连续新增"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command3 = MakeStepButtons(Frame1, QStringLiteral("门牌"));
    Command4 = new QPushButton(QStringLiteral("新增门牌"), Frame1);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command1 = new QPushButton(QStringLiteral("确定(&R)"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command5 = new QPushButton(QStringLiteral("室数据处理"), Frame1);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command2 = new QPushButton(QStringLiteral("关闭(&C)"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QWidget* w : {static_cast<QWidget*>(Check1), static_cast<QWidget*>(Command3[0]), static_cast<QWidget*>(Command3[1]),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command5),
                       static_cast<QWidget*>(Command2)})
        buttons->addWidget(w);
    g->addLayout(buttons, row, 0, 1, 6);
    top->addWidget(Frame1);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();

    // Push buttons in a QDialog are auto-default, so Enter in a box would click one of them. Here
    // Enter has to move the focus instead.
    for (QPushButton* b : {Command1, Command4, Command5, Command2, Command6, Command3[0], Command3[1]}) b->setAutoDefault(false);
    // These stay off until there is something to act on: List1_Click enables Command5, and
    // setUpFrom enables the step buttons.
    Command5->setEnabled(false);
    Command3[0]->setEnabled(false);
    Command3[1]->setEnabled(false);

    // Tab order: the order in which Enter moves on.
    QList<QWidget*> order{Text1[0], cobLYSX};
    for (int i = 0; i < 4; ++i) order << txtDZ[i] << txtZ[i];
    for (int i = 0; i < 4; ++i) order << txtDZ_ENG[i] << txtZ_ENG[i];
    // Text1[8] comes after 9 and 10 because typing in either of those rewrites it.
    order << Text1[5] << Text1[6] << Text1[7] << Text1[9] << Text1[10] << Text1[8] << Text1_11 << Check1 << Command3[0]
          << Command3[1] << Command4 << Command1 << Command5 << Command2;
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    for (int i = 0; i < 4; ++i)
        for (QLineEdit* e : {txtDZ[i], txtZ[i]}) {
            EnterMovesFocus(e);
            // textChanged also fires when the program sets the text, so the title follows loading
            // and clearing as well as typing.
            connect(e, &QLineEdit::textChanged, this, [this] { updateTitle(); });
        }
    EnterMovesFocus(cobLYSX);
    for (int i : {0, 5, 6, 7, 8, 9, 10}) {
        EnterMovesFocus(Text1[i]);
        SelectAllOnFocus(Text1[i]);
    }
    EnterMovesFocus(Text1_11);
    InstallDecimalFilter(Text1[7]);
    InstallDecimalFilter(Text1[8]);
    // textEdited fires only for typing, unlike textChanged. Loading a building therefore shows its
    // stored 建筑面积 rather than replacing it with the sum.
    connect(Text1[9], &QLineEdit::textEdited, this, [this] { sumAreas(); });
    connect(Text1[10], &QLineEdit::textEdited, this, [this] { sumAreas(); });

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    // A click on the row that is already current raises no currentRowChanged, so the list needs
    // this to close then too.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1->hide(); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Fills the list either with the single building to edit or with the office's buildings, then
// selects the requested one. A request of another type acts as an empty BuildingEntryRequest.
void frm门牌号数据输入::setUpFrom(const ScreenRequest& request) {
    const BuildingEntryRequest none;
    const BuildingEntryRequest& r = RequestAs<BuildingEntryRequest>(request) ? *RequestAs<BuildingEntryRequest>(request) : none;
    officeCode = r.office;
    qint64 want = r.buildingId;
    List1->clear();
    auto addEntry = [this](qint64 id, const QString& text) {
        auto* item = new QListWidgetItem(text, List1);
        item->setData(Qt::UserRole, id);
    };
    try {
        // This role edits one given building, so adding, stepping, the list button and the way on
        // to the rooms are taken away.
        if (request.role == kRoleEditDoorNumber) {
            Command5->hide();
            Command4->setEnabled(false);
            Command6->hide();
            Check1->hide();
            Command3[0]->hide();
            Command3[1]->hide();
            if (std::optional<BuildingListEntry> b = LoadBuildingListEntry(db_, want)) addEntry(b->L_ID, b->text);
            roomKey = r.roomId;
        } else {
            Command4->setEnabled(true);
            // A list supplied by the caller is used as it stands, in its own order; otherwise the
            // office's buildings are read.
            if (r.buildings) {
                for (const auto& [text, id] : *r.buildings) addEntry(id, text);
            } else {
                for (const BuildingListEntry& b : LoadOfficeBuildings(db_, officeCode)) addEntry(b.L_ID, b.text);
            }
            Command3[0]->setEnabled(true);
            Command3[1]->setEnabled(true);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // Falls back to the first row when the wanted building is not listed. With the keys 31, 45 and
    // 52, a wanted 45 selects row 1 and a wanted 60 selects row 0. Selecting the row also loads
    // the building, through currentRowChanged.
    if (List1->count() > 0) {
        int pick = 0;
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == want) {
                pick = i;
                break;
            }
        List1->setCurrentRow(pick);
    }
}

void frm门牌号数据输入::LoadBuildingAttributes() {
    cobLYSX->clear();
    try {
        // The leading :: is needed to reach the free function; without it the name would mean this
        // method.
        for (const QString& a : ::LoadBuildingAttributes(db_)) cobLYSX->addItem(a);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    if (cobLYSX->count() > 0) cobLYSX->setCurrentIndex(0);
}

// The caption is the only record of add mode, so its wording here must match the text that
// Command4_Click sets.
bool frm门牌号数据输入::adding() const { return Command4->text() == QStringLiteral("取消新增"); }

// Returns 0 when no row is selected, which Command5_Click takes as nothing to open.
qint64 frm门牌号数据输入::currentKey() const {
    QListWidgetItem* item = List1->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

BuildingFields frm门牌号数据输入::fields() const { return ReadBuildingBoxes(*this); }

void frm门牌号数据输入::showFields(const BuildingFields& f) { ShowBuildingBoxes(*this, f); }

// Joins the parts without separators: 建国路, then 88 with 弄, then 12 with 号 gives 建国路88弄12号.
// Command1_Click uses this text for the list entry too.
void frm门牌号数据输入::updateTitle() {
    QString t;
    for (int i = 0; i < 4; ++i) t += txtDZ[i]->text() + txtZ[i]->text();
    Text2->setText(t);
}

// Overwrites whatever 建筑面积 holds. A value typed there by hand lasts until one of the two parts is
// edited again.
void frm门牌号数据输入::sumAreas() {
    Text1[8]->setText(AreaSumText(Text1[9]->text(), Text1[10]->text()));
}

// Covers Frame1 except for its button row. With a frame bottom of 500 and a button height of 30,
// the list ends at 454. Both widgets are children of the dialog, so their coordinates agree.
void frm门牌号数据输入::placeList() {
    QRect r = Frame1->geometry();
    r.setBottom(r.bottom() - Command1->height() - 16);
    List1->setGeometry(r);
    List1->raise();
}

void frm门牌号数据输入::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The list belongs to no layout, so it does not follow a resize by itself.
    if (List1->isVisible()) placeList();
}

void frm门牌号数据输入::List1_Click() {
    // Clearing the list can report row -1, for which there is nothing to load.
    if (List1->currentRow() < 0) return;
    try {
        // The key is kept with the copy so that Command1_Click can tell whether the copy belongs
        // to the selected row.
        asReadKey_ = currentKey();
        asRead_ = LoadBuilding(db_, asReadKey_);
        if (asRead_) showFields(*asRead_);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    List1->hide();
    Command5->setEnabled(true);
    // Selecting a building ends add mode, so the next save updates it.
    Command4->setText(QStringLiteral("新增门牌"));
}

// Index 0 steps down and any other index up; at either end nothing happens. With no selection, cur
// is -1, so a step down selects row 0 if the list has entries.
void frm门牌号数据输入::Command3_Click(int index) {
    int cur = List1->currentRow();
    if (index == 0) {
        if (cur < List1->count() - 1) List1->setCurrentRow(cur + 1);
    } else if (cur > 0) {
        List1->setCurrentRow(cur - 1);
    }
}

void frm门牌号数据输入::Command6_Click() {
    if (List1->isVisible()) {
        List1->hide();
    } else {
        placeList();
        List1->show();
    }
}

void frm门牌号数据输入::Command4_Click() {
    if (!adding()) {
        // The boxes keep their texts, so a new building starts as a copy of the one shown.
        Command4->setText(QStringLiteral("取消新增"));
        Command5->setEnabled(false);
        return;
    }
    Command4->setText(QStringLiteral("新增门牌"));
    Command5->setEnabled(false);
    if (List1->currentRow() >= 0) {
        // Called directly because the row has not changed and no signal would come. It restores
        // the stored texts and enables Command5 again.
        List1_Click();
    } else {
        placeList();
        List1->show();
    }
}

// Translates a refused field into its box. None leaves the focus where it is.
void frm门牌号数据输入::focusField(BuildingField f) {
    switch (f) {
    case BuildingField::开始日期: Text1[5]->setFocus(); break;
    case BuildingField::层数: Text1[7]->setFocus(); break;
    case BuildingField::建筑面积: Text1[8]->setFocus(); break;
    case BuildingField::L_Symj: Text1[9]->setFocus(); break;
    case BuildingField::L_车位面积: Text1[10]->setFocus(); break;
    case BuildingField::None: break;
    }
}

void frm门牌号数据输入::Command1_Click() {
    BuildingFields f = fields();
    // SaveBuilding makes the same check, but doing it here first allows the focus to go to the
    // refused box.
    if (std::optional<BuildingInputProblem> p = CheckBuildingInput(f)) {
        MsgBox(p->message, kAppTitle, MsgIcon::Information);
        focusField(p->field);
        return;
    }
    bool add = adding();
    if (!add && List1->currentRow() < 0) {
        MsgBox(QStringLiteral("没有选定的门牌，请先选择门牌或按“新增门牌”新增!"), kAppTitle, MsgIcon::Information);
        return;
    }
    try {
        BusyCursor busy;
        // The copy is passed only for an update and only if it was read for the selected row;
        // otherwise the save runs without the comparison.
        const BuildingFields* read = !add && asRead_ && asReadKey_ == currentKey() ? &*asRead_ : nullptr;
        qint64 id = SaveBuilding(db_, officeCode, add ? std::nullopt : std::optional<qint64>(currentKey()), f, read);
        saved_ = true;
        // Takes the row as just stored as the new copy. With the old one, a second save would be
        // refused as a change made by another user.
        if (!add) asRead_ = LoadBuilding(db_, id);
        if (add) {
            // The new entry goes to the end of the list, not to its place in the address order.
            auto* item = new QListWidgetItem(Text2->text(), List1);
            item->setData(Qt::UserRole, id);
            // With Check1 ticked the boxes are emptied and add mode stays on for the next
            // building. Otherwise selecting the new row loads it, which ends add mode.
            if (Check1->isChecked()) clearForm();
            else List1->setCurrentRow(List1->count() - 1);
        } else {
            List1->currentItem()->setText(Text2->text());
        }
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

// Empties the boxes only; the selected row and the caption of Command4 stay as they are.
void frm门牌号数据输入::clearForm() {
    for (int i = 0; i < 4; ++i)
        for (QLineEdit* e : {txtDZ[i], txtZ[i], txtDZ_ENG[i], txtZ_ENG[i]}) e->clear();
    for (int i : {0, 5, 6, 7, 8, 9, 10}) Text1[i]->clear();
    Text1_11->clear();
    cobLYSX->setEditText(QString());
    Text1[0]->setFocus();
}

void frm门牌号数据输入::Command5_Click() {
    qint64 id = currentKey();
    if (id == 0) return;
    RunScreen(kRoomEntryForm, ScreenRequest{.role = kRoleFromBuilding, .caller = this,
                                            .request = RoomEntryRequest{.office = officeCode, .buildingId = id}});
}

void frm门牌号数据输入::Command2_Click() {
    // The result is set before the dialog closes. Since closing always accepts, the saved flag is
    // what tells whether anything was written.
    setProperty("result", QVariantMap{{QStringLiteral("saved"), saved_}, {QStringLiteral("L_ID"), currentKey()}});
    QDialog::accept();
}

// Escape and the window's close button arrive here, so they leave the same result as Command2.
void frm门牌号数据输入::reject() { Command2_Click(); }
