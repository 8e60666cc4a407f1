// The payer side of the cashier screen: loading, offices and payer trees, the
// receivable grid, the merge lists and the payment history.
#include "collection/front_desk_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/screens.h"
#include "common/screens_requests.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "ledger/states.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QDateTime>
#include <QTime>
#include <QTreeWidget>

namespace {
// An office fills the payer trees, a click on a node replaces the payer and loads its open
// receivables into `state`, and the grids and totals are painted from there. With a merge panel
// open, the same click adds the payer to a list that is later loaded as one. Handlers change
// `state` first and then call showRows, showLines or showTotals, because the grids hold only a
// copy. The trees and the rooms of a building are read on demand, and their marks must be reset to
// force a new read. The payment history uses its own payer keys, historyZH_ and historyParking_.
constexpr int kCashierTagRole = Qt::UserRole + 1;    // the node's Tag
constexpr int kCashierSpaceRole = Qt::UserRole + 2;  // a space node's number or name
const QColor kCashierBandColour(249, 243, 214);

// The first character of a key tells the node's kind: $ building, @ household, K garage, D rented
// space, Q owned space, L category, X charge item. A null node gives an empty key, so callers can
// test the prefix before they touch the node.
QString CashierNodeKey(const QTreeWidgetItem* n) { return n ? n->data(0, Qt::UserRole).toString() : QString(); }
// A node made without a tag has no value in that role and reads as 0 or false; loadBuilding relies
// on this for its "read" flag.
QTreeWidgetItem* CashierTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                           const QVariant& tag = {}) {
    auto* n = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    n->setData(0, Qt::UserRole, key);
    if (tag.isValid()) n->setData(0, kCashierTagRole, tag);
    return n;
}
QString CashierCurrentMonth() { return Today().toString(QStringLiteral("yyyyMM")); }
}

void frm前台收款处理::showError(const QString& text) {
    MsgBox(text, kAppTitle, MsgIcon::Information);
}

// Fills the screen once, each list with its own error handling, so one failed query leaves the
// rest usable. `state` gets its office rights and receipt types before updateCollectButtons works
// out what may be pressed.
void frm前台收款处理::load() {
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
    for (const QString& t : QStringList{QStringLiteral("部门"), u' ' + gDeptName, QStringLiteral("岗位"), u' ' + gPostName})
        StatusBar1->addWidget(new QLabel(t, StatusBar1));
    // The empty label has the stretch factor and takes the free width between the fixed labels.
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);
    // The date and the time follow the program's clock.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm")}) {
        auto* panel = new QLabel(StatusBar1);
        ShowClockIn(panel, format);
        StatusBar1->addPermanentWidget(panel);
    }
    Check7->show();
    // Columns 8 and 9 hold the item code and ZJ_ID, which are kept in the grid but not shown.
    MSFlexGrid1->setColWidth(8, 0);
    MSFlexGrid1->setColWidth(9, 0);
    state.allOffices = gAllOffices;
    收款信息清空();
    管理处刷新();
    收款方式刷新();
    try {
        state.receiptTypes = LoadReceiptTypes(db_, gDeptCode);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        // When the types cannot be read, the no-record entry still gives Combo2 something to
        // choose.
        state.receiptTypes = {ReceiptTypeEntry{kNoReceiptRecord, ReceiptKind::NoRecord, 0}};
    }
    Combo2->clear();
    for (const ReceiptTypeEntry& t : state.receiptTypes) Combo2->addItem(t.text, int(t.kind));
    const int chosen = DefaultReceiptType(state.receiptTypes);
    Combo2->setCurrentIndex(chosen);
    if (chosen >= 0) Combo2_Click();
    定额票据();
    try {
        const QStringList staff = DepartmentStaff(db_, gDeptCode);
        Combo6->addItems(staff);
        Combo7->addItems(staff);
        Combo6->setCurrentIndex(-1);
        Combo7->setCurrentIndex(-1);
        // The signed-in user is preselected as issuer and payee, compared without surrounding
        // spaces. Without a match both boxes stay unchosen, and collectRequest falls back to the
        // user name.
        for (int i = 0; i < staff.size(); ++i)
            if (staff[i].trimmed() == gUserName.trimmed()) {
                Combo6->setCurrentIndex(i);
                Combo7->setCurrentIndex(i);
                break;
            }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    updateCollectButtons();
}

