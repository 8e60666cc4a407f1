#include "households/member_editor.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "households/household_record.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kNew = QStringLiteral("新增(&A)");
const QString kCancelNew = QStringLiteral("取消新增");

// Grid column (1..15) of each member box Text3(i).
constexpr int kBoxColumn[13] = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// The register's key handling of the member boxes: the whole text is selected on
// focus; Enter moves on like Tab and enables "确定(&Q)".
class RegisterBoxKeys : public QObject {
public:
    RegisterBoxKeys(QObject* parent, QPushButton* save) : QObject(parent), save_(save) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            if (auto* le = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, le, &QLineEdit::selectAll);
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) QTimer::singleShot(0, pe, &QPlainTextEdit::selectAll);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // In a combo box Enter only moves on; in a member box it also enables the save.
                QObject* target = o;
                if (auto* combo = qobject_cast<QComboBox*>(o->parent())) target = combo;
                else if (qobject_cast<QComboBox*>(o) == nullptr && !qobject_cast<QLineEdit*>(o)) return false;
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &tab);
                if (target == o && qobject_cast<QLineEdit*>(o)) save_->setEnabled(true);
                return true;
            }
        }
        return false;
    }

private:
    QPushButton* save_;
};

// The list entries a combo is built with; a stored value outside them is added
// after these while it is shown.
constexpr int kMemberComboBaseItems = 2;

void MemberComboShow(QComboBox* combo, const QString& value) {
    while (combo->count() > kMemberComboBaseItems) combo->removeItem(combo->count() - 1);
    int index = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchExactly);
    if (index < 0 && !value.isEmpty()) {
        combo->addItem(value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    if (index < 0 && combo->lineEdit()) ShowBoxText(combo->lineEdit(), QString());
}
}

MemberEditorPanel::MemberEditorPanel(Db& db, Host host, QWidget* parent) : QWidget(parent), db_(db), host_(host) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Grid2 = new FlexGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setFixedCols(1);
    Grid2->setSelectionByRow(true);
    Grid2->setFormatString(
        host == Host::Register
            ? QStringLiteral("<序 |<姓名      |<关系      |<性别|<出生日期   |<出生地       |<籍贯（国籍）     |<文化程度 "
                             "|<婚姻状况|<身份证                |<固定电话  |<移动电话    |<服务处所            |<宗教       "
                             "|<民族        |<备注                     |ID")
            : QStringLiteral("<序 |<姓名           |<关系        |<性别|<出生日期   |<出生地       |<籍贯（国籍)     |<文化程度 "
                             "|<婚姻状况|<身份证                |<固定电话  |<移动电话    |<服务处所            |<宗教       "
                             "|<民族        |<备注                    |"));
    Grid2->setRows(1);
    Grid2->setColWidth(16, 0);
    // The grid takes the height the window gives; it always shows a few members.
    Grid2->setMinimumHeight(Grid2->horizontalHeader()->sizeHint().height()
                            + 5 * Grid2->verticalHeader()->defaultSectionSize() + 2 * Grid2->frameWidth());
    Grid2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(Grid2, 1);

    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto* g = new QGridLayout(Picture3);
    g->setContentsMargins(0, 4, 0, 0);
    const QString labels[13] = {QStringLiteral("姓名"),
                                host == Host::Register ? QStringLiteral("业主或与业主关系") : QStringLiteral("关系"),
                                QStringLiteral("出生日期"), QStringLiteral("出 生 地"), QStringLiteral("籍贯（国籍）"),
                                QStringLiteral("文化程度"), QStringLiteral("身份证"), QStringLiteral("固定电话"),
                                QStringLiteral("移动电话"), QStringLiteral("服务处所"), QStringLiteral("宗教"),
                                QStringLiteral("民族"), QStringLiteral("备注")};
    for (int i = 0; i < 13; ++i) {
        QWidget* box = i == 12 ? static_cast<QWidget*>(new QPlainTextEdit(Picture3)) : new QLineEdit(Picture3);
        box->setObjectName(QStringLiteral("Text3_%1").arg(i));
        Text3[i] = box;
    }
    // The birth date, ID card and phone boxes show their whole text.
    for (const auto& [i, sample] : {std::pair{2, QStringLiteral("0000-00-00")}, std::pair{6, kIdCardSample},
                                    std::pair{7, QStringLiteral("0000-00000000")}, std::pair{8, QStringLiteral("00000000000")}})
        WidenBoxFor(static_cast<QLineEdit*>(Text3[i]), sample);
    Combo4 = new QComboBox(Picture3);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo4->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Combo4->setEditable(host == Host::Register);
    Combo4->setCurrentIndex(-1);
    Combo5 = new QComboBox(Picture3);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    Combo5->addItems({QStringLiteral("已婚"), QStringLiteral("未婚")});
    Combo5->setEditable(true);
    Combo5->setCurrentIndex(-1);
    if (Combo5->lineEdit()) Combo5->lineEdit()->clear();
    if (Combo4->lineEdit()) Combo4->lineEdit()->clear();

    // Four label/box pairs per row; the remarks across the bottom.
    QList<std::pair<QString, QWidget*>> cells;
    for (int i = 0; i < 2; ++i) cells << std::make_pair(labels[i], Text3[i]);
    cells << std::make_pair(QStringLiteral("性别"), static_cast<QWidget*>(Combo4));
    for (int i = 2; i < 6; ++i) cells << std::make_pair(labels[i], Text3[i]);
    cells << std::make_pair(QStringLiteral("婚姻状况"), static_cast<QWidget*>(Combo5));
    for (int i = 6; i < 12; ++i) cells << std::make_pair(labels[i], Text3[i]);
    for (int k = 0; k < cells.size(); ++k) {
        auto* l = new QLabel(cells[k].first, Picture3);
        g->addWidget(l, k / 4, (k % 4) * 2);
        g->addWidget(cells[k].second, k / 4, (k % 4) * 2 + 1);
    }
    int last = (int(cells.size()) + 3) / 4;
    g->addWidget(new QLabel(labels[12], Picture3), last, 0);
    Text3[12]->setMaximumHeight(60);
    g->addWidget(Text3[12], last, 1, 1, 7);
    Command5 = new QPushButton(QStringLiteral("确定(&Q)"), Picture3);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command6 = new QPushButton(kNew, Picture3);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command7 = new QPushButton(QStringLiteral("删除(&D)"), Picture3);
    Command7->setObjectName(QStringLiteral("Command7"));
    // The buttons take the free end of the last row of boxes, beside 民族.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command6);
    buttons->addWidget(Command5);
    buttons->addWidget(Command7);
    g->addLayout(buttons, last - 1, 4, 1, 4);
    outer->addWidget(Picture3);

    if (host == Host::Register) {
        auto* keys = new RegisterBoxKeys(this, Command5);
        for (QWidget* b : Text3) b->installEventFilter(keys);
        for (QComboBox* c : {Combo4, Combo5}) {
            c->installEventFilter(keys);
            if (c->lineEdit()) c->lineEdit()->installEventFilter(keys);
        }
    }
    // Typed into while nothing is picked, the boxes hold nothing 确定 could save; nor do they
    // while 确定 is hidden (a window opened for viewing).
    work_ = new UnsavedWork(this, QStringLiteral("业户成员信息"));
    work_->alsoUnsaved([this] { return state_ != State::NothingPicked && boxValues() != shown_; });
    work_->savesBy([this] { Command5_Click(); }, [this] {
        return !Command5->isHidden() &&
               (state_ == State::MemberPicked || (state_ == State::AddingMember && householdKey && householdKey() != 0));
    });
    connect(Grid2, &FlexGrid::cellClicked, this, [this](int, int) { memberClicked(); });
    Grid2->installEventFilter(this);  // Enter picks the member of the current row, as a click does
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    resetEditor();
}

