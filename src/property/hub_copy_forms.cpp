/*
 * Two windows collect a copy request, hand it to CopyRooms or CopyUnit and tell the hub what was
 * made. In frm室复制 the user gathers template rooms in a second list and picks the simple or the
 * automatic way; frm单元复制 starts from the source building's own number and address. setSource has
 * to come before a confirmation in either window, since it supplies the key of the building. After
 * a DbError both stay open with their entries; after a success frm室复制 closes, while frm单元复制
 * remains for another copy.
 */
#include "property/hub_copy_forms.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/run_progress.h"
#include "common/ui_services.h"
#include "property/building_entry.h"
#include "property/entry_widgets.h"
#include "property/hub_copy.h"
#include "property/hub_form.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A failed copy: a refusal as it is worded, any other error with its number.
void ShowCopyError(const DbError& e) {
    // A true answer means the message has been shown already.
    if (ShowRefusal(e)) return;
    MsgBox(QStringLiteral("出现错误(%1) ").arg(e.number()) + e.text(), {}, MsgIcon::Information);
}

QListWidgetItem* CopyListEntry(QListWidget* list, const QString& text, qint64 sId) {
    // Creating the item with `list` as its parent also adds it there, and the list owns it. The
    // key travels in UserRole, because the text is only what the user sees and need not tell two
    // rooms apart.
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, sId);
    return item;
}
}  // namespace

frm室复制::frm室复制(Db& db, Frm产业信息管理* hub) : QWidget(hub, Qt::Window), db_(db), hub_(hub) {
    // Closing deletes the window together with the chosen templates.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    CenterForm(this);
}

