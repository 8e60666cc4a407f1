#include "collection/cashier_state.h"
#include "receipts/receipts.h"
#include <algorithm>

void CashierState::setOffice(const QString& code, QList<ChargeItemTax> items) {
    officeCode = code;
    chargeItems = std::move(items);
}

Decimal CashierState::taxRateOf(const QString& itemCode) const {
    const ChargeItemTax* c = FindChargeItem(chargeItems, itemCode);
    return c ? c->fraction() : Decimal{};
}

void CashierState::clearPayer() { mZH_ID = mZL_ID = mDJ_ID = mCW_ID = 0; }

void CashierState::chooseHousehold(qint64 zhId) {
    clearPayer();
    mZH_ID = zhId;
}

void CashierState::chooseParking(ParkingKind kind, qint64 id) {
    clearPayer();
    (kind == ParkingKind::Rented ? mDJ_ID : mCW_ID) = id;
}

void CashierState::setMode(PayerMode m) {
    mode = m;
    clearPayer();
    clearRows();
}

void CashierState::openHouseholdMerge(const CashierMergeEntry& shown) {
    householdMerge = {shown};
    clearRows();
}

void CashierState::openParkingMerge(const CashierMergeEntry* shown) {
    parkingMerge.clear();
    if (shown) {
        parkingMerge << *shown;
        clearRows();
    }
}

void CashierState::addHouseholdToMerge(qint64 zhId, const QString& text) {
    householdMerge << CashierMergeEntry{text, PayerKeys{zhId, 0, 0, 0}};
}

CashierOutcome CashierState::addParkingToMerge(ParkingKind kind, qint64 id, const QString& text) {
    const PayerKeys keys = kind == ParkingKind::Rented ? PayerKeys{0, 0, id, 0} : PayerKeys{0, 0, 0, id};
    for (const CashierMergeEntry& e : parkingMerge) {
        if (e.payer == keys) return CashierOutcome::Refused(kDuplicateParkingMessage);
        const bool rented = e.payer.DJ_ID != 0;
        if (rented != (kind == ParkingKind::Rented)) return CashierOutcome::Refused(kMixedParkingMessage);
    }
    parkingMerge << CashierMergeEntry{text, keys};
    return CashierOutcome::Ok();
}

void CashierState::removeMergeEntry(QList<CashierMergeEntry>& list, int index) {
    if (index >= 0 && index < list.size()) list.removeAt(index);
}

QList<qint64> CashierState::householdMergeIds() const {
    QList<qint64> out;
    for (const CashierMergeEntry& e : householdMerge)
        if (!out.contains(e.payer.ZH_ID)) out << e.payer.ZH_ID;
    return out;
}

QList<qint64> CashierState::parkingMergeIds() const {
    QList<qint64> out;
    for (const CashierMergeEntry& e : parkingMerge) out << e.id();
    return out;
}

std::optional<ParkingKind> CashierState::parkingMergeKind() const {
    if (parkingMerge.isEmpty()) return std::nullopt;
    return parkingMerge.first().payer.DJ_ID ? ParkingKind::Rented : ParkingKind::Owned;
}

void CashierState::setRows(const QList<FrontDeskReceivable>& rows) {
    rows_.clear();
    for (const FrontDeskReceivable& r : rows) {
        CashierRow c;
        static_cast<FrontDeskReceivable&>(c) = r;
        rows_ << c;
    }
    lines_.clear();
    tickedTotal_ = Money{};
    tickAllDue_ = false;
}

void CashierState::tick(int row, bool buildLine, QString* refusal, bool* done) {
    *done = false;
    CashierRow& r = rows_[row];
    Money total;
    try {
        total = tickedTotal_ + r.amount;  // a total Money cannot hold is refused, never wrapped
    } catch (const MoneyRangeError& e) {
        if (refusal) *refusal = e.text();
        return;
    }
    if (buildLine && !addToLines(row, refusal)) return;
    r.ticked = true;
    r.counted = true;
    tickedTotal_ = total;
    *done = true;
}

CashierOutcome CashierState::click(int row) {
    if (row < 0 || row >= rows_.size()) return CashierOutcome::Refused({});
    dailyPending = true;
    CashierRow& r = rows_[row];
    if (!r.ticked) {
        QString refusal;
        bool done = false;
        tick(row, !noReceiptRecord(), &refusal, &done);
        return done ? CashierOutcome::Ok() : CashierOutcome::Refused(refusal);
    }
    if (!noReceiptRecord()) removeFromLines(row);
    r.ticked = false;
    if (r.counted) tickedTotal_ -= r.amount;
    r.counted = false;
    return CashierOutcome::Ok();
}

int CashierState::lowestTicked() const {
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (rows_[i].ticked) return i;
    return -1;
}

