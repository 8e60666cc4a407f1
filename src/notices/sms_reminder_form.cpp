/*
 * Lists the households of an office that owe on the chosen charge items up to a month, and queues
 * a text message to the ones that are ticked. Command1_Click runs the query into rows and copies
 * it to the grid; ticks live in the grid alone, and Command5_Click maps them back to rows by
 * position. Changing the office, the month or an item empties the list, so it cannot be sent under
 * a choice it was not made for. The opening and closing texts are templates, loaded at the start
 * and saved on request.
 */
#include "notices/sms_reminder_form.h"
#include "common/date_box.h"
#include "common/unsaved_work.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "notices/notice_data.h"
#include "notices/notice_layout.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The mark is also the state: ticked compares the cell's text with it, and no separate list of
// ticks is kept.
const QString kSmsTick = QStringLiteral("√");
// The mobile number's column in the grid, which has to move along with the heading string and the
// cells filled in Command1_Click.
constexpr int kSmsPhoneCol = 7;
}

frm欠费短信提醒::frm欠费短信提醒(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frm欠费短信提醒"));
    setWindowTitle(QStringLiteral("欠费短信提醒"));
    auto* root = new QVBoxLayout(this);
    auto* split = new QHBoxLayout;
    auto* frame1 = new QGroupBox(QStringLiteral("管理处"), this);
    auto* fl = new QVBoxLayout(frame1);
    Combo1 = new QComboBox(frame1);
    Combo1->setPlaceholderText(QStringLiteral("选择管理处"));
    fl->addWidget(Combo1);
    auto* itemsRow = new QHBoxLayout;
    itemsRow->addWidget(new QLabel(QStringLiteral("收费项目"), frame1));
    Check3 = new QCheckBox(QStringLiteral("全选"), frame1);
    itemsRow->addWidget(Check3);
    fl->addLayout(itemsRow);
    TreeView1 = new QTreeWidget(frame1);
    TreeView1->setHeaderHidden(true);
    fl->addWidget(TreeView1, 1);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(new QLabel(QStringLiteral("统计年月"), frame1));
    DTPicker1 = new DateBox(Today(), frame1);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyyMM"));
    monthRow->addWidget(DTPicker1);
    fl->addLayout(monthRow);
    Check1 = new QCheckBox(QStringLiteral("  选择全部客户"), frame1);
    fl->addWidget(Check1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("统计"), frame1);
    Command2 = new QPushButton(QStringLiteral("输出EXCEL"), frame1);
    Command3 = new QPushButton(QStringLiteral("退出"), frame1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    fl->addLayout(buttons);
    split->addWidget(frame1);

    auto* right = new QVBoxLayout;
    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(QStringLiteral("短信前段内容"), this), 0, 0);
    texts->addWidget(new QLabel(QStringLiteral("短信末段内容"), this), 0, 1);
    auto* sendRow = new QHBoxLayout;
    Command4 = new QPushButton(QStringLiteral("保存为模板"), this);
    Command5 = new QPushButton(QStringLiteral("发送"), this);
    sendRow->addStretch();
    sendRow->addWidget(Command4);
    sendRow->addWidget(Command5);
    texts->addLayout(sendRow, 0, 2);
    Text1 = new QPlainTextEdit(this);
    Text2 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    for (QPlainTextEdit* t : {Text1, Text2}) {
        t->setTabChangesFocus(true);
        t->setMaximumHeight(110);
    }
    texts->addWidget(Text1, 1, 0);
    texts->addWidget(Text2, 1, 1, 1, 2);
    right->addLayout(texts);
    Label5 = new QLabel(QStringLiteral("欠费清单"), this);
    Label5->setAlignment(Qt::AlignCenter);
    right->addWidget(Label5);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setFormatString(QStringLiteral("<序 |选择|<地址|<姓名|<项目名称|<欠费时段|>欠费金额|<移动电话"));
    MSFlexGrid1->setFixedCols(2);
    // Row 0 is the heading, so one row means an empty list.
    MSFlexGrid1->setRows(1);
    right->addWidget(MSFlexGrid1, 1);
    split->addLayout(right, 1);
    root->addLayout(split, 1);
    auto* status = new QStatusBar(this);
    Panel1 = new QLabel(status);
    status->addWidget(Panel1, 1);
    root->addWidget(status);

    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(true);
    // clicked reports the user's action and not setChecked. With toggled, unticking one row or
    // item would clear the box and so run the handler that unticks all the others.
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // itemChanged also fires for changes made by code, so methods that set many ticks raise
    // syncing_ first.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid1_Click(row); });
    // Lets eventFilter see the grid's key presses before the grid itself does.
    MSFlexGrid1->installEventFilter(this);
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { clearList(); });
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { clearList(); });
    work_ = new UnsavedWork(this, QStringLiteral("短信模板"));
    work_->watch({Text1, Text2});
    work_->savesBy([this] { Command4_Click(); });
    Form_Load();
}

