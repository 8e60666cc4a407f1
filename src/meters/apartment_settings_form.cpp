/*
 * Edits the power-sharing settings of one apartment estate at a time. Choosing an estate in Combo1
 * loads its lift segments from the database into the grid and shows its other settings from
 * estates_, the list filled at load. Grid cells are edited through Text1, a single line edit laid
 * over the current cell, which copies each keystroke into the grid; the save and delete handlers
 * then read the grid, not the editor. Those handlers write to the database first and change
 * estates_ or the grid's rows only after that succeeded, so a failed write leaves both as they
 * were.
 */
#include "meters/apartment_settings_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "meters/meter_values.h"
#include "meters/sharing_screen.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The order matters: Enter in the editor steps to the next column by adding 1, from number to
// coefficient to remark. SegKey holds the database id of a saved segment and is empty in the row
// for a new one.
enum SegmentCol { SegNo, SegNumber, SegCoefficient, SegRemark, SegKey };
}

frm公寓电梯电费分摊段号设置::frm公寓电梯电费分摊段号设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm公寓电梯电费分摊段号设置"));
    setWindowTitle(QStringLiteral("公寓电梯电费分摊段号设置"));
    resize(640, 560);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this));
    Combo1 = new QComboBox(this);
    Combo1->setMinimumWidth(200);
    top->addWidget(Combo1);
    top->addWidget(new QLabel(QStringLiteral("对应房屋选择"), this));
    Combo3 = new QComboBox(this);
    Combo3->setMinimumWidth(140);
    top->addWidget(Combo3);
    top->addStretch();
    root->addLayout(top);

    auto* lift = new QGroupBox(QStringLiteral("电梯电费分摊段设置"), this);
    auto* liftLayout = new QGridLayout(lift);
    MSFlexGrid1 = new FlexGrid(lift);
    // The five fields split by | match SegmentCol in order; the last, empty one is the key column,
    // hidden below by width 0. The 58 spaces widen the remark column.
    MSFlexGrid1->setFormatString(QStringLiteral("序 |^段号  |>分摊系数|<说明") + QString(58, u' ') + u'|');
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid1->setColAlignment(SegNumber, FlexGrid::CenterCenter);
    MSFlexGrid1->setColWidth(SegKey, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->installEventFilter(this);
    liftLayout->addWidget(MSFlexGrid1, 0, 0, 1, 4);
    // A child of the viewport, so that the cell rectangle from visualRect can be used as its
    // geometry without converting coordinates.
    Text1 = new QLineEdit(MSFlexGrid1->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->hide();
    InstallDecimalFilter(Text1);
    Text1->installEventFilter(this);
    liftLayout->addWidget(new QLabel(QStringLiteral("对应收费项目"), lift), 1, 0);
    Combo2 = new QComboBox(lift);
    liftLayout->addWidget(Combo2, 1, 1);
    Command1 = new QPushButton(QStringLiteral("保存"), lift);
    Command2 = new QPushButton(QStringLiteral("删除"), lift);
    liftLayout->addWidget(Command1, 1, 2);
    liftLayout->addWidget(Command2, 1, 3);
    root->addWidget(lift, 1);

    auto* pump = new QGroupBox(QStringLiteral("水泵电费设置"), this);
    auto* pumpLayout = new QGridLayout(pump);
    pumpLayout->addWidget(new QLabel(QStringLiteral("水泵楼层"), pump), 0, 0);
    Text2 = new QLineEdit(pump);
    Text2->setMaximumWidth(80);
    InstallIntegerFilter(Text2);
    pumpLayout->addWidget(Text2, 0, 1);
    pumpLayout->addWidget(new QLabel(QStringLiteral("对应收费项目"), pump), 0, 2);
    Combo4 = new QComboBox(pump);
    pumpLayout->addWidget(Combo4, 0, 3);
    Command4 = new QPushButton(QStringLiteral("保存"), pump);
    pumpLayout->addWidget(Command4, 0, 4);
    root->addWidget(pump);

    auto* lighting = new QGroupBox(QStringLiteral("楼内照明电费分摊设置"), this);
    auto* lightingLayout = new QGridLayout(lighting);
    lightingLayout->addWidget(new QLabel(QStringLiteral("对应收费项目"), lighting), 0, 0);
    Combo5 = new QComboBox(lighting);
    lightingLayout->addWidget(Combo5, 0, 1);
    Command5 = new QPushButton(QStringLiteral("保存"), lighting);
    lightingLayout->addWidget(Command5, 0, 2);
    root->addWidget(lighting);
    Command3 = new QPushButton(QStringLiteral("关闭"), this);
    root->addWidget(Command3, 0, Qt::AlignRight);

    // Names and widgets are paired by index, and the same order is the tab order; a widget added
    // to one list must be added to the other at the same place.
    const QStringList names{"Combo1", "Combo3", "MSFlexGrid1", "Combo2", "Command1", "Command2", "Text2",
                            "Combo4", "Command4", "Combo5", "Command5", "Command3"};
    const QList<QWidget*> widgets{Combo1, Combo3, MSFlexGrid1, Combo2, Command1, Command2, Text2,
                                  Combo4, Command4, Combo5, Command5, Command3};
    for (int i = 0; i < widgets.size(); ++i) {
        widgets[i]->setObjectName(names[i]);
        if (i + 1 < widgets.size()) setTabOrder(widgets[i], widgets[i + 1]);
    }
    EnterMovesFocus(Text2);
    // activated fires only on a user's choice, so filling Combo1 in code loads no estate, while
    // choosing the same estate again reloads its segments.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r, c); });
    // textEdited is not emitted by setText, so placing the editor on a cell writes nothing back;
    // only typing does.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (editRow_ > 0) MSFlexGrid1->setTextMatrix(editRow_, editCol_, t);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it fills the combo boxes and disables the buttons created above.
    Form_Load();
}

void frm公寓电梯电费分摊段号设置::Form_Load() {
    CenterForm(this);
    FillSharingSettingsLists(db_, estates_, Combo1, Combo3, {Combo2, Combo4, Combo5});
    // Nothing can be saved or deleted until an estate is chosen; Combo1_Click and openEditor
    // enable the buttons.
    for (QPushButton* b : {Command1, Command2, Command4, Command5}) b->setEnabled(false);
}

// The index in Combo1 is used as the index in estates_, so both must keep the same order. The
// pointer goes into the list itself, so changes through it are remembered; it must not be kept
// across a refill of the list. Null when nothing is chosen.
SharingEstate* frm公寓电梯电费分摊段号设置::estate() {
    const int i = Combo1->currentIndex();
    return i >= 0 && i < estates_.size() ? &estates_[i] : nullptr;
}

// A row counts as saved when its hidden key cell is filled; rowKey is meaningful only for such a
// row.
bool frm公寓电梯电费分摊段号设置::savedRow(int row) const { return !MSFlexGrid1->textMatrix(row, SegKey).isEmpty(); }
qint64 frm公寓电梯电费分摊段号设置::rowKey(int row) const { return MSFlexGrid1->textMatrix(row, SegKey).toLongLong(); }

void frm公寓电梯电费分摊段号设置::numberRows() {
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, SegNo, QString::number(r));
}

