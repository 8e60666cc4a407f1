/*
 * Lists the rooms of a committee with their fund accounts and edits them in a modal dialog, one
 * row at a time. The dialog works directly on the list's grid: it reads the current row from it,
 * moves that row up and down, and writes saved values back. The grid text is therefore both the
 * display and the record of what was last read, which a save needs to detect changes made
 * elsewhere. Two hidden columns carry the room and account keys.
 */
#include "households/fund_accounts_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/ui_services.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The grid column of box i.
int FundColumnOf(int box) { return box < 2 ? kFundColAccount + box : kFundColFirstAmount + box - 2; }
}

// Without a matching request the committee key stays 0 and the list opens empty.
frm业主开户数据::frm业主开户数据(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm业主开户数据"));
    setWindowTitle(QStringLiteral("业主开户数据"));
    resize(TwipsToPixels(14000), TwipsToPixels(6600));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The two empty headings at the end belong to the key columns, which are hidden below by a
    // width of 0.
    Grid1->setFormatString(QStringLiteral("^序|<业主号              |<业主姓名  |<路        |<弄  |<支弄|<号  |<室    |<房屋性质|"
                                          ">维修基金|>街坊基金|>水电基金|<购房日期  |<分摊日期  |<开户日期  ||"));
    Grid1->setFixedCols(1);
    Grid1->setSelectionByRow(true);
    Grid1->setRows(1);
    Grid1->setColWidth(kFundColRoomKey, 0);
    Grid1->setColWidth(kFundColAccountKey, 0);
    outer->addWidget(Grid1, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("修改开户数据"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // Activating a row opens the editor just as the button does.
    connect(Grid1, &QAbstractItemView::activated, this, [this] { Command1_Click(); });
    if (const auto* r = RequestAs<FundAccountListRequest>(request)) request_ = *r;
    ListAccounts();
}

// Gives the screen a new committee to list. A request of another type leaves the present committee
// in place, and its accounts are simply read again.
void frm业主开户数据::takeRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<FundAccountListRequest>(request)) request_ = *r;
    ListAccounts();
}