// The keyboard's click on a row: the space bar ticks or unticks the current row.
bool frm欠费短信提醒::eventFilter(QObject* watched, QEvent* event) {
    // The cast is valid because the event type has been tested first. Returning true keeps the
    // grid from handling the space bar as well.
    if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        MSFlexGrid1_Click(MSFlexGrid1->row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm欠费短信提醒::Form_Load() {
    try {
        // Building the tree sets check states, which fires itemChanged. The flag is lowered in the
        // DbError branch too, or the tree's ticks would go unanswered from then on.
        syncing_ = true;
        TreeView1->clear();
        for (const SmsCategory& c : SmsItemTree(db_)) {
            auto* cat = new QTreeWidgetItem(TreeView1, {c.category});
            cat->setData(0, Qt::UserRole, QStringLiteral("S") + c.category);
            cat->setCheckState(0, Qt::Unchecked);
            for (const QString& n : c.displayNames) {
                auto* item = new QTreeWidgetItem(cat, {n});
                // The letter in front tells an item from a category. Command1_Click cuts it off
                // with mid(1), so "XWater" becomes "Water"; a longer prefix would spoil the names
                // passed to the query.
                item->setData(0, Qt::UserRole, QStringLiteral("X") + n);
                item->setCheckState(0, Qt::Unchecked);
            }
        }
        TreeView1->expandAll();
        syncing_ = false;
        Combo1->clear();
        for (const OfficeEntry& o : LoadOffices(db_)) Combo1->addItem(o.text(), o.code);
        Combo1->setCurrentIndex(-1);
        Text1->setPlainText(ReadSmsTemplate(true));
        Text2->setPlainText(ReadSmsTemplate(false));
        // Reached only when both templates have been read, so the freshly loaded texts are not
        // taken for the user's edits.
        work_->mark();
    } catch (const DbError& e) {
        syncing_ = false;
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

void frm欠费短信提醒::Check3_Click() {
    syncing_ = true;
    const Qt::CheckState s = Check3->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* cat = TreeView1->topLevelItem(i);
        cat->setCheckState(0, s);
        for (int j = 0; j < cat->childCount(); ++j) cat->child(j)->setCheckState(0, s);
    }
    syncing_ = false;
    // Once after the whole tree is set, as syncing_ kept the single changes from doing it.
    clearList();
}

void frm欠费短信提醒::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (syncing_) return;
    clearList();
    if (node->checkState(0) == Qt::Unchecked) Check3->setChecked(false);  // not every item any more
    // A leaf has nothing to pass on. Its category's tick is left alone, which does no harm because
    // the query reads the leaves.
    if (node->parent()) return;
    syncing_ = true;
    // A category hands its own state to its items, with syncing_ up so that they do not each come
    // back here.
    for (int j = 0; j < node->childCount(); ++j) node->child(j)->setCheckState(0, node->checkState(0));
    syncing_ = false;
}

QString frm欠费短信提醒::cutoffMonth() const { return YearMonth::FromDate(DTPicker1->date()); }

void frm欠费短信提醒::Command1_Click() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处！"));
        return;
    }
    QStringList names;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* n = TreeView1->topLevelItem(i)->child(j);
            if (n->checkState(0) == Qt::Checked) names << n->data(0, Qt::UserRole).toString().mid(1);
        }
    if (names.isEmpty()) {
        MsgBox(QStringLiteral("未选择收费项目，请选择收费项目！"));
        return;
    }
    // The result is held apart until the query succeeds, so an error leaves the former list on
    // show. It goes into rows after clearList, which would otherwise empty it.
    QList<ArrearsRow> result;
    try {
        result = ArrearsStatistic(db_, OfficeCodeOf(Combo1->currentText()), names, cutoffMonth());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
        return;
    }
    clearList();
    rows = result;
    // The new rows start unticked: so does the box that ticks them all.
    Check1->setChecked(false);
    MSFlexGrid1->setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const ArrearsRow& r = rows[i];
        // Grid row g shows rows[g - 1], below the heading. Command5_Click depends on this, so
        // neither side may be sorted or filtered alone.
        const int g = i + 1;
        const QStringList cells = {QString::number(g), QString(), r.地址, r.姓名, r.显示名称, r.period(),
                                   r.欠费金额.toString(2), r.移动电话};
        for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(g, c, cells[c]);
        // Shades rows 2, 4, 6 and so on, leaving out the two fixed columns.
        if (g % 2 == 0)
            for (int c = 2; c <= 7; ++c) MSFlexGrid1->setCellBackColor(g, c, QColor(0xE0, 0xE0, 0xE0));
    }
    for (int c = 1; c <= 7; ++c) {
        int need = 0;
        // Measures the heading and at most 199 data rows, which bounds the work on a long list.
        // Columns are widened where needed and not narrowed.
        for (int g = 0; g < std::min(MSFlexGrid1->rows(), 200); ++g) need = std::max(need, MSFlexGrid1->cellWidthNeeded(g, c));
        const double twips = PixelsToTwips(need) + 95;
        if (MSFlexGrid1->colWidth(c) < twips) MSFlexGrid1->setColWidth(c, twips);
    }
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setMergeCol(2, true);
}