// Row 0 is the header and the last row stays blank for a new segment, hence size + 2: three
// segments give rows() = 5, with the segments in rows 1 to 3 and the blank one in row 4.
void frm公寓电梯电费分摊段号设置::fillGrid(const QList<LiftSegment>& segments) {
    MSFlexGrid1->hide();
    // Cutting back to the header first drops the old rows, so no text or key of the previous
    // estate is left in the blank row.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(int(segments.size()) + 2);
    for (int i = 0; i < segments.size(); ++i) {
        const LiftSegment& s = segments[i];
        MSFlexGrid1->setTextMatrix(i + 1, SegNumber, s.number);
        MSFlexGrid1->setTextMatrix(i + 1, SegCoefficient, s.coefficient);
        MSFlexGrid1->setTextMatrix(i + 1, SegRemark, s.remark);
        MSFlexGrid1->setTextMatrix(i + 1, SegKey, QString::number(s.id));
    }
    numberRows();
    MSFlexGrid1->show();
}

void frm公寓电梯电费分摊段号设置::Combo1_Click() {
    SharingEstate* e = estate();
    if (!e) return;
    try {
        fillGrid(LoadApartmentLiftSegments(db_, e->code));
    } catch (const DbError& err) {
        return ShowErrorDetails(err, kAppTitle);
    }
    Combo2->setCurrentIndex(ComboIndexOfCode(Combo2, e->apartment.liftItem));
    Combo3->setCurrentIndex(ComboIndexOfCode(Combo3, e->apartment.nature));
    Combo4->setCurrentIndex(ComboIndexOfCode(Combo4, e->apartment.pumpItem));
    Combo5->setCurrentIndex(ComboIndexOfCode(Combo5, e->apartment.lightingItem));
    Text2->setText(e->apartment.pumpFloor);
    // Command2 is left out because openEditor sets it by whether the row is saved.
    for (QPushButton* b : {Command1, Command4, Command5}) b->setEnabled(true);
    openEditor(MSFlexGrid1->rows() - 1, SegNumber);
}

