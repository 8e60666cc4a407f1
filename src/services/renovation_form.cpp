/*
 * Builds the registration half of the dialog, loads a household's open renovation when first
 * shown, and saves it with its attachments. renovationId_ drives the screen: zero means nothing is
 * registered yet, and loading or the first successful save sets it and calls registeredState,
 * which opens the fee grid and the end of the renovation. Handlers check or ask first, then call
 * the database functions, and change the widgets only after those return, so a DbError leaves the
 * screen as it was. Two UnsavedWork objects, one for the registration and one chained to it for
 * the fee rows, decide whether the dialog may close.
 */
#include "services/renovation_form.h"
#include "common/unsaved_work.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An item carries either this tag or an "F" key, not both. While tagged, its text is the full
// local path that the save needs; storing it swaps in the stored file name and clears the tag.
const QString kNewAttachmentTag = QStringLiteral("New");
constexpr int kAttachmentKeyRole = Qt::UserRole;      // "F" + ID of a stored attachment
constexpr int kAttachmentTagRole = Qt::UserRole + 1;  // "New" for one waiting to be stored

QPushButton* RenovationButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default, so without this Enter in one of the line edits
    // could press a button such as 登记.
    b->setAutoDefault(false);
    return b;
}

// Read-only stops typing, not setText: the code still fills these boxes, and registrationInput
// still reads the address and owner name from them.
void RenovationGrey(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(p);
}

// Giving the list to the constructor appends the item and makes the list its owner, so callers
// need not add or free it.
QListWidgetItem* AttachmentItem(QListWidget* list, const QString& text, const QString& key, const QString& tag) {
    auto* item = new QListWidgetItem(FileNodeIcon(), text, list);
    item->setData(kAttachmentKeyRole, key);
    item->setData(kAttachmentTagRole, tag);
    return item;
}

// A ConcurrencyError, or an error numbered 0, is shown by its text alone. Others get a heading and
// their number: number 547 with text "x" reads "出现错误", then "547 x" on the next line.
void RenovationDbError(const DbError& e) {
    if (dynamic_cast<const ConcurrencyError*>(&e) || e.number() == 0) MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    else MsgBox(QStringLiteral("出现错误\n%1 %2").arg(e.number()).arg(e.text()), kAppTitle, MsgIcon::Warning);
}
}

// The three build methods must run before the rest: the layout looks their boxes up by object
// name, and the unsaved-work watch takes the pointers they create. No data is read here except the
// opener's address; the database is first used when the dialog is shown.
frm装修登记::frm装修登记(Db& db, const RenovationRequest& request, QWidget* parent)
    : QDialog(parent), db_(db), request_(request) {
    setObjectName(kRenovationForm);
    setWindowTitle(QStringLiteral("装修登记"));
    auto* root = new QVBoxLayout(this);
    buildRegistration();
    buildFees();
    buildRefundPanel();
    // buildRegistration and buildFees hand over their boxes only through the object name, so a
    // name changed there must be changed here too, or findChild returns null.
    root->addWidget(findChild<QWidget*>(QStringLiteral("registration")));
    root->addWidget(findChild<QWidget*>(QStringLiteral("fees")), 1);
    auto* bottom = new QHBoxLayout;
    Command1 = RenovationButton(QStringLiteral("登记"), this);
    Command3 = RenovationButton(QStringLiteral("装修结束"), this);
    Command16 = RenovationButton(QStringLiteral("违章处理"), this);
    Command2 = RenovationButton(QStringLiteral("关闭"), this);
    bottom->addStretch(1);
    for (QPushButton* b : {Command1, Command3, Command16, Command2}) bottom->addWidget(b);
    root->addLayout(bottom);
    Command3->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The opener's address and household.
    Text1[1]->setText(request.address);
    work_ = new UnsavedWork(this, QStringLiteral("装修登记"));
    work_->watch({Text1[1], Text1[2], Text1[3], Text1[4], Text1[5], Text1[6], Text1[7], Check1[0], Check1[1], Check1[2]});
    // Attachments are list items, not watched fields, so the list is scanned for files still
    // tagged as waiting. Deleting a stored attachment takes effect at once and leaves nothing
    // unsaved.
    work_->alsoUnsaved([this] {
        for (int i = 0; i < ListView1->count(); ++i)
            if (ListView1->item(i)->data(kAttachmentTagRole).toString() == kNewAttachmentTag) return true;
        return false;
    });
    // Command1_Click reaches mark() only after the save succeeded; a refused check or a DbError
    // returns earlier, and the registration still counts as unsaved.
    work_->savesBy([this] { Command1_Click(); });
    // Fee rows entered and not stored by 保存相关收费数据 (its own button), asked for next.
    auto* feeWork = new UnsavedWork(MSFlexGrid1, QStringLiteral("相关收费"));
    feeWork->alsoUnsaved([this] { return fees_.hasUnstored(); });
    // The second function tells whether saving is possible at all: Command9_Click returns at once
    // while renovationId_ is 0, since fee rows need a registration to belong to.
    feeWork->savesBy([this] { Command9_Click(); }, [this] { return renovationId_ != 0; });
    work_->alsoAsks(feeWork);
    resize(1000, 720);
}

