/*
 * Builds and runs a screen that edits ten text boxes of one management office and the documents
 * attached to it. Choosing an office in Combo1 loads its boxes and attachments through db_. The
 * boxes are written back together by Command3, while adding or deleting a document goes to the
 * database at once. work_ watches the boxes for edits: Combo1_Click asks it before replacing their
 * contents, and mark() is called after loading and after a successful save. The chosen office is
 * derived from Combo1 whenever it is needed, so no separate copy of its code has to be kept in
 * step.
 */
#include "property/office_info_form.h"
#include "common/unsaved_work.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Closes the screen together with its frame in the main window.
void CloseOfficeScreen(QWidget* w) {
    // Inside the main window the parent is the MDI frame, and closing just the inner widget would
    // leave that frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}
// Title for message boxes, taken from the running program's file name without its last suffix:
// office.v2.exe gives office.v2. An empty name falls back to kAppTitle.
QString ExeTitle() {
    QString t = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return t.isEmpty() ? kAppTitle : t;
}
}

// The widgets must exist before work_ is told to watch them, and the office list is filled last.
// Filling it loads no office, because activated is emitted for a choice by the user and not for
// changes made by code.
frm项目信息::frm项目信息(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm项目信息"));
    setWindowTitle(QStringLiteral("管理项目信息"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("项目代号及名称")));
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setMinimumWidth(TwipsToPixels(3765));
    top->addWidget(Combo1);
    top->addStretch();

    const QStringList labels{QStringLiteral("负 责 人"), QStringLiteral("服务中心地址"), QStringLiteral("接待电话"),
                             QStringLiteral("报修电话"), QStringLiteral("传    真"),    QStringLiteral("负责人电话"),
                             QStringLiteral("服务中心电话"), QStringLiteral("总建筑面积"), QStringLiteral("绿化面积")};
    auto* grid = new QGridLayout;
    // Index i is the box number used by boxText, setBoxText and the OfficeBoxes array, so boxes 0
    // to 8 must keep their positions. Box 9 is the separate multi-line Text9_9.
    for (int i = 0; i < 9; ++i) {
        Text9[size_t(i)] = new QLineEdit;
        Text9[size_t(i)]->setObjectName(QStringLiteral("Text9_%1").arg(i));
        EnterMovesFocus(Text9[size_t(i)]);
    }
    // Box 5 is filled from the loaded data and cannot be typed into, but Command3_Click still
    // passes its text on with the others.
    Text9[5]->setReadOnly(true);
    InstallDecimalFilter(Text9[7]);
    InstallDecimalFilter(Text9[8]);
    // Person in charge and address on the first rows, the telephones in pairs, then the areas.
    grid->addWidget(new QLabel(labels[0]), 0, 0);
    // The grid positions are set by hand because the order on screen differs from the index order:
    // box 5 stands beside box 0, and box 6 comes before box 4.
    grid->addWidget(Text9[0], 0, 1);
    grid->addWidget(new QLabel(labels[5]), 0, 2);
    grid->addWidget(Text9[5], 0, 3, 1, 2);
    grid->addWidget(new QLabel(labels[1]), 1, 0);
    grid->addWidget(Text9[1], 1, 1, 1, 4);
    grid->addWidget(new QLabel(labels[2]), 2, 0);
    grid->addWidget(Text9[2], 2, 1);
    grid->addWidget(new QLabel(labels[3]), 2, 2);
    grid->addWidget(Text9[3], 2, 3, 1, 2);
    grid->addWidget(new QLabel(labels[6]), 3, 0);
    grid->addWidget(Text9[6], 3, 1);
    grid->addWidget(new QLabel(labels[4]), 3, 2);
    grid->addWidget(Text9[4], 3, 3, 1, 2);
    grid->addWidget(new QLabel(labels[7]), 4, 0);
    grid->addWidget(Text9[7], 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("万平方米")), 4, 2);
    grid->addWidget(new QLabel(labels[8]), 5, 0);
    grid->addWidget(Text9[8], 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("平方米")), 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("基本情况")), 6, 0, Qt::AlignTop);
    Text9_9 = new QPlainTextEdit;
    Text9_9->setObjectName(QStringLiteral("Text9_9"));
    Text9_9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(Text9_9, 6, 1, 1, 4);

    auto* docs = new QVBoxLayout;
    auto* docsHead = new QHBoxLayout;
    docsHead->addWidget(new QLabel(QStringLiteral("项目资料")));
    auto* note = new QLabel(QStringLiteral("设计图纸等文件尽量转成PDF格式文件"));
    note->setStyleSheet(QStringLiteral("color: blue"));
    docsHead->addWidget(note);
    docsHead->addStretch();
    docs->addLayout(docsHead);
    ListView1 = new QListWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setResizeMode(QListView::Adjust);
    // Static keeps the user from dragging the icons around, while Adjust lays them out again when
    // the list is resized.
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setGridSize(QSize(110, 70));
    docs->addWidget(ListView1);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("添加资料"));
    Command2 = new QPushButton(QStringLiteral("删除"));
    Command3 = new QPushButton(QStringLiteral("确定"));
    Command4 = new QPushButton(QStringLiteral("关闭"));
    int n = 1;
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setObjectName(QStringLiteral("Command%1").arg(n++));
    // Stays disabled until Combo1_Click has found base data for the chosen office.
    Command3->setEnabled(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const QStringList panelTexts{QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName,
                                 QString(), TodayText(), Now().toString(QStringLiteral("HH:mm"))};
    // The empty panel 4 gets the stretch, which pushes the date and the time in panels 5 and 6 to
    // the right edge.
    for (int i = 0; i < 7; ++i) {
        Panels[size_t(i)] = new QLabel(panelTexts[i]);
        StatusBar1->addWidget(Panels[size_t(i)], i == 4 ? 1 : 0);
    }
    ShowClockIn(Panels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(Panels[6], QStringLiteral("HH:mm"));

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(grid);
    main->addLayout(docs, 1);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);
    resize(TwipsToPixels(9600), TwipsToPixels(8400));

    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { ListView1_DblClick(); });

    work_ = new UnsavedWork(this, QStringLiteral("管理项目信息"));
    work_->watch({Text9[0], Text9[1], Text9[2], Text9[3], Text9[4], Text9[5], Text9[6], Text9[7], Text9[8], Text9_9});
    work_->chooses({Combo1});
    // Lets work_ save through the same handler as the button, so both ways share its checks and
    // messages.
    work_->savesBy([this] { Command3_Click(); });
    BMSZCL();
    CenterForm(this);
}

