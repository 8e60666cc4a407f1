/*
 * Runs the entry dialog for one change record. setUp() stores the mode, the keys and the starting
 * values, and Command1_Click() then checks the boxes and hands over to the procedure of that mode.
 * Each procedure takes one snapshot through input(), runs its own check, saves, and passes the
 * stored record to the desk. The desk is held by a QPointer and tested before use, so a save
 * completes even when the desk is gone. A DbError is reported and leaves the dialog open with what
 * was typed.
 */
#include "households/change_entry_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "households/change_desk_form.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kEntryCaption = QStringLiteral("业户变更数据输入");
}

frm产权人变更数据输入::frm产权人变更数据输入(Db& db, frm产权人变更处理* desk, QWidget* parent)
    : QDialog(parent), db_(db), desk_(desk) {
    setObjectName(QStringLiteral("frm产权人变更数据输入"));
    setWindowTitle(kEntryCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    LabelReminder = new QLabel(QStringLiteral("【提醒】 如果业主是通过交易变更的，") + QStringLiteral("请用迁出和新进户处理。"), this);
    LabelReminder->setObjectName(QStringLiteral("LabelReminder"));
    LabelReminder->setStyleSheet(QStringLiteral("color: red;"));
    outer->addWidget(LabelReminder);

    // The index of a box is also its index in ChangeInput::text1, so setUp(), input() and the
    // focus code all rely on this order.
    for (int i = 0; i < kChangeBoxes; ++i) {
        QWidget* box;
        if (i == kBox备注) {
            auto* memo = new QPlainTextEdit(this);
            memo->setTabChangesFocus(true);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setFixedHeight(TwipsToPixels(720) + 12);
            box = memo;
        } else {
            auto* edit = new QLineEdit(this);
            EnterMovesFocus(edit);
            box = edit;
        }
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->installEventFilter(this);
        Text1[i] = box;
    }
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems({kChangeRename, kChangeMoveOut, kChangeNewHousehold});
    // Filling an empty combo selects its first item, so the choice and the text are reset to keep
    // a kind from being preset.
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    EnterMovesFocus(Combo2);

    auto* grid = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("签报文号"), 0, 0);
    grid->addWidget(Text1[kBox签报文号], 0, 1, 1, 3);
    grid->addWidget(label("变更日期"), 1, 0);
    grid->addWidget(Text1[kBox变更日期], 1, 1);
    grid->addWidget(label("说明"), 1, 2);
    grid->addWidget(Combo2, 1, 3);
    grid->addWidget(label("业主名称"), 2, 0);
    grid->addWidget(Text1[kBox业主名称], 2, 1, 1, 3);
    grid->addWidget(label("购房日期"), 3, 0);
    grid->addWidget(Text1[kBox购房日期], 3, 1);
    grid->addWidget(label("进户日期"), 3, 2);
    grid->addWidget(Text1[kBox进户日期], 3, 3);
    grid->addWidget(label("起收日期"), 4, 0);
    grid->addWidget(Text1[kBox起收日期], 4, 1);
    grid->addWidget(label("身份证"), 4, 2);
    grid->addWidget(Text1[kBox身份证], 4, 3);
    grid->addWidget(label("联系方式"), 5, 0);
    grid->addWidget(Text1[kBox联系方式], 5, 1, 1, 3);
    grid->addWidget(label("工作单位"), 6, 0);
    grid->addWidget(Text1[kBox工作单位], 6, 1, 1, 3);
    grid->addWidget(label("备注"), 7, 0, Qt::AlignTop);
    grid->addWidget(Text1[kBox备注], 7, 1, 1, 3);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Push buttons in a QDialog are auto-default, and Enter in a box could press 确定 and save a
    // half-filled form.
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);

    // Tab order of the design: 起收日期 comes last.
    QList<QWidget*> order = {Text1[kBox签报文号], Text1[kBox变更日期], Combo2,       Text1[kBox业主名称],
                             Text1[kBox购房日期], Text1[kBox进户日期], Text1[kBox联系方式], Text1[kBox工作单位],
                             Text1[kBox身份证],   Text1[kBox备注],     Command1,     Command2,
                             Text1[kBox起收日期]};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    const QSize designed(TwipsToPixels(5595), TwipsToPixels(4500));
    // Must follow the filling of the layout, because sizeHint() is computed from it. Each
    // dimension takes the larger of the two sizes.
    setFixedSize(designed.expandedTo(sizeHint()));

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Meant to run once per dialog: the suffix is appended to the current title, so a second call
// would add another. Without `fill` the boxes keep their constructed state.
void frm产权人变更数据输入::setUp(const ChangeEntrySetup& s) {
    tag_ = s.mode;
    householdId_ = s.householdId;
    roomId_ = s.roomId;
    comboKey_ = s.comboKey;
    asRead_ = s.asRead;
    setWindowTitle(windowTitle() + s.captionSuffix);
    // Has to come before the kind is shown, since clear() also wipes the edit text.
    if (s.emptyComboList) Combo2->clear();
    if (s.fill) {
        for (int i = 0; i < kChangeBoxes; ++i) {
            // A prompt ("<请输入签报文号>") is the box's placeholder: what the clerk types replaces it.
            const QString& t = s.fill->text1[i];
            auto* e = qobject_cast<QLineEdit*>(Text1[i]);
            // The cast gives null for the memo, so 备注 takes its text as it is, even in angle
            // brackets. For "<请输入签报文号>", 9 characters, mid(1, 7) drops the brackets.
            if (e && t.startsWith(u'<') && t.endsWith(u'>')) {
                e->clear();
                e->setPlaceholderText(t.mid(1, t.size() - 2));
            } else {
                SetBoxText(Text1[i], t);
            }
        }
        const int at = Combo2->findText(s.fill->kind);
        if (at >= 0) Combo2->setCurrentIndex(at);
        // Set after the index, because selecting an item replaces the edit text. A kind that is
        // not in the list is still shown this way.
        Combo2->setEditText(s.fill->kind);
    }
}