void frm装修登记::buildRegistration() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("registration"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QGridLayout;
    for (int i = 0; i < 8; ++i) Text1[i] = new QLineEdit(box);
    for (int i : {0, 1, 2}) RenovationGrey(Text1[i]);
    const char* captions[8] = {"登记日期", "地址", "业主姓名", "联系电话", "开工日期", "装修单位", "装修负责人", "联系电话"};
    // Places caption i in column c and its box in column c + 1, the box covering `span` columns.
    // So add(1, 0, 0, 3) puts 地址 in column 0 and its box across columns 1 to 3, above the two
    // caption-and-box pairs of the next row.
    auto add = [&](int i, int r, int c, int span = 1) {
        fields->addWidget(new QLabel(QString::fromUtf8(captions[i]), box), r, c);
        fields->addWidget(Text1[i], r, c + 1, 1, span);
    };
    add(1, 0, 0, 3);
    add(2, 1, 0);
    add(3, 1, 2);
    add(4, 2, 0);
    add(0, 2, 2);
    add(5, 3, 0, 3);
    add(6, 4, 0);
    add(7, 4, 2);
    const char* checks[3] = {"有设计方案(图)", "领取(告知)装修须知", "设计方案认可"};
    auto* checkRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i]), box);
        checkRow->addWidget(Check1[i]);
    }
    checkRow->addStretch(1);
    fields->addLayout(checkRow, 5, 0, 1, 4);
    row->addLayout(fields, 3);
    auto* files = new QVBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("装修资料"), box));
    ListView1 = new QListWidget(box);
    files->addWidget(ListView1, 1);
    auto* fileButtons = new QHBoxLayout;
    Command4 = RenovationButton(QStringLiteral("添加资料"), box);
    Command5 = RenovationButton(QStringLiteral("删除资料"), box);
    fileButtons->addWidget(Command4);
    fileButtons->addWidget(Command5);
    files->addLayout(fileButtons);
    row->addLayout(files, 2);
    Command5->setEnabled(false);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ListView1_Click(i); });
    // Covers moves by keyboard, and passes null when no item is current any more, which disables
    // 删除资料. The click connection is still needed: clicking the item that is already current
    // changes nothing here, yet must enable the button again after a deletion.
    connect(ListView1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* i) { ListView1_Click(i); });
    connect(ListView1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { ListView1_DblClick(i); });
}

