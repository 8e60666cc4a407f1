/*
 * Turns ticks on open receivables into receipt lines and running totals, and holds the payer,
 * merge lists and receipt type that frame them. Ticks flow through click into tick or untick,
 * which keep tickOrder_ and tickedTotal_ in step; buildDaily then asks BuildReceiptLines for
 * lines, and applyDaily puts them in front of the hand lines in lines_. Rows are referred to by
 * index into rows_, so replacing the rows resets everything built on them. The receipt type
 * decides the line limit and whether lines are built at all. Call setOffice before ticking,
 * because line building takes its tax settings from there.
 */
#include "collection/cashier_state.h"
#include "ledger/ledger.h"
#include "ledger/states.h"
#include "receipts/receipts.h"
#include <algorithm>

// taxItems_ is a converted copy of chargeItems, so the two must change together; assigning
// chargeItems directly would leave daily lines on the old settings. Lines already built keep their
// tax until retaxLines runs.
void CashierState::setOffice(const QString& code, QList<ChargeItemTax> items) {
    officeCode = code;
    chargeItems = std::move(items);
    taxItems_.clear();
    for (const ChargeItemTax& c : chargeItems) taxItems_.push_back(TaxSettingOf(c));
}

Decimal CashierState::taxRateOf(const QString& itemCode) const {
    const ChargeItemTax* c = FindChargeItem(chargeItems, itemCode);
    return c ? c->fraction() : Decimal{};
}

void CashierState::clearPayer() { mZH_ID = mZL_ID = mDJ_ID = mCW_ID = 0; }

void CashierState::chooseHousehold(qint64 zhId) {
    // Clearing first leaves a single key set, whichever payer was chosen before.
    clearPayer();
    mZH_ID = zhId;
}

void CashierState::chooseParking(ParkingKind kind, qint64 id) {
    clearPayer();
    (kind == ParkingKind::Rented ? mDJ_ID : mCW_ID) = id;
}

// Changing the mode drops the payer and also the rows, with their ticks, lines and total.
void CashierState::setMode(PayerMode m) {
    mode = m;
    clearPayer();
    clearRows();
}

void CashierState::openHouseholdMerge(const CashierMergeEntry& shown) {
    householdMerge = {shown};
    clearRows();
}

// A null entry opens an empty list and leaves the receivable rows as they are; a given entry
// becomes the first of the list and empties the rows.
void CashierState::openParkingMerge(const CashierMergeEntry* shown) {
    parkingMerge.clear();
    if (shown) {
        parkingMerge << *shown;
        clearRows();
    }
}

// No duplicate check here: the same household may be listed twice, and householdMergeIds drops the
// repeat.
void CashierState::addHouseholdToMerge(qint64 zhId, const QString& text) {
    householdMerge << CashierMergeEntry{text, PayerKeys{zhId, 0, 0, 0}};
}

CashierOutcome CashierState::addParkingToMerge(ParkingKind kind, qint64 id, const QString& text) {
    // The kind decides which key slot holds the id, so a rented space 7 and an owned space 7
    // compare as different keys.
    const PayerKeys keys = kind == ParkingKind::Rented ? PayerKeys{0, 0, id, 0} : PayerKeys{0, 0, 0, id};
    for (const CashierMergeEntry& e : parkingMerge) {
        // The comparison covers the whole key set, so the duplicate message appears only for the
        // same id of the same kind; a different kind falls through to the next check.
        if (e.payer == keys) return CashierOutcome::Refused(kDuplicateParkingMessage);
        const bool rented = e.payer.DJ_ID != 0;
        if (rented != (kind == ParkingKind::Rented)) return CashierOutcome::Refused(kMixedParkingMessage);
    }
    parkingMerge << CashierMergeEntry{text, keys};
    return CashierOutcome::Ok();
}

void CashierState::removeMergeEntry(QList<CashierMergeEntry>& list, int index) {
    // An index out of range, such as -1 for no selection, is ignored.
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
    // No repeat is filtered here, since addParkingToMerge already refuses one.
    for (const CashierMergeEntry& e : parkingMerge) out << e.id();
    return out;
}

std::optional<ParkingKind> CashierState::parkingMergeKind() const {
    if (parkingMerge.isEmpty()) return std::nullopt;
    // The first entry speaks for the whole list, which relies on addParkingToMerge refusing a
    // second kind.
    return parkingMerge.first().payer.DJ_ID ? ParkingKind::Rented : ParkingKind::Owned;
}