void frm项目信息::BMSZCL() {
    Combo1->clear();
    try {
        for (const OfficeListEntry& o : LoadCurrentOffices(db_)) Combo1->addItem(o.text(), o.code);
    } catch (const DbError&) {
        // The list keeps the offices read so far.
    }
    // Starts with no office chosen, since a combo box that is not editable selects its first entry
    // by itself. officeCode() is empty until the user picks one.
    Combo1->setCurrentIndex(-1);
}

QString frm项目信息::officeCode() const {
    return Combo1->currentIndex() < 0 ? QString() : OfficeCodeOf(Combo1->currentText());
}

// Hides that box 9 is another widget type than boxes 0 to 8. An index outside 0 to 9 reads as
// empty, and setBoxText ignores it.
QString frm项目信息::boxText(int i) const {
    if (i == 9) return Text9_9->toPlainText();
    return i >= 0 && i < 9 ? Text9[size_t(i)]->text() : QString();
}

void frm项目信息::setBoxText(int i, const QString& text) {
    if (i == 9) Text9_9->setPlainText(text);
    else if (i >= 0 && i < 9) Text9[size_t(i)]->setText(text);
}

void frm项目信息::addItem(const OfficeAttachment& a) {
    // Passing ListView1 to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(SharedStandardIcon(QStyle::SP_FileIcon), a.fileName, ListView1);
    // The key is one leading character followed by the attachment's number. Command2_Click and
    // ListView1_DblClick cut off that character, so a key such as x15 gives 15. The form of the
    // key must change together with both.
    item->setData(Qt::UserRole, a.key());
}