void frm室复制::buildUi() {
    setObjectName(QStringLiteral("frm室复制"));
    setWindowTitle(QStringLiteral("室复制"));
    auto* top = new QHBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("源室号"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("样板室号"), this), 0, 2);
    // List 0 holds the building's rooms and list 1 the templates. They take columns 0 and 2, with
    // the arrows between them in column 1.
    for (size_t i = 0; i < 2; ++i) {
        lstSCopy[i] = new QListWidget(this);
        lstSCopy[i]->setObjectName(QStringLiteral("lstSCopy(%1)").arg(i));
        lists->addWidget(lstSCopy[i], 1, int(i) * 2);
    }
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    cmdSCopy[0] = new QPushButton(QStringLiteral(">"), this);
    cmdSCopy[1] = new QPushButton(QStringLiteral("<"), this);
    for (size_t i = 0; i < 2; ++i) {
        cmdSCopy[i]->setObjectName(QStringLiteral("cmdSCopy(%1)").arg(i));
        arrows->addWidget(cmdSCopy[i]);
    }
    arrows->addStretch(1);
    lists->addLayout(arrows, 1, 1);
    top->addLayout(lists, 1);

    auto* right = new QVBoxLayout;
    Option1 = new QRadioButton(QStringLiteral("简单复制"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("自动复制"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    // The two options exclude each other because they share a parent. The boxes of Frame2 can be
    // filled under either one but are read only for the automatic copy.
    Option1->setChecked(true);
    right->addWidget(Option1);
    right->addWidget(Option2);
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f = new QGridLayout(Frame2);
    for (size_t i = 0; i < 3; ++i) {
        txtSCopy[i] = new QLineEdit(Frame2);
        txtSCopy[i]->setObjectName(QStringLiteral("txtSCopy(%1)").arg(i));
        txtSCopy[i]->setMaximumWidth(TwipsToPixels(720));
        SelectAllOnFocus(txtSCopy[i]);
        EnterMovesFocus(txtSCopy[i]);
    }
    // Two kept characters suit numbers such as "101": on floor 3 the copy becomes "301".
    txtSCopy[2]->setText(QStringLiteral("2"));
    f->addWidget(new QLabel(QStringLiteral("从"), Frame2), 0, 0);
    f->addWidget(txtSCopy[0], 0, 1);
    f->addWidget(new QLabel(QStringLiteral("到"), Frame2), 0, 2);
    f->addWidget(txtSCopy[1], 0, 3);
    f->addWidget(new QLabel(QStringLiteral("层"), Frame2), 0, 4);
    f->addWidget(new QLabel(QStringLiteral("保留室号位数"), Frame2), 1, 0, 1, 2);
    f->addWidget(txtSCopy[2], 1, 3);
    f->addWidget(new QLabel(QStringLiteral("位"), Frame2), 1, 4);
    right->addWidget(Frame2);
    Check1 = new QCheckBox(QStringLiteral("复制房屋性质"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    right->addWidget(Check1);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    cmdSCopy3d[0] = new QPushButton(QStringLiteral("确定"), this);
    cmdSCopy3d[1] = new QPushButton(QStringLiteral("取消"), this);
    for (size_t i = 0; i < 2; ++i) {
        cmdSCopy3d[i]->setObjectName(QStringLiteral("cmdSCopy3d(%1)").arg(i));
        buttons->addWidget(cmdSCopy3d[i]);
    }
    right->addLayout(buttons);
    top->addLayout(right);
    // findChildren sees only what exists already, so this has to follow the creation of the
    // buttons.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(cmdSCopy[0], &QPushButton::clicked, this, [this] { cmdSCopy_Click(0); });
    connect(cmdSCopy[1], &QPushButton::clicked, this, [this] { cmdSCopy_Click(1); });
    connect(lstSCopy[0], &QListWidget::itemDoubleClicked, this, [this] { cmdSCopy_Click(0); });
    connect(lstSCopy[1], &QListWidget::itemDoubleClicked, this, [this] { cmdSCopy_Click(1); });
    connect(lstSCopy[0], &QListWidget::itemActivated, this, [this] { cmdSCopy_Click(0); });
    connect(lstSCopy[1], &QListWidget::itemActivated, this, [this] { cmdSCopy_Click(1); });
    connect(cmdSCopy3d[0], &QPushButton::clicked, this, [this] { cmdSCopy3d_Click(0); });
    connect(cmdSCopy3d[1], &QPushButton::clicked, this, [this] { cmdSCopy3d_Click(1); });
}

void frm室复制::setSource(qint64 lId, const QList<std::pair<QString, qint64>>& rooms) {
    // Compared before the key is overwritten. The same building passed again, for instance with a
    // newer room list, keeps the templates chosen so far; another building drops them.
    if (lId != buildingKey) lstSCopy[1]->clear();
    buildingKey = lId;
    // The source list is always rebuilt, while the template list is not matched against it. A
    // template deleted in the meantime is refused by CopyRooms.
    lstSCopy[0]->clear();
    for (const auto& [text, sId] : rooms) CopyListEntry(lstSCopy[0], text, sId);
}

// Index 0 adds the current source room to the templates and leaves the source list as it is; index
// 1 takes the current template out. With no current item nothing happens.
void frm室复制::cmdSCopy_Click(int index) {
    QListWidgetItem* item = lstSCopy[size_t(index)]->currentItem();
    if (!item) return;
    if (index == 1) {
        // Deleting an item also removes it from its list.
        delete item;
        return;
    }
    const qint64 sId = item->data(Qt::UserRole).toLongLong();
    // A room is taken as a template once only, compared by key. Listed twice, it would plan the
    // same number twice and the whole copy would be refused.
    for (int i = 0; i < lstSCopy[1]->count(); ++i)
        if (lstSCopy[1]->item(i)->data(Qt::UserRole).toLongLong() == sId) return;
    CopyListEntry(lstSCopy[1], item->text(), sId);
}

void frm室复制::cmdSCopy3d_Click(int index) {
    if (index == 1) {
        close();
        return;
    }
    RoomCopyRequest request;
    // The order of the list becomes the order in which the rooms are copied within each floor.
    for (int i = 0; i < lstSCopy[1]->count(); ++i) request.templates << lstSCopy[1]->item(i)->data(Qt::UserRole).toLongLong();
    request.automatic = Option2->isChecked();
    request.copyNature = Check1->isChecked();
    if (request.automatic) {
        // The range is read before the progress window appears, so a wrong entry costs only a
        // message and the entries stay for correction.
        if (std::optional<QString> problem =
                ReadAutoCopyRange(txtSCopy[0]->text(), txtSCopy[1]->text(), txtSCopy[2]->text(), request.range)) {
            MsgBox(*problem, kAppTitle, MsgIcon::Information);
            return;
        }
    }
    try {
        // A long copy shows its progress with 取消, and the windows stay live.
        const int rooms = request.automatic ? std::max(0, request.range.to - request.range.from + 1) * int(request.templates.size())
                                            : int(request.templates.size());
        // The total must equal the number of rooms that CopyRooms plans: floors 3 to 5 with two
        // templates give (5 - 3 + 1) * 2 = 6. A 从 above 到 gives 0 instead of a negative total.
        RunProgress progress(this, QStringLiteral("正在复制室"), rooms);
        // The answer of step goes back to CopyRooms, where false ends the copy with nothing
        // written. The total passed to the callback is not needed, as the progress already has it.
        const QList<qint64> made = CopyRooms(db_, request, [&](int done, int) { return progress.step(done); });
        // Reached only once the copy is committed, so the hub can read the new rooms.
        hub_->roomsSaved(buildingKey, made);
    } catch (const DbError& e) {
        ShowCopyError(e);
        // Leaves the window open with its templates, so the user can change the entries and try
        // again.
        return;
    }
    close();
}

frm单元复制::frm单元复制(Db& db, Frm产业信息管理* hub) : QWidget(hub, Qt::Window), db_(db), hub_(hub) {
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
}

void frm单元复制::buildUi() {
    setObjectName(QStringLiteral("frm单元复制"));
    setWindowTitle(QStringLiteral("楼（门牌）复制"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("请输入新的地址："), this));
    auto* g = new QGridLayout;
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    g->addWidget(new QLabel(QStringLiteral("幢编号"), this), 0, 0);
    g->addWidget(Text3, 0, 1);
    // The boxes come in pairs, the 地址 part at even indices and its 字 at odd ones: index 5 stands
    // in row 5 / 2 + 1 = 3, column 2. setSource and Command1_Click count on the same pairing
    // through i * 2 and i * 2 + 1.
    for (size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        SelectAllOnFocus(Text1[i]);
        EnterMovesFocus(Text1[i]);
        const int row = int(i / 2) + 1;
        if (i % 2 == 0) {
            g->addWidget(new QLabel(QStringLiteral("地  址"), this), row, 0);
            g->addWidget(Text1[i], row, 1);
        } else {
            Text1[i]->setMaximumWidth(TwipsToPixels(720));
            g->addWidget(Text1[i], row, 2);
        }
    }
    top->addLayout(g);
    Check1 = new QCheckBox(QStringLiteral("复制房屋性质"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("复制确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Check1);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    top->addLayout(buttons);
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    // The text only names the building being copied, so the keyboard passes it by.
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setMaximumHeight(TwipsToPixels(720));
    Text2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
    top->addWidget(Text2);
    // Leads from the number through the eight boxes to the buttons; Text1[7] is the last 字.
    setTabOrder(Text3, Text1[0]);
    for (size_t i = 0; i + 1 < Text1.size(); ++i) setTabOrder(Text1[i], Text1[i + 1]);
    setTabOrder(Text1[7], Check1);
    setTabOrder(Check1, Command1);
    setTabOrder(Command1, Command2);
    EnterMovesFocus(Text3);
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Fills in the source's own number and address as a starting point. CopyUnit refuses the address
// while it is unchanged, and the number too unless it is empty. False means that the building is
// gone; the address boxes are then blank.
bool frm单元复制::setSource(qint64 lId, const QString& address) {
    sourceKey = lId;
    Text2->setPlainText(QStringLiteral("复制对象：\n") + address);
    std::optional<BuildingFields> f = LoadBuilding(db_, lId);
    for (size_t i = 0; i < 4; ++i) {
        Text1[i * 2]->setText(f ? f->地址[i] : QString());
        Text1[i * 2 + 1]->setText(f ? f->字[i] : QString());
    }
    if (f) Text3->setText(f->楼编号);
    Text1[0]->setFocus();
    return f.has_value();
}

// Hands the texts on as typed; the checks for blanks and duplicates are made in CopyUnit, inside
// its transaction where they need the database.
void frm单元复制::Command1_Click() {
    UnitCopyRequest request;
    request.sourceId = sourceKey;
    request.楼编号 = Text3->text();
    for (size_t i = 0; i < 4; ++i) {
        request.地址[i] = Text1[i * 2]->text();
        request.字[i] = Text1[i * 2 + 1]->text();
    }
    request.copyNature = Check1->isChecked();
    try {
        BusyCursor busy;
        const UnitCopyResult result = CopyUnit(db_, request);
        // Called after CopyUnit has committed, with the key of the new building and not that of
        // the source.
        hub_->buildingSaved(result.lId);
    } catch (const DbError& e) {
        ShowCopyError(e);
        return;
    }
    // Shown after the try block, where the BusyCursor has ended. The window stays open for another
    // copy of the same source, but its boxes still hold the address just used, which CopyUnit
    // refuses until it is changed.
    MsgBox(QStringLiteral("复制完毕！请核对相应数据。"), kAppTitle);
}

void frm单元复制::Command2_Click() { close(); }