void CashierState::setRows(const QList<FrontDeskReceivable>& rows) {
    rows_.clear();
    for (const FrontDeskReceivable& r : rows) {
        CashierRow c;
        // Copies only the receivable part, so the new row keeps its default of not ticked.
        static_cast<FrontDeskReceivable&>(c) = r;
        rows_ << c;
    }
    // tickOrder_ and the row lists inside the lines hold indexes into the old rows_, so they must
    // go with it. Hand lines are dropped here as well.
    tickOrder_.clear();
    daily_ = {};
    lines_.clear();
    tickedTotal_ = Money{};
    tickAllDue_ = false;
}

// Builds lines without touching the state, so tick can try a row and discard the result. The
// indexes in order must be valid for rows_; their sequence is the sequence in which
// BuildReceiptLines gets the rows.
LinesResult CashierState::buildDaily(const QList<int>& order) const {
    std::vector<TickedReceivable> ticked;
    for (int i : order) {
        const CashierRow& r = rows_[i];
        // The summary names the month, not the spaces an older program stored around it.
        const QString month = ledger::states::ValidChargeMonthOf(r.month);
        // A month that ValidChargeMonthOf does not recognise comes back empty, and the stored text
        // is then used unchanged.
        TickedReceivable t{r.ZJ_ID, r.itemName, r.itemCode, month.isEmpty() ? r.month : month, r.amount, r.subject};
        t.gridRow = i;
        ticked.push_back(t);
    }
    return BuildReceiptLines(ticked, taxItems_, maxLines_, quotaMode_);
}

// Replaces the daily lines and keeps the hand lines behind them. tickOrder_ must already match the
// rows the result was built from, because it is used to trace each ZJ_ID back to a row.
void CashierState::applyDaily(const LinesResult& daily) {
    daily_ = daily;
    QList<CashierReceiptLine> shown;
    for (const ReceiptLine& d : daily_.lines) {
        CashierReceiptLine l;
        l.item = d.项目;
        l.summary = d.摘要;
        l.unit = d.单位;
        // An absent quantity becomes empty text, while an absent price or amount becomes zero. The
        // grid copy therefore loses that difference, and receiptLines reads the daily lines from
        // daily_ instead.
        l.quantity = d.数量 ? QString::number(*d.数量) : QString();
        l.unitPrice = d.单价.value_or(Money());
        l.amount = d.金额.value_or(Money());
        l.rate = Decimal{d.rateFraction.raw(), 4};
        l.tax = d.税额;
        l.subject = d.科目代号;
        l.itemCode = d.收费项目代号;
        l.taxAccount = d.应税科目;
        l.goodsCode = d.SKDH;
        l.goodsName = d.SKXM;
        for (qint64 id : d.zjIds)
            for (int i : tickOrder_)
                if (rows_[i].ZJ_ID == id && !l.rows.contains(i)) {
                    // Each id takes one row. If two ticked rows share a ZJ_ID, the contains test
                    // sends the second occurrence on to the second row.
                    l.rows << i;
                    break;
                }
        shown << l;
    }
    // Hand lines are collected from the old lines_ before it is replaced, in their existing order.
    for (const CashierReceiptLine& l : lines_)
        if (!l.daily) shown << l;
    lines_ = shown;
}

int CashierState::handLines() const {
    int n = 0;
    for (const CashierReceiptLine& l : lines_) n += l.daily ? 0 : 1;
    return n;
}

namespace {
QString CashierLimitText(int limit) {
    return QStringLiteral("您所选发票只能输入") + QString::number(limit) + QStringLiteral("个收费项目");
}
}

// Ticks one unticked row, or leaves the row unticked and explains why in refusal. The caller
// checks the index. With buildLine false only the tick and the total change.
void CashierState::tick(int row, bool buildLine, QString* refusal, bool* done) {
    *done = false;
    CashierRow& r = rows_[row];
    try {
        // Computed before anything is stored, so an overflow leaves the tick order and total
        // untouched.
        const Money total = tickedTotal_ + r.amount;  // a total Money cannot hold is refused, never wrapped
        if (buildLine) {
            const LinesResult built = buildDaily(tickOrder_ + QList<int>{row});
            const bool refused = std::find(built.refused.begin(), built.refused.end(), r.ZJ_ID) != built.refused.end();
            // BuildReceiptLines knows nothing of the hand lines, so they are added here. With a
            // limit of 8, 6 built lines and 3 hand lines make 9, and the row is refused.
            if (refused || int(built.lines.size()) + handLines() > maxLines_) {
                if (refusal) *refusal = CashierLimitText(maxLines_);
                return;
            }
            // The row must be in tickOrder_ before applyDaily, or its line would not find it.
            tickOrder_ << row;
            applyDaily(built);
        } else {
            tickOrder_ << row;
        }
        r.ticked = true;
        tickedTotal_ = total;
        *done = true;
    } catch (const MoneyRangeError& e) {
        if (refusal) *refusal = e.text();
    }
}

