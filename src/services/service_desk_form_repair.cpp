/*
 * Runs the repair order side of the service desk form: entry, update, dispatch, voiding, the order
 * list, the equipment picker and the request to print a task order. As with complaints, the
 * caption of Command3 decides between inserting and updating, and the grid is the source from
 * which MSFlexGrid1_Click refills the boxes. shownOrder_ is the order the buttons act on, and
 * setRepairButtons must run after its state changes. Ids without a visible box are kept in
 * Text1Tag under the index of the box they belong to, and voidedHere_ remembers orders voided
 * since the list was last filled.
 */
#include "common/clock.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "services/date_time_picker.h"
#include "services/service_desk_form.h"
#include "services/task_order.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// Stands in the number box until a save returns the real number. Command3_Click switches the print
// button off at the same time, so this text is not printed as an order number.
const QString kNewNumberText = QStringLiteral("<保存时自动生成>");
// Pale blue for orders that are dispatched but not yet closed.
const QColor kOpenDispatchedColour(206, 250, 247);

void RepairSaveError(const DbError& e) {
    // A refusal in words (another workstation, a check) shows as it is; a database failure with its number.
    if (dynamic_cast<const ConcurrencyError*>(&e) || e.number() == 0) MsgBox(e.text(), kAppTitle);
    else MsgBox(QStringLiteral("出现错误\n%1 %2").arg(e.number()).arg(e.text()), kAppTitle);
}
}

// The function it calls sits in an unnamed namespace and is out of reach for other source files;
// this member passes errors on to it.
void frm服务受理::repairError(const DbError& e) { RepairSaveError(e); }

// Collects the boxes together with their hidden ids: Text1Tag[1] is the household, [2] the room
// and [7] the equipment. An id of 0 means that nothing was picked.
RepairOrderInput frm服务受理::repairInput() const {
    RepairOrderInput in;
    in.requester = Text1[1]->text();
    in.householdId = Text1Tag[1];
    in.address = Text1[2]->text();
    in.roomId = Text1Tag[2];
    in.phone = Text1[3]->text();
    in.content = Text1_4->toPlainText();
    in.requestTime = Text1[0]->text();
    in.appointmentTime = Text1[5]->text();
    in.receptionist = Combo2->currentText();
    // Index 1 is the internal source here and the public place on the next line. If neither button
    // of a pair is checked, the order counts as a household request or a private place.
    in.source = Option2[1]->isChecked() ? kSourceInternal : kSourceHousehold;
    in.place = Option3[1]->isChecked() ? kPlacePublic : kPlacePrivate;
    in.warranty = Check1->isChecked();
    in.equipmentName = Text1[7]->text();
    in.equipmentId = Text1Tag[7];
    in.repairUnit = Text1[8]->text();
    in.officeCode = repairOfficeCode();
    return in;
}

void frm服务受理::Command3_Click() {
    if (Command3->text() == QStringLiteral("取消")) {
        Command3->setText(QStringLiteral("新报修"));
        repairWork_->mark();  // the new order is dropped by the clerk's own 取消
        MSFlexGrid1_Click();
        // Nothing to confirm when the list shows no order.
        if (shownOrder_.id == 0) Command4->setEnabled(false);
        return;
    }
    Command3->setText(QStringLiteral("取消"));
    for (QLineEdit* box : Text1)
        if (box) box->clear();
    Text1_4->clear();
    const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    Text1[0]->setText(now);
    Text1[5]->setText(now);
    Text1[1]->setFocus();
    Text1[6]->setText(kNewNumberText);
    // Printing, dispatching and voiding need a stored order, so they stay off until a grid click,
    // which also follows a save, sets them again.
    Command5->setEnabled(false);
    Command12->setEnabled(false);
    Command13->setEnabled(false);
    Command4->setEnabled(true);
    // The boxes were cleared above, but the ids behind them would survive and tie the new order to
    // the previous household, room and equipment.
    Text1Tag[1] = Text1Tag[2] = Text1Tag[7] = 0;
    shownOrder_ = RepairOrderRow{};
    repairWork_->mark();
}

void frm服务受理::Command4_Click() {
    if (Command3->text() == QStringLiteral("取消")) SaveData();
    else UpdateData();
}

