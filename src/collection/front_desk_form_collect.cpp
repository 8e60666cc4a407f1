// The collect buttons of the cashier screen: collection confirmation, print routing,
#include "common/clock.h"
// the other-items save and the quota sale, through the receipt functions.
#include "collection/front_desk_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "receipts/receipts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
// Collecting follows one path: the widgets and `state` are packed into a CollectRequest,
// CheckCollection may refuse it, the cashier answers the questions, and then either Collect saves
// it or startPrint runs a print screen and SaveAfterPrint records the number that was printed.
// Other-items receipts and quota sales have their own save calls but take their header from the
// same request builder. After a save the used number is dropped, and after a collection the
// payer's receivables are read from the database again. The payer box must be settled before a
// request is built, because the request copies its text.
const QString kCashierHouseholdLink = QStringLiteral("票据记录对应业户信息");
const QString kCashierParkingLink = QStringLiteral("票据记录对应车主信息");

}

// Reads the widgets and `state` without changing them, so a caller that still has to alter the
// payer box, as resolveLinkedPayer does, must do that first. With no receipt type chosen the kind
// falls back to NoRecord.
CollectRequest frm前台收款处理::collectRequest(bool otherItems) const {
    CollectRequest req;
    const ReceiptTypeEntry* t = state.receiptType();
    req.kind = t ? t->kind : ReceiptKind::NoRecord;
    req.noPrint = noPrint();
    req.otherItems = otherItems;
    req.book = state.book;
    req.number = state.number;
    // `t` cannot be null here, because the fallback kind above is NoRecord.
    if (req.kind == ReceiptKind::GeneratedLayout) {
        // The layout's 编号字 is the book of its generated numbers; the number is made on saving.
        req.book = t->code();
        req.number.clear();
    }
    for (const CashierRow& r : state.rows())
        if (r.ticked) req.ticked.push_back({r.ZJ_ID, r.itemName, r.itemCode, r.month, r.amount, r.subject});
    req.lines = state.receiptLines();
    // In the other-items mode no line counts as coming from the receivables, whatever the state
    // marked.
    if (otherItems)
        for (ReceiptLine& l : req.lines.lines) l.fromReceivables = false;
    ReceiptHeader& h = req.header;
    h.payer = Text5[0]->text();
    h.taxNo = Text5[1]->text();
    h.address = Text5[2]->text();
    h.account = Text5[3]->text();
    h.remark = Text5[4]->text();
    // The staff lists name the issuer and the payee; without them, the user who collects.
    h.issuer = Combo6->currentText().isEmpty() ? gUserName.trimmed() : Combo6->currentText();
    h.payee = Combo7->currentText().isEmpty() ? gUserName.trimmed() : Combo7->currentText();
    h.method = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    h.issueDate = DTPicker2->date();
    h.collectDate = DTPicker1->date();
    h.preIssue = Check2->isChecked();
    // Entry 0 of Combo3 is the by-department choice. officeCode_ still holds the previous office
    // then, because Combo3_Click refreshes it only from entry 1 on, so the index has to be tested
    // here.
    h.officeCode = Combo3->currentIndex() >= 1 ? officeCode_ : QString();
    if (Check4->isChecked()) {
        // The caption of Check4 decides the kind of link, so it must match one of the two
        // constants exactly; with another caption the link stays at its default.
        if (Check4->text() == kCashierHouseholdLink) {
            h.link = {PayerLink::Kind::Household, state.mZH_ID, {}};
        } else if (Check4->text() == kCashierParkingLink) {
            h.link.kind = PayerLink::Kind::Parking;
            // A rented space goes before an owned one: mDJ_ID 57 gives "DJ_ID=57", and mCW_ID is
            // looked at only when mDJ_ID is 0.
            if (state.mDJ_ID) h.link.parkingLink = QStringLiteral("DJ_ID=") + QString::number(state.mDJ_ID);
            else if (state.mCW_ID) h.link.parkingLink = QStringLiteral("CW_ID=") + QString::number(state.mCW_ID);
        }
    }
    req.deptCode = gDeptCode;
    req.userName = gUserName;
    req.userCode = gUserCode;
    req.today = Today();
    return req;
}