bool MemberEditorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Grid2->row() >= 1) memberClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int MemberEditorPanel::memberRows() const { return Grid2->rows() - 1; }

QStringList MemberEditorPanel::boxValues() const {
    QList<QWidget*> boxes(Text3.begin(), Text3.end());
    boxes << Combo4 << Combo5;
    return InputValues(boxes);
}

void MemberEditorPanel::markShown() {
    shown_ = boxValues();
    shownRow_ = Grid2->row();
}

void MemberEditorPanel::memberClicked() {
    const int wanted = Grid2->row();
    const auto showRow = [this](int r) {
        const QSignalBlocker quiet(Grid2);
        if (r >= 1 && r < Grid2->rows()) Grid2->setRow(r);
    };
    if (!work_->mayLeave([&] { showRow(shownRow_); }, [&] { showRow(wanted); })) return;
    Grid2_Click();
}

void MemberEditorPanel::writeRow(int row, const Member& m) {
    Grid2->setTextMatrix(row, 0, QString::number(row));
    for (int c = 0; c < kMemberColumns; ++c) Grid2->setTextMatrix(row, c + 1, m.cell(c));
    Grid2->setTextMatrix(row, 16, QString::number(m.zlId));
}

void MemberEditorPanel::loadMembers(qint64 zhId) {
    QList<Member> members = LoadMembers(db_, zhId);
    Grid2->setRows(1);
    if (host_ == Host::Details)
        for (int c = 0; c < Grid2->cols(); ++c) Grid2->setColAlignment(c, FlexGrid::CenterCenter);
    Grid2->setColWidth(16, 0);
    Grid2->setRows(1 + int(members.size()));
    for (int r = 0; r < members.size(); ++r) writeRow(r + 1, members[r]);
    GridWidenShownColumns(*Grid2, this);
    Command7->setEnabled(false);
    markShown();
}

