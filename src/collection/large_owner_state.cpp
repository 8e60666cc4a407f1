/*
 * Keeps the listed receivables with their ticks and turns them into one receipt line. A list is
 * set, clicks change its ticks, buildLine sums the ticked rows into the line, typed prices or
 * amounts may replace that sum, and reconcile hands rows and line over for matching. The tax
 * account, goods and subject texts of the last item looked up are shared state: rateOf fills them
 * and retax copies most of them into the line, so the lookup has to come first.
 */
#include "collection/large_owner_state.h"
#include "common/values.h"
#include "collection/cashier_state.h"

namespace {
// A text of the line as an amount: empty is zero; one that is not a number was refused when
// it was typed.
AmountResult LargeOwnerTyped(const QString& text) { return ParseAmount(text, {.emptyIsZero = true}); }

// A number out of range is thrown, not returned, so that typedLine can catch it wherever the
// line's amount is read and put the old line back.
Money LargeOwnerAmountOf(const QString& text) {
    const AmountResult r = LargeOwnerTyped(text);
    if (r.status == AmountResult::OutOfRange) throw MoneyRangeError();
    return r.value;
}
}  // namespace

Money LargeOwnerLine::unitPrice() const { return LargeOwnerAmountOf(unitPriceText); }
Money LargeOwnerLine::amount() const { return LargeOwnerAmountOf(amountText); }

void LargeOwnerState::setOffice(const QString& code, QList<ChargeItemTax> items) {
    officeCode = code;
    chargeItems = std::move(items);
}

// More than a lookup: a found item also replaces the current tax account, goods and subject texts
// that retax and buildLine read afterwards.
Decimal LargeOwnerState::rateOf(const QString& itemCode) {
    const ChargeItemTax* item = FindChargeItem(chargeItems, itemCode);
    if (!item) return Decimal{};
    currentTaxAccount = item->应税科目;
    currentGoodsCode = item->SKDH;
    currentGoodsName = item->SKXM;
    currentSubject = item->对应科目;
    return item->fraction();
}

void LargeOwnerState::setList(const QString& itemText, const QList<LargeOwnerRow>& rows) {
    listedItem = itemText;
    rows_ = rows;
}

void LargeOwnerState::clearList() { rows_.clear(); }

void LargeOwnerState::click(int row) {
    if (row < 0 || row >= rows_.size()) return;
    currentRate = rateOf(rows_[row].itemCode);
    rows_[row].ticked = !rows_[row].ticked;
}

QString LargeOwnerState::ctrlPress(int row) {
    if (row < 0 || row >= rows_.size() || rows_[row].ticked) return {};
    // With rows 0 to 6 and only row 1 ticked, start is 2: a press on row 5 ticks rows 2 to 4, and
    // a press on row 0 is refused. With nothing ticked start stays 0, so no row is refused.
    int start = 0;
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (rows_[i].ticked) {
            start = i + 1;
            break;
        }
    if (row < start) return kOrderRuleMessage;
    for (int i = start; i < row; ++i) rows_[i].ticked = true;
    return {};
}

void LargeOwnerState::toggleAll() {
    // The flag starts as true and setting a list does not touch it, so the first toggle unticks
    // the rows.
    headerTicked = !headerTicked;
    for (LargeOwnerRow& r : rows_) r.ticked = headerTicked;
}

Money LargeOwnerState::tickedTotal() const {
    Money m;
    for (const LargeOwnerRow& r : rows_)
        if (r.ticked) m += r.amount;
    return m;
}

Money LargeOwnerState::listTotal() const {
    Money m;
    for (const LargeOwnerRow& r : rows_) m += r.amount;
    return m;
}

int LargeOwnerState::tickedCount() const {
    int n = 0;
    for (const LargeOwnerRow& r : rows_) n += r.ticked ? 1 : 0;
    return n;
}

// Reads the line's amount and rate, so both must be set before the call. An amount out of range
// throws from here.
void LargeOwnerState::retax() {
    line.tax = TaxShare(line.amount(), line.rate, 2);
    line.goodsCode = currentGoodsCode;
    line.goodsName = currentGoodsName;
    line.taxAccount = currentTaxAccount;
}

void LargeOwnerState::buildLine() {
    line = LargeOwnerLine{};
    // The text before the first blank is the code: "A1 Water fee" gives "A1", and the rest becomes
    // the name.
    line.itemCode = listedItem.section(u' ', 0, 0);
    // The whole name, also one that holds blanks.
    line.item = listedItem.section(u' ', 1);
    const QString total = tickedTotal().toString(2);
    // The fresh line has quantity 1, so unit price and amount are both the ticked total.
    line.unitPriceText = total;
    line.amountText = total;
    currentRate = rateOf(line.itemCode);
    line.rate = currentRate;
    line.subject = currentSubject;
    retax();
    hasLine = true;
}

QString LargeOwnerState::typedLine(const QString& caption, const QString& text, const std::function<void(Money)>& enter) {
    if (!hasLine) return {};
    const QString cell = QStringLiteral("【%1】的%2“%3”").arg(line.item, caption, text.trimmed());
    const QString tooLarge = cell + QStringLiteral("太大：") + kAmountOutOfRangeText;
    const AmountResult typed = LargeOwnerTyped(text);
    if (typed.status == AmountResult::NotANumber) return cell + QStringLiteral("不是金额，只能输入金额");
    if (typed.status == AmountResult::OutOfRange) return tooLarge;
    // The entry changes the texts before the tax is worked out, so a failure halfway needs this
    // copy to undo it.
    const LargeOwnerLine before = line;
    try {
        enter(typed.value);
        // A click on a row of another item may have changed the current texts since the line was
        // built, so the line's own item is looked up again.
        currentRate = rateOf(line.itemCode);
        line.rate = currentRate;
        retax();
        return {};
    } catch (const MoneyRangeError&) {
        line = before;
        return tooLarge;
    }
}

QString LargeOwnerState::enterPrice(const QString& text) {
    return typedLine(QStringLiteral("单价"), text, [&](Money price) {
        line.unitPriceText = text;
        // The price stays as typed and the amount is worked out to two decimals: 12.5 at quantity
        // 1 gives 12.50.
        line.amountText = price.times(Decimal::Parse(line.quantity), 2).toString(2);
    });
}

QString LargeOwnerState::enterAmount(const QString& text) {
    return typedLine(QStringLiteral("金额"), text, [&](Money) {
        // The text is kept unrounded, so 12.345 stays in the line and is refused by the
        // two-decimals check when saving.
        line.amountText = text;
        line.unitPriceText = text;
    });
}

Reconciliation LargeOwnerState::reconcile(ReconcileMode mode) const {
    return Reconcile(mode, rows_, receiptAmount(), receiptTax(), line.rate);
}

std::optional<ReconcileMode> ChosenReconcileMode(int option, bool proportional) {
    switch (option) {
    case 0: return ReconcileMode::AsListed;
    case 1: return proportional ? ReconcileMode::Proportional : ReconcileMode::SingleRow;
    case 2: return ReconcileMode::MonthMatch;
    default: return std::nullopt;
    }
}