// Removes the number from the list and chooses the first one left: with 101, 102 and 103 listed
// and 102 used, the list becomes 101 and 103, and 101 is chosen. A number that is not listed
// removes nothing, but the choice still moves to the first entry.
void frm前台收款处理::dropUsedNumber(const QString& number) {
    const int i = Combo8->findText(number);
    if (i >= 0) Combo8->removeItem(i);
    // Cleared before the list is looked at, so that an empty list leaves no used number behind;
    // 票据保存 refuses an empty number.
    state.number.clear();
    state.numberId = 0;
    if (Combo8->count() > 0) {
        Combo8->setCurrentIndex(0);
        state.number = Combo8->itemText(0);
        state.numberId = Combo8->itemData(0).toLongLong();
    }
}

// Reads the list again for the payers it was made for: the merge list when it has entries,
// otherwise the single chosen payer. When the query fails, the old rows stay in `state` and are
// painted again.
void frm前台收款处理::reloadReceivables() {
    if (state.mode == PayerMode::Households) {
        const QList<qint64> ids = state.householdMerge.isEmpty() ? QList<qint64>{state.mZH_ID} : state.householdMergeIds();
        // An mZH_ID of 0 means no household is chosen, so the list is emptied instead of queried.
        if (ids.isEmpty() || ids.first() == 0) {
            state.clearRows();
        } else {
            try {
                state.setRows(HouseholdReceivables(db_, ids, state.order, ids.size() > 1));
            } catch (const DbError& e) {
                ShowErrorDetails(e, kAppTitle);
            }
        }
    } else {
        QList<qint64> ids = state.parkingMergeIds();
        std::optional<ParkingKind> kind = state.parkingMergeKind();
        // Without a merge list the ids and the kind both come from the single chosen space, since
        // the query needs the two together.
        if (ids.isEmpty()) {
            if (state.mDJ_ID) {
                ids = {state.mDJ_ID};
                kind = ParkingKind::Rented;
            } else if (state.mCW_ID) {
                ids = {state.mCW_ID};
                kind = ParkingKind::Owned;
            }
        }
        if (ids.isEmpty() || !kind) {
            state.clearRows();
        } else {
            try {
                state.setRows(ParkingReceivables(db_, ids, *kind, state.order,
                                                 Today().toString(QStringLiteral("yyyyMM"))));
            } catch (const DbError& e) {
                ShowErrorDetails(e, kAppTitle);
            }
        }
    }
    showRows();
    showLines();
}

// Brings the screen to the start of the next collection. startPrint passes an empty result,
// because it has already dropped the printed number; then neither number branch runs and only the
// lines, ticks and receivables are renewed.
void frm前台收款处理::afterCollection(const CollectResult& r) {
    const ReceiptTypeEntry* t = state.receiptType();
    if (t && t->kind == ReceiptKind::GeneratedLayout && !r.number.isEmpty()) {
        // The generated number was the only entry; it is used now.
        Combo5->clear();
        Combo5->addItem(r.book + QStringLiteral(" 自定义票据"));
        Combo5->setCurrentIndex(0);
        Combo8->clear();
        state.number.clear();
        state.numberId = 0;
    } else if (!r.number.isEmpty()) {
        dropUsedNumber(r.number);
    }
    state.dailyPending = false;
    hideLineEditors();
    // Reset before the rows are read again, so the tick-all box does not stay checked over a fresh
    // list.
    if (Check1->isChecked()) Check1->setChecked(false);
    state.clearLines();
    reloadReceivables();
    updateCollectButtons();
}

void frm前台收款处理::afterRefusal(const CollectResult& r) {
    // What another workstation took is shown as it is now: the payer's open receivables
    // and the free numbers of the chosen book are read again.
    state.dailyPending = false;
    hideLineEditors();
    if (Check1->isChecked()) Check1->setChecked(false);
    reloadReceivables();
    const ReceiptTypeEntry* t = state.receiptType();
    // The numbers are read again only when the refusal names no taken receivables and the type has
    // a chosen book. A generated layout makes its number on saving, so it has no free numbers to
    // refresh.
    if (!r.takenReceivables.empty() || !t || t->kind == ReceiptKind::GeneratedLayout || Combo5->currentIndex() < 0)
        return;
    // Kept because Combo5_Click rebuilds the choice. If 205 was chosen and is still free, it is
    // chosen again; if it has gone, the choice made by Combo5_Click stands.
    const QString keep = state.number;
    Combo5_Click();
    if (const int i = Combo8->findText(keep); i >= 0) {
        Combo8->setCurrentIndex(i);
        state.number = keep;
        state.numberId = Combo8->itemData(i).toLongLong();
    }
}