// Puts the editor over a cell and makes it the current one for saving and deleting. Expects a row
// from 1 up and a column from SegNumber to SegRemark.
void frm公寓电梯电费分摊段号设置::openEditor(int row, int col) {
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    editRow_ = row;
    editCol_ = col;
    // Grid rows count the header as row 0, the model does not: grid row 1 is model row 0.
    const QModelIndex index = MSFlexGrid1->model()->index(row - 1, col);
    // Must come before visualRect, whose result depends on the scroll position.
    MSFlexGrid1->scrollTo(index);
    Text1->setGeometry(MSFlexGrid1->visualRect(index));
    Text1->setText(MSFlexGrid1->textMatrix(row, col));
    // The decimal filter is installed once on the shared editor and is switched on only for the
    // coefficient; number and remark take free text.
    SetDecimalFilterActive(Text1, col == SegCoefficient);
    Text1->show();
    Text1->raise();
    Text1->setFocus();
    Text1->selectAll();
    Command1->setEnabled(true);
    Command2->setEnabled(savedRow(row));
}

void frm公寓电梯电费分摊段号设置::MSFlexGrid1_Click(int row, int col) {
    if (!estate() || row < 1 || row >= MSFlexGrid1->rows()) return;
    Text1->hide();
    // With no edited cell, Command1_Click and Command2_Click fall back on the grid's current row,
    // which is set next.
    editRow_ = editCol_ = 0;
    MSFlexGrid1->setRow(row);
    // A click on the row number or the key column counts as one on the segment number.
    if (col <= SegNo || col >= SegKey) col = SegNumber;
    // The number of a saved segment is not edited.
    if (col == SegNumber && savedRow(row)) {
        MSFlexGrid1->setCol(col);
        return;
    }
    openEditor(row, col);
}

