/*
 * Runs the complaint side of the service desk form: entering, changing, voiding and listing
 * complaints. The caption of Command30 is the mode switch: while it reads 取消 the boxes hold a new
 * complaint and Command40 inserts it, otherwise Command40 updates the one in shownComplaint_. The
 * grid doubles as the store behind the boxes, so a save first writes its row and then calls
 * MSFlexGrid11_Click, which loads the boxes, the hidden ids and shownComplaint_ back from the
 * cells. complaintWork_ has to be marked before that call, because the handler asks mayLeaveRow
 * whether the current entry may be left.
 */
#include "common/clock.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "services/date_time_picker.h"
#include "services/service_desk_form.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
// Pale yellow laid over columns 1 to 15 of complaints that are not handled; column 0 is left out.
const QColor kUnhandledColour(255, 254, 206);

// A ConcurrencyError, or an error whose number is 0, carries a sentence meant for the clerk and is
// shown bare. Any other error gets its number in front of the text.
void ComplaintSaveError(const DbError& e) {
    if (dynamic_cast<const ConcurrencyError*>(&e) || e.number() == 0) MsgBox(e.text(), kAppTitle);
    else MsgBox(QStringLiteral("出现错误\n%1 %2").arg(e.number()).arg(e.text()), kAppTitle);
}

// Chooses the first entry whose name (the text after its first blank) is `name`; none: no change.
void ChooseByName(QComboBox* combo, const QString& name) {
    // The name may come from an empty grid cell. Without this return, an entry that has no name
    // part could match it and change the selection.
    if (name.isEmpty()) return;
    for (int i = 0; i < combo->count(); ++i)
        if (PickListName(combo->itemText(i)) == name) {
            combo->setCurrentIndex(i);
            return;
        }
}
}

// Takes a snapshot of the entry for the checks and the save. The household and room ids are in no
// box: they come from the last tree pick or grid click and are 0 after a fresh start, so a typed
// name alone carries no ids.
ComplaintInput frm服务受理::complaintInput() const {
    ComplaintInput in;
    in.complainant = Text10[1]->text();
    in.householdId = Text10Tag1;
    in.roomId = complaintRoom;
    in.address = Text10[2]->text();
    in.phone = Text10[3]->text();
    in.content = Text10_4->toPlainText();
    in.time = Text10[0]->text();
    in.categoryEntry = Combo40->currentText();
    in.channelEntry = Combo50->currentText();
    in.receptionist = Combo20->currentText();
    in.officeCode = complaintOfficeCode();
    return in;
}