// Rebuilds the grid from the database, with the first room current.
void frm业主开户数据::ListAccounts() {
    Label1->setText(request_.committeeCode.isEmpty() ? QString()
                                                     : QStringLiteral("业主委员会：") + request_.committeeCode + u' ' +
                                                           request_.committeeName);
    // The old rows go before the new ones are read, so a failed load cannot leave another
    // committee's accounts under the new heading.
    Grid1->setRows(1);
    if (request_.committeeId == 0) return;
    try {
        const QList<FundAccountRow> rows = LoadFundAccountRows(db_, request_.committeeId);
        Grid1->setRows(int(rows.size()) + 1);
        int r = 1;
        for (const FundAccountRow& a : rows) {
            // Columns 0 to 8 in grid order. Boxes 0 and 1 stand in front of the address, which is
            // why the loop over the boxes below starts at 2.
            const QString fixed[] = {QString::number(r), a.boxes[0], a.boxes[1], a.street, a.lane, a.subLane,
                                     a.houseNo,          a.room,     a.nature};
            for (int c = 0; c < 9; ++c) Grid1->setTextMatrix(r, c, fixed[c]);
            for (int i = 2; i < kFundBoxes; ++i) Grid1->setTextMatrix(r, FundColumnOf(i), a.boxes[i]);
            Grid1->setTextMatrix(r, kFundColRoomKey, QString::number(a.sId));
            // An empty key marks a room without an account; the dialog reads it as 0, and saving
            // then creates one.
            Grid1->setTextMatrix(r, kFundColAccountKey, a.szId ? QString::number(a.szId) : QString());
            ++r;
        }
        GridAutoColWidthAll(*Grid1, this);
        // Fitting the widths covers all columns, so the key columns have to be hidden again
        // afterwards.
        Grid1->setColWidth(kFundColRoomKey, 0);
        Grid1->setColWidth(kFundColAccountKey, 0);
        if (Grid1->rows() > 1) Grid1->setRow(1);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// Opens the editor on the current row, or on the first room when the heading is current. exec
// blocks until the dialog closes, so the grid it borrows outlives it.
void frm业主开户数据::Command1_Click() {
    if (Grid1->rows() <= 1) return;
    if (Grid1->row() < 1) Grid1->setRow(1);
    frm添加与修改 panel(db_, Grid1, request_.committeeCode, this);
    panel.ShowCurrentRow();
    panel.exec();
}

// The grid stays the property of the list; the dialog only keeps a pointer to it. The boxes are
// empty until ShowCurrentRow is called.
frm添加与修改::frm添加与修改(Db& db, FlexGrid* grid, const QString& committeeCode, QWidget* parent)
    : QDialog(parent), db_(db), grid_(grid), code_(committeeCode) {
    setObjectName(QStringLiteral("frm添加与修改"));
    setWindowTitle(QStringLiteral("修改开户数据"));
    auto* outer = new QVBoxLayout(this);
    Label1_2 = new QLabel(this);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    Label1_2->setStyleSheet(QStringLiteral("color: blue;"));
    outer->addWidget(Label1_2);
    auto* form = new QFormLayout;
    const char* labels[] = {"业主号", "业主姓名", "维修基金", "街坊基金", "水电基金", "购房日期", "分摊日期", "开户日期"};
    for (int i = 0; i < kFundBoxes; ++i) {
        Text2[i] = new QLineEdit(this);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[i]->installEventFilter(this);
        form->addRow(QString::fromUtf8(labels[i]), Text2[i]);
    }
    Text2[0]->setMaxLength(18);
    // Only digits can be typed, up to the 18 that CheckFundAccount requires; the exact length is
    // tested there and not here.
    Text2[0]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), Text2[0]));
    for (int i = 2; i <= 4; ++i) InstallDecimalFilter(Text2[i]);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Command3[0] = new QPushButton(this);
    Command3[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command3[0]->setToolTip(QStringLiteral("下一户"));
    Command3[1] = new QPushButton(this);
    Command3[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Command3[1]->setToolTip(QStringLiteral("上一户"));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    for (int i = 0; i < 2; ++i) Command3[i]->setObjectName(QStringLiteral("Command3_%1").arg(i));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command3[0], Command3[1], Command1, Command2}) {
        // Buttons in a dialog react to Enter by default. With this off, pressing Enter in a box
        // does not trigger one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    // Shows the current length of the account number while it is typed, as a help in reaching 18
    // digits.
    connect(Text2[0], &QLineEdit::textChanged, this,
            [this](const QString& t) { StatusBar1->showMessage(QStringLiteral("%1位").arg(t.size())); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (int i = 0; i < 2; ++i) connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
}

void frm添加与修改::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Text2[0]->setFocus();
    selectAccountTail();
}

// Only watches for focus entering a box; the event itself goes on to the box unchanged.
bool frm添加与修改::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < kFundBoxes; ++i)
            if (o == Text2[i]) Text2_GotFocus(i);
    return QDialog::eventFilter(o, e);
}

// Selects from the ninth character to the end, so typing replaces the tail and keeps the
// beginning: of 18 digits the last ten are selected. The delay lets the handling of the focus
// finish first, which would otherwise change the selection.
void frm添加与修改::selectAccountTail() {
    QTimer::singleShot(0, Text2[0], [box = Text2[0]] { box->setSelection(8, std::max(0, int(box->text().size()) - 8)); });
}

// The account number gets only its tail selected, the other boxes their whole text.
void frm添加与修改::Text2_GotFocus(int index) {
    if (index == 0) selectAccountTail();
    else QTimer::singleShot(0, Text2[index], &QLineEdit::selectAll);
}

// Returns the row as last loaded or saved, whatever has been typed in the boxes since.
FundBoxes frm添加与修改::rowBoxes(int row) const {
    FundBoxes b;
    for (int i = 0; i < kFundBoxes; ++i) b[i] = grid_->textMatrix(row, FundColumnOf(i));
    return b;
}

