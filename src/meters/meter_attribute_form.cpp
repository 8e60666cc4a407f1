/*
 * Edits the attributes of the meter type chosen in Combo1: the list shows them, the boxes hold one
 * of them, and the buttons add, save and delete in the database. The caption of Command1 carries
 * the mode: 取消新增 means that a new attribute is being typed, and Command2_Click reads it to choose
 * between adding and updating. work_ is asked before another type or row replaces what the boxes
 * hold, and mark follows each refill so that the loaded values do not count as unsaved. shownRow_
 * keeps the row to go back to when the user stays.
 */
#include "meters/meter_attribute_form.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/unsaved_work.h"
#include "common/ui_services.h"
#include "meters/meter_types.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
void AttributeErrorBox(const DbError& e) {
    MsgBox(ErrorDetailsText(e, QStringLiteral("错误编号: %1 错误描述: %2")),
           QStringLiteral("系统提示"), MsgIcon::Information);
}
}  // namespace

frm表具属性设置::frm表具属性设置(Db& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frm表具属性设置"));
    setWindowTitle(QStringLiteral("表具属性设置"));
    auto* root = new QVBoxLayout(this);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("表具类型"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(160);
    typeRow->addWidget(Combo1, 1);
    root->addLayout(typeRow);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("表具属性"), this));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    left->addWidget(List1, 1);
    body->addLayout(left, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("属性编号"), this), 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("属性名称"), this), 1, 0);
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        fields->addWidget(Text1[i], i, 1);
    }
    // The code is not typed: AddMeterAttribute returns it for a new entry, and updates and
    // deletions use it as their key.
    Text1[0]->setReadOnly(true);
    Text1[0]->setFocusPolicy(Qt::NoFocus);
    Check1 = new QCheckBox(QStringLiteral("业户使用"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    fields->addWidget(Check1, 2, 1);
    fields->setRowStretch(3, 1);
    body->addLayout(fields, 1);
    root->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("新增"), this);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command3 = new QPushButton(QStringLiteral("删除"), this);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    int n = 1;
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
        b->setObjectName(QStringLiteral("Command%1").arg(n++));
        // Push buttons in a dialog are auto-default, so Enter in the name box would otherwise
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    setTabOrder(Combo1, List1);
    setTabOrder(List1, Text1[1]);
    setTabOrder(Text1[1], Check1);
    setTabOrder(Check1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    // The attribute typed is the work; 确定 saves it.
    work_ = new UnsavedWork(this, QStringLiteral("表具属性"));
    work_->watch({Text1[1], Check1});
    work_->chooses({Combo1});
    work_->savesBy([this] { Command2_Click(); }, [this] { return Command2->isEnabled(); });
    // activated reports choices by the user alone, so the index set in Form_Load does not come
    // through here.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] {
        if (work_->mayLeave(Combo1)) Combo1_Click();
    });
    // By the time this signal arrives the list has already moved to the new row. The first
    // function therefore puts the selection back on shownRow_, and the second moves it to the
    // chosen row again; show blocks signals so that neither move starts the question anew.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto show = [this](int r) {
            const QSignalBlocker quiet(List1);
            List1->setCurrentRow(r);
        };
        if (row >= 0 && work_->mayLeave([&] { show(shownRow_); }, [&] { show(row); })) List1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::close);
    Form_Load();
}

// Escape and the closing of a visible QDialog both arrive here, so this one check covers Command4,
// the window's close button and the key.
void frm表具属性设置::reject() {
    if (work_->mayDrop()) QDialog::reject();
}

void frm表具属性设置::Form_Load() {
    Combo1->clear();
    try {
        for (const MeterType& t : LoadMeterTypes(db_)) Combo1->addItem(t.name, t.id);
    } catch (const DbError& e) {
        AttributeErrorBox(e);
    }
    // Adding the first entry to an empty combo box selects it; the user has to choose a type
    // before the buttons become usable.
    Combo1->setCurrentIndex(-1);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}