ChangeInput frm产权人变更数据输入::input() const {
    ChangeInput in;
    for (int i = 0; i < kChangeBoxes; ++i) in.text1[i] = BoxText(Text1[i]);
    in.kind = Combo2->currentText();
    return in;
}

bool frm产权人变更数据输入::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < kChangeBoxes; ++i)
            if (o == Text1[i]) Text1_GotFocus(i);
    }
    return QDialog::eventFilter(o, e);
}

// Puts in today's date only while 变更日期 holds a prompt, as text or as a placeholder over an empty
// box. A typed date stays, and so does an empty box without a placeholder.
void frm产权人变更数据输入::Text1_GotFocus(int index) {
    if (index != kBox变更日期) return;
    auto* e = qobject_cast<QLineEdit*>(Text1[index]);
    if (HoldsPrompt(BoxText(Text1[index])) || (e && e->text().isEmpty() && !e->placeholderText().isEmpty()))
        SetBoxText(Text1[index], TodayText());
}

void frm产权人变更数据输入::focusBox(int index) {
    // 说明 is the combo and not a member of Text1, so it is tested first. An index outside the
    // boxes, such as -1, leaves the focus where it is.
    if (index == kBox说明) Combo2->setFocus();
    else if (index >= 0 && index < kChangeBoxes) Text1[index]->setFocus();
}

// Returns true when there is a problem, so that callers can write `if (refuse(...)) return;`
// before any save.
bool frm产权人变更数据输入::refuse(const std::optional<InputProblem>& problem) {
    if (!problem) return false;
    MsgBox(problem->message, kAppTitle);
    focusBox(problem->box);
    return true;
}

void frm产权人变更数据输入::Command1_Click() {
    if (refuse(CheckChangeCommon(input()))) return;
    if (tag_ == QStringLiteral("G")) 更名处理();
    else if (tag_ == QStringLiteral("L")) 历史数据输入();
    else if (tag_ == QStringLiteral("E")) 修改信息();
    else if (tag_ == kChangeNewHousehold) 新进户处理();
}

void frm产权人变更数据输入::Command2_Click() { reject(); }

void frm产权人变更数据输入::更名处理() {
    const ChangeInput in = input();
    if (refuse(CheckChangeMode(in))) return;
    try {
        // asRead_ goes in as a pointer, null when the opener gave no starting values.
        ChangeRecord r = RenameHousehold(db_, householdId_, roomId_, in, asRead_ ? &*asRead_ : nullptr, gUserCode,
                                         TodayText());
        if (desk_) {
            desk_->changeAdded(r);
            desk_->roomChanged(r.sId);
        }
        accept();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm产权人变更数据输入::修改信息() {
    const ChangeInput in = input();
    if (refuse(CheckChangeMode(in))) return;
    try {
        ChangeRecord r = CorrectChange(db_, comboKey_, in, asRead_ ? *asRead_ : in);
        if (desk_) desk_->changeCorrected(r);
        accept();
    } catch (const ChangeGoneError& e) {
        // Closes the dialog after the message, unlike a DbError, which keeps it open for another
        // try.
        MsgBox(e.text(), kAppTitle);
        accept();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

void frm产权人变更数据输入::历史数据输入() {
    const ChangeInput in = input();
    if (refuse(CheckChangeMode(in))) return;
    try {
        ChangeRecord r = AddEarlierChange(db_, roomId_, in);
        if (desk_) desk_->changeAdded(r);
    } catch (const DbError& e) {
        ReportDbError(e);
        // Leaves before the question below, so the clerk is not asked to go on after a failed save
        // and the typed values remain.
        return;
    }
    if (MsgBox(QStringLiteral("是否要继续输入？"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) {
        accept();
        return;
    }
    // Only the Text1 boxes are emptied for the next record; Combo2 keeps its text. The mode and
    // roomId_ also stay, so further records go to the same room.
    for (QWidget* box : Text1) SetBoxText(box, QString());
    Text1[kBox签报文号]->setFocus();
}

void frm产权人变更数据输入::新进户处理() {
    const ChangeInput in = input();
    if (refuse(CheckNewHouseholdInput(in))) return;
    try {
        // Needs only the room key; the record to show comes back inside the result. roomChanged()
        // follows because the room's node shows its current household.
        NewHouseholdResult r = AddHouseholdThroughChange(db_, roomId_, in);
        if (desk_) {
            desk_->changeAdded(r.record);
            desk_->roomChanged(r.record.sId);
        }
        accept();
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}
