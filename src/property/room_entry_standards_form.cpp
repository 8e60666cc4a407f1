// The charge standards section of room entry.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/entry_values.h"
#include "property/entry_widgets.h"
#include "property/room_entry_form.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kAdd = QStringLiteral("新增");
// The caption of Command4 doubles as the state of the section: while it reads 取消新增, Command5_Click
// inserts a new standard, otherwise it updates one. Changing the caption elsewhere changes what a
// save does.
const QString kCancelAdd = QStringLiteral("取消新增");
const QColor kReadOnlyBack(230, 230, 232);
}

void frm室数据输入New::buildStandardsUi() {
    Frame3 = new QGroupBox(QStringLiteral("收费标准设置"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // Disabling the frame disables its child widgets with it, so nothing in the section reacts
    // until the frame is enabled.
    Frame3->setEnabled(false);
    auto* v = new QVBoxLayout(Frame3);
    MSFlexGrid1 = new FlexGrid(Frame3);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setMinimumHeight(140);
    v->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    Command4 = new QPushButton(kAdd, Frame3);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command5 = new QPushButton(QStringLiteral("保存"), Frame3);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command6 = new QPushButton(QStringLiteral("删除"), Frame3);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setEnabled(false);
    buttons->addStretch(1);
    for (QPushButton* b : {Command4, Command5, Command6}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them while the user is typing.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    // Text2, Command7 and List2 are children of the frame but in no layout, because the click
    // handlers place them over the grid by setGeometry; a layout would move them back.
    Text2 = new QLineEdit(Frame3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();
    SelectAllOnFocus(Text2);
    Text2->installEventFilter(this);
    Command7 = new QPushButton(QStringLiteral("…"), Frame3);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setAutoDefault(false);
    Command7->hide();
    List2 = new QListWidget(Frame3);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();

    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// Handles Enter in the cell editor and swallows the key. Passed on, it would reach the dialog,
// which may press its default button.
bool frm室数据输入New::eventFilter(QObject* o, QEvent* e) {
    if (o == Text2 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Text2_KeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frm室数据输入New::prepareGrid() {
    MSFlexGrid1->setFixedRows(1);
    // Defines seven columns, the last two without a heading: 5 holds the item code and 6 the
    // TZ_ID. They are hidden by zero width and serve the save and delete handlers. An empty column
    // 6 marks a row that is not saved yet.
    MSFlexGrid1->setFormatString(QStringLiteral("<序|<收费项目|<标准金额|对应科目|对应科目代号||"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setColWidth(5, 0);
    MSFlexGrid1->setColWidth(6, 0);
    MSFlexGrid1->setRows(1);
}

void frm室数据输入New::loadChargeItems() {
    List2->clear();
    try {
        items_ = LoadRoomStandardItems(db_);
        // List2 is filled in the order of items_, so a list row is directly an index into items_.
        // If the query fails, the list stays empty.
        for (const RoomStandardItem& i : items_) List2->addItem(i.text());
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm室数据输入New::hideEditors() {
    Text2->hide();
    Command7->hide();
    List2->hide();
}

void frm室数据输入New::emptyStandards() {
    MSFlexGrid1->setRows(1);
    hideEditors();
}

// Columns only grow here, so the widest text seen so far sets the width. Callers must keep lastCol
// at 4 or below, or the zero-width columns 5 and 6 would become visible.
void frm室数据输入New::widenColumns(int row, int lastCol) {
    QFontMetrics fm(MSFlexGrid1->font());
    for (int c = 0; c <= lastCol; ++c) {
        double w = PixelsToTwips(fm.horizontalAdvance(MSFlexGrid1->textMatrix(row, c)) + 8) + 90;
        if (MSFlexGrid1->colWidth(c) < w) MSFlexGrid1->setColWidth(c, w);
    }
}

void frm室数据输入New::renumber(int from) {
    for (int r = std::max(1, from); r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
}

// Rebuilds the grid from the database, which drops an unsaved row and ends adding. A DbError is
// not caught here, so it reaches the caller with the grid already emptied.
void frm室数据输入New::loadStandards(qint64 sId) {
    emptyStandards();
    Command4->setText(kAdd);
    for (const RoomStandard& s : LoadRoomStandards(db_, sId)) {
        // The row count, header included, is also the index of the row about to be appended and
        // its displayed number: with only the header, the first standard becomes row 1.
        int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        const QString cells[7] = {QString::number(r), s.itemCode + u' ' + s.itemName, s.amount.toString(2), s.subjectName,
                                  s.subjectCode, s.itemCode, QString::number(s.TZ_ID)};
        for (int c = 0; c < 7; ++c) MSFlexGrid1->setTextMatrix(r, c, cells[c]);
        widenColumns(r, 4);
        if (!EditAllowed)
            for (int c = 0; c <= 4; ++c) MSFlexGrid1->setCellBackColor(r, c, kReadOnlyBack);
    }
    if (EditAllowed) {
        Command4->setEnabled(true);
        Command5->setEnabled(true);
        Command6->setEnabled(false);
    }
}

// Places the editor on the current cell. Besides real clicks, other handlers call it after setting
// row and column, so it is the one place that matches the editors, the caption of Command4 and the
// delete button to the current row.
void frm室数据输入New::MSFlexGrid1_Click() {
    hideEditors();
    Command6->setEnabled(false);
    if (!EditAllowed || MSFlexGrid1->rows() <= 1) return;
    int r = MSFlexGrid1->row();
    if (r < 1) return;
    bool saved = !MSFlexGrid1->textMatrix(r, 6).isEmpty();
    Command4->setText(saved ? kAdd : kCancelAdd);
    Command6->setEnabled(saved);
    // Only columns 1 and 2 can hold the editor, so a click on a subject column opens the amount,
    // and one on the number column opens the item.
    if (MSFlexGrid1->col() > 2) MSFlexGrid1->setCol(2);
    if (MSFlexGrid1->col() < 1) MSFlexGrid1->setCol(1);
    int c = MSFlexGrid1->col();
    // Model rows do not count the header, so grid row 1 is model row 0. The rectangle is relative
    // to the viewport and must be mapped to Frame3, the parent of the editors.
    QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(r - MSFlexGrid1->fixedRows(), c));
    QPoint at = MSFlexGrid1->viewport()->mapTo(Frame3, cell.topLeft());
    Text2->setGeometry(QRect(at, cell.size()));
    Text2->setText(MSFlexGrid1->textMatrix(r, c));
    Text2->show();
    Text2->raise();
    Text2->setFocus();
    Text2->selectAll();
    if (c == 1) {
        // The item text is never typed: a saved row keeps its item, and an unsaved one takes it
        // from the list behind Command7.
        Text2->setReadOnly(true);
        if (!saved) {
            // The button is at least 20 pixels wide and sits at the right end of the cell. For a
            // cell at x 40, 100 wide and 18 high, it starts at 120.
            int w = std::max(cell.height(), 20);
            Command7->setGeometry(at.x() + cell.width() - w, at.y(), w, cell.height());
            Command7->show();
            Command7->raise();
            Command7->setFocus();
        }
    } else {
        Command7->hide();
        Text2->setReadOnly(false);
    }
}

void frm室数据输入New::Command7_Click() {
    if (List2->isVisible()) {
        List2->hide();
        return;
    }
    int r = MSFlexGrid1->row();
    QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(r - MSFlexGrid1->fixedRows(), 1));
    QPoint at = MSFlexGrid1->viewport()->mapTo(Frame3, cell.topLeft());
    int h = 120;
    int y = at.y() + cell.height();
    // The list opens below the cell, or above it when it would pass the bottom of the frame. With
    // a frame 260 high and a cell at 150 that is 20 high, 170 + 120 exceeds 260, so the list
    // starts at 30.
    if (y + h > Frame3->height()) y = at.y() - h;
    List2->setGeometry(at.x(), y, cell.width(), h);
    List2->show();
    List2->raise();
}

void frm室数据输入New::List2_Click() {
    int i = List2->currentRow();
    if (i < 0 || i >= items_.size()) return;
    int r = MSFlexGrid1->row();
    const RoomStandardItem& item = items_[i];
    Text2->setText(item.text());
    MSFlexGrid1->setTextMatrix(r, 1, item.text());
    MSFlexGrid1->setTextMatrix(r, 3, item.subjectName);
    MSFlexGrid1->setTextMatrix(r, 4, item.subjectCode);
    // This hidden code is what AddRoomStandard receives; the text in column 1 is for display and
    // for the check that an item was chosen.
    MSFlexGrid1->setTextMatrix(r, 5, item.code);
    MSFlexGrid1->setCol(2);
    // Going through the click handler closes the list and puts the editor on the amount, the next
    // thing to enter.
    MSFlexGrid1_Click();
}

void frm室数据输入New::Text2_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    int r = MSFlexGrid1->row();
    int c = MSFlexGrid1->col();
    if (c == 2) {
        // The text has to be in the cell before the save, because Command5_Click reads the amount
        // from the grid and not from Text2.
        MSFlexGrid1->setTextMatrix(r, 2, Text2->text());
        Text2->hide();
        Command5_Click();
    } else if (c == 1) {
        MSFlexGrid1->setTextMatrix(r, 1, Text2->text());
        widenColumns(r, 1);
        MSFlexGrid1->setCol(2);
        MSFlexGrid1_Click();
    }
}

void frm室数据输入New::Command4_Click() {
    if (Command4->text() == kAdd) {
        int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setRow(r);
        MSFlexGrid1->setCol(1);
        // The new row has an empty column 6, so the click handler takes it as unsaved, switches
        // the caption to 取消新增 and offers the item button.
        MSFlexGrid1_Click();
        return;
    }
    // New rows are appended at the end, so cancelling drops the last row; the test keeps the
    // header.
    if (MSFlexGrid1->rows() > 1) MSFlexGrid1->setRows(MSFlexGrid1->rows() - 1);
    hideEditors();
    Command4->setText(kAdd);
}

void frm室数据输入New::Command5_Click() {
    int r = MSFlexGrid1->row();
    if (r < 1 || r >= MSFlexGrid1->rows()) {
        MsgBox(QStringLiteral("请输入数据"), kAppTitle);
        return;
    }
    const QString typed = MSFlexGrid1->textMatrix(r, 2);
    // An empty amount parses as zero, so it gets the prompt for missing data below instead of the
    // message about a wrong number.
    const AmountResult parsed = ParseAmount(typed, {.emptyIsZero = true});
    if (parsed.status == AmountResult::NotANumber) {
        MsgBox(QStringLiteral("标准金额“%1”不是数字，请改正！").arg(typed.trimmed()), kAppTitle);
        return;
    }
    if (parsed.status == AmountResult::OutOfRange) {
        MsgBox(parsed.message(), kAppTitle);
        return;
    }
    const Money amount = parsed.value;
    if (amount.isZero() || MSFlexGrid1->textMatrix(r, 1).isEmpty()) {
        MsgBox(QStringLiteral("请输入数据"), kAppTitle);
        return;
    }
    bool adding = Command4->text() == kCancelAdd;
    try {
        if (adding) {
            if (loadedRoom() == 0) {
                MsgBox(QStringLiteral("请输入数据"), kAppTitle);
                return;
            }
            qint64 id = AddRoomStandard(db_, loadedRoom(), MSFlexGrid1->textMatrix(r, 5), amount);
            saved_ = true;
            // Storing the key turns the row into a saved one: later clicks allow deleting it, and
            // a later save updates it.
            MSFlexGrid1->setTextMatrix(r, 6, QString::number(id));
        } else {
            QString key = MSFlexGrid1->textMatrix(r, 6);
            if (key.isEmpty()) return;
            ChangeRoomStandardAmount(db_, key.toLongLong(), amount);
            saved_ = true;
        }
    } catch (const DbError& e) {
        ShowSaveError(e);
        return;
    }
    hideEditors();
    Command6->setEnabled(false);
    // After an insert another empty row is opened at once, so several items can be entered in a
    // row; 取消新增 removes the last empty one.
    if (adding) {
        int n = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(n + 1);
        MSFlexGrid1->setRow(n);
        MSFlexGrid1->setCol(1);
        MSFlexGrid1_Click();
    }
}

void frm室数据输入New::Command6_Click() {
    int r = MSFlexGrid1->row();
    QString key = MSFlexGrid1->textMatrix(r, 6);
    // The header and rows without a key are passed over, since there is nothing in the database to
    // delete for them.
    if (r < 1 || key.isEmpty()) return;
    if (MsgBox(QStringLiteral("是否要删除") + MSFlexGrid1->textMatrix(r, 1) + QStringLiteral("收费标准?"), kAppTitle,
               MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteRoomStandard(db_, key.toLongLong());
        saved_ = true;
    } catch (const DbError& e) {
        ShowSaveError(e);
        return;
    }
    hideEditors();
    if (MSFlexGrid1->rows() <= 2) {
        MSFlexGrid1->setRows(1);
    } else {
        MSFlexGrid1->removeItem(r);
        // The rows below the removed one have moved up, so numbering restarts at r. Deleting row 2
        // of 4 renumbers rows 2 and 3 and stays on 2; deleting row 4 moves the current row to 3.
        renumber(r);
        MSFlexGrid1->setRow(std::min(r, MSFlexGrid1->rows() - 1));
    }
    Command6->setEnabled(false);
}

void frm室数据输入New::Combo2_Click() {
    if (!Combo2->isEnabled() || !EditAllowed) return;
    int i = Combo2->currentIndex();
    // Entry 0 stands for no graded standard, so entry i belongs to graded_[i - 1], and i may equal
    // the size of the list.
    if (i <= 0 || i > graded_.size()) {
        Label1_4->clear();
        return;
    }
    const RoomGradedStandard& g = graded_[i - 1];
    // The area and the parts it is the sum of, each read whole: no standard on a part's
    // leading digits, nor on an empty sum.
    const std::pair<int, const char16_t*> boxes[] = {{5, u"住房面积"}, {6, u"车位面积"}, {4, u"建筑面积"}};
    for (const auto& [box, label] : boxes)
        if (!ParseAreaText(Text1[box]->text())) {
            Label1_4->clear();
            MsgBox(AreaProblemText(QString::fromUtf16(label)), kAppTitle);
            return;
        }
    const double area = *ParseAreaText(Text1[4]->text());
    Label1_4->setText(GradedStandardLine(g, area));
    std::optional<Money> amount = GradedMonthlyAmount(area, g);
    qint64 room = loadedRoom();
    // The line above is shown in any case, but a standard is added only for a loaded room whose
    // grid has no rows, where an unsaved row counts too.
    if (!amount || room == 0 || MSFlexGrid1->rows() > 1) return;
    try {
        if (AddGradedFirstStandard(db_, room, g.itemCode, *amount)) saved_ = true;
        // Reloads whether or not the row was added, so a first standard saved meanwhile by another
        // workstation appears in the grid.
        loadStandards(room);
    } catch (const DbError& e) {
        ShowSaveError(e);
    }
}