void MemberEditorPanel::resetEditor() {
    Command6->setText(kNew);
    Command5->setEnabled(false);
    Command7->setEnabled(false);
    state_ = State::NothingPicked;
    pickedRow_ = 0;
    markShown();
}

void MemberEditorPanel::emptyBoxes() {
    for (QWidget* b : Text3) ShowBoxText(b, QString());
}

void MemberEditorPanel::clearAll() {
    emptyBoxes();
    MemberComboShow(Combo4, {});
    MemberComboShow(Combo5, {});
    Grid2->setRows(1);
    markShown();
}

void MemberEditorPanel::startForDetails() {
    resetEditor();
    if (memberRows() == 0) {
        Command6->setText(kCancelNew);
        Command5->setEnabled(true);
        state_ = State::AddingMember;
    }
    markShown();
}

void MemberEditorPanel::Grid2_Click() {
    if (host_ == Host::Register) {
        Command5->setEnabled(false);
        Command7->setEnabled(false);
    }
    const auto marked = qScopeGuard([this] { markShown(); });
    if (memberRows() <= 0) {
        if (host_ == Host::Register) state_ = State::NothingPicked;
        return;
    }
    int row = Grid2->row();
    if (row < 1 || row >= Grid2->rows()) row = 1;
    Command6->setText(kNew);
    Command5->setEnabled(true);
    for (int i = 0; i < 13; ++i) SetBoxText(Text3[i], Grid2->textMatrix(row, kBoxColumn[i]));
    // Sex and marital status as stored: an empty value stays empty, one the list lacks
    // is shown (and saved again) as it stands.
    MemberComboShow(Combo4, Grid2->textMatrix(row, 3));
    MemberComboShow(Combo5, Grid2->textMatrix(row, 8));
    Command7->setEnabled(true);
    state_ = State::MemberPicked;
    pickedRow_ = row;
}

std::array<QVariant, kMemberColumns> MemberEditorPanel::valuesFromBoxes() const {
    std::array<QVariant, kMemberColumns> v;
    auto val = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    for (int i = 0; i < 13; ++i) v[kBoxColumn[i] - 1] = val(BoxText(Text3[i]));
    const QString sex = Combo4->currentText();
    v[2] = host_ == Host::Details && sex.isEmpty() ? QVariant(QStringLiteral("")) : val(sex);
    v[7] = val(Combo5->currentText());
    return v;
}

void MemberEditorPanel::Command5_Click() {
    if (state_ == State::NothingPicked) return;
    std::array<QVariant, kMemberColumns> values = valuesFromBoxes();
    if (auto problem = CheckMemberValues(values)) {
        MsgBox(problem->message, kAppTitle);
        Text3[2]->setFocus();
        return;
    }
    try {
        if (state_ == State::AddingMember) {
            qint64 key = householdKey ? householdKey() : 0;
            if (key == 0) return;  // no household yet: it has to be saved first
            Member m = InsertMember(db_, key, values);
            int row = Grid2->rows();
            Grid2->setRows(row + 1);
            writeRow(row, m);
            Grid2->setRow(row);
            Command6->setText(kNew);
            Command7->setEnabled(true);
            state_ = State::MemberPicked;
            pickedRow_ = row;
        } else {
            qint64 zlId = Grid2->textMatrix(pickedRow_, 16).toLongLong();
            Member m = UpdateMember(db_, zlId, values);
            writeRow(pickedRow_, m);
        }
        markShown();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void MemberEditorPanel::Command6_Click() {
    if (Command6->text() != kNew) {
        Grid2_Click();  // the new member is cancelled: no question
        return;
    }
    if (!work_->mayDrop()) return;
    Command6->setText(kCancelNew);
    Command7->setEnabled(false);
    Command5->setEnabled(true);
    emptyBoxes();
    MemberComboShow(Combo5, {});
    Text3[0]->setFocus();
    state_ = State::AddingMember;
    markShown();
}

void MemberEditorPanel::Command7_Click() {
    if (state_ != State::MemberPicked || pickedRow_ < 1 || pickedRow_ >= Grid2->rows()) return;
    const int row = pickedRow_;
    if (MsgBox(QStringLiteral("确认要删除") + Grid2->textMatrix(row, 1) + u'?', kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteMember(db_, Grid2->textMatrix(row, 16).toLongLong());
    } catch (const DbError& e) {
        ReportDbError(e);
        return;
    }
    if (memberRows() <= 1) {
        Grid2->setRows(1);
        Command6->setText(kCancelNew);
        state_ = State::AddingMember;  // the boxes keep the data: a save stores it again
    } else {
        Grid2->removeItem(row);
        for (int r = row; r < Grid2->rows(); ++r) Grid2->setTextMatrix(r, 0, QString::number(r));
        Command5->setEnabled(false);
        state_ = State::NothingPicked;
    }
    pickedRow_ = 0;
    Command7->setEnabled(false);
    markShown();
}
