/*
 * Runs the small window that edits one office's take-over defaults. Choosing an office in Combo1
 * loads its row into Text1 and Combo2 and keeps the row's ID in rowId, which saving and deleting
 * then work on. filling_ marks changes made by the code itself, so that only the user's edits
 * enable Command1 through the field handlers. work_->mark() follows a successful load, save or
 * delete, so that the state then shown counts as unedited.
 */
#include "property/takeover_defaults_form.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "property/entry_widgets.h"
#include "property/hub.h"
#include "property/room_entry.h"
#include "property/takeover_defaults.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

frm新产业接管默认设置::frm新产业接管默认设置(Db& db, const ScreenRequest& request, QWidget* parent)
    : QWidget(parent), db_(db) {
    // The order matters: Form_Load needs the widgets and work_, and takeRequest can find an office
    // only once Combo1 is filled.
    buildUi();
    Form_Load();
    takeRequest(request);
}

void frm新产业接管默认设置::buildUi() {
    setWindowTitle(QStringLiteral("新产业接管默认设置"));
    auto* top = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    const char* labels[] = {"管理处", "默认业主", "默认性质"};
    QWidget* boxes[] = {Combo1, Text1, Combo2};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setBuddy(boxes[i]);
        g->addWidget(l, i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    Combo1->setMinimumWidth(TwipsToPixels(3000));
    top->addLayout(g);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("删除"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(QStringLiteral("退出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch(1);
    for (QPushButton* b : {Command1, Command3, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    setFixedSize(TwipsToPixels(5400), TwipsToPixels(2600));

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    // textChanged also fires for setText and clear, hence the check of filling_.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (!filling_) Command1->setEnabled(true);
    });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) Command1->setEnabled(true);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    work_ = new UnsavedWork(this, QStringLiteral("新产业接管默认设置"));
    work_->watch({Text1, Combo2});
    work_->chooses({Combo1});
    work_->savesBy([this] { Command1_Click(); });
}

void frm新产业接管默认设置::Form_Load() {
    filling_ = true;
    try {
        // The first item added to an empty combo box becomes current and would run Combo1_Click.
        // Combo2 needs no blocker because its handler checks filling_.
        const QSignalBlocker block(Combo1);
        for (const OfficeEntry& o : LoadHubOffices(db_)) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
        for (const NatureEntry& n : LoadNatures(db_)) Combo2->addItem(n.code + u'\t' + n.name, n.code);
        Combo2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"));
    }
    filling_ = false;
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    work_->mark();
    CenterForm(this);
}

void frm新产业接管默认设置::takeRequest(const ScreenRequest& request) {
    const TakeoverDefaultsRequest* r = RequestAs<TakeoverDefaultsRequest>(request);
    if (!r || r->office.isEmpty()) return;
    // An office not in the list leaves the choice alone. Otherwise the index change runs
    // Combo1_Click, which loads the row; asking for the office already shown changes no index and
    // so loads nothing.
    const int i = Combo1->findData(r->office);
    if (i >= 0) Combo1->setCurrentIndex(i);
}

void frm新产业接管默认设置::Combo1_Click() {
    // mayLeave is asked before the load overwrites the fields; index -1 means no office is chosen.
    if (Combo1->currentIndex() < 0 || !work_->mayLeave(Combo1)) return;
    try {
        std::optional<TakeoverDefaults> d = LoadTakeoverDefaults(db_, Combo1->currentData().toString());
        filling_ = true;
        Text1->setText(d ? d->name : QString());
        const int nature = d ? Combo2->findData(d->natureCode) : -1;
        if (!d) Combo2->setCurrentIndex(-1);
        else if (nature >= 0) Combo2->setCurrentIndex(nature);
        filling_ = false;
        rowId = d ? d->id : 0;
        // An office without a row can be saved at once and has nothing to delete. One with a row
        // can be deleted at once, but gets Command1 only after an edit.
        Command1->setEnabled(!d);
        Command3->setEnabled(d.has_value());
        work_->mark();
    } catch (const DbError& e) {
        filling_ = false;
        ShowErrorBrief(e);
    }
}

void frm新产业接管默认设置::Command1_Click() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处"), kAppTitle);
        Combo1->setFocus();
        return;
    }
    // Trimming serves the test only: blanks alone are refused, while a name with outer blanks is
    // passed on as typed.
    if (Text1->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入默认业主姓名"));
        Text1->setFocus();
        return;
    }
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请确认默认的房屋性质"));
        Combo2->setFocus();
        return;
    }
    try {
        // Keeps the ID returned: a first save goes in with 0 and may come back with 12, and the
        // next save then updates row 12.
        rowId = SaveTakeoverDefaults(db_, rowId, Combo1->currentData().toString(), Text1->text(), Combo2->currentData().toString());
        work_->mark();
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}

void frm新产业接管默认设置::Command3_Click() {
    if (rowId == 0) return;
    try {
        DeleteTakeoverDefaults(db_, rowId);
    } catch (const DbError& e) {
        ShowSaveError(e);
        return;
    }
    // Brings the screen to the state of an office without a row. A failed delete has returned
    // above with the fields and rowId untouched.
    filling_ = true;
    Text1->clear();
    Combo2->setCurrentIndex(-1);
    filling_ = false;
    rowId = 0;
    work_->mark();
    Command1->setEnabled(true);
    Command3->setEnabled(false);
}