CashierOutcome CashierState::ctrlClick(int row) {
    if (row < 0 || row >= rows_.size()) return CashierOutcome::Refused({});
    if (rows_[row].ticked) return click(row);  // the click that follows unticks it
    const int next = lowestTicked() + 1;
    if (row < next) return CashierOutcome::Refused(kOrderRuleMessage);
    QString firstRefusal;
    for (int i = next; i < row; ++i) {
        if (rows_[i].ticked) continue;
        QString refusal;
        bool done = false;
        // The run builds lines whatever the receipt type, as the press always did;
        // without a receipt record there are no lines to build.
        tick(i, !noReceiptRecord(), &refusal, &done);
        if (!done && firstRefusal.isEmpty()) firstRefusal = refusal;
    }
    dailyPending = true;
    CashierOutcome last = click(row);
    if (!last.done && last.message.isEmpty()) last.message = firstRefusal;
    if (last.done && !firstRefusal.isEmpty()) last.message = firstRefusal;
    return last;
}

QStringList CashierState::setTickAllDue(bool on, const QString& month) {
    QStringList refusals;
    tickAllDue_ = on;
    if (!on) {
        untickAll();
        return refusals;
    }
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ticked || rows_[i].month > month) continue;
        const CashierOutcome o = click(i);
        if (!o.done && !o.message.isEmpty()) refusals << o.message;
    }
    return refusals;
}

void CashierState::untickAll() {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].ticked) click(i);
}

QList<qint64> CashierState::tickedKeys() const {
    QList<qint64> out;
    for (const CashierRow& r : rows_)
        if (r.ticked) out << r.ZJ_ID;
    return out;
}

Money CashierState::linesTotal() const {
    Money m;
    for (const CashierReceiptLine& l : lines_) m += l.amount;
    return m;
}

Money CashierState::taxTotal() const {
    Money m;
    for (const CashierReceiptLine& l : lines_) m += l.tax;
    return m;
}

int CashierState::lineOf(const QString& item, Money unitPrice) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].item == item && lines_[i].unitPrice == unitPrice) return i;
    return -1;
}

void CashierState::refreshLine(CashierReceiptLine& l) {
    const ChargeItemTax* c = FindChargeItem(chargeItems, l.itemCode);
    l.rate = c ? c->fraction() : Decimal{};
    if (c) {
        l.taxAccount = c->应税科目;
        l.goodsCode = c->SKDH;
        l.goodsName = c->SKXM;
    }
    l.tax = TaxShare(l.amount, l.rate, 2);
    if (l.daily && !quotaMode) {
        QList<int> sorted = l.rows;
        std::sort(sorted.begin(), sorted.end());
        QStringList months;
        for (int r : sorted) months << rows_[r].month;
        l.summary = months.join(u',');
        l.quantity = QString::number(l.rows.size());
    }
}

bool CashierState::addToLines(int row, QString* refusal) {
    const CashierRow& r = rows_[row];
    for (CashierReceiptLine& l : lines_) {
        if (!l.daily || l.itemCode != r.itemCode) continue;
        if (!quotaMode && l.unitPrice != r.amount) continue;
        Money amount;
        try {
            amount = l.amount + r.amount;
        } catch (const MoneyRangeError& e) {
            if (refusal) *refusal = e.text();
            return false;
        }
        l.rows << row;
        l.amount = amount;
        if (quotaMode) {
            l.summary += u',' + r.month;
            l.unitPrice = l.amount;
        }
        refreshLine(l);
        return true;
    }
    if (lines_.size() >= maxLines_) {
        if (refusal)
            *refusal = QStringLiteral("您所选发票只能输入") + QString::number(maxLines_) + QStringLiteral("个收费项目");
        return false;
    }
    CashierReceiptLine l;
    l.item = r.itemName;
    l.summary = r.month;
    l.unit = quotaMode ? QStringLiteral("无") : QStringLiteral("月");
    l.quantity = QStringLiteral("1");
    l.unitPrice = r.amount;
    l.amount = r.amount;
    l.subject = r.subject;
    l.itemCode = r.itemCode;
    l.rows << row;
    refreshLine(l);
    // Daily lines come before the lines typed by hand.
    int at = 0;
    while (at < lines_.size() && lines_[at].daily) ++at;
    lines_.insert(at, l);
    return true;
}

void CashierState::removeFromLines(int row) {
    for (int i = 0; i < lines_.size(); ++i) {
        CashierReceiptLine& l = lines_[i];
        if (!l.daily || !l.rows.contains(row)) continue;
        l.rows.removeOne(row);
        l.amount -= rows_[row].amount;
        if (l.rows.isEmpty() || (quotaMode && l.amount.isZero())) {
            lines_.removeAt(i);
        } else {
            if (quotaMode) l.unitPrice = l.amount;
            refreshLine(l);
        }
        return;
    }
}