// Qt sends a show event each time the dialog is shown, not just the first time; loaded_ keeps
// later ones from overwriting typed data.
void frm装修登记::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void frm装修登记::Form_Activate() {
    if (loaded_) return;
    // Set before the database work, so a load that failed is not repeated by the next show event.
    loaded_ = true;
    try {
        // List1 and List2 are filled in the order of items_ and entries_, because their click
        // handlers use the list row as the index into these. Sorting or filtering a list alone
        // would pick the wrong entry.
        items_ = RenovationChargeItems(db_);
        entries_ = RenovationReceiptEntries(db_, gDeptCode);
        List1->clear();
        for (const RenovationChargeItem& i : items_) List1->addItem(i.name);
        List2->clear();
        for (const ReceiptEntryChoice& e : entries_) List2->addItem(e.text);
        const RenovationOpening opening = LoadRenovationOpening(db_, request_.householdId);
        // Without an open renovation only the owner's data and today's date are proposed.
        // renovationId_ stays 0, and the fee grid stays disabled as buildFees left it.
        if (!opening.open) {
            Text1[2]->setText(opening.ownerName);
            Text1[3]->setText(opening.ownerContact);
            Text1[0]->setText(TodayText());
            Command5->setEnabled(false);
            fees_.load({});
        } else {
            const RenovationRecord& r = *opening.open;
            Text1[1]->setText(r.address);
            Text1[2]->setText(r.ownerName);
            Text1[3]->setText(r.ownerContact);
            Text1[4]->setText(r.startDate);
            Text1[5]->setText(r.firm);
            Text1[6]->setText(r.manager);
            Text1[7]->setText(r.managerPhone);
            Check1[0]->setChecked(r.plan);
            Check1[1]->setChecked(r.rulesHandedOver);
            Check1[2]->setChecked(r.planApproved);
            Text1[0]->setText(r.registeredOn);
            // The ID must be set before the next calls: the attachments and fee rows are read by
            // it.
            renovationId_ = r.id;
            registeredState();
            ListView1->clear();
            for (const StoredAttachment& a : RenovationAttachments(db_, renovationId_))
                AttachmentItem(ListView1, a.fileName, u'F' + QString::number(a.id), {});
            fees_.load(LoadFeeRows(db_, renovationId_));
        }
    } catch (const DbError& e) {
        RenovationDbError(e);
        // load with no stored rows leaves just the empty entry row, so showFees below has a valid
        // grid to draw after a failure as well.
        fees_.load({});
    }
    showFees();
    // Comes after the boxes are filled, so that the loaded or proposed values are the state later
    // typing is compared with.
    work_->mark();
}

// Runs after loading an open renovation and after the first save. It undoes the disabling done in
// the constructor and in buildFees; 删除一行 and 退款处理 stay off, as they depend on the row clicked.
void frm装修登记::registeredState() {
    Command1->setText(QStringLiteral("修改数据"));
    Command3->setEnabled(true);
    Command4->setEnabled(true);
    MSFlexGrid1->setEnabled(true);
    Command9->setEnabled(true);
}

// The registration date in Text1[0] is left out: it is display only, and the save is given Today()
// instead.
RegistrationInput frm装修登记::registrationInput() const {
    RegistrationInput in;
    in.address = Text1[1]->text();
    in.ownerName = Text1[2]->text();
    in.ownerContact = Text1[3]->text();
    in.startDate = Text1[4]->text();
    in.firm = Text1[5]->text();
    in.manager = Text1[6]->text();
    in.managerPhone = Text1[7]->text();
    in.plan = Check1[0]->isChecked();
    in.rulesHandedOver = Check1[1]->isChecked();
    in.planApproved = Check1[2]->isChecked();
    return in;
}

// Serves both the first registration and later changes; renovationId_, 0 or not, goes to
// SaveRegistration, and `created` in the answer tells which it was. The files waiting in the list
// are stored by the same call.
void frm装修登记::Command1_Click() {
    const RegistrationInput in = registrationInput();
    if (const QString problem = CheckRegistration(in); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    // The two lists run in parallel: waiting[i] is the path of waitingItems[i], and the answer's
    // stored[i] is matched to the same item below.
    QStringList waiting;
    QList<QListWidgetItem*> waitingItems;
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->data(kAttachmentTagRole).toString() == kNewAttachmentTag) {
            waiting << ListView1->item(i)->text();
            waitingItems << ListView1->item(i);
        }
    RegistrationSaved saved;
    {
        BusyCursor busy;
        try {
            saved = SaveRegistration(db_, request_.householdId, renovationId_, in, waiting, gUserName, Today());
        } catch (const DbError& e) {
            RenovationDbError(e);
            return;
        }
    }
    if (saved.created) {
        renovationId_ = saved.id;
        Text1[0]->setText(saved.registeredOn);
        registeredState();
    }
    for (int i = 0; i < waitingItems.size() && i < saved.stored.size(); ++i) {
        waitingItems[i]->setText(saved.stored[i].fileName);
        // With this key the item behaves like a loaded one: ID 37 becomes "F37", and deleting or
        // opening takes 37 back out of it with mid(1).
        waitingItems[i]->setData(kAttachmentKeyRole, u'F' + QString::number(saved.stored[i].id));
        waitingItems[i]->setData(kAttachmentTagRole, QString());
    }
    work_->mark();
}

