#pragma once
#include "accounting/voucher_records.h"
#include <array>
#include <optional>
#include <vector>

// The sheets of one voucher, seven lines a sheet, as the voucher screen shows them, the
// confirmations store them and the printed voucher lays them out.
//
// The sheet rule: lines are laid one after the other; a new sheet is begun after every
// seventh line, and at the end a last sheet whose first line is empty is dropped unless it
// is the only one. A fee line never takes a sheet's seventh line (it begins a new sheet).
inline constexpr int kLinesPerSheet = 7;

class VoucherSheets {
public:
    using Sheet = std::array<std::optional<VoucherLine>, kLinesPerSheet>;

    VoucherSheets() { reset(); }
    // Empty: one sheet without lines.
    void reset();
    // Lays the lines by the sheet rule (the store is emptied first).
    void lay(const std::vector<VoucherLine>& lines);
    // Adds one line at the next free slot (a new sheet follows a seventh line).
    void append(const VoucherLine& line);
    // Adds the fee line: when the next free slot is a seventh line, it goes to a new sheet.
    void appendFee(const VoucherLine& line);
    // Drops a last sheet whose first line is empty while there are more sheets.
    void dropTrailing();

    int count() const { return int(sheets_.size()); }
    const Sheet& sheet(int n) const { return sheets_.at(size_t(n - 1)); }  // from 1
    // The lines in sheet order (empty slots skipped): what a confirmation stores.
    std::vector<VoucherLine> lines() const;
    bool hasLines() const;
    // The sums of a sheet's credit and debit cells (an empty cell counts 0).
    Money creditSum(int n) const;
    Money debitSum(int n) const;
    // "-01", "-02" … "-100": the suffix of sheet n's number.
    static QString SheetSuffix(int n);

private:
    std::vector<Sheet> sheets_;
    int next_ = 0;  // the next free slot of the last sheet
};