void CashierState::clearLines() { lines_.clear(); }

void CashierState::retaxLines() {
    for (CashierReceiptLine& l : lines_) refreshLine(l);
}

int CashierState::addHandLine(QString* refusal) {
    if (lines_.size() >= maxLines_) {
        if (refusal) *refusal = QStringLiteral("税控发票只能输入") + QString::number(maxLines_) + QStringLiteral("行数据");
        return -1;
    }
    if (!lines_.isEmpty()) {
        const CashierReceiptLine& last = lines_.last();
        if (last.summary.isEmpty() && last.unit.isEmpty() && last.quantity.isEmpty() && last.unitPrice.isZero() &&
            last.amount.isZero() && last.subject.isEmpty())
            return -1;
    }
    CashierReceiptLine l;
    l.daily = false;
    l.unitPrice = l.amount = Money{};
    lines_ << l;
    return int(lines_.size()) - 1;
}

int CashierState::appendHandLine() {
    CashierReceiptLine l;
    l.daily = false;
    lines_ << l;
    return int(lines_.size()) - 1;
}

CashierOutcome CashierState::removeHandLine(int line) {
    if (line < 0 || line >= lines_.size()) return CashierOutcome::Refused({});
    if (lines_[line].daily) return CashierOutcome::Refused(QStringLiteral("日常收费项目，不能删除数据"));
    lines_.removeAt(line);
    return CashierOutcome::Ok();
}

void CashierState::setLineItem(int line, const QString& itemCode) {
    if (line < 0 || line >= lines_.size()) return;
    CashierReceiptLine& l = lines_[line];
    const ChargeItemTax* c = FindChargeItem(chargeItems, itemCode);
    l.itemCode = itemCode;
    l.item = c ? c->XM : QString();
    l.subject = c ? c->对应科目 : QString();
}

QString CashierState::cellText(int line, int col) const {
    const CashierReceiptLine& l = lines_[line];
    const bool blank = !l.daily && l.amount.isZero() && l.unitPrice.isZero();
    switch (col) {
    case 0: return l.item;
    case 1: return l.summary;
    case 2: return l.unit;
    case 3: return l.quantity;
    case 4: return blank && l.unitPrice.isZero() ? QString() : AmountText(l.unitPrice);
    case 5: return blank ? QString() : AmountText(l.amount);
    case 6: return blank ? QString() : RateText(StoredRate(l.rate));
    case 7: return blank ? QString() : AmountText(l.tax);
    case 9: return l.subject;
    case 10: return l.itemCode;
    case 11: return l.taxAccount;
    case 12: return l.goodsCode;
    case 13: return l.goodsName;
    default: return {};
    }
}

std::pair<int, int> CashierState::enterCell(int line, int col, const QString& text) {
    if (line < 0 || line >= lines_.size()) return {-1, -1};
    CashierReceiptLine& l = lines_[line];
    switch (col) {
    case 1: l.summary = text; break;
    case 2: l.unit = text; break;
    case 3: l.quantity = text; break;
    case 4: {
        l.unitPrice = LeadingMoney(text);
        const Money qty = LeadingMoney(l.quantity);
        l.amount = l.unitPrice.times(Decimal{qty.raw(), 4}, 2);
        refreshLine(l);
        return {line, 5};
    }
    case 5:
        l.amount = LeadingMoney(text);
        refreshLine(l);
        if (line == lines_.size() - 1) return {-1, -1};
        return {line + 1, 1};
    default: return {line, col};
    }
    return {line, col + 1};
}

const ReceiptTypeEntry* CashierState::receiptType() const {
    return typeIndex >= 0 && typeIndex < receiptTypes.size() ? &receiptTypes[typeIndex] : nullptr;
}

bool CashierState::noReceiptRecord() const {
    const ReceiptTypeEntry* t = receiptType();
    return t && t->kind == 0;
}

QStringList CashierState::chooseReceiptType(int index) {
    QStringList refusals;
    typeIndex = index;
    const ReceiptTypeEntry* t = receiptType();
    maxLines_ = t && t->lines > 0 ? t->lines : 200;
    book.clear();
    number.clear();
    numberId = 0;
    if (!t) return refusals;
    if (t->kind == 0) {
        noPrint = true;
        quotaMode = false;
        lines_.clear();
        return refusals;
    }
    if (tickAllDue_) {
        tickAllDue_ = false;
        untickAll();
    }
    lines_.clear();
    tickedTotal_ = Money{};
    for (int i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].ticked) continue;
        QString refusal;
        rows_[i].counted = addToLines(i, &refusal);
        if (rows_[i].counted) tickedTotal_ += rows_[i].amount;
        else refusals << refusal;
    }
    if (t->kind == 2 || t->kind == 3 || t->kind == 4) noPrint = false;
    if (!noPrint) quotaMode = false;
    return refusals;
}