// Asks instead of correcting: the typed payer is left as it is, whereas resolveLinkedPayer
// overwrites it. A payer of spaces only counts as empty.
bool frm前台收款处理::confirmPayer() {
    const QString payer = Text5[0]->text();
    if (payer.trimmed().isEmpty())
        return MsgBox(QStringLiteral("没有输入付款人，是否确认不保存付款人？"), kAppTitle, MsgIcon::Information,
                      MsgButtons::YesNo) == MsgResult::Yes;
    if (!Check4->isChecked() || state.noReceiptRecord()) return true;
    // The name to compare with is the household's in Text2[1] or the car owner's in Text2[5]. A
    // payer that differs from it needs a Yes.
    const QString name = state.mode == PayerMode::Households ? Text2[1]->text() : Text2[5]->text();
    return payer == name || MsgBox(QStringLiteral("确认付款人是") + payer + QStringLiteral("?"), kAppTitle,
                                   MsgIcon::Information, MsgButtons::YesNo) == MsgResult::Yes;
}

// Order matters here: checks first, then questions, then printing or saving. A refused collection
// therefore never reaches a print screen, and the request saved by the road without printing is
// the one that was checked.
void frm前台收款处理::Command1_Click() {
    if (!state.canCollect()) return;
    const CollectRequest req = collectRequest(false);
    // The checks of every road: a print starts only after them.
    QString refusal;
    // Only carries the receivables that CheckCollection reports as taken; a refusal for another
    // reason leaves the list and its ticks alone, so the cashier can correct the input and press
    // again.
    CollectResult taken;
    try {
        refusal = CheckCollection(db_, req, &taken.takenReceivables);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle, MsgIcon::Information);
        if (!taken.takenReceivables.empty()) afterRefusal(taken);
        return;
    }
    const bool noRecord = req.kind == ReceiptKind::NoRecord;
    if (noPrint() && MsgBox(noRecord ? QStringLiteral("确定不记录票据信息？") : QStringLiteral("确定无需打印发票？"),
                            kAppTitle, MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No)
        return;
    if (!noRecord && !confirmPayer()) return;
    if (!noPrint()) {
        Command4->setEnabled(false);
        // startPrint builds its own request and repeats the checks, so what changed while the
        // questions were open is taken into account. Nothing of `req` is passed on.
        if (MsgBox(QStringLiteral("是否要开始打印票据？"), kAppTitle, MsgIcon::Information, MsgButtons::YesNo) ==
            MsgResult::Yes)
            startPrint(false);
        return;
    }
    CollectResult r;
    try {
        r = Collect(db_, req);
    } catch (const DbError& e) {  // also ConcurrencyError
        // Only the text is kept. This relies on a new CollectResult having `ok` false, so that a
        // database error takes the refusal road below and the lists are read again.
        r.message = e.text();
    }
    if (!r.ok) {
        MsgBox(r.message, kAppTitle, MsgIcon::Information);
        afterRefusal(r);
        return;
    }
    if (noRecord) {
        afterCollection(r);
        MsgBox(r.message, QStringLiteral("提醒"), MsgIcon::Information);
        Picture4->hide();
        return;
    }
    StatusBar1->clearMessage();
    MsgBox(r.message, kAppTitle, MsgIcon::Information);
    afterCollection(r);
}

void frm前台收款处理::Command16_Click() { startPrint(true); }