void frm欠费短信提醒::clearList() {
    // Rows and grid are emptied together to keep their positions matched, and the last send's
    // message goes with them.
    rows.clear();
    MSFlexGrid1->setRows(1);
    Panel1->clear();
}

bool frm欠费短信提醒::ticked(int row) const { return MSFlexGrid1->textMatrix(row, 1) == kSmsTick; }

void frm欠费短信提醒::setTick(int row, bool on) { MSFlexGrid1->setTextMatrix(row, 1, on ? kSmsTick : QString()); }

void frm欠费短信提醒::MSFlexGrid1_Click(int row) {
    // The heading and rows out of range are ignored; the space bar can lead here while the list is
    // empty.
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    // Without a mobile number there is nowhere to send, so the row cannot be ticked. Check1_Click
    // applies the same rule when ticking all.
    if (MSFlexGrid1->textMatrix(row, kSmsPhoneCol).isEmpty()) return;
    setTick(row, !ticked(row));
    if (!ticked(row)) Check1->setChecked(false);  // not every household any more
}

void frm欠费短信提醒::Check1_Click() {
    for (int row = 1; row < MSFlexGrid1->rows(); ++row) {
        if (Check1->isChecked()) {
            if (!MSFlexGrid1->textMatrix(row, kSmsPhoneCol).isEmpty()) setTick(row, true);
        } else setTick(row, false);
    }
}

void frm欠费短信提醒::Command2_Click() {
    ShowGridExport(MSFlexGrid1, QStringLiteral("应收帐款到期提醒清单"), QStringLiteral("应收帐款到期提醒清单"),
                   QStringLiteral("统计截止年月：") + cutoffMonth(), this);
}

void frm欠费短信提醒::Command4_Click() {
    try {
        WriteSmsTemplate(true, Text1->toPlainText());
        WriteSmsTemplate(false, Text2->toPlainText());
        // Skipped when either write fails, so the texts still count as unsaved.
        work_->mark();
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), kAppTitle);
    }
}

void frm欠费短信提醒::Command5_Click() {
    if (MSFlexGrid1->rows() <= 1 || rows.isEmpty()) {
        MsgBox(QStringLiteral("您没有需要发送的欠费信息！"), kAppTitle, MsgIcon::Information);
        return;
    }
    Panel1->setText(QStringLiteral("请稍候，正在发送！"));
    QList<ArrearsRow> chosen;
    // Both the grid and rows bound the loop, so a tick is not looked up past the end of the data.
    for (int row = 1; row < MSFlexGrid1->rows() && row - 1 < rows.size(); ++row)
        if (ticked(row)) chosen << rows[row - 1];
    if (chosen.isEmpty()) {
        Panel1->setText(QStringLiteral("没有发送短信。"));
        MsgBox(QStringLiteral("您没有勾选要提醒的业户，没有发送任何短信。"), kAppTitle, MsgIcon::Information);
        return;
    }
    // Line ends are first brought down to a single form and then widened, so an existing pair does
    // not gain a second carriage return: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    auto crlf = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n")); };
    QStringList noNumber;
    const QList<ReminderMessage> messages =
        ComposeReminders(chosen, crlf(Text1->toPlainText()), crlf(Text2->toPlainText()), gDeptCode, Now(), &noNumber);
    try {
        // The chosen households may yield no message at all; the database is then left alone and
        // the closing text reports 0.
        if (!messages.isEmpty()) {
            const int again = RemindersQueuedToday(db_, messages, Today());
            // Answering no cancels the whole batch, and yes queues it whole, including the
            // messages already sent today.
            if (again > 0 &&
                MsgBox(QStringLiteral("其中%1条短信今天已经发送过，是否再次发送？").arg(again), kAppTitle, MsgIcon::Question,
                       MsgButtons::YesNo) != MsgResult::Yes) {
                Panel1->setText(QStringLiteral("发送取消！"));
                return;
            }
            // This puts the messages in a queue, which is why the closing text speaks of messages
            // queued.
            QueueReminders(db_, messages);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
        Panel1->clear();
        return;
    }
    QString done = QStringLiteral("发送结束！共%1条短信已排入发送队列。").arg(messages.size());
    if (!noNumber.isEmpty()) done += QStringLiteral("其中%1户没有有效的手机号码，未发送。").arg(noNumber.size());
    Panel1->setText(done);
}