// Only lists the chosen path; the file is stored by the next 登记 or 修改数据. The texts passed to the
// check are full paths for waiting files and bare file names for stored ones.
void frm装修登记::Command4_Click() {
    const QString path = ChooseOpenFile(QString(), QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (path.isEmpty()) return;
    QStringList listed;
    for (int i = 0; i < ListView1->count(); ++i) listed << ListView1->item(i)->text();
    if (const QString refusal = CheckNewAttachment(path, listed); !refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle);
        return;
    }
    AttachmentItem(ListView1, path, {}, kNewAttachmentTag);
}

void frm装修登记::ListView1_Click(QListWidgetItem* item) { Command5->setEnabled(item != nullptr); }

// A stored attachment is deleted from the database straight after the question, without waiting
// for 修改数据; a waiting one just leaves the list. If the database refuses, the item stays.
void frm装修登记::Command5_Click() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    if (MsgBox(QStringLiteral("确认要删除 ") + item->text() + QStringLiteral(" 附件?"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const QString key = item->data(kAttachmentKeyRole).toString();
    if (key.startsWith(u'F')) {
        try {
            DeleteRenovationAttachment(db_, key.mid(1).toLongLong());
        } catch (const DbError& e) {
            MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
            return;
        }
    }
    // Deleting the item takes it out of the list, and the current item can move to a neighbour,
    // which enables the button through currentItemChanged. Hence the button is disabled after
    // this, not before.
    delete item;
    Command5->setEnabled(false);
}

void frm装修登记::ListView1_DblClick(QListWidgetItem* item) {
    if (!item) return;
    const QString key = item->data(kAttachmentKeyRole).toString();
    if (!key.startsWith(u'F')) {
        // A file not stored yet is opened where it is, if it is a document or picture.
        if (!IsOpenableAttachment(item->text())) {
            MsgBox(QStringLiteral("只能打开文档和图片类的附件，“%1”不能直接打开。").arg(item->text()), kAppTitle);
            return;
        }
        OpenWithRegisteredProgram(item->text());
        return;
    }
    OpenStoredFile(db_, RenovationFileRef(key.mid(1).toLongLong()));
}

void frm装修登记::Command3_Click() {
    if (renovationId_ == 0) return;
    try {
        // The question comes only when fees are unsettled. The check shares the try with
        // EndRenovation, so a failed check also stops the renovation from being ended.
        if (HasUnsettledFees(db_, renovationId_) &&
            MsgBox(QStringLiteral("如未进行装修相关费用处理，请先进行相关费用处理\n是否要继续作装修结束处理？"), kAppTitle,
                   MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        EndRenovation(db_, renovationId_, request_.householdId, Today());
    } catch (const DbError& e) {
        RenovationDbError(e);
    }
}

void frm装修登记::Command16_Click() {
    // Without a registration the violations of the household are listed.
    RunScreen(kViolationForm, ScreenRequest{.role = kRenovationForm, .caller = this,
                                            .request = RenovationViolationRequest{renovationId_, request_.householdId}});
    BringScreenToFront(this);
}

void frm装修登记::Command2_Click() {
    // accept() does not pass through the reject() override, so the question about unsaved work is
    // asked once.
    if (work_->mayDrop()) accept();
}

// Returning without calling the base class keeps the dialog open. QDialog sends both Escape and
// the window's close button here.
void frm装修登记::reject() {
    if (work_->mayDrop()) QDialog::reject();
}