// Also forgets the history payer, so the history asks for a new choice instead of showing the
// previous payer's payments.
void frm前台收款处理::收款信息清空() {
    for (QLineEdit* e : Text1) e->setText(QStringLiteral("0.00"));
    for (QLineEdit* e : Text2) e->clear();
    for (QLineEdit* e : Text3) e->clear();
    for (QLineEdit* e : Text5) e->clear();
    Text9->clear();
    historyZH_ = 0;
    historyParking_.reset();
}

void frm前台收款处理::管理处刷新() {
    // Entry 0 is collection by department and has no office code, so real offices start at index
    // 1; the index tests in this class depend on that. If the offices cannot be read, this entry
    // is the only one.
    Combo3->clear();
    Combo3->addItem(QStringLiteral("-- 按部门收款处理"));
    try {
        OfficeFilter f;
        f.kind = OfficeFilter::Kind::ResidentialOrMixed;
        f.currentOnly = false;
        f.textOrder = true;
        for (const OfficeEntry& o : LoadOffices(db_, f)) Combo3->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    // No office is chosen at the start; Combo3_Click ignores index -1.
    Combo3->setCurrentIndex(-1);
}

void frm前台收款处理::收款方式刷新() {
    Combo1->clear();
    try {
        const QList<PaymentMethod> methods = LoadPaymentMethods(db_);
        for (const PaymentMethod& p : methods) Combo1->addItem(p.name, p.id);
        state.methodIndex = DefaultPaymentMethod(methods);
        Combo1->setCurrentIndex(state.methodIndex);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
}

// Loads the charge items of the chosen office into `state` and into both item trees, so the
// receipt panel and the quota panel offer the same items. After a failed query the items are empty
// and `state` is still moved to the new office.
void frm前台收款处理::收费项目设置刷新() {
    const int idx = Combo3->currentIndex();
    officeCode_ = idx >= 1 ? OfficeCodeOf(Combo3->currentText()) : QString();
    TreeView3->clear();
    TreeView4->clear();
    QList<ChargeItemTax> items;
    try {
        items = LoadChargeItemTaxes(db_, officeCode_);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    state.setOffice(officeCode_, items);
    QString category;
    QTreeWidgetItem *c3 = nullptr, *c4 = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        const ChargeItemTax& c = items[i];
        // A new head starts whenever the category differs from the row before, so equal categories
        // must be adjacent: A, A, B gives two heads, while A, B, A would give three.
        if (!c3 || c.收费类别 != category) {
            c3 = CashierTreeNode(TreeView3, nullptr, u'L' + c.收费类别, c.收费类别);
            c4 = CashierTreeNode(TreeView4, nullptr, u'L' + c.收费类别, c.收费类别);
            category = c.收费类别;
        }
        // The tag is the item's position in the loaded list, and the key carries its code.
        CashierTreeNode(TreeView3, c3, u'X' + c.DH, c.XM, i);
        CashierTreeNode(TreeView4, c4, u'X' + c.DH, c.XM, i);
    }
    TreeView3->expandAll();
    TreeView4->expandAll();
}

void frm前台收款处理::Combo3_Click() {
    const int idx = Combo3->currentIndex();
    if (idx < 0) return;
    Picture6->hide();
    if (idx >= 1) {
        收费项目设置刷新();
        state.parkingMerge.clear();
        List1->clear();
        楼栋车库列表(Option3[0]->isChecked() ? 1 : 2);
    } else {
        state.clearRows();
        showRows();
        showLines();
        TreeView1->clear();
        TreeView2->clear();
        // With the trees emptied the marks must go too, or choosing the same office again would
        // count as already shown and leave them empty.
        tree1Mark_ = tree2Mark_ = -1;
        state.householdMerge.clear();
        state.parkingMerge.clear();
        List5->clear();
        List1->clear();
    }
    // Comes last, so the boxes and history keys of the old payer are emptied on both roads.
    收款信息清空();
}

// Fills one tree for the chosen office, kind 1 for buildings and otherwise for garages. The mark
// keeps the Combo3 index the tree was filled for, so switching between the payer kinds does not
// query again.
void frm前台收款处理::楼栋车库列表(int kind) {
    const int idx = Combo3->currentIndex();
    if (idx < 1) return;
    const QString office = OfficeCodeOf(Combo3->currentText());
    try {
        if (kind == 1) {
            if (tree1Mark_ == idx) return;
            TreeView1->clear();
            // Rooms are read later, by loadBuilding, so the office is remembered with the tree,
            // and the household rows of the former office are dropped with its nodes.
            treeOffice_ = office;
            households_.clear();
            for (const CashierBuilding& b : OfficeBuildings(db_, office))
                CashierTreeNode(TreeView1, nullptr, u'$' + QString::number(b.L_ID), b.text)
                    ->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);  // an arrow before its rooms are read
            // Set only after the whole read. If the query throws, the mark still differs from the
            // index and the next call tries again.
            tree1Mark_ = idx;
            return;
        }
        if (tree2Mark_ != idx) {
            TreeView2->clear();
            for (const CashierGarage& g : OfficeGarages(db_, office, Check9->isChecked())) {
                // The tree has three levels: garage, rented or owned group, space.
                // TreeView2_NodeClick climbs two parents from a space to get the garage text, so
                // the depth must stay.
                auto* garage = CashierTreeNode(TreeView2, nullptr, u'K' + g.code, g.code + u' ' + g.name);
                auto* rented = CashierTreeNode(TreeView2, garage, u'C' + g.code + QStringLiteral(" DJ"), QStringLiteral("出租车位"));
                for (const CashierParkingSpace& s : g.rented)
                    CashierTreeNode(TreeView2, rented, s.key(), s.text, s.id)->setData(0, kCashierSpaceRole, s.spaceText);
                auto* owned = CashierTreeNode(TreeView2, garage, u'W' + g.code + QStringLiteral(" CQ"), QStringLiteral("产权车位"));
                for (const CashierParkingSpace& s : g.owned)
                    CashierTreeNode(TreeView2, owned, s.key(), s.text, s.id)->setData(0, kCashierSpaceRole, s.spaceText);
                garage->setExpanded(true);
            }
        }
        if (Option3[1]->isChecked()) {
            TreeView2->show();
            TreeView2->raise();
        }
        tree2Mark_ = idx;
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
}

// Indexes 0 and 1 switch the payer kind and empty everything tied to the old payer. Indexes 2 and
// 3 only change the order of the history, so they reload it and return with the payer boxes
// intact.
void frm前台收款处理::Option3_Click(int index) {
    state.clearRows();
    showRows();
    showLines();
    // One row is left, the header.
    MSFlexGrid3->setRows(1);
    if (index >= 2) {
        Command20_Click();
        return;
    }
    const bool parking = index == 1;
    // Check9_Click calls this directly, so the button may not be checked yet. It has to be set
    // before the tree is filled, because 楼栋车库列表 looks at it to decide whether to show the garage
    // tree.
    Option3[index]->setChecked(true);
    state.setMode(parking ? PayerMode::Parking : PayerMode::Households);
    Check9->setEnabled(parking);
    楼栋车库列表(parking ? 2 : 1);
    TreeView1->setVisible(!parking);
    TreeView2->setVisible(parking);
    Frame1->setVisible(!parking);
    Check7->setVisible(!parking);
    Frame9->setVisible(parking);
    Label5->setText(QStringLiteral("收款对象:") + Option3[index]->text());
    Picture6->hide();
    for (QLineEdit* e : Text2) e->clear();
    historyZH_ = 0;
    historyParking_.reset();
}

void frm前台收款处理::Check7_Click() {
    if (Combo3->currentIndex() < 0) return;
    // Check7 is passed to the household query, so the tree counts as unread; filling it again also
    // drops the cached rows.
    tree1Mark_ = -1;
    楼栋车库列表(1);
}

// Goes through the full switch to parking, because the garage nodes are rebuilt and a chosen space
// would no longer match them.
void frm前台收款处理::Check9_Click() {
    tree2Mark_ = -1;
    Option3_Click(1);
}

// Returns the receipt side to ordinary collection: editors and panels closed, captions back,
// receivables grid enabled, tick-all off. The tree handlers clear the rows in `state` first, so
// the zero totals fit the emptied list.
void frm前台收款处理::leaveOtherModes() {
    Command16->setEnabled(false);
    hideLineEditors();
    Picture1->hide();
    Picture4->hide();
    Command4->setText(kOtherItemsOn);
    Command2->setText(QStringLiteral("添加其它项目"));
    MSFlexGrid1->setEnabled(true);
    Text1[0]->setText(QStringLiteral("0.00"));
    Text1[1]->setText(QStringLiteral("0.00"));
    Check1->setChecked(false);
    updateCollectButtons();
}

// A click first empties the previous payer's data and then acts on the node: a building opens, a
// household is listed. While Picture3 is visible, a household is added to the merge list instead,
// and the boxes and the list gathered so far are kept.
void frm前台收款处理::TreeView1_NodeClick(QTreeWidgetItem* node) {
    state.clearPayer();
    state.clearRows();
    MSFlexGrid3->setRows(1);
    MSFlexGrid4->setRows(1);
    Check8->setChecked(false);
    Check8_Click();
    Picture6->hide();
    if (!Picture3->isVisible()) {
        for (QLineEdit* e : Text2) e->clear();
        Text9->clear();
        historyZH_ = 0;
        state.householdMerge.clear();
        List5->clear();
    }
    leaveOtherModes();
    showRows();
    showLines();
    // Reached with no node when Option1_Click repeats the click without a current item; the
    // clearing above has been done by then.
    if (TreeView1->topLevelItemCount() == 0 || !node) return;
    const QString key = CashierNodeKey(node);
    try {
        if (key.startsWith(u'$') && node->childCount() == 0) {
            loadBuilding(node);
            node->setExpanded(true);
        } else if (key.startsWith(u'@')) {
            // The household id is the second field of the key: "@15 1207" gives 1207.
            const qint64 zh = key.section(u' ', 1, 1).toLongLong();
            state.chooseHousehold(zh);
            const auto payer = LoadHouseholdPayer(db_, zh);
            if (!Picture3->isVisible()) {
                if (!payer) {
                    MsgBox(QStringLiteral("无业户信息"), kAppTitle);
                    return;
                }
                showHousehold(*payer);
                listHousehold(zh);
                Command11->setEnabled(true);
            } else if (payer) {
                const QString text = payer->address + u' ' + payer->name;
                state.addHouseholdToMerge(zh, text);
                List5->addItem(text);
            }
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    showTotals();
}

// Called from a click and from findRoom, so it must do nothing on other nodes or a second time.
// The flag in the tag covers a building without rooms, whose child count alone would look unread.
void frm前台收款处理::loadBuilding(QTreeWidgetItem* node) {
    const QString key = CashierNodeKey(node);
    if (!key.startsWith(u'$') || node->childCount() > 0 || node->data(0, kCashierTagRole).toBool()) return;
    node->setData(0, kCashierTagRole, true);  // read
    // Read with the households of the whole office (one query, not one a building); the
    // nodes are made whole before they join the tree: one change for the tree, not one a value.
    QList<QTreeWidgetItem*> nodes;
    // The key without its $ is the building id, "$12" giving 12, and selects that building's rows
    // from the office's households.
    for (const CashierRoomHousehold& r : households_.of(key.mid(1).toLongLong(), [this] {
             return OfficeHouseholds(db_, treeOffice_, Check7->isChecked());
         })) {
        auto* n = new QTreeWidgetItem(QStringList{r.text});
        n->setData(0, Qt::UserRole, r.key());
        nodes << n;
    }
    node->addChildren(nodes);
    // The arrow was forced on before the rooms were known; an empty building loses it here.
    if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Joins keys typed in quick succession into one search: "1" and then "2" after 400 ms looks for
// "12", while a pause of more than 1500 ms starts again with the new key. The text is kept after a
// miss, so further typing continues it.
void frm前台收款处理::findRoom(const QString& typed) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    roomTyped_ = now - roomTypedAt_ > 1500 ? typed : roomTyped_ + typed;
    roomTypedAt_ = now;
    const int idx = Combo3->currentIndex();
    if (idx < 1) return;
    try {
        const QList<qint64> buildings =
            BuildingsWithRoom(db_, OfficeCodeOf(Combo3->currentText()), roomTyped_, Check7->isChecked());
        // The current building first, then the others in the tree's order.
        QTreeWidgetItem* current = TreeView1->currentItem();
        // With a room selected, the search starts at the building it belongs to.
        if (current && current->parent()) current = current->parent();
        QList<QTreeWidgetItem*> order;
        if (current) order << current;
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            if (TreeView1->topLevelItem(i) != current) order << TreeView1->topLevelItem(i);
        for (QTreeWidgetItem* b : order) {
            // Only buildings the query names are opened, so a search does not create the nodes of
            // every building.
            if (!buildings.contains(CashierNodeKey(b).mid(1).toLongLong())) continue;
            loadBuilding(b);
            for (int j = 0; j < b->childCount(); ++j)
                if (b->child(j)->text(0).startsWith(roomTyped_, Qt::CaseInsensitive)) {
                    b->setExpanded(true);
                    TreeView1->setCurrentItem(b->child(j));
                    TreeView1->scrollToItem(b->child(j));
                    StatusBar1->clearMessage();
                    return;
                }
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    StatusBar1->showMessage(QStringLiteral("未找到房号") + roomTyped_, 4000);
}

// Beside the boxes it sets historyZH_, which the payment history and the first entry of the merge
// list use. resolveLinkedPayer takes an empty address box as no household chosen.
void frm前台收款处理::showHousehold(const HouseholdPayer& p) {
    Text2[0]->setText(p.address);
    Text2[1]->setText(p.name);
    Text2[2]->setText(p.nature);
    Text2[3]->setText(p.mobile);
    Text2[4]->setText(p.phone);
    Text9->setText(p.area);
    historyZH_ = p.ZH_ID;
}

// The rows and the notice come from two queries. If either fails, `left` stays empty and the grid
// shows what `state` holds. The grid is painted before the notice, so the cashier sees the list
// behind the message.
void frm前台收款处理::listHousehold(qint64 zhId) {
    QString left;
    try {
        state.setRows(HouseholdReceivables(db_, {zhId}, state.order, false));
        left = LeftHouseholdReceivablesText(db_, {zhId});
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    showRows();
    showLines();
    // Rows the list shows at 0.00 or leaves out, named before the cashier ticks anything.
    if (!left.isEmpty()) MsgBox(left, kAppTitle, MsgIcon::Information);
}

// Serves a single space and a merge list alike; all ids must be of the one kind passed. On a
// failed query the rows already in `state` are painted.
void frm前台收款处理::listParking(const QList<qint64>& ids, ParkingKind kind) {
    try {
        state.setRows(ParkingReceivables(db_, ids, kind, state.order, CashierCurrentMonth()));
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
    showRows();
    showLines();
}

// Clears the former payer for any node, but only a space, key D or Q, is then loaded. A null node
// has an empty key and leaves at that test, so `node` can be used below it.
void frm前台收款处理::TreeView2_NodeClick(QTreeWidgetItem* node) {
    historyParking_.reset();
    MSFlexGrid3->setRows(1);
    MSFlexGrid4->setRows(1);
    Check8->setChecked(false);
    Check8_Click();
    Picture6->hide();
    state.clearPayer();
    state.clearRows();
    for (QLineEdit* e : Text2) e->clear();
    leaveOtherModes();
    showRows();
    showLines();
    const QString key = CashierNodeKey(node);
    if (!key.startsWith(u'D') && !key.startsWith(u'Q')) return;
    const ParkingKind kind = key.startsWith(u'D') ? ParkingKind::Rented : ParkingKind::Owned;
    const qint64 id = node->data(0, kCashierTagRole).toLongLong();
    try {
        const auto payer = LoadParkingPayer(db_, kind, id);
        if (payer) {
            Text2[5]->setText(payer->owner);
            // Two levels up from a space is its garage. The boxes are filled in merge mode too,
            // because the merge text is put together from them.
            Text2[6]->setText(node->parent() && node->parent()->parent() ? node->parent()->parent()->text(0) : QString());
            Text2[7]->setText(kind == ParkingKind::Rented ? payer->space : node->data(0, kCashierSpaceRole).toString());
            Text2[8]->setText(payer->plate);
            Text2[9]->setText(payer->phone);
            Text5[0]->setText(payer->owner);
        }
        if (!Picture5->isVisible()) {
            // A space without payer data still gets its kind and id, so its payment history can be
            // opened and its receivables listed.
            historyParking_ = payer ? *payer : CashierParkingPayer{kind, id, {}, {}, {}, {}};
            state.chooseParking(kind, id);
            listParking({id}, kind);
            return;
        }
        const QString text = Text2[6]->text() + u' ' + Text2[7]->text() + u' ' + Text2[8]->text() + u' ' + Text2[5]->text();
        const CashierOutcome added = state.addParkingToMerge(kind, id, text);
        // The merge can refuse a space. Leaving before List1 gets the text keeps the list and
        // state.parkingMerge in the same order, which Command24_Click needs.
        if (!added.done) {
            MsgBox(added.message, kAppTitle, MsgIcon::Information);
            return;
        }
        List1->addItem(text);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
    }
}

// Rebuilds the grid from `state`: row i of the list is grid row i + 1, under the header.
// MSFlexGrid1_Click turns this round, and its test for column 6 depends on the "…" cell keeping
// that place.
void frm前台收款处理::showRows() {
    FlexGrid& g = *MSFlexGrid1;
    const QList<CashierRow>& rows = state.rows();
    g.setRows(1 + int(rows.size()));
    // The band leaves the tick column plain in parking mode and covers it for households.
    const int firstColoured = state.mode == PayerMode::Parking ? 2 : 1;
    for (int i = 0; i < rows.size(); ++i) {
        const CashierRow& r = rows[i];
        const int row = i + 1;
        const QStringList cells = {QString::number(row), r.ticked ? QStringLiteral("√") : QString(),
                                   r.itemName,
                                   r.month, AmountText(r.amount), r.subject, QStringLiteral("…"), r.remark, r.itemCode,
                                   QString::number(r.ZJ_ID)};
        for (int c = 0; c < cells.size(); ++c) {
            g.setTextMatrix(row, c, cells[c]);
            // The empty colour is needed too: grid cells are reused, and a band from the former
            // list would otherwise remain.
            g.setCellBackColor(row, c, r.coloured && c >= firstColoured ? kCashierBandColour : QColor());
        }
    }
    GridAutoColWidthAll(g, this);
    // Fitting the widths covers all columns, so the two key columns are hidden again afterwards.
    g.setColWidth(8, 0);
    g.setColWidth(9, 0);
    showTotals();
}

// Repaints only the tick column and the totals, enough after a click that changes no rows. The
// second bound matters when `state` holds more rows than the grid has been given so far.
void frm前台收款处理::showTotals() {
    const QList<CashierRow>& rows = state.rows();
    for (int i = 0; i < rows.size() && i + 1 < MSFlexGrid1->rows(); ++i)
        MSFlexGrid1->setTextMatrix(i + 1, 1, rows[i].ticked ? QStringLiteral("√") : QString());
    Text1[0]->setText(AmountText(state.tickedTotal()));
    Text1[1]->setText(AmountText(state.linesTotal()));
    Text1[3]->setText(AmountText(state.taxTotal()));
    Text1[2]->setText(AmountText(state.netTotal()));
}

// A row click ticks or unticks a receivable, or opens the split in column 6. Unfinished
// other-items work has to be settled first, because it and the collection share the same receipt
// lines.
void frm前台收款处理::MSFlexGrid1_Click(int row, int col, bool ctrl) {
    const int r = row - 1;
    if (state.rows().isEmpty() || r < 0 || r >= state.rows().size()) return;
    Picture4->hide();
    if (Picture1->isVisible()) {
        if (state.lines().isEmpty()) {
            Picture1->hide();
        } else {
            // Two questions: No to the first keeps the other-items work and drops the click. After
            // that, Yes saves and No discards; a failed save returns with the lines still there.
            if (MsgBox(QStringLiteral("您是否要放弃处理其他项目收费票据处理？"), kAppTitle, MsgIcon::Information,
                       MsgButtons::YesNo) == MsgResult::No)
                return;
            if (MsgBox(QStringLiteral("您是否要保存处理其他项目收费票据处理数据？"), kAppTitle, MsgIcon::Information,
                       MsgButtons::YesNo) == MsgResult::Yes) {
                if (!票据保存()) {
                    MsgBox(QStringLiteral("其他收费项目票据数据未能保存，请处理后再保存其他收费项目票据数据"), kAppTitle);
                    return;
                }
            }
            state.clearLines();
            Text4->hide();
            Picture1->hide();
            Command4->setText(kOtherItemsOn);
            showLines();
        }
    }
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(1);
    // A Ctrl press in the split column ticks the run like anywhere else in the row.
    if (col == 6 && !ctrl) {
        // A ticked row already has its amount in the receipt, so it must be unticked before it is
        // split.
        if (state.rows()[r].ticked)
            MsgBox(QStringLiteral("您已经选择了该行作收款，不能拆分！\n先取消选择，然后再作拆分"), kAppTitle);
        else
            openSplit(r);
        return;
    }
    const CashierOutcome outcome = ctrl ? state.ctrlClick(r) : state.click(r);
    if (!outcome.message.isEmpty()) MsgBox(outcome.message, kAppTitle, MsgIcon::Information);
    showLines();
    showTotals();
    updateCollectButtons();
}

void frm前台收款处理::Check1_Click() {
    // `state` does the ticking for the current month and returns a message for what it refused.
    // The repaint follows the messages, so the grid shows what was really ticked.
    for (const QString& refusal : state.setTickAllDue(Check1->isChecked(), CashierCurrentMonth()))
        MsgBox(refusal, kAppTitle, MsgIcon::Information);
    showLines();
    showTotals();
    updateCollectButtons();
}

// The new order takes effect only by reading again, so the handler that made the present list is
// repeated: a household merge, a household, a parking merge or a single space.
void frm前台收款处理::Option1_Click() {
    state.order = Option1[0]->isChecked() ? ReceivableOrder::ByItem : ReceivableOrder::ByMonth;
    if (!state.householdMerge.isEmpty()) {
        Command12_Click();
    } else if (state.mode == PayerMode::Households) {
        TreeView1_NodeClick(TreeView1->currentItem());
    } else if (!state.parkingMerge.isEmpty() && !historyParking_) {
        Command25_Click();
    } else {
        TreeView2_NodeClick(TreeView2->currentItem());
    }
}

void frm前台收款处理::showOverArea(QWidget* panel) {
    panel->show();
    panel->raise();
}

// A toggle: a second press closes the panel and keeps the entries. Opening starts a new merge list
// with the household on the screen as its first entry, in `state` and in List5 alike.
void frm前台收款处理::Command11_Click() {
    if (Picture3->isVisible()) {
        Picture3->hide();
        return;
    }
    state.openHouseholdMerge(CashierMergeEntry{Text2[0]->text() + u' ' + Text2[1]->text(), PayerKeys{historyZH_, 0, 0, 0}});
    List5->clear();
    List5->addItem(state.householdMerge.first().text);
    showRows();
    showLines();
    hideLineEditors();
    showOverArea(Picture3);
}

void frm前台收款处理::Command12_Click() {
    if (state.householdMerge.isEmpty()) return;
    try {
        // The last argument marks a merged list and is true here even for a single entry. After a
        // failed query the old rows are painted and the panel still closes.
        state.setRows(HouseholdReceivables(db_, state.householdMergeIds(), state.order, true));
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    showRows();
    showLines();
    Picture3->hide();
}

void frm前台收款处理::Command13_Click() {
    const int i = List5->currentRow();
    if (i < 0) return;
    state.removeMergeEntry(state.householdMerge, i);
    // takeItem hands the item over to the caller, so it has to be deleted. The same index was
    // removed from the merge list just before.
    delete List5->takeItem(i);
}

void frm前台收款处理::Command14_Click() { Picture3->hide(); }

// Opens the list with the current space as first entry, or empty when the tree stands on a garage,
// a group or nothing.
void frm前台收款处理::Command21_Click() {
    if (Picture5->isVisible()) {
        Picture5->hide();
        return;
    }
    List1->clear();
    const QString key = CashierNodeKey(TreeView2->currentItem());
    if (key.startsWith(u'D') || key.startsWith(u'Q')) {
        const qint64 id = TreeView2->currentItem()->data(0, kCashierTagRole).toLongLong();
        const bool rented = key.startsWith(u'D');
        CashierMergeEntry e{Text2[6]->text() + u' ' + Text2[7]->text() + u' ' + Text2[8]->text() + u' ' + Text2[5]->text(),
                     rented ? PayerKeys{0, 0, id, 0} : PayerKeys{0, 0, 0, id}};
        state.openParkingMerge(&e);
        List1->addItem(e.text);
        showRows();
        showLines();
        hideLineEditors();
    } else {
        state.openParkingMerge(nullptr);
    }
    showOverArea(Picture5);
}

void frm前台收款处理::Command25_Click() {
    if (state.parkingMerge.isEmpty()) return;
    Picture5->hide();
    const auto kind = state.parkingMergeKind();
    // No load without a kind, since the query needs it to know what the ids stand for.
    if (kind) listParking(state.parkingMergeIds(), *kind);
}

void frm前台收款处理::Command24_Click() {
    const int i = List1->currentRow();
    if (i < 0) return;
    state.removeMergeEntry(state.parkingMerge, i);
    delete List1->takeItem(i);
}

void frm前台收款处理::Command23_Click() { Picture5->hide(); }

// ---- Payment history ----------------------------------------------------------------

void frm前台收款处理::Command20_Click() {
    QList<FrontDeskHistoryRow> rows;
    const bool byMonth = Option3[3]->isChecked();
    try {
        if (state.mode == PayerMode::Households) {
            if (!historyZH_) {
                MsgBox(QStringLiteral("尚未选择业主,请选择业主!"), QStringLiteral("提示"), MsgIcon::Critical);
                return;
            }
            rows = HouseholdHistory(db_, historyZH_, byMonth);
        } else {
            if (!historyParking_) {
                MsgBox(QStringLiteral("尚未选择车主,请选择车主!"), QStringLiteral("提示"), MsgIcon::Critical);
                return;
            }
            rows = ParkingHistory(db_, historyParking_->kind, historyParking_->id, byMonth);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    FlexGrid& g = *MSFlexGrid3;
    g.setRows(1 + int(rows.size()));
    const QString month = CashierCurrentMonth();
    for (int i = 0; i < rows.size(); ++i) {
        const FrontDeskHistoryRow& h = rows[i];
        const QStringList cells = {QString::number(i + 1), h.paid ? QStringLiteral("已收") : QString(), h.item, h.month,
                                   AmountText(h.amount), h.paidOn, h.method, h.cashier, h.receiptNumber, h.book, h.remark};
        const bool due = ledger::states::DueBy(h.month, month);
        // Four colours for two questions: due and paid is orange, due and unpaid red, not yet due
        // but paid light blue, the rest white. The number column stays uncoloured.
        const QColor colour = due ? (h.paid ? QColor(255, 224, 192) : QColor(255, 192, 192))
                                  : (h.paid ? QColor(192, 255, 255) : QColor(255, 255, 255));
        for (int c = 0; c < cells.size(); ++c) {
            g.setTextMatrix(i + 1, c, cells[c]);
            if (c >= 1) g.setCellBackColor(i + 1, c, colour);
        }
    }
    GridAutoColWidthAll(g, this);
    showOverArea(Picture6);
}

// Swaps the two history grids in the same panel. Unchecking only switches back without a query, so
// the tree handlers can call it to reset the view.
void frm前台收款处理::Check8_Click() {
    if (!Check8->isChecked()) {
        MSFlexGrid4->hide();
        MSFlexGrid3->show();
        return;
    }
    PayerKeys payer;
    if (state.mode == PayerMode::Households) payer.ZH_ID = historyZH_;
    else if (historyParking_)
        (historyParking_->kind == ParkingKind::Rented ? payer.DJ_ID : payer.CW_ID) = historyParking_->id;
    QList<FrontDeskOtherCharge> rows;
    try {
        rows = OtherCharges(db_, gDeptCode, payer, Option3[3]->isChecked());
    } catch (const DbError& e) {
        // The grid is still filled and shown after a failure, with its header only, so charges of
        // an earlier payer do not remain.
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    FlexGrid& g = *MSFlexGrid4;
    g.setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const FrontDeskOtherCharge& r = rows[i];
        const QStringList cells = {QString::number(i + 1), QStringLiteral("已收"), r.item, r.summary, AmountText(r.unitPrice),
                                   r.quantity, AmountText(r.amount), r.paidOn, r.method, r.cashier, r.number, r.book,
                                   r.exchange};
        for (int c = 0; c < cells.size(); ++c) g.setTextMatrix(i + 1, c, cells[c]);
    }
    GridAutoColWidthAll(g, this);
    MSFlexGrid3->hide();
    MSFlexGrid4->show();
}

void frm前台收款处理::Image5_Click() { Picture6->hide(); }

void frm前台收款处理::openSplit(int r) {
    // A reference into the list that reloadReceivables replaces, so it is used only to fill the
    // request and not after the dialog.
    const CashierRow& row = state.rows()[r];
    SplitOutcome outcome;
    SplitScreenRequest q;
    q.zjId = row.ZJ_ID;
    q.itemName = row.itemName;
    q.month = row.month;
    q.amountText = PlainNumber(row.amount);
    q.subject = row.subject;
    q.itemCode = row.itemCode;
    q.householdId = row.payer.ZH_ID;
    q.tenantId = row.payer.ZL_ID;
    q.registrationId = row.payer.DJ_ID;
    q.ownedSpaceId = row.payer.CW_ID;
    q.officeCode = state.officeCode;
    // The dialog reports through this pointer to a local, and the answer is read as soon as
    // RunScreen returns, so the screen must be finished with it by then.
    q.outcome = &outcome;
    ScreenRequest req;
    req.caller = this;
    req.request = q;
    RunScreen(kSplitScreen, req);
    if (!outcome.saved) return;
    // The list is read again with the parts; the rows ticked before stay ticked.
    const QList<qint64> ticked = state.tickedKeys();
    reloadReceivables();
    for (qint64 key : ticked)
        for (int i = 0; i < state.rows().size(); ++i)
            if (state.rows()[i].ZJ_ID == key && !state.rows()[i].ticked) state.click(i);
    showRows();
    showLines();
    showTotals();
    updateCollectButtons();
}