// Prints first and saves second, because the print screen reports which book and number went
// through the printer. Until SaveAfterPrint nothing is recorded here, so closing the print screen
// without a result leaves the collection open.
void frm前台收款处理::startPrint(bool fromButton) {
    const ReceiptTypeEntry* t = state.receiptType();
    if (!t) {
        MsgBox(QStringLiteral("请选择票据类型"), kAppTitle);
        return;
    }
    const ReceiptKind kind = t->kind;
    const PrintRoute route = RouteForKind(kind);
    if (route.screen.isEmpty()) return;
    const bool other = otherItemsMode();
    // Pressed in the other-items mode, the print is checked as the save without printing is:
    // method, closed period, a line with an amount, the payer.
    if (fromButton && other && !resolveLinkedPayer()) return;
    CollectRequest req = collectRequest(other);
    // This road prints whatever the no-print choice says, so the request must not carry it.
    req.noPrint = false;
    // An unavailable route keeps its own refusal text. An available one has it replaced by the
    // result of the checks, which is empty when the receipt may be printed.
    QString refusal = route.refusal;
    CollectResult taken;
    try {
        if (route.available) refusal = CheckCollection(db_, req, &taken.takenReceivables);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kAppTitle, MsgIcon::Information);
        if (!taken.takenReceivables.empty()) afterRefusal(taken);
        Command4->setEnabled(state.canCollect() && !state.noReceiptRecord());
        return;
    }
    // Only this kind has the limit: 5 lines print, 6 are refused.
    if (kind == ReceiptKind::PrintFile && req.lines.lines.size() > 5) {
        MsgBox(QStringLiteral("票据项目超过5行，不能打印该票据"), kAppTitle, MsgIcon::Information);
        return;
    }
    ReceiptPrintRequest print;
    print.role = kCashierPrintRole;
    print.receipt = req;
    print.receiptTypeText = Combo2->currentText();
    print.officeText = Combo3->currentText();
    print.payerName = Option3[0]->isChecked() ? Text2[1]->text() : Text2[5]->text();
    RunScreen(route.screen, ScreenRequest{kCashierPrintRole, this, print});
    const std::optional<PrintResult> printed = *print.result;
    // No book or no number means no printed receipt to record, so the lines and ticks stay for
    // another try.
    if (!printed || printed->book.isEmpty() || printed->number.isEmpty()) return;

    // Reports its own failures (asking for the printed receipt to be voided).
    const CollectResult r = SaveAfterPrint(db_, req, *printed);
    if (!r.ok) MsgBox(r.message, kAppTitle, MsgIcon::Information);
    // The number leaves the list even when the save failed, since it has already been printed on.
    dropUsedNumber(printed->number);
    state.dailyPending = false;
    Command16->setEnabled(false);
    // An other-items receipt from a managed book leaves the receivables unread. The remaining
    // roads fall through to the full reset below.
    if (kind == ReceiptKind::ManagedBook && other) {
        state.clearLines();
        hideLineEditors();
        Command4_Click();
        return;
    }
    // The payer's receivables as they are now, whatever the tree shows: the paid rows are
    // gone, nothing stays ticked and the totals start again.
    if (other) {
        state.clearLines();
        Command4_Click();
    }
    afterCollection(CollectResult{});
    Command4->setEnabled(state.canCollect() && !state.noReceiptRecord());
    MSFlexGrid1->setFocus();  // the next collection starts at the receivables
}

// Ticked, it overwrites the payer box: the household's name, or the car owner and the garage text
// joined by a space, so owner "A" and garage "03 East" give "A 03 East". Unticked, it only asks
// about an empty box.
bool frm前台收款处理::resolveLinkedPayer() {
    if (Check4->isChecked()) {
        if (state.mode == PayerMode::Households) {
            if (Text2[0]->text().isEmpty()) {
                MsgBox(QStringLiteral("请确定缴费的业主"), kAppTitle, MsgIcon::Information);
                return false;
            }
            Text5[0]->setText(Text2[1]->text());
        } else {
            if (Text2[5]->text().isEmpty()) {
                MsgBox(QStringLiteral("请确定缴费的车主或车位产权人"), kAppTitle, MsgIcon::Information);
                return false;
            }
            Text5[0]->setText(Text2[5]->text() + u' ' + Text2[6]->text());
        }
        return true;
    }
    if (Text5[0]->text().isEmpty() &&
        MsgBox(QStringLiteral("没有输入付款人，是否确认不保存付款人？"), kAppTitle, MsgIcon::Information,
               MsgButtons::YesNo) == MsgResult::No)
        return false;
    return true;
}

// The cheap checks come before the payer is written and the request built. On success only the
// number is dropped; the lines stay, and both callers clear them afterwards. On failure everything
// stays for another try.
bool frm前台收款处理::票据保存() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择收款方式!"), kAppTitle, MsgIcon::Information);
        return false;
    }
    if (state.number.isEmpty()) {
        MsgBox(QStringLiteral("请选择票据"), kAppTitle, MsgIcon::Information);
        return false;
    }
    if (!resolveLinkedPayer()) return false;
    CollectResult r;
    try {
        r = SaveOtherItemsReceipt(db_, collectRequest(true));
    } catch (const DbError& e) {  // also ConcurrencyError
        r.message = e.text();
    }
    if (!r.ok) {
        MsgBox(r.message, kAppTitle, MsgIcon::Information);
        return false;
    }
    dropUsedNumber(r.number);
    return true;
}