// With buildLine false the lines are left stale on purpose: callers that untick several rows
// rebuild once at the end.
void CashierState::untick(int row, bool buildLine) {
    CashierRow& r = rows_[row];
    r.ticked = false;
    // Must come before the rebuild below, which takes its rows from tickOrder_.
    tickOrder_.removeOne(row);
    tickedTotal_ -= r.amount;
    if (buildLine) applyDaily(buildDaily(tickOrder_));
}

CashierOutcome CashierState::click(int row) {
    if (row < 0 || row >= rows_.size()) return CashierOutcome::Refused({});
    // Set before the outcome is known, so a refused tick also leaves it true.
    dailyPending = true;
    if (!rows_[row].ticked) {
        QString refusal;
        bool done = false;
        tick(row, !noReceiptRecord(), &refusal, &done);
        return done ? CashierOutcome::Ok() : CashierOutcome::Refused(refusal);
    }
    untick(row, !noReceiptRecord());
    return CashierOutcome::Ok();
}

// Lowest means furthest down the list, that is the greatest index, hence the scan from the end.
int CashierState::lowestTicked() const {
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (rows_[i].ticked) return i;
    return -1;
}

CashierOutcome CashierState::ctrlClick(int row) {
    if (row < 0 || row >= rows_.size()) return CashierOutcome::Refused({});
    if (rows_[row].ticked) return click(row);  // the click that follows unticks it
    // With row 1 the lowest tick and Ctrl on row 4, next is 2: rows 2 and 3 are ticked in the loop
    // and row 4 by click. With no tick, next is 0 and the run starts at the top.
    const int next = lowestTicked() + 1;
    if (row < next) return CashierOutcome::Refused(kOrderRuleMessage);
    QString firstRefusal;
    for (int i = next; i < row; ++i) {
        if (rows_[i].ticked) continue;
        QString refusal;
        bool done = false;
        // Without a receipt record there are no lines to build.
        tick(i, !noReceiptRecord(), &refusal, &done);
        // A refused row does not stop the run; later rows are still tried, and only the first
        // reason is kept.
        if (!done && firstRefusal.isEmpty()) firstRefusal = refusal;
    }
    dailyPending = true;
    CashierOutcome last = click(row);
    if (!last.done && last.message.isEmpty()) last.message = firstRefusal;
    // An outcome can thus be done and still carry a message: the clicked row was ticked, but one
    // above it was not.
    if (last.done && !firstRefusal.isEmpty()) last.message = firstRefusal;
    return last;
}

QStringList CashierState::setTickAllDue(bool on, const QString& month) {
    QStringList refusals;
    tickAllDue_ = on;
    if (!on) {
        // Switching off clears every tick, including those the cashier set one by one.
        untickAll();
        return refusals;
    }
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ticked || !ledger::states::DueBy(rows_[i].month, month)) continue;
        // Each row goes through click, so limits apply row by row in list order. A refusal does
        // not end the loop, since a later row may still fit on an existing line.
        const CashierOutcome o = click(i);
        if (!o.done && !o.message.isEmpty()) refusals << o.message;
    }
    return refusals;
}

void CashierState::untickAll() {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].ticked) untick(i, false);
    // tickOrder_ is empty by now, so one rebuild removes the daily lines and leaves the hand
    // lines.
    if (!noReceiptRecord()) applyDaily(buildDaily(tickOrder_));
}

QList<qint64> CashierState::tickedKeys() const {
    QList<qint64> out;
    for (const CashierRow& r : rows_)
        if (r.ticked) out << r.ZJ_ID;
    return out;
}

// Adding can throw MoneyRangeError; enterCell calls this just for that check.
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

// Sets the rate and tax from the line's item code and amount. For an unknown code the rate becomes
// zero, while the account and goods fields keep their previous values.
void CashierState::refreshLine(CashierReceiptLine& l) {
    const ChargeItemTax* c = FindChargeItem(chargeItems, l.itemCode);
    l.rate = c ? c->fraction() : Decimal{};
    if (c) {
        l.taxAccount = c->应税科目;
        l.goodsCode = c->SKDH;
        l.goodsName = c->SKXM;
    }
    l.tax = LineTax(l.amount, l.rate);
}