void frm服务受理::Command30_Click() {
    if (Command30->text() == QStringLiteral("取消")) {
        Command30->setText(QStringLiteral("新投诉"));
        complaintWork_->mark();  // the new complaint is dropped by the clerk's own 取消
        // Goes back to the grid's current row. With an empty list the handler returns at once and
        // the boxes keep their text; Command40 then leads to UpdateDataTS, which refuses because
        // shownComplaint_ has no id.
        MSFlexGrid11_Click();
        return;
    }
    Command30->setText(QStringLiteral("取消"));
    // The array may hold null slots, hence the test. The content is a separate member and is
    // cleared on its own below.
    for (QLineEdit* box : Text10)
        if (box) box->clear();
    Text10_4->clear();
    Text10[0]->setText(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    Text10[1]->setFocus();
    Text10[5]->setText(QStringLiteral("<保存时自动生成>"));
    Command40->setEnabled(true);
    Command130->setEnabled(false);
    // Without this reset the new complaint would be saved with the household and room of the one
    // shown before.
    Text10Tag1 = complaintRoom = 0;
    // An empty row stands for "no complaint shown": the void handler stops on it and no grid row
    // counts as the shown one.
    shownComplaint_ = ComplaintRow{};
    complaintWork_->mark();
}

void frm服务受理::Command40_Click() {
    if (Command30->text() == QStringLiteral("取消")) SaveDataTS();
    else UpdateDataTS();
}

void frm服务受理::SaveDataTS() {
    const ComplaintInput in = complaintInput();
    // The input carries just the texts of the two combos, so whether an entry is really chosen
    // goes along as a flag; index -1 means none.
    if (const QString problem = CheckNewComplaint(in, Combo40->currentIndex() >= 0, Combo50->currentIndex() >= 0);
        !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    ComplaintRow c;
    {
        BusyCursor busy;
        try {
            c = SaveComplaint(db_, in, gDeptCode, gDeptName);
        } catch (const DbError& e) {
            ComplaintSaveError(e);
            return;
        }
    }
    Text10[5]->setText(c.number);
    // Must come before MSFlexGrid11_Click below: the entry is stored by now, and the handler would
    // otherwise treat it as unsaved and ask about it.
    complaintWork_->mark();
    // Row 0 is the header, so the row count is also the index of the next row. With three
    // complaints rows() is 4: the new one goes into row 4 and the count becomes 5.
    const int row = MSFlexGrid11->rows();
    MSFlexGrid11->setRows(row + 1);
    writeComplaintRow(row, c);
    MSFlexGrid11->setRow(row);
    MSFlexGrid11_Click();
}

// Sends the boxes as an update of the complaint named by shownComplaint_.number, then shows what
// the database call returned rather than what was typed. A failed check or a failed update leaves
// the grid, the boxes and shownComplaint_ as they were.
void frm服务受理::UpdateDataTS() {
    const ComplaintInput in = complaintInput();
    if (const QString problem = CheckComplaintUpdate(in); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    if (shownComplaint_.id == 0) {
        MsgBox(QStringLiteral("没有选择投诉，没有修改任何数据。请在列表中选择投诉，或按[新投诉]登记新的投诉。"), kAppTitle);
        return;
    }
    ComplaintRow c;
    {
        BusyCursor busy;
        try {
            c = UpdateComplaint(db_, shownComplaint_.number, in, gDeptCode, gDeptName);
        } catch (const DbError& e) {
            ComplaintSaveError(e);
            return;
        }
    }
    Text10[5]->setText(c.number);
    complaintWork_->mark();
    // The row is found by the id in hidden column 15, not by the grid's current row, which can
    // have moved since the complaint was loaded. The click handler then reloads the boxes from the
    // rewritten cells.
    for (int r = 1; r < MSFlexGrid11->rows(); ++r)
        if (MSFlexGrid11->textMatrix(r, 15).toLongLong() == c.id) {
            writeComplaintRow(r, c);
            MSFlexGrid11->setRow(r);
            MSFlexGrid11_Click();
            return;
        }
    // Reached when the list does not contain the complaint, for instance after it was refilled
    // with another filter, since FillGridTS leaves shownComplaint_ alone.
    shownComplaint_ = c;
}

void frm服务受理::writeComplaintRow(int row, const ComplaintRow& c) {
    const QStringList cells = c.cells(row);
    for (int col = 0; col < cells.size(); ++col) MSFlexGrid11->setTextMatrix(row, col, cells[col]);
    // Writes a colour in both cases because an existing row may be rewritten: a complaint that has
    // become handled must lose its yellow.
    for (int col = 1; col < 16; ++col) MSFlexGrid11->setCellBackColor(row, col, c.handled() ? QColor() : kUnhandledColour);
    // The order matters: MSFlexGrid11_Click reads entry 0 as the room id and entry 1 as the
    // household id.
    MSFlexGrid11->setRowData(row, QVariant::fromValue(QList<qint64>{c.roomId, c.householdId}));
    fitRowHeight(MSFlexGrid11, row, 8);
}

void frm服务受理::Command130_Click() {
    if (shownComplaint_.id == 0) return;
    if (shownComplaint_.handled()) {
        MsgBox(kHandledComplaintText, kAppTitle, MsgIcon::Information);
        return;
    }
    try {
        VoidComplaint(db_, shownComplaint_.id, Now());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    // FillGridTS renews the list but not the boxes or shownComplaint_, so the button is switched
    // off here to keep the same complaint from being voided twice.
    Command130->setEnabled(false);
    FillGridTS();
}

void frm服务受理::Command20_Click() { FillGridTS(); }

void frm服务受理::FillGridTS() {
    ComplaintListQuery query;
    // Option10[2] is not consulted: with none of the buttons 0, 1 and 3 checked the query goes out
    // with Option::None, and CheckComplaintListQuery decides about it.
    query.option = Option10[0]->isChecked()   ? ComplaintListQuery::Option::Default
                   : Option10[1]->isChecked() ? ComplaintListQuery::Option::DateRange
                   : Option10[3]->isChecked() ? ComplaintListQuery::Option::Complainant
                                              : ComplaintListQuery::Option::None;
    query.from = DTPicker10[0]->date();
    query.to = DTPicker10[1]->date();
    query.complainant = Text20->text();
    if (const QString problem = CheckComplaintListQuery(query); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    QList<ComplaintRow> rows;
    try {
        rows = ListComplaints(db_, query, gDeptCode, Today());
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取投诉出错：%1 %2").arg(e.number()).arg(e.text()), kAppTitle, MsgIcon::Warning);
        return;
    }
    MSFlexGrid11->setUpdatesEnabled(false);
    // Keeps the header and drops the old rows. This happens after the read has succeeded, so a
    // failed query or a refused filter leaves the previous list on screen. No return may be added
    // between here and the end, or the grid would stay with its updates off.
    MSFlexGrid11->setRows(1);
    for (const ComplaintRow& c : rows) {
        const int row = MSFlexGrid11->rows();
        MSFlexGrid11->setRows(row + 1);
        const QStringList cells = c.cells(row);
        for (int col = 0; col < cells.size(); ++col) MSFlexGrid11->setTextMatrix(row, col, cells[col]);
        if (!c.handled())
            for (int col = 1; col < 16; ++col) MSFlexGrid11->setCellBackColor(row, col, kUnhandledColour);
        MSFlexGrid11->setRowData(row, QVariant::fromValue(QList<qint64>{c.roomId, c.householdId}));
        GridWidenToRow(*MSFlexGrid11, row, this, 0, 15);
    }
    // Has to follow the loop, whose widening call is given the range 0 to 15 and could open these
    // columns again. They are hidden but in use: the click handler reads the office from column 14
    // and the id from column 15.
    for (int col = 13; col < 16; ++col) MSFlexGrid11->setColWidth(col, 0);
    if (MSFlexGrid11->rows() > 1) MSFlexGrid11->setRow(MSFlexGrid11->rows() - 1);
    MSFlexGrid11->setUpdatesEnabled(true);
}

// Loads the grid's current row into the boxes and shownComplaint_, and ends the entry of a new
// complaint. Cancel, save and update call it too, so each of them shows its result by the same
// path as a click.
void frm服务受理::MSFlexGrid11_Click() {
    if (MSFlexGrid11->rows() <= 1) return;
    int shownRow = -1;
    for (int r = 1; r < MSFlexGrid11->rows(); ++r)
        if (shownComplaint_.id != 0 && MSFlexGrid11->textMatrix(r, 15).toLongLong() == shownComplaint_.id) shownRow = r;
    // Another complaint while the boxes hold an unsaved one: asked on the complaint shown.
    if (!mayLeaveRow(complaintWork_, MSFlexGrid11, shownRow)) return;
    // A current row of 0 or less would be the header or nothing, so the first complaint is taken
    // instead.
    const int r = std::max(1, MSFlexGrid11->row());
    Command30->setText(QStringLiteral("新投诉"));
    Text10[0]->setText(MSFlexGrid11->textMatrix(r, 4));
    Text10[1]->setText(MSFlexGrid11->textMatrix(r, 5));
    Text10[2]->setText(MSFlexGrid11->textMatrix(r, 6));
    Text10[3]->setText(MSFlexGrid11->textMatrix(r, 7));
    Text10[3]->setCursorPosition(0);  // a long number shows its start
    Text10_4->setPlainText(MSFlexGrid11->textMatrix(r, 8));
    Text10[5]->setText(MSFlexGrid11->textMatrix(r, 1));
    // QList::value gives 0 for a missing entry, so a row without stored ids simply leaves both ids
    // at 0.
    const QList<qint64> keys = MSFlexGrid11->rowData(r).value<QList<qint64>>();
    complaintRoom = keys.value(0);
    Text10Tag1 = keys.value(1);
    chooseOffice(Combo30, MSFlexGrid11->textMatrix(r, 14));
    ChooseByName(Combo40, MSFlexGrid11->textMatrix(r, 2));
    ChooseByName(Combo50, MSFlexGrid11->textMatrix(r, 3));
    Combo20->setEditText(MSFlexGrid11->textMatrix(r, 9));
    // Grid rows count the header while selectRow is given the index without it: grid row 3 is
    // passed as 2.
    MSFlexGrid11->selectRow(r - 1);
    // Fills just the id, the number and the handling time, which the update, the void and the
    // button state work from. The other fields keep their defaults, so don't read them from
    // shownComplaint_ after a click.
    ComplaintRow c;
    c.id = MSFlexGrid11->textMatrix(r, 15).toLongLong();
    c.number = MSFlexGrid11->textMatrix(r, 1);
    c.handledTime = MSFlexGrid11->textMatrix(r, 12);
    shownComplaint_ = c;
    // A complaint not yet handled can be voided again.
    Command130->setEnabled(!c.handled());
    Command40->setEnabled(true);
    // Comes last, once the boxes hold the loaded complaint, so that filling them does not count as
    // the clerk's own typing.
    complaintWork_->mark();
}

// The first character of the key tells the node type. "$12" is a building with id 12, whose
// households are loaded as children; for a key starting with "@" the text after the first blank is
// the household id, so "@7 340" loads 340 and fills the complainant boxes.
void frm服务受理::TreeView10_NodeClick(QTreeWidgetItem* node) {
    if (!node || TreeView10->topLevelItemCount() == 0) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    // Children are fetched on the first click and then kept. A building without households is
    // queried again on each click, since its child count stays 0.
    if (key.startsWith(u'$') && node->childCount() == 0) {
        BusyCursor busy;
        // The tree takes no further clicks while children are being added. Both the normal path
        // and the catch branch must enable it again.
        TreeView10->setEnabled(false);
        try {
            for (const ComplaintHouseholdNode& h : BuildingHouseholds(db_, key.mid(1).toLongLong())) {
                auto* child = new QTreeWidgetItem(node, {h.nodeText()});
                child->setData(0, Qt::UserRole, h.key());
                child->setIcon(0, FileNodeIcon());
            }
        } catch (const DbError& e) {
            TreeView10->setEnabled(true);
            MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")), kAppTitle, MsgIcon::Information);
            return;
        }
        node->setExpanded(true);
        TreeView10->setEnabled(true);
        TreeView10->setFocus();
    } else if (key.startsWith(u'@')) {
        try {
            const auto c = LoadComplainant(db_, key.section(u' ', 1).toLongLong());
            // If the household is not found, the boxes, the ids and the open popup stay as they
            // are.
            if (c) {
                Text10[1]->setText(c->name);
                Text10Tag1 = c->householdId;
                complaintRoom = c->roomId;
                Text10[2]->setText(c->address);
                Text10[3]->setText(c->telephone);
                Picture30->hide();
                Text10_4->setFocus();
            }
        } catch (const DbError& e) {
            MsgBox(ErrorDetailsText(e, QStringLiteral("错误号：%1\n错误描述：%2")), kAppTitle, MsgIcon::Information);
            return;
        }
    }
    Panels20[4]->clear();
}

void frm服务受理::Command90_Click() {
    // Over the entry frame, its bottom edge on the frame's top edge where there is room.
    Picture40->move(Frame10->x() + TwipsToPixels(1050), std::max(0, Frame10->y() - Picture40->height()));
    Picture40->open(Text10[0]->text(), QStringLiteral("0"));
}

void frm服务受理::Command100_Click() {
    // The popup is placed before its visibility is toggled, so it appears in position. It is then
    // raised because sibling widgets could otherwise cover it.
    placeOver(Picture30, Command100);
    Picture30->setVisible(!Picture30->isVisible());
    if (Picture30->isVisible()) {
        Picture30->raise();
        TreeView10->setFocus();
    }
}