void frm项目信息::Combo1_Click() {
    if (!work_->mayLeave(Combo1)) return;
    // Emptied before the query, so that a failed load does not show the previous office's texts
    // under the new name.
    for (int i = 0; i < kOfficeBoxCount; ++i) setBoxText(i, QString());
    const QString code = officeCode();
    try {
        OfficeBoxes boxes;
        bool found = LoadOfficeBaseData(db_, code, boxes);
        // Without a stored record there is nothing to update, so saving is switched off for this
        // office.
        Command3->setEnabled(found);
        for (int i = 0; i < kOfficeBoxCount; ++i) setBoxText(i, boxes[size_t(i)]);
        ListView1->clear();
        for (const OfficeAttachment& a : LoadAttachments(db_, code)) addItem(a);
    } catch (const DbError& e) {
        MsgBox(e.text(), ExeTitle(), MsgIcon::Information);
    }
    // Takes the texts just put in as the new starting point, as they are not edits by the user.
    work_->mark();
}

void frm项目信息::Command3_Click() {
    BusyCursor wait;
    OfficeBoxes boxes;
    for (int i = 0; i < kOfficeBoxCount; ++i) boxes[size_t(i)] = boxText(i);
    try {
        // False means that the office's record is gone. mark() is skipped then, as it is when an
        // exception is thrown, so the texts do not count as saved.
        if (SaveOfficeBaseData(db_, officeCode(), boxes)) work_->mark();
        else MsgBox(QStringLiteral("该管理处已不存在，资料未保存"));
    } catch (const std::invalid_argument& e) {
        // The message text decides which box gets the focus: one that starts with 绿化 leads to box
        // 8, anything else to box 7. Rewording the messages of SaveOfficeBaseData therefore
        // affects this choice.
        MsgBox(QString::fromStdString(e.what()));
        (QString::fromStdString(e.what()).startsWith(QStringLiteral("绿化")) ? Text9[8] : Text9[7])->setFocus();
    } catch (const DbError& e) {
        MsgBox(e.text());
    }
}

void frm项目信息::Command1_Click() {
    const QString path = ChooseOpenFile(QString(), QString());
    if (path.isEmpty()) return;
    const QString code = officeCode();
    if (code.isEmpty()) {
        MsgBox(QStringLiteral("请先选择管理项目"));
        return;
    }
    const QString name = AttachmentNameOf(path);
    // Compares with the names on screen first, which spares a database call. The Duplicate outcome
    // below covers a name that the list does not show, for example one added elsewhere since it
    // was loaded.
    for (int i = 0; i < ListView1->count(); ++i) {
        if (ListView1->item(i)->text() == name) {
            MsgBox(DuplicateAttachmentText(path));
            return;
        }
    }
    try {
        AddAttachmentResult r = AddAttachment(db_, code, path);
        if (r.outcome == AddAttachmentOutcome::Duplicate) MsgBox(DuplicateAttachmentText(path));
        else if (r.outcome == AddAttachmentOutcome::Added) addItem(r.attachment);
    } catch (const DbError& e) {
        ShowErrorDetails(e, ExeTitle());
    }
}

void frm项目信息::Command2_Click() {
    QListWidgetItem* item = ListView1->currentItem();
    // A current item can exist without being selected, and deleting it would surprise the user.
    if (!item || !item->isSelected()) return;
    if (MsgBox(QStringLiteral("确认要删除 ") + item->text() + QStringLiteral(" 附件?"), QString(), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // Declared inside the try block, so the busy cursor is gone before the handler shows its
        // message.
        BusyCursor wait;
        DeleteAttachment(db_, item->data(Qt::UserRole).toString().mid(1).toLongLong());
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        return;
    }
    // Reached after the database has deleted the attachment. Deleting the item also takes it out
    // of ListView1.
    delete item;
}

void frm项目信息::ListView1_DblClick() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    QString path;
    try {
        BusyCursor wait;
        path = WriteAttachmentToTemp(db_, item->data(Qt::UserRole).toString().mid(1).toLongLong());
    } catch (const DbError& e) {
        MsgBox(e.text());
        return;
    }
    // An empty path means no file was written, so there is nothing to open.
    if (!path.isEmpty()) OpenWithRegisteredProgram(path);
}

void frm项目信息::Command4_Click() { CloseOfficeScreen(this); }