bool frm公寓电梯电费分摊段号设置::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter walks through the row's cells, and on the remark, the last one, saves the row.
    if (watched == Text1 && enter) {
        if (editCol_ == SegRemark) Command1_Click();
        else if (editRow_ > 0) openEditor(editRow_, editCol_ + 1);
        return true;
    }
    // Hides the editor without undoing: the typed text is already in the grid, and editRow_ still
    // names the row.
    if (watched == Text1 && key->key() == Qt::Key_Escape) {
        Text1->hide();
        MSFlexGrid1->setFocus();
        return true;
    }
    if (watched == MSFlexGrid1 && (enter || key->key() == Qt::Key_F2)) {
        MSFlexGrid1_Click(MSFlexGrid1->row(), MSFlexGrid1->col());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Only the last row is compared, so the answer means something only when that row is being added.
bool frm公寓电梯电费分摊段号设置::重复() const {
    const int last = MSFlexGrid1->rows() - 1;
    const QString number = MSFlexGrid1->textMatrix(last, SegNumber);
    for (int r = 1; r < last; ++r)
        if (MSFlexGrid1->textMatrix(r, SegNumber) == number) return true;
    return false;
}

// Saves the lift item and house nature when they changed, then one segment: the edited row, or the
// grid's current row when no cell is edited. A saved row is updated, the last row is added as a
// new segment.
void frm公寓电梯电费分摊段号设置::Command1_Click() {
    SharingEstate* e = estate();
    if (!e) return;
    if (Combo2->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择对应项目")));
    if (Combo3->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择对应房屋性质")));
    const QString item = Combo2->currentData().toString(), nature = Combo3->currentData().toString();
    const int row = editRow_ > 0 ? editRow_ : MSFlexGrid1->row();
    const int last = MSFlexGrid1->rows() - 1;
    try {
        // Written before the segment is checked, so this setting stays saved even when the segment
        // is refused below. Updating the list afterwards keeps further segment saves from writing
        // it again.
        if (item != e->apartment.liftItem || nature != e->apartment.nature) {
            SaveApartmentSetting(db_, e->code, ApartmentSetting::Lift, item, nature);
            e->apartment.liftItem = item;
            e->apartment.nature = nature;
        }
        const QString number = MSFlexGrid1->textMatrix(row, SegNumber);
        const QString coefficient = MSFlexGrid1->textMatrix(row, SegCoefficient).trimmed();
        const QString remark = MSFlexGrid1->textMatrix(row, SegRemark);
        // The number is checked but not passed to the update, since a saved segment's number
        // cannot be edited; that is also why only the new row is tested for duplicates.
        if (row >= 1 && row < last && savedRow(row)) {
            if (const QString problem = CheckLiftSegment(number, coefficient); !problem.isEmpty()) return void(MsgBox(problem));
            UpdateLiftSegment(db_, rowKey(row), coefficient, remark);
        } else if (row == last) {
            if (重复()) return void(MsgBox(kLiftSegmentTakenText));
            if (const QString problem = CheckLiftSegment(number, coefficient); !problem.isEmpty()) return void(MsgBox(problem));
            const qint64 id = AddLiftSegment(db_, e->code, number, coefficient, remark);
            // The key turns the blank row into a saved one, and a new blank row is appended: with
            // rows() = 5, row 4 gets the key and row 5 becomes the next entry row.
            MSFlexGrid1->setTextMatrix(row, SegKey, QString::number(id));
            MSFlexGrid1->setRows(MSFlexGrid1->rows() + 1);
            numberRows();
        }
    } catch (const ConcurrencyError& err) {
        return void(MsgBox(err.text(), kAppTitle, MsgIcon::Information));
    } catch (const DbError& err) {
        return ShowErrorDetails(err, kAppTitle);
    }
    openEditor(MSFlexGrid1->rows() - 1, SegNumber);
}

void frm公寓电梯电费分摊段号设置::Command2_Click() {
    const int row = editRow_ > 0 ? editRow_ : MSFlexGrid1->row();
    // The blank last row has no key and so cannot be deleted.
    if (!estate() || row < 1 || !savedRow(row)) return;
    if (MsgBox(QStringLiteral("是否要删除 ") + MSFlexGrid1->textMatrix(row, SegNumber) + QStringLiteral(" 这个段?"), {},
               MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    try {
        DeleteLiftSegment(db_, rowKey(row));
    } catch (const DbError& err) {
        return ShowErrorDetails(err, kAppTitle);
    }
    // The editor is hidden before its row goes; openEditor then moves it to the blank row, which
    // also disables the delete button.
    Text1->hide();
    MSFlexGrid1->removeItem(row);
    numberRows();
    openEditor(MSFlexGrid1->rows() - 1, SegNumber);
}

void frm公寓电梯电费分摊段号设置::Command4_Click() {
    SharingEstate* e = estate();
    if (!e) return;
    const QString floor = Text2->text().trimmed();
    if (floor.isEmpty()) return void(MsgBox(QStringLiteral("请设置使用水泵开始楼层")));
    if (Combo4->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择收费项")));
    if (!IsWholeNumberText(floor)) return void(MsgBox(QStringLiteral("水泵楼层必须是整数，请核对！")));
    try {
        SaveApartmentSetting(db_, e->code, ApartmentSetting::Pump, Combo4->currentData().toString(), floor);
    } catch (const DbError& err) {
        return ShowErrorDetails(err, kAppTitle);
    }
    // Combo1_Click shows these values from the list, not from the database, so without this step
    // choosing the estate again would bring back the old ones. The floor is kept as a plain
    // number: "05" becomes "5".
    e->apartment.pumpItem = Combo4->currentData().toString();
    e->apartment.pumpFloor = QString::number(floor.toInt());
}

void frm公寓电梯电费分摊段号设置::Command5_Click() {
    SharingEstate* e = estate();
    if (!e) return;
    if (Combo5->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择收费项")));
    try {
        // Lighting has only a charge item, so no further value is passed, unlike the lift's house
        // nature and the pump's floor.
        SaveApartmentSetting(db_, e->code, ApartmentSetting::Lighting, Combo5->currentData().toString());
    } catch (const DbError& err) {
        return ShowErrorDetails(err, kAppTitle);
    }
    e->apartment.lightingItem = Combo5->currentData().toString();
}