// Fills the boxes and the address line from the grid's current row; with no data row current it
// does nothing.
void frm添加与修改::ShowCurrentRow() {
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows()) return;
    // selectRow counts from the first data row, whereas row includes the heading.
    grid_->selectRow(row - 1);
    const FundBoxes b = rowBoxes(row);
    for (int i = 0; i < kFundBoxes; ++i) Text2[i]->setText(b[i]);
    // A room without an account starts with the committee code, whose first seven characters are
    // what the account number has to begin with.
    if (b[0].isEmpty()) Text2[0]->setText(code_);
    QString address = grid_->textMatrix(row, kFundColStreet);
    const std::pair<int, const char*> parts[] = {
        {kFundColLane, "弄"}, {kFundColSubLane, "支弄"}, {kFundColHouseNo, "号"}, {kFundColRoom, "室"}};
    // Each part is followed by its word, and empty parts are left out together with it: lane 12,
    // no sub-lane, house 3 and room 401 add 12弄3号401室 to the street.
    for (const auto& [col, word] : parts) {
        const QString cell = grid_->textMatrix(row, col);
        if (!cell.isEmpty()) address += cell + QString::fromUtf8(word);
    }
    Label1_2->setText(address);
}

// Index 0 goes to the next room and 1 to the previous. At either end the row stays, and only the
// focus returns to the account number.
void frm添加与修改::Command3_Click(int index) {
    const int row = grid_->row();
    const int next = index == 0 ? row + 1 : row - 1;
    if (next >= 1 && next < grid_->rows()) {
        grid_->setRow(next);
        ShowCurrentRow();
    }
    Text2[0]->setFocus();
    selectAccountTail();
}

// Checks the boxes, saves them and brings the grid row up to date. The dialog stays open
// afterwards, so the user can go on to the next room.
void frm添加与修改::Command1_Click() {
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows()) return;
    FundBoxes b;
    for (int i = 0; i < kFundBoxes; ++i) b[i] = Text2[i]->text();
    if (auto problem = CheckFundAccount(b, code_)) {
        MsgBox(problem->message, kAppTitle, MsgIcon::Information);
        Text2[problem->box]->setFocus();
        // Box 0 has two checks, and only the message of the second contains 前7位, so this test
        // depends on that wording in CheckFundAccount. The seven characters that do not match are
        // then selected. The timer is queued after setFocus so that this selection follows the one
        // of the tail.
        if (problem->box == 0 && problem->message.contains(QStringLiteral("前7位")))
            QTimer::singleShot(0, Text2[0], [box = Text2[0]] { box->setSelection(0, 7); });
        return;
    }
    try {
        const qint64 szId = grid_->textMatrix(row, kFundColAccountKey).toLongLong();
        // rowBoxes supplies the values as last read, against which the database is compared; b
        // holds what was typed.
        const SavedFundAccount saved = SaveFundAccount(db_, szId, grid_->textMatrix(row, kFundColRoomKey).toLongLong(), b,
                                                       rowBoxes(row));
        // Key 0 means the room has no house nature. Nothing was saved, and the typed text stays in
        // the boxes.
        if (saved.szId == 0) {
            MsgBox(kFundNoNatureText, QStringLiteral("警告"));
            return;
        }
        // Without the new key in the grid, another 确定 on this row would try to create a second
        // account.
        grid_->setTextMatrix(row, kFundColAccountKey, QString::number(saved.szId));
        // The stored texts become the values that the next save of this row is compared with.
        for (int i = 0; i < kFundBoxes; ++i) grid_->setTextMatrix(row, FundColumnOf(i), saved.stored[i]);
    } catch (const DbError& e) {
        ReportDbError(e);
    }
}

// Drops only what is still in the boxes; rows already saved keep their values.
void frm添加与修改::Command2_Click() { reject(); }
