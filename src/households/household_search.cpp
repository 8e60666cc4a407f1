#include "households/household_search.h"

std::optional<HouseholdHit> SearchCursor::next() {
    if (pos_ + 1 >= rows_.size()) return std::nullopt;
    return rows_[++pos_];
}

std::optional<HouseholdHit> SearchCursor::previous() {
    if (pos_ <= 0 || rows_.isEmpty()) return std::nullopt;
    return rows_[--pos_];
}
