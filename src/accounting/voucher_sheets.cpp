#include "accounting/voucher_sheets.h"

void VoucherSheets::reset() {
    sheets_.assign(1, Sheet{});
    next_ = 0;
}

void VoucherSheets::lay(const std::vector<VoucherLine>& lines) {
    reset();
    for (const VoucherLine& l : lines) append(l);
    dropTrailing();
}

void VoucherSheets::append(const VoucherLine& line) {
    if (next_ == kLinesPerSheet) {  // after dropTrailing
        sheets_.push_back(Sheet{});
        next_ = 0;
    }
    sheets_.back()[size_t(next_)] = line;
    if (++next_ == kLinesPerSheet) {
        sheets_.push_back(Sheet{});
        next_ = 0;
    }
}

void VoucherSheets::appendFee(const VoucherLine& line) {
    if (next_ == kLinesPerSheet - 1) {
        sheets_.push_back(Sheet{});
        next_ = 0;
    }
    append(line);
}

void VoucherSheets::dropTrailing() {
    if (sheets_.size() > 1 && !sheets_.back()[0]) {
        sheets_.pop_back();
        next_ = kLinesPerSheet;  // the sheet before is full
    }
}

std::vector<VoucherLine> VoucherSheets::lines() const {
    std::vector<VoucherLine> out;
    for (const Sheet& s : sheets_)
        for (const auto& l : s)
            if (l && !l->summary.isEmpty()) out.push_back(*l);
    return out;
}

bool VoucherSheets::hasLines() const { return !lines().empty(); }

Money VoucherSheets::creditSum(int n) const {
    Money m;
    for (const auto& l : sheet(n))
        if (l && l->credit) m += *l->credit;
    return m;
}

Money VoucherSheets::debitSum(int n) const {
    Money m;
    for (const auto& l : sheet(n))
        if (l && l->debit) m += *l->debit;
    return m;
}

QString VoucherSheets::SheetSuffix(int n) { return QStringLiteral("-%1").arg(n, 2, 10, QLatin1Char('0')); }