void frm前台收款处理::Command7_Click() {
    if (state.lines().isEmpty()) return;
    // Only the first line's amount is looked at here.
    if (state.lines().first().amount.isZero()) {
        MsgBox(QStringLiteral("您没有输入金额"), kAppTitle);
        return;
    }
    if (!noPrint()) return;
    if (!票据保存()) return;
    state.clearLines();
    hideLineEditors();
    showLines();
    Command5_Click();
}

// Nothing is written before the last question: count, item, payer and closed period are checked in
// turn, each ending the sale with its own message, and SellQuotaReceipts runs only after the
// summary is confirmed.
void frm前台收款处理::Command9_Click() {
    const QuotaCount counted = CheckQuotaCount(Text7->text(), List3->count());
    if (!counted.message.isEmpty()) {
        MsgBox(counted.message, kAppTitle);
        if (counted.notWhole) Text7->setFocus();
        return;
    }
    const int count = counted.count;
    QTreeWidgetItem* node = TreeView4->currentItem();
    const QString key = node ? node->data(0, Qt::UserRole).toString() : QString();
    // Charge items have keys of X and their code, so "X012" looks up "012". A category head starts
    // with L and is refused like no choice at all.
    const ChargeItemTax* item = key.startsWith(u'X') ? FindChargeItem(state.chargeItems, key.mid(1)) : nullptr;
    if (!item) {
        MsgBox(QStringLiteral("没有选择项目"), kAppTitle);
        return;
    }
    // The payer box is left as it is.
    QuotaPayerInput who;
    who.linked = Check4->isChecked();
    who.households = state.mode == PayerMode::Households;
    who.householdCode = Text2[0]->text();
    who.householdName = Text2[1]->text();
    who.carOwner = Text2[5]->text();
    who.carSpace = Text2[6]->text();
    who.typed = Text5[0]->text();
    const QuotaPayer paying = QuotaSalePayer(who);
    if (!paying.refusal.isEmpty()) {
        MsgBox(paying.refusal, kAppTitle, who.households ? MsgIcon::Warning : MsgIcon::Information);
        return;
    }
    if (paying.askEmpty && MsgBox(QStringLiteral("没有输入付款人，是否确认不保存付款人？"), kAppTitle, MsgIcon::Information,
                                  MsgButtons::YesNo) == MsgResult::No)
        return;
    const QString payer = paying.payer;
    try {
        if (DeptDateLock(db_, gDeptCode, DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")))) {
            MsgBox(QStringLiteral("该月已封帐,不能收款!"), kAppTitle, MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    QuotaSale sale;
    // The book is the text before the first space, so "DE01 50" gives "DE01".
    sale.book = Combo4->currentText().section(u' ', 0, 0).trimmed();
    sale.count = count;
    sale.item = TaxSettingOf(*item);
    sale.summary = Text8->text();
    sale.payer = payer;
    // The dates, staff and payer link come from the same builder as other receipts. The method is
    // then set to cash, whatever Combo1 shows.
    sale.header = collectRequest(true).header;
    sale.header.method = QStringLiteral("现金");
    sale.deptCode = gDeptCode;
    const QString confirm = QStringLiteral("请确认以下的数据：\n1) 付款人：") + sale.payer + QStringLiteral("\n2) 项目：") +
                            item->XM + QStringLiteral("\n3) 总张数：") + QString::number(count) + QStringLiteral("\n4) 总金额：") +
                            Text11->text() + QStringLiteral("\n5) 税率：") +
                            Money::Yuan(1).times(item->fraction(), 2).toString(2) + QStringLiteral("\n\n是否继续？\n");
    if (MsgBox(confirm, kAppTitle, MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No) return;
    CollectResult r;
    try {
        r = SellQuotaReceipts(db_, sale);
    } catch (const DbError& e) {  // also ConcurrencyError
        r.message = e.text();
    }
    if (!r.ok) {
        MsgBox(r.message, kAppTitle);
        return;
    }
    Combo4_Click();
    Text7->setText(QStringLiteral("0"));
    Text7_Change();
}