void CashierState::setQuotaMode(bool on) {
    quotaMode_ = on;
    // The mode is an input of buildDaily, so the daily lines must be rebuilt after it changes.
    if (!noReceiptRecord()) applyDaily(buildDaily(tickOrder_));
}

LinesResult CashierState::receiptLines() const {
    LinesResult r;
    r.lines = daily_.lines;
    for (const CashierReceiptLine& l : lines_) {
        if (l.daily) continue;
        ReceiptLine out;
        out.项目 = l.item;
        out.摘要 = l.summary;
        out.单位 = l.unit;
        // An empty quantity leaves the field unset rather than storing zero. The text was checked
        // by enterCell before it got here.
        if (!l.quantity.isEmpty()) out.数量 = Decimal::Parse(l.quantity).toDouble();
        // A typed line without quantity and price stores neither.
        if (!l.unitPrice.isZero() || !l.quantity.isEmpty()) out.单价 = l.unitPrice;
        // An amount of 5 typed alone is stored without a unit price; a quantity of 2 alone stores
        // a zero unit price but no amount.
        if (!l.amount.isZero() || !l.unitPrice.isZero()) out.金额 = l.amount;
        out.rateFraction = StoredRate(l.rate);
        out.税额 = l.tax;
        out.科目代号 = l.subject;
        out.收费项目代号 = l.itemCode;
        out.应税科目 = l.taxAccount;
        out.SKDH = l.goodsCode;
        out.SKXM = l.goodsName;
        r.lines.push_back(out);
    }
    // Runs last so that the totals cover daily and hand lines together.
    RecomputeTotals(r);
    return r;
}

// Both go together, because receiptLines takes the daily lines from daily_ and the hand lines from
// lines_. Ticks and tickedTotal_ stay.
void CashierState::clearLines() {
    daily_ = {};
    lines_.clear();
}

// Hand lines are recalculated in place from chargeItems; daily lines are rebuilt from the ticks
// through taxItems_.
void CashierState::retaxLines() {
    for (CashierReceiptLine& l : lines_)
        if (!l.daily) refreshLine(l);
    if (!daily_.lines.empty()) applyDaily(buildDaily(tickOrder_));
}