// Signals stay blocked throughout, since clearing and filling move the current row and would
// otherwise run List1_Click on entries in transit. The list ends with no row selected, and callers
// reset shownRow_ themselves. After a DbError the message is shown and the list stays empty.
void frm表具属性设置::刷新属性列表() {
    List1->blockSignals(true);
    List1->clear();
    try {
        for (const MeterAttribute& a : LoadMeterAttributes(db_, Combo1->currentText())) {
            auto* item = new QListWidgetItem(a.line(), List1);
            item->setData(Qt::UserRole, a.id);
            item->setData(Qt::UserRole + 1, a.code);
            item->setData(Qt::UserRole + 2, a.name);
            // The boxes are filled from these roles, so the displayed line need not be parsed.
            item->setData(Qt::UserRole + 3, a.household);
        }
    } catch (const DbError& e) {
        AttributeErrorBox(e);
    }
    List1->setCurrentRow(-1);
    List1->blockSignals(false);
}

void frm表具属性设置::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    刷新属性列表();
    Command1->setEnabled(true);
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Text1[0]->clear();
    Text1[1]->clear();
    Check1->setChecked(false);
    // No row belongs to the emptied boxes, so going back now means selecting none.
    shownRow_ = -1;
    work_->mark();
}

void frm表具属性设置::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    Text1[0]->setText(item->data(Qt::UserRole + 1).toString());
    Text1[1]->setText(item->data(Qt::UserRole + 2).toString());
    Check1->setChecked(item->data(Qt::UserRole + 3).toBool());
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    shownRow_ = List1->currentRow();
    work_->mark();
}

void frm表具属性设置::Command1_Click() {
    // The caption decides what the click does, so changing its wording means changing the
    // comparisons here and in Command2_Click together.
    if (Command1->text() == QStringLiteral("新增")) {
        if (!work_->mayDrop()) return;
        Command1->setText(QStringLiteral("取消新增"));
        Text1[0]->setText(QStringLiteral("[自动生成]"));
        Text1[1]->clear();
        Check1->setChecked(false);
        Text1[1]->setFocus();
        Command2->setEnabled(true);
        // Marked after the boxes are emptied, so that the placeholder and the blank name do not
        // count as typed work.
        work_->mark();
    } else {
        Command1->setText(QStringLiteral("新增"));
        Command2->setEnabled(false);
    }
    // Deletion is off after both branches; choosing a row in the list turns it on again.
    Command3->setEnabled(false);
}

void frm表具属性设置::Command2_Click() {
    const QString name = Text1[1]->text();
    // Blanks alone are refused, but the name is saved as typed, with any spaces around it.
    if (name.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入属性"), kAppTitle);
        return;
    }
    const bool household = Check1->isChecked();
    QString code;
    try {
        if (Command1->text() == QStringLiteral("取消新增")) {
            code = AddMeterAttribute(db_, Combo1->currentText(), name, household).code;
            // Shows the code returned for the new entry, which takes the place of the placeholder
            // and is used below to find the list line.
            Text1[0]->setText(code);
        } else {
            if (!List1->currentItem()) return;
            code = Text1[0]->text();
            UpdateMeterAttribute(db_, code, name, household);
        }
    } catch (const DbError& e) {
        AttributeErrorBox(e);
        return;
    }
    // Marked before the list is rebuilt: selecting the saved row further down raises
    // currentRowChanged, which asks work_ about unsaved changes.
    work_->mark();
    刷新属性列表();
    shownRow_ = -1;
    // The rebuilt list holds new items, so the saved entry is found by the text that line() gives
    // for the same code, name and household flag. If the reload failed, no row is selected.
    const QString line = MeterAttribute{0, code, name, household}.line();
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == line) {
            // Signals are on here, so this runs the handler of the list, which refills the boxes
            // and sets shownRow_.
            List1->setCurrentRow(i);
            break;
        }
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(true);
    Command3->setEnabled(true);
}

void frm表具属性设置::Command3_Click() {
    if (MsgBox(QStringLiteral("确认要删除") + Text1[1]->text() + QStringLiteral("这个表具属性?"), kAppTitle, MsgIcon::None,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        const QString problem = DeleteMeterAttribute(db_, Text1[0]->text());
        // A non-empty text is the reason why the deletion was refused; the list and the boxes then
        // stay as they are.
        if (!problem.isEmpty()) {
            MsgBox(problem, QStringLiteral("系统提示"), MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        AttributeErrorBox(e);
        return;
    }
    刷新属性列表();
    // The deleted row must not remain the one to go back to.
    shownRow_ = -1;
    Text1[0]->clear();
    Text1[1]->clear();
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    work_->mark();
}