// Inserts the order, appends it as the last grid row and loads it back through the click handler.
// That call also turns the caption back, so a second press of Command4 updates the order instead
// of inserting it again. After a failed check or insert the form stays in entry mode with the
// typed text.
void frm服务受理::SaveData() {
    const RepairOrderInput in = repairInput();
    if (const QString problem = CheckRepairOrder(in); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    RepairOrderRow order;
    {
        BusyCursor busy;
        try {
            order = SaveRepairOrder(db_, in, gDeptCode, gDeptName);
        } catch (const DbError& e) {
            RepairSaveError(e);
            return;
        }
    }
    Text1[6]->setText(order.number);
    // Needed before MSFlexGrid1_Click, which would otherwise find an unsaved entry and ask about
    // leaving it.
    repairWork_->mark();
    const int row = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(row + 1);
    writeRepairRow(row, order);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1_Click();
}

// Updates the order in shownOrder_. Unlike UpdateDataTS it does not reload the boxes through the
// click handler: they keep what was typed, while shownOrder_ and the grid row take the returned
// values.
void frm服务受理::UpdateData() {
    const RepairOrderInput in = repairInput();
    if (const QString problem = CheckRepairOrder(in); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    if (shownOrder_.id == 0) {
        MsgBox(QStringLiteral("没有选择派工单，没有修改任何数据。请在列表中选择派工单，或按[新报修]登记新的报修。"), kAppTitle);
        return;
    }
    RepairOrderRow order;
    {
        BusyCursor busy;
        try {
            order = UpdateRepairOrder(db_, shownOrder_.number, in);
        } catch (const DbError& e) {
            RepairSaveError(e);
            return;
        }
    }
    shownOrder_ = order;
    // The order may be absent from the current list; repairRowOf then gives -1 and the update
    // stands without a row to refresh.
    if (const int row = repairRowOf(order.id); row > 0) writeRepairRow(row, order);
    repairWork_->mark();
}

// Writes texts and row height but no colour. The dispatch and void handlers paint their rows
// themselves, and a rewritten row keeps the colour it has.
void frm服务受理::writeRepairRow(int row, const RepairOrderRow& order) {
    const QStringList cells = order.cells(row);
    for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(row, c, cells[c]);
    fitRowHeight(MSFlexGrid1, row, 7);
}

// Finds an order by the id text in hidden column 24, so it works whatever row is current. The
// search starts at 1 to skip the header, which is why callers can test for a result above 0.
int frm服务受理::repairRowOf(qint64 id) const {
    const QString key = QString::number(id);
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (MSFlexGrid1->textMatrix(r, 24) == key) return r;
    return -1;
}

void frm服务受理::Command1_Click() {
    // Picture5 and Picture3 are popups over the same form; each button closes the other's popup
    // before opening its own.
    Picture5->hide();
    placeOver(Picture3, Command1);
    Picture3->setVisible(!Picture3->isVisible());
    if (Picture3->isVisible()) {
        Picture3->raise();
        TreeView1->setFocus();
    }
}

void frm服务受理::Command9_Click() {
    // Subtracting the picker's height puts its bottom edge at the given offset inside the frame,
    // so it opens upwards. The second move pulls it back when that would leave the form at the top
    // or left.
    Picture4->move(Frame1->pos() + QPoint(TwipsToPixels(1050), TwipsToPixels(690)) - QPoint(0, Picture4->height()));
    Picture4->move(std::max(0, Picture4->x()), std::max(0, Picture4->y()));
    Picture4->open(Text1[0]->text(), QStringLiteral("0"));
}

void frm服务受理::Command10_Click() {
    Picture4->move(Frame1->pos() + QPoint(TwipsToPixels(6240), TwipsToPixels(1110)) - QPoint(0, Picture4->height()));
    // Keeps the picker between the left edge and the right edge of Picture10. The inner max
    // matters when the picker is wider than the page: 250 - 300 gives -50, and std::clamp requires
    // an upper bound not below the lower one, so 0 is used.
    Picture4->move(std::clamp(Picture4->x(), 0, std::max(0, Picture10->width() - Picture4->width())),
                   std::max(0, Picture4->y()));
    // The second argument is the index in Text1 of the box whose time is passed, 5 here and 0 in
    // Command9_Click.
    Picture4->open(Text1[5]->text(), QStringLiteral("5"));
}

// The source also sets the place: internal (1) selects public, anything else private. The clerk
// may change the place afterwards, and code that loads a stored order must set the place after
// this call.
void frm服务受理::Option2_Click(int index) {
    Option2[index]->setChecked(true);
    const int place = index == 1 ? 1 : 0;
    Option3[place]->setChecked(true);
    Option3_Click(place);
}

void frm服务受理::Option3_Click(int index) {
    Option3[index]->setChecked(true);
    // A public place has no equipment of a household, so the picker button disappears and the
    // equipment name and id are dropped together. An id left behind would still be saved by
    // repairInput.
    if (index == 1) {
        Command17->hide();
        Text1[7]->clear();
        Text1Tag[7] = 0;
    } else {
        Command17->show();
    }
}

void frm服务受理::Command2_Click() { FillGrid1(); }

void frm服务受理::FillGrid1() {
    RepairListQuery query;
    // The positions match the Option1 buttons, so a button and its query option must be moved
    // together.
    const RepairListQuery::Option options[4] = {RepairListQuery::Option::Default, RepairListQuery::Option::DateRange,
                                                RepairListQuery::Option::Source, RepairListQuery::Option::Requester};
    query.option = RepairListQuery::Option::None;
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked()) query.option = options[i];
    query.from = DTPicker1[0]->date();
    query.to = DTPicker1[1]->date();
    query.source = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    query.requester = Text2->text();
    if (const QString problem = CheckRepairListQuery(query); !problem.isEmpty()) {
        MsgBox(problem, kAppTitle);
        return;
    }
    QList<RepairOrderRow> orders;
    try {
        // Whoever holds repair reception sees the orders of every department, others those of
        // their own. The lookup is in the same try as the list, so a failure of either one keeps
        // the old rows on screen.
        const bool everyDepartment = HoldsRepairReception(db_, gDeptCode, gPostCode);
        orders = ListRepairOrders(db_, query, gDeptCode, everyDepartment, Today());
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取派工单出错：%1 %2").arg(e.number()).arg(e.text()), kAppTitle, MsgIcon::Warning);
        return;
    }
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    for (const RepairOrderRow& o : orders) {
        const int row = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(row + 1);
        const QStringList cells = o.cells(row);
        for (int c = 0; c < cells.size(); ++c) MSFlexGrid1->setTextMatrix(row, c, cells[c]);
        if (o.dispatched() && !o.closed())
            for (int c = 1; c < 25; ++c) MSFlexGrid1->setCellBackColor(row, c, kOpenDispatchedColour);
        GridWidenToRow(*MSFlexGrid1, row, this, 0, 14);
    }
    // Done after the loop so that widening cannot undo it. The hidden columns supply the click
    // handler with the office (16), room (18), household (19), equipment (20 and 21), warranty
    // (22), repair unit (23) and order id (24).
    for (int c = 16; c < 25; ++c) MSFlexGrid1->setColWidth(c, 0);
    if (MSFlexGrid1->rows() > 1) MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    MSFlexGrid1->setUpdatesEnabled(true);
    // The rows now come fresh from the database, so the notes about orders voided in the previous
    // list no longer apply.
    voidedHere_.clear();
}

// Rebuilds shownOrder_ and the entry boxes from the cells of the current row. The order of the
// steps matters: the source sets a default place, the equipment cells are then copied, and the
// stored place is applied last.
void frm服务受理::MSFlexGrid1_Click() {
    if (MSFlexGrid1->rows() <= 1) return;
    // Another order while the boxes hold an unsaved one: asked on the order shown.
    if (!mayLeaveRow(repairWork_, MSFlexGrid1, repairRowOf(shownOrder_.id))) return;
    const int r = std::max(1, MSFlexGrid1->row());
    const qint64 id = MSFlexGrid1->textMatrix(r, 24).toLongLong();
    RepairOrderRow order;
    order.id = id;
    order.number = MSFlexGrid1->textMatrix(r, 1);
    order.dispatchTime = MSFlexGrid1->textMatrix(r, 11);
    order.closedTime = MSFlexGrid1->textMatrix(r, 13);
    // None of the cells read here tells that an order was voided, so the state comes from the set
    // filled by Command13_Click. Without it a voided row still in the list would get live buttons
    // on the next click.
    order.voided = voidedHere_.contains(id);
    shownOrder_ = order;
    Command3->setText(QStringLiteral("新报修"));
    Command5->setEnabled(true);
    // May choose public and clear the equipment, so it must precede the lines that fill Text1[7]
    // and its id. For an internal order at a private place it selects public first; the cells then
    // restore the equipment and Option3_Click(0) brings private and the picker button back.
    Option2_Click(MSFlexGrid1->textMatrix(r, 2) == kSourceHousehold ? 0 : 1);
    Text1[0]->setText(MSFlexGrid1->textMatrix(r, 6));
    Text1[1]->setText(MSFlexGrid1->textMatrix(r, 3));
    Text1Tag[1] = MSFlexGrid1->textMatrix(r, 19).toLongLong();
    Text1[2]->setText(MSFlexGrid1->textMatrix(r, 4));
    Text1Tag[2] = MSFlexGrid1->textMatrix(r, 18).toLongLong();
    Text1[3]->setText(MSFlexGrid1->textMatrix(r, 5));
    Text1[3]->setCursorPosition(0);  // a long number shows its start
    Text1_4->setPlainText(MSFlexGrid1->textMatrix(r, 7));
    Text1[5]->setText(MSFlexGrid1->textMatrix(r, 9));
    Text1[6]->setText(order.number);
    Text1[7]->setText(MSFlexGrid1->textMatrix(r, 20));
    Text1Tag[7] = MSFlexGrid1->textMatrix(r, 21).toLongLong();
    Text1[8]->setText(MSFlexGrid1->textMatrix(r, 23));
    Check1->setChecked(MSFlexGrid1->textMatrix(r, 22) == QStringLiteral("1"));
    Option3_Click(MSFlexGrid1->textMatrix(r, 8) == kPlacePrivate ? 0 : 1);
    // Reads shownOrder_, which was set above, and so replaces the button states left over from the
    // entry of a new order.
    setRepairButtons();
    chooseOffice(Combo3, MSFlexGrid1->textMatrix(r, 16));
    Combo2->setEditText(MSFlexGrid1->textMatrix(r, 10));
    MSFlexGrid1->selectRow(r - 1);
    repairWork_->mark();
}

// Derives the three buttons from shownOrder_ alone. An order that is dispatched but not closed can
// be voided but no longer changed or dispatched again; a voided order, or none at all, turns
// everything off.
void frm服务受理::setRepairButtons() {
    const bool live = shownOrder_.id > 0 && !shownOrder_.voided;
    Command4->setEnabled(live && !shownOrder_.dispatched());
    Command12->setEnabled(live && !shownOrder_.dispatched());
    Command13->setEnabled(live && !shownOrder_.closed());
}

void frm服务受理::Command12_Click() {
    if (shownOrder_.id == 0 || shownOrder_.dispatched() || shownOrder_.voided) return;
    RepairOrderRow order;
    try {
        order = DispatchRepairOrder(db_, shownOrder_.id, Now());
    } catch (const DbError& e) {
        RepairSaveError(e);
        return;
    }
    // Takes over just the dispatch time, from the returned order, so the rest of shownOrder_
    // stays. setRepairButtons below works from this new state.
    shownOrder_.dispatchTime = order.dispatchTime;
    if (const int row = repairRowOf(order.id); row > 0) {
        MSFlexGrid1->setTextMatrix(row, 11, order.dispatchTime);
        for (int c = 0; c < 25; ++c) MSFlexGrid1->setCellBackColor(row, c, kOpenDispatchedColour);
    }
    setRepairButtons();
}

void frm服务受理::Command13_Click() {
    // Repeats the conditions behind the button state, so the void is not attempted for an order
    // that is closed, already voided or missing.
    if (shownOrder_.id == 0 || shownOrder_.voided || shownOrder_.closed()) return;
    if (MsgBox(QStringLiteral("确认要作废这份派工单"), kAppTitle, MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) return;
    try {
        VoidRepairOrder(db_, shownOrder_.id, Now(), gUserName);
    } catch (const DbError& e) {
        RepairSaveError(e);
        return;
    }
    // The void is noted twice: here for the buttons of the order on show, and in voidedHere_ for a
    // later click on the same row. The row itself stays in the list, greyed with the button
    // colour, until the next fill.
    shownOrder_.voided = true;
    voidedHere_.insert(shownOrder_.id);
    if (const int row = repairRowOf(shownOrder_.id); row > 0)
        for (int c = 1; c < 25; ++c) MSFlexGrid1->setCellBackColor(row, c, palette().color(QPalette::Button));
    setRepairButtons();
}

void frm服务受理::Command17_Click() {
    placeOver(Picture5, Command17);
    Picture3->hide();
    // Equipment is looked up by household, so without a household id there is nothing to list. The
    // id comes from a pick or a stored order; a typed name does not set it.
    if (Text1Tag[1] == 0) {
        MsgBox(QStringLiteral("无业户"), kAppTitle);
        return;
    }
    if (Picture5->isVisible()) {
        Picture5->hide();
        return;
    }
    // Picture5Tag names the household whose equipment the tree holds. Opening the popup again for
    // the same household reuses the tree without a query, and another household reloads it.
    if (Picture5Tag != Text1Tag[1]) {
        QList<FlatEquipment> items;
        try {
            items = CurrentFlatEquipment(db_, Text1Tag[1]);
        } catch (const DbError& e) {
            MsgBox(QStringLiteral("读取套内设备出错：") + e.text(), kAppTitle, MsgIcon::Warning);
            return;
        }
        TreeView2->clear();
        for (const FlatEquipment& item : items) {
            auto* node = new QTreeWidgetItem(TreeView2, {item.nodeText()});
            // The node carries what TreeView2_NodeClick copies back: the letter P with the id,
            // then the repair unit, then the plain name. The node text is not used for this
            // because nodeText() need not equal the name.
            node->setData(0, Qt::UserRole, u'P' + QString::number(item.id));
            node->setData(0, Qt::UserRole + 1, item.repairUnit);
            node->setData(0, Qt::UserRole + 2, item.name);
            node->setIcon(0, FileNodeIcon());
        }
        // Set after the read has succeeded, so a failed read is tried again on the next press.
        Picture5Tag = Text1Tag[1];
    }
    Picture5->show();
    Picture5->raise();
    TreeView2->setFocus();
}

void frm服务受理::TreeView2_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    Text1[7]->setText(node->data(0, Qt::UserRole + 2).toString());
    Text1[8]->setText(node->data(0, Qt::UserRole + 1).toString());
    // Drops the leading letter before converting: "P57" gives 57.
    Text1Tag[7] = node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
    Picture5->hide();
}

void frm服务受理::Command5_Click() {
    TaskOrderRequest request;
    const int office = Combo3->currentIndex();
    // RepairOfficeEntries is indexed by the position in Combo3, so the two must keep the same
    // order. No selection, or an index past the list, gives null and the office lines stay empty.
    const DeskOfficeEntry* entry = office >= 0 && office < RepairOfficeEntries.size() ? &RepairOfficeEntries[office] : nullptr;
    TaskOrderValues& v = request.values;
    v.number = Text1[6]->text();
    v.requester = Text1[1]->text();
    v.address = Text1[2]->text();
    v.phone = Text1[3]->text();
    v.requestTime = Text1[0]->text();
    v.receptionist = Combo2->currentText();
    v.appointmentTime = Text1[5]->text();
    // The page takes a copy of the request text; the entry keeps what was typed.
    v.content = Text1_4->toPlainText();
    v.privatePlace = Option3[0]->isChecked();
    // An internal order carries the department name as its estate and no office details. A
    // household order takes all of them from the chosen office.
    if (Option2[1]->isChecked()) {
        v.estate = gDeptName;
    } else if (entry) {
        v.estate = v.officeName = entry->name;
        v.officeAddress = entry->address;
        v.officeTelephone = entry->telephone;
    }
    v.companyName = gCompanyName;
    v.companyNameEng = gCompanyNameEng;
    try {
        // An empty result is no error; the request then goes out without a layout. Only a database
        // failure stops the printing.
        request.layout = ServiceDeskLayout(db_, gDeptCode, gDeptName);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取打印格式出错：") + e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    ShowScreen(kTaskOrderPrintForm, ScreenRequest{.role = kServiceDeskForm, .caller = this, .request = request});
}

// Requests an empty form to be filled in by hand. Only the office and company details are passed,
// no layout is looked up, and the blank flag makes BuildTaskOrderSheet leave out the values of an
// order.
void frm服务受理::Command11_Click() {
    TaskOrderRequest request;
    request.values.blank = true;
    const int office = Combo3->currentIndex();
    if (office >= 0 && office < RepairOfficeEntries.size()) {
        const DeskOfficeEntry& entry = RepairOfficeEntries[office];
        request.values.estate = request.values.officeName = entry.name;
        request.values.officeAddress = entry.address;
        request.values.officeTelephone = entry.telephone;
    }
    request.values.companyName = gCompanyName;
    request.values.companyNameEng = gCompanyNameEng;
    ShowScreen(kTaskOrderPrintForm, ScreenRequest{.role = kServiceDeskForm, .caller = this, .request = request});
}