int CashierState::addHandLine(QString* refusal) {
    // Daily lines count towards the limit too. This case fills refusal; the blank last line below
    // also returns -1 but leaves refusal untouched.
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

// Sets the name, code and subject only. Rate and tax follow when a price or amount is entered or
// retaxLines runs. An unknown code is stored with an empty name and subject.
void CashierState::setLineItem(int line, const QString& itemCode) {
    if (line < 0 || line >= lines_.size()) return;
    CashierReceiptLine& l = lines_[line];
    const ChargeItemTax* c = FindChargeItem(chargeItems, itemCode);
    l.itemCode = itemCode;
    l.item = c ? c->XM : QString();
    l.subject = c ? c->对应科目 : QString();
}

// The line index must be valid; it is not checked here. Column 8 and other unlisted columns give
// empty text.
QString CashierState::cellText(int line, int col) const {
    const CashierReceiptLine& l = lines_[line];
    // Only a hand line can be blank: its number columns stay empty until it has a price or amount,
    // whereas a daily line shows its zeros.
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

namespace {
QString CashierCellName(int line, const char16_t* column) {
    // Line indexes start at 0 and the cashier's count at 1, so index 0 reads as 第1行.
    return QStringLiteral("第%1行“%2”").arg(line + 1).arg(QString::fromUtf16(column));
}
}

std::pair<int, int> CashierState::enterCell(int line, int col, const QString& text, QString* refusal) {
    if (line < 0 || line >= lines_.size()) return {-1, -1};
    CashierReceiptLine& l = lines_[line];
    // A full copy taken before any change, so refuse can undo the price, amount and tax in one
    // step, even after a range error thrown halfway.
    const CashierReceiptLine before = l;
    const QString typed = text.trimmed();
    auto refuse = [&](const QString& message) {
        l = before;
        if (refusal) *refusal = message;
        return std::pair<int, int>{line, col};
    };
    try {
        switch (col) {
        case 1: l.summary = text; break;
        case 2: l.unit = text; break;
        case 3: {
            // Empty text is accepted as no quantity; anything else must parse, since later steps
            // parse the stored text again without checking it.
            bool ok = typed.isEmpty();
            if (!ok) Decimal::Parse(typed, &ok);
            if (!ok) return refuse(CashierCellName(line, u"数量") + QStringLiteral("只能是数字（至多六位小数）：") + text);
            l.quantity = typed;
            break;
        }
        case 4: {
            const AmountResult price = ParseAmount(typed, {.emptyIsZero = true});
            if (!price.ok()) return refuse(CashierCellName(line, u"单价") + u'：' + price.message());
            l.unitPrice = price.value;
            // Without a quantity the factor is zero, so the amount becomes zero and is typed in
            // the next cell. Quantity 3 at price 2.50 gives 7.50.
            const Decimal qty = l.quantity.isEmpty() ? Decimal{} : Decimal::Parse(l.quantity);
            l.amount = l.unitPrice.times(qty, 2);
            refreshLine(l);
            linesTotal();  // a total out of range is refused
            return {line, 5};
        }
        case 5: {
            const ledger::TypedAmount amount = ledger::ParseTypedAmount(typed);
            if (!amount.ok) return refuse(CashierCellName(line, u"金额") + u'：' + amount.message);
            // The amount is checked only when both factors are present. With 3 at 2.50, typing 8
            // is refused because the product is 7.50; without a quantity or price, the amount
            // stands by itself.
            if (!l.quantity.isEmpty() && !l.unitPrice.isZero()) {
                const Money product = l.unitPrice.times(Decimal::Parse(l.quantity), 2);
                if (product != amount.value)
                    return refuse(CashierCellName(line, u"金额") + QStringLiteral("%1与数量×单价%2不符，请核对")
                                                                         .arg(amount.value.toString(2), product.toString(2)));
            }
            l.amount = amount.value;
            refreshLine(l);
            // Called for its range check alone. The new amount is already in the line, so the sum
            // includes it, and a throw is turned into a refusal below.
            linesTotal();
            // After the last line editing ends; otherwise it moves to the summary cell of the next
            // line.
            if (line == lines_.size() - 1) return {-1, -1};
            return {line + 1, 1};
        }
        default: return {line, col};
        }
    } catch (const MoneyRangeError& e) {
        return refuse(CashierCellName(line, col == 4 ? u"单价" : u"金额") + u'：' + e.text());
    }
    return {line, col + 1};
}

// Gives null for an index outside the list, including the initial -1. The pointer goes into
// receiptTypes, so it does not outlive a change to that list.
const ReceiptTypeEntry* CashierState::receiptType() const {
    return typeIndex >= 0 && typeIndex < receiptTypes.size() ? &receiptTypes[typeIndex] : nullptr;
}

// False while no type is chosen, so lines are built in that state too.
bool CashierState::noReceiptRecord() const {
    const ReceiptTypeEntry* t = receiptType();
    return t && t->kind == ReceiptKind::NoRecord;
}

QStringList CashierState::chooseReceiptType(int index) {
    QStringList refusals;
    typeIndex = index;
    const ReceiptTypeEntry* t = receiptType();
    // A type with no positive limit of its own gets 200, the same as before any choice.
    maxLines_ = t && t->lines > 0 ? t->lines : 200;
    book.clear();
    number.clear();
    numberId = 0;
    if (!t) return refusals;
    if (t->kind == ReceiptKind::NoRecord) {
        noPrint = true;
        quotaMode_ = false;
        // The ticks and their total survive this choice; only the lines go, and later ticks build
        // none.
        clearLines();
        return refusals;
    }
    // The due ticks are withdrawn before the rebuild, so the new type starts without them.
    if (tickAllDue_) {
        tickAllDue_ = false;
        untickAll();
    }
    if (PrintsOwnForm(t->kind)) noPrint = false;
    // Quota mode lasts only while nothing is printed. It must be settled before buildDaily below,
    // which groups by it.
    if (!noPrint) quotaMode_ = false;
    // Hand lines are dropped as well, so the whole new limit is open to the ticked rows.
    lines_.clear();
    // The ticked rows from the top; a row that no longer fits leaves the receipt and the total.
    QList<int> order;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].ticked) order << i;
    // Ticks made in the order 4, 1, 3 become 1, 3, 4, so when space runs out the rows nearer the
    // top are offered first.
    tickOrder_ = order;
    const LinesResult built = buildDaily(order);
    for (qint64 id : built.refused)
        for (int i : order)
            if (rows_[i].ZJ_ID == id) {
                // Takes the row out of the tick order and the total without rebuilding, because
                // built already lacks it.
                untick(i, false);
                refusals << built.message;
                break;
            }
    // Comes after the unticking, so that tickOrder_ holds just the rows that stayed when lines are
    // matched to rows.
    applyDaily(built);
    return refusals;
}
