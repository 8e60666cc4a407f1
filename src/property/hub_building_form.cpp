/*
 * Lets a user add buildings to the hub's office one after another, or edit the building of a Grid1
 * row and step to its neighbours. After construction openNew or openEdit has to choose the mode,
 * which decides what saving and the arrows do. The boxes travel as one BuildingFields value that
 * fields() reads and showFields() fills. Two such values are kept beside them: asRead_, the row
 * handed along with a save, and shown_, the state that dirty() compares with. Both have to be
 * renewed after a load or a save.
 */
#include "property/hub_building_form.h"
#include "property/building_boxes.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "property/entry_widgets.h"
#include "property/hub_entry.h"
#include "property/hub_form.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QLineEdit* HubBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
// These captions also mark the mode: Check1_Click compares the text with kContinueEditing, so the
// box must show exactly one of the two.
const QString kContinueAdding = QStringLiteral("连续新增");
const QString kContinueEditing = QStringLiteral("连续修改");
}  // namespace

frm楼数据输入::frm楼数据输入(Db& db, Frm产业信息管理* hub) : QWidget(hub, Qt::Window), db_(db), hub_(hub) {
    // close() deletes the window, so a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    // Form_Load
    try {
        // A failed read is shown and the window still opens: the list is then empty, but an
        // attribute can be typed.
        楼宇属性刷新();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    CenterForm(this);
}

// Creates all widgets before the tab order and the connections, which dereference them. Text1[1]
// to Text1[4] get no box and stay null, which is why the loops over Text1 name their indices.
void frm楼数据输入::buildUi() {
    setObjectName(QStringLiteral("frm楼数据输入"));
    setWindowTitle(QStringLiteral("楼数据输入"));
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    auto label = [&](const QString& text, int r, int c) { g->addWidget(new QLabel(text, frame), r, c); };

    Text1[0] = HubBox(frame, QStringLiteral("Text1(0)"));
    cobLYSX = new QComboBox(frame);
    cobLYSX->setObjectName(QStringLiteral("cobLYSX"));
    cobLYSX->setEditable(true);
    // Typed text is not added to the list on Enter; the list holds only what 楼宇属性刷新 loads.
    cobLYSX->setInsertPolicy(QComboBox::NoInsert);
    label(QStringLiteral("幢 编 号"), 0, 0);
    g->addWidget(Text1[0], 0, 1, 1, 2);
    label(QStringLiteral("楼宇属性"), 0, 3);
    g->addWidget(cobLYSX, 0, 4, 1, 2);

    // Places four address pairs two to a row: with firstRow 1, i = 3 gives row 1 + 3 / 2 = 2 and
    // column (3 % 2) * 3 = 3. The Chinese pairs so fill rows 1 and 2 and the English ones 3 and 4,
    // leaving row 5 to the boxes below.
    auto addressRow = [&](std::array<QLineEdit*, 4>& wide, std::array<QLineEdit*, 4>& narrow, const QString& suffix,
                          const QString& caption, int firstRow, int i) {
        wide[i] = HubBox(frame, QStringLiteral("txtDZ%1%2").arg(i + 1).arg(suffix));
        narrow[i] = HubBox(frame, QStringLiteral("txtZ%1%2").arg(i + 1).arg(suffix));
        narrow[i]->setMaximumWidth(TwipsToPixels(720));
        const int r = firstRow + i / 2, c = (i % 2) * 3;
        label(QStringLiteral("地址%1%2").arg(i + 1).arg(caption), r, c);
        g->addWidget(wide[i], r, c + 1);
        g->addWidget(narrow[i], r, c + 2);
    };
    for (int i = 0; i < 4; ++i) addressRow(txtDZ, txtZ, QString(), QString(), 1, i);
    for (int i = 0; i < 4; ++i) addressRow(txtDZ_ENG, txtZ_ENG, QStringLiteral("_ENG"), QStringLiteral("(英文)"), 3, i);

    // Listed by position, not by index: the total, box 8, stands after its parts 9 and 10.
    const struct { int index; const char* text; int r; int c; } boxes[] = {
        {5, "接管日期", 5, 0}, {6, "接管验收", 5, 2}, {7, "楼 层 数", 5, 4},
        {9, "住房面积", 6, 0}, {10, "车位面积", 6, 2}, {8, "建筑面积", 6, 4},
    };
    for (const auto& b : boxes) {
        Text1[size_t(b.index)] = HubBox(frame, QStringLiteral("Text1(%1)").arg(b.index));
        label(QString::fromUtf8(b.text), b.r, b.c);
        g->addWidget(Text1[size_t(b.index)], b.r, b.c + 1);
    }
    Text1_11 = new QPlainTextEdit(frame);
    Text1_11->setObjectName(QStringLiteral("Text1(11)"));
    Text1_11->setTabChangesFocus(true);
    Text1_11->setMaximumHeight(TwipsToPixels(1200));
    label(QStringLiteral("备    注"), 7, 0);
    g->addWidget(Text1_11, 7, 1, 1, 5);

    auto* buttons = new QHBoxLayout;
    Check1 = new QCheckBox(kContinueAdding, frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command3 = MakeStepButtons(frame, QStringLiteral("幢"));
    Command1 = new QPushButton(QStringLiteral("确定(&R)"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Check1);
    buttons->addStretch(1);
    for (QPushButton* b : {Command3[0], Command3[1], Command1, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 8, 0, 1, 6);
    top->addWidget(frame);
    Label3 = new QLabel(QStringLiteral("例：地址1 填 建国路，地址2 填 88 字 弄，地址3 填 12 字 号"), this);
    Label3->setStyleSheet(QStringLiteral("color: teal;"));
    Label2 = new QLabel(QStringLiteral("**按回车键会自动切换输入框**"), this);
    auto* hints = new QHBoxLayout;
    hints->addWidget(Label3, 1);
    hints->addWidget(Label2);
    top->addLayout(hints);
    StatusBar1 = MakeStaffStatusBar(this, Panels);
    top->addWidget(StatusBar1);
    // The arrows belong to edit mode; openEdit turns them on when Check1 is ticked.
    Command3[0]->setEnabled(false);
    Command3[1]->setEnabled(false);

    // Tab order, which Enter follows.
    QList<QWidget*> order{Text1[0], cobLYSX};
    for (int i = 0; i < 4; ++i) order << txtDZ[size_t(i)] << txtZ[size_t(i)];
    for (int i = 0; i < 4; ++i) order << txtDZ_ENG[size_t(i)] << txtZ_ENG[size_t(i)];
    // 建筑面积 comes after 住房面积 and 车位面积, whose typing has filled it by then, so the user passes it
    // last to correct it.
    order << Text1[5] << Text1[6] << Text1[7] << Text1[9] << Text1[10] << Text1[8] << Text1_11 << Command1 << Check1
          << Command2 << Command3[0] << Command3[1];
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    EnterMovesFocus(cobLYSX);
    for (int i = 0; i < 4; ++i) {
        EnterMovesFocus(txtDZ[size_t(i)]);
        EnterMovesFocus(txtZ[size_t(i)]);
    }
    for (int i : {0, 5, 6, 7, 8, 9, 10}) {
        EnterMovesFocus(Text1[size_t(i)]);
        SelectAllOnFocus(Text1[size_t(i)]);
    }
    EnterMovesFocus(Text1_11);
    InstallDecimalFilter(Text1[7]);
    InstallDecimalFilter(Text1[8]);
    // textEdited reports typing only, not setText. Loading a building therefore keeps its stored
    // 建筑面积 even where it differs from the sum, while typing in either part replaces a total
    // entered by hand.
    for (int i : {9, 10})
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this,
                [this] { Text1[8]->setText(AreaSumText(Text1[9]->text(), Text1[10]->text())); });

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(Command3[1], &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

void frm楼数据输入::楼宇属性刷新() {
    // Clearing and refilling the list changes the edit text, so it is put back at the end. A save
    // calls this while the boxes are still in use, and fields() would otherwise read another
    // attribute afterwards.
    const QString typed = cobLYSX->currentText();
    cobLYSX->clear();
    cobLYSX->addItems(LoadBuildingAttributes(db_));
    cobLYSX->setEditText(typed);
}

void frm楼数据输入::openNew() {
    adding = true;
    gridRow = 0;
    buildingKey = 0;
    // No row was read, so nothing is left of a building edited before.
    asRead_.reset();
    Command3[0]->setEnabled(false);
    Command3[1]->setEnabled(false);
    Check1->setText(kContinueAdding);
    clearFields();
    if (cobLYSX->count() > 0) cobLYSX->setCurrentIndex(0);
    // Taken after the first attribute is preselected, so that the preselection does not count as
    // an edit.
    shown_ = fields();
}

// `row` counts the grid's heading as row 0, so the first building is row 1. A DbError from the
// read goes on to the caller.
bool frm楼数据输入::openEdit(int row, qint64 lId, bool areasLocked) {
    adding = false;
    gridRow = row;
    buildingKey = lId;
    // A read-only box can still be filled by setText, so stepping through the grid keeps showing
    // the areas; only typing is barred.
    for (int i : {8, 9, 10}) Text1[size_t(i)]->setReadOnly(areasLocked);
    Check1->setText(kContinueEditing);
    Command3[0]->setEnabled(Check1->isChecked());
    Command3[1]->setEnabled(Check1->isChecked());
    return load(lId);
}

bool frm楼数据输入::load(qint64 lId) {
    asRead_ = LoadBuilding(db_, lId);
    if (!asRead_) return false;
    showFields(*asRead_);
    // Read back from the boxes instead of copied from asRead_, so a value that the boxes show in
    // another form is not taken for an edit.
    shown_ = fields();
    return true;
}

// The helper gets the form itself, so the boxes have to stay public members.
BuildingFields frm楼数据输入::fields() const { return ReadBuildingBoxes(*this); }

void frm楼数据输入::showFields(const BuildingFields& f) { ShowBuildingBoxes(*this, f); }

void frm楼数据输入::clearFields() {
    showFields(BuildingFields{});
    cobLYSX->setEditText(QString());
}

// Compares contents, not keystrokes: a value changed and then typed back is no edit.
bool frm楼数据输入::dirty() const { return !(fields() == shown_); }

void frm楼数据输入::focusField(BuildingField f) {
    switch (f) {
    case BuildingField::开始日期: Text1[5]->setFocus(); break;
    case BuildingField::层数: Text1[7]->setFocus(); break;
    case BuildingField::L_Symj: Text1[9]->setFocus(); break;
    case BuildingField::L_车位面积: Text1[10]->setFocus(); break;
    case BuildingField::建筑面积: Text1[8]->setFocus(); break;
    // A problem tied to no box leaves the focus where it is.
    case BuildingField::None: break;
    }
}

// The input is checked before the database is touched. When the save fails, the window stays open
// with the typed text and shown_ is unchanged, so the edits still count as unsaved.
void frm楼数据输入::Command1_Click() {
    const BuildingFields f = fields();
    if (std::optional<BuildingInputProblem> p = CheckBuildingInput(f)) {
        MsgBox(p->message, kAppTitle, MsgIcon::Information);
        focusField(p->field);
        return;
    }
    try {
        BusyCursor busy;
        // An empty key asks for a new building. The row as read goes along only in an edit;
        // otherwise the pointer is null.
        const qint64 key = SaveHubBuilding(db_, hub_->officeCode(), adding ? std::nullopt : std::optional<qint64>(buildingKey),
                                           f, adding || !asRead_ ? nullptr : &*asRead_);
        楼宇属性刷新();
        hub_->buildingSaved(key);
        if (adding) {
            if (Check1->isChecked()) {
                // Ready for the next building: the blank boxes become the new baseline, so dirty()
                // starts out false.
                clearFields();
                shown_ = fields();
                Text1[0]->setFocus();
            } else {
                close();
            }
            return;
        }
        // The window may stay open for another save, which has to carry the row as it stands now
        // and not as it was before this save.
        asRead_ = LoadBuilding(db_, key);
        shown_ = fields();
        if (!Check1->isChecked()) close();
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

void frm楼数据输入::Check1_Click() {
    // While adding, the tick only decides whether the window stays open; the arrows remain off.
    if (Check1->text() != kContinueEditing) return;
    Command3[0]->setEnabled(Check1->isChecked());
    Command3[1]->setEnabled(Check1->isChecked());
}

void frm楼数据输入::Command3_Click(int index) {
    if (adding) return;
    // Asked before gridRow moves, so that a refusal leaves the window on its building.
    if (dirty() && !ConfirmDropEdit()) return;
    const int rows = hub_->Grid1->rows();
    // Index 0 goes down and 1 goes up, within rows 1 to rows - 1. With 4 rows, row 3 is the last
    // building: going down stays there and loads it again.
    if (index == 0 && gridRow < rows - 1) ++gridRow;
    if (index == 1 && gridRow > 1) --gridRow;
    const qint64 key = hub_->buildingKeyAt(gridRow);
    if (key == 0) return;
    buildingKey = key;
    try {
        if (!load(key)) MsgBox(QStringLiteral("该楼数据已被其他用户删除！"), kAppTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // The hub's selection follows the step even when the building is gone or could not be read.
    hub_->selectBuildingRow(gridRow);
}

// Closes without asking, dropping edits that were not saved.
void frm楼数据输入::Command2_Click() { close(); }
